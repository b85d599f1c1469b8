/*
 * Runs the window over one building: four categories, whose tab hosts come from a table of
 * factories. Opening it builds the property host with its seven pages; choosing another category
 * stores the current one, destroys its host and builds the next. Pages report edits through
 * NoteChange, which gathers bits for the caller and marks the record modified. m_pBuilding has to
 * be set before the dialog is initialised, because the title and the check flag are read from it
 * then.
 */
#include "editors/BldMenu.h"

#include "editors/BldRentPage.h"
#include "editors/DeductPage.h"
#include "editors/BldBillPage.h"
#include "editors/BldBasic.h"
#include "editors/BldLifePage.h"
#include "editors/BldPicturePage.h"
#include "editors/BldEquipPage.h"
#include "editors/MenuEtc.h"
#include "model/Building.h"
#include "model/RecordFile.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/menu_ids.h"

IMPLEMENT_DYNAMIC(CBldMenu, CMenuWindow)
IMPLEMENT_DYNAMIC(CMenuBld, CMenuHost)
IMPLEMENT_DIALOG_RESOURCES(CBldMenu, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(CMenuBld, "tavelin")

namespace {

// The building pages in tab order. A page joins with one line here:
//     {"基本情報", 319, CreateMenuPage<CMenuBldBasic>, MENU_STORE_PAGE},
const MENU_TAB kBuildingTabs[] = {
    {"基本情報", 319, CreateMenuPage<CMenuBldBasic>, MENU_STORE_PAGE},
    {"賃料・条件", 331, CreateMenuPage<CMenuBldAttribute>, MENU_STORE_PAGE},
    {"設備・備品", 336, CreateMenuPage<CMenuBldEquipment>, MENU_STORE_PAGE},
    {"請求・振込日", 337, CreateMenuPage<CMenuBldDemand>, MENU_STORE_PAGE},
    {"差引費用", 339, CreateMenuPage<CMenuBldCommon>, MENU_STORE_PAGE},
    {"電気・水道・ガス", 342, CreateMenuPage<CMenuBldLife>, MENU_STORE_PAGE},
    {"建物外観写真", 343, CreateMenuPage<CMenuBldPicture>, MENU_STORE_PAGE},
};

// The printouts (344) and maintenance (358) hosts join from their own sources
// (CBldMenu::JoinCategory: editors/MenuDoc.cpp, maintenance/MenuMaintenance.cpp); a program
// or test that links neither leaves their buttons disabled.
MENU_CATEGORY kCategories[CBldMenu::CAT_COUNT] = {
    {IDC_MENU_CAT_PROPERTY, CreateMenuHost<CMenuBld>},
    {IDC_BLDMENU_CAT_PRINT, nullptr},
    {IDC_BLDMENU_CAT_MAINTENANCE, nullptr},
    {IDC_BLDMENU_CAT_ETC, CMenuEtc::CreateForBuilding},
};

// The bit of the building's m_dwFlags behind m_bCheck: read once in OnInitDialog, handed back by
// way of StoreCheckFlag whenever a category is saved.
const DWORD kCheckFlag = 0x20000000;

} // namespace

void CBldMenu::JoinCategory(int nCategory, CMenuHost* (*pfnCreateHost)(CMenuWindow* pWindow)) {
    // CAT_PROPERTY is 0, so the strict comparison keeps the property host fixed and turns away
    // negative numbers too. The table is shared by the whole program, so a join holds for each
    // window, not for one.
    if (nCategory > CAT_PROPERTY && nCategory < CAT_COUNT)
        kCategories[nCategory].pfnCreateHost = pfnCreateHost;
}

CMenuBld::CMenuBld(CMenuWindow* pWindow)
    : CMenuHost(IDD_MENU_BLD, pWindow, kBuildingTabs,
                static_cast<int>(sizeof kBuildingTabs / sizeof kBuildingTabs[0])) {}

CBldMenu::CBldMenu()
    : CMenuWindow(IDD_BLD_MENU, nullptr, kCategories, CAT_COUNT), m_pBuilding(nullptr),
      m_dwChangeBits(0), m_bChanged(0) {}

BOOL CBldMenu::OnInitDialog() {
    // Taken from the record before the base class runs, since CDialog::OnInitDialog moves the
    // members into the controls.
    m_bCheck = m_pBuilding && (m_pBuilding->m_dwFlags & kCheckFlag) ? TRUE : FALSE;
    CDialog::OnInitDialog();
    CString strTitle;
    strTitle.Format("建物メニュー（%s）",
                    m_pBuilding ? (LPCSTR)m_pBuilding->m_res.m_strBuildingName : "");
    SetWindowText(strTitle);
    for (int i = 0; i < CAT_COUNT; ++i)
        EnableCategory(i, TRUE);
    // The guide line first: the page the host builds writes its guide into it.
    InitGuideAndPicture();
    m_nCategory = CAT_PROPERTY;
    CreateCategoryHost();
    UpdateData(FALSE);
    return TRUE;
}

void CBldMenu::OnCategoryChange() {
    // UpdateData overwrites m_nCategory with the newly chosen button, and the category to be saved
    // is the one being left.
    const int nOld = m_nCategory;
    UpdateData(TRUE);
    if (m_nCategory == nOld)
        return;
    if (m_pHost) {
        // Saving comes before destroying: the property case reaches its visible page through
        // m_pHost.
        SaveCurrentPage(nOld);
        DestroyCategoryHost();
    }
    CreateCategoryHost();
    UpdateData(FALSE);
}

void CBldMenu::SaveCurrentPage(int nCategory) {
    if (!m_pBuilding)
        return;
    switch (nCategory) {
    case CAT_PROPERTY:
        if (m_pHost)
            m_pHost->SaveVisiblePage();
        break;
    case CAT_PRINT:
        // Leaving the printouts marks the building modified whether or not anything was changed
        // there.
        m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
        break;
    default:
        break;
    }
    // Reached for every category, so the check box is stored even where no page is.
    StoreCheckFlag(m_pBuilding->m_dwFlags, m_bCheck);
}

void CBldMenu::NoteChange(DWORD dwBits) {
    // Bits add up over the life of the window: 0x1 from one page and 0x8 from another leave 0x9.
    m_dwChangeBits |= dwBits;
    m_bChanged = 1;
    if (m_pBuilding)
        m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
}
