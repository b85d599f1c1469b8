/*
 * Checks how a CRoom is read from and written to an archive by comparing it with byte images built
 * field by field. RoomImage lays out an entry in file order, Load feeds such bytes to a room, and
 * Store returns the bytes the room writes. Hex text is compared so that a mismatch can be read in
 * the test output.
 */
#include <gtest/gtest.h>

#include "model/Room.h"
#include "tests/model/RecordTestUtil.h"

namespace {

ArchiveBytes RoomImage(BYTE nVersion, DWORD nCustId, DWORD dwFlags, const char* roomNo,
                       const char* name, const char* mgmtNo) {
    ArchiveBytes b;
    b.Byte(nVersion).Dword(nCustId).Dword(dwFlags).Str(roomNo).Str(name);
    // A version 1 entry ends after the name, so mgmtNo is ignored for it.
    if (nVersion >= 2)
        b.Str(mgmtNo);
    return b;
}

} // namespace

TEST(RoomTest, BothVersionsReadAndTheEntryIsWrittenAsVersionTwo) {
    struct Case {
        BYTE nVersion;
        const char* mgmtNo; // as read
    } cases[] = {{1, ""}, {2, "0012-101"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.nVersion));
        CRoom room;
        std::string image =
            RoomImage(c.nVersion, 0x684F7E21, 0x21000000, "101", "山田太郎", "0012-101").bytes();
        ASSERT_EQ(0u, Load(room, image));
        EXPECT_EQ(2, room.m_nVersion);
        EXPECT_EQ(0x684F7E21u, room.m_nCustId);
        EXPECT_EQ(0x21000000u, room.m_dwFlags);
        EXPECT_EQ(CString("101"), room.m_strRoomNo);
        EXPECT_EQ(CString("山田太郎"), room.m_strName);
        EXPECT_EQ(CString(c.mgmtNo), room.m_strMgmtNo);
        // An entry read as version 1 comes back with version byte 2 and an empty string appended.
        EXPECT_EQ(ToHex(RoomImage(2, 0x684F7E21, 0x21000000, "101", "山田太郎", c.mgmtNo).bytes()),
                  ToHex(Store(room)));
    }
}

TEST(RoomTest, TheModifiedBitNeverReachesTheFile) {
    CRoom room;
    room.m_nCustId = 7;
    room.m_dwFlags = 0x90000003; // deleted, modified
    room.m_strRoomNo = "B3";
    EXPECT_EQ(ToHex(RoomImage(2, 7, 0x80000003, "B3", "", "").bytes()), ToHex(Store(room)));
    // The bit 0x10000000 is masked out of the written bytes only; storing must not alter the room
    // itself.
    EXPECT_EQ(0x90000003u, room.m_dwFlags);
}

TEST(RoomTest, ACutEntryFailsAndChangesNothing) {
    std::string image = RoomImage(2, 9, 1, "201", "佐藤", "0012-201").bytes();
    for (size_t n = 0; n < image.size(); ++n) {
        CRoom room;
        // These values differ from the image's 9 and 佐藤, so a partly applied read would show.
        room.m_nCustId = 5;
        room.m_strName = "前";
        EXPECT_EQ(CArchiveException::endOfFile,
                  ArchiveFailure([&] { Load(room, image.substr(0, n)); }))
            << "cut at " << n;
        EXPECT_EQ(5u, room.m_nCustId);
        EXPECT_EQ(CString("前"), room.m_strName);
    }
}
