#pragma once
// A MIME mail: the message's text becomes a text part, attachments are parts of a
// multipart/mixed container, and the content agents render the part tree into the body.
#include "net/MailMessage.h"
#include "platform/core/List.h"

class CMIMEContentAgent;

class CMIMEMessage : public CMailMessage {
    DECLARE_DYNAMIC(CMIMEMessage)
public:
    // Content kinds.
    enum {
        TEXT_PLAIN = 0,
        APPLICATION_OCTETSTREAM = 1,
        INLINE_OCTETSTREAM = 2,
        TEXT_HTML = 3,
        MULTIPART_MIXED = 1000,
        MULTIPART_ALTERNATIVE = 1001,
        MULTIPART_RELATED = 1002
    };
    // Part flags: the low 16 bits are the transfer-encoding code.
    enum {
        ENCODING_DEFAULT = 0,
        ENCODING_7BIT = 1,
        ENCODING_8BIT = 2,
        ENCODING_BASE64 = 4, // text in lines of 76 Base64 characters
        ENCODING_QP = 16,
        PART_IN_MEMORY = 0x20000, // the content is the data; the name is the parameter text
        PART_NAME_IN_TYPE = 0x100000
    };

    class CMIMEPart {
    public:
        CMIMEPart(LPCSTR lpszContent, int nContentKind, DWORD dwFlags);
        ~CMIMEPart();
        CMIMEPart(const CMIMEPart&) = delete;
        CMIMEPart& operator=(const CMIMEPart&) = delete;

        DWORD m_dwPartFlags;
        int m_nContentKind;
        CString m_sParams;
        CString m_sContent;
        CList<CMIMEPart*, CMIMEPart*> m_listSubParts;
    };

    // The agents by content kind. Each message keeps its own registry, so agents never
    // carry one message's state into another and nothing piles up from message to message.
    class CMIMETypeManager {
    public:
        CMIMETypeManager() = default;
        CMIMETypeManager(const CMIMETypeManager&) = delete;
        CMIMETypeManager& operator=(const CMIMETypeManager&) = delete;
        ~CMIMETypeManager();
        void RegisterAgent(CMIMEContentAgent* pAgent);
        CMIMEContentAgent* FindAgent(int nContentKind) const;

    private:
        CList<CMIMEContentAgent*, CMIMEContentAgent*> m_listAgents;
    };

    CMIMEMessage();
    ~CMIMEMessage() override;

    // nameInType repeats an attachment's file name in its Content-Type line. The body's text
    // part always goes first, attachments after it in the order added.
    CMIMEPart* AddPart(LPCSTR lpszContent, int nContentKind, DWORD dwFlags, BOOL bNameInType);

    void PrepareHeader() override;
    void PrepareBody() override;
    // The root part's own header lines end the message header.
    void EndHeader() override {}

    CMIMETypeManager& GetTypeManager() { return m_typeManager; }

    CMIMEPart* m_pRootPart = nullptr;
    bool m_bPreamble = true;
    // Nesting character of multipart boundaries: '0' for the outermost container.
    char m_chBoundaryNesting = '0';

private:
    CMIMETypeManager m_typeManager;
};
