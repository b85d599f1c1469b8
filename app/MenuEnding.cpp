/*
 * Sets up the move-out tab host from a table whose single entry is the settlement page; the number
 * of tabs is worked out from the table's size.
 */
#include "app/MenuEnding.h"

#include "app/MenuEndingBasic.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/moveout_ids.h"

IMPLEMENT_DYNAMIC(CMenuEnding, CMenuHost)
IMPLEMENT_DIALOG_RESOURCES(CMenuEnding, "tavelin")

namespace {

const MENU_TAB kEndingTabs[] = {
    {"退出業務", IDD_MENU_ENDING_BASIC, CreateMenuPage<CMenuEndingBasic>, MENU_STORE_PAGE},
};

} // namespace

CMenuEnding::CMenuEnding(CMenuWindow* pWindow)
    : CMenuHost(IDD_MENU_ENDING, pWindow, kEndingTabs,
                static_cast<int>(sizeof(kEndingTabs) / sizeof(kEndingTabs[0]))) {}
