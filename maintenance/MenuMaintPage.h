#pragma once
// What the three list pages of the maintenance category share: a grid of one list of the
// building's upkeep log, newest job on top, and 修正 / 追加... / 削除 through the job
// editors (EditMaintenanceJob). Every change goes into the building at once and marks it
// modified; leaving the page has nothing to store.
//
// Asks the running agency (model/Agency.h) for the grid's font size (m_nGridPoint).
#include "editors/MenuHost.h"
#include "toolkit/FlxGrid.h"

class CMenuMaintPage : public CMenuPage {
    DECLARE_DYNAMIC(CMenuMaintPage)
public:
    CMenuMaintPage(UINT nIDTemplate, CMenuHost* pHost, int nKind);

    void SaveData() override {}
    // Enter and Esc inside a page do nothing.
    void OnOK() override {}
    void OnCancel() override {}

    // Rebuilds the rows from the list.
    void FillGrid();
    // The job of the row last clicked: row r means list index count - r; -1 for the header
    // or a row that is no job's.
    int ClickedJob() const;

    CFlxGrid m_grid;
    CBuilding* m_pBuilding;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    virtual LPCSTR GuideText() const = 0;
    virtual int GetColumns(const CFlxColumn** ppColumns) const = 0;
    virtual int JobCount() const = 0;
    virtual void GetRowTexts(int nJob, CString* pTexts) const = 0;
    // The text the delete question names the job by.
    virtual CString KeyText(int nJob) const = 0;
    virtual void DeleteJob(int nJob) = 0;

    afx_msg void OnAdd();
    afx_msg void OnModify();
    afx_msg void OnDelete();
    afx_msg void OnGridDblClk(NMHDR* pNMHDR, LRESULT* pResult);

    int m_nKind;

    DECLARE_MESSAGE_MAP()
};
