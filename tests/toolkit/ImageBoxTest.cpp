/*
 * Checks how CImageBox scales and draws a picture or a cross in its place, and where CGrippie puts
 * itself in its owner. The box paints into a recording context, and the tests look at the names,
 * rectangles and colours of the calls. Pictures are made in a temporary folder, so no image files
 * are needed beforehand.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/gdi/DC.h"
#include "platform/gdi/RecordingBackend.h"
#include "platform/image/Picture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/toolkit/ToolkitUiFixture.h"
#include "toolkit/Grippie.h"
#include "toolkit/ImageBox.h"

namespace {

class ImageBoxTest : public ToolkitTest::UiFixture {
protected:
    void SetUp() override
    {
        ToolkitTest::UiFixture::SetUp();
        ASSERT_TRUE(box.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &parent, 330));
        dir = TestSupport::MakeTempSubdir("imagebox");
    }
    // The context owns the backend, so the recorded calls are copied into the result before dc is
    // destroyed.
    std::vector<CGdiCall> Paint()
    {
        auto backend = std::make_unique<CRecordingBackend>();
        CRecordingBackend* pRec = backend.get();
        CDC dc(std::move(backend));
        box.Paint(&dc);
        return pRec->Calls();
    }
    static int Count(const std::vector<CGdiCall>& calls, const char* name)
    {
        int n = 0;
        for (const auto& c : calls)
            n += c.m_strName == name;
        return n;
    }
    CImageBox box;
    std::string dir;
};

TEST_F(ImageBoxTest, PictureFitsTheBoxKeepingItsProportions)
{
    CPicture picture;
    ASSERT_TRUE(picture.Create(400, 300, 24));
    std::string path = dir + "/外観.png";
    ASSERT_TRUE(picture.Save(path.c_str(), CPicture::formatPng));

    ASSERT_TRUE(box.LoadPicture(path.c_str()));
    ASSERT_TRUE(box.HasPicture());
    auto calls = Paint();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(CString("FillSolidRect"), calls[0].m_strName);
    EXPECT_EQ(0x808080u, calls[0].m_crFill);
    const CGdiCall* blit = nullptr;
    for (const auto& c : calls)
        if (c.m_strName == "StretchBlt")
            blit = &c;
    ASSERT_TRUE(blit);
    // The smaller of 200 / 400 and 200 / 300 is 0.5, so 400 x 300 becomes 200 x 150, placed at the
    // top left.
    EXPECT_EQ(CRect(0, 0, 200, 150), blit->LogicalRect());
    EXPECT_EQ(0, Count(calls, "LineTo"));
}

TEST_F(ImageBoxTest, WithoutAPictureTheBoxShowsACross)
{
    std::string text = dir + "/memo.txt";
    TestSupport::WriteFileBytes(text, "not a picture");
    std::string missing = dir + "/none.jpg";
    struct {
        const char* path;
        BOOL result;
    } cases[] = {{"", FALSE}, {missing.c_str(), FALSE}, {text.c_str(), TRUE}};
    // LoadPicture gives TRUE for a file that exists but holds no picture, so HasPicture is the
    // call that tells whether there is one. The cross is two lines.
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, box.LoadPicture(c.path)) << c.path;
        EXPECT_FALSE(box.HasPicture());
        auto calls = Paint();
        EXPECT_EQ(2, Count(calls, "LineTo")) << c.path;
        EXPECT_EQ(0, Count(calls, "StretchBlt"));
    }
}

TEST_F(ImageBoxTest, GripSitsInTheOwnersCorner)
{
    CGrippie grip;
    EXPECT_FALSE(grip.Create(nullptr));
    ASSERT_TRUE(grip.Create(&parent));
    CRect rc;
    grip.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    // The grip is 11 pixels square: 640 - 11 = 629 and 480 - 11 = 469.
    EXPECT_EQ(CRect(629, 469, 640, 480), rc);
    EXPECT_TRUE(grip.GetStyle() & SBS_SIZEGRIP);

    parent.MoveWindow(0, 0, 300, 200);
    // Called by hand after the owner changes size.
    grip.Reposition();
    CRect client;
    parent.GetClientRect(&client);
    grip.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    EXPECT_EQ(CRect(client.right - 11, client.bottom - 11, client.right, client.bottom), rc);
}

} // namespace
