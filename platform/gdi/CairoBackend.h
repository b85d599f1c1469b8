#pragma once
// The cairo and pango surface behind the file contexts (PDF with one page per
// StartPage/EndPage, PNG pages) and memory contexts (a CBitmap). Device pixels are the
// surface's user units; text goes to pango as UTF-8 in the family of MapFontFace.
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/DCBackend.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class CCairoBackend : public CDCBackend {
public:
    // osPath: the PDF file, written at EndDoc.
    static std::unique_ptr<CCairoBackend> ForPdf(const std::string& osPath,
                                                 const CPaperFormat& paper);
    // osPath "dir/name.png": page n is written as "dir/name-n.png" at its EndPage.
    static std::unique_ptr<CCairoBackend> ForPngPages(const std::string& osPath,
                                                      const CPaperFormat& paper);
    // Draws straight into the bitmap's pixels; the bitmap must outlive the back end and
    // keep its size.
    static std::unique_ptr<CCairoBackend> ForBitmap(CBitmap* pBitmap, int nDpi);

    ~CCairoBackend() override;

    // OS paths of the files written so far (the PDF after EndDoc, each PNG page).
    const std::vector<std::string>& WrittenFiles() const { return m_written; }

    CDeviceCaps GetCaps() const override;
    void FillRect(const RECT& rc, COLORREF cr) override;
    void DrawLine(POINT from, POINT to, const CDevicePen& pen) override;
    void DrawString(POINT topLeft, const CString& text, const CDeviceFont& font, COLORREF crText,
                    const RECT* lpClip) override;
    CSize MeasureString(const CString& text, const CDeviceFont& font) override;
    void GetFontMetrics(const CDeviceFont& font, TEXTMETRIC* pMetrics) override;
    void DrawBitmap(const CBitmap& bitmap, const RECT& src, const RECT& dst) override;
    void SetClip(const RECT* lpClip) override;
    int StartDoc(const CString& strDocName) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;

private:
    enum Kind { kindPdf, kindPng, kindBitmap };
    CCairoBackend(Kind kind, CDeviceCaps caps);

    // The drawing context with the clip applied, or null when nothing can be drawn now
    // (a file context outside a page). EndDraw undoes BeginDraw.
    cairo_t* BeginDraw(const RECT* lpExtraClip = nullptr);
    void EndDraw();
    cairo_t* MeasureContext();
    void ReleaseSurface();

    Kind m_kind;
    CDeviceCaps m_caps;
    std::string m_strPath;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    cairo_surface_t* m_measureSurface = nullptr;
    cairo_t* m_measureCr = nullptr;
    bool m_bInDoc = false;
    bool m_bInPage = false;
    bool m_bFailed = false;
    int m_nPage = 0;
    bool m_bClip = false;
    CRect m_clip;
    std::vector<std::string> m_written;
};
