#pragma once
// The maintenance category "管理業務" of the building menu window: a tab host of the
// building's cleaning jobs, complaints and equipment changes.
#include "editors/MenuHost.h"

class CMenuMaintenance : public CMenuHost {
    DECLARE_DYNAMIC(CMenuMaintenance)
public:
    explicit CMenuMaintenance(CMenuWindow* pWindow = nullptr);
};
