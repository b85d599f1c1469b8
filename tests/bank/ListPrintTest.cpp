// The ruled list of the bank windows drawn into a PDF and read back as a reader sees it:
// the heading block, the heading row on every page, the totals on the last page only, and
// the font that shrinks on narrow paper.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bank/ListPrint.h"
#include "platform/core/Codepage.h"
#include "platform/gdi/FileDC.h"
#include "platform/io/File.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Returns what the command writes to standard output, read until the pipe closes. If the pipe
// cannot be opened the result is empty, so the searches for expected text fail.
std::string RunTool(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    pclose(pipe);
    return out;
}

// The literals here are CP932 while pdftotext writes UTF-8, so an expected text must be converted
// before it is searched for.
std::string Utf8(LPCSTR cp932) {
    return CStringToUtf8(CString(cp932));
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

CListPrint Sample(int nRows) {
    CListPrint print;
    print.m_strDocName = "振替結果";
    print.m_strDate = "令和7年7月10日";
    print.m_strTitle = "口座振替結果";
    print.m_arrHeadLines = {"取引銀行：ﾐﾂﾋﾞｼ(0005)", "契約者：ﾀﾍﾞﾘﾝ(1234567890)",
                            "振替日：令和7年6月27日"};
    print.m_arrHeadings = {"　顧客名　",   "　顧客番号　",       " 引落/入金額(円) ",
                           "　振替結果　", "物件名　　　　　　", "室番号　"};
    print.m_nRightColumn = 2;
    for (int i = 0; i < nRows; ++i) {
        CString strName, strRoom;
        strName.Format("ｹｲﾔｸｼｬ %d", i + 1);
        // Room numbers are unique and of equal length, R001 to R090 in the long list, so one is
        // never part of another and counting a room counts its row.
        strRoom.Format("R%03d", i + 1);
        print.m_rows.push_back({strName, "0000000123", "50,000", "振替成功", "青葉荘", strRoom});
    }
    // Fixed text, not summed from the rows: it says 3 whatever nRows is, and the test with 90 rows
    // looks for that same 3.
    print.m_arrTotalLines = {"合計件数 3 　合計金額 150,000円"};
    return print;
}

TEST(ListPrintTest, LongListsRepeatTheHeadingRowOnEveryPageAndTotalOnlyAtTheEnd) {
    const std::string dir = TestSupport::MakeTempSubdir("listprint");
    const std::string path = dir + "/list.pdf";
    CFileDC dc;
    ASSERT_TRUE(dc.CreatePdf(ProgramPath(path)));
    CListPrint print = Sample(90);
    ASSERT_TRUE(print.Print(&dc));
    EXPECT_EQ(100, print.m_nFontSize) << "A4 takes the headings at 10 point";
    ASSERT_EQ(2, print.m_nPages);
    TestSupport::SaveArtifact(path, "debit-list");

    // -f and -l pick a single page, -layout keeps the columns of a row on one line, and the last
    // dash sends the text to standard output.
    const std::string page1 = RunTool("pdftotext -f 1 -l 1 -layout '" + path + "' -");
    const std::string page2 = RunTool("pdftotext -f 2 -l 2 -layout '" + path + "' -");
    EXPECT_NE(std::string::npos, page1.find(Utf8("口座振替結果"))) << page1;
    EXPECT_NE(std::string::npos, page1.find(Utf8("契約者：ﾀﾍﾞﾘﾝ(1234567890)"))) << page1;
    EXPECT_NE(std::string::npos, page1.find(Utf8("ページ 1")));
    EXPECT_NE(std::string::npos, page2.find(Utf8("ページ 2")));
    EXPECT_EQ(std::string::npos, page2.find(Utf8("口座振替結果"))) << "the title is on page 1 only";
    // This text stands in the heading row and in none of the cells, so its count is the number of
    // heading rows on the page.
    EXPECT_EQ(1u, Count(page1, Utf8("顧客番号")));
    EXPECT_EQ(1u, Count(page2, Utf8("顧客番号")));
    EXPECT_EQ(std::string::npos, page1.find(Utf8("合計件数")));
    EXPECT_NE(std::string::npos, page2.find(Utf8("合計件数 3")));
    // Every row printed once, in order over the two pages.
    const std::string both = page1 + page2;
    for (int i = 1; i <= 90; ++i) {
        char room[8];
        snprintf(room, sizeof room, "R%03d", i);
        EXPECT_EQ(1u, Count(both, room)) << room;
    }
}

TEST(ListPrintTest, HeadingsTooWideForThePaperShrinkTheFontByHalfPoints) {
    const std::string dir = TestSupport::MakeTempSubdir("narrow");
    CPaperFormat narrow;
    narrow.nWidthMM10 = 1000; // 10 cm: 6 cm of table between the margins
    narrow.nHeightMM10 = 1480;
    CFileDC dc;
    ASSERT_TRUE(dc.CreatePdf(ProgramPath(dir + "/narrow.pdf"), narrow));
    CListPrint print = Sample(3);
    ASSERT_TRUE(print.Print(&dc));
    // Sizes are in tenths of a point: 10 point is 100 and a half point is 5, so 95 or 90 would
    // pass the next check but 92 would not.
    EXPECT_LT(print.m_nFontSize, 100);
    EXPECT_EQ(0, print.m_nFontSize % 5);
}

TEST(ListPrintTest, AContextThatCannotStartPrintsNothing) {
    CFileDC dc;
    // Creating the context succeeds even for a path where no file can be made; the failure comes
    // out only in Print, before a page is counted.
    ASSERT_TRUE(dc.CreatePdf(ProgramPath("/proc/no-such-folder/x.pdf")));
    CListPrint print = Sample(3);
    EXPECT_FALSE(print.Print(&dc));
    EXPECT_EQ(0, print.m_nPages);
}

} // namespace
