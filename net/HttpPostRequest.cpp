/*
 * Carries one form POST from address to reply text. Send checks the setting and the URL, draws a
 * boundary, has BuildBody lay out the fields and files in one buffer, hands that buffer to the
 * transport and passes a reply of status 200 to ReadResponse. FailureText takes the host and path
 * that the URL parse in Send stores, so its message has them only after that step. The object owns
 * its buffers and frees them in the destructor.
 */
#include "net/HttpPostRequest.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/Codepage.h"
#include "platform/core/Exception.h"
#include "platform/io/File.h"

namespace {

// An upload file larger than this is not read into memory.
const ULONGLONG kMaxUpload = 64u << 20;

// The two lead byte ranges of Shift_JIS (code page 932); the byte after one belongs to the same
// character.
bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The file name of a path in the program's spelling: what follows the last separator,
// where a trail byte that looks like one is no separator.
CString FileNameOf(const CString& strPath) {
    // Example: in "C:\表.dat" the character 表 is 0x95 0x5C. The lead byte 0x95 makes the loop step
    // over 0x5C, which equals a backslash, so nStart stays at 3 and the result is "表.dat".
    const int n = strPath.GetLength();
    int nStart = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(strPath[i]);
        if (IsLeadByte(c) && i + 1 < n) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':')
            nStart = i + 1;
    }
    // A path without a separator comes back whole; one that ends in a separator gives an empty
    // name.
    return strPath.Mid(nStart);
}

void Append(std::string& s, const CString& text) {
    s.append(static_cast<LPCSTR>(text), static_cast<size_t>(text.GetLength()));
}

} // namespace

// The empty parentheses null every part pointer and size, which BuildBody and the destructor rely
// on when they test or free them. The options are public, so a caller can change these limits
// before Send.
CHttpPostRequest::CHttpPostRequest()
    : m_strUploadField("upfile"), m_nStatus(0), m_pUploadData(nullptr), m_nUploadLength(0),
      m_bRawReply(0), m_pPartData(), m_nPartSize(), m_nServiceType(AFX_INET_SERVICE_UNK),
      m_nPort(0), m_pBody(nullptr), m_nBodyLength(0) {
    m_options.nConnectTimeout = 15;
    m_options.nStallTimeout = 30;
    m_options.nMinRate = 1;
    m_options.nTotalTimeout = 120;
    m_options.nMaxBytes = kMaxReply;
}

CHttpPostRequest::~CHttpPostRequest() {
    m_arrNames.RemoveAll();
    m_arrValues.RemoveAll();
    // The part buffers are freed with free although nothing in this class allocates them, so
    // whoever sets one must take it from malloc and hand it over. The loop runs by the number of
    // paths, so a buffer needs a path at the same index.
    free(m_pUploadData);
    free(m_pBody);
    const INT_PTR nParts = std::min<INT_PTR>(m_arrPartPaths.GetSize(), kMaxParts);
    for (INT_PTR i = 0; i < nParts; ++i)
        free(m_pPartData[i]);
}

// Name and value share an index in two public arrays; BuildBody throws when their lengths differ.
void CHttpPostRequest::AddParam(LPCSTR lpszName, LPCSTR lpszValue) {
    m_arrNames.Add(lpszName);
    m_arrValues.Add(lpszValue);
}

BOOL CHttpPostRequest::SetServerUrl(EServerSetting nWhich, LPCSTR lpszPathAndQuery) {
    m_strSettingError.Empty();
    if (MakeServerUrl(nWhich, lpszPathAndQuery, m_strUrl, m_strSettingError))
        return TRUE;
    // The URL is emptied so that no earlier address stays behind; the stored error text makes Send
    // refuse until a later call succeeds.
    m_strUrl.Empty();
    return FALSE;
}

CString CHttpPostRequest::EncodeValue(LPCSTR lpszValue) {
    static const char kHex[] = "0123456789ABCDEF";
    CString strOut;
    // Read as unsigned so that c >> 4 stays within 0 to 15 for bytes from 0x80 up. Example: "a b/"
    // becomes "a+b%2F", as "/" is 0x2F. A null pointer gives an empty text.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(lpszValue); p && *p; ++p) {
        const unsigned char c = *p;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_') {
            strOut += static_cast<char>(c);
        } else if (c == ' ') {
            strOut += '+';
        } else {
            strOut += '%';
            strOut += kHex[c >> 4];
            strOut += kHex[c & 15];
        }
    }
    return strOut;
}

CString CHttpPostRequest::FailureText(const CString& strCause) const {
    CHttpError error;
    error.m_strHost = m_strServer;
    // The path without its query: the query may carry the customer number.
    CString strPath = m_strObject;
    const int nQuery = strPath.Find('?');
    if (nQuery >= 0)
        strPath = strPath.Left(nQuery);
    error.m_strOperation.Format("「%s」の送信", (LPCSTR)strPath);
    error.m_strCause = strCause;
    return error.GetMessage();
}

BOOL CHttpPostRequest::Send() {
    m_nStatus = 0;
    m_strResult.Empty();
    // Tested before the URL is parsed: after a failed SetServerUrl the URL is empty, and the parse
    // error would hide which setting is at fault.
    if (!m_strSettingError.IsEmpty()) {
        m_strResult = m_strSettingError;
        return FALSE;
    }
    if (!AfxParseURL(m_strUrl, m_nServiceType, m_strServer, m_strObject, m_nPort)) {
        m_strResult.Format("送信先のアドレス「%s」が正しくないため、送信できません。",
                           (LPCSTR)m_strUrl);
        return FALSE;
    }
    // Refused before the body is built, so no form data is prepared for an unencrypted address
    // that is not allowed.
    if (m_nServiceType == AFX_INET_SERVICE_HTTP && !IsPlainHttpAllowed(m_strServer)) {
        m_strResult = FailureText("暗号化されない http での送信は許可されていません。"
                                  "https のアドレスを設定してください");
        return FALSE;
    }

    // Two draws of the C library's generator, as 8 hexadecimal digits each.
    const int nFirst = rand();
    // A statement of its own fixes the order of the two draws; as arguments of one call their
    // order would be unspecified.
    const int nSecond = rand();
    m_strBoundary.Format("---------------------------%08X%08X", static_cast<unsigned>(nFirst),
                         static_cast<unsigned>(nSecond));
    CString strType;
    strType.Format("multipart/form-data; boundary=%s", (LPCSTR)m_strBoundary);
    m_strContentType = "Content-Type: " + strType;
    // Must come after the boundary is set: the body is cut with the same text that the content
    // type announces.
    BuildBody();

    CHttpReply reply;
    CHttpError error;
    if (!AfxHttpPost(m_strUrl, strType, m_pBody, m_nBodyLength, reply, &error, m_options)) {
        // The status stays when the failure came after it (a reply cut short or too long).
        m_nStatus = reply.m_nStatus;
        m_strResult = FailureText(error.m_strCause);
        return FALSE;
    }
    m_nStatus = reply.m_nStatus;
    if (m_nStatus != 200) {
        CString strCause;
        strCause.Format("サーバーがエラー(%d)を返しました", m_nStatus);
        m_strResult = FailureText(strCause);
        return FALSE;
    }
    return ReadResponse(reply);
}

BOOL CHttpPostRequest::ReadResponse(const CHttpReply& reply) {
    // The transport read the whole body, however it came (a length, chunks or up to the
    // close), and held it to the size cap.
    if (m_bRawReply == 1) {
        // Without a zero byte find gives npos and substr keeps the whole body. The bytes stay as
        // they came, for callers that decode them on their own.
        const size_t nEnd = reply.m_body.find('\0');
        m_strResult = CString(reply.m_body.substr(0, nEnd).c_str());
    } else {
        m_strResult = Utf8ToCString(reply.m_body);
    }
    return TRUE;
}

void CHttpPostRequest::BuildBody() {
    if (m_arrNames.GetSize() != m_arrValues.GetSize())
        AfxThrowInvalidArgException();
    // Released first so that a second Send on the same object neither leaks nor resends the
    // earlier file.
    free(m_pUploadData);
    m_pUploadData = nullptr;
    m_nUploadLength = 0;
    bool bUpload = false;
    if (!m_strUploadPath.IsEmpty()) {
        CFile file;
        // Denying writers keeps the length steady between GetLength and Read. A file that cannot
        // be opened is no error here: the body is built without it.
        if (file.Open(m_strUploadPath, CFile::modeRead | CFile::shareDenyWrite)) {
            const ULONGLONG nLength = file.GetLength();
            if (nLength <= kMaxUpload) {
                // malloc(0) may return null, which would pass for lack of memory, so an empty file
                // gets one byte.
                m_pUploadData = static_cast<BYTE*>(malloc(nLength ? nLength : 1));
                if (!m_pUploadData)
                    AfxThrowMemoryException();
                m_nUploadLength =
                    static_cast<DWORD>(file.Read(m_pUploadData, static_cast<UINT>(nLength)));
                // A short read does not count: the file goes into the body whole or not at all.
                bUpload = m_nUploadLength == nLength;
            }
            file.Abort();
        }
        if (!bUpload) {
            free(m_pUploadData);
            m_pUploadData = nullptr;
            m_nUploadLength = 0;
        }
    }

    std::string body;
    for (INT_PTR i = 0; i < m_arrNames.GetSize(); ++i) {
        CString s;
        s.Format("--%s\r\nContent-Disposition: form-data; name=\"%s\"\r\n\r\n",
                 (LPCSTR)m_strBoundary, (LPCSTR)m_arrNames[i]);
        Append(body, s);
        // Encoding turns a line break in a value into %0D%0A, so a value cannot end its own part.
        Append(body, EncodeValue(m_arrValues[i]));
        body += "\r\n";
    }
    if (bUpload) {
        CString s;
        s.Format("--%s\r\nContent-Disposition: form-data; name=\"%s\"; filename=\"%s\"\r\n"
                 "Content-Type: application/octet-stream\r\n\r\n",
                 (LPCSTR)m_strBoundary, (LPCSTR)m_strUploadField, (LPCSTR)m_strUploadName);
        Append(body, s);
        body.append(reinterpret_cast<const char*>(m_pUploadData), m_nUploadLength);
        body += "\r\n";
    }
    // Paths beyond the first 15 are ignored, since the header, data and size arrays have room for
    // no more.
    const INT_PTR nParts = std::min<INT_PTR>(m_arrPartPaths.GetSize(), kMaxParts);
    for (INT_PTR i = 0; i < nParts; ++i) {
        m_strPartHeader[i].Format(
            "--%s\r\nContent-Disposition: form-data; name=\"image%d\"; filename=\"%s\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n",
            (LPCSTR)m_strBoundary, static_cast<int>(i + 1), (LPCSTR)FileNameOf(m_arrPartPaths[i]));
        Append(body, m_strPartHeader[i]);
        // A path without data still sends its header with an empty content, so the image numbers
        // keep matching the path indexes: index 0 is "image1".
        if (m_pPartData[i])
            body.append(reinterpret_cast<const char*>(m_pPartData[i]), m_nPartSize[i]);
        body += "\r\n";
    }
    CString strEnd;
    // The two hyphens after the boundary mark the end of the multipart body. This line is there
    // even without fields, so the size passed to malloc is never 0.
    strEnd.Format("--%s--\r\n", (LPCSTR)m_strBoundary);
    Append(body, strEnd);

    free(m_pBody);
    m_pBody = static_cast<BYTE*>(malloc(body.size()));
    if (!m_pBody)
        AfxThrowMemoryException();
    memcpy(m_pBody, body.data(), body.size());
    m_nBodyLength = static_cast<DWORD>(body.size());
}
