#pragma once
// Renders the parts of one content kind into a message body.
#include "net/MIMEMessage.h"

class CMIMEContentAgent {
public:
    explicit CMIMEContentAgent(int nContentKind) : m_nContentKind(nContentKind) {}
    virtual ~CMIMEContentAgent() = default;
    CMIMEContentAgent(const CMIMEContentAgent&) = delete;
    CMIMEContentAgent& operator=(const CMIMEContentAgent&) = delete;

    // Appends the part (header and data) to the message body; FALSE when it could not.
    virtual BOOL AppendPart(CMIMEMessage::CMIMEPart* pPart, CMIMEMessage* pMessage);
    virtual BOOL AppendText(LPCSTR lpszContent, LPCSTR lpszParams, DWORD dwEncoding,
                            CStrBuilder& body, CMIMEMessage* pMessage) {
        return FALSE;
    }
    virtual CString GetContentTypeString() = 0;

    int m_nContentKind;
    CMIMEMessage* m_pMessage = nullptr;
};
