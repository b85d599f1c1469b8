// The building billing page inside the building menu window: what it shows, which changes
// it stores and which of them the rooms are told to take over, the payee account and the
// arrears rules of the building.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/TavelinApp.h"
#include "editors/BldBillPage.h"
#include "editors/BldMenu.h"
#include "model/Building.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/bill_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/owner_ids.h"
#include "tests/support/ProgramResources.h"

// Drives the billing page through the building window with scripted dialogs and then checks the
// building record. SetUp prepares one building and Run opens the window over it, hands the visible
// page to the test's script and closes with OK. The outcome is read in three places: the fields of
// the building, RECORD_MODIFIED in its flags, and the change result of the window, which Run
// copies out before the window goes out of scope. The rights sit in the global theApp, so the
// fixture sets them for a test and puts the old value back.
extern CTavelinApp theApp;

namespace {

// Cuts the path of this source before its last "/tests/"; if the path has no such part, rfind
// gives npos and the whole path comes back.
std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// Counted from 0: 請求・振込日 is the fourth name in the tab list that the building menu test checks.
// Run finds the page by this position, so moving a tab in the window means changing it here.
const int kBillingTab = 3;

class BldBillPageTest : public ::testing::Test {
protected:
    // Storing billing edits needs right 0x1, so it is granted here and the old value kept for
    // TearDown, since theApp outlives the fixture. The building starts with issue mode 1 and one
    // arrears rule of 30 days and 3000, on which the row and rule counts below are built.
    void SetUp() override {
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        AfxGetDialogDriver().SetStrict(TRUE);
        m_nRights = theApp.m_nRights;
        theApp.m_nRights = 0x1;
        m_building.m_res.m_strBuildingName = "メゾン青葉";
        m_building.m_res.m_nBillIssue = 1;
        CPenaltyFee* pRule = new CPenaltyFee;
        pRule->m_nDays = 30;
        pRule->m_nFee = 3000;
        m_building.m_res.m_arrPenaltyFees.Add(pRule);
    }
    void TearDown() override {
        theApp.m_nRights = m_nRights;
        AfxGetResources().Clear();
        AfxResetUiState();
    }

    // Opens the window, goes to the billing tab, lets the script play, closes with OK.
    void Run(const std::function<void(CMenuBldDemand&)>& script) {
        CBldMenu dlg;
        dlg.m_pBuilding = &m_building;
        // Registered before DoModal, because the handler runs while the modal window is up. An
        // ASSERT inside it leaves just the lambda, so the lines after DoModal still run.
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            auto& w = static_cast<CBldMenu&>(d);
            ASSERT_TRUE(w.m_pHost->m_tab.SelectByUser(kBillingTab));
            // Leaving the basic page first may have told of a missing right: only this
            // page's own messages count.
            AfxGetScriptedMessageBox().ClearShown();
            // Gives null both when no page is visible and when a page of another class stands on
            // this tab, so one assertion covers both.
            auto* pPage = dynamic_cast<CMenuBldDemand*>(w.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(*pPage);
            // Read before the OK click, while the window and its guide text are still up.
            m_strGuide = w.m_guide.m_strText;
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        dlg.DoModal();
        m_bChanged = dlg.m_bChanged;
        m_dwChangeBits = dlg.m_dwChangeBits;
    }
    static BOOL Click(CWnd& d, int nID) {
        return static_cast<CButton*>(d.GetDlgItem(nID))->Click();
    }
    static CString Text(CWnd& d, int nID) {
        CString s;
        d.GetDlgItem(nID)->GetWindowText(s);
        return s;
    }
    static BOOL Enabled(CWnd& d, int nID) { return d.GetDlgItem(nID)->IsWindowEnabled(); }

    CBuilding m_building;
    CString m_strGuide;
    // -1 differs from both 0 and 1, the values the tests compare with, so a value that Run has not
    // filled in cannot pass as "no change".
    int m_bChanged = -1;
    DWORD m_dwChangeBits = 0;
    int m_nRights = 0;
};

TEST_F(BldBillPageTest, OpensWithTheBuildingsTermsAndItsOwnFlags) {
    m_building.m_res.m_strStatementDay = "月末";
    m_building.m_bAdvancePayment = 1;
    m_building.m_res.m_bAdvanceRentToOwner = 1;
    m_building.m_res.m_nWaterCycle = 0x1;
    Run([](CMenuBldDemand& p) {
        // Issue mode 1 from SetUp appears as its text. The invoice and remittance days are set
        // nowhere in this test, so 20日 and 10日 are defaults.
        EXPECT_EQ(CString("入居後３カ月だけ"), Text(p, IDC_BILL_ISSUE));
        EXPECT_EQ(CString("20日"), Text(p, IDC_BILL_INVOICE_DAY));
        EXPECT_EQ(CString("月末"), Text(p, IDC_BILL_STATEMENT_DAY));
        EXPECT_EQ(CString("10日"), Text(p, IDC_BILL_REMIT_DAY));
        EXPECT_TRUE(Enabled(p, IDC_BILL_STATEMENT_DAY)) << "edited here";
        EXPECT_EQ(BST_CHECKED, p.IsDlgButtonChecked(IDC_BILL_ADVANCE));
        EXPECT_EQ(BST_CHECKED, p.IsDlgButtonChecked(IDC_BILL_PREPAID));
        EXPECT_EQ(BST_CHECKED, p.IsDlgButtonChecked(IDC_BILL_WATER_EVEN));
        // No water item by use: the radios are off, the two checks stay open.
        EXPECT_FALSE(Enabled(p, IDC_BILL_WATER_MONTHLY));
        EXPECT_FALSE(Enabled(p, IDC_BILL_WATER_ODD));
        EXPECT_TRUE(Enabled(p, IDC_BILL_BIMONTHLY));
        EXPECT_TRUE(Enabled(p, IDC_BILL_SAME_MONTH));
        EXPECT_EQ(CString(""), Text(p, IDC_BILL_PAYEE_TEXT));
        // One row more than there are rules: 2 for the single rule of SetUp, and 3 once another is
        // added.
        EXPECT_EQ(2, p.m_grid.m_nRows);
        for (int nID : {IDC_BILL_WATER_HALF, IDC_BILL_HALF_MONTH, IDC_BILL_PARKING_HALF,
                        IDC_BILL_PARKING_MONTH, IDC_BILL_YEARLY})
            EXPECT_EQ(nullptr, p.GetDlgItem(nID)) << "a room's setting only: " << nID;
    });
    EXPECT_EQ(CString("この物件の標準的な請求方法を指定します。"), m_strGuide);
    EXPECT_EQ(0, m_bChanged);
    EXPECT_FALSE(m_building.m_dwFlags & RECORD_MODIFIED);
}

TEST_F(BldBillPageTest, TermsOfTheRoomsGiveTheBillingNoticeAndTheBuildingsOwnDoNot) {
    // The water radios are disabled without a water item charged by use, and the second case
    // clicks one of them, so the item has to be there before the window opens.
    CItem* pWater = new CItem("水道代");
    pWater->m_nKind = CItem::kindWater;
    m_building.m_res.m_arrMonthlyItems.Add(pWater);
    // A case holds the edits, the check of the stored fields and two separate results: bNotice for
    // a change the rooms are told of, bModified for the building needing to be written. Advance
    // payment alone gives false and true: stored, but no matter for the rooms.
    struct Case {
        const char* name;
        std::function<void(CMenuBldDemand&)> play;
        std::function<void(const CBuilding&)> check;
        bool bNotice;
        bool bModified;
    } const cases[] = {
        {"statement day",
         [](CMenuBldDemand& p) { p.SetDlgItemText(IDC_BILL_STATEMENT_DAY, "15日"); },
         [](const CBuilding& b) { EXPECT_EQ(CString("15日"), b.m_res.m_strStatementDay); }, true,
         true},
        {"odd months read in the billed month",
         [](CMenuBldDemand& p) {
             Click(p, IDC_BILL_WATER_ODD);
             Click(p, IDC_BILL_SAME_MONTH);
         },
         [](const CBuilding& b) { EXPECT_EQ(0xA, b.m_res.m_nWaterCycle); }, true, true},
        {"issue mode with the advance payment",
         [](CMenuBldDemand& p) {
             // The notice of this case comes from the issue mode, as the next case shows that the
             // advance payment alone gives none.
             static_cast<CComboBox*>(p.GetDlgItem(IDC_BILL_ISSUE))->SelectByUser(2);
             Click(p, IDC_BILL_ADVANCE);
         },
         [](const CBuilding& b) {
             EXPECT_EQ(2, b.m_res.m_nBillIssue);
             EXPECT_EQ(1u, b.m_bAdvancePayment);
         },
         true, true},
        {"advance payment alone", [](CMenuBldDemand& p) { Click(p, IDC_BILL_ADVANCE); },
         [](const CBuilding& b) { EXPECT_EQ(1u, b.m_bAdvancePayment); }, false, true},
        {"brokerage only and renewal fee",
         [](CMenuBldDemand& p) {
             Click(p, IDC_BILL_OTHER_AGENT);
             Click(p, IDC_BILL_RENEWAL);
         },
         [](const CBuilding& b) {
             EXPECT_EQ(1, b.m_res.m_bBrokerageOnly);
             EXPECT_EQ(1, b.m_res.m_bRenewalFeeMonthly);
         },
         false, true},
        {"payee box alone", [](CMenuBldDemand& p) { Click(p, IDC_BILL_PAYEE); },
         [](const CBuilding& b) { EXPECT_EQ(1u, b.m_bHasAccount); }, false, true},
        {"nothing", [](CMenuBldDemand&) {}, [](const CBuilding&) {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One building serves all cases, so the fields they touch go back to their start values.
        // The boxes toggle: with m_bAdvancePayment left at 1 by the third case, the click of the
        // fourth would clear it and its check for 1 would fail.
        m_building.m_dwFlags = 0;
        m_building.m_res.m_strStatementDay = "5日";
        m_building.m_res.m_nWaterCycle = 0;
        m_building.m_res.m_nBillIssue = 1;
        m_building.m_bAdvancePayment = 0;
        m_building.m_bHasAccount = 0;
        m_building.m_res.m_bBrokerageOnly = 0;
        m_building.m_res.m_bRenewalFeeMonthly = 0;
        Run(c.play);
        c.check(m_building);
        EXPECT_EQ(c.bNotice ? 1 : 0, m_bChanged);
        // The billing bit goes together with m_bChanged: both are set or both are zero.
        EXPECT_EQ(c.bNotice ? BLD_CHANGE_BILLING : 0u, m_dwChangeBits);
        EXPECT_EQ(c.bModified, (m_building.m_dwFlags & RECORD_MODIFIED) != 0);
    }
}

TEST_F(BldBillPageTest, WithoutTheRightNothingIsStoredAndRulesAreRefused) {
    theApp.m_nRights = 0;
    Run([](CMenuBldDemand& p) {
        p.SetDlgItemText(IDC_BILL_REMIT_DAY, "25日");
        Click(p, IDC_BILL_ADVANCE);
        Click(p, IDC_BILL_RULE_ADD);
    });
    // One message for the whole visit, although a rule was asked for and the edited terms were
    // then dropped at OK.
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("操作許可がありません"), AfxGetScriptedMessageBox().GetShown()[0].text);
    EXPECT_EQ(CString("10日"), m_building.m_res.m_strRemitDay);
    EXPECT_EQ(0u, m_building.m_bAdvancePayment);
    EXPECT_EQ(0, m_bChanged);
    EXPECT_FALSE(m_building.m_dwFlags & RECORD_MODIFIED);
}

TEST_F(BldBillPageTest, AnAddedRuleMarksTheBuilding) {
    // The rule dialog opens from inside the page script, while the handler of the window is still
    // running, so its answer has to be registered before Run.
    AfxGetDialogDriver().OnDialog(IDD_PENALTY, [](CDialog& d) {
        d.SetDlgItemText(IDC_PENALTY_DAYS, "60");
        d.SetDlgItemText(IDC_PENALTY_FEE, "5000");
        d.SendMessage(WM_COMMAND, IDOK);
    });
    Run([](CMenuBldDemand& p) {
        Click(p, IDC_BILL_RULE_ADD);
        EXPECT_EQ(3, p.m_grid.m_nRows);
    });
    // The 30-day rule of SetUp keeps index 0, so the new one is looked for at index 1.
    ASSERT_EQ(2, m_building.m_res.m_arrPenaltyFees.GetSize());
    EXPECT_EQ(60, m_building.m_res.m_arrPenaltyFees[1]->m_nDays);
    EXPECT_TRUE(m_building.m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(0, m_bChanged) << "rules reach only rooms without any, by the billing notice";
}

TEST_F(BldBillPageTest, ThePayeeAccountIsEditedInItsSheetAndShownOnOk) {
    // Cancel changes nothing.
    AfxGetDialogDriver().OnDialog("CPropertySheet", [](CDialog& d) {
        auto* pPage = static_cast<CPropertySheet&>(d).GetPage(0);
        pPage->SetDlgItemText(IDC_ACCOUNT_BANK, "りそな銀行");
        static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
    });
    // The handlers serve in the order they are registered: the first click on the account button
    // meets the cancelling one, the second click this one. Swapped, the text expected to be empty
    // after the first click would already show an account.
    AfxGetDialogDriver().OnDialog("CPropertySheet", [](CDialog& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(CString("振込先口座情報"), caption);
        auto* pPage = static_cast<CPropertySheet&>(d).GetPage(0);
        pPage->SetDlgItemText(IDC_ACCOUNT_BANK, "みずほ銀行");
        pPage->SetDlgItemText(IDC_ACCOUNT_BRANCH, "新宿支店");
        pPage->SetDlgItemText(IDC_ACCOUNT_TYPE, "普通預金");
        pPage->SetDlgItemText(IDC_ACCOUNT_NUMBER, "1234567");
        pPage->SetDlgItemText(IDC_ACCOUNT_HOLDER, "ｱｵﾊﾞ ｲﾁﾛｳ");
        d.GetDlgItem(IDOK)->SetFocus();
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    Run([](CMenuBldDemand& p) {
        Click(p, IDC_BILL_PAYEE_ACCOUNT);
        EXPECT_EQ(CString(""), Text(p, IDC_BILL_PAYEE_TEXT));
        Click(p, IDC_BILL_PAYEE_ACCOUNT);
        // Filling in the account does not tick the payee box. The two are stored apart: m_account
        // is filled while m_bHasAccount stays 0.
        EXPECT_EQ(BST_UNCHECKED, p.IsDlgButtonChecked(IDC_BILL_PAYEE));
        // Bank, branch, type, number and holder, in this order, joined by single blanks.
        EXPECT_EQ(CString("みずほ銀行 新宿支店 普通預金 1234567 ｱｵﾊﾞ ｲﾁﾛｳ"),
                  Text(p, IDC_BILL_PAYEE_TEXT));
    });
    EXPECT_EQ(CString("1234567"), m_building.m_account.m_strAccountNo);
    EXPECT_EQ(0u, m_building.m_bHasAccount);
    EXPECT_TRUE(m_building.m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(0, m_bChanged);
}

} // namespace
