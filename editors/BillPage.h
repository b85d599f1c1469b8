#pragma once
// The room billing page "請求・引落日" of the room tab host: automatic invoices and their day,
// brokerage-only rooms, the renewal fee in the monthly bills, the water billing cycle,
// parking collected half-yearly, a whole year collected in one month, the advance payment
// to the owner and the table of office fees charged on arrears. The monthly bill builder
// and the arrears fee of the rent ledger read these fields.
//
// The arrears table helpers below serve the building billing page as well. Asks the running
// agency (model/Agency.h) for the operator rights (m_nRights) and the grid font size.
#include "editors/MenuHost.h"
#include "toolkit/FlxGrid.h"

class CRes;

// The arrears rules of a CRes in a grid: header "滞納日数", "事務手数料", one row per rule.
namespace PenaltyRules {
void SetUpGrid(CFlxGrid& grid);
void Fill(CFlxGrid& grid, const CRes& res);
// The rule commands on the grid's last clicked row; each tests right 0x1 (after the row,
// where one is needed) and answers "操作許可がありません" without it. TRUE when the rules
// changed; the caller then marks its record and fills the grid again.
BOOL Edit(CWnd* pParent, CRes& res, int nRow);
BOOL Add(CWnd* pParent, CRes& res);
BOOL Delete(CRes& res, int nRow);
// Operator right 0x1: may change records.
BOOL MayEdit();
} // namespace PenaltyRules

class CMenuResDemand : public CMenuPage {
    DECLARE_DYNAMIC(CMenuResDemand)
public:
    explicit CMenuResDemand(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    void SaveData() override;
    void FillRules();

    int m_nBillIssue;
    CString m_strInvoiceDay;
    int m_bOtherAgent;
    int m_bRenewalMonthly;
    int m_nWater; // 0 monthly, 1 even months, 2 odd months, 3 half-yearly reading
    int m_bBimonthly;
    int m_bSameMonth;
    int m_nHalfYearMonth;
    int m_bParkingHalfYear;
    int m_nParkingMonth;
    int m_nYearlyMonth;
    CString m_strStatementDay;
    CString m_strRemitDay;
    int m_bAdvance;
    int m_bPrepaidToOwner;
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnEditRule();
    afx_msg void OnDblClkRules(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnAddRule();
    afx_msg void OnDeleteRule();
    afx_msg void OnMonthlyReading();
    afx_msg void OnEvenOddBilling();
    afx_msg void OnHalfYearReading();
    afx_msg void OnParkingHalfYear();
    DECLARE_MESSAGE_MAP()

private:
    // The room's building as loaded, or NULL.
    CBuilding* RoomBuilding() const;
};

// Fills a drop-down list from a null-ended table of texts.
void FillDropList(CWnd* pParent, int nID, const char* const* ppszItems);
