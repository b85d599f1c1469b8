// Payments of a hand-worked tenancy: which bills a payment settles, how a partly covered bill
// is split, what the receipt records, and that cancelling the day's receipts gives every
// figure back. Two bills of 53,000 (rent 50,000 at a 5 % fee, common fee 3,000): May, due
// 2025-05-31, and June, due 2025-06-30; payments are dated 2025-06-16.
#include <functional>

#include "model/RecordFile.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/agency/FakeAgency.h"

using namespace ledgertest;

namespace {

const int M = CBill::kindMonthly;
const CDate kPayDay(2025, 6, 16);
const DWORD kArrears = 0x00100000;

struct BillState {
    const char* number;
    int total;
    bool paid;
};

struct PaymentCase {
    const char* title;
    DWORD options;
    int amount;
    BYTE method;
    std::vector<int> answers; // to the questions asked, in order
    std::function<void(CCust&, CBuilding&)> setup;
    std::vector<BillState> bills;
    const char* numbers;
    int applied, advance, toDeposit, balance;
    bool arrears;
    size_t boxes;
};

class PaymentTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        AddMonth("00000101", 5, 31);
        AddMonth("00000102", 6, 30);
        m_cust.m_dwFlags |= kArrears;
    }
};

std::vector<PaymentCase> PaymentCases() {
    const auto none = [](CCust&, CBuilding&) {};
    return {
        {"exact: both bills",
         0,
         106000,
         1,
         {},
         none,
         {{"00000101", 53000, true}, {"00000102", 53000, true}},
         "00000101,00000102",
         106000,
         0,
         0,
         0,
         false,
         0},
        {"short: the oldest only, the rest held",
         0,
         60000,
         1,
         {},
         none,
         {{"00000101", 53000, true}, {"00000102", 53000, false}},
         "00000101",
         53000,
         0,
         7000,
         7000,
         true,
         0},
        {"over: both bills, 4,000 held",
         0,
         110000,
         1,
         {},
         none,
         {{"00000101", 53000, true}, {"00000102", 53000, true}},
         "00000101,00000102",
         106000,
         0,
         4000,
         4000,
         false,
         0},
        {"held money settles the due bill",
         0,
         0,
         0,
         {},
         [](CCust& c, CBuilding&) { c.m_nDepositBalance = 60000; },
         {{"00000101", 53000, true}, {"00000102", 53000, false}},
         "00000101",
         53000,
         0,
         -53000,
         7000,
         false,
         0},
        // 7,000 left for June: common fee 3,000 whole, rent 4,000 of 50,000.
        {"split from the last line up",
         ENV_SETTLE_PARTIAL,
         60000,
         5,
         {IDNO},
         none,
         {{"00000101", 53000, true}, {"00000102", 7000, true}, {"00000102A", 46000, false}},
         "00000101,00000102",
         60000,
         0,
         0,
         0,
         true,
         1},
        {"split from the first line down",
         ENV_SETTLE_PARTIAL | ENV_SETTLE_FROM_TOP,
         60000,
         0,
         {},
         none,
         {{"00000101", 53000, true}, {"00000102", 7000, true}, {"00000102A", 46000, false}},
         "00000101,00000102",
         60000,
         0,
         0,
         0,
         true,
         0},
        {"split declined: the money waits",
         ENV_SETTLE_PARTIAL,
         60000,
         5,
         {IDYES},
         none,
         {{"00000101", 53000, true}, {"00000102", 53000, false}},
         "00000101",
         53000,
         0,
         7000,
         7000,
         true,
         1},
        {"no split while the agency advances the rent",
         ENV_SETTLE_PARTIAL,
         60000,
         0,
         {},
         [](CCust&, CBuilding& b) { b.m_bAdvancePayment = TRUE; },
         {{"00000101", 53000, true}, {"00000102", 53000, false}},
         "00000101",
         53000,
         0,
         7000,
         7000,
         true,
         0},
        // An advance copy of May's owner slip (50,500) is already with the owner.
        {"advance part of an advanced slip",
         0,
         53000,
         1,
         {},
         [](CCust& c, CBuilding&) {
             c.m_arrOwnerSlips[0]->m_nState |= CBillMonth::stateAdvanceSlip;
         },
         {{"00000101", 53000, true}, {"00000102", 53000, false}},
         "00000101",
         2500,
         50500,
         0,
         0,
         true,
         0},
    };
}

TEST_F(PaymentTest, HandWorkedPayments) {
    for (const PaymentCase& c : PaymentCases()) {
        SCOPED_TRACE(c.title);
        TearDown();
        m_cust.RemoveAllLists();
        m_cust.m_nDepositBalance = 0;
        DeleteRecords(m_building.m_arrOwnerSlips);
        m_building.m_bAdvancePayment = FALSE;
        AfxGetScriptedMessageBox().ClearShown();
        SetUp();
        TestSupport::Agency().m_env.m_dwOptions |= c.options;
        for (int a : c.answers)
            AfxGetScriptedMessageBox().Answer(a);
        c.setup(m_cust, m_building);

        m_cust.ApplyPayment(kPayDay, c.amount, c.method, "", "", FALSE);

        ASSERT_EQ(c.bills.size(), static_cast<size_t>(m_cust.m_arrBills.GetSize()));
        for (size_t i = 0; i < c.bills.size(); ++i) {
            const CBillMonth& b = *m_cust.m_arrBills[i];
            SCOPED_TRACE(Describe(&b));
            EXPECT_EQ(CString(c.bills[i].number), b.m_strNumber);
            EXPECT_EQ(c.bills[i].total, b.m_nTotal);
            EXPECT_EQ(c.bills[i].paid, (b.m_nState & CBillMonth::statePaid) != 0);
            // Each bill's slips carry its paid state and split with it.
            for (const CBillMonthArray* pList : {&m_cust.m_arrOwnerSlips, &m_cust.m_arrFeeSlips}) {
                const CBillMonth* pSlip = Numbered(*pList, c.bills[i].number);
                ASSERT_NE(nullptr, pSlip);
                EXPECT_EQ(c.bills[i].paid ? 0x0C : 0, pSlip->m_nState & 0x0C);
            }
        }
        ASSERT_EQ(1, m_cust.m_arrReceipts.GetSize());
        const CObvention& r = *m_cust.m_arrReceipts[0];
        EXPECT_EQ(CString(c.numbers), r.m_strBillNumbers);
        EXPECT_EQ(c.amount, r.m_nAmount);
        EXPECT_EQ(c.applied, r.m_nAppliedBills);
        EXPECT_EQ(c.advance, r.m_nAppliedAdvances);
        EXPECT_EQ(c.toDeposit, r.m_nToDeposit);
        EXPECT_EQ(c.balance, m_cust.m_nDepositBalance);
        EXPECT_EQ(c.arrears, (m_cust.m_dwFlags & kArrears) != 0);
        EXPECT_EQ(c.boxes, Shown().size());
        EXPECT_EQ(0u, AfxGetScriptedMessageBox().PendingAnswers());
    }
}

// The split parts keep the lines' order and their slips carry the fee on each part only.
TEST_F(PaymentTest, SplitPartsAndTheirSlips) {
    TestSupport::Agency().m_env.m_dwOptions |= ENV_SETTLE_PARTIAL;
    m_cust.ApplyPayment(kPayDay, 60000, 0, "調整", "調整", FALSE);
    ExpectLines("paid part", m_cust.m_arrBills[1], {{M, "賃貸料", 4000, 0}, {M, "共益費", 3000, 0}},
                7000);
    EXPECT_EQ(CString("一部入金"), m_cust.m_arrBills[1]->m_arrLines[0]->m_strMemo);
    ExpectLines("remainder", m_cust.m_arrBills[2], {{M, "賃貸料", 46000, 0}}, 46000);
    EXPECT_EQ(CString("残金"), m_cust.m_arrBills[2]->m_arrLines[0]->m_strMemo);
    const CBillMonthArray& owner = m_cust.m_arrOwnerSlips;
    const CBillMonthArray& fee = m_cust.m_arrFeeSlips;
    ASSERT_EQ(3, owner.GetSize());
    ExpectLines("paid owner slip", owner[1],
                {{M, "賃貸料", 4000, 0}, {M, "管理手数料", -200, 0}, {M, "共益費", 3000, 0}}, 6800);
    ExpectLines("remainder owner slip", owner[2],
                {{M, "賃貸料", 46000, 0}, {M, "管理手数料", -2300, 0}}, 43700);
    ExpectLines("paid fee slip", fee[1], {{M, "賃貸料の手数料", 200, 0}}, 200);
    ExpectLines("remainder fee slip", fee[2], {{M, "賃貸料の手数料", 2300, 0}}, 2300);
    EXPECT_EQ(CString("調整"), m_cust.m_arrReceipts[0]->m_strMemo);

    // From the top the rent is cut first; the remainder holds its lines in reverse.
    TearDown();
    m_cust.RemoveAllLists();
    SetUp();
    TestSupport::Agency().m_env.m_dwOptions |= ENV_SETTLE_PARTIAL | ENV_SETTLE_FROM_TOP;
    m_cust.ApplyPayment(kPayDay, 60000, 0, "", "", FALSE);
    ExpectLines("paid part from the top", m_cust.m_arrBills[1], {{M, "賃貸料", 7000, 0}}, 7000);
    ExpectLines("remainder from the top", m_cust.m_arrBills[2],
                {{M, "共益費", 3000, 0}, {M, "賃貸料", 43000, 0}}, 46000);
    ExpectLines("paid owner slip from the top", m_cust.m_arrOwnerSlips[1],
                {{M, "賃貸料", 7000, 0}, {M, "管理手数料", -350, 0}}, 6650);
}

// A split bill reopened by a cancel and split again gets a remainder of its own number.
TEST_F(PaymentTest, SplitAgainAfterACancel) {
    TestSupport::Agency().m_env.m_dwOptions |= ENV_SETTLE_PARTIAL;
    m_cust.ApplyPayment(kPayDay, 60000, 0, "", "", FALSE);
    EXPECT_TRUE(m_cust.CancelReceiptsOfDate(kPayDay));
    m_cust.ApplyPayment(kPayDay, 55000, 0, "", "", FALSE);
    // 2,000 left for June's 7,000 part: common fee 2,000 of 3,000 paid.
    ASSERT_EQ(4, m_cust.m_arrBills.GetSize());
    const BillState bills[] = {{"00000101", 53000, true},
                               {"00000102", 2000, true},
                               {"00000102AA", 5000, false},
                               {"00000102A", 46000, false}};
    for (int i = 0; i < 4; ++i) {
        const CBillMonth& b = *m_cust.m_arrBills[i];
        EXPECT_EQ(CString(bills[i].number), b.m_strNumber) << i;
        EXPECT_EQ(bills[i].total, b.m_nTotal) << i;
        EXPECT_EQ(bills[i].paid, (b.m_nState & CBillMonth::statePaid) != 0) << i;
        EXPECT_NE(nullptr, Numbered(m_cust.m_arrOwnerSlips, bills[i].number)) << i;
    }
}

// A carried-arrears line goes into neither part; a pro-rated rent stays the owner's money.
TEST_F(PaymentTest, SplitOfACarriedAndProRatedBill) {
    m_cust.RemoveAllLists();
    TestSupport::Agency().m_env.m_dwOptions |= ENV_SETTLE_PARTIAL;
    AddBill("00000201", CDate(2025, 6, 1), CDate(2025, 6, 10),
            {{CBill::kindArrears, "滞納分", 20000, 0},
             {M, "日割賃貸料", 30000, 0},
             {M, "共益費", 3000, 0}});
    m_cust.ApplyPayment(kPayDay, 13000, 0, "", "", FALSE);
    ExpectLines("paid part", m_cust.m_arrBills[0],
                {{M, "日割賃貸料", 10000, 0}, {M, "共益費", 3000, 0}}, 13000);
    ExpectLines("remainder", m_cust.m_arrBills[1], {{M, "日割賃貸料", 20000, 0}}, 20000);
    ExpectLines("paid owner slip", m_cust.m_arrOwnerSlips[0],
                {{M, "賃貸料", 10000, 0}, {M, "管理手数料", -500, 0}, {M, "共益費", 3000, 0}},
                12500);
    ExpectLines("paid fee slip", m_cust.m_arrFeeSlips[0], {{M, "賃貸料の手数料", 500, 0}}, 500);
}

// The closing-day rule: July's rent, due 2025-07-31, waits for this month's remittance
// (day 10: the closing date moves to 2025-07-10) unless it is pro-rated or the building
// passes rent paid in advance to its owner.
TEST_F(PaymentTest, ComingMonthWaitsForTheClosingDay) {
    const CString wait("今月の清算が終わっていないので、一旦預り金として処理します。");
    struct Case {
        const char* title;
        const char* rentName;
        BOOL prepay;
        const char* remitDay;
        int dueDay;
        int yearlyMonth; // the room collects a year's rent on one bill
        bool building;   // without it the tenancy's own terms count
        bool paid;
        size_t boxes;
    } cases[] = {
        {"coming month waits", "賃貸料", FALSE, "10日", 31, 0, true, false, 1},
        {"pro-rated month is settled", "日割賃貸料", FALSE, "10日", 31, 0, true, true, 0},
        {"prepaying building settles it", "賃貸料", TRUE, "10日", 31, 0, true, true, 0},
        {"due on the moved closing day", "賃貸料", FALSE, "10日", 10, 0, true, true, 0},
        {"closing day not passed yet", "賃貸料", FALSE, "25日", 10, 0, true, false, 1},
        {"building not loaded: the room's day", "賃貸料", FALSE, "25日", 10, 0, false, true, 0},
        {"yearly bill of another month waits", "賃貸料", TRUE, "10日", 31, 4, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TearDown();
        m_cust.RemoveAllLists();
        m_cust.m_nDepositBalance = 0;
        AfxGetScriptedMessageBox().ClearShown();
        SetUp();
        m_cust.RemoveAllLists();
        m_building.m_res.m_bAdvanceRentToOwner = c.prepay;
        m_building.m_res.m_strRemitDay = c.remitDay;
        m_cust.m_nYearlyMonth = c.yearlyMonth;
        if (!c.building)
            CCust::s_pfnFindBuilding = nullptr; // the room's own day is "10日"
        AddBill("00000301", CDate(2025, 7, 1), CDate(2025, 7, static_cast<short>(c.dueDay)),
                {{M, c.rentName, 50000, 0}, {M, "共益費", 3000, 0}});
        m_cust.ApplyPayment(CDate(2025, 6, 20), 53000, 1, "", "", FALSE);
        m_cust.m_nYearlyMonth = 0;
        EXPECT_EQ(c.paid, (m_cust.m_arrBills[0]->m_nState & CBillMonth::statePaid) != 0);
        EXPECT_EQ(c.paid ? 0 : 53000, m_cust.m_nDepositBalance);
        ASSERT_EQ(c.boxes, Shown().size());
        if (c.boxes) {
            EXPECT_EQ(wait, Shown()[0].text);
        }
    }
    // Each coming month that waits says so, when money of the payment waits for it. A
    // payment of nothing (the daily update settling from the balance) leaves nothing
    // waiting: no message, however many months are billed ahead.
    m_building.m_res.m_strRemitDay = "10日";
    m_building.m_res.m_bAdvanceRentToOwner = FALSE;
    CCust::s_pfnFindBuilding = [](const CCust&) { return s_pBuilding; };
    struct Tail {
        int amount;
        BYTE method;
        size_t boxes;
    } tails[] = {{10000, 1, 2}, {0, 0, 0}};
    for (const Tail& t : tails) {
        SCOPED_TRACE(t.amount);
        AfxGetScriptedMessageBox().ClearShown();
        m_cust.RemoveAllLists();
        AddMonth("00000401", 7, 31);
        AddMonth("00000402", 8, 31);
        m_cust.m_nDepositBalance = 53000;
        m_cust.ApplyPayment(CDate(2025, 6, 20), t.amount, t.method, "", "", FALSE);
        EXPECT_EQ(t.boxes, Shown().size());
        EXPECT_EQ(53000 + t.amount, m_cust.m_nDepositBalance);
        EXPECT_EQ(0, m_cust.m_arrBills[0]->m_nState & CBillMonth::statePaid);
        EXPECT_EQ(0, m_cust.m_arrBills[1]->m_nState & CBillMonth::statePaid);
    }
}

// Rent paid ahead with a prepaying building: the coming month's bill is made and settled at
// once, and the receipt lists it so that a cancel reopens it.
TEST_F(PaymentTest, AdvancePayMakesAndSettlesTheComingMonth) {
    m_building.m_res.m_bAdvanceRentToOwner = TRUE;
    m_cust.ApplyPayment(kPayDay, 159000 + 1000, 1, "", "", FALSE);
    ASSERT_EQ(3, m_cust.m_arrBills.GetSize());
    const CBillMonth& july = *m_cust.m_arrBills[2];
    EXPECT_EQ(2025, july.m_dateMonth.m_nYear);
    EXPECT_EQ(7, july.m_dateMonth.m_nMonth);
    EXPECT_EQ(53000, july.GetTotal(CBillMonth::totalWithoutArrears));
    EXPECT_TRUE(july.m_nState & CBillMonth::statePaid);
    EXPECT_EQ(0x0C, Numbered(m_cust.m_arrOwnerSlips, july.m_strNumber)->m_nState & 0x0C);
    EXPECT_EQ(1000, m_cust.m_nDepositBalance); // August's 53,000 is not covered
    const CObvention& r = *m_cust.m_arrReceipts[0];
    EXPECT_EQ(CString("00000101,00000102,") + july.m_strNumber, r.m_strBillNumbers);
    EXPECT_EQ(159000, r.m_nAppliedBills);
    EXPECT_EQ(1000, r.m_nToDeposit);
    EXPECT_EQ(4, m_cust.m_nLedgerStart);
    EXPECT_EQ(27, m_cust.m_dateLedgerStart.m_nDay);

    EXPECT_TRUE(m_cust.CancelReceiptsOfDate(kPayDay));
    for (INT_PTR i = 0; i < m_cust.m_arrBills.GetSize(); ++i)
        EXPECT_FALSE(m_cust.m_arrBills[i]->m_nState & CBillMonth::statePaid) << i;
    EXPECT_EQ(0, m_cust.m_nDepositBalance);
}

// The contract ends with July, whose bill also carries the renewal fee (103,000): the 54,000
// left after May and June cannot pay it, so the advance ends there and no later month is made.
TEST_F(PaymentTest, AdvancePayEndsAtABillItCannotPayWhole) {
    m_building.m_res.m_bAdvanceRentToOwner = TRUE;
    m_cust.m_dateEnd = CDate(2025, 7, 31);
    m_cust.m_res.m_bRenewalFeeMonthly = TRUE;
    m_cust.m_res.m_arrRenewalItems.Add(MakeItem("更新料", 50000, CItem::natureToOwner));
    m_cust.ApplyPayment(kPayDay, 160000, 1, "", "", FALSE);
    ASSERT_EQ(3, m_cust.m_arrBills.GetSize());
    const CBillMonth& july = *m_cust.m_arrBills[2];
    EXPECT_EQ(7, july.m_dateMonth.m_nMonth);
    EXPECT_EQ(103000, july.GetTotal(CBillMonth::totalWithoutArrears));
    EXPECT_FALSE(july.m_nState & CBillMonth::statePaid);
    EXPECT_EQ(54000, m_cust.m_nDepositBalance);
    const CObvention& r = *m_cust.m_arrReceipts[0];
    EXPECT_EQ(CString("00000101,00000102"), r.m_strBillNumbers);
    EXPECT_EQ(106000, r.m_nAppliedBills);
    EXPECT_EQ(54000, r.m_nToDeposit);
}

// July was billed ahead: the payment settles June and July, and the 53,000 left goes on to
// make and settle August instead of waiting in the balance.
TEST_F(PaymentTest, AdvancePayGoesOnPastAMonthBilledAhead) {
    m_building.m_res.m_bAdvanceRentToOwner = TRUE;
    m_cust.m_arrBills[0]->m_nState |= CBillMonth::statePaid;
    AddMonth("00000103", 7, 31);
    m_cust.ApplyPayment(kPayDay, 159000, 1, "", "", FALSE);
    ASSERT_EQ(4, m_cust.m_arrBills.GetSize());
    const CBillMonth& august = *m_cust.m_arrBills[3];
    EXPECT_EQ(8, august.m_dateMonth.m_nMonth);
    EXPECT_TRUE(august.m_nState & CBillMonth::statePaid);
    EXPECT_EQ(0, m_cust.m_nDepositBalance);
    const CObvention& r = *m_cust.m_arrReceipts[0];
    EXPECT_EQ(CString("00000102,00000103,") + august.m_strNumber, r.m_strBillNumbers);
    EXPECT_EQ(159000, r.m_nAppliedBills);
    EXPECT_EQ(0, r.m_nToDeposit);
}

TEST_F(PaymentTest, ReceiptTextsAndDaysLate) {
    struct Case {
        BYTE method;
        const char* methodText;
        const char* note;
        const char* memo;
    } cases[] = {
        {1, "メモ", "", "持参"}, {2, "", "", "口座引落"}, {3, "", "立替", "代弁"},
        {4, "", "", "家主徴収"}, {5, "", "", "振込"},     {0, "調整", "調整", "調整"},
        {9, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memo);
        m_cust.ApplyPayment(kPayDay, 0, c.method, c.methodText, c.note, FALSE);
        const CObvention& r = *m_cust.m_arrReceipts[m_cust.m_arrReceipts.GetSize() - 1];
        EXPECT_EQ(CString(c.memo), r.m_strMemo);
        EXPECT_EQ(c.method, r.m_nMethod);
        EXPECT_EQ(CString(c.note), r.m_strContent);
        EXPECT_EQ(kPayDay.GetDayNumber() - CDate(2100, 12, 31).GetDayNumber(), r.m_nDaysLate);
    }
    m_cust.ApplyPayment(kPayDay, 53000, 1, "", "", FALSE);
    const CObvention& r = *m_cust.m_arrReceipts[m_cust.m_arrReceipts.GetSize() - 1];
    EXPECT_EQ(CString("5月分の家賃等"), r.m_strContent);
    EXPECT_EQ(16, r.m_nDaysLate); // due 2025-05-31, paid 2025-06-16
}

// The owner collected the money himself: the slips say so.
TEST_F(PaymentTest, OwnerCollectedMarksTheSlips) {
    m_cust.ApplyPayment(kPayDay, 53000, 4, "", "", TRUE);
    EXPECT_EQ(CString("家主徴収"), m_cust.m_arrOwnerSlips[0]->m_strNote);
    EXPECT_EQ(CString("家主徴収"), m_cust.m_arrFeeSlips[0]->m_strNote);
    EXPECT_TRUE(m_cust.m_arrOwnerSlips[1]->m_strNote.IsEmpty());
}

// Collected by the owner and split: the owner kept the fee on the part he collected.
TEST_F(PaymentTest, OwnerCollectedSplitKeepsNoFeeOnThePaidPart) {
    TestSupport::Agency().m_env.m_dwOptions |= ENV_SETTLE_PARTIAL;
    m_cust.ApplyPayment(kPayDay, 60000, 0, "", "", TRUE);
    ExpectLines("paid owner slip", m_cust.m_arrOwnerSlips[1],
                {{M, "賃貸料", 4000, 0}, {M, "管理手数料", 0, 0}, {M, "共益費", 3000, 0}}, 7000);
    EXPECT_EQ(CString("家主徴収"), m_cust.m_arrOwnerSlips[1]->m_arrLines[1]->m_strMemo);
    ExpectLines("remainder owner slip", m_cust.m_arrOwnerSlips[2],
                {{M, "賃貸料", 46000, 0}, {M, "管理手数料", -2300, 0}}, 43700);
}

// Everything a payment changes, to compare before it and after its cancel.
struct Figures {
    int balance, agentHeld, ownerHeld;
    int unpaid, paid;         // bill totals
    int ownerSlips, feeSlips; // slip totals in the tenancy
    int buildingSlips;        // slip totals in the building
    int slipFlags;            // paid bits of all slips
    INT_PTR receipts;

    bool operator==(const Figures& o) const {
        return balance == o.balance && agentHeld == o.agentHeld && ownerHeld == o.ownerHeld &&
               unpaid == o.unpaid && paid == o.paid && ownerSlips == o.ownerSlips &&
               feeSlips == o.feeSlips && buildingSlips == o.buildingSlips &&
               slipFlags == o.slipFlags && receipts == o.receipts;
    }
};
void PrintTo(const Figures& f, std::ostream* os) {
    *os << "balance " << f.balance << " held " << f.agentHeld << "/" << f.ownerHeld << " unpaid "
        << f.unpaid << " paid " << f.paid << " slips " << f.ownerSlips << "/" << f.feeSlips
        << " building " << f.buildingSlips << " flags " << f.slipFlags << " receipts "
        << f.receipts;
}

Figures Take(const CCust& c, const CBuilding& b) {
    Figures f = {c.m_nDepositBalance,      c.m_nAgentHeld, c.m_nOwnerHeld, 0, 0, 0, 0, 0, 0,
                 c.m_arrReceipts.GetSize()};
    for (INT_PTR i = 0; i < c.m_arrBills.GetSize(); ++i) {
        const CBillMonth& bill = *c.m_arrBills[i];
        ((bill.m_nState & CBillMonth::statePaid) ? f.paid : f.unpaid) +=
            bill.GetTotal(CBillMonth::totalWithoutArrears);
    }
    for (INT_PTR i = 0; i < c.m_arrOwnerSlips.GetSize(); ++i) {
        f.ownerSlips += c.m_arrOwnerSlips[i]->m_nTotal;
        f.slipFlags |= c.m_arrOwnerSlips[i]->m_nState & 0x0C;
    }
    for (INT_PTR i = 0; i < c.m_arrFeeSlips.GetSize(); ++i) {
        f.feeSlips += c.m_arrFeeSlips[i]->m_nTotal;
        f.slipFlags |= c.m_arrFeeSlips[i]->m_nState & 0x0C;
    }
    for (const CBillMonthArray* pList : {&b.m_arrOwnerSlips, &b.m_arrFeeSlips})
        for (INT_PTR i = 0; i < pList->GetSize(); ++i)
            f.buildingSlips += pList->GetAt(i)->m_nTotal;
    return f;
}

// Each payment case, then the cancel of its day, leaves the tenancy as it was; a split bill
// stays split with the same money open. Slips already moved into the building come back.
TEST_F(PaymentTest, CancelGivesEveryFigureBack) {
    for (const PaymentCase& c : PaymentCases()) {
        for (bool settled : {false, true}) {
            SCOPED_TRACE(std::string(c.title) + (settled ? ", slips in the building" : ""));
            TearDown();
            m_cust.RemoveAllLists();
            m_cust.m_nDepositBalance = 0;
            DeleteRecords(m_building.m_arrOwnerSlips);
            DeleteRecords(m_building.m_arrFeeSlips);
            m_building.m_bAdvancePayment = FALSE;
            SetUp();
            TestSupport::Agency().m_env.m_dwOptions |= c.options;
            for (int a : c.answers)
                AfxGetScriptedMessageBox().Answer(a);
            c.setup(m_cust, m_building);
            const Figures before = Take(m_cust, m_building);

            m_cust.ApplyPayment(kPayDay, c.amount, c.method, "", "", FALSE);
            if (settled)
                SettleIntoBuilding();
            EXPECT_FALSE(m_cust.CancelReceiptsOfDate(CDate(2025, 6, 15)));
            EXPECT_TRUE(m_cust.CancelReceiptsOfDate(kPayDay));

            Figures after = Take(m_cust, m_building);
            EXPECT_EQ(before, after);
            EXPECT_EQ(13, m_cust.m_nDebitResult);
            EXPECT_EQ(0, m_building.m_arrOwnerSlips.GetSize());
        }
    }
}

// The slips come back out of the building only under its edit lock, whose unlock writes
// it; a refused lock changes nothing, says so once and reports no cancel.
TEST_F(PaymentTest, CancelChangesTheBuildingOnlyUnderItsLock) {
    m_cust.ApplyPayment(kPayDay, 106000, 1, "", "", FALSE);
    SettleIntoBuilding();
    const Figures paid = Take(m_cust, m_building);

    s_bRefuse = true;
    EXPECT_FALSE(m_cust.CancelReceiptsOfDate(kPayDay));
    EXPECT_EQ(paid, Take(m_cust, m_building));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("物件ファイルを編集できないため、入金を取り消せませんでした。"
                      "しばらくしてから、もう一度行ってください。"),
              Shown()[0].text);

    s_bRefuse = false;
    EXPECT_TRUE(m_cust.CancelReceiptsOfDate(kPayDay));
    EXPECT_EQ(0, m_building.m_arrOwnerSlips.GetSize());
    EXPECT_EQ(1, s_nLocks);
    EXPECT_EQ(1, s_nWrites);
    EXPECT_EQ(0, s_nHeld);
    CFileStatus status;
    EXPECT_FALSE(CFile::GetStatus(BuildingFilePath(m_building.m_nBuildingId), status))
        << "written beside the lock";
    // A day without receipts takes no lock.
    EXPECT_FALSE(m_cust.CancelReceiptsOfDate(kPayDay));
    EXPECT_EQ(1, s_nLocks);
    EXPECT_EQ(1u, Shown().size());
}

// A receipt of an old record holds only its amount: what it did not settle was held.
TEST_F(PaymentTest, CancelOfAnOldReceiptTakesBackTheHeldRest) {
    m_cust.ApplyPayment(kPayDay, 60000, 1, "", "", FALSE);
    CObvention& r = *m_cust.m_arrReceipts[0];
    r.m_nAppliedBills = r.m_nAmount; // as a version-2 record reads back
    r.m_nToDeposit = 0;
    EXPECT_EQ(7000, m_cust.m_nDepositBalance);
    EXPECT_TRUE(m_cust.CancelReceiptsOfDate(kPayDay));
    EXPECT_EQ(0, m_cust.m_nDepositBalance);
}

// Money the owner has received is not taken back: a cancel whose slips were remitted is
// refused with the remittance named, and nothing changes.
TEST_F(PaymentTest, CancelOfARemittedReceiptIsRefused) {
    m_cust.ApplyPayment(kPayDay, 53000, 1, "", "", FALSE);
    SettleIntoBuilding();
    m_building.m_arrOwnerSlips[0]->m_nState |= CBillMonth::statePaid; // remitted
    CObvention* pRemittance = new CObvention;
    pRemittance->m_strBillNumbers = "00000900";
    pRemittance->m_strContent = "5月分の家賃等";
    pRemittance->m_dateReceived = CDate(2025, 6, 10);
    m_building.m_arrRemittances.Add(pRemittance);
    const Figures before = Take(m_cust, m_building);

    EXPECT_FALSE(m_cust.CancelReceiptsOfDate(kPayDay));
    EXPECT_EQ(before, Take(m_cust, m_building));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("伝票番号00000101は2025年6月10日の送金（00000900）で家主に支払済みのため、"
                      "取り消すことができません"),
              Shown()[0].text);
}

// Rooms share titles: the remittance named is the one that closed the slip by number, not
// a later one of another room with the same title.
TEST_F(PaymentTest, RefusedCancelNamesTheRemittanceThatClosedTheSlip) {
    m_cust.ApplyPayment(kPayDay, 53000, 1, "", "", FALSE);
    SettleIntoBuilding();
    m_building.m_arrOwnerSlips[0]->m_nState |= CBillMonth::statePaid;
    const CString strSlip = m_building.m_arrOwnerSlips[0]->m_strNumber;
    for (const char* number : {"00000900", "00000901"}) {
        CObvention* p = new CObvention;
        p->m_strBillNumbers = number;
        p->m_strContent = "5月分の家賃等";
        p->m_dateReceived = CDate(2025, 6, number[7] == '0' ? 10 : 20);
        p->AddClosedSlip(number[7] == '0' ? strSlip : CString("00000777"));
        m_building.m_arrRemittances.Add(p);
    }
    EXPECT_FALSE(m_cust.CancelReceiptsOfDate(kPayDay));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_NE(-1, Shown()[0].text.Find("2025年6月10日の送金（00000900）"));
}

// An advance copy in the building is dropped, not brought back, and the tenancy's slip may
// be advanced again.
TEST_F(PaymentTest, CancelDropsAnAdvanceCopy) {
    m_cust.ApplyPayment(kPayDay, 53000, 1, "", "", FALSE);
    CBillMonth* pCopy = new CBillMonth;
    *pCopy = *m_cust.m_arrOwnerSlips[0];
    pCopy->m_nState = CBillMonth::stateAdvanceSlip;
    m_building.m_arrOwnerSlips.Add(pCopy);
    m_cust.m_arrOwnerSlips[0]->m_nState |= CBillMonth::stateAdvanceSlip;
    EXPECT_TRUE(m_cust.CancelReceiptsOfDate(kPayDay));
    EXPECT_EQ(0, m_building.m_arrOwnerSlips.GetSize());
    EXPECT_EQ(2, m_cust.m_arrOwnerSlips.GetSize());
    EXPECT_EQ(0, m_cust.m_arrOwnerSlips[0]->m_nState);
}

// For seeded random runs of bills, payments, settlements into the building and cancels,
// the money received is always the money of the settled bills plus the held balance, and
// no slip of an unpaid bill is in the building (the owner is paid only money received).
TEST_F(PaymentTest, MoneyIsConserved) {
    int nSplits = 0, nAdvanced = 0, nCancels = 0, nReturned = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TearDown();
        m_cust.RemoveAllLists();
        m_cust.m_nDepositBalance = 0;
        DeleteRecords(m_building.m_arrOwnerSlips);
        DeleteRecords(m_building.m_arrFeeSlips);
        SetUp();
        m_cust.RemoveAllLists();
        unsigned state = seed;
        auto next = [&state](unsigned n) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % n;
        };
        TestSupport::Agency().m_env.m_dwOptions |=
            (next(2) ? ENV_SETTLE_PARTIAL : 0) | (next(2) ? ENV_SETTLE_FROM_TOP : 0);
        m_building.m_res.m_bAdvanceRentToOwner = next(3) == 0;
        int nMonth = 1, nDay = 1;
        int nNumber = 1000;
        for (int step = 0; step < 40; ++step) {
            const CDate today(2025, static_cast<short>(nMonth), static_cast<short>(nDay));
            switch (next(5)) {
            case 0:
                if (nMonth < 12) {
                    const int rent = 30000 + static_cast<int>(next(5)) * 10000;
                    AddBill(
                        std::to_string(++nNumber).c_str(),
                        CDate(2025, static_cast<short>(nMonth), 1),
                        CDate(2025, static_cast<short>(nMonth), 27),
                        {{M, "賃貸料", rent, 0},
                         {M, "共益費", 3000, 0},
                         {CBill::kindOfficeFee, "事務手数料", static_cast<int>(next(2)) * 500, 0},
                         {M, "値引", -static_cast<int>(next(3)) * 2000, 0}});
                }
                break;
            case 1:
            case 2:
                m_cust.ApplyPayment(today, static_cast<int>(next(8)) * 10000 + 500,
                                    static_cast<BYTE>(next(6)), "", "", next(4) == 0);
                break;
            case 3:
                if (m_cust.m_arrReceipts.GetSize() > 0) {
                    const INT_PTR r = static_cast<INT_PTR>(
                        next(static_cast<unsigned>(m_cust.m_arrReceipts.GetSize())));
                    const INT_PTR nInBuilding = m_building.m_arrOwnerSlips.GetSize();
                    nCancels +=
                        m_cust.CancelReceiptsOfDate(m_cust.m_arrReceipts[r]->m_dateReceived);
                    nReturned += nInBuilding > m_building.m_arrOwnerSlips.GetSize();
                } else {
                    SettleIntoBuilding();
                }
                break;
            default:
                SettleIntoBuilding();
                nDay += 9;
                if (nDay > 28) {
                    nDay -= 28;
                    ++nMonth;
                }
                break;
            }
            AfxGetScriptedMessageBox().ClearShown();

            long received = 0, settled = 0;
            for (INT_PTR i = 0; i < m_cust.m_arrReceipts.GetSize(); ++i)
                received += m_cust.m_arrReceipts[i]->m_nAmount;
            for (INT_PTR i = 0; i < m_cust.m_arrBills.GetSize(); ++i)
                if (m_cust.m_arrBills[i]->m_nState & CBillMonth::statePaid)
                    settled += m_cust.m_arrBills[i]->GetTotal(CBillMonth::totalWithoutArrears);
            ASSERT_EQ(received, settled + m_cust.m_nDepositBalance) << "step " << step;
            for (INT_PTR i = 0; i < m_cust.m_arrBills.GetSize(); ++i) {
                const CBillMonth& bill = *m_cust.m_arrBills[i];
                const bool paid = (bill.m_nState & CBillMonth::statePaid) != 0;
                nSplits += bill.m_strNumber.Right(1) == "A";
                nAdvanced += paid && bill.m_strNumber.GetLength() == 8;
                const CBillMonth* pSlip = Numbered(m_cust.m_arrOwnerSlips, bill.m_strNumber);
                if (pSlip) {
                    ASSERT_EQ(paid ? 0x0C : 0, pSlip->m_nState & 0x0C) << Describe(&bill);
                }
                if (!paid) {
                    ASSERT_EQ(nullptr, Numbered(m_building.m_arrOwnerSlips, bill.m_strNumber))
                        << Describe(&bill);
                }
            }
            // Each receipt's parts add up to its amount.
            for (INT_PTR i = 0; i < m_cust.m_arrReceipts.GetSize(); ++i) {
                const CObvention& r = *m_cust.m_arrReceipts[i];
                ASSERT_EQ(r.m_nAmount, r.m_nAppliedBills + r.m_nAppliedAdvances + r.m_nToDeposit);
            }
        }
    }
    // The runs went through the paths that move money.
    EXPECT_GT(nSplits, 0);
    EXPECT_GT(nAdvanced, 0);
    EXPECT_GT(nCancels, 0);
    EXPECT_GT(nReturned, 0);
}

} // namespace
