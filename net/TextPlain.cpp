#include "net/TextPlain.h"

#include <cstring>

namespace {

const char kWhite[] = " \t\r\n\v\f";

bool StartsWithIdeographicSpace(const CString& s, int i) {
    return static_cast<BYTE>(s[i]) == 0x81 && static_cast<BYTE>(s[i + 1]) == 0x40;
}

} // namespace

void TrimMailWhiteSpace(CString& s, bool bLeft, bool bRight) {
    if (bLeft) {
        int i = 0;
        for (;;) {
            if (i < s.GetLength() && strchr(kWhite, s[i]) && s[i])
                ++i;
            else if (i + 1 < s.GetLength() && StartsWithIdeographicSpace(s, i))
                i += 2;
            else
                break;
        }
        s = s.Mid(i);
    }
    if (bRight) {
        for (;;) {
            int n = s.GetLength();
            if (n > 0 && strchr(kWhite, s[n - 1]) && s[n - 1]) {
                s = s.Left(n - 1);
            } else if (n >= 2 && CharStartOf(s, n - 2) == n - 2 &&
                       StartsWithIdeographicSpace(s, n - 2)) {
                s = s.Left(n - 2);
            } else {
                break;
            }
        }
    }
}

CString CTextPlain::GetContentTypeString() {
    static const char* const kCharsets[] = {"us-ascii", "iso-8859-1", "iso-2022-jp", "shift-jis",
                                            "euc-jp",   "utf-7",      "utf-8"};
    CString s = m_nContentKind == CMIMEMessage::TEXT_HTML ? "text/html;\r\n\t" : "text/plain;";
    if (m_nCharset >= 0 && m_nCharset < 7)
        s.AppendFormat("charset=\"%s\"", kCharsets[m_nCharset]);
    return s;
}

CString CTextPlain::BuildHeader(LPCSTR lpszContent, LPCSTR lpszParams, DWORD dwEncoding) {
    CString s;
    s.Format("Content-Type: %s%s\r\n", (LPCSTR)GetContentTypeString(), lpszParams);
    s += "Content-Transfer-Encoding: ";
    DWORD dwCode = dwEncoding & 0xFFFF;
    if (dwCode == CMIMEMessage::ENCODING_DEFAULT) {
        if (m_nContentKind == CMIMEMessage::TEXT_PLAIN)
            dwCode = CMIMEMessage::ENCODING_7BIT;
        else if (m_nContentKind == CMIMEMessage::TEXT_HTML)
            dwCode = CMIMEMessage::ENCODING_QP;
    }
    if (dwCode == CMIMEMessage::ENCODING_7BIT)
        s += "7Bit";
    else if (dwCode == CMIMEMessage::ENCODING_QP)
        s += "quoted-printable";
    else if (dwCode == CMIMEMessage::ENCODING_8BIT)
        s += "8bit"; // Shift_JIS text is 8-bit as it stands
    s += "\r\n\r\n";
    return s;
}

CString CTextPlain::WrapLines(LPCSTR lpszText) {
    CString s(lpszText);
    int nBreak = 0;
    int nCounter = 0;
    for (int i = 0; i < s.GetLength(); ++i) {
        if (s[i] == ' ')
            nBreak = i;
        if (s[i] == '\r' && s[i + 1] == '\n')
            nCounter = 0;
        if (nCounter > m_nLineWidth) {
            CString head = s.Left(nBreak);
            CString tail = s.Mid(nBreak);
            TrimMailWhiteSpace(head, false, true);
            TrimMailWhiteSpace(tail, true, false);
            s = head + "\r\n" + tail;
            nCounter = 0;
        } else {
            ++nCounter;
        }
    }
    return s;
}

BOOL CTextPlain::AppendText(LPCSTR lpszContent, LPCSTR lpszParams, DWORD dwEncoding,
                            CStrBuilder& body, CMIMEMessage* pMessage) {
    m_nCharset = pMessage->m_nCharset;
    body.Append(BuildHeader(lpszContent, lpszParams, dwEncoding));
    body.Append(WrapLines(lpszContent));
    return TRUE;
}
