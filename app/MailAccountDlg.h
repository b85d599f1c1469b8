#pragma once
// "メールアカウントの設定": the user's own SMTP account that the support requests go out
// through. The dialog only exchanges its six values; EditSupportMailAccount is the caller's
// side that fills it from the settings record and stores what the user chose.
#include "platform/ui/Dialog.h"

class CEnv;

class CMailAccountDlg : public CDialog {
    DECLARE_DYNAMIC(CMailAccountDlg)
public:
    explicit CMailAccountDlg(CWnd* pParent = nullptr);

    CString m_strMailAddress;
    CString m_strServer;
    BOOL m_bAuth;
    CString m_strAccount;
    CString m_strPassword;
    BOOL m_bPort587;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Runs the dialog over the settings' support account. On OK the five values are stored,
// the port text becomes "587" or "25", and the settings are written at once (the password
// only into this PC's private file). TRUE after OK.
BOOL EditSupportMailAccount(CWnd* pParent, CEnv& env);
