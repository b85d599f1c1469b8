/*
 * Keeps equally sized images as pixel arrays with a transparency flag for each pixel, and draws
 * them through one routine. Cut slices a strip bitmap into images for both Add and Replace, and
 * ValidImage guards the methods that take an index. Draw and DrawEx only fill in arguments for
 * DrawIndirect, which copies the opaque runs of each row. Dragging is separate: its state lies in
 * the shared UI state, is set up by BeginDrag, updated by the other drag methods and cleared by
 * EndDrag.
 */
#include "platform/ui/ImageList.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/UiState.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace {

// 0x00RRGGBB pixel <-> COLORREF 0x00BBGGRR
uint32_t ToPixel(COLORREF cr)
{
    // Red and blue change places and green stays: the COLORREF 0x00332211 becomes the pixel
    // 0x00112233.
    return ((cr & 0xFFu) << 16) | (cr & 0xFF00u) | ((cr >> 16) & 0xFFu);
}
COLORREF ToColor(uint32_t px)
{
    return ((px >> 16) & 0xFFu) | (px & 0xFF00u) | ((px & 0xFFu) << 16);
}

// Averages each colour channel with integer division: 200 blended with 100 at 25 percent gives
// (200*75 + 100*25) / 100 = 175. percentWith must lie in 0 to 100, as the subtraction is done
// before the cast to unsigned. The top byte of the result is 0.
uint32_t Blend(uint32_t px, uint32_t with, int percentWith)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t a = (px >> shift) & 0xFFu;
        uint32_t b = (with >> shift) & 0xFFu;
        out |= ((a * static_cast<uint32_t>(100 - percentWith) + b * static_cast<uint32_t>(percentWith)) / 100)
               << shift;
    }
    return out;
}

} // namespace

CImageList::~CImageList() { DeleteImageList(); }

// Refuses to replace a list that is already there. nInitial only reserves memory; the image count
// starts at 0. A positive cx also matters later, since Cut divides by it.
BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    if (m_hImageList || cx <= 0 || cy <= 0)
        return FALSE;
    m_hImageList = new HIMAGELIST__;
    m_hImageList->cx = cx;
    m_hImageList->cy = cy;
    m_hImageList->nFlags = nFlags;
    m_hImageList->nGrow = nGrow;
    m_hImageList->images.reserve(nInitial > 0 ? static_cast<size_t>(nInitial) : 0);
    return TRUE;
}

// The bitmap is a strip whose height is the image height: 64x16 pixels with cx 16 make four 16x16
// images. With CLR_NONE the list gets no mask, so none of its pixels become transparent.
BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    CBitmap bmp;
    if (!AfxLoadBitmapResource(nBitmapID, &bmp) || cx <= 0)
        return FALSE;
    if (!Create(cx, bmp.Height(), crMask == CLR_NONE ? ILC_COLOR : ILC_MASK, 0, nGrow))
        return FALSE;
    if (Add(&bmp, crMask) < 0) {
        // Adding fails when the strip is narrower than one image. Dropping the empty list lets
        // Create be called again.
        DeleteImageList();
        return FALSE;
    }
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    CUiState& ui = AfxGetUiState();
    // The drag state holds the bare handle, so it must be cleared before the list is freed.
    if (ui.hDragList == m_hImageList)
        ui.hDragList = nullptr;
    delete m_hImageList;
    m_hImageList = nullptr;
    return TRUE;
}

// Takes ownership: DeleteImageList or the destructor will delete the list, so it must come from
// new, as in Create. Refused while another list is held.
BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    if (m_hImageList || !hImageList)
        return FALSE;
    m_hImageList = hImageList;
    return TRUE;
}

// Ownership passes to the caller; the destructor no longer frees the list.
HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}

// Appends the images to out and leaves the list itself untouched, so callers can give up without
// undoing anything. Only whole images count: a strip 50 wide with cx 16 gives 3, and the last 2
// columns are ignored.
BOOL CImageList::Cut(CBitmap* pbmImage, CBitmap* pbmMask, COLORREF crMask,
                     std::vector<HIMAGELIST__::Image>& out) const
{
    if (!m_hImageList || !pbmImage || pbmImage->Width() <= 0)
        return FALSE;
    const int cx = m_hImageList->cx;
    const int cy = m_hImageList->cy;
    // The mask is read at the same coordinates as the image, so it has to cover it.
    if (pbmMask && (pbmMask->Width() < pbmImage->Width() || pbmMask->Height() < pbmImage->Height()))
        return FALSE;
    const bool masked = (m_hImageList->nFlags & ILC_MASK) != 0;
    const int count = pbmImage->Width() / cx;
    for (int n = 0; n < count; ++n) {
        HIMAGELIST__::Image img;
        img.pixels.assign(static_cast<size_t>(cx) * cy, 0);
        img.transparent.assign(static_cast<size_t>(cx) * cy, false);
        // Rows missing from a low bitmap stay 0 and opaque; rows beyond cy are ignored.
        for (int y = 0; y < cy && y < pbmImage->Height(); ++y) {
            for (int x = 0; x < cx; ++x) {
                size_t i = static_cast<size_t>(y) * cx + x;
                uint32_t px = pbmImage->GetPixel(n * cx + x, y);
                bool clear = false;
                // A mask bitmap takes precedence over the mask colour. Any non-black mask pixel
                // means transparent, while the mask colour must match exactly.
                if (pbmMask)
                    clear = (pbmMask->GetPixel(n * cx + x, y) & 0xFFFFFFu) != 0;
                else if (crMask != CLR_NONE)
                    clear = px == ToPixel(crMask);
                img.pixels[i] = px;
                // The flag counts only in a list made with ILC_MASK. The pixel's colour is stored
                // either way, so GetPixel still returns it.
                img.transparent[i] = masked && clear;
            }
        }
        out.push_back(std::move(img));
    }
    return count > 0;
}

// Returns the index of the first new image: adding a strip of 3 to a list of 5 returns 5 and fills
// 5 to 7.
int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    std::vector<HIMAGELIST__::Image> images;
    if (!Cut(pbmImage, pbmMask, CLR_NONE, images))
        return -1;
    int first = GetImageCount();
    for (auto& img : images)
        m_hImageList->images.push_back(std::move(img));
    return first;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    std::vector<HIMAGELIST__::Image> images;
    if (!Cut(pbmImage, nullptr, crMask, images))
        return -1;
    int first = GetImageCount();
    for (auto& img : images)
        m_hImageList->images.push_back(std::move(img));
    return first;
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    std::vector<HIMAGELIST__::Image> images;
    if (!ValidImage(nImage) || !Cut(pbmImage, pbmMask, CLR_NONE, images))
        return FALSE;
    // Cut succeeds only with at least one image, so front() exists; further images in the strip
    // are dropped.
    m_hImageList->images[static_cast<size_t>(nImage)] = std::move(images.front());
    return TRUE;
}

// -1 empties the list but keeps its size and colours. Removing one image moves those after it down
// by one, so indexes held elsewhere shift.
BOOL CImageList::Remove(int nImage)
{
    if (m_hImageList && nImage == -1) {
        m_hImageList->images.clear();
        return TRUE;
    }
    if (!ValidImage(nImage))
        return FALSE;
    m_hImageList->images.erase(m_hImageList->images.begin() + nImage);
    return TRUE;
}

int CImageList::GetImageCount() const
{
    return m_hImageList ? static_cast<int>(m_hImageList->images.size()) : 0;
}

// Growing adds black, opaque images; shrinking drops them from the end.
BOOL CImageList::SetImageCount(UINT uNewCount)
{
    if (!m_hImageList)
        return FALSE;
    HIMAGELIST__::Image blank;
    size_t n = static_cast<size_t>(m_hImageList->cx) * m_hImageList->cy;
    blank.pixels.assign(n, 0);
    blank.transparent.assign(n, false);
    m_hImageList->images.resize(uNewCount, blank);
    return TRUE;
}

// TRUE also promises that the list exists, which lets callers use m_hImageList without another
// check.
BOOL CImageList::ValidImage(int nImage) const
{
    return m_hImageList && nImage >= 0 && nImage < GetImageCount();
}

BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* p) const
{
    if (!ValidImage(nImage) || !p)
        return FALSE;
    p->hbmImage = nullptr;
    p->hbmMask = nullptr;
    p->Unused1 = p->Unused2 = 0;
    // The rectangle is as if the images lay side by side in one strip: with cx 16, image 2 spans
    // 32 to 48.
    p->rcImage = CRect(nImage * m_hImageList->cx, 0, (nImage + 1) * m_hImageList->cx,
                       m_hImageList->cy);
    return TRUE;
}

BOOL CImageList::GetIconSize(int* cx, int* cy) const
{
    if (!m_hImageList)
        return FALSE;
    *cx = m_hImageList->cx;
    *cy = m_hImageList->cy;
    return TRUE;
}

// CLR_NONE is returned without a list, but it is also a valid setting, under which transparent
// pixels stay clear when drawn.
COLORREF CImageList::SetBkColor(COLORREF cr)
{
    if (!m_hImageList)
        return CLR_NONE;
    COLORREF old = m_hImageList->crBk;
    m_hImageList->crBk = cr;
    return old;
}

COLORREF CImageList::GetBkColor() const { return m_hImageList ? m_hImageList->crBk : CLR_NONE; }

COLORREF CImageList::GetPixel(int nImage, int x, int y) const
{
    if (!ValidImage(nImage) || x < 0 || y < 0 || x >= m_hImageList->cx || y >= m_hImageList->cy)
        return CLR_NONE;
    return ToColor(m_hImageList->images[static_cast<size_t>(nImage)]
                       .pixels[static_cast<size_t>(y) * m_hImageList->cx + x]);
}

BOOL CImageList::IsTransparent(int nImage, int x, int y) const
{
    if (!ValidImage(nImage) || x < 0 || y < 0 || x >= m_hImageList->cx || y >= m_hImageList->cy)
        return FALSE;
    return m_hImageList->images[static_cast<size_t>(nImage)]
        .transparent[static_cast<size_t>(y) * m_hImageList->cx + x];
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return DrawIndirect(pDC, nImage, pt, CSize(0, 0), CPoint(0, 0), nStyle);
}

BOOL CImageList::DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg,
                        UINT nStyle)
{
    return DrawIndirect(pDC, nImage, pt, sz, CPoint(0, 0), nStyle, 0x00CC0020, clrBk, clrFg);
}

// sz and ptOrigin choose a part of the image; nothing is stretched. A size of 0 means the full
// size, then cut to what lies right of and below the origin: with cx 16 and origin 10, the width
// is 6.
BOOL CImageList::DrawIndirect(CDC* pDC, int nImage, POINT pt, SIZE sz, POINT ptOrigin,
                              UINT fStyle, DWORD dwRop, COLORREF rgbBack, COLORREF rgbFore)
{
    if (!pDC || !ValidImage(nImage))
        return FALSE;
    const HIMAGELIST__::Image& img = m_hImageList->images[static_cast<size_t>(nImage)];
    const int cx = m_hImageList->cx;
    const int cy = m_hImageList->cy;
    int w = sz.cx > 0 ? sz.cx : cx;
    int h = sz.cy > 0 ? sz.cy : cy;
    if (ptOrigin.x < 0 || ptOrigin.y < 0 || ptOrigin.x >= cx || ptOrigin.y >= cy)
        return FALSE;
    w = w < cx - ptOrigin.x ? w : cx - ptOrigin.x;
    h = h < cy - ptOrigin.y ? h : cy - ptOrigin.y;
    COLORREF back = rgbBack == CLR_DEFAULT ? m_hImageList->crBk : rgbBack;
    // With no background colour, or when the style asks for it, transparent pixels are skipped;
    // otherwise they are painted in the background colour.
    bool keepClear = (fStyle & ILD_TRANSPARENT) || back == CLR_NONE;
    // ILD_BLEND50 wins when both blend bits are set.
    int blend = (fStyle & ILD_BLEND50) ? 50 : ((fStyle & ILD_BLEND25) ? 25 : 0);
    uint32_t highlight = ToPixel(rgbFore == CLR_DEFAULT || rgbFore == CLR_NONE
                                     ? GetSysColor(COLOR_HIGHLIGHT)
                                     : rgbFore);
    // The part to draw, as it lands: transparent pixels that stay clear are left out, row
    // by row, so what lies below shows through.
    CBitmap part;
    if (!part.CreateCompatibleBitmap(nullptr, w, h))
        return FALSE;
    std::vector<bool> clear(static_cast<size_t>(w) * h, false);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t src = static_cast<size_t>(y + ptOrigin.y) * cx + x + ptOrigin.x;
            size_t dst = static_cast<size_t>(y) * w + x;
            uint32_t px = img.pixels[src];
            if (img.transparent[src]) {
                if (keepClear) {
                    clear[dst] = true;
                    continue;
                }
                px = ToPixel(back);
            }
            // A filled-in background pixel is blended too, so the highlight covers the whole
            // rectangle when nothing stays clear.
            part.Pixels()[dst] = blend ? Blend(px, highlight, blend) : px;
        }
    }
    CDC mem;
    if (!mem.CreateCompatibleDC(pDC))
        return FALSE;
    CBitmap* old = mem.SelectObject(&part);
    for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x < w) {
            // Skips clear pixels, then gathers an opaque run to copy in one call: in a row of 6
            // with pixels 0, 1 and 5 clear, a single copy starts at 2 and is 3 wide. A row that is
            // all clear copies nothing.
            while (x < w && clear[static_cast<size_t>(y) * w + x])
                ++x;
            int start = x;
            while (x < w && !clear[static_cast<size_t>(y) * w + x])
                ++x;
            if (x > start)
                pDC->BitBlt(pt.x + start, pt.y + y, x - start, 1, &mem, start, y, 0x00CC0020);
        }
    }
    // The earlier bitmap goes back in before mem and part are destroyed, as a bitmap should not be
    // freed while selected into a DC.
    mem.SelectObject(old);
    return TRUE;
}

// There is one drag state for all lists, so a new drag replaces an earlier one. The image stays
// hidden until DragEnter, and the list must live on during the drag because only its handle is
// kept.
BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot)
{
    if (!ValidImage(nImage))
        return FALSE;
    CUiState& ui = AfxGetUiState();
    ui.hDragList = m_hImageList;
    ui.nDragImage = nImage;
    ui.ptDragHotSpot = ptHotSpot;
    ui.bDragShown = FALSE;
    return TRUE;
}

BOOL CImageList::DragEnter(CWnd*, CPoint point)
{
    CUiState& ui = AfxGetUiState();
    if (!ui.hDragList)
        return FALSE;
    ui.ptDrag = point;
    ui.bDragShown = TRUE;
    return TRUE;
}

BOOL CImageList::DragMove(CPoint pt)
{
    CUiState& ui = AfxGetUiState();
    if (!ui.hDragList)
        return FALSE;
    ui.ptDrag = pt;
    return TRUE;
}

// Only hides the image; list, index and position remain, so DragEnter can show it again in the
// next window.
BOOL CImageList::DragLeave(CWnd*)
{
    AfxGetUiState().bDragShown = FALSE;
    return TRUE;
}

BOOL CImageList::DragShowNolock(BOOL bShow)
{
    AfxGetUiState().bDragShown = bShow;
    return TRUE;
}

// Forgets the list without deleting it; it still belongs to its CImageList. -1 is an index
// ValidImage refuses.
void CImageList::EndDrag()
{
    CUiState& ui = AfxGetUiState();
    ui.hDragList = nullptr;
    ui.nDragImage = -1;
    ui.bDragShown = FALSE;
}

// The handle is null when no drag is on, though the last position is written to pPoint even then.
// The caller must not delete the list.
HIMAGELIST CImageList::GetDragImageList(POINT* pPoint)
{
    CUiState& ui = AfxGetUiState();
    if (pPoint)
        *pPoint = ui.ptDrag;
    return ui.hDragList;
}
