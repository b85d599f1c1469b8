// The goods price list "MASTER.DAT": its exact bytes both ways, a damaged or missing file,
// names compared byte for byte, and a save that keeps what another PC registered meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maintenance/GoodMaster.h"
#include "platform/io/File.h"
#include "platform/ui/UiState.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TestEnvironment.h"

namespace {

// "name/unit/price" of each entry.
std::vector<std::string> Dump(const CGoodMaster& master) {
    // Entries come out in list order, so comparing two dumps also checks the order.
    std::vector<std::string> v;
    for (INT_PTR i = 0; i < master.m_arrGoods.GetSize(); ++i) {
        const CGood& g = *master.m_arrGoods[i];
        v.push_back(std::string(g.m_strName) + "/" + std::string(g.m_strUnit) + "/" +
                    std::to_string(g.m_nPrice));
    }
    return v;
}

class GoodMasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        // The same file under two paths: m_os for the test's own reading and writing of bytes,
        // m_path in the form the program's code is given.
        m_os = TestSupport::MakeTempSubdir("goods") + "/MASTER.DAT";
        m_path = ProgramPath(m_os);
    }
    void TearDown() override { AfxResetUiState(); }

    std::string m_os;
    CString m_path;
};

TEST_F(GoodMasterTest, TheFileHoldsVersionCountAndEntriesAndReadsBack) {
    CGoodMaster master;
    ASSERT_TRUE(master.Register("蛇口パッキン", "個", 1200));
    // A negative price is accepted and must survive the round trip, so the price is stored as a
    // signed value.
    ASSERT_TRUE(master.Register("LED電球（60W相当）", "箱", -300));
    ASSERT_TRUE(master.Save(m_path));
    // The layout is a version byte, a 32-bit count, then for each entry a byte 1, the name, the
    // unit and the price. Files already in use depend on this order.
    const std::string golden = ArchiveBytes()
                                   .Byte(1)
                                   .Dword(2)
                                   .Byte(1)
                                   .Str("蛇口パッキン")
                                   .Str("個")
                                   .Long(1200)
                                   .Byte(1)
                                   .Str("LED電球（60W相当）")
                                   .Str("箱")
                                   .Long(-300)
                                   .bytes();
    EXPECT_EQ(ToHex(golden), ToHex(TestSupport::ReadFileBytes(m_os)));
    TestSupport::SaveArtifact(m_os, "goods");
    // A successful save clears the changed mark; the refused save in the next test keeps it.
    EXPECT_FALSE(master.IsChanged());

    CGoodMaster reread;
    ASSERT_EQ(CMaintMaster::readDone, reread.Load(m_path));
    EXPECT_EQ((std::vector<std::string>{"蛇口パッキン/個/1200", "LED電球（60W相当）/箱/-300"}),
              Dump(reread));
}

TEST_F(GoodMasterTest, AMissingFileIsAnEmptyListAndADamagedOneLeavesTheListAlone) {
    CGoodMaster master;
    ASSERT_TRUE(master.Register("網戸張替え", "枚", 4500));
    // A missing file counts as an empty list, so even the entry registered just before is dropped.
    EXPECT_EQ(CMaintMaster::readMissing, master.Load(m_path));
    EXPECT_TRUE(Dump(master).empty());

    // Registered again because the Load above has emptied the list.
    ASSERT_TRUE(master.Register("網戸張替え", "枚", 4500));
    ASSERT_TRUE(master.Save(m_path));
    const std::string bytes = TestSupport::ReadFileBytes(m_os);
    // One byte short, so the last entry's price is incomplete and the whole file must count as
    // damaged.
    TestSupport::WriteFileBytes(m_os, bytes.substr(0, bytes.size() - 1));
    CGoodMaster other;
    ASSERT_TRUE(other.Register("鍵交換", "式", 15000));
    EXPECT_EQ(CMaintMaster::readFailed, other.Load(m_path));
    // Load must not touch the list until the file has been read to its end, or the entry
    // registered here would be lost.
    EXPECT_EQ(std::vector<std::string>{"鍵交換/式/15000"}, Dump(other));
    // Nor is the damaged file replaced by a save that would lose what it held.
    EXPECT_FALSE(other.Save(m_path));
    // The entry is still unsaved, so the mark has to stay.
    EXPECT_TRUE(other.IsChanged());
    EXPECT_EQ(bytes.size() - 1, TestSupport::ReadFileBytes(m_os).size());
}

TEST_F(GoodMasterTest, NamesAreKeysByteForByteAndCorrectionsNeedAListedName) {
    CGoodMaster master;
    // Full-width and half-width letters differ in their bytes and make two products. The same
    // bytes again are refused even with another unit, and "led電球" finds nothing to correct because
    // case counts too.
    ASSERT_TRUE(master.Register("ＬＥＤ電球", "個", 800));
    EXPECT_TRUE(master.Register("LED電球", "個", 700)) << "another width is another product";
    EXPECT_FALSE(master.Register("LED電球", "箱", 1));
    EXPECT_FALSE(master.Correct("led電球", "箱", 1));
    // A correction replaces unit and price in place; the entry keeps its position in the list.
    EXPECT_TRUE(master.Correct("LED電球", "箱", 6500));
    EXPECT_EQ((std::vector<std::string>{"ＬＥＤ電球/個/800", "LED電球/箱/6500"}), Dump(master));
}

TEST_F(GoodMasterTest, ASaveKeepsWhatAnotherPcRegisteredMeanwhile) {
    CGoodMaster first;
    ASSERT_TRUE(first.Register("蛇口パッキン", "個", 1200));
    ASSERT_TRUE(first.Save(m_path));

    // Two lists loaded from the same file play the two PCs.
    CGoodMaster here, there;
    ASSERT_EQ(CMaintMaster::readDone, here.Load(m_path));
    ASSERT_EQ(CMaintMaster::readDone, there.Load(m_path));
    ASSERT_TRUE(here.Register("鍵交換", "式", 15000));
    ASSERT_TRUE(there.Register("網戸張替え", "枚", 4500));
    ASSERT_TRUE(there.Correct("蛇口パッキン", "個", 1300));
    // The order matters: the second save meets a file that has changed since its list was loaded,
    // and must merge instead of overwriting.
    ASSERT_TRUE(there.Save(m_path));
    ASSERT_TRUE(here.Save(m_path));

    CGoodMaster reread;
    ASSERT_EQ(CMaintMaster::readDone, reread.Load(m_path));
    // The file's entries come first, then the one added here. The price is 1300 although this list
    // had loaded 1200, because it never corrected that entry itself.
    EXPECT_EQ(
        (std::vector<std::string>{"蛇口パッキン/個/1300", "網戸張替え/枚/4500", "鍵交換/式/15000"}),
        Dump(reread));
    EXPECT_EQ(Dump(reread), Dump(here)) << "the saving PC holds the list as written";
}

} // namespace
