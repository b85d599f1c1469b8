#pragma once
// The building billing page "請求・振込日" of the building tab host: the building's standard
// way of billing (the defaults of its rooms' billing pages), the days of the owner's
// statement and of the remittance, the advance payment to the owner, the building's payee
// account and its arrears office-fee table. Changes of the terms the rooms take over are
// told to the building menu window (BLD_CHANGE_BILLING).
#include "editors/MenuHost.h"
#include "toolkit/FlxGrid.h"

class CMenuBldDemand : public CMenuPage {
    DECLARE_DYNAMIC(CMenuBldDemand)
public:
    explicit CMenuBldDemand(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    void SaveData() override;
    void FillRules();

    int m_nBillIssue;
    CString m_strInvoiceDay;
    int m_bOtherAgent;
    int m_bRenewalMonthly;
    int m_nWater; // 0 monthly, 1 even months, 2 odd months
    int m_bBimonthly;
    int m_bSameMonth;
    CString m_strStatementDay;
    CString m_strRemitDay;
    int m_bAdvance;
    int m_bPrepaidToOwner;
    int m_bPayeeAccount;
    CString m_strPayeeText;
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnEditRule();
    afx_msg void OnDblClkRules(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnAddRule();
    afx_msg void OnDeleteRule();
    afx_msg void OnPayeeAccount();
    DECLARE_MESSAGE_MAP()

private:
    // Bank, branch, type, number and holder of the payee account, joined by spaces.
    CString PayeeText() const;
};
