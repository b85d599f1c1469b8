/*
 * Tests image lists on a tiny strip of known pixels. MakeStrip paints three images side by side, a
 * list cuts them apart by its image width, and the tests read pixels, transparency and rectangles
 * back. Drawing goes to a recording device context, whose list of bitmap calls shows which pixels
 * were touched. Further tests load a strip through a resource script and follow a drag, whose
 * state is shared by the whole class and must be ended by the test that began it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/image/Picture.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/ImageList.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

// COLORREF keeps red in the low byte, while the bitmap's pixels are written as 0xRRGGBB; kRed
// therefore matches pixel 0xFF0000.
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlue = RGB(0, 0, 255);

// A strip of three 4 x 2 images: red, blue and red; the right column of each is white.
void MakeStrip(CBitmap& bmp)
{
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(nullptr, 12, 2));
    // x / 4 picks the image and x % 4 the column in it: x = 5 lies in image 1 and is blue, x = 7
    // is that image's last column and white.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 12; ++x)
            bmp.Pixels()[static_cast<size_t>(y) * 12 + x] =
                x % 4 == 3 ? 0xFFFFFFu : ((x / 4) == 1 ? 0x0000FFu : 0xFF0000u);
}

class ImageListTest : public UiTest::UiFixture {};

TEST_F(ImageListTest, BitmapIsCutIntoImagesWithTheMaskColourClear)
{
    CBitmap strip;
    MakeStrip(strip);
    CImageList list;
    ASSERT_TRUE(list.Create(4, 2, ILC_COLOR24 | ILC_MASK, 3, 1));
    // Add returns the index of the first new image. The strip is 12 wide and an image 4, so each
    // call adds three: 0 to 2, then 3 to 5.
    EXPECT_EQ(list.Add(&strip, kWhite), 0);
    EXPECT_EQ(list.Add(&strip, kWhite), 3);
    EXPECT_EQ(list.GetImageCount(), 6);
    EXPECT_EQ(list.GetPixel(1, 0, 0), kBlue);
    EXPECT_EQ(list.GetPixel(2, 1, 1), kRed);
    // The arguments are image, x and y; column 3 is the white one given as mask colour.
    EXPECT_TRUE(list.IsTransparent(0, 3, 0));
    EXPECT_FALSE(list.IsTransparent(0, 2, 0));
    IMAGEINFO info;
    ASSERT_TRUE(list.GetImageInfo(2, &info));
    // Image 2 starts at 2 * 4 = 8 in the common bitmap.
    EXPECT_EQ(CRect(info.rcImage), CRect(8, 0, 12, 2));
    int cx = 0, cy = 0;
    EXPECT_TRUE(list.GetIconSize(&cx, &cy));
    EXPECT_EQ(cx, 4);
    EXPECT_EQ(cy, 2);
    EXPECT_TRUE(list.Remove(1));
    // Removing image 1 moves the later ones down, so the red image 2 now answers to index 1.
    EXPECT_EQ(list.GetPixel(1, 0, 0), kRed);
    EXPECT_FALSE(list.Remove(9));

    // Without ILC_MASK nothing is clear; a mask bitmap marks clear pixels white.
    CImageList plain;
    ASSERT_TRUE(plain.Create(4, 2, ILC_COLOR24, 0, 1));
    plain.Add(&strip, kWhite);
    EXPECT_FALSE(plain.IsTransparent(0, 3, 0));
    CBitmap mask;
    ASSERT_TRUE(mask.CreateCompatibleBitmap(nullptr, 12, 2)); // white: all clear
    // Black in the mask means opaque, so just this one pixel of the first image will be drawn.
    mask.Pixels()[0] = 0;
    CImageList masked;
    ASSERT_TRUE(masked.Create(4, 2, ILC_COLOR24 | ILC_MASK, 0, 1));
    masked.Add(&strip, &mask);
    EXPECT_FALSE(masked.IsTransparent(0, 0, 0));
    EXPECT_TRUE(masked.IsTransparent(0, 1, 0));
    // Bad calls change nothing.
    EXPECT_EQ(masked.Add(nullptr, kWhite), -1);
    CImageList none;
    // An image width of 0 is refused, and the list stays empty.
    EXPECT_FALSE(none.Create(0, 2, ILC_MASK, 0, 0));
    EXPECT_EQ(none.GetImageCount(), 0);
}

TEST_F(ImageListTest, DrawingLeavesClearPixelsAloneAndBlendsSelectedImages)
{
    CBitmap strip;
    MakeStrip(strip);
    CImageList list;
    ASSERT_TRUE(list.Create(4, 2, ILC_COLOR24 | ILC_MASK, 3, 1));
    list.Add(&strip, kWhite);

    CRecordingDC dc;
    ASSERT_TRUE(list.Draw(&dc, 1, CPoint(10, 20), ILD_TRANSPARENT));
    auto blits = dc.GetOutput("Bitmap");
    ASSERT_EQ(blits.size(), 2u); // one run of three pixels a row; the white column stays clear
    // Image 1 is drawn at (10, 20): its columns 0 to 2 give x from 10 to 13, with one call per
    // row.
    EXPECT_EQ(blits[0].DeviceRect(), CRect(10, 20, 13, 21));
    EXPECT_EQ(blits[1].DeviceRect(), CRect(10, 21, 13, 22));

    // With a background colour the clear pixels show it: whole rows.
    dc.ClearCalls();
    // The earlier calls were cleared first, so the count below covers this drawing alone.
    list.SetBkColor(RGB(0, 0, 0));
    list.Draw(&dc, 0, CPoint(0, 0), ILD_NORMAL);
    blits = dc.GetOutput("Bitmap");
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].DeviceRect().Width(), 4);

    // Only a part, as a row narrower than the image is drawn.
    dc.ClearCalls();
    // Size (2, 1) with source offset (0, 0) takes two pixels of the top row, hence a single call.
    list.DrawIndirect(&dc, 0, CPoint(0, 0), CSize(2, 1), CPoint(0, 0), ILD_TRANSPARENT);
    blits = dc.GetOutput("Bitmap");
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].DeviceRect(), CRect(0, 0, 2, 1));
    // The list holds images 0 to 2, so index 7 fails; a null device context fails as well.
    EXPECT_FALSE(list.Draw(&dc, 7, CPoint(0, 0), ILD_NORMAL));
    EXPECT_FALSE(list.Draw(nullptr, 0, CPoint(0, 0), ILD_NORMAL));
}

TEST_F(ImageListTest, ImagesComeFromABitmapResourceFile)
{
    // A picture file written beside a script that names it.
    std::string dir = TestSupport::MakeTempSubdir("imagelist");
    CPicture picture;
    ASSERT_TRUE(picture.Create(12, 2, 24));
    // Columns 0 to 3 are red and the rest blue, so images of width 4 come out red, blue, blue.
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 2; ++y)
            picture.SetPixel(x, y, x < 4 ? 255 : 0, 0, x >= 4 ? 255 : 0);
    ASSERT_TRUE(picture.Save((dir + "/strip.bmp").c_str(), CPicture::formatBmp));
    // The first entry gives the full path, the second a file that does not exist. Parsing still
    // succeeds, so the missing file shows only when the resource is loaded.
    std::string script = "300 BITMAP \"" + dir + "/strip.bmp\"\n301 BITMAP \"missing.bmp\"\n";
    CString error;
    // The callback would supply included files; this script has none, so it just returns false.
    ASSERT_TRUE(AfxGetResources().Parse(script, "images.rc",
                                        [](const std::string&, std::string&) { return false; },
                                        &error))
        << error;

    CImageList list;
    // Only the image width is given; the count follows from the picture, 12 / 4 = 3.
    ASSERT_TRUE(list.Create(300, 4, 0, CLR_NONE));
    EXPECT_EQ(list.GetImageCount(), 3);
    EXPECT_EQ(list.GetPixel(0, 0, 0), kRed);
    EXPECT_EQ(list.GetPixel(2, 3, 1), kBlue);
    CImageList missing;
    // 301 is in the script but its file is missing, and 302 is not in the script; both fail and
    // leave the list without a handle.
    EXPECT_FALSE(missing.Create(301, 4, 0, CLR_NONE));
    EXPECT_FALSE(missing.Create(302, 4, 0, CLR_NONE));
    EXPECT_EQ(missing.GetSafeHandle(), nullptr);
    CBitmap bmp;
    EXPECT_TRUE(AfxLoadBitmapResource(300, &bmp));
    EXPECT_EQ(bmp.Width(), 12);
    EXPECT_FALSE(AfxDecodeBitmap("not a picture", 13, &bmp));
}

TEST_F(ImageListTest, DragImageIsTrackedUntilItEnds)
{
    CBitmap strip;
    MakeStrip(strip);
    CImageList list;
    ASSERT_TRUE(list.Create(4, 2, ILC_COLOR24 | ILC_MASK, 3, 1));
    list.Add(&strip, kWhite);
    // No drag has begun, so there is nothing to move.
    EXPECT_FALSE(CImageList::DragMove(CPoint(1, 1)));
    ASSERT_TRUE(list.BeginDrag(0, CPoint(2, 1)));
    CImageList::DragEnter(nullptr, CPoint(30, 40));
    CImageList::DragMove(CPoint(35, 45));
    POINT pt;
    EXPECT_EQ(CImageList::GetDragImageList(&pt), list.GetSafeHandle());
    // The position reported is that of the latest DragMove, not of DragEnter.
    EXPECT_EQ(pt.x, 35);
    CImageList::DragLeave(nullptr);
    // The drag is held in static state, so leaving it open would carry it over into later tests.
    CImageList::EndDrag();
    EXPECT_EQ(CImageList::GetDragImageList(), nullptr);
}

} // namespace
