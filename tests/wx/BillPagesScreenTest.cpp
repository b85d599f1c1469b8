// The billing pages in their real windows and the account dialog on the screen: the
// captions and values the widgets show, filled from a tenancy, a building and an account,
// and clicks on the screen that reach the records.
#include <gtest/gtest.h>

#include <string>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "bank/UserAccount.h"
#include "editors/BillPage.h"
#include "editors/BldBillPage.h"
#include "editors/BldMenu.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "resources/tavelin/account_ids.h"
#include "resources/tavelin/bill_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "tests/wx/PagesScreenFixture.h"

namespace {

// CCust's finder is a plain function pointer, and a lambda converted to one can capture nothing,
// so the building reaches it through this global.
CBuilding* g_pBuilding = nullptr;

// Opens the real dialogs over one building held in the fixture, with CCust's finder turned to it
// for every tenancy. Each test reads the widgets in a queued callback, clicks on the screen,
// closes with OK, and then checks both the texts and the records.
class BillPagesScreenTest : public WxTest::PagesScreenFixture {
protected:
    void SetUp() override {
        WxTest::PagesScreenFixture::SetUp();
        theApp.m_nRights = 0x1;
        // Kept before the replacement so that TearDown can put the real finder back.
        m_pfnFind = CCust::s_pfnFindBuilding;
        g_pBuilding = &m_building;
        CCust::s_pfnFindBuilding = [](const CCust&) { return g_pBuilding; };

        m_building.m_res.m_strBuildingName = "グランドメゾン札幌北二十四条駅前";
        // The building's only rule. In the grid it takes row 1, so row 2 has to stay blank, as the
        // first test checks.
        CPenaltyFee* pRule = new CPenaltyFee;
        pRule->m_nDays = 30;
        pRule->m_nFee = 3000;
        m_building.m_res.m_arrPenaltyFees.Add(pRule);
    }
    // The finder goes back before the pointer is cleared, and both before the building itself is
    // destroyed with the fixture.
    void TearDown() override {
        CCust::s_pfnFindBuilding = m_pfnFind;
        g_pBuilding = nullptr;
        theApp.m_bankInfo.RemoveAll();
        WxTest::PagesScreenFixture::TearDown();
    }

    CBuilding m_building;
    CBuilding* (*m_pfnFind)(const CCust&) = nullptr;
};

TEST_F(BillPagesScreenTest, TheRoomBillingPageShowsTheTenancyAndStoresAClickOnTheScreen) {
    CCust cust;
    // Comes first because it replaces the whole of m_res; the room's own values set below would be
    // lost if it followed them.
    cust.m_res = m_building.m_res;
    cust.m_res.m_strRoomNo = "１２０３";
    cust.m_res.m_strAddress = "札幌市北区北二十四条西５丁目１－１";
    // The screen shows this value as 入居後３カ月だけ, and the yearly month 11 below as 11月に徴収. The test
    // thus checks the wording made from the numbers as well as the plain texts.
    cust.m_res.m_nBillIssue = 1;
    cust.m_res.m_strBillIssueDay = "月末";
    cust.m_res.m_strStatementDay = "5日";
    cust.m_nYearlyMonth = 11;
    cust.m_dwFlags = 1u << 24;
    CDlgMenu dlg;
    dlg.m_pCust = &cust;
    // Makes the window open straight on the category and tab given below, so the callback has no
    // tab to select. Tab 4 is checked by its caption, 請求・引落日.
    dlg.m_bStartGiven = TRUE;
    dlg.m_nStartCategory = CDlgMenu::CAT_PROPERTY;
    dlg.m_nStartTab = 4;
    CString tab, issue, day, yearly, statement, other, prepaid, group, rulesButton;
    int nDarkFee = -1, nDarkBelow = -1;
    // Tells a callback that ran from texts that merely stayed empty. An ASSERT inside the callback
    // leaves only the callback, so the dialog then stays open until Guard ends it.
    bool bRan = false;
    Wx().After(300, [&] {
        bRan = true;
        Wx().GetShownTab(dlg.m_pHost->m_tab.GetSafeHwnd(), &tab);
        CMenuPage* pPage = dlg.m_pHost->GetVisiblePage();
        ASSERT_NE(nullptr, pPage);
        issue = Shown(*pPage, IDC_BILL_ISSUE);
        day = Shown(*pPage, IDC_BILL_INVOICE_DAY);
        yearly = Shown(*pPage, IDC_BILL_YEARLY);
        statement = Shown(*pPage, IDC_BILL_STATEMENT_DAY);
        other = Shown(*pPage, IDC_BILL_OTHER_AGENT);
        prepaid = Shown(*pPage, IDC_BILL_PREPAID);
        rulesButton = Shown(*pPage, IDC_BILL_RULE_DELETE);
        auto* pBill = static_cast<CMenuResDemand*>(pPage);
        // The fee in the grid is judged by the dark pixels painted in its cell: more than 10 for
        // the rule's row, none for the row under it.
        nDarkFee = DarkPixelsOfCell(pBill->m_grid, 1, 1);
        nDarkBelow = DarkPixelsOfCell(pBill->m_grid, 2, 1);
        Shot(dlg, "room-billing-page");
        // The click goes through the widget itself, and Sync lets it arrive before OK is pressed.
        // Pressing OK at once could store the page without it.
        Wx().ClickButton(pPage->GetDlgItem(IDC_BILL_OTHER_AGENT)->GetSafeHwnd());
        Wx().Sync();
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    Guard(dlg);
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_TRUE(bRan);
    EXPECT_EQ(CString("請求・引落日"), tab);
    EXPECT_EQ(CString("入居後３カ月だけ"), issue);
    EXPECT_EQ(CString("月末"), day);
    EXPECT_EQ(CString("11月に徴収"), yearly);
    EXPECT_EQ(CString("5日"), statement);
    EXPECT_EQ(CString("他社（人）管理物件（仲介のみ）"), other);
    EXPECT_EQ(CString("この部屋だけ，家賃先払を家主に支払う"), prepaid);
    EXPECT_EQ(CString("削除"), rulesButton);
    EXPECT_GT(nDarkFee, 10) << "the rule's fee is painted in its cell";
    EXPECT_EQ(0, nDarkBelow) << "no row below the last rule";
    EXPECT_EQ(1, cust.m_res.m_bBrokerageOnly) << "the click on the screen is stored";
    // The click must also mark the tenancy as edited and not just change the value.
    EXPECT_TRUE(cust.m_dwFlags & CCust::EDIT);
}

TEST_F(BillPagesScreenTest, TheBuildingBillingPageShowsTheBuildingAndItsPayeeAccount) {
    m_building.m_res.m_strStatementDay = "月末";
    m_building.m_res.m_strRemitDay = "１０日";
    // With this set the page says 振込口座の指定あり, and the five account texts below are shown joined by
    // single spaces.
    m_building.m_bHasAccount = 1;
    m_building.m_account.m_strBankName = "北洋銀行";
    m_building.m_account.m_strBranchName = "北二十四条支店";
    m_building.m_account.m_strAccountType = "普通預金";
    m_building.m_account.m_strAccountNo = "1234567";
    m_building.m_account.m_strHolder = "ｻｻｷ ﾕﾐｺ";
    CBldMenu dlg;
    dlg.m_pBuilding = &m_building;
    CString tab, statement, remit, payee, payeeText, button;
    bool bRan = false;
    Wx().After(300, [&] {
        bRan = true;
        HWND hTab = dlg.m_pHost->m_tab.GetSafeHwnd();
        // This window is given no starting tab, so the callback selects tab 3 itself. The page may
        // be fetched only afterwards, because GetVisiblePage returns whichever is in front.
        Wx().SelectTab(hTab, 3);
        Wx().Sync();
        Wx().GetShownTab(hTab, &tab);
        CMenuPage* pPage = dlg.m_pHost->GetVisiblePage();
        ASSERT_NE(nullptr, pPage);
        statement = Shown(*pPage, IDC_BILL_STATEMENT_DAY);
        remit = Shown(*pPage, IDC_BILL_REMIT_DAY);
        payee = Shown(*pPage, IDC_BILL_PAYEE);
        payeeText = Shown(*pPage, IDC_BILL_PAYEE_TEXT);
        button = Shown(*pPage, IDC_BILL_PAYEE_ACCOUNT);
        Shot(dlg, "building-billing-page");
        Wx().ClickButton(pPage->GetDlgItem(IDC_BILL_ADVANCE)->GetSafeHwnd());
        Wx().Sync();
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    Guard(dlg);
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_TRUE(bRan);
    EXPECT_EQ(CString("請求・振込日"), tab);
    EXPECT_EQ(CString("月末"), statement);
    EXPECT_EQ(CString("１０日"), remit);
    EXPECT_EQ(CString("振込口座の指定あり"), payee);
    EXPECT_EQ(CString("北洋銀行 北二十四条支店 普通預金 1234567 ｻｻｷ ﾕﾐｺ"), payeeText);
    EXPECT_EQ(CString("口座情報..."), button);
    // One click gives three results: the flag is set, the building is marked modified, and the
    // dialog's m_bChanged stays 0.
    EXPECT_EQ(1u, m_building.m_bAdvancePayment);
    EXPECT_TRUE(m_building.m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(0, dlg.m_bChanged) << "the building's own flag is no term of the rooms";
}

TEST_F(BillPagesScreenTest, TheAccountDialogShowsItsModesCaptionsAndThePostalLayout) {
    theApp.m_bankInfo.RemoveAll();
    // Gives the bank table the two codes the cases use. TearDown empties the table, which belongs
    // to the application and not to the test.
    theApp.m_bankInfo.ParseLine("M,北洋銀行,ﾎｸﾖｳ,0501");
    theApp.m_bankInfo.ParseLine("M,ゆうちょ銀行,ﾕｳﾁﾖ,9900");
    // One row for each mode: the mode and bank code go into the dialog, and the remaining four
    // texts are the captions expected from it.
    struct Case {
        BYTE nMode;
        const char* bankCode;
        const char* customer;
        const char* last;
        const char* branchKana;
        const char* number;
    } const cases[] = {
        {1, "0501", "委託者コード（引落用）：", "委託者コード（振込用）：", "ﾌﾘｶﾞﾅ：",
         "口座番号："},
        {2, "9900", "契約者番号：", "", "通帳記号：", "通帳番号："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nMode);
        // A new dialog for each case, so captions changed for one mode cannot carry over into the
        // next.
        CUserAccount dlg;
        dlg.m_nMode = c.nMode;
        dlg.m_strBankName = c.nMode == 1 ? "北洋銀行" : "ゆうちょ銀行";
        dlg.m_strBankCode = c.bankCode;
        dlg.m_strHolder = "株式会社ヴェルクイスト不動産札幌北二十四条営業所";
        dlg.m_strCustomerNo = "0123456789";
        CString customer, last, branchKana, number, bank, holder, customerNo;
        bool bRan = false;
        Wx().After(300, [&] {
            bRan = true;
            customer = Shown(dlg, IDC_UACCOUNT_CUSTOMER_LABEL);
            last = Shown(dlg, IDC_UACCOUNT_LAST_LABEL);
            branchKana = Shown(dlg, IDC_UACCOUNT_BRANCH_KANA_LABEL);
            number = Shown(dlg, IDC_UACCOUNT_NUMBER_LABEL);
            bank = Shown(dlg, IDC_ACCOUNT_BANK);
            holder = Shown(dlg, IDC_ACCOUNT_HOLDER);
            customerNo = Shown(dlg, IDC_UACCOUNT_CUSTOMER_NO);
            Shot(dlg, c.nMode == 1 ? "account-dialog-company" : "account-dialog-postal");
            Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
        });
        Guard(dlg);
        EXPECT_EQ(IDOK, dlg.DoModal());
        ASSERT_TRUE(bRan);
        EXPECT_EQ(CString(c.customer), customer);
        // In mode 2 the expected text is empty: the last label has to be blank there and not keep
        // the wording of mode 1.
        EXPECT_EQ(CString(c.last), last);
        EXPECT_EQ(CString(c.branchKana), branchKana);
        EXPECT_EQ(CString(c.number), number);
        // Read from the dialog after OK, so this checks both that the name was shown and that
        // closing left it the same.
        EXPECT_EQ(dlg.m_strBankName, bank);
        EXPECT_EQ(CString("株式会社ヴェルクイスト不動産札幌北二十四条営業所"), holder);
        EXPECT_EQ(CString("0123456789"), customerNo);
    }
}

} // namespace
