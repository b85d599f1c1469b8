#pragma once
// The rent-account category "家賃管理" of the room window: a tab host of four pages, of which
// the current-bill page "未処理請求" is built; the pages of payments, issued bills and
// transfer slips show the not-yet page and store nothing.
#include "editors/MenuHost.h"

class CMenuAccounts : public CMenuHost {
    DECLARE_DYNAMIC(CMenuAccounts)
public:
    explicit CMenuAccounts(CMenuWindow* pWindow = nullptr);
};
