#pragma once
// "サポート依頼": mails the data files of the chosen buildings and rooms, with the user's
// description, to the support mailbox over the user's own SMTP account (the settings'
// support account). The document assignment list may go along, and with "物件送信のトラブル"
// each picture follows in a mail of its own.
//
// Every mail's attachments are put together afresh from what the view chose, so a failed
// send leaves nothing behind for the next one.
#include "platform/core/StringArray.h"
#include "platform/ui/Dialog.h"

class CSendMail : public CDialog {
    DECLARE_DYNAMIC(CSendMail)
public:
    explicit CSendMail(CWnd* pParent = nullptr);

    // A picture to send; an empty path and one already listed (letter case aside) are
    // ignored.
    void AddPhoto(LPCSTR lpszNote, LPCSTR lpszPath);
    // One mail to the current recipient with the subject, the body and the files given;
    // shows its own message on failure.
    BOOL SendSupportMail(LPCSTR lpszSubject, LPCSTR lpszBody, const CStringArray& arrFiles);

    CString m_strTo;
    CString m_strSubject;
    CString m_strBody;
    CString m_strAttachedText;
    CStringArray m_arrPhotoPaths;
    CStringArray m_arrPhotoNotes;
    // The data files the view chose; never changed by sending.
    CStringArray m_arrAttachments;
    BOOL m_bDocTrouble;
    BOOL m_bListingTrouble;
    int m_nCustomerNo;
    // Mails that went out in this run of the dialog (for the caller and the tests).
    int m_nSent;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnAccount();
    DECLARE_MESSAGE_MAP()
};
