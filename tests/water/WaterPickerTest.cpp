// The formula picker as the water charge meets it: a room naming a formula the store lacks
// asks through the picker dialog, and the formula chosen there is the one charged.
#include <gtest/gtest.h>

#include <string>

#include "ledger/WaterFormula.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/formula_ids.h"
#include "tests/support/TestPrinters.h"
#include "tests/support/agency/FakeAgency.h"
#include "toolkit/CalcData.h"
#include "water/SelectCalc.h"

namespace {

// Fills the agency's shared store with three formulas and gives a room two formula names that
// match none of them, so that CalcWaterCharge has to ask through the real picker. The tests script
// the picker's answers with Pick before they start the calculation.
class WaterPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        AfxGetResources().Clear();
        std::string file = __FILE__;
        // Cuts this source's path at the last "/tests/" to reach the project's root:
        // /src/tests/water/WaterPickerTest.cpp leads to /src/resources/tavelin/tavelin.rc.
        std::string rc = file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc";
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
        AfxGetDialogDriver().SetStrict(TRUE);
        // The environment is shared with other tests, so it is kept here before the change below
        // and put back by TearDown.
        m_savedEnv = TestSupport::Agency().m_env;
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
        TestSupport::Agency().GetCalcData().SetFolder("");
        Add("kashiwa1", "int kashiwa1(int u, int d) { return u * 10; }", "柏市 上水道 毎月");
        Add("matsudo1", "int matsudo1(int u, int d) { return u * 100 + d; }", "松戸市 上水道 毎月");
        Add("gesui1", "int gesui1(int u, int d) { return u * 50; }", "松戸市 下水道 毎月");
        SetCalcRulePicker(SelectCalcRule);

        CItem* pItem = new CItem;
        pItem->m_strName = "水道料";
        pItem->m_nKind = CItem::kindWater;
        m_cust.m_res.m_arrMonthlyItems.Add(pItem);
        m_cust.m_strContractDate = "2024/3/20";
        m_cust.m_res.m_strAddress = "千葉県松戸市松戸1-2-3";
        m_cust.m_res.m_strWaterFormula = "gone";
        m_cust.m_res.m_strSewerFormula = "gone too";
        // The bore is the formulas' second argument, d. The first, u, is the water used: 1234 -
        // 1200 = 34.
        m_cust.m_res.m_nWaterBore = 20;
        m_cust.m_dateWaterRead = CDate(2025, 6, 10);
        m_cust.m_dWaterNow = 1234;
        m_cust.m_dWaterPrev = 1200;
    }
    // Takes the picker out again and deletes the rules, which the array holds as plain pointers,
    // before it is emptied.
    void TearDown() override {
        SetCalcRulePicker(CalcRulePicker());
        for (INT_PTR i = 0; i < TestSupport::Agency().GetCalcData().m_arrRules.GetSize(); ++i)
            delete TestSupport::Agency().GetCalcData().m_arrRules[i];
        TestSupport::Agency().GetCalcData().m_arrRules.RemoveAll();
        TestSupport::Agency().m_env = m_savedEnv;
        AfxResetUiState();
    }
    static void Add(const char* name, const char* source, const char* description) {
        CCalcRule* p = new CCalcRule;
        p->m_strFuncName = name;
        p->m_strSource = source;
        p->m_strDescription = description;
        TestSupport::Agency().GetCalcData().m_arrRules.Add(p);
    }
    // The picker's next showing: the line it proposed, then the line the user takes.
    static void Pick(CString* pKind, int* pProposed, int nTake) {
        // Each call scripts one showing, and showings use the scripts in the order given. The
        // lambda copies the pointers, so the variables they point to must live until the picker
        // has been shown.
        AfxGetDialogDriver().OnDialog(IDD_SELECT_CALC, [=](CDialog& d) {
            d.GetDlgItemText(IDC_SELCALC_KIND, *pKind);
            CListBox& list = static_cast<CSelectCalc&>(d).m_list;
            *pProposed = list.GetCurSel();
            // A negative line stands for a user who cancels. Nothing is clicked in the list then,
            // but the kind and the proposal have already been noted.
            if (nTake < 0) {
                static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
                return;
            }
            list.ClickItem(nTake);
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
    }

    CEnv m_savedEnv;
    CCust m_cust;
};

TEST_F(WaterPickerTest, ARoomWithoutItsFormulaIsChargedByTheFormulaPickedForIt) {
    CString waterKind, sewerKind;
    // -2 is neither a line nor the -1 a list box returns for no selection, so a picker that never
    // opened cannot be mistaken for one that proposed nothing.
    int nWaterProposed = -2, nSewerProposed = -2;
    // The water charge asks first and the sewer charge second. Swapping these two calls would give
    // each question the other's answer.
    Pick(&waterKind, &nWaterProposed, 1); // the proposal taken: 松戸市 上水道 毎月
    Pick(&sewerKind, &nSewerProposed, 2);
    m_cust.CalcWaterCharge(FALSE);
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
    EXPECT_EQ(CString("上水道"), waterKind);
    EXPECT_EQ(CString("下水道"), sewerKind);
    EXPECT_EQ(1, nWaterProposed);
    EXPECT_EQ(2, nSewerProposed);
    // 34 used and a bore of 20 give 3420 by matsudo1; kashiwa1 would have given 340.
    EXPECT_EQ(34 * 100 + 20, m_cust.m_nWaterCharge);
    EXPECT_EQ(34 * 50, m_cust.m_nSewerCharge);
    EXPECT_EQ(CString("gone"), m_cust.m_res.m_strWaterFormula) << "the room keeps its name";
}

TEST_F(WaterPickerTest, CancellingThePickerLeavesTheChargesAsTheyWere) {
    // Two different values, neither of them one the formulas would give here, so a charge that was
    // cleared or recalculated would show.
    m_cust.m_nWaterCharge = 111;
    m_cust.m_nSewerCharge = 222;
    CString kind;
    int nProposed = -2;
    // Only one showing is scripted, though both formulas are lacking: the cancel has to end the
    // sewer question too.
    Pick(&kind, &nProposed, -1);
    m_cust.CalcWaterCharge(FALSE);
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts()) << "no second question after cancel";
    EXPECT_EQ(111, m_cust.m_nWaterCharge);
    EXPECT_EQ(222, m_cust.m_nSewerCharge);
}

} // namespace
