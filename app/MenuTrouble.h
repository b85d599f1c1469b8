#pragma once
// The dispute category "紛争処理" of the room window: a tab host of one page, "書類作成".
#include "editors/MenuHost.h"

class CMenuTrouble : public CMenuHost {
    DECLARE_DYNAMIC(CMenuTrouble)
public:
    explicit CMenuTrouble(CMenuWindow* pWindow = nullptr);
};
