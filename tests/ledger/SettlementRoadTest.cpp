// A month of a three-room building on disk, settled and remitted the way the remittance tab
// does it: each building under its edit lock, re-read when locked and written on release.
// The clock stands at 2025-06-16; tax 10 %.
#include <gtest/gtest.h>

#include <memory>

#include "ledger/SendOwner.h"
#include "model/BuildingStore.h"
#include "model/Env.h"
#include "model/FurikomiList.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/store_ids.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/support/Slips.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

const DWORD kBuilding = 0x5F000420;
const DWORD k101 = 0x5F000421, k102 = 0x5F000422, k103 = 0x5F000423;
const BYTE kPaid = CBillMonth::statePaid;
const BYTE kClosed = CBillMonth::statePaid;

using TestSupport::MakeSlip;

class SettlementRoadTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        m_savedEnv = TestSupport::Agency().m_env;
        TestSupport::Agency().m_env.m_nBillNo = 1;
        TestSupport::Agency().m_env.m_nTaxRate = 10;
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
        TestSupport::Agency().m_env.m_dwOptions2 = ENV2_OWNER_TRANSFER_FB;
        TestSupport::Agency().GetFurikomiList().RemoveAll();
        Box().ClearShown();
        MakeBuilding(kBuilding, "メゾン青葉", "7",
                     {{k101, "101", "青木"}, {k102, "102", "井上"}, {k103, "103", "上田"}});
        // Every room's May rent slip is titled alike; 101 and 102 have paid, 103 not yet.
        EditTenancy(k101, [](CCust& c) {
            c.m_arrOwnerSlips.Add(MakeSlip("00000101", "5月分", CDate(2025, 5, 1), CDate(2025, 5, 27),
                                       kPaid, {{"家賃", 60000}, {"管理手数料", -3000}}));
            c.m_arrFeeSlips.Add(MakeSlip("00000101", "5月分の手数料他", CDate(2025, 5, 1),
                                     CDate(2025, 5, 27), kPaid, {{"管理手数料", 3000}}));
        });
        EditTenancy(k102, [](CCust& c) {
            c.m_arrOwnerSlips.Add(MakeSlip("00000102", "5月分", CDate(2025, 5, 1), CDate(2025, 5, 27),
                                       kPaid, {{"家賃", 50000}, {"管理手数料", -2500}}));
        });
        EditTenancy(k103, [](CCust& c) {
            c.m_arrOwnerSlips.Add(MakeSlip("00000103", "5月分", CDate(2025, 5, 1), CDate(2025, 5, 27),
                                       0, {{"家賃", 40000}}));
        });
        EditBuilding([](CBuilding& b) {
            b.m_res.m_strRemitDay = "10日";
            b.m_owner.m_strName = "青葉一郎";
            b.m_owner.m_strMgmtNo = "7";
            b.m_owner.m_account.m_strBankCode = "0005";
            b.m_owner.m_account.m_strAccountNo = "1234567";
            b.m_owner.m_account.m_strHolderKana = "ｱｵﾊﾞ ｲﾁﾛｳ";
            // May's deductions, due at the remittance; June's not due until July.
            b.m_arrSettlements.Add(MakeSlip("00000201", "2025年5月分の差引費用", CDate(2025, 5, 1),
                                        CDate(2025, 6, 10), 0, {{"清掃費", 4000}}));
            b.m_arrSettlements.Add(MakeSlip("00000202", "2025年6月分の差引費用", CDate(2025, 6, 1),
                                        CDate(2025, 7, 10), 0, {{"清掃費", 4000}}));
        });
        m_store.LoadAll();
        ASSERT_EQ(1, m_store.m_arrBuildings.GetSize());
    }
    void TearDown() override {
        TestSupport::Agency().m_env = m_savedEnv;
        TestSupport::Agency().GetFurikomiList().RemoveAll();
        StoreTest::Fixture::TearDown();
    }

    // What another PC does: read the record, change it, write it.
    void EditTenancy(DWORD nCustId, const std::function<void(CCust&)>& edit) {
        CCust cust;
        cust.m_nCustId = nCustId;
        ASSERT_TRUE(cust.LoadFromFile());
        edit(cust);
        ASSERT_TRUE(cust.SaveToFile());
    }
    void EditBuilding(const std::function<void(CBuilding&)>& edit) {
        CBuilding building;
        building.m_nBuildingId = kBuilding;
        ASSERT_EQ(1, building.Reload());
        edit(building);
        ASSERT_EQ(1, building.SaveToFile());
    }
    static CString BuildingName() {
        CString name;
        name.Format("%X.BLD", kBuilding);
        return name;
    }
    std::unique_ptr<CBuilding> OnDisk() {
        auto p = std::make_unique<CBuilding>();
        p->m_nBuildingId = kBuilding;
        EXPECT_EQ(1, p->Reload());
        return p;
    }

    CBuildingStore m_store;
    CEnv m_savedEnv;
};

TEST_F(SettlementRoadTest, PaidSlipsMoveThenTheRemittanceClosesEachRoomsSlipAndQueuesTheTransfer) {
    ASSERT_TRUE(UpdateSettlementIn(m_store, 0, TRUE));
    {
        auto b = OnDisk();
        ASSERT_EQ(2, b->m_arrOwnerSlips.GetSize()); // 103 has not paid
        EXPECT_EQ(1, b->m_arrFeeSlips.GetSize());
        // Received 110,000, fee 5,500, deductions 8,000 (June's is open too).
        EXPECT_EQ(110000 - 5500 - 8000, b->GetAmountToRemit());
        EXPECT_TRUE(LockIsFree(BuildingName()));
    }
    // 101's tenancy was written without its slips under its own lock.
    CCust cust;
    cust.m_nCustId = k101;
    ASSERT_TRUE(cust.LoadFromFile());
    EXPECT_EQ(0, cust.m_arrOwnerSlips.GetSize());
    EXPECT_EQ(0, cust.m_arrFeeSlips.GetSize());

    // Another PC edits the building after this PC read it: its deduction is not lost.
    EditBuilding([](CBuilding& b) { b.m_arrSettlements[0]->m_arrLines[0]->m_nAmount = 4500; });
    EXPECT_EQ(1, RemitBuildings(m_store, {0}, CDate(2025, 6, 10)));
    EXPECT_TRUE(LockIsFree(BuildingName()));

    auto b = OnDisk();
    // The tab remits every open slip: owner 60,000 − 3,000 + 50,000 − 2,500 less the
    // deductions of May 4,500 and June 4,000 = 96,000.
    ASSERT_EQ(1, b->m_arrRemittances.GetSize());
    const CObvention& remittance = *b->m_arrRemittances[0];
    EXPECT_EQ(96000, remittance.m_nAmount);
    EXPECT_STREQ("5月分", remittance.m_strContent); // one title for two rooms
    EXPECT_STREQ("00000101,00000102,00000201,00000202", remittance.m_strClosedSlips);
    EXPECT_EQ(CDate(2025, 6, 10).GetDayNumber(), remittance.m_dateReceived.GetDayNumber());
    ASSERT_EQ(1, b->m_arrSettlementReceipts.GetSize());
    EXPECT_EQ(3000, b->m_arrSettlementReceipts[0]->m_nAmount);
    EXPECT_STREQ("00000101", b->m_arrSettlementReceipts[0]->m_strClosedSlips);
    EXPECT_EQ(0, b->GetOpenReceiptsTotal() + b->GetDeductionTotal());

    // What reads the remittance counts both rooms' rent, each once.
    CClosedSlips closed;
    closed.Add(remittance);
    int nRent = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (INT_PTR i = 0; i < b->m_arrOwnerSlips.GetSize(); ++i)
            if (closed.Claim(b->m_arrOwnerSlips[i]->m_strNumber, b->m_arrOwnerSlips[i]->m_strTitle))
                nRent += b->m_arrOwnerSlips[i]->GetTotal(CBillMonth::totalAll);
    EXPECT_EQ(60000 - 3000 + 50000 - 2500, nRent);

    // The transfer list another PC's transfer dialog reads.
    CFurikomiList list;
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(1, list.m_arrData.GetSize());
    EXPECT_EQ(96000, list.m_arrData[0]->m_nAmount);
    EXPECT_EQ(7, list.m_arrData[0]->m_nOwnerId);
    EXPECT_STREQ("ｱｵﾊﾞ ｲﾁﾛｳ", list.m_arrData[0]->m_strHolderKana);
    EXPECT_TRUE(Messages().empty());
    TestSupport::SaveArtifact(OsFile(BuildingName()), "bld");
}

// Closing past months under the lock: May's slips close and the building is written even
// though the balance is 0; June's stay open.
TEST_F(SettlementRoadTest, PastMonthsCloseUnderTheLockAndAreWrittenAtZeroBalance) {
    EditBuilding([](CBuilding& b) {
        b.m_arrOwnerSlips.Add(
            MakeSlip("00000301", "5月分", CDate(2025, 5, 1), CDate(2025, 6, 10), 0, {{"家賃", 4000}}));
    });
    m_store.LoadAll();
    EXPECT_EQ(1, SetPastAsRemittedIn(m_store, {0}));
    auto b = OnDisk();
    EXPECT_EQ(kClosed, b->m_arrOwnerSlips[0]->m_nState & kClosed);
    EXPECT_EQ(kClosed, b->m_arrSettlements[0]->m_nState & kClosed);
    EXPECT_EQ(0, b->m_arrSettlements[1]->m_nState & kClosed);
    EXPECT_EQ(0, b->m_arrRemittances.GetSize());
    EXPECT_TRUE(LockIsFree(BuildingName()));
}

// A building another PC holds: the busy prompt is cancelled, the building is skipped and
// nothing is queued.
TEST_F(SettlementRoadTest, BuildingHeldElsewhereIsSkipped) {
    StoreTest::CPeer other([&](StoreTest::CPeer& self) {
        CBuildingStore store;
        store.LoadAll();
        self.Tell(store.LockBuilding(0, TRUE, FALSE) ? 'L' : 'F');
        self.Hear();
        store.UnlockBuilding(store.m_arrBuildings[0]);
    });
    ASSERT_EQ('L', other.Hear());
    AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [](CDialog& d) { d.EndDialog(IDCANCEL); });
    EXPECT_EQ(0, RemitBuildings(m_store, {0}, CDate(2025, 6, 10)));
    other.Tell('x');
    other.Exit();
    EXPECT_EQ(0, OnDisk()->m_arrRemittances.GetSize());
    CFurikomiList list;
    ASSERT_TRUE(list.Load());
    EXPECT_EQ(0, list.m_arrData.GetSize());
}

} // namespace
