// Move-in bill, move-out settlement slips and the ledger at contract confirmation of a
// hand-worked tenancy, every line in yen; the building's lists change only under its edit
// lock (the clock stands at 2025-06-16 10:00; tax 10 % unless a case says otherwise).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/BuildingStore.h"
#include "model/RecordFile.h"
#include "model/RecordList.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using namespace ledgertest;

// Each test fills m_cust and, where needed, m_building by hand, makes one or more ledger calls and
// compares the resulting slips line by line. The lock and write counters from the fixture show
// whether a call touched the building, so most tests check amounts and locking together.
class MoveBillsTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        // The scripted message box is shared by the whole program, and the refusal tests expect
        // exactly one message, so anything shown earlier must be dropped first.
        AfxGetScriptedMessageBox().ClearShown();
        // The name matters to ClearLedger, which picks a different status once it is empty; the
        // building name and room number reappear in the note of the adjustment slip.
        m_cust.m_strName = "山田太郎";
        m_cust.m_res.m_strBuildingName = "メゾン青葉";
        m_cust.m_res.m_strRoomNo = "101";
    }
    void TearDown() override {
        // The lock hook adds one and the unlock hook takes one off, so anything but 0 means a
        // ledger path returned without unlocking. A refused lock is not counted and needs no
        // unlock.
        EXPECT_EQ(0, s_nHeld) << "a building lock was left held";
        LedgerFixture::TearDown();
    }
    // Puts an item on the move-out statement. The sign counts: the tests use a negative amount for
    // a charge to the tenant and a positive one for money given back.
    CItem* StatementItem(const char* name, int amount, BYTE nature, BYTE feeMode = 0,
                         double ratio = 0) {
        CItem* p = MakeItem(name, amount, nature, feeMode, ratio);
        m_cust.m_settlement.m_arrItems.Add(p);
        return p;
    }
    // Finds the slip with this title, counting from 0. Because of the short-circuit, nth falls
    // only on a matching title: with nth = 1 the first match lowers it to 0 and the second is
    // returned. Gives nullptr when there are too few.
    static CBillMonth* Titled(const CBillMonthArray& list, const char* title, int nth = 0) {
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            if (list[i]->m_strTitle == title && nth-- == 0)
                return list[i];
        return nullptr;
    }
};

TEST_F(MoveBillsTest, MoveInBillSplitsDepositKeyMoneyAndBrokerageBetweenTheSlips) {
    // Replaces the fixture's 10 %, so the taxed 100,000 yen brokerage must carry 8,000; the base
    // TearDown puts the saved settings back.
    TestSupport::Agency().m_env.m_nTaxRate = 8;
    CItemArray& items = m_cust.m_res.m_arrMoveInItems;
    items.Add(MakeItem("敷金", 200000, CItem::natureOwnerHeld));
    // Fee mode 1 with ratio 50.0 gives the agency half: 100,000 x 50 % = 50,000, taken off the
    // owner slip and put on the fee slip.
    items.Add(MakeItem("礼金", 100000, CItem::natureToOwner, 1, 50.0));
    items.Add(MakeItem("仲介手数料", 100000, CItem::natureAgencySales, 0, 0, 0, TRUE));
    items.Add(MakeItem("鍵交換代", 0, CItem::natureAgencySales)); // no line for 0 yen
    m_cust.m_nOwnerHeld = 999;                                    // restarts from 0
    m_cust.CreateMoveInBill();

    ASSERT_EQ(1, m_cust.m_arrBills.GetSize());
    const CBillMonth* pBill = m_cust.m_arrBills[0];
    // The three amounts come to 400,000, and the 8,000 tax is part of the stored total.
    ExpectLines("bill", pBill,
                {{0, "敷金", 200000, 0}, {0, "礼金", 100000, 0}, {0, "仲介手数料", 100000, 8000}},
                408000);
    EXPECT_EQ(CString("入居契約金"), pBill->m_strTitle);
    EXPECT_EQ(0, pBill->m_dateDue.m_nYear);
    EXPECT_EQ(0, pBill->m_dateMonth.m_nYear); // no billing month: the monthly rules pass it by
    // April 2024 is the first month of the contract, so this lookup would be the one to hit the
    // move-in bill if it carried a month.
    EXPECT_EQ(nullptr, m_cust.FindBillOfMonth(CDate(2024, 4, 1)));
    // 200,000 - 50,000 + 100,000 = 250,000. The slip is found by the bill's number, which ties
    // both slips to their bill; the brokerage does not appear here.
    ExpectLines("owner slip", Numbered(m_cust.m_arrOwnerSlips, pBill->m_strNumber),
                {{0, "敷金（預り金として）", 200000, 0},
                 {0, "管理手数料", -50000, 0},
                 {0, "礼金", 100000, 0}},
                250000);
    ExpectLines("fee slip", Numbered(m_cust.m_arrFeeSlips, pBill->m_strNumber),
                {{0, "礼金の手数料", 50000, 0}, {0, "仲介手数料", 100000, 8000}}, 158000);
    EXPECT_EQ(CString("入居契約金"), m_cust.m_arrOwnerSlips[0]->m_strTitle);
    EXPECT_EQ(CString("入居契約金の手数料他"), m_cust.m_arrFeeSlips[0]->m_strTitle);
    // 200,000 and not 200,999: the deposit replaces the old figure and is not added to it.
    EXPECT_EQ(200000, m_cust.m_nOwnerHeld);
    EXPECT_EQ(0, m_cust.m_nAgentHeld);
    EXPECT_EQ(0, s_nLocks); // the tenancy alone changes
}

TEST_F(MoveBillsTest, RefundedProRataRentGivesTheFeeBackOnBothSettlementSlips) {
    // A positive amount, with charging switched off below, is rent handed back to the tenant. The
    // 5 % fee on it is 1,000.
    StatementItem("日割家賃", 20000, CItem::natureToOwner, 1, 5.0);
    m_cust.m_settlement.m_bChargeProRata = FALSE;
    m_cust.CreateMoveOutSettlement();

    const CBillMonth* pOwner = Titled(m_cust.m_arrOwnerSlips, "退去清算");
    // The owner returns 20,000 of rent but gets the 1,000 fee back, hence -19,000. The fee line
    // has kind 5 and comes before its item, which has kind 3.
    ExpectLines("owner settlement", pOwner,
                {{5, "管理手数料戻し", 1000, 0}, {3, "日割家賃", -20000, 0}}, -19000);
    const CBillMonth* pFee = Titled(m_cust.m_arrFeeSlips, "退去清算");
    ExpectLines("fee settlement", pFee, {{5, "日割家賃の手数料の戻し", -1000, 0}}, -1000);
    // A settlement has no bill behind it, so the shared number is what pairs the owner slip with
    // the fee slip.
    EXPECT_EQ(pOwner->m_strNumber, pFee->m_strNumber);
    EXPECT_TRUE(pOwner->m_nState & CBillMonth::statePaid); // closed: payments never settle it
    EXPECT_EQ(0x51, pOwner->m_nCustNo);
    // The remittance day is the 10th and the clock stands at 16 June, so June's day has passed and
    // the date moves on to July.
    EXPECT_EQ(2025, pOwner->m_dateDue.m_nYear); // the next remittance day, 10 July
    EXPECT_EQ(7, pOwner->m_dateDue.m_nMonth);
    EXPECT_EQ(10, pOwner->m_dateDue.m_nDay);
    EXPECT_EQ(0, s_nLocks); // nothing for the building's deduction slip
}

TEST_F(MoveBillsTest, DeductionLinesJoinTheBuildingsOpenDeductionSlipUnderItsLock) {
    // Same nature as the pro rata rent, yet this item goes to the building's deduction slip and
    // keeps its sign, while pro rata rent goes to the tenancy's own owner slip.
    StatementItem("修繕費", -30000, CItem::natureToOwner);
    StatementItem("家賃精算", 5000, 0); // money byte 0: not on the statement's slips
    CBillMonth* pClosed = new CBillMonth;
    // The closed slip is put first in the list, so code that simply took the first one would be
    // caught.
    pClosed->m_nState = CBillMonth::statePaid;
    pClosed->m_dateMonth = CDate(2025, 5, 31);
    m_building.m_arrSettlements.Add(pClosed);
    CBillMonth* pOpen = new CBillMonth;
    pOpen->m_dateMonth = CDate(2025, 6, 30);
    m_building.m_arrSettlements.Add(pOpen);

    m_cust.CreateMoveOutSettlement();
    ExpectLines("open deduction slip", pOpen, {{3, "修繕費", -30000, 0}}, -30000);
    EXPECT_EQ(0, pClosed->m_arrLines.GetSize());
    // The unlock hook counts a write only when RECORD_MODIFIED is set on the building, so the
    // ledger has to set that flag before it gives the lock back.
    EXPECT_EQ(1, s_nLocks);
    EXPECT_EQ(1, s_nWrites);
    EXPECT_EQ(0, m_cust.m_arrOwnerSlips.GetSize());
}

TEST_F(MoveBillsTest, ABuildingWithoutDeductionSlipGetsOneForThisMonth) {
    StatementItem("修繕費", -30000, CItem::natureToOwner);
    m_cust.CreateMoveOutSettlement();
    // Looked up by the date of the test clock, since the new slip must belong to the current
    // month, not to a month of the contract.
    const CBillMonth* pSlip = m_building.FindSettlementMonth(CDate(2025, 6, 16));
    ASSERT_NE(nullptr, pSlip);
    ASSERT_EQ(1, pSlip->m_arrLines.GetSize());
    EXPECT_EQ(-30000, pSlip->m_arrLines[0]->m_nAmount);
    EXPECT_EQ(1, s_nWrites);
}

TEST_F(MoveBillsTest, ARefusedBuildingLockMakesNoSettlementSlipAndSaysSo) {
    StatementItem("修繕費", -30000, CItem::natureToOwner);
    // Pro rata rent alone needs no building lock. It is here to show that a refusal stops the
    // whole settlement, not just the deduction part.
    StatementItem("日割家賃", -20000, CItem::natureToOwner);
    s_bRefuse = true;
    m_cust.CreateMoveOutSettlement();
    EXPECT_EQ(0, m_cust.m_arrOwnerSlips.GetSize());
    EXPECT_EQ(0, m_cust.m_arrFeeSlips.GetSize());
    EXPECT_EQ(0, m_building.m_arrSettlements.GetSize());
    ASSERT_EQ(1u, Shown().size());
    EXPECT_NE(-1, Shown()[0].text.Find("退去清算伝票を作成できません"));
}

TEST_F(MoveBillsTest, RemovingTheOldSettlementBeforeMakingItAgainLeavesOneSet) {
    StatementItem("日割家賃", -20000, CItem::natureToOwner, 1, 5.0);
    m_cust.m_settlement.m_bChargeProRata = TRUE;
    m_cust.CreateMoveOutSettlement();
    m_cust.CreateMoveOutSettlement();
    // CreateMoveOutSettlement adds and never replaces, so a caller who wants one set must run
    // RemoveMoveOutSlips first.
    EXPECT_NE(nullptr, Titled(m_cust.m_arrOwnerSlips, "退去清算", 1)); // twice: two sets

    // One set already taken by the building's settlement (open there), one of another
    // tenancy, and a remitted one: only this tenancy's open one goes.
    CBillMonth* pTaken = m_cust.m_arrOwnerSlips[1];
    // Taken out of the tenancy's list before it joins the building's, so that only one list holds
    // the pointer.
    m_cust.m_arrOwnerSlips.RemoveAt(1);
    // Settlement slips are made with statePaid set; clearing it copies what SettleIntoBuilding
    // does when a slip moves into the building.
    pTaken->m_nState = 0;
    pTaken->m_nCustNo = 0x51;
    m_building.m_arrOwnerSlips.Add(pTaken);
    CBillMonth* pOther = new CBillMonth;
    pOther->m_strTitle = "退去清算";
    pOther->m_nCustNo = 0x52;
    m_building.m_arrOwnerSlips.Add(pOther);
    CBillMonth* pRemitted = new CBillMonth;
    pRemitted->m_strTitle = "退去清算";
    pRemitted->m_nCustNo = 0x51;
    // The remitted bit is what must save this slip, as its title and tenancy number match those of
    // the one to be removed.
    pRemitted->m_nState = CBillMonth::statePaid | CBillMonth::stateRemitted;
    m_building.m_arrOwnerSlips.Add(pRemitted);

    m_cust.RemoveMoveOutSlips();
    EXPECT_EQ(nullptr, Titled(m_cust.m_arrOwnerSlips, "退去清算"));
    EXPECT_EQ(nullptr, Titled(m_cust.m_arrFeeSlips, "退去清算"));
    ASSERT_EQ(2, m_building.m_arrOwnerSlips.GetSize());
    EXPECT_EQ(pOther, m_building.m_arrOwnerSlips[0]);
    EXPECT_EQ(pRemitted, m_building.m_arrOwnerSlips[1]);
    // Only the removal changed the building; the two settlements before it held nothing but pro
    // rata rent and took no lock.
    EXPECT_EQ(1, s_nWrites);

    m_cust.CreateMoveOutSettlement();
    ExpectLines("made again", Titled(m_cust.m_arrOwnerSlips, "退去清算"),
                {{5, "管理手数料", 1000, 0}, {3, "日割家賃", 20000, 0}}, 21000);
    EXPECT_EQ(nullptr, Titled(m_cust.m_arrOwnerSlips, "退去清算", 1));
}

TEST_F(MoveBillsTest, CompletingTheSettlementClosesEverySlipWithOneReceipt) {
    StatementItem("日割家賃", -20000, CItem::natureToOwner);
    m_cust.CreateMoveOutSettlement(); // owner settlement slip 20,000, closed
    // The statement changed since: the difference becomes an adjustment slip.
    m_cust.m_settlement.m_arrItems[0]->m_nAmount = -22000;
    // AddBill also makes an owner slip and a fee slip for each bill, so the two bills bring open
    // owner slips of 10,000 and 20,000.
    AddBill("00000101", CDate(2025, 5, 31), CDate(2025, 4, 30), {{1, "共益費", 10000, 0}});
    AddBill("00000102", CDate(2025, 6, 30), CDate(2025, 5, 31), {{1, "共益費", 20000, 0}});
    // Only the fee slip of the second bill stays open beside the two owner slips.
    DeleteRecords(m_cust.m_arrFeeSlips);
    // Shares its number with the second bill's owner slip, so the receipt has to list 00000102
    // once although two open slips carry it.
    CBillMonth* pFee = new CBillMonth;
    pFee->m_strNumber = "00000102";
    pFee->m_nTotal = 5000;
    m_cust.m_arrFeeSlips.Add(pFee);
    // The three balances start above zero so that the zeros checked at the end prove they were
    // reset.
    m_cust.m_nDepositBalance = 7000;
    m_cust.m_nOwnerHeld = 100000;
    m_cust.m_nGarageDeposit = 10000;

    m_cust.CompleteSettlement();
    const CBillMonth* pAdjust = Titled(m_cust.m_arrOwnerSlips, "精算金調整");
    // The statement now says 22,000 and the slip already made says 20,000, so the adjustment is
    // the 2,000 between them.
    ExpectLines("adjustment", pAdjust, {{3, "精算金調整", 2000, 0}}, 2000);
    EXPECT_EQ(CString("メゾン青葉(101)"), pAdjust->m_strNote);
    for (INT_PTR i = 0; i < m_cust.m_arrOwnerSlips.GetSize(); ++i)
        EXPECT_TRUE(m_cust.m_arrOwnerSlips[i]->m_nState & CBillMonth::statePaid) << i;
    EXPECT_TRUE(pFee->m_nState & CBillMonth::statePaid);
    ASSERT_EQ(1, m_cust.m_arrReceipts.GetSize());
    const CObvention& receipt = *m_cust.m_arrReceipts[0];
    // The 20,000 settlement slip and the 2,000 adjustment are left out; counting them would give
    // 57,000.
    EXPECT_EQ(35000, receipt.m_nAmount); // 10,000 + 20,000 + 5,000: closed slips count no more
    EXPECT_EQ(CString("00000101,00000102"), receipt.m_strBillNumbers);
    EXPECT_EQ(CString("清算完了"), receipt.m_strMemo);
    EXPECT_EQ(1, receipt.m_nMethod);
    EXPECT_EQ(0, m_cust.m_nDepositBalance);
    EXPECT_EQ(0, m_cust.m_nOwnerHeld);
    EXPECT_EQ(0, m_cust.m_nGarageDeposit);
    EXPECT_NE(-1, m_cust.m_strHistory.Find("清算完了"));
}

TEST_F(MoveBillsTest, ClearingTheLedgerTakesThisTenancysSlipsOutOfTheBuilding) {
    AddMonth("00000101", 5, 31);
    m_cust.m_arrReceipts.Add(new CObvention);
    m_cust.m_nDepositBalance = 5000;
    m_cust.m_nLedgerStart = 4;
    m_cust.m_dwFlags = 0x05100000;
    // 00000100 has no bill in this ledger, only this entry in a receipt, so its slip is found only
    // if the receipt's comma-separated numbers are read too.
    m_cust.m_arrReceipts[0]->m_strBillNumbers = "00000099,00000100";
    // This ledger's slips (by number) open and remitted, another tenancy's slip of the same
    // number, and the room's earlier tenant's slip (same tenant number, another number).
    struct {
        DWORD id;
        const char* number;
        BYTE state;
        bool fee;
    } slips[] = {{0x51, "00000101", 0, false},
                 {0x52, "00000101", 0, true},
                 {0x51, "00000100", CBillMonth::statePaid | CBillMonth::stateRemitted, false},
                 {0x51, "00000050", 0, false}};
    for (const auto& s : slips) {
        CBillMonth* p = new CBillMonth;
        // A slip goes only when tenancy number and bill number both match; the second row fails on
        // the first test and the last row on the second.
        p->m_nCustNo = static_cast<int>(s.id);
        p->m_strNumber = s.number;
        p->m_nState = s.state;
        (s.fee ? m_building.m_arrFeeSlips : m_building.m_arrOwnerSlips).Add(p);
    }
    m_cust.ClearLedger();
    EXPECT_EQ(0, m_cust.m_arrBills.GetSize() + m_cust.m_arrFeeSlips.GetSize() +
                     m_cust.m_arrOwnerSlips.GetSize() + m_cust.m_arrReceipts.GetSize());
    // All bits under 0x0FF00000 are replaced, not added to: 0x05100000 becomes 0x02000000, so the
    // 0x00100000 bit goes as well.
    EXPECT_EQ(0x02000000u | RECORD_MODIFIED, m_cust.m_dwFlags); // 契約手続中, not overdue
    EXPECT_EQ(0, m_cust.m_nDepositBalance);
    EXPECT_EQ(0, m_cust.m_nLedgerStart);
    ASSERT_EQ(1, m_building.m_arrOwnerSlips.GetSize()); // open and remitted alike went
    EXPECT_EQ(CString("00000050"), m_building.m_arrOwnerSlips[0]->m_strNumber);
    EXPECT_EQ(1, m_building.m_arrFeeSlips.GetSize()); // the other tenancy's
    EXPECT_EQ(1, s_nWrites);

    // Without a tenant name the same call must choose the vacant status instead.
    m_cust.m_strName.Empty();
    m_cust.ClearLedger();
    EXPECT_EQ(0x01000000u, m_cust.m_dwFlags & 0x0FF00000); // 空室
    // The count is still the one from the first call. Whether anything matches is decided before
    // the lock is asked for.
    EXPECT_EQ(1, s_nLocks); // nothing of this tenancy left in the building: no lock
}

TEST_F(MoveBillsTest, PastBillsAtConfirmationArePaidAndTheirSlipsSettledInTheBuilding) {
    m_cust.m_strContractDate = "2025/4/1";
    m_cust.m_dateStart = CDate(2025, 4, 1);
    m_cust.m_dateEnd = CDate(2027, 3, 31);
    m_cust.m_dateMoveIn = CDate(2025, 4, 1);
    m_cust.m_res.m_arrMoveInItems.Add(MakeItem("礼金", 50000, CItem::natureToOwner));
    m_cust.CreateMoveInBill();
    CDate april(2025, 4, 1), may(2025, 5, 1);
    m_cust.IssueMonthlyBill(april, april, FALSE);
    m_cust.IssueMonthlyBill(may, may, FALSE);
    // This bill is paid but its owner slip is not, so the slip must stay in the tenancy while the
    // others move to the building.
    AddBill("00000900", CDate(2025, 3, 31), CDate(2025, 2, 28), {{1, "賃貸料", 1, 0}},
            CBillMonth::statePaid); // paid already: left alone
    m_cust.m_nDepositBalance = 0;

    m_cust.MarkPastBillsPaid();
    ASSERT_EQ(4, m_cust.m_arrBills.GetSize());
    for (INT_PTR i = 0; i < 4; ++i)
        EXPECT_TRUE(m_cust.m_arrBills[i]->m_nState & CBillMonth::statePaid) << i;
    // One receipt for each bill paid here, in bill order; the March bill gets none.
    ASSERT_EQ(3, m_cust.m_arrReceipts.GetSize());
    struct Expected {
        int amount;
        // The monthly receipts are dated the last day of the month before the billed one, and
        // 53,000 is rent 50,000 plus common fee 3,000.
        CDate date;
    } expected[] = {
        {50000, CDate(2025, 4, 1)}, {53000, CDate(2025, 3, 31)}, {53000, CDate(2025, 4, 30)}};
    for (int i = 0; i < 3; ++i) {
        const CObvention& r = *m_cust.m_arrReceipts[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(m_cust.m_arrBills[i]->m_strNumber, r.m_strBillNumbers);
        EXPECT_EQ(expected[i].amount, r.m_nAmount);
        EXPECT_TRUE(expected[i].date.IsSame(r.m_dateReceived))
            << r.m_dateReceived.m_nYear << "-" << r.m_dateReceived.m_nMonth << "-"
            << r.m_dateReceived.m_nDay;
        EXPECT_EQ(CString("自動で計算"), r.m_strMemo);
        EXPECT_EQ(0, r.m_nMethod);
    }
    // Every slip of those bills now sits in the building, closed and remitted.
    EXPECT_EQ(1, m_cust.m_arrOwnerSlips.GetSize()); // the paid March bill's own
    // One each for the move-in bill, April and May. The key money here has no fee mode, so the
    // move-in bill adds no fee slip.
    EXPECT_EQ(3, m_building.m_arrOwnerSlips.GetSize());
    EXPECT_EQ(2, m_building.m_arrFeeSlips.GetSize()); // rent fees of April and May
    for (INT_PTR i = 0; i < m_building.m_arrOwnerSlips.GetSize(); ++i) {
        // The whole state byte is compared, so a stray extra bit would fail as well.
        EXPECT_EQ(0x44, m_building.m_arrOwnerSlips[i]->m_nState);
        EXPECT_EQ(0x51, m_building.m_arrOwnerSlips[i]->m_nCustNo);
    }
    EXPECT_EQ(0, m_cust.m_nDepositBalance);
    // All three bills are handled under one lock and written once.
    EXPECT_EQ(1, s_nWrites);
}

TEST_F(MoveBillsTest, PastBillsOfSeveralMonthCollectionArePaidWithoutADepositCredit) {
    m_cust.m_nYearlyMonth = 4;
    AddMonth("00000201", 4, 1);
    AddMonth("00000202", 5, 1);
    // Due 1 July, after the clock's 16 June, so this bill and its slip must stay as they are.
    AddMonth("00000207", 7, 1); // not due yet
    m_cust.MarkPastBillsPaid();
    EXPECT_EQ(CBillMonth::statePaid, m_cust.m_arrBills[0]->m_nState);
    EXPECT_EQ(CBillMonth::statePaid, m_cust.m_arrBills[1]->m_nState);
    EXPECT_EQ(0, m_cust.m_arrBills[2]->m_nState);
    EXPECT_EQ(0, m_cust.m_nDepositBalance); // paid once, not credited again
    ASSERT_EQ(2, m_building.m_arrOwnerSlips.GetSize());
    // Exactly statePaid: unlike the slips of the monthly case above, these are not marked
    // remitted.
    EXPECT_EQ(CBillMonth::statePaid, m_building.m_arrOwnerSlips[0]->m_nState);
}

TEST_F(MoveBillsTest, ARefusedBuildingLockLeavesThePastBillsUnpaid) {
    AddMonth("00000201", 4, 1);
    s_bRefuse = true;
    m_cust.MarkPastBillsPaid();
    // The lock has to be obtained before any bill is marked; otherwise a bill would be paid while
    // its slip stayed open in the tenancy.
    EXPECT_EQ(0, m_cust.m_arrBills[0]->m_nState);
    EXPECT_EQ(0, m_cust.m_arrReceipts.GetSize());
    EXPECT_EQ(1, m_cust.m_arrOwnerSlips.GetSize());
    ASSERT_EQ(1u, Shown().size());
}

// The real road: the building store's edit lock re-reads the building file and the
// unlock writes it.
TEST_F(MoveBillsTest, TheStoresLockReReadsAndWritesTheBuildingFile) {
    m_building.m_res.m_strBuildingName = "メゾン青葉";
    CBillMonth* pOpen = new CBillMonth;
    pOpen->m_dateMonth = CDate(2025, 6, 30);
    m_building.m_arrSettlements.Add(pOpen);
    // The fixture points the data folder at a temporary directory, so this is the file the stores
    // below load.
    ASSERT_EQ(1, m_building.SaveToFile());
    CBuildingStore store;
    store.LoadAll();
    ASSERT_EQ(1, store.m_arrBuildings.GetSize());
    // The hooks are plain function pointers, which a lambda can become only if it captures
    // nothing; a static pointer lets it reach the local store.
    static CBuildingStore* s_pStore;
    s_pStore = &store;
    // Both hooks are swapped together, so the fixture's counters stay at 0 here. The find hook
    // still returns m_building, so the line reaches the file only if the ledger edits the building
    // that the lock handed out.
    CCust::s_pfnLockBuilding = [](const CCust&) { return s_pStore->LockBuilding(0, TRUE, TRUE); };
    CCust::s_pfnUnlockBuilding = [](CBuilding* p) { s_pStore->UnlockBuilding(p); };

    StatementItem("修繕費", -30000, CItem::natureToOwner);
    m_cust.CreateMoveOutSettlement();
    EXPECT_EQ(CString(""), store.m_strLockPath); // given back

    // A second store loads from disk, so the check cannot pass on a change left only in the first
    // store's memory.
    CBuildingStore reread;
    reread.LoadAll();
    ASSERT_EQ(1, reread.m_arrBuildings.GetSize());
    const CBillMonthArray& slips = reread.m_arrBuildings[0]->m_arrSettlements;
    // Still one slip: the June slip saved at the start was extended, not joined by a new one.
    ASSERT_EQ(1, slips.GetSize());
    ExpectLines("written", slips[0], {{3, "修繕費", -30000, 0}}, -30000);
}

} // namespace
