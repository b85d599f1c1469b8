/*
 * Supplies the tab table of the rent-account host and hands it to CMenuHost: for each tab a label,
 * a dialog resource, a function that creates the page and a store flag.
 */
#include "app/MenuAccounts.h"

#include "app/MenuAccountsBill.h"
#include "app/MenuAccountsDetail.h"
#include "app/MenuAccountsHistory.h"
#include "app/MenuAccountsPay.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/bill_ids.h"

IMPLEMENT_DYNAMIC(CMenuAccounts, CMenuHost)
IMPLEMENT_DIALOG_RESOURCES(CMenuAccounts, "tavelin")

namespace {

const MENU_TAB kAccountTabs[] = {
    {"未処理請求", IDD_MENU_ACCOUNTS_DETAIL, CreateMenuPage<CMenuAccountsDetail>, MENU_STORE_PAGE},
    {"入金実績", IDD_MENU_ACCOUNTS_HISTORY, CreateMenuPage<CMenuAccountsHistory>, MENU_STORE_PAGE},
    {"発行済請求書", IDD_MENU_ACCOUNTS_BILL, CreateMenuPage<CMenuAccountsBill>, MENU_STORE_PAGE},
    {"振替伝票", IDD_MENU_ACCOUNTS_PAY, CreateMenuPage<CMenuAccountsPay>, MENU_STORE_NONE},
};

} // namespace

// The tab count comes from the size of the table, so a new entry needs no second change.
CMenuAccounts::CMenuAccounts(CMenuWindow* pWindow)
    : CMenuHost(IDD_MENU_ACCOUNTS, pWindow, kAccountTabs,
                static_cast<int>(sizeof(kAccountTabs) / sizeof(kAccountTabs[0]))) {}
