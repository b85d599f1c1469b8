#include "documents/ReplaceDoc.h"

#include "platform/core/Runtime.h"
#include "platform/core/String.h"

CReplaceDoc::CReplaceDoc() : m_nOutputKind(kRtf) {}

void CReplaceDoc::SetOutputKindFromTemplate(LPCSTR lpszTemplatePath) {
    char ext[_MAX_EXT];
    _splitpath(lpszTemplatePath, nullptr, nullptr, nullptr, ext);
    if (_stricmp(ext, ".rtf") == 0)
        m_nOutputKind = kRtf;
    else if (_stricmp(ext, ".docx") == 0)
        m_nOutputKind = kDocx;
    else if (_stricmp(ext, ".xlsx") == 0)
        m_nOutputKind = kXlsx;
}
