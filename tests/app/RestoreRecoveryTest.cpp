// Restores killed among their renames, and what the next start makes of them; the number
// counters carried by the backup.
#include "tests/app/BackupFixture.h"

#include <chrono>
#include <thread>

#include "platform/io/File.h"
#include "platform/io/FileSystem.h"

namespace {

using namespace BackupTesting;
using StoreTest::CPeer;

// The step of the restore's commit at which the child ends itself.
int g_nKillAt = 0;

void KillAtStep(int nStep) {
    if (nStep == g_nKillAt)
        _exit(9);
}

class RestoreRecoveryTest : public BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        PutBytes(OsFile("BILL.TXT"), std::string("50042\0", 6));
        Backup();
        ASSERT_EQ(CString("バックアップが完了しました"), Messages().back());
        m_archived = Snapshot(m_osData);
        for (const std::string& name : ArchiveNames(TodaysArchive()))
            if (IsDataFileName(name.c_str()))
                m_records.push_back(name);
        ASSERT_EQ(5u, m_records.size());
    }
    // Every record and the bill counter as they were changed after the backup.
    void ChangeEverything() {
        MakeBuilding(kAoba, "改名青葉", "1",
                     {{kAoba101, "101", "変更一"}, {kAoba102, "102", "変更二"}});
        MakeBuilding(kKeyaki, "改名けやき", "2", {{kKeyaki201, "201", "変更三"}});
        PutBytes(OsFile("BILL.TXT"), std::string("2\0", 2));
    }
    // The restore of the whole archive in a child that ends itself at the step.
    void RestoreKilledAt(int nStep) {
        g_nKillAt = nStep;
        const CString strArchive = ProgramPath(TodaysArchive());
        CPeer child([&](CPeer&) {
            CStagedRestore::s_pfnStep = KillAtStep;
            RestoreAllFromArchive(strArchive, theApp.m_strDataDir, nullptr);
            _exit(0);
        });
        ASSERT_EQ(9, child.Exit()) << "ended at step " << nStep;
    }
    // The program ends and starts again on the same folder.
    void Restart() {
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        theApp.ExitInstance();
        Box().ClearShown();
        ASSERT_TRUE(theApp.InitInstance());
    }
    // How many of the records hold what the archive holds.
    int RecordsFromArchive() {
        int n = 0;
        for (const std::string& name : m_records)
            n += Bytes(OsFile(name.c_str())) == m_archived[name];
        return n;
    }
    std::vector<std::string> BuildingNames() {
        std::vector<std::string> names;
        for (INT_PTR i = 0; i < Doc()->m_buildingStore.m_arrBuildings.GetSize(); ++i)
            names.push_back((LPCSTR)Building(static_cast<int>(i))->m_res.m_strBuildingName);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::map<std::string, std::string> m_archived; // the data folder at the backup
    std::vector<std::string> m_records;            // in the archive's order
};

// Killed before its journal is on the disk (-1), once it is (0), and after each of the
// five renames: the folder is a mixture and holds the staging folder, and the next start
// finishes the restore and says so, or, before the journal, says the data is as it was.
TEST_F(RestoreRecoveryTest, ARestoreKilledAfterEachRenameIsCompletedByTheNextStart) {
    for (int nStep = -1; nStep <= 5; ++nStep) {
        SCOPED_TRACE("killed at step " + std::to_string(nStep));
        ChangeEverything();
        const std::map<std::string, std::string> before = Snapshot(m_osData);
        RestoreKilledAt(nStep);
        EXPECT_EQ(nStep < 0 ? 0 : nStep, RecordsFromArchive());
        EXPECT_EQ(before.size() + 1, Snapshot(m_osData).size()) << "the staging folder";

        Restart();
        ASSERT_EQ(1u, Messages().size());
        if (nStep < 0) {
            EXPECT_EQ(CString("前回，書庫からの復元が途中で終了していました。"
                              "データは復元前のままです。もう一度復元してください。\n"),
                      Messages()[0]);
            EXPECT_EQ(before, Snapshot(m_osData));
            EXPECT_EQ((std::vector<std::string>{"改名けやき", "改名青葉"}), BuildingNames());
        } else {
            EXPECT_EQ(CString("前回，書庫からの復元が途中で終了していたため，"
                              "残りのファイルを戻して復元を完了しました。\n"),
                      Messages()[0]);
            EXPECT_EQ(m_archived, Snapshot(m_osData)) << "every record and the counter";
            EXPECT_EQ((std::vector<std::string>{"けやき荘", "メゾン青葉"}), BuildingNames());
        }
        Restart();
        EXPECT_TRUE(Messages().empty()) << "told once";
    }
}

// When the rest cannot be put in place at the next start (another PC holds one of the
// files), the files already replaced get their old content back, and the user is told.
TEST_F(RestoreRecoveryTest, ARestoreThatCannotBeCompletedIsRolledBack) {
    ChangeEverything();
    const std::map<std::string, std::string> before = Snapshot(m_osData);
    RestoreKilledAt(2);
    ASSERT_EQ(2, RecordsFromArchive());
    {
        CFile held;
        ASSERT_TRUE(held.Open(theApp.m_strDataDir + "\\" + m_records[3].c_str(),
                              CFile::modeRead | CFile::shareDenyWrite));
        Restart();
    }
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ(CString("前回，書庫からの復元が途中で終了していました。復元を完了できなかったため，"
                      "復元前のデータに戻しました。もう一度復元してください。\n"),
              Messages()[0]);
    EXPECT_EQ(before, Snapshot(m_osData)) << "the counter is never lowered, nor raised here";
    Restart();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(before, Snapshot(m_osData));
}

// A restore running on another PC keeps its staging folder: a start there is no leftover.
TEST_F(RestoreRecoveryTest, AStagingFolderInUseIsLeftAlone) {
    const CString strArchive = ProgramPath(TodaysArchive());
    CPeer other([&](CPeer& self) {
        // The single-start lock is this process's, not the other PC's: only its copy goes.
        CloseHandle(theApp.m_hMutex);
        theApp.m_hMutex = nullptr;
        CBackupArchive archive;
        CStagedRestore staged(theApp.m_strDataDir);
        if (archive.Open(strArchive) || staged.Stage(archive, 0, m_records[0].c_str()))
            _exit(1);
        self.Tell('s');
        self.Hear(); // until the test is done
    });
    ASSERT_EQ('s', other.Hear());
    const std::map<std::string, std::string> staging = Snapshot(m_osData);
    Restart();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(staging, Snapshot(m_osData));
    EXPECT_EQ(0, other.Exit());
    EXPECT_EQ(m_archived, Snapshot(m_osData)) << "gone with its restore";
}

// The counters travel with the backup; a restore takes the larger number of the folder
// and the archive, so that no bill number is issued twice.
TEST_F(RestoreRecoveryTest, TheCountersAreBackedUpAndOnlyEverRaised) {
    PutBytes(OsFile("DEMAND.TXT"), std::string("1200\0", 5));
    Backup();
    std::vector<std::string> names = ArchiveNames(TodaysArchive());
    ASSERT_EQ(7u, names.size());
    EXPECT_EQ("BILL.TXT", names[5]);
    EXPECT_EQ("DEMAND.TXT", names[6]);

    const struct {
        const char* label;
        const char* bill; // NULL: no file
        std::string after;
    } cases[] = {
        {"an empty folder", nullptr, std::string("50042\0", 6)},
        {"a lower number", "2", std::string("50042\0", 6)},
        {"a higher number", "60000", std::string("60000\0", 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        unlink(OsFile("BILL.TXT").c_str());
        if (c.bill)
            PutBytes(OsFile("BILL.TXT"), std::string(c.bill) + '\0');
        Restore(TodaysArchive());
        EXPECT_EQ(CString("書庫からデータを全て戻しました。"), Messages().back());
        EXPECT_EQ(c.after, Bytes(OsFile("BILL.TXT")));
        EXPECT_EQ(std::string("1200\0", 5), Bytes(OsFile("DEMAND.TXT")));
    }
    EXPECT_EQ(60001, theApp.NextBillNumber());

    // A counter entry that is no number is refused with the rest.
    const std::string text = m_osDrive + "/text";
    const struct {
        const char* label;
        std::string bytes;
    } bad[] = {{"letters", "abc"},
               {"a number and more", "12x"},
               {"zero", std::string("0\0", 2)},
               {"too large", "99999999999"}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.label);
        PutBytes(text, b.bytes);
        const std::string archive = m_osDrive + "/counter.zip";
        WriteZip(archive, {{"5E000011.TVL", OsFile("5E000011.TVL")}, {"BILL.TXT", text}});
        const std::map<std::string, std::string> before = Snapshot(m_osData);
        Restore(archive);
        const std::vector<CString> shown = Messages();
        EXPECT_EQ(CString("ZIPファイルの解凍でエラー（原因40000)"), shown[shown.size() - 2]);
        EXPECT_EQ(before, Snapshot(m_osData));
    }
}

// On a share that keeps no byte-range locks the restore raises a counter only under the
// draws' lock file, as a draw of another PC would take it: a PC drawing a number at that
// moment is waited for.
TEST_F(RestoreRecoveryTest, ACounterIsRaisedUnderTheDrawsLockFileWhereLocksFail) {
    PutBytes(OsFile("BILL.TXT"), std::string("2\0", 2));
    const std::string lockFile = OsFile("BILL.TXT") + ".lck";
    PutBytes(lockFile, "");
    std::string seenWhileHeld;
    // Another PC in the middle of its draw: it lets go after a while, well before a lock
    // file counts as left by a PC that died.
    std::thread drawer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        seenWhileHeld = Bytes(OsFile("BILL.TXT"));
        unlink(lockFile.c_str());
    });
    SimulateShareLockFailure(TRUE);
    Restore(TodaysArchive());
    SimulateShareLockFailure(FALSE);
    drawer.join();
    EXPECT_EQ(std::string("2\0", 2), seenWhileHeld) << "raised while the draw held the counter";
    EXPECT_EQ(std::string("50042\0", 6), Bytes(OsFile("BILL.TXT")));
    struct stat st;
    EXPECT_NE(0, lstat(lockFile.c_str(), &st)) << "the restore's lock file is gone";
}

} // namespace
