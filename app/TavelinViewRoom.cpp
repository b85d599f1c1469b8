// Scaffold: the room processing window and the building menu window join here.
#include "app/TavelinView.h"

void CTavelinView::OnOpenItem(CTreeItem* pItem) {
    OnToggleItem(pItem);
}

void CTavelinView::OpenBuildingMenu(CBuilding*) {}

void CTavelinView::StoreCustAfterMenu(CCust*, CBuilding*) {}
