#pragma once
// "送金伝票の詳細" of one remittance: its number, the titles it paid, its date and amount,
// and the owner slips and deduction slips it paid out, each shown in "支払明細書の詳細"
// (one after another when there are several; Esc stops). The remittance and its slips are
// shown, never changed: they belong to a closed settlement that no lock holds here.
#include <vector>

#include "platform/ui/Dialog.h"

class CBillMonth;

class CSoukinDlg : public CDialog {
    DECLARE_DYNAMIC(CSoukinDlg)
public:
    explicit CSoukinDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    std::vector<CBillMonth*> m_arrOwnerSlips;     // not owned
    std::vector<CBillMonth*> m_arrDeductionSlips; // not owned
    CString m_strNumber;
    CString m_strSummary;
    CString m_strDate;
    CString m_strAmount;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnOwnerSlip();
    afx_msg void OnDeductionSlip();
    DECLARE_MESSAGE_MAP()

private:
    void ShowSlips(const std::vector<CBillMonth*>& slips);
};
