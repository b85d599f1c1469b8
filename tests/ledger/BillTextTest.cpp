// What documents and lists read of a fixture ledger: the bill of a month as issued or as it
// would be issued, the unpaid total, how a bill was paid, which lines go to the owner and the
// list colour of the processing stage (the clock stands at 2025-06-16 10:00; tax 10 %).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Building.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/RecordList.h"
#include "platform/core/Codepage.h"
#include "tests/support/TestPrinters.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// One expected line of a bill. ExpectLines compares these four fields and nothing else, so a memo
// has to be checked on its own.
struct Line {
    int kind;
    const char* name;
    int amount;
    int tax;
};

// The nature is a set of bits that callers join with |, such as agency sales together with "not on
// the contract bill". The item is allocated here and handed to the list it is added to.
CItem* MakeItem(const char* name, int amount, BYTE nature, BOOL tax = FALSE,
                BYTE kind = CItem::kindPlain) {
    CItem* p = new CItem;
    p->m_strName = name;
    p->m_nAmount = amount;
    p->m_nNature = nature;
    p->m_bAddTax = tax;
    p->m_nKind = kind;
    return p;
}

// The tax is not set here, so a line keeps what a new CBill starts with; the issued bills are
// expected to show 0.
CBill* MakeLine(BYTE kind, const char* name, int amount) {
    CBill* p = new CBill;
    p->m_nKind = kind;
    p->m_strName = name;
    p->m_nAmount = amount;
    return p;
}

// The total is taken from the lines, so it has to come after they are added. The May bill of the
// fixture gets 53,000 + 53,000 + 500 = 106,500 this way, arrears and office fee included, which is
// more than GetUnpaidTotal counts of it.
CBillMonth* MakeBill(CDate month, CDate due, BYTE state, std::vector<CBill*> lines) {
    CBillMonth* p = new CBillMonth;
    p->m_dateMonth = month;
    p->m_dateDue = due;
    p->m_nState = state;
    for (CBill* pLine : lines)
        p->m_arrLines.Add(pLine);
    p->m_nTotal = p->GetTotal(CBillMonth::totalAll);
    return p;
}

// The bill numbers are one text, separated by commas when a receipt paid several bills. An empty
// text makes an open receipt, one that names no bill.
CObvention* MakeReceipt(const char* bills, BYTE method, CDate date, int amount) {
    CObvention* p = new CObvention;
    p->m_strBillNumbers = bills;
    p->m_nMethod = method;
    p->m_dateReceived = date;
    p->m_nAmount = amount;
    return p;
}

// Puts the whole bill on one line for the failure trace; names go through UTF-8 so that they can
// be read in the test output.
std::string Describe(const CBillMonth& b) {
    std::string s;
    for (INT_PTR i = 0; i < b.m_arrLines.GetSize(); ++i) {
        const CBill& l = *b.m_arrLines[i];
        s += std::to_string(l.m_nKind) + " " + CStringToUtf8(l.m_strName) + " " +
             std::to_string(l.m_nAmount) + " " + std::to_string(l.m_nTax) + "; ";
    }
    return s + "total " + std::to_string(b.m_nTotal);
}

// The count is asserted before the loop because the loop indexes both lists by the expected size.
// A failed ASSERT leaves this helper only; the calling test goes on with its next statement.
void ExpectLines(const CBillMonth& b, const std::vector<Line>& lines) {
    SCOPED_TRACE(Describe(b));
    ASSERT_EQ(lines.size(), static_cast<size_t>(b.m_arrLines.GetSize()));
    for (size_t i = 0; i < lines.size(); ++i) {
        const CBill& l = *b.m_arrLines[i];
        EXPECT_EQ(lines[i].kind, l.m_nKind) << i;
        EXPECT_EQ(CString(lines[i].name), l.m_strName) << i;
        EXPECT_EQ(lines[i].amount, l.m_nAmount) << i;
        EXPECT_EQ(lines[i].tax, l.m_nTax) << i;
    }
}

// A confirmed tenancy, April 2024 to March 2026: rent to the owner, a common fee with tax,
// metered water and a transfer fee charged once per bill. Bills of April and May 2025 are
// unpaid and overdue, June is paid, July is unpaid and not yet due; 10,000 yen is held.
class BillTextTest : public ::testing::Test {
protected:
    // The environment belongs to the agency object that all tests share, so it is saved before the
    // first change and put back in TearDown. The 10 % rate gives the taxes expected below: 300 on
    // the common fee of 3,000 and 20 on the transfer fee of 200.
    void SetUp() override {
        m_savedEnv = TestSupport::Agency().m_env;
        TestSupport::Agency().m_env.m_nTaxRate = 10;
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
        TestSupport::Agency().m_env.m_dwOptions2 = 0;

        CCust& c = m_cust;
        // Empties the list first so that the four items added below stand at indexes 0 to 3; the
        // special cases reach them by these positions.
        DeleteRecords(c.m_res.m_arrMonthlyItems);
        // The same id is on the move-out slip in UnpaidTotalUpToAMonth, which is how that slip is
        // matched to this tenancy.
        c.m_nCustId = 0x2A;
        c.m_bContracted = TRUE;
        c.m_strContractDate = "2024/3/20";
        c.m_dateStart = CDate(2024, 4, 1);
        c.m_dateEnd = CDate(2026, 3, 31);
        c.m_res.m_arrMonthlyItems.Add(MakeItem("賃貸料", 50000, CItem::natureToOwner));
        c.m_res.m_arrMonthlyItems.Add(MakeItem("共益費", 3000, CItem::natureAgencySales, TRUE));
        // The item's own amount stays 0: the billed amount comes from the water fields below,
        // 2,000 + 1,000 + 100 = 3,100. The readings 112 and 100 only give the usage of 12 shown in
        // the memo.
        c.m_res.m_arrMonthlyItems.Add(
            MakeItem("水道料", 0, CItem::natureToOwner, FALSE, CItem::kindWater));
        c.m_res.m_arrMonthlyItems.Add(MakeItem(
            "振替手数料", 200, CItem::natureAgencySales | CItem::natureNotOnContractBill, TRUE));
        c.m_res.m_nWaterMode = 2;
        c.m_dWaterNow = 112;
        c.m_dWaterPrev = 100;
        c.m_nWaterCharge = 2000;
        c.m_nSewerCharge = 1000;
        c.m_nWaterAdjust = 100;
        c.m_nDepositBalance = 10000;

        // Each bill is dated the last day of its month and falls due on the last day of the month
        // before. Against the clock in mid-June that makes April and May overdue, while July, due
        // on June 30, is still open.
        c.m_arrBills.Add(MakeBill(CDate(2025, 4, 30), CDate(2025, 3, 31), 0,
                                  {MakeLine(CBill::kindMonthly, "賃貸料", 53000)}));
        // The arrears line restates April's 53,000. Counting it as well as the April bill would
        // charge that month twice.
        c.m_arrBills.Add(MakeBill(CDate(2025, 5, 31), CDate(2025, 4, 30), 0,
                                  {MakeLine(CBill::kindMonthly, "賃貸料", 53000),
                                   MakeLine(CBill::kindArrears, "滞納分", 53000),
                                   MakeLine(CBill::kindOfficeFee, "事務手数料", 500)}));
        c.m_arrBills.Add(MakeBill(CDate(2025, 6, 30), CDate(2025, 5, 31), CBillMonth::statePaid,
                                  {MakeLine(CBill::kindMonthly, "賃貸料", 53000)}));
        c.m_arrBills.Add(MakeBill(CDate(2025, 7, 31), CDate(2025, 6, 30), 0,
                                  {MakeLine(CBill::kindMonthly, "賃貸料", 53000)}));
    }
    // Runs after a failed assertion too, so the changed tax rate and options do not reach the next
    // test.
    void TearDown() override { TestSupport::Agency().m_env = m_savedEnv; }

    // The caller owns the bill it gets back. Only year and month matter in the date: May 1 finds
    // the bill dated May 31.
    std::unique_ptr<CBillMonth> Build(CDate month) {
        return std::unique_ptr<CBillMonth>(m_cust.BuildBillForDocument(month));
    }

    CCust m_cust;
    CEnv m_savedEnv;
};

TEST_F(BillTextTest, IssuedMonthIsCopiedAsItStands) {
    std::unique_ptr<CBillMonth> p = Build(CDate(2025, 5, 1));
    ExpectLines(*p, {{CBill::kindMonthly, "賃貸料", 53000, 0},
                     {CBill::kindArrears, "滞納分", 53000, 0},
                     {CBill::kindOfficeFee, "事務手数料", 500, 0}});
    // A copy: the tenancy's own bill is untouched when the document's is dropped.
    p->m_arrLines[0]->m_nAmount = 1;
    // Index 1 is the May bill that was copied. Its first line still holds 53,000, so the lines are
    // copied as well and not shared with the document.
    EXPECT_EQ(53000, m_cust.m_arrBills[1]->m_arrLines[0]->m_nAmount);
}

TEST_F(BillTextTest, MonthNotYetIssuedIsBuiltAsTheMonthlyBillWouldBe) {
    const int nBillsBefore = static_cast<int>(m_cust.m_arrBills.GetSize());
    std::unique_ptr<CBillMonth> p = Build(CDate(2025, 8, 1));
    // Water 2,000 + sewer 1,000 + adjustment 100, billed whatever the month; arrears of
    // April and May (July is not yet due) less the 10,000 held: 96,000.
    ExpectLines(*p, {{CBill::kindMonthly, "賃貸料", 50000, 0},
                     {CBill::kindMonthly, "共益費", 3000, 300},
                     {CBill::kindMonthly, "水道料", 3100, 0},
                     {CBill::kindMonthly, "振替手数料", 200, 20},
                     {CBill::kindArrears, "滞納分", 96000, 0}});
    // Usage is the present reading less the previous one: 112 - 100 = 12.
    EXPECT_EQ(CString("当月分使用量　12"), p->m_arrLines[2]->m_strMemo);
    // 50,000 + 3,300 + 3,100 + 220 + 96,000, the taxes being added to the two taxed items.
    EXPECT_EQ(152620, p->m_nTotal);
    EXPECT_EQ(CString("2025年8月分の賃貸料等"), p->m_strTitle);
    // Nothing of the tenancy changes: no bill, no number, no modified bit.
    EXPECT_EQ(nBillsBefore, static_cast<int>(m_cust.m_arrBills.GetSize()));
    EXPECT_EQ(0u, m_cust.m_dwFlags);
}

// Each case changes one copy of the fixture tenancy and builds a single month from it, so a row
// shows the effect of its own changes alone.
TEST_F(BillTextTest, DocumentBillsOfSpecialTenancies) {
    struct Case {
        const char* what;
        void (*setUp)(CCust&);
        CDate month;
        std::vector<Line> lines;
        int total;
    } cases[] = {
        {"brokerage only",
         [](CCust& c) { c.m_res.m_bBrokerageOnly = TRUE; },
         CDate(2025, 8, 1),
         {},
         0},
        {"contract not confirmed",
         [](CCust& c) { c.m_bContracted = FALSE; },
         CDate(2025, 8, 1),
         {},
         0},
        // Only the transfer fee would be billed: it bills nothing.
        {"per-bill charge alone",
         [](CCust& c) {
             // With no bills and no money held there is neither an arrears nor a credit line,
             // which leaves the monthly items alone to decide the bill.
             DeleteRecords(c.m_arrBills);
             c.m_nDepositBalance = 0;
             // The tax flag is cleared while the fee is still at index 3; after the loop it is at
             // index 0. The expected bill keeps the line but with an amount of 0, not 200.
             c.m_res.m_arrMonthlyItems[3]->m_bAddTax = FALSE;
             // Counts down so that removing an item does not shift the ones still to be removed.
             for (int i = 2; i >= 0; --i) {
                 delete c.m_res.m_arrMonthlyItems[i];
                 c.m_res.m_arrMonthlyItems.RemoveAt(i);
             }
         },
         CDate(2025, 8, 1),
         {{CBill::kindMonthly, "振替手数料", 0, 0}},
         0},
        // Money held and nothing owed: a credit line of kind 4.
        {"credit held",
         [](CCust& c) {
             // Nothing is owed, so the 10,000 held comes off the new charges: 50,000 + 3,300 + 220
             // - 10,000 = 43,520.
             DeleteRecords(c.m_arrBills);
             // Charges of 0 still leave a water line of 0 on the bill. The line is absent only in
             // a month outside the water cycle, as in the next case.
             c.m_nWaterCharge = c.m_nSewerCharge = c.m_nWaterAdjust = 0;
         },
         CDate(2025, 8, 1),
         {{CBill::kindMonthly, "賃貸料", 50000, 0},
          {CBill::kindMonthly, "共益費", 3000, 300},
          {CBill::kindMonthly, "水道料", 0, 0},
          {CBill::kindMonthly, "振替手数料", 200, 20},
          {CBill::kindArrears, "預り金", -10000, 0}},
         43520},
        // Water read in even months only: no water line in September.
        {"water off its cycle",
         [](CCust& c) {
             DeleteRecords(c.m_arrBills);
             c.m_nDepositBalance = 0;
             // The water charges are left at 3,100 here, so the missing line and the total of
             // 53,520 come from the cycle and not from an empty amount.
             c.m_res.m_nWaterCycle = 1;
         },
         CDate(2025, 9, 1),
         {{CBill::kindMonthly, "賃貸料", 50000, 0},
          {CBill::kindMonthly, "共益費", 3000, 300},
          {CBill::kindMonthly, "振替手数料", 200, 20}},
         53520},
        // The last month of the period carries the renewal fee.
        {"renewal month",
         [](CCust& c) {
             DeleteRecords(c.m_arrBills);
             c.m_nDepositBalance = 0;
             c.m_nWaterCharge = c.m_nSewerCharge = c.m_nWaterAdjust = 0;
             // The period ends on the last day of March 2026, the month billed here. The fee is
             // added to the usual charges: 53,520 + 50,000 = 103,520.
             c.m_res.m_bRenewalFeeMonthly = TRUE;
             c.m_res.m_arrRenewalItems.Add(MakeItem("更新料", 50000, CItem::natureToOwner));
         },
         CDate(2026, 3, 1),
         {{CBill::kindMonthly, "賃貸料", 50000, 0},
          {CBill::kindMonthly, "共益費", 3000, 300},
          {CBill::kindMonthly, "水道料", 0, 0},
          {CBill::kindMonthly, "振替手数料", 200, 20},
          {CBill::kindRenewal, "更新料", 50000, 0}},
         103520},
        // After the period's end the amounts after renewal are billed.
        {"after renewal",
         [](CCust& c) {
             DeleteRecords(c.m_arrBills);
             c.m_nDepositBalance = 0;
             // The list after renewal replaces the monthly items as a whole. Common fee, water and
             // transfer fee are not in it, so they are not billed, although the tenancy still has
             // them.
             c.m_updating.m_arrItems.Add(MakeItem("賃貸料", 52000, CItem::natureToOwner));
         },
         CDate(2026, 4, 1),
         {{CBill::kindMonthly, "賃貸料", 52000, 0}},
         52000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCust cust;
        // The setups delete bills and items of this copy. The assignment therefore has to copy the
        // records themselves, or the next case would start from a damaged fixture.
        cust = m_cust;
        c.setUp(cust);
        std::unique_ptr<CBillMonth> p(cust.BuildBillForDocument(c.month));
        ExpectLines(*p, c.lines);
        EXPECT_EQ(c.total, p->m_nTotal);
    }
}

TEST_F(BillTextTest, UnpaidTotalUpToAMonth) {
    // Kinds 4 and 5 do not count: they restate older bills and office fees.
    EXPECT_EQ(53000 + 53000 - 10000, m_cust.GetUnpaidTotal(CDate(2025, 6, 1)));
    // The month decides and not the due date: July counts although it is not due yet. June is paid
    // and adds nothing, which leaves three bills of 53,000 less the 10,000 held.
    EXPECT_EQ(3 * 53000 - 10000, m_cust.GetUnpaidTotal(CDate(2025, 7, 1)));
    // No bill lies this early, and the result is not cut off at 0: the money held shows as a
    // negative total.
    EXPECT_EQ(-10000, m_cust.GetUnpaidTotal(CDate(2025, 3, 1)));
    // Several months collected on one bill: everything unpaid is owed.
    m_cust.m_bParkingHalfYear = TRUE;
    // Same month as the check above, but the limit no longer applies: the result goes from -10,000
    // to 149,000.
    m_cust.m_nYearlyMonth = 4;
    EXPECT_EQ(3 * 53000 - 10000, m_cust.GetUnpaidTotal(CDate(2025, 3, 1)));
    // Cleared again because the checks below rely on the month limit; with the flag they would
    // include July.
    m_cust.m_bParkingHalfYear = FALSE;

    // Moving out with the settlement under way: the building's move-out slip of this
    // tenancy is owed too.
    CBuilding building;
    // Another tenancy's slip with the same title, placed first in the list. Matching by title or
    // position alone would bring its 7,777 into the total.
    CBillMonth* pOther =
        MakeBill(CDate(), CDate(), 0, {MakeLine(CBill::kindMoveOut, "修繕費", 7777)});
    pOther->m_strTitle = "退去清算";
    pOther->m_nCustNo = 0x2B;
    building.m_arrFeeSlips.Add(pOther);
    // Of this slip only the move-out line of 30,000 is owed. The arrears line of 999 is left out,
    // so the sum is 126,000 and not 126,999.
    CBillMonth* pSlip = MakeBill(CDate(), CDate(), 0,
                                 {MakeLine(CBill::kindMoveOut, "修繕費", 30000),
                                  MakeLine(CBill::kindArrears, "滞納分", 999)});
    pSlip->m_strTitle = "退去清算";
    pSlip->m_nCustNo = 0x2A;
    building.m_arrFeeSlips.Add(pSlip);
    m_cust.m_nMoveOut = 1;
    EXPECT_EQ(96000 + 30000, m_cust.GetUnpaidTotal(CDate(2025, 6, 1), &building));
    // The slips are held by the building, so without one the same tenancy owes just its bills.
    EXPECT_EQ(96000, m_cust.GetUnpaidTotal(CDate(2025, 6, 1)));
    // Once the settlement is paid the slip stops counting, even with the building passed in.
    m_cust.m_settlement.m_bPaid = TRUE;
    EXPECT_EQ(96000, m_cust.GetUnpaidTotal(CDate(2025, 6, 1), &building));
}

// The receipts are added in the order they came in, and that order matters: an open receipt is
// credited to the next receipt that names a bill. Bill 00000007 gets 5,000 + 30,000 = 35,000, and
// the search stops at the receipt for 00000005 before them.
TEST_F(BillTextTest, PaymentMethodsAndDatesOfTheReceiptsThatPaidABill) {
    CCust& c = m_cust;
    // A debit receipt shows this name in full, or its first character followed by 引 when the
    // tenancy is on direct debit. The other methods have fixed words.
    c.m_account.m_strBankName = "みずほ銀行";
    c.m_arrReceipts.Add(MakeReceipt("", CObvention::methodInPerson, CDate(2025, 4, 1), 10000));
    c.m_arrReceipts.Add(
        MakeReceipt("00000005", CObvention::methodDebit, CDate(2025, 4, 20), 20000));
    c.m_arrReceipts.Add(MakeReceipt("", CObvention::methodDebit, CDate(2025, 5, 1), 5000));
    // One receipt for two bills: asking for the second number has to find it within the text, and
    // the whole 30,000 is reported.
    c.m_arrReceipts.Add(
        MakeReceipt("00000006,00000007", CObvention::methodAuto, CDate(2025, 5, 27), 30000));
    c.m_arrReceipts.Add(
        MakeReceipt("00000009", CObvention::methodOnBehalf, CDate(2025, 6, 2), 1000));
    c.m_arrReceipts.Add(
        MakeReceipt("00000010", CObvention::methodByOwner, CDate(2025, 6, 3), 2000));
    c.m_arrReceipts.Add(
        MakeReceipt("00000011", CObvention::methodTransfer, CDate(2025, 6, 4), 3000));

    struct Case {
        const char* number;
        BOOL autoDebit;
        int total;
        const char* methods;
        const char* dates;
    } cases[] = {
        // Receipts B and D paid other bills; the open receipts before each count with it.
        {"00000007", FALSE, 35000, "みずほ銀行,自動", "2025年5月1日,2025年5月27日"},
        {"00000007", TRUE, 35000, "み引,自動", "2025年5月1日,2025年5月27日"},
        {"00000005", FALSE, 30000, "持参,みずほ銀行", "2025年4月1日,2025年4月20日"},
        {"00000009", FALSE, 1000, "代弁", "2025年6月2日"},
        {"00000010", FALSE, 2000, "家主徴収", "2025年6月3日"},
        {"00000011", FALSE, 3000, "振込", "2025年6月4日"},
        {"00000099", FALSE, 0, "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.number) + (k.autoDebit ? " direct debit" : ""));
        c.m_res.m_bAutoDebit = k.autoDebit;
        // Filled beforehand to show that both texts are replaced and not appended to. The unknown
        // number 00000099 must leave them empty and return 0.
        CString strMethods = "old", strDates = "old";
        EXPECT_EQ(k.total, c.GetPaymentMethodText(k.number, strMethods, strDates));
        EXPECT_EQ(CString(k.methods), strMethods);
        EXPECT_EQ(CString(k.dates), strDates);
    }
}

TEST_F(BillTextTest, OwnerLinesByTheMoneyNatureOfTheFirstItemOfThatName) {
    CCust& c = m_cust;
    c.m_res.m_arrMoveInItems.Add(MakeItem("敷金", 100000, CItem::natureOwnerHeld));
    c.m_res.m_arrMoveInItems.Add(MakeItem("共益費", 3000, CItem::natureToOwner));
    // The extra bit 0x40 must not change the answer, so the nature has to be tested by its bits
    // and not compared as a whole value.
    c.m_res.m_arrRenewalItems.Add(MakeItem("更新料", 50000, CItem::natureToOwner | 0x40));
    c.m_res.m_arrRenewalItems.Add(MakeItem("保証料", 10000, CItem::natureAgencyHeld));
    // 日割 in front of an item name is passed over in the lookup, so the line follows the item
    // itself. Behind the name it is not, and a line that matches no item, such as 滞納分, is not the
    // owner's.
    struct Case {
        const char* line;
        BOOL owner;
    } cases[] = {
        {"賃貸料", TRUE},
        {"日割賃貸料", TRUE},
        {"敷金", TRUE},
        {"更新料", TRUE},
        // The monthly item is found first, whatever the move-in list says.
        {"共益費", FALSE},
        {"日割共益費", FALSE},
        {"保証料", FALSE},
        {"賃貸料日割", FALSE},
        {"滞納分", FALSE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(CStringToUtf8(k.line));
        EXPECT_EQ(k.owner, c.IsOwnerItemLine(k.line));
    }
}

TEST_F(BillTextTest, ListColourOfTheProcessingStage) {
    // A COLORREF is laid out as 0x00BBGGRR, so 0x80FFFF is a light yellow and 0x8080FF a light
    // red. The bit 0x00100000 has no colour of its own: it gives light red with 0x03000000 but
    // green with 0x05000000. The top bit turns the white of 0x03000000 into grey.
    struct Case {
        DWORD flags;
        COLORREF colour;
    } cases[] = {
        {0x00000000, 0x80FFFF},
        {0x01000000, 0x00FFFF},
        {0x02000000, 0x8080FF},
        {0x03000000, 0xFFFFFF},
        {0x03100000, 0x8080FF},
        {0x03140000, 0xFF80FF},
        {0x04000000, 0x80FF80},
        {0x04800000, 0x8080FF},
        {0x05100000, 0x00FF00},
        {0x06000000, 0xFFFFFF},
        {0x83000000, 0x808080},
        {0x10000000 | 0x02000000, 0x8080FF}, // the modified bit is not a stage
    };
    for (const Case& k : cases) {
        // The flags are traced in hexadecimal so that a failure can be matched to its row above.
        SCOPED_TRACE(testing::Message() << std::hex << k.flags);
        // Overwrites the whole flag word, so no bit of the row before remains.
        m_cust.m_dwFlags = k.flags;
        EXPECT_EQ(k.colour, m_cust.GetStateColor());
    }
}

} // namespace
