#pragma once
// "メール確認": one tenant's mail as it would go out, subject and body editable. "送信"
// sends it to that tenant alone, says so and closes (a refused mail leaves the window open
// with its texts); "今回限りの雛型として利用" hands the edited texts back to the window, which
// makes the rule's template of this run from them. The mail goes through the application's
// tenant-mail account.
#include "platform/ui/Dialog.h"

class CSmtpHost;

class CPreviewMail : public CDialog {
    DECLARE_DYNAMIC(CPreviewMail)
public:
    explicit CPreviewMail(CWnd* pParent = nullptr);

    CString m_strTo;       // the recipient's address
    CString m_strTenant;   // the tenant as the messages name it
    CString m_strFromText; // "差出人："
    CString m_strToText;   // "宛先："
    CString m_strBody;
    CString m_strSubject;
    CSmtpHost* m_pHost;
    BOOL m_bSent; // "送信" sent the mail and ended the dialog

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSend();
    DECLARE_MESSAGE_MAP()
};
