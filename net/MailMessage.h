#pragma once
// One Internet mail in memory: header lines, recipients and body, rendered into the header
// and body texts that the SMTP client sends after DATA.
#include "net/StrBuilder.h"
#include "platform/core/Array.h"
#include "platform/core/Object.h"

class CMailMessage : public CObject {
    DECLARE_DYNAMIC(CMailMessage)
public:
    struct CRecipient {
        CString m_sAddress; // without the angle brackets
        CString m_sDisplayName;
    };

    CMailMessage();
    ~CMailMessage() override = default;
    void Serialize(CArchive& ar) override {}

    // Recipients of a ";"-separated text, each "address" or "name<address>". FALSE at the
    // first entry with "<" and no ">" after it; the entries before it are kept.
    BOOL AddRecipientList(LPCSTR lpszRecipients);
    BOOL GetRecipientAt(int nIndex, CString& sAddress, CString& sDisplayName) const;
    int GetRecipientCount() const { return static_cast<int>(m_arrRecipients.GetSize()); }

    // Hook at the start of formatting (0), for each part and every 10000 bytes of an
    // attachment (1), and at the end (2).
    virtual void OnFormatProgress(int nState, int nValue) {}
    virtual void PrepareHeader();
    virtual void PrepareBody();
    virtual void EndHeader();
    virtual void StartHeader();
    virtual void AddHeaderLine(LPCSTR lpszLine);

    // Refuses CR or LF in the sender, the subject, the mailer and the recipients, raw or
    // inside encoded words: those would let a value start header lines or SMTP commands of
    // its own. Refuses a recipient address that is not a plain addr-spec. FALSE with a
    // message.
    BOOL CheckHeaderValues(CString& sError) const;
    // A part that could not be rendered (an attachment that cannot be read) fails the mail;
    // empty while formatting went well.
    void SetFormatError(LPCSTR lpszError);
    const CString& GetFormatError() const { return m_sFormatError; }

    CString m_sFrom;
    CString m_sSubject;
    CString m_sMailer;
    CString m_sHeader;
    __time64_t m_timeDate = 0;
    CStrBuilder m_body;
    int m_nCharset = 2;
    int m_nLineWidth = 500;
    CArray<CRecipient> m_arrRecipients;

protected:
    CString m_sFormatError;
};

// One recipient as the To line shows it: the bare address in angle brackets, after the
// display name; a name with non-ASCII text goes as encoded words, one with specials (a
// comma, a period ...) in quotes, so that "Sato, Hanako" stays one address.
CString FormatMailbox(LPCSTR lpszDisplayName, LPCSTR lpszAddress);
// local@domain with a dot-atom local part and a host name: nothing else reaches RCPT TO.
BOOL IsPlainAddrSpec(LPCSTR lpszAddress);
// A header line folded before blanks (CR LF inserted, the blank kept) so that its lines
// stay within 76 characters where a blank allows it. FALSE when a piece stays above 998.
BOOL FoldHeaderLine(LPCSTR lpszLine, CString& sFolded);

// "Mon, 16 Apr 2018 09:05:03 +0900" for the Date line: local time and its offset from UTC.
CString FormatMailDate(__time64_t t);
