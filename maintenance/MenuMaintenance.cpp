#include "maintenance/MenuMaintenance.h"

#include "editors/BldMenu.h"
#include "maintenance/MenuMaintChange.h"
#include "maintenance/MenuMaintCleaning.h"
#include "maintenance/MenuMaintCleme.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/maintenance_ids.h"

IMPLEMENT_DYNAMIC(CMenuMaintenance, CMenuHost)
IMPLEMENT_DIALOG_RESOURCES(CMenuMaintenance, "tavelin")

namespace {

// Every add, edit and delete is in the building at once: leaving a tab stores nothing.
const MENU_TAB kMaintenanceTabs[] = {
    {"清掃", IDD_MAINT_CLEANING, CreateMenuPage<CMenuMaintCleaning>, MENU_STORE_NONE},
    {"クレーム", IDD_MAINT_CLEME, CreateMenuPage<CMenuMaintCleme>, MENU_STORE_NONE},
    {"設備・備品交換", IDD_MAINT_CHANGE, CreateMenuPage<CMenuMaintChange>, MENU_STORE_NONE},
};

// The building menu window lives below this subsystem; the category joins it here.
const bool s_bJoined =
    (CBldMenu::JoinCategory(CBldMenu::CAT_MAINTENANCE, CreateMenuHost<CMenuMaintenance>), true);

} // namespace

CMenuMaintenance::CMenuMaintenance(CMenuWindow* pWindow)
    : CMenuHost(IDD_MENU_MAINTENANCE, pWindow, kMaintenanceTabs,
                static_cast<int>(sizeof(kMaintenanceTabs) / sizeof(kMaintenanceTabs[0]))) {
    (void)s_bJoined;
}
