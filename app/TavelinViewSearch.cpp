// "条件を満たした入居者": the search form, the evaluation over the building store, the tree
// in its search-result mode, and the result dialog with the outputs of the hits.
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Env.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ListCtrl.h"
#include "search/SearchEval.h"
#include "search/SearchForm.h"
#include "search/SearchResult.h"
#include "toolkit/BoxProgress.h"

namespace {

const DWORD kListModeSearch = 0x30;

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
    result.m_strMessage = eval.GetCountText();
    result.DoModal();
}
