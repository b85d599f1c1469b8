#pragma once
// The device context: one front end over the back ends of DCBackend.h (recording, files,
// memory bitmaps, the screen). It keeps the Windows state model: mapping mode with window
// and viewport origins and extents, the selected font, pen, brush and bitmap, text and
// background colours, background mode, current position, clipping, and a stack of saved
// states. Drawing calls take logical coordinates and reach the back end in device pixels.
//
// Text is measured by the back end: the recording one with a fixed table (half the
// character height for a single-byte character, the whole height for a double-byte one:
// 8 and 16 pixels at the 16-pixel default font), files and memory bitmaps with pango.
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DCBackend.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontFaces.h"
#include "platform/gdi/GdiCall.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Rgn.h"

typedef void* HDC;

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC();
    explicit CDC(std::unique_ptr<CDCBackend> backend);
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Gives the context a surface (replacing any) and resets its state.
    void AttachBackend(std::unique_ptr<CDCBackend> backend);
    CDCBackend* GetBackend() const { return m_backend.get(); }
    HDC GetSafeHdc() const { return m_backend ? const_cast<CDC*>(this) : nullptr; }
    BOOL DeleteDC();
    // A memory context that draws into the bitmap selected into it (with pango text).
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL IsPrinting() const { return m_bPrinting; }

    // Mapping.
    int SetMapMode(int nMapMode);
    int GetMapMode() const { return m_nMapMode; }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CPoint GetViewportOrg() const { return m_viewportOrg; }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint OffsetWindowOrg(int nWidth, int nHeight);
    CPoint GetWindowOrg() const { return m_windowOrg; }
    // Extents only change in MM_ISOTROPIC and MM_ANISOTROPIC; they return the old extent.
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    CSize GetViewportExt() const { return m_viewportExt; }
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    CSize GetWindowExt() const { return m_windowExt; }
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
    void DPtoLP(LPRECT lpRect) const;
    void DPtoLP(SIZE* lpSize) const;
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
    void LPtoDP(LPRECT lpRect) const;
    void LPtoDP(SIZE* lpSize) const;

    int GetDeviceCaps(int nIndex) const;

    // Colours and modes.
    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const { return m_crText; }
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const { return m_crBack; }
    int SetBkMode(int nBkMode);
    int GetBkMode() const { return m_nBkMode; }

    // Objects. Each returns the object selected before (a stock object of this context when
    // nothing else was), to be selected again when done.
    CFont* SelectObject(CFont* pFont);
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CBitmap* SelectObject(CBitmap* pBitmap);
    CGdiObject* SelectObject(CGdiObject* pObject);
    CGdiObject* SelectStockObject(int nIndex);
    CFont* GetCurrentFont() const { return m_pFont; }
    CPen* GetCurrentPen() const { return m_pPen; }
    CBrush* GetCurrentBrush() const { return m_pBrush; }
    CBitmap* GetCurrentBitmap() const { return m_pBitmap; }

    // Clipping (regions are in device units, clip rectangles in logical ones).
    int SelectClipRgn(CRgn* pRgn);
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);
    int GetClipBox(LPRECT lpRect) const;

    int SaveDC();
    BOOL RestoreDC(int nSavedDC);

    // Text.
    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    // Returns the height of the text in logical units; DT_CALCRECT only measures.
    int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    CSize GetTextExtent(LPCSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const;
    CSize GetOutputTextExtent(const CString& str) const { return GetTextExtent(str); }
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;

    // Shapes.
    // Sets the background colour to crColor as a lasting side effect, as the Windows call
    // does: text drawn afterwards in opaque mode has the fill colour behind it.
    void FillSolidRect(LPCRECT lpRect, COLORREF crColor);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor);
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    CPoint GetCurrentPosition() const { return m_currentPos; }
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);

    // Bitmaps: the source must be a memory context with a bitmap selected.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, DWORD dwRop);

    // Print jobs.
    int StartDoc(LPCSTR lpszDocName);
    int StartDoc(DOCINFO* lpDocInfo);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    BOOL m_bPrinting = FALSE;

private:
    struct State {
        int nMapMode;
        CPoint windowOrg, viewportOrg;
        CSize windowExt, viewportExt;
        COLORREF crText, crBack;
        int nBkMode;
        CPoint currentPos;
        CFont* pFont;
        CPen* pPen;
        CBrush* pBrush;
        LOGFONT font;
        LOGPEN pen;
        LOGBRUSH brush;
        bool bClip;
        CRect clip;
    };

    void ResetState();
    int MapX(int x) const;
    int MapY(int y) const;
    CPoint ToDevice(POINT p) const;
    CRect ToDevice(const RECT& r) const; // normalised
    int ScaleToDeviceX(int cx) const;
    int ScaleToDeviceY(int cy) const;
    int ScaleToLogicalX(int cx) const;
    int ScaleToLogicalY(int cy) const;
    CDeviceFont DeviceFont() const;
    CDevicePen DevicePen() const;
    CGdiCall NewCall(const char* name) const;
    void AddRect(CGdiCall& call, const RECT& r) const;
    void AddPoint(CGdiCall& call, POINT p) const;
    void ApplyClip();
    void DeviceFill(const CRect& rc, COLORREF cr);
    void DeviceFrame(const CRect& rc, const CDevicePen& pen);
    void DeviceText(CPoint topLeft, const CString& text, const CDeviceFont& font,
                    const RECT* lpClip);
    CGdiObject* StockObject(int nIndex);
    CPoint DPtoLPPoint(POINT p) const;
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, DWORD dwRop, const char* name);

    std::unique_ptr<CDCBackend> m_backend;
    int m_nMapMode = MM_TEXT;
    CPoint m_windowOrg, m_viewportOrg;
    CSize m_windowExt{1, 1}, m_viewportExt{1, 1};
    COLORREF m_crText = 0;
    COLORREF m_crBack = 0xFFFFFF;
    int m_nBkMode = OPAQUE;
    CPoint m_currentPos;
    CFont* m_pFont = nullptr;
    CPen* m_pPen = nullptr;
    CBrush* m_pBrush = nullptr;
    CBitmap* m_pBitmap = nullptr;
    // Copies of the selected objects: a context never reads an object after selecting it.
    LOGFONT m_font{};
    LOGPEN m_pen{};
    LOGBRUSH m_brush{};
    bool m_bClip = false;
    CRect m_clip; // device
    std::vector<State> m_saved;
    std::unique_ptr<CGdiObject> m_stock[DEFAULT_GUI_FONT + 1];
    bool m_bMemory = false;
    int m_nMemoryDpi = 96;
    std::unique_ptr<CBitmap> m_stockBitmap; // what a memory context holds before a bitmap
};
