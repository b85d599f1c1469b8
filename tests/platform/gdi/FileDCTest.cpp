/*
 * Tests the contexts that produce real output: PDF files, PNG pages and bitmaps in memory. The
 * file tests choose a target with CreatePdf or CreatePngPages, run a job and take the finished
 * paths from GetWrittenFiles. PDFs are then read by the Poppler command line tools and PNG pages
 * are loaded again and checked pixel by pixel. The memory tests need a bitmap or font selected
 * first and look at the bitmap's pixels or at text measured by Pango.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "platform/core/Codepage.h"
#include "platform/gdi/FileDC.h"
#include "platform/image/Picture.h"
#include "tests/platform/gdi/SampleDrawing.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Output of a command run without a shell; the arguments are our own temporary paths.
std::string RunTool(const std::string& command)
{
    // Stays empty if the command cannot be started; the callers' searches then fail and print what
    // they got.
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// The literals here are CP932, while the tools print UTF-8, so a search needs the converted text.
std::string Utf8(LPCSTR cp932) { return CStringToUtf8(CString(cp932)); }

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

} // namespace

TEST(FileDCTest, PdfHoldsTheSamplePrintoutOnePagePerPage)
{
    std::string dir = TestSupport::MakeTempSubdir("pdf");
    std::string path = dir + "/sample.pdf";
    CFileDC dc;
    ASSERT_TRUE(dc.CreatePdf(path.c_str(), SamplePaper()));
    DrawSamplePrintout(dc);
    // The path is listed once the job has ended, which DrawSamplePrintout takes care of.
    ASSERT_EQ(std::vector<std::string>{path}, dc.GetWrittenFiles());
    TestSupport::SaveArtifact(path, "printout");

    std::string info = RunTool("pdfinfo '" + path + "'");
    std::string::size_type pages = info.find("Pages:");
    ASSERT_NE(std::string::npos, pages) << info;
    // Skips the six characters of "Pages:"; atoi passes over the blanks that follow and stops
    // after the number.
    EXPECT_EQ(2, atoi(info.c_str() + pages + 6)) << info;
    EXPECT_NE(std::string::npos, info.find("(A4)")) << info;
    EXPECT_NE(std::string::npos, info.find(Utf8("入居者名簿"))) << info; // the job's title

    // -f and -l limit the text to one page, and the final "-" sends it to standard output. The
    // second page's text must not turn up on the first.
    std::string page1 = RunTool("pdftotext -f 1 -l 1 -layout '" + path + "' -");
    std::string page2 = RunTool("pdftotext -f 2 -l 2 -layout '" + path + "' -");
    EXPECT_NE(std::string::npos, page1.find(Utf8("入居者名簿"))) << page1;
    EXPECT_NE(std::string::npos, page1.find(Utf8("家賃 52,000円"))) << page1;
    EXPECT_EQ(std::string::npos, page1.find("Tavelin")) << page1;
    EXPECT_NE(std::string::npos, page2.find(Utf8("２頁目 Tavelin"))) << page2;

    // The sample uses three Windows faces, and the PDF must name the IPA fonts they are mapped to.
    std::string fonts = RunTool("pdffonts '" + path + "'");
    EXPECT_NE(std::string::npos, fonts.find("IPAMincho")) << fonts;
    EXPECT_NE(std::string::npos, fonts.find("IPAGothic")) << fonts;
    EXPECT_NE(std::string::npos, fonts.find("IPAPGothic")) << fonts;
}

TEST(FileDCTest, PngPagesShowTheFrameAndTheLine)
{
    std::string dir = TestSupport::MakeTempSubdir("png");
    CFileDC dc;
    ASSERT_TRUE(dc.CreatePngPages((dir + "/sample.png").c_str(), SamplePaper(100)));
    DrawSamplePrintout(dc);
    std::vector<std::string> pages = dc.GetWrittenFiles();
    // One file is written per page, with the page number put before the extension.
    ASSERT_EQ((std::vector<std::string>{dir + "/sample-1.png", dir + "/sample-2.png"}), pages);
    TestSupport::SaveArtifact(pages[0], "page1");

    CPicture page;
    ASSERT_TRUE(page.Load(Utf8ToCString(pages[0]), CPicture::formatPng));
    EXPECT_EQ(827, page.GetWidth()); // A4 at 100 dpi
    // Pixels are stored row by row from the top, three bytes each in the order red, green, blue,
    // with no padding: (59, 110) starts at byte (110 x 827 + 59) x 3.
    auto at = [&](int x, int y) {
        size_t at = (static_cast<size_t>(y) * page.GetWidth() + x) * 3;
        const BYTE* p = page.GetPixels().data() + at;
        return RGB(p[0], p[1], p[2]);
    };
    // At 100 dpi the cell (850, -1500)-(4850, -1800) twips is (59, 104)-(337, 125) pixels.
    EXPECT_EQ(RGB(0, 0, 0), at(59, 110));   // left edge of the frame
    EXPECT_EQ(RGB(0, 0, 0), at(100, 104));  // top edge
    EXPECT_EQ(RGB(255, 255, 255), at(70, 114)); // inside, left of the right-aligned text
    // 2000 twips are 2000 x 100 / 1440 = 138.9, so row 139; two rows further down the paper is
    // white again.
    EXPECT_EQ(RGB(0, 0, 0), at(200, 139));  // the line at 2000 twips
    EXPECT_EQ(RGB(255, 255, 255), at(200, 141));
}

TEST(FileDCTest, UnwritablePdfFailsAtStartDocAndAbortLeavesNoFile)
{
    CFileDC bad;
    // Choosing the target succeeds even for a folder that does not exist; the error comes with
    // StartDoc, so callers have to check that result as well.
    ASSERT_TRUE(bad.CreatePdf("/nonexistent-folder/x.pdf"));
    EXPECT_EQ(SP_ERROR, bad.StartDoc("x"));
    EXPECT_FALSE(bad.IsPrinting() && bad.GetWrittenFiles().size());

    std::string path = TestSupport::MakeTempSubdir("abort") + "/cancelled.pdf";
    CFileDC dc;
    ASSERT_TRUE(dc.CreatePdf(path.c_str()));
    ASSERT_GT(dc.StartDoc("x"), 0);
    dc.StartPage();
    dc.TextOut(0, 0, CString("途中"));
    // Aborting in the middle of a page removes the file begun by StartDoc and lists nothing as
    // written.
    dc.AbortDoc();
    EXPECT_FALSE(Exists(path));
    EXPECT_TRUE(dc.GetWrittenFiles().empty());
}

TEST(FileDCTest, MemoryContextsDrawIntoBitmapsAndCopyThem)
{
    CDC screen;
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&mem, 20, 10));
    // Drawing goes to the selected bitmap, so this comes before the fills. The previous bitmap is
    // kept to be put back at the end.
    CBitmap* pOld = mem.SelectObject(&bmp);
    ASSERT_NE(nullptr, pOld);
    mem.FillSolidRect(0, 0, 10, 10, RGB(255, 0, 0));
    mem.FillSolidRect(10, 0, 10, 10, RGB(0, 0, 255));
    // x = 9 is the last red column and x = 10 the first blue one: a fill stops before left +
    // width.
    EXPECT_EQ(RGB(255, 0, 0), bmp.GetPixelColor(9, 5));
    EXPECT_EQ(RGB(0, 0, 255), bmp.GetPixelColor(10, 5));

    // Copy, then a mirrored stretch, into a second bitmap.
    CDC target;
    target.CreateCompatibleDC(&screen);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&target, 40, 10);
    target.SelectObject(&canvas);
    ASSERT_TRUE(target.BitBlt(0, 0, 20, 10, &mem, 0, 0, SRCCOPY));
    // The negative source width reads leftwards from column 19, so target column 20 + k shows
    // source column 19 - k: 21 shows 18, which is blue, and 38 shows 1, which is red.
    ASSERT_TRUE(target.StretchBlt(20, 0, 20, 10, &mem, 19, 0, -20, 10, SRCCOPY));
    EXPECT_EQ(RGB(255, 0, 0), canvas.GetPixelColor(0, 0));
    EXPECT_EQ(RGB(0, 0, 255), canvas.GetPixelColor(19, 9));
    EXPECT_EQ(RGB(0, 0, 255), canvas.GetPixelColor(21, 5));
    EXPECT_EQ(RGB(255, 0, 0), canvas.GetPixelColor(38, 5));
    EXPECT_FALSE(target.BitBlt(0, 0, 5, 5, &screen, 0, 0, SRCCOPY)); // no bitmap to copy
    mem.SelectObject(pOld);
}

TEST(FileDCTest, PangoMeasuresTheMappedFacesLikeTheirWindowsOriginals)
{
    // The fixed-pitch Gothic and Mincho have half-width Latin and full-width kana, as the
    // faces they stand for: fields laid out for those faces keep their widths.
    CDC screen;
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    for (LPCSTR face : {"ＭＳ ゴシック", "ＭＳ 明朝"}) {
        SCOPED_TRACE(Utf8(face));
        CFont font;
        // Width 0 leaves the character width to the face, so the checks measure the real font:
        // three kana of 16 pixels are 48, three Latin letters of 8 are 24.
        font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, face);
        mem.SelectObject(&font);
        EXPECT_EQ(48, mem.GetTextExtent(CString("あいう")).cx);
        EXPECT_EQ(24, mem.GetTextExtent(CString("abc")).cx);
        TEXTMETRIC tm;
        ASSERT_TRUE(mem.GetTextMetrics(&tm));
        EXPECT_EQ(16, tm.tmHeight);
    }
    // The proportional face is narrower for Latin text.
    CFont p;
    p.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ Ｐゴシック");
    mem.SelectObject(&p);
    // 24 is the width three letters have in the fixed-pitch faces above.
    EXPECT_LT(mem.GetTextExtent(CString("iii")).cx, 24);
}
