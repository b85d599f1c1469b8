// The contract host's three pages inside the real room processing window on the screen:
// the values filled from a tenancy with long Japanese texts and large amounts, the
// statement's rows, and the insurer choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "editors/MoveInPage.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Env.h"
#include "model/RecordList.h"
#include "platform/gdi/Bitmap.h"
#include "resources/tavelin/contract_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "tests/wx/PagesScreenFixture.h"

namespace {

// Makes a heap item for a record list; the caller hands the pointer straight to Add. The nature is
// the same for each item, so the test's rows differ just in name, amount and tax.
CItem* Item(const char* name, int amount, BOOL bTax = FALSE) {
    CItem* p = new CItem;
    p->m_strName = name;
    p->m_nAmount = amount;
    p->m_nNature = CItem::natureToOwner;
    p->m_bAddTax = bTax;
    return p;
}

class ContractPagesScreenTest : public WxTest::PagesScreenFixture {
protected:
    void SetUp() override {
        WxTest::PagesScreenFixture::SetUp();
        // The whole environment is copied before the tax rate and the date option are pinned, and
        // TearDown puts the copy back. The expected texts then do not hang on what an earlier test
        // left in the global.
        m_savedEnv = theApp.m_env;
        theApp.m_env.m_nTaxRate = 10;
        theApp.m_env.m_dwOptions = ENV_DATE_YEAR4;
    }
    void TearDown() override {
        theApp.m_env = m_savedEnv;
        WxTest::PagesScreenFixture::TearDown();
    }

    CEnv m_savedEnv;
};

TEST_F(ContractPagesScreenTest, TheThreePagesShowTheTenancyInTheRoomWindow) {
    CCust cust;
    cust.m_res.m_strBuildingName = "グランドメゾン札幌北二十四条駅前";
    cust.m_res.m_strRoomNo = "１２０３";
    cust.m_res.m_strAddress = "札幌市北区北二十四条西５丁目１－１";
    // Both lists are emptied before the test's own items go in, because the statement's row count
    // is checked exactly below.
    DeleteRecords(cust.m_res.m_arrMonthlyItems);
    DeleteRecords(cust.m_res.m_arrMoveInItems);
    cust.m_res.m_arrMonthlyItems.Add(Item("賃貸料", 1250000));
    cust.m_res.m_arrMonthlyItems.Add(Item("共益費", 35000, TRUE));
    cust.m_res.m_arrMoveInItems.Add(Item("敷金", 3750000));
    cust.m_res.m_arrMoveInItems.Add(Item("仲介手数料", 1250000, TRUE));
    cust.m_strName = "佐々木　由美子";
    cust.m_dwFlags = 2u << 24; // in contract procedure: the window opens on the contract
    cust.m_dateMoveIn = CDate(2025, 6, 16);
    cust.m_bProRata = TRUE;
    cust.m_bNextMonthRent = TRUE;
    cust.m_nEarnest = 100000;
    cust.m_strKeys = "ディンプルキー３本（No.１２０３－Ａ）";
    cust.m_strInsurer = "エース損害保険";
    cust.m_nInsurancePremium = 23500;

    CDlgMenu dlg;
    // The dialog works on the test's own record through a pointer. cust is declared before dlg and
    // so outlives it.
    dlg.m_pCust = &cust;
    CString moveIn, days, earnest, keys, contractDate, insurer, premium;
    CString tabs[3];
    int nYellowOrCyan[2] = {0, 0}, nModelRows = -1;
    std::vector<int> shownTabs;
    bool bRan = false;
    // Queued ahead of DoModal, which blocks until the OK click at the callback's end. The callback
    // walks the three tabs in order and collects texts; the checks wait until the window has
    // closed.
    Wx().After(300, [&] {
        bRan = true;
        HWND hTab = dlg.m_pHost->m_tab.GetSafeHwnd();
        shownTabs.push_back(Wx().GetShownTab(hTab, &tabs[0]));
        CMenuPage* pPage = dlg.m_pHost->GetVisiblePage();
        moveIn = Shown(*pPage, IDC_CONTRACT_MOVEIN_DATE);
        days = Shown(*pPage, IDC_CONTRACT_PRORATA_DAYS);
        earnest = Shown(*pPage, IDC_CONTRACT_EARNEST);
        // The statement paints itself: its subtotal rows (yellow) and the total (cyan) show
        // on the screen. The two colours mirror each other, so either channel order counts.
        CBitmap shot;
        // If the grab fails both counts stay 0, and the checks for more than 200 pixels report it.
        if (Wx().GrabWidget(pPage->GetDlgItem(IDC_CONTRACT_STATEMENT)->GetSafeHwnd(), &shot)) {
            for (int y = 0; y < shot.Height(); ++y)
                for (int x = 0; x < shot.Width(); ++x) {
                    const uint32_t c = shot.GetPixel(x, y) & 0xFFFFFF;
                    const int lo = c & 0xFF, mid = (c >> 8) & 0xFF, hi = (c >> 16) & 0xFF;
                    // Near-full and near-zero limits keep blended text edges out. A pixel 0x00FFFF
                    // lands in the first count and 0xFFFF00 in the second; swapped channels would
                    // merely exchange the two counts, which have the same limit.
                    nYellowOrCyan[0] += lo > 240 && mid > 240 && hi < 16;
                    nYellowOrCyan[1] += lo < 16 && mid > 240 && hi > 240;
                }
        }
        // The cast is unchecked and relies on the first tab's page being the CMenuContractCalc, so
        // it has to run before another tab is selected.
        nModelRows = static_cast<CMenuContractCalc*>(pPage)->m_grid.GetItemCount();
        Shot(dlg, "contract-movein");

        Wx().SelectTab(hTab, 1);
        Wx().Sync();
        shownTabs.push_back(Wx().GetShownTab(hTab, &tabs[1]));
        // The visible page changes with the tab, so the pointer is fetched again after each
        // switch; the old one would look for the controls on the wrong page.
        pPage = dlg.m_pHost->GetVisiblePage();
        keys = Shown(*pPage, IDC_CONTRACT_KEYS);
        contractDate = Shown(*pPage, IDC_CONTRACT_DATE);
        Shot(dlg, "contract-contract");

        Wx().SelectTab(hTab, 2);
        Wx().Sync();
        shownTabs.push_back(Wx().GetShownTab(hTab, &tabs[2]));
        pPage = dlg.m_pHost->GetVisiblePage();
        insurer = Shown(*pPage, IDC_INSURE_COMPANY);
        premium = Shown(*pPage, IDC_INSURE_PREMIUM);
        Shot(dlg, "contract-options");
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    Guard(dlg);
    EXPECT_EQ(IDOK, dlg.DoModal());
    // Stops here if the window closed before the callback ran, since the texts below would all be
    // empty.
    ASSERT_TRUE(bRan);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), shownTabs);
    EXPECT_EQ(CString("オプション契約"), tabs[2]);
    EXPECT_EQ(CString(FormatDateText(CDate(2025, 6, 16), FALSE)), moveIn);
    // Both ends count: from 16 June to 30 June is 30 - 16 + 1 = 15 days.
    EXPECT_EQ(CString("15"), days);
    EXPECT_EQ(CString("100,000"), earnest);
    // The statement's rows below its header: 2 + 2 + 6 + 2 + 2 − 1 (row 0 is the header).
    EXPECT_EQ(13, nModelRows);
    EXPECT_GT(nYellowOrCyan[0], 200);
    EXPECT_GT(nYellowOrCyan[1], 200);
    EXPECT_EQ(CString("ディンプルキー３本（No.１２０３－Ａ）"), keys);
    // The test sets no contract date on the record, so the text compared here has to come from the
    // move-in date.
    EXPECT_EQ(moveIn, contractDate) << "the planned move-in date stands in";
    EXPECT_EQ(CString("エース損害保険"), insurer);
    // The premium is expected without a thousands separator, unlike the earnest money above with
    // its "100,000".
    EXPECT_EQ(CString("23500"), premium);
}

} // namespace
