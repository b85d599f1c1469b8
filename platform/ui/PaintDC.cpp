/*
 * Decides where the drawing of a window's device context ends up. AfxPaintWindow puts the
 * destination in the shared UI state and sends WM_PAINT, and a CWindowDC constructed meanwhile
 * forwards its primitives to the destination's back end. A context constructed while no
 * destination is set draws into a recording back end of its own.
 */
#include "platform/ui/PaintDC.h"

#include "platform/gdi/RecordingBackend.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Wnd.h"

namespace {

// Hands every primitive to the surface of the context being painted into; the window's
// own context keeps its own selected objects and mapping.
class CForwardingBackend : public CDCBackend {
public:
    explicit CForwardingBackend(CDCBackend* target) : m_target(target) {}
    CDeviceCaps GetCaps() const override { return m_target->GetCaps(); }
    void FillRect(const RECT& rc, COLORREF cr) override { m_target->FillRect(rc, cr); }
    void DrawLine(POINT from, POINT to, const CDevicePen& pen) override
    {
        m_target->DrawLine(from, to, pen);
    }
    void DrawString(POINT topLeft, const CString& text, const CDeviceFont& font, COLORREF crText,
                    const RECT* lpClip) override
    {
        m_target->DrawString(topLeft, text, font, crText, lpClip);
    }
    CSize MeasureString(const CString& text, const CDeviceFont& font) override
    {
        return m_target->MeasureString(text, font);
    }
    void GetFontMetrics(const CDeviceFont& font, TEXTMETRIC* pMetrics) override
    {
        m_target->GetFontMetrics(font, pMetrics);
    }
    void DrawBitmap(const CBitmap& bitmap, const RECT& src, const RECT& dst) override
    {
        m_target->DrawBitmap(bitmap, src, dst);
    }
    void SetClip(const RECT* lpClip) override { m_target->SetClip(lpClip); }
    void OnCall(const CGdiCall& call) override { m_target->OnCall(call); }

private:
    // Not owned: the context painted into has to outlive the one that forwards to it.
    CDCBackend* m_target;
};

// Runs once, when the context is constructed, so a later change of pPaintTarget does not redirect
// a context that already exists.
std::unique_ptr<CDCBackend> SurfaceFor()
{
    CDC* target = AfxGetUiState().pPaintTarget;
    if (target && target->GetBackend())
        return std::make_unique<CForwardingBackend>(target->GetBackend());
    return std::make_unique<CRecordingBackend>();
}

} // namespace

CWindowDC::CWindowDC(CWnd* pWnd) : CDC(SurfaceFor()), m_pWnd(pWnd) {}

CPaintDC::CPaintDC(CWnd* pWnd) : CWindowDC(pWnd)
{
    m_ps.hdc = GetSafeHdc();
    m_ps.fErase = FALSE;
    m_ps.rcPaint = CRect();
    if (pWnd && pWnd->GetSafeHwnd()) {
        HWND h = pWnd->GetSafeHwnd();
        // The part waiting to be painted (the screen's update area while it paints).
        if (h->rcInvalid.IsRectEmpty())
            pWnd->GetClientRect(&m_ps.rcPaint);
        else
            m_ps.rcPaint = h->rcInvalid;
        // Cleared only after rcPaint has taken its copy; the other way round each paint would
        // cover the whole client area.
        h->bInvalid = FALSE;
        h->rcInvalid.SetRectEmpty();
    }
}

void AfxPaintWindow(CWnd* pWnd, CDC* pDC)
{
    if (!pWnd || !pWnd->GetSafeHwnd())
        return;
    CUiState& ui = AfxGetUiState();
    // Kept and put back so that painting one window from within another's WM_PAINT leaves the
    // outer destination in place.
    CDC* previous = ui.pPaintTarget;
    ui.pPaintTarget = pDC;
    pWnd->SendMessage(WM_PAINT);
    ui.pPaintTarget = previous;
}

CDC* AfxGetPaintTarget() { return AfxGetUiState().pPaintTarget; }
