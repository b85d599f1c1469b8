/*
 * Sets up a device context that draws into files: each Create call checks its arguments, builds a
 * Cairo back end, hands it to the base class and marks the context as printing.
 */
#include "platform/gdi/FileDC.h"

#include "platform/gdi/CairoBackend.h"
#include "platform/io/File.h"

BOOL CFileDC::CreatePdf(LPCSTR lpszPath, const CPaperFormat& paper)
{
    if (!lpszPath || !*lpszPath || paper.nDpi < 1 || paper.nWidthMM10 < 1 || paper.nHeightMM10 < 1)
        return FALSE;
    auto backend = CCairoBackend::ForPdf(OsPath(lpszPath), paper);
    // The raw pointer must be taken before the move empties backend; it is kept to reach
    // WrittenFiles.
    m_pCairo = backend.get();
    AttachBackend(std::move(backend));
    m_bPrinting = TRUE;
    return TRUE;
}

BOOL CFileDC::CreatePngPages(LPCSTR lpszPath, const CPaperFormat& paper)
{
    if (!lpszPath || !*lpszPath || paper.nDpi < 1 || paper.nWidthMM10 < 1 || paper.nHeightMM10 < 1)
        return FALSE;
    auto backend = CCairoBackend::ForPngPages(OsPath(lpszPath), paper);
    m_pCairo = backend.get();
    AttachBackend(std::move(backend));
    m_bPrinting = TRUE;
    return TRUE;
}

std::vector<std::string> CFileDC::GetWrittenFiles() const
{
    return m_pCairo && GetBackend() ? m_pCairo->WrittenFiles() : std::vector<std::string>();
}
