/*
 * Reveals a line of text step by step, driven by a window timer. SetStatusText resets the count
 * and starts the timer, OnTimer raises m_nShown and invalidates, and Paint draws that many bytes
 * of the text. m_bTimer tells whether the timer runs and m_bDone whether the text is finished;
 * Paint reads both.
 */
#include "toolkit/StatusBox.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PaintDC.h"

IMPLEMENT_DYNAMIC(CStatusBox, CStatic)

BEGIN_MESSAGE_MAP(CStatusBox, CStatic)
    ON_WM_TIMER()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CStatusBox::~CStatusBox() { delete m_pFont; }

void CStatusBox::OnPaint()
{
    CPaintDC dc(this);
    Paint(&dc);
}

void CStatusBox::SetStatusText(LPCSTR lpszText)
{
    // A page shown again does not restart its hint.
    if (m_strText == lpszText)
        return;
    if (m_bTimer)
        KillTimer(kTimerId);
    m_strText = lpszText;
    m_bDone = FALSE;
    m_nShown = 0;
    SetTimer(kTimerId, 100);
    m_bTimer = TRUE;
}

void CStatusBox::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerId) {
        Default();
        return;
    }
    m_nShown += 2;
    // The timer stops one tick after the full text was requested: with 10 bytes, the ticks at 2 to
    // 10 repaint and the one at 12 ends it.
    if (m_strText.GetLength() < m_nShown) {
        m_bDone = TRUE;
        KillTimer(kTimerId);
        m_bTimer = FALSE;
    } else {
        Invalidate(TRUE);
    }
}

BOOL CStatusBox::DestroyWindow()
{
    if (m_bTimer) {
        KillTimer(kTimerId);
        m_bTimer = FALSE;
    }
    return CStatic::DestroyWindow();
}

void CStatusBox::Paint(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    int shown = m_nShown < 0 ? 0 : std::min(m_nShown, m_strText.GetLength());
    // Never cut a double-byte character in half.
    int cut = 0;
    // With 4 bytes to show of a single-byte letter and two double-byte characters, cut goes 1, 3
    // and stops, as 5 would pass 4.
    while (cut < shown) {
        int step = IsDBCSLeadByte(static_cast<BYTE>(m_strText[cut])) ? 2 : 1;
        if (cut + step > shown)
            break;
        cut += step;
    }
    CString visible = m_strText.Left(cut);

    CRect inner = rc;
    inner.DeflateRect(1, 1);
    pDC->FillSolidRect(&inner, 0x000000);
    if (!visible.IsEmpty()) {
        if (!m_pFont) {
            m_pFont = new CFont;
            m_pFont->CreatePointFont(120, "ＭＳ 明朝", pDC);
        }
        CFont* pOld = pDC->SelectObject(m_pFont);
        pDC->SetTextColor(m_crText);
        pDC->SetBkColor(0x000000);
        // Measuring the whole text, not the visible part, keeps the start fixed while it grows.
        CSize whole = pDC->GetTextExtent(m_strText);
        pDC->TextOut((rc.Width() - whole.cx) / 2, (rc.Height() - whole.cy) / 2, visible);
        pDC->SelectObject(pOld);
    }
    pDC->Draw3dRect(&rc, 0x808080, 0xFFFFFF);
    // Starts the reveal for a text put straight into m_strText; m_bDone keeps a finished one from
    // starting again.
    if (!m_bTimer && !m_bDone) {
        SetTimer(kTimerId, 100);
        m_bTimer = TRUE;
    }
}
