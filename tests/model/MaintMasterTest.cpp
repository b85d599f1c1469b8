// The text lists of the maintenance master: one entry a line, as the options pages and the
// maintenance editors share them.
#include <gtest/gtest.h>

#include <string>

#include "model/MaintMaster.h"
#include "platform/io/File.h"
#include "tests/support/TestEnvironment.h"

namespace {

TEST(MaintMasterTextLists, ReadingSkipsEmptyLinesAndCutsLongOnes) {
    const std::string os = TestSupport::MakeTempSubdir("lists");
    const std::string longLine(1500, 'x');
    TestSupport::WriteFileBytes(os + "/EMPLOYEE.TXT", "山田\r\n\r\n佐藤\n" + longLine + "\r\n");
    CMaintMaster master;
    ASSERT_TRUE(master.LoadEmployees(ProgramPath(os)));
    ASSERT_EQ(4, master.m_arrEmployees.GetSize());
    EXPECT_EQ(CString("山田"), master.m_arrEmployees[0]);
    EXPECT_EQ(CString("佐藤"), master.m_arrEmployees[1]);
    // An overlong line loses nothing: its first 1023 characters become one entry and the remaining
    // 477 the next. Three non-empty lines therefore give four entries.
    EXPECT_EQ(1023, master.m_arrEmployees[2].GetLength());
    EXPECT_EQ(1500 - 1023, master.m_arrEmployees[3].GetLength());
}

TEST(MaintMasterTextLists, WritingLeavesOutEmptyEntriesAndAMissingCostListGivesTheDefaults) {
    const std::string os = TestSupport::MakeTempSubdir("lists");
    CMaintMaster master;
    // The result is FALSE because no file was read, yet the list now holds three defaults.
    EXPECT_FALSE(master.LoadCostItems(ProgramPath(os)));
    ASSERT_EQ(3, master.m_arrCostItems.GetSize());
    EXPECT_EQ(CString("クーラーキャップ（２個）"), master.m_arrCostItems[2]);
    // The empty entry goes between the first two defaults. It leaves no blank line in the file, so
    // the three defaults come out as three consecutive lines.
    master.m_arrCostItems.InsertAt(1, CString());
    ASSERT_TRUE(master.SaveCostItems(ProgramPath(os)));
    EXPECT_EQ(std::string("畳の表替え\r\nハウスクリーニング\r\nクーラーキャップ（２個）\r\n"),
              TestSupport::ReadFileBytes(os + "/COSTITEM.TXT"));
}

} // namespace
