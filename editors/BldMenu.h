#pragma once
// The building menu window "建物メニュー" over one building that the caller has locked, and its
// building tab host. The pages tell the window what changed that the rooms take over; the
// caller carries those terms into the rooms after "閉じる" and writes the building.
#include "editors/MenuHost.h"

class CBuilding;

// Change bits of CBldMenu::m_dwChangeBits: what the building pages changed that the rooms
// carry.
enum : DWORD {
    BLD_CHANGE_BASIC = 0x1,      // owner, location, name, access, schools
    BLD_CHANGE_TERMS = 0x2,      // rent, items and recruitment conditions
    BLD_CHANGE_EQUIPMENT = 0x4,  // meters, formulas, equipment, search attributes
    BLD_CHANGE_BILLING = 0x8,    // billing and transfer days
    BLD_CHANGE_UTILITIES = 0x20, // utility companies, numbers, refuse days
};

class CBldMenu : public CMenuWindow {
    DECLARE_DYNAMIC(CBldMenu)
public:
    enum { CAT_PROPERTY, CAT_PRINT, CAT_MAINTENANCE, CAT_ETC, CAT_COUNT };

    CBldMenu();

    BOOL OnInitDialog() override;
    void SaveCurrentPage(int nCategory) override;
    // For the building pages' store routines: a change the rooms take over. Marks the
    // building modified too.
    void NoteChange(DWORD dwBits);
    // A category whose host belongs to a subsystem above the editors joins from that
    // subsystem's own source, as the program is linked.
    static void JoinCategory(int nCategory, CMenuHost* (*pfnCreateHost)(CMenuWindow* pWindow));

    CBuilding* m_pBuilding;
    DWORD m_dwChangeBits;
    int m_bChanged;

protected:
    void OnCategoryChange() override;
    CBuilding* GetHostBuilding() override { return m_pBuilding; }
    CCust* GetHostCust() override { return nullptr; }
};

// The building tab host "物件情報": the seven building pages.
class CMenuBld : public CMenuHost {
    DECLARE_DYNAMIC(CMenuBld)
public:
    explicit CMenuBld(CMenuWindow* pWindow = nullptr);
};
