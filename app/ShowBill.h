#pragma once
// "請求書明細": the lines of one bill or slip in a grid; a double click edits a line through
// "請求明細", the row menu's "削除" removes one. The dialog changes the lines only and sets
// m_bChanged; what follows from a change (the stored total, the slips) is the caller's.
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CBill;
class CBillMonth;
class CCust;

// Row nRow of a bill-line grid (this dialog's and the current-bill page's): the first
// column's text, then the line's name, amount, tax and comment, all on the row colour.
void FillBillLineRow(CFlxGrid& grid, int nRow, const CString& strFirst, const CBill& line,
                     COLORREF crRow);

class CShowBill : public CDialog {
    DECLARE_DYNAMIC(CShowBill)
public:
    explicit CShowBill(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void Fill();

    CBillMonth* m_pBill;
    // The tenancy of the bill, when known: the room's items then decide which lines offer tax
    // and, on a bill that no longer matches them, that only the office fee may change.
    const CCust* m_pCust;
    BOOL m_bChanged;
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDblClkGrid(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnRClickGrid();
    afx_msg void OnDelete();
    DECLARE_MESSAGE_MAP()
};
