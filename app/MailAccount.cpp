#include "app/MailAccount.h"

#include <sys/stat.h>

#include "model/Env.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Profile.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/company_ids.h"

IMPLEMENT_DYNAMIC(CUserMailAccount, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CUserMailAccount, "tavelin")

namespace {

// Beside the settings' own entries in the per-PC password file.
const char kPasswordSection[] = "mail";
const char kUserMailPasswordEntry[] = "UserMailPassword";

} // namespace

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

CString LoadUserMailPassword() {
    CProfile profile(CEnv::GetPasswordFilePath());
    return profile.GetString(kPasswordSection, kUserMailPasswordEntry, "");
}

BOOL SaveUserMailPassword(LPCSTR lpszPassword) {
    const std::string path = CEnv::GetPasswordFilePath();
    struct stat st;
    const BOOL bExists = stat(path.c_str(), &st) == 0;
    if (!bExists && (!lpszPassword || !*lpszPassword))
        return TRUE;
    // The profile makes a new file private; an older one is made so before it holds more.
    if (bExists && (st.st_mode & 077) != 0 && chmod(path.c_str(), 0600) != 0)
        return FALSE;
    CProfile profile(path);
    return profile.WriteString(kPasswordSection, kUserMailPasswordEntry,
                               lpszPassword && *lpszPassword ? lpszPassword : nullptr);
}

BOOL EditUserMailAccount(CWnd* pParent, CUserMailSettings& settings) {
    CUserMailAccount dlg(pParent);
    dlg.m_strSmtpServer = settings.strSmtpServer;
    dlg.m_strMailAddress = settings.strMailAddress;
    dlg.m_strSenderName = settings.strSenderName;
    dlg.m_strAccount = settings.strAccount;
    dlg.m_strPassword = LoadUserMailPassword();
    dlg.m_bPort587 = settings.nPort == 587;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    settings.strSmtpServer = dlg.m_strSmtpServer;
    settings.strMailAddress = dlg.m_strMailAddress;
    settings.strSenderName = dlg.m_strSenderName;
    settings.strAccount = dlg.m_strAccount;
    settings.nPort = dlg.m_bPort587 ? 587 : 25;
    if (!SaveUserMailPassword(dlg.m_strPassword))
        AfxMessageBox("メールのパスワードをこのPCに保存できませんでした。");
    return TRUE;
}
