// The move-out road over the orders a clerk takes, each as the program is started on the day
// after the move-out and again a month later: the room emptied for the next tenant, no bill
// after the move-out month, the settlement kept until ARCHIVE.CUT holds the ledger, and the
// room vacant to the listing and to the vacancy search. 201 鈴木太郎 leaves on 2025-07-20; the
// clerk works on 2025-07-10.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ledger/MoveOutStatement.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/CustArchive.h"
#include "model/DailyTrial.h"
#include "model/DateText.h"
#include "net/ListingTexts.h"
#include "platform/core/Clock.h"
#include "search/SearchCond.h"
#include "search/SearchEval.h"
#include "tests/ledger/LedgerFixture.h"

namespace {

using ledgertest::MakeItem;

const DWORD kStageMask = 0x0F000000;
const DWORD kCustId = 0x201;

__time64_t At(const char* text) {
    __time64_t t = 0;
    EXPECT_TRUE(Clock::ParseLocal(text, &t)) << text;
    return t;
}

CDate Today() {
    CDate d;
    d.SetToday();
    return d;
}

int MonthOrdinal(const CDate& d) {
    return d.m_nYear * 12 + d.m_nMonth;
}

enum Order {
    confirmPayNextDay,   // confirmed and paid on the same visit
    payBeforeMoveOut,    // paid days later, before the move-out date, the room seen between
    forwardingName,      // the settlement goes to 鈴木一郎, and is not paid yet
    confirmThenWithdraw, // confirmed, then withdrawn: the tenant stays
    anotherPcHolds,      // the day's first run is a trial on a copy another PC holds
    paidByEarlierVersion // paid, and stored with the flag cleared as an earlier version did
};

struct Case {
    const char* what;
    Order order;
    bool vacant;         // emptied for the next tenant
    bool settlementOpen; // the settlement stays on the emptied record, to be paid
};

class MoveOutRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedDir = TestSupport::Agency().m_strDataDir;
        m_savedEnv = TestSupport::Agency().m_env;
        TestSupport::Agency().m_env.m_nBillNo = 1;
        TestSupport::Agency().m_env.m_nTaxRate = 10;
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
        TestSupport::Agency().m_env.m_dwOptions2 = 0;
        TestSupport::Agency().GetCustArchive().RemoveAll();
        AfxGetScriptedMessageBox().ClearShown();
        Clock::Freeze(At("2025-07-10 10:00"));
        MakeRoom();
    }
    // The building with room 201 and its tenancy in the cache, made anew for each case.
    void MakeRoom() {
        m_store.RemoveAll();
        TestSupport::Agency().GetCustArchive().RemoveAll();
        // A data folder of its own: ARCHIVE.CUT starts empty.
        TestSupport::Agency().m_strDataDir = ProgramPath(TestSupport::MakeTempSubdir("road"));
        Clock::Freeze(At("2025-07-10 10:00"));
        m_pBuilding = new CBuilding;
        m_pBuilding->m_nBuildingId = 0x7;
        m_pBuilding->m_res.m_strBuildingName = "メゾン青葉";
        m_pBuilding->m_res.m_strRemitDay = "10日";
        m_store.m_arrBuildings.Add(m_pBuilding);
        CRoom* pRoom = new CRoom;
        pRoom->m_nCustId = kCustId;
        pRoom->m_strRoomNo = "201";
        pRoom->m_strName = "鈴木太郎";
        m_pBuilding->m_arrRooms.Add(pRoom);

        CCust* p = new CCust;
        p->m_nCustId = kCustId;
        p->m_strName = "鈴木太郎";
        p->m_bContracted = TRUE;
        p->m_strContractDate = "2024/7/20";
        p->m_dateStart = CDate(2024, 8, 1);
        p->m_dateEnd = CDate(2026, 7, 31);
        p->m_dateMoveIn = CDate(2024, 8, 1);
        p->m_nOwnerHeld = 100000; // the deposit
        p->m_res.m_strBuildingName = "メゾン青葉";
        p->m_res.m_strRoomNo = "201";
        p->m_res.m_strPropertyKind = "アパート";
        p->m_res.m_strBillIssueDay = "1日";
        p->m_res.m_strRemitDay = "10日";
        p->m_res.m_strContractPeriod = "2年";
        DeleteRecords(p->m_res.m_arrMonthlyItems);
        p->m_res.m_arrMonthlyItems.Add(MakeItem("賃貸料", 50000, CItem::natureToOwner, 1, 5.0));
        p->m_res.m_arrMonthlyItems.Add(MakeItem("共益費", 3000, CItem::natureToOwner));
        m_pBuilding->m_arrTenants.Add(p);
        m_pCust = p;

        s_pBuilding = m_pBuilding;
        CCust::s_pfnFindBuilding = [](const CCust&) { return s_pBuilding; };
        CCust::s_pfnLockBuilding = [](const CCust&) { return s_pBuilding; };
        CCust::s_pfnUnlockBuilding = [](CBuilding* pBuilding) {
            pBuilding->m_dwFlags &= ~RECORD_MODIFIED;
        };
    }
    void TearDown() override {
        s_pBuilding = nullptr;
        TestSupport::Agency().GetCustArchive().RemoveAll();
        TestSupport::Agency().m_strDataDir = m_savedDir;
        TestSupport::Agency().m_env = m_savedEnv;
        Clock::Freeze(TestSupport::DefaultNow());
    }

    // July is billed by the day's update and paid at once.
    void BillAndPayJuly() {
        CCust& c = *m_pCust;
        c.RunDailyUpdate(nullptr);
        const CBillMonth* pJuly = c.FindBillOfMonth(Today());
        ASSERT_NE(nullptr, pJuly);
        c.ApplyPayment(Today(), pJuly->GetTotal(CBillMonth::totalAll), CObvention::methodInPerson,
                       "", "", FALSE);
    }
    // As the move-out page does it: the date typed (the statement is built), the contact
    // typed, the confirmation ticked.
    void Confirm(const char* contact) {
        CCust& c = *m_pCust;
        CMoveOutStatement statement(c);
        MOVEOUT_TERMS terms;
        terms.dateMoveOut = CDate(2025, 7, 20);
        terms.bRefundProRata = TRUE;
        ASSERT_TRUE(statement.BuildRows(terms, Today()));
        c.m_settlement.m_strName = contact;
        c.m_settlement.m_dateMoveOut = terms.dateMoveOut;
        c.m_settlement.m_bRefundProRata = TRUE;
        c.m_nMoveOut = 1;
        statement.TakeSnapshot();
        statement.ConfirmCancellation();
    }
    void Pay() {
        CMoveOutStatement(*m_pCust).CompletePayment();
        m_pCust->m_settlement.m_bPaid = TRUE;
    }
    // The owner settlement takes the paid slips (the move-out's among them) into the
    // building, as its run on the statement day does.
    void SettleIntoBuilding() {
        CCust& c = *m_pCust;
        CBillMonthArray* from[2] = {&c.m_arrOwnerSlips, &c.m_arrFeeSlips};
        CBillMonthArray* to[2] = {&m_pBuilding->m_arrOwnerSlips, &m_pBuilding->m_arrFeeSlips};
        for (int l = 0; l < 2; ++l) {
            for (INT_PTR i = from[l]->GetSize() - 1; i >= 0; --i) {
                CBillMonth* p = from[l]->GetAt(i);
                if (!(p->m_nState & CBillMonth::statePaid))
                    continue;
                from[l]->RemoveAt(i);
                to[l]->Add(p);
            }
        }
    }

    void TakeOrder(Order order) {
        CCust& c = *m_pCust;
        BillAndPayJuly();
        switch (order) {
        case confirmPayNextDay:
        case anotherPcHolds:
            Confirm("鈴木太郎");
            Pay();
            break;
        case payBeforeMoveOut:
            Confirm("鈴木太郎");
            Clock::Freeze(At("2025-07-15 09:00"));
            c.RunDailyUpdate(nullptr);
            Pay();
            Clock::Freeze(At("2025-07-18 09:00"));
            c.RunDailyUpdate(nullptr);
            break;
        case forwardingName:
            Confirm("鈴木一郎");
            break;
        case confirmThenWithdraw:
            Confirm("鈴木太郎");
            CMoveOutStatement(c).WithdrawCancellation();
            break;
        case paidByEarlierVersion:
            Confirm("鈴木太郎");
            Pay();
            c.m_nMoveOut = 0;
            break;
        }
        SettleIntoBuilding();
        // (The file an earlier version left is met first by the start on the day after.)
        if (order != confirmThenWithdraw && order != paidByEarlierVersion) {
            // Before its date the move-out only waits: the tenant, the settlement and its
            // rows all stay, paid or not.
            Clock::Freeze(At("2025-07-19 09:00"));
            c.RunDailyUpdate(nullptr);
            EXPECT_TRUE(c.IsMoveOutConfirmed());
            EXPECT_EQ(CString("鈴木太郎"), c.m_strName);
            EXPECT_NE(0, c.m_settlement.m_arrItems.GetSize());
            EXPECT_EQ(order != forwardingName, c.m_settlement.m_bPaid != FALSE);
            EXPECT_EQ(5, static_cast<int>((c.m_dwFlags & kStageMask) >> 24));
        }
    }

    bool FoundVacant() {
        CSearchCond cond;
        cond.m_nKind = CSearchCond::kindVacant;
        cond.m_strBuildingType = "全て";
        CSearchEval eval(cond, m_store);
        EXPECT_TRUE(eval.Prepare());
        eval.Run();
        return (m_pCust->m_dwFlags & hitTenant) != 0;
    }

    // Every bill of the tenancy, on the record and in ARCHIVE.CUT as read back from the file.
    int LatestBilledMonth(const CCustArchive& archive) const {
        int nLatest = 0;
        auto take = [&nLatest](const CBillMonthArray& bills) {
            for (INT_PTR i = 0; i < bills.GetSize(); ++i)
                nLatest = std::max(nLatest, MonthOrdinal(bills[i]->m_dateMonth));
        };
        take(m_pCust->m_arrBills);
        for (INT_PTR i = 0; i < archive.m_arrCusts.GetSize(); ++i)
            if (archive.m_arrCusts[i]->m_nCustId == kCustId)
                take(archive.m_arrCusts[i]->m_arrBills);
        return nLatest;
    }

    static CBuilding* s_pBuilding;
    ledgertest::BuildingHooks m_hooks;
    CBuildingStore m_store;
    CBuilding* m_pBuilding = nullptr;
    CCust* m_pCust = nullptr;
    CString m_savedDir;
    CEnv m_savedEnv;
};

CBuilding* MoveOutRoadTest::s_pBuilding = nullptr;

const Case kCases[] = {
    {"confirm, pay, the day after", confirmPayNextDay, true, false},
    {"paid before the move-out date", payBeforeMoveOut, true, false},
    {"a forwarding name unlike the tenant's", forwardingName, true, true},
    {"confirmed, then withdrawn", confirmThenWithdraw, false, false},
    {"a tenancy another PC holds", anotherPcHolds, true, false},
    {"paid, the flag cleared by an earlier version", paidByEarlierVersion, true, false},
};

TEST_F(MoveOutRoadTest, EachOrderEndsWithTheRoomVacantAndNothingBilledAfterTheMoveOut) {
    for (const Case& c : kCases) {
        for (const char* start : {"2025-07-21 09:00", "2025-08-21 09:00"}) {
            SCOPED_TRACE(std::string(c.what) + ", started " + start);
            MakeRoom();
            TakeOrder(c.order);
            CCust& cust = *m_pCust;
            Clock::Freeze(At(start));
            CString strLog;
            if (c.order == anotherPcHolds) {
                // The trial leaves the archive and the emptying to the run under the lock.
                CDailyTrial trial(cust);
                cust.RunDailyUpdate(&strLog);
                EXPECT_TRUE(trial.LeftWork());
                EXPECT_EQ(CString("鈴木太郎"), cust.m_strName);
                EXPECT_EQ(0, TestSupport::Agency().GetCustArchive().m_arrCusts.GetSize());
            }
            cust.RunDailyUpdate(&strLog);
            EXPECT_TRUE(strLog.IsEmpty()) << CStringToUtf8(strLog);
            const int nStage = static_cast<int>((cust.m_dwFlags & kStageMask) >> 24);

            CCustArchive archive;
            ASSERT_TRUE(archive.Load());
            if (!c.vacant) {
                EXPECT_EQ(CString("鈴木太郎"), cust.m_strName);
                EXPECT_FALSE(cust.IsMoveOutConfirmed());
                EXPECT_EQ(0, archive.m_arrCusts.GetSize());
                EXPECT_EQ(MonthOrdinal(Today()), LatestBilledMonth(archive)); // still billed
                EXPECT_FALSE(FoundVacant());
                continue;
            }
            EXPECT_TRUE(cust.m_strName.IsEmpty());
            EXPECT_FALSE(cust.m_bContracted);
            EXPECT_EQ(0, cust.m_arrBills.GetSize());
            // ARCHIVE.CUT holds the ledger: July's bill and its payment.
            ASSERT_EQ(1, archive.m_arrCusts.GetSize());
            EXPECT_EQ(kCustId, archive.m_arrCusts[0]->m_nCustId);
            EXPECT_EQ(1, archive.m_arrCusts[0]->m_arrBills.GetSize());
            EXPECT_LE(1, archive.m_arrCusts[0]->m_arrReceipts.GetSize());
            EXPECT_EQ(MonthOrdinal(CDate(2025, 7, 1)), LatestBilledMonth(archive));
            if (c.settlementOpen) {
                // Still to be paid to the forwarding contact: kept with its rows.
                EXPECT_EQ(5, nStage);
                EXPECT_TRUE(cust.IsMoveOutConfirmed());
                EXPECT_EQ(CString("鈴木一郎"), cust.m_settlement.m_strName);
                EXPECT_NE(0, cust.m_settlement.m_arrItems.GetSize());
            } else {
                // Paid: emptied with the record, after the archive held its ledger.
                EXPECT_EQ(0, nStage);
                EXPECT_FALSE(cust.IsMoveOutConfirmed());
                EXPECT_EQ(0, cust.m_nMoveOut);
                EXPECT_EQ(0, cust.m_settlement.m_arrItems.GetSize());
            }
            EXPECT_TRUE(IsListingCandidate(cust));
            EXPECT_EQ(CString("即入居可"), ListingAvailableDate(cust));
            EXPECT_TRUE(FoundVacant());
        }
    }
}

// The leaving tenant is recognised by the confirmation alone: the forwarding contact's name
// decides nothing, and a settlement left by an earlier tenant does not make the next one leave.
TEST_F(MoveOutRoadTest, TheConfirmationAloneSaysWhoIsLeaving) {
    CCust& c = *m_pCust;
    const struct {
        const char* what;
        BYTE flag;
        const char* contact;
        BOOL paid;
        bool items;
        CDate moveOut;
        bool confirmed;
    } cases[] = {
        {"confirmed, the contact the tenant", 1, "鈴木太郎", FALSE, true, CDate(2025, 7, 20), true},
        {"confirmed, another contact", 1, "鈴木一郎", FALSE, true, CDate(2025, 7, 20), true},
        {"confirmed, no contact", 1, "", FALSE, false, CDate(2025, 7, 20), true},
        {"the contact typed, not confirmed", 0, "鈴木太郎", FALSE, true, CDate(2025, 7, 20), false},
        {"paid, the flag cleared", 0, "鈴木一郎", TRUE, true, CDate(2025, 7, 20), true},
        {"paid without rows", 0, "鈴木一郎", TRUE, false, CDate(2025, 7, 20), false},
        {"an earlier tenant's, before this one moved in", 1, "佐藤花子", FALSE, true,
         CDate(2024, 7, 31), false},
        {"an earlier tenant's, paid", 0, "佐藤花子", TRUE, true, CDate(2024, 7, 31), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        c.m_nMoveOut = k.flag;
        c.m_settlement.Clear();
        c.m_settlement.m_strName = k.contact;
        c.m_settlement.m_bPaid = k.paid;
        c.m_settlement.m_dateMoveOut = k.moveOut;
        if (k.items)
            c.m_settlement.m_arrItems.Add(MakeItem("敷金", 100000, CItem::natureToOwner));
        EXPECT_EQ(k.confirmed, c.IsMoveOutConfirmed() != FALSE);
        EXPECT_EQ(k.confirmed, c.IsTenantLeaving() != FALSE);
        EXPECT_EQ(k.confirmed && k.paid, c.IsSettlementPaid() != FALSE);
        // Listed as moving out, free from the move-out date, exactly when it is confirmed.
        const CString strMoveOut = FormatDateText(k.moveOut, FALSE); // its buffer is reused
        EXPECT_EQ(k.confirmed, ListingAvailableDate(c) == strMoveOut)
            << CStringToUtf8(ListingAvailableDate(c));
        c.m_dwFlags &= ~RECORD_MODIFIED;
        EXPECT_EQ(k.confirmed && !k.flag, c.RecoverMoveOutFlag() != FALSE);
        EXPECT_EQ(k.confirmed && !k.flag, (c.m_dwFlags & RECORD_MODIFIED) != 0);
    }
}

} // namespace
