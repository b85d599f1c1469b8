// The current-bill page's arithmetic without the page: the bill a month would get against the
// bill issuing then makes, the direct-debit amount, the receipt's note and tax, line edits with
// both slips, typed amounts, and utility charges from meter readings (the clock stands at
// 2025-06-16 10:00; tax 10 %).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ledger/BillPreview.h"
#include "ledger/MeterCharge.h"
#include "ledger/WaterFormula.h"
#include "model/DateText.h"
#include "model/PenaltyFee.h"
#include "model/RecordFile.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/agency/FakeAgency.h"
#include "toolkit/CalcData.h"
#include "toolkit/CalcRule.h"

using namespace ledgertest;

namespace {

class BillPreviewTest : public LedgerFixture {
protected:
    // Messages shown by earlier tests are dropped, so that the tests can count only their own.
    void SetUp() override {
        LedgerFixture::SetUp();
        AfxGetScriptedMessageBox().ClearShown();
    }

public:
    // Public because the setup lambdas call it through a BillPreviewTest reference, and a derived
    // test class may not reach a protected member that way. The bill was due before the 16 June of
    // the clock and is therefore overdue.
    CBillMonth* AddOverdueMay() { return AddMonth("00000090", 5, 27); }

protected:
    // Puts kind, name, amount, tax and memo into one string, so that a difference in any of them
    // fails the comparison and can be read in the message.
    static std::string LineText(const CBill& l) {
        return std::to_string(l.m_nKind) + " " + CStringToUtf8(l.m_strName) + " " +
               std::to_string(l.m_nAmount) + " " + std::to_string(l.m_nTax) + " " +
               CStringToUtf8(l.m_strMemo);
    }
    // Keeps the order of the lines, so bills with the same lines in another order count as
    // different.
    static std::vector<std::string> Lines(const CBillMonth& b) {
        std::vector<std::string> v;
        for (INT_PTR i = 0; i < b.m_arrLines.GetSize(); ++i)
            v.push_back(LineText(*b.m_arrLines[i]));
        return v;
    }
    // The amount is 0 because the charge comes from the customer's utility fields, not from the
    // item.
    static CItem* Metered(const char* name, BYTE kind) {
        CItem* p = MakeItem(name, 0, CItem::natureToOwner);
        p->m_nKind = kind;
        return p;
    }
};

// Each case previews a month, checks that the look changed nothing, then issues the real bill from
// the same state and compares the two. The preview has to come first, since issuing changes the
// customer.
TEST_F(BillPreviewTest, PreviewIsTheBillThatIssuingMakesLineForLine) {
    struct Case {
        const char* what;
        CDate month;
        std::function<void(CCust&, BillPreviewTest&)> setup;
        // 53000 is the rent of 50000 plus the common fee of 3000. Most cases add to it: parking of
        // 10000 with 10 percent tax makes 64000, and 60000 of held money leaves -7000.
        int total; // worked by hand
        const char* lastLine;
    } const cases[] = {
        {"rent and common fee", CDate(2025, 7, 1), [](CCust&, BillPreviewTest&) {}, 53000,
         "共益費"},
        {"a taxed parking fee", CDate(2025, 7, 1),
         [](CCust& c, BillPreviewTest&) {
             // The last argument makes the item taxed, so the line adds 11000 and not 10000.
             c.m_res.m_arrMonthlyItems.Add(
                 MakeItem("駐車料", 10000, CItem::natureAgencySales, 0, 0, 0, TRUE));
         },
         64000, "駐車料"},
        {"an overdue May bill carried", CDate(2025, 7, 1),
         [](CCust&, BillPreviewTest& t) { t.AddOverdueMay(); }, 106000, "滞納分"},
        {"an overdue May bill with an office fee", CDate(2025, 7, 1),
         [](CCust& c, BillPreviewTest& t) {
             t.AddOverdueMay();
             CPenaltyFee* p = new CPenaltyFee;
             // A late bill is past a limit of 0 days, and the fee of the only rule still applies.
             // The case has 0 as its total, so no figure worked by hand is compared; the lines
             // are.
             p->m_nDays = 0;
             p->m_nFee = 1100;
             c.m_res.m_arrPenaltyFees.Add(p);
         },
         0, "事務手数料"},
        {"money held beyond the bills", CDate(2025, 7, 1),
         [](CCust& c, BillPreviewTest&) { c.m_nDepositBalance = 60000; }, -7000, "預り金"},
        {"water and electricity of the current month", CDate(2025, 6, 1),
         [](CCust& c, BillPreviewTest&) {
             // Both meter items are billed in June, the month of the clock, where the customer's
             // current readings and charges belong.
             c.m_res.m_arrMonthlyItems.Add(Metered("水道料", CItem::kindWater));
             c.m_res.m_arrMonthlyItems.Add(Metered("電気代", CItem::kindElectricity));
             c.m_res.m_nWaterMode = 2;
             c.m_dWaterNow = 130;
             c.m_dWaterPrev = 100;
             c.m_nWaterCharge = 1200;
             c.m_nSewerCharge = 800;
             // The adjustment goes into the water charge: 1200 + 800 - 50 = 1950.
             c.m_nWaterAdjust = -50;
             c.m_nElecCharge = 3100;
         },
         53000 + 1950 + 3100, "電気代"},
        {"a transfer fee alone bills nothing", CDate(2025, 7, 1),
         [](CCust& c, BillPreviewTest&) {
             // With rent and common fee gone only the transfer fee is left. Its line still appears
             // on the bill, but the total stays 0.
             DeleteRecords(c.m_res.m_arrMonthlyItems);
             c.m_res.m_arrMonthlyItems.Add(MakeItem(
                 "振替手数料", 300,
                 CItem::natureAgencySales | CItem::natureNotOnContractBill));
         },
         0, "振替手数料"},
        {"the renewal month with its fee", CDate(2026, 3, 1),
         [](CCust& c, BillPreviewTest&) {
             c.m_res.m_bRenewalFeeMonthly = TRUE;
             // The renewal fee of 50000 joins the monthly 53000 in March 2026, which gives 103000.
             c.m_res.m_arrRenewalItems.Add(MakeItem("更新料", 50000, CItem::natureToOwner));
         },
         103000, "更新料"},
    };
    CCust base;
    // Every case starts again from this copy. Otherwise the bill issued in one case, or its held
    // money, would enter the next.
    base = m_cust;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        m_cust = base;
        k.setup(m_cust, *this);
        const INT_PTR nBills = m_cust.m_arrBills.GetSize();
        // Issuing takes numbers from this counter, which lives in the shared settings and not in
        // the customer, so it is watched separately.
        const int nNumber = TestSupport::Agency().m_env.m_nBillNo;
        // Only this one flag is cleared; the others stay as the setup left them.
        m_cust.m_dwFlags &= ~RECORD_MODIFIED;
        const int nHeld = m_cust.m_nAgentHeld + m_cust.m_nOwnerHeld;

        // Build hands over a bill that belongs to the caller and is not in the customer's list, so
        // it has to be freed here.
        std::unique_ptr<CBillMonth> pPreview(CBillPreview::Build(m_cust, k.month));
        ASSERT_NE(nullptr, pPreview);
        // Nothing of the tenancy or the counter moved for a look.
        EXPECT_EQ(nBills, m_cust.m_arrBills.GetSize());
        EXPECT_EQ(nNumber, TestSupport::Agency().m_env.m_nBillNo);
        EXPECT_EQ(0u, m_cust.m_dwFlags & RECORD_MODIFIED);
        EXPECT_EQ(nHeld, m_cust.m_nAgentHeld + m_cust.m_nOwnerHeld);

        CDate today;
        today.SetToday();
        CDate month = k.month;
        m_cust.IssueMonthlyBill(today, month, TRUE);
        const CBillMonth* pBill = m_cust.FindBillOfMonth(k.month);
        ASSERT_NE(nullptr, pBill);
        EXPECT_EQ(Lines(*pBill), Lines(*pPreview));
        EXPECT_EQ(pBill->m_nTotal, pPreview->m_nTotal);
        // Compares the totals computed by GetTotal as well as the stored ones above, so that
        // neither can drift unnoticed.
        EXPECT_EQ(pBill->GetTotal(CBillMonth::totalAll), pPreview->GetTotal(CBillMonth::totalAll));
        EXPECT_TRUE(pBill->m_dateDue.IsSame(pPreview->m_dateDue));
        // A total of 0 in the table stands for no figure to compare, except in the transfer fee
        // case, where 0 is the real result. The case is recognised by its description, so renaming
        // it would drop the check.
        if (k.total != 0 || std::string(k.what).find("transfer") != std::string::npos)
            EXPECT_EQ(k.total, pPreview->m_nTotal);
        // Stops here on an empty bill, because the next check reads the element at size minus one.
        ASSERT_GT(pPreview->m_arrLines.GetSize(), 0);
        EXPECT_EQ(CString(k.lastLine),
                  pPreview->m_arrLines[pPreview->m_arrLines.GetSize() - 1]->m_strName);
    }
}

TEST_F(BillPreviewTest, NoPreviewWhereNoBillWouldBeMade) {
    // An ordinary tenancy does get a July preview in the test above, so a null result in the July
    // cases is due to the setup alone.
    const CDate july(2025, 7, 1);
    struct Case {
        const char* what;
        std::function<void(CCust&)> setup;
        CDate month;
    } const cases[] = {
        {"brokerage only", [](CCust& c) { c.m_res.m_bBrokerageOnly = TRUE; }, july},
        {"contract not confirmed", [](CCust& c) { c.m_bContracted = FALSE; }, july},
        {"a month before the contract", [](CCust&) {}, CDate(2024, 2, 1)},
        {"no month (the move-in bill)", [](CCust&) {}, CDate()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Works on a copy, so a setting made for one case does not reach the next.
        CCust c;
        c = m_cust;
        k.setup(c);
        std::unique_ptr<CBillMonth> p(CBillPreview::Build(c, k.month));
        EXPECT_EQ(nullptr, p);
    }
}

TEST_F(BillPreviewTest, DebitAmountFollowsTheDebitSettings) {
    // The bill totals 53000; less the 3000 held, 50,000 is debited.
    CBillMonth* pPlain = AddMonth("00000091", 7, 27);
    // Of 71000 in all, 21000 is arrears and office fee. Without ENV_DEBIT_ARREARS only the 50000
    // of the month is debited, with it the whole 71000; in neither case are the 3000 held taken
    // off.
    CBillMonth* pCarried = AddBill("00000092", CDate(2025, 8, 1), CDate(2025, 8, 27),
                                   {{CBill::kindMonthly, "賃貸料", 50000, 0},
                                    {CBill::kindArrears, "滞納分", 20000, 0},
                                    {CBill::kindOfficeFee, "事務手数料", 1000, 0}});
    m_cust.m_nDepositBalance = 3000;
    struct Case {
        const char* what;
        BOOL bDebit;
        DWORD dwOptions;
        const CBillMonth* pBill;
        const char* expected;
    } const cases[] = {
        {"no direct debit", FALSE, 0, pPlain, ""},
        {"debit less the money held", TRUE, 0, pPlain, "50,000"},
        {"a carried line keeps the money held", TRUE, 0, pCarried, "50,000"},
        {"arrears debited as well", TRUE, ENV_DEBIT_ARREARS, pCarried, "71,000"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        m_cust.m_res.m_bAutoDebit = k.bDebit;
        // The options are assigned whole, so a flag from the previous case is gone, and
        // ENV_DATE_YEAR4 has to be given again.
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4 | k.dwOptions;
        EXPECT_EQ(CString(k.expected), CBillPreview::DebitAmountText(m_cust, *k.pBill));
    }
}

TEST_F(BillPreviewTest, ReceiptNoteProposalMethodWordsAndTax) {
    // April and May are unpaid with 60000 each. Less the 10000 held, 110000 is owed. The March
    // bill below is paid and must not count.
    AddBill("00000093", CDate(2025, 4, 1), CDate(2025, 4, 30), {{1, "賃貸料", 60000, 0}});
    AddBill("00000094", CDate(2025, 5, 1), CDate(2025, 5, 31), {{1, "賃貸料", 60000, 0}});
    AddBill("00000095", CDate(2025, 3, 1), CDate(2025, 3, 31), {{1, "賃貸料", 60000, 0}},
            CBillMonth::statePaid);
    m_cust.m_nDepositBalance = 10000;
    // Uses the program's own date formatter, so the expected text follows whatever date style is
    // set.
    const CString strMay = FormatDateText(CDate(2025, 5, 31), TRUE);
    // 50000 does not cover the 110000 owed, so the note calls it a part payment and names the
    // remaining 60,000. The exact 110000 below lists the months settled instead.
    EXPECT_EQ(strMay + "分家賃迄\\110,000の内金として(残金\\60,000)",
              CBillPreview::ProposeReceiptNote(m_cust, 50000));
    EXPECT_EQ(CString("4月分の家賃等,5月分の家賃等"),
              CBillPreview::ProposeReceiptNote(m_cust, 110000));

    struct Note {
        const char* note;
        // The note the page opened with. If it already speaks of the chosen method, the method's
        // word is not added again: 前回持参 with method 0 leaves the typed note alone, while 持参 with
        // method 1 adds 振込み in brackets. An empty note becomes the method's word by itself.
        const char* openedWith;
        // The position in the list is not the stored code: 0 is stored as 1 and 1 as 5, while 2, 3
        // and 4 keep their value.
        int method;
        const char* stored;
        BYTE code;
    } const notes[] = {
        {"", "", 1, "振込み", 5},
        {"", "", 0, "持参", 1},
        {"", "", 2, "口座引落", 2},
        {"", "", 3, "代弁", 3},
        {"", "", 4, "家主徴収", 4},
        {"6月分", "", 0, "6月分（持参）", 1},
        {"6月分", "前回持参", 0, "6月分", 1},
        {"6月分", "振込で受領", 1, "6月分", 5},
        {"6月分", "持参", 1, "6月分（振込み）", 5},
        {"6月分", "", 4, "6月分（家主徴収）", 4},
    };
    for (const Note& n : notes) {
        SCOPED_TRACE(n.stored);
        EXPECT_EQ(CString(n.stored), CBillPreview::ComposeReceiptNote(n.note, n.openedWith, n.method));
        EXPECT_EQ(n.code, CBillPreview::MethodCode(n.method));
    }

    TestSupport::Agency().m_env.m_nTaxRate = 8;
    struct Tax {
        // At 8 percent 1234 gives 98.72, which is cut to 98 by default and rounded to 99 with
        // ENV2_TAX_ROUND_HALF.
        DWORD dwOptions2;
        int amount, tax;
    } const taxes[] = {{0, 1234, 98}, {ENV2_TAX_ROUND_HALF, 1234, 99}, {0, 0, 0}};
    for (const Tax& t : taxes) {
        TestSupport::Agency().m_env.m_dwOptions2 = t.dwOptions2;
        EXPECT_EQ(t.tax, CBillPreview::TaxOfAmount(t.amount)) << t.amount << " " << t.dwOptions2;
    }
}

TEST_F(BillPreviewTest, TypedAmountsTakeSeparatorsAndFullWidthDigitsButNoLetters) {
    struct Case {
        const char* text;
        // Empty text is accepted as 0. Refused are letters, among them the full-width letter O
        // that looks like a zero, a decimal point, and 3000000000, which exceeds the largest int
        // of 2147483647.
        BOOL ok;
        int amount;
    } const cases[] = {
        {"1,234", TRUE, 1234},     {"１２，３４５", TRUE, 12345}, {"5000円", TRUE, 5000},
        {"\\1,000", TRUE, 1000},   {"-500", TRUE, -500},        {" 42 ", TRUE, 42},
        {"", TRUE, 0},             {"12a", FALSE, 0},           {"abc", FALSE, 0},
        {"１０Ｏ", FALSE, 0},       {"3000000000", FALSE, 0},    {"1.5", FALSE, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // -7 is the result of no case, so finding it afterwards proves that refused text leaves
        // the output untouched.
        int n = -7;
        EXPECT_EQ(k.ok, CBillPreview::ReadAmountText(k.text, n));
        EXPECT_EQ(k.ok ? k.amount : -7, n);
    }
}

class BillLineEditTest : public BillPreviewTest {};

TEST_F(BillLineEditTest, RefusalsOnABillThatNoLongerMatchesTheItems) {
    CBillMonth* p = AddBill("00000096", CDate(2025, 7, 1), CDate(2025, 7, 27),
                            {{CBill::kindMonthly, "賃貸料", 50000, 0},
                             {CBill::kindMonthly, "共益費", 3000, 0},
                             {CBill::kindArrears, "滞納分", 53000, 0},
                             {CBill::kindOfficeFee, "事務手数料", 1000, 0}});
    // One answer for each line of the bill. An empty text means the line may be edited, so here
    // only the office fee is open.
    const char* const expected[] = {"基本情報/賃料の項目が変更されているため、変更できません",
                                    "基本情報/賃料の項目が変更されているため、変更できません",
                                    "滞納金額は書き換えられません", ""};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CString(expected[i]), CBillPreview::LineEditRefusal(m_cust, *p, i)) << i;
    // The counterpart: on a bill that matches the items, a monthly line may be edited.
    CBillMonth* pMatching = AddMonth("00000097", 8, 27);
    EXPECT_EQ(CString(), CBillPreview::LineEditRefusal(m_cust, *pMatching, 0));
}

// An office fee stands on the bill and on the fee slip of the same number, so an edit on the bill
// has to reach both without disturbing the slip's other lines.
TEST_F(BillLineEditTest, EditedOfficeFeeUpdatesTheFeeSlipAndKeepsItsManagementFees) {
    CBillMonth* p = AddBill("00000098", CDate(2025, 7, 1), CDate(2025, 7, 27),
                            {{CBill::kindMonthly, "賃貸料", 50000, 0},
                             {CBill::kindMonthly, "共益費", 3000, 0},
                             {CBill::kindOfficeFee, "事務手数料", 1000, 0}});
    CBillMonth* pFee = Numbered(m_cust.m_arrFeeSlips, "00000098");
    ASSERT_NE(nullptr, pFee);
    const INT_PTR nFeeLines = pFee->m_arrLines.GetSize();
    ASSERT_GE(nFeeLines, 2); // the rent's management fee and the office fee
    m_cust.m_dwFlags &= ~RECORD_MODIFIED;

    // A copy is edited, so the bill's own line stays as it was until ApplyLineEdit takes the
    // change over.
    CBill edited = *p->m_arrLines[2];
    edited.m_nAmount = 1500;
    edited.m_nTax = 150;
    CBillPreview::ApplyLineEdit(m_cust, *p, 2, edited);

    EXPECT_EQ(50000 + 3000 + 1650, p->m_nTotal);
    // The same number of lines shows that the office fee was updated in place and not added a
    // second time.
    ASSERT_EQ(nFeeLines, pFee->m_arrLines.GetSize());
    EXPECT_EQ(CString("賃貸料の手数料"), pFee->m_arrLines[0]->m_strName);
    EXPECT_EQ(2500, pFee->m_arrLines[0]->m_nAmount);
    // Adds up every office-fee line, so a leftover old line would show in the sum. GetValue
    // includes the tax: 1500 + 150 = 1650.
    int nOffice = 0;
    for (INT_PTR i = 0; i < pFee->m_arrLines.GetSize(); ++i)
        if (pFee->m_arrLines[i]->m_nKind == CBill::kindOfficeFee)
            nOffice += pFee->m_arrLines[i]->GetValue();
    EXPECT_EQ(1650, nOffice);
    EXPECT_EQ(2500 + 1650, pFee->m_nTotal);
    EXPECT_EQ(pFee->GetTotal(CBillMonth::totalAll), pFee->m_nTotal);
    EXPECT_NE(0u, m_cust.m_dwFlags & RECORD_MODIFIED);
}

TEST_F(BillLineEditTest, AFeeSlipWithoutAnOfficeFeeLineGetsOneAppended) {
    CBillMonth* p = AddBill("00000099", CDate(2025, 7, 1), CDate(2025, 7, 27),
                            {{CBill::kindMonthly, "賃貸料", 50000, 0},
                             {CBill::kindMonthly, "共益費", 3000, 0},
                             {CBill::kindOfficeFee, "事務手数料", 1000, 0}});
    CBillMonth* pFee = Numbered(m_cust.m_arrFeeSlips, "00000099");
    ASSERT_NE(nullptr, pFee);
    // Runs backwards because RemoveAt moves the later elements down; going forwards would skip the
    // line after a removed one.
    for (INT_PTR i = pFee->m_arrLines.GetSize() - 1; i >= 0; --i) {
        if (pFee->m_arrLines[i]->m_nKind == CBill::kindOfficeFee) {
            delete pFee->m_arrLines[i];
            pFee->m_arrLines.RemoveAt(i);
        }
    }
    CBill edited = *p->m_arrLines[2];
    edited.m_nAmount = 800;
    CBillPreview::ApplyLineEdit(m_cust, *p, 2, edited);
    ExpectLines("fee slip", pFee,
                {{CBill::kindMonthly, "賃貸料の手数料", 2500, 0},
                 {CBill::kindOfficeFee, "事務手数料", 800, 0}},
                3300);
}

TEST_F(BillLineEditTest, EditedMonthlyLineFormsBothSlipsAnew) {
    CBillMonth* p = AddMonth("00000100", 7, 27);
    CBill edited = *p->m_arrLines[0];
    // All expected figures follow from the 48000: the bill is 48000 + 3000 = 51000, the management
    // fee of 5 percent is 2400, and the owner receives 51000 - 2400 = 48600.
    edited.m_nAmount = 48000;
    CBillPreview::ApplyLineEdit(m_cust, *p, 0, edited);
    EXPECT_EQ(51000, p->m_nTotal);
    // Both slips are looked up after the edit, since forming them anew may replace what an earlier
    // pointer referred to.
    const CBillMonth* pOwner = Numbered(m_cust.m_arrOwnerSlips, "00000100");
    const CBillMonth* pFee = Numbered(m_cust.m_arrFeeSlips, "00000100");
    ExpectLines("owner slip", pOwner,
                {{CBill::kindMonthly, "管理手数料", -2400, 0},
                 {CBill::kindMonthly, "賃貸料", 48000, 0},
                 {CBill::kindMonthly, "共益費", 3000, 0}},
                48600);
    ExpectLines("fee slip", pFee, {{CBill::kindMonthly, "賃貸料の手数料", 2400, 0}}, 2400);
}

// ---- utility charges ------------------------------------------------------------------------

class MeterChargeTest : public BillPreviewTest {
protected:
    // Adds three calculation rules to the agency's shared store: a quick table for electricity and
    // a formula each for gas and water. The room names the first two; the water formula is left to
    // the test that needs it.
    void SetUp() override {
        BillPreviewTest::SetUp();
        TestSupport::Agency().GetCalcData().SetFolder("");
        CCalcRule* pTable = new CCalcRule;
        pTable->m_strFuncName = "etable";
        pTable->m_dwQuickTable = 1;
        // The position in the table is the usage, so 30 entries cover usage 0 to 29, and 30 is the
        // first that has no charge.
        for (int i = 0; i < 30; ++i)
            pTable->m_arrQuickTable.Add(static_cast<DWORD>(500 + i * 30));
        AddRule(pTable);
        CCalcRule* pGas = new CCalcRule;
        pGas->m_strFuncName = "gas";
        pGas->m_strSource = "int gas(int u) { return u * 150 + 900; }";
        AddRule(pGas);
        CCalcRule* pWater = new CCalcRule;
        pWater->m_strFuncName = "w";
        // Takes the usage and the bore, so the water charge depends on both.
        pWater->m_strSource = "int w(int u, int d) { return u * 100 + d; }";
        AddRule(pWater);
        m_cust.m_res.m_strElecFormula = "etable";
        m_cust.m_res.m_strGasFormula = "gas";
        m_cust.m_nElecCharge = 777;
        m_cust.m_nGasCharge = 888;
    }
    // Takes the rules out of the shared store before freeing them, as the store would otherwise
    // keep dangling pointers for later tests.
    void TearDown() override {
        for (CCalcRule* p : m_rules) {
            auto& rules = TestSupport::Agency().GetCalcData().m_arrRules;
            for (INT_PTR i = rules.GetSize() - 1; i >= 0; --i)
                if (rules[i] == p)
                    rules.RemoveAt(i);
            delete p;
        }
        m_rules.clear();
        // An empty picker replaces the one a test may have set, whose lambda refers to local
        // variables that no longer exist once the test body has ended.
        SetCalcRulePicker(CalcRulePicker());
        BillPreviewTest::TearDown();
    }
    // The pointer goes into two lists: the store uses the rule, while m_rules owns it and tells
    // TearDown what to remove.
    void AddRule(CCalcRule* p) {
        m_rules.push_back(p);
        TestSupport::Agency().GetCalcData().m_arrRules.Add(p);
    }
    std::vector<CCalcRule*> m_rules;
};

TEST_F(MeterChargeTest, ElectricityAndGasChargesFromTheirFormulas) {
    struct Case {
        const char* what;
        // 2 stands for electricity and 3 for gas, here and in the next test.
        int utility;
        // A reading below the previous one counts as a meter that turned over at the next power of
        // ten: from 9995 to 20 is 5 + 20 = 25, and from 50 to 20 is 50 + 20 = 70.
        double now, prev;
        int charge; // worked by hand
    } const cases[] = {
        {"quick table at the whole usage 12.7", 2, 112.7, 100, 500 + 12 * 30},
        {"quick table's last entry", 2, 29, 0, 500 + 29 * 30},
        {"a four-digit meter that turned over", 2, 20, 9995, 500 + 25 * 30},
        {"formula of usage 70 after a turn at 100", 3, 20, 50, 70 * 150 + 900},
        {"formula", 3, 1234, 1200, 34 * 150 + 900},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        double& now = k.utility == 2 ? m_cust.m_dElecNow : m_cust.m_dGasNow;
        double& prev = k.utility == 2 ? m_cust.m_dElecPrev : m_cust.m_dGasPrev;
        now = k.now;
        prev = k.prev;
        // No case gives -1, so the check also shows that the charge was written.
        int nCharge = -1;
        EXPECT_TRUE(CalcMeterCharge(m_cust, k.utility, nCharge));
        EXPECT_EQ(k.charge, nCharge);
    }
    EXPECT_TRUE(Shown().empty());
}

TEST_F(MeterChargeTest, RefusedReadingsLeaveTheChargeAndSayWhy) {
    struct Case {
        const char* what;
        int utility;
        double now, prev;
        const char* formula;
        // Only the beginning is compared, by asking that Find returns 0, so the rest of the
        // message may change freely.
        const char* message; // the start of the message
    } const cases[] = {
        {"usage past the quick table", 2, 130, 100, "etable", "使用量30は計算式「etable」の早見表"},
        {"a reading below one that cannot have turned", 2, 5, 20000000, "etable",
         "電気の今回の指針"},
        {"negative gas usage", 3, 5, 20000000, "gas", "ガスの今回の指針"},
        {"no electricity formula", 2, 110, 100, "",
         "電気料金の計算式が設定されていません。物件情報・設備の画面で設定してください"},
        {"a gas formula the store lacks", 3, 110, 100, "nothere",
         "ガス料金の計算式が設定されていません。物件情報・設備の画面で設定してください"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        AfxGetScriptedMessageBox().ClearShown();
        (k.utility == 2 ? m_cust.m_res.m_strElecFormula : m_cust.m_res.m_strGasFormula) =
            k.formula;
        (k.utility == 2 ? m_cust.m_dElecNow : m_cust.m_dGasNow) = k.now;
        (k.utility == 2 ? m_cust.m_dElecPrev : m_cust.m_dGasPrev) = k.prev;
        // A refused reading must leave the caller's value as it was, so it starts from a figure no
        // formula here produces.
        int nCharge = 4321;
        EXPECT_FALSE(CalcMeterCharge(m_cust, k.utility, nCharge));
        EXPECT_EQ(4321, nCharge);
        ASSERT_EQ(1u, Shown().size());
        EXPECT_EQ(0, Shown()[0].text.Find(k.message)) << CStringToUtf8(Shown()[0].text);
    }
}

TEST_F(MeterChargeTest, WaterWithoutAFormulaSaysThePickWasCancelled) {
    m_cust.m_res.m_arrMonthlyItems.Add(Metered("水道料", CItem::kindWater));
    // No rule of this name was added, so the calculation has to ask for one. This test has set no
    // picker yet, and that counts as a cancelled pick, which leaves both charges alone.
    m_cust.m_res.m_strWaterFormula = "missing";
    m_cust.m_dWaterNow = 130;
    m_cust.m_dWaterPrev = 100;
    m_cust.m_nWaterCharge = 1111;
    m_cust.m_nSewerCharge = 222;
    EXPECT_FALSE(CalcWaterChargeOfReadings(m_cust));
    EXPECT_EQ(1111, m_cust.m_nWaterCharge);
    EXPECT_EQ(222, m_cust.m_nSewerCharge);
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(0, Shown()[0].text.Find("水道料金の計算式が選ばれていないため"));

    // A picker that answers gives the charge (usage 30 at 100 yen plus bore 0, no sewer
    // formula: the water formula serves both), and stays installed afterwards.
    CCalcRule* pW = m_rules[2];
    int nAsked = 0;
    SetCalcRulePicker([&](LPCSTR, LPCSTR, int) -> CCalcRule* {
        ++nAsked;
        return pW;
    });
    AfxGetScriptedMessageBox().ClearShown();
    EXPECT_TRUE(CalcWaterChargeOfReadings(m_cust));
    EXPECT_EQ(3000, m_cust.m_nWaterCharge);
    // At least once, because the picker may be asked for water and for sewer separately.
    EXPECT_GE(nAsked, 1);
    EXPECT_TRUE(Shown().empty());
    EXPECT_NE(nullptr, PickCalcRule("上水道", "", 0));
}

} // namespace
