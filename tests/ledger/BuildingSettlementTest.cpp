// Owner settlement of hand-worked buildings: received, management fee, deductions and the
// amount to remit in yen, then the remittance and the owner transfer list (the clock stands
// at 2025-06-16; tax 10 %).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Building.h"
#include "model/Env.h"
#include "model/FurikomiData.h"
#include "model/FurikomiList.h"
#include "model/RecordFile.h"
#include "model/Room.h"
#include "platform/core/MessageBox.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

struct Line {
    const char* name;
    int amount;
    int tax;
};

CBillMonth* Slip(const char* title, CDate month, CDate due, BYTE state, std::vector<Line> lines) {
    CBillMonth* p = new CBillMonth;
    p->m_strTitle = title;
    p->m_dateMonth = month;
    p->m_dateDue = due;
    p->m_nState = state;
    for (const Line& l : lines) {
        CBill* pLine = new CBill;
        pLine->m_nKind = 1;
        pLine->m_strName = l.name;
        pLine->m_nAmount = l.amount;
        pLine->m_nTax = l.tax;
        p->m_arrLines.Add(pLine);
    }
    p->m_nTotal = p->GetTotal(CBillMonth::totalAll);
    return p;
}

CItem* Item(const char* name, int amount, BYTE feeMode = 0, double ratio = 0, int fixedFee = 0) {
    CItem* p = new CItem;
    p->m_strName = name;
    p->m_nAmount = amount;
    p->m_nFeeMode = feeMode;
    p->m_dRatio = ratio;
    p->m_nFixedFee = fixedFee;
    return p;
}

class SettlementTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedDir = TestSupport::Agency().m_strDataDir;
        m_savedEnv = TestSupport::Agency().m_env;
        TestSupport::Agency().m_strDataDir = ProgramPath(TestSupport::MakeTempSubdir("settlement"));
        TestSupport::Agency().m_env.m_nBillNo = 1;
        TestSupport::Agency().m_env.m_nTaxRate = 10;
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
        TestSupport::Agency().m_env.m_dwOptions2 = 0;
        TestSupport::Agency().GetFurikomiList().RemoveAll();
        AfxGetScriptedMessageBox().ClearShown();
    }
    void TearDown() override {
        TestSupport::Agency().m_strDataDir = m_savedDir;
        TestSupport::Agency().m_env = m_savedEnv;
        TestSupport::Agency().GetFurikomiList().RemoveAll();
    }
    CString m_savedDir;
    CEnv m_savedEnv;
};

const CDate kApr(2025, 4, 1), kMay(2025, 5, 1), kJun(2025, 6, 1);
const BYTE kClosed = CBillMonth::statePaid;

// Three rooms' owner slips of May (one a move-in with pro-rated rent, one a move-out with a
// deposit refund), May's deduction slip with the fee, its tax, a per-room cleaning charge,
// purifier rentals, and an expense moved in from an owner slip.
void FillThreeRooms(CBuilding& b) {
    // 101: rent 60,000, common fee 5,000, fee 5 % of rent = 3,000 taken in the owner slip.
    b.m_arrOwnerSlips.Add(Slip("5月分 101", kMay, CDate(2025, 6, 10), 0,
                               {{"家賃", 60000, 0}, {"共益費", 5000, 0}, {"管理手数料", -3000, 0}}));
    // 102 moved in on 16 May: 16 days of 62,000 → 32,000, water 2,400.
    b.m_arrOwnerSlips.Add(Slip("5月分 102", kMay, CDate(2025, 6, 10), 0,
                               {{"日割家賃", 32000, 0}, {"水道代", 2400, 0}, {"管理手数料", -1600, 0}}));
    // 103 moved out on 20 May: rent 58,000, deposit refund −116,000 (neither fee nor expense).
    b.m_arrOwnerSlips.Add(Slip("5月分 103", kMay, CDate(2025, 6, 10), 0,
                               {{"家賃", 58000, 0}, {"敷金返還", -116000, 0}, {"管理手数料", -2900, 0}}));
    // A slip already remitted counts nowhere.
    b.m_arrOwnerSlips.Add(Slip("4月分 101", kApr, CDate(2025, 5, 10), kClosed, {{"家賃", 60000, 0}}));
    // May's deductions: cleaning 3 occupied rooms × 2,000 = 6,000 + tax 600; purifier
    // 1 × 1,500; management fee tax 10 % of (3,000 + 1,600 + 2,900 + 1,000) = 850; fixed fee
    // 1,000; an expense 5,500 (key exchange, from 103's owner slip).
    b.m_arrSettlements.Add(Slip("2025年5月分の差引費用", kMay, CDate(2025, 6, 10), 0,
                                {{"清掃費", 6000, 600},
                                 {"浄水器レンタル", 1500, 0},
                                 {"管理手数料", 1000, 0},
                                 {"管理手数料の消費税", 850, 0},
                                 {"鍵交換", 5500, 0}}));
}

TEST_F(SettlementTest, HandWorkedBuildingsGiveReceivedFeeDeductionsAndToRemitInYen) {
    struct Case {
        const char* what;
        void (*fill)(CBuilding&);
        int received, fee, deductions, remit;
    };
    const Case cases[] = {
        {"empty building", [](CBuilding&) {}, 0, 0, 0, 0},
        // received 60,000 + 5,000 + 32,000 + 2,400 + 58,000 = 157,400;
        // fee 3,000 + 1,600 + 2,900 + 1,000 = 8,500; deductions 6,600 + 1,500 + 850 + 5,500
        // = 14,450; to remit 157,400 − 8,500 − 14,450 = 134,450.
        {"three rooms with a move-in and a move-out", FillThreeRooms, 157400, 8500, 14450, 134450},
        // Water fee 10 % of 2,400 + 1,245 = 364.5 → 364 (cut, the default rounding) replaces
        // what was entered;
        // "駐車料金の管理手数料" 700 keeps its amount; both are fees, not deductions.
        {"water and parking fees",
         [](CBuilding& b) {
             b.m_arrItems.Add(Item("水道料金の管理手数料", 0, 1, 10.0));
             b.m_arrOwnerSlips.Add(Slip("5月分 201", kMay, kJun, 0,
                                        {{"家賃", 50000, 0}, {"水道代", 2400, 0}, {"水道料金", 1245, 0}}));
             b.m_arrSettlements.Add(Slip("5月分の差引費用", kMay, kJun, 0,
                                         {{"水道料金の管理手数料", 99999, 0},
                                          {"駐車料金の管理手数料", 700, 70},
                                          {"草刈", 3000, 300}}));
         },
         53645, 364 + 770, 3300, 53645 - 1134 - 3300},
    };
    for (const Case& c : cases) {
        CBuilding b;
        c.fill(b);
        EXPECT_EQ(c.received, b.GetOpenReceiptsTotal()) << c.what;
        EXPECT_EQ(c.fee, b.CalcManagementFee(FALSE)) << c.what;
        EXPECT_EQ(c.deductions, b.GetDeductionTotal()) << c.what;
        EXPECT_EQ(c.remit, b.GetAmountToRemit()) << c.what;
    }
}

TEST_F(SettlementTest, BuildingFeeItemsCountOnlyWhenAsked) {
    CBuilding b;
    FillThreeRooms(b);
    b.m_arrItems.Add(Item("管理費", 2000));
    b.m_arrItems.Add(Item("清掃費", 2000));
    EXPECT_EQ(8500, b.CalcManagementFee(FALSE));
    EXPECT_EQ(10500, b.CalcManagementFee(TRUE));
}

// Remittance of the slips due by 10 June with the transfer option: the owner gets one
// request in FURIKOMI.LST; June's deduction slip, not yet due, stays open for next time.
TEST_F(SettlementTest, RemittanceOfDueSlipsQueuesTheTransferAndLeavesLaterDeductionsOpen) {
    TestSupport::Agency().m_env.m_dwOptions2 = ENV2_OWNER_TRANSFER_FB;
    CBuilding b;
    FillThreeRooms(b);
    b.m_owner.m_strName = "山田太郎";
    b.m_owner.m_strMgmtNo = "12";
    b.m_owner.m_account.m_strBankCode = "0005";
    b.m_owner.m_account.m_strBankKana = "ﾐﾂﾋﾞｼ";
    b.m_owner.m_account.m_strAccountNo = "7654321";
    b.m_owner.m_account.m_strHolderKana = "ﾔﾏﾀﾞ ﾀﾛｳ";
    b.m_arrSettlements.Add(Slip("2025年6月分の差引費用", kJun, CDate(2025, 7, 10), 0, {{"清掃費", 6000, 600}}));
    b.m_arrFeeSlips.Add(Slip("5月分 101", kMay, CDate(2025, 6, 10), 0, {{"仲介手数料", 10000, 1000}}));
    b.m_arrDeductionSlips.Add(Slip("広告料", kMay, CDate(2025, 6, 10), 0, {{"広告料", 2000, 200}}));

    b.CreateOwnerTransfer(CDate(2025, 6, 10), FALSE, FALSE);

    // Owner: 65,000 − 3,000 + 34,400 − 1,600 + 58,000 − 116,000 − 2,900 = 33,900, less May's
    // deductions 6,600 + 1,500 + 1,000 + 850 + 5,500 = 15,450 → 18,450.
    ASSERT_EQ(1, b.m_arrRemittances.GetSize());
    EXPECT_EQ(18450, b.m_arrRemittances[0]->m_nAmount);
    EXPECT_STREQ("5月分 101,5月分 102,5月分 103", b.m_arrRemittances[0]->m_strContent);
    // Agent: fee slip 11,000 − agent's deduction 2,200 = 8,800; June's deductions not taken.
    ASSERT_EQ(1, b.m_arrSettlementReceipts.GetSize());
    EXPECT_EQ(8800, b.m_arrSettlementReceipts[0]->m_nAmount);
    EXPECT_EQ(0, b.m_arrSettlements[1]->m_nState & kClosed);
    EXPECT_EQ(kClosed, b.m_arrSettlements[0]->m_nState & kClosed);
    EXPECT_NE(0u, b.m_dwFlags & RECORD_MODIFIED);
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
    EXPECT_NE(b.m_arrRemittances[0]->m_strBillNumbers, b.m_arrSettlementReceipts[0]->m_strBillNumbers);

    // What the transfer dialog of another PC reads.
    CFurikomiList other;
    ASSERT_TRUE(other.Load());
    ASSERT_EQ(1, other.m_arrData.GetSize());
    const CFurikomiData& r = *other.m_arrData[0];
    EXPECT_EQ(0, r.m_nState);
    EXPECT_EQ(12, r.m_nOwnerId);
    EXPECT_EQ(18450, r.m_nAmount);
    EXPECT_STREQ("山田太郎", r.m_strOwnerName);
    EXPECT_STREQ("ﾐﾂﾋﾞｼ", r.m_strBankKana);
    EXPECT_STREQ("7654321", r.m_strAccountNo);
    EXPECT_STREQ("12", r.m_strOwnerCode);
    EXPECT_STREQ("            ", r.m_strExtraCode);

    // Nothing open and due is left: a second remittance sends nothing.
    b.CreateOwnerTransfer(CDate(2025, 6, 10), FALSE, FALSE);
    EXPECT_EQ(0, b.m_arrRemittances[1]->m_nAmount);
    ASSERT_TRUE(other.ReloadIfChanged());
    EXPECT_EQ(1, other.m_arrData.GetSize());
}

TEST_F(SettlementTest, RemittingAllWithoutTransferOptionTellsTheAmount) {
    CBuilding b;
    FillThreeRooms(b);
    b.m_res.m_strBuildingName = "青葉荘";
    b.m_owner.m_strName = "山田太郎";
    b.CreateOwnerTransfer(CDate(2025, 6, 1), TRUE, FALSE);
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_STREQ("青葉荘のオーナー：山田太郎 に18,450円を送金済みにしました。",
                 AfxGetScriptedMessageBox().GetShown()[0].text);
    CFurikomiList other;
    ASSERT_TRUE(other.Load());
    EXPECT_EQ(0, other.m_arrData.GetSize());
}

// Slips of months up to 31 May close; a balance of 0 still flags the building for the
// caller's lock to write, so the closing is not lost. Nothing is written without the lock.
TEST_F(SettlementTest, PastSlipsAreClosedAndTheBuildingFlaggedEvenAtZeroBalance) {
    CBuilding b;
    b.m_nBuildingId = 0x2A;
    b.m_arrOwnerSlips.Add(Slip("5月分", CDate(2025, 5, 1), kJun, 0, {{"家賃", 5000, 0}}));
    b.m_arrSettlements.Add(Slip("5月分の差引費用", CDate(2025, 5, 1), kJun, 0, {{"清掃費", 5000, 0}}));
    b.m_arrOwnerSlips.Add(Slip("6月分", kJun, kJun, 0, {{"家賃", 7000, 0}}));
    b.m_arrOwnerSlips.Add(Slip("月なし", CDate(2025, 4, 0), kJun, 0, {{"家賃", 9000, 0}}));
    b.SetPastAsRemitted();
    EXPECT_EQ(kClosed, b.m_arrOwnerSlips[0]->m_nState & kClosed);
    EXPECT_EQ(kClosed, b.m_arrSettlements[0]->m_nState & kClosed);
    EXPECT_EQ(0, b.m_arrOwnerSlips[1]->m_nState & kClosed);
    EXPECT_EQ(0, b.m_arrOwnerSlips[2]->m_nState & kClosed);
    EXPECT_EQ(0, b.m_arrRemittances.GetSize());
    EXPECT_NE(0u, b.m_dwFlags & RECORD_MODIFIED);
    CFileStatus status;
    EXPECT_FALSE(CFile::GetStatus(BuildingFilePath(0x2A), status));
}

CItem* DeductionItem(const char* name, int amount, BYTE kind, BOOL addTax, const char* memo = "") {
    CItem* p = Item(name, amount);
    p->m_nKind = kind;
    p->m_bAddTax = addTax;
    p->m_strMemo = memo;
    return p;
}

CCust* Tenancy(CBuilding& b, DWORD id, const char* room, const char* tenant, CDate start,
               BOOL purifier) {
    CCust* p = new CCust;
    p->m_nCustId = id;
    p->m_res.m_strRoomNo = room;
    p->m_strName = tenant;
    p->m_dateStart = start;
    p->m_bPurifier = purifier;
    b.m_arrRooms.Add(new CRoom);
    b.m_arrTenants.Add(p);
    return p;
}

// Four rooms for May 2025 under the building's advance pay: 101 paid in full, 102 moved in on
// 16 May and not yet paid, 103 moved out on 20 May (key exchange charged to the owner), 104
// excluded from the cleaning charge by the item's memo.
TEST_F(SettlementTest, MonthOfFourRoomsSettlesWithAdvancePayAndEveryKindOfDeduction) {
    CBuilding b;
    b.m_bAdvancePayment = 1;
    b.m_res.m_strRemitDay = "10日";
    b.m_arrItems.Add(DeductionItem("管理手数料", 1000, 0, FALSE));
    // Per room, move-in month charged: 101 and 102 (103 vacant, 104 excluded) = 2 × 2,000.
    b.m_arrItems.Add(DeductionItem("清掃費", 2000, 6 | 0x80, TRUE, "104を除く"));
    // Per rental, move-out month charged: 101 and 103 (102's contract is after 1 May).
    b.m_arrItems.Add(DeductionItem("浄水器レンタル", 1500, 7 | 0x40, FALSE));
    b.m_arrItems.Add(DeductionItem("管理手数料の消費税", 0, 4, FALSE));

    CCust* p101 = Tenancy(b, 1, "101", "青木", CDate(2023, 4, 1), TRUE);
    CCust* p102 = Tenancy(b, 2, "102", "井上", CDate(2025, 5, 16), TRUE);
    CCust* p103 = Tenancy(b, 3, "103", "", CDate(2021, 2, 1), TRUE);
    p103->m_settlement.m_dateMoveOut = CDate(2025, 5, 20);
    Tenancy(b, 4, "104", "上田", CDate(2020, 1, 1), FALSE);
    const BYTE kPaid = CBillMonth::statePaid;
    p101->m_arrOwnerSlips.Add(Slip("5月分", kMay, CDate(2025, 5, 27), kPaid,
                                   {{"家賃", 60000, 0}, {"管理手数料", -3000, 0}}));
    p101->m_arrFeeSlips.Add(Slip("5月分", kMay, CDate(2025, 5, 27), kPaid, {{"管理手数料", 3000, 0}}));
    CBillMonth* pUnpaid = Slip("5月分", kMay, CDate(2025, 5, 27), 0,
                               {{"日割家賃", 32000, 0}, {"管理手数料", -1600, 0}});
    pUnpaid->m_strNumber = "00000102";
    p102->m_arrOwnerSlips.Add(pUnpaid);
    p103->m_arrOwnerSlips.Add(Slip("5月分", kMay, CDate(2025, 5, 27), kPaid,
                                   {{"家賃", 58000, 0},
                                    {"敷金返還", -116000, 0},
                                    {"鍵交換", -5500, 0},
                                    {"管理手数料", -2900, 0}}));

    b.MakeDeductions(CDate(2025, 6, 1), CDate(2025, 5, 1));
    b.MakeDeductions(CDate(2025, 6, 1), CDate(2025, 5, 1));
    ASSERT_EQ(1, b.m_arrSettlements.GetSize());
    const CBillMonth& d = *b.m_arrSettlements[0];
    EXPECT_STREQ("2025年5月分の差引費用", d.m_strTitle);
    EXPECT_EQ(CDate(2025, 6, 10).GetDayNumber(), d.m_dateDue.GetDayNumber());
    ASSERT_EQ(4, d.m_arrLines.GetSize());
    EXPECT_EQ(4000, d.m_arrLines[1]->m_nAmount);
    EXPECT_EQ(400, d.m_arrLines[1]->m_nTax);
    EXPECT_EQ(3000, d.m_arrLines[2]->m_nAmount);
    EXPECT_EQ(100, d.m_arrLines[3]->m_nAmount); // 10 % of the fee item alone, for now

    b.UpdateSettlement(FALSE);
    EXPECT_NE(0u, b.m_dwFlags & RECORD_MODIFIED);
    ASSERT_EQ(3, b.m_arrOwnerSlips.GetSize());
    EXPECT_STREQ("立替払い", b.m_arrOwnerSlips[1]->m_strNote);
    EXPECT_EQ(2, b.m_arrOwnerSlips[1]->m_nCustNo);
    EXPECT_EQ(CBillMonth::stateAdvanceSlip, p102->m_arrOwnerSlips[0]->m_nState);
    EXPECT_EQ(0, p101->m_arrOwnerSlips.GetSize());
    EXPECT_EQ(1, b.m_arrFeeSlips.GetSize());
    EXPECT_EQ(0, b.m_arrOwnerSlips[0]->m_nState); // paid bit cleared on the way in
    EXPECT_EQ(CDate(2025, 6, 10).GetDayNumber(), b.m_arrOwnerSlips[0]->m_dateDue.GetDayNumber());

    // Received 60,000 + 32,000 + 58,000 = 150,000 (the refund is not income);
    // fee 3,000 + 1,600 + 2,900 + 1,000 = 8,500, its tax 850 now;
    // deductions 4,400 + 3,000 + 850 + the key exchange 5,500 = 13,750;
    // to remit 150,000 − 8,500 − 13,750 = 127,750.
    EXPECT_EQ(150000, b.GetOpenReceiptsTotal());
    EXPECT_EQ(8500, b.CalcManagementFee(FALSE));
    EXPECT_EQ(13750, b.GetDeductionTotal());
    EXPECT_EQ(127750, b.GetAmountToRemit());
    EXPECT_EQ(850, d.m_arrLines[3]->m_nAmount);
    EXPECT_EQ(1000 + 4400 + 3000 + 850 + 5500, d.m_nTotal);

    // 102 pays: its own slip goes, the copy loses its advance mark; nothing is counted twice.
    p102->m_arrOwnerSlips[0]->m_nState |= kPaid;
    CObvention* pReceipt = new CObvention;
    pReceipt->m_strBillNumbers = "00000102";
    p102->m_arrReceipts.Add(pReceipt);
    b.UpdateSettlement(FALSE);
    EXPECT_EQ(0, p102->m_arrOwnerSlips.GetSize());
    EXPECT_EQ(3, b.m_arrOwnerSlips.GetSize());
    EXPECT_STREQ("", b.m_arrOwnerSlips[1]->m_strNote);
    EXPECT_EQ(127750, b.GetAmountToRemit());
}

TEST_F(SettlementTest, BrokerageOnlyBuildingGetsNoDeductionSlip) {
    CBuilding b;
    b.m_res.m_bBrokerageOnly = TRUE;
    b.m_arrItems.Add(DeductionItem("管理手数料", 1000, 0, FALSE));
    b.MakeDeductions(kJun, kMay);
    EXPECT_EQ(0, b.m_arrSettlements.GetSize());
}

} // namespace
