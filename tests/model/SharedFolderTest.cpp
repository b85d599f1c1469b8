// Several PCs on one data folder: loads during another PC's saves, saves that slip in
// between a read and its lock, lock calls the share refuses, opens that fail for reasons of
// their own, and links and FIFOs planted under the names the program writes.
#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <zlib.h>

#include "model/BuildingStore.h"
#include "model/ListFile.h"
#include "platform/io/FileSystem.h"
#include "platform/io/RecordWrite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "resources/tavelin/store_ids.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/model/RecordTestUtil.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using StoreTest::CPeer;
using StoreTest::CWriteLimit;

const DWORD kBuilding = 0x7B000001;
const DWORD kTenancy = 0x7B000002;

// Variants of very different lengths, so that a mixture of two images shows.
CString TextOf(int nVariant) {
    return CString(static_cast<char>('a' + nVariant), nVariant == 1 ? 400000 : 20 + nVariant);
}

template <class TRecord> std::string Normalised(TRecord& record) {
    DWORD saved = record.m_timeStamp;
    DWORD flags = record.m_dwFlags;
    record.m_timeStamp = 0;
    record.m_dwFlags &= ~RECORD_MODIFIED;
    std::string image = Store(record);
    record.m_timeStamp = saved;
    record.m_dwFlags = flags;
    return image;
}

class CText : public CObject {
public:
    explicit CText(const CString& text) : m_strText(text) {}
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_strText;
        else
            ar >> m_strText;
    }
    CString m_strText;
};

// Answers every busy prompt of this process with "retry" after a short pause.
void RetryWhenBusy() {
    for (int i = 0; i < 20000; ++i)
        AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [](CDialog& d) {
            usleep(1000);
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
}

// One edit as the room window makes it: both records locked, changed, written, released.
bool SaveCycle(CBuildingStore& store, int nVariant) {
    CBuilding* pBuilding = store.LockBuilding(0, TRUE, FALSE);
    if (!pBuilding)
        return false;
    CCust* pCust = pBuilding->LockTenant(0);
    if (!pCust)
        return false;
    pCust->m_strNote = TextOf(nVariant);
    pCust->m_dwFlags |= RECORD_MODIFIED;
    pBuilding->UnlockTenant(pCust);
    pBuilding->m_strText1 = TextOf(nVariant);
    pBuilding->m_dwFlags |= RECORD_MODIFIED;
    return store.UnlockBuilding(pBuilding) != FALSE;
}

class SharedFolderTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        MakeBuilding(kBuilding, "共有試験", "1", {{kTenancy, "101", "山田"}});
        MakeBackupFolder();
    }
    std::string OsRecord(const CString& name) const { return m_osData + "/" + (LPCSTR)name; }
};

} // namespace

TEST_F(SharedFolderTest, LoadsDuringAnotherPCsSavesSeeTheOldRecordOrTheNewOneNeverTheBackup) {
    // The expected images, made by the path the writer takes; the copies in "BACKUP" are a
    // third version, so a switch to them shows.
    std::string building[2], tenancy[2];
    {
        CBuildingStore store;
        store.LoadAll();
        ASSERT_TRUE(SaveCycle(store, 2));
        ASSERT_TRUE(BackupRecordFile(BuildingFilePath(kBuilding)));
        ASSERT_TRUE(BackupRecordFile(TenancyFilePath(kTenancy)));
        for (int v : {0, 1}) {
            ASSERT_TRUE(SaveCycle(store, v));
            CBuilding* pBuilding = store.LockBuilding(0, FALSE, FALSE);
            building[v] = Normalised(*pBuilding);
            CCust cust;
            cust.m_nCustId = kTenancy;
            ASSERT_TRUE(cust.LoadFromFile());
            tenancy[v] = Normalised(cust);
        }
    }
    const std::string stop = m_osData + "/stop";
    CPeer writer([&](CPeer&) {
        RetryWhenBusy();
        CBuildingStore store;
        store.LoadAll();
        for (int i = 0; !Exists(stop); ++i)
            if (!SaveCycle(store, i % 2))
                _exit(1);
    });
    auto read = [&]() -> int {
        int nBad = 0;
        for (int i = 0; i < 60; ++i) {
            Box().ClearShown();
            CBuildingStore store;
            store.LoadAll();
            if (!Messages().empty() || store.m_arrBuildings.GetSize() != 1) {
                ++nBad;
                continue;
            }
            std::string b = Normalised(*store.m_arrBuildings[0]);
            if (b != building[0] && b != building[1])
                ++nBad;
            CCust cust;
            cust.m_nCustId = kTenancy;
            std::string t = cust.LoadFromFile() ? Normalised(cust) : std::string();
            if (t != tenancy[0] && t != tenancy[1])
                ++nBad;
        }
        return nBad;
    };
    CPeer reader([&](CPeer& self) { self.Tell(static_cast<char>('0' + std::min(read(), 9))); });
    EXPECT_EQ(0, read());
    EXPECT_EQ('0', reader.Hear()) << "the second reader saw a mixture or the backup";
    reader.Exit();
    PutBytes(stop, "");
    EXPECT_EQ(0, writer.Exit());
}

TEST_F(SharedFolderTest, ASaveThatSlipsInBetweenReadAndLockIsNeverOverwritten) {
    // Two PCs each count up the same building and tenancy; a lock that kept what was read
    // before it would lose the other PC's counts.
    const int kCounts = 25;
    auto countUp = [&](CPeer&) {
        RetryWhenBusy();
        CBuildingStore store;
        store.LoadAll();
        for (int i = 0; i < kCounts; ++i) {
            CBuilding* pBuilding = store.LockBuilding(0, TRUE, FALSE);
            if (!pBuilding)
                _exit(1);
            pBuilding->m_strText1.Format("%d", atoi(pBuilding->m_strText1) + 1);
            pBuilding->m_dwFlags |= RECORD_MODIFIED;
            if (!store.UnlockBuilding(pBuilding))
                _exit(2);
        }
        for (int i = 0; i < kCounts; ++i) {
            CBuilding* pBuilding = store.LockBuilding(0, FALSE, FALSE);
            CCust* pCust = pBuilding ? pBuilding->LockTenant(0) : nullptr;
            if (!pCust)
                _exit(3);
            pCust->m_strNote.Format("%d", atoi(pCust->m_strNote) + 1);
            pCust->m_dwFlags |= RECORD_MODIFIED;
            pBuilding->UnlockTenant(pCust);
            if (pCust->m_dwFlags & RECORD_MODIFIED)
                _exit(4);
        }
    };
    {
        CPeer first(countUp);
        CPeer second(countUp);
        EXPECT_EQ(0, first.Exit());
        EXPECT_EQ(0, second.Exit());
    }
    CBuildingStore store;
    store.LoadAll();
    ASSERT_EQ(1, store.m_arrBuildings.GetSize());
    EXPECT_EQ(2 * kCounts, atoi(store.m_arrBuildings[0]->m_strText1));
    CCust cust;
    cust.m_nCustId = kTenancy;
    ASSERT_TRUE(cust.LoadFromFile());
    EXPECT_EQ(2 * kCounts, atoi(cust.m_strNote));
}

TEST_F(SharedFolderTest, LocksTheShareRefusesAreReportedOncePerRun) {
    CBuildingStore store;
    store.LoadAll();
    Box().ClearShown();
    SimulateShareLockFailure(TRUE);
    for (int i = 0; i < 2; ++i) {
        CBuilding* pBuilding = store.LockBuilding(0, TRUE, FALSE);
        ASSERT_NE(nullptr, pBuilding);
        CCust* pCust = pBuilding->LockTenant(0);
        ASSERT_NE(nullptr, pCust);
        pBuilding->UnlockTenant(pCust);
        EXPECT_TRUE(store.UnlockBuilding(pBuilding));
    }
    SimulateShareLockFailure(FALSE);
    // Once told, never again in this run.
    SimulateShareLockFailure(TRUE);
    CBuilding* pBuilding = store.LockBuilding(0, TRUE, FALSE);
    ASSERT_NE(nullptr, pBuilding);
    EXPECT_TRUE(store.UnlockBuilding(pBuilding));
    SimulateShareLockFailure(FALSE);
    ASSERT_EQ(1u, Messages().size());
    EXPECT_NE(-1, Messages()[0].Find("ロックが使えません"));
}

TEST_F(SharedFolderTest, AnOpenThatFailsForItsOwnReasonSaysWhyInsteadOfThePrompt) {
    // A save killed after its redo copy was complete; finishing it needs a write the disk
    // refuses (a full disk), so the lock cannot be taken although nobody holds it.
    const std::string osFile = OsRecord(BuildingFileName(kBuilding));
    CBuildingStore store;
    store.LoadAll();
    std::string image = Bytes(osFile);
    DWORD crc = static_cast<DWORD>(
        crc32(0, reinterpret_cast<const Bytef*>(image.data()), static_cast<uInt>(image.size())));
    std::string trailer;
    for (int i = 0; i < 8; ++i)
        trailer += static_cast<char>((static_cast<ULONGLONG>(image.size()) >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i)
        trailer += static_cast<char>((crc >> (8 * i)) & 0xFF);
    PutBytes(osFile + ".new", image + trailer + "REDO");

    Box().ClearShown();
    AfxGetDialogDriver().SetStrict(TRUE); // a busy prompt would stop the test
    {
        CWriteLimit limit(8);
        EXPECT_EQ(nullptr, store.LockBuilding(0, TRUE, FALSE));
    }
    AfxGetDialogDriver().SetStrict(FALSE);
    EXPECT_TRUE(AfxGetDialogDriver().GetOpened().empty());
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ(0, Messages()[0].Find("建物[共有試験]のファイルを開けませんでした。"));
    // Once the disk takes writes again, the lock finishes the save and is granted.
    ASSERT_NE(nullptr, store.LockBuilding(0, TRUE, FALSE));
    EXPECT_FALSE(Exists(osFile + ".new"));
}

TEST_F(SharedFolderTest, LinksAndFifosPlantedInTheFolderChangeNothingOutsideAndHangNothing) {
    const std::string outside = TestSupport::MakeTempSubdir("outside") + "/victim";
    PutBytes(outside, "not yours");
    const std::string osBuilding = OsRecord(BuildingFileName(kBuilding));
    const std::string osTenancy = OsRecord(TenancyFileName(kTenancy));
    const std::string osList = m_osData + "/OOYA.LST";
    // Every name the program once wrote through, pointing outside; FIFOs as redo copies.
    ASSERT_EQ(0, symlink(outside.c_str(), (osBuilding + ".new").c_str()));
    ASSERT_EQ(0, mkfifo((osTenancy + ".new").c_str(), 0600));
    ASSERT_EQ(0, symlink(outside.c_str(), (osList + ".tmp").c_str()));
    ASSERT_EQ(0, symlink(outside.c_str(), osList.c_str()));

    CPeer pc([&](CPeer& self) {
        alarm(30); // a hang ends the child, and the test fails
        CBuildingStore store;
        store.LoadAll();
        if (store.m_arrBuildings.GetSize() != 1 || !SaveCycle(store, 1))
            _exit(1);
        CText list("一覧");
        if (!StoreListFile(ProgramPath(osList), list))
            _exit(2);
        self.Tell('k');
    });
    EXPECT_EQ('k', pc.Hear());
    EXPECT_EQ(0, pc.Exit());
    EXPECT_EQ("not yours", Bytes(outside));
    struct stat st;
    ASSERT_EQ(0, lstat(osList.c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode)); // the link's name now holds the list itself
    EXPECT_FALSE(Exists(osBuilding + ".new"));
    EXPECT_FALSE(Exists(osTenancy + ".new"));

    CBuildingStore store;
    store.LoadAll();
    ASSERT_EQ(1, store.m_arrBuildings.GetSize());
    EXPECT_EQ(TextOf(1), store.m_arrBuildings[0]->m_strText1);
}

// Every name the program writes in the data folder, with a link or a FIFO planted under
// it: the write is refused, nothing outside the folder is written or made, nothing hangs.
TEST_F(SharedFolderTest, LinksAndFifosAtEveryWrittenNameAreRefused) {
    const std::string outsideDir = TestSupport::MakeTempSubdir("outside-all");
    const std::string victim = outsideDir + "/victim";
    const std::string made = outsideDir + "/made";
    const std::string osBuilding = OsRecord(BuildingFileName(kBuilding));
    const std::string osTenancy = OsRecord(TenancyFileName(kTenancy));
    const struct {
        const char* label;
        std::string name;              // what is planted
        std::string target;            // a link's target; empty: a FIFO
        std::function<bool()> refused; // run in a child
        bool bTold = true;             // with a message (the building save is silent)
    } cases[] = {
        {"FIFO as BILL.TXT", m_osData + "/BILL.TXT", "",
         [] { return TestSupport::Agency().NextBillNumber() == 0; }},
        {"link as BILL.TXT", m_osData + "/BILL.TXT", victim,
         [] { return TestSupport::Agency().NextBillNumber() == 0; }},
        {"dangling link as DEMAND.TXT", m_osData + "/DEMAND.TXT", made,
         [] { return TestSupport::Agency().NextDemandNumber() == 0; }},
        {"FIFO as DEMAND.TXT", m_osData + "/DEMAND.TXT", "",
         [] { return TestSupport::Agency().NextDemandNumber() == 0; }},
        {"dangling link as a tenancy file", osTenancy, made,
         [] {
             CCust cust;
             cust.m_nCustId = kTenancy;
             cust.m_strName = "書き込み";
             return !cust.SaveToFile();
         }},
        {"FIFO as a tenancy file", osTenancy, "",
         [] {
             CCust cust;
             cust.m_nCustId = kTenancy;
             return !cust.SaveToFile();
         }},
        {"link as a building file", osBuilding, victim,
         [] {
             CBuilding building;
             building.m_nBuildingId = kBuilding;
             building.m_res.m_strBuildingName = "書き込み";
             return building.SaveToFile() != 1;
         },
         false},
        {"linked BACKUP folder", m_osData + "/BACKUP", outsideDir,
         [] {
             // The lock goes on without its copy; nothing lands in the linked folder.
             CBuildingStore store;
             store.LoadAll();
             return !BackupRecordFile(TenancyFilePath(kTenancy)) && SaveCycle(store, 3);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PutBytes(victim, "not yours");
        unlink(made.c_str());
        const bool bFolder = c.name == m_osData + "/BACKUP";
        const std::string saved = bFolder ? std::string() : Bytes(c.name);
        if (bFolder)
            ASSERT_EQ(0, rmdir(c.name.c_str()));
        else
            unlink(c.name.c_str());
        if (c.target.empty())
            ASSERT_EQ(0, mkfifo(c.name.c_str(), 0600));
        else
            ASSERT_EQ(0, symlink(c.target.c_str(), c.name.c_str()));

        CPeer pc([&](CPeer& self) {
            alarm(20); // a hang ends the child, and the test fails
            Box().ClearShown();
            if (!c.refused())
                _exit(1);
            self.Tell(Messages().empty() ? 'q' : 'm');
        });
        EXPECT_EQ(c.bTold ? 'm' : 'q', pc.Hear()) << "refused, and the user told";
        EXPECT_EQ(0, pc.Exit());
        EXPECT_EQ("not yours", Bytes(victim));
        EXPECT_FALSE(Exists(made));
        EXPECT_EQ(std::vector<std::string>{"victim"}, [&] {
            std::vector<std::string> names;
            if (DIR* dir = opendir(outsideDir.c_str())) {
                while (dirent* e = readdir(dir))
                    if (e->d_name[0] != '.')
                        names.push_back(e->d_name);
                closedir(dir);
            }
            return names;
        }());

        unlink(c.name.c_str());
        if (bFolder)
            MakeBackupFolder();
        else if (!saved.empty())
            PutBytes(c.name, saved);
    }
}
