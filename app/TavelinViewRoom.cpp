// The roads of one edit from the main view: a room through the room processing window, a
// building through the building menu window with its terms carried into the rooms.
#include "app/TavelinView.h"

#include "app/CarryTerms.h"
#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "editors/BldMenu.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "model/Room.h"
#include "platform/core/MessageBox.h"

namespace {

const DWORD kCheckFlag = 0x20000000;
// Bit of the application's m_dwModified: a page changed the document assignments.
const DWORD kDocAssignModified = 0x40;

CTavelinApp& App() {
    return *static_cast<CTavelinApp*>(AfxGetApp());
}

// The room's entry in the building's index takes the tenancy's summary; TRUE when any part
// of it changed.
BOOL CopyRoomSummary(CRoom& room, const CCust& cust) {
    BOOL bChanged = FALSE;
    auto copy = [&bChanged](auto& to, const auto& from) {
        if (to == from)
            return;
        to = from;
        bChanged = TRUE;
    };
    copy(room.m_strRoomNo, cust.m_res.m_strRoomNo);
    copy(room.m_strName, cust.m_strName);
    copy(room.m_dwFlags, StoredFlags(cust.m_dwFlags));
    copy(room.m_strMgmtNo, cust.m_strMgmtNo);
    return bChanged;
}

INT_PTR IndexOfTenant(const CBuilding& building, const void* pData) {
    for (INT_PTR i = 0; i < building.m_arrTenants.GetSize(); ++i)
        if (building.m_arrTenants[i] == pData)
            return i;
    return -1;
}

// A tenancy opened read-only keeps nothing of what was typed: it is read again from its file.
void DiscardReadOnlyEdits(CCust& cust) {
    cust.LoadFromFile();
    cust.m_bReadOnly = 0;
}

} // namespace

void CTavelinView::OnOpenItem(CTreeItem* pItem) {
    if (!pItem)
        return;
    CBuilding* pOwner = static_cast<CBuilding*>(pItem->m_pOwner);
    if (!pOwner) {
        OnToggleItem(pItem);
        return;
    }
    // A search row may carry its hit rather than its tenancy: the tenancy is read now.
    if (CCust* pCust = RowTenancy(pItem))
        OpenRoomMenu(pCust);
}

void CTavelinView::OpenRoomMenu(CCust* pCust, BOOL bStartGiven, int nStartCategory, int nStartTab) {
    CBuilding* pBuilding = theApp.FindBuildingOfCust(pCust, FALSE);
    if (!pBuilding)
        return;
    const INT_PTR nRoom = IndexOfTenant(*pBuilding, pCust);
    if (nRoom < 0)
        return;
    if (!pBuilding->LockTenant(static_cast<int>(nRoom)))
        return;
    if (IsDeletedFlags(pCust->m_dwFlags)) {
        if (AfxMessageBox("この部屋は削除されています。削除を取り消しますか？", MB_YESNO) !=
            IDYES) {
            pBuilding->UnlockTenant(pCust);
            return;
        }
        pCust->m_dwFlags = (pCust->m_dwFlags & ~RECORD_DELETED) | RECORD_MODIFIED;
    }
    s_pfnDailyUpdate(*pCust);

    CDlgMenu dlg(AfxGetMainWnd());
    dlg.m_pCust = pCust;
    dlg.m_bCheck = (pCust->m_dwFlags & kCheckFlag) ? TRUE : FALSE;
    dlg.m_bStartGiven = bStartGiven;
    dlg.m_nStartCategory = nStartCategory;
    dlg.m_nStartTab = nStartTab;
    if (dlg.DoModal() == IDOK) {
        StoreCustAfterMenu(pCust, pBuilding);
        SaveChangedDocAssignments();
        return;
    }
    // Cancel: what a category change stored is still written; the building is not touched.
    const BOOL bReadOnly = pCust->m_bReadOnly;
    pBuilding->UnlockTenant(pCust);
    if (bReadOnly)
        DiscardReadOnlyEdits(*pCust);
}

void CTavelinView::SaveChangedDocAssignments() {
    if (App().m_dwModified & kDocAssignModified)
        App().m_docAssignList.Save();
}

void CTavelinView::StoreCustAfterMenu(CCust* pCust, CBuilding* pBuilding) {
    // Opened read-only, the room writes nothing: neither the tenancy nor its summary in the
    // building.
    if (pCust->m_bReadOnly) {
        pBuilding->UnlockTenant(pCust);
        DiscardReadOnlyEdits(*pCust);
        return;
    }
    CTavelinDoc* pDoc = GetDocument();
    CBuilding* pLocked = nullptr;
    if (pDoc) {
        CBuildingStore& store = pDoc->m_buildingStore;
        pLocked = store.LockBuilding(store.IndexOf(pBuilding), TRUE, TRUE);
    }
    if (!pLocked) {
        pBuilding->UnlockTenant(pCust);
        return;
    }
    CBuildingStore& store = pDoc->m_buildingStore;
    const INT_PTR nRoom = IndexOfTenant(*pLocked, pCust);
    if (nRoom < 0 || nRoom >= pLocked->m_arrRooms.GetSize()) {
        AfxMessageBox("他のＰＣでこの部屋が削除された可能性があります。", MB_OK);
        pBuilding->UnlockTenant(pCust);
        store.UnlockBuilding(pLocked);
        return;
    }
    if (!pLocked->m_bReadOnly) {
        s_pfnDailyUpdate(*pCust);
        if (CopyRoomSummary(*pLocked->m_arrRooms[nRoom], *pCust))
            pLocked->m_dwFlags |= RECORD_MODIFIED;
        const int nRow = FindRowByData(pCust);
        if (nRow >= 0) {
            CTreeItem* pItem = GetRowItem(nRow);
            pItem->m_crBack = pCust->GetStateColor();
            SetItemText(pItem, 0, pCust->m_strMgmtNo, 1);
            SetItemText(pItem, 1, pCust->m_res.m_strRoomNo, 4);
            SetItemText(pItem, 2, (pCust->m_dwFlags & kCheckFlag) ? "◎" : "", 4);
            SetItemText(pItem, 3, pCust->m_strName.IsEmpty() ? CString("空室") : pCust->m_strName,
                        4);
            SetItemText(pItem, 4, GetStateText(pCust->m_dwFlags), 1);
        }
        RefreshBuildingRow(pLocked);
    }
    // The tenancy is written before the building; each file stays locked until its write.
    pLocked->UnlockTenant(pCust);
    pLocked->UpdateSettlement(TRUE);
    store.UnlockBuilding(pLocked);
}

void CTavelinView::OpenBuildingMenu(CBuilding* pBuilding) {
    if (IsDeletedFlags(pBuilding->m_dwFlags)) {
        if (AfxMessageBox("この建物は削除されていますが、削除を解除しますか", MB_YESNO) != IDYES)
            return;
        pBuilding->m_dwFlags = (pBuilding->m_dwFlags & ~RECORD_DELETED) | RECORD_MODIFIED;
    }
    const CARRY_ITEM_COUNTS counts = CountBuildingItems(*pBuilding);
    CBldMenu dlg;
    dlg.m_pBuilding = pBuilding;
    if (dlg.DoModal() != IDOK || !dlg.m_bChanged)
        return;
    if (!(theApp.m_nRights & 0x1)) {
        AfxMessageBox("操作許可がありません", MB_OK);
        return;
    }
    // Loads what is not cached yet and shows the load messages once.
    pBuilding->LoadTenants();
    CarryTermsIntoRooms(*pBuilding, dlg.m_dwChangeBits, counts);
}
