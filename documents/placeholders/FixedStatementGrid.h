#pragma once
// Writing the cells of the fixed-layout statements and income lists into the generator's
// table model, and handing the rendered table over.
#include "documents/ReplaceDoc.h"
#include "documents/TableItem.h"
#include "model/BillMonth.h"

namespace FixedStatementGrid {

enum : BYTE { kLeft = 0, kRight = 1, kCentre = 3 };
enum : BYTE { kThin = 1, kDouble = 4, kThick = 0x11 };

// A slip already settled counts nowhere in these tables.
inline bool IsClosed(const CBillMonth& slip) {
    return (slip.m_nState & CBillMonth::statePaid) != 0;
}

class Grid {
public:
    explicit Grid(CTableItem& t) : m_t(t) {}

    // Makes the cell current.
    void At(int nCol, int nRow) {
        m_t.SetCurRow(static_cast<short>(nRow));
        m_t.SetCurCol(static_cast<short>(nCol));
    }
    // A text, with an exact line spacing when nSpacing is not 0; the cell stays current.
    void Text(int nCol, int nRow, LPCSTR lpszText, BYTE nAlign, int nSpacing = 0) {
        At(nCol, nRow);
        m_t.SetText(lpszText);
        m_t.SetAlign(nAlign);
        if (nSpacing)
            m_t.GetCell(nCol, nRow)->m_nLineSpacing = -nSpacing;
    }
    // An amount without unit, right-aligned; the cell stays current.
    void Money(int nCol, int nRow, LONGLONG nValue, int nSpacing = 0) {
        At(nCol, nRow);
        m_t.SetNumber(nValue);
        m_t.SetAlign(kRight);
        if (nSpacing)
            m_t.GetCell(nCol, nRow)->m_nLineSpacing = -nSpacing;
    }
    // Renders into the generator's buffer, hands the markup over and releases a workbook.
    void Finish(CReplaceDoc& doc, CString& strValue) {
        doc.m_strTableText.Empty();
        m_t.Render(doc.m_strTableText, doc.m_nOutputKind);
        strValue = doc.m_strTableText;
        m_t.CloseXlsxBook();
    }

private:
    CTableItem& m_t;
};

} // namespace FixedStatementGrid
