// The bulk-processing window opened from the main view.
#include "app/BulkMenu.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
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
    // Nothing is read ahead for the window: its tabs read the tenancies through the walk and
    // give them back, and it gives back whatever is still read when it closes.
    {
        CBulkMenu dlg(&store);
        dlg.DoModal();
    }
    // The window's commands changed bills and stages the tree shows.
    FillTree();
}
