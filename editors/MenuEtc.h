#pragma once
// The "その他" category of the building menu window and of the room processing window: one
// tab "書類作成" whose page edits the building's or the room's own document assignments.
#include "editors/MenuHost.h"

class CMenuEtc : public CMenuHost {
    DECLARE_DYNAMIC(CMenuEtc)
public:
    explicit CMenuEtc(CMenuWindow* pWindow = nullptr, BOOL bBuildingLevel = FALSE);

    // The factories of the two windows' category tables.
    static CMenuHost* CreateForBuilding(CMenuWindow* pWindow);
    static CMenuHost* CreateForRoom(CMenuWindow* pWindow);

    // At room level the building of the tenancy, looked up without locking it.
    BOOL OnInitDialog() override;

    BOOL m_bBuildingLevel;
};
