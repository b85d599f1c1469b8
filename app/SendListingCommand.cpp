// 編集 > 空室物件送信...: the listing upload, then the records it changed saved.
#include "app/SendWebKv.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "platform/core/MessageBox.h"

void CTavelinDoc::OnSendListing() {
    CTavelinApp& app = *static_cast<CTavelinApp*>(AfxGetApp());
    if (!(app.m_nRights & 0x200)) {
        AfxMessageBox("操作許可がありません");
        return;
    }
    {
        CSendWebKv dlg;
        dlg.m_pDoc = &m_buildingStore;
        dlg.m_nMode = 0;
        dlg.DoModal();
    }
    // Whatever the dialog's outcome: a failed preparation may have found coordinates, and
    // every accepted mail changed its rooms.
    CWaitCursor wait;
    SaveListingChanges(m_buildingStore);
}
