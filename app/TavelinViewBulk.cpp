// The bulk-processing window opened from the main view.
#include "app/BulkMenu.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/TenancyWalk.h"
#include "platform/core/MessageBox.h"

void CTavelinView::OnBatch() {
    CTavelinDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    CBuildingStore& store = pDoc->m_buildingStore;
    if (store.m_arrBuildings.GetSize() == 0) {
        AfxMessageBox("先に物件登録を行ってください", MB_OK);
        return;
    }
    // The list is worked out from memory: every tenancy is read once, here, and what was
    // read for the window goes back once it is closed, but for the buildings open in the tree.
    CTenancyWalk walk(store.m_arrBuildings, CTenancyWalk::readEmpty);
    for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i)
        walk.Load(i);
    {
        CBulkMenu dlg(&store);
        dlg.DoModal();
    }
    walk.End([](const CBuilding& building) {
        return (building.m_dwFlags & CBuilding::flagSearchMark) != 0;
    });
    // The window's commands changed bills and stages the tree shows.
    FillTree();
}
