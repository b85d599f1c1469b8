// The renewal charges worked by hand: the deposit top-up for deposits held by the agency, by
// the owner or by both, the pro-rated rent difference of the renewal month for each pro-rata
// method and rounding, the cases with nothing to compare, the two items made and found again
// by name, and the renewal date as typed.
#include <gtest/gtest.h>

#include "ledger/Renewal.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/agency/FakeAgency.h"

namespace ledgertest {
namespace {

// Checks the renewal arithmetic on one tenant, m_cust, which each case reshapes before calling
// CRenewal. The deposits held, the first monthly item, the items after renewal and the contract's
// end date are the inputs; the pro-rata method and rounding come from the agency's options. The
// calculations return null on success, or a text saying why there is no figure, and hand the
// amount back by reference. The setters then turn such amounts into renewal items, which are found
// again by name.
class RenewalTest : public LedgerFixture {
protected:
    // The lists are emptied after the base setup, so whatever it put there is gone and each test
    // states its own deposits and new rent.
    void SetUp() override {
        LedgerFixture::SetUp();
        DeleteRecords(m_cust.m_updating.m_arrItems);
        DeleteRecords(m_cust.m_res.m_arrMoveInItems);
        m_cust.m_nAgentHeld = m_cust.m_nOwnerHeld = 0;
    }
    void TearDown() override {
        DeleteRecords(m_cust.m_updating.m_arrItems);
        DeleteRecords(m_cust.m_res.m_arrMoveInItems);
        LedgerFixture::TearDown();
    }
    // The current rent is overwritten in place, so a monthly item must already exist at index 0.
    // The list after renewal is replaced, so repeated calls leave one new rent rather than a
    // growing sum.
    void SetRents(int nCurrent, int nNew) {
        m_cust.m_res.m_arrMonthlyItems[0]->m_nAmount = nCurrent;
        DeleteRecords(m_cust.m_updating.m_arrItems);
        m_cust.m_updating.m_arrItems.Add(MakeItem("賃貸料", nNew, CItem::natureToOwner));
    }
    // Each comparison adds 0 or 1, so the result counts duplicates of the name too.
    int RenewalItemsNamed(const char* name) {
        int n = 0;
        for (INT_PTR i = 0; i < m_cust.m_res.m_arrRenewalItems.GetSize(); ++i)
            n += m_cust.m_res.m_arrRenewalItems[i]->m_strName == name;
        return n;
    }
};

// The expected top-up is new rent x deposits / current rent, less the deposits, and never below 0.
// With 100,000 held and the rent going from 50,000 to 55,000, that is 110,000 - 100,000 = 10,000,
// however the sum is split between agency and owner.
TEST_F(RenewalTest, TheTopUpKeepsTheDepositsAtTheSameMonthsOfTheNewRent) {
    struct Case {
        const char* what;
        int agent, owner, current, next, shortfall;
    } cases[] = {
        {"held by the owner", 0, 100000, 50000, 55000, 10000},
        {"held by the agency", 100000, 0, 50000, 55000, 10000},
        {"held by both", 40000, 60000, 50000, 55000, 10000},
        // 65,000 x 70,000 / 60,000 = 75,833.33: the fraction is cut.
        {"a fraction of a month", 0, 70000, 60000, 65000, 5833},
        // 77,000 x 90,000 / 66,000 is 105,000 exactly, which binary fractions miss by a yen.
        {"an exact amount", 0, 90000, 66000, 77000, 15000},
        {"the rent falls", 0, 100000, 50000, 45000, 0},
        {"the rent stays", 0, 100000, 50000, 50000, 0},
        {"nothing held", 0, 0, 50000, 55000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_cust.m_nAgentHeld = c.agent;
        m_cust.m_nOwnerHeld = c.owner;
        SetRents(c.current, c.next);
        // Starts at -1, which no case expects, so a top-up of 0 has to be written by the call and
        // can't be a leftover.
        int nShortfall = -1;
        EXPECT_EQ(nullptr, CRenewal::CalcDepositShortfall(m_cust, nShortfall));
        EXPECT_EQ(c.shortfall, nShortfall);
    }
}

// The difference runs from the day after the end date to the end of that day's month. Method and
// month length together decide the fraction: after 15 May the same +5,000 gives 2,580, 2,500 or
// 2,666. With rounding 0 the result goes to the lower yen, not towards zero: 2,666.67 becomes
// 2,666 but -2,666.67 becomes -2,667.
TEST_F(RenewalTest, TheProRatedDifferenceCoversTheRestOfTheMonthAfterTheEndDate) {
    struct Case {
        DWORD method, rounding;
        CDate end;
        int next, amount;
    } cases[] = {
        // 15 April: 16-30 April, 15 days of 30, of +5,000.
        {0x100, 0, CDate(2026, 4, 15), 55000, 2500},
        // 15 May: 16-31 May.
        {0x100, 0, CDate(2026, 5, 15), 55000, 2580}, // 16 of 31: 2,580.64
        {0x200, 0, CDate(2026, 5, 15), 55000, 2500}, // 15 of 30
        {0x300, 0, CDate(2026, 5, 15), 55000, 2500}, // 15 of 30
        {0x400, 0, CDate(2026, 5, 15), 55000, 2666}, // 16 of 30: 2,666.67
        {0x500, 0, CDate(2026, 5, 15), 55000, 2666}, // 16 of 30
        // 14 February 2027: 15-28 February.
        {0x100, 0, CDate(2027, 2, 14), 55000, 2500}, // 14 of 28
        {0x200, 0, CDate(2027, 2, 14), 55000, 2666}, // 16 of 30
        {0x300, 0, CDate(2027, 2, 14), 55000, 2500}, // 14 of 28
        {0x400, 0, CDate(2027, 2, 14), 55000, 2333}, // 14 of 30: 2,333.33
        {0x500, 0, CDate(2027, 2, 14), 55000, 2500}, // 14 of 28
        // A contract ending with its month: the whole next month.
        {0x100, 0, CDate(2026, 3, 31), 55000, 5000},
        // 2,666.67 by each rounding.
        {0x400, 0x100000, CDate(2026, 5, 15), 55000, 2670},
        {0x400, 0x400000, CDate(2026, 5, 15), 55000, 2660},
        {0x400, 0x500000, CDate(2026, 5, 15), 55000, 2600},
        // The rent falls: -2,666.67.
        {0x400, 0, CDate(2026, 5, 15), 45000, -2667},
        {0x400, 0x100000, CDate(2026, 5, 15), 45000, -2670},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << c.method << " " << c.rounding << " " << std::dec
                     << c.end.m_nMonth << "/" << c.end.m_nDay << " " << c.next);
        // Method and rounding share one options word with the date format, so the whole word is
        // set anew and no bits stay from the case before.
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4 | c.method | c.rounding;
        m_cust.m_dateEnd = c.end;
        SetRents(50000, c.next);
        int nAmount = 0;
        EXPECT_EQ(nullptr, CRenewal::CalcProRataDifference(m_cust, nAmount));
        EXPECT_EQ(c.amount, nAmount);
    }
}

// The two calculations fail independently: a current rent of 0 stops only the top-up, which
// divides by it, and a missing end date stops only the pro-rating. A null text in a case means
// that calculation must succeed.
TEST_F(RenewalTest, WithoutTheRentsToCompareItSaysWhyAndGivesNothing) {
    struct Case {
        const char* what;
        bool current, next;
        int currentRent;
        CDate end;
        const char* shortfall;
        const char* proRata;
    } cases[] = {
        {"no monthly item", false, true, 50000, CDate(2026, 3, 31),
         "現在の家賃等が設定されていないため、計算できません",
         "現在の家賃等が設定されていないため、計算できません"},
        {"no item after renewal", true, false, 50000, CDate(2026, 3, 31),
         "更新後の家賃等が設定されていないため、計算できません",
         "更新後の家賃等が設定されていないため、計算できません"},
        {"a current rent of 0", true, true, 0, CDate(2026, 3, 31),
         "現在の家賃が0円のため、敷金の不足額を計算できません", nullptr},
        {"no end date", true, true, 50000, CDate(), nullptr,
         "更新日（契約満了日）が設定されていないため、日割を計算できません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_cust.m_nOwnerHeld = 100000;
        m_cust.m_dateEnd = c.end;
        // Has to come before the deletions below, since it writes to the first monthly item and
        // fills the list after renewal.
        SetRents(c.currentRent, 55000);
        if (!c.current)
            DeleteRecords(m_cust.m_res.m_arrMonthlyItems);
        if (!c.next)
            DeleteRecords(m_cust.m_updating.m_arrItems);
        // The 7 is a marker: a calculation that gives a reason must leave the caller's amount as
        // it was.
        int nShortfall = 7, nAmount = 7;
        LPCSTR lpszShortfall = CRenewal::CalcDepositShortfall(m_cust, nShortfall);
        LPCSTR lpszProRata = CRenewal::CalcProRataDifference(m_cust, nAmount);
        // Null is turned into an empty text on both sides, so that success can be compared like a
        // message.
        EXPECT_EQ(CString(c.shortfall ? c.shortfall : ""),
                  CString(lpszShortfall ? lpszShortfall : ""));
        EXPECT_EQ(CString(c.proRata ? c.proRata : ""), CString(lpszProRata ? lpszProRata : ""));
        if (c.shortfall) {
            EXPECT_EQ(7, nShortfall);
        }
        if (c.proRata) {
            EXPECT_EQ(7, nAmount);
        }
        // Puts a monthly item back for the next case, whose SetRents needs one at index 0.
        if (!c.current)
            m_cust.m_res.m_arrMonthlyItems.Add(MakeItem("賃貸料", 50000, CItem::natureToOwner));
    }
}

// Setting an item again replaces the one of the same name, so three calls add two items to the
// renewal fee. The top-up takes its nature from the move-in deposit, here held by the owner.
TEST_F(RenewalTest, EachRenewalItemIsMadeOnceAfterItsPatternAndRemovedByName) {
    m_cust.m_res.m_arrMoveInItems.Add(
        MakeItem("敷金", 100000, CItem::natureOwnerHeld, 0, 0, 0, FALSE));
    m_cust.m_res.m_arrRenewalItems.Add(MakeItem("更新料", 50000, CItem::natureAgencySales));

    ASSERT_TRUE(CRenewal::SetTopUpItem(m_cust, 10000));
    ASSERT_TRUE(CRenewal::SetTopUpItem(m_cust, 12000));
    ASSERT_TRUE(CRenewal::SetProRataItem(m_cust, -2667));
    // A reference to the live list, so the checks further down see later removals and additions.
    const CItemArray& items = m_cust.m_res.m_arrRenewalItems;
    ASSERT_EQ(3, items.GetSize());
    EXPECT_EQ(CString("敷金積増分"), items[1]->m_strName);
    EXPECT_EQ(CString("敷金の不足分として"), items[1]->m_strMemo);
    EXPECT_EQ(12000, items[1]->m_nAmount);
    EXPECT_EQ(CItem::natureOwnerHeld, items[1]->m_nNature);
    // The rent item's management fee goes with the difference.
    EXPECT_EQ(CString("更新月賃料日割"), items[2]->m_strName);
    EXPECT_EQ(CString("賃料変更の日割分"), items[2]->m_strMemo);
    EXPECT_EQ(-2667, items[2]->m_nAmount);
    EXPECT_EQ(1, items[2]->m_nFeeMode);
    EXPECT_DOUBLE_EQ(5.0, items[2]->m_dRatio);

    // A second item of the name, typed by hand on the rent page, goes too.
    m_cust.m_res.m_arrRenewalItems.Add(MakeItem("敷金積増分", 1, CItem::natureOwnerHeld));
    // The count returned covers both items of the name, the 12,000 one made above and the one
    // typed by hand; the other renewal items stay.
    EXPECT_EQ(2, CRenewal::RemoveRenewalItems(m_cust, CRenewal::kTopUpName));
    EXPECT_EQ(0, RenewalItemsNamed("敷金積増分"));
    EXPECT_EQ(1, RenewalItemsNamed("更新料"));
    EXPECT_EQ(1, RenewalItemsNamed("更新月賃料日割"));

    // Without a move-in item the top-up is held where the deposits are.
    DeleteRecords(m_cust.m_res.m_arrMoveInItems);
    // SetUp left the owner's share at 0, so only the agency holds a deposit and the new item, last
    // in the list, follows it.
    m_cust.m_nAgentHeld = 80000;
    ASSERT_TRUE(CRenewal::SetTopUpItem(m_cust, 8000));
    EXPECT_EQ(CItem::natureAgencyHeld, items[items.GetSize() - 1]->m_nNature);
}

// Blank text counts as read and clears the date, while text that can't be read in full leaves the
// old date standing. Year 9 of 令和 is 2018 + 9 = 2027.
TEST_F(RenewalTest, TheRenewalDateAsTyped) {
    struct Case {
        const char* text;
        bool read;
        CDate date;
    } cases[] = {
        {"2027/3/31", true, CDate(2027, 3, 31)},
        {"令和9年3月31日", true, CDate(2027, 3, 31)},
        {"２０２７/３/３１", true, CDate(2027, 3, 31)},
        {"", true, CDate()},
        {"  ", true, CDate()},
        {"あいう", false, CDate(2026, 3, 31)},
        {"2027/x/1", false, CDate(2026, 3, 31)},
        {"3月31日", false, CDate(2026, 3, 31)},
        {"2027/3/3l", false, CDate(2026, 3, 31)},
        {"2027年3月末", false, CDate(2026, 3, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStringToUtf8(CString(c.text)));
        // A date none of the readable texts gives, so both a change and the lack of one show up.
        CDate date(2026, 3, 31);
        EXPECT_EQ(c.read, CRenewal::ReadRenewalDate(c.text, date) != FALSE);
        EXPECT_EQ(c.date.m_nYear, date.m_nYear);
        EXPECT_EQ(c.date.m_nMonth, date.m_nMonth);
        EXPECT_EQ(c.date.m_nDay, date.m_nDay);
    }
    EXPECT_TRUE(Shown().empty());
}

} // namespace
} // namespace ledgertest
