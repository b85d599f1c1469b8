/*
 * Turns one attachment into a MIME part: headers, a blank line, then the data as Base64 lines.
 * AppendPart drives the work: it appends what BuildHeader returns to the message's m_body, then
 * has EncodeMemory or EncodeFile add the data to the same buffer. FormatFileNameParameter chooses
 * the form of the file name. The headers go in before the file is opened, so after a FALSE return
 * m_body holds an incomplete part and the message carries the error text.
 */
#include "net/AppOctetStream.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "net/Base64.h"
#include "platform/core/Codepage.h"
#include "platform/core/Runtime.h"
#include "platform/io/File.h"
#include "platform/io/UserPath.h"

namespace {
// A multiple of 3, so a full line encodes to 54 / 3 * 4 = 72 characters without "="; padding can
// appear on the last line alone.
const int kPiece = 54; // one line of 72 Base64 characters

// A name every mail program reads as it stands: printable ASCII without the characters
// that end or quote a parameter.
bool IsPlainToken(const std::string& s) {
    // An empty name fails here but passes IsAscii, so it is written as a pair of quotes.
    if (s.empty())
        return false;
    for (unsigned char c : s) {
        if (c <= 0x20 || c >= 0x7F || strchr("()<>@,;:\\\"/[]?=", c))
            return false;
    }
    return true;
}

// Control characters fail too, so a name holding a line break is percent-encoded instead of
// splitting the header.
bool IsAscii(const std::string& s) {
    for (unsigned char c : s) {
        if (c < 0x20 || c >= 0x7F)
            return false;
    }
    return true;
}

std::string Quoted(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            q += '\\';
        q += c;
    }
    return q + "\"";
}

// Splits UTF-8 text into pieces of at most n bytes without cutting a character.
std::vector<std::string> Pieces(const std::string& s, size_t n) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < s.size()) {
        size_t end = std::min(s.size(), start + n);
        // Steps back while the cut would fall before a continuation byte (10xxxxxx); the start + 1
        // bound keeps each piece non-empty. With n = 36, "a" followed by three-byte kana is cut at
        // 34, after 11 whole kana.
        while (end < s.size() && end > start + 1 &&
               (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
            --end;
        out.push_back(s.substr(start, end - start));
        start = end;
    }
    return out;
}

} // namespace

CString FormatFileNameParameter(LPCSTR lpszParameter, LPCSTR lpszName) {
    // The tests below need UTF-8, where the bytes of a Japanese character are all 0x80 or more; in
    // CP932 a second byte can equal a backslash.
    std::string name = CStringToUtf8(CString(lpszName));
    std::string key = lpszParameter;
    if (IsPlainToken(name))
        return CString(("; " + key + "=" + name).c_str());
    if (IsAscii(name))
        return CString(("; " + key + "=" + Quoted(name)).c_str());
    // RFC 2231 for the programs that read it, in continuation lines of a sane length...
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // "あ" is E3 81 82 and becomes "%E3%81%82". "%" itself is escaped too, so in the result it
    // marks the start of an escape, which the line cut below relies on.
    for (unsigned char c : name) {
        if (isalnum(c) || strchr("!#$&+-.^_`|~", c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    std::string out;
    const size_t kLine = 48;
    if (encoded.size() <= kLine) {
        out = ";\r\n\t" + key + "*=UTF-8''" + encoded;
    } else {
        size_t start = 0;
        for (int i = 0; start < encoded.size(); ++i) {
            // With one letter before a run of escapes, the cut at 48 leaves "%" at index 46, so
            // the line ends at 46 and the next begins with that escape.
            size_t end = std::min(encoded.size(), start + kLine);
            // A %XX escape stays whole.
            if (end < encoded.size() && encoded[end - 1] == '%')
                end -= 1;
            else if (end < encoded.size() && end >= 2 && encoded[end - 2] == '%')
                end -= 2;
            out += ";\r\n\t" + key + "*" + std::to_string(i) + "*=" + (i == 0 ? "UTF-8''" : "") +
                   encoded.substr(start, end - start);
            start = end;
        }
    }
    // ...and the encoded-word form beside it for those that know only that.
    std::string words;
    CBase64 coder;
    // 36 bytes give 48 Base64 characters, 60 with the frame around them, within the 75 allowed for
    // an encoded word. Each word is decoded by itself, so it must hold whole characters.
    for (const std::string& piece : Pieces(name, 36)) {
        if (!words.empty())
            words += "\r\n\t";
        words += "=?UTF-8?B?" +
                 std::string(coder.Encode(piece.data(), static_cast<int>(piece.size()))) + "?=";
    }
    out += ";\r\n\t" + key + "=\"" + words + "\"";
    return CString(out.c_str());
}

CString CAppOctetStream::BuildHeader(CMIMEMessage::CMIMEPart* pPart) {
    CString s;
    if (m_nContentKind == CMIMEMessage::INLINE_OCTETSTREAM) {
        s.Format("Content-Type: %s\r\n", (LPCSTR)GetContentTypeString());
        s += "Content-Transfer-Encoding: base64\r\n";
        s.AppendFormat("Content-ID: <%s>\r\n", (LPCSTR)pPart->m_sParams);
    } else {
        // For a part in memory m_sContent is the data, so the name comes from m_sParams; otherwise
        // m_sContent is the path.
        const CString& source = (pPart->m_dwPartFlags & CMIMEMessage::PART_IN_MEMORY)
                                    ? pPart->m_sParams
                                    : pPart->m_sContent;
        char szName[_MAX_FNAME];
        char szExt[_MAX_EXT];
        _splitpath(source, nullptr, nullptr, szName, szExt);
        // Names are encoded so that a Japanese name arrives intact and a space or ";" does
        // not cut it short.
        CString name = CString(szName) + szExt;
        CString params;
        if (pPart->m_dwPartFlags & CMIMEMessage::PART_NAME_IN_TYPE)
            params = FormatFileNameParameter("file", name);
        s.Format("Content-Type: %s%s\r\n", (LPCSTR)GetContentTypeString(), (LPCSTR)params);
        s += "Content-Transfer-Encoding: base64\r\n";
        s.AppendFormat("Content-Disposition: attachment%s\r\n",
                       (LPCSTR)FormatFileNameParameter("filename", name));
    }
    s += "\r\n";
    return s;
}

BOOL CAppOctetStream::EncodeFile(CFile& file, CStrBuilder& body) {
    CBase64 coder;
    body.BeginFast();
    BOOL bComplete = TRUE;
    long long nTotal = 0;
    long long nStep = 0;
    for (;;) {
        char buf[kPiece];
        UINT nRead = 0;
        try {
            nRead = file.Read(buf, kPiece);
        } catch (CException* e) {
            e->Delete();
            bComplete = FALSE;
            break;
        }
        nTotal += nRead;
        // Reports once per 10,000 bytes passed, in thousands: at 20,000 bytes nStep is 2 and the
        // argument 20.
        if (nTotal / 10000 != nStep) {
            nStep = nTotal / 10000;
            if (m_pMessage)
                m_pMessage->OnFormatProgress(static_cast<int>(nStep * 10), 0);
        }
        body.Append(coder.Encode(buf, static_cast<int>(nRead)));
        body.Append("\r\n", 2);
        // A short read marks the end. A file of exactly 108 bytes takes a third pass that reads 0
        // bytes and adds an empty line.
        if (nRead != kPiece)
            break;
    }
    body.Append("\r\n", 2);
    body.EndFast();
    return bComplete;
}

void CAppOctetStream::EncodeMemory(const CString& data, CStrBuilder& body) {
    CBase64 coder;
    body.BeginFast();
    int nPos = 0;
    do {
        int n = std::min(kPiece, data.GetLength() - nPos);
        body.Append(coder.Encode(data.GetString() + nPos, n));
        body.Append("\r\n", 2);
        nPos += n;
    } while (nPos < data.GetLength());
    body.Append("\r\n", 2);
    body.EndFast();
}

BOOL CAppOctetStream::AppendPart(CMIMEMessage::CMIMEPart* pPart, CMIMEMessage* pMessage) {
    m_pMessage = pMessage;
    pMessage->m_body.Append(BuildHeader(pPart));
    if (pPart->m_dwPartFlags & CMIMEMessage::PART_IN_MEMORY) {
        EncodeMemory(pPart->m_sContent, pMessage->m_body);
        return TRUE;
    }
    CString sError;
    sError.Format("添付ファイル「%s」を読み込めないため、メールを送信できません。",
                  (LPCSTR)UserPath(pPart->m_sContent));
    CFile file;
    if (!file.Open(pPart->m_sContent,
                   CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
        pMessage->SetFormatError(sError);
        return FALSE;
    }
    BOOL bComplete = EncodeFile(file, pMessage->m_body);
    // Abort closes without throwing, so bComplete alone decides the outcome.
    file.Abort();
    if (!bComplete)
        pMessage->SetFormatError(sError);
    return bComplete;
}
