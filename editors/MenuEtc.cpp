/*
 * Runs a one-tab category host at building or tenancy level, the level being fixed by whichever
 * factory creates it.
 */
#include "editors/MenuEtc.h"

#include "editors/MenuEtcDoc.h"
#include "model/Agency.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/assign_ids.h"

IMPLEMENT_DYNAMIC(CMenuEtc, CMenuHost)
IMPLEMENT_DIALOG_RESOURCES(CMenuEtc, "tavelin")

namespace {

// Every change is in the record as it is made: leaving the page stores nothing.
const MENU_TAB kEtcTabs[] = {
    {"書類作成", IDD_MENU_ETC_DOC, CreateMenuPage<CMenuEtcDoc>, MENU_STORE_NONE},
};

} // namespace

CMenuEtc::CMenuEtc(CMenuWindow* pWindow, BOOL bBuildingLevel)
    : CMenuHost(IDD_MENU_ETC, pWindow, kEtcTabs,
                static_cast<int>(sizeof kEtcTabs / sizeof kEtcTabs[0])),
      m_bBuildingLevel(bBuildingLevel) {}

CMenuHost* CMenuEtc::CreateForBuilding(CMenuWindow* pWindow) {
    return new CMenuEtc(pWindow, TRUE);
}

CMenuHost* CMenuEtc::CreateForRoom(CMenuWindow* pWindow) {
    return new CMenuEtc(pWindow, FALSE);
}

BOOL CMenuEtc::OnInitDialog() {
    // The pointers are settled before the base call because CMenuHost::OnInitDialog builds the
    // page at once, and the page copies them as it starts. A failed lookup keeps whatever building
    // the window handed over.
    if (m_bBuildingLevel) {
        m_pCust = nullptr;
    } else if (m_pCust && GetAgency()) {
        if (CBuilding* pBuilding = GetAgency()->FindBuildingOfCust(m_pCust, FALSE))
            m_pBuilding = pBuilding;
    }
    return CMenuHost::OnInitDialog();
}
