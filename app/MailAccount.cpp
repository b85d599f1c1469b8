/*
 * Edits a sender account by copying the settings into a modal dialog and, after OK, back again.
 * The password travels apart from the settings struct: it is looked up by server and account
 * before the dialog opens and handed over again once it has closed with OK.
 */
#include "app/MailAccount.h"

#include "model/MailPasswords.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/company_ids.h"

IMPLEMENT_DYNAMIC(CUserMailAccount, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CUserMailAccount, "tavelin")

CUserMailAccount::CUserMailAccount(CWnd* pParent)
    : CDialog(IDD_USER_MAIL_ACCOUNT, pParent), m_bPort587(FALSE) {}

void CUserMailAccount::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MAIL_SERVER, m_strSmtpServer);
    DDX_Text(pDX, IDC_MAIL_ADDRESS, m_strMailAddress);
    DDX_Text(pDX, IDC_MAIL_SENDER, m_strSenderName);
    DDX_Text(pDX, IDC_MAIL_ACCOUNT, m_strAccount);
    DDX_Text(pDX, IDC_MAIL_PASSWORD, m_strPassword);
    DDX_Check(pDX, IDC_MAIL_PORT587, m_bPort587);
}

CString LoadUserMailPassword(LPCSTR lpszServer, LPCSTR lpszAccount) {
    return CMailPasswords::Load(CMailPasswords::tenantMail, lpszServer, lpszAccount);
}

void KeepUserMailPassword(LPCSTR lpszServer, LPCSTR lpszAccount, LPCSTR lpszPassword) {
    CMailPasswords::Keep(CMailPasswords::tenantMail, lpszServer, lpszAccount, lpszPassword);
    // Asked for after Keep, so that the note can take the password just handed over into account;
    // an empty note opens no box.
    const CString strNote = CMailPasswords::SessionOnlyNote();
    if (!strNote.IsEmpty())
        AfxMessageBox(strNote, MB_OK | MB_ICONINFORMATION);
}

BOOL EditUserMailAccount(CWnd* pParent, CUserMailSettings& settings) {
    CUserMailAccount dlg(pParent);
    dlg.m_strSmtpServer = settings.strSmtpServer;
    dlg.m_strMailAddress = settings.strMailAddress;
    dlg.m_strSenderName = settings.strSenderName;
    dlg.m_strAccount = settings.strAccount;
    dlg.m_strPassword = LoadUserMailPassword(settings.strSmtpServer, settings.strAccount);
    // Any port but 587 shows as an unchecked box, so a stored 465 becomes 25 on OK even when the
    // user touched nothing.
    dlg.m_bPort587 = settings.nPort == 587;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    settings.strSmtpServer = dlg.m_strSmtpServer;
    settings.strMailAddress = dlg.m_strMailAddress;
    settings.strSenderName = dlg.m_strSenderName;
    settings.strAccount = dlg.m_strAccount;
    settings.nPort = dlg.m_bPort587 ? 587 : 25;
    // Filed under the server and account as just edited, since the next opening looks it up by
    // those same two values.
    KeepUserMailPassword(settings.strSmtpServer, settings.strAccount, dlg.m_strPassword);
    return TRUE;
}
