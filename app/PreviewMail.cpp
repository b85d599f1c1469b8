#include "app/PreviewMail.h"

#include "app/TavelinApp.h"
#include "net/TenantMail.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "resources/tavelin/usermail_ids.h"

IMPLEMENT_DYNAMIC(CPreviewMail, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CPreviewMail, "tavelin")

BEGIN_MESSAGE_MAP(CPreviewMail, CDialog)
ON_BN_CLICKED(IDC_TMAIL_SEND, OnSend)
END_MESSAGE_MAP()

CPreviewMail::CPreviewMail(CWnd* pParent)
    : CDialog(IDD_PREVIEW_MAIL, pParent), m_pHost(nullptr), m_bSent(FALSE) {}

void CPreviewMail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TMAIL_FROM, m_strFromText);
    DDX_Text(pDX, IDC_TMAIL_TO, m_strToText);
    DDX_Text(pDX, IDC_TMAIL_SUBJECT, m_strSubject);
    DDX_Text(pDX, IDC_TMAIL_BODY, m_strBody);
}

void CPreviewMail::OnSend() {
    if (!UpdateData(TRUE))
        return;
    // From here on the fields show the texts as the model holds them, which is what goes out:
    // a character the program's texts cannot hold is shown as its stand-in.
    UpdateData(FALSE);
    if (m_strBody.IsEmpty()) {
        AfxMessageBox("本文の記載がありません");
        return;
    }
    CString strError;
    if (!CheckTenantMailAddress(m_strTo, m_strTenant, strError)) {
        AfxMessageBox(strError);
        return;
    }
    const CString strUnsendable = TenantMailUnsendableNote(m_strSubject, m_strBody);
    if (!strUnsendable.IsEmpty() &&
        AfxMessageBox(strUnsendable + "\nこのまま送信しますか？",
                      MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return;
    BOOL bSent;
    {
        CWaitCursor wait;
        CTenantMailSender sender(static_cast<CTavelinApp*>(AfxGetApp())->m_userMail);
        sender.m_pHost = m_pHost;
        bSent = sender.Send(m_strTo, m_strSubject, m_strBody, strError);
    }
    if (!bSent) {
        // The window stays with the texts as they are: nothing typed is lost, and the clerk
        // may send again or close.
        CString strText;
        strText.Format("送信できません。(%s)", (LPCSTR)strError);
        AfxMessageBox(strText);
        return;
    }
    CString strText;
    strText.Format("%sに送信しました。", (LPCSTR)m_strTenant);
    AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
    m_bSent = TRUE;
    EndDialog(IDOK);
}
