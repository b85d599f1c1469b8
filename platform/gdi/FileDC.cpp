#include "platform/gdi/FileDC.h"

#include "platform/core/Codepage.h"
#include "platform/gdi/CairoBackend.h"

namespace {

// The OS form of a CP932 path: backslashes (never a trail byte) become '/', then UTF-8.
std::string ToOsPath(LPCSTR lpszPath)
{
    CString s(lpszPath ? lpszPath : "");
    CString out;
    for (int i = 0; i < s.GetLength(); ++i) {
        char c = s[i];
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < s.GetLength()) {
            out += c;
            out += s[++i];
        } else {
            out += c == '\\' ? '/' : c;
        }
    }
    return CStringToUtf8(out);
}

} // namespace

BOOL CFileDC::CreatePdf(LPCSTR lpszPath, const CPaperFormat& paper)
{
    if (!lpszPath || !*lpszPath || paper.nDpi < 1 || paper.nWidthMM10 < 1 || paper.nHeightMM10 < 1)
        return FALSE;
    auto backend = CCairoBackend::ForPdf(ToOsPath(lpszPath), paper);
    m_pCairo = backend.get();
    AttachBackend(std::move(backend));
    m_bPrinting = TRUE;
    return TRUE;
}

BOOL CFileDC::CreatePngPages(LPCSTR lpszPath, const CPaperFormat& paper)
{
    if (!lpszPath || !*lpszPath || paper.nDpi < 1 || paper.nWidthMM10 < 1 || paper.nHeightMM10 < 1)
        return FALSE;
    auto backend = CCairoBackend::ForPngPages(ToOsPath(lpszPath), paper);
    m_pCairo = backend.get();
    AttachBackend(std::move(backend));
    m_bPrinting = TRUE;
    return TRUE;
}

std::vector<std::string> CFileDC::GetWrittenFiles() const
{
    return m_pCairo && GetBackend() ? m_pCairo->WrittenFiles() : std::vector<std::string>();
}
