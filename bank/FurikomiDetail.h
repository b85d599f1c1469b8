#pragma once
// "振込データ": one owner transfer request corrected by hand: its owner (typing a number
// fetches that owner's account), its amount, and whether it was written to a transfer file.
// An amount of 0 yen or less is refused and the dialog stays open.
//
// Asks the running agency (model/Agency.h) for the owner list.
#include "platform/ui/Dialog.h"
#include "toolkit/NumEdit.h"

class CFurikomiDetail : public CDialog {
    DECLARE_DYNAMIC(CFurikomiDetail)
public:
    explicit CFurikomiDetail(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    BOOL m_bWritten;
    CString m_strOwnerNo;
    CString m_strOwnerName;
    CString m_strBankCode;
    CString m_strBankName;
    CString m_strBankKana;
    CString m_strBranchCode;
    CString m_strBranchName;
    CString m_strBranchKana;
    CString m_strAccountType;
    CString m_strAccountNo;
    CString m_strHolderKana;
    CString m_strAmount;
    CNumEdit m_editAmount;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The first owner whose number has the typed value lends its account; none, nothing
    // changes.
    afx_msg void OnOwnerNumberChanged();
    DECLARE_MESSAGE_MAP()
};
