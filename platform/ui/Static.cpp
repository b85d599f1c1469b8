#include "platform/ui/Static.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Static", lpszText, dwStyle, rect, pParentWnd, nID);
}

HICON CStatic::SetIcon(HICON hIcon)
{
    if (!m_hWnd)
        return nullptr;
    HICON old = m_hWnd->Extra<CStaticState>().hIcon;
    m_hWnd->Extra<CStaticState>().hIcon = hIcon;
    return old;
}

HICON CStatic::GetIcon() const { return m_hWnd ? m_hWnd->Extra<CStaticState>().hIcon : nullptr; }

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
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
