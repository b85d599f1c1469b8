/*
 * Supplies the exchange list page with its columns, row texts, delete prompt text and deletion,
 * while CMenuMaintPage runs the grid and buttons and calls these overrides.
 */
#include "maintenance/MenuMaintChange.h"

#include "maintenance/MaintJobEdit.h"
#include "model/Building.h"
#include "model/DateText.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/maintenance_ids.h"

IMPLEMENT_DYNAMIC(CMenuMaintChange, CMenuMaintPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuMaintChange, "tavelin")

CMenuMaintChange::CMenuMaintChange(CMenuHost* pHost)
    : CMenuMaintPage(IDD_MAINT_CHANGE, pHost, MAINT_KIND_CHANGE) {}

LPCSTR CMenuMaintChange::GuideText() const {
    return "この建物の交換品の履歴を登録します。";
}

int CMenuMaintChange::GetColumns(const CFlxColumn** ppColumns) const {
    // The column headed "場所" shows the description: exchanges have no place of their own.
    static const CFlxColumn kColumns[] = {
        {1785, "日付"}, {2000, "品名"}, {3000, "場所"}, {2300, "次回交換予定"}};
    *ppColumns = kColumns;
    return 4;
}

// Gives 0 without a building, which keeps the base page from asking for rows or deleting.
int CMenuMaintChange::JobCount() const {
    return m_pBuilding ? static_cast<int>(m_pBuilding->m_maintenance.m_arrChange.GetSize()) : 0;
}

// nJob must be a valid index; the texts follow the order of the columns.
void CMenuMaintChange::GetRowTexts(int nJob, CString* pTexts) const {
    const CChange& job = *m_pBuilding->m_maintenance.m_arrChange[nJob];
    pTexts[0] = FormatDateText(job.m_dateChanged, FALSE);
    pTexts[1] = job.m_strItem;
    pTexts[2] = job.m_strDescription;
    // The stored next date is shown only when one is planned, else the cell is blank.
    pTexts[3] = job.m_bNextPlanned ? CString(FormatDateText(job.m_dateNext, FALSE)) : CString();
}

CString CMenuMaintChange::KeyText(int nJob) const {
    return m_pBuilding->m_maintenance.m_arrChange[nJob]->m_strItem;
}

// RemoveAt drops only the pointer, so the job is deleted first. Later jobs move down one index.
void CMenuMaintChange::DeleteJob(int nJob) {
    CChangeArray& list = m_pBuilding->m_maintenance.m_arrChange;
    delete list[nJob];
    list.RemoveAt(nJob);
}
