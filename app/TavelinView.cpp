#include "app/TavelinView.h"

#include "app/TavelinDoc.h"
#include "model/Building.h"
#include "model/Room.h"

IMPLEMENT_DYNCREATE(CTavelinView, CTreeListView)

CTavelinView::CTavelinView() = default;

CTavelinDoc* CTavelinView::GetDocument() const {
    return static_cast<CTavelinDoc*>(CView::GetDocument());
}

void CTavelinView::OnInitialUpdate() {
    CTreeListView::OnInitialUpdate();
    CListCtrl& list = GetListCtrl();
    if (list.GetColumnCount() == 0) {
        list.InsertColumn(0, "物件", LVCFMT_LEFT, 260);
        list.InsertColumn(1, "管理番号", LVCFMT_LEFT, 90);
        list.InsertColumn(2, "入居者", LVCFMT_LEFT, 200);
    }
    BuildTree();
}

void CTavelinView::BuildTree() {
    DeleteAllItems();
    CTavelinDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    // One redraw for the whole tree rather than one per row.
    SetRedraw(FALSE);
    const CBuildingArray& buildings = pDoc->m_buildingStore.m_arrBuildings;
    for (INT_PTR i = 0; i < buildings.GetSize(); ++i) {
        CBuilding* pBuilding = buildings[i];
        CTreeItem* pItem = InsertItem(pBuilding->m_res.m_strBuildingName, 1, pBuilding, nullptr,
                                      0, FALSE, 0xFFFFFF, nullptr);
        SetItemText(pItem, 1, pBuilding->m_strMgmtNo, 1);
        for (INT_PTR j = 0; j < pBuilding->m_arrRooms.GetSize(); ++j) {
            CRoom* pRoom = pBuilding->m_arrRooms[j];
            CTreeItem* pChild = InsertItem(pRoom->m_strRoomNo, 1, pRoom, pBuilding,
                                           pRoom->m_strName.IsEmpty() ? 3 : 1, FALSE, 0xFFFFFF,
                                           pItem);
            SetItemText(pChild, 2, pRoom->m_strName, 1);
        }
    }
    SetRedraw(TRUE);
}

void CTavelinView::OnToggleItem(CTreeItem* pItem) {
    if (pItem->m_bExpanded)
        Collapse(pItem);
    else
        Expand(pItem);
}
