/*
 * Sets the shared item dialog to the cost side: amounts are stored negated and the second choice
 * marks the owner's money.
 */
#include "app/GetItemDetail.h"

#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/moveout_ids.h"

IMPLEMENT_DYNAMIC(CGetItemDetail, CEndingItemDetail)
IMPLEMENT_DIALOG_RESOURCES(CGetItemDetail, "tavelin")

CGetItemDetail::CGetItemDetail(CWnd* pParent)
    : CEndingItemDetail(IDD_GET_ITEM_DETAIL, TRUE, "業者売上", "家主売上", pParent) {}
