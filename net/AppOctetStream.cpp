#include "net/AppOctetStream.h"

#include <algorithm>

#include "net/Base64.h"
#include "platform/core/Runtime.h"
#include "platform/io/File.h"
#include "platform/io/UserPath.h"

namespace {
const int kPiece = 54; // one line of 72 Base64 characters
}

CString CAppOctetStream::BuildHeader(CMIMEMessage::CMIMEPart* pPart) {
    CString s;
    if (m_nContentKind == CMIMEMessage::INLINE_OCTETSTREAM) {
        s.Format("Content-Type: %s\r\n", (LPCSTR)GetContentTypeString());
        s += "Content-Transfer-Encoding: base64\r\n";
        s.AppendFormat("Content-ID: <%s>\r\n", (LPCSTR)pPart->m_sParams);
    } else {
        const CString& source = (pPart->m_dwPartFlags & CMIMEMessage::PART_IN_MEMORY)
                                    ? pPart->m_sParams
                                    : pPart->m_sContent;
        char szName[_MAX_FNAME];
        char szExt[_MAX_EXT];
        _splitpath(source, nullptr, nullptr, szName, szExt);
        CString params;
        if (pPart->m_dwPartFlags & CMIMEMessage::PART_NAME_IN_TYPE)
            params.Format("; file=%s%s", szName, szExt);
        s.Format("Content-Type: %s%s\r\n", (LPCSTR)GetContentTypeString(), (LPCSTR)params);
        s += "Content-Transfer-Encoding: base64\r\n";
        s.AppendFormat("Content-Disposition: attachment; filename=%s%s\r\n", szName, szExt);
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
        if (nTotal / 10000 != nStep) {
            nStep = nTotal / 10000;
            if (m_pMessage)
                m_pMessage->OnFormatProgress(static_cast<int>(nStep * 10), 0);
        }
        body.Append(coder.Encode(buf, static_cast<int>(nRead)));
        body.Append("\r\n", 2);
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
    file.Abort();
    if (!bComplete)
        pMessage->SetFormatError(sError);
    return bComplete;
}
