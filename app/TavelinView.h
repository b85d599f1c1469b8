#pragma once
// The main view: every building of the document's store as a top-level row and, under an
// expanded building, one row per room with its tenancy. It keeps no data of its own but the
// rows of the last search: the store's buildings carry the room index, the tenancy cache and
// the "expanded" bit.
// A second after it is first shown it brings every tenancy up to date once (the start-up
// refresh). Its commands act on the current or the selected rows and rebuild the tree.
#include <unordered_set>

#include "app/TavelinViewLegend.h"
#include "app/TreeListView.h"
#include "platform/core/String.h"
#include "search/SearchHits.h"

class CBillDocuments;
class CBuilding;
class CTenancyBatch;
class CCust;
class CCmdUI;
class CDate;
class CProcessDlg;
class CTavelinDoc;

// What the arrears filter asks of a tenancy (the conditions dialog's choices).
struct CArrearsFilter {
    enum { TARGET_ALL = 0, TARGET_AUTO_DEBIT = 1, TARGET_NO_AUTO_DEBIT = 2 };
    enum { ADVANCE_ANY = 0, ADVANCE_ONLY = 1, ADVANCE_NONE = 2 };
    int nTarget = TARGET_ALL;
    CString strDebitBank; // bank text for TARGET_AUTO_DEBIT (empty = any account)
    CString strOtherBank; // bank text for TARGET_NO_AUTO_DEBIT
    int nMinDays = 0;
    int nMaxDays = 0; // 0 = no upper bound
    int nAdvance = ADVANCE_ANY;
};

// A number from nStart up that is not in used and names no file yet (pfnPath gives its
// path), whose file is then made here, new and exclusive, so that no other PC (nor a second
// add in the same second) takes it; used gets it. 0 when none could be made (the user is
// told).
DWORD ClaimFileNumber(std::unordered_set<DWORD>& used, DWORD nStart,
                      CString (*pfnPath)(DWORD nNumber));

class CTavelinView : public CTreeListView {
    DECLARE_DYNCREATE(CTavelinView)
public:
    // Timer of the start-up refresh.
    enum { kStartTimer = 1000 };
    // Columns and the profile keys of their widths (section "pos", width x 15).
    enum { kColumns = 5 };

    CTavelinView();

    CTavelinDoc* GetDocument() const;
    void OnInitialUpdate() override;

    // Rebuilds every row from the building store.
    void FillTree();
    // The room rows of one building under its item, as the list mode lets them through.
    void AddRoomRows(CBuilding* pBuilding, CTreeItem* pItem);
    void RefreshBuildingRow(CBuilding* pBuilding);
    // "物件登録中", "空室" ... of a tenancy's processing stage; empty for other stages.
    static CString GetStateText(DWORD dwFlags);
    // The texts of a building row: 確認 sign and the summary of its rooms' stages.
    static CString GetCheckSign(const CBuilding& building);
    static CString GetSummaryText(const CBuilding& building);
    static COLORREF GetBuildingColor(const CBuilding& building);

    void OnToggleItem(CTreeItem* pItem) override;
    // Enter opens the current row as a double click does; the rest as the control has it.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnSelectItem(CTreeItem* pItem) override;
    void OnItemMenu(int x, int y) override;
    // A room row opens the room processing window over the locked tenancy; a building row
    // toggles.
    void OnOpenItem(CTreeItem* pItem) override;
    // Runs the building menu window over a building the caller has locked, then carries the
    // changed building terms into its rooms.
    void OpenBuildingMenu(CBuilding* pBuilding);
    // The save road after the room processing window closed with OK.
    void StoreCustAfterMenu(CCust* pCust, CBuilding* pBuilding);
    // After the room window's OK: writes ASSIGN.LST when a page changed the assignments
    // (bit 0x40 of the application's m_dwModified), which clears the bit.
    void SaveChangedDocAssignments();

    // Opening a room (app/TavelinViewRoom.cpp): locks the tenancy, brings it up to date and
    // runs the room processing window over it, on a given category and tab when bStartGiven
    // (the next-job runner), then saves it. The open operation and the command of a room
    // row use it without a start.
    void OpenRoomMenu(CCust* pCust, BOOL bStartGiven = FALSE, int nStartCategory = 0,
                      int nStartTab = 0);

    // The start-up refresh (and "最新の状態"): every tenancy brought up to date, the changed
    // ones written under their edit locks, with a progress box that can stop it between two
    // tenancies. FALSE when it was stopped.
    BOOL RefreshAllTenancies();
    // One tenancy of the refresh: the daily update, and when it changed the record, the same
    // update again under the tenancy's edit lock (on what the file holds then) and the write;
    // then the room entry takes the tenancy's flags, tenant and management number. With a
    // batch, the locked record is left held in it, to be written with the batch's others.
    void RefreshTenancy(CBuilding* pBuilding, int nRoom, CTenancyBatch* pBatch = nullptr);
    // The progress box while a refresh runs, else NULL.
    CProcessDlg* GetRefreshBox() const { return m_pRefreshBox; }

    // The part of the new-property command after the building menu window: checks, then the
    // rooms of every floor, each under a free number, and the building file.
    static CString CheckNewProperty(const CBuilding& building);
    BOOL CreateProperty(CBuilding* pBuilding);
    // Marks the tenancies the arrears filter lets through and shows them.
    int ApplyArrearsFilter(const CArrearsFilter& filter);
    // Whether a tenancy is in arrears by the filter on that day.
    static BOOL IsInArrears(const CCust& cust, const CArrearsFilter& filter, const CDate& today);

    // What the view calls through a pointer, so that a test can put its own in. The daily
    // update of a tenancy (CCust::RunDailyUpdate). The building menu window run over a new
    // building, set by the application object (CTavelinApp); "新規物件..." is enabled only
    // while it is set and no refresh runs.
    static int (*s_pfnDailyUpdate)(CCust& cust);
    static INT_PTR (*s_pfnNewPropertyMenu)(CBuilding* pBuilding);
    // The invoice documents of 請求書印刷: a test's own, else NULL and the command makes them
    // with the agency's document generator.
    static CBillDocuments* s_pBillDocuments;

    // Commands.
    afx_msg void OnOpenMenu();
    afx_msg void OnAddRoom();
    afx_msg void OnDelete();
    afx_msg void OnMoveRoom();
    afx_msg void OnRefresh();
    afx_msg void OnNewProperty();
    afx_msg void OnShowAll();
    afx_msg void OnShowVacant();
    // 滞納者: the arrears conditions, then the tenants in arrears flagged and listed.
    afx_msg void OnShowArrears();
    // ジャンプ...: a building or a room found by text, selected in the tree.
    afx_msg void OnJump();
    afx_msg void OnFileProperties();
    // Restores and the rebuilding of a building file, on the current row
    // (app/TavelinViewBackup.cpp), and the next-job runner (app/NextJobRunner.cpp).
    afx_msg void OnRestoreAutoBackup();
    afx_msg void OnRestoreFromZip();
    afx_msg void OnRebuildBuilding();
    afx_msg void OnNextJob();
    // "サポートに送信...": the data files and pictures of the chosen rows to the support
    // request dialog.
    afx_msg void OnSendToSupport();
    afx_msg void OnCheckVersion();
    // "一括処理": the bulk-processing window over every building; its tabs read the
    // tenancies through the walk and keep only their rows (app/TavelinViewBulk.cpp).
    afx_msg void OnBatch();
    // 請求書: next month's paper invoices of a range of buildings (app/TavelinViewPrint.cpp).
    afx_msg void OnPrintBills();
    // 条件を満たした入居者: the search form, the hits marked over every building and the tree
    // in its search-result mode (app/TavelinViewSearch.cpp).
    afx_msg void OnSearch();
    // The rows of the last tenant or vacant-room search: the tree's result mode shows them.
    CSearchHits m_searchHits;
    // The tenancy a room row stands for. A search row out of memory carries its hit (a
    // CSearchHits::Hit of m_searchHits) until it is used: its building's tenancies are read
    // then, and the row carries its record from then on. NULL for a building row or a tenancy
    // that cannot be read.
    CCust* RowTenancy(CTreeItem* pItem);

    // What the rows' colours mean, docked under the list in the frame.
    CTavelinViewLegend m_legend;

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnUpdateNewProperty(CCmdUI* pCmdUI);
    afx_msg void OnUpdateRefresh(CCmdUI* pCmdUI);
    afx_msg void OnUpdateRowCommand(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    CTreeItem* InsertBuildingRow(CBuilding* pBuilding);
    CTreeItem* InsertRoomRow(CBuilding* pBuilding, CTreeItem* pParent, CCust* pCust,
                             int nFirstAlign);
    void SortRooms(CBuilding* pBuilding) const;
    // The result mode's rows of one building, from m_searchHits (app/TavelinViewSearch.cpp).
    void AddSearchRows(CBuilding* pBuilding, CTreeItem* pItem);
    CTreeItem* CurrentItem() const;
    // The building's edit lock (its file read again), keeping the row open or closed.
    CBuilding* LockForChange(CBuilding* pBuilding);
    // A tenancy number no room entry of the store uses and no file of the data folder has.
    DWORD ClaimTenancyNumber(std::unordered_set<DWORD>& used, DWORD nStart) const;
    std::unordered_set<DWORD> UsedTenancyNumbers() const;
    void MoveRoomTo(CBuilding* pSource, CCust* pCust, CBuilding* pTarget);

    CProcessDlg* m_pRefreshBox;
    // Set for a refresh (the start's, 最新の状態) when no window over the view can hold a
    // tenancy: each closed building then gives its tenancies back once they are up to date,
    // and in the search result every building does, its hits taking what the refresh left.
    BOOL m_bReleaseClosed = FALSE;
};
