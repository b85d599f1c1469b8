/*
 * Checks the stored form of CDemand and its lines against byte images built by hand, so the layout
 * is tested apart from the code that writes it. Images are loaded, compared field by field and
 * stored again, which must give the same bytes.
 */
#include <gtest/gtest.h>

#include "model/Demand.h"
#include "tests/model/RecordTestUtil.h"

namespace {

// Appends one line to the caller's buffer and returns it for chaining. The amount fills two
// neighbouring slots.
ArchiveBytes& LineImage(ArchiveBytes& b, const char* product, int nQuantity, int nAmount) {
    return b.Byte(1).Str(product).Long(nQuantity).Str("式").Long(nAmount).Long(nAmount).Str("");
}

// Takes 0, 1 or 2 lines; a larger number would write a count without the lines to match.
ArchiveBytes DemandImage(int nLines) {
    ArchiveBytes b;
    b.Byte(1)
        .Str("山田太郎様")
        .Str("00000031")
        .Str("7月末")
        .Str("現地")
        .Str("1か月")
        .Str("月末締め")
        .Str("田中")
        .Long(nLines ? 33000 : 0)
        .Long(-1)
        .Dword(static_cast<DWORD>(nLines));
    if (nLines > 0)
        LineImage(b, "排水管洗浄", 1, 20000);
    if (nLines > 1)
        LineImage(b, "出張費", 0, 10000);
    return b;
}

} // namespace

TEST(DemandTest, AddresseeComesBeforeTheNumber) {
    CDemand demand;
    EXPECT_EQ(0u, Load(demand, DemandImage(2).bytes()));
    EXPECT_EQ(CString("山田太郎様"), demand.m_strAddressee);
    EXPECT_EQ(CString("00000031"), demand.m_strNumber);
    EXPECT_EQ(-1, demand.m_nSpare);
    ASSERT_EQ(2, demand.m_arrItems.GetSize());
    EXPECT_EQ(0, demand.m_arrItems[1]->m_nQuantity);
    EXPECT_EQ(DemandImage(2).bytes(), Store(demand));

    // The copy has to own its lines: emptying the source must not touch them.
    CDemand copy;
    copy = demand;
    demand.RemoveAllItems();
    EXPECT_EQ(DemandImage(2).bytes(), Store(copy));
}

TEST(DemandTest, WithoutLinesAndNewRecords) {
    CDemand demand;
    EXPECT_EQ(1, demand.m_nVersion);
    // A line present before loading must go, since the file's count of 0 replaces the list.
    demand.m_arrItems.Add(new CDemandItem);
    EXPECT_EQ(0u, Load(demand, DemandImage(0).bytes()));
    EXPECT_EQ(0, demand.m_arrItems.GetSize());
    EXPECT_EQ(DemandImage(0).bytes(), Store(demand));

    CDemandItem line;
    ArchiveBytes b;
    b.Byte(1).Str("").Long(0).Str("").Long(0).Long(0).Str("");
    EXPECT_EQ(b.bytes(), Store(line));
}

TEST(DemandTest, CutShortKeepsOnlyWholeLines) {
    std::string image = DemandImage(2).bytes();
    ArchiveBytes oneLine;
    LineImage(oneLine, "排水管洗浄", 1, 20000);
    // The head is equally long with or without lines, because total and count have fixed widths.
    // Any cut before this point leaves no whole line, any later one leaves exactly the first.
    size_t nFirstEnd = DemandImage(0).size() + oneLine.size();
    ExpectEveryCutFails<CDemand>(image, [&](const CDemand& d, size_t n) {
        EXPECT_EQ(n < nFirstEnd ? 0 : 1, d.m_arrItems.GetSize()) << n;
    });
}
