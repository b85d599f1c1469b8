/*
 * Makes a view's window a list control and lends out a CListCtrl that shares its handle without
 * owning it.
 */
#include "platform/ui/ListView.h"

IMPLEMENT_DYNCREATE(CListView, CView)

CListView::~CListView() { m_list.m_hWnd = nullptr; }

CListCtrl& CListView::GetListCtrl() const
{
    // Copied on each call, so the list object follows the view's current handle.
    m_list.m_hWnd = m_hWnd;
    return m_list;
}

BOOL CListView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = "SysListView32";
    return CView::PreCreateWindow(cs);
}

BOOL CListView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CView::OnChildNotify(message, wParam, lParam, pResult);
}
