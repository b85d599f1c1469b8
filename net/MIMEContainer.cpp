/*
 * Renders a multipart container: AppendPart writes the header, then a delimiter and the rendered
 * content for each sub-part, then the close delimiter. Nested containers come back into AppendPart
 * through the message's agent registry. Header and delimiters build their boundary from the
 * message's nesting character, so it must have the same value whenever one container writes them.
 */
#include "net/MIMEContainer.h"

CString CMIMEContainer::GetContentTypeString() {
    switch (m_nContentKind) {
    case CMIMEMessage::MULTIPART_MIXED:
        return "multipart/mixed";
    case CMIMEMessage::MULTIPART_ALTERNATIVE:
        return "multipart/alternative";
    case CMIMEMessage::MULTIPART_RELATED:
        return "multipart/related";
    default:
        return "multipart/UNKNOWN";
    }
}

CString CMIMEContainer::BuildHeader(LPCSTR lpszContent, LPCSTR lpszParams, DWORD dwFlags) {
    CString s;
    s.Format("Content-Type: %s;%s\r\n\tboundary=_%c%s", (LPCSTR)GetContentTypeString(), lpszParams,
             m_pMessage->m_chBoundaryNesting, MIME_BOUNDARY_TEXT);
    s += "\r\n\r\n";
    return s;
}

void CMIMEContainer::AppendDelimiter(CStrBuilder& body) {
    if (!body.EndsWithCrLf())
        body.Append("\r\n");
    body.Append("\r\n");
    CString s;
    s.Format("--_%c%s\r\n", m_pMessage->m_chBoundaryNesting, MIME_BOUNDARY_TEXT);
    body.Append(s);
}

void CMIMEContainer::AppendCloseDelimiter(CStrBuilder& body) {
    if (!body.EndsWithCrLf())
        body.Append("\r\n");
    CString s;
    s.Format("--_%c%s--\r\n", m_pMessage->m_chBoundaryNesting, MIME_BOUNDARY_TEXT);
    body.Append(s);
}

BOOL CMIMEContainer::AppendPart(CMIMEMessage::CMIMEPart* pPart, CMIMEMessage* pMessage) {
    m_pMessage = pMessage;
    CStrBuilder& body = pMessage->m_body;
    body.Append(BuildHeader(pPart->m_sContent, pPart->m_sParams, pPart->m_dwPartFlags));
    // The preamble sits between the header's blank line and the first delimiter, where MIME
    // readers ignore it; clearing the flag keeps nested containers from repeating it.
    if (pMessage->m_bPreamble) {
        body.Append("This is a multi-part message in MIME format.");
        body.Append("\r\n\r\n");
        pMessage->m_bPreamble = false;
    }
    BOOL bAll = TRUE;
    while (!pPart->m_listSubParts.IsEmpty()) {
        // Rendering consumes the tree: the sub-part leaves the list here and is deleted below.
        CMIMEMessage::CMIMEPart* pSub = pPart->m_listSubParts.RemoveHead();
        CMIMEContentAgent* pAgent = pMessage->GetTypeManager().FindAgent(pSub->m_nContentKind);
        m_pMessage = pMessage; // a nested container of the same kind is this very agent
        AppendDelimiter(body);
        pMessage->OnFormatProgress(1, 0);
        // Raised only after the delimiter, which still belongs to this container: the outermost
        // uses _0, a container inside it _1, and the decrement restores _0.
        ++pMessage->m_chBoundaryNesting;
        // A part that cannot be rendered fails the mail rather than going out empty.
        if (!pAgent || !pAgent->AppendPart(pSub, pMessage))
            bAll = FALSE;
        --pMessage->m_chBoundaryNesting;
        m_pMessage = pMessage;
        delete pSub;
    }
    AppendCloseDelimiter(body);
    return bAll;
}
