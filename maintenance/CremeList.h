#pragma once
// "クレーム受付一覧": the complaints, equipment changes and cleanings of every building in one
// list, open jobs coloured by how long they have waited. Jobs are added, edited and deleted
// under the building's edit lock; since the list was made from the buildings as loaded, the
// job under a row is checked again once the lock has re-read the building, and a row that no
// longer matches is refused and the list read again. One kind of job for a period goes out as
// "クレーム一覧.csv".
//
// The window can be resized; its place is kept per PC in the profile section "CLEME_MENU".
// Asks the running agency (model/Agency.h) for the grid row height and the profile.
#include "maintenance/ClemeRows.h"
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"
#include "toolkit/Grippie.h"

class CBuilding;
class CBuildingStore;

class CCremeList : public CDialog {
    DECLARE_DYNAMIC(CCremeList)
public:
    explicit CCremeList(CWnd* pParent = nullptr);
    ~CCremeList() override;

    BOOL OnInitDialog() override;

    // The rows from the store with the filters of the window; the sort order is lost.
    void BuildItems();
    void FillGrid();
    static int CompareItems(const CMyClemeItem* p1, const CMyClemeItem* p2,
                            const CSortParameter& sort) {
        return CClemeRows::CompareItems(p1, p2, sort);
    }

    // The job editor: adds a job of the kind at the end of its list (nIndex < 0) or edits job
    // nIndex of the building; TRUE when the building's jobs changed. The maintenance pages'
    // editors unless a test puts its own; null leaves 新規登録 and 修正 disabled.
    typedef BOOL (*PFN_EDIT_JOB)(CWnd* pParent, CBuilding* pBuilding, int nKind, int nIndex);
    static PFN_EDIT_JOB s_pfnEditJob;

    CBuildingStore* m_pStore; // the document's buildings, whose jobs are listed
    CGrippie m_grip;
    CRect m_rectWindow;
    CRect m_rectClose;
    CRect m_rectList;
    CClemeRows m_rows; // m_arrItems and m_sort
    CFlxGrid m_grid;
    BOOL m_bShowDone;
    CString m_strSearch;
    BOOL m_bShowCleme;
    BOOL m_bShowChange;
    BOOL m_bShowCleaning;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnNew();
    afx_msg void OnEdit();
    afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDelete();
    afx_msg void OnExportCsv();
    afx_msg void OnRefresh();
    afx_msg void OnSortColumn();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CBuildingStore* Store() const;
    // The building under its edit lock; NULL when the lock was refused or (after a message)
    // the user chose to open it read-only.
    CBuilding* LockBuilding(int nBuilding);
    // Locks the row's building and checks that the row still shows its job. NULL when the
    // lock was refused, or (after a message and a fresh list) when the job moved.
    CBuilding* LockRowBuilding(const CMyClemeItem& item);
    void RefreshAfterOtherPc();
    BOOL m_bLaidOut;
};
