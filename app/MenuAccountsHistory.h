#pragma once
// The payment-history page "入金実績" of the rent-account host: the tenancy's receipts,
// correcting one's date, method and method text, and cancelling one: the bills it paid
// reopen, their slips come back from the building under its lock, the held balance loses
// what the receipt put there, and a bill the payment split is one bill again. The column
// widths are kept per PC in the profile section "AccountHistory".
//
// Reaches up to the application object for the operator rights, the grid row height and the
// profile.
#include "editors/MenuHost.h"
#include "toolkit/FlxGrid.h"

class CCust;

class CMenuAccountsHistory : public CMenuPage {
    DECLARE_DYNAMIC(CMenuAccountsHistory)
public:
    explicit CMenuAccountsHistory(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    // Writes the five column widths to the profile.
    void SaveData() override;
    void FillList();

    CCust* m_pCust;
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDetail();
    afx_msg void OnDocuments();
    afx_msg void OnDblClkGrid(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCancelReceipt();
    DECLARE_MESSAGE_MAP()

private:
    // The receipt index of the chosen row, -1 for none.
    INT_PTR ChosenReceipt() const;
};
