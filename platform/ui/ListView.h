#pragma once
// A view that is a list control: the frame's client area shows the document as a report
// list. GetListCtrl gives the list calls on the view's own window; notifications the list
// sends its frame come back to the view (ON_NOTIFY_REFLECT), owner-drawn rows to DrawItem.
#include "platform/ui/ListCtrl.h"
#include "platform/ui/View.h"

class CListView : public CView {
    DECLARE_DYNCREATE(CListView)
public:
    CListView() = default;
    ~CListView() override;

    CListCtrl& GetListCtrl() const;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnDraw(CDC* pDC) override {}

private:
    // A list object on the view's window that never takes its messages.
    class CAlias : public CListCtrl {
    public:
        ~CAlias() override { m_hWnd = nullptr; }
    };
    mutable CAlias m_list;
};
