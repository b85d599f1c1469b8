/*
 * Sends support mails over the SMTP account held in the program's settings. The caller fills the
 * attachment and photo lists before the dialog runs; OnInitDialog shows the attachments, and OnOK
 * checks the recipient and the account before it sends one main mail and, if asked, one mail per
 * picture. Each mail goes through SendSupportMail, which opens its own connection and reports its
 * own failure, so OnOK merely stops and leaves the dialog open.
 */
#include "app/SendMail.h"

#include <cstdlib>

#include "app/MailAccountDlg.h"
#include "app/TavelinApp.h"
#include "net/MIMEMessage.h"
#include "net/MailHeader.h"
#include "net/SMTP.h"
#include "net/ServerSettings.h"
#include "platform/core/MessageBox.h"
#include "platform/io/UserPath.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/support_ids.h"
#include "toolkit/Encoding.h"

IMPLEMENT_DYNAMIC(CSendMail, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSendMail, "tavelin")

BEGIN_MESSAGE_MAP(CSendMail, CDialog)
ON_BN_CLICKED(IDC_SUPPORT_ACCOUNT, OnAccount)
END_MESSAGE_MAP()

namespace {

// Shift-JIS lead bytes lie in two ranges; 0xA1 to 0xDF between them are single-byte half-width
// katakana and must not swallow the byte that follows.
bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Whether the folder text ends in a separator; a trail byte 0x5C is no separator.
bool EndsWithSeparator(const CString& strFolder) {
    bool bSeparator = false;
    for (int i = 0; i < strFolder.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(strFolder[i]);
        if (IsLeadByte(c) && i + 1 < strFolder.GetLength()) {
            ++i;
            bSeparator = false;
            continue;
        }
        bSeparator = c == '\\';
    }
    return bSeparator;
}

CString AssignListPath() {
    CString strPath = theApp.m_strOtherDir;
    if (!EndsWithSeparator(strPath))
        strPath += "\\";
    return strPath + "ASSIGN.LST";
}

// The port the account names; 25 when it names none that can be used.
UINT AccountPort(const CString& strPort) {
    // atoi gives 0 for text without a leading number, so an empty port and 70000 both end as 25,
    // while 587 is kept.
    const int nPort = atoi(strPort);
    return nPort > 0 && nPort <= 65535 ? static_cast<UINT>(nPort) : 25;
}

} // namespace

CSendMail::CSendMail(CWnd* pParent)
    : CDialog(IDD_SEND_MAIL, pParent), m_strTo(GetServerSetting(serverSupportMail)),
      m_strSubject("不具合調査票"), m_strBody("ここに具体的な不具合の症状を記入してください。"),
      m_bDocTrouble(FALSE), m_bListingTrouble(FALSE), m_nCustomerNo(0), m_nSent(0) {}

void CSendMail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_SUPPORT_TO, m_strTo);
    DDX_Text(pDX, IDC_SUPPORT_SUBJECT, m_strSubject);
    DDX_Text(pDX, IDC_SUPPORT_BODY, m_strBody);
    DDX_Text(pDX, IDC_SUPPORT_ATTACHED, m_strAttachedText);
    DDX_Check(pDX, IDC_SUPPORT_DOC_TROUBLE, m_bDocTrouble);
    DDX_Check(pDX, IDC_SUPPORT_LISTING_TROUBLE, m_bListingTrouble);
    DDX_Text(pDX, IDC_SUPPORT_CUSTOMER_NO, m_nCustomerNo);
}

void CSendMail::AddPhoto(LPCSTR lpszNote, LPCSTR lpszPath) {
    if (!lpszPath || !*lpszPath)
        return;
    for (INT_PTR i = 0; i < m_arrPhotoPaths.GetSize(); ++i)
        if (m_arrPhotoPaths[i].CompareNoCase(lpszPath) == 0)
            return;
    // Both arrays grow together: index i is a picture and its note, which OnOK relies on. A null
    // note becomes an empty text.
    m_arrPhotoPaths.Add(lpszPath);
    m_arrPhotoNotes.Add(lpszNote ? lpszNote : "");
}

BOOL CSendMail::OnInitDialog() {
    m_strAttachedText.Empty();
    for (INT_PTR i = 0; i < m_arrAttachments.GetSize(); ++i) {
        if (i > 0)
            m_strAttachedText += ",";
        // As the user sees the path in the file manager, not the program's spelling.
        m_strAttachedText += UserPath(m_arrAttachments[i]);
    }
    // Set before the base call, whose data exchange writes the members into the controls.
    m_nCustomerNo = theApp.m_env.m_nCustomerNo;
    CDialog::OnInitDialog();
    CComboBox* pTo = static_cast<CComboBox*>(GetDlgItem(IDC_SUPPORT_TO));
    for (EServerSetting nWhich : {serverSupportMail, serverListingSupportMail}) {
        const CString strAddress = GetServerSetting(nWhich);
        if (!strAddress.IsEmpty())
            pTo->AddString(strAddress);
    }
    // The choices are added after the exchange, so the recipient is put into the edit part once
    // more.
    pTo->SetWindowText(m_strTo);
    return TRUE;
}

void CSendMail::OnOK() {
    if (!UpdateData(TRUE))
        return;
    m_strTo.Trim();
    if (m_strTo.IsEmpty()) {
        CString strText("送信先を指定してください");
        if (GetServerSetting(serverSupportMail).IsEmpty())
            strText += "\n\n" + MissingServerSettingText(serverSupportMail);
        AfxMessageBox(strText);
        return;
    }
    const CEnv& env = theApp.m_env;
    if (env.m_strSupportSmtpServer.IsEmpty() || env.m_strSupportMailAddress.IsEmpty()) {
        AfxMessageBox(
            "メールアカウント情報が登録されていません。メールアカウント情報を登録してください");
        // Sending does not resume after the account dialog; the user presses OK again.
        OnAccount();
        return;
    }

    // A local copy takes the assignment list; added to the member, it would pile up with each
    // repeated attempt.
    CStringArray arrFiles;
    arrFiles.Copy(m_arrAttachments);
    if (m_bDocTrouble)
        arrFiles.Add(AssignListPath());
    if (!SendSupportMail(m_strSubject, m_strBody, arrFiles))
        return;
    ++m_nSent;
    if (m_bListingTrouble) {
        for (INT_PTR i = 0; i < m_arrPhotoPaths.GetSize(); ++i) {
            CString strSubject;
            strSubject.Format("添付写真%d", static_cast<int>(i + 1));
            const CString strBody =
                m_arrPhotoNotes[i].IsEmpty() ? CString("説明なし") : m_arrPhotoNotes[i];
            CStringArray arrPicture;
            arrPicture.Add(m_arrPhotoPaths[i]);
            if (!SendSupportMail(strSubject, strBody, arrPicture))
                return;
            ++m_nSent;
        }
    }
    // CDialog::OnOK would read the controls again and undo the trimming of m_strTo.
    EndDialog(IDOK);
}

void CSendMail::OnAccount() {
    EditSupportMailAccount(this, theApp.m_env);
}

BOOL CSendMail::SendSupportMail(LPCSTR lpszSubject, LPCSTR lpszBody, const CStringArray& arrFiles) {
    CWaitCursor wait;
    const CEnv& env = theApp.m_env;
    // The port the account names, with or without a login.
    const UINT nPort = AccountPort(env.m_strSupportPort);
    CSMTP smtp(env.m_strSupportSmtpServer);
    if (env.m_bSupportAuth)
        smtp.SetAccount(env.m_strSupportAccount, env.m_strSupportPassword,
                        env.m_strSupportSmtpServer, nPort);
    else
        smtp.SetAccount("", "", env.m_strSupportSmtpServer, nPort);
    smtp.SetHost(&theApp);

    CMIMEMessage message;
    CString strSender;
    strSender.Format("%s(%d)", (LPCSTR)env.m_strCompany, env.m_nCustomerNo);
    const CString strEncodedSender = EncodeMailHeaderJis(strSender);
    // Only the display name is encoded; the address in the angle brackets stays as it is.
    message.m_sFrom.Format("\"%s\"<%s>", (LPCSTR)strEncodedSender,
                           (LPCSTR)env.m_strSupportMailAddress);
    message.m_sSubject = EncodeMailHeaderJis(lpszSubject);
    message.m_body.Append(SjisToJis(lpszBody).c_str());
    message.AddRecipientList(m_strTo);
    for (INT_PTR i = 0; i < arrFiles.GetSize(); ++i)
        message.AddPart(arrFiles[i], CMIMEMessage::APPLICATION_OCTETSTREAM, 0, TRUE);

    CString strText;
    // The mail is built first, so one that cannot be formatted is reported before Connect is
    // tried.
    if (!smtp.FormatMailMessage(&message)) {
        strText.Format("送信できません。(%s)", (LPCSTR)smtp.m_sError);
        AfxMessageBox(strText);
        return FALSE;
    }
    if (!smtp.Connect()) {
        strText.Format("接続できません。(%s)", (LPCSTR)smtp.m_sError);
        AfxMessageBox(strText);
        return FALSE;
    }
    // Covers a Connect that returned true without the flag being set: the shared failure branch
    // below then has a reason to show.
    if (!smtp.m_bConnected)
        smtp.m_sError = "Must be connected";
    // A recipient the server refuses fails the whole mail, by name, and nothing is sent.
    if (!smtp.m_bConnected || !smtp.transmit_message(&message)) {
        strText.Format("送信できません。(%s)", (LPCSTR)smtp.m_sError);
        // The error is already copied into strText, and the connection is closed before the box
        // waits for the user.
        smtp.Disconnect();
        AfxMessageBox(strText);
        return FALSE;
    }
    smtp.Disconnect();
    return TRUE;
}
