// The reconciliation of bank answers: finding the tenancy of a record, reading the file,
// posting, the redo, and deposit notices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/ResultMatcher.h"
#include "bank/ResultPoster.h"
#include "model/Obvention.h"
#include "tests/bank/BankFiles.h"
#include "tests/bank/DebitRunFixture.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/JobProgress.h"

using BankFiles::Sp;

namespace {

const DWORD kAoba = 0x61000010, kMidori = 0x61000020;
const DWORD kYamada = 0x61000011, kSuzuki = 0x61000012, kSato = 0x61000013, kTakahashi = 0x61000014,
            kTanaka = 0x61000021, kNakamura = 0x61000022, kKobayashi = 0x61000023;

struct Rec {
    const char* bank;
    const char* name;
    const char* code2;
    int amount;
    int result;
    const char* posted = " ";
};

class ReconcileTest : public BankRun::Fixture {
protected:
    void SetUp() override {
        BankRun::Fixture::SetUp();
        WriteBuilding(kAoba, "青葉荘",
                      {{kYamada, "101", "山田太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0005", "123", 50000},
                       {kSuzuki, "102", "鈴木花子", "ｽｽﾞｷ ﾊﾅｺ", "5", "4567", 60000},
                       // Stored in full width; the bank's files carry half width.
                       {kSato, "103", "佐藤次郎", "サトウ　ジロウ", "0005", "", 55000},
                       {kTakahashi, "104", "高橋一", "ﾀｶﾊｼ ﾊｼﾞﾒ", "0009", "777", 40000}});
        WriteBuilding(kMidori, "緑ハイツ",
                      {{kTanaka, "201", "田中翔", "ﾀﾅｶ ｼｮｳ", "0005", "777", 50000},
                       {kNakamura, "202", "中村翔", "ﾀﾅｶ ｼｮｳ", "0005", "777", 62000},
                       {kKobayashi, "203", "小林京", "ｺﾊﾞﾔｼ ｷｮｳ", "0005", "888", 45000, 0, false}});
        LoadStore();
        ASSERT_EQ(2, m_store.m_arrBuildings.GetSize());
        m_folder = TestSupport::MakeTempSubdir("fb");
    }

    CString Path(const char* name) const { return ProgramPath(m_folder) + "\\" + name; }
    std::string OsPath(const char* name) const { return m_folder + "/" + name; }

    // A debit result file of the bank dated 2025-06-27 with the trailer's figures as given
    // (counted from the records when negative).
    CString WriteResult(const char* name, const std::vector<Rec>& recs, int nStated = -1,
                        int nSuccess = -1, int nFailure = -1) {
        CFbFile file;
        file.m_bRead = TRUE;
        BankRun::SetDebitResultHeader(file.m_header, CDate(2025, 6, 27));
        int ok = 0, ng = 0;
        for (const Rec& r : recs) {
            CFbDataRecord* p = new CFbDataRecord;
            p->m_strBankCode = r.bank;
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
            p->m_strPosted = r.posted;
            file.m_arrRecords.Add(p);
            (r.result == 0 ? ok : ng) += 1;
        }
        file.m_trailer.m_nSuccessCount = nSuccess < 0 ? ok : nSuccess;
        file.m_trailer.m_nFailureCount = nFailure < 0 ? ng : nFailure;
        EXPECT_TRUE(file.Write(Path(name), FALSE, 0, 1000));
        if (nStated >= 0) {
            // The bank's trailer states another count.
            std::string bytes = TestSupport::ReadFileBytes(OsPath(name));
            char count[7];
            snprintf(count, sizeof count, "%06d", nStated % 1000000); // the field's six digits
            bytes.replace((recs.size() + 1) * 122 + 1, 6, count);
            TestSupport::WriteFileBytes(OsPath(name), bytes);
        }
        return Path(name);
    }

    const CResultMatcher::Tenancy* Find(const CResultMatcher& matcher, const char* name,
                                        const char* bank, const char* number, int amount,
                                        CStringArray* pMessages = nullptr) {
        int b = -1, t = -1;
        const CResultMatcher::Tenancy* p =
            matcher.FindTenancy(name, bank, number, amount, b, t, pMessages);
        if (p) {
            EXPECT_EQ(p->nCustId, m_store.m_arrBuildings[b]->m_arrRooms[t]->m_nCustId);
        }
        return p;
    }

    static int DebitReceipts(const CCust& cust, int amount) {
        int n = 0;
        for (INT_PTR i = 0; i < cust.m_arrReceipts.GetSize(); ++i) {
            const CObvention& r = *cust.m_arrReceipts[i];
            n += r.m_nMethod == CObvention::methodDebit && r.m_nAmount == amount &&
                 r.m_dateReceived.IsSame(CDate(2025, 6, 27));
        }
        return n;
    }

    std::string m_folder;
};

TEST_F(ReconcileTest, FindsByContractNumberThenByFoldedName) {
    const CResultMatcher matcher(m_store);
    struct Case {
        const char* what;
        const char* name;
        const char* bank;
        const char* number;
        int amount;
        DWORD expected; // 0: none
    } cases[] = {
        {"number with leading zeros", "ﾀﾞﾚｶ", "0005", "0000000123", 1, kYamada},
        {"bank code stored without zeros", "ﾀﾞﾚｶ", "0005", "0000004567", 1, kSuzuki},
        {"same number at another bank", "ﾔﾏﾀﾞ ﾀﾛｳ", "0009", "0000000123", 1, 0},
        {"an unknown number finds nobody by name", "ﾔﾏﾀﾞ ﾀﾛｳ", "0005", "0000009999", 1, 0},
        {"not paying by debit", "ｺﾊﾞﾔｼ ｷｮｳ", "0005", "0000000888", 1, 0},
        {"full-width reading, no number", "ｻﾄｳ ｼﾞﾛｳ", "0005", "", 1, kSato},
        {"spaces ignored", "ﾔﾏﾀﾞﾀﾛｳ", "", "0000000000", 1, kYamada},
        {"small kana fold, nearest unpaid", "ﾀﾅｶ ｼﾖｳ", "", "", 50000, kTanaka},
        {"nearest unpaid", "ﾀﾅｶ ｼｮｳ", "", "", 60000, kNakamura},
        {"a tie goes to the first", "ﾀﾅｶ ｼｮｳ", "", "", 56000, kTanaka},
        {"no such name", "ﾜﾀﾅﾍﾞ", "", "", 1, 0},
    };
    for (const Case& c : cases) {
        const CResultMatcher::Tenancy* p = Find(matcher, c.name, c.bank, c.number, c.amount);
        EXPECT_EQ(c.expected, p ? p->nCustId : 0u) << c.what;
    }

    // One number, two tenancies: said so, then matched by name and amount.
    CStringArray messages;
    const CResultMatcher::Tenancy* p =
        Find(matcher, "ﾀﾅｶ ｼｮｳ", "0005", "0000000777", 60000, &messages);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(kNakamura, p->nCustId);
    ASSERT_EQ(1, messages.GetSize());
    EXPECT_EQ(
        CString("契約者番号'0000000777'の契約者が2件登録されています。名前でマッチングします。"),
        messages[0]);
}

TEST_F(ReconcileTest, LoadingTellsAboutTheFileAndRefusesOthers) {
    CBankResult result;
    CStringArray messages;
    // Three stated, four present.
    ASSERT_TRUE(result.Load(WriteResult("R.TXT",
                                        {{"0005", "A", "1", 1, 0},
                                         {"0005", "B", "2", 1, 0},
                                         {"0005", "C", "3", 1, 1},
                                         {"0005", "D", "4", 1, 1}},
                                        3, 2, 2),
                            &messages));
    EXPECT_EQ(CBankResult::modeResult, result.m_nMode);
    ASSERT_EQ(1, messages.GetSize());
    EXPECT_NE(-1, messages[0].Find("件数\t3\t4\n成功\t2\t2\n失敗\t2\t2"));
    EXPECT_EQ(CString(""), result.GetPostQuestion());

    // A result file cut before its header is neither kind: its branch digits must not be
    // read as amounts of a deposit notice.
    std::string bytes = TestSupport::ReadFileBytes(OsPath("R.TXT")).substr(122);
    TestSupport::WriteFileBytes(OsPath("CUT.TXT"), bytes);
    messages.RemoveAll();
    EXPECT_FALSE(result.Load(Path("CUT.TXT"), &messages));
    EXPECT_EQ(CString("指定したファイルは、FBのデータではないか、開けません"), result.m_strError);
    EXPECT_FALSE(result.IsLoaded());

    // A notice whose data record is a result record.
    std::string notice = std::string("1010070601070601070630") + "0005" + "ﾐﾂﾋﾞｼ" + Sp(10) + "123" +
                         "ｼﾝｼﾞｭｸ" + Sp(9) + "1" + "1234567" + "ﾀﾍﾞﾘﾝ" + Sp(35) + Sp(93);
    ASSERT_EQ(200u, notice.size());
    std::string shortData = bytes.substr(0, 120);
    shortData[0] = '2';
    TestSupport::WriteFileBytes(OsPath("N.TXT"), notice + "\r\n" + shortData + "\r\n" + "8" +
                                                     Sp(199) + "\r\n9" + Sp(199) + "\r\n");
    EXPECT_FALSE(result.Load(Path("N.TXT"), &messages));
    CFbObvFile direct;
    EXPECT_FALSE(direct.ReadBytes(TestSupport::ReadFileBytes(OsPath("N.TXT")), "N"));
    EXPECT_EQ(CString("2行目のレコードが120文字しかありません。入金通知のレコードは200文字です。"),
              direct.m_strError);

    // No successful debit: a note on loading and a question before posting.
    messages.RemoveAll();
    ASSERT_TRUE(result.Load(WriteResult("F.TXT", {{"0005", "A", "1", 1, 1}}), &messages));
    ASSERT_EQ(1, messages.GetSize());
    EXPECT_EQ(CString("このファイルには、振替処理済のデータはありません"), messages[0]);
    EXPECT_NE(-1, result.GetPostQuestion().Find("処理を継続しますか"));
}

TEST_F(ReconcileTest, PostingEntersEachSuccessOnceAndWritesTheFlagsBack) {
    CBankResult result;
    CStringArray messages;
    ASSERT_TRUE(result.Load(WriteResult("R.TXT", {{"0005", "ﾔﾏﾀﾞ ﾀﾛｳ", "0000000123", 50000, 0},
                                                  {"0005", "ｽｽﾞｷ ﾊﾅｺ", "0000004567", 60000, 0},
                                                  {"0005", "ｻﾄｳ ｼﾞﾛｳ", "0000000000", 55000, 1}}),
                            &messages));
    EXPECT_EQ(0, messages.GetSize());
    CResultPoster poster(m_store, result, FALSE);
    EXPECT_TRUE(poster.Post());
    EXPECT_EQ(2, poster.m_nPosted);
    EXPECT_EQ(0, poster.m_arrMessages.GetSize());
    for (DWORD id : {kYamada, kSuzuki}) {
        auto disk = OnDisk(id);
        EXPECT_EQ(1, DebitReceipts(*disk, id == kYamada ? 50000 : 60000)) << std::hex << id;
        EXPECT_TRUE(disk->m_arrBills[0]->m_nState & CBillMonth::statePaid);
        EXPECT_EQ(0, disk->m_nDebitResult);
        EXPECT_NE(-1, disk->m_strHistory.Find("FBから入金データを取得"));
    }
    EXPECT_EQ(0u, OnDisk(kSato)->m_arrReceipts.GetSize());

    // The building was brought up to date under its lock and written: the paid owner
    // slips are in its file now.
    CBuilding aoba;
    aoba.m_nBuildingId = kAoba;
    ASSERT_EQ(1, aoba.Reload());
    EXPECT_EQ(2, aoba.m_arrOwnerSlips.GetSize());
    EXPECT_TRUE(m_store.m_strLockPath.IsEmpty());

    // The file carries "D" on the two posted records, in the last position.
    const std::vector<std::string> records =
        BankFiles::SplitRecords(TestSupport::ReadFileBytes(OsPath("R.TXT")));
    ASSERT_EQ(6u, records.size());
    EXPECT_EQ('D', records[1][119]);
    EXPECT_EQ('D', records[2][119]);
    EXPECT_EQ(' ', records[3][119]);
    TestSupport::SaveArtifact(OsPath("R.TXT"), "debit-result-posted");

    // Read again and posted again: nothing more.
    ASSERT_TRUE(result.Load(Path("R.TXT"), &messages));
    CResultPoster again(m_store, result, FALSE);
    EXPECT_FALSE(again.Post());
    EXPECT_EQ(0, again.m_nPosted);
    EXPECT_EQ(1, DebitReceipts(*OnDisk(kYamada), 50000));
}

TEST_F(ReconcileTest, ARecordWhoseTenancyIsBusyIsNamedAndLeftForLater) {
    CBankResult result;
    ASSERT_TRUE(result.Load(WriteResult("R.TXT", {{"0005", "ﾔﾏﾀﾞ ﾀﾛｳ", "0000000123", 50000, 0},
                                                  {"0005", "ｽｽﾞｷ ﾊﾅｺ", "0000004567", 60000, 0},
                                                  {"0005", "ﾜﾀﾅﾍﾞ", "0000000000", 1000, 0}}),
                            nullptr));
    {
        BankRun::CHeldByOther other(TenancyFilePath(kSuzuki));
        ASSERT_TRUE(other.m_bHeld);
        CResultPoster poster(m_store, result, FALSE);
        EXPECT_TRUE(poster.Post());
        EXPECT_EQ(1, poster.m_nPosted);
        EXPECT_EQ(1, poster.m_nSkipped);
        ASSERT_EQ(2, poster.m_arrMessages.GetSize());
        EXPECT_EQ(CString("ﾜﾀﾅﾍﾞが見つかりません\n"), poster.m_arrMessages[0]);
        EXPECT_EQ(CString("ｽｽﾞｷ ﾊﾅｺの入金消込をスキップします"), poster.m_arrMessages[1]);
        ASSERT_EQ(1, poster.m_arrSkipped.GetSize());
        EXPECT_EQ(CString("青葉荘 102号室（ｽｽﾞｷ ﾊﾅｺ）"), poster.m_arrSkipped[0]);
        EXPECT_EQ(CString("D"), result.m_pFile->m_arrRecords[0]->m_strPosted);
        EXPECT_NE(CString("D"), result.m_pFile->m_arrRecords[1]->m_strPosted);
    }
    // Free again: the next run posts what was left.
    CResultPoster later(m_store, result, FALSE);
    EXPECT_TRUE(later.Post());
    EXPECT_EQ(1, later.m_nPosted);
    EXPECT_EQ(1, DebitReceipts(*OnDisk(kSuzuki), 60000));
    EXPECT_EQ(1, DebitReceipts(*OnDisk(kYamada), 50000));
}

TEST_F(ReconcileTest, MatchingByHolderIgnoresTheNumbers) {
    CBankResult result;
    // The number names 山田; the holder is 鈴木.
    ASSERT_TRUE(
        result.Load(WriteResult("R.TXT", {{"0005", "ｽｽﾞｷ ﾊﾅｺ", "0000000123", 60000, 0}}), nullptr));
    CResultPoster poster(m_store, result, TRUE);
    EXPECT_TRUE(poster.Post());
    EXPECT_EQ(1, DebitReceipts(*OnDisk(kSuzuki), 60000));
    EXPECT_EQ(0u, OnDisk(kYamada)->m_arrReceipts.GetSize());
}

TEST_F(ReconcileTest, RedoTakesBackOnlyTheFailedDebitAndNeverPostsTwice) {
    // Earlier runs: 山田's debit was posted although the bank failed it, and he paid 3,000
    // in person the same day; 鈴木's debit was posted but the file never got its flag.
    CBankResult first;
    ASSERT_TRUE(first.Load(WriteResult("OLD.TXT", {{"0005", "ﾔﾏﾀﾞ ﾀﾛｳ", "0000000123", 50000, 0},
                                                   {"0005", "ｽｽﾞｷ ﾊﾅｺ", "0000004567", 60000, 0}}),
                           nullptr));
    ASSERT_TRUE(CResultPoster(m_store, first, FALSE).Post());
    {
        CBuilding* pBuilding = m_store.LockBuilding(0, TRUE, FALSE);
        ASSERT_NE(nullptr, pBuilding);
        for (INT_PTR t = 0; t < pBuilding->m_arrTenants.GetSize(); ++t) {
            if (pBuilding->m_arrTenants[t]->m_nCustId != kYamada)
                continue;
            CCust* pCust = pBuilding->LockTenant(static_cast<int>(t));
            ASSERT_NE(nullptr, pCust);
            pCust->ApplyPayment(CDate(2025, 6, 27), 3000, CObvention::methodInPerson, "持参", "",
                                FALSE);
            // Next month's bill exists now.
            AddBill(*pCust, "NEXT", CDate(2025, 7, 1), CDate(2025, 7, 27));
            pBuilding->UnlockTenant(pCust);
        }
        m_store.UnlockBuilding(pBuilding);
    }
    ASSERT_EQ(2u, OnDisk(kYamada)->m_arrReceipts.GetSize());

    CBankResult result;
    ASSERT_TRUE(
        result.Load(WriteResult("R.TXT", {{"0005", "ﾔﾏﾀﾞ ﾀﾛｳ", "0000000123", 50000, 1},
                                          {"0005", "ｽｽﾞｷ ﾊﾅｺ", "0000004567", 60000, 0},
                                          {"0005", "ﾀﾅｶ ｼｮｳ", "0000000000", 50000, 0, "D"}}),
                    nullptr));
    CResultPoster redo(m_store, result, FALSE);
    EXPECT_TRUE(redo.Redo());
    EXPECT_EQ(1, redo.m_nCancelled);
    EXPECT_EQ(0, redo.m_nPosted);

    auto yamada = OnDisk(kYamada);
    ASSERT_EQ(1u, yamada->m_arrReceipts.GetSize());
    EXPECT_EQ(3000, yamada->m_arrReceipts[0]->m_nAmount);
    EXPECT_NE(-1, yamada->m_strHistory.Find("FB入金の取消"));
    EXPECT_EQ(1, DebitReceipts(*OnDisk(kSuzuki), 60000));
    EXPECT_EQ(0u, OnDisk(kTanaka)->m_arrReceipts.GetSize()); // flagged: left alone
    EXPECT_EQ(CString("D"), result.m_pFile->m_arrRecords[1]->m_strPosted);

    // Again: nothing left to do.
    CResultPoster twice(m_store, result, FALSE);
    EXPECT_FALSE(twice.Redo());
    EXPECT_EQ(1u, OnDisk(kYamada)->m_arrReceipts.GetSize());
    EXPECT_EQ(1, DebitReceipts(*OnDisk(kSuzuki), 60000));
}

// A progress box whose Cancel is pressed after the given number of steps.
class CStopAfter : public CJobProgress {
public:
    explicit CStopAfter(int nSteps) : m_nLeft(nSteps) {}
    void Begin(int nSteps) override { m_nSteps = nSteps; }
    void Step(int) override { --m_nLeft; }
    BOOL IsCancelled() const override { return m_nLeft <= 0; }
    int m_nSteps = 0;

private:
    int m_nLeft;
};

TEST_F(ReconcileTest, AStoppedRunPostsNothingMore) {
    CBankResult result;
    ASSERT_TRUE(result.Load(WriteResult("R.TXT", {{"0005", "ﾔﾏﾀﾞ ﾀﾛｳ", "0000000123", 50000, 0},
                                                  {"0005", "ﾀﾅｶ ｼﾖｳ", "0000000000", 50000, 0}}),
                            nullptr));
    // Stopped while the buildings are read again: nothing is posted, the file unchanged.
    const std::string before = TestSupport::ReadFileBytes(OsPath("R.TXT"));
    CStopAfter early(1);
    CResultPoster stopped(m_store, result, FALSE, &early);
    EXPECT_FALSE(stopped.Post());
    EXPECT_TRUE(stopped.m_bCancelled);
    EXPECT_EQ(4, early.m_nSteps);
    EXPECT_EQ(0u, OnDisk(kYamada)->m_arrReceipts.GetSize());
    EXPECT_EQ(before, TestSupport::ReadFileBytes(OsPath("R.TXT")));

    // Stopped after the first building: its record is posted and flagged, the other not.
    CStopAfter late(3);
    CResultPoster partly(m_store, result, FALSE, &late);
    EXPECT_TRUE(partly.Post());
    EXPECT_TRUE(partly.m_bCancelled);
    EXPECT_EQ(1, partly.m_nPosted);
    EXPECT_EQ(1, DebitReceipts(*OnDisk(kYamada), 50000));
    EXPECT_EQ(0u, OnDisk(kTanaka)->m_arrReceipts.GetSize());
    EXPECT_EQ(CString("D"), result.m_pFile->m_arrRecords[0]->m_strPosted);
    EXPECT_NE(CString("D"), result.m_pFile->m_arrRecords[1]->m_strPosted);
}

std::string NoticeData(const char* amount, const char* name, const char* cancel) {
    std::string remitter = name;
    remitter += Sp(48 - static_cast<int>(remitter.size()));
    return std::string("2") + "000001" + "070627" + "070627" + amount + "0000000000" +
           "0000000000" + remitter + "ﾐｽﾞﾎ" + Sp(11) + "ｼﾌﾞﾔ" + Sp(11) + cancel + "EDI-1" + Sp(15) +
           Sp(52);
}

// A deposit notice file of the bank with the given data records.
CString WriteNotice(const BankFiles::Folder& folder, const char* name,
                    const std::vector<std::string>& data) {
    const std::string header = std::string("1010070601070601070630") + "0005" + "ﾐﾂﾋﾞｼ" + Sp(10) +
                               "123" + "ｼﾝｼﾞｭｸ" + Sp(9) + "1" + "1234567" + "ﾀﾍﾞﾘﾝ" + Sp(35) +
                               Sp(93);
    const std::string trailer = "8000003" + std::string("0000000110000") + Sp(180);
    std::string bytes = header + "\r\n";
    for (const std::string& d : data)
        bytes += d + "\r\n";
    bytes += trailer + "\r\n9" + Sp(199) + "\r\n";
    TestSupport::WriteFileBytes(folder.Os(name), bytes);
    return folder.Program(name);
}

TEST_F(ReconcileTest, DepositNoticesPostTheTransfersThatStand) {
    const BankFiles::Folder folder("notice");
    auto write = [&](const char* name, std::vector<std::string> data) {
        return WriteNotice(folder, name, data);
    };
    CBankResult result;
    ASSERT_TRUE(result.Load(write("N.TXT", {NoticeData("0000050000", "ﾔﾏﾀﾞ ﾀﾛｳ", " "),
                                            NoticeData("0000060000", "ｽｽﾞｷ ﾊﾅｺ", "1"),
                                            NoticeData("0000000000", "ｻﾄｳ ｼﾞﾛｳ", " ")}),
                            nullptr));
    ASSERT_EQ(CBankResult::modeNotice, result.m_nMode);
    CResultPoster poster(m_store, result, FALSE);
    EXPECT_TRUE(poster.Post());
    EXPECT_EQ(1, poster.m_nPosted);
    auto yamada = OnDisk(kYamada);
    EXPECT_EQ(1, DebitReceipts(*yamada, 50000)); // on the value date
    EXPECT_EQ(10, yamada->m_nDebitResult);
    EXPECT_EQ(0u, OnDisk(kSuzuki)->m_arrReceipts.GetSize()); // cancelled by the bank
    EXPECT_EQ(0u, OnDisk(kSato)->m_arrReceipts.GetSize());   // no money
    EXPECT_EQ(CString("D"), result.m_pNotice->m_arrRecords[0]->m_strPosted);
    // Posted flags live in memory: the same notice posts nothing twice in this dialog.
    CResultPoster again(m_store, result, FALSE);
    EXPECT_FALSE(again.Redo());
    EXPECT_EQ(1, DebitReceipts(*OnDisk(kYamada), 50000));
    // Read again, the notice has no flags (it is not written back): its receipt that stands
    // is recognised and not entered twice.
    CBankResult reread;
    ASSERT_TRUE(reread.Load(folder.Program("N.TXT"), nullptr));
    CResultPoster twice(m_store, reread, FALSE);
    twice.Post();
    EXPECT_EQ(0, twice.m_nPosted);
    EXPECT_EQ(1, DebitReceipts(*OnDisk(kYamada), 50000));
    EXPECT_EQ(CString("D"), reread.m_pNotice->m_arrRecords[0]->m_strPosted);

    ASSERT_TRUE(result.Load(write("C.TXT", {NoticeData("0000060000", "ｽｽﾞｷ ﾊﾅｺ", "1")}), nullptr));
    CResultPoster none(m_store, result, FALSE);
    EXPECT_FALSE(none.Post());
    ASSERT_EQ(1, none.m_arrMessages.GetSize());
    EXPECT_EQ(CString("入金として消し込めるデータがありません"), none.m_arrMessages[0]);
}

// Two transfers from one name, where two tenancies hold that name (田中 owes 50,000, 中村
// 62,000): the first pays 中村's bill, so the second is nearest what 田中 owes by then.
TEST_F(ReconcileTest, TwoNoticesFromOneNamePayBothBills) {
    const BankFiles::Folder folder("notice2");
    CBankResult result;
    ASSERT_TRUE(result.Load(WriteNotice(folder, "N.TXT",
                                        {NoticeData("0000062000", "ﾀﾅｶ ｼｮｳ", " "),
                                         NoticeData("0000060000", "ﾀﾅｶ ｼｮｳ", " ")}),
                            nullptr));
    CResultPoster poster(m_store, result, FALSE);
    EXPECT_TRUE(poster.Post());
    EXPECT_EQ(2, poster.m_nPosted);
    auto nakamura = OnDisk(kNakamura);
    auto tanaka = OnDisk(kTanaka);
    EXPECT_EQ(1, DebitReceipts(*nakamura, 62000));
    EXPECT_TRUE(nakamura->m_arrBills[0]->m_nState & CBillMonth::statePaid);
    EXPECT_EQ(0, nakamura->m_nDepositBalance);
    EXPECT_EQ(1, DebitReceipts(*tanaka, 60000));
    EXPECT_TRUE(tanaka->m_arrBills[0]->m_nState & CBillMonth::statePaid);
    EXPECT_EQ(10000, tanaka->m_nDepositBalance);
}

// Two tenancies of one holder, told apart by their contract numbers: 302 has paid June by
// the debit of an earlier run whose flag never reached the file, and owes July. A redo over
// that record and a second one carrying no number finds 302 owing July, not June twice: the
// receipt that already stands is not taken off what it owes a second time, and the second
// record pays 302's July rather than 301's June.
TEST_F(ReconcileTest, ARedoCountsAReceiptThatStandsOnceWhenMatchingByName) {
    const DWORD kKimura1 = 0x63000031, kKimura2 = 0x63000032;
    WriteBuilding(0x63000030, "楓荘",
                  {{kKimura1, "301", "木村一", "ｷﾑﾗ ﾊｼﾞﾒ", "0005", "901", 50000},
                   {kKimura2, "302", "木村二", "ｷﾑﾗ ﾊｼﾞﾒ", "0005", "902", 30000}},
                  [](CCust& cust) {
                      if (cust.m_nCustId == 0x63000032)
                          AddBill(cust, "J302", CDate(2025, 7, 1), CDate(2025, 7, 27));
                  });
    m_store.RemoveAll();
    LoadStore();
    CBankResult first;
    ASSERT_TRUE(first.Load(WriteResult("OLD.TXT", {{"0005", "ｷﾑﾗ ﾊｼﾞﾒ", "0000000902", 30000, 0}}),
                           nullptr));
    ASSERT_TRUE(CResultPoster(m_store, first, FALSE).Post());
    ASSERT_EQ(1, DebitReceipts(*OnDisk(kKimura2), 30000));

    CBankResult result;
    ASSERT_TRUE(result.Load(WriteResult("R.TXT", {{"0005", "ｷﾑﾗ ﾊｼﾞﾒ", "0000000902", 30000, 0},
                                                  {"0005", "ｷﾑﾗ ﾊｼﾞﾒ", "0000000000", 30000, 0}}),
                            nullptr));
    CResultPoster redo(m_store, result, FALSE);
    EXPECT_TRUE(redo.Redo());
    EXPECT_EQ(1, redo.m_nPosted);
    EXPECT_EQ(0, DebitReceipts(*OnDisk(kKimura1), 30000));
    auto kimura2 = OnDisk(kKimura2);
    EXPECT_EQ(2, DebitReceipts(*kimura2, 30000));
    // June paid, July's money received (held until the month is settled): nothing owed.
    EXPECT_EQ(0, GetUnpaidForMatch(*kimura2));
    EXPECT_EQ(50000, GetUnpaidForMatch(*OnDisk(kKimura1)));
}

// A failed debit whose money already went to the owner cannot be taken back: the redo
// leaves the receipt standing and counts the record as skipped, so the summary says so.
TEST_F(ReconcileTest, ARedoCountsATakeBackTheOwnersPaymentRefusedAsSkipped) {
    CBankResult first;
    ASSERT_TRUE(first.Load(WriteResult("OLD.TXT", {{"0005", "ﾔﾏﾀﾞ ﾀﾛｳ", "0000000123", 50000, 0}}),
                           nullptr));
    ASSERT_TRUE(CResultPoster(m_store, first, FALSE).Post());
    {
        // The settlement took 山田's slips into the building; the owner was paid them.
        CBuilding* pBuilding = m_store.LockBuilding(0, TRUE, FALSE);
        ASSERT_NE(nullptr, pBuilding);
        ASSERT_GT(pBuilding->m_arrOwnerSlips.GetSize(), 0);
        CObvention* pRemittance = new CObvention;
        pRemittance->m_dateReceived = CDate(2025, 7, 10);
        pRemittance->m_strBillNumbers = "R1";
        for (INT_PTR i = 0; i < pBuilding->m_arrOwnerSlips.GetSize(); ++i) {
            pBuilding->m_arrOwnerSlips[i]->m_nState |= CBillMonth::statePaid;
            pRemittance->AddClosedSlip(pBuilding->m_arrOwnerSlips[i]->m_strNumber);
        }
        pBuilding->m_arrRemittances.Add(pRemittance);
        pBuilding->m_dwFlags |= RECORD_MODIFIED;
        m_store.UnlockBuilding(pBuilding);
    }
    CBankResult result;
    ASSERT_TRUE(
        result.Load(WriteResult("R.TXT", {{"0005", "ﾔﾏﾀﾞ ﾀﾛｳ", "0000000123", 50000, 1}}), nullptr));
    CResultPoster redo(m_store, result, FALSE);
    redo.Redo();
    EXPECT_EQ(0, redo.m_nCancelled);
    EXPECT_EQ(1, redo.m_nSkipped);
    ASSERT_EQ(1, redo.m_arrSkipped.GetSize());
    EXPECT_NE(-1, redo.m_arrSkipped[0].Find("101号室"));
    EXPECT_EQ(1, DebitReceipts(*OnDisk(kYamada), 50000));
}

} // namespace
