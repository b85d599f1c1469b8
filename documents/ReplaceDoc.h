#pragma once
// The document generator. So far only the kind of output it last made, which the money
// formatters read.
#include "platform/core/Types.h"

class CReplaceDoc {
public:
    enum { kRtf = 0, kDocx = 1, kXlsx = 2 };

    CReplaceDoc();

    // Before a template is rendered: the kind from its extension, compared without regard
    // to case; any other extension leaves the kind as it was.
    void SetOutputKindFromTemplate(LPCSTR lpszTemplatePath);

    // 0 RTF, 1 DOCX, 2 XLSX; kept after a generation until the next one.
    int m_nOutputKind;
};
