#pragma once
// The move-in money page of the contract host: the statement of what the tenant pays at
// move-in (contract-time items, this month's rent pro-rated or whole, optionally next
// month's rent or a prepayment, less the earnest money). The statement is worked out on
// screen and never stored; the page stores its inputs, which the contract page and the
// monthly bill builder read: the planned move-in date, the two options, the earnest money.
#include "editors/MenuHost.h"
#include "model/Date.h"
#include "platform/gdi/Bitmap.h"
#include "toolkit/FlxGrid.h"

class CCust;

class CMenuContractCalc : public CMenuPage {
    DECLARE_DYNAMIC(CMenuContractCalc)
public:
    explicit CMenuContractCalc(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    // Never refused by the operator rights: these are an estimate's inputs.
    void SaveData() override;

    // The move-in date from its text into the record (today for a text without a day),
    // and the pro-rata fraction of its month.
    void UpdateProRata();
    // Rebuilds the statement from the record and the page's texts.
    void FillStatement();
    void AddHeadingRow(LPCSTR lpszCaption);
    void AddTotalRow(LPCSTR lpszCaption, int nAmount, int nTax, LPCSTR lpszNote, COLORREF crBack);

    CCust* m_pCust;
    CDate m_dateOpened; // the move-in date at opening, to tell a change on storing
    CString m_strMoveIn;
    CString m_strDays;
    CString m_strEarnest;
    int m_bProRata;
    int m_bNextMonth;
    CFlxGrid m_grid;
    int m_nDays;
    int m_nDivisor;
    CBitmap m_bmpCalendar;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDateButton();
    afx_msg void OnKillFocusMoveInDate();
    afx_msg void OnOptionClicked();
    afx_msg void OnKillFocusEarnest();
    afx_msg void OnDestroy();
    afx_msg void OnDocumentButton();

private:
    // The next free row of the statement while it is being filled.
    int m_nFillRow;
    void SetCell(int nRow, int nCol, LPCSTR lpszText, BYTE nAlign, COLORREF crBack);
    void AddItemRow(LPCSTR lpszName, int nAmount, LPCSTR lpszTax, LPCSTR lpszMemo);
    // The next row to write, the grid grown by one when the statement needs more rows than
    // were counted for it.
    int NextFillRow();

    DECLARE_MESSAGE_MAP()
};
