#include "net/MailMessage.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "net/Base64.h"
#include "net/MailHeader.h"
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
    CString sFolded;
    if (!FoldHeaderLine(lpszLine, sFolded))
        SetFormatError("メールのヘッダーに 998 文字を超えて折り返せない部分があるため、メールを送信"
                       "できません。");
    m_sHeader.AppendFormat("%s\r\n", (LPCSTR)sFolded);
}

BOOL FoldHeaderLine(LPCSTR lpszLine, CString& sFolded) {
    // Folding puts a line break before a blank that is already there, so unfolding gives
    // back the very same text. A line is broken at the last blank that keeps it within 76
    // characters; a piece with no blank in reach runs on to its next blank, up to the 998
    // every server takes.
    const int kFoldAt = 76;
    const int kHardLimit = 998;
    CString line(lpszLine);
    sFolded.Empty();
    BOOL bFits = TRUE;
    const int n = line.GetLength();
    int nLineStart = 0;
    // The name of the field and its colon stay together with some of the value.
    int nFirstBreak = line.Find(':');
    nFirstBreak = nFirstBreak < 0 ? 0 : nFirstBreak + 2;
    while (nLineStart < n) {
        if (n - nLineStart <= kFoldAt)
            break;
        int nBreak = -1;
        int nFrom = nLineStart == 0 ? nFirstBreak : nLineStart + 1;
        for (int i = nFrom; i < n && (i - nLineStart <= kFoldAt || nBreak < 0); ++i) {
            if ((line[i] == ' ' || line[i] == '\t') && line[i - 1] != ' ' && line[i - 1] != '\t')
                nBreak = i;
        }
        if (nBreak < 0)
            break;
        if (nBreak - nLineStart > kHardLimit)
            bFits = FALSE;
        sFolded += line.Mid(nLineStart, nBreak - nLineStart) + "\r\n";
        nLineStart = nBreak;
    }
    if (n - nLineStart > kHardLimit)
        bFits = FALSE;
    sFolded += line.Mid(nLineStart);
    return bFits;
}

namespace {

// Characters of an atom (RFC 5322 atext).
bool IsAtomChar(char c) {
    return isalnum(static_cast<unsigned char>(c)) || strchr("!#$%&'*+-/=?^_`{|}~", c);
}

// An encoded word "=?charset?B?...?=" or "=?charset?Q?...?=" starting at i: its length, 0
// for none.
int EncodedWordAt(const CString& s, int i, CString* pCharsetEncoding, CString* pText) {
    if (s.Mid(i, 2) != "=?")
        return 0;
    int q1 = s.Find('?', i + 2);
    if (q1 < 0 || q1 + 2 >= s.GetLength() || s[q1 + 2] != '?')
        return 0;
    int nEnd = s.Find("?=", q1 + 3);
    if (nEnd < 0)
        return 0;
    if (pCharsetEncoding)
        *pCharsetEncoding = s.Mid(q1 + 1, 1);
    if (pText)
        *pText = s.Mid(q1 + 3, nEnd - q1 - 3);
    return nEnd + 2 - i;
}

// What a reader sees after decoding the encoded words: a CR or LF there starts a line of
// its own in the reader's display just as a raw one would start a header line.
bool DecodesToLineBreak(const CString& s) {
    for (int i = 0; i < s.GetLength(); ++i) {
        CString sEncoding, sText;
        int nWord = EncodedWordAt(s, i, &sEncoding, &sText);
        if (!nWord)
            continue;
        if (sEncoding.CompareNoCase("B") == 0) {
            std::vector<char> out(static_cast<size_t>(sText.GetLength()) + 1);
            CBase64 coder;
            int nOut = coder.Decode(sText, out.data());
            for (int k = 0; k < nOut; ++k) {
                if (out[k] == '\r' || out[k] == '\n')
                    return true;
            }
        } else {
            sText.MakeUpper();
            if (sText.Find("=0D") >= 0 || sText.Find("=0A") >= 0)
                return true;
        }
        i += nWord - 1;
    }
    return false;
}

bool HasLineBreak(const CString& s) {
    return s.FindOneOf("\r\n") >= 0 || DecodesToLineBreak(s);
}

// Whether a name can stand in a header as it is: atoms and encoded words between blanks.
bool IsPlainPhrase(const CString& s) {
    for (int i = 0; i < s.GetLength(); ++i) {
        char c = s[i];
        if (c == ' ')
            continue;
        int nWord = EncodedWordAt(s, i, nullptr, nullptr);
        if (nWord && (i == 0 || s[i - 1] == ' ') &&
            (i + nWord == s.GetLength() || s[i + nWord] == ' ')) {
            i += nWord - 1;
            continue;
        }
        if (!IsAtomChar(c))
            return false;
    }
    return true;
}

} // namespace

CString FormatMailbox(LPCSTR lpszDisplayName, LPCSTR lpszAddress) {
    CString name(lpszDisplayName);
    name.Trim();
    // A name the user already quoted is taken for what is inside the quotes.
    if (name.GetLength() >= 2 && name[0] == '"' && name[name.GetLength() - 1] == '"') {
        CString inner;
        for (int i = 1; i < name.GetLength() - 1; ++i) {
            if (name[i] == '\\' && i + 1 < name.GetLength() - 1)
                ++i;
            inner += name[i];
        }
        name = inner;
        name.Trim();
    }
    CString address;
    address.Format("<%s>", lpszAddress);
    if (name.IsEmpty())
        return address;
    bool bEightBit = false;
    for (int i = 0; i < name.GetLength(); ++i)
        bEightBit = bEightBit || static_cast<BYTE>(name[i]) >= 0x80;
    if (bEightBit)
        return CString(EncodeMailHeaderJis(name)) + " " + address;
    if (IsPlainPhrase(name))
        return name + " " + address;
    // Specials (a comma, a period, brackets ...) would split or break the address: quoted.
    CString quoted = "\"";
    for (int i = 0; i < name.GetLength(); ++i) {
        if (name[i] == '"' || name[i] == '\\')
            quoted += '\\';
        quoted += name[i];
    }
    return quoted + "\" " + address;
}

BOOL IsPlainAddrSpec(LPCSTR lpszAddress) {
    CString s(lpszAddress);
    int nAt = s.ReverseFind('@');
    if (nAt <= 0 || nAt > 64 || s.GetLength() > 254 || nAt == s.GetLength() - 1)
        return FALSE;
    // Local part: a dot-atom.
    CString local = s.Left(nAt);
    if (local[0] == '.' || local[local.GetLength() - 1] == '.' || local.Find("..") >= 0)
        return FALSE;
    for (int i = 0; i < local.GetLength(); ++i) {
        if (local[i] != '.' && !IsAtomChar(local[i]))
            return FALSE;
    }
    // Domain: names of letters, digits and hyphens, not starting or ending with one.
    CString domain = s.Mid(nAt + 1);
    int nStart = 0;
    for (;;) {
        int nDot = domain.Find('.', nStart);
        CString label = nDot < 0 ? domain.Mid(nStart) : domain.Mid(nStart, nDot - nStart);
        if (label.IsEmpty() || label.GetLength() > 63 || label[0] == '-' ||
            label[label.GetLength() - 1] == '-')
            return FALSE;
        for (int i = 0; i < label.GetLength(); ++i) {
            if (!isalnum(static_cast<unsigned char>(label[i])) && label[i] != '-')
                return FALSE;
        }
        if (nDot < 0)
            return TRUE;
        nStart = nDot + 1;
    }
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
        // The blank after the comma is where a long list is folded.
        to += to.IsEmpty() ? "To: " : ", ";
        to += FormatMailbox(r.m_sDisplayName, r.m_sAddress);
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
    // A line break hidden in an encoded word ends the line in the reader just as a raw one
    // ends it on the wire: both are refused.
    if (HasLineBreak(m_sFrom)) {
        sError = "差出人に改行文字が含まれているため、メールを送信できません。";
        return FALSE;
    }
    if (HasLineBreak(m_sSubject)) {
        sError = "件名に改行文字が含まれているため、メールを送信できません。";
        return FALSE;
    }
    if (HasLineBreak(m_sMailer)) {
        sError = "メーラー名に改行文字が含まれているため、メールを送信できません。";
        return FALSE;
    }
    for (int i = 0; i < GetRecipientCount(); ++i) {
        if (HasLineBreak(m_arrRecipients[i].m_sAddress) ||
            HasLineBreak(m_arrRecipients[i].m_sDisplayName)) {
            sError.Format("宛先（%d 件目）に改行文字が含まれているため、メールを送信できません。",
                          i + 1);
            return FALSE;
        }
    }
    // Only a plain address may follow RCPT TO: a ">" or a blank would let the rest of it
    // pass as parameters of the command.
    for (int i = 0; i < GetRecipientCount(); ++i) {
        CString sAddress = m_arrRecipients[i].m_sAddress;
        sAddress.Trim();
        if (!sAddress.IsEmpty() && !IsPlainAddrSpec(sAddress)) {
            sError.Format("宛先（%d 件目）のメールアドレス「%s」が正しくありません。"
                          "メールは送信していません。",
                          i + 1, (LPCSTR)sAddress);
            return FALSE;
        }
    }
    return TRUE;
}

void CMailMessage::SetFormatError(LPCSTR lpszError) {
    if (m_sFormatError.IsEmpty())
        m_sFormatError = lpszError;
}
