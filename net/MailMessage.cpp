#include "net/MailMessage.h"

#include <cstdlib>
#include <ctime>

#include "platform/core/Time.h"

IMPLEMENT_DYNAMIC(CMailMessage, CObject)

CMailMessage::CMailMessage() : m_sMailer("Tavelin2") {}

BOOL CMailMessage::AddRecipientList(LPCSTR lpszRecipients) {
    CString text(lpszRecipients);
    int nStart = 0;
    for (;;) {
        int nEnd = text.Find(';', nStart);
        CString entry = nEnd < 0 ? text.Mid(nStart) : text.Mid(nStart, nEnd - nStart);
        CRecipient r;
        int nOpen = entry.Find('<');
        if (nOpen >= 0) {
            int nClose = entry.Find('>');
            if (nClose < nOpen)
                return FALSE;
            r.m_sDisplayName = entry.Left(nOpen);
            r.m_sAddress = entry.Mid(nOpen + 1, nClose - nOpen - 1);
        } else {
            r.m_sAddress = entry;
        }
        m_arrRecipients.Add(r);
        if (nEnd < 0)
            return TRUE;
        nStart = nEnd + 1;
    }
}

BOOL CMailMessage::GetRecipientAt(int nIndex, CString& sAddress, CString& sDisplayName) const {
    if (nIndex < 0 || nIndex >= GetRecipientCount())
        return FALSE;
    sAddress = m_arrRecipients[nIndex].m_sAddress;
    sDisplayName = m_arrRecipients[nIndex].m_sDisplayName;
    return TRUE;
}

void CMailMessage::StartHeader() {
    m_sHeader = "";
}

void CMailMessage::AddHeaderLine(LPCSTR lpszLine) {
    m_sHeader.AppendFormat("%s\r\n", lpszLine);
}

void CMailMessage::EndHeader() {
    m_sHeader += "\r\n";
}

CString FormatMailDate(__time64_t t) {
    CTime time(t);
    struct tm tmLocal = {};
    time.GetLocalTm(&tmLocal);
    long lOffset = tmLocal.tm_gmtoff / 60; // minutes east of UTC, daylight saving included
    char chSign = lOffset < 0 ? '-' : '+';
    lOffset = labs(lOffset);
    CString s = time.Format("%a, %d %b %Y %H:%M:%S ");
    s.AppendFormat("%c%02d%02d", chSign, static_cast<int>(lOffset / 60),
                   static_cast<int>(lOffset % 60));
    return s;
}

void CMailMessage::PrepareHeader() {
    AddHeaderLine("From: " + m_sFrom);
    // Empty entries ("a;" leaves one) are nobody and would make the line unreadable.
    CString to;
    for (int i = 0; i < GetRecipientCount(); ++i) {
        const CRecipient& r = m_arrRecipients[i];
        if (r.m_sAddress.IsEmpty())
            continue;
        to += to.IsEmpty() ? "To: " : ",";
        to += r.m_sDisplayName + "<" + r.m_sAddress + ">";
    }
    if (!to.IsEmpty())
        AddHeaderLine(to);
    m_timeDate = CTime::GetCurrentTime().GetTime();
    AddHeaderLine("Date: " + FormatMailDate(m_timeDate));
    AddHeaderLine("Subject: " + m_sSubject);
    AddHeaderLine("X-Mailer: " + m_sMailer);
}

void CMailMessage::PrepareBody() {
    if (!m_body.EndsWithCrLf())
        m_body.Append("\r\n");
}

BOOL CMailMessage::CheckHeaderValues(CString& sError) const {
    auto hasBreak = [](const CString& s) { return s.FindOneOf("\r\n") >= 0; };
    if (hasBreak(m_sFrom)) {
        sError = "差出人に改行文字が含まれているため、メールを送信できません。";
        return FALSE;
    }
    if (hasBreak(m_sSubject)) {
        sError = "件名に改行文字が含まれているため、メールを送信できません。";
        return FALSE;
    }
    if (hasBreak(m_sMailer)) {
        sError = "メーラー名に改行文字が含まれているため、メールを送信できません。";
        return FALSE;
    }
    for (int i = 0; i < GetRecipientCount(); ++i) {
        if (hasBreak(m_arrRecipients[i].m_sAddress) ||
            hasBreak(m_arrRecipients[i].m_sDisplayName)) {
            sError.Format("宛先（%d 件目）に改行文字が含まれているため、メールを送信できません。",
                          i + 1);
            return FALSE;
        }
    }
    return TRUE;
}

void CMailMessage::SetFormatError(LPCSTR lpszError) {
    if (m_sFormatError.IsEmpty())
        m_sFormatError = lpszError;
}
