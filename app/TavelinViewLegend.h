#pragma once
// The strip under the main list that says what its row colours mean: a framed swatch and a
// caption per colour, as the bulk window's billing tab shows its own. The colours are asked
// of the functions that colour the rows, on a sample row of each kind, so the strip cannot
// drift from the list. It docks above the status bar and wraps onto more lines when the
// frame is narrow.
#include <vector>

#include "platform/core/String.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Rect.h"
#include "platform/ui/ControlBar.h"

class CDC;

class CTavelinViewLegend : public CControlBar {
    DECLARE_DYNAMIC(CTavelinViewLegend)
public:
    struct Entry {
        COLORREF crBack;
        CString strText;
    };
    struct Placed {
        CRect rcSwatch;
        CRect rcText;
    };
    enum { kSwatchWidth = 24, kSwatchHeight = 12, kGap = 4, kSpacing = 14, kMargin = 6 };

    CTavelinViewLegend() = default;

    // Docked at the bottom of the frame (above bars made before it).
    BOOL Create(CWnd* pFrame, UINT nID);
    // Building rows first, then room rows, in the order the stages follow.
    static std::vector<Entry> Entries();
    // Where each entry goes in a strip nWidth wide, measured on pDC with the strip's font;
    // nLines receives the number of lines used.
    static std::vector<Placed> LayOut(CDC* pDC, const std::vector<Entry>& entries, int nWidth,
                                      int& nLines);
    static int LineHeight(CDC* pDC);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // Draws the strip into a context of its client area (what its paint does).
    void Paint(CDC* pDC);

    CFont m_font;
    int m_nLines = 1;

protected:
    afx_msg void OnPaint();
    afx_msg LRESULT OnRelayout(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};
