#pragma once
// A printer-like device context whose pages go to files: a PDF (one page per
// StartPage/EndPage, written at EndDoc) or PNG pages. Paths are CP932 in the program's
// spelling. StartDoc fails (SP_ERROR) when the file cannot be written.
#include <string>
#include <vector>

#include "platform/gdi/DC.h"

class CCairoBackend;

class CFileDC : public CDC {
public:
    CFileDC() = default;

    BOOL CreatePdf(LPCSTR lpszPath, const CPaperFormat& paper = CPaperFormat());
    // Page n goes to the path with "-n" before its extension ("out.png" -> "out-1.png").
    BOOL CreatePngPages(LPCSTR lpszPath, const CPaperFormat& paper = CPaperFormat());

    // OS paths of the files written so far.
    std::vector<std::string> GetWrittenFiles() const;

private:
    CCairoBackend* m_pCairo = nullptr;
};
