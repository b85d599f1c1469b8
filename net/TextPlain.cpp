#include "net/TextPlain.h"

#include <algorithm>
#include <cstring>

#include "net/Base64.h"
#include "net/MIMEMessage.h"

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
    else if (dwCode == CMIMEMessage::ENCODING_BASE64)
        s += "base64";
    s += "\r\n\r\n";
    return s;
}

CString CTextPlain::WrapLine(const CString& line) const {
    if (line.GetLength() <= m_nLineWidth || m_nLineWidth < 16)
        return line;
    // Pieces of at most the width, cut at the last blank of a piece's second half or else between
    // two characters. ISO-2022-JP text is cut outside escape sequences and its pieces are whole:
    // one cut in double-byte mode ends the piece in ASCII and starts the next piece with the
    // designation again, as every reader expects of a line.
    static const char kToAscii[] = "\x1B(B";
    const bool bJis = m_nCharset == 2;
    const int n = line.GetLength();
    LPCSTR p = line.GetString();
    CString out;
    CString sDesignation; // the double-byte designation in force, empty in single-byte mode
    CString sPiece;       // the piece being filled, with the designation it starts with
    int nBlank = -1;      // where the last blank of the piece sits in sPiece, -1 for none
    int nBlankSource = 0; // the index in the line just after that blank
    bool bPieceHasText = false;
    for (int i = 0; i < n;) {
        BYTE c = static_cast<BYTE>(p[i]);
        int nUnit = 1;
        CString sNextDesignation = sDesignation;
        if (bJis && c == 0x1B && i + 2 < n) {
            nUnit = (p[i + 1] == '$' && p[i + 2] == '(' && i + 3 < n) ? 4 : 3;
            sNextDesignation = p[i + 1] == '$' ? line.Mid(i, nUnit) : CString();
        } else if (bJis) {
            nUnit = sDesignation.IsEmpty() ? 1 : 2;
        } else if (m_nCharset == 3) {
            nUnit = IsDBCSLeadByte(c) ? 2 : 1; // Shift_JIS
        } else if (m_nCharset == 4 && c >= 0x80) {
            nUnit = c == 0x8F ? 3 : 2; // EUC-JP
        } else if (m_nCharset == 6 && c >= 0xC0) {
            nUnit = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        }
        nUnit = std::min(nUnit, n - i);
        int nReserve = sNextDesignation.IsEmpty() ? 0 : 3;
        if (bPieceHasText && sPiece.GetLength() + nUnit + nReserve > m_nLineWidth) {
            // A blank early in the piece would leave a short line; cutting between
            // characters then does better (Japanese text has few blanks).
            if (nBlank >= m_nLineWidth / 2) {
                out += sPiece.Left(nBlank) + "\r\n";
                // Start again after the blank, in single-byte mode as the blank was.
                i = nBlankSource;
                sDesignation.Empty();
            } else {
                out += sPiece;
                if (!sDesignation.IsEmpty())
                    out += kToAscii;
                out += "\r\n";
            }
            sPiece = sDesignation;
            nBlank = -1;
            bPieceHasText = false;
            continue;
        }
        if (c == ' ' && sDesignation.IsEmpty() && nUnit == 1 && bPieceHasText) {
            nBlank = sPiece.GetLength();
            nBlankSource = i + 1;
        }
        sPiece += line.Mid(i, nUnit);
        bPieceHasText = true;
        sDesignation = sNextDesignation;
        i += nUnit;
    }
    return out + sPiece;
}

CString CTextPlain::WrapLines(LPCSTR lpszText) {
    // Only the lines over the width are touched; every other line and every line end stays.
    CString s(lpszText);
    CString out;
    int nStart = 0;
    for (;;) {
        int nEnd = s.Find('\n', nStart);
        int nTextEnd = nEnd < 0 ? s.GetLength() : nEnd;
        if (nTextEnd > nStart && s[nTextEnd - 1] == '\r')
            --nTextEnd;
        out += WrapLine(s.Mid(nStart, nTextEnd - nStart));
        if (nEnd < 0)
            break;
        out += s.Mid(nTextEnd, nEnd + 1 - nTextEnd);
        nStart = nEnd + 1;
    }
    return out;
}

BOOL CTextPlain::AppendText(LPCSTR lpszContent, LPCSTR lpszParams, DWORD dwEncoding,
                            CStrBuilder& body, CMIMEMessage* pMessage) {
    m_nCharset = pMessage->m_nCharset;
    body.Append(BuildHeader(lpszContent, lpszParams, dwEncoding));
    if ((dwEncoding & 0xFFFF) != CMIMEMessage::ENCODING_BASE64) {
        body.Append(WrapLines(lpszContent));
        return TRUE;
    }
    // The text's line breaks as CR LF before it is encoded, as a text part's must be.
    CString text;
    for (LPCSTR p = lpszContent ? lpszContent : ""; *p; ++p) {
        if (*p == '\n' && (p == lpszContent || p[-1] != '\r'))
            text += '\r';
        text += *p;
    }
    // The last line ends as every line does, as in the other encodings.
    if (text.GetLength() < 2 || text.Right(2) != "\r\n")
        text += "\r\n";
    const CString encoded = CBase64().Encode(text.GetString(), text.GetLength());
    for (int i = 0; i < encoded.GetLength(); i += 76) {
        body.Append(encoded.Mid(i, 76));
        body.Append("\r\n");
    }
    return TRUE;
}
