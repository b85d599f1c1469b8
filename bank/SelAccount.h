#pragma once
// "口座の選択": picks one of the agency's own accounts (CEnv m_arrAccounts, in list order),
// for the debit data or a document to be made from it. OK without a choice gives -1;
// キャンセル and Esc cancel.
//
// Asks the running agency (model/Agency.h) for the settings record (m_env).
#include "platform/ui/Dialog.h"

class CAccount;

class CSelAccount : public CDialog {
    DECLARE_DYNAMIC(CSelAccount)
public:
    explicit CSelAccount(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The list line of one company account: bank and branch with their usual endings and
    // the debit consignor code.
    static CString FormatLine(const CAccount& account);

    // The chosen row, an index of m_arrAccounts; -1 when none.
    int m_nSel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
