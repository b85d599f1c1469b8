// The idle work of a run: this PC's record in "drives.dat", its LAN address and the kind
// of drive its data folder lies on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include <sys/statfs.h>
#include <linux/magic.h>
#include <unistd.h>

#include "app/DriveType.h"
#include "app/LanAddress.h"
#include "app/TavelinApp.h"
#include "platform/core/Clock.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"
#include "platform/io/MemFile.h"
#include "tests/support/TestEnvironment.h"

namespace {

// In seconds, like __time64_t. The idle work falls due once this much time has passed since
// m_timeStart.
const __time64_t kHour = 3600;

// Points the global theApp at fresh temporary folders, so that a test can run the idle work at a
// chosen time and then read back what reached the file. The usual path is WriteRecords to seed the
// file, RunIdleAt to do the work and Records to see the result. As theApp outlives each test, the
// paths and the address are put back afterwards.
class DriveTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved[0] = theApp.m_strOtherDir;
        m_saved[1] = theApp.m_strDataDir;
        m_saved[2] = theApp.m_strLocalAddress;
        m_osOther = TestSupport::MakeTempSubdir("other");
        theApp.m_strOtherDir = ProgramPath(m_osOther);
        theApp.m_strDataDir = ProgramPath(TestSupport::MakeTempSubdir("data"));
        theApp.m_timeStart = TestSupport::DefaultNow();
        // The flag lives in the global theApp, so a 1 left by an earlier test would keep the idle
        // work from running at all.
        theApp.m_bIdleDone = 0;
    }
    void TearDown() override {
        theApp.m_strOtherDir = m_saved[0];
        theApp.m_strDataDir = m_saved[1];
        theApp.m_strLocalAddress = m_saved[2];
        theApp.LoadDriveTypes(); // empties the list (no file there)
        if (!m_osShm.empty())
            system(("rm -rf '" + m_osShm + "'").c_str());
    }

    std::string File() const { return m_osOther + "/drives.dat"; }
    // The clock has to be frozen before OnIdle, which measures the wait against m_timeStart. SetUp
    // sets that to DefaultNow, so tests pass DefaultNow plus an offset.
    static void RunIdleAt(__time64_t t) {
        Clock::Freeze(t);
        theApp.OnIdle(0);
    }
    // Writes the file with the given records (address, time, drive kind).
    void WriteRecords(const std::vector<std::tuple<const char*, __time64_t, int>>& records) {
        // Loading with the file gone empties the list in memory. Without this, records of an
        // earlier case would be saved again with the new ones.
        unlink(File().c_str());
        theApp.LoadDriveTypes();
        for (const auto& r : records) {
            CDriveType* p = new CDriveType;
            p->m_strAddress = std::get<0>(r);
            p->m_time = std::get<1>(r);
            p->m_nDriveType = std::get<2>(r);
            theApp.m_arrDriveTypes.Add(p);
        }
        theApp.SaveDriveTypes();
        // Loading again makes the list match what the file gave back, as at the start of a run.
        theApp.LoadDriveTypes();
    }
    // The records of the file, read anew.
    std::vector<std::tuple<CString, __time64_t, int>> Records() {
        // This replaces the list in memory, so the result shows what was saved and not merely what
        // theApp still held. The tuples hold copies and stay usable after the next load.
        theApp.LoadDriveTypes();
        std::vector<std::tuple<CString, __time64_t, int>> out;
        for (INT_PTR i = 0; i < theApp.m_arrDriveTypes.GetSize(); ++i) {
            const CDriveType* p = theApp.m_arrDriveTypes[i];
            out.emplace_back(p->m_strAddress, p->m_time.GetTime(), p->m_nDriveType);
        }
        return out;
    }
    // A fresh folder on a RAM disk, or "" when the machine has none.
    std::string MakeTmpfsFolder() {
        struct statfs fs;
        // The folder may exist without being a RAM disk, so its file system type is checked too.
        if (statfs("/dev/shm", &fs) != 0 || fs.f_type != TMPFS_MAGIC)
            return "";
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/dev/shm/tavelin-drives-XXXXXX";
        if (!mkdtemp(name))
            return "";
        // Kept so that TearDown can remove the folder. It stays empty when none was made, and then
        // nothing is deleted.
        m_osShm = name;
        return m_osShm;
    }

    std::string m_osOther, m_osShm;
    CString m_saved[3];
};

// A time as the archive writes one.
std::string TimeBytes(__time64_t t) {
    CMemFile mem;
    {
        // The inner block ends the archive's life before the length is read, so that bytes it
        // still buffers are in mem by then.
        CArchive ar(&mem, CArchive::store);
        ar << CTime(t);
    }
    const ULONGLONG n = mem.GetLength();
    // Detach hands the buffer over to the caller, hence the free once the bytes are copied. The
    // copy goes by length because a time can contain zero bytes.
    BYTE* p = mem.Detach();
    std::string bytes(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    free(p);
    return bytes;
}

CString ThisPcAddress() {
    std::vector<LanInterface> interfaces;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void.
    EXPECT_TRUE(ListLanInterfaces(interfaces));
    return ChooseLanAddress(interfaces);
}

TEST_F(DriveTypesTest, TheWorkWaitsAnHourAndIsDoneOncePerRun) {
    const __time64_t start = TestSupport::DefaultNow();
    // 3,540 seconds after the start, one minute short: neither the file nor the flag may change.
    RunIdleAt(start + 59 * 60);
    EXPECT_FALSE(access(File().c_str(), F_OK) == 0);
    EXPECT_EQ(0, theApp.m_bIdleDone);

    // Exactly 3,600 seconds already counts as an hour.
    RunIdleAt(start + kHour);
    EXPECT_EQ(1, theApp.m_bIdleDone);
    EXPECT_EQ(ThisPcAddress(), theApp.m_strLocalAddress);
    auto records = Records();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(theApp.m_strLocalAddress, std::get<0>(records[0]));
    EXPECT_EQ(start + kHour, std::get<1>(records[0]));
    EXPECT_EQ(DriveTypeOfFolder(theApp.m_strDataDir), std::get<2>(records[0]));
    TestSupport::SaveArtifact(File(), "drives");

    // With the file removed, a second round of work would show by creating it again.
    unlink(File().c_str());
    RunIdleAt(start + 2 * kHour);
    EXPECT_FALSE(access(File().c_str(), F_OK) == 0);
}

TEST_F(DriveTypesTest, OnlyTodaysRecordsStayAndThisPcHasOne) {
    const __time64_t now = TestSupport::DefaultNow() + kHour; // 11:00 JST
    // In JST these are 11:00 the day before and 01:00 today. The latter is 16:00 UTC of the
    // previous day, so keeping it shows that the day is reckoned in local time, not UTC.
    const __time64_t yesterday = now - 24 * kHour, thisMorning = now - 10 * kHour;
    const CString self = ThisPcAddress();
    struct Case {
        const char* what;
        bool bSelfToday;
    } cases[] = {{"this PC not yet recorded today", false},
                 {"this PC recorded this morning", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::tuple<const char*, __time64_t, int>> records = {
            {"192.168.1.20", yesterday, 3},
            {"192.168.1.21", yesterday, 4},
            {"192.168.1.22", thisMorning, 4},
            {"172.16.0.9", yesterday - kHour, 2}};
        // Kind 0 is a stale value: the check on the kind below passes only if the idle work renews
        // it in a record that already exists.
        if (c.bSelfToday)
            records.emplace_back(self, thisMorning, 0);
        WriteRecords(records);
        // The first case leaves the flag at 1, and the second would then do no work.
        theApp.m_bIdleDone = 0;
        RunIdleAt(now);
        auto after = Records();
        ASSERT_EQ(2u, after.size());
        EXPECT_EQ(CString("192.168.1.22"), std::get<0>(after[0]));
        EXPECT_EQ(4, std::get<2>(after[0]));
        EXPECT_EQ(self, std::get<0>(after[1]));
        // A record already made today keeps its time, while a new one gets the current time.
        // Either way this PC comes after the other record that stays.
        EXPECT_EQ(c.bSelfToday ? thisMorning : now, std::get<1>(after[1]));
        EXPECT_EQ(DriveTypeOfFolder(theApp.m_strDataDir), std::get<2>(after[1]));
    }
}

TEST_F(DriveTypesTest, FileHoldsACountAndEachRecordsOwnFields) {
    WriteRecords({{"192.168.0.3", 0x5F000000, 6}});
    const std::string bytes = TestSupport::ReadFileBytes(File());
    // Lengths are given where zero bytes occur, since a plain literal would end at the first.
    // "\x0B" is the length of the address, 11 characters, and stands apart because the digits
    // after it would otherwise be read as part of the escape.
    const std::string expected = std::string("\x01\x00\x00\x00", 4) + // count
                                 std::string("\x01", 1) +             // version
                                 TimeBytes(0x5F000000) + std::string("\x0B") + "192.168.0.3" +
                                 std::string("\x06\x00\x00\x00", 4) + // drive kind
                                 std::string("\x00\x00\x00\x00", 4);  // reserved
    EXPECT_EQ(expected, bytes);

    // A file cut short keeps what was read whole; a damaged one counts as empty.
    TestSupport::WriteFileBytes(File(), std::string("\x03\x00\x00\x00", 4) + bytes.substr(4) +
                                            bytes.substr(4, 10));
    // The count claims three records, but the data holds one whole and the first ten bytes of a
    // second, so one remains.
    EXPECT_EQ(1u, Records().size());
    TestSupport::WriteFileBytes(File(), "\xFF");
    // One byte is too short for the four-byte count. The record from the load before must be gone
    // as well.
    EXPECT_EQ(0u, Records().size());
}

TEST_F(DriveTypesTest, DataFolderOnARamDiskIsRecordedAsOne) {
    const std::string shm = MakeTmpfsFolder();
    if (shm.empty())
        GTEST_SKIP() << "no tmpfs at /dev/shm";
    // Replaces the folder from SetUp before the idle work looks at it.
    theApp.m_strDataDir = ProgramPath(shm);
    RunIdleAt(TestSupport::DefaultNow() + kHour);
    auto records = Records();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(DRIVE_RAMDISK, std::get<2>(records[0]));
    TestSupport::SaveArtifact(File(), "drives");
}

TEST_F(DriveTypesTest, DriveKindOfAFolder) {
    // The test's own folder lies on the machine's disk, or on a RAM disk where /tmp is one.
    struct statfs fs;
    const std::string repo = TestSupport::TempDir();
    ASSERT_EQ(0, statfs(repo.c_str(), &fs));
    const int nLocal = fs.f_type == TMPFS_MAGIC ? DRIVE_RAMDISK : DRIVE_FIXED;
    EXPECT_EQ(nLocal, DriveTypeOfFolder(ProgramPath(repo)));
    // None of these three levels exists, so the answer has to come from the folder above them.
    EXPECT_EQ(nLocal, DriveTypeOfFolder(ProgramPath(repo + "/not/made/yet")));
    EXPECT_EQ(DRIVE_REMOTE, DriveTypeOfFolder("\\\\server\\共有\\DATA"));
    const std::string shm = MakeTmpfsFolder();
    if (!shm.empty()) {
        EXPECT_EQ(DRIVE_RAMDISK, DriveTypeOfFolder(ProgramPath(shm + "/DATA")));
    }
}

// The type outweighs the removable flag for discs: iso9660 is a CD-ROM with the flag set, and udf
// without it. A "fuse." prefix settles nothing by itself, as sshfs is remote while ntfs-3g follows
// the flag here.
TEST(DriveTypeOfFileSystemTest, MapsTheSystemsFileSystemsToTheDriveKinds) {
    struct Case {
        const char* type;
        bool removable;
        int expected;
    } cases[] = {
        {"ext4", false, DRIVE_FIXED},        {"xfs", false, DRIVE_FIXED},
        {"btrfs", false, DRIVE_FIXED},       {"overlay", false, DRIVE_FIXED},
        {"vfat", true, DRIVE_REMOVABLE},     {"exfat", true, DRIVE_REMOVABLE},
        {"nfs", false, DRIVE_REMOTE},        {"nfs4", false, DRIVE_REMOTE},
        {"cifs", false, DRIVE_REMOTE},       {"smb3", false, DRIVE_REMOTE},
        {"fuse.sshfs", false, DRIVE_REMOTE}, {"fuse.ntfs-3g", true, DRIVE_REMOVABLE},
        {"iso9660", true, DRIVE_CDROM},      {"udf", false, DRIVE_CDROM},
        {"tmpfs", false, DRIVE_RAMDISK},     {"ramfs", false, DRIVE_RAMDISK},
        {"", false, DRIVE_UNKNOWN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, DriveTypeOfFileSystem(c.type, c.removable)) << c.type;
}

TEST(LanAddressTest, TheLastPrivateInterfaceThatQualifiesIsThePcsAddress) {
    auto ip = [](int a, int b, int c, int d) {
        return static_cast<DWORD>(a) << 24 | static_cast<DWORD>(b) << 16 |
               static_cast<DWORD>(c) << 8 | static_cast<DWORD>(d);
    };
    const DWORD m24 = ip(255, 255, 255, 0), m16 = ip(255, 255, 0, 0), m8 = ip(255, 0, 0, 0);
    struct Case {
        const char* what;
        // Each entry gives whether the interface is up, then its address and its mask.
        std::vector<LanInterface> list;
        const char* expected;
    } cases[] = {
        {"none", {}, "localhost"},
        {"loopback only", {{true, ip(127, 0, 0, 1), m8}}, "localhost"},
        {"two adapters: the later wins",
         {{true, ip(192, 168, 1, 5), m24}, {true, ip(172, 20, 0, 7), m16}},
         "172.20.0.7"},
        {"the same two the other way round",
         {{true, ip(172, 20, 0, 7), m16}, {true, ip(192, 168, 1, 5), m24}},
         "192.168.1.5"},
        {"10.x is never taken", {{true, ip(10, 0, 0, 5), m8}}, "localhost"},
        {"192.168 with a mask shorter than 16 bits",
         {{true, ip(192, 168, 1, 5), ip(255, 254, 0, 0)}},
         "localhost"},
        {"172.16 to 172.31 with any mask",
         {{true, ip(172, 31, 255, 1), m8}, {true, ip(172, 32, 0, 1), m16}},
         "172.31.255.1"},
        {"an interface that is down", {{false, ip(192, 168, 0, 2), m24}}, "localhost"},
        {"link-local", {{true, ip(169, 254, 3, 4), m16}}, "localhost"},
        {"a loopback last does not hide an adapter",
         {{true, ip(192, 168, 0, 2), m24}, {true, ip(127, 0, 0, 1), m8}},
         "192.168.0.2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.expected), ChooseLanAddress(c.list)) << c.what;
}

} // namespace
