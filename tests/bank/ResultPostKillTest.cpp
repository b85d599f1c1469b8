// Posting a bank's result file stopped at any write (killed before a write, with its redo copy
// made, or after it), then 消込実行 run again: by the PC that had the file open all along, or
// after a restart that reads everything from the files; or 消込やり直し after the restart. Every
// paid record ends with exactly one receipt, a failed debit with none, the file flags exactly the
// paid records and keeps every other byte, and the buildings hold the slips of what was paid. Also:
// the flags go into files of every line layout the reader takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bank/ResultPoster.h"
#include "model/Obvention.h"
#include "platform/io/RecordWrite.h"
#include "tests/bank/DebitRunFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

const DWORD kPostAoba = 0x62000020, kSakura = 0x62000021;
const DWORD kA = 0x62000031, kB = 0x62000032, kC = 0x62000033, kD = 0x62000034, kE = 0x62000035;
const CDate kPostDebitDay(2025, 6, 27);

struct Rec {
    DWORD tenancy;
    const char* name;
    const char* code2;
    int amount;
    int result; // 0 debited, 1 the account lacked the money
};

// In file order: 102 is debited twice for the same amount (a tenancy may be), 103's debit
// failed.
const std::vector<Rec> kRecords = {
    {kA, "ｱｵｷ ﾊｼﾞﾒ", "0000000011", 50000, 0},  {kD, "ｴﾄｳ ｼﾛｳ", "0000000014", 40000, 0},
    {kB, "ｲﾉｳｴ ｼﾞﾛｳ", "0000000012", 60000, 0}, {kC, "ｳｴﾀﾞ ｻﾌﾞﾛｳ", "0000000013", 55000, 1},
    {kB, "ｲﾉｳｴ ｼﾞﾛｳ", "0000000012", 60000, 0}, {kE, "ｵｵﾀ ｺﾞﾛｳ", "0000000015", 70000, 0}};

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
        s.replace(at, from.size(), to);
    return s;
}

class ResultPostKillTest : public BankRun::KillFixture {
protected:
    ResultPostKillTest() : KillFixture("postkill") {}

    // Two buildings, June billed everywhere, the bank's answer beside them, the store loaded.
    void Make() {
        m_store.RemoveAll();
        std::filesystem::remove_all(m_osData);
        std::filesystem::create_directories(m_osData + "/BACKUP");
        WriteBuilding(kPostAoba, "青葉荘",
                      {{kA, "101", "青木一", "ｱｵｷ ﾊｼﾞﾒ", "0005", "11", 50000},
                       {kB, "102", "井上二", "ｲﾉｳｴ ｼﾞﾛｳ", "0005", "12", 60000},
                       {kC, "103", "上田三", "ｳｴﾀﾞ ｻﾌﾞﾛｳ", "0005", "13", 55000}});
        WriteBuilding(kSakura, "桜荘",
                      {{kD, "201", "江藤四", "ｴﾄｳ ｼﾛｳ", "0005", "14", 40000},
                       {kE, "202", "太田五", "ｵｵﾀ ｺﾞﾛｳ", "0005", "15", 70000}});
        m_original = MakeResultBytes();
        TestSupport::WriteFileBytes(ResultOs(), m_original);
        LoadStore();
    }

    static std::string MakeResultBytes() {
        CFbFile file;
        file.m_bRead = TRUE;
        BankRun::SetDebitResultHeader(file.m_header, kPostDebitDay);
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
        const std::string os = TestSupport::MakeTempSubdir("postkill-make") + "/R.TXT";
        EXPECT_TRUE(file.Write(ProgramPath(os), FALSE, 0, 1000));
        return TestSupport::ReadFileBytes(os);
    }

    std::string ResultOs() const { return m_osFb + "/R.TXT"; }
    CString ResultPath() const { return ProgramPath(m_osFb) + "\\R.TXT"; }

    // The file as it must end: the bank's bytes with "D" in the last column of each paid
    // record's line (122 bytes a line, the header first).
    std::string Flagged() const {
        std::string bytes = m_original;
        for (size_t i = 0; i < kRecords.size(); ++i)
            if (kRecords[i].result == 0)
                bytes[122 * (i + 1) + 119] = 'D';
        return bytes;
    }

    static int DebitReceipts(const CCust& cust) {
        int n = 0;
        for (INT_PTR i = 0; i < cust.m_arrReceipts.GetSize(); ++i) {
            const CObvention& r = *cust.m_arrReceipts[i];
            n += r.m_nMethod == CObvention::methodDebit && r.m_dateReceived.m_nYear == 2025 &&
                 r.m_dateReceived.m_nMonth == 6 && r.m_dateReceived.m_nDay == 27;
        }
        return n;
    }

    // What the files hold: a receipt per paid record, none for the failed debit, each paid
    // tenancy's slips moved into its building (unless only a redo ran, which settles
    // nothing), the file flagged and otherwise the bank's.
    void ExpectAgreeing(bool bSettled = true) {
        for (DWORD id : {kA, kB, kC, kD, kE}) {
            int nPaid = 0;
            for (const Rec& r : kRecords)
                nPaid += r.tenancy == id && r.result == 0;
            auto cust = OnDisk(id);
            EXPECT_EQ(nPaid, DebitReceipts(*cust)) << std::hex << id;
            if (bSettled) {
                EXPECT_EQ(nPaid ? 0 : 1, cust->m_arrOwnerSlips.GetSize()) << std::hex << id;
            }
        }
        for (auto building : {std::make_pair(kPostAoba, 2), std::make_pair(kSakura, 2)}) {
            CBuilding onDisk;
            onDisk.m_nBuildingId = building.first;
            ASSERT_EQ(1, onDisk.Reload());
            if (bSettled) {
                EXPECT_EQ(building.second, onDisk.m_arrOwnerSlips.GetSize())
                    << std::hex << building.first;
            }
        }
        EXPECT_TRUE(Flagged() == TestSupport::ReadFileBytes(ResultOs()));
    }

    // The posting in another process that dies at write nWrite's step nStep (0: never); the
    // writes it made when it was not killed, else 77.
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

    static int s_nWrites, s_nKillAt, s_nKillStep;
    std::string m_original;
};

int ResultPostKillTest::s_nWrites = 0;
int ResultPostKillTest::s_nKillAt = 0;
int ResultPostKillTest::s_nKillStep = 0;

TEST_F(ResultPostKillTest, ARunStoppedAtAnyWriteAndRunAgainPostsEachPaidRecordOnce) {
    Make();
    CBankResult whole;
    ASSERT_TRUE(whole.Load(ResultPath(), nullptr));
    const int nWrites = PostKilledAt(0, 0, whole);
    ASSERT_GT(nWrites, 10); // five receipts, their slips, two buildings, five flags
    ASSERT_LT(nWrites, 76);
    ExpectAgreeing();

    for (int nStep : {recordWriteStarting, recordWriteCopyMade, recordWriteDone}) {
        for (int k = 1; k <= nWrites && !HasFailure(); ++k) {
            // Run again: 消込実行 by the PC that had the file open, 消込実行 after a restart,
            // 消込やり直し after a restart.
            for (int nAgain : {0, 1, 2}) {
                const bool bRestart = nAgain > 0, bRedo = nAgain == 2;
                SCOPED_TRACE(::testing::Message()
                             << "killed at write " << k << " step " << nStep
                             << (bRestart ? ", restarted" : "") << (bRedo ? ", redone" : ""));
                Make();
                CBankResult result;
                ASSERT_TRUE(result.Load(ResultPath(), nullptr));
                const int nExit = PostKilledAt(k, nStep, result);
                EXPECT_EQ(77, nExit);
                AfxGetScriptedMessageBox().ClearShown();
                if (bRestart) {
                    m_store.RemoveAll();
                    LoadStore();
                    ASSERT_TRUE(result.Load(ResultPath(), nullptr));
                }
                // Without a restart: the store and the file's records as this PC had them
                // before the other one started and was killed.
                CResultPoster again(m_store, result, FALSE);
                bRedo ? again.Redo() : again.Post();
                EXPECT_EQ(0, again.m_nSkipped);
                ExpectAgreeing(!bRedo);
                for (INT_PTR i = 0; i < result.m_pFile->m_arrRecords.GetSize(); ++i)
                    EXPECT_EQ(kRecords[static_cast<size_t>(i)].result == 0,
                              result.m_pFile->m_arrRecords[i]->m_strPosted == "D")
                        << i;

                // A third run finds nothing left to do and changes nothing.
                CBankResult reread;
                ASSERT_TRUE(reread.Load(ResultPath(), nullptr));
                CResultPoster third(m_store, reread, FALSE);
                EXPECT_FALSE(third.Post());
                EXPECT_EQ(0, third.m_nPosted);
                ExpectAgreeing(!bRedo);
            }
        }
    }
}

// Receipts that stand without their flags (a run stopped before it wrote them) are taken
// as posted by 消込実行 as by 消込やり直し; only the flags are written.
TEST_F(ResultPostKillTest, ReceiptsStandingWithoutTheirFlagsAreOnlyFlagged) {
    Make();
    CBankResult result;
    ASSERT_TRUE(result.Load(ResultPath(), nullptr));
    CResultPoster first(m_store, result, FALSE);
    ASSERT_TRUE(first.Post());
    EXPECT_EQ(5, first.m_nPosted);
    ExpectAgreeing();

    for (bool bRedo : {false, true}) {
        SCOPED_TRACE(bRedo ? "消込やり直し" : "消込実行");
        TestSupport::WriteFileBytes(ResultOs(), m_original);
        CBankResult unflagged;
        ASSERT_TRUE(unflagged.Load(ResultPath(), nullptr));
        CResultPoster again(m_store, unflagged, FALSE);
        EXPECT_TRUE(bRedo ? again.Redo() : again.Post());
        EXPECT_EQ(0, again.m_nPosted);
        ExpectAgreeing();
    }
}

// The bank's file is taken with CR LF, LF or no line ends; a flag goes into its byte and
// nothing else changes. Lines cut short of the flag's column get the whole file written
// again, as whole lines.
TEST_F(ResultPostKillTest, FlagsGoIntoEveryLayoutTheReaderTakes) {
    struct Layout {
        const char* what;
        std::string (*make)(const std::string& crlf);
        bool bInPlace;
    };
    const Layout layouts[] = {
        {"CR LF", [](const std::string& s) { return s; }, true},
        {"LF", [](const std::string& s) { return Replace(s, "\r\n", "\n"); }, true},
        {"no line ends", [](const std::string& s) { return Replace(s, "\r\n", ""); }, true},
        {"trailing spaces cut",
         [](const std::string& s) {
             std::string out;
             size_t start = 0;
             for (size_t end; (end = s.find("\r\n", start)) != std::string::npos; start = end + 2) {
                 std::string line = s.substr(start, end - start);
                 line.erase(line.find_last_not_of(' ') + 1);
                 out += line + "\r\n";
             }
             return out;
         },
         false},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        Make();
        const std::string bank = layout.make(m_original);
        TestSupport::WriteFileBytes(ResultOs(), bank);
        CBankResult result;
        ASSERT_TRUE(result.Load(ResultPath(), nullptr));
        CResultPoster poster(m_store, result, FALSE);
        ASSERT_TRUE(poster.Post());
        EXPECT_EQ(5, poster.m_nPosted);
        EXPECT_EQ(0, poster.m_arrMessages.GetSize());
        const std::string now = TestSupport::ReadFileBytes(ResultOs());
        if (layout.bInPlace) {
            EXPECT_TRUE(layout.make(Flagged()) == now);
        } else {
            EXPECT_TRUE(Flagged() == now);
            for (const auto& entry : std::filesystem::directory_iterator(m_osFb))
                EXPECT_EQ("R.TXT", entry.path().filename().string());
        }
        // Read again, the file needs nothing more.
        CBankResult reread;
        ASSERT_TRUE(reread.Load(ResultPath(), nullptr));
        CResultPoster again(m_store, reread, FALSE);
        EXPECT_FALSE(again.Post());
        EXPECT_TRUE(now == TestSupport::ReadFileBytes(ResultOs()));
    }
}

} // namespace
