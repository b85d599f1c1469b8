#pragma once
// Sends formatted mail messages to an SMTP server: EHLO (HELO when the server knows no
// EHLO), STARTTLS whenever the server offers it, with or without a login, AUTH LOGIN,
// MAIL/RCPT/DATA and QUIT, each step traced through the host into "SMTP.TXT" without the
// account's name or password.
#include <string>
#include <vector>

#include "net/MailMessage.h"
#include "net/SmtpHost.h"
#include "platform/net/Socket.h"

class CSMTP {
public:
    // Reply indexes for CheckReply.
    enum {
        GENERIC_SUCCESS,
        CONNECT_SUCCESS,
        DATA_SUCCESS,
        QUIT_SUCCESS,
        AUTH_CHALLENGE,
        AUTH_SUCCESS
    };

    explicit CSMTP(LPCSTR lpszServerName);
    CSMTP(const CSMTP&) = delete;
    CSMTP& operator=(const CSMTP&) = delete;
    virtual ~CSMTP();

    void SetAccount(LPCSTR lpszUser, LPCSTR lpszPassword, LPCSTR lpszServer = nullptr,
                    UINT nPort = 25);
    CString GetServerHostName() const { return m_sServerHostName; }
    UINT GetPort() const { return m_nPort; }

    // Where the trace goes and which name follows HELO/EHLO; none traces nothing and says
    // "localhost".
    void SetHost(CSmtpHost* pHost) { m_pHost = pHost; }
    // A login without TLS sends the password readable to anyone on the way; it is refused
    // unless the account explicitly allows it.
    void SetAllowPlainLogin(BOOL bAllow) { m_bAllowPlainLogin = bAllow; }
    // An account may require encryption: a server that offers no STARTTLS then gets no mail.
    void SetRequireTls(BOOL bRequire) { m_bRequireTls = bRequire; }
    // Authorities (PEM) that the server's certificate must chain to; empty uses the system's.
    void SetCaFile(LPCSTR lpszCaFile) { m_sCaFile = lpszCaFile; }
    // Milliseconds allowed for connecting and for each reply, all its lines together.
    void SetTimeouts(DWORD dwConnectMs, DWORD dwReplyMs);

    BOOL Connect();
    virtual BOOL FormatMailMessage(CMailMessage* pMessage);
    virtual BOOL transmit_message(CMailMessage* pMessage);
    BOOL Disconnect();
    BOOL CheckReply(int nIndex);
    CString PrepareDataBody(CMailMessage* pMessage);

    // The last whole reply read (all its lines).
    const CString& GetLastReply() const { return m_sReply; }

    // Reply parsing, on bytes from the server: the length of the first whole reply in
    // the text (through the line end of its first line without "-" after the code), 0 while
    // it is incomplete; the code of a reply (0 when it does not start with digits); whether
    // an EHLO reply offers STARTTLS.
    static size_t FindReplyEnd(const char* pText, size_t nLength);
    static int ReplyCodeOf(const CString& sReply);
    static bool OffersStartTls(const CString& sEhloReply);

    CString m_sError;
    BOOL m_bConnected = FALSE;
    UINT m_nPort = 25;
    CString m_sServerHostName;
    CSocket SMTPServer;
    CString m_sUser;
    CString m_sPassword;

private:
    void Trace(LPCSTR lpszText);
    BOOL SendText(LPCSTR lpszText, int nLength = -1);
    // Reads one reply, all its lines, into m_sReply; FALSE with m_sError on a socket error.
    BOOL ReadReply();
    int ReplyCode() const { return m_nReplyCode; }
    void CloseAfterFailure();
    BOOL StartTlsIfOffered(const CString& sClientName);
    // Says EHLO, or HELO to a server that refuses EHLO; FALSE when neither is accepted.
    BOOL Greet(const CString& sClientName);

    CSmtpHost* m_pHost = nullptr;
    BOOL m_bAllowPlainLogin = FALSE;
    BOOL m_bRequireTls = FALSE;
    BOOL m_bExtended = FALSE; // the server took EHLO, so its reply lists its extensions
    // The connection failed under a command (time-out, reset, closed): nothing more can be
    // said on it, so Disconnect closes without waiting for a QUIT reply.
    BOOL m_bBroken = FALSE;
    BOOL m_bDataSent = FALSE; // the end of the message went out; its fate is the server's
    BOOL m_bAccepted = FALSE; // the last message was accepted whole
    CString m_sStep;          // what the reply awaited answers, for the messages
    CString m_sCaFile;
    DWORD m_dwConnectTimeout = 30000;
    DWORD m_dwReplyTimeout = 120000;
    CString m_sReply;
    int m_nReplyCode = 0;  // 0 for a reply cut short by a closed connection
    std::string m_pending; // bytes received after the last whole reply
};
