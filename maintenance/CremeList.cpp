/*
 * Shows the maintenance jobs of all buildings in a grid and lets the user filter, sort, add, edit,
 * delete and export them. m_rows owns the row objects and the grid only displays them, so a change
 * to the rows is followed by FillGrid. Every change to a building follows the same path: lock it,
 * check that the row still matches its job, change it, mark it modified, unlock it. Rebuilding the
 * rows destroys the old ones, so no row pointer may be used across a rebuild.
 */
#include "maintenance/CremeList.h"

#include <algorithm>
#include <map>

#include "maintenance/ClemeCsv.h"
#include "maintenance/GetTermCreme.h"
#include "maintenance/MaintJobEdit.h"
#include "maintenance/SelectClemeKind.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/DateText.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "print/CsvFile.h"
#include "resources/tavelin/cremelist_ids.h"
#include "search/JumpCond.h"
#include "toolkit/WindowPlace.h"

IMPLEMENT_DYNAMIC(CCremeList, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CCremeList, "tavelin")

BEGIN_MESSAGE_MAP(CCremeList, CDialog)
ON_BN_CLICKED(IDC_CREME_NEW, OnNew)
ON_BN_CLICKED(IDC_CREME_EDIT, OnEdit)
ON_NOTIFY(NM_DBLCLK, IDC_CREME_LIST, OnDblClkList)
ON_BN_CLICKED(IDC_CREME_DELETE, OnDelete)
ON_BN_CLICKED(IDC_CREME_CSV, OnExportCsv)
ON_BN_CLICKED(IDC_CREME_SHOW_DONE, OnRefresh)
ON_BN_CLICKED(IDC_CREME_SHOW_CLEME, OnRefresh)
ON_BN_CLICKED(IDC_CREME_SHOW_CHANGE, OnRefresh)
ON_BN_CLICKED(IDC_CREME_SHOW_CLEANING, OnRefresh)
ON_BN_CLICKED(IDC_CREME_RUN, OnRefresh)
ON_COMMAND(IDC_CREME_SORT, OnSortColumn)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const char kSection[] = "CLEME_MENU";
const int kColumns = CMyClemeItem::kColumns;
const BYTE kLeft = 1, kCentre = 4;
const int kMinLastColumn = 300; // twips: the status column never vanishes

const char kReadOnlyText[] =
    "この建物は他のパソコンで使用中のため読み取り専用で開いています。作業は変更できません";
const char kMovedText[] = "他のパソコンでこの建物の作業が変更されていたため、一覧を読み直しまし"
                          "た。もう一度選んでください";

CDate Today() {
    CDate today;
    today.SetToday();
    return today;
}

// The same day one month back, the day kept within that month.
CDate MonthBack(const CDate& date) {
    // 15 January 2025 gives 15 December 2024, and 31 March 2025 gives 28 February 2025 because the
    // day is limited to the length of the earlier month.
    int nYear = date.GetYear();
    int nMonth = date.GetMonth() - 1;
    if (nMonth < 1) {
        nMonth = 12;
        --nYear;
    }
    CDate first(static_cast<short>(nYear), static_cast<short>(nMonth), 1);
    const int nDay = std::min(date.GetDay(), first.GetDaysInMonth());
    return CDate(static_cast<short>(nYear), static_cast<short>(nMonth), static_cast<short>(nDay));
}

} // namespace

// The editor is called through this pointer, so it can be exchanged or set to null; with null,
// adding and editing are switched off.
CCremeList::PFN_EDIT_JOB CCremeList::s_pfnEditJob = EditMaintenanceJob;

// m_bLaidOut starts FALSE because size messages can arrive before the controls have been measured.
CCremeList::CCremeList(CWnd* pParent)
    : CDialog(IDD_CREME_LIST, pParent), m_pStore(nullptr), m_bShowDone(FALSE), m_bShowCleme(TRUE),
      m_bShowChange(TRUE), m_bShowCleaning(TRUE), m_bLaidOut(FALSE) {}

CCremeList::~CCremeList() = default;

void CCremeList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CREME_LIST, m_grid);
    DDX_Check(pDX, IDC_CREME_SHOW_DONE, m_bShowDone);
    DDX_Text(pDX, IDC_CREME_SEARCH, m_strSearch);
    DDX_Check(pDX, IDC_CREME_SHOW_CLEME, m_bShowCleme);
    DDX_Check(pDX, IDC_CREME_SHOW_CHANGE, m_bShowChange);
    DDX_Check(pDX, IDC_CREME_SHOW_CLEANING, m_bShowCleaning);
}

// May be null when no store has been set; callers test it before use.
CBuildingStore* CCremeList::Store() const {
    return m_pStore;
}

BOOL CCremeList::OnInitDialog() {
    CDialog::OnInitDialog();
    // These rectangles are the reference that OnSize hands on for the layout. They must be taken
    // before PlaceWindowOnDesktop is called, while the window still has the size of its resource.
    GetWindowRect(&m_rectWindow);
    GetDlgItem(IDOK)->GetWindowRect(&m_rectClose);
    ScreenToClient(&m_rectClose);
    m_grid.GetWindowRect(&m_rectList);
    ScreenToClient(&m_rectList);
    m_grip.Create(this);
    // From here on OnSize may work, since the grip and all reference rectangles exist.
    m_bLaidOut = TRUE;

    const CAgency* pAgency = GetAgency();
    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(kColumns);
    // Row 0 is the header, so an empty list still has one row.
    m_grid.SetRows(1);
    m_grid.ValidateCells();
    m_grid.SetRowHeight(pAgency ? pAgency->m_nGridPoint : 12);
    m_grid.m_nSelMode = 1;
    // Several rows may be chosen for deleting, with Ctrl or Shift held.
    m_grid.m_bSelByList = TRUE;
    m_grid.SetBkColor(RGB(128, 128, 128));
    // The kind and the date are a little wider than they once were: an era date such as
    // "令和7年12月10日" and "クレーム" are shown whole in the program's font.
    static const CFlxColumn kHeader[kColumns] = {{900, "種類"},          {2000, "建物名"},
                                                 {2000, "報告者"},       {1800, "受付日"},
                                                 {3000, "クレーム内容"}, {2000, "処理状況"}};
    m_grid.SetHeaderColumns(kHeader, kColumns);
    m_grid.SetRedraw(TRUE);
    if (!s_pfnEditJob) {
        // The job editors are not part of this build: nothing pretends to add or edit.
        GetDlgItem(IDC_CREME_NEW)->EnableWindow(FALSE);
        GetDlgItem(IDC_CREME_EDIT)->EnableWindow(FALSE);
    }
    BuildItems();
    FillGrid();
    PlaceWindowOnDesktop(this, kSection);
    // The last column fills the list from the start, not only after a resize.
    CRect rc;
    GetClientRect(&rc);
    OnSize(SIZE_RESTORED, rc.Width(), rc.Height());
    return TRUE;
}

// The window's place is stored while the window still exists. The rows are freed here as well, so
// the grid's item data must not be followed after this point.
void CCremeList::OnDestroy() {
    StoreWindowPlace(this, kSection);
    m_rows.RemoveAll();
    CDialog::OnDestroy();
}

// Does nothing when minimized, so the controls are not laid out for a window without a usable
// size.
void CCremeList::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    if (!m_bLaidOut || nType == SIZE_MINIMIZED)
        return;
    m_grip.Reposition();
    // The status column takes what is left of the list's width.
    FollowSizeWithList(this, m_rectWindow, IDOK, m_rectClose, m_grid, m_rectList, kColumns,
                       kMinLastColumn);
}

// Reads the filter from the members, not from the controls, so a caller that wants the current
// entries must exchange them first. The rows come back in store order, and those the grid still
// points at are gone until FillGrid runs.
void CCremeList::BuildItems() {
    CClemeFilter filter;
    filter.bShowDone = m_bShowDone;
    filter.strSearch = m_strSearch;
    filter.bShowCleme = m_bShowCleme;
    filter.bShowChange = m_bShowChange;
    filter.bShowCleaning = m_bShowCleaning;
    if (CBuildingStore* pStore = Store())
        m_rows.Build(pStore->m_arrBuildings, filter, Today());
    else
        m_rows.RemoveAll();
}

// Redraws everything from m_rows. It must be called after each change to the rows, because the
// grid keeps the address of each one.
void CCremeList::FillGrid() {
    const CMyClemeItemArray& items = m_rows.m_arrItems;
    const int nItems = static_cast<int>(items.GetSize());
    m_grid.SetRedraw(FALSE);
    // Shrinking to the header first drops the old rows before the new ones are made.
    m_grid.SetRows(1);
    m_grid.SetRows(nItems + 1);
    static const BYTE kAlign[kColumns] = {kCentre, kLeft, kLeft, kCentre, kLeft, kLeft};
    for (int i = 0; i < nItems; ++i) {
        const CMyClemeItem* pItem = items[i];
        // The grid works on its current cell, so row and column are set before each alignment,
        // colour and text.
        m_grid.m_nRow = m_grid.m_nRowSel = i + 1;
        for (int c = 0; c < kColumns; ++c) {
            m_grid.m_nCol = m_grid.m_nColSel = c;
            m_grid.SetColAlignment(kAlign[c]);
            m_grid.GetCell()->m_crBack = pItem->m_crBack;
            m_grid.SetText(pItem->GetColumnText(c));
        }
        // Item indices start at 0 below the header, while grid rows count it: item 0 stands in
        // grid row 1.
        m_grid.SetItemData(i, reinterpret_cast<DWORD_PTR>(pItem));
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void CCremeList::OnRefresh() {
    if (!UpdateData(TRUE))
        return;
    BuildItems();
    FillGrid();
}

void CCremeList::OnSortColumn() {
    m_rows.Sort(m_grid.m_nMouseCol);
    FillGrid();
}

// Every row object is replaced here, so a caller must not touch a row it held before. The message
// comes last, when the fresh list is already in place.
void CCremeList::RefreshAfterOtherPc() {
    BuildItems();
    FillGrid();
    AfxMessageBox(kMovedText, MB_OK | MB_ICONEXCLAMATION);
}

// Returns null when the building cannot be changed. Otherwise the caller holds the lock and must
// give it back on every path.
CBuilding* CCremeList::LockBuilding(int nBuilding) {
    CBuildingStore* pStore = Store();
    if (!pStore)
        return nullptr;
    CBuilding* pBuilding = pStore->LockBuilding(nBuilding, TRUE, TRUE);
    // A building opened read-only is never written: a change to it would be lost.
    if (pBuilding && pBuilding->m_bReadOnly) {
        pStore->UnlockBuilding(pBuilding);
        AfxMessageBox(kReadOnlyText, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    return pBuilding;
}

// On a null result the passed row may already have been destroyed by the rebuild, so the caller
// has to leave without using it.
CBuilding* CCremeList::LockRowBuilding(const CMyClemeItem& item) {
    CBuildingStore* pStore = Store();
    CBuilding* pBuilding = LockBuilding(item.m_nBuilding);
    if (!pBuilding)
        return nullptr;
    // The lock read the building afresh: the row's index is only as good as the job there.
    if (!item.Matches(*pBuilding)) {
        // Released before the message is shown, so the building is not held while the user reads
        // it.
        pStore->UnlockBuilding(pBuilding);
        RefreshAfterOtherPc();
        return nullptr;
    }
    return pBuilding;
}

// Asks for the building and the kind first and locks only afterwards, so the lock is not held
// during those two choices.
void CCremeList::OnNew() {
    CBuildingStore* pStore = Store();
    if (!s_pfnEditJob || !pStore)
        return;
    CSelectBuild pick;
    pick.m_pStore = pStore;
    if (pick.DoModal() != IDOK || pick.m_nSelected < 0 ||
        pick.m_nSelected >= pStore->m_arrBuildings.GetSize())
        return;
    const int nBuilding = pick.m_nSelected;
    CSelectClemeKind kind(this);
    if (kind.DoModal() != IDOK)
        return;
    const int nKind = kind.m_nKind;
    CBuilding* pBuilding = LockBuilding(nBuilding);
    if (!pBuilding)
        return;
    CMaintenance& m = pBuilding->m_maintenance;
    auto count = [&m, nKind]() -> INT_PTR {
        return nKind == CLEME_LIST_CLEME    ? m.m_arrCleme.GetSize()
               : nKind == CLEME_LIST_CHANGE ? m.m_arrChange.GetSize()
                                            : m.m_arrCleaning.GetSize();
    };
    const INT_PTR nBefore = count();
    // The index -1 asks the editor for a new job. The job counts as added only if the list has
    // grown, and it is then taken to be the last one.
    if (s_pfnEditJob(this, pBuilding, nKind, -1) && count() > nBefore) {
        const int nIndex = static_cast<int>(count() - 1);
        // Jobs taken in here belong to the building picked, whatever the editor was given.
        if (nKind == CLEME_LIST_CLEME) {
            // The name is set before the state is computed, on the job that now lies in the
            // building's list.
            CCleme& job = *m.m_arrCleme[nIndex];
            job.m_strBuildingName = pBuilding->m_res.m_strBuildingName;
            job.m_nState = static_cast<BYTE>(ComputeComplaintState(job));
        } else if (nKind == CLEME_LIST_CHANGE) {
            m.m_arrChange[nIndex]->m_strBuildingName = pBuilding->m_res.m_strBuildingName;
        }
        pBuilding->m_dwFlags |= RECORD_MODIFIED;
        // The new row goes to the end of the list without passing the filter, so the user sees it
        // even if the current filter would hide it. The next refresh applies the filter again.
        CMyClemeItem* pItem = new CMyClemeItem;
        pItem->m_nBuilding = nBuilding;
        pItem->Fill(*pBuilding, nKind, nIndex, Today());
        m_rows.m_arrItems.Add(pItem);
    }
    pStore->UnlockBuilding(pBuilding);
    FillGrid();
}

void CCremeList::OnEdit() {
    CBuildingStore* pStore = Store();
    // A click in the header gives -1 and is rejected below; grid row 1 gives item 0.
    const int nItem = m_grid.m_nMouseRow - 1;
    if (!s_pfnEditJob || !pStore || nItem < 0 || nItem >= m_rows.m_arrItems.GetSize())
        return;
    CMyClemeItem& item = *m_rows.m_arrItems[nItem];
    CBuilding* pBuilding = LockRowBuilding(item);
    if (!pBuilding)
        return;
    if (s_pfnEditJob(this, pBuilding, item.m_nKind, item.m_nIndex)) {
        CMaintenance& m = pBuilding->m_maintenance;
        // The state is derived from the job's other fields, so it is computed again after each
        // edit. The index is tested because the editor has had the building in the meantime.
        if (item.m_nKind == CLEME_LIST_CLEME && item.m_nIndex < m.m_arrCleme.GetSize())
            m.m_arrCleme[item.m_nIndex]->m_nState =
                static_cast<BYTE>(ComputeComplaintState(*m.m_arrCleme[item.m_nIndex]));
        pBuilding->m_dwFlags |= RECORD_MODIFIED;
        // Filled in place, so the row keeps its position in the list even when the sorted column
        // has changed.
        item.Fill(*pBuilding, item.m_nKind, item.m_nIndex, Today());
    }
    pStore->UnlockBuilding(pBuilding);
    FillGrid();
}

void CCremeList::OnDblClkList(NMHDR*, LRESULT* pResult) {
    OnEdit();
    *pResult = 0;
}

void CCremeList::OnDelete() {
    CBuildingStore* pStore = Store();
    if (!pStore)
        return;
    // Points at the live rows, so nothing between here and ForgetDeleted may rebuild the list.
    std::vector<const CMyClemeItem*> chosen;
    const int nItems = static_cast<int>(m_rows.m_arrItems.GetSize());
    for (int r = 0; r < nItems; ++r)
        if (m_grid.GetItemState(r, LVIS_SELECTED) & LVIS_SELECTED)
            chosen.push_back(m_rows.m_arrItems[r]);
    if (chosen.empty())
        return;
    CString strAsk;
    for (const CMyClemeItem* p : chosen) {
        // Guards the lookup for the question's text alone; the deletion takes its buildings
        // through the lock.
        const CBuilding* pBuilding = p->m_nBuilding < pStore->m_arrBuildings.GetSize()
                                         ? pStore->m_arrBuildings[p->m_nBuilding]
                                         : nullptr;
        CString strOne;
        // The casts are needed because Format takes variable arguments, where a CString is not
        // converted by itself.
        strOne.Format("%s %s:%s", CMyClemeItem::KindText(p->m_nKind),
                      pBuilding ? (LPCSTR)pBuilding->m_res.m_strBuildingName : "",
                      (LPCSTR)p->m_strSubject);
        if (!strAsk.IsEmpty())
            strAsk += ",";
        strAsk += strOne;
    }
    if (AfxMessageBox(strAsk + "を削除しますか？", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;

    // One lock per building, the buildings in the order their first row stands.
    std::vector<int> order;
    // The map groups the rows but would sort the buildings by index; the separate vector keeps the
    // order in which they appear in the list.
    std::map<int, std::vector<const CMyClemeItem*>> byBuilding;
    for (const CMyClemeItem* p : chosen) {
        if (!byBuilding.count(p->m_nBuilding))
            order.push_back(p->m_nBuilding);
        byBuilding[p->m_nBuilding].push_back(p);
    }
    std::vector<const CMyClemeItem*> deleted;
    BOOL bMoved = FALSE;
    for (int nBuilding : order) {
        const std::vector<const CMyClemeItem*>& rows = byBuilding[nBuilding];
        CBuilding* pBuilding = LockBuilding(nBuilding);
        if (!pBuilding)
            continue; // refused: the building keeps its jobs and the list its rows
        // It is all or nothing for each building: if one chosen row no longer matches, none of its
        // jobs is deleted, while the other buildings are still handled.
        const BOOL bAllThere =
            std::all_of(rows.begin(), rows.end(),
                        [pBuilding](const CMyClemeItem* p) { return p->Matches(*pBuilding); });
        if (!bAllThere) {
            pStore->UnlockBuilding(pBuilding);
            // Only noted here, because a rebuild inside the loop would destroy rows that later
            // buildings still need.
            bMoved = TRUE;
            continue;
        }
        CClemeRows::DeleteJobs(*pBuilding, rows);
        pBuilding->m_dwFlags |= RECORD_MODIFIED;
        pStore->UnlockBuilding(pBuilding);
        // Gathers only rows whose jobs are really gone; refused buildings keep theirs.
        deleted.insert(deleted.end(), rows.begin(), rows.end());
    }
    // Comes before any rebuild, since it reads and frees the row objects that a rebuild would
    // destroy.
    m_rows.ForgetDeleted(deleted);
    if (bMoved) {
        RefreshAfterOtherPc();
        return;
    }
    FillGrid();
}

// Exports from the store for the kind and period asked for; the list's filter and order play no
// part.
void CCremeList::OnExportCsv() {
    const CDate today = Today();
    CGetTermCreme term(this);
    // Proposes the month up to today; on 15 May it offers 15 April to 15 May.
    term.m_strFrom = FormatDateText(MonthBack(today), FALSE);
    term.m_strTo = FormatDateText(today, FALSE);
    if (term.DoModal() != IDOK)
        return;
    CDate from, to;
    // A date that does not read would export some other period: nothing is written.
    if (!ReadWholeDate(term.m_strFrom, from) || !ReadWholeDate(term.m_strTo, to)) {
        AfxMessageBox("日付の指定が不正です", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CFileDialog save(FALSE, "csv", "クレーム一覧.csv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     nullptr, this);
    if (save.DoModal() != IDOK)
        return;
    // Without a store this empty array is used and the text consists of the header alone. Both
    // choices are existing objects, so no array is copied.
    static const CBuildingArray s_none;
    const CString strText =
        BuildClemeCsv(Store() ? Store()->m_arrBuildings : s_none, term.m_nKind, from, to);
    // The writer tells any failure itself and leaves an existing file as it was.
    CCsvWriter file;
    // Close is reached only after the whole text has been written.
    if (file.Open(save.GetPathName()) && file.WriteText(strText))
        file.Close();
}
