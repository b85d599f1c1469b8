#pragma once
// "電子メールのアカウント設定": the sender account of the mails to tenants. The dialog stores
// nothing: its caller fills the members before DoModal and takes them back after OK. The
// password edit shows its characters masked.
//
// The password itself is kept in this PC's key ring (model/MailPasswords.h), never in a
// shared file, the profile or a file of ours: EditUserMailAccount is the caller's side
// that does so.
#include "platform/ui/Dialog.h"

class CUserMailAccount : public CDialog {
    DECLARE_DYNAMIC(CUserMailAccount)
public:
    explicit CUserMailAccount(CWnd* pParent = nullptr);

    CString m_strSmtpServer;
    CString m_strMailAddress;
    CString m_strSenderName;
    CString m_strAccount;
    CString m_strPassword;
    BOOL m_bPort587;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// What the tenant-mail settings keep of their sender account (the password excepted).
struct CUserMailSettings {
    CString strSmtpServer;
    CString strMailAddress;
    CString strSenderName;
    CString strAccount;
    int nPort = 25;
};

// This PC's password of the tenant-mail account on that server and account; empty when
// none was kept.
CString LoadUserMailPassword(LPCSTR lpszServer, LPCSTR lpszAccount);
// Keeps the password in the key ring (an empty one removes it). Without a key ring it is
// used for this run only, and the first time that happens the user is told so.
void KeepUserMailPassword(LPCSTR lpszServer, LPCSTR lpszAccount, LPCSTR lpszPassword);

// Runs the dialog over the settings and this PC's password. After OK the four texts and
// the port (587 when the box is checked, else 25) are in the settings, which the caller
// then saves, and the password is kept on this PC; TRUE then.
BOOL EditUserMailAccount(CWnd* pParent, CUserMailSettings& settings);
