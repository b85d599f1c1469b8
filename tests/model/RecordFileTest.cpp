/*
 * Checks how a record file gets its name, where its backup copy lies, and how that copy is written
 * and read back. Tests without a fixture mostly compare plain values, while those on
 * RecordFolderTest work with real files in a temporary folder. Files are prepared and inspected as
 * raw bytes through host paths, and the calls under test receive the program's form of the same
 * path. Messages go to a scripted message box, whose list of shown texts tells a silent failure
 * from a reported one.
 */
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/UserPath.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

namespace {

// A record shaped like a tenancy: version byte, number, flag word, a text. Its writer masks
// the modified bit as every record writer does.
class CSlip : public CObject {
public:
    BYTE m_nVersion = 1;
    DWORD m_nSlipId = 0;
    DWORD m_dwFlags = 0;
    CString m_strText;

    // The two branches must keep the same field order. Loading takes the flag word as it stands,
    // so a modified bit found after a load was added by the caller of Serialize, not by the
    // record.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_nVersion << m_nSlipId << StoredFlags(m_dwFlags) << m_strText;
        else
            ar >> m_nVersion >> m_nSlipId >> m_dwFlags >> m_strText;
    }
};

// Spells out the layout CSlip writes, without using CSlip. The flags go in unmasked, so a caller
// that wants a normal file passes a word without the modified bit.
std::string SlipImage(DWORD nId, DWORD dwFlags, const CString& text) {
    return ArchiveBytes().Byte(1).Dword(nId).Dword(dwFlags).Str(text).bytes();
}

// A missing path makes stat fail and a plain file fails S_ISDIR, so both give false.
bool IsDir(const std::string& osPath) {
    struct stat st;
    return stat(osPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class RecordFolderTest : public ::testing::Test {
protected:
    // BACKUP is only a path here; tests that need the folder create it themselves, and others
    // check that it appears.
    void SetUp() override {
        m_osDir = TestSupport::MakeTempSubdir("DATA");
        m_osFile = m_osDir + "/2B.TVL";
        m_osBackupDir = m_osDir + "/BACKUP";
        m_osBackup = m_osBackupDir + "/2B.TVL";
        m_path = ProgramPath(m_osDir) + "\\2B.TVL";
    }

    // The m_os strings serve the host's file calls, while m_path names the same file as m_osFile
    // in the program's notation.
    std::string m_osDir, m_osFile, m_osBackupDir, m_osBackup;
    CString m_path;
};

} // namespace

TEST(RecordFileTest, FlagWordsKeepTheModifiedBitInMemoryAndDeletedIsNegative) {
    // Storing clears 0x10000000 and nothing else, so 0x7FFFFFFF becomes 0x6FFFFFFF. Deleted is the
    // top bit, the sign when the word is read as signed: 0x80000000 counts, 0x7FFFFFFF does not.
    struct Case {
        DWORD inMemory, stored;
        BOOL deleted;
    } cases[] = {
        {0x00000000, 0x00000000, FALSE}, {0x10000000, 0x00000000, FALSE},
        {0x10000005, 0x00000005, FALSE}, {0x7FFFFFFF, 0x6FFFFFFF, FALSE},
        {0x80000000, 0x80000000, TRUE},  {0x90000001, 0x80000001, TRUE},
        {0xFFFFFFFF, 0xEFFFFFFF, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inMemory);
        EXPECT_EQ(c.stored, StoredFlags(c.inMemory));
        EXPECT_EQ(c.deleted, IsDeletedFlags(c.inMemory));
        // The mask leaves the top bit alone, so a deleted record is still deleted when read back.
        EXPECT_EQ(c.deleted, IsDeletedFlags(StoredFlags(c.inMemory)));

        // What reaches the file never holds the bit, and the record stays marked in memory.
        CSlip slip;
        slip.m_nSlipId = 0x2B;
        slip.m_dwFlags = c.inMemory;
        std::string stored = StoreImage([&](CArchive& ar) { slip.Serialize(ar); });
        EXPECT_EQ(ToHex(SlipImage(0x2B, c.stored, "")), ToHex(stored));
        EXPECT_EQ(c.inMemory, slip.m_dwFlags);
    }
}

TEST(RecordFileTest, FileNamesAreTheNumberInUpperCaseHex) {
    // Numbers are not padded: 0x0ABCDEF0 gives seven digits. 0xFFFFFFFF must come out as an
    // unsigned number.
    struct Case {
        DWORD id;
        const char* building;
        const char* tenancy;
    } cases[] = {
        {0, "0.BLD", "0.TVL"},
        {0x1A, "1A.BLD", "1A.TVL"},
        {0x0ABCDEF0, "ABCDEF0.BLD", "ABCDEF0.TVL"},
        {0x684F7E20, "684F7E20.BLD", "684F7E20.TVL"},
        {0xFFFFFFFF, "FFFFFFFF.BLD", "FFFFFFFF.TVL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.building), BuildingFileName(c.id));
        EXPECT_EQ(CString(c.tenancy), TenancyFileName(c.id));
    }
}

TEST(RecordFileTest, RecordPathsLieInTheApplicationsDataFolder) {
    // The agency object is shared with other tests, so its folder is put back at the end. The
    // checks are EXPECT, not ASSERT, so a mismatch cannot skip that step.
    const CString saved = TestSupport::Agency().m_strDataDir;
    TestSupport::Agency().m_strDataDir = "\\\\server\\共有\\DATA";
    EXPECT_EQ(CString("\\\\server\\共有\\DATA\\684F7E20.BLD"), BuildingFilePath(0x684F7E20));
    EXPECT_EQ(CString("\\\\server\\共有\\DATA\\1A.TVL"), TenancyFilePath(0x1A));
    EXPECT_EQ(CString("\\\\server\\共有\\DATA\\BACKUP\\1A.TVL"),
              BackupPathOf(TenancyFilePath(0x1A)));
    TestSupport::Agency().m_strDataDir = saved;
}

TEST(RecordFileTest, BackupPathIsTheSameNameInTheBackupSubfolder) {
    // BACKUP goes in before the last path component. A slash counts as a separator too, but the
    // one inserted is a backslash, and a bare name gives a relative path.
    struct Case {
        const char* path;
        const char* backup;
    } cases[] = {
        {"C:\\Tavelin\\DATA\\1A.TVL", "C:\\Tavelin\\DATA\\BACKUP\\1A.TVL"},
        {"\\\\server\\share\\DATA\\684F7E20.BLD", "\\\\server\\share\\DATA\\BACKUP\\684F7E20.BLD"},
        {"1A.TVL", "BACKUP\\1A.TVL"},
        {"/srv/data/1A.BLD", "/srv/data/BACKUP\\1A.BLD"},
        // 表 ends in the byte 0x5C, which is not a separator there.
        {"D:\\表\\2B.TVL", "D:\\表\\BACKUP\\2B.TVL"},
        {"D:\\表2B.TVL", "D:\\BACKUP\\表2B.TVL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.backup), BackupPathOf(c.path)) << c.path;

    // A drive without a folder, and a folder deeper than the Windows limit of 260 bytes.
    EXPECT_EQ(CString("C:BACKUP\\1A.TVL"), BackupPathOf("C:1A.TVL"));
    // The folder part alone is 306 bytes, 6 for the server prefix and 300 for the name, so a path
    // buffer of 260 would cut it.
    const CString deep = "\\\\nas\\" + CString('d', 300);
    EXPECT_EQ(deep + "\\BACKUP\\1A.TVL", BackupPathOf(deep + "\\1A.TVL"));
}

TEST_F(RecordFolderTest, LoadFromBackupReadsTheCopyAndMarksTheRecordModified) {
    // With the main file unreadable as a slip, correct fields can only have come from the copy.
    WriteFileBytes(m_osFile, "damaged");
    mkdir(m_osBackupDir.c_str(), 0700);
    // Bytes after the end of the record must not make the load fail.
    WriteFileBytes(m_osBackup, SlipImage(0x2B, 0x80000001, "控え") + "old tail");

    CSlip slip;
    ASSERT_TRUE(LoadFromBackup(m_path, slip));
    EXPECT_EQ(0x2Bu, slip.m_nSlipId);
    EXPECT_EQ(CString("控え"), slip.m_strText);
    // The stored 0x80000001 gains 0x10000000; the deleted bit and the low bit stay.
    EXPECT_EQ(0x90000001u, slip.m_dwFlags);

    // The building's own reader takes the same steps without the mark.
    CSlip plain;
    ASSERT_TRUE(LoadBackupInto(m_path, plain));
    EXPECT_EQ(0x80000001u, plain.m_dwFlags);
}

TEST_F(RecordFolderTest, LoadFromBackupFailsWithoutAWholeReadableCopy) {
    std::string whole = SlipImage(0x2B, 1, "控えの本文");
    // A copy of "cut" is a marker, replaced below by the whole image less its last two bytes, so
    // that the stream ends inside the text.
    struct Case {
        const char* name;
        bool makeFolder;
        const char* copy; // nullptr: no copy
    } cases[] = {
        {"no BACKUP folder", false, nullptr},
        {"no copy in it", true, nullptr},
        {"empty copy", true, ""},
        {"copy cut short", true, "cut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On a folder that still holds a copy rmdir fails, unlink then empties it and the later
        // mkdir finds it in place. The case without a folder therefore has to come before those
        // that write a copy.
        rmdir(m_osBackupDir.c_str());
        unlink(m_osBackup.c_str());
        if (c.makeFolder)
            mkdir(m_osBackupDir.c_str(), 0700);
        if (c.copy)
            WriteFileBytes(m_osBackup, std::string(c.copy) == "cut"
                                           ? whole.substr(0, whole.size() - 2)
                                           : c.copy);
        CSlip slip;
        EXPECT_FALSE(LoadFromBackup(m_path, slip));
        // A record that could not be read must not look like one with changes to save.
        EXPECT_EQ(0u, slip.m_dwFlags & RECORD_MODIFIED);
    }
    // The copy goes first here, since rmdir removes only an empty folder.
    unlink(m_osBackup.c_str());
    rmdir(m_osBackupDir.c_str());

    // A copy that another opener holds so that nobody may read it cannot be opened.
    mkdir(m_osBackupDir.c_str(), 0700);
    WriteFileBytes(m_osBackup, whole);
    CFile holder;
    ASSERT_TRUE(holder.Open(ProgramPath(m_osBackup), CFile::modeReadWrite | CFile::shareExclusive));
    CSlip slip;
    EXPECT_FALSE(LoadFromBackup(m_path, slip));
    holder.Close();
    // The same call succeeds once the holder is closed, so the sharing alone caused the failure.
    EXPECT_TRUE(LoadFromBackup(m_path, slip));
}

TEST_F(RecordFolderTest, BackupCreatesTheFolderOnTheFirstCopyAndReplacesOlderCopies) {
    WriteFileBytes(m_osFile, SlipImage(0x2B, 0, "一回目"));
    ASSERT_FALSE(IsDir(m_osBackupDir));
    EXPECT_TRUE(BackupRecordFile(m_path));
    EXPECT_TRUE(IsDir(m_osBackupDir));
    EXPECT_EQ(ReadFileBytes(m_osFile), ReadFileBytes(m_osBackup));

    // From here on the folder exists, so this call takes the path that overwrites a copy.
    WriteFileBytes(m_osFile, SlipImage(0x2B, 0, "二回目"));
    EXPECT_TRUE(BackupRecordFile(m_path));
    EXPECT_EQ(ReadFileBytes(m_osFile), ReadFileBytes(m_osBackup));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());

    // The copy is what LoadFromBackup falls back to.
    CSlip slip;
    EXPECT_TRUE(LoadFromBackup(m_path, slip));
    EXPECT_EQ(CString("二回目"), slip.m_strText);
}

TEST_F(RecordFolderTest, BackupOfAMissingFileMakesNothing) {
    // The folder must not be created before the source is known to exist, or a failed backup would
    // leave an empty BACKUP behind.
    EXPECT_FALSE(BackupRecordFile(m_path));
    EXPECT_FALSE(IsDir(m_osBackupDir));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

TEST_F(RecordFolderTest, AFolderThatCannotBeCreatedIsReported) {
    WriteFileBytes(m_osFile, SlipImage(0x2B, 0, "本体"));
    // A plain file under the folder's name makes creating the folder fail on each run.
    WriteFileBytes(m_osBackupDir, "a file where the folder belongs");
    EXPECT_FALSE(BackupRecordFile(m_path));
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("バックアップ用のフォルダ" + UserPath(ProgramPath(m_osBackupDir)) +
                  "を作成できませんでした。自動バックアップは行われません。",
              shown[0].text);
    // The low four bits of the type word select the buttons; masking keeps an icon flag from
    // affecting the comparison.
    EXPECT_EQ(MB_OK, shown[0].type & 0xF);
    // Neither the obstacle nor the record file may be altered by the failed attempt.
    EXPECT_EQ("a file where the folder belongs", ReadFileBytes(m_osBackupDir));
    EXPECT_EQ(SlipImage(0x2B, 0, "本体"), ReadFileBytes(m_osFile));
}

TEST_F(RecordFolderTest, AFailedCopyKeepsTheLastGoodCopyAndSaysNothing) {
    WriteFileBytes(m_osFile, SlipImage(0x2B, 0, "良い控え"));
    ASSERT_TRUE(BackupRecordFile(m_path));
    const std::string good = ReadFileBytes(m_osBackup);

    // Another PC is writing the file: no copy of a file in the middle of a write.
    WriteFileBytes(m_osFile, SlipImage(0x2B, 0, "書き込み中"));
    CFile writer;
    // This opener denies further writers but not readers, so the backup has to fail because a
    // writer exists, not because reading is barred.
    ASSERT_TRUE(writer.Open(m_path, CFile::modeWrite | CFile::shareDenyWrite));
    EXPECT_FALSE(BackupRecordFile(m_path));
    writer.Close();
    // Byte equality shows that the old copy was neither emptied nor partly overwritten before the
    // failure was noticed.
    EXPECT_EQ(good, ReadFileBytes(m_osBackup));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}
