#pragma once
// A list of same-sized images with their transparency masks, as lists, trees, tabs and tool
// bars show them. Images come from bitmaps (a resource or one drawn in code), are cut into
// pieces of the list's width, and are drawn onto any device context.
#include <vector>

#include "platform/core/Object.h"
#include "platform/gdi/Rect.h"
#include "platform/ui/Messages.h"

class CBitmap;
class CDC;
class CWnd;

#define ILC_MASK 0x0001u
#define ILC_COLOR 0x0000u
#define ILC_COLORDDB 0x00FEu
#define ILC_COLOR4 0x0004u
#define ILC_COLOR8 0x0008u
#define ILC_COLOR16 0x0010u
#define ILC_COLOR24 0x0018u
#define ILC_COLOR32 0x0020u

#define ILD_NORMAL 0x0000u
#define ILD_TRANSPARENT 0x0001u
#define ILD_BLEND25 0x0002u
#define ILD_FOCUS ILD_BLEND25
#define ILD_BLEND50 0x0004u
#define ILD_SELECTED ILD_BLEND50
#define ILD_BLEND ILD_BLEND50
#define ILD_MASK 0x0010u

#ifndef CLR_NONE
#define CLR_NONE 0xFFFFFFFFu
#endif
#ifndef CLR_DEFAULT
#define CLR_DEFAULT 0xFF000000u
#endif

struct IMAGEINFO {
    HBITMAP hbmImage;
    HBITMAP hbmMask;
    int Unused1;
    int Unused2;
    RECT rcImage; // the image's place in the list's strip of images
};

// The list itself: images of cx by cy pixels, 0x00RRGGBB, top row first.
struct HIMAGELIST__ {
    struct Image {
        std::vector<uint32_t> pixels;
        std::vector<bool> transparent;
    };
    int cx = 0;
    int cy = 0;
    UINT nFlags = 0;
    int nGrow = 0;
    COLORREF crBk = CLR_NONE;
    std::vector<Image> images;
};
typedef HIMAGELIST__* HIMAGELIST;

class CImageList : public CObject {
    DECLARE_DYNCREATE(CImageList)
public:
    CImageList() = default;
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // From a bitmap of the resources cut into images cx wide; crMask (or CLR_NONE) is the
    // colour that becomes transparent.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL DeleteImageList();
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();

    // Each returns the index of the first image added, or -1. The bitmap is cut into as
    // many images as its width holds; a mask bitmap marks transparent pixels white.
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(CBitmap* pbmImage, COLORREF crMask);
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    BOOL Remove(int nImage); // -1 removes every image
    int GetImageCount() const;
    BOOL SetImageCount(UINT uNewCount);
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const;
    BOOL GetIconSize(int* cx, int* cy) const;
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const;

    // Draws the image with its top-left corner at pt. Transparent pixels are left alone
    // with ILD_TRANSPARENT, or when the background colour is CLR_NONE; otherwise they show
    // the background colour. ILD_BLEND50 / ILD_BLEND25 mix the image with the highlight
    // colour, as a selected or drop-target image looks.
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
    // Draws only sz of the image (0 for the whole), starting at ptOrigin within it.
    BOOL DrawIndirect(CDC* pDC, int nImage, POINT pt, SIZE sz, POINT ptOrigin,
                      UINT fStyle = ILD_NORMAL, DWORD dwRop = 0x00CC0020, COLORREF rgbBack = CLR_DEFAULT,
                      COLORREF rgbFore = CLR_DEFAULT);
    BOOL DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg,
                UINT nStyle);

    // The pixel of an image as a COLORREF, and whether it is transparent (for tests and for
    // the window back end).
    COLORREF GetPixel(int nImage, int x, int y) const;
    BOOL IsTransparent(int nImage, int x, int y) const;

    // Drag images. Headless the image is not shown; the model keeps which image is dragged
    // and where, so the drag runs the same way.
    BOOL BeginDrag(int nImage, CPoint ptHotSpot);
    static BOOL DragEnter(CWnd* pWndLock, CPoint point);
    static BOOL DragMove(CPoint pt);
    static BOOL DragLeave(CWnd* pWndLock);
    static BOOL DragShowNolock(BOOL bShow);
    static void EndDrag();
    // The list being dragged (NULL when no drag runs) and the point it is shown at.
    static HIMAGELIST GetDragImageList(POINT* pPoint = nullptr);

private:
    BOOL ValidImage(int nImage) const;
    BOOL Cut(CBitmap* pbmImage, CBitmap* pbmMask, COLORREF crMask, std::vector<HIMAGELIST__::Image>& out) const;
};
