// Windows metafiles rendered through LibreOffice: the drawing cut from its page at the size its
// header gives, the colours it paints, and files that are no metafile refused without
// starting LibreOffice.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/io/File.h"
#include "platform/image/Metafile.h"
#include "platform/image/Picture.h"
#include "platform/shell/Process.h"
#include "tests/support/TestEnvironment.h"

namespace {

void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, static_cast<uint16_t>(v & 0xFFFF));
    Put16(s, static_cast<uint16_t>(v >> 16));
}

// A placeable WMF of 400 x 200 units at 360 units an inch (107 x 53 pixels at 96 dpi): a red
// rectangle over its middle half, on nothing.
std::string RedWmf() {
    std::string records;
    auto record = [&records](uint16_t func, std::initializer_list<int16_t> params) {
        Put32(records, 3 + static_cast<uint32_t>(params.size()));
        Put16(records, func);
        for (int16_t p : params)
            Put16(records, static_cast<uint16_t>(p));
    };
    record(0x020B, {0, 0});     // SetWindowOrg
    record(0x020C, {200, 400}); // SetWindowExt (y, x)
    Put32(records, 7);          // CreateBrushIndirect: solid red
    Put16(records, 0x02FC);
    Put16(records, 0);
    Put32(records, 0x000000FF);
    Put16(records, 0);
    record(0x012D, {0});                 // SelectObject
    record(0x041B, {150, 300, 50, 100}); // Rectangle (bottom, right, top, left)
    record(0x0000, {});                  // end
    std::string header;
    Put16(header, 1);
    Put16(header, 9);
    Put16(header, 0x300);
    Put32(header, static_cast<uint32_t>((18 + records.size()) / 2));
    Put16(header, 1);
    Put32(header, 16);
    Put16(header, 0);
    std::string placeable;
    Put32(placeable, 0x9AC6CDD7);
    for (int16_t v : {0, 0, 0, 400, 200, 360})
        Put16(placeable, static_cast<uint16_t>(v));
    Put32(placeable, 0);
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<uint16_t>(static_cast<unsigned char>(placeable[i]) |
                                     (static_cast<unsigned char>(placeable[i + 1]) << 8));
    Put16(placeable, sum);
    return placeable + header + records;
}

// An EMF whose frame is 105.83 x 52.91 mm (400 x 200 pixels at 96 dpi), a blue rectangle
// over its middle half.
std::string BlueEmf() {
    std::string records;
    auto record = [&records](uint32_t type, std::initializer_list<uint32_t> params) {
        Put32(records, type);
        Put32(records, 8 + 4 * static_cast<uint32_t>(params.size()));
        for (uint32_t p : params)
            Put32(records, p);
    };
    record(39, {1, 0, 0x00FF0000, 0}); // CreateBrushIndirect: solid blue
    record(37, {1});                   // SelectObject
    record(43, {100, 50, 300, 150});   // Rectangle
    record(14, {0, 0, 20});            // end
    std::string header;
    for (uint32_t v : {0u, 0u, 399u, 199u, 0u, 0u, 10583u, 5291u})
        Put32(header, v);
    const uint32_t nHeader = 8 + 4 * 8 + 48;
    Put32(header, 0x464D4520); // " EMF"
    Put32(header, 0x10000);
    Put32(header, nHeader + static_cast<uint32_t>(records.size()));
    Put32(header, 5);
    Put16(header, 2);
    Put16(header, 0);
    for (uint32_t v : {0u, 0u, 0u, 1024u, 768u, 270u, 203u})
        Put32(header, v);
    std::string emf;
    Put32(emf, 1);
    Put32(emf, nHeader);
    return emf + header + records;
}

struct Rgb {
    int r, g, b;
};
Rgb At(const CPicture& p, int x, int y) {
    const BYTE* px = p.GetPixels().data() + (static_cast<size_t>(y) * p.GetWidth() + x) * 3;
    return {px[0], px[1], px[2]};
}

} // namespace

TEST(MetafileTest, TheHeaderGivesTheSizeAtNinetySixDotsAnInch) {
    int w = 0, h = 0;
    EXPECT_TRUE(MetafilePixelSize(RedWmf(), w, h));
    EXPECT_EQ(107, w);
    EXPECT_EQ(53, h);
    EXPECT_TRUE(MetafilePixelSize(BlueEmf(), w, h));
    EXPECT_EQ(400, w);
    EXPECT_EQ(200, h);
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
        TestSupport::WriteFileBytes(OsPath(strPath), c.bytes);
        CPicture picture;
        CString strError;
        ASSERT_TRUE(RenderMetafile(strPath, picture, strError)) << strError;
        EXPECT_TRUE(strError.IsEmpty());
        // LibreOffice may round the drawing's size by a pixel.
        EXPECT_NEAR(c.w, picture.GetWidth(), 1);
        EXPECT_NEAR(c.h, picture.GetHeight(), 1);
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
        EXPECT_NE(-1, strError.Find(name)) << strError;
        EXPECT_NE(-1, strError.Find("メタファイルを画像にできませんでした")) << strError;
        EXPECT_FALSE(picture.IsValid());
    }
}
