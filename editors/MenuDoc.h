#pragma once
// The printouts category "印刷物" of the building menu window: a tab host of one page,
// the building's printouts.
#include "editors/MenuHost.h"

class CMenuDoc : public CMenuHost {
    DECLARE_DYNAMIC(CMenuDoc)
public:
    explicit CMenuDoc(CMenuWindow* pWindow = nullptr);
};
