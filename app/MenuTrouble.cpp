/*
 * Hands the tab host a one-row table that ties the tab's caption and dialog to the function
 * creating its page.
 */
#include "app/MenuTrouble.h"

#include "app/MenuTroubleBasic.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/trouble_ids.h"

IMPLEMENT_DYNAMIC(CMenuTrouble, CMenuHost)
IMPLEMENT_DIALOG_RESOURCES(CMenuTrouble, "tavelin")

namespace {

const MENU_TAB kTroubleTabs[] = {
    {"書類作成", IDD_MENU_TROUBLE_BASIC, CreateMenuPage<CMenuTroubleBasic>, MENU_STORE_PAGE},
};

} // namespace

// The tab count follows the table's size.
CMenuTrouble::CMenuTrouble(CMenuWindow* pWindow)
    : CMenuHost(IDD_MENU_TROUBLE, pWindow, kTroubleTabs,
                static_cast<int>(sizeof(kTroubleTabs) / sizeof(kTroubleTabs[0]))) {}
