// "条件を満たした入居者": the search form, the evaluation over the building store, the tree
// in its search-result mode, and the result dialog with the outputs of the hits.
#include <utility>

#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/Room.h"
#include "model/TenancyWalk.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ListCtrl.h"
#include "search/SearchEval.h"
#include "search/SearchForm.h"
#include "search/SearchResult.h"
#include "toolkit/BoxProgress.h"

namespace {

const DWORD kListModeSearch = 0x30;
const DWORD kCheckFlag = 0x20000000;

} // namespace

void CTavelinView::OnSearch() {
    CSearchForm form;
    if (form.DoModal() != IDOK)
        return;
    CTavelinApp& app = *static_cast<CTavelinApp*>(AfxGetApp());
    app.m_env.m_dwOptions = (app.m_env.m_dwOptions & ~ENV_LIST_MODE_MASK) | kListModeSearch;
    CWaitCursor wait;
    CBuildingStore& store = GetDocument()->m_buildingStore;
    CSearchEval eval(form, store);
    if (!eval.Prepare())
        return;
    {
        // The main window takes no input while the box is up, as under a modal dialog, so
        // no command changes the store under the walk.
        CWnd* pOwner = GetParentFrame() ? static_cast<CWnd*>(GetParentFrame()) : this;
        const BOOL bReenable = pOwner != this && pOwner->IsWindowEnabled();
        CCancelProgress progress(pOwner, "入居者データを検索中です。しばらくお待ちください…",
                                 "検索", FALSE);
        if (bReenable)
            pOwner->EnableWindow(FALSE);
        eval.Run(&progress);
        progress.End();
        if (bReenable)
            pOwner->EnableWindow(TRUE);
    }
    // A building search finds no rooms: the tree keeps the rows of the search before.
    if (form.m_nKind != CSearchCond::kindBuilding)
        std::swap(m_searchHits, eval.m_hits);
    if (eval.m_bCancelled)
        AfxMessageBox("検索を中止しました。それまでに見つかったデータを表示します。",
                      MB_OK | MB_ICONINFORMATION);
    const CString strUnread = eval.GetUnreadText();
    if (!strUnread.IsEmpty())
        AfxMessageBox(strUnread, MB_OK | MB_ICONEXCLAMATION);
    FillTree();
    const BOOL bBuildings = form.m_nKind == CSearchCond::kindBuilding;
    if (bBuildings) {
        CListCtrl& list = GetListCtrl();
        int nFirst = -1;
        for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i) {
            if (!(store.m_arrBuildings[i]->m_dwFlags & hitBuilding))
                continue;
            const int nRow = FindRowByData(store.m_arrBuildings[i]);
            if (nRow < 0)
                continue;
            list.SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
            if (nFirst < 0)
                nFirst = nRow;
        }
        if (nFirst >= 0)
            SelectRow(nFirst);
    }
    // The hits stay marked in the store while the outputs read them.
    CSearchResult result(this);
    result.m_pStore = &store;
    result.m_bBuildingSearch = bBuildings;
    result.m_pHits = bBuildings ? nullptr : &m_searchHits;
    result.m_strMessage = eval.GetCountText();
    result.DoModal();
}

void CTavelinView::AddSearchRows(CBuilding* pBuilding, CTreeItem* pItem) {
    const std::vector<CSearchHits::Hit>* pHits = m_searchHits.Of(pBuilding->m_nBuildingId);
    if (!pHits)
        return;
    // Sorting touches every slot, which reads a building that gave its tenancies back: such
    // a building's rooms stay in the order the search met them.
    if (!HoldsNoTenancies(*pBuilding))
        SortRooms(pBuilding);
    const CCustArray& cache = pBuilding->m_arrTenants.Raw();
    for (INT_PTR i = 0; i < pBuilding->m_arrRooms.GetSize(); ++i) {
        CRoom* pRoom = pBuilding->m_arrRooms[i];
        const CSearchHits::Hit* pHit =
            m_searchHits.Find(pBuilding->m_nBuildingId, pRoom->m_nCustId);
        if (!pHit)
            continue;
        // A tenancy in memory (an open building's) shows as it stands now.
        CCust* pCust = i < cache.GetSize() ? cache.GetAt(i) : nullptr;
        if (pCust && pCust->m_nCustId == pRoom->m_nCustId) {
            InsertRoomRow(pBuilding, pItem, pCust, 1);
            continue;
        }
        // The row carries its hit, not the room entry: a building read again replaces its
        // room entries, never the search's hits.
        CTreeItem* pRow = InsertItem(pHit->strMgmtNo, 1, const_cast<CSearchHits::Hit*>(pHit),
                                     pBuilding, 1, FALSE, pHit->crState, pItem);
        SetItemText(pRow, 1, pHit->strRoomNo, 4);
        SetItemText(pRow, 2, (pHit->dwFlags & kCheckFlag) ? "◎" : "", 4);
        SetItemText(pRow, 3, pHit->strName.IsEmpty() ? CString("空室") : pHit->strName, 4);
        SetItemText(pRow, 4, GetStateText(pHit->dwFlags), 1);
    }
}

CCust* CTavelinView::RowTenancy(CTreeItem* pItem) {
    if (!pItem || !pItem->m_pParent)
        return nullptr;
    CBuilding* pOwner = static_cast<CBuilding*>(pItem->m_pOwner);
    if (!pOwner)
        return static_cast<CCust*>(pItem->m_pData);
    const CSearchHits::Hit* pHit = m_searchHits.HitAt(pItem->m_pData);
    for (INT_PTR i = 0; i < pOwner->m_arrRooms.GetSize(); ++i) {
        const CRoom* pRoom = pOwner->m_arrRooms[i];
        if (pHit ? pRoom->m_nCustId != pHit->nCustId : pRoom != pItem->m_pData)
            continue;
        // The first use of the cache reads what the building gave back; a slot still empty
        // is tried once more, from "BACKUP" if need be.
        if (i >= pOwner->m_arrTenants.GetSize() || !pOwner->m_arrTenants[i])
            pOwner->LoadTenants();
        CCust* pCust = i < pOwner->m_arrTenants.GetSize() ? pOwner->m_arrTenants[i] : nullptr;
        if (pCust)
            pItem->m_pData = pCust;
        return pCust;
    }
    // A hit whose room has left the building since stands for nothing.
    return pHit ? nullptr : static_cast<CCust*>(pItem->m_pData);
}
