#pragma once
// The move-out category "退去処理" of the room window: a tab host with the one page
// "退出業務" (CMenuEndingBasic).
#include "editors/MenuHost.h"

class CMenuEnding : public CMenuHost {
    DECLARE_DYNAMIC(CMenuEnding)
public:
    explicit CMenuEnding(CMenuWindow* pWindow = nullptr);
};
