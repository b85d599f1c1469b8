/*
 * Builds archive images byte by byte and checks that CUpdating loads, stores, copies and fails on
 * them as expected. UpdatingImage writes a version byte, a count of two, two items and, from
 * version 2 on, the notified flag. The same image serves as input for Load and as the expected
 * result of Store, so a change of layout must be made in these helpers too.
 */
#include <gtest/gtest.h>

#include "model/Updating.h"
#include "tests/model/RecordTestUtil.h"

namespace {

ArchiveBytes& ItemImage(ArchiveBytes& b, const char* name, int nAmount) {
    return b.Byte(1)
        .Str(name)
        .Long(nAmount)
        .Byte(0)
        .Long(0)
        .Byte(1)
        .Byte(0)
        .Double(0.0)
        .Long(0)
        .Str("");
}

ArchiveBytes UpdatingImage(BYTE nVersion, BOOL bNotified) {
    ArchiveBytes b;
    b.Byte(nVersion).Dword(2);
    ItemImage(b, "賃貸料", 68000);
    ItemImage(b, "共益費", 3000);
    if (nVersion >= 2)
        b.Long(bNotified);
    return b;
}

} // namespace

TEST(UpdatingTest, Version1KeepsTheFlagAndIsStoredAsVersion2) {
    CUpdating renewal;
    EXPECT_EQ(2, renewal.m_nVersion);
    renewal.m_bNotified = TRUE;
    EXPECT_EQ(0u, Load(renewal, UpdatingImage(1, FALSE).bytes()));
    EXPECT_EQ(2, renewal.m_nVersion);
    EXPECT_TRUE(renewal.m_bNotified);
    ASSERT_EQ(2, renewal.m_arrItems.GetSize());
    EXPECT_EQ(68000, renewal.m_arrItems[0]->m_nAmount);
    EXPECT_EQ(UpdatingImage(2, TRUE).bytes(), Store(renewal));

    Load(renewal, UpdatingImage(2, FALSE).bytes());
    EXPECT_FALSE(renewal.m_bNotified);
    EXPECT_EQ(2, renewal.m_arrItems.GetSize());
}

TEST(UpdatingTest, CopyIsDeep) {
    CUpdating src;
    Load(src, UpdatingImage(2, TRUE).bytes());
    CUpdating copy;
    copy = src;
    src.RemoveAllItems();
    ASSERT_EQ(2, copy.m_arrItems.GetSize());
    EXPECT_EQ(UpdatingImage(2, TRUE).bytes(), Store(copy));
}

TEST(UpdatingTest, CutShortKeepsOnlyWholeItems) {
    // One item takes 32 bytes; the 7 is a length byte plus three double-byte characters. After the
    // 5 bytes of version and count, the first item is whole from n = 37 and the second from n =
    // 69.
    const size_t nItem = 1 + 7 + 4 + 1 + 4 + 1 + 1 + 8 + 4 + 1;
    ExpectEveryCutFails<CUpdating>(
        UpdatingImage(2, TRUE).bytes(), [&](const CUpdating& r, size_t n) {
            INT_PTR nWhole = n < 5 + nItem ? 0 : n < 5 + 2 * nItem ? 1 : 2;
            EXPECT_EQ(nWhole, r.m_arrItems.GetSize()) << n;
        });
}
