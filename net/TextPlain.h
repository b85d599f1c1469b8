#pragma once
// Agent of text parts (text/plain and text/html): charset, transfer encoding and the text
// wrapped at the message's line width.
#include "net/MIMEContentAgent.h"

class CTextPlain : public CMIMEContentAgent {
public:
    CTextPlain(int nContentKind, int nLineWidth)
        : CMIMEContentAgent(nContentKind), m_nLineWidth(nLineWidth) {}
    BOOL AppendText(LPCSTR lpszContent, LPCSTR lpszParams, DWORD dwEncoding, CStrBuilder& body,
                    CMIMEMessage* pMessage) override;
    CString GetContentTypeString() override;
    CString BuildHeader(LPCSTR lpszContent, LPCSTR lpszParams, DWORD dwEncoding);
    // Breaks the lines longer than the width (bytes) into pieces, at a blank or between two
    // characters of the text's charset, never inside an ISO-2022-JP escape sequence.
    CString WrapLines(LPCSTR lpszText);
    CString WrapLine(const CString& line) const;

    int m_nCharset = 0;
    int m_nLineWidth;
};

// Strips blanks, tabs, line breaks and the ideographic space (CP932) from both ends.
void TrimMailWhiteSpace(CString& s, bool bLeft, bool bRight);
