/*
 * Hands the tab host a one-row table with the caption, dialog and creating function of its page.
 */
#include "app/MenuUpdate.h"

#include "app/MenuUpdateBasic.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/renewal_ids.h"

IMPLEMENT_DYNAMIC(CMenuUpdate, CMenuHost)
IMPLEMENT_DIALOG_RESOURCES(CMenuUpdate, "tavelin")

namespace {

const MENU_TAB kUpdateTabs[] = {
    {"更新情報", IDD_MENU_UPDATE_BASIC, CreateMenuPage<CMenuUpdateBasic>, MENU_STORE_PAGE},
};

} // namespace

// Counting with sizeof keeps the tab count equal to the table's rows.
CMenuUpdate::CMenuUpdate(CMenuWindow* pWindow)
    : CMenuHost(IDD_MENU_UPDATE, pWindow, kUpdateTabs,
                static_cast<int>(sizeof(kUpdateTabs) / sizeof(kUpdateTabs[0]))) {}
