/*
 * Supplies the complaint list page with its columns, row texts, delete prompt text and deletion,
 * while CMenuMaintPage runs the grid and buttons and calls these overrides.
 */
#include "maintenance/MenuMaintCleme.h"

#include "maintenance/MaintJobEdit.h"
#include "model/Building.h"
#include "model/DateText.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/maintenance_ids.h"

IMPLEMENT_DYNAMIC(CMenuMaintCleme, CMenuMaintPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuMaintCleme, "tavelin")

CMenuMaintCleme::CMenuMaintCleme(CMenuHost* pHost)
    : CMenuMaintPage(IDD_MAINT_CLEME, pHost, MAINT_KIND_CLEME) {}

LPCSTR CMenuMaintCleme::GuideText() const {
    return "この建物のクレームの履歴を登録します。";
}

int CMenuMaintCleme::GetColumns(const CFlxColumn** ppColumns) const {
    static const CFlxColumn kColumns[] = {
        {1785, "日付"}, {1000, "号室"}, {1500, "入居者"}, {1000, "状態"}, {6000, "クレーム内容"}};
    *ppColumns = kColumns;
    return 5;
}

int CMenuMaintCleme::JobCount() const {
    return m_pBuilding ? static_cast<int>(m_pBuilding->m_maintenance.m_arrCleme.GetSize()) : 0;
}

// The base page passes an index below JobCount and room for five texts, all of which are used
// here.
void CMenuMaintCleme::GetRowTexts(int nJob, CString* pTexts) const {
    const CCleme& job = *m_pBuilding->m_maintenance.m_arrCleme[nJob];
    pTexts[0] = FormatDateText(job.m_dateReceived, FALSE);
    pTexts[1] = job.m_strRoomNo;
    pTexts[2] = job.m_strTenantName;
    // Shows the stored state, which EditMaintenanceJob recomputes after an edit; a number outside
    // 0 to 3 gives an empty cell.
    pTexts[3] = ComplaintStateText(job.m_nState);
    pTexts[4] = job.m_strSubject;
}

CString CMenuMaintCleme::KeyText(int nJob) const {
    return m_pBuilding->m_maintenance.m_arrCleme[nJob]->m_strSubject;
}

// Indexes above nJob shift down by one, so the grid has to be refilled afterwards, as the base
// page does.
void CMenuMaintCleme::DeleteJob(int nJob) {
    CClemeArray& list = m_pBuilding->m_maintenance.m_arrCleme;
    delete list[nJob];
    list.RemoveAt(nJob);
}
