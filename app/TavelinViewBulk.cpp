// The bulk-processing window opened from the main view.
#include "app/BulkMenu.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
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
    // The list is worked out from memory: every tenancy is read once, here.
    store.LoadTenantsOfAll();
    CBulkMenu dlg(&store);
    dlg.DoModal();
    // The window's commands changed bills and stages the tree shows.
    FillTree();
}
