#pragma once
// Agent of the multipart kinds: the container's header, then each sub-part between
// boundary lines.
#include "net/MIMEContentAgent.h"

#define MIME_BOUNDARY_TEXT "_TAVELIN__Mailer__Part_Boundary_"

class CMIMEContainer : public CMIMEContentAgent {
public:
    using CMIMEContentAgent::CMIMEContentAgent;
    BOOL AppendPart(CMIMEMessage::CMIMEPart* pPart, CMIMEMessage* pMessage) override;
    CString GetContentTypeString() override;
    CString BuildHeader(LPCSTR lpszContent, LPCSTR lpszParams, DWORD dwFlags);
    void AppendDelimiter(CStrBuilder& body);
    void AppendCloseDelimiter(CStrBuilder& body);
};
