// The table as RTF rows.
#include "documents/RtfText.h"
#include "documents/TableItem.h"
#include "model/TextFile.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace {

void AppendNumberOrNothing(std::string& out, int n) {
    if (n != 0)
        out += std::to_string(n);
}

void AppendProp(std::string& out, const char* pszName, int nValue) {
    out += "{\\sp{\\sn ";
    out += pszName;
    out += "}{\\sv ";
    out += std::to_string(nValue);
    out += "}}";
}

void AppendShapeRect(std::string& out, const int rc[4]) {
    static const char* const kWords[] = {"\\shpleft", "\\shptop", "\\shpright", "\\shpbottom"};
    for (int i = 0; i < 4; ++i) {
        out += kWords[i];
        AppendNumberOrNothing(out, rc[i]);
    }
}

// A straight arrow across the cell from the rectangle's top left to its bottom right.
void AppendLineShape(std::string& out, const CCellItem& cell, int nShapeId) {
    out += "{\\shp{\\*\\shpinst";
    AppendShapeRect(out, cell.m_rcShape);
    out += "\\shpfhdr0\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore\\shpwr3\\shpwrk1"
           "\\shpfblwtxt0\\shpz0\\shplid";
    AppendNumberOrNothing(out, nShapeId);
    AppendProp(out, "shapeType", 20);
    AppendProp(out, "fFlipH", 0);
    AppendProp(out, "fFlipV", 0);
    AppendProp(out, "shapePath", 4);
    AppendProp(out, "fFillOK", 0);
    AppendProp(out, "fFilled", 0);
    AppendProp(out, "lineEndArrowhead", 1);
    AppendProp(out, "fArrowheadsOK", 1);
    AppendProp(out, "posrelh", 3);
    AppendProp(out, "posrelv", 3);
    AppendProp(out, "fLayoutInCell", 1);
    out += "}}";
}

void AppendTextBoxShape(std::string& out, const CCellItem& cell, int nShapeId, int nTextBoxId) {
    out += "{\\shp{\\*\\shpinst";
    AppendShapeRect(out, cell.m_rcShape);
    out += "\\shpfhdr0\\shpbxmargin\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0"
           "\\shpfblwtxt0\\shpz0\\shplockanchor\\shplid";
    AppendNumberOrNothing(out, nShapeId);
    AppendProp(out, "shapeType", 202);
    AppendProp(out, "fFlipH", 0);
    AppendProp(out, "fFlipV", 0);
    AppendProp(out, "lTxid", nTextBoxId);
    // Twips to English Metric Units.
    const int dx = cell.m_nShapeMargin[0] * 635, dy = cell.m_nShapeMargin[1] * 635;
    AppendProp(out, "dxTextLeft", dx);
    AppendProp(out, "dyTextTop", dy);
    AppendProp(out, "dxTextRight", dx);
    AppendProp(out, "dyTextBottom", dy);
    AppendProp(out, "fRecolorFillAsPicture", 0);
    AppendProp(out, "fUseShapeAnchor", 0);
    AppendProp(out, "posrelh", 0);
    AppendProp(out, "posrelv", 1);
    AppendProp(out, "fLayoutInCell", 1);
    AppendProp(out, "fAllowOverlap", 0);
    AppendProp(out, "fLayoutInCell", 1);
    out += "{\\shptxt \\pard\\plain\\ql \\li0\\ri0";
    cell.AppendRtfFormat(out);
    AppendRtfKeepStyles(out, cell.m_strText, cell.m_strText.GetLength());
    out += "\\par }\r\n}}\r\n";
}

} // namespace

void CTableItem::AppendRtfRowDef(std::string& out, int nRow) {
    out += "\\trowd \\trgaph";
    out += std::to_string(m_nCellGap);
    int nHeight = RowHeight(nRow);
    if (nHeight) {
        out += "\\trrh";
        out += std::to_string(nHeight);
    }
    out += "\\trleft";
    out += std::to_string(m_nRowIndent);
    const size_t base = static_cast<size_t>(nRow) * m_nCols;
    for (int c = 0; c < m_nCols; ++c) {
        const CCellItem& cell = m_arrCells[base + c];
        if (cell.m_bMerged)
            continue;
        // A merged run takes its vertical merge from any of its cells.
        int nFirst = RunStart(nRow, c);
        if (RunHas(nRow, nFirst, c, &CCellItem::m_bVMergeNext))
            out += "\\clvmrg";
        else if (RunHas(nRow, nFirst, c, &CCellItem::m_bVMergeFirst) ||
                 RunHas(nRow + 1, nFirst, c, &CCellItem::m_bVMergeNext))
            out += "\\clvmgf";
        static const char* const kVAlign[] = {"\\clvertalc", "\\clvertalt", "\\clvertalb"};
        out += kVAlign[cell.m_nVAlign < 3 ? cell.m_nVAlign : 0];
        cell.AppendRtfBorders(out);
        if (cell.m_nPadLeft)
            out += "\\clpadl" + std::to_string(cell.m_nPadLeft);
        if (cell.m_nPadRight)
            out += "\\clpadr" + std::to_string(cell.m_nPadRight);
        if (cell.m_nPadLeft || cell.m_nPadRight)
            out += "\\clpadft3\\clpadfr3";
        // Appended piece by piece: a string made for each would be thousands in a long table.
        out += "\\cellx";
        out += std::to_string(ColumnRight(c));
        out += "\r\n";
    }
}

void CTableItem::RenderRtf(std::string& out) {
    // Room for the markup of every cell and row (about 150 and 120 bytes) and the texts,
    // which escaping makes up to four times longer.
    size_t nTextBytes = 0;
    for (const CCellItem& cell : m_arrCells)
        nTextBytes += static_cast<size_t>(cell.m_strText.GetLength());
    out.reserve(out.size() + nTextBytes * 4 + m_arrCells.size() * 150 +
                static_cast<size_t>(m_nRows) * 120);
    std::string rowDef;
    for (int r = 0; r < m_nRows; ++r) {
        rowDef.clear();
        AppendRtfRowDef(rowDef, r);
        out += rowDef;
        out += "\\pard\\plain\r\n\\intbl";
        if (m_nTabStop)
            out += "\\tx" + std::to_string(m_nTabStop);
        CString strCarried;
        const size_t base = static_cast<size_t>(r) * m_nCols;
        for (int c = 0; c < m_nCols; ++c) {
            const CCellItem& cell = m_arrCells[base + c];
            if (cell.m_bMerged) {
                strCarried += cell.m_strText;
                continue;
            }
            // Every text ends in a delimited word or a character of its own, so "\cell" follows
            // it directly: a blank there would end every cell's text.
            out += '{';
            switch (cell.m_nContent) {
            case 1:
                if (!strCarried.IsEmpty()) {
                    cell.AppendRtfFormat(out);
                    AppendRtfKeepStyles(out, strCarried, strCarried.GetLength());
                }
                AppendLineShape(out, cell, m_nShapeId++);
                if (cell.m_nLineSpacing) {
                    out += "\\sl";
                    AppendNumberOrNothing(out, cell.m_nLineSpacing);
                }
                out += "\\cell }\r\n";
                break;
            case 2:
                if (cell.m_nLineSpacing)
                    out += "\\sl" + std::to_string(cell.m_nLineSpacing);
                if (!cell.m_strText2.IsEmpty()) {
                    cell.AppendRtfFormat(out);
                    AppendRtfKeepStyles(out, cell.m_strText2, cell.m_strText2.GetLength());
                }
                // The box is anchored in its own cell, before the cell ends.
                AppendTextBoxShape(out, cell, m_nShapeId++, m_nTextBoxId++);
                out += "\\cell }\r\n";
                break;
            default:
                cell.AppendRtfFormat(out);
                if (strCarried.IsEmpty()) {
                    AppendRtfKeepStyles(out, cell.m_strText, cell.m_strText.GetLength());
                } else {
                    // A character or style word may run over from the merged cells' text.
                    const CString strText = strCarried + cell.m_strText;
                    AppendRtfKeepStyles(out, strText, strText.GetLength());
                }
                out += "\\cell }\r\n";
                break;
            }
            strCarried.Empty();
        }
        out += "\\pard\\intbl";
        out += rowDef;
        out += "\\row\r\n";
    }
    // The paragraph after the last row would still be in the table; LibreOffice drops text
    // standing there (the date and signature under a statement). Word ends a table so too.
    if (m_nRows > 0)
        out += "\\pard ";
}

void CTableItem::AppendPageBreak(CString& strOut) {
    if (m_nKind == 2) {
        // The next table continues the open workbook below this one.
        m_bNewBook = 0;
        return;
    }
    if (m_nKind == 1) {
        CString strBreak;
        unsigned nStamp = static_cast<unsigned>(CTime::GetCurrentTime().GetTime());
        strBreak.Format("<w:p w:rsidR=\"%08X\" w:rsidRDefault=\"%08X\"><w:pPr><w:widowControl />"
                        "<w:jc w:val=\"left\" /></w:pPr><w:r><w:br w:type=\"page\" /></w:r></w:p>",
                        nStamp, nStamp);
        strOut += strBreak;
        return;
    }
    AppendRtfPageBreak(strOut);
}
