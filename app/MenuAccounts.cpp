#include "app/MenuAccounts.h"

#include "app/MenuAccountsDetail.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/bill_ids.h"

IMPLEMENT_DYNAMIC(CMenuAccounts, CMenuHost)
IMPLEMENT_DIALOG_RESOURCES(CMenuAccounts, "tavelin")

namespace {

const MENU_TAB kAccountTabs[] = {
    {"未処理請求", IDD_MENU_ACCOUNTS_DETAIL, CreateMenuPage<CMenuAccountsDetail>, MENU_STORE_PAGE},
    {"入金実績", 413, nullptr, MENU_STORE_NONE},
    {"発行済請求書", 414, nullptr, MENU_STORE_NONE},
    {"振替伝票", 415, nullptr, MENU_STORE_NONE},
};

} // namespace

CMenuAccounts::CMenuAccounts(CMenuWindow* pWindow)
    : CMenuHost(IDD_MENU_ACCOUNTS, pWindow, kAccountTabs,
                static_cast<int>(sizeof(kAccountTabs) / sizeof(kAccountTabs[0]))) {}
