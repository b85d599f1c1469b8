#pragma once
// The guide line of the building menu and room processing windows: each page puts its hint
// here and the text is revealed one double-byte character every 100 milliseconds, in red on
// black, already in its final centred place.
#include "platform/ui/Static.h"

class CDC;
class CFont;

class CStatusBox : public CStatic {
    DECLARE_DYNAMIC(CStatusBox)
public:
    CStatusBox() = default;
    ~CStatusBox() override;

    void SetStatusText(LPCSTR lpszText);
    BOOL DestroyWindow() override;
    // Draws the box into a device context of its client area (what its paint does).
    void Paint(CDC* pDC);

    CString m_strText;
    CFont* m_pFont = nullptr;
    COLORREF m_crText = 0x0000FF;
    int m_nShown = 0;
    BOOL m_bDone = FALSE;
    BOOL m_bTimer = FALSE;

    static const UINT_PTR kTimerId = 1001;

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
