// A bank file read a second time enters nothing: a deposit notice (which keeps no flags on the
// disk) read again, a result file read again without its "D" flags (a copy, or flags lost in a
// stop). Tenancies share holder readings across two buildings, so a record matched by name
// goes to another tenancy once the first is paid; the receipt is found wherever the first
// reading put it. Each with the first posting whole or killed at a write, and with or without
// a restart before the file is read again, or with every tenancy given back before each
// reading, as the program holds them after its start: the matcher and the posting read them
// through the walk and keep none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bank/ResultMatcher.h"
#include "bank/ResultPoster.h"
#include "bank/ReconcileRows.h"
#include "bank/ListPrint.h"
#include "model/Obvention.h"
#include "model/TenancyWalk.h"
#include "platform/io/RecordWrite.h"
#include "tests/bank/BankFiles.h"
#include "tests/bank/DebitRunFixture.h"
#include "tests/support/TestEnvironment.h"

using BankFiles::Sp;

namespace ReadAgain {

const DWORD kKita = 0x64000001, kMinami = 0x64000002;
// The tenancies by the numbers of the first report: 6 and 7 are both ﾔﾏﾀﾞ ﾀﾛｳ (paying from one
// account, so one contract number), 8 and 17 both ｽｽﾞｷ ﾊﾅｺ.
const DWORD k6 = 0x64000006, k7 = 0x64000007, k8 = 0x64000008, k17 = 0x64000017;
const DWORD k9 = 0x64000009, k10 = 0x6400000A;

struct Rec {
    const char* name;
    const char* code2; // the contract number in a result file
    int amount;
    int result;     // 0 debited, 1 the account lacked the money; a notice has only 0
    DWORD tenancy;  // where the first reading puts it; 0: nowhere
    const char* at; // the room that says so
};

// In file order. 53,000 pays 6's bill exactly, so 64,599 goes to 7; once both are paid the
// 53,000 is nearer 7's rest. The two 50,000 of one day go to 17 (owing 50,000) and then 8;
// read again, the first of them is nearest 8. ｲﾄｳ's number is stored without its zeros.
const std::vector<Rec> kRecords = {
    {"ﾔﾏﾀﾞ ﾀﾛｳ", "0000000066", 53000, 0, k6, "北荘 101号室（ﾔﾏﾀﾞ ﾀﾛｳ） 53,000円"},
    {"ｽｽﾞｷ ﾊﾅｺ", "0000000000", 50000, 0, k17, "南荘 202号室（ｽｽﾞｷ ﾊﾅｺ） 50,000円"},
    {"ﾔﾏﾀﾞ ﾀﾛｳ", "0000000066", 64599, 0, k7, "南荘 201号室（ﾔﾏﾀﾞ ﾀﾛｳ） 64,599円"},
    {"ｳｴﾀﾞ ｻﾌﾞﾛｳ", "0000000010", 55000, 1, 0, nullptr},
    {"ｽｽﾞｷ ﾊﾅｺ", "0000000000", 50000, 0, k8, "北荘 102号室（ｽｽﾞｷ ﾊﾅｺ） 50,000円"},
    {"ｲﾄｳ ｹﾝ", "0000000009", 40000, 0, k9, "南荘 203号室（ｲﾄｳ ｹﾝ） 40,000円"},
};
const CDate kDay(2025, 6, 27);

struct Case {
    const char* what;
    bool bNotice;
    bool bRedo;    // the second reading by 消込やり直し
    bool bRestart; // the store read again from the files before the second reading
    bool bGivenBack = false; // every tenancy given back before each reading
};

class ReadAgainTest : public BankRun::KillFixture {
protected:
    ReadAgainTest() : KillFixture("readagain") {}

    void Make(bool bNotice) {
        m_store.RemoveAll();
        std::filesystem::remove_all(m_osData);
        std::filesystem::create_directories(m_osData + "/BACKUP");
        WriteBuilding(kKita, "北荘",
                      {{k6, "101", "山田太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0005", "66", 53000},
                       {k8, "102", "鈴木花子", "ｽｽﾞｷ ﾊﾅｺ", "0005", "8", 70000},
                       {k10, "103", "上田三郎", "ｳｴﾀﾞ ｻﾌﾞﾛｳ", "0005", "10", 55000}});
        WriteBuilding(kMinami, "南荘",
                      {{k7, "201", "山田花", "ﾔﾏﾀﾞ ﾀﾛｳ", "0005", "66", 70000},
                       {k17, "202", "鈴木一", "ｽｽﾞｷ ﾊﾅｺ", "0005", "17", 50000},
                       {k9, "203", "伊藤健", "ｲﾄｳ ｹﾝ", "0005", "0009", 40000}});
        m_original = bNotice ? NoticeBytes() : ResultBytes();
        TestSupport::WriteFileBytes(FileOs(), m_original);
        LoadStore();
    }

    static std::string ResultBytes() {
        CFbFile file;
        file.m_bRead = TRUE;
        BankRun::SetDebitResultHeader(file.m_header, kDay);
        for (const Rec& r : kRecords) {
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
            p->m_strCustomerCode2 = r.code2;
            p->m_nResult = static_cast<BYTE>(r.result);
            file.m_arrRecords.Add(p);
            (r.result == 0 ? file.m_trailer.m_nSuccessCount : file.m_trailer.m_nFailureCount)++;
        }
        const std::string os = TestSupport::MakeTempSubdir("readagain-make") + "/R.TXT";
        EXPECT_TRUE(file.Write(ProgramPath(os), FALSE, 0, 1000));
        return TestSupport::ReadFileBytes(os);
    }

    // The bank's deposit notice of the same transfers, value date 2025-06-27 (令和7), the
    // failed debit left out.
    static std::string NoticeBytes() {
        std::string bytes = std::string("1010070601070601070630") + "0005" + "ﾐﾂﾋﾞｼ" + Sp(10) +
                            "123" + "ｼﾝｼﾞｭｸ" + Sp(9) + "1" + "1234567" + "ﾀﾍﾞﾘﾝ" + Sp(35) +
                            Sp(93) + "\r\n";
        int n = 0;
        for (const Rec& r : kRecords) {
            if (r.result != 0)
                continue;
            std::string remitter = r.name;
            remitter += Sp(48 - static_cast<int>(remitter.size()));
            char amount[11];
            snprintf(amount, sizeof amount, "%010d", r.amount);
            char number[7];
            snprintf(number, sizeof number, "%06d", ++n);
            bytes += std::string("2") + number + "070627" + "070627" + amount + "0000000000" +
                     "0000000000" + remitter + "ﾐｽﾞﾎ" + Sp(11) + "ｼﾌﾞﾔ" + Sp(11) + " " + "EDI-1" +
                     Sp(15) + Sp(52) + "\r\n";
        }
        char trailer[8];
        snprintf(trailer, sizeof trailer, "8%06d", n);
        return bytes + trailer + "0000000110000" + Sp(180) + "\r\n9" + Sp(199) + "\r\n";
    }

    // The tenancies out of memory, as the start leaves a closed building's.
    void GiveBackAll() {
        for (INT_PTR b = 0; b < m_store.m_arrBuildings.GetSize(); ++b)
            ASSERT_TRUE(m_store.m_arrBuildings[b]->ReleaseTenants());
    }
    void ExpectNoneHeld(const Case& c) {
        if (c.bGivenBack) {
            EXPECT_EQ(0, CountTenanciesHeld(m_store.m_arrBuildings));
        }
    }

    std::string FileOs() const { return m_osFb + "/R.TXT"; }
    CString FilePath() const { return ProgramPath(m_osFb) + "\\R.TXT"; }

    static int DebitReceipts(const CCust& cust) {
        int n = 0;
        for (INT_PTR i = 0; i < cust.m_arrReceipts.GetSize(); ++i) {
            const CObvention& r = *cust.m_arrReceipts[i];
            n += r.m_nMethod == CObvention::methodDebit && r.m_dateReceived.IsSame(kDay);
        }
        return n;
    }

    // Every paid transfer one receipt, of its amount, in the tenancy the first reading chose;
    // the buildings hold the slips a whole first posting left (the first call notes them; a
    // redo settles nothing, so after one they are not compared).
    void ExpectOnce(bool bSettled = true) {
        for (DWORD id : {k6, k7, k8, k17, k9, k10}) {
            std::vector<int> expected;
            for (const Rec& r : kRecords)
                if (r.tenancy == id)
                    expected.push_back(r.amount);
            auto cust = OnDisk(id);
            std::vector<int> amounts;
            for (INT_PTR i = 0; i < cust->m_arrReceipts.GetSize(); ++i)
                if (cust->m_arrReceipts[i]->m_nMethod == CObvention::methodDebit)
                    amounts.push_back(cust->m_arrReceipts[i]->m_nAmount);
            EXPECT_EQ(expected, amounts) << std::hex << id;
            EXPECT_EQ(static_cast<int>(expected.size()), DebitReceipts(*cust)) << std::hex << id;
        }
        for (DWORD id : {kKita, kMinami}) {
            CBuilding onDisk;
            onDisk.m_nBuildingId = id;
            ASSERT_EQ(1, onDisk.Reload());
            const int nSlips = static_cast<int>(onDisk.m_arrOwnerSlips.GetSize());
            if (!m_slips.count(id)) {
                m_slips[id] = nSlips;
            } else if (bSettled) {
                EXPECT_EQ(m_slips[id], nSlips) << std::hex << id;
            }
        }
    }

    // The file as the bank wrote it, flagged where a record was paid.
    std::string Flagged() const {
        std::string bytes = m_original;
        for (size_t i = 0; i < kRecords.size(); ++i)
            if (kRecords[i].result == 0)
                bytes[122 * (i + 1) + 119] = 'D';
        return bytes;
    }

    // The first posting in another process, killed at write nWrite's step nStep (0: never);
    // the writes it made when it was not killed, else 77.
    int PostKilledAt(int nWrite, int nStep, CBankResult& result) {
        s_nKillAt = nWrite;
        s_nKillStep = nStep;
        StoreTest::CPeer peer([this, &result](StoreTest::CPeer&) {
            s_nWrites = 0;
            g_pfnRecordWriteStep = [](LPCSTR, int nStep) {
                if (nStep == recordWriteDone)
                    ++s_nWrites;
                if (s_nKillAt > 0 && s_nWrites + (nStep == recordWriteDone ? 0 : 1) == s_nKillAt &&
                    nStep == s_nKillStep)
                    _exit(77);
            };
            CResultPoster(m_store, result, FALSE).Post();
            _exit(s_nWrites < 77 ? s_nWrites : 76);
        });
        return peer.Exit();
    }

    // The file read again from the bank's bytes (a result file without its flags) and posted
    // as the case says; then once more, when it must find everything entered.
    void ReadAgain(const Case& c) {
        if (c.bRestart) {
            m_store.RemoveAll();
            LoadStore();
        }
        if (c.bGivenBack)
            GiveBackAll();
        TestSupport::WriteFileBytes(FileOs(), m_original);
        CBankResult again;
        ASSERT_TRUE(again.Load(FilePath(), nullptr));
        CResultPoster poster(m_store, again, FALSE);
        c.bRedo ? poster.Redo() : poster.Post();
        EXPECT_EQ(0, poster.m_nSkipped);
        ExpectNoneHeld(c);
        ExpectOnce(!c.bRedo);
        if (!c.bNotice) {
            EXPECT_TRUE(Flagged() == TestSupport::ReadFileBytes(FileOs()));
        }

        TestSupport::WriteFileBytes(FileOs(), m_original);
        CBankResult third;
        ASSERT_TRUE(third.Load(FilePath(), nullptr));
        CResultPoster nothing(m_store, third, FALSE);
        c.bRedo ? nothing.Redo() : nothing.Post();
        ExpectNoneHeld(c);
        EXPECT_EQ(0, nothing.m_nPosted);
        EXPECT_EQ(0, nothing.m_nSkipped);
        ExpectOnce(!c.bRedo);
        // Every paid record is listed where its receipt stands.
        std::vector<std::string> listed, expected;
        for (INT_PTR i = 0; i < nothing.m_arrEntered.GetSize(); ++i)
            listed.push_back(std::string(nothing.m_arrEntered[i]));
        for (const Rec& r : kRecords)
            if (r.at)
                expected.push_back(r.at);
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, listed);
    }

    static int s_nWrites, s_nKillAt, s_nKillStep;
    std::string m_original;
    std::map<DWORD, int> m_slips;
};

int ReadAgainTest::s_nWrites = 0;
int ReadAgainTest::s_nKillAt = 0;
int ReadAgainTest::s_nKillStep = 0;

const Case kCases[] = {
    {"notice", true, false, false},
    {"notice, restarted", true, false, true},
    {"result file", false, false, false},
    {"result file, restarted", false, false, true},
    {"result file, redone after a restart", false, true, true},
    {"notice, tenancies given back", true, false, false, true},
    {"result file, redone, tenancies given back", false, true, false, true},
};

TEST_F(ReadAgainTest, AFileReadAgainEntersNothingAndListsWhereEachRecordWasEntered) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Make(c.bNotice);
        CBankResult first;
        ASSERT_TRUE(first.Load(FilePath(), nullptr));
        m_slips.clear();
        if (c.bGivenBack)
            GiveBackAll();
        CResultPoster poster(m_store, first, FALSE);
        ASSERT_TRUE(poster.Post());
        ExpectNoneHeld(c);
        EXPECT_EQ(5, poster.m_nPosted);
        EXPECT_EQ(0, poster.m_arrEntered.GetSize());
        // The two equal transfers of the day to the two ｽｽﾞｷ stay two.
        ExpectOnce();
        ReadAgain(c);
    }
}

// One test per kind of file and kill step: each kills the first posting at every write, and
// four short tests keep within a test's time on a slow machine where one long one did not.
class ReadAgainKillTest : public ReadAgainTest,
                          public ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(ReadAgainKillTest, AFirstPostingKilledAtAnyWriteThenTheFileReadAgainEntersEachTransferOnce) {
    const bool bNotice = std::get<0>(GetParam());
    const int nStep = std::get<1>(GetParam());
    Make(bNotice);
    m_slips.clear();
    CBankResult whole;
    ASSERT_TRUE(whole.Load(FilePath(), nullptr));
    const int nWrites = PostKilledAt(0, 0, whole);
    ASSERT_GT(nWrites, 10); // five receipts, their slips, two buildings
    ASSERT_LT(nWrites, 76);
    ExpectOnce();
    for (int k = 1; k <= nWrites && !HasFailure(); ++k) {
        for (const Case& c : kCases) {
            if (c.bNotice != bNotice)
                continue;
            SCOPED_TRACE(::testing::Message() << c.what << ", the first posting killed at write "
                                              << k << " step " << nStep);
            Make(bNotice);
            if (c.bGivenBack)
                GiveBackAll();
            CBankResult result;
            ASSERT_TRUE(result.Load(FilePath(), nullptr));
            EXPECT_EQ(77, PostKilledAt(k, nStep, result));
            AfxGetScriptedMessageBox().ClearShown();
            ReadAgain(c);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(NoticeOrResultAtEachStep, ReadAgainKillTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(int(recordWriteStarting),
                                                              int(recordWriteDone))));

// The candidates of a record: those of its contract number and of its reading, across the
// buildings, each once; the number's padding as the match takes it.
TEST_F(ReadAgainTest, TheCandidatesOfARecordAreEveryTenancyOfItsNumberAndItsReading) {
    Make(false);
    const CResultMatcher matcher(m_store);
    struct Probe {
        const char* what;
        const char* name;
        const char* number;
        std::vector<DWORD> expected;
    } probes[] = {
        {"one number, one reading", "ﾔﾏﾀﾞ ﾀﾛｳ", "0000000066", {k6, k7}},
        {"reading only", "ｽｽﾞｷ ﾊﾅｺ", "0000000000", {k8, k17}},
        {"number and another reading", "ｽｽﾞｷ ﾊﾅｺ", "0000000009", {k9, k8, k17}},
        {"number stored with zeros", "ﾀﾞﾚｶ", "0000000009", {k9}},
        {"spaces ignored", "ﾔﾏﾀﾞﾀﾛｳ", "", {k6, k7}},
        {"nobody", "ﾜﾀﾅﾍﾞ", "0000000099", {}},
    };
    for (const Probe& p : probes) {
        std::vector<CResultMatcher::Candidate> found;
        matcher.FindCandidates(p.name, "0005", p.number, found);
        std::vector<DWORD> ids;
        for (const auto& c : found) {
            EXPECT_EQ(c.pTenancy->nCustId,
                      m_store.m_arrBuildings[c.nBuilding]->m_arrRooms[c.nTenancy]->m_nCustId);
            ids.push_back(c.pTenancy->nCustId);
        }
        EXPECT_EQ(p.expected, ids) << p.what;
    }
}

// The window's tenancy list and its printout over tenancies given back: the rows are those
// over tenancies held, and none is kept.
TEST_F(ReadAgainTest, TheTenancyListAndThePrintoutKeepNoTenancy) {
    Make(false);
    CBankResult result;
    ASSERT_TRUE(result.Load(FilePath(), nullptr));
    std::vector<CReconcileRows::Record> records;
    CReconcileRows::Records(result, records);
    auto listed = [&]() {
        std::vector<std::string> rows;
        std::vector<CReconcileRows::Tenant> tenants;
        CReconcileRows::Tenants(m_store, tenants);
        for (const auto& t : tenants)
            rows.push_back(std::string(t.strBuilding) + " " + std::string(t.strRoom) + " " +
                           std::string(t.strName) + " " + std::string(t.strUnpaid));
        CListPrint print;
        CReconcileRows::FillPrint(result, records, m_store, FALSE, print);
        for (const auto& row : print.m_rows)
            rows.push_back(std::string(row[0]) + " " + std::string(row[4]) + " " +
                           std::string(row[5]));
        return rows;
    };
    const std::vector<std::string> held = listed();
    ASSERT_EQ(12u, held.size());
    EXPECT_EQ("南荘 202 鈴木一 50,000", held[4]);
    EXPECT_EQ("ｽｽﾞｷ ﾊﾅｺ 南荘 202", held[7]) << "the nearest unpaid of the two";

    GiveBackAll();
    EXPECT_EQ(held, listed());
    EXPECT_EQ(0, CountTenanciesHeld(m_store.m_arrBuildings));
}

} // namespace ReadAgain
