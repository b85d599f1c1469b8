#include "app/TavelinView.h"

#include "app/TavelinDoc.h"

IMPLEMENT_DYNCREATE(CTavelinView, CView)

CTavelinView::CTavelinView() = default;

CTavelinDoc* CTavelinView::GetDocument() const {
    return static_cast<CTavelinDoc*>(CView::GetDocument());
}
