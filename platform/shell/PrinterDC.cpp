/*
 * Turns a drawing context into a print job. CPrinterDC gives its CDC base a backend that passes
 * the drawing calls on to a PDF surface over a temporary file. Ending the document delivers that
 * file through AfxDeliverPdf; aborting it or destroying the context removes the file. The path in
 * m_strPdf ties this together: while it is set the backend owns the file, and clearing it gives
 * the file up.
 */
#include "platform/shell/PrinterDC.h"

#include <cstdlib>
#include <unistd.h>

#include "platform/core/MessageBox.h"
#include "platform/gdi/CairoBackend.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/UserPath.h"
#include "platform/shell/PrintTarget.h"

IMPLEMENT_DYNAMIC(CPrinterDC, CDC)

namespace {

// Draws through the PDF surface and delivers the file at the end of the document.
class CPrinterBackend : public CDCBackend {
public:
    CPrinterBackend(const DEVMODE& devMode, const CPaperFormat& paper) : m_devMode(devMode)
    {
        char temp[MAX_PATH + 1];
        GetTempPath(sizeof temp, temp);
        std::string pattern = OsPath(temp) + "/printXXXXXX.pdf";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        // mkstemps creates the file for this user alone and writes the chosen name into the
        // buffer, hence the writable copy. The 4 is the length of ".pdf", the part after the X's
        // that stays as it is.
        int fd = mkstemps(buf.data(), 4);
        if (fd >= 0) {
            close(fd);
            m_strPdf = buf.data();
        }
        // Without a temporary file the surface still gets a path, so the forwarding methods have
        // an object to call; StartDoc then answers SP_ERROR.
        m_pdf = CCairoBackend::ForPdf(m_strPdf.empty() ? std::string("/nonexistent/x.pdf")
                                                       : m_strPdf,
                                      paper);
    }
    ~CPrinterBackend() override { Discard(); }

    CDeviceCaps GetCaps() const override { return m_pdf->GetCaps(); }
    void FillRect(const RECT& rc, COLORREF cr) override { m_pdf->FillRect(rc, cr); }
    void DrawLine(POINT from, POINT to, const CDevicePen& pen) override
    {
        m_pdf->DrawLine(from, to, pen);
    }
    void DrawString(POINT topLeft, const CString& text, const CDeviceFont& font, COLORREF crText,
                    const RECT* lpClip) override
    {
        m_pdf->DrawString(topLeft, text, font, crText, lpClip);
    }
    CSize MeasureString(const CString& text, const CDeviceFont& font) override
    {
        return m_pdf->MeasureString(text, font);
    }
    void GetFontMetrics(const CDeviceFont& font, TEXTMETRIC* pMetrics) override
    {
        m_pdf->GetFontMetrics(font, pMetrics);
    }
    void DrawBitmap(const CBitmap& bitmap, const RECT& src, const RECT& dst) override
    {
        m_pdf->DrawBitmap(bitmap, src, dst);
    }
    void SetClip(const RECT* lpClip) override { m_pdf->SetClip(lpClip); }

    int StartDoc(const CString& strDocName) override
    {
        // Kept for EndDoc, where it becomes the title of the job or the file name in the print
        // folder.
        m_strDocName = strDocName;
        return m_strPdf.empty() ? SP_ERROR : m_pdf->StartDoc(strDocName);
    }
    int StartPage() override { return m_pdf->StartPage(); }
    int EndPage() override { return m_pdf->EndPage(); }
    int EndDoc() override
    {
        // The PDF has to be complete before delivery, because lp or the copy reads it by its path.
        int n = m_pdf->EndDoc();
        if (n <= 0) {
            // m_strPdf stays set on this way out, so the destructor removes the unusable file.
            AfxMessageBox("印刷データを作れませんでした。一時フォルダの空きを確かめてください。",
                          MB_OK | MB_ICONEXCLAMATION);
            return SP_ERROR;
        }
        CString error;
        if (!AfxDeliverPdf(m_strPdf, m_strDocName, CString(m_devMode.dmDeviceName),
                           m_devMode.dmCopies, &error)) {
            // The printout stays where it was drawn, for the user to print by hand.
            CString text;
            text.Format("%s\n印刷内容は「%s」に残してあります。", (LPCSTR)error,
                        (LPCSTR)UserPath(ProgramPath(m_strPdf)));
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            // Forgetting the path keeps the destructor from deleting the file the message has just
            // named.
            m_strPdf.clear();
            return SP_ERROR;
        }
        Discard();
        return n;
    }
    int AbortDoc() override
    {
        m_pdf->AbortDoc();
        Discard();
        return 1;
    }

private:
    // Clearing the path makes a second call do nothing, as when the destructor runs after EndDoc
    // or AbortDoc.
    void Discard()
    {
        if (!m_strPdf.empty())
            unlink(m_strPdf.c_str());
        m_strPdf.clear();
    }

    DEVMODE m_devMode;
    // OS path of the temporary PDF; empty when there is no file to deliver or delete.
    std::string m_strPdf;
    CString m_strDocName;
    std::unique_ptr<CCairoBackend> m_pdf;
};

} // namespace

// The sizes are given upright. A3 is 2970 by 4200, and landscape exchanges the two to 4200 by
// 2970. A size not listed keeps the defaults of CPaperFormat.
CPaperFormat AfxPaperFormat(int nPaperSize, int nOrientation)
{
    CPaperFormat paper;
    switch (nPaperSize) {
    case DMPAPER_LETTER:
        paper.nWidthMM10 = 2159;
        paper.nHeightMM10 = 2794;
        break;
    case DMPAPER_A3:
        paper.nWidthMM10 = 2970;
        paper.nHeightMM10 = 4200;
        break;
    case DMPAPER_B4:
        paper.nWidthMM10 = 2570;
        paper.nHeightMM10 = 3640;
        break;
    case DMPAPER_B5:
        paper.nWidthMM10 = 1820;
        paper.nHeightMM10 = 2570;
        break;
    case DMPAPER_JAPANESE_POSTCARD:
        paper.nWidthMM10 = 1000;
        paper.nHeightMM10 = 1480;
        break;
    default:
        break; // A4
    }
    // Printers cannot reach the very edge; 4 mm is what most office printers leave.
    paper.nMarginMM10 = 40;
    if (nOrientation == DMORIENT_LANDSCAPE)
        std::swap(paper.nWidthMM10, paper.nHeightMM10);
    return paper;
}

// The context and its backend each keep a copy of the settings, so a later change to the dialog's
// DEVMODE does not reach this job.
CPrinterDC::CPrinterDC(const DEVMODE& devMode)
    : CDC(std::unique_ptr<CDCBackend>(new CPrinterBackend(
          devMode, AfxPaperFormat(devMode.dmPaperSize, devMode.dmOrientation)))),
      m_devMode(devMode)
{
    m_bPrinting = TRUE;
}

CPrinterDC::~CPrinterDC() = default;

// The handle must be null or point to a live CDC. The dynamic_cast turns down contexts of other
// kinds, which are not freed here. Deleting the context also destroys its backend, and with it a
// PDF that was not delivered.
BOOL DeleteDC(HDC hDC)
{
    if (!hDC)
        return FALSE;
    CDC* pDC = static_cast<CDC*>(hDC);
    if (!dynamic_cast<CPrinterDC*>(pDC))
        return FALSE;
    delete pDC;
    return TRUE;
}
