#pragma once
// Agent of attachments: "application/octet-stream" in Base64, from a file or from memory.
#include "net/MIMEContentAgent.h"

class CFile;

class CAppOctetStream : public CMIMEContentAgent {
public:
    using CMIMEContentAgent::CMIMEContentAgent;
    BOOL AppendPart(CMIMEMessage::CMIMEPart* pPart, CMIMEMessage* pMessage) override;
    CString GetContentTypeString() override { return "application/octet-stream"; }
    CString BuildHeader(CMIMEMessage::CMIMEPart* pPart);
    // Both append the data as lines of 72 Base64 characters (54 bytes each). EncodeFile
    // returns FALSE when the file could not be read to its end.
    BOOL EncodeFile(CFile& file, CStrBuilder& body);
    void EncodeMemory(const CString& data, CStrBuilder& body);
};

// The parameter text ("; filename=...") that names a file in a MIME header: a plain name as
// it stands, other ASCII names quoted, others in RFC 2231 form (UTF-8, continued over
// folded lines when long) with an encoded word of the same name beside it for programs
// that know only that form. The name is CP932.
CString FormatFileNameParameter(LPCSTR lpszParameter, LPCSTR lpszName);
