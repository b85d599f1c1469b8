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
    if (m_strBody.IsEmpty()) {
        AfxMessageBox("本文の記載がありません");
        return;
    }
    CString strError;
    if (!CheckTenantMailAddress(m_strTo, m_strTenant, strError)) {
        AfxMessageBox(strError);
        return;
    }
    {
        CWaitCursor wait;
        CTenantMailSender sender(static_cast<CTavelinApp*>(AfxGetApp())->m_userMail);
        sender.m_pHost = m_pHost;
        if (!sender.Send(m_strTo, m_strSubject, m_strBody, strError)) {
            CString strText;
            strText.Format("送信できません。(%s)", (LPCSTR)strError);
            AfxMessageBox(strText);
        }
    }
    m_bSent = TRUE;
    EndDialog(IDOK);
}
