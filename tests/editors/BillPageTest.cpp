// The room billing page inside the room tab host: what it shows of the tenancy and its
// building, what its store routine copies (and only with the right to change records), the
// listing bits of the brokerage flag, and the arrears table edited through the rule dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "editors/BillPage.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/bill_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "tests/support/ProgramResources.h"

// The user's rights are a field of this one program object, so the fixture sets them here and puts
// the old value back after each test.
extern CTavelinApp theApp;

namespace {

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// Index of the billing page among the tabs of the room host. Run checks that this tab is open and
// that its page is the billing page, so a changed tab order stops the script early.
const int kBillingTab = 4;

// A room window of one category, the real room tab host, over a tenancy and its building
// held in memory.
class CRoomTestWindow : public CMenuWindow {
public:
    CRoomTestWindow() : CMenuWindow(IDD_BLD_MENU, nullptr, s_categories, 1) {}
    // Goes straight to CDialog's own initialisation and then builds the guide area and the
    // category host itself. The start tab is set before the host is created, so that the host
    // opens on the billing page.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        InitGuideAndPicture();
        m_nHostStartTab = kBillingTab;
        CreateCategoryHost();
        return TRUE;
    }
    // There is only one category, so its index is ignored and the visible page is stored. Without
    // a host there is nothing to store.
    void SaveCurrentPage(int) override {
        if (m_pHost)
            m_pHost->SaveVisiblePage();
    }
    // Borrowed from the fixture, which outlives the window. A null building plays the case where
    // no building is found for the room.
    CBuilding* m_pBuilding = nullptr;
    CCust* m_pCust = nullptr;

protected:
    void OnCategoryChange() override {}
    CBuilding* GetHostBuilding() override { return m_pBuilding; }
    CCust* GetHostCust() override { return m_pCust; }
    static const MENU_CATEGORY s_categories[1];
};
const MENU_CATEGORY CRoomTestWindow::s_categories[1] = {
    {IDC_MENU_CAT_PROPERTY, CreateMenuHost<CMenuRes>}};

CPenaltyFee* Rule(int nDays, int nFee) {
    CPenaltyFee* p = new CPenaltyFee;
    p->m_nDays = nDays;
    p->m_nFee = nFee;
    return p;
}

// Each test prepares the tenancy in memory, plays a user in one or more windows through Run, and
// checks the record after the window has closed. Every Run opens a new window on the same m_cust,
// so what one stores is what the next one shows.
class BillPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        AfxGetDialogDriver().SetStrict(TRUE);
        m_nRights = theApp.m_nRights;
        // With 0x1 the page may change records; the test of the missing right uses 0x2 instead.
        theApp.m_nRights = 0x1;
        // The array and m_pWater point to the same item, so a test can turn it into a plain item
        // in place and take the water item away from the tenancy.
        m_pWater = new CItem("水道代");
        m_pWater->m_nKind = CItem::kindWater;
        m_cust.m_res.m_arrMonthlyItems.Add(m_pWater);
        m_cust.m_res.m_strBuildingName = "メゾン青葉";
        m_cust.m_res.m_nBillIssue = 2;
        m_cust.m_res.m_strBillIssueDay = "25日";
        m_cust.m_res.m_strStatementDay = "5日";
        m_cust.m_res.m_strRemitDay = "10日";
        // The two rules are in day order, 10 and then 30. With the header line the arrears table
        // opens with three rows, and rule n stands in grid row n.
        m_cust.m_res.m_arrPenaltyFees.Add(Rule(10, 1000));
        m_cust.m_res.m_arrPenaltyFees.Add(Rule(30, 3000));
        m_cust.m_nYearlyMonth = 4;
        // A bit other than RECORD_MODIFIED. It has to be still there after a store, which shows
        // that the page adds its flags and does not overwrite the others.
        m_cust.m_dwFlags = 0x1000000;
    }
    void TearDown() override {
        theApp.m_nRights = m_nRights;
        AfxGetResources().Clear();
        AfxResetUiState();
    }

    // Opens the window on the billing tab; the script plays the user on the page; closing
    // with OK stores the page.
    void Run(const std::function<void(CMenuResDemand&)>& script, bool bWithBuilding = true) {
        CRoomTestWindow dlg;
        dlg.m_pBuilding = bWithBuilding ? &m_building : nullptr;
        dlg.m_pCust = &m_cust;
        // The driver calls this once DoModal has the window open. It checks that the expected page
        // is showing, hands it to the test's script, and then presses OK, which stores the page.
        // The guide text is copied here because the window is gone when Run returns.
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            auto& w = static_cast<CRoomTestWindow&>(d);
            ASSERT_NE(nullptr, w.m_pHost);
            ASSERT_EQ(kBillingTab, w.m_pHost->GetCurrentTab());
            auto* pPage = dynamic_cast<CMenuResDemand*>(w.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(*pPage);
            m_strGuide = w.m_guide.m_strText;
            Click(d, IDOK);
        });
        dlg.DoModal();
    }
    static BOOL Click(CWnd& d, int nID) {
        return static_cast<CButton*>(d.GetDlgItem(nID))->Click();
    }
    static CComboBox& Combo(CWnd& d, int nID) {
        return *static_cast<CComboBox*>(d.GetDlgItem(nID));
    }
    static CString Text(CWnd& d, int nID) {
        CString s;
        d.GetDlgItem(nID)->GetWindowText(s);
        return s;
    }
    static BOOL Enabled(CWnd& d, int nID) { return d.GetDlgItem(nID)->IsWindowEnabled(); }
    // Moves the grid's current cell and leaves it there. A GetCell right after it is therefore the
    // cell just read, which the alignment check in the first test relies on.
    static CString Cell(CFlxGrid& grid, int nRow, int nCol) {
        grid.m_nRow = nRow;
        grid.m_nCol = nCol;
        return grid.GetCell()->m_strText;
    }
    const std::vector<CScriptedMessageBox::Shown>& Shown() {
        return AfxGetScriptedMessageBox().GetShown();
    }

    CBuilding m_building;
    CCust m_cust;
    CItem* m_pWater = nullptr; // the water item by use among the monthly items
    CString m_strGuide;
    int m_nRights = 0;
};

TEST_F(BillPageTest, OpensWithTheTenancysSettingsAndTheBuildingsDays) {
    // The water cycle holds two things: the low value is 0 for monthly, 1 for even and 2 for odd
    // months, and 0x8 means reading in the billed month. So 0x8 | 2 must show the odd-months radio
    // and the same-month box both set.
    m_cust.m_res.m_nWaterCycle = 0x8 | 2;
    m_cust.m_res.m_bReadBimonthly = 1;
    m_cust.m_res.m_bRenewalFeeMonthly = 1;
    Run([&](CMenuResDemand& p) {
        EXPECT_EQ(CString("毎月発行"), Text(p, IDC_BILL_ISSUE));
        EXPECT_EQ(CString("25日"), Text(p, IDC_BILL_INVOICE_DAY));
        EXPECT_EQ(7, Combo(p, IDC_BILL_INVOICE_DAY).GetCount());
        EXPECT_EQ(CString("5日"), Text(p, IDC_BILL_STATEMENT_DAY));
        EXPECT_FALSE(Enabled(p, IDC_BILL_STATEMENT_DAY)) << "the building's day, shown only";
        EXPECT_FALSE(Enabled(p, IDC_BILL_REMIT_DAY));
        EXPECT_EQ(BST_CHECKED, p.IsDlgButtonChecked(IDC_BILL_WATER_ODD));
        EXPECT_EQ(BST_CHECKED, p.IsDlgButtonChecked(IDC_BILL_SAME_MONTH));
        EXPECT_EQ(BST_CHECKED, p.IsDlgButtonChecked(IDC_BILL_BIMONTHLY));
        EXPECT_EQ(BST_CHECKED, p.IsDlgButtonChecked(IDC_BILL_RENEWAL));
        EXPECT_FALSE(Enabled(p, IDC_BILL_HALF_MONTH));
        EXPECT_EQ(CString("４月に徴収"), Text(p, IDC_BILL_YEARLY));
        // The list has an entry for 0 and one for each month, so the index is the month itself: 4
        // shows as April.
        EXPECT_EQ(13, Combo(p, IDC_BILL_YEARLY).GetCount());
        EXPECT_FALSE(Enabled(p, IDC_BILL_PARKING_HALF)) << "no parking space";
        EXPECT_FALSE(Enabled(p, IDC_BILL_PARKING_MONTH));
        // The arrears table: header, then days and fee as money, right-aligned.
        ASSERT_EQ(3, p.m_grid.m_nRows);
        EXPECT_EQ(CString("滞納日数"), Cell(p.m_grid, 0, 0));
        EXPECT_EQ(CString("事務手数料"), Cell(p.m_grid, 0, 1));
        EXPECT_EQ(CString("30"), Cell(p.m_grid, 2, 0));
        EXPECT_EQ(CString("3,000"), Cell(p.m_grid, 2, 1));
        EXPECT_EQ(7, p.m_grid.GetCell()->m_nAlign);
    });
    EXPECT_EQ(CString("請求書の発行の有無，清算日等を指定します。"), m_strGuide);
    EXPECT_FALSE(m_cust.m_dwFlags & RECORD_MODIFIED) << "nothing changed, nothing marked";
}

TEST_F(BillPageTest, TheWaterRadiosNeedAWaterItemAndTheHalfYearReadingItsMonths) {
    // Unlike the yearly month, this value counts from 0: 3 is shown as April and October, that is
    // 3 + 1 and six months later.
    m_cust.m_bWaterHalfYear = 1;
    m_cust.m_nWaterHalfMonth = 3;
    Run([&](CMenuResDemand& p) {
        EXPECT_EQ(BST_CHECKED, p.IsDlgButtonChecked(IDC_BILL_WATER_HALF));
        EXPECT_TRUE(Enabled(p, IDC_BILL_HALF_MONTH));
        EXPECT_EQ(CString("4月と10月"), Text(p, IDC_BILL_HALF_MONTH));
        // The even months allow the two-month reading and lock the list of half-year months, the
        // half-yearly radio does the opposite, and monthly water locks the two-month reading as
        // well.
        Click(p, IDC_BILL_WATER_EVEN);
        EXPECT_TRUE(Enabled(p, IDC_BILL_BIMONTHLY));
        EXPECT_FALSE(Enabled(p, IDC_BILL_HALF_MONTH));
        Click(p, IDC_BILL_WATER_MONTHLY);
        EXPECT_FALSE(Enabled(p, IDC_BILL_BIMONTHLY));
        Click(p, IDC_BILL_WATER_HALF);
        EXPECT_FALSE(Enabled(p, IDC_BILL_BIMONTHLY));
        EXPECT_TRUE(Enabled(p, IDC_BILL_HALF_MONTH));
    });

    // The second window opens on the same tenancy, now without a water item. The four radios and
    // the two-month box are locked, but the same-month box stays open to the user.
    m_pWater->m_nKind = CItem::kindPlain;
    Run([&](CMenuResDemand& p) {
        for (int nID : {IDC_BILL_WATER_MONTHLY, IDC_BILL_WATER_EVEN, IDC_BILL_WATER_ODD,
                        IDC_BILL_WATER_HALF, IDC_BILL_BIMONTHLY})
            EXPECT_FALSE(Enabled(p, nID)) << nID;
        EXPECT_TRUE(Enabled(p, IDC_BILL_SAME_MONTH));
    });
}

TEST_F(BillPageTest, StoringCopiesOnlyWhatDiffersWithTheBitsEachChangeGives) {
    const DWORD kBase = 0x1000000;
    // One row for each change: what the user does, which fields must follow, and the exact flags
    // and change bits left on the tenancy.
    struct Case {
        const char* name;
        std::function<void(CMenuResDemand&)> play;
        std::function<void(const CCust&)> check;
        DWORD dwFlags; // the tenancy's flags afterwards
        DWORD dwChangeBits;
    } const cases[] = {
        {"half-yearly reading",
         [](CMenuResDemand& p) {
             // The half-yearly reading has a flag of its own beside the water cycle. Choosing it
             // stores cycle 0 and also clears the two-month reading, which the loop sets to 1
             // beforehand.
             Click(p, IDC_BILL_WATER_HALF);
             Combo(p, IDC_BILL_HALF_MONTH).SelectByUser(2);
         },
         [](const CCust& c) {
             EXPECT_EQ(1, c.m_bWaterHalfYear);
             EXPECT_EQ(0, c.m_res.m_nWaterCycle);
             EXPECT_EQ(0, c.m_res.m_bReadBimonthly);
             EXPECT_EQ(2, c.m_nWaterHalfMonth);
         },
         kBase | RECORD_MODIFIED, 0},
        {"even months with reading in the billed month",
         [](CMenuResDemand& p) {
             // Even months give 1 and the same-month box adds 0x8, so the stored cycle is 0x9.
             Click(p, IDC_BILL_WATER_EVEN);
             Click(p, IDC_BILL_SAME_MONTH);
         },
         [](const CCust& c) { EXPECT_EQ(0x9, c.m_res.m_nWaterCycle); }, kBase | RECORD_MODIFIED, 0},
        {"brokerage only", [](CMenuResDemand& p) { Click(p, IDC_BILL_OTHER_AGENT); },
         [](const CCust& c) { EXPECT_EQ(1, c.m_res.m_bBrokerageOnly); },
         kBase | RECORD_MODIFIED | CCust::EDIT, 0x22222},
        {"invoice day", [](CMenuResDemand& p) { Combo(p, IDC_BILL_INVOICE_DAY).SelectByUser(6); },
         [](const CCust& c) { EXPECT_EQ(CString("月末"), c.m_res.m_strBillIssueDay); },
         kBase | RECORD_MODIFIED, 0},
        {"yearly collection, parking and renewal",
         [](CMenuResDemand& p) {
             Combo(p, IDC_BILL_YEARLY).SelectByUser(12);
             Click(p, IDC_BILL_RENEWAL);
         },
         [](const CCust& c) {
             EXPECT_EQ(12, c.m_nYearlyMonth);
             EXPECT_EQ(1, c.m_res.m_bRenewalFeeMonthly);
         },
         kBase | RECORD_MODIFIED, 0},
        {"owner paid ahead for this room", [](CMenuResDemand& p) { Click(p, IDC_BILL_PREPAID); },
         [](const CCust& c) { EXPECT_EQ(1, c.m_res.m_bAdvanceRentToOwner); },
         kBase | RECORD_MODIFIED, 0},
        {"room's advance payment", [](CMenuResDemand& p) { Click(p, IDC_BILL_ADVANCE); },
         [](const CCust& c) { EXPECT_EQ(1, c.m_bAdvance); }, kBase | RECORD_MODIFIED, 0},
        {"nothing", [](CMenuResDemand&) {}, [](const CCust&) {}, kBase, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the fields that would keep a later case from making a difference. Other
        // changes, such as the yearly month or the invoice day, stay, as only one case touches
        // each. The last case then shows that an untouched page marks nothing, even with the
        // two-month flag at 1 under monthly water.
        m_cust.m_dwFlags = kBase;
        m_cust.m_dwChangeBits = 0;
        m_cust.m_bWaterHalfYear = 0;
        m_cust.m_res.m_nWaterCycle = 0;
        m_cust.m_res.m_bReadBimonthly = 1;
        m_cust.m_res.m_bBrokerageOnly = 0;
        m_cust.m_bAdvance = 0;
        Run(c.play);
        c.check(m_cust);
        // Compared as whole values and not bit by bit, so an extra flag fails as well. Only the
        // brokerage box adds CCust::EDIT and change bits; the other changes give RECORD_MODIFIED
        // alone.
        EXPECT_EQ(c.dwFlags, m_cust.m_dwFlags);
        EXPECT_EQ(c.dwChangeBits, m_cust.m_dwChangeBits);
    }
}

TEST_F(BillPageTest, EvenMonthsAfterAHalfYearReadingClearTheHalfYearFlag) {
    // The four water radios are stored in two fields, so moving from half-yearly to even months
    // has to write both: the flag goes to 0 and the cycle to 1.
    m_cust.m_bWaterHalfYear = 1;
    Run([](CMenuResDemand& p) { Click(p, IDC_BILL_WATER_EVEN); });
    EXPECT_EQ(0, m_cust.m_bWaterHalfYear);
    EXPECT_EQ(1, m_cust.m_res.m_nWaterCycle);
}

TEST_F(BillPageTest, ParkingHalfYearlyOnlyForAParkingSpace) {
    // The property kind of the room opens the half-yearly box, and only ticking that box opens its
    // list of months.
    m_cust.m_res.m_strPropertyKind = "駐車場";
    Run([](CMenuResDemand& p) {
        EXPECT_TRUE(Enabled(p, IDC_BILL_PARKING_HALF));
        EXPECT_FALSE(Enabled(p, IDC_BILL_PARKING_MONTH));
        Click(p, IDC_BILL_PARKING_HALF);
        EXPECT_TRUE(Enabled(p, IDC_BILL_PARKING_MONTH));
        Combo(p, IDC_BILL_PARKING_MONTH).SelectByUser(5);
    });
    EXPECT_EQ(1, m_cust.m_bParkingHalfYear);
    EXPECT_EQ(5, m_cust.m_nParkingMonth);
}

TEST_F(BillPageTest, TheRoomsAdvancePaymentFollowsItsBuilding) {
    // A building that pays every room ahead: shown set and fixed, the room's flag untouched.
    m_building.m_bAdvancePayment = 1;
    Run([](CMenuResDemand& p) {
        EXPECT_EQ(BST_CHECKED, p.IsDlgButtonChecked(IDC_BILL_ADVANCE));
        EXPECT_FALSE(Enabled(p, IDC_BILL_ADVANCE));
    });
    // The box shows the building's setting, not the room's. Storing it would have turned the
    // room's flag to 1 and marked the record as changed.
    EXPECT_EQ(0, m_cust.m_bAdvance);
    EXPECT_FALSE(m_cust.m_dwFlags & RECORD_MODIFIED);

    // No building found: the room's own flag is shown and never stored.
    m_cust.m_bAdvance = 1;
    // The click does change the box on the page, but without a building the store leaves the
    // room's flag at 1 and the record unmarked.
    Run(
        [](CMenuResDemand& p) {
            EXPECT_EQ(BST_CHECKED, p.IsDlgButtonChecked(IDC_BILL_ADVANCE));
            Click(p, IDC_BILL_ADVANCE);
        },
        false);
    EXPECT_EQ(1, m_cust.m_bAdvance);
    EXPECT_FALSE(m_cust.m_dwFlags & RECORD_MODIFIED);
}

TEST_F(BillPageTest, WithoutTheRightNothingIsStoredAndTheRuleButtonsRefuse) {
    theApp.m_nRights = 0x2;
    Run([](CMenuResDemand& p) {
        // The boxes and lists can still be changed on the page without the right. It is the store
        // routine that copies nothing, while the rule buttons refuse at once with a message.
        Click(p, IDC_BILL_OTHER_AGENT);
        Combo(p, IDC_BILL_ISSUE).SelectByUser(0);
        Click(p, IDC_BILL_RULE_ADD);
        p.m_grid.m_nMouseRow = 1;
        Click(p, IDC_BILL_RULE_EDIT);
        Click(p, IDC_BILL_RULE_DELETE);
        // Without a row the edit and delete buttons do nothing at all.
        p.m_grid.m_nMouseRow = 0;
        Click(p, IDC_BILL_RULE_EDIT);
        Click(p, IDC_BILL_RULE_DELETE);
    });
    // Add, edit and delete each refuse once. The two clicks with mouse row 0, the header, must add
    // no message, or there would be five.
    ASSERT_EQ(3u, Shown().size());
    for (const auto& shown : Shown())
        EXPECT_EQ(CString("操作許可がありません"), shown.text);
    EXPECT_EQ(0, m_cust.m_res.m_bBrokerageOnly);
    EXPECT_EQ(2, m_cust.m_res.m_nBillIssue);
    EXPECT_EQ(2, m_cust.m_res.m_arrPenaltyFees.GetSize());
    EXPECT_EQ(0x1000000u, m_cust.m_dwFlags);
}

TEST_F(BillPageTest, RulesAreAddedEditedAndDeletedInDayOrder) {
    // Add 20 days / 2,000 yen: it goes between the two rules.
    AfxGetDialogDriver().OnDialog(IDD_PENALTY, [](CDialog& d) {
        // Two scripts are registered for the same dialog and are used in the order given: this one
        // for the new rule, which opens with 0 days, and the next one for the edit.
        EXPECT_EQ(CString("0"), Text(d, IDC_PENALTY_DAYS));
        d.SetDlgItemText(IDC_PENALTY_DAYS, "20");
        d.SetDlgItemText(IDC_PENALTY_FEE, "2000");
        d.SendMessage(WM_COMMAND, IDOK);
    });
    // Edit the first rule (10 days) by a double click into 40 days: it moves last.
    AfxGetDialogDriver().OnDialog(IDD_PENALTY, [](CDialog& d) {
        EXPECT_EQ(CString("10"), Text(d, IDC_PENALTY_DAYS));
        EXPECT_EQ(CString("1000"), Text(d, IDC_PENALTY_FEE));
        d.SetDlgItemText(IDC_PENALTY_DAYS, "40");
        d.SendMessage(WM_COMMAND, IDOK);
    });
    // The answers are used in order as well: the first delete question gets No and the second Yes.
    AfxGetScriptedMessageBox().Answer(IDNO);
    AfxGetScriptedMessageBox().Answer(IDYES);
    Run([&](CMenuResDemand& p) {
        Click(p, IDC_BILL_RULE_ADD);
        ASSERT_EQ(4, p.m_grid.m_nRows);
        EXPECT_EQ(CString("20"), Cell(p.m_grid, 2, 0));
        EXPECT_EQ(CString("2,000"), Cell(p.m_grid, 2, 1));
        p.m_grid.m_nMouseRow = 1;
        // The double click reaches the page as the notification a grid sends to its parent, with
        // the grid's window, its control id and the code. The page takes the rule from
        // m_nMouseRow, which is why that is set first.
        NMHDR nm{p.m_grid.GetSafeHwnd(), IDC_BILL_RULES, static_cast<UINT>(NM_DBLCLK)};
        p.SendMessage(WM_NOTIFY, IDC_BILL_RULES, reinterpret_cast<LPARAM>(&nm));
        // With 10 changed to 40 the order is 20, 30, 40, so the edited rule moves from row 1 to
        // row 3 and the 30-day rule stands in row 2.
        EXPECT_EQ(CString("40"), Cell(p.m_grid, 3, 0));
        // Rule 2 is now 30 days and 3,000 yen: No keeps it, Yes deletes it.
        p.m_grid.m_nMouseRow = 2;
        Click(p, IDC_BILL_RULE_DELETE);
        EXPECT_EQ(4, p.m_grid.m_nRows);
        Click(p, IDC_BILL_RULE_DELETE);
        EXPECT_EQ(3, p.m_grid.m_nRows);
    });
    ASSERT_EQ(2u, Shown().size());
    EXPECT_EQ(CString("30日滞納したら、3000円の事務手数料を削除してもよろしいですか"),
              Shown()[0].text);
    // What remains in the tenancy is 20 days with 2000 and 40 days with 1000. The edit changed
    // only the days, so the moved rule keeps its fee, and the array has the same day order as the
    // grid.
    const CPenaltyFeeArray& rules = m_cust.m_res.m_arrPenaltyFees;
    ASSERT_EQ(2, rules.GetSize());
    EXPECT_EQ(20, rules[0]->m_nDays);
    EXPECT_EQ(2000, rules[0]->m_nFee);
    EXPECT_EQ(40, rules[1]->m_nDays);
    EXPECT_EQ(1000, rules[1]->m_nFee);
    EXPECT_TRUE(m_cust.m_dwFlags & RECORD_MODIFIED);
}

} // namespace
