/*
 * Runs the support account dialog over a settings record: its fields go into the dialog's members,
 * and OK brings them back and saves the record. Cancel returns before the first assignment, so the
 * record stays as it was.
 */
#include "app/MailAccountDlg.h"

#include <cstdlib>

#include "model/Env.h"
#include "model/MailPasswords.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/support_ids.h"

IMPLEMENT_DYNAMIC(CMailAccountDlg, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CMailAccountDlg, "tavelin")

CMailAccountDlg::CMailAccountDlg(CWnd* pParent)
    : CDialog(IDD_MAIL_ACCOUNT, pParent), m_bAuth(FALSE), m_bPort587(FALSE) {}

void CMailAccountDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Each exchange line works in both directions: members to controls when the dialog opens,
    // controls to members on OK.
    DDX_Text(pDX, IDC_SUPPORT_MAIL_ADDRESS, m_strMailAddress);
    DDX_Text(pDX, IDC_SUPPORT_SMTP_SERVER, m_strServer);
    DDX_Check(pDX, IDC_SUPPORT_SMTP_AUTH, m_bAuth);
    DDX_Text(pDX, IDC_SUPPORT_SMTP_ACCOUNT, m_strAccount);
    DDX_Text(pDX, IDC_SUPPORT_SMTP_PASSWORD, m_strPassword);
    DDX_Check(pDX, IDC_SUPPORT_PORT587, m_bPort587);
}

BOOL EditSupportMailAccount(CWnd* pParent, CEnv& env) {
    CMailAccountDlg dlg(pParent);
    dlg.m_strMailAddress = env.m_strSupportMailAddress;
    dlg.m_strServer = env.m_strSupportSmtpServer;
    dlg.m_bAuth = env.m_bSupportAuth ? TRUE : FALSE;
    dlg.m_strAccount = env.m_strSupportAccount;
    dlg.m_strPassword = env.m_strSupportPassword;
    // The port is held as text; atoi gives 0 for an empty or non-numeric one, so the box starts
    // unchecked and OK then stores 25.
    dlg.m_bPort587 = atoi(env.m_strSupportPort) == 587;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    env.m_strSupportMailAddress = dlg.m_strMailAddress;
    env.m_strSupportSmtpServer = dlg.m_strServer;
    env.m_bSupportAuth = dlg.m_bAuth;
    env.m_strSupportAccount = dlg.m_strAccount;
    env.m_strSupportPassword = dlg.m_strPassword;
    env.m_strSupportPort = dlg.m_bPort587 ? "587" : "25";
    // Save reports its own failures; a password kept for this run alone is said once.
    env.Save();
    const CString strNote = CMailPasswords::SessionOnlyNote();
    if (!strNote.IsEmpty())
        AfxMessageBox(strNote, MB_OK | MB_ICONINFORMATION);
    // TRUE says only that the user chose OK; the outcome of Save is not passed on to the caller.
    return TRUE;
}
