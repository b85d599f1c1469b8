/*
 * Checks how a tenancy record is saved to, loaded from and recovered for its own file on disk.
 * Each test works in a temporary data folder, and the record's number 0x1A2B gives the file name
 * 1A2B.TVL there. The tests prepare or damage that file directly through its host path, while the
 * record reaches it through the agency's data folder. Message boxes are scripted: answers are
 * queued before the call that asks, and the boxes shown are counted afterwards. File times are set
 * by hand where a test must tell the file's own time from the stamp stored inside it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <zlib.h>

#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/io/RecordWrite.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/model/RecordTestUtil.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

namespace {

// Gives 0 for a missing file, and otherwise the time in the width of m_timeStamp so the two
// compare directly.
DWORD MTimeOf(const std::string& osPath) {
    struct stat st;
    return stat(osPath.c_str(), &st) == 0 ? static_cast<DWORD>(st.st_mtime) : 0;
}

// Sets the access time and the modification time to the same value.
void SetMTime(const std::string& osPath, time_t t) {
    struct utimbuf times = {t, t};
    utime(osPath.c_str(), &times);
}

// The agency's data folder is shared by the whole program, so the old value is kept before it is
// replaced and put back after each test. m_osDir and m_osFile are host paths; ProgramPath gives
// the form the record code uses.
class CustFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedDataDir = TestSupport::Agency().m_strDataDir;
        m_osDir = TestSupport::MakeTempSubdir("DATA");
        TestSupport::Agency().m_strDataDir = ProgramPath(m_osDir);
        m_osFile = m_osDir + "/1A2B.TVL";
    }
    void TearDown() override { TestSupport::Agency().m_strDataDir = m_savedDataDir; }

    // A tenancy of room 202 of 梅田ハイツ with a bill and a receipt.
    static void Fill(CCust& c, const char* name) {
        // The number decides the file name, so a test that changes it no longer addresses m_osFile
        // through the record.
        c.m_nCustId = 0x1A2B;
        c.m_strName = name;
        c.m_res.m_strBuildingName = "梅田ハイツ";
        c.m_res.m_strRoomNo = "202";
        // The slip and the receipt are handed to the record's lists and are not deleted here.
        CBillMonth* pBill = new CBillMonth;
        pBill->m_strNumber = "B1";
        c.m_arrBills.Add(pBill);
        CObvention* pReceipt = new CObvention;
        pReceipt->m_nAmount = 60000;
        c.m_arrReceipts.Add(pReceipt);
    }

    const std::vector<CScriptedMessageBox::Shown>& Shown() {
        return AfxGetScriptedMessageBox().GetShown();
    }

    CString m_savedDataDir;
    std::string m_osDir, m_osFile;
};

} // namespace

TEST_F(CustFileTest, SavesToTheNumbersFileAndReadsItBack) {
    CCust c;
    Fill(c, "山田太郎");
    c.m_dwFlags = 0x20000000 | RECORD_MODIFIED;
    EXPECT_EQ(TestSupport::Agency().m_strDataDir + "\\1A2B.TVL", c.GetFilePath());
    ASSERT_TRUE(c.SaveToFile());
    TestSupport::SaveArtifact(m_osFile, "tenancy");

    // The file holds exactly the record's image, nothing before or after it.
    CCust expected;
    // The expected record has a zero stamp, as c had when it was written. The modified bit is left
    // out because storing drops it.
    Fill(expected, "山田太郎");
    expected.m_dwFlags = 0x20000000;
    EXPECT_EQ(ToHex(Store(expected)), ToHex(ReadFileBytes(m_osFile)));
    EXPECT_EQ(0x20000000u, c.m_dwFlags);
    EXPECT_EQ(MTimeOf(m_osFile), c.m_timeStamp);

    // A load takes the file's time, whatever the file says.
    SetMTime(m_osFile, 1700000000);
    CCust back;
    back.m_nCustId = 0x1A2B;
    // The search text is not part of the file, so loading must leave it alone.
    back.m_strSearchText = "検索";
    ASSERT_TRUE(back.LoadFromFile());
    EXPECT_EQ(CString("山田太郎"), back.m_strName);
    EXPECT_EQ(1, back.m_arrBills.GetSize());
    EXPECT_EQ(1700000000u, back.m_timeStamp);
    EXPECT_EQ(CString("検索"), back.m_strSearchText);
    EXPECT_TRUE(Shown().empty());

    EXPECT_EQ(1700000000, c.RefreshFileTime());
    EXPECT_EQ(1700000000u, c.m_timeStamp);
}

TEST_F(CustFileTest, ReadingTakesTheFileAsItIsWithNothingOfTheRecordBefore) {
    CCust other;
    Fill(other, "別の部屋");
    other.m_nCustId = 0x99;
    other.m_nVersion = 14;
    // Written directly, because SaveToFile would choose the file by the other record's number,
    // 0x99.
    WriteFileBytes(m_osFile, Store(other));
    CCust c;
    c.m_nCustId = 0x1A2B;
    // Values that differ from a new record's, so leftovers would show after the load.
    c.m_nCartridgeCycle = 1;
    c.m_strGuaranteeCompany = "東和保証";
    ASSERT_TRUE(c.LoadFromFile());
    // Whatever number the file holds; the callers that care compare it.
    EXPECT_EQ(0x99u, c.m_nCustId);
    EXPECT_EQ(CString("別の部屋"), c.m_strName);
    // Fields a version 14 file lacks are a new record's, not what was in memory.
    EXPECT_EQ(14, c.m_nVersion);
    EXPECT_EQ(3, c.m_nCartridgeCycle);
    EXPECT_TRUE(c.m_strGuaranteeCompany.IsEmpty());
}

TEST_F(CustFileTest, AShorterRecordLeavesNothingOfTheLongerAndReadsBack) {
    CCust c;
    Fill(c, "山田太郎");
    c.m_strNote = CString('x', 300);
    ASSERT_TRUE(c.SaveToFile());
    const std::string longer = ReadFileBytes(m_osFile);
    c.m_strNote.Empty();
    // The file holds the stamp the record had when written; the save then takes the file's
    // own time, which may be a second later.
    const DWORD stampWritten = c.m_timeStamp;
    ASSERT_TRUE(c.SaveToFile());
    const DWORD stampNow = c.m_timeStamp;
    // Puts the older stamp back for one Store, to rebuild the bytes the save wrote, and then
    // returns to the file's time for the image a later load should match.
    c.m_timeStamp = stampWritten;
    const std::string written = Store(c);
    c.m_timeStamp = stampNow;
    const std::string shorter = Store(c);
    // Guards the test itself: without a shorter image, leftover bytes could not appear.
    ASSERT_LT(written.size(), longer.size());
    EXPECT_EQ(written, ReadFileBytes(m_osFile)) << "the longer note is gone from the file";

    CCust back;
    back.m_nCustId = 0x1A2B;
    ASSERT_TRUE(back.LoadFromFile());
    EXPECT_TRUE(back.m_strNote.IsEmpty());
    EXPECT_EQ(shorter, Store(back));
}

TEST_F(CustFileTest, ADamagedFileFailsQuietlyAndTheRecordStaysAsItWas) {
    CCust saved;
    Fill(saved, "山田太郎");
    const std::string image = Store(saved);
    // One byte short, cut early, empty, and a zero version byte. The explicit length 4 is needed
    // because a plain literal would end at its first zero.
    for (const std::string& bytes : {image.substr(0, image.size() - 1), image.substr(0, 40),
                                     std::string(), std::string("\0\0\0\0", 4)}) {
        SCOPED_TRACE(bytes.size());
        WriteFileBytes(m_osFile, bytes);
        CCust c;
        Fill(c, "今の入居者");
        c.m_dwFlags = RECORD_MODIFIED;
        // A second bill makes the record differ from the file, which has one, so a partly replaced
        // list would be noticed.
        c.m_arrBills.Add(new CBillMonth);
        const std::string before = Store(c);
        // The Store above cleared the modified bit, so it is set again before the load is tried.
        c.m_dwFlags = RECORD_MODIFIED;
        EXPECT_FALSE(c.LoadFromFile());
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(RECORD_MODIFIED, c.m_dwFlags);
        EXPECT_EQ(2, c.m_arrBills.GetSize());
        EXPECT_EQ(before, Store(c));
    }
}

TEST_F(CustFileTest, AMissingFileOrFolderIsAskedAboutUntilCancelled) {
    CCust c;
    Fill(c, "山田太郎");
    // The first answer makes the load try again and the second ends it, hence two boxes.
    AfxGetScriptedMessageBox().Answer(IDRETRY);
    AfxGetScriptedMessageBox().Answer(IDCANCEL);
    EXPECT_FALSE(c.LoadFromFile());
    ASSERT_EQ(2u, Shown().size());
    for (const auto& shown : Shown()) {
        EXPECT_EQ(CString("ファイルが無いかデータの保存先が存在しません"), shown.text);
        // The mask leaves the button set and drops icon and other style bits.
        EXPECT_EQ(static_cast<UINT>(MB_RETRYCANCEL), shown.type & MB_TYPEMASK);
    }
    EXPECT_EQ(CString("山田太郎"), c.m_strName);
}

TEST_F(CustFileTest, AFileThatCannotBeOpenedNamesTheRoomAndRetries) {
    CCust c;
    Fill(c, "山田太郎");
    ASSERT_TRUE(c.SaveToFile());
    {
        // The exclusive handle refuses readers too. The block closes it, so the second half starts
        // with the file free.
        CFile holder;
        ASSERT_TRUE(holder.Open(c.GetFilePath(), CFile::modeReadWrite | CFile::shareExclusive));
        AfxGetScriptedMessageBox().Answer(IDCANCEL);
        EXPECT_FALSE(c.LoadFromFile());
        ASSERT_EQ(1u, Shown().size());
        EXPECT_EQ(CString("梅田ハイツ:202のファイルは現在読み込むことができません"),
                  Shown()[0].text);
    }
    // Another PC's edit lock denies writers only: reading goes on meanwhile.
    CFile lock;
    ASSERT_TRUE(lock.Open(c.GetFilePath(), RECORD_OPEN_LOCK));
    CCust back;
    back.m_nCustId = 0x1A2B;
    EXPECT_TRUE(back.LoadFromFile());
    // Still the one box from the first half; this load added none.
    EXPECT_EQ(1u, Shown().size());
}

TEST_F(CustFileTest, AFailedSaveIsReportedAndTheRecordStaysModified) {
    CCust c;
    Fill(c, "山田太郎");
    ASSERT_TRUE(c.SaveToFile());
    // The bytes of the good save, which both failing saves must leave in place.
    const std::string onDisk = ReadFileBytes(m_osFile);
    c.m_strName = "変更後";

    struct Case {
        const char* name;
        bool holdFile; // another PC holds the edit lock: the open fails
        bool diskFull; // the redo copy cannot be written: the write fails after storing
    } cases[] = {{"file locked", true, false}, {"write fails", false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case counts its own box, so the earlier ones are forgotten first.
        AfxGetScriptedMessageBox().ClearShown();
        CFile lock;
        if (k.holdFile) {
            ASSERT_TRUE(lock.Open(c.GetFilePath(), RECORD_OPEN_LOCK));
        }
        std::unique_ptr<StoreTest::CWriteLimit> limit;
        if (k.diskFull)
            limit = std::make_unique<StoreTest::CWriteLimit>(8);
        c.m_dwFlags = 0x20000000 | RECORD_MODIFIED;
        EXPECT_FALSE(c.SaveToFile());
        // The limit ends before the checks, so it covers the save alone.
        limit.reset();
        // Storing clears the modified bit in memory, so a write that fails after it has to set the
        // bit again, or the change would look saved.
        EXPECT_EQ(0x20000000u | RECORD_MODIFIED, c.m_dwFlags);
        ASSERT_EQ(1u, Shown().size());
        // Find returning 0 means the message starts with this text; what follows it is left open.
        EXPECT_EQ(0, Shown()[0].text.Find("梅田ハイツ:202のファイルを保存できませんでした。"))
            << Shown()[0].text;
        EXPECT_EQ(onDisk, ReadFileBytes(m_osFile));
    }
    // Once nothing is in the way the same record saves.
    unlink((m_osFile + ".new").c_str());
    EXPECT_TRUE(c.SaveToFile());
    EXPECT_EQ(0x20000000u, c.m_dwFlags);
}

TEST_F(CustFileTest, AnUnfinishedWriteIsReadFromItsRedoCopy) {
    CCust old;
    Fill(old, "旧");
    WriteFileBytes(m_osFile, Store(old));
    SetMTime(m_osFile, 1700000000);
    // A save killed between its redo copy and the file: the copy holds the new image.
    CCust saved;
    Fill(saved, "新しい入居者");
    const std::string image = Store(saved);
    // A redo copy is the image followed by its length in 64 bits, its CRC-32 and the mark REDO.
    // The length and checksum must match the image for the copy to stand for a finished one.
    const DWORD crc = crc32(0L, reinterpret_cast<const Bytef*>(image.data()), image.size());
    WriteFileBytes(m_osFile + ".new",
                   ArchiveBytes().Raw(image).Int64(image.size()).Dword(crc).Raw("REDO").bytes());

    CCust c;
    c.m_nCustId = 0x1A2B;
    ASSERT_TRUE(c.LoadFromFile());
    EXPECT_EQ(CString("新しい入居者"), c.m_strName);
    // The data come from the redo copy but the time is still that of the main file.
    EXPECT_EQ(1700000000u, c.m_timeStamp);
}

TEST_F(CustFileTest, RefreshFileTimeIsZeroWithoutAFile) {
    CCust c;
    c.m_nCustId = 0x1A2B;
    // A stale stamp, to show that it is reset as well as 0 being returned.
    c.m_timeStamp = 5;
    EXPECT_EQ(0, c.RefreshFileTime());
    EXPECT_EQ(0u, c.m_timeStamp);
}

TEST_F(CustFileTest, TheBackupCopyIsReadWholeOrNotAtAll) {
    // A version 7 record: the image up to its last field, the gas usage.
    CCust saved;
    Fill(saved, "控えの入居者");
    // Not a date the program can read. A version 7 load takes the insurance start from this text,
    // which produces the log line checked below.
    saved.m_strContractDate = "三月吉日";
    saved.m_dGasUsage = 12345.678;
    std::string image = Store(saved);
    // The usage is an unusual number so that its eight bytes can be found in the image. Cutting
    // right after them and setting the first byte to 7 turns the current layout into a version 7
    // file.
    const std::string usage = ArchiveBytes().Double(12345.678).bytes();
    image = image.substr(0, image.find(usage) + usage.size());
    image[0] = 7;
    mkdir((m_osDir + "/BACKUP").c_str(), 0700);
    const std::string osBackup = m_osDir + "/BACKUP/1A2B.TVL";

    // Cut short: nothing changes.
    WriteFileBytes(osBackup, image.substr(0, image.size() - 3));
    CCust c;
    Fill(c, "今の入居者");
    CString log;
    // Without a path the copy is found through the record's own number.
    EXPECT_FALSE(c.LoadFromBackupCopy(nullptr, &log));
    EXPECT_EQ(CString("今の入居者"), c.m_strName);
    EXPECT_EQ(1, c.m_arrBills.GetSize());
    EXPECT_EQ(0u, c.m_dwFlags & RECORD_MODIFIED);
    EXPECT_TRUE(log.IsEmpty());

    // Whole: read, marked for writing back, its messages in the caller's log.
    WriteFileBytes(osBackup, image);
    EXPECT_TRUE(c.LoadFromBackupCopy(nullptr, &log));
    EXPECT_EQ(CString("控えの入居者"), c.m_strName);
    EXPECT_EQ(7, c.m_nVersion);
    EXPECT_EQ(RECORD_MODIFIED, c.m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(CString("梅田ハイツ:202の契約日「三月吉日」: 日付の指定が不正です"), log);
    EXPECT_TRUE(Shown().empty());

    // The building names the damaged file; its copy is found beside it all the same.
    CCust byPath;
    // This record has no number yet, so the path alone leads to BACKUP\1A2B.TVL, and the number
    // then comes from the copy.
    EXPECT_TRUE(byPath.LoadFromBackupCopy(TestSupport::Agency().m_strDataDir + "\\1A2B.TVL", &log));
    EXPECT_EQ(0x1A2Bu, byPath.m_nCustId);
}
