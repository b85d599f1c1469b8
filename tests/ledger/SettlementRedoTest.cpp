// This month's settlement redone by hand on the remittance tab: the month's slips reopened
// with the receipts of the remittance kept, and the deduction slip made anew (the clock
// stands at 2025-06-16).
#include <gtest/gtest.h>

#include "ledger/SettlementRedo.h"
#include "model/Building.h"
#include "model/Env.h"
#include "model/RecordFile.h"
#include "model/Room.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Builds a building in memory with slips of May and June 2025, then redoes the current month on
// it. ReopenMonth must clear the closed state on June's slips alone, and RemakeDeductions must put
// a fresh settlement slip in place of June's open one. A closed May slip stands beside June's in
// both tests, so a step that reaches past its month is caught. Both steps report a change through
// RECORD_MODIFIED.
const BYTE kClosed = CBillMonth::statePaid;

// The total is set by hand to the amount of the single line, so the two must be kept equal here.
CBillMonth* Slip(const char* number, CDate month, BYTE state, int amount = 10000) {
    CBillMonth* p = new CBillMonth;
    p->m_strNumber = number;
    p->m_dateMonth = month;
    p->m_nState = state;
    CBill* pLine = new CBill;
    pLine->m_nKind = 1;
    pLine->m_strName = "家賃";
    pLine->m_nAmount = amount;
    p->m_arrLines.Add(pLine);
    p->m_nTotal = amount;
    return p;
}

class SettlementRedoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The agency outlives each test: what is changed below must be saved here and put back in
        // TearDown, or it leaks into later tests.
        m_savedEnv = TestSupport::Agency().m_env;
        m_savedDir = TestSupport::Agency().m_strDataDir;
        TestSupport::Agency().m_strDataDir = ProgramPath(TestSupport::MakeTempSubdir("redo"));
        TestSupport::Agency().m_env.m_nBillNo = 1;
        TestSupport::Agency().m_env.m_nTaxRate = 10;
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
        // The tests expect June 2025 by literal dates, so they hold only while the clock stands in
        // that month.
        m_today.SetToday();
    }
    void TearDown() override {
        TestSupport::Agency().m_env = m_savedEnv;
        TestSupport::Agency().m_strDataDir = m_savedDir;
    }
    CEnv m_savedEnv;
    CString m_savedDir;
    CDate m_today;
};

TEST_F(SettlementRedoTest, ReopeningTheMonthOpensOnlyItsSlipsAndKeepsTheReceipts) {
    const CDate may(2025, 5, 1), june(2025, 6, 1);
    CBuilding b;
    CRoom* pRoom = new CRoom;
    pRoom->m_nCustId = 0x101;
    b.m_arrRooms.Add(pRoom);
    CCust* pCust = new CCust;
    pCust->m_nCustId = 0x101;
    pCust->m_arrBills.Add(Slip("00000501", may, kClosed));
    pCust->m_arrBills.Add(Slip("00000601", june, kClosed));
    b.m_arrTenants.Add(pCust);
    b.m_arrOwnerSlips.Add(Slip("00000501", may, kClosed));
    b.m_arrOwnerSlips.Add(Slip("00000601", june, kClosed));
    b.m_arrFeeSlips.Add(Slip("00000601", june, kClosed, 500));
    b.m_arrSettlements.Add(Slip("00000502", may, kClosed, 2000));
    b.m_arrSettlements.Add(Slip("00000602", june, kClosed | CBillMonth::stateSlipPaid, 2000));
    b.m_arrDeductionSlips.Add(Slip("00000602", june, kClosed, 300));
    CObvention* pRemittance = new CObvention;
    pRemittance->m_nAmount = 8000;
    b.m_arrRemittances.Add(pRemittance);

    ASSERT_TRUE(ReopenMonth(b, m_today));
    EXPECT_TRUE(b.m_dwFlags & RECORD_MODIFIED);
    // Each row refers to the building's own array, so the loop reads the state after the
    // reopening. A slip counts as open only when no bit of kClosed is left.
    struct {
        const CBillMonthArray& list;
        INT_PTR index;
        bool open;
    } expected[] = {{b.m_arrOwnerSlips, 0, false}, {b.m_arrOwnerSlips, 1, true},
                    {b.m_arrFeeSlips, 0, true},    {b.m_arrSettlements, 0, false},
                    {b.m_arrSettlements, 1, true}, {b.m_arrDeductionSlips, 0, true}};
    for (const auto& e : expected)
        EXPECT_EQ(e.open, !(e.list[e.index]->m_nState & kClosed)) << e.list[e.index]->m_strNumber;
    ASSERT_EQ(1, b.m_arrRemittances.GetSize());
    // June counts again: 10,000 received.
    EXPECT_EQ(10000, b.GetOpenReceiptsTotal());
    // Cleared by hand because the first call set it; otherwise the last check could not show that
    // a call with nothing to reopen leaves the building unmarked.
    b.m_dwFlags &= ~RECORD_MODIFIED;
    EXPECT_FALSE(ReopenMonth(b, m_today)) << "nothing left to reopen";
    EXPECT_FALSE(b.m_dwFlags & RECORD_MODIFIED);
}

TEST_F(SettlementRedoTest, RemakingTheDeductionsReplacesTheOpenSlipWithItsAgentSlip) {
    CBuilding b;
    CItem* pCleaning = new CItem("清掃費");
    pCleaning->m_nAmount = 3000;
    b.m_arrItems.Add(pCleaning);
    b.m_arrSettlements.Add(Slip("00000502", CDate(2025, 5, 1), kClosed, 2000));
    // 9,999 differs from the item's 3,000, so the total tells a remade slip from one left alone.
    b.m_arrSettlements.Add(Slip("00000602", CDate(2025, 6, 1), 0, 9999));
    // June's open slip stands first, so its removal moves May's closed one from index 1 to 0.
    b.m_arrDeductionSlips.Add(Slip("00000602", CDate(2025, 6, 1), 0, 300));
    b.m_arrDeductionSlips.Add(Slip("00000502", CDate(2025, 5, 1), kClosed, 300));
    RemakeDeductions(b, m_today);
    ASSERT_EQ(2, b.m_arrSettlements.GetSize());
    EXPECT_EQ(CString("00000502"), b.m_arrSettlements[0]->m_strNumber);
    const CBillMonth& made = *b.m_arrSettlements[1];
    EXPECT_EQ(3000, made.m_nTotal);
    EXPECT_EQ(CString("2025年6月分の差引費用"), made.m_strTitle);
    ASSERT_EQ(1, b.m_arrDeductionSlips.GetSize());
    EXPECT_EQ(CString("00000502"), b.m_arrDeductionSlips[0]->m_strNumber);
    EXPECT_TRUE(b.m_dwFlags & RECORD_MODIFIED);
}

} // namespace
