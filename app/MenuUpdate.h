#pragma once
// The renewal category "更新処理" of the room window: a tab host of one page, "更新情報".
#include "editors/MenuHost.h"

class CMenuUpdate : public CMenuHost {
    DECLARE_DYNAMIC(CMenuUpdate)
public:
    explicit CMenuUpdate(CMenuWindow* pWindow = nullptr);
};
