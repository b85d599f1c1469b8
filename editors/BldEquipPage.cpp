/*
 * Ties the shared equipment page to the CRes embedded in the host's building. The base class works
 * on what GetRes returns, so SaveData writes straight into the building's record once the rights
 * check has passed.
 */
#include "editors/BldEquipPage.h"

#include "editors/BldMenu.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/equip_ids.h"

IMPLEMENT_DYNAMIC(CMenuBldEquipment, CEquipmentPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuBldEquipment, "tavelin")

CMenuBldEquipment::CMenuBldEquipment(CMenuHost* pHost)
    : CEquipmentPage(IDD_MENU_BLD_EQUIPMENT, pHost, TRUE) {}

CRes* CMenuBldEquipment::GetRes() {
    return m_pHost && m_pHost->m_pBuilding ? &m_pHost->m_pBuilding->m_res : nullptr;
}

int CMenuBldEquipment::GetPropertyClass() {
    CRes* pRes = GetRes();
    return PropertyClassOfBuilding(pRes ? (LPCSTR)pRes->m_strPropertyKind : "");
}

void CMenuBldEquipment::SaveData() {
    UpdateData(TRUE);
    if (!(GetAgency()->m_nRights & 0x1)) {
        AfxMessageBox("操作許可がありません", MB_OK);
        return;
    }
    CRes* pRes = GetRes();
    if (!pRes)
        return;
    const BOOL bChanged = CopyTo(*pRes);
    // These flags follow from the meter choices: 1 gives FALSE, 2 gives TRUE. They are set on each
    // save and do not themselves count towards bChanged.
    pRes->m_bWaterItem = m_nWaterMeter >= 2;
    pRes->m_bElecItem = m_nElectricMeter >= 2;
    pRes->m_bGasItem = m_nGasMeter >= 2;
    if (bChanged)
        static_cast<CBldMenu*>(m_pHost->m_pWindow)->NoteChange(BLD_CHANGE_EQUIPMENT);
}
