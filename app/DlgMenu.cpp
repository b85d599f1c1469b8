/*
 * Runs the processing window of one tenancy: which categories are enabled, which page host is
 * shown, and what is stored when the operator moves between them. OnInitDialog derives the enabled
 * categories and the first one from the tenancy; OnCategoryChange stores the old page, asks
 * CategoryRefusal and then swaps the hosts. The stage and the check flag share m_dwFlags with
 * other bits, so each has its own mask. m_pCust must be set before the window opens, otherwise no
 * host is created.
 */
#include "app/DlgMenu.h"

#include "app/MenuAccounts.h"
#include "app/MenuEnding.h"
#include "app/MenuTrouble.h"
#include "app/MenuUpdate.h"
#include "editors/RentPage.h"
#include "editors/BillPage.h"
#include "editors/ContractPage.h"
#include "editors/MoveInPage.h"
#include "editors/OptionPage.h"
#include "editors/RoomBasic.h"
#include "editors/GuarantorPage.h"
#include "editors/RoommatePage.h"
#include "editors/TenantPage.h"
#include "editors/FloorPlanPage.h"
#include "editors/LifePage.h"
#include "editors/EquipPage.h"
#include "editors/MenuEtc.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/menu_ids.h"

IMPLEMENT_DYNAMIC(CDlgMenu, CMenuWindow)
IMPLEMENT_DYNAMIC(CMenuRes, CMenuHost)
IMPLEMENT_DYNAMIC(CMenuCust, CMenuHost)
IMPLEMENT_DYNAMIC(CMenuContract, CMenuHost)
IMPLEMENT_DIALOG_RESOURCES(CDlgMenu, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(CMenuRes, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(CMenuCust, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(CMenuContract, "tavelin")

namespace {

// The pages of the three hosts in tab order. A page joins with one line, e.g.
//     {"基本情報", 372, CreateMenuPage<CMenuResBasic>, MENU_STORE_PAGE},
const MENU_TAB kRoomTabs[] = {
    {"基本情報", 372, CreateMenuPage<CMenuResBasic>, MENU_STORE_PAGE},
    {"賃料・条件", 373, CreateMenuPage<CMenuResAttribute>, MENU_STORE_PAGE},
    {"設備・備品", 374, CreateMenuPage<CMenuResEquipment>, MENU_STORE_PAGE},
    {"間取図・物件案内書", 564, CreateMenuPage<CMenuResMadorizuKv>, MENU_STORE_PAGE},
    {"請求・引落日", 377, CreateMenuPage<CMenuResDemand>, MENU_STORE_PAGE},
    {"電気・水道・ガス", 378, CreateMenuPage<CMenuResLife>, MENU_STORE_PAGE},
};
const MENU_TAB kTenantTabs[] = {
    {"基本情報", 400, CreateMenuPage<CMenuCustBasic>, MENU_STORE_PAGE},
    {"連帯保証人", 403, CreateMenuPage<CMenuCustComaker>, MENU_STORE_PAGE},
    // The co-resident page stores as it edits: its store routine only marks the tenancy,
    // and only for an operator who may change tenants.
    {"同居人", 404, CreateMenuPage<CMenuCustRoommate>, MENU_STORE_PAGE},
};
const MENU_TAB kContractTabs[] = {
    {"入居金計算", 407, CreateMenuPage<CMenuContractCalc>, MENU_STORE_PAGE},
    {"契約書作成", 408, CreateMenuPage<CMenuContractPrint>, MENU_STORE_PAGE},
    {"オプション契約", 409, CreateMenuPage<CMenuContractInsure>, MENU_STORE_PAGE},
};

// Takes the array by reference, so the count follows the table when a page joins, and a plain
// pointer does not compile.
template <size_t N> int CountOf(const MENU_TAB (&)[N]) {
    return static_cast<int>(N);
}

// The rows follow the CAT_ values: the fourth row, CMenuAccounts, belongs to CAT_RENT, which is 3.
// A new category needs its row at the same place as its enumerator.
const MENU_CATEGORY kCategories[CDlgMenu::CAT_COUNT] = {
    {IDC_MENU_CAT_PROPERTY, CreateMenuHost<CMenuRes>},
    {IDC_MENU_CAT_TENANT, CreateMenuHost<CMenuCust>},
    {IDC_MENU_CAT_CONTRACT, CreateMenuHost<CMenuContract>},
    {IDC_MENU_CAT_RENT, CreateMenuHost<CMenuAccounts>},
    {IDC_MENU_CAT_RENEWAL, CreateMenuHost<CMenuUpdate>},
    {IDC_MENU_CAT_MOVEOUT, CreateMenuHost<CMenuEnding>},
    {IDC_MENU_CAT_TROUBLE, CreateMenuHost<CMenuTrouble>},
    {IDC_MENU_CAT_ETC, CMenuEtc::CreateForRoom},
};

// Bit 29 is the check flag and bits 24 to 27 hold the stage, so neither disturbs the other.
const DWORD kCheckFlag = 0x20000000;
const DWORD kStageMask = 0x0F000000;

// Flags of 0x23000000 give stage 3; the check flag in them is masked out.
int StageOf(DWORD dwFlags) {
    return static_cast<int>((dwFlags & kStageMask) >> 24);
}

// A stage the window changes is written with the tenancy, like any other change.
void SetStage(CCust& cust, int nStage) {
    // Only the stage bits are replaced: 0x20000000 with stage 1 becomes 0x21000000. The stage must
    // lie in 0 to 15, or the shift would reach the bits above. The modified mark is set only on a
    // real change, so setting the same stage again leaves the record as it was.
    const DWORD dwNew = (cust.m_dwFlags & ~kStageMask) | (static_cast<DWORD>(nStage) << 24);
    if (dwNew != cust.m_dwFlags)
        cust.m_dwFlags = dwNew | RECORD_MODIFIED;
}

} // namespace

CMenuRes::CMenuRes(CMenuWindow* pWindow)
    : CMenuHost(IDD_MENU_RES, pWindow, kRoomTabs, CountOf(kRoomTabs)) {}

CMenuCust::CMenuCust(CMenuWindow* pWindow)
    : CMenuHost(IDD_MENU_CUST, pWindow, kTenantTabs, CountOf(kTenantTabs)) {}

CMenuContract::CMenuContract(CMenuWindow* pWindow)
    : CMenuHost(IDD_MENU_CONTRACT, pWindow, kContractTabs, CountOf(kContractTabs)) {}

CDlgMenu::CDlgMenu(CWnd* pParent)
    : CMenuWindow(IDD_DLG_MENU, pParent, kCategories, CAT_COUNT), m_pCust(nullptr),
      m_bStartGiven(FALSE), m_nStartCategory(0), m_nStartTab(0) {}

CBuilding* CDlgMenu::GetHostBuilding() {
    return m_pCust ? m_pCust->FindBuilding() : nullptr;
}

BOOL CDlgMenu::IsPropertyComplete(const CCust& cust) {
    // All three are needed. The result decides in OnInitDialog whether the categories from tenant
    // to trouble open at all.
    return !cust.m_res.m_strBuildingName.IsEmpty() && !cust.m_res.m_strAddress.IsEmpty() &&
           cust.m_res.m_arrMonthlyItems.GetSize() > 0;
}

namespace {

// A move-out still to be settled on the record, or one paid and not yet emptied: the move-out
// page has it to show, whatever name its forwarding contact has (or none).
BOOL HoldsSettlement(const CCust& cust) {
    return cust.IsMoveOutConfirmed() || cust.m_settlement.m_bPaid;
}

} // namespace

CString CDlgMenu::CategoryRefusal(const CCust& cust, int nCategory) {
    // Looks only at the tenancy, so what is still in the controls must be stored first. Property
    // and the last category are never refused. A tenancy with m_bContracted off but m_bPaid set
    // may enter the move-out category, while rent, renewal and trouble are refused.
    switch (nCategory) {
    case CAT_TENANT:
        if (cust.m_res.m_arrMonthlyItems.GetSize() == 0)
            return "家賃等の設定が行われていません";
        break;
    case CAT_CONTRACT:
        if (cust.m_strName.IsEmpty())
            return "入居者の名前が入力されていません";
        break;
    case CAT_MOVEOUT:
        if (!cust.m_bContracted && !HoldsSettlement(cust))
            return "契約が開始されていないか、退去清算が終わっています";
        break;
    case CAT_RENT:
    case CAT_RENEWAL:
    case CAT_TROUBLE:
        if (!cust.m_bContracted)
            return "契約がまだ開始されていません";
        break;
    default:
        break;
    }
    return CString();
}

BOOL CDlgMenu::OnInitDialog() {
    CDialog::OnInitDialog();
    InitGuideAndPicture();
    if (!m_pCust)
        return TRUE;
    CCust& cust = *m_pCust;
    CString strTitle = "処理メニュー " + cust.m_res.m_strBuildingName + " " +
                       cust.m_res.m_strRoomNo + "(" + cust.m_strName + ")";
    SetWindowText(strTitle);

    if (IsPropertyComplete(cust)) {
        // Complete data lifts stage 0 to 1; a later stage is kept.
        if (StageOf(cust.m_dwFlags) == 0)
            SetStage(cust, 1);
        for (int i = CAT_TENANT; i <= CAT_TROUBLE; ++i)
            EnableCategory(i, TRUE);
    } else {
        for (int i = CAT_TENANT; i <= CAT_TROUBLE; ++i)
            EnableCategory(i, FALSE);
        // An open settlement keeps its page within reach even when the property data has gaps.
        if (HoldsSettlement(cust))
            EnableCategory(CAT_MOVEOUT, TRUE);
        // Incomplete data drops any stage to 0, so without a given start the window opens on the
        // property category.
        SetStage(cust, 0);
    }
    EnableCategory(CAT_PROPERTY, TRUE);
    EnableCategory(CAT_ETC, TRUE);

    if (m_bStartGiven) {
        m_nCategory = m_nStartCategory;
        m_nHostStartTab = m_nStartTab;
    } else {
        const int nStage = StageOf(cust.m_dwFlags);
        // The stage serves as the category number: 1 opens the tenant category, 5 the move-out
        // category. Stages 6 to 15 open the property category.
        m_nCategory = nStage <= 5 ? nStage : CAT_PROPERTY;
    }
    // Every category of the window has its host (kCategories); a start category out of
    // their range opens on the room's data instead.
    if (!IsCategoryBuilt(m_nCategory)) {
        m_nCategory = CAT_PROPERTY;
        m_nHostStartTab = 0;
    }
    CreateCategoryHost();
    m_bCheck = (cust.m_dwFlags & kCheckFlag) ? TRUE : FALSE;
    UpdateData(FALSE);
    return TRUE;
}

void CDlgMenu::OnCategoryChange() {
    // m_nCategory still holds the old category until UpdateData reads the radios. The old page is
    // stored before that, so CategoryRefusal sees a tenant name just typed.
    const int nOld = m_nCategory;
    if (m_pHost)
        SaveCurrentPage(nOld);
    UpdateData(TRUE);
    if (m_nCategory == nOld || !m_pCust)
        return;
    CString strRefusal = CategoryRefusal(*m_pCust, m_nCategory);
    if (!strRefusal.IsEmpty()) {
        AfxMessageBox(strRefusal, MB_OK);
        // The old host has not been touched yet, so putting the number back and showing it again
        // is enough to undo the choice.
        m_nCategory = nOld;
        UpdateData(FALSE);
        return;
    }
    CCust& cust = *m_pCust;
    // Entering the contract category fills an empty billing address from the room, before the new
    // host is created. An address already there is kept, and with it the post code and building.
    if (m_nCategory == CAT_CONTRACT && cust.m_strBillAddress.IsEmpty()) {
        cust.m_strBillPostCode = cust.m_res.m_strPostCode;
        cust.m_strBillAddress = cust.m_res.m_strAddress;
        cust.m_strBillBuilding = cust.m_res.m_strBuildingName + " " + cust.m_res.m_strRoomNo;
    }
    // Has to come before the host is destroyed, because the visible page is stored through it.
    SaveCurrentPage(nOld);
    DestroyCategoryHost();
    CreateCategoryHost();
    UpdateData(FALSE);
}

void CDlgMenu::SaveCurrentPage(int nCategory) {
    if (!m_pCust)
        return;
    // Only a category with a host has a page to store (out of range: none).
    if (m_pHost && IsCategoryBuilt(nCategory))
        m_pHost->SaveVisiblePage();
    // Stored even when there is no host: the flag belongs to the tenancy, not to a page.
    StoreCheckFlag(m_pCust->m_dwFlags, m_bCheck);
}
