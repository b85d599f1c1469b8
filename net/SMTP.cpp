/*
 * Sends mail to an SMTP server: Connect opens the connection, greets, switches to TLS where
 * offered and logs in, transmit_message sends one formatted message, and Disconnect ends the
 * dialogue. A step puts its name in m_sStep, sends a line with SendText and has CheckReply compare
 * the answer with kReplies; on failure m_sError holds the text for the user. Bytes received beyond
 * the current reply wait in m_pending. FormatMailMessage has to run before transmit_message, which
 * needs a successful Connect. m_bBroken and m_bAccepted then tell Disconnect whether to send QUIT
 * and how to judge the result.
 */
#include "net/SMTP.h"

#include <cctype>
#include <cstring>

#include "net/Base64.h"
#include "platform/core/Clock.h"

namespace {

// The code each reply index expects, and what it means to the user when another comes
// ("%s" is the step the reply answers).
struct ReplyExpectation {
    int nCode;
    const char* pszFailure;
};
// CheckReply picks the entry by an index such as GENERIC_SUCCESS, so the order here must match
// those constants. It passes m_sStep and nothing else to Format, so a text may hold one %s or
// none.
const ReplyExpectation kReplies[] = {
    {250, "メールサーバーが%sを受け付けませんでした"},
    {220, "メールサーバーが%sに応じませんでした"},
    {354, "メールサーバーが本文の受け取りを始めませんでした"},
    {221, "メールサーバーが接続の終了（QUIT）に応じませんでした"},
    {334, "メールサーバーがログイン（AUTH LOGIN）に応じませんでした"},
    {235, "メールサーバーがユーザー名またはパスワードを受け付けませんでした"},
};

// The first line of a reply as the user may see it: printable, and not endless.
CString ReplyLineForUser(const CString& sReply) {
    CString line;
    for (int i = 0; i < sReply.GetLength() && i < 200; ++i) {
        char c = sReply[i];
        if (c == '\r' || c == '\n')
            break;
        // The cast keeps the bytes of Japanese text from counting as negative and so as control
        // characters; a real one such as a tab becomes a question mark.
        line += static_cast<BYTE>(c) < 0x20 ? '?' : c;
    }
    line.Trim();
    return line;
}

// A reply longer than this is no SMTP server's; reading stops rather than growing forever.
const size_t kMaxReply = 64 * 1024;

CString SocketErrorText(int nError) {
    struct Entry {
        int nError;
        const char* pszText;
    };
    static const Entry kTexts[] = {
        {WSAEINVAL, "WSAEINVAL: ソケットが Bind を使用してバインドされていません。"},
        {WSAEWOULDBLOCK, "WSAEWOULDBLOCK: ソケットは非ブロッキングになっていて、Receive "
                         "操作がブロックされました。"},
        {WSAEINPROGRESS,
         "WSAEINPROGRESS: 実行中の Windows ソケット呼び出しがブロッキングされています。"},
        {WSAENOTSOCK, "WSAENOTSOCK: 記述子がソケットではありません。"},
        {WSAEMSGSIZE, "WSAEMSGSIZE:: "
                      "データグラムが長すぎて、指定したバッファに入りきらないため、切り詰められま"
                      "した。"},
        {WSAEOPNOTSUPP, "WSAEOPNOTSUPP: MSG_OOB が指定されましたが、SOCK_STREAM "
                        "型のソケットではありません。"},
        {WSAENETDOWN, "WSAENETDOWN: Windows ソケットの実装が、ネットワーク "
                      "サブシステムの異常を検出しました。"},
        {WSAECONNABORTED, "WSAECONNABORTED: "
                          "タイムアウトまたはその他の障害により、仮想回路はアボートされました。"},
        {WSAECONNRESET, "WSAECONNRESET: リモート側から仮想回路がリセットされました。"},
        {WSAENOTCONN, "WSAENOTCONN: ソケットが接続されていません。"},
        {WSAESHUTDOWN, "WSAESHUTDOWN: ソケットはシャット ダウンしています。nHow に 0 または 2 "
                       "を指定して ShutDown を起動した後では、ソケットで Receive "
                       "を呼び出すことはできません。"},
        {WSANOTINITIALISED, "WSANOTINITIALISED:この API を使う前に AfxSocketInit "
                            "の呼び出しが正常終了していることが必要です。"},
        {WSAETIMEDOUT, "WSAETIMEDOUT: メールサーバーから時間内に応答がありません。"},
    };
    for (const Entry& e : kTexts) {
        if (e.nError == nError)
            return CString("Socket Error") + e.pszText;
    }
    CString s;
    s.Format("Socket Error 原因不明 %d\r\n", nError);
    return s;
}

// Stands in the log for the user name and password, with a fixed length that says nothing about
// theirs.
const char kMask[] = "********";

} // namespace

CSMTP::CSMTP(LPCSTR lpszServerName) : m_sError("OK"), m_sServerHostName(lpszServerName) {}

// Disconnect logs through m_pHost, so a host that is set has to outlive this object.
CSMTP::~CSMTP() {
    Disconnect();
}

void CSMTP::SetAccount(LPCSTR lpszUser, LPCSTR lpszPassword, LPCSTR lpszServer, UINT nPort) {
    m_sUser = lpszUser;
    m_sPassword = lpszPassword;
    // A null server leaves the port alone too, so nPort has an effect only together with a server
    // name.
    if (lpszServer) {
        m_sServerHostName = lpszServer;
        m_nPort = nPort;
    }
}

void CSMTP::SetTimeouts(DWORD dwConnectMs, DWORD dwReplyMs) {
    m_dwConnectTimeout = dwConnectMs;
    m_dwReplyTimeout = dwReplyMs;
}

void CSMTP::Trace(LPCSTR lpszText) {
    if (m_pHost)
        m_pHost->WriteSmtpLog(lpszText);
}

BOOL CSMTP::SendText(LPCSTR lpszText, int nLength) {
    if (nLength < 0)
        nLength = static_cast<int>(strlen(lpszText));
    // A short send counts as a failure as well: the server may be left with half a command, so the
    // connection is marked broken and Disconnect skips QUIT.
    if (SMTPServer.Send(lpszText, nLength) == nLength)
        return TRUE;
    m_bBroken = TRUE;
    m_sError = SocketErrorText(SMTPServer.GetLastError());
    Trace(m_sError);
    return FALSE;
}

void CSMTP::CloseAfterFailure() {
    SMTPServer.Close();
    m_pending.clear();
}

size_t CSMTP::FindReplyEnd(const char* pText, size_t nLength) {
    // A reply is complete with its first line whose code is not followed by "-"; anything
    // after it belongs to the next reply.
    size_t nLineStart = 0;
    // Gives the length of the first whole reply, or 0 while more bytes are needed. In
    // "250-a\r\n250 b\r\n" the line feed at 6 ends a continued line and the one at 13 ends the
    // reply, so the result is 14.
    for (size_t i = 0; i < nLength; ++i) {
        if (pText[i] != '\n')
            continue;
        bool bContinued = i - nLineStart >= 4 && pText[nLineStart + 3] == '-';
        if (!bContinued)
            return i + 1;
        nLineStart = i + 1;
    }
    return 0;
}

// Stops at the first character that is no digit: "250 OK" gives 2, 25, 250, and a reply without
// leading digits gives 0, which matches no entry of kReplies.
int CSMTP::ReplyCodeOf(const CString& sReply) {
    int nCode = 0;
    for (int i = 0; i < 3 && i < sReply.GetLength() && isdigit(static_cast<BYTE>(sReply[i])); ++i)
        nCode = nCode * 10 + (sReply[i] - '0');
    return nCode;
}

bool CSMTP::OffersStartTls(const CString& sEhloReply) {
    int nStart = 0;
    for (CString line = sEhloReply.Tokenize("\r\n", nStart); nStart >= 0;
         line = sEhloReply.Tokenize("\r\n", nStart)) {
        // Skips the code and its separator, then compares the whole keyword, so both
        // "250-STARTTLS" and a last line "250 STARTTLS" match.
        CString keyword = line.Mid(4);
        keyword.Trim();
        if (keyword.CompareNoCase("STARTTLS") == 0)
            return true;
    }
    return false;
}

BOOL CSMTP::ReadReply() {
    // One limit for the whole reply, however it is cut into pieces: a server sending a byte
    // a second cannot stretch it.
    unsigned long long deadline = m_dwReplyTimeout ? GetTickCount64() + m_dwReplyTimeout : 0;
    for (;;) {
        // The buffer is tried before the socket, because an earlier receive may already have
        // brought this reply.
        size_t nEnd = FindReplyEnd(m_pending.data(), m_pending.size());
        if (nEnd) {
            m_sReply = CString(m_pending.substr(0, nEnd));
            m_nReplyCode = ReplyCodeOf(m_sReply);
            m_pending.erase(0, nEnd);
            return TRUE;
        }
        if (m_pending.size() > kMaxReply) {
            m_sError = "メールサーバーの応答が長すぎます。送信設定を確認してください。";
            return FALSE;
        }
        char buf[1024];
        int n = SMTPServer.ReceiveBefore(buf, sizeof buf, deadline);
        if (n == SOCKET_ERROR) {
            m_bBroken = TRUE;
            // The limit is rounded up to whole seconds: 1500 ms reads as (1500 + 999) / 1000 = 2,
            // and one below a second does not read as 0.
            if (SMTPServer.GetLastError() == WSAETIMEDOUT)
                m_sError.Format("メールサーバーから%sへの応答が %lu 秒以内にありませんでした。"
                                "少ししてから、やり直してください。",
                                (LPCSTR)m_sStep,
                                static_cast<unsigned long>((m_dwReplyTimeout + 999) / 1000));
            else
                m_sError = SocketErrorText(SMTPServer.GetLastError());
            return FALSE;
        }
        if (n == 0) {
            m_bBroken = TRUE;
            // Closed by the server: what came is traced, but a reply cut short (or none at
            // all) matches no expected code.
            m_sReply = CString(m_pending);
            // Code 0 together with TRUE sends CheckReply to its mismatch branch, where m_bBroken
            // selects the message about a closed connection.
            m_nReplyCode = 0;
            m_pending.clear();
            return TRUE;
        }
        m_pending.append(buf, static_cast<size_t>(n));
    }
}

BOOL CSMTP::CheckReply(int nIndex) {
    // Cleared first, so that a failed read does not leave the previous reply's code standing;
    // transmit_message takes 0 to mean that nothing was answered.
    m_sReply.Empty();
    m_nReplyCode = 0;
    if (!ReadReply()) {
        Trace(m_sError);
        return FALSE;
    }
    Trace("< " + m_sReply);
    int nCode = ReplyCode();
    if (nCode == kReplies[nIndex].nCode)
        return TRUE;
    if (m_bBroken) {
        m_sError.Format("メールサーバーが%sの後、応答の前に接続を切りました。", (LPCSTR)m_sStep);
        // Once the end of the data may have gone out, a lost connection leaves delivery open, and
        // the user is told so.
        if (m_bDataSent)
            m_sError += "メールが届いたかどうかは分かりません。";
    } else {
        m_sError.Format(kReplies[nIndex].pszFailure, (LPCSTR)m_sStep);
        m_sError.AppendFormat("（サーバーの応答: %s）。", (LPCSTR)ReplyLineForUser(m_sReply));
    }
    return FALSE;
}

BOOL CSMTP::Greet(const CString& sClientName) {
    m_sStep = "あいさつ（EHLO）";
    CString s;
    s.Format("EHLO %s\r\n", (LPCSTR)sClientName);
    Trace("> " + s);
    if (!SendText(s))
        return FALSE;
    if (CheckReply(GENERIC_SUCCESS)) {
        m_bExtended = TRUE;
        return TRUE;
    }
    // An old server that knows only HELO says so with a 5xx reply; anything else is a fault.
    if (m_bBroken || ReplyCode() < 500 || ReplyCode() > 599)
        return FALSE;
    m_bExtended = FALSE;
    m_sStep = "あいさつ（HELO）";
    s.Format("HELO %s\r\n", (LPCSTR)sClientName);
    Trace("> " + s);
    return SendText(s) && CheckReply(GENERIC_SUCCESS);
}

BOOL CSMTP::StartTlsIfOffered(const CString& sClientName) {
    // Reads m_sReply as Greet left it, so no other command may be sent between the two calls.
    // After a HELO greeting m_bExtended is FALSE and STARTTLS counts as not offered.
    bool bOffered = m_bExtended && OffersStartTls(m_sReply);
    if (!bOffered) {
        if (m_bRequireTls) {
            m_sError = "メールサーバーが暗号化通信（STARTTLS）に対応していません。送信設定で"
                       "暗号化が必須になっているため、メールを送りません。";
            Trace("No STARTTLS.");
            return FALSE;
        }
        // Without a login there is no password to protect, so the mail goes on unencrypted; with
        // one, that needs m_bAllowPlainLogin.
        if (m_sUser.IsEmpty() || m_bAllowPlainLogin)
            return TRUE;
        m_sError = "メールサーバーが暗号化通信（STARTTLS）に対応していないため、パスワードを"
                   "送れません。送信設定で暗号化なしのログインを許可するか、サーバーの設定を"
                   "確認してください。";
        Trace("No STARTTLS.");
        return FALSE;
    }
    m_sStep = "暗号化通信の開始（STARTTLS）";
    Trace("> STARTTLS\r\n");
    if (!SendText("STARTTLS\r\n") || !CheckReply(CONNECT_SUCCESS))
        return FALSE;
    // Nothing the server sent before the handshake may count as said over TLS.
    m_pending.clear();
    // A failed handshake ends the attempt: Connect closes the socket, and there is no return to
    // plain text.
    if (!SMTPServer.StartTls(m_sServerHostName,
                             m_sCaFile.IsEmpty() ? nullptr : (LPCSTR)m_sCaFile)) {
        m_sError.Format("メールサーバーとの暗号化通信を始められません（%s）。サーバー名と証明書を"
                        "確認してください。",
                        (LPCSTR)SMTPServer.GetTlsError());
        Trace("Can't start TLS.");
        return FALSE;
    }
    Trace("TLS started.");
    // What the server said before TLS no longer counts, so the greeting is repeated; a refusal
    // here is final, with no try of HELO.
    m_sStep = "あいさつ（EHLO）";
    CString line;
    line.Format("EHLO %s\r\n", (LPCSTR)sClientName);
    Trace("> " + line);
    return SendText(line) && CheckReply(GENERIC_SUCCESS);
}

BOOL CSMTP::Connect() {
    Trace("START Connect...");
    if (m_bConnected) {
        Trace("already connected.");
        return TRUE;
    }
    // Leftovers of an earlier connection are cleared; old bytes in m_pending would be taken for
    // the new server's greeting.
    m_pending.clear();
    m_bBroken = FALSE;
    m_bExtended = FALSE;
    m_bDataSent = FALSE;
    m_bAccepted = FALSE;
    m_sStep = "接続";
    Trace("SMTPServer.Create");
    if (!SMTPServer.Create()) {
        m_sError = "Windowsの状態が不安定です（ソケットが作成できない）";
        Trace("Can't Create");
        return FALSE;
    }
    SMTPServer.SetTimeouts(m_dwConnectTimeout, m_dwReplyTimeout);
    CString s;
    s.Format("Connecting(GetServerHostName=%s,GetPort=%d) ", (LPCSTR)m_sServerHostName, m_nPort);
    Trace(s);
    if (!SMTPServer.Connect(m_sServerHostName, m_nPort)) {
        m_sError = "メールサーバーに接続できません。送信設定を確認してください";
        CloseAfterFailure();
        Trace("Can't Connect.");
        return FALSE;
    }
    if (!CheckReply(CONNECT_SUCCESS)) {
        // Whatever CheckReply reported, the user gets this one text when the server does not greet
        // with 220.
        m_sError = "メールサーバーが停止中です。少ししてから，やり直してください。急ぎの場合は"
                   "サポート係りにお知らせください";
        CloseAfterFailure();
        return FALSE;
    }
    CString sClientName = m_pHost ? m_pHost->GetSmtpLocalAddress() : CString();
    if (sClientName.IsEmpty())
        sClientName = "localhost";
    if (!Greet(sClientName)) {
        CloseAfterFailure();
        return FALSE;
    }
    s.Format("m_sUser='%s' ", m_sUser.IsEmpty() ? "" : kMask);
    Trace(s);
    // Tenant mail is personal data: it goes encrypted whenever the server can, login or not.
    if (!StartTlsIfOffered(sClientName)) {
        CloseAfterFailure();
        return FALSE;
    }
    if (!m_sUser.IsEmpty()) {
        m_sStep = "ログイン（AUTH LOGIN）";
        Trace("> AUTH LOGIN\r\n");
        // The login is three exchanges: the command and the user name are each answered by 334,
        // the password by 235.
        if (!SendText("AUTH LOGIN\r\n") || !CheckReply(AUTH_CHALLENGE)) {
            CloseAfterFailure();
            return FALSE;
        }
        CBase64 coder;
        s.Format("> Encode(%s)", kMask);
        Trace(s);
        if (!SendText(coder.Encode(m_sUser, m_sUser.GetLength()) + "\r\n") ||
            !CheckReply(AUTH_CHALLENGE)) {
            CloseAfterFailure();
            Trace("Can't send m_user.");
            return FALSE;
        }
        // Logs the same masked line again for the password, so s has to keep it until here.
        Trace(s);
        if (!SendText(coder.Encode(m_sPassword, m_sPassword.GetLength()) + "\r\n")) {
            CloseAfterFailure();
            Trace("Can't send password.");
            return FALSE;
        }
        // ReadReply starts its time limit only after this pause, so the wait for the login result
        // can last two seconds longer than m_dwReplyTimeout.
        Sleep(2000);
        if (!CheckReply(AUTH_SUCCESS)) {
            CloseAfterFailure();
            Trace("Can't send password.");
            return FALSE;
        }
    }
    Trace("End Connect.");
    // Set only after the whole dialogue has succeeded; transmit_message and Disconnect take it as
    // the sign of an open session.
    m_bConnected = TRUE;
    m_sError = "OK"; // nothing of a refused EHLO or an earlier try is left standing
    return TRUE;
}

BOOL CSMTP::FormatMailMessage(CMailMessage* pMessage) {
    Trace("Start FormatMailMessage");
    CString sError;
    if (!pMessage->CheckHeaderValues(sError)) {
        m_sError = sError;
        Trace(m_sError);
        return FALSE;
    }
    pMessage->OnFormatProgress(0, 0);
    pMessage->StartHeader();
    pMessage->PrepareHeader();
    pMessage->EndHeader();
    pMessage->PrepareBody();
    pMessage->OnFormatProgress(2, 0);
    Trace("End FormatMailMessage");
    // The steps above return nothing that is looked at; a failure shows in the message's own error
    // text, which transmit_message checks again.
    if (!pMessage->GetFormatError().IsEmpty()) {
        m_sError = pMessage->GetFormatError();
        Trace(m_sError);
        return FALSE;
    }
    return TRUE;
}

// Makes the body fit for DATA, where a line with a single dot ends the mail: a dot at the start of
// a line is doubled, and a bare line feed gets its carriage return. "a\n.b" becomes "a\r\n..b".
CString CSMTP::PrepareDataBody(CMailMessage* pMessage) {
    CStrBuilder wire;
    wire.BeginFast();
    const CString& body = pMessage->m_body.GetString();
    LPCSTR p = body.GetString();
    int n = body.GetLength();
    // True at first, as the body's first character begins a line too.
    bool bLineStart = true;
    char chPrev = 0;
    for (int i = 0; i < n; ++i) {
        char c = p[i];
        if (bLineStart && c == '.')
            wire.AppendChar('.');
        if (c == '\n' && chPrev != '\r')
            wire.AppendChar('\r');
        wire.AppendChar(c);
        bLineStart = c == '\n';
        chPrev = c;
    }
    wire.EndFast();
    return wire.GetString();
}

BOOL CSMTP::transmit_message(CMailMessage* pMessage) {
    Trace("Start transmit_message");
    // Cleared before the first check, so that Disconnect does not judge this message by an earlier
    // one that was accepted.
    m_bAccepted = FALSE;
    m_bDataSent = FALSE;
    if (!m_bConnected) {
        m_sError = "メールサーバーに接続していないため、メールを送信できません。";
        return FALSE;
    }
    // Nothing leaves for a message that failed to format or carries line breaks in its
    // header values.
    if (!pMessage->GetFormatError().IsEmpty()) {
        m_sError = pMessage->GetFormatError();
        Trace(m_sError);
        return FALSE;
    }
    CString sError;
    if (!pMessage->CheckHeaderValues(sError)) {
        m_sError = sError;
        Trace(m_sError);
        return FALSE;
    }
    // Empty entries ("a;" leaves one) are no recipients; a mail without any is not sent.
    std::vector<CString> recipients;
    for (int i = 0; i < pMessage->GetRecipientCount(); ++i) {
        CString sAddress, sName;
        pMessage->GetRecipientAt(i, sAddress, sName);
        sAddress.Trim();
        if (!sAddress.IsEmpty())
            recipients.push_back(sAddress);
    }
    if (recipients.empty()) {
        m_sError = "宛先のメールアドレスがありません。宛先を確認してください。";
        Trace(m_sError);
        return FALSE;
    }

    // The envelope carries the bare address; the header's From keeps the display name.
    CString sFrom = pMessage->m_sFrom;
    // "Name <x>" has its brackets at 5 and 7 and gives "x"; without a closing bracket the rest of
    // the text is used, and without an opening one all of it.
    int nOpen = sFrom.ReverseFind('<');
    if (nOpen >= 0) {
        int nClose = sFrom.Find('>', nOpen);
        sFrom = nClose > nOpen ? sFrom.Mid(nOpen + 1, nClose - nOpen - 1) : sFrom.Mid(nOpen + 1);
    }
    sFrom.Trim();
    CString s;
    // An empty sender skips this test and goes out as empty brackets, the null return path of
    // SMTP.
    if (!sFrom.IsEmpty() && !IsPlainAddrSpec(sFrom)) {
        m_sError.Format(
            "差出人のメールアドレス「%s」が正しくありません。メールは送信していません。",
            (LPCSTR)sFrom);
        Trace(m_sError);
        return FALSE;
    }
    m_sStep = "差出人の指定（MAIL FROM）";
    s.Format("MAIL From: <%s>\r\n", (LPCSTR)sFrom);
    Trace("> " + s);
    if (!SendText(s) || !CheckReply(GENERIC_SUCCESS))
        return FALSE;

    for (const CString& sAddress : recipients) {
        m_sStep.Format("宛先 %s の指定（RCPT TO）", (LPCSTR)sAddress);
        s.Format("RCPT TO: <%s>\r\n", (LPCSTR)sAddress);
        Trace("> " + s);
        if (!SendText(s))
            return FALSE;
        // 251 is taken as success too: the server accepts the recipient and will forward the mail.
        if (!CheckReply(GENERIC_SUCCESS) && ReplyCode() != 251) {
            // A refused recipient stops the mail: better sent again whole than sent to some.
            // The address and the server's reply are said once each.
            const bool bReplied = ReplyCode() != 0;
            // Kept now, because RSET and its reply can overwrite m_sError. Without a reply this
            // text already names the cause; with one it is replaced by the server's own line, read
            // from m_sReply before RSET changes that.
            CString sRefusal = m_sError;
            if (bReplied) {
                sRefusal.Format("（サーバーの応答: %s）", (LPCSTR)ReplyLineForUser(m_sReply));
                // Drops the sender and recipients given so far, so that the same connection can
                // take another message.
                Trace("> RSET\r\n");
                if (SendText("RSET\r\n"))
                    CheckReply(GENERIC_SUCCESS);
            }
            m_sError.Format(bReplied ? "宛先 %s はメールサーバーに受け付けられませんでした%s。"
                                       "メールは送信していません。"
                                     : "宛先 %s はメールサーバーに受け付けられませんでした。%s"
                                       "メールは送信していません。",
                            (LPCSTR)sAddress, (LPCSTR)sRefusal);
            Trace(m_sError);
            return FALSE;
        }
    }

    m_sStep = "本文送信の開始（DATA）";
    Trace("> DATA\r\n");
    if (!SendText("DATA\r\n") || !CheckReply(DATA_SUCCESS))
        return FALSE;
    Trace("> " + pMessage->m_sHeader);
    if (!SendText(pMessage->m_sHeader, pMessage->m_sHeader.GetLength()))
        return FALSE;
    CString sBody = PrepareDataBody(pMessage);
    Trace("> " + sBody);
    if (!SendText(sBody, sBody.GetLength()))
        return FALSE;
    Trace("> \r\n.\r\n");
    m_sStep = "メールの本文";
    // Set before the closing dot is sent, for from here on a failure no longer proves that the
    // mail was not delivered.
    m_bDataSent = TRUE;
    // The leading line break ends the body's last line, so the dot stands on a line of its own
    // even when the body has no final line feed.
    if (!SendText("\r\n.\r\n") || !CheckReply(GENERIC_SUCCESS))
        return FALSE;
    Trace("End transmit_message");
    m_bAccepted = TRUE;
    m_sError = "OK";
    return TRUE;
}

BOOL CSMTP::Disconnect() {
    Trace("START Discconnect...");
    if (!m_bConnected) {
        Trace("already discconected");
        return TRUE;
    }
    BOOL bResult = FALSE;
    if (m_bBroken) {
        // A time-out or a lost connection already ended the dialogue: waiting for a QUIT
        // reply would only cost the user a second time-out.
        Trace("connection already broken; closed without QUIT.");
    } else {
        m_sStep = "接続の終了（QUIT）";
        Trace("> QUIT\r\n");
        bResult = SendText("QUIT\r\n") && CheckReply(QUIT_SUCCESS);
    }
    if (!bResult && m_bAccepted) {
        // The server took the message: a QUIT that goes unanswered loses nothing, and the
        // sender must not report as failed a mail that will be delivered.
        Trace("QUIT failed after the message was accepted; the message is sent.");
        m_sError = "OK";
        bResult = TRUE;
    }
    // Done whatever became of QUIT, so that the next Connect starts afresh; a second Disconnect,
    // such as the destructor's, then finds m_bConnected cleared and returns at once.
    SMTPServer.Close();
    m_pending.clear();
    m_bConnected = FALSE;
    Trace("End Discconect.");
    return bResult;
}
