/*
 * Creates static controls and keeps their icon and bitmap handles in the window's CStaticState.
 * The setters return the previous handle and delete nothing, so releasing pictures is left to the
 * caller.
 */
#include "platform/ui/Static.h"

#include "platform/ui/WindowObserver.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Static", lpszText, dwStyle, rect, pParentWnd, nID);
}

// Null means either that no icon was set before or that there is no window.
HICON CStatic::SetIcon(HICON hIcon)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_PAINT);
    if (!m_hWnd)
        return nullptr;
    HICON old = m_hWnd->Extra<CStaticState>().hIcon;
    m_hWnd->Extra<CStaticState>().hIcon = hIcon;
    return old;
}

HICON CStatic::GetIcon() const { return m_hWnd ? m_hWnd->Extra<CStaticState>().hIcon : nullptr; }

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_PAINT);
    if (!m_hWnd)
        return nullptr;
    HBITMAP old = m_hWnd->Extra<CStaticState>().hBitmap;
    m_hWnd->Extra<CStaticState>().hBitmap = hBitmap;
    Invalidate();
    return old;
}

HBITMAP CStatic::GetBitmap() const
{
    return m_hWnd ? m_hWnd->Extra<CStaticState>().hBitmap : nullptr;
}
