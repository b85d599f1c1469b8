// Saves of buildings and tenancies killed at random points: whatever point the kill hits,
// the next load yields the old record or the new one, never a mixture, and never crashes.
// The kill points come from a seeded generator; the seed is printed with every failure and
// TAVELIN_KILL_SEED=<seed> replays the same points.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <time.h>

#include "model/BuildingStore.h"
#include "platform/io/RecordWrite.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/model/RecordTestUtil.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using StoreTest::CPeer;

const DWORD kBuilding = 0x6A000001;
const DWORD kTenancy = 0x6A000002;
const int kTimedKills = 100; // SIGKILL after a random delay, anywhere in the save cycle
const int kByteKills = 100;  // death after a random number of bytes written in place

// Two versions of each record of very different lengths, so that any mixture of the two
// images shows.
CString TextOf(int nVariant, int nField) {
    return nVariant == 0 ? CString(static_cast<char>('a' + nField), 3)
                         : CString(static_cast<char>('A' + nField), 3000 + 500 * nField);
}
void Apply(CBuilding& building, int nVariant) {
    building.m_strText1 = TextOf(nVariant, 0);
    building.m_strText2 = TextOf(nVariant, 1);
    building.m_strSchoolDistrict = TextOf(nVariant, 2);
}
void Apply(CCust& cust, int nVariant) {
    cust.m_strNote = TextOf(nVariant, 0);
    cust.m_strHistory = TextOf(nVariant, 1);
    cust.m_strTel = TextOf(nVariant, 2);
}

// The image of a record with its file-dependent time stamp taken out.
template <class TRecord> std::string Normalised(TRecord& record) {
    DWORD saved = record.m_timeStamp;
    DWORD flags = record.m_dwFlags;
    record.m_timeStamp = 0;
    std::string image = Store(record);
    record.m_timeStamp = saved;
    record.m_dwFlags = flags;
    return image;
}

// One edit of the room as the room window makes it: building and tenancy locked, both
// changed and written, both released.
bool SaveCycle(CBuildingStore& store, int nVariant) {
    CBuilding* pBuilding = store.LockBuilding(0, TRUE, TRUE);
    if (!pBuilding)
        return false;
    CCust* pCust = pBuilding->LockTenant(0);
    if (!pCust)
        return false;
    Apply(*pCust, nVariant);
    pCust->m_dwFlags |= RECORD_MODIFIED;
    pBuilding->UnlockTenant(pCust);
    Apply(*pBuilding, nVariant);
    pBuilding->m_dwFlags |= RECORD_MODIFIED;
    return store.UnlockBuilding(pBuilding) != FALSE;
}

// The building lock file of a store that dies after nAllowed more bytes written through it,
// as a kill in the middle of the in-place write would leave it.
class CDyingStore : public CBuildingStore {
public:
    UINT m_nAllowed = ~0u;
    void Write(const void* lpBuf, UINT nCount) override {
        if (nCount > m_nAllowed) {
            CBuildingStore::Write(lpBuf, m_nAllowed);
            _exit(0);
        }
        m_nAllowed -= nCount;
        CBuildingStore::Write(lpBuf, nCount);
    }
};

class KillSaveTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        // A killed process loses nothing that reached the page cache, so a folder in memory
        // shows the same outcomes as one on a disk, without waiting for the disk's syncs.
        char shm[] = "/dev/shm/tavelin-killsave-XXXXXX";
        if (access("/dev/shm", W_OK) == 0 && mkdtemp(shm)) {
            m_osShm = shm;
            m_osData = m_osShm;
            TestSupport::Agency().m_strDataDir = ProgramPath(m_osData);
        }
        MakeBuilding(kBuilding, "キル試験", "1", {{kTenancy, "101", "山田"}});
        MakeBackupFolder();
        // The expected images, made by the same path the children take.
        CBuildingStore store;
        store.LoadAll();
        for (int v : {0, 1}) {
            ASSERT_TRUE(SaveCycle(store, v));
            CBuilding* pBuilding = store.LockBuilding(0, FALSE, FALSE);
            m_building[v] = Normalised(*pBuilding);
            CCust cust;
            cust.m_nCustId = kTenancy;
            ASSERT_TRUE(cust.LoadFromFile());
            m_tenancy[v] = Normalised(cust);
        }
        ASSERT_NE(m_building[0], m_building[1]);
        ASSERT_GT(m_building[1].size(), m_building[0].size() + 9000);
    }
    void TearDown() override {
        if (!m_osShm.empty())
            std::filesystem::remove_all(m_osShm);
        StoreTest::Fixture::TearDown();
    }

    // The variant a whole record has, or -1 (and a failure) for anything else.
    int VariantOf(const std::string& image, const std::string (&variants)[2], const char* what) {
        for (int v : {0, 1})
            if (image == variants[v])
                return v;
        ADD_FAILURE() << what << " is neither the old record nor the new one (" << image.size()
                      << " bytes)";
        return -1;
    }

    // What any PC would read now, and what the next lock makes of it.
    void ExpectWholeRecords() {
        Box().ClearShown();
        CBuildingStore store;
        store.LoadAll();
        ASSERT_EQ(1, store.m_arrBuildings.GetSize());
        EXPECT_TRUE(Messages().empty()) << Messages()[0];
        int nBuilding = VariantOf(Normalised(*store.m_arrBuildings[0]), m_building, "the building");

        CCust cust;
        cust.m_nCustId = kTenancy;
        ASSERT_TRUE(cust.LoadFromFile());
        int nTenancy = VariantOf(Normalised(cust), m_tenancy, "the tenancy");

        // The copies in "BACKUP" are whole records too.
        CBuilding copy;
        ASSERT_EQ(1, LoadBuildingFromBackup(BuildingFilePath(kBuilding), &copy));
        VariantOf(Normalised(copy), m_building, "the building's backup copy");
        CCust custCopy;
        custCopy.m_nCustId = kTenancy;
        ASSERT_TRUE(custCopy.LoadFromBackupCopy());
        VariantOf(Normalised(custCopy), m_tenancy, "the tenancy's backup copy");

        // Taking the locks finishes an interrupted save; it keeps what was read above.
        CBuilding* pBuilding = store.LockBuilding(0, TRUE, TRUE);
        ASSERT_NE(nullptr, pBuilding);
        CCust* pCust = pBuilding->LockTenant(0);
        ASSERT_NE(nullptr, pCust);
        EXPECT_EQ(nTenancy, VariantOf(Normalised(*pCust), m_tenancy, "the locked tenancy"));
        pBuilding->UnlockTenant(pCust);
        EXPECT_EQ(nBuilding, VariantOf(Normalised(*pBuilding), m_building, "the locked building"));
        EXPECT_TRUE(store.UnlockBuilding(pBuilding));
        EXPECT_FALSE(Exists(OsFile(BuildingFileName(kBuilding)) + ".new"));
        EXPECT_FALSE(Exists(OsFile(TenancyFileName(kTenancy)) + ".new"));
        EXPECT_TRUE(Messages().empty());
    }

    std::string OsFile(const CString& name) const { return m_osData + "/" + (LPCSTR)name; }

    std::string m_building[2], m_tenancy[2];
    std::string m_osShm;
};

unsigned SeedForThisRun() {
    const char* env = getenv("TAVELIN_KILL_SEED");
    return env && *env ? static_cast<unsigned>(strtoul(env, nullptr, 10)) : std::random_device()();
}

TEST_F(KillSaveTest, AKilledSaveLeavesTheOldRecordOrTheNewOne) {
    const unsigned seed = SeedForThisRun();
    SCOPED_TRACE(::testing::Message() << "TAVELIN_KILL_SEED=" << seed);
    std::mt19937 rng(seed);

    // How long one save cycle takes here, so that the delays cover every part of it.
    auto start = std::chrono::steady_clock::now();
    {
        CBuildingStore store;
        store.LoadAll();
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(SaveCycle(store, i % 2));
    }
    long nCycleUs = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now() - start)
                                          .count() /
                                      4);
    // A little more than one cycle: the kill lands in any of its steps, in the first cycle
    // or the next.
    std::uniform_int_distribution<long> delay(0, nCycleUs + nCycleUs / 4 + 100);

    for (int i = 0; i < kTimedKills; ++i) {
        long nDelayUs = delay(rng);
        SCOPED_TRACE(::testing::Message() << "timed kill " << i << " after " << nDelayUs << " us");
        // Loaded before the fork (no file stays open), so the child starts saving at once.
        CBuildingStore loaded;
        loaded.LoadAll();
        CPeer peer([&loaded](CPeer& self) {
            self.Tell('R');
            for (int v = 0;; v = 1 - v)
                if (!SaveCycle(loaded, v))
                    _exit(5);
        });
        ASSERT_EQ('R', peer.Hear());
        timespec ts = {nDelayUs / 1000000, (nDelayUs % 1000000) * 1000};
        nanosleep(&ts, nullptr);
        ASSERT_EQ(128 + SIGKILL, peer.Kill());
        ExpectWholeRecords();
        if (HasFailure())
            return;
    }

    std::uniform_int_distribution<UINT> bytes(0, static_cast<UINT>(m_building[1].size()));
    for (int i = 0; i < kByteKills; ++i) {
        UINT nAllowed = bytes(rng);
        SCOPED_TRACE(::testing::Message()
                     << "byte kill " << i << " after " << nAllowed << " bytes");
        CDyingStore store;
        store.LoadAll();
        CPeer peer([&store, nAllowed](CPeer&) {
            CBuilding* pBuilding = store.LockBuilding(0, TRUE, TRUE);
            if (!pBuilding)
                _exit(5);
            // Always the other version, so the write changes every byte it reaches.
            Apply(*pBuilding, pBuilding->m_strText1.GetLength() == 3 ? 1 : 0);
            pBuilding->m_dwFlags |= RECORD_MODIFIED;
            store.m_nAllowed = nAllowed;
            store.UnlockBuilding(pBuilding);
            _exit(0);
        });
        ASSERT_EQ(0, peer.Exit());
        ExpectWholeRecords();
        if (HasFailure())
            return;
    }
}

} // namespace
