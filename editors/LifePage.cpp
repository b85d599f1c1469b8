/*
 * Shows utility data gathered from two records and writes back only the part that belongs to the
 * room. On opening, the page takes the tenancy from its host, copies the company names and
 * telephones from the building and the three numbers from the tenancy's own room record, then
 * fills the controls. SaveData reads the controls again and compares just those three numbers with
 * the record. The building is reached through a const pointer and is never changed here.
 */
#include "editors/LifePage.h"

#include <utility>

#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/life_ids.h"

IMPLEMENT_DYNAMIC(CMenuResLife, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuResLife, "tavelin")

CMenuResLife::CMenuResLife(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_RES_LIFE, pHost), m_pCust(nullptr) {}

void CMenuResLife::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LIFE_ELEC_COMPANY, m_strElecCompany);
    DDX_Text(pDX, IDC_LIFE_ELEC_PHONE, m_strElecPhone);
    DDX_Text(pDX, IDC_LIFE_ELEC_NO, m_strElecNo);
    DDX_Text(pDX, IDC_LIFE_WATER_OFFICE, m_strWaterOffice);
    DDX_Text(pDX, IDC_LIFE_WATER_PHONE, m_strWaterPhone);
    DDX_Text(pDX, IDC_LIFE_WATER_NO, m_strWaterNo);
    DDX_Text(pDX, IDC_LIFE_WATER_METER, m_strWaterMeterNo);
    DDX_Text(pDX, IDC_LIFE_GAS_COMPANY, m_strGasCompany);
    DDX_Text(pDX, IDC_LIFE_GAS_PHONE, m_strGasPhone);
}

BOOL CMenuResLife::OnInitDialog() {
    CMenuPage::OnInitDialog();
    SetGuide("物件の電気番号・水道番号等の情報を入力してください");
    // A page without a host, or a host without a tenancy, stays empty, and SaveData then has
    // nothing to write to.
    m_pCust = m_pHost ? m_pHost->m_pCust : nullptr;
    // The companies are the building's. A tenancy whose building is not loaded shows them
    // empty rather than failing: the room's own numbers can still be edited.
    // (FindBuilding is the agency's FindBuildingOfCust without a lock.)
    const CBuilding* pBuilding = m_pCust ? m_pCust->FindBuilding() : nullptr;
    if (pBuilding) {
        const CRes& res = pBuilding->m_res;
        m_strElecCompany = res.m_strElecCompany;
        m_strElecPhone = res.m_strElecPhone;
        m_strWaterOffice = res.m_strWaterOffice;
        m_strWaterPhone = res.m_strWaterPhone;
        m_strGasCompany = res.m_strGasCompany;
        m_strGasPhone = res.m_strGasPhone;
    }
    if (m_pCust) {
        m_strElecNo = m_pCust->m_res.m_strElecNo;
        m_strWaterNo = m_pCust->m_res.m_strWaterNo;
        m_strWaterMeterNo = m_pCust->m_res.m_strMeterNo;
    }
    // Must follow the copying above: the base class filled the controls while the members were
    // still empty.
    UpdateData(FALSE);
    return TRUE;
}

void CMenuResLife::SaveData() {
    // Read before the rights are checked, so the members match the screen even when nothing may be
    // stored.
    UpdateData(TRUE);
    const CAgency* pAgency = GetAgency();
    // Without the 0x1 right the edits are dropped silently and the record keeps its numbers.
    if (!pAgency || !(pAgency->m_nRights & 0x1) || !m_pCust)
        return;
    CRes& res = m_pCust->m_res;
    BOOL bChanged = FALSE;
    // The pairs hold addresses, not copies, so the assignment in the loop reaches the tenancy's
    // record itself. The first is the record's field, the second the page's.
    for (auto pair : {std::make_pair(&res.m_strElecNo, &m_strElecNo),
                      std::make_pair(&res.m_strWaterNo, &m_strWaterNo),
                      std::make_pair(&res.m_strMeterNo, &m_strWaterMeterNo)}) {
        if (*pair.first != *pair.second) {
            *pair.first = *pair.second;
            bChanged = TRUE;
        }
    }
    // The flag is only ever added, so a mark left by another change stays. Leaving the page
    // without an edit does not mark the record.
    if (bChanged)
        m_pCust->m_dwFlags |= RECORD_MODIFIED;
}
