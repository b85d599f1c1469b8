// Slips that move from tenancies into their building (the settlement, the posting of a
// bank's result and the remittance tab's settlement before remitting), with the program
// killed after a write, or a write of the building failing: no slip is lost, and once the
// next settlement has run every slip is in exactly one file, the money summed over the
// building and its tenancies the same as before.
//
// The kills come from the record writer's test seam; the random ones from a seeded
// generator whose seed is printed with every failure (TAVELIN_KILL_SEED=<seed> replays it).
// TAVELIN_LEDGER_KILLS=<n> sets their number (100; bench/ledger-kills runs 1,000).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>

#include "bank/ResultPoster.h"
#include "ledger/SendOwner.h"
#include "model/RecordList.h"
#include "platform/io/RecordWrite.h"
#include "tests/bank/DebitRunFixture.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

const DWORD kAoba = 0x62000010;
const DWORD kA = 0x62000011, kB = 0x62000012, kC = 0x62000013, kD = 0x62000014;
const BYTE kPaid = CBillMonth::statePaid;

// Which rooms have paid before the run, which pay through the bank's result, and who
// advances the rent to the owner.
struct Scenario {
    bool bAPaid = true;        // 101 paid June before the run
    bool bPostB = true;        // the bank's result pays 102
    bool bPostC = true;        // ... and 103
    bool bRoomAdvanceC = true; // 103's rent is advanced to the owner
    bool bBuildingAdvance = false;
};

// A slip as the test tells them apart: list, tenancy, number.
typedef std::tuple<char, DWORD, std::string> SlipId;

class MoneyMoveKillTest : public BankRun::KillFixture {
protected:
    MoneyMoveKillTest() : KillFixture("moneykill") {}

    // A fresh folder: the building of four rooms with June's bills (5 % management fee, so
    // each owner slip has its fee slip), the bank's result file, the store loaded.
    void Make(const Scenario& s) {
        m_store.RemoveAll();
        std::filesystem::remove_all(m_osData);
        std::filesystem::create_directories(m_osData + "/BACKUP");
        auto edit = [&s](CCust& cust) {
            CItem* pRent = cust.m_res.m_arrMonthlyItems[0];
            pRent->m_nFeeMode = 1;
            pRent->m_dRatio = 5.0;
            DeleteRecords(cust.m_arrBills);
            DeleteRecords(cust.m_arrOwnerSlips);
            DeleteRecords(cust.m_arrFeeSlips);
            CString strNumber;
            strNumber.Format("%08lu", static_cast<unsigned long>(cust.m_nCustId & 0xFFFF));
            CBillMonth* pBill = AddBill(cust, strNumber, CDate(2025, 6, 1), CDate(2025, 6, 27));
            if (cust.m_nCustId == kA && s.bAPaid) {
                pBill->m_nState |= kPaid;
                cust.m_arrOwnerSlips[0]->m_nState |= kPaid;
                cust.m_arrFeeSlips[0]->m_nState |= kPaid;
            }
            cust.m_bAdvance = cust.m_nCustId == kC && s.bRoomAdvanceC;
        };
        WriteBuilding(kAoba, "青葉荘",
                      {{kA, "101", "青木一", "ｱｵｷ ﾊｼﾞﾒ", "0005", "11", 80000},
                       {kB, "102", "井上二", "ｲﾉｳｴ ｼﾞﾛｳ", "0005", "12", 60000},
                       {kC, "103", "上田三", "ｳｴﾀﾞ ｻﾌﾞﾛｳ", "0005", "13", 50000},
                       {kD, "104", "江藤四", "ｴﾄｳ ｼﾛｳ", "0005", "14", 40000}},
                      edit);
        if (s.bBuildingAdvance) {
            CBuilding building;
            building.m_nBuildingId = kAoba;
            ASSERT_EQ(1, building.Reload());
            building.m_bAdvancePayment = 1;
            ASSERT_EQ(1, building.SaveToFile());
        }
        WriteResult(s);
        LoadStore();
        ASSERT_EQ(1, m_store.m_arrBuildings.GetSize());
    }

    void WriteResult(const Scenario& s) {
        CFbFile file;
        file.m_bRead = TRUE;
        BankRun::SetDebitResultHeader(file.m_header, CDate(2025, 6, 27));
        struct {
            bool bPay;
            const char* name;
            const char* code;
            int amount;
        } records[] = {{s.bPostB, "ｲﾉｳｴ ｼﾞﾛｳ", "0000000012", 60000},
                       {s.bPostC, "ｳｴﾀﾞ ｻﾌﾞﾛｳ", "0000000013", 50000},
                       {false, "ｴﾄｳ ｼﾛｳ", "0000000014", 40000}};
        int nOk = 0, nFailed = 0;
        for (const auto& r : records) {
            CFbDataRecord* p = new CFbDataRecord;
            p->m_strBankCode = "0005";
            p->m_strBankName = "ﾐﾂﾋﾞｼ";
            p->m_strBranchCode = "001";
            p->m_strBranchName = "ﾎﾝﾃﾝ";
            p->m_nAccountType = 1;
            p->m_strAccountNumber = "1111111";
            p->m_strName = r.name;
            p->m_nAmount = r.amount;
            p->m_strCustomerCode1 = "0000000000";
            p->m_strCustomerCode2 = r.code;
            p->m_nResult = r.bPay ? 0 : 1; // 1: the account lacked the money
            p->m_strPosted = " ";
            file.m_arrRecords.Add(p);
            (r.bPay ? nOk : nFailed) += 1;
        }
        file.m_trailer.m_nSuccessCount = nOk;
        file.m_trailer.m_nFailureCount = nFailed;
        ASSERT_TRUE(file.Write(ResultPath(), FALSE, 0, 1000));
    }
    CString ResultPath() const { return ProgramPath(m_osFb) + "\\R.TXT"; }

    // What the program does over the month: the settlement after the room menu, the
    // posting of the bank's result (which settles again), and the remittance tab's
    // settlement followed by the remittance.
    void RunLedgerOperations(CBuildingStore& store) {
        UpdateSettlementIn(store, 0, TRUE);
        CBankResult result;
        if (result.Load(ResultPath(), nullptr))
            CResultPoster(store, result, FALSE).Post();
        UpdateSettlementIn(store, 0, TRUE);
        RemitBuildings(store, {0}, CDate(2025, 7, 10));
    }

    struct Ledger {
        long long nMoney = 0;   // each slip counted once, where it belongs
        int nLeftovers = 0;     // tenancy slips the building holds too
        std::set<SlipId> slips; // every slip in either file
    };
    // The two kinds of file as any PC reads them now. A tenancy's slip that the building
    // holds too (same tenancy, number and month) counts in the building: it was moved, or
    // it is an advance's copy; the tenancy's own is a leftover unless it carries the
    // advance mark.
    Ledger OnDisk() {
        Ledger ledger;
        CBuilding building;
        building.m_nBuildingId = kAoba;
        EXPECT_EQ(1, building.Reload());
        std::set<std::tuple<char, DWORD, std::string, int>> held;
        for (char list : {'O', 'F'}) {
            const CBillMonthArray& slips =
                list == 'O' ? building.m_arrOwnerSlips : building.m_arrFeeSlips;
            for (INT_PTR i = 0; i < slips.GetSize(); ++i) {
                const CBillMonth& slip = *slips[i];
                ledger.nMoney += slip.GetTotal(CBillMonth::totalAll);
                const DWORD nCust = static_cast<DWORD>(slip.m_nCustNo);
                held.insert({list, nCust, (LPCSTR)slip.m_strNumber,
                             slip.m_dateMonth.m_nYear * 100 + slip.m_dateMonth.m_nMonth});
                ledger.slips.insert({list, nCust, (LPCSTR)slip.m_strNumber});
            }
        }
        for (DWORD id : {kA, kB, kC, kD}) {
            CCust cust;
            cust.m_nCustId = id;
            EXPECT_TRUE(cust.LoadFromFile());
            for (char list : {'O', 'F'}) {
                const CBillMonthArray& slips =
                    list == 'O' ? cust.m_arrOwnerSlips : cust.m_arrFeeSlips;
                for (INT_PTR i = 0; i < slips.GetSize(); ++i) {
                    const CBillMonth& slip = *slips[i];
                    ledger.slips.insert({list, id, (LPCSTR)slip.m_strNumber});
                    if (held.count({list, id, (LPCSTR)slip.m_strNumber,
                                    slip.m_dateMonth.m_nYear * 100 + slip.m_dateMonth.m_nMonth})) {
                        ledger.nLeftovers += !(slip.m_nState & CBillMonth::stateAdvanceSlip);
                        continue;
                    }
                    ledger.nMoney += slip.GetTotal(CBillMonth::totalAll);
                }
            }
        }
        return ledger;
    }

    // After an interrupted run: nothing lost; then the next settlement leaves every slip in
    // exactly one file, with the money of before.
    void ExpectNothingLost(const Ledger& before, const char* what) {
        SCOPED_TRACE(what);
        const Ledger now = OnDisk();
        EXPECT_EQ(before.nMoney, now.nMoney);
        for (const SlipId& id : before.slips)
            EXPECT_TRUE(now.slips.count(id))
                << "slip " << std::get<0>(id) << " " << std::hex << std::get<1>(id) << " "
                << std::get<2>(id) << " is in neither file";
        AfxGetScriptedMessageBox().ClearShown();
        CBuildingStore store;
        store.LoadAll();
        for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b)
            store.LockBuilding(b, FALSE, FALSE);
        ASSERT_TRUE(UpdateSettlementIn(store, 0, TRUE));
        const Ledger completed = OnDisk();
        EXPECT_EQ(before.nMoney, completed.nMoney);
        EXPECT_EQ(0, completed.nLeftovers);
        EXPECT_EQ(before.slips, completed.slips);
        EXPECT_FALSE(Exists(m_osData + "/" + BuildingName() + ".new"));
    }

    static std::string BuildingName() {
        char name[16];
        snprintf(name, sizeof name, "%lX.BLD", static_cast<unsigned long>(kAoba));
        return name;
    }

    // Runs the month in another process that dies at write nWrite's step nStep (0: never);
    // returns how many writes it made when it was not killed.
    int RunKilledAt(int nWrite, int nStep) {
        s_nKillAt = nWrite;
        s_nKillStep = nStep;
        StoreTest::CPeer peer([this](StoreTest::CPeer&) {
            s_nWrites = 0;
            g_pfnRecordWriteStep = [](LPCSTR, int nStep) {
                if (nStep == recordWriteDone)
                    ++s_nWrites;
                if (s_nKillAt > 0 && s_nWrites + (nStep == recordWriteDone ? 0 : 1) == s_nKillAt &&
                    nStep == s_nKillStep)
                    _exit(77);
            };
            RunLedgerOperations(m_store);
            _exit(s_nWrites < 77 ? s_nWrites : 76);
        });
        return peer.Exit();
    }

    // Kills at every write's given step of one scenario; the number of writes.
    int KillAtEveryWrite(const Scenario& s, int nStep) {
        Make(s);
        const Ledger before = OnDisk();
        const int nWrites = RunKilledAt(0, 0);
        EXPECT_GT(nWrites, 4);
        EXPECT_LT(nWrites, 76);
        for (int k = 1; k <= nWrites && !HasFailure(); ++k) {
            Make(s);
            EXPECT_EQ(77, RunKilledAt(k, nStep));
            ExpectNothingLost(before, ("killed at write " + std::to_string(k)).c_str());
        }
        return nWrites;
    }

    static int s_nWrites, s_nKillAt, s_nKillStep;
};

int MoneyMoveKillTest::s_nWrites = 0;
int MoneyMoveKillTest::s_nKillAt = 0;
int MoneyMoveKillTest::s_nKillStep = 0;

// The month run whole: 101's paid slips and 102's (paid through the bank) are in the
// building, 103's advance copies too while 103's own slips went once it paid; 104's stay.
TEST_F(MoneyMoveKillTest, TheMonthRunWholeMovesEachSlipOnce) {
    Make(Scenario());
    const Ledger before = OnDisk();
    EXPECT_EQ(80000 + 60000 + 50000 + 40000, before.nMoney); // owner slip + its fee slip each
    RunLedgerOperations(m_store);
    const Ledger after = OnDisk();
    EXPECT_EQ(before.nMoney, after.nMoney);
    EXPECT_EQ(0, after.nLeftovers);
    CBuilding building;
    building.m_nBuildingId = kAoba;
    ASSERT_EQ(1, building.Reload());
    EXPECT_EQ(3, building.m_arrOwnerSlips.GetSize());
    EXPECT_EQ(3, building.m_arrFeeSlips.GetSize());
    for (DWORD id : {kA, kB, kC}) {
        CCust cust;
        cust.m_nCustId = id;
        ASSERT_TRUE(cust.LoadFromFile());
        EXPECT_EQ(0, cust.m_arrOwnerSlips.GetSize() + cust.m_arrFeeSlips.GetSize()) << id;
    }
}

// The 80,000-yen owner slip and its 4,000-yen fee slip of the count, and every other
// slip: a kill after any write of the month loses none.
TEST_F(MoneyMoveKillTest, AKillAfterAnyWriteLosesNoSlip) {
    KillAtEveryWrite(Scenario(), recordWriteDone);
}

// The same with the building advancing every room's rent.
TEST_F(MoneyMoveKillTest, AKillAfterAnyWriteWithAdvancesLosesNoSlip) {
    Scenario s;
    s.bBuildingAdvance = true;
    KillAtEveryWrite(s, recordWriteDone);
}

// A write of the building that fails leaves the tenancy that was giving up its slips as
// its file was; whatever write fails, nothing is lost.
TEST_F(MoneyMoveKillTest, AFailedBuildingWriteLeavesTheTenancyUnchanged) {
    const Scenario s;
    Make(s);
    const Ledger before = OnDisk();
    // The building's writes of an undisturbed run.
    static int s_nBuildingWrites, s_nFailAt;
    s_nBuildingWrites = 0;
    s_nFailAt = 0;
    g_pfnRecordWriteStep = [](LPCSTR lpszPath, int nStep) {
        if (nStep != recordWriteStarting || CString(lpszPath).Right(4) != ".BLD")
            return;
        if (++s_nBuildingWrites == s_nFailAt)
            AfxThrowFileException(CFileException::diskFull, 28, lpszPath);
    };
    RunLedgerOperations(m_store);
    const int nBuildingWrites = s_nBuildingWrites;
    EXPECT_GT(nBuildingWrites, 3);
    for (int k = 1; k <= nBuildingWrites && !HasFailure(); ++k) {
        SCOPED_TRACE("building write " + std::to_string(k) + " fails");
        g_pfnRecordWriteStep = nullptr;
        Make(s);
        const std::string a = Bytes(m_osData + "/" + (LPCSTR)TenancyFileName(kA));
        s_nBuildingWrites = 0;
        s_nFailAt = k;
        g_pfnRecordWriteStep = [](LPCSTR lpszPath, int nStep) {
            if (nStep != recordWriteStarting || CString(lpszPath).Right(4) != ".BLD")
                return;
            if (++s_nBuildingWrites == s_nFailAt)
                AfxThrowFileException(CFileException::diskFull, 28, lpszPath);
        };
        AfxGetScriptedMessageBox().ClearShown();
        if (k == 1) {
            // The first is the settlement's, made before 101's tenancy lets go of its slips.
            UpdateSettlementIn(m_store, 0, TRUE); // the retry prompt given up
            EXPECT_TRUE(a == Bytes(m_osData + "/" + (LPCSTR)TenancyFileName(kA)));
            ASSERT_FALSE(Messages().empty());
            EXPECT_NE(-1, Messages()[0].Find("部屋の伝票を建物に移せませんでした"));
        }
        RunLedgerOperations(m_store);
        g_pfnRecordWriteStep = nullptr;
        ExpectNothingLost(before, "after the failed write");
    }
}

unsigned SeedForThisRun() {
    const char* env = getenv("TAVELIN_KILL_SEED");
    return env && *env ? static_cast<unsigned>(strtoul(env, nullptr, 10)) : std::random_device()();
}

// Kills at random points of random months: any write, before it, with its redo copy made,
// or after it.
TEST_F(MoneyMoveKillTest, RandomKillsOverTheLedgerOperationsLoseNoSlip) {
    const unsigned seed = SeedForThisRun();
    SCOPED_TRACE(::testing::Message() << "TAVELIN_KILL_SEED=" << seed);
    const char* env = getenv("TAVELIN_LEDGER_KILLS");
    const int nKills = env && *env ? atoi(env) : 100;
    std::mt19937 rng(seed);
    std::bernoulli_distribution coin(0.5);
    std::uniform_int_distribution<int> step(recordWriteStarting, recordWriteDone);
    // Each month's count of writes, by scenario.
    std::map<int, int> writes;
    for (int i = 0; i < nKills && !HasFailure(); ++i) {
        Scenario s;
        s.bAPaid = coin(rng);
        s.bPostB = coin(rng);
        s.bPostC = coin(rng);
        s.bRoomAdvanceC = coin(rng);
        s.bBuildingAdvance = coin(rng);
        const int nKey = s.bAPaid | s.bPostB << 1 | s.bPostC << 2 | s.bRoomAdvanceC << 3 |
                         s.bBuildingAdvance << 4;
        if (!writes.count(nKey)) {
            Make(s);
            writes[nKey] = RunKilledAt(0, 0);
            ASSERT_LT(writes[nKey], 76);
        }
        Make(s);
        const Ledger before = OnDisk();
        const int nWrite = std::uniform_int_distribution<int>(1, writes[nKey])(rng);
        const int nStep = step(rng);
        SCOPED_TRACE(::testing::Message() << "kill " << i << ": scenario " << nKey << ", write "
                                          << nWrite << " step " << nStep);
        EXPECT_EQ(77, RunKilledAt(nWrite, nStep));
        ExpectNothingLost(before, "random kill");
    }
}

} // namespace
