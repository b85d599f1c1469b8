#include <gtest/gtest.h>

#include <memory>

#include "model/BuildingStore.h"
#include "model/TenancyBatch.h"
#include "model/TenancyWalk.h"
#include "platform/io/RecordWrite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "resources/tavelin/store_ids.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/model/RecordTestUtil.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using StoreTest::CAnswering;
using StoreTest::CPeer;
using StoreTest::CWriteLimit;

const DWORD kBuilding = 0x5F000010;
const DWORD kTenancy = 0x5F000011;
const DWORD kOtherTenancy = 0x5F000012;

class BuildingLockTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        MakeBuilding(kBuilding, "メゾン青葉", "1",
                     {{kTenancy, "101", "山田太郎"}, {kOtherTenancy, "102", "佐藤花子"}});
        m_store.LoadAll();
        ASSERT_EQ(1, m_store.m_arrBuildings.GetSize());
        // Fresh data fills the tenancy cache.
        m_pBuilding = m_store.LockBuilding(0, FALSE, FALSE);
        ASSERT_NE(nullptr, m_pBuilding);
        ASSERT_EQ(2, m_pBuilding->m_arrTenants.GetSize());
        m_nRoom = m_pBuilding->m_arrRooms[0]->m_nCustId == kTenancy ? 0 : 1;
    }

    CCust* Cached() { return m_pBuilding->m_arrTenants[m_nRoom]; }
    std::unique_ptr<CCust> OnDisk(DWORD nCustId = kTenancy) {
        auto cust = std::make_unique<CCust>();
        cust->m_nCustId = nCustId;
        EXPECT_TRUE(cust->LoadFromFile());
        return cust;
    }
    void SaveOnDisk(const char* note) {
        CCust cust;
        cust.m_nCustId = kTenancy;
        ASSERT_TRUE(cust.LoadFromFile());
        cust.m_strNote = note;
        ASSERT_TRUE(cust.SaveToFile());
    }

    // Answers the next busy prompt with a button, first running an action; records the name.
    void OnBusy(UINT nButton, std::function<void()> before = nullptr) {
        AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [=](CDialog& d) {
            CString name;
            d.GetDlgItemText(IDC_CHECK_RETRY_NAME, name);
            m_busyNames.push_back(name);
            if (before)
                before();
            ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(nButton))->Click());
        });
    }

    CString TenancyName() const {
        CString name;
        name.Format("%X.TVL", kTenancy);
        return name;
    }
    CString BuildingName() const {
        CString name;
        name.Format("%X.BLD", kBuilding);
        return name;
    }

    CBuildingStore m_store;
    CBuilding* m_pBuilding = nullptr;
    int m_nRoom = 0;
    std::vector<CString> m_busyNames;
};

TEST_F(BuildingLockTest, ALockReadsAfreshCopiesToBackupAndHoldsTheFile) {
    SaveOnDisk("他のPCで入力"); // after our load
    CCust* pCust = m_pBuilding->LockTenant(m_nRoom);
    ASSERT_EQ(Cached(), pCust);
    EXPECT_EQ(CString("他のPCで入力"), pCust->m_strNote);
    EXPECT_FALSE(pCust->m_bReadOnly);
    EXPECT_TRUE(m_pBuilding->m_fileLock.IsOpen());
    EXPECT_EQ(TestSupport::Agency().m_strDataDir + "\\" + TenancyName(),
              m_pBuilding->m_strLockPath);
    EXPECT_EQ(kTenancy, m_pBuilding->m_nLockCustId);
    EXPECT_FALSE(LockIsFree(TenancyName()));
    const std::string held = Bytes(OsFile(TenancyName()));
    EXPECT_EQ(held, Bytes(OsBackup(TenancyName())));

    // Not modified: nothing written, released.
    m_pBuilding->UnlockTenant(pCust);
    EXPECT_FALSE(m_pBuilding->m_fileLock.IsOpen());
    EXPECT_EQ(CString(""), m_pBuilding->m_strLockPath);
    EXPECT_EQ(0u, m_pBuilding->m_nLockCustId);
    EXPECT_EQ(held, Bytes(OsFile(TenancyName())));
    EXPECT_TRUE(LockIsFree(TenancyName()));

    // Modified: written through the lock, the bit cleared, the stamp the file's.
    ASSERT_EQ(pCust, m_pBuilding->LockTenant(m_nRoom));
    pCust->m_strNote = "編集しました";
    pCust->m_dwFlags |= RECORD_MODIFIED;
    // The image carries the stamp the record had when written; the file's time comes after.
    const DWORD stampWritten = pCust->m_timeStamp;
    m_pBuilding->UnlockTenant(pCust);
    EXPECT_FALSE(pCust->m_dwFlags & RECORD_MODIFIED);
    EXPECT_TRUE(LockIsFree(TenancyName()));
    EXPECT_EQ(CString("編集しました"), OnDisk()->m_strNote);
    CFileStatus status;
    ASSERT_TRUE(
        CFile::GetStatus(TestSupport::Agency().m_strDataDir + "\\" + TenancyName(), status));
    EXPECT_EQ(static_cast<DWORD>(status.m_mtime.GetTime()), pCust->m_timeStamp);
    EXPECT_EQ(held, Bytes(OsBackup(TenancyName()))); // the unlock leaves the copy alone
    EXPECT_TRUE(Messages().empty());
    const DWORD stampNow = pCust->m_timeStamp;
    pCust->m_timeStamp = stampWritten;
    const std::string image = Store(*pCust);
    pCust->m_timeStamp = stampNow;
    EXPECT_EQ(image, Bytes(OsFile(TenancyName())).substr(0, image.size()));
    TestSupport::SaveArtifact(OsFile(TenancyName()), "tenancy");
}

TEST_F(BuildingLockTest, LocksBackupsAndSavesInAFolderOfManyFilesReadNoFolderListing) {
    // Other records fill the folder, as thousands of tenancies do. Every save changes the
    // folder (its redo copy comes and goes), so a case-blind look-up of a missing name would
    // read the whole folder again for the next record.
    for (DWORD n = 0; n < 2000; ++n) {
        CString name;
        name.Format("%X.TVL", 0x6A000000 + n);
        PutBytes(OsFile(name), "");
    }
    const ULONGLONG nListings = FolderListingsRead();
    // The first round makes "BACKUP" and each copy; the second replaces the copies.
    for (int nRound = 0; nRound < 2; ++nRound) {
        for (int nRoom = 0; nRoom < 2; ++nRoom) {
            CCust* pCust = m_pBuilding->LockTenant(nRoom);
            ASSERT_NE(nullptr, pCust);
            ASSERT_FALSE(pCust->m_bReadOnly);
            pCust->m_strNote.Format("第%d回", nRound + 1);
            pCust->m_dwFlags |= RECORD_MODIFIED;
            m_pBuilding->UnlockTenant(pCust);
        }
        CBuilding* pBuilding = m_store.LockBuilding(0, TRUE, TRUE);
        ASSERT_EQ(m_pBuilding, pBuilding);
        pBuilding->m_strText1.Format("第%d回", nRound + 1);
        pBuilding->m_dwFlags |= RECORD_MODIFIED;
        ASSERT_TRUE(m_store.UnlockBuilding(pBuilding));
    }
    SaveOnDisk("ロックなしの保存");
    EXPECT_EQ(nListings, FolderListingsRead());

    EXPECT_EQ(CString("ロックなしの保存"), OnDisk()->m_strNote);
    EXPECT_EQ(CString("第2回"), OnDisk(kOtherTenancy)->m_strNote);
    // Each copy is the record as the second lock found it.
    CCust copy;
    copy.m_nCustId = kOtherTenancy;
    ASSERT_TRUE(copy.LoadFromBackupCopy());
    EXPECT_EQ(CString("第1回"), copy.m_strNote);
    CBuilding building;
    ASSERT_TRUE(LoadBuildingFromBackup(TestSupport::Agency().m_strDataDir + "\\" + BuildingName(),
                                       &building));
    EXPECT_EQ(CString("第1回"), building.m_strText1);
    EXPECT_FALSE(Exists(OsFile(TenancyName() + ".new")));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BuildingLockTest, RoomsOutsideTheIndexOrWithoutARecordGiveNoLock) {
    EXPECT_EQ(nullptr, m_pBuilding->LockTenant(2));
    EXPECT_EQ(nullptr, m_pBuilding->LockTenant(-1));
    delete m_pBuilding->m_arrTenants[m_nRoom];
    m_pBuilding->m_arrTenants[m_nRoom] = nullptr;
    EXPECT_EQ(nullptr, m_pBuilding->LockTenant(m_nRoom));
    EXPECT_FALSE(m_pBuilding->m_fileLock.IsOpen());
}

TEST_F(BuildingLockTest, UnlockingAnotherRecordWritesNothingAndReleases) {
    CCust* pCust = m_pBuilding->LockTenant(m_nRoom);
    ASSERT_NE(nullptr, pCust);
    CCust* pOther = m_pBuilding->m_arrTenants[1 - m_nRoom];
    pOther->m_strNote = "違う部屋";
    pOther->m_dwFlags |= RECORD_MODIFIED;
    const std::string mine = Bytes(OsFile(TenancyName()));
    m_pBuilding->UnlockTenant(pOther);
    EXPECT_EQ(std::vector<CString>{"部屋のファイルのデータ矛盾を検出しました。保存しません"},
              Messages());
    EXPECT_EQ(mine, Bytes(OsFile(TenancyName())));
    EXPECT_EQ(CString(""), OnDisk(kOtherTenancy)->m_strNote);
    EXPECT_FALSE(m_pBuilding->m_fileLock.IsOpen());
    EXPECT_EQ(0u, m_pBuilding->m_nLockCustId);
    EXPECT_TRUE(LockIsFree(TenancyName()));
}

// Damaged, cut and missing tenancy files give no lock, no copy and (but for the missing
// file's prompt) no message.
TEST_F(BuildingLockTest, AnUnreadableTenancyFileGivesNoLockAndKeepsItsCopy) {
    MakeBackupFolder();
    const std::string good = Bytes(OsFile(TenancyName()));
    PutBytes(OsBackup(TenancyName()), "older copy");
    struct {
        const char* what;
        std::string content; // empty name: the file is removed
        size_t nMessages;
    } cases[] = {
        {"cut to nothing", std::string(), 1},
        {"version byte only", good.substr(0, 1), 0},
        {"cut in half", good.substr(0, good.size() / 2), 0},
        {"last byte missing", good.substr(0, good.size() - 1), 0},
        {"garbage", std::string(good.size(), '\xFF'), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Box().ClearShown();
        if (c.content.empty()) {
            unlink(OsFile(TenancyName()).c_str());
            Box().Answer(IDCANCEL);
        } else {
            PutBytes(OsFile(TenancyName()), c.content);
        }
        EXPECT_EQ(nullptr, m_pBuilding->LockTenant(m_nRoom));
        EXPECT_EQ(c.nMessages, Messages().size());
        EXPECT_FALSE(m_pBuilding->m_fileLock.IsOpen());
        EXPECT_EQ("older copy", Bytes(OsBackup(TenancyName())));
        EXPECT_EQ(CString("山田太郎"), Cached()->m_strName); // the record in memory is kept
    }
}

TEST_F(BuildingLockTest, AWriteErrorAtUnlockIsReportedAndCanBeRetried) {
    CCust* pCust = m_pBuilding->LockTenant(m_nRoom);
    ASSERT_NE(nullptr, pCust);
    const std::string before = Bytes(OsFile(TenancyName()));
    const std::string backup = Bytes(OsBackup(TenancyName()));
    pCust->m_strNote = CString('x', 5000);
    pCust->m_dwFlags |= RECORD_MODIFIED;
    {
        CWriteLimit limit(1024);
        CAnswering box({{IDCANCEL, nullptr}});
        m_pBuilding->UnlockTenant(pCust);
        ASSERT_EQ(1u, box.m_shown.size());
        EXPECT_EQ(0, box.m_shown[0].first.Find("メゾン青葉:101のファイルに書き込めませんでした。"))
            << box.m_shown[0].first;
        EXPECT_EQ(MB_RETRYCANCEL, box.m_shown[0].second & MB_TYPEMASK);
    }
    EXPECT_TRUE(pCust->m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(before, Bytes(OsFile(TenancyName())));
    EXPECT_EQ(backup, Bytes(OsBackup(TenancyName())));
    EXPECT_FALSE(Exists(OsFile(TenancyName()) + ".new"));
    EXPECT_FALSE(m_pBuilding->m_fileLock.IsOpen());
    EXPECT_EQ(0u, m_pBuilding->m_nLockCustId);
    EXPECT_TRUE(LockIsFree(TenancyName()));

    ASSERT_EQ(pCust, m_pBuilding->LockTenant(m_nRoom));
    pCust->m_strNote = CString('y', 5000);
    pCust->m_dwFlags |= RECORD_MODIFIED;
    {
        CWriteLimit limit(1024);
        CAnswering box({{IDRETRY, [&] { limit.Lift(); }}});
        m_pBuilding->UnlockTenant(pCust);
        EXPECT_EQ(1u, box.m_shown.size());
    }
    EXPECT_FALSE(pCust->m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(CString('y', 5000), OnDisk()->m_strNote);
    EXPECT_TRUE(LockIsFree(TenancyName()));
}

TEST_F(BuildingLockTest, ABatchHoldsItsTenanciesAndWritesTheChangedOnesTogether) {
    const int nOther = 1 - m_nRoom;
    CString otherName;
    otherName.Format("%X.TVL", kOtherTenancy);
    const std::string otherBefore = Bytes(OsFile(otherName));
    SaveOnDisk("他のPCで入力"); // after our load: the lock reads it
    {
        CTenancyBatch batch(m_pBuilding);
        BOOL bRead = FALSE, bBusy = TRUE;
        CCust* pCust = batch.Lock(m_nRoom, TRUE, &bRead, &bBusy);
        ASSERT_EQ(Cached(), pCust);
        EXPECT_TRUE(bRead);
        EXPECT_FALSE(bBusy);
        EXPECT_EQ(CString("他のPCで入力"), pCust->m_strNote);
        // A second lock of the same room hands back the held record, changes and all.
        pCust->m_strNote = "まとめて保存";
        pCust->m_dwFlags |= RECORD_MODIFIED;
        EXPECT_EQ(pCust, batch.Lock(m_nRoom, FALSE, &bRead, &bBusy));
        EXPECT_FALSE(bRead);
        EXPECT_EQ(CString("まとめて保存"), pCust->m_strNote);
        CCust* pOther = batch.Lock(nOther, TRUE, &bRead, &bBusy);
        ASSERT_NE(nullptr, pOther);
        EXPECT_EQ(2, batch.GetCount());
        // Both files are held the whole time; the building's own lock stays free.
        EXPECT_FALSE(LockIsFree(TenancyName()));
        EXPECT_FALSE(LockIsFree(otherName));
        EXPECT_FALSE(m_pBuilding->m_fileLock.IsOpen());
        const std::string read = Bytes(OsFile(TenancyName()));

        batch.Commit();
        // The changed one copied into "BACKUP" as it was read, before its write; the one
        // only read is not copied.
        EXPECT_EQ(read, Bytes(OsBackup(TenancyName())));
        EXPECT_FALSE(Exists(OsBackup(otherName)));
        EXPECT_EQ(0, batch.GetCount());
        EXPECT_FALSE(pCust->m_dwFlags & RECORD_MODIFIED);
        CFileStatus status;
        ASSERT_TRUE(
            CFile::GetStatus(TestSupport::Agency().m_strDataDir + "\\" + TenancyName(), status));
        EXPECT_EQ(static_cast<DWORD>(status.m_mtime.GetTime()), pCust->m_timeStamp);
    }
    EXPECT_EQ(CString("まとめて保存"), OnDisk()->m_strNote);
    EXPECT_EQ(otherBefore, Bytes(OsFile(otherName))); // unchanged: not written
    EXPECT_TRUE(LockIsFree(TenancyName()));
    EXPECT_TRUE(LockIsFree(otherName));
    EXPECT_FALSE(Exists(OsFile(TenancyName()) + ".new"));
    EXPECT_TRUE(Messages().empty());

    // What a batch still holds when it ends is written then.
    {
        CTenancyBatch batch(m_pBuilding);
        CCust* pOther = batch.Lock(nOther, TRUE, nullptr, nullptr);
        ASSERT_NE(nullptr, pOther);
        pOther->m_strNote = "終わりに保存";
        pOther->m_dwFlags |= RECORD_MODIFIED;
    }
    EXPECT_EQ(CString("終わりに保存"), OnDisk(kOtherTenancy)->m_strNote);
    EXPECT_TRUE(LockIsFree(otherName));
}

// A document over every building locks each tenancy it reads: a lock of a record whose file
// is as it was read reads nothing again, and a batch that changes nothing writes nothing, not
// even a copy into "BACKUP". The one record then changed is copied as it stood before its write.
TEST_F(BuildingLockTest, ABatchThatChangesNothingReadsNothingAgainAndWritesNothing) {
    static int s_nSteps;
    s_nSteps = 0;
    g_pfnRecordWriteStep = [](LPCSTR, int) { ++s_nSteps; };
    CString otherName;
    otherName.Format("%X.TVL", kOtherTenancy);
    const std::string before = Bytes(OsFile(TenancyName()));
    const std::string otherBefore = Bytes(OsFile(otherName));
    for (int nRound = 0; nRound < 2; ++nRound) {
        CTenancyBatch batch(m_pBuilding);
        for (int nRoom = 0; nRoom < 2; ++nRoom) {
            BOOL bRead = TRUE, bBusy = TRUE;
            CCust* pCust = batch.Lock(nRoom, TRUE, &bRead, &bBusy);
            ASSERT_EQ(m_pBuilding->m_arrTenants[nRoom], pCust);
            EXPECT_FALSE(bRead);
            EXPECT_FALSE(bBusy);
        }
        EXPECT_FALSE(LockIsFree(TenancyName()));
        batch.Commit();
    }
    EXPECT_EQ(0, s_nSteps);
    EXPECT_FALSE(Exists(OsBackup(TenancyName())));
    EXPECT_FALSE(Exists(OsBackup(otherName)));
    EXPECT_EQ(before, Bytes(OsFile(TenancyName())));
    EXPECT_EQ(otherBefore, Bytes(OsFile(otherName)));
    EXPECT_TRUE(LockIsFree(TenancyName()));

    {
        CTenancyBatch batch(m_pBuilding);
        CCust* pCust = batch.Lock(m_nRoom, TRUE, nullptr, nullptr);
        ASSERT_NE(nullptr, pCust);
        ASSERT_NE(nullptr, batch.Lock(1 - m_nRoom, TRUE, nullptr, nullptr));
        pCust->m_strNote = "一件だけ変更";
        pCust->m_dwFlags |= RECORD_MODIFIED;
    }
    g_pfnRecordWriteStep = nullptr;
    EXPECT_LT(0, s_nSteps);
    EXPECT_EQ(before, Bytes(OsBackup(TenancyName())));
    EXPECT_FALSE(Exists(OsBackup(otherName)));
    EXPECT_EQ(CString("一件だけ変更"), OnDisk()->m_strNote);
    EXPECT_EQ(otherBefore, Bytes(OsFile(otherName)));
    EXPECT_TRUE(Messages().empty());
}

// 書類作成 over chosen rows reads their buildings' tenancies ahead: the building's lock then
// reads none again and sees what another PC saved meanwhile; the run gives them back once
// past the building. Without the run, the lock's reload reads every one of them.
TEST_F(BuildingLockTest, ARunThatReadItsBuildingAheadLocksItWithoutReadingItsTenanciesAgain) {
    ASSERT_TRUE(m_pBuilding->ReleaseTenants());
    SaveOnDisk("他のPCで入力"); // while given back
    {
        CBuildingRunReads reads(m_store, {0});
        reads.Reach(0);
        const long long nRead = CCust::GetReadCount();
        CBuilding* pBuilding = m_store.LockBuilding(0, TRUE, TRUE);
        ASSERT_EQ(m_pBuilding, pBuilding);
        EXPECT_EQ(nRead, CCust::GetReadCount());
        EXPECT_EQ(CString("他のPCで入力"), Cached()->m_strNote);
        EXPECT_TRUE(m_store.UnlockBuilding(pBuilding));
        reads.Pass(0);
        EXPECT_TRUE(m_pBuilding->m_arrTenants.IsReleased());
    }
    const long long nRead = CCust::GetReadCount();
    CBuilding* pBuilding = m_store.LockBuilding(0, TRUE, TRUE);
    ASSERT_EQ(m_pBuilding, pBuilding);
    EXPECT_EQ(nRead + 2, CCust::GetReadCount());
    EXPECT_TRUE(m_store.UnlockBuilding(pBuilding));
    EXPECT_TRUE(Messages().empty());
}

// Writes of one file fail before anything is written, as often as asked.
struct CFailingWrites {
    static inline std::string s_name;
    static inline int s_nLeft = 0;
    CFailingWrites(const CString& name, int nTimes) {
        s_name = (LPCSTR)name;
        s_nLeft = nTimes;
        g_pfnRecordWriteStep = [](LPCSTR lpszPath, int nStep) {
            std::string path = lpszPath;
            if (nStep == recordWriteStarting && s_nLeft > 0 &&
                path.size() >= s_name.size() &&
                path.compare(path.size() - s_name.size(), s_name.size(), s_name) == 0) {
                --s_nLeft;
                AfxThrowFileException(CFileException::diskFull, 28, lpszPath);
            }
        };
    }
    ~CFailingWrites() { g_pfnRecordWriteStep = nullptr; }
};

TEST_F(BuildingLockTest, AWriteThatFailsInABatchIsOfferedAgainOnItsOwn) {
    const int nOther = 1 - m_nRoom;
    const std::string before = Bytes(OsFile(TenancyName()));
    CTenancyBatch batch(m_pBuilding);
    CCust* pCust = batch.Lock(m_nRoom, TRUE, nullptr, nullptr);
    CCust* pOther = batch.Lock(nOther, TRUE, nullptr, nullptr);
    ASSERT_NE(nullptr, pCust);
    ASSERT_NE(nullptr, pOther);
    pCust->m_strNote = "書けない";
    pCust->m_dwFlags |= RECORD_MODIFIED;
    pOther->m_strNote = "書ける";
    pOther->m_dwFlags |= RECORD_MODIFIED;
    {
        // The group write fails, and the write on its own after it.
        CFailingWrites failing(TenancyName(), 2);
        CAnswering box({{IDCANCEL, nullptr}});
        batch.Commit();
        ASSERT_EQ(1u, box.m_shown.size());
        EXPECT_EQ(0, box.m_shown[0].first.Find("メゾン青葉:101のファイルに書き込めませんでした。"))
            << box.m_shown[0].first;
    }
    EXPECT_TRUE(pCust->m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(before, Bytes(OsFile(TenancyName())));
    EXPECT_FALSE(Exists(OsFile(TenancyName()) + ".new"));
    EXPECT_TRUE(LockIsFree(TenancyName()));
    EXPECT_FALSE(pOther->m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(CString("書ける"), OnDisk(kOtherTenancy)->m_strNote);

    // Held again, the unsaved edit kept; this time the write on its own goes through.
    ASSERT_EQ(pCust, batch.Lock(m_nRoom, TRUE, nullptr, nullptr));
    EXPECT_EQ(CString("書けない"), pCust->m_strNote);
    {
        CFailingWrites failing(TenancyName(), 1);
        CAnswering box({});
        batch.Commit();
        EXPECT_TRUE(box.m_shown.empty());
    }
    EXPECT_FALSE(pCust->m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(CString("書けない"), OnDisk()->m_strNote);
    EXPECT_TRUE(LockIsFree(TenancyName()));
}

// The other PC is a second process on the same folder. It holds the tenancy (or the
// building) until it is told to save, to go, or is killed.
enum PeerEnd { kPeerExits, kPeerIsKilled };

class TwoProcessLockTest : public BuildingLockTest, public ::testing::WithParamInterface<PeerEnd> {
protected:
    // The other PC: 'L' once it holds the lock ('F' when it could not); on 's' it edits,
    // saves and releases the lock, answering 'S'; on 'l' it locks again.
    std::unique_ptr<CPeer> HoldTenancy() {
        auto peer = std::make_unique<CPeer>([](CPeer& self) {
            CBuildingStore store;
            store.LoadAll();
            CBuilding* pBuilding = store.LockBuilding(0, FALSE, FALSE);
            int nRoom = pBuilding && pBuilding->m_arrRooms[0]->m_nCustId == kTenancy ? 0 : 1;
            CCust* pCust = pBuilding ? pBuilding->LockTenant(nRoom) : nullptr;
            self.Tell(pCust ? 'L' : 'F');
            for (char c; (c = self.Hear()) != 0;) {
                if (c == 's') {
                    pCust->m_strNote = "先に開いたPCの編集";
                    pCust->m_dwFlags |= RECORD_MODIFIED;
                    pBuilding->UnlockTenant(pCust);
                    self.Tell('S');
                } else if (c == 'l') {
                    self.Tell(pBuilding->LockTenant(nRoom) ? 'L' : 'F');
                }
            }
        });
        EXPECT_EQ('L', peer->Hear());
        return peer;
    }
    std::unique_ptr<CPeer> HoldBuilding() {
        auto peer = std::make_unique<CPeer>([](CPeer& self) {
            CBuildingStore store;
            store.LoadAll();
            CBuilding* pBuilding = store.LockBuilding(0, TRUE, TRUE);
            self.Tell(pBuilding ? 'L' : 'F');
            for (char c; (c = self.Hear()) != 0;) {
                if (c == 's') {
                    pBuilding->m_strText1 = "先に開いたPCの編集";
                    pBuilding->m_dwFlags |= RECORD_MODIFIED;
                    store.UnlockBuilding(pBuilding);
                    self.Tell('S');
                } else if (c == 'l') {
                    self.Tell(store.LockBuilding(0, TRUE, TRUE) ? 'L' : 'F');
                }
            }
        });
        EXPECT_EQ('L', peer->Hear());
        return peer;
    }
    void End(CPeer& peer) {
        if (GetParam() == kPeerExits)
            EXPECT_EQ(0, peer.Exit());
        else
            EXPECT_EQ(128 + SIGKILL, peer.Kill());
    }
};

TEST_P(TwoProcessLockTest, ASecondPcIsToldTheRoomIsBusyCanReadItAndGetsItOnceFree) {
    auto peer = HoldTenancy();
    const std::string held = Bytes(OsFile(TenancyName()));

    // Given up: no lock, the file as it was.
    OnBusy(IDCANCEL);
    EXPECT_EQ(nullptr, m_pBuilding->LockTenant(m_nRoom));
    EXPECT_EQ(std::vector<CString>{"メゾン青葉:101"}, m_busyNames);
    EXPECT_FALSE(m_pBuilding->m_fileLock.IsOpen());

    // Reading still works for everybody.
    EXPECT_EQ(CString("山田太郎"), OnDisk()->m_strName);
    EXPECT_NE(nullptr, m_store.LockBuilding(0, FALSE, FALSE));
    CBuildingStore other;
    other.LoadAll();
    EXPECT_EQ(1, other.m_arrBuildings.GetSize());

    // Read-only: shown and changed in memory, never written.
    OnBusy(IDC_OPEN_READONLY);
    CCust* pCust = m_pBuilding->LockTenant(m_nRoom);
    ASSERT_NE(nullptr, pCust);
    EXPECT_TRUE(pCust->m_bReadOnly);
    EXPECT_FALSE(m_pBuilding->m_fileLock.IsOpen());
    pCust->m_strNote = "読取専用での変更";
    pCust->m_dwFlags |= RECORD_MODIFIED;
    m_pBuilding->UnlockTenant(pCust);
    EXPECT_EQ(held, Bytes(OsFile(TenancyName())));
    EXPECT_EQ(CString(""), m_pBuilding->m_strLockPath);

    // Retried after the first PC saved and closed the room: the lock is ours, and the
    // record is the one that PC saved, not the one read before the prompt.
    OnBusy(IDOK, [&] {
        peer->Tell('s');
        EXPECT_EQ('S', peer->Hear());
    });
    pCust = m_pBuilding->LockTenant(m_nRoom);
    ASSERT_NE(nullptr, pCust);
    EXPECT_EQ(3u, m_busyNames.size());
    EXPECT_FALSE(pCust->m_bReadOnly);
    EXPECT_TRUE(m_pBuilding->m_fileLock.IsOpen());
    EXPECT_EQ(CString("先に開いたPCの編集"), pCust->m_strNote);
    pCust->m_strName = "後のPCの編集";
    pCust->m_dwFlags |= RECORD_MODIFIED;
    m_pBuilding->UnlockTenant(pCust);
    auto saved = OnDisk();
    EXPECT_EQ(CString("先に開いたPCの編集"), saved->m_strNote);
    EXPECT_EQ(CString("後のPCの編集"), saved->m_strName);

    // The first PC opens the room again and goes away without closing it.
    peer->Tell('l');
    ASSERT_EQ('L', peer->Hear());
    OnBusy(IDOK, [&] { End(*peer); });
    pCust = m_pBuilding->LockTenant(m_nRoom);
    ASSERT_NE(nullptr, pCust);
    EXPECT_EQ(4u, m_busyNames.size());
    EXPECT_TRUE(m_pBuilding->m_fileLock.IsOpen());
    m_pBuilding->UnlockTenant(pCust);
    EXPECT_TRUE(LockIsFree(TenancyName()));
}

// Work over every tenancy takes each lock without asking: a room another PC holds is read
// as its file stands and left to that PC; once it is free the lock is taken as usual.
TEST_P(TwoProcessLockTest, ALockUnlessBusyReadsAHeldRoomWithoutAskingAndTakesAFreeOne) {
    auto peer = HoldTenancy();
    const std::string held = Bytes(OsFile(TenancyName()));
    Cached()->m_strName = "メモリだけの変更";
    Cached()->m_dwFlags |= RECORD_MODIFIED;
    BOOL bRead = FALSE, bBusy = FALSE;
    EXPECT_EQ(nullptr, m_pBuilding->LockTenantUnlessBusy(m_nRoom, TRUE, &bRead, &bBusy));
    EXPECT_TRUE(bBusy);
    EXPECT_TRUE(bRead);
    EXPECT_TRUE(m_busyNames.empty()) << "nobody is asked";
    EXPECT_FALSE(m_pBuilding->m_fileLock.IsOpen());
    EXPECT_EQ(CString("山田太郎"), Cached()->m_strName) << "memory keeps what the file holds";
    EXPECT_EQ(held, Bytes(OsFile(TenancyName())));
    {
        // A batch meets the held room the same way and holds nothing.
        CTenancyBatch batch(m_pBuilding);
        bRead = FALSE;
        bBusy = FALSE;
        EXPECT_EQ(nullptr, batch.Lock(m_nRoom, TRUE, &bRead, &bBusy));
        EXPECT_TRUE(bBusy);
        EXPECT_TRUE(bRead);
        EXPECT_EQ(0, batch.GetCount());
    }

    peer->Tell('s');
    ASSERT_EQ('S', peer->Hear());
    End(*peer);
    CCust* pCust = m_pBuilding->LockTenantUnlessBusy(m_nRoom, TRUE, &bRead, &bBusy);
    ASSERT_EQ(Cached(), pCust);
    EXPECT_FALSE(bBusy);
    EXPECT_TRUE(bRead) << "the other PC saved since the load";
    EXPECT_EQ(CString("先に開いたPCの編集"), pCust->m_strNote);
    EXPECT_TRUE(m_pBuilding->m_fileLock.IsOpen());
    m_pBuilding->UnlockTenant(pCust);
    EXPECT_TRUE(LockIsFree(TenancyName()));
    EXPECT_TRUE(Messages().empty());
}

TEST_P(TwoProcessLockTest, ASecondPcIsToldTheBuildingIsBusyCanReadItAndGetsItOnceFree) {
    auto peer = HoldBuilding();
    const std::string held = Bytes(OsFile(BuildingName()));

    OnBusy(IDCANCEL);
    EXPECT_EQ(nullptr, m_store.LockBuilding(0, TRUE, TRUE));
    EXPECT_EQ(std::vector<CString>{"メゾン青葉"}, m_busyNames);
    EXPECT_FALSE(m_store.IsOpen());

    EXPECT_EQ(m_pBuilding, m_store.LockBuilding(0, FALSE, FALSE));
    CBuildingStore other;
    other.LoadAll();
    EXPECT_EQ(1, other.m_arrBuildings.GetSize());
    EXPECT_TRUE(Messages().empty());

    OnBusy(IDC_OPEN_READONLY);
    CBuilding* pBuilding = m_store.LockBuilding(0, TRUE, TRUE);
    ASSERT_EQ(m_pBuilding, pBuilding);
    EXPECT_TRUE(m_store.m_bReadOnly);
    EXPECT_TRUE(pBuilding->m_bReadOnly);
    EXPECT_FALSE(m_store.IsOpen());
    pBuilding->m_strText1 = "読取専用での変更";
    pBuilding->m_dwFlags |= RECORD_MODIFIED;
    EXPECT_TRUE(m_store.UnlockBuilding(pBuilding));
    EXPECT_EQ(held, Bytes(OsFile(BuildingName())));

    OnBusy(IDOK, [&] {
        peer->Tell('s');
        EXPECT_EQ('S', peer->Hear());
    });
    pBuilding = m_store.LockBuilding(0, TRUE, TRUE);
    ASSERT_EQ(m_pBuilding, pBuilding);
    EXPECT_EQ(3u, m_busyNames.size());
    EXPECT_FALSE(m_store.m_bReadOnly);
    EXPECT_FALSE(pBuilding->m_bReadOnly);
    EXPECT_TRUE(m_store.IsOpen());
    EXPECT_EQ(CString("先に開いたPCの編集"), pBuilding->m_strText1);
    pBuilding->m_strText2 = "後のPCの編集";
    pBuilding->m_dwFlags |= RECORD_MODIFIED;
    EXPECT_TRUE(m_store.UnlockBuilding(pBuilding));
    CBuildingStore after;
    after.LoadAll();
    ASSERT_EQ(1, after.m_arrBuildings.GetSize());
    EXPECT_EQ(CString("先に開いたPCの編集"), after.m_arrBuildings[0]->m_strText1);
    EXPECT_EQ(CString("後のPCの編集"), after.m_arrBuildings[0]->m_strText2);

    peer->Tell('l');
    ASSERT_EQ('L', peer->Hear());
    OnBusy(IDOK, [&] { End(*peer); });
    pBuilding = m_store.LockBuilding(0, TRUE, TRUE);
    ASSERT_EQ(m_pBuilding, pBuilding);
    EXPECT_EQ(4u, m_busyNames.size());
    EXPECT_TRUE(m_store.IsOpen());
    EXPECT_TRUE(m_store.UnlockBuilding(pBuilding));
    EXPECT_TRUE(LockIsFree(BuildingName()));
}

INSTANTIATE_TEST_SUITE_P(PeerEnds, TwoProcessLockTest, ::testing::Values(kPeerExits, kPeerIsKilled),
                         [](const ::testing::TestParamInfo<PeerEnd>& info) {
                             return info.param == kPeerExits ? "Exits" : "IsKilled";
                         });

} // namespace
