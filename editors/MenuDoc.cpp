#include "editors/MenuDoc.h"

#include "editors/BldMenu.h"
#include "editors/MenuDocBld.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/printout_ids.h"

IMPLEMENT_DYNAMIC(CMenuDoc, CMenuHost)
IMPLEMENT_DIALOG_RESOURCES(CMenuDoc, "tavelin")

namespace {

// The page only prints and moves slips; leaving it has nothing to store.
const MENU_TAB kDocTabs[] = {
    {"印刷物", IDD_MENU_DOC_BLD, CreateMenuPage<CMenuDocBld>, MENU_STORE_NONE},
};

// The building menu window does not know its printouts; the category joins it here.
const bool s_bJoined =
    (CBldMenu::JoinCategory(CBldMenu::CAT_PRINT, CreateMenuHost<CMenuDoc>), true);

} // namespace

CMenuDoc::CMenuDoc(CMenuWindow* pWindow)
    : CMenuHost(IDD_MENU_DOC, pWindow, kDocTabs,
                static_cast<int>(sizeof(kDocTabs) / sizeof(kDocTabs[0]))) {
    (void)s_bJoined;
}
