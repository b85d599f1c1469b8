/*
 * Fits the shared rent terms page to a building by supplying its record and owner name and by
 * turning edits into a change notice. List and meter edits give the notice at once, the plain
 * fields only when SaveData finds a difference. The host and its building must be set, as they are
 * used without a test.
 */
#include "editors/BldRentPage.h"

#include "editors/BldMenu.h"
#include "model/Building.h"
#include "model/RecordFile.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/rent_ids.h"

IMPLEMENT_DYNAMIC(CMenuBldAttribute, CRentTermsPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuBldAttribute, "tavelin", FLXGRID_CMD_RCLICK)

BEGIN_MESSAGE_MAP(CMenuBldAttribute, CRentTermsPage)
ON_COMMAND(FLXGRID_CMD_RCLICK, OnBldListRClick)
END_MESSAGE_MAP()

CMenuBldAttribute::CMenuBldAttribute(CMenuHost* pHost)
    : CRentTermsPage(IDD_MENU_BLD_ATTRIBUTE, pHost) {}

CRes* CMenuBldAttribute::GetRes() {
    return &m_pHost->m_pBuilding->m_res;
}

CString CMenuBldAttribute::GetOwnerName() {
    return m_pHost->m_pBuilding->m_owner.m_strName;
}

void CMenuBldAttribute::NotifyChange() {
    if (!HasEditRight())
        return;
    // In a window of another kind the cast gives null and no change bit is noted; the line after
    // it still marks the building modified.
    if (auto* pMenu = dynamic_cast<CBldMenu*>(m_pHost->m_pWindow))
        pMenu->NoteChange(BLD_CHANGE_TERMS);
    m_pHost->m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
}

BOOL CMenuBldAttribute::OnInitDialog() {
    SetGuide("物件の平均的な家賃等を設定します");
    return CRentTermsPage::OnInitDialog();
}

void CMenuBldAttribute::OnBldListRClick() {
    if (HasEditRight())
        ShowContextMenu(TRUE);
}

void CMenuBldAttribute::SaveData() {
    UpdateData(TRUE);
    if (!HasEditRight())
        return;
    CRes& res = m_pHost->m_pBuilding->m_res;
    // The result is kept so that the notice goes out only after both steps have written to the
    // record.
    const BOOL bChanged = StoreCommonFields(res, TRUE);
    // On the building a raised meter kind alone is no change of its terms.
    RaiseMeterKinds(res);
    if (bChanged)
        NotifyChange();
}
