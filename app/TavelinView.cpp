#include "app/TavelinView.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "app/DocDialogs.h"
#include "app/MainFrame.h"
#include "app/SendMail.h"
#include "app/TainouCond.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/VersionCheck.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/DailyTrial.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "model/Room.h"
#include "model/TenancyBatch.h"
#include "model/TenancyWalk.h"
#include "platform/core/MessageBox.h"
#include "platform/io/FileSystem.h"
#include "platform/io/RecordWrite.h"
#include "platform/io/UserPath.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"
#include "resources/tavelin/main_ids.h"
#include "search/JumpCond.h"
#include "toolkit/ProcessDlg.h"

IMPLEMENT_DYNCREATE(CTavelinView, CTreeListView)

BEGIN_MESSAGE_MAP(CTavelinView, CTreeListView)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_COMMAND(ID_OPEN_MENU, OnOpenMenu)
ON_COMMAND(ID_ADD_ROOM, OnAddRoom)
ON_COMMAND(ID_DELETE_ROWS, OnDelete)
ON_COMMAND(ID_MOVE_ROOM, OnMoveRoom)
ON_COMMAND(ID_REFRESH, OnRefresh)
ON_COMMAND(ID_NEW_BUILDING, OnNewProperty)
ON_COMMAND(ID_SHOW_ALL, OnShowAll)
ON_COMMAND(ID_SHOW_VACANT, OnShowVacant)
ON_COMMAND(ID_SHOW_ARREARS, OnShowArrears)
ON_COMMAND(ID_FILE_PROPERTY, OnFileProperties)
ON_COMMAND(ID_RESTORE_AUTO_BACKUP, OnRestoreAutoBackup)
ON_COMMAND(ID_RESTORE_FROM_ZIP, OnRestoreFromZip)
ON_COMMAND(ID_REBUILD_BUILDING, OnRebuildBuilding)
ON_COMMAND(ID_NEXT_JOB, OnNextJob)
ON_COMMAND(ID_SEND_TO_SUPPORT, OnSendToSupport)
ON_COMMAND(ID_CHECK_UPDATE, OnCheckVersion)
ON_COMMAND(ID_BATCH, OnBatch)
ON_UPDATE_COMMAND_UI(ID_NEW_BUILDING, OnUpdateNewProperty)
ON_UPDATE_COMMAND_UI(ID_REFRESH, OnUpdateRefresh)
ON_UPDATE_COMMAND_UI(ID_OPEN_MENU, OnUpdateRowCommand)
ON_UPDATE_COMMAND_UI(ID_ADD_ROOM, OnUpdateRowCommand)
ON_UPDATE_COMMAND_UI(ID_DELETE_ROWS, OnUpdateRefresh)
ON_UPDATE_COMMAND_UI(ID_MOVE_ROOM, OnUpdateRowCommand)
ON_UPDATE_COMMAND_UI(ID_SHOW_ALL, OnUpdateRefresh)
ON_UPDATE_COMMAND_UI(ID_SHOW_VACANT, OnUpdateRefresh)
ON_UPDATE_COMMAND_UI(ID_FILE_PROPERTY, OnUpdateRefresh)
ON_UPDATE_COMMAND_UI(ID_RESTORE_AUTO_BACKUP, OnUpdateRowCommand)
ON_UPDATE_COMMAND_UI(ID_RESTORE_FROM_ZIP, OnUpdateRowCommand)
ON_UPDATE_COMMAND_UI(ID_REBUILD_BUILDING, OnUpdateRowCommand)
ON_UPDATE_COMMAND_UI(ID_NEXT_JOB, OnUpdateRefresh)
ON_UPDATE_COMMAND_UI(ID_SEND_TO_SUPPORT, OnUpdateRowCommand)
ON_UPDATE_COMMAND_UI(ID_SHOW_ARREARS, OnUpdateRefresh)
ON_COMMAND(ID_JUMP, OnJump)
ON_UPDATE_COMMAND_UI(ID_JUMP, OnUpdateRefresh)
ON_UPDATE_COMMAND_UI(ID_BATCH, OnUpdateRefresh)
ON_COMMAND(ID_PRINT_BILLS, OnPrintBills)
ON_COMMAND(ID_SEARCH, OnSearch)
ON_UPDATE_COMMAND_UI(ID_SEARCH, OnUpdateRefresh)
END_MESSAGE_MAP()

namespace {

const DWORD kExpanded = CBuilding::flagSearchMark; // 0x40000000: shown open; never stored
const DWORD kCheckFlag = 0x20000000;
const DWORD kArrearsFlag = 0x00100000;
const DWORD kSearchHit = CBuilding::flagSearchHit;
// A bar id of the frame's own range that no standard bar takes.
const UINT kLegendBarId = AFX_IDW_STATUS_BAR + 0x10;
const DWORD kListModeVacant = 0x10, kListModeArrears = 0x20, kListModeSearch = 0x30;
const BYTE kBillPaid = 0x4;

struct ColumnSpec {
    const char* caption;
    int nDefaultWidth;
    const char* key;
};
const ColumnSpec kColumnSpecs[CTavelinView::kColumns] = {
    {"管理番号", 130, "COL2"},
    {"建物名/部屋番号", 360, "COL3"},
    {"確認", 80, "COL1"},
    {"住所/入居者名", 360, "COL4"},
    {"状態", 480, "COL5"},
};

CTavelinApp& App() {
    return *static_cast<CTavelinApp*>(AfxGetApp());
}

int Stage(DWORD dwFlags) {
    return static_cast<int>((dwFlags >> 24) & 0x0F);
}

DWORD ListMode() {
    return App().m_env.m_dwOptions & ENV_LIST_MODE_MASK;
}

void SetListMode(DWORD dwMode) {
    App().m_env.m_dwOptions = (App().m_env.m_dwOptions & ~ENV_LIST_MODE_MASK) | dwMode;
}

DWORD NowSeconds() {
    return static_cast<DWORD>(static_cast<ULONGLONG>(CTime::GetCurrentTime().GetTime()));
}

int RunDailyUpdateOf(CCust& cust) {
    return cust.RunDailyUpdate();
}

// "%d年%d月%d日 %02d:%02d:%02d" in local time.
CString FileTimeText(const CTime& time) {
    CString text;
    text.Format("%d年%d月%d日 %02d:%02d:%02d", time.GetYear(), time.GetMonth(), time.GetDay(),
                time.GetHour(), time.GetMinute(), time.GetSecond());
    return text;
}

INT_PTR IndexOfTenant(const CBuilding* pBuilding, const CCust* pCust) {
    for (INT_PTR i = 0; i < pBuilding->m_arrTenants.GetSize(); ++i)
        if (pBuilding->m_arrTenants[i] == pCust)
            return i;
    return -1;
}

// The room entry takes the tenancy's flags, tenant and management number.
void ShowTenancyInRoom(CBuilding* pBuilding, INT_PTR nRoom) {
    if (nRoom >= pBuilding->m_arrRooms.GetSize() || nRoom >= pBuilding->m_arrTenants.GetSize())
        return;
    const CCust* pCust = pBuilding->m_arrTenants[nRoom];
    if (!pCust)
        return;
    CRoom* pRoom = pBuilding->m_arrRooms[nRoom];
    pRoom->m_dwFlags = pCust->m_dwFlags;
    pRoom->m_strName = pCust->m_strName;
    pRoom->m_strMgmtNo = pCust->m_strMgmtNo;
}

// At most this many tenancies wait, held open, for their group write.
const INT_PTR kRefreshBatch = 64;

} // namespace

int (*CTavelinView::s_pfnDailyUpdate)(CCust& cust) = RunDailyUpdateOf;
INT_PTR (*CTavelinView::s_pfnNewPropertyMenu)(CBuilding* pBuilding) = nullptr;

CTavelinView::CTavelinView() : m_pRefreshBox(nullptr) {}

CTavelinDoc* CTavelinView::GetDocument() const {
    return static_cast<CTavelinDoc*>(CView::GetDocument());
}

void CTavelinView::OnInitialUpdate() {
    CTreeListView::OnInitialUpdate();
    CListCtrl& list = GetListCtrl();
    if (list.GetColumnCount() == 0) {
        for (int c = 0; c < kColumns; ++c) {
            const ColumnSpec& spec = kColumnSpecs[c];
            UINT nWidth =
                AfxGetApp()->GetProfileInt("pos", spec.key, spec.nDefaultWidth * 15) / 15u;
            list.InsertColumn(c, spec.caption, LVCFMT_CENTER, static_cast<int>(nWidth));
        }
    }
    if (!m_legend.GetSafeHwnd()) {
        if (CFrameWnd* pFrame = GetParentFrame()) {
            m_legend.Create(pFrame, kLegendBarId);
            pFrame->RecalcLayout();
        }
    }
    FillTree();
    SetTimer(kStartTimer, 1000);
}

// ---- the rows ---------------------------------------------------------------------------

CString CTavelinView::GetStateText(DWORD dwFlags) {
    switch (Stage(dwFlags)) {
    case 0:
        return "物件登録中";
    case 1:
        return "空室";
    case 2:
        return "契約手続中";
    case 4:
        return "更新手続中";
    case 5:
        return "退去手続中";
    default:
        return "";
    }
}

namespace {

// A room's flags as they stand now. The building file's copy is only as fresh as the
// building's last write, and a reload or a lock reads it back; the cached tenancy holds
// what the refresh and the room window worked out. A tenancy given back after the refresh
// left its flags in the room entry, so the row is drawn without reading it again.
DWORD CurrentRoomFlags(const CBuilding& building, INT_PTR i) {
    const CRoom& room = *building.m_arrRooms[i];
    const CCustArray& cache = building.m_arrTenants.Raw();
    if (i < cache.GetSize()) {
        const CCust* pCust = cache[i];
        if (pCust && pCust->m_nCustId == room.m_nCustId)
            return pCust->m_dwFlags;
    }
    return room.m_dwFlags;
}

} // namespace

CString CTavelinView::GetCheckSign(const CBuilding& building) {
    for (INT_PTR i = 0; i < building.m_arrRooms.GetSize(); ++i)
        if (CurrentRoomFlags(building, i) & kCheckFlag)
            return "△";
    return "";
}

CString CTavelinView::GetSummaryText(const CBuilding& building) {
    int nLeaving = 0, nRenewing = 0, nRegistering = 0;
    for (INT_PTR i = 0; i < building.m_arrRooms.GetSize(); ++i) {
        switch (Stage(CurrentRoomFlags(building, i))) {
        case 0:
            ++nRegistering;
            break;
        case 4:
            ++nRenewing;
            break;
        case 5:
            ++nLeaving;
            break;
        }
    }
    CString text, part;
    if (nLeaving) {
        part.Format(" 退去予定者%d名", nLeaving);
        text += part;
    }
    if (nRenewing) {
        part.Format(" 更新予定者%d名", nRenewing);
        text += part;
    }
    if (nRegistering) {
        part.Format(" 空室 %d室", nRegistering);
        text += part;
    }
    return text;
}

COLORREF CTavelinView::GetBuildingColor(const CBuilding& building) {
    if (building.m_res.m_bBrokerageOnly)
        return 0xC0FF00;
    return IsDeletedFlags(building.m_dwFlags) ? 0x808080 : 0xFFC000;
}

CTreeItem* CTavelinView::InsertBuildingRow(CBuilding* pBuilding) {
    CTreeItem* pItem = InsertItem(pBuilding->m_strMgmtNo, 1, pBuilding, nullptr, 0,
                                  (pBuilding->m_dwFlags & kExpanded) != 0,
                                  GetBuildingColor(*pBuilding), nullptr);
    SetItemText(pItem, 1, pBuilding->m_res.m_strBuildingName, 0);
    SetItemText(pItem, 2, GetCheckSign(*pBuilding), 4);
    SetItemText(pItem, 3, pBuilding->m_res.m_strAddress, 0);
    SetItemText(pItem, 4, GetSummaryText(*pBuilding), 0);
    return pItem;
}

CTreeItem* CTavelinView::InsertRoomRow(CBuilding* pBuilding, CTreeItem* pParent, CCust* pCust,
                                       int nFirstAlign) {
    CTreeItem* pItem = InsertItem(pCust->m_strMgmtNo, nFirstAlign, pCust, pBuilding, 1, FALSE,
                                  pCust->GetStateColor(), pParent);
    SetItemText(pItem, 1, pCust->m_res.m_strRoomNo, 4);
    SetItemText(pItem, 2, (pCust->m_dwFlags & kCheckFlag) ? "◎" : "", 4);
    SetItemText(pItem, 3, pCust->m_strName.IsEmpty() ? CString("空室") : pCust->m_strName, 4);
    SetItemText(pItem, 4, GetStateText(pCust->m_dwFlags), 1);
    return pItem;
}

void CTavelinView::SortRooms(CBuilding* pBuilding) const {
    if (App().m_env.m_dwOptions2 & ENV2_SORT_BY_ROOM)
        pBuilding->SortRoomsByNumber();
    else
        pBuilding->SortRoomsByTenantNumber();
}

void CTavelinView::FillTree() {
    CWaitCursor wait;
    SetRedraw(FALSE);
    DeleteAllItems();
    CTavelinDoc* pDoc = GetDocument();
    if (pDoc) {
        const CBuildingArray& buildings = pDoc->m_buildingStore.m_arrBuildings;
        for (INT_PTR i = 0; i < buildings.GetSize(); ++i) {
            CBuilding* pBuilding = buildings[i];
            CTreeItem* pItem = InsertBuildingRow(pBuilding);
            if ((pBuilding->m_dwFlags & kExpanded) && ListMode() == kListModeSearch) {
                // The result shows the rows the search kept, reading no tenancy.
                AddSearchRows(pBuilding, pItem);
            } else if (pBuilding->m_dwFlags & kExpanded) {
                BOOL bEmpty = TRUE;
                for (INT_PTR k = 0; k < pBuilding->m_arrTenants.GetSize() && bEmpty; ++k)
                    bEmpty = pBuilding->m_arrTenants[k] == nullptr;
                if (bEmpty)
                    pBuilding->LoadTenantsAndRepair();
                AddRoomRows(pBuilding, pItem);
            }
        }
    }
    SetRedraw(TRUE);
    Invalidate();
}

void CTavelinView::AddRoomRows(CBuilding* pBuilding, CTreeItem* pItem) {
    SortRooms(pBuilding);
    const DWORD dwMode = ListMode();
    for (INT_PTR i = 0; i < pBuilding->m_arrRooms.GetSize(); ++i) {
        CCust* pCust = i < pBuilding->m_arrTenants.GetSize() ? pBuilding->m_arrTenants[i] : nullptr;
        if (!pCust)
            continue; // its file could not be read; the load log said so
        BOOL bShow = TRUE;
        switch (dwMode) {
        case kListModeVacant:
            bShow = pCust->m_strName.IsEmpty() || Stage(pCust->m_dwFlags) == 5;
            break;
        case kListModeArrears:
            bShow = (pCust->m_dwFlags & kArrearsFlag) != 0;
            break;
        case kListModeSearch:
            bShow = (pCust->m_dwFlags & kSearchHit) != 0;
            break;
        }
        if (bShow)
            InsertRoomRow(pBuilding, pItem, pCust, 1);
    }
}

void CTavelinView::RefreshBuildingRow(CBuilding* pBuilding) {
    int nRow = FindRowByData(pBuilding);
    CTreeItem* pItem = GetRowItem(nRow);
    if (!pItem)
        return;
    SetItemText(pItem, 0, pBuilding->m_strMgmtNo, 0);
    SetItemText(pItem, 1, pBuilding->m_res.m_strBuildingName, 0);
    SetItemText(pItem, 2, GetCheckSign(*pBuilding), 4);
    SetItemText(pItem, 3, pBuilding->m_res.m_strAddress, 0);
    SetItemText(pItem, 4, GetSummaryText(*pBuilding), 0);
}

void CTavelinView::OnToggleItem(CTreeItem* pItem) {
    if (!pItem || pItem->m_pParent)
        return;
    CBuilding* pBuilding = static_cast<CBuilding*>(pItem->m_pData);
    if (!pItem->m_bExpanded) {
        CWaitCursor wait;
        for (POSITION pos = pItem->m_listChildren.GetHeadPosition(); pos;)
            DeleteSubtree(pItem->m_listChildren.GetNext(pos));
        pItem->m_listChildren.RemoveAll();
        pBuilding->LoadTenantsAndRepair();
        SortRooms(pBuilding);
        pBuilding->m_dwFlags |= kExpanded;
        // Opened by hand: every room, whatever the list mode.
        for (INT_PTR i = 0; i < pBuilding->m_arrTenants.GetSize(); ++i)
            if (CCust* pCust = pBuilding->m_arrTenants[i])
                InsertRoomRow(pBuilding, pItem, pCust, 4);
        Expand(pItem);
        int nRow = FindItemRow(pItem);
        CRect rc;
        if (nRow >= 0 && GetListCtrl().GetItemRect(nRow, &rc, LVIR_BOUNDS))
            InvalidateRect(&rc);
        return;
    }
    pBuilding->m_dwFlags &= ~kExpanded;
    Collapse(pItem);
    FillTree();
    // The building stays the current row, so that the keys go on from it.
    int nRow = FindRowByData(pBuilding);
    if (nRow >= 0) {
        m_nCurRow = nRow;
        GetListCtrl().SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
    }
}

BOOL CTavelinView::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && pMsg->hwnd == GetSafeHwnd()) {
        if (CTreeItem* pItem = CurrentItem())
            OnOpenItem(pItem);
        return TRUE;
    }
    return CTreeListView::PreTranslateMessage(pMsg);
}

void CTavelinView::OnSelectItem(CTreeItem* pItem) {
    if (!pItem)
        return;
    CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, GetParentFrame());
    if (!pFrame || !pFrame->m_wndStatusBar.GetSafeHwnd())
        return;
    CString text;
    if (!pItem->m_pParent) {
        const CBuilding* pBuilding = static_cast<const CBuilding*>(pItem->m_pData);
        text.Format("[%s]ダブルクリックで展開/右クリックで建物メニュー",
                    (LPCSTR)pBuilding->m_res.m_strBuildingName);
    } else {
        // The name as the row shows it: a search row need not hold its tenancy.
        const CString strName = pItem->m_strText[3] == "空室" ? CString() : pItem->m_strText[3];
        text.Format("[%s]ダブルクリックで処理メニュー/右クリックでサブメニュー", (LPCSTR)strName);
    }
    pFrame->m_wndStatusBar.SetPaneText(0, text);
}

CTreeItem* CTavelinView::CurrentItem() const {
    return GetRowItem(m_nCurRow);
}

// ---- timer, refresh and closing ---------------------------------------------------------

void CTavelinView::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kStartTimer) {
        KillTimer(kStartTimer);
        // A settings file that cannot be read leaves the settings as they were.
        App().m_env.Load();
        App().m_docAssignList.Load();
        OnRefresh();
        if (!(App().m_nMySetting & 0x1))
            CheckLatestVersion();
    }
    CTreeListView::OnTimer(nIDEvent);
}

void CTavelinView::OnCheckVersion() {
    CheckLatestVersion(TRUE);
}

void CTavelinView::OnRefresh() {
    if (m_pRefreshBox)
        return; // a refresh is running already (the box pumps the window's messages)
    // Closed buildings give their tenancies back at the end, after the start's refresh as
    // after 最新の状態; a dialog open meanwhile disables the frame and may hold some.
    CWnd* pFrame = GetParentFrame();
    m_bReleaseClosed = !pFrame || pFrame->IsWindowEnabled();
    RefreshAllTenancies();
    m_bReleaseClosed = FALSE;
    FillTree();
}

BOOL CTavelinView::RefreshAllTenancies() {
    CTavelinDoc* pDoc = GetDocument();
    if (!pDoc)
        return TRUE;
    CBuildingArray& buildings = pDoc->m_buildingStore.m_arrBuildings;
    int nTotal = 0;
    for (INT_PTR i = 0; i < buildings.GetSize(); ++i)
        nTotal += static_cast<int>(buildings[i]->m_arrRooms.GetSize());

    // The box keeps the screen alive and offers Cancel; the main window takes no input
    // meanwhile, as under a modal dialog, so no command changes the store under the loop.
    CWnd* pOwner = GetParentFrame() ? static_cast<CWnd*>(GetParentFrame()) : this;
    CProcessDlg* pBox = new CProcessDlg(pOwner);
    pBox->m_nMax = nTotal;
    pBox->m_strText = "入居者データを更新中です。しばらくお待ちください…";
    if (!pBox->Create()) {
        delete pBox;
        pBox = nullptr;
    }
    if (pBox)
        pBox->SetWindowText("最新の状態");
    m_pRefreshBox = pBox;
    BOOL bReenable = pOwner != this && pOwner->IsWindowEnabled();
    if (bReenable)
        pOwner->EnableWindow(FALSE);

    // The screen is let through about five hundred times in a whole run, whatever its size.
    const int nStep = std::max(1, nTotal / 500);
    int nDone = 0, nShown = 0;
    BOOL bStopped = FALSE;
    // The next buildings' tenancy files are read while one building is brought up to date.
    std::vector<CString> paths;
    for (INT_PTR i = 0; i < buildings.GetSize(); ++i)
        buildings[i]->AddTenancyFilesToRead(paths);
    // The records of closed buildings are freed on the reading threads between their reads
    // (on the reaper's once those are done) while the reading goes on; the refresh ends once
    // they are all gone.
    CTenancyReaper reaper;
    CRecordReadAhead ahead(std::move(paths), CBuilding::ParseTenancyAhead);
    const BOOL bSearchRows = ListMode() == kListModeSearch;
    for (INT_PTR i = 0; i < buildings.GetSize() && !bStopped; ++i) {
        CBuilding* pBuilding = buildings[i];
        pBuilding->LoadTenantsAndRepair(&ahead);
        // The daily update looks each tenancy's building up.
        App().m_custIndex.NoteReadAgain(pDoc->m_buildingStore, i);
        // The building's changed tenancies are written together when its last one is done
        // (or the refresh stops, or a batch is full): one group of syncs, not two per tenancy.
        CTenancyBatch batch(pBuilding);
        INT_PTR nFirstHeld = 0;
        auto writeHeld = [&](INT_PTR nEnd) {
            batch.Commit();
            // The rows took the flags before the write cleared the modified mark.
            for (INT_PTR r = nFirstHeld; r < nEnd; ++r)
                ShowTenancyInRoom(pBuilding, r);
            nFirstHeld = nEnd;
        };
        INT_PTR k = 0;
        for (; k < pBuilding->m_arrTenants.GetSize(); ++k) {
            RefreshTenancy(pBuilding, static_cast<int>(k), &batch);
            if (batch.GetCount() >= kRefreshBatch)
                writeHeld(k + 1);
            ++nDone;
            if (pBox && nDone - nShown >= nStep) {
                nShown = nDone;
                pBox->SetPos(nDone);
            }
            // Stopped between two tenancies: every file is as its last whole write left it.
            if (m_pRefreshBox && m_pRefreshBox->m_bCancel) {
                bStopped = TRUE;
                ++k;
                break;
            }
        }
        writeHeld(k);
        // No row shows a closed building's tenancies: they are read again when next used
        // (after the batch let go of them: a held one is never given back). The search
        // result's rows are made from its hits, so an open building there needs its
        // records no more than a closed one, once its hits show what the refresh left.
        // One the user holds (a lock, an unsaved change) is refused and shows its records.
        if (!m_bReleaseClosed)
            continue;
        if (bSearchRows)
            m_searchHits.Update(*pBuilding);
        if (bSearchRows || !(pBuilding->m_dwFlags & kExpanded))
            reaper.GiveBack(*pBuilding, &ahead);
    }
    if (bReenable)
        pOwner->EnableWindow(TRUE);
    m_pRefreshBox = nullptr;
    if (pBox)
        pBox->DestroyWindow();
    return !bStopped;
}

void CTavelinView::RefreshTenancy(CBuilding* pBuilding, int nRoom, CTenancyBatch* pBatch) {
    CCust* pCust = pBuilding->m_arrTenants[nRoom];
    if (!pCust)
        return;
    // On the cached copy the update finds out whether the record changes today. Bill
    // numbers and archives it leaves to the run under the lock, on the file read again, so
    // that they are drawn and written by that one alone; when it left nothing and the file
    // is still as the copy was read from it, the copy is the update, written as it stands.
    const BOOL bUnsaved = (pCust->m_dwFlags & RECORD_MODIFIED) != 0;
    BOOL bLeftWork;
    {
        CDailyTrial trial(*pCust);
        s_pfnDailyUpdate(*pCust);
        bLeftWork = trial.LeftWork();
    }
    if (pCust->m_dwFlags & RECORD_MODIFIED) {
        // When another PC has the room open, its save brings it up to date: the record keeps
        // what its file holds, not an update that nobody writes.
        BOOL bRead = TRUE;
        BOOL bBusy = FALSE;
        const BOOL bKeepIfSame = !bLeftWork && !bUnsaved;
        if (pBatch) {
            // Written with the batch's others; held until then.
            if (CCust* pLocked = pBatch->Lock(nRoom, bKeepIfSame, &bRead, &bBusy))
                if (bRead)
                    s_pfnDailyUpdate(*pLocked);
        } else if (CCust* pLocked =
                       pBuilding->LockTenantUnlessBusy(nRoom, bKeepIfSame, &bRead, &bBusy)) {
            if (!pLocked->m_bReadOnly && bRead)
                s_pfnDailyUpdate(*pLocked);
            pBuilding->UnlockTenant(pLocked);
        }
    }
    ShowTenancyInRoom(pBuilding, nRoom);
}

void CTavelinView::OnDestroy() {
    KillTimer(kStartTimer);
    CListCtrl& list = GetListCtrl();
    if (list.GetSafeHwnd()) {
        // The last column fills the window and is worked out anew on every size.
        for (int c = 0; c < kColumns - 1 && c < list.GetColumnCount(); ++c)
            AfxGetApp()->WriteProfileInt("pos", kColumnSpecs[c].key,
                                         list.GetColumnWidth(c) * 15);
    }
    CTreeListView::OnDestroy();
}

// ---- menus and commands -----------------------------------------------------------------

void CTavelinView::OnItemMenu(int x, int y) {
    CTreeItem* pItem = CurrentItem();
    if (!pItem)
        return;
    BOOL bRoom = pItem->m_pParent != nullptr;
    CMenu menu, special, restore;
    menu.CreatePopupMenu();
    special.CreatePopupMenu();
    restore.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_OPEN_MENU, bRoom ? "処理メニューを開く..." : "建物メニューを開く...");
    menu.AppendMenu(MF_STRING, ID_SEND_TO_SUPPORT, "サポートに送信...");
    menu.AppendMenu(MF_SEPARATOR);
    if (bRoom) {
        special.AppendMenu(MF_STRING, ID_DELETE_ROWS, "部屋の削除...");
        special.AppendMenu(MF_STRING, ID_ADD_ROOM, "部屋の追加...");
        special.AppendMenu(MF_STRING, ID_MOVE_ROOM, "部屋の移動...");
        restore.AppendMenu(MF_STRING, ID_RESTORE_AUTO_BACKUP, "自動バックアップから");
        restore.AppendMenu(MF_STRING, ID_RESTORE_FROM_ZIP, "バックアップファイルから");
    } else {
        special.AppendMenu(MF_STRING, ID_DELETE_ROWS, "建物の削除...");
        special.AppendMenu(MF_STRING, ID_ADD_ROOM, "部屋の追加...");
        special.AppendMenu(MF_STRING, ID_REBUILD_BUILDING, "建物ファイルの再構築");
        restore.AppendMenu(MF_STRING, ID_RESTORE_FROM_ZIP, "バックアップファイルから");
    }
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(special.Detach()), "特殊な操作");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(restore.Detach()), "元に戻す");
    menu.AppendMenu(MF_STRING, ID_FILE_PROPERTY, "ファイルのプロパティ...");
    CPoint pt(x, y);
    ClientToScreen(&pt);
    // The frame readies the items (its routing reaches this view's update handlers) and
    // passes the choice on to this view.
    CWnd* pOwner = GetParentFrame() ? static_cast<CWnd*>(GetParentFrame()) : this;
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, pt.x, pt.y, pOwner);
}

void CTavelinView::OnUpdateNewProperty(CCmdUI* pCmdUI) {
    pCmdUI->Enable(s_pfnNewPropertyMenu != nullptr && m_pRefreshBox == nullptr);
}

void CTavelinView::OnUpdateRefresh(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pRefreshBox == nullptr);
}

void CTavelinView::OnUpdateRowCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pRefreshBox == nullptr && CurrentItem() != nullptr);
}

CBuilding* CTavelinView::LockForChange(CBuilding* pBuilding) {
    CBuildingStore& store = GetDocument()->m_buildingStore;
    INT_PTR nIndex = store.IndexOf(pBuilding);
    if (nIndex < 0)
        return nullptr;
    // The lock reads the file again; whether the row is open is the view's, not the file's.
    const DWORD dwShown = pBuilding->m_dwFlags & kExpanded;
    CBuilding* pLocked = store.LockBuilding(nIndex, TRUE, TRUE);
    if (pLocked)
        pLocked->m_dwFlags |= dwShown;
    return pLocked;
}

void CTavelinView::OnSendToSupport() {
    CSendMail dlg(this);
    dlg.m_arrAttachments.RemoveAll();
    CListCtrl& list = GetListCtrl();
    BOOL bAny = FALSE;
    auto AddTenancyPictures = [&dlg](const CCust* pCust) {
        dlg.AddPhoto("間取図", pCust->m_res.m_strFloorPlanFile);
        const CStringArray& paths = pCust->m_res.m_arrPictureFiles;
        const CStringArray& notes = pCust->m_res.m_arrPictureNotes;
        for (INT_PTR k = 0; k < paths.GetSize(); ++k)
            dlg.AddPhoto(k < notes.GetSize() ? notes[k] : CString(), paths[k]);
    };
    for (int nRow = 0; nRow < list.GetItemCount(); ++nRow) {
        if (!list.GetItemState(nRow, LVIS_SELECTED))
            continue;
        CTreeItem* pItem = GetRowItem(nRow);
        if (!pItem || !pItem->m_pData)
            continue;
        bAny = TRUE;
        CBuilding* pBuilding;
        if (pItem->m_pParent) {
            const CCust* pCust = RowTenancy(pItem);
            if (!pCust)
                continue;
            CString strRoom;
            strRoom.Format("(%s %s)", (LPCSTR)pCust->m_res.m_strBuildingName,
                           (LPCSTR)pCust->m_res.m_strRoomNo);
            dlg.m_strBody += strRoom;
            pBuilding = App().FindBuildingOfCust(pCust, FALSE);
            if (!pBuilding)
                pBuilding = static_cast<CBuilding*>(pItem->m_pOwner);
            if (!pBuilding)
                continue;
            dlg.m_arrAttachments.Add(BuildingFilePath(pBuilding->m_nBuildingId));
            dlg.AddPhoto("建物外観", pBuilding->m_res.m_strExteriorPhoto);
            dlg.AddPhoto("建物地図", pBuilding->m_res.m_strMapFile);
            AddTenancyPictures(pCust);
        } else {
            pBuilding = static_cast<CBuilding*>(pItem->m_pData);
            dlg.m_arrAttachments.Add(BuildingFilePath(pBuilding->m_nBuildingId));
            dlg.AddPhoto("建物外観", pBuilding->m_res.m_strExteriorPhoto);
            dlg.AddPhoto("建物地図", pBuilding->m_res.m_strMapFile);
            CString strName;
            strName.Format("(%s)", (LPCSTR)pBuilding->m_res.m_strBuildingName);
            dlg.m_strBody += strName;
        }
        // Every tenancy of the building goes along, not only the chosen room's: support
        // looks at the building as a whole.
        pBuilding->LoadTenants();
        for (INT_PTR k = 0; k < pBuilding->m_arrTenants.GetSize(); ++k) {
            const CCust* pTenant = pBuilding->m_arrTenants[k];
            if (!pTenant)
                continue;
            dlg.m_arrAttachments.Add(TenancyFilePath(pTenant->m_nCustId));
            if (!pItem->m_pParent)
                AddTenancyPictures(pTenant);
        }
    }
    if (!bAny) {
        AfxMessageBox("サポート係に送信する部屋/建物が選択されていません", MB_OK);
        return;
    }
    dlg.DoModal();
}

void CTavelinView::OnOpenMenu() {
    CTreeItem* pItem = CurrentItem();
    if (!pItem)
        return;
    if (pItem->m_pParent) {
        OnOpenItem(pItem);
        return;
    }
    CTavelinDoc* pDoc = GetDocument();
    CBuilding* pLocked = LockForChange(static_cast<CBuilding*>(pItem->m_pData));
    if (!pLocked)
        return;
    OpenBuildingMenu(pLocked);
    pDoc->m_buildingStore.UnlockBuilding(pLocked);
    RefreshBuildingRow(pLocked);
}

void CTavelinView::OnDelete() {
    CListCtrl& list = GetListCtrl();
    std::vector<CTreeItem*> rooms, buildings;
    for (int nRow = 0; nRow < list.GetItemCount(); ++nRow) {
        if (!list.GetItemState(nRow, LVIS_SELECTED))
            continue;
        CTreeItem* pItem = GetRowItem(nRow);
        (pItem->m_pParent ? rooms : buildings).push_back(pItem);
    }
    if (rooms.empty() && buildings.empty()) {
        AfxMessageBox("削除する部屋/建物が選択されていません", MB_OK);
        return;
    }
    if (!rooms.empty() && !buildings.empty()) {
        AfxMessageBox("同時に部屋と建物は消せません", MB_OK);
        return;
    }
    CTavelinDoc* pDoc = GetDocument();
    for (CTreeItem* pItem : rooms) {
        CCust* pCust = RowTenancy(pItem);
        if (!pCust)
            continue;
        CBuilding* pBuilding = static_cast<CBuilding*>(pItem->m_pOwner);
        CString text;
        text.Format("%s号室を削除してもよろしいですか？", (LPCSTR)pCust->m_res.m_strRoomNo);
        if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES)
            continue;
        INT_PTR nIndex = IndexOfTenant(pBuilding, pCust);
        if (nIndex < 0)
            continue;
        // The building file keeps the room; its next load drops a deleted room.
        if (CCust* pLocked = pBuilding->LockTenant(static_cast<int>(nIndex))) {
            if (!pLocked->m_bReadOnly)
                pLocked->m_dwFlags |= RECORD_DELETED | RECORD_MODIFIED;
            pBuilding->UnlockTenant(pLocked);
        }
    }
    for (CTreeItem* pItem : buildings) {
        CBuilding* pBuilding = static_cast<CBuilding*>(pItem->m_pData);
        CString text;
        text.Format("%sに含まれる部屋も削除してもよろしいですか？",
                    (LPCSTR)pBuilding->m_res.m_strBuildingName);
        if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES)
            continue;
        CBuilding* pLocked = LockForChange(pBuilding);
        if (!pLocked)
            continue;
        pLocked->LoadTenantsAndRepair();
        for (INT_PTR k = 0; k < pLocked->m_arrTenants.GetSize(); ++k) {
            if (!pLocked->m_arrTenants[k])
                continue;
            if (CCust* pCust = pLocked->LockTenant(static_cast<int>(k))) {
                if (!pCust->m_bReadOnly)
                    pCust->m_dwFlags |= RECORD_DELETED | RECORD_MODIFIED;
                pLocked->UnlockTenant(pCust);
            }
        }
        if (!pLocked->m_bReadOnly)
            pLocked->m_dwFlags |= RECORD_DELETED | RECORD_MODIFIED;
        pDoc->m_buildingStore.UnlockBuilding(pLocked);
    }
    FillTree();
}

std::unordered_set<DWORD> CTavelinView::UsedTenancyNumbers() const {
    std::unordered_set<DWORD> used;
    const CBuildingArray& buildings = GetDocument()->m_buildingStore.m_arrBuildings;
    for (INT_PTR i = 0; i < buildings.GetSize(); ++i)
        for (INT_PTR k = 0; k < buildings[i]->m_arrRooms.GetSize(); ++k)
            used.insert(buildings[i]->m_arrRooms[k]->m_nCustId);
    return used;
}

DWORD CTavelinView::ClaimTenancyNumber(std::unordered_set<DWORD>& used, DWORD nStart) const {
    return ClaimFileNumber(used, nStart, TenancyFilePath);
}

DWORD ClaimFileNumber(std::unordered_set<DWORD>& used, DWORD nStart,
                      CString (*pfnPath)(DWORD nNumber)) {
    // Far more tries than a folder has files; the bound only keeps a broken folder from
    // spinning.
    const int kTries = 1000000;
    DWORD n = nStart;
    for (int nTry = 0; nTry < kTries; ++nTry, ++n) {
        if (n == 0 || used.count(n))
            continue;
        CString strPath = pfnPath(n);
        std::string osPath = OsPath(strPath);
        // Another case of the name is the same file to the program.
        if (OsPathExisting(strPath) != osPath && access(OsPathExisting(strPath).c_str(), F_OK) == 0)
            continue;
        int fd = open(osPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            used.insert(n);
            return n;
        }
        if (errno == EEXIST)
            continue; // a file of the number, maybe one another PC made just now
        CString text = "ファイルを作成できませんでした。\n" +
                       CFileException::ErrnoMessage(errno, strPath);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    AfxMessageBox("空いている番号が見つかりませんでした", MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

void CTavelinView::OnAddRoom() {
    CTreeItem* pItem = CurrentItem();
    if (!pItem)
        return;
    CBuilding* pBuilding = static_cast<CBuilding*>(pItem->m_pParent ? pItem->m_pOwner
                                                                     : pItem->m_pData);
    if (!pBuilding)
        return;
    CBuildingStore& store = GetDocument()->m_buildingStore;
    CBuilding* pLocked = LockForChange(pBuilding);
    if (!pLocked)
        return;
    if (pLocked->m_bReadOnly) {
        store.UnlockBuilding(pLocked);
        return;
    }
    std::unordered_set<DWORD> used = UsedTenancyNumbers();
    const DWORD now = NowSeconds();
    DWORD nCustId = ClaimTenancyNumber(used, now);
    if (!nCustId) {
        store.UnlockBuilding(pLocked);
        return;
    }
    CCust* pCust = new CCust;
    pCust->m_nCustId = nCustId;
    pCust->m_timeCreated = now;
    pCust->m_timeStamp = now;
    pCust->m_dwFlags = 0x1000000 | CCust::ADD;
    pCust->m_nReserved1 = 1;
    pCust->m_dwChangeBits |= 0x11111;
    pCust->m_res = pLocked->m_res;
    // The room belongs to the building's owner until told otherwise: without one its rent
    // items would have no owner to be paid to.
    pCust->m_owner = pLocked->m_owner;
    pCust->AddHistory("新規登録");
    if (!pCust->SaveToFile()) {
        // The claimed, still empty file is no room of anybody's.
        DeleteFile(TenancyFilePath(nCustId));
        delete pCust;
        store.UnlockBuilding(pLocked);
        return;
    }
    pLocked->m_arrTenants.Add(pCust);
    CRoom* pRoom = new CRoom;
    pRoom->m_nCustId = nCustId;
    pRoom->m_dwFlags = StoredFlags(pCust->m_dwFlags);
    pRoom->m_strRoomNo = pCust->m_res.m_strRoomNo;
    pRoom->m_strName = pCust->m_strName;
    pLocked->m_arrRooms.Add(pRoom);
    pLocked->m_dwFlags |= RECORD_MODIFIED;
    store.UnlockBuilding(pLocked);
    FillTree();
}

void CTavelinView::OnMoveRoom() {
    CTreeItem* pItem = CurrentItem();
    if (!pItem)
        return;
    if (!pItem->m_pParent) {
        AfxMessageBox("建物は移動できません", MB_OK);
        return;
    }
    const int nDigits = App().m_env.m_nBuildingDigits;
    CString text;
    text.Format("部屋の管理番号の上位%d桁を建物の管理番号と見做し，その管理番号の建物にこの部屋を移動します。",
                nDigits);
    AfxMessageBox(text, MB_OK);
    CCust* pCust = RowTenancy(pItem);
    if (!pCust)
        return;
    CBuilding* pSource = static_cast<CBuilding*>(pItem->m_pOwner);
    CString strKey = pCust->m_strMgmtNo.Left(nDigits);
    CBuilding* pTarget = nullptr;
    const CBuildingArray& buildings = GetDocument()->m_buildingStore.m_arrBuildings;
    for (INT_PTR i = 0; i < buildings.GetSize() && !pTarget; ++i)
        if (buildings[i]->m_strMgmtNo == strKey)
            pTarget = buildings[i];
    if (!pTarget) {
        text.Format("管理番号'%s'の建物を探しましたが見つかりませんでした", (LPCSTR)strKey);
        AfxMessageBox(text, MB_OK);
        return;
    }
    text.Format("選択した部屋を'%s'に移動してもよろしいですか？",
                (LPCSTR)pTarget->m_res.m_strBuildingName);
    if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (pTarget == pSource || IndexOfTenant(pSource, pCust) < 0) {
        AfxMessageBox("移動できません", MB_OK);
        return;
    }
    MoveRoomTo(pSource, pCust, pTarget);
    FillTree();
}

void CTavelinView::MoveRoomTo(CBuilding* pSource, CCust* pCust, CBuilding* pTarget) {
    // The store holds one building lock at a time. The room joins its new building first
    // and leaves the old one after: a failure half way leaves it listed twice (which the
    // next load repairs), never in no building at all.
    CBuildingStore& store = GetDocument()->m_buildingStore;
    CBuilding* pTo = LockForChange(pTarget);
    if (!pTo)
        return;
    if (pTo->m_bReadOnly) {
        store.UnlockBuilding(pTo);
        return;
    }
    INT_PTR nSource = IndexOfTenant(pSource, pCust);
    CRoom* pEntry = new CRoom(*pSource->m_arrRooms[nSource]);
    pTo->m_arrTenants.Add(pCust);
    pTo->m_arrRooms.Add(pEntry);
    pTo->m_dwFlags |= RECORD_MODIFIED;
    if (!store.UnlockBuilding(pTo)) {
        // Not written: the room stays where it was.
        pTo->m_arrTenants.RemoveAt(pTo->m_arrTenants.GetSize() - 1);
        pTo->m_arrRooms.RemoveAt(pTo->m_arrRooms.GetSize() - 1);
        delete pEntry;
        return;
    }
    // Until the old building lets it go the tenancy is in both caches; only one may own it.
    pTo->m_arrTenants[pTo->m_arrTenants.GetSize() - 1] = nullptr;
    CBuilding* pFrom = LockForChange(pSource);
    nSource = pFrom ? IndexOfTenant(pFrom, pCust) : -1;
    if (!pFrom || pFrom->m_bReadOnly || nSource < 0) {
        if (pFrom)
            store.UnlockBuilding(pFrom);
        AfxMessageBox("移動先には登録しましたが，移動元から削除できませんでした", MB_OK);
        return;
    }
    delete pFrom->m_arrRooms[nSource];
    pFrom->m_arrRooms.RemoveAt(nSource);
    pFrom->m_arrTenants.RemoveAt(nSource);
    pFrom->m_dwFlags |= RECORD_MODIFIED;
    pTo->m_arrTenants[pTo->m_arrTenants.GetSize() - 1] = pCust;
    if (!store.UnlockBuilding(pFrom))
        AfxMessageBox("移動先には登録しましたが，移動元から削除できませんでした", MB_OK);
}

CString CTavelinView::CheckNewProperty(const CBuilding& building) {
    if (building.m_res.m_strBuildingName.IsEmpty())
        return "物件名を入力してください";
    if (building.m_res.m_strAddress.IsEmpty())
        return "物件住所を入力してください";
    if (atoi(building.m_res.m_strFloor) <= 0)
        return "建物階数を入力してください";
    if (building.m_nRoomsPerFloor <= 0)
        return "各階の部屋の数を入力してください";
    // Room numbers are the floor followed by two digits of the unit.
    if (building.m_nRoomsPerFloor > 99)
        return "各階の部屋の数は99以下にしてください";
    if (atoi(building.m_res.m_strFloor) > 999)
        return "建物階数は999以下にしてください";
    return "";
}

void CTavelinView::OnNewProperty() {
    if (!s_pfnNewPropertyMenu)
        return;
    CBuilding* pBuilding = new CBuilding;
    const DWORD now = NowSeconds();
    const CBuildingArray& buildings = GetDocument()->m_buildingStore.m_arrBuildings;
    std::unordered_set<DWORD> taken;
    for (INT_PTR i = 0; i < buildings.GetSize(); ++i)
        taken.insert(buildings[i]->m_nBuildingId);
    DWORD nId = now;
    while (nId == 0 || taken.count(nId))
        ++nId;
    pBuilding->m_nBuildingId = nId;
    pBuilding->m_timeCreated = now;
    pBuilding->m_timeStamp = now;
    for (;;) {
        if (s_pfnNewPropertyMenu(pBuilding) != IDOK) {
            delete pBuilding;
            return;
        }
        CString strProblem = CheckNewProperty(*pBuilding);
        if (strProblem.IsEmpty())
            break;
        AfxMessageBox(strProblem, MB_OK);
    }
    CreateProperty(pBuilding);
}

BOOL CTavelinView::CreateProperty(CBuilding* pBuilding) {
    CBuildingStore& store = GetDocument()->m_buildingStore;
    // The building's own number is taken the way a room's is, so that two PCs registering
    // in the same second do not share a file (a deleted building keeps its file too).
    std::unordered_set<DWORD> takenIds;
    for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i)
        takenIds.insert(store.m_arrBuildings[i]->m_nBuildingId);
    DWORD nId = ClaimFileNumber(takenIds, pBuilding->m_nBuildingId, BuildingFilePath);
    if (!nId) {
        delete pBuilding;
        return FALSE;
    }
    pBuilding->m_nBuildingId = nId;
    // Written at once, rooms or not, so the claimed file is never seen empty for long.
    if (pBuilding->SaveToFile() != 1) {
        DeleteFile(BuildingFilePath(nId));
        delete pBuilding;
        return FALSE;
    }
    store.m_arrBuildings.Add(pBuilding);
    const int nFloors = atoi(pBuilding->m_res.m_strFloor);
    const DWORD now = NowSeconds();
    std::unordered_set<DWORD> used = UsedTenancyNumbers();
    DWORD nNext = pBuilding->m_nBuildingId;
    for (int f = 1; f <= nFloors; ++f) {
        for (int u = 1; u <= pBuilding->m_nRoomsPerFloor; ++u) {
            DWORD nCustId = ClaimTenancyNumber(used, nNext);
            if (!nCustId)
                break;
            nNext = nCustId + 1;
            CCust* pCust = new CCust;
            pCust->m_nCustId = nCustId;
            pCust->m_res = pBuilding->m_res;
            pCust->m_res.m_strRoomNo.Format("%d%02d", f, u);
            pCust->m_res.m_strFloor.Format("%d", f);
            pCust->m_dwChangeBits |= 0x11111;
            pCust->m_dwFlags = RECORD_MODIFIED | 0x1000000 | CCust::ADD;
            pCust->m_timeCreated = now;
            pCust->m_timeStamp = now;
            if (!pCust->SaveToFile()) {
                DeleteFile(TenancyFilePath(nCustId));
                delete pCust;
                continue;
            }
            pBuilding->m_arrTenants.Add(pCust);
            CRoom* pRoom = new CRoom;
            pRoom->m_nCustId = nCustId;
            pRoom->m_dwFlags = StoredFlags(pCust->m_dwFlags);
            pRoom->m_strRoomNo = pCust->m_res.m_strRoomNo;
            pBuilding->m_arrRooms.Add(pRoom);
        }
    }
    BOOL bSaved = pBuilding->SaveToFile() == 1;
    FillTree();
    return bSaved;
}

void CTavelinView::OnShowAll() {
    SetListMode(0);
    CBuildingArray& buildings = GetDocument()->m_buildingStore.m_arrBuildings;
    for (INT_PTR i = 0; i < buildings.GetSize(); ++i)
        buildings[i]->m_dwFlags &= ~kExpanded;
    FillTree();
}

void CTavelinView::OnShowVacant() {
    SetListMode(kListModeVacant);
    CBuildingArray& buildings = GetDocument()->m_buildingStore.m_arrBuildings;
    for (INT_PTR i = 0; i < buildings.GetSize(); ++i) {
        CBuilding* pBuilding = buildings[i];
        pBuilding->m_dwFlags &= ~kExpanded;
        for (INT_PTR k = 0; k < pBuilding->m_arrRooms.GetSize(); ++k) {
            const CRoom* pRoom = pBuilding->m_arrRooms[k];
            int nStage = Stage(pRoom->m_dwFlags);
            if (pRoom->m_strName.IsEmpty() || nStage == 5 || nStage == 0) {
                pBuilding->m_dwFlags |= kExpanded;
                break;
            }
        }
    }
    FillTree();
}

void CTavelinView::OnShowArrears() {
    if (!GetDocument()->CheckHasBuildings())
        return;
    CTainouCond dlg;
    dlg.m_nDaysFrom = App().m_env.m_nArrearsDays;
    if (dlg.DoModal() != IDOK)
        return;
    CArrearsFilter filter;
    filter.nTarget = dlg.m_nTarget;
    filter.strDebitBank = dlg.m_strDebitBank;
    filter.strOtherBank = dlg.m_strOtherBank;
    filter.nMinDays = dlg.m_nDaysFrom;
    filter.nMaxDays = dlg.m_nDaysTo;
    filter.nAdvance = dlg.m_nAdvance;
    CWaitCursor wait;
    ApplyArrearsFilter(filter);
}

void CTavelinView::OnJump() {
    if (!GetDocument()->CheckHasBuildings())
        return;
    CBuildingStore& store = GetDocument()->m_buildingStore;
    // Rooms are found through their tenancies: the dialog's search reads those no row has
    // shown, and gives them back as it goes.
    CJumpCond dlg;
    dlg.m_pStore = &store;
    if (dlg.DoModal() != IDOK || dlg.m_nBuilding < 0 ||
        dlg.m_nBuilding >= store.m_arrBuildings.GetSize())
        return;
    CBuilding* pTarget = store.m_arrBuildings[dlg.m_nBuilding];
    if (dlg.m_nRoom < 0) {
        SelectRow(FindRowByData(pTarget));
        return;
    }
    // Only the chosen building stays open; the list mode stays, so a room it does not list
    // is not selected.
    for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i) {
        if (store.m_arrBuildings[i] == pTarget)
            store.m_arrBuildings[i]->m_dwFlags |= kExpanded;
        else
            store.m_arrBuildings[i]->m_dwFlags &= ~kExpanded;
    }
    FillTree();
    if (dlg.m_nRoom < pTarget->m_arrTenants.GetSize())
        if (const CCust* pCust = pTarget->m_arrTenants[dlg.m_nRoom])
            SelectRow(FindRowByData(pCust));
}

BOOL CTavelinView::IsInArrears(const CCust& cust, const CArrearsFilter& filter,
                               const CDate& today) {
    if (!cust.m_bContracted || cust.m_res.m_bBrokerageOnly)
        return FALSE;
    const CBillMonth* pUnpaid = nullptr;
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize() && !pUnpaid; ++i)
        if (!(cust.m_arrBills[i]->m_nState & kBillPaid))
            pUnpaid = cust.m_arrBills[i];
    if (!pUnpaid)
        return FALSE;
    const int d = today.GetDayNumber() - pUnpaid->m_dateDue.GetDayNumber();
    if (d <= 0 || d < filter.nMinDays || (filter.nMaxDays != 0 && d > filter.nMaxDays))
        return FALSE;
    CString strBank = cust.m_account.m_strBankName + cust.m_account.m_strBranchName;
    switch (filter.nTarget) {
    case CArrearsFilter::TARGET_AUTO_DEBIT:
        if (!cust.m_res.m_bAutoDebit ||
            (!filter.strDebitBank.IsEmpty() && strBank.Find(filter.strDebitBank) < 0))
            return FALSE;
        break;
    case CArrearsFilter::TARGET_NO_AUTO_DEBIT:
        if (cust.m_res.m_bAutoDebit ||
            (!filter.strOtherBank.IsEmpty() && strBank.Find(filter.strOtherBank) < 0))
            return FALSE;
        break;
    }
    switch (filter.nAdvance) {
    case CArrearsFilter::ADVANCE_ONLY:
        return cust.m_bAdvance != 0;
    case CArrearsFilter::ADVANCE_NONE:
        return cust.m_bAdvance == 0;
    }
    return TRUE;
}

int CTavelinView::ApplyArrearsFilter(const CArrearsFilter& filter) {
    CDate today;
    today.SetToday();
    int nFlagged = 0;
    CBuildingArray& buildings = GetDocument()->m_buildingStore.m_arrBuildings;
    for (INT_PTR i = 0; i < buildings.GetSize(); ++i) {
        CBuilding* pBuilding = buildings[i];
        pBuilding->LoadTenantsAndRepair();
        pBuilding->m_dwFlags &= ~kExpanded;
        for (INT_PTR k = 0; k < pBuilding->m_arrTenants.GetSize(); ++k) {
            CCust* pCust = pBuilding->m_arrTenants[k];
            if (!pCust)
                continue;
            pCust->m_dwFlags &= ~kArrearsFlag;
            if (pBuilding->m_res.m_bBrokerageOnly || !IsInArrears(*pCust, filter, today))
                continue;
            pCust->m_dwFlags |= kArrearsFlag;
            pBuilding->m_dwFlags |= kExpanded;
            ++nFlagged;
        }
    }
    SetListMode(kListModeArrears);
    FillTree();
    return nFlagged;
}

void CTavelinView::OnFileProperties() {
    CListCtrl& list = GetListCtrl();
    CTreeItem* pItem = nullptr;
    for (int nRow = 0; nRow < list.GetItemCount() && !pItem; ++nRow)
        if (list.GetItemState(nRow, LVIS_SELECTED))
            pItem = GetRowItem(nRow);
    if (!pItem)
        return;
    CString strPath;
    if (!pItem->m_pParent)
        strPath.Format("%s\\%08X.BLD", (LPCSTR)App().m_strDataDir,
                       static_cast<const CBuilding*>(pItem->m_pData)->m_nBuildingId);
    else if (const CCust* pCust = RowTenancy(pItem))
        strPath.Format("%s\\%08X.TVL", (LPCSTR)App().m_strDataDir, pCust->m_nCustId);
    else
        return;
    CFileProperty dlg;
    int nSlash = strPath.ReverseFind('\\');
    dlg.m_strName = strPath.Mid(nSlash + 1);
    dlg.m_strLocation = UserPath(strPath.Left(nSlash));
    CFileStatus status;
    if (CFile::GetStatus(strPath, status)) {
        dlg.m_strSize.Format("%sバイト", FormatMoney(static_cast<LONGLONG>(status.m_size)));
        dlg.m_strCreated = FileTimeText(status.m_ctime);
        dlg.m_strModified = FileTimeText(status.m_mtime);
        dlg.m_strAccessed = FileTimeText(status.m_atime);
    } else {
        dlg.m_strSize = "ファイル情報にアクセスできません";
        dlg.m_strCreated = dlg.m_strModified = dlg.m_strAccessed = "不明";
    }
    dlg.DoModal();
}
