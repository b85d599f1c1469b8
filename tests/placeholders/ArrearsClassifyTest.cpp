// How a bill is spread over the 21 statement slots, and which payment settled a bill.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/StatementTables.h"
#include "tests/placeholders/ArrearsFixture.h"
#include "tests/support/agency/PlaceholdersAgency.h"

namespace {

using namespace ArrearsFixture;

CReplaceDoc& Doc() {
    return static_cast<TestSupport::CPlaceholdersAgency&>(TestSupport::Agency()).m_replaceDoc;
}

// A room whose items decide slots 7 and 8 and the water flag.
std::unique_ptr<CCust> Room(BYTE nWaterNature = CItem::natureToOwner) {
    auto p = std::make_unique<CCust>();
    DeleteRecords(p->m_res.m_arrMonthlyItems);
    CItem* pFee = Item("町会費", 300);
    pFee->m_nNature = CItem::natureToOwner;
    p->m_res.m_arrMonthlyItems.Add(pFee);
    p->m_res.m_arrMonthlyItems.Add(Item("ＣＡＴＶ", 800));
    CItem* pWater = Item("水道代", 0, CItem::kindWater);
    pWater->m_nNature = nWaterNature;
    p->m_res.m_arrMonthlyItems.Add(pWater);
    return p;
}

// Starts from zeroed slots and returns only those that are not zero, so comparing maps also proves
// that no other slot was touched.
std::map<int, int> Classify(CCust& cust, CBillMonth& bill) {
    int slots[21] = {};
    ClassifySubject(Doc(), &cust, &bill, slots);
    std::map<int, int> got;
    for (int i = 0; i < 21; ++i)
        if (slots[i])
            got[i] = slots[i];
    return got;
}

TEST(ClassifySubjectTest, EachLineGoesToItsSlots) {
    // Tax on monthly lines collects in slot 5, and tax on pro-rated and contract lines in slot 19.
    // A line with amount 0 and tax 100 gives an empty map, so its tax is dropped too. A name that
    // only resembles a pro-rated one goes whole to slot 19: 25,000 + 100 = 25,100. A full-width
    // space inside a name makes no difference.
    const BYTE M = CBill::kindMonthly;
    const struct {
        BYTE kind;
        const char* name;
        int amount, tax;
        std::map<int, int> slots;
    } cases[] = {
        {M, "家賃", 50000, 0, {{0, 50000}}},
        {M, "賃貸料", 1, 10, {{0, 1}, {5, 10}}},
        {M, "共益費", 3000, 300, {{1, 3000}, {5, 300}}},
        {M, "駐車代", 5000, 500, {{2, 5000}, {5, 500}}},
        {M, "駐車料", 5000, 0, {{2, 5000}}},
        {M, "水道料", 3000, 300, {{3, 3000}, {5, 300}}},
        {M, "衛生費", 1000, 0, {{4, 1000}}},
        {M, "倉庫使用料", 2000, 200, {{6, 2000}, {5, 200}}},
        {M, "地代", 2000, 0, {{6, 2000}}},
        {M, "火災保険料", 1500, 0, {{9, 1500}}},
        {M, "自振手数料", 200, 20, {{10, 200}, {5, 20}}},
        {M, "口座振替料", 100, 0, {{10, 100}}},
        // A late charge keeps its tax beside the deposits, not with the monthly tax.
        {M, "延滞金", 1000, 100, {{11, 1000}, {12, 100}}},
        {M, "消費税", 500, 50, {{5, 550}}},
        {M, "預り金", -5000, -500, {{20, -5500}}},
        {M, "滞納分", 7000, 0, {{20, 7000}}},
        {M, "町会費", 300, 30, {{7, 300}, {5, 30}}},
        {M, "ＣＡＴＶ", 800, 0, {{8, 800}}},
        // Not exactly a water name: the item search of the other lines.
        {M, "水道代金", 900, 90, {{8, 900}, {5, 90}}},
        {M, "更新事務費", 0, 100, {}},
        {M, "日割家賃", 25000, 0, {{16, 25000}}},
        {M, "日割賃貸料", 100, 10, {{16, 100}, {19, 10}}},
        {M, "日割共益費", 1500, 150, {{17, 1500}, {19, 150}}},
        {M, "日割駐車代", 2500, 0, {{18, 2500}}},
        {M, "日割衛生費", 500, 0, {{15, 500}}},
        {M, "日割り家賃", 25000, 100, {{19, 25100}}},
        {CBill::kindArrears, "滞納分", 20000, 0, {{20, 20000}}},
        {CBill::kindArrears, "前月分", 1000, 10, {{20, 1010}}},
        {CBill::kindContract, "敷金", 100000, 0, {{12, 100000}}},
        {CBill::kindContract, "敷　金", 50000, 10, {{12, 50000}, {19, 10}}},
        {CBill::kindRenewal, "保証金償却", 30000, 3000, {{13, 30000}, {19, 3000}}},
        {CBill::kindMoveOut, "家賃", 50000, 0, {{19, 50000}}},
        {CBill::kindOfficeFee, "事務手数料", 1000, 100, {{19, 1100}}},
        {CBill::kindAdvance, "立替金", 2000, 0, {{19, 2000}}},
        {CBill::kindContract, "保険料", 1000, 0, {{19, 1000}}},
    };
    // One room serves all the cases, since classifying a bill must leave the tenancy as it was.
    auto pCust = Room();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CBillMonth> pBill(
            Bill(2025, 6, "X1", 0, {Line(c.name, c.amount, c.tax, c.kind)}));
        EXPECT_EQ(c.slots, Classify(*pCust, *pBill));
    }
}

TEST(ClassifySubjectTest, AddsToWhatTheSlotsHold) {
    auto pCust = Room();
    std::unique_ptr<CBillMonth> pBill(Bill(2025, 6, "X1", 0, {Line("家賃", 50000)}));
    int slots[21] = {};
    // The function adds and does not clear, so callers have to zero the array themselves: 7 +
    // 50,000 + 50,000 = 100,007. A bill without lines then changes nothing. Slot 14 is one that
    // none of the lines above fill.
    slots[0] = 7;
    ClassifySubject(Doc(), pCust.get(), pBill.get(), slots);
    ClassifySubject(Doc(), pCust.get(), pBill.get(), slots);
    EXPECT_EQ(100007, slots[0]);
    std::unique_ptr<CBillMonth> pEmpty(Bill(2025, 6, "X2", 0, {}));
    ClassifySubject(Doc(), pCust.get(), pEmpty.get(), slots);
    EXPECT_EQ(100007, slots[0]);
    EXPECT_EQ(0, slots[14]);
}

TEST(ClassifySubjectTest, NotesTheMonthAndWhetherWaterIsTheOwners) {
    const struct {
        const char* what;
        BYTE nature;
        bool item;
        BYTE expected;
    } cases[] = {{"paid to the owner", CItem::natureToOwner, true, 1},
                 {"kept by the agency", CItem::natureAgencyHeld, true, 0},
                 {"no water item", 0, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pCust = Room(c.nature);
        if (!c.item)
            DeleteRecords(pCust->m_res.m_arrMonthlyItems);
        // The 7 is neither of the two possible answers, so an expected 0 proves that the flag was
        // written, even for a room that has no water item at all.
        Doc().m_bWaterToOwner = 7;
        Doc().m_nClassifiedYear = Doc().m_nClassifiedMonth = 0;
        std::unique_ptr<CBillMonth> pBill(Bill(2025, 5, "X1", 0, {Line("水道代", 3000)}));
        Classify(*pCust, *pBill);
        EXPECT_EQ(c.expected, Doc().m_bWaterToOwner);
        EXPECT_EQ(2025, Doc().m_nClassifiedYear);
        EXPECT_EQ(5, Doc().m_nClassifiedMonth);
    }
    // Contract money names no month; other lines leave the water flag alone.
    auto pCust = Room();
    Doc().m_nClassifiedYear = Doc().m_nClassifiedMonth = 0;
    Doc().m_bWaterToOwner = 0;
    std::unique_ptr<CBillMonth> pBill(Bill(
        2025, 4, "X1", 0,
        {Line("敷金", 90000, 0, CBill::kindContract), Line("滞納分", 100, 0, CBill::kindArrears)}));
    Classify(*pCust, *pBill);
    EXPECT_EQ(0, Doc().m_nClassifiedYear);
    EXPECT_EQ(0, Doc().m_nClassifiedMonth);
    EXPECT_EQ(0, Doc().m_bWaterToOwner);
}

TEST(ClassifyMonthItemsTest, EveryBillOfExactlyThatNumber) {
    auto pCust = Room();
    // Two bills share the number A1 and both are added: rent from May, common charges with their
    // tax from June. Were the number matched by its beginning, A10 would bring the rent to 50,001,
    // and the search for A below would find bills.
    pCust->m_arrBills.Add(Bill(2025, 5, "A1", 0, {Line("家賃", 50000)}));
    pCust->m_arrBills.Add(Bill(2025, 6, "A10", 0, {Line("家賃", 1)}));
    pCust->m_arrBills.Add(Bill(2025, 6, "A1", 0, {Line("共益費", 3000, 300)}));
    int slots[21] = {};
    ClassifyMonthItems(Doc(), pCust.get(), "A1", slots);
    EXPECT_EQ(50000, slots[0]);
    EXPECT_EQ(3000, slots[1]);
    EXPECT_EQ(300, slots[5]);
    EXPECT_EQ(6, Doc().m_nClassifiedMonth) << "the last bill classified";
    int none[21] = {};
    ClassifyMonthItems(Doc(), pCust.get(), "A", none);
    for (int v : none)
        EXPECT_EQ(0, v);
}

// The payment of June's bill "B7" from receipts (numbers, amount, date, memo, extra).
TEST(CollectBillPaymentTest, NamedReceiptWithLaterPartPayments) {
    // In these cases a receipt with no bill numbers is a part payment, and counts from the first
    // day of the bill's month.
    struct R {
        const char* numbers;
        int amount;
        CDate date;
        const char* memo;
        const char* extra;
    };
    const struct {
        const char* what;
        const char* bill;
        std::vector<R> receipts;
        bool found;
        int amount;
        CDate date;
        const char* memo;
        const char* extra;
    } cases[] = {
        {"nothing received", "B7", {}, false, 0, CDate(), "", ""},
        {"another bill only",
         "B7",
         {{"B6", 1000, CDate(2025, 6, 1), "", ""}},
         false,
         0,
         CDate(),
         "",
         ""},
        {"the bill among others",
         "B7",
         {{"B6,B7", 50000, CDate(2025, 6, 2), "持参", ""}},
         true,
         50000,
         CDate(2025, 6, 2),
         "持参",
         ""},
        // The list is searched as text: "B7" stands in "B71".
        {"a number holding the bill's",
         "B7",
         {{"B71", 900, CDate(2025, 6, 2), "", ""}},
         true,
         900,
         CDate(2025, 6, 2),
         "",
         ""},
        {"the first naming receipt and the part payments of the month on",
         "B7",
         {{"", 7000, CDate(2025, 5, 31), "五月", ""},
          {"B7", 30000, CDate(2025, 6, 3), "", ""},
          {"B7", 999, CDate(2025, 6, 4), "", ""},
          {"", 5000, CDate(2025, 6, 8), "", ""},
          {"", 2000, CDate(2025, 7, 20), "", "X"}},
         true,
         37000,
         CDate(2025, 6, 3),
         "一部入金06/08,一部入金07/20",
         ",X"},
        {"part payments alone",
         "B7",
         {{"", 4000, CDate(2025, 6, 5), "振込", "A"}, {"", 1000, CDate(2025, 6, 9), "", "A"}},
         true,
         5000,
         CDate(2025, 6, 5),
         "振込,一部入金06/09",
         "A"},
        {"an empty bill number stands in every list",
         "",
         {{"B1", 100, CDate(2025, 4, 1), "", ""}},
         true,
         100,
         CDate(2025, 4, 1),
         "",
         ""},
    };
    // In the longest case 30,000 + 5,000 + 2,000 = 37,000: May's part payment is too early, and
    // the second receipt naming the bill is ignored. An empty memo gets no leading comma but an
    // empty extra does, hence ",X", while an extra equal to the one held is not repeated. In the
    // last case a receipt of April is found for a June bill, so the month limits part payments
    // only.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCust cust;
        for (const R& r : c.receipts) {
            CObvention* p = Receipt(r.numbers, r.amount, r.date, r.memo);
            p->m_strExtra = r.extra;
            p->m_nDaysLate = 2;
            // The whole amount is applied to bills, so one expected figure serves for both sums
            // checked below.
            p->m_nAppliedBills = r.amount;
            p->m_nToDeposit = 1;
            cust.m_arrReceipts.Add(p);
        }
        std::unique_ptr<CBillMonth> pBill(Bill(2025, 6, c.bill, 0, {}));
        // The result belongs to the caller, who deletes it, so it has to be a new record and not
        // one of the tenancy's receipts. The bill has no lines; its number and month are enough to
        // find the payment.
        std::unique_ptr<CObvention> pGot(CollectBillPayment(&cust, pBill.get()));
        ASSERT_EQ(c.found, pGot != nullptr);
        if (!pGot)
            continue;
        EXPECT_EQ(c.amount, pGot->m_nAmount);
        EXPECT_EQ(c.amount, pGot->m_nAppliedBills);
        EXPECT_TRUE(c.date.IsSame(pGot->m_dateReceived));
        EXPECT_EQ(CString(c.memo), pGot->m_strMemo);
        EXPECT_EQ(CString(c.extra), pGot->m_strExtra);
    }
}

TEST(CollectBillPaymentTest, CountsAndPartsAreSummed) {
    CCust cust;
    // The two receipts differ in each field, so a field that is copied from the first and not
    // added would show: days 3 + 4 = 7, bills 25,000 + 1,000, advances 2,000 + 1,500, deposit
    // 3,000 + 2,500. In both, the three parts add up to the amount received.
    CObvention* pFirst = Receipt("B7", 30000, CDate(2025, 6, 3));
    pFirst->m_nDaysLate = 3;
    pFirst->m_nAppliedBills = 25000;
    pFirst->m_nAppliedAdvances = 2000;
    pFirst->m_nToDeposit = 3000;
    cust.m_arrReceipts.Add(pFirst);
    CObvention* pPart = Receipt("", 5000, CDate(2025, 6, 8));
    pPart->m_nDaysLate = 4;
    pPart->m_nAppliedBills = 1000;
    pPart->m_nAppliedAdvances = 1500;
    pPart->m_nToDeposit = 2500;
    cust.m_arrReceipts.Add(pPart);
    std::unique_ptr<CBillMonth> pBill(Bill(2025, 6, "B7", 0, {}));
    std::unique_ptr<CObvention> pGot(CollectBillPayment(&cust, pBill.get()));
    ASSERT_NE(nullptr, pGot);
    EXPECT_EQ(35000, pGot->m_nAmount);
    EXPECT_EQ(7, pGot->m_nDaysLate);
    EXPECT_EQ(26000, pGot->m_nAppliedBills);
    EXPECT_EQ(3500, pGot->m_nAppliedAdvances);
    EXPECT_EQ(5500, pGot->m_nToDeposit);
    // The tenancy's receipts are not touched.
    EXPECT_EQ(30000, cust.m_arrReceipts[0]->m_nAmount);
}

} // namespace
