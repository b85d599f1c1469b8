// The move-out statement of a hand-worked tenancy, every row and total in yen: deposits held
// 100,000 by the owner and 20,000 by the agent, monthly 家賃 60,000 (5 % fee) and 家賃補助
// 6,000 whose names agree in their first bytes, and 駐車料 9,000 that is not billed on the
// contract (no pro-rated row). The clock stands at 2025-06-16; tax 10 %.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/MoveOutStatement.h"
#include "model/RecordList.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using namespace ledgertest;

// One row a test expects in the settlement; ExpectRows compares these with the built rows by
// position, so the order of a list of them is part of the expectation.
struct Expected {
    const char* name;
    int amount;
    int nature;
    const char* memo;
};

class MoveOutStatementTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        // The message box is shared between tests, so messages shown by an earlier one are dropped
        // before this one starts.
        AfxGetScriptedMessageBox().ClearShown();
        // The base fixture may have filled the monthly items; only the three below may feed the
        // pro-rated rows, or the hand-worked totals would not hold.
        DeleteRecords(m_cust.m_res.m_arrMonthlyItems);
        CItemArray& monthly = m_cust.m_res.m_arrMonthlyItems;
        monthly.Add(MakeItem("家賃", 60000, CItem::natureToOwner, 1, 5.0));
        monthly.Add(MakeItem("家賃補助", 6000, CItem::natureToOwner));
        monthly.Add(MakeItem("駐車料", 9000, CItem::natureToOwner | 0x10));
        m_cust.m_strName = "山田太郎";
        // These two sums become the first generated rows: 敷金 100,000 with nature 1 and 預り金 20,000
        // with nature 0.
        m_cust.m_nOwnerHeld = 100000;
        m_cust.m_nAgentHeld = 20000;
    }
    void TearDown() override {
        // Checked before the base teardown runs, so that the count still shows what the test
        // itself left behind.
        EXPECT_EQ(0, s_nHeld) << "a building lock was left held";
        LedgerFixture::TearDown();
    }
    // Compares the whole settlement list with the expected rows, so an extra, missing or moved row
    // fails as well as a wrong value.
    void ExpectRows(const std::vector<Expected>& rows) {
        const CItemArray& items = m_cust.m_settlement.m_arrItems;
        // Names and amounts of the actual rows, put in the trace so that a failed count also shows
        // which rows were there.
        std::string all;
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
            all += CStringToUtf8(items[i]->m_strName) + " " + std::to_string(items[i]->m_nAmount) +
                   "; ";
        SCOPED_TRACE(all);
        // A fatal check, because the loop below indexes both lists by the same number. It leaves
        // only this helper; the calling test runs on.
        ASSERT_EQ(rows.size(), static_cast<size_t>(items.GetSize()));
        for (size_t i = 0; i < rows.size(); ++i) {
            const CItem& item = *items[static_cast<INT_PTR>(i)];
            EXPECT_EQ(CString(rows[i].name), item.m_strName) << i;
            EXPECT_EQ(rows[i].amount, item.m_nAmount) << i;
            EXPECT_EQ(rows[i].nature, item.m_nNature) << i;
            EXPECT_EQ(CString(rows[i].memo), item.m_strMemo) << i;
        }
    }
};

// One way of moving out and the rows it must give. The write-off percentage and its amount are
// separate inputs: the text goes into the row's name, the number into its amount.
struct MoveOutCase {
    const char* what;
    // 0 counts the actual days, 0x200 takes each month as 30 days, and 0x300 counts at most 30
    // days.
    DWORD dwProRata; // the options' pro-rata method
    CDate moveOut;
    BOOL bRefund, bCharge, bWriteOff;
    const char* percent;
    int writeOff;
    std::vector<Expected> rows;
    // Equals the plain sum of the rows here, as none of them bears tax: 100,000 + 20,000 + 20,000
    // + 2,000 = 142,000 in the first case.
    int total;
};

// A refund covers the days after the move-out, a charge those up to it. Leaving on 20 June refunds
// 10 of 30 days, 60,000 * 10 / 30 = 20,000, or charges 20 days, 40,000. With at most 30 days, 10
// July leaves 20 days and not 21, hence 40,000. The refund memo starts on the next day, so a
// move-out on the last day of a month names the following month although the amount is 0.
TEST_F(MoveOutStatementTest, GeneratedRowsFollowTheProRataMethodAndTheConditions) {
    const MoveOutCase cases[] = {
        {"actual days, refund after the 20th of June",
         0,
         CDate(2025, 6, 20),
         TRUE,
         FALSE,
         FALSE,
         "",
         0,
         {{"敷金", 100000, 1, ""},
          {"預り金", 20000, 0, ""},
          {"日割家賃返還", 20000, 1, "6/21～6/末"},
          {"日割家賃補助返還", 2000, 1, "6/21～6/末"}},
         142000},
        {"30-day months, the 31st refunds nothing and the memo rolls over",
         0x200,
         CDate(2025, 7, 31),
         TRUE,
         FALSE,
         FALSE,
         "",
         0,
         {{"敷金", 100000, 1, ""},
          {"預り金", 20000, 0, ""},
          {"日割家賃返還", 0, 1, "8/1～8/末"},
          {"日割家賃補助返還", 0, 1, "8/1～8/末"}},
         120000},
        {"30-day months, the 31st charges the whole month",
         0x200,
         CDate(2025, 7, 31),
         FALSE,
         TRUE,
         FALSE,
         "",
         0,
         {{"敷金", 100000, 1, ""},
          {"預り金", 20000, 0, ""},
          {"日割り家賃", -60000, 1, "7/1～7/31"},
          {"日割り家賃補助", -6000, 1, "7/1～7/31"}},
         54000},
        {"actual days, charge to the 20th with a write-off in front",
         0,
         CDate(2025, 6, 20),
         FALSE,
         TRUE,
         TRUE,
         "12.5",
         12500,
         {{"敷金の償却(12.5%)", -12500, 1, ""},
          {"敷金", 100000, 1, ""},
          {"預り金", 20000, 0, ""},
          {"日割り家賃", -40000, 1, "6/1～6/20"},
          {"日割り家賃補助", -4000, 1, "6/1～6/20"}},
         63500},
        {"at most 30 days, a 31-day month refunds from the 11th",
         0x300,
         CDate(2025, 7, 10),
         TRUE,
         FALSE,
         FALSE,
         "",
         0,
         {{"敷金", 100000, 1, ""},
          {"預り金", 20000, 0, ""},
          {"日割家賃返還", 40000, 1, "7/11～7/末"},
          {"日割家賃補助返還", 4000, 1, "7/11～7/末"}},
         164000},
        {"the last day of December refunds from 1 January",
         0,
         CDate(2025, 12, 31),
         TRUE,
         FALSE,
         FALSE,
         "",
         0,
         {{"敷金", 100000, 1, ""},
          {"預り金", 20000, 0, ""},
          {"日割家賃返還", 0, 1, "1/1～1/末"},
          {"日割家賃補助返還", 0, 1, "1/1～1/末"}},
         120000},
    };
    for (const MoveOutCase& c : cases) {
        SCOPED_TRACE(c.what);
        // BuildRows reuses rows it finds, so each case must start from an empty settlement.
        DeleteRecords(m_cust.m_settlement.m_arrItems);
        // Assigned rather than or-ed in, so that the pro-rata bits of the case before do not stay
        // set.
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4 | c.dwProRata;
        MOVEOUT_TERMS terms;
        terms.dateMoveOut = c.moveOut;
        terms.bRefundProRata = c.bRefund;
        terms.bChargeProRata = c.bCharge;
        terms.bWriteOff = c.bWriteOff;
        terms.strWriteOffPercent = c.percent;
        terms.nWriteOff = c.writeOff;
        // The statement works on the tenancy itself: its rows land in m_cust.m_settlement, where
        // ExpectRows reads them.
        CMoveOutStatement statement(m_cust);
        // The second argument is today's date, passed in so that the result does not depend on the
        // day the test runs.
        ASSERT_TRUE(statement.BuildRows(terms, CDate(2025, 6, 16)));
        ExpectRows(c.rows);
        EXPECT_EQ(c.total, statement.GetNetTotal());
        // Building again finds every row again: nothing doubles, nothing moves.
        ASSERT_TRUE(statement.BuildRows(terms, CDate(2025, 6, 16)));
        ExpectRows(c.rows);
    }
}

// Rebuilds a statement after every condition was flipped. Rows belonging to a dropped condition
// go, rows of a new one are appended, and what was typed into the remaining rows is kept.
TEST_F(MoveOutStatementTest, SwitchingConditionsRemovesTheirRowsAndKeepsTheOthersInPlace) {
    MOVEOUT_TERMS terms;
    terms.dateMoveOut = CDate(2025, 6, 20);
    terms.bRefundProRata = TRUE;
    terms.bWriteOff = TRUE;
    terms.strWriteOffPercent = "10";
    terms.nWriteOff = 10000;
    m_cust.m_nDepositBalance = 500; // joins the agent's money
    // The garage deposit gets a row of its own, while the 500 above is added to 預り金: 20,000 + 500
    // = 20,500.
    m_cust.m_nGarageDeposit = 15000;
    CMoveOutStatement statement(m_cust);
    ASSERT_TRUE(statement.BuildRows(terms, CDate(2025, 6, 16)));
    // A typed row of the agent with 返還 in its name goes with the refund rows.
    m_cust.m_settlement.m_arrItems.Add(MakeItem("鍵返還", 1000, 0));
    // A cost tied to no condition: it must outlast the rebuild and stay ahead of the charge rows
    // added after it.
    m_cust.m_settlement.m_arrItems.Add(MakeItem("クリーニング代", -30000, 0));
    // Index 1 is 敷金, since the write-off row stands in front of it. The memo shows later that the
    // row was kept and not made anew.
    m_cust.m_settlement.m_arrItems[1]->m_strMemo = "入金済";

    terms.bRefundProRata = FALSE;
    terms.bChargeProRata = TRUE;
    terms.bWriteOff = FALSE;
    ASSERT_TRUE(statement.BuildRows(terms, CDate(2025, 6, 16)));
    ExpectRows({{"敷金", 100000, 1, "入金済"},
                {"預り金", 20500, 0, ""},
                {"車庫保証金", 15000, 0, ""},
                {"クリーニング代", -30000, 0, ""},
                {"日割り家賃", -40000, 1, "6/1～6/20"},
                {"日割り家賃補助", -4000, 1, "6/1～6/20"}});
    // The longer 日割り家賃補助 begins with the same text, so the lookup has to tell the two apart. The
    // row must carry the fee mode 1 and the 5 % of the monthly 家賃 it was made from.
    const CItem* pRent = statement.FindItem("日割り家賃");
    ASSERT_NE(nullptr, pRent);
    EXPECT_EQ(1, pRent->m_nFeeMode);
    EXPECT_DOUBLE_EQ(5.0, pRent->m_dRatio);
}

// A spare monthly item of 0 yen shares no month: neither the refund nor the charge gives it
// a row of 0 yen for the tenant to read.
TEST_F(MoveOutStatementTest, AMonthlyItemOfNoYenGetsNoProRataRow) {
    // Placed between the two rent items, so the build has to pass over it and still reach the one
    // behind.
    m_cust.m_res.m_arrMonthlyItems.InsertAt(1, MakeItem("予備", 0, CItem::natureToOwner));
    MOVEOUT_TERMS terms;
    terms.dateMoveOut = CDate(2025, 6, 20);
    CMoveOutStatement statement(m_cust);
    // One statement serves both passes, so the second also has to replace the refund rows of the
    // first.
    for (BOOL bRefund : {TRUE, FALSE}) {
        terms.bRefundProRata = bRefund;
        terms.bChargeProRata = !bRefund;
        ASSERT_TRUE(statement.BuildRows(terms, CDate(2025, 6, 16)));
        EXPECT_EQ(nullptr, statement.FindItem("日割予備返還"));
        EXPECT_EQ(nullptr, statement.FindItem("日割り予備"));
        // The rent row must exist, otherwise the two checks above would also pass on a build that
        // made no pro-rated rows at all.
        EXPECT_NE(nullptr, statement.FindItem(bRefund ? "日割家賃返還" : "日割り家賃"));
    }
}

TEST_F(MoveOutStatementTest, APassedOrEmptyMoveOutDateChangesNothing) {
    CMoveOutStatement statement(m_cust);
    MOVEOUT_TERMS terms;
    // Fresh terms hold no move-out date, which is refused just like a date before today.
    EXPECT_FALSE(statement.BuildRows(terms, CDate(2025, 6, 16)));
    terms.dateMoveOut = CDate(2025, 6, 15);
    EXPECT_FALSE(statement.BuildRows(terms, CDate(2025, 6, 16)));
    // Read after both refusals: neither may leave even the deposit rows behind.
    EXPECT_EQ(0, m_cust.m_settlement.m_arrItems.GetSize());
    terms.dateMoveOut = CDate(2025, 6, 16); // today still builds
    EXPECT_TRUE(statement.BuildRows(terms, CDate(2025, 6, 16)));
}

// Unpaid bills become charges, found again by bill and not by title. The bill of the contract's
// last month is left out when the pro-rated charge already covers that month, as its days would
// otherwise be charged twice.
TEST_F(MoveOutStatementTest, EveryUnpaidBillIsChargedOnItsOwnRowAndTheClosingBillByTheRent) {
    // Makes July the closing month, so bill 104 is the closing bill.
    m_cust.m_dateEnd = CDate(2025, 7, 31);
    // Two bills of one title (a bill issued again), an arrears line left out of the charge.
    AddBill("101", CDate(2025, 5, 1), CDate(2025, 5, 27),
            {{CBill::kindMonthly, "家賃", 60000, 0}, {CBill::kindArrears, "滞納分", 66000, 0}});
    // Same month and title as 101 but another amount, so a row matched by its name alone would be
    // taken for the wrong bill.
    AddBill("102", CDate(2025, 5, 1), CDate(2025, 5, 27), {{CBill::kindMonthly, "家賃", 6000, 0}});
    // Already paid, so it must never get a row.
    AddBill("103", CDate(2025, 6, 1), CDate(2025, 6, 27), {{CBill::kindMonthly, "家賃", 66000, 0}},
            CBillMonth::statePaid);
    AddBill("104", CDate(2025, 7, 1), CDate(2025, 7, 27), {{CBill::kindMonthly, "家賃", 66000, 0}});

    struct {
        const char* what;
        BOOL bRefund, bCharge;
        bool closingCharged;
    } cases[] = {
        {"no pro rata", FALSE, FALSE, true},
        {"refund pro rata", TRUE, FALSE, true},
        {"charge pro rata", FALSE, TRUE, false},
        {"no pro rata again", FALSE, FALSE, true},
    };
    // Kept across the cases on purpose: the row of bill 104 has to disappear when the pro-rated
    // charge is switched on and return when it is switched off.
    CMoveOutStatement statement(m_cust);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MOVEOUT_TERMS terms;
        terms.dateMoveOut = CDate(2025, 7, 20);
        terms.bRefundProRata = c.bRefund;
        terms.bChargeProRata = c.bCharge;
        ASSERT_TRUE(statement.BuildRows(terms, CDate(2025, 6, 16)));
        const CItem* p101 = statement.FindBillRow(*Numbered(m_cust.m_arrBills, "101"));
        const CItem* p102 = statement.FindBillRow(*Numbered(m_cust.m_arrBills, "102"));
        ASSERT_NE(nullptr, p101);
        ASSERT_NE(nullptr, p102);
        // Only the 60,000 of rent; the bill's arrears line of 66,000 stays out, since the bills it
        // was carried from are charged themselves.
        EXPECT_EQ(-60000, p101->m_nAmount);
        EXPECT_EQ(-6000, p102->m_nAmount);
        EXPECT_EQ(5, p102->m_nNature);
        // The names are equal while the amounts above differ, which proves that the two lookups
        // returned separate rows.
        EXPECT_EQ(p101->m_strName, p102->m_strName);
        EXPECT_EQ(nullptr, statement.FindBillRow(*Numbered(m_cust.m_arrBills, "103")));
        const CItem* p104 = statement.FindBillRow(*Numbered(m_cust.m_arrBills, "104"));
        EXPECT_EQ(c.closingCharged, p104 != nullptr);
        if (p104) {
            EXPECT_EQ(-66000, p104->m_nAmount);
        }
    }
}

// Building twice gives one water and one gas row. Water takes its fee ratio from the monthly water
// item; gas has no such item here and still gets a row, of 0 yen.
TEST_F(MoveOutStatementTest, LastUtilityRowsComeOnceWithTheFeeTermsOfTheirMonthlyItems) {
    CItem* pWater = MakeItem("水道料", 2000, CItem::natureAgencySales, 1, 3.0);
    // The monthly item's name differs from that of the last-month row, so the test marks it as
    // water by its kind.
    pWater->m_nKind = CItem::kindWater;
    m_cust.m_res.m_arrMonthlyItems.Add(pWater);
    m_cust.m_res.m_nWaterSupply = 2;
    m_cust.m_res.m_nWaterMode = 2;
    m_cust.m_res.m_nGasMode = 2;
    MOVEOUT_TERMS terms;
    terms.dateMoveOut = CDate(2025, 6, 30);
    CMoveOutStatement statement(m_cust);
    ASSERT_TRUE(statement.BuildRows(terms, CDate(2025, 6, 16)));
    // FindItem returns the row itself and not a copy, so this edits the settlement; the next build
    // must keep the amount.
    statement.FindItem("水道料金（最終月分）")->m_nAmount = -4321; // typed by the agent
    ASSERT_TRUE(statement.BuildRows(terms, CDate(2025, 6, 16)));
    ExpectRows({{"敷金", 100000, 1, ""},
                {"預り金", 20000, 0, ""},
                {"水道料金（最終月分）", -4321, 1, ""},
                {"ガス料金（最終月分）", 0, 1, ""}});
    EXPECT_DOUBLE_EQ(3.0, statement.FindItem("水道料金（最終月分）")->m_dRatio);
}

// The displayed list is grouped, not in stored order: money returned comes first, then costs, then
// the net total. Costs are stored negative but shown without a sign, and tax is shown in its own
// column.
TEST_F(MoveOutStatementTest, TheListShowsRefundsThenCostsWithTaxAndTheNetTotal) {
    CItemArray& items = m_cust.m_settlement.m_arrItems;
    items.Add(MakeItem("敷金", 100000, 1));
    items.Add(MakeItem("クリーニング代", -30000, 0, 0, 0, 0, TRUE));
    items.Add(MakeItem("前払家賃返還", 5000, 1, 0, 0, 0, TRUE));
    items.Add(MakeItem("鍵交換", 0, 0));
    // With this kind the item of 0 yen is expected in grey.
    items[3]->m_nKind = 1;
    items[1]->m_strMemo = "6/20 立会";
    CMoveOutStatement statement(m_cust);
    const std::vector<CMoveOutStatement::Row> rows = statement.GetRows();
    struct {
        CMoveOutStatement::RowKind kind;
        const char *name, *amount, *tax, *memo;
        // The index in the settlement's items, which lets a displayed row be traced back after the
        // regrouping (0, 2, then 1, 3); -1 on rows that stand for no item.
        int item;
        BOOL grey;
    } expected[] = {
        {CMoveOutStatement::rowHeader, "預り金", "金額", "消費税", "備考", -1, FALSE},
        {CMoveOutStatement::rowItem, "敷金", "100,000", "", "", 0, FALSE},
        {CMoveOutStatement::rowItem, "前払家賃返還", "5,000", "500", "", 2, FALSE},
        {CMoveOutStatement::rowSection, "解約費用", "金額", "消費税", "備考", -1, FALSE},
        {CMoveOutStatement::rowItem, "クリーニング代", "30,000", "3,000", "6/20 立会", 1, FALSE},
        {CMoveOutStatement::rowItem, "鍵交換", "0", "", "", 3, TRUE},
        {CMoveOutStatement::rowTotal, "差引金額（税込）", "72,500", "0", "", -1, FALSE},
    };
    // Fatal, because the loop indexes the expected table by the number of actual rows.
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].kind, rows[i].nKind);
        EXPECT_EQ(CString(expected[i].name), rows[i].strName);
        EXPECT_EQ(CString(expected[i].amount), rows[i].strAmount);
        EXPECT_EQ(CString(expected[i].tax), rows[i].strTax);
        EXPECT_EQ(CString(expected[i].memo), rows[i].strMemo);
        EXPECT_EQ(expected[i].item, rows[i].nItem);
        EXPECT_EQ(expected[i].grey, rows[i].bGrey);
    }
    EXPECT_EQ(72500, statement.GetNetTotal()); // 100,000 + 5,500 - 33,000
}

// A cost name is added only if no row has exactly that name: the existing row keeps its -20,000,
// and the longer name beginning with the same text still gets its own row of 0 yen.
TEST_F(MoveOutStatementTest, CostItemsJoinOnceAndWriteOffFiguresReadFromTheRow) {
    m_cust.m_settlement.m_arrItems.Add(MakeItem("ハウスクリーニング", -20000, 0));
    CStringArray names;
    names.Add("ハウスクリーニング");
    names.Add("ハウスクリーニング代");
    names.Add("鍵交換");
    CMoveOutStatement statement(m_cust);
    statement.AddCostItems(names);
    ExpectRows({{"ハウスクリーニング", -20000, 0, ""},
                {"ハウスクリーニング代", 0, 0, ""},
                {"鍵交換", 0, 0, ""}});
    // The percentage is read back from the row's name as a whole number, so 12.5 gives 12; a name
    // without digits before the percent sign, or without the bracket, gives 0.
    EXPECT_EQ(12, CMoveOutStatement::WriteOffPercent("敷金の償却(12.5%)"));
    EXPECT_EQ(0, CMoveOutStatement::WriteOffPercent("敷金の償却(%)"));
    EXPECT_EQ(0, CMoveOutStatement::WriteOffPercent("敷金"));
    EXPECT_EQ(15000, statement.WriteOffAmount(12.5)); // of 120,000 held
}

// Confirming posts the settlement to the slips and copies the tenant's data; withdrawing must take
// the slips back exactly. The cycle runs twice to show that the second leaves nothing behind
// either.
TEST_F(MoveOutStatementTest, ConfirmingThenWithdrawingLeavesTheLedgerAsBefore) {
    AddMonth("101", 5, 27);
    m_cust.m_strReading = "ヤマダタロウ";
    m_cust.m_strNote = "ペット可";
    m_cust.m_strBillAddress = "東京都港区1-2-3";
    m_cust.m_account.m_strBankName = "みどり銀行";
    m_cust.m_account.m_strAccountNo = "1234567";
    m_cust.m_comaker1.m_strName = "山田花子";
    m_cust.m_comaker1.m_strTel = "03-1111-2222";
    m_cust.m_settlement.m_dateMoveOut = CDate(2025, 6, 30);
    CMoveOutStatement statement(m_cust);
    MOVEOUT_TERMS terms;
    terms.dateMoveOut = CDate(2025, 6, 30);
    terms.bChargeProRata = TRUE;
    ASSERT_TRUE(statement.BuildRows(terms, CDate(2025, 6, 16)));
    // Added after BuildRows as a cost typed by hand, so the confirmation has more to post than
    // generated rows.
    m_cust.m_settlement.m_arrItems.Add(MakeItem("修繕費", -30000, CItem::natureToOwner));

    // Writes the slips of the tenancy and the building as text, so that one comparison covers
    // every list. It reads the lists anew at each call.
    auto ledger = [this] {
        std::string s;
        for (const CBillMonthArray* list :
             {&m_cust.m_arrOwnerSlips, &m_cust.m_arrFeeSlips, &m_building.m_arrOwnerSlips,
              &m_building.m_arrFeeSlips, &m_building.m_arrSettlements})
            for (INT_PTR i = 0; i < list->GetSize(); ++i)
                if (list->GetAt(i)->m_arrLines.GetSize() > 0) // an empty open slip is no money
                    s += Describe(list->GetAt(i)) + "\n";
        return s;
    };
    const std::string before = ledger();

    statement.TakeSnapshot();
    statement.ConfirmCancellation();
    // Guards the later comparisons: if confirming posted nothing, before and after would agree
    // without proving anything.
    EXPECT_NE(before, ledger());
    EXPECT_EQ(CString("山田太郎"), m_cust.m_settlement.m_strName);
    EXPECT_EQ(CString("東京都港区1-2-3"), m_cust.m_settlement.m_strAddress);
    // The rent alone, without the 6,000 of 家賃補助; the deposit below is both held sums, 100,000 +
    // 20,000.
    EXPECT_EQ(60000, m_cust.m_settlement.m_nRent);
    EXPECT_EQ(120000, m_cust.m_settlement.m_nDeposit);
    EXPECT_EQ(CString("1234567"), m_cust.m_settlement.m_account.m_strAccountNo);
    // The room is vacant from the day after the move-out on 30 June.
    EXPECT_TRUE(m_cust.m_dateVacant.IsSame(CDate(2025, 7, 1)));
    // Kept to compare after the second confirmation, which must not put the tenant's data in front
    // again.
    const CString strNote = m_cust.m_strNote;
    // Position 0 means the copied block opens the note; the checks below only need the text to be
    // somewhere in it, the earlier note included.
    EXPECT_EQ(0, strNote.Find("入居者の情報を転記します"));
    EXPECT_NE(-1, strNote.Find("山田太郎(ヤマダタロウ)\r\n"));
    EXPECT_NE(-1, strNote.Find("連帯保証人：山田花子 (03-1111-2222)\r\n"));
    EXPECT_NE(-1, strNote.Find("ペット可"));
    statement.WithdrawCancellation();
    EXPECT_EQ(before, ledger());

    // Confirmed again from the rebuilt statement: the tenant's data are not copied twice.
    ASSERT_TRUE(statement.BuildRows(terms, CDate(2025, 6, 16)));
    // The rebuild makes only the generated rows, so the typed cost has to be entered again.
    m_cust.m_settlement.m_arrItems.Add(MakeItem("修繕費", -30000, CItem::natureToOwner));
    statement.ConfirmCancellation();
    EXPECT_EQ(strNote, m_cust.m_strNote);
    statement.WithdrawCancellation();
    EXPECT_EQ(before, ledger());
    // Withdrawing empties the rows and the copied name, but the move-out date and the tenant's own
    // bank account stay.
    EXPECT_EQ(0, m_cust.m_settlement.m_arrItems.GetSize());
    EXPECT_TRUE(m_cust.m_settlement.m_strName.IsEmpty());
    EXPECT_TRUE(m_cust.m_settlement.m_dateMoveOut.IsSame(CDate(2025, 6, 30)));
    EXPECT_EQ(CString("1234567"), m_cust.m_account.m_strAccountNo);
}

// The held sums drop to 0 once the payment is completed, the agent's too, although no row here
// returns the agent's 20,000.
TEST_F(MoveOutStatementTest, CompletingThePaymentSettlesTheMoneyHeldAndKeepsTheConfirmation) {
    m_cust.m_settlement.m_arrItems.Add(MakeItem("敷金", 100000, CItem::natureToOwner));
    m_cust.m_settlement.m_arrItems.Add(MakeItem("日割り家賃", -40000, CItem::natureToOwner));
    // Set by hand, as this test builds no statement from terms; completing the payment must leave
    // it at 1.
    m_cust.m_nMoveOut = 1;
    CMoveOutStatement statement(m_cust);
    statement.ConfirmCancellation();
    // Shows that the confirmation posted both owner rows to a single slip before the payment is
    // completed.
    ASSERT_EQ(1, m_cust.m_arrOwnerSlips.GetSize());
    statement.CompletePayment();
    // Still confirmed: the room is emptied the day after the move-out all the same.
    EXPECT_EQ(1, m_cust.m_nMoveOut);
    EXPECT_TRUE(m_cust.IsMoveOutConfirmed());
    EXPECT_EQ(0, m_cust.m_nOwnerHeld);
    EXPECT_EQ(0, m_cust.m_nAgentHeld);
    EXPECT_TRUE(m_cust.m_dwFlags & RECORD_MODIFIED);
}

} // namespace
