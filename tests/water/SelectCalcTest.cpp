/*
 * Tests the matching of a water formula's description to a kind, address and billing cycle, and
 * the dialog that proposes a formula from that match. The matching tests call CSelectCalc's static
 * functions directly. The dialog tests fill the agency's shared rule store, register a scripted
 * answer with the dialog driver, then open the dialog, so the answer has to be in place before the
 * call. The answer records what the dialog shows and then acts as the user, and the test checks
 * both the record and the returned rule.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "resources/tavelin/formula_ids.h"
#include "tests/support/TestPrinters.h"
#include "tests/support/agency/FakeAgency.h"
#include "tests/toolkit/ToolkitUiFixture.h"
#include "toolkit/CalcData.h"
#include "toolkit/CalcRule.h"
#include "water/SelectCalc.h"

namespace {

// Rows mostly vary one input at a time, so a failure points to the kind, the town or the cycle.
// Cycle 0 goes with 毎月 or 1か月 and cycle 1 with 隔月 or ２か月, while cycle 2 is also accepted for 2か月;
// digits may be half or full width. Cycle -1 does not fit even 毎月. 東京都 names no 市, 町 or 村, so that
// row fails although the address contains it.
TEST(SelectCalcMatchTest, KindTownAndCycleMustAllFitTheDescription) {
    struct Case {
        const char* description;
        const char* kind;
        const char* address;
        int cycle;
        bool match;
    } cases[] = {
        {"松戸市 上水道 隔月", "上水道", "千葉県松戸市松戸1-2", 1, true},
        {"松戸市 上水道 隔月", "上水道", "千葉県松戸市松戸1-2", 0, false},
        {"松戸市 上水道 隔月", "下水道", "千葉県松戸市松戸1-2", 1, false},
        {"松戸市 上水道 隔月", "上水道", "千葉県柏市柏1-1", 1, false},
        {"松戸市 上水道 2か月", "上水道", "千葉県松戸市", 2, true},
        {"松戸市 上水道 ２か月", "上水道", "千葉県松戸市", 1, true},
        {"松戸市 上水道 毎月", "上水道", "千葉県松戸市", 0, true},
        {"松戸市 上水道 1か月", "上水道", "千葉県松戸市", 0, true},
        {"松戸市 上水道 １か月", "上水道", "千葉県松戸市", 0, true},
        {"松戸市 上水道 毎月", "上水道", "千葉県松戸市", -1, false},
        // The town ends at its first 市; 町 and 村 count only where there is no 市.
        {"町田市 上水道 毎月", "上水道", "東京都町田市原町田", 0, true},
        {"葉山町 上水道 毎月", "上水道", "神奈川県三浦郡葉山町堀内", 0, true},
        {"葉山町 上水道 毎月", "上水道", "神奈川県三浦郡大磯町", 0, false},
        {"檜原村 上水道 毎月", "上水道", "東京都西多摩郡檜原村", 0, true},
        {"東京都 上水道 毎月", "上水道", "東京都港区芝1-1", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.description) + " / " + c.kind + " / " + c.address);
        EXPECT_EQ(c.match ? TRUE : FALSE,
                  CSelectCalc::Matches(c.description, c.kind, c.address, c.cycle))
            << c.cycle;
    }
    EXPECT_EQ(CString("町田市"), CSelectCalc::TownOf("町田市 上水道"));
    // The 村 after the 町 must not lengthen the town.
    EXPECT_EQ(CString("葉山町"), CSelectCalc::TownOf("葉山町 上水道 村"));
    EXPECT_EQ(CString(), CSelectCalc::TownOf("上水道 毎月"));
}

class SelectCalcTest : public ToolkitTest::UiFixture {
protected:
    void SetUp() override {
        ToolkitTest::UiFixture::SetUp();
        AfxGetDialogDriver().SetStrict(TRUE);
        TestSupport::Agency().GetCalcData().SetFolder(CString());
        Add("chiba1", "千葉市 上水道 毎月");
        Add("matsudo2", "松戸市 下水道 隔月");
        Add("matsudo1", "松戸市 上水道 毎月");
        // The order of the Add calls fixes the indexes used by Rule() and by the expected
        // selections: chiba1 is 0 and matsudo2w is 3.
        Add("matsudo2w", "松戸市 上水道 隔月");
    }
    // The store holds plain pointers and outlives each test, so the rules are deleted before
    // RemoveAll drops the pointers; otherwise they would leak or carry over into the next test.
    void TearDown() override {
        for (INT_PTR i = 0; i < TestSupport::Agency().GetCalcData().m_arrRules.GetSize(); ++i)
            delete TestSupport::Agency().GetCalcData().m_arrRules[i];
        TestSupport::Agency().GetCalcData().m_arrRules.RemoveAll();
        ToolkitTest::UiFixture::TearDown();
    }
    static void Add(const char* name, const char* description) {
        CCalcRule* p = new CCalcRule;
        p->m_strFuncName = name;
        p->m_strDescription = description;
        TestSupport::Agency().GetCalcData().m_arrRules.Add(p);
    }
    static CCalcRule* Rule(int i) { return TestSupport::Agency().GetCalcData().m_arrRules[i]; }
    static CString Text(CDialog& d, UINT nID) {
        CString s;
        d.GetDlgItemText(static_cast<int>(nID), s);
        return s;
    }
    // The cast is unchecked, so pass only a dialog that really is a CSelectCalc.
    static CListBox& List(CDialog& d) { return static_cast<CSelectCalc&>(d).m_list; }
    // The picker's next showing: what it shows, then what the user does.
    struct Seen {
        CString kind, address, billing;
        std::vector<CString> lines;
        // Starts at -2 because GetCurSel gives -1 for no selection; a dialog that never opened
        // thus can't pass for one with nothing selected.
        int selected = -2;
    };
    // The handler keeps the pointer, so the Seen must outlive the showing. Everything is recorded
    // before act runs, since act may change the selection or close the dialog.
    static void Answer(Seen* pSeen, std::function<void(CDialog&)> act) {
        AfxGetDialogDriver().OnDialog(IDD_SELECT_CALC, [=](CDialog& d) {
            pSeen->kind = Text(d, IDC_SELCALC_KIND);
            pSeen->address = Text(d, IDC_SELCALC_ADDRESS);
            pSeen->billing = Text(d, IDC_SELCALC_BILLING);
            for (int i = 0; i < List(d).GetCount(); ++i) {
                CString line;
                List(d).GetText(i, line);
                pSeen->lines.push_back(line);
            }
            pSeen->selected = List(d).GetCurSel();
            act(d);
        });
    }
    static void Ok(CDialog& d) { static_cast<CButton*>(d.GetDlgItem(IDOK))->Click(); }
};

TEST_F(SelectCalcTest, ProposesTheFormulaOfTheKindTownAndCycleAndGivesBackTheChoice) {
    Seen seen;
    Answer(&seen, Ok);
    // Only index 3 fits: 0 has another town, 1 another kind and 2 another cycle.
    EXPECT_EQ(Rule(3), SelectCalcRule("上水道", "千葉県松戸市松戸1-2", 1));
    EXPECT_EQ(CString("上水道"), seen.kind);
    EXPECT_EQ(CString("千葉県松戸市松戸1-2"), seen.address);
    EXPECT_EQ(CString("隔月"), seen.billing);
    EXPECT_EQ(
        (std::vector<CString>{"chiba1\t千葉市 上水道 毎月", "matsudo2\t松戸市 下水道 隔月",
                              "matsudo1\t松戸市 上水道 毎月", "matsudo2w\t松戸市 上水道 隔月"}),
        seen.lines);
    EXPECT_EQ(3, seen.selected);

    // Monthly: the first formula that fits all three.
    Seen monthly;
    Answer(&monthly, Ok);
    EXPECT_EQ(Rule(2), SelectCalcRule("上水道", "千葉県松戸市松戸1-2", 0));
    EXPECT_EQ(CString("毎月"), monthly.billing);
    EXPECT_EQ(2, monthly.selected);

    // The user may take another line, with a click and OK or a double click.
    Seen other;
    Answer(&other, [](CDialog& d) {
        List(d).ClickItem(1);
        Ok(d);
    });
    // No rule fits 港区, yet the clicked line is returned: the match only proposes and does not
    // limit the choice.
    EXPECT_EQ(Rule(1), SelectCalcRule("下水道", "東京都港区", 0));
    Seen twice;
    // No OK click follows, so the double click itself has to choose the line and close the dialog.
    Answer(&twice, [](CDialog& d) { List(d).DoubleClickItem(0); });
    EXPECT_EQ(Rule(0), SelectCalcRule("下水道", "東京都港区", 0));
}

TEST_F(SelectCalcTest, NothingFitsNothingChosenOrCancelledGivesNoFormula) {
    Seen none;
    Answer(&none, Ok);
    EXPECT_EQ(nullptr, SelectCalcRule("下水道", "東京都港区", 0));
    EXPECT_EQ(-1, none.selected) << "nothing proposed when nothing fits";
    Seen cancelled;
    Answer(&cancelled, [](CDialog& d) { static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click(); });
    EXPECT_EQ(nullptr, SelectCalcRule("上水道", "千葉県松戸市", 0));
    EXPECT_EQ(2, cancelled.selected);
    // An empty store: the list is empty and OK chooses nothing.
    for (INT_PTR i = 0; i < TestSupport::Agency().GetCalcData().m_arrRules.GetSize(); ++i)
        delete TestSupport::Agency().GetCalcData().m_arrRules[i];
    // Emptying the array also keeps TearDown from deleting the same rules twice.
    TestSupport::Agency().GetCalcData().m_arrRules.RemoveAll();
    Seen empty;
    Answer(&empty, Ok);
    EXPECT_EQ(nullptr, SelectCalcRule("上水道", "千葉県松戸市", 0));
    EXPECT_TRUE(empty.lines.empty());
}

// The dialog as constructed keeps its first line: the proposal needs a start from no choice.
TEST_F(SelectCalcTest, AsConstructedTheFirstFormulaStaysSelected) {
    CSelectCalc dlg(&parent);
    // These inputs fit index 3, so a selection of 0 shows that no proposal replaced the initial
    // one.
    dlg.m_nCycle = 1;
    dlg.m_strKind = "上水道";
    dlg.m_strAddress = "千葉県松戸市";
    Seen seen;
    Answer(&seen, Ok);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0, seen.selected);
    EXPECT_EQ(0, dlg.m_nSelect);
}

} // namespace
