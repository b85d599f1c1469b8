// Windows metafiles rendered through LibreOffice: the drawing cut from its page at the size its
// header gives, the colours it paints, files that are no metafile refused without starting
// LibreOffice, and a conversion out of time ended with all it started.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/io/File.h"
#include "platform/image/Metafile.h"
#include "platform/image/Picture.h"
#include "platform/shell/Process.h"
#include "tests/platform/image/HangingConverter.h"
#include "tests/platform/image/MetafileBytes.h"
#include "tests/support/TestEnvironment.h"

namespace {

using TestSupport::BlueEmf;
using TestSupport::RedWmf;

// Channels are ints rather than bytes, so three of them can be summed to 765 and a failed check
// prints numbers, not characters.
struct Rgb {
    int r, g, b;
};
// Reads one pixel from rows that lie packed, three bytes a pixel in the order red, green, blue and
// no padding between rows. At width 107, pixel (1, 1) starts at byte (107 + 1) x 3 = 324. Nothing
// checks the range, so x and y must lie inside a loaded picture.
Rgb At(const CPicture& p, int x, int y) {
    const BYTE* px = p.GetPixels().data() + (static_cast<size_t>(y) * p.GetWidth() + x) * 3;
    return {px[0], px[1], px[2]};
}

} // namespace

TEST(MetafileTest, TheHeaderGivesTheSizeAtNinetySixDotsAnInch) {
    int w = 0, h = 0;
    EXPECT_TRUE(MetafilePixelSize(RedWmf(), w, h));
    // 400 units / 360 x 96 = 106.67, rounded to 107; 200 units give 53.33, rounded to 53.
    EXPECT_EQ(107, w);
    EXPECT_EQ(53, h);
    EXPECT_TRUE(MetafilePixelSize(BlueEmf(), w, h));
    // The EMF frame counts hundredths of a millimetre: 105.83 mm / 25.4 x 96 = 399.99, rounded to
    // 400.
    EXPECT_EQ(400, w);
    EXPECT_EQ(200, h);
    // Refused are no bytes, the placeable key with nothing behind it, a WMF without its 22-byte
    // placeable header and so without a size, and the start of another format.
    for (const std::string& bytes : {std::string(), std::string("\xD7\xCD\xC6\x9A", 4),
                                     RedWmf().substr(22), std::string("BM")})
        EXPECT_FALSE(MetafilePixelSize(bytes, w, h));
}

TEST(MetafileTest, WmfAndEmfAreDrawnAtTheirOwnSizeWithTheirColours) {
    if (AfxFindProgram("soffice").empty())
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-draw-nogui)";
    const std::string dir = TestSupport::MakeTempSubdir("metafile");
    struct Case {
        const char* name;
        std::string bytes;
        int w, h;
        Rgb inside;
    } const cases[] = {
        {"間取図.wmf", RedWmf(), 107, 53, {255, 0, 0}},
        {"plan.EMF", BlueEmf(), 400, 200, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is CP932 like every literal here: the program's spelling.
        const CString strPath = ProgramPath(dir) + "\\" + c.name;
        // The renderer gets the backslash spelling, the disk the one OsPath makes of it; both must
        // name the same file.
        TestSupport::WriteFileBytes(OsPath(strPath), c.bytes);
        CPicture picture;
        CString strError;
        ASSERT_TRUE(RenderMetafile(strPath, picture, strError)) << strError;
        EXPECT_TRUE(strError.IsEmpty());
        // LibreOffice may round the drawing's size by a pixel.
        EXPECT_NEAR(c.w, picture.GetWidth(), 1);
        EXPECT_NEAR(c.h, picture.GetHeight(), 1);
        // The rectangle covers the middle half, so the centre is well inside it even when the size
        // is off by a pixel.
        const Rgb mid = At(picture, picture.GetWidth() / 2, picture.GetHeight() / 2);
        EXPECT_EQ(c.inside.r, mid.r);
        EXPECT_EQ(c.inside.g, mid.g);
        EXPECT_EQ(c.inside.b, mid.b);
        const Rgb corner = At(picture, 1, 1);
        EXPECT_EQ(765, corner.r + corner.g + corner.b) << "the ground is white";
    }
}

TEST(MetafileTest, WhatIsNoMetafileIsRefusedWithTheFileNamed) {
    const std::string dir = TestSupport::MakeTempSubdir("metafile");
    TestSupport::WriteFileBytes(dir + "/cut.wmf", RedWmf().substr(0, 10));
    TestSupport::WriteFileBytes(dir + "/text.emf", "not a drawing at all");
    for (const char* name : {"cut.wmf", "text.emf", "missing.wmf"}) {
        CPicture picture;
        CString strError;
        EXPECT_FALSE(RenderMetafile(ProgramPath(dir + "/" + name), picture, strError)) << name;
        // Find gives -1 for text that is absent, so the message must hold the file's name.
        EXPECT_NE(-1, strError.Find(name)) << strError;
        EXPECT_NE(-1, strError.Find("メタファイルを画像にできませんでした")) << strError;
        EXPECT_FALSE(picture.IsValid());
    }
}

TEST(MetafileTest, AConverterOutOfTimeIsEndedWithEverythingItStartedAndReaped) {
    const std::string dir = TestSupport::MakeTempSubdir("metafile");
    TestSupport::WriteFileBytes(dir + "/plan.wmf", RedWmf());
    const DWORD nOldLimit = g_nMetafileTimeoutMs;
    g_nMetafileTimeoutMs = 300;
    struct Case {
        const char* what;
        bool bIgnoreTerm;
    } const cases[] = {{"ends on SIGTERM", false}, {"ignores SIGTERM", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must exist before the render, which finds it through PATH, and until its process numbers
        // have been checked.
        TestSupport::HangingConverter converter(c.bIgnoreTerm);
        CPicture picture;
        CString strError;
        const time_t started = time(nullptr);
        EXPECT_FALSE(RenderMetafile(ProgramPath(dir + "/plan.wmf"), picture, strError));
        EXPECT_LE(time(nullptr) - started, 10) << "the limit and a short grace, no more";
        EXPECT_NE(-1, strError.Find("plan.wmf")) << strError;
        EXPECT_NE(-1, strError.Find("時間内に終わりませんでした")) << strError;
        EXPECT_FALSE(picture.IsValid());
        const pid_t leader = converter.Leader(), helper = converter.Helper();
        // Runs and Listed answer false for 0, so without these two checks a converter that never
        // started would pass the ones below.
        ASSERT_GT(leader, 0) << "the converter was not started";
        ASSERT_GT(helper, 0);
        EXPECT_FALSE(converter.GroupRuns());
        // The helper is not our child and may wait as a zombie for another process to reap it, so
        // only running counts here.
        EXPECT_FALSE(converter.Runs(helper));
        // Our own child is reaped, not left a zombie.
        EXPECT_FALSE(converter.Listed(leader));
    }
    g_nMetafileTimeoutMs = nOldLimit;
}
