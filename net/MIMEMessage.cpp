/*
 * Assembles a MIME mail from a tree of parts. AddPart collects parts under a multipart/mixed root,
 * PrepareHeader writes the message's header lines, and PrepareBody turns the text into a part and
 * has the agent for the root's kind render the tree into m_body. PrepareHeader has to run first,
 * because it tests m_body and the root part before PrepareBody changes them. The message owns the
 * root part, and the registry owns its agents.
 */
#include "net/MIMEMessage.h"

#include <unistd.h>

#include <atomic>
#include <random>

#include "net/AppOctetStream.h"
#include "net/MIMEContainer.h"
#include "net/TextPlain.h"
#include "platform/core/Time.h"

IMPLEMENT_DYNAMIC(CMIMEMessage, CMailMessage)

CMIMEMessage::CMIMEPart::CMIMEPart(LPCSTR lpszContent, int nContentKind, DWORD dwFlags)
    : m_dwPartFlags(dwFlags), m_nContentKind(nContentKind), m_sContent(lpszContent) {
    // A path may come with blanks around it; data held in memory is kept byte for byte.
    if (!(dwFlags & PART_IN_MEMORY))
        TrimMailWhiteSpace(m_sContent, true, true);
}

CMIMEMessage::CMIMEPart::~CMIMEPart() {
    while (!m_listSubParts.IsEmpty())
        delete m_listSubParts.RemoveHead();
}

CMIMEMessage::CMIMETypeManager::~CMIMETypeManager() {
    while (!m_listAgents.IsEmpty())
        delete m_listAgents.RemoveHead();
}

void CMIMEMessage::CMIMETypeManager::RegisterAgent(CMIMEContentAgent* pAgent) {
    m_listAgents.AddTail(pAgent);
}

CMIMEContentAgent* CMIMEMessage::CMIMETypeManager::FindAgent(int nContentKind) const {
    for (POSITION pos = m_listAgents.GetHeadPosition(); pos;) {
        CMIMEContentAgent* pAgent = m_listAgents.GetNext(pos);
        if (pAgent->m_nContentKind == nContentKind)
            return pAgent;
    }
    return nullptr;
}

CMIMEMessage::CMIMEMessage() {
    m_typeManager.RegisterAgent(new CTextPlain(TEXT_PLAIN, m_nLineWidth));
    m_typeManager.RegisterAgent(new CAppOctetStream(APPLICATION_OCTETSTREAM));
    m_typeManager.RegisterAgent(new CAppOctetStream(INLINE_OCTETSTREAM));
    m_typeManager.RegisterAgent(new CTextPlain(TEXT_HTML, m_nLineWidth));
    m_typeManager.RegisterAgent(new CMIMEContainer(MULTIPART_MIXED));
    m_typeManager.RegisterAgent(new CMIMEContainer(MULTIPART_RELATED));
    m_typeManager.RegisterAgent(new CMIMEContainer(MULTIPART_ALTERNATIVE));
}

CMIMEMessage::~CMIMEMessage() {
    delete m_pRootPart;
}

// The returned pointer stays owned by the message and is good only until rendering, when the
// container deletes the part. Plain text goes to the head: adding files A and B and then the text
// gives text, A, B; a second text part would land before the first.
CMIMEMessage::CMIMEPart* CMIMEMessage::AddPart(LPCSTR lpszContent, int nContentKind, DWORD dwFlags,
                                               BOOL bNameInType) {
    if (bNameInType)
        dwFlags |= PART_NAME_IN_TYPE;
    CMIMEPart* pPart = new CMIMEPart(lpszContent, nContentKind, dwFlags);
    if (!m_pRootPart)
        m_pRootPart = new CMIMEPart(nullptr, MULTIPART_MIXED, 0);
    if (nContentKind == TEXT_PLAIN)
        m_pRootPart->m_listSubParts.AddHead(pPart);
    else
        m_pRootPart->m_listSubParts.AddTail(pPart);
    return pPart;
}

namespace {

// "<time.process.count.random@domain>": unique without asking anybody, the domain the
// sender's own so that no other sender's identifiers are taken.
CString NewMessageId(const CString& sFrom) {
    static std::atomic<unsigned> s_nCount{0};
    CString sAddress = sFrom;
    // "Name <user@host>" is cut to "user@host" and then to "host"; a sender without brackets is
    // used whole.
    const int nOpen = sAddress.ReverseFind('<');
    if (nOpen >= 0) {
        const int nClose = sAddress.Find('>', nOpen);
        sAddress = nClose > nOpen ? sAddress.Mid(nOpen + 1, nClose - nOpen - 1)
                                  : sAddress.Mid(nOpen + 1);
    }
    const int nAt = sAddress.ReverseFind('@');
    CString sDomain = nAt >= 0 ? sAddress.Mid(nAt + 1) : CString();
    sDomain.Trim();
    // An empty domain, or one with a blank, bracket or other special in it, would break the
    // identifier's form, so a fixed name under the reserved .invalid domain replaces it.
    if (sDomain.IsEmpty() || sDomain.SpanExcluding(" \t\r\n<>()[]\\\",;:@") != sDomain)
        sDomain = "tavelin.invalid";
    std::random_device random;
    CString sId;
    sId.Format("<%s.%lu.%u.%08x%08x@%s>", (LPCSTR)CTime::GetCurrentTime().Format("%Y%m%d%H%M%S"),
               static_cast<unsigned long>(getpid()), ++s_nCount, random(), random(),
               (LPCSTR)sDomain);
    return sId;
}

} // namespace

void CMIMEMessage::PrepareHeader() {
    CMailMessage::PrepareHeader();
    AddHeaderLine("Message-ID: " + NewMessageId(m_sFrom));
    AddHeaderLine("MIME-Version: 1.0");
    // The root part writes its own Content-Type; a second one in the header would leave
    // readers to guess which holds. Only a message with nothing in it keeps this one.
    if (!m_pRootPart && m_body.IsEmpty())
        AddHeaderLine("Content-Type: text/plain; charset=ISO-2022-JP");
}

void CMIMEMessage::PrepareBody() {
    if (!m_body.IsEmpty()) {
        // UTF-8 travels as Base64: 8-bit text is not safe through every server.
        DWORD dwFlags = m_nCharset < 3    ? ENCODING_7BIT
                        : m_nCharset == 6 ? ENCODING_BASE64
                                          : ENCODING_8BIT;
        // With other parts present the text joins them in the container; alone it becomes the root
        // itself, and the mail is not a multipart.
        if (m_pRootPart)
            AddPart(m_body.GetString(), TEXT_PLAIN, dwFlags, FALSE);
        else
            m_pRootPart = new CMIMEPart(m_body.GetString(), TEXT_PLAIN, dwFlags);
    }
    // m_body is both the source text and the output buffer. The text now lives in the part's
    // m_sContent; left here, it would stand raw before the rendered parts.
    m_body.Empty();
    if (m_pRootPart) {
        OnFormatProgress(1, 0);
        CMIMEContentAgent* pAgent = m_typeManager.FindAgent(m_pRootPart->m_nContentKind);
        // SetFormatError keeps the first error, so a message already set during rendering is not
        // replaced by this general one.
        if (pAgent && !pAgent->AppendPart(m_pRootPart, this))
            SetFormatError("メールの本文を組み立てられません。");
    }
    if (!m_body.EndsWithCrLf())
        m_body.Append("\r\n");
}
