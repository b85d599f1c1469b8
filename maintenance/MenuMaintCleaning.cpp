/*
 * Supplies the cleaning list page with its columns, row texts, delete prompt text and deletion,
 * while CMenuMaintPage runs the grid and buttons and calls these overrides.
 */
#include "maintenance/MenuMaintCleaning.h"

#include "maintenance/MaintJobEdit.h"
#include "model/Building.h"
#include "model/DateText.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/maintenance_ids.h"

IMPLEMENT_DYNAMIC(CMenuMaintCleaning, CMenuMaintPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuMaintCleaning, "tavelin")

CMenuMaintCleaning::CMenuMaintCleaning(CMenuHost* pHost)
    : CMenuMaintPage(IDD_MAINT_CLEANING, pHost, MAINT_KIND_CLEANING) {}

LPCSTR CMenuMaintCleaning::GuideText() const {
    return "この建物の清掃の履歴を登録します。";
}

int CMenuMaintCleaning::GetColumns(const CFlxColumn** ppColumns) const {
    static const CFlxColumn kColumns[] = {
        {1785, "日付"}, {1575, "場所"}, {1575, "担当"}, {1575, "次回清掃予定日"}, {6000, "説明"}};
    *ppColumns = kColumns;
    // Must equal the number of columns above and of texts GetRowTexts fills, and may not exceed
    // kMaxColumns of the base page.
    return 5;
}

// Without a building the page counts as empty, so the other overrides are not called with a null
// building.
int CMenuMaintCleaning::JobCount() const {
    return m_pBuilding ? static_cast<int>(m_pBuilding->m_maintenance.m_arrCleaning.GetSize()) : 0;
}

void CMenuMaintCleaning::GetRowTexts(int nJob, CString* pTexts) const {
    const CCleaning& job = *m_pBuilding->m_maintenance.m_arrCleaning[nJob];
    pTexts[0] = FormatDateText(job.m_dateCleaning, FALSE);
    pTexts[1] = job.m_strPlace;
    pTexts[2] = job.m_strCleaner;
    pTexts[3] = job.m_bNextPlanned ? CString(FormatDateText(job.m_dateNext, FALSE)) : CString();
    pTexts[4] = job.m_strDescription;
}

CString CMenuMaintCleaning::KeyText(int nJob) const {
    return m_pBuilding->m_maintenance.m_arrCleaning[nJob]->m_strPlace;
}

// Frees the job before its pointer leaves the list; the base page then marks the building modified
// and refills the grid.
void CMenuMaintCleaning::DeleteJob(int nJob) {
    CCleaningArray& list = m_pBuilding->m_maintenance.m_arrCleaning;
    delete list[nJob];
    list.RemoveAt(nJob);
}
