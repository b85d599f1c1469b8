#pragma once
// The rent-account category "家賃管理" of the room window: a tab host of four pages, the
// current bill "未処理請求", the payments "入金実績", the issued bills "発行済請求書" and the
// transfer slips "振替伝票". The first three store when left; the slips page has nothing to.
#include "editors/MenuHost.h"

class CMenuAccounts : public CMenuHost {
    DECLARE_DYNAMIC(CMenuAccounts)
public:
    explicit CMenuAccounts(CMenuWindow* pWindow = nullptr);
};
