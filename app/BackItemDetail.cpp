/*
 * Gives the shared CEndingItemDetail dialog its own template and two deduction texts; all further
 * behaviour is inherited from that base.
 */
#include "app/BackItemDetail.h"

#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/moveout_ids.h"

IMPLEMENT_DYNAMIC(CBackItemDetail, CEndingItemDetail)
IMPLEMENT_DIALOG_RESOURCES(CBackItemDetail, "tavelin")

CBackItemDetail::CBackItemDetail(CWnd* pParent)
    : CEndingItemDetail(IDD_BACK_ITEM_DETAIL, FALSE, "家主の預かり金から差し引く",
                        "業者の預かり金から差し引く", pParent) {}
