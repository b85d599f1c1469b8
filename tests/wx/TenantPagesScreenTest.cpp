// The tenant pages on the screen, inside the room processing window: what the basic,
// joint-guarantor and co-resident pages show of a tenancy with long Japanese texts, the
// co-resident list painted in its grid, and the co-resident dialog over the page.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "editors/RoommatePage.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/owner_ids.h"
#include "resources/tavelin/tenant_ids.h"
#include "tests/wx/PagesScreenFixture.h"

namespace {

class TenantPagesScreenTest : public WxTest::PagesScreenFixture {
protected:
    // The rights are set after the base set-up and before the test makes its window; 0xFFFF sets
    // the low sixteen bits.
    void SetUp() override {
        WxTest::PagesScreenFixture::SetUp();
        theApp.m_nRights = 0xFFFF;
    }

    // Held by the fixture because the callback schedules itself again by this name and may run
    // after the block that assigned it has moved on.
    std::function<void()> m_readDialog;
};

TEST_F(TenantPagesScreenTest, TheThreeTenantPagesShowTheTenancyAndTheCoResidentDialogOpens) {
    CCust cust;
    cust.m_res.m_strBuildingName = "グランドメゾン札幌北二十四条駅前";
    cust.m_res.m_strRoomNo = "１２０３";
    cust.m_res.m_strAddress = "札幌市北区北二十四条西５丁目１－１";
    cust.m_res.m_arrMonthlyItems.Add(new CItem("家賃"));
    // This is 0x01000000, so the bit 0x10000000 tested at the end starts clear and must be set
    // while the window is open.
    cust.m_dwFlags = 1u << 24;
    cust.m_strName = "佐々木　由美子";
    cust.m_strReading = "ささき　ゆみこ";
    // Born thirty years to the day after the first guarantor, so the expected ages 35 and 65 hold
    // for the same span of current dates and change together.
    cust.m_dateBirth = CDate(1990, 6, 16);
    cust.m_strBillAddress = "北海道札幌市中央区北一条西２丁目１－１";
    cust.m_strBillBuilding = "札幌中央ビルディング１２階";
    cust.m_corp.m_strName = "株式会社北海道中央商事";
    cust.m_account.m_strBankName = "北洋銀行";
    cust.m_account.m_strBranchName = "札幌駅前支店";
    cust.m_account.m_strAccountType = "普通預金";
    cust.m_account.m_strAccountNo = "1234567";
    cust.m_account.m_strHolder = "ｻｻｷ ﾕﾐｺ";
    cust.m_res.m_strDebitDay = "27日";
    cust.m_comaker1.m_strName = "佐々木　一郎";
    cust.m_comaker1.m_dateBirth = CDate(1960, 6, 16);
    cust.m_comaker2.m_strName = "高橋　花子";
    cust.m_strGuaranteeCompany = "リクルートフォレントインシュア";

    CDlgMenu dlg;
    // The window works on this tenancy through the pointer, so cust has to outlive DoModal, and
    // its flags can be read here afterwards.
    dlg.m_pCust = &cust;
    struct Seen {
        CString name, address, building, account, workplace, debitDay, tab0, tab1, tab2;
        CString comaker1, age1, comaker2, company, contact2;
        CString roommateTitle, roommateName, roommateAge;
        int nDarkTenant = -1, nDarkEmpty = -1;
    } seen;
    // Tells a window that closed before the callback ran from one whose pages showed empty texts.
    bool bRan = false;
    Wx().After(300, [&] {
        bRan = true;
        Wx().Sync();
        HWND hTab = dlg.m_pHost->m_tab.GetSafeHwnd();
        Wx().GetShownTab(hTab, &seen.tab0);
        // The visible page changes with the tab, so it is asked for again after each selection
        // before its controls are read.
        CMenuPage* pPage = dlg.m_pHost->GetVisiblePage();
        seen.name = Shown(*pPage, IDC_PERSON_NAME);
        seen.address = Shown(*pPage, IDC_ADDR_ADDRESS);
        seen.building = Shown(*pPage, IDC_PERSON_ADDRESS2);
        // One field shows the five account parts joined by blanks: bank, branch, type, number and
        // holder.
        seen.account = Shown(*pPage, IDC_TENANT_ACCOUNT);
        seen.workplace = Shown(*pPage, IDC_TENANT_WORKPLACE);
        seen.debitDay = Shown(*pPage, IDC_TENANT_DEBIT_DAY);
        Shot(dlg, "tenant-basic");

        Wx().SelectTab(hTab, 1);
        Wx().Sync();
        Wx().GetShownTab(hTab, &seen.tab1);
        pPage = dlg.m_pHost->GetVisiblePage();
        seen.comaker1 = Shown(*pPage, IDC_COMAKER1_NAME);
        seen.age1 = Shown(*pPage, IDC_COMAKER1_AGE);
        seen.comaker2 = Shown(*pPage, IDC_COMAKER2_NAME);
        seen.company = Shown(*pPage, IDC_COMAKER_COMPANY);
        seen.contact2 = Shown(*pPage, IDC_COMAKER_CONTACT2);
        Shot(dlg, "tenant-guarantors");

        Wx().SelectTab(hTab, 2);
        Wx().Sync();
        Wx().GetShownTab(hTab, &seen.tab2);
        // With a different page in front the callback stops here and leaves the window open; the
        // 30-second timer then ends it, and the IDOK check fails.
        auto* pRoommates = dynamic_cast<CMenuCustRoommate*>(dlg.m_pHost->GetVisiblePage());
        if (!pRoommates)
            return;
        // Row 1 holds the tenant and row 2 is the blank one. The wanted 0 for row 2 also shows
        // that the count takes in no grid lines, so ink in row 1 is text.
        seen.nDarkTenant = DarkPixelsOfCell(pRoommates->m_grid, 1, 0);
        seen.nDarkEmpty = DarkPixelsOfCell(pRoommates->m_grid, 2, 0);
        Shot(dlg, "tenant-roommates");

        // The dialog of the tenant's own row, over the page, once it is on the screen.
        m_readDialog = [&, nTries = 0]() mutable {
            Wx().Sync();
            // Until the co-resident dialog is up, the top dialog is none or the tenant window
            // itself; the reading is then put off by another 100 ms.
            CDialog* pInfo = TopDialog();
            if (!pInfo || pInfo == &dlg) {
                if (++nTries < 50)
                    Wx().After(100, m_readDialog);
                return;
            }
            seen.roommateTitle = Wx().GetWidgetText(pInfo->GetSafeHwnd());
            seen.roommateName = Shown(*pInfo, IDC_PERSON_NAME);
            seen.roommateAge = Shown(*pInfo, IDC_TENANT_AGE);
            Shot(*pInfo, "roommate-dialog");
            // The inner dialog is left by Cancel, and the tenant window is in front again for its
            // own OK.
            Wx().ClickButton(pInfo->GetDlgItem(IDCANCEL)->GetSafeHwnd());
        };
        // Scheduled before the click that opens the dialog, since that click need not return until
        // the dialog has been closed.
        Wx().After(100, m_readDialog);
        // Stands in for a mouse press on the tenant's row: the edit button is expected to open the
        // dialog for row 1.
        pRoommates->m_grid.m_nMouseRow = 1;
        Wx().ClickButton(pRoommates->GetDlgItem(IDC_ROOMMATE_EDIT)->GetSafeHwnd());
        Wx().Sync();
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    // Ends whichever dialog is on top at that moment, which may be the co-resident dialog and not
    // the tenant window. It captures no locals of the test.
    Wx().After(30000, [] {
        if (CDialog* p = TopDialog())
            p->EndDialog(-2);
    });
    // A wrong result does not stop the test here, so the texts that were read are still compared.
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_TRUE(bRan);
    EXPECT_EQ(CString("基本情報"), seen.tab0);
    EXPECT_EQ(CString("佐々木　由美子"), seen.name);
    EXPECT_EQ(CString("北海道札幌市中央区北一条西２丁目１－１"), seen.address);
    EXPECT_EQ(CString("札幌中央ビルディング１２階"), seen.building);
    EXPECT_EQ(CString("北洋銀行 札幌駅前支店 普通預金 1234567 ｻｻｷ ﾕﾐｺ"), seen.account);
    EXPECT_EQ(CString("株式会社北海道中央商事"), seen.workplace);
    EXPECT_EQ(CString("27日"), seen.debitDay);
    EXPECT_EQ(CString("連帯保証人"), seen.tab1);
    EXPECT_EQ(CString("佐々木　一郎"), seen.comaker1);
    EXPECT_EQ(CString("65"), seen.age1);
    EXPECT_EQ(CString("高橋　花子"), seen.comaker2);
    EXPECT_EQ(CString("リクルートフォレントインシュア"), seen.company);
    EXPECT_EQ(CString("連帯保証人２"), seen.contact2);
    EXPECT_EQ(CString("同居人"), seen.tab2);
    EXPECT_GT(seen.nDarkTenant, 20) << "the tenant's name is painted in its cell";
    EXPECT_EQ(0, seen.nDarkEmpty) << "the row for a new co-resident is empty";
    EXPECT_EQ(CString("同居人の情報"), seen.roommateTitle);
    EXPECT_EQ(CString("佐々木　由美子"), seen.roommateName);
    EXPECT_EQ(CString("35"), seen.roommateAge);
    // Stored by "閉じる": the co-resident page marks the tenancy.
    EXPECT_TRUE(cust.m_dwFlags & 0x10000000);
}

} // namespace
