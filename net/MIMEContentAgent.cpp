/*
 * Renders a part by passing its fields to AppendText, whose base version returns FALSE.
 */
#include "net/MIMEContentAgent.h"

BOOL CMIMEContentAgent::AppendPart(CMIMEMessage::CMIMEPart* pPart, CMIMEMessage* pMessage) {
    m_pMessage = pMessage;
    return AppendText(pPart->m_sContent, pPart->m_sParams, pPart->m_dwPartFlags, pMessage->m_body,
                      pMessage);
}
