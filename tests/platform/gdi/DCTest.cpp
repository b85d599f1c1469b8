/*
 * Tests the drawing context through CRecordingDC, whose log the tests read back. GetCalls gives
 * the calls as they were made, GetOutput the strings and fills they came to after layout and
 * clipping. Coordinates go from logical units through the mapping mode to device pixels, and a
 * recorded call can be asked for both. Text is measured by a fixed rule, a double-byte character
 * being twice as wide as a single-byte one, so the expected pixels can be worked out by hand.
 * ClearCalls empties the log between steps.
 */
#include <gtest/gtest.h>

#include "platform/gdi/DC.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/platform/gdi/SampleDrawing.h"

namespace {

// The margin is in tenths of a millimetre: 50 is 5 mm, or 5 / 25.4 x 600 = 118 pixels. The paper
// size keeps its default, which the caps test below shows to be A4.
CDeviceCaps Printer600()
{
    CPaperFormat paper;
    paper.nDpi = 600;
    paper.nMarginMM10 = 50;
    return PaperCaps(paper);
}

} // namespace

TEST(DCTest, MappingModesConvertBothWays)
{
    // A device value is logical x 600 / units per inch, rounded: 850 twips are 850 x 600 / 1440 =
    // 354.2, so 354, and 6 twips are 2.5, so 3. In the fixed modes y also changes its sign,
    // because device y counts downwards.
    struct Case {
        const char* name;
        int mode;
        POINT logical;
        POINT device;
    };
    // A 600 dpi printer: one inch is 600 pixels; the fixed modes count y upwards.
    const Case cases[] = {
        {"text", MM_TEXT, {10, 20}, {10, 20}},
        {"lometric inch", MM_LOMETRIC, {254, -254}, {600, 600}},
        {"lometric rounds", MM_LOMETRIC, {1, -1}, {2, 2}},
        {"himetric inch", MM_HIMETRIC, {2540, -2540}, {600, 600}},
        {"loenglish inch", MM_LOENGLISH, {100, -100}, {600, 600}},
        {"loenglish up is negative", MM_LOENGLISH, {50, 100}, {300, -600}},
        {"hienglish inch", MM_HIENGLISH, {1000, -1000}, {600, 600}},
        {"twips inch", MM_TWIPS, {1440, -1440}, {600, 600}},
        {"twips margin", MM_TWIPS, {850, -850}, {354, 354}},
        {"twips rounds half away", MM_TWIPS, {6, -6}, {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingDC dc(Printer600());
        dc.SetMapMode(c.mode);
        CPoint p = c.logical;
        dc.LPtoDP(&p);
        EXPECT_EQ(CPoint(c.device), p);
        dc.DPtoLP(&p);
        // Back again only where the unit is not finer than a pixel.
        if (c.mode == MM_TEXT || c.mode == MM_LOENGLISH) {
            // Twips would fail this: 6 twips become 3 pixels, and 3 pixels are 7.2 twips, which
            // round to 7.
            EXPECT_EQ(CPoint(c.logical), p);
        }
    }
}

// Each axis is scaled by viewport extent / window extent and then moved by the viewport origin: x
// is 200 x 500 / 1000 + 100 = 200, y is 400 x -250 / 1000 + 400 = 300. The negative extent turns
// the y axis over.
TEST(DCTest, AnisotropicUsesOriginsAndExtents)
{
    CRecordingDC dc;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportExt(500, -250);
    dc.SetViewportOrg(100, 400);
    dc.SetWindowOrg(0, 0);
    CPoint p(200, 400);
    dc.LPtoDP(&p);
    EXPECT_EQ(CPoint(200, 300), p);
    dc.DPtoLP(&p);
    EXPECT_EQ(CPoint(200, 400), p);
    // A fixed mode ignores extents given to it.
    dc.SetMapMode(MM_TWIPS);
    // The extents are read after the mode change, as the mode sets its own; the call below must
    // leave them alone.
    CSize before = dc.GetWindowExt();
    dc.SetWindowExt(7, 7);
    EXPECT_EQ(before, dc.GetWindowExt());
}

TEST(DCTest, DeviceCapsOfAPrinterSheet)
{
    CRecordingDC dc(Printer600());
    EXPECT_EQ(600, dc.GetDeviceCaps(LOGPIXELSX));
    EXPECT_EQ(600, dc.GetDeviceCaps(LOGPIXELSY));
    // 210 mm at 600 dpi are 4960.6 pixels and 297 mm are 7015.7, both rounded up. The printable
    // area loses the 118-pixel margin on both sides, hence 236, and its width in millimetres is
    // 210 - 10 = 200.
    EXPECT_EQ(4961, dc.GetDeviceCaps(PHYSICALWIDTH));
    EXPECT_EQ(7016, dc.GetDeviceCaps(PHYSICALHEIGHT));
    EXPECT_EQ(118, dc.GetDeviceCaps(PHYSICALOFFSETX));
    EXPECT_EQ(4961 - 236, dc.GetDeviceCaps(HORZRES));
    EXPECT_EQ(7016 - 236, dc.GetDeviceCaps(VERTRES));
    EXPECT_EQ(200, dc.GetDeviceCaps(HORZSIZE));
    EXPECT_TRUE(dc.IsPrinting());
    // Built without paper caps, the context acts as a 96 dpi screen, and the physical page size is
    // 0.
    CRecordingDC screen;
    EXPECT_EQ(96, screen.GetDeviceCaps(LOGPIXELSY));
    EXPECT_EQ(0, screen.GetDeviceCaps(PHYSICALWIDTH));
}

// The size in tenths of a point is first turned into whole device pixels and then into logical
// units, so it is rounded twice. In MM_LOENGLISH 10 points are 83 pixels, and 83 / 6 = 13.8 gives
// 14. The height is negative because it means the character height, not the cell height.
TEST(DCTest, PointFontsFollowTheMappingMode)
{
    struct Case {
        int mode;
        int tenths;
        LONG expectedHeight;
    };
    const Case cases[] = {
        {MM_TEXT, 100, -83},      // 600 dpi: 10 points are 83 pixels
        {MM_TWIPS, 100, -199},    // ... and 199 twips (83 pixels back in twips)
        {MM_LOENGLISH, 100, -14},
        {MM_LOMETRIC, 120, -42},  // 100 pixels are 4.2 mm
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CRecordingDC dc(Printer600());
        dc.SetMapMode(c.mode);
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.tenths, "ＭＳ 明朝", &dc));
        EXPECT_EQ(c.expectedHeight, font.LogFont().lfHeight);
    }
    CFont screen;
    // With no context given, the screen's 96 dpi counts: 9 points are 9 x 96 / 72 = 12 pixels.
    screen.CreatePointFont(90, "ＭＳ Ｐゴシック");
    EXPECT_EQ(-12, screen.LogFont().lfHeight);
}

TEST(DCTest, RecordsTheSamplePrintoutWithLogicalAndDeviceCoordinates)
{
    // DrawSamplePrintout runs the whole job, from StartDoc to EndDoc, so the log is complete when
    // it returns.
    CRecordingDC dc(PaperCaps(SamplePaper()));
    DrawSamplePrintout(dc);

    std::vector<CGdiCall> texts = dc.GetCalls("TextOut");
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ(CString("入居者名簿"), texts[0].m_strText);
    EXPECT_EQ(CPoint(850, -850), texts[0].m_logical[0]);
    EXPECT_EQ(CPoint(354, 354), texts[0].m_device[0]);
    EXPECT_EQ(CString("ＭＳ 明朝"), texts[0].m_strFace);
    EXPECT_EQ(166, texts[0].m_nFontPixels);
    EXPECT_EQ(CString("２頁目 Tavelin"), texts[1].m_strText);
    EXPECT_EQ(CPoint(600, 600), texts[1].m_device[0]);

    std::vector<CGdiCall> cells = dc.GetCalls("DrawText");
    ASSERT_EQ(1u, cells.size());
    // The bottom, -1800, is the smaller number because y counts upwards; in pixels the order is
    // the usual one, 1500 twips giving 625 and 1800 giving 750.
    EXPECT_EQ(CRect(850, -1500, 4850, -1800), cells[0].LogicalRect());
    EXPECT_EQ(CRect(354, 625, 2021, 750), cells[0].DeviceRect());
    EXPECT_EQ(UINT(DT_SINGLELINE | DT_RIGHT | DT_VCENTER | DT_NOPREFIX), cells[0].m_nFormat);

    // Right-aligned and centred in the cell by the fixed measure: 3 double-byte and 7
    // single-byte characters of an 83-pixel font are 3 x 82 + 7 x 41 = 533 pixels wide.
    std::vector<CGdiCall> strings = dc.GetOutput("String");
    // Both TextOut calls and the DrawText call end up as strings here, so the cell's text is at
    // index 1. Its top is 625 + (125 - 83) / 2 = 646.
    ASSERT_EQ(3u, strings.size());
    EXPECT_EQ(CString("家賃 52,000円"), strings[1].m_strText);
    EXPECT_EQ(CRect(2021 - 533, 646, 2021, 729), strings[1].DeviceRect());

    std::vector<CGdiCall> lines = dc.GetCalls("LineTo");
    ASSERT_EQ(1u, lines.size());
    // The record of a LineTo holds the position the line starts from and its end point; y is 2000
    // twips, or 833 pixels.
    EXPECT_EQ(CPoint(354, 833), lines[0].m_device[0]);
    EXPECT_EQ(CPoint(2021, 833), lines[0].m_device[1]);

    // Keeps only the job and page calls, whatever was drawn between them, to check that pages are
    // properly nested in the document.
    std::vector<CString> order;
    for (const CGdiCall& call : dc.GetCalls())
        if (call.m_strName.Find("Page") >= 0 || call.m_strName.Find("Doc") >= 0)
            order.push_back(call.m_strName);
    EXPECT_EQ((std::vector<CString>{"StartDoc", "StartPage", "EndPage", "StartPage", "EndPage",
                                    "EndDoc"}),
              order);
}

TEST(DCTest, DrawTextPlacesSingleLinesByTheirFlags)
{
    // Centred text starts at 10 + (100 - 32) / 2 = 44 across and 10 + (30 - 16) / 2 = 17 down;
    // right and bottom give 110 - 32 = 78 and 40 - 16 = 24. With both vertical flags set,
    // DT_VCENTER wins over DT_BOTTOM.
    struct Case {
        UINT format;
        CPoint topLeft;
    };
    // Cell (10, 10)-(110, 40); "ab漢" in a 16-pixel font is 8 + 8 + 16 = 32 pixels wide.
    const Case cases[] = {
        {DT_SINGLELINE | DT_LEFT | DT_TOP, {10, 10}},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, {44, 17}},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, {78, 24}},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM | DT_VCENTER, {78, 17}},
        {DT_LEFT | DT_VCENTER, {10, 10}}, // vertical placement needs a single line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CRecordingDC dc;
        CFont font;
        font.CreateFont(-16, 8, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                        "ＭＳ ゴシック");
        dc.SelectObject(&font);
        CRect cell(10, 10, 110, 40);
        dc.DrawText("ab漢", &cell, c.format | DT_NOPREFIX);
        std::vector<CGdiCall> out = dc.GetOutput("String");
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(CRect(c.topLeft, CSize(32, 16)), out[0].DeviceRect());
    }
}

TEST(DCTest, DrawTextBreaksLinesPrefixesAndMeasures)
{
    CRecordingDC dc; // default font: 16 pixels
    // 64 pixels hold four double-byte characters of 16 pixels, so the fifth starts the second line
    // at y = 16.
    CRect box(0, 0, 64, 100);
    dc.DrawText("家賃管理の画面", &box, DT_WORDBREAK | DT_NOPREFIX);
    std::vector<CGdiCall> out = dc.GetOutput("String");
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(CString("家賃管理"), out[0].m_strText);
    EXPECT_EQ(CString("の画面"), out[1].m_strText);
    EXPECT_EQ(16, out[1].DeviceRect().top);

    dc.ClearCalls();
    CRect one(0, 0, 200, 20);
    // Without DT_NOPREFIX a single "&" is dropped as a mnemonic mark and "&&" stands for one "&".
    dc.DrawText("保存(&S) && 終了", &one, DT_SINGLELINE);
    ASSERT_EQ(1u, dc.GetOutput("String").size());
    EXPECT_EQ(CString("保存(S) & 終了"), dc.GetOutput("String")[0].m_strText);

    // DT_CALCRECT keeps the top left corner and sets the other one from the text: two lines of 16
    // pixels, the wider being "cdef" with 4 x 8 = 32.
    CRect calc(5, 5, 5, 5);
    int height = dc.DrawText("ab\r\ncdef", &calc, DT_CALCRECT);
    EXPECT_EQ(32, height);
    EXPECT_EQ(CRect(5, 5, 5 + 32, 5 + 32), calc);
    EXPECT_TRUE(dc.GetCalls("DrawText").size() == 1u); // measuring is not drawing
}

TEST(DCTest, OpaqueTextHasTheBackgroundThatFillSolidRectLeft)
{
    // A painted cell fills, then draws its text: the text's background is the fill colour,
    // because FillSolidRect sets the background colour.
    CRecordingDC dc;
    dc.SetBkColor(RGB(255, 255, 255));
    CRect cell(0, 0, 80, 20);
    dc.FillSolidRect(&cell, RGB(255, 255, 128));
    EXPECT_EQ(RGB(255, 255, 128), dc.GetBkColor());
    dc.DrawText("12", &cell, DT_SINGLELINE | DT_NOPREFIX);
    std::vector<CGdiCall> fills = dc.GetOutput("Fill");
    // The first fill is the cell itself, the second the text's background, just as large as the
    // two characters: 2 x 8 wide and 16 high.
    ASSERT_EQ(2u, fills.size());
    EXPECT_EQ(RGB(255, 255, 128), fills[1].m_crFill);
    EXPECT_EQ(CRect(0, 0, 16, 16), fills[1].DeviceRect());

    dc.ClearCalls();
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(0, 0, CString("12"));
    EXPECT_TRUE(dc.GetOutput("Fill").empty());
}

TEST(DCTest, FramesAndEdgesLandOnTheRightPixels)
{
    CRecordingDC dc;
    // The four sides are filled in the order top, left, right, bottom. Top and left stop one pixel
    // short, so the two shared corners take the second colour, and that colour is the background
    // colour afterwards.
    dc.Draw3dRect(CRect(10, 10, 30, 20), RGB(192, 192, 192), RGB(0, 0, 0));
    std::vector<CGdiCall> fills = dc.GetOutput("Fill");
    ASSERT_EQ(4u, fills.size());
    EXPECT_EQ(CRect(10, 10, 29, 11), fills[0].DeviceRect());
    EXPECT_EQ(CRect(10, 10, 11, 19), fills[1].DeviceRect());
    EXPECT_EQ(CRect(29, 10, 30, 20), fills[2].DeviceRect());
    EXPECT_EQ(CRect(10, 19, 30, 20), fills[3].DeviceRect());
    EXPECT_EQ(RGB(0, 0, 0), dc.GetBkColor());

    dc.ClearCalls();
    CRect edge(0, 0, 50, 30);
    // A sunken edge is two pixels thick, an outer and an inner ring of four sides each, which
    // makes 8 fills. BF_ADJUST shrinks the rectangle by those two pixels, leaving the inside for
    // the caller.
    dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    EXPECT_EQ(CRect(2, 2, 48, 28), edge);
    EXPECT_EQ(8u, dc.GetOutput("Fill").size());
    EXPECT_EQ(GetSysColor(COLOR_3DSHADOW), dc.GetOutput("Fill")[0].m_crFill);

    dc.ClearCalls();
    CPen grey(PS_SOLID, 1, RGB(0xC6, 0xC6, 0xC6));
    CPen* pOld = dc.SelectObject(&grey);
    dc.SelectStockObject(NULL_BRUSH);
    // The right and bottom coordinates are exclusive, so the last outline column is x = 8.
    dc.Rectangle(0, 0, 9, 9);
    // Outline only, inside the rectangle.
    fills = dc.GetOutput("Fill");
    ASSERT_EQ(4u, fills.size());
    EXPECT_EQ(CRect(0, 0, 9, 1), fills[0].DeviceRect());
    EXPECT_EQ(CRect(8, 0, 9, 9), fills[3].DeviceRect());
    EXPECT_EQ(RGB(0xC6, 0xC6, 0xC6), fills[0].m_crFill);
    // Selecting the old pen also takes the local one out of the context before it is destroyed.
    EXPECT_EQ(&grey, dc.SelectObject(pOld));
}

TEST(DCTest, ClippingAndSavedStates)
{
    CRecordingDC dc;
    int saved = dc.SaveDC();
    // Set in MM_TEXT, so the clip is 50 pixels; read back in hundredths of an inch at 96 dpi it is
    // 50 x 100 / 96 = 52, with y negative.
    dc.IntersectClipRect(0, 0, 50, 50);
    dc.SetTextColor(RGB(255, 0, 0));
    dc.SetMapMode(MM_LOENGLISH);
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(CRect(0, 0, 52, -52), box);
    dc.SetMapMode(MM_TEXT);
    dc.FillSolidRect(60, 60, 10, 10, RGB(1, 2, 3)); // outside: not seen
    // Only the part up to 50 is inside the clip, which is enough for one fill to be recorded.
    dc.FillSolidRect(40, 40, 20, 20, RGB(1, 2, 3));
    EXPECT_EQ(1u, dc.GetOutput("Fill").size());

    // Undoes the text colour and the clip together and uses up the saved state, so a further
    // restore has nothing to go back to.
    ASSERT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(RGB(0, 0, 0), dc.GetTextColor());
    dc.GetClipBox(&box);
    EXPECT_EQ(CRect(0, 0, 1024, 768), box);
    EXPECT_FALSE(dc.RestoreDC(-1)); // nothing saved any more

    CRgn rgn;
    rgn.CreateRectRgn(5, 5, 15, 15);
    dc.SelectClipRgn(&rgn);
    // Clearing the log leaves the clip region in force, so the fill at (20, 20) is still cut away.
    // Selecting a null region lifts the clip.
    dc.ClearCalls();
    dc.FillSolidRect(20, 20, 5, 5, 0);
    EXPECT_TRUE(dc.GetOutput("Fill").empty());
    dc.SelectClipRgn(nullptr);
    dc.FillSolidRect(20, 20, 5, 5, 0);
    EXPECT_EQ(1u, dc.GetOutput("Fill").size());
}

TEST(DCTest, SelectingReturnsWhatWasSelectedBefore)
{
    CRecordingDC dc;
    CFont a, b;
    a.CreatePointFont(100, "ＭＳ 明朝");
    b.CreatePointFont(120, "ＭＳ ゴシック");
    // A new context already has a font selected; its pointer is kept so that it can be selected
    // again later.
    CFont* pStock = dc.SelectObject(&a);
    ASSERT_NE(nullptr, pStock);
    EXPECT_EQ(&a, dc.SelectObject(&b));
    EXPECT_EQ(&b, dc.SelectObject(pStock));
    CFont never;
    EXPECT_EQ(nullptr, dc.SelectObject(&never)); // not created
    // A font destroyed after it was selected is not read again.
    {
        CFont temp;
        temp.CreatePointFont(90, "ＭＳ 明朝");
        dc.SelectObject(&temp);
        EXPECT_TRUE(temp.DeleteObject());
    }
    // 9 points at 96 dpi are 12 pixels, the width of one double-byte character. The default font
    // would give 16, so the context still measures with the deleted font's values.
    EXPECT_EQ(12, dc.GetTextExtent(CString("あ")).cx);
}
