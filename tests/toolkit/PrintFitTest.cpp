#include <gtest/gtest.h>

#include "platform/gdi/RecordingDC.h"
#include "toolkit/PrintFit.h"

namespace {

// At 720 dots per inch a tenth of a point is one pixel, so the fixed measuring table makes
// a single-byte character half the size in pixels wide: "ABCD" at 100 is 200 wide.
CDeviceCaps Caps720() {
    CDeviceCaps caps;
    caps.nTechnology = DT_RASPRINTER;
    caps.nLogPixelsX = caps.nLogPixelsY = 720;
    return caps;
}

typedef void (*FitFunction)(CDC*, int, int, int, LPCSTR, int);

struct FitCase {
    const char* name;
    FitFunction fit;
    int width;
    int drawnX;     // relative to the field's left edge
    int fontPixels; // size the text was drawn at (= tenths of a point here)
};

class PrintFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(PrintFitTest, DrawsAtTheComputedPlaceAndSize) {
    const FitCase& c = GetParam();
    CRecordingDC dc(Caps720());
    CFont* pBefore = dc.GetCurrentFont();
    c.fit(&dc, 1000, 500, c.width, "ABCD", 100);

    std::vector<CGdiCall> out = dc.GetCalls("TextOut");
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(CString("ABCD"), out[0].m_strText);
    EXPECT_EQ(1000 + c.drawnX, out[0].m_logical[0].x);
    EXPECT_EQ(-500, out[0].m_logical[0].y);
    EXPECT_EQ(-c.fontPixels, out[0].m_nFontHeight);
    EXPECT_EQ(CString("ＭＳ 明朝"), out[0].m_strFace);
    // The context gets its own font back.
    EXPECT_EQ(pBefore, dc.GetCurrentFont());
}

// Margin m is 2 on this device. Zero and negative widths stop at the smallest size (10),
// where "ABCD" is 20 wide, and are drawn there as they are.
const FitCase kCases[] = {
    // Centre: fits while (w - t) / 2 > 0, then shrinks by 5 until (w - t) / 2 >= 0.
    {"CenterFits", DrawTextFitCenter, 300, 50, 100},
    {"CenterExactWidthShrinks", DrawTextFitCenter, 200, 6, 95},
    {"CenterOneOverShrinks", DrawTextFitCenter, 201, 6, 95},
    {"CenterNarrowShrinksSeveralSteps", DrawTextFitCenter, 150, 1, 75},
    {"CenterZeroWidthStops", DrawTextFitCenter, 0, -10, 10},
    {"CenterNegativeWidthStops", DrawTextFitCenter, -40, -30, 10},
    // Left: fits while t < w - m, at x + m; else 1 point, then 0.5 point steps, at x + 1.
    {"LeftFits", DrawTextFitLeft, 203, 2, 100},
    {"LeftFirstStepIsOnePoint", DrawTextFitLeft, 202, 1, 90},
    {"LeftThenHalfPoints", DrawTextFitLeft, 180, 1, 85},
    {"LeftZeroWidthStops", DrawTextFitLeft, 0, 1, 10},
    // Right: fits while w - t - m > 1, drawn at x + w - t - m.
    {"RightFits", DrawTextFitRight, 204, 2, 100},
    {"RightOneShortShrinks", DrawTextFitRight, 203, 13, 95},
    {"RightNegativeWidthStops", DrawTextFitRight, -10, -32, 10},
};

INSTANTIATE_TEST_SUITE_P(Fit, PrintFitTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PrintFit, DoubleByteTextIsMeasuredByCharacters) {
    // Two double-byte characters at 100 are 200 wide: at width 200 the centre shrinks once.
    CRecordingDC dc(Caps720());
    DrawTextFitCenter(&dc, 0, 0, 200, "賃料", 100);
    std::vector<CGdiCall> out = dc.GetCalls("TextOut");
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(-95, out[0].m_nFontHeight);
    EXPECT_EQ((200 - 4 * 47) / 2, out[0].m_logical[0].x);
}

TEST(PrintFit, MarginIsTwoDevicePixelsInLogicalUnits) {
    // 0.1 mm units on a 254 dpi printer: one unit per pixel, y pointing up.
    CDeviceCaps caps = Caps720();
    caps.nLogPixelsX = caps.nLogPixelsY = 254;
    CRecordingDC dc(caps);
    dc.SetMapMode(MM_LOMETRIC);
    DrawTextFitLeft(&dc, 100, 300, 5000, "A", 100);
    std::vector<CGdiCall> out = dc.GetCalls("TextOut");
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(102, out[0].m_logical[0].x);
    EXPECT_EQ(-300, out[0].m_logical[0].y);
    EXPECT_EQ(CPoint(102, 300), out[0].m_device[0]);
}

} // namespace
