/*
 * Fits one line of text into a field by measuring it and selecting smaller fonts while it is too
 * wide. Each drawing function builds a CFitFont at the wanted size, measures with Measure, goes
 * through Smaller and Resize in a loop, and draws from the last width measured. The font object
 * has to live until after TextOut, since its destructor puts the old font back. The three
 * functions differ in their fit tests, steps and starting x.
 */
#include "toolkit/PrintFit.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/DC.h"

namespace {

const char* const kFitFace = "ＭＳ 明朝";

// Holds the created font selected for as long as the fitting runs, and puts the context's
// own font back before deleting ours.
class CFitFont {
public:
    CFitFont(CDC* pDC, int nSize) : m_pDC(pDC) { Create(nSize); }
    ~CFitFont() { Release(); }
    void Resize(int nSize) {
        Release();
        Create(nSize);
    }

private:
    void Create(int nSize) {
        m_font.CreatePointFont(nSize, kFitFace, m_pDC);
        m_pOld = m_pDC->SelectObject(&m_font);
    }
    // The old font is selected first because GDI cannot delete a font that is still selected.
    // Resize relies on this before it creates the next one in the same m_font.
    void Release() {
        m_pDC->SelectObject(m_pOld);
        m_font.DeleteObject();
    }

    CDC* m_pDC;
    CFont m_font;
    CFont* m_pOld = nullptr;
};

int Measure(CDC* pDC, LPCSTR lpszText) {
    return pDC->GetTextExtent(lpszText, static_cast<int>(strlen(lpszText))).cx;
}

// Two device pixels in logical units, horizontally.
int Margin(CDC* pDC) {
    CSize m(2, 2);
    pDC->DPtoLP(&m);
    return m.cx;
}

int Smaller(int nSize, int nStep) {
    return std::max(nSize - nStep, kMinFitPointSize);
}

} // namespace

void DrawTextFitCenter(CDC* pDC, int x, int y, int nWidth, LPCSTR lpszText, int nSize) {
    if (!pDC || !lpszText)
        return;
    CFitFont font(pDC, nSize);
    int t = Measure(pDC, lpszText);
    // At width 100 a text of 99 gives 1 / 2 = 0 and is shrunk, yet inside the loop a result of 0
    // is enough to stop.
    if ((nWidth - t) / 2 <= 0) {
        while (nSize > kMinFitPointSize) {
            nSize = Smaller(nSize, 5);
            font.Resize(nSize);
            t = Measure(pDC, lpszText);
            if ((nWidth - t) / 2 >= 0)
                break;
        }
    }
    pDC->TextOut(x + (nWidth - t) / 2, -y, lpszText, static_cast<int>(strlen(lpszText)));
}

void DrawTextFitLeft(CDC* pDC, int x, int y, int nWidth, LPCSTR lpszText, int nSize) {
    if (!pDC || !lpszText)
        return;
    int m = Margin(pDC);
    CFitFont font(pDC, nSize);
    int t = Measure(pDC, lpszText);
    int left = m;
    if (!(t < nWidth - m)) {
        left = 1;
        // The first step is a whole point and later ones half a point: 120 becomes 110, then 105,
        // then 100.
        int step = 10;
        while (nSize > kMinFitPointSize) {
            nSize = Smaller(nSize, step);
            step = 5;
            font.Resize(nSize);
            t = Measure(pDC, lpszText);
            if (t <= nWidth - m)
                break;
        }
    }
    pDC->TextOut(x + left, -y, lpszText, static_cast<int>(strlen(lpszText)));
}

void DrawTextFitRight(CDC* pDC, int x, int y, int nWidth, LPCSTR lpszText, int nSize) {
    if (!pDC || !lpszText)
        return;
    int m = Margin(pDC);
    CFitFont font(pDC, nSize);
    int t = Measure(pDC, lpszText);
    if (!(nWidth - t - m > 1)) {
        while (nSize > kMinFitPointSize) {
            nSize = Smaller(nSize, 5);
            font.Resize(nSize);
            t = Measure(pDC, lpszText);
            if (nWidth - t - m >= 1)
                break;
        }
    }
    pDC->TextOut(x + nWidth - t - m, -y, lpszText, static_cast<int>(strlen(lpszText)));
}
