/*
 * Checks CPicture against small BMP, GIF, PNG and JPEG images whose pixels are known because the
 * code here builds them, byte by byte or with giflib, libpng and libjpeg. An image goes from its
 * builder to a file in the fixture's directory or to a string in memory, then through Load or
 * LoadMemory, and its pixels are read back with At. The writing tests go the other way: they set
 * pixels, call Save or Encode, and compare the bytes or load the result again. Damaged copies of
 * the same images test the refusals and their messages.
 */
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Codepage.h"
#include "platform/gdi/Bitmap.h"
#include "platform/image/Picture.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Appends the low byte first, as BMP stores its numbers, whatever the machine's own order: 54
// becomes 36 00 00 00.
void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, uint16_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

// A BMP with a 40-byte header; pixel rows given as they lie in the file.
std::string MakeBmp(int w, int h, int bpp, const std::vector<uint32_t>& palette,
                    const std::string& rows, uint32_t ppm = 0)
{
    std::string s = "BM";
    // Pixels start after the 14-byte file header, the 40-byte info header and four bytes for each
    // palette entry: 54 without a palette, 66 with three colours.
    uint32_t offset = 54 + 4 * static_cast<uint32_t>(palette.size());
    Put32(s, offset + static_cast<uint32_t>(rows.size()));
    Put32(s, 0);
    Put32(s, offset);
    Put32(s, 40);
    Put32(s, static_cast<uint32_t>(w));
    // A positive height means that the bottom row comes first; a caller who wants the top row
    // first patches this field afterwards.
    Put32(s, static_cast<uint32_t>(h));
    Put16(s, 1);
    Put16(s, static_cast<uint16_t>(bpp));
    Put32(s, 0);
    Put32(s, static_cast<uint32_t>(rows.size()));
    // Pixels per metre, the same across and down; 3780 x 0.0254 gives 96 dpi.
    Put32(s, ppm);
    Put32(s, ppm);
    Put32(s, static_cast<uint32_t>(palette.size()));
    Put32(s, 0);
    for (uint32_t c : palette)
        Put32(s, c); // 0x00RRGGBB is B, G, R, 0 in the file
    // The rows go in unchanged, so the caller must have padded each one to a multiple of four
    // bytes.
    return s + rows;
}

// Writes a 4 x 2 GIF to the path and also returns its bytes, for tests that load the file and
// tests that damage a copy. The second row runs through the colours backwards, which makes (1, 0)
// red and (0, 1) blue.
std::string MakeGif(const std::string& path)
{
    int err = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
    GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // giflib takes only a power of two as the number of colours.
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EGifPutScreenDesc(gif, 4, 2, 2, 0, map);
    EGifPutImageDesc(gif, 0, 0, 4, 2, false, nullptr);
    GifPixelType row1[4] = {0, 1, 2, 3}, row2[4] = {3, 2, 1, 0};
    EGifPutLine(gif, row1, 4);
    EGifPutLine(gif, row2, 4);
    // Closing writes the trailer and flushes the file, so it must come before the bytes are read
    // back.
    EGifCloseFile(gif, &err);
    // giflib made its own copy of the map for the screen, so this one is still ours to free.
    GifFreeMapObject(map);
    return TestSupport::ReadFileBytes(path);
}

// An interlaced 2 x 8 GIF whose row y has colour index y % 4, its rows stored in the
// interlaced order (0, 4, 2, 6, 1, 3, 5, 7).
std::string MakeInterlacedGif(const std::string& path)
{
    int err = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
    GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EGifPutScreenDesc(gif, 2, 8, 2, 0, map);
    EGifPutImageDesc(gif, 0, 0, 2, 8, true, nullptr);
    // The interlace flag only marks the image; giflib stores lines in the order they are put, so
    // the loop itself must follow the four passes: 0, then 4, then 2 and 6, then the odd rows.
    for (int y : {0, 4, 2, 6, 1, 3, 5, 7}) {
        GifPixelType row[2] = {static_cast<GifPixelType>(y % 4), static_cast<GifPixelType>(y % 4)};
        EGifPutLine(gif, row, 2);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return TestSupport::ReadFileBytes(path);
}

// An RGBA PNG at 300 dpi whose second pixel is half transparent red.
std::string MakePng(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, 3, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // 11811 pixels per metre x 0.0254 = 299.9994, which has to be read back as 300 dpi.
    png_set_pHYs(png, info, 11811, 11811, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // Four bytes a pixel, alpha last: an opaque colour, red with alpha 128, and black with alpha 0
    // that must not show.
    png_byte row[12] = {10, 20, 30, 255, 255, 0, 0, 128, 0, 0, 0, 0};
    png_write_row(png, row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what libpng wrote; the read below opens the file anew.
    fclose(f);
    return TestSupport::ReadFileBytes(path);
}

// A grey JPEG at 72 dpi: rows of 0, 128 and 255.
std::string MakeJpeg(const std::string& path)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler must be in place before the compressor is created, since creating it can
    // already report an error.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    FILE* f = fopen(path.c_str(), "wb");
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = 16;
    // Three bands of eight lines match the 8 x 8 blocks of JPEG, so each block holds one flat grey
    // and no band bleeds into the next.
    cinfo.image_height = 24;
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    // Quality 100 keeps the rounding small enough for the tests to expect the middle grey within
    // 1.
    jpeg_set_quality(&cinfo, 100, TRUE);
    // Unit 1 means dots per inch. This must follow jpeg_set_defaults, which resets the density,
    // and precede jpeg_start_compress, which writes it into the header.
    cinfo.density_unit = 1;
    cinfo.X_density = cinfo.Y_density = 72;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(16);
    for (int y = 0; y < 24; ++y) {
        std::fill(row.begin(), row.end(), static_cast<JSAMPLE>(y < 8 ? 0 : (y < 16 ? 128 : 255)));
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    fclose(f);
    return TestSupport::ReadFileBytes(path);
}

// A copy of the bytes with some of them replaced (offset, new byte).
std::string WithBytes(std::string s, std::initializer_list<std::pair<size_t, char>> changes)
{
    // The string came in by value, so the caller's stays whole. Each offset must lie inside it.
    for (const auto& c : changes)
        s[c.first] = c.second;
    return s;
}

COLORREF At(const CPicture& pic, int x, int y)
{
    // Takes three bytes a pixel whatever GetBpp says: the tests read a 1-bit BMP and a 32-bit PNG
    // this way too.
    const BYTE* p = pic.GetPixels().data() + (static_cast<size_t>(y) * pic.GetWidth() + x) * 3;
    return RGB(p[0], p[1], p[2]);
}

CString ProgramPath(const std::string& osPath) { return Utf8ToCString(osPath); }

// A picture with some detail, so that the JPEG quality shows in the size.
CPicture Noise(int w, int h)
{
    CPicture pic;
    pic.Create(w, h, 24);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A fixed seed and unsigned wrap-around give the same picture on every run. Red takes
            // bits 16 to 23 because the low bits of such a generator repeat quickly; green and
            // blue are plain ramps, reaching 252 at 63.
            seed = seed * 1103515245 + 12345;
            pic.SetPixel(x, y, static_cast<BYTE>(seed >> 16), static_cast<BYTE>(x * 4),
                         static_cast<BYTE>(y * 4));
        }
    return pic;
}

} // namespace

class PictureTest : public ::testing::Test {
protected:
    // Made anew for each test, since the test framework constructs a fixture object per test.
    std::string dir = TestSupport::MakeTempSubdir("pictures");
    std::string File(const char* name) { return dir + "/" + name; }
};

TEST_F(PictureTest, LoadsBmpInItsDepthsAndDirections)
{
    // 8-bit palette, bottom row first, rows padded to 4 bytes.
    std::string pal8 = MakeBmp(3, 2, 8, {0x000000, 0xFF0000, 0x00FF00},
                               std::string("\x02\x02\x02\x00\x00\x01\x02\x00", 8), 3780);
    // 24-bit, top row first (negative height).
    std::string top24 = MakeBmp(1, 2, 24, {}, std::string("\x00\x00\xFF\x00\x00\xFF\x00\x00", 8));
    // The height lies at bytes 22 to 25, low byte first, so FE FF FF FF reads as -2.
    top24[22] = '\xFE'; top24[23] = top24[24] = top24[25] = '\xFF'; // height -2
    // 1-bit: a black and a white pixel.
    std::string mono = MakeBmp(2, 1, 1, {0x000000, 0xFFFFFF}, std::string("\x40\x00\x00\x00", 4));

    CPicture pic;
    ASSERT_TRUE(pic.LoadMemory(pal8.data(), pal8.size(), CPicture::formatBmp))
        << pic.GetLastError();
    EXPECT_EQ(3, pic.GetWidth());
    EXPECT_EQ(8, pic.GetBpp());
    // 3780 pixels per metre x 0.0254 = 96.01.
    EXPECT_EQ(96, pic.GetXDpi());
    EXPECT_EQ(RGB(0, 0, 0), At(pic, 0, 0));   // the file's second row is the top
    EXPECT_EQ(RGB(255, 0, 0), At(pic, 1, 0));
    EXPECT_EQ(RGB(0, 255, 0), At(pic, 2, 1));

    // The same object is loaded again, so nothing of the previous picture may remain.
    ASSERT_TRUE(pic.LoadMemory(top24.data(), top24.size(), CPicture::formatBmp))
        << pic.GetLastError();
    EXPECT_EQ(2, pic.GetHeight());
    EXPECT_EQ(RGB(255, 0, 0), At(pic, 0, 0));
    EXPECT_EQ(RGB(0, 255, 0), At(pic, 0, 1));

    ASSERT_TRUE(pic.LoadMemory(mono.data(), mono.size(), CPicture::formatBmp))
        << pic.GetLastError();
    // The row byte 0x40 is 01000000 in bits and is read from the top bit: index 0 is black, then
    // index 1 white.
    EXPECT_EQ(RGB(0, 0, 0), At(pic, 0, 0));
    EXPECT_EQ(RGB(255, 255, 255), At(pic, 1, 0));
    EXPECT_EQ(1, pic.GetBpp());
    EXPECT_TRUE(pic.IncreaseBpp(24));
    EXPECT_EQ(24, pic.GetBpp());
    // The picture is at 24 bits by now, and a request for fewer is refused.
    EXPECT_FALSE(pic.IncreaseBpp(16));
}

TEST_F(PictureTest, LoadsGifPngAndJpegMadeByTheirLibraries)
{
    // Literals are CP932; the file name on disk is UTF-8.
    std::string gif = File("a.gif"), png = File("a.png"),
                jpg = dir + "/" + CStringToUtf8(CString("写真.jpg"));
    MakeGif(gif);
    MakePng(png);
    MakeJpeg(jpg);

    CPicture pic;
    ASSERT_TRUE(pic.Load(ProgramPath(gif), CPicture::formatGif)) << pic.GetLastError();
    EXPECT_EQ(4, pic.GetWidth());
    EXPECT_EQ(2, pic.GetHeight());
    EXPECT_EQ(CPicture::formatGif, pic.GetType());
    EXPECT_EQ(RGB(255, 0, 0), At(pic, 1, 0));
    EXPECT_EQ(RGB(0, 0, 255), At(pic, 0, 1));
    EXPECT_TRUE(pic.IncreaseBpp(24));

    MakeInterlacedGif(File("i.gif"));
    ASSERT_TRUE(pic.Load(ProgramPath(File("i.gif")), CPicture::formatGif)) << pic.GetLastError();
    const COLORREF byIndex[] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    // Rows left in stored order would show here: the second stored row is row 4, index 0, where
    // row 1 must be red.
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(byIndex[y % 4], At(pic, 1, y)) << y;

    ASSERT_TRUE(pic.Load(ProgramPath(png), CPicture::formatPng)) << pic.GetLastError();
    EXPECT_EQ(3, pic.GetWidth());
    EXPECT_EQ(300, pic.GetXDpi());
    // The alpha channel counts in the depth reported, though the pixels below are already blended
    // onto white.
    EXPECT_EQ(32, pic.GetBpp());
    EXPECT_EQ(RGB(10, 20, 30), At(pic, 0, 0));
    // Green and blue are 0 x 128/255 + 255 x 127/255 = 127; red is 255 on both sides of the blend.
    EXPECT_EQ(RGB(255, 127, 127), At(pic, 1, 0)); // half red on white
    EXPECT_EQ(RGB(255, 255, 255), At(pic, 2, 0)); // transparent

    // A Japanese file name in the program's spelling, with backslashes.
    CString windowsPath = ProgramPath(dir);
    windowsPath.Replace("/", "\\");
    ASSERT_TRUE(pic.Load(windowsPath + "\\写真.jpg", CPicture::formatJpeg)) << pic.GetLastError();
    EXPECT_EQ(16, pic.GetWidth());
    EXPECT_EQ(24, pic.GetHeight());
    EXPECT_EQ(72, pic.GetYDpi());
    EXPECT_EQ(RGB(0, 0, 0), At(pic, 5, 2));
    EXPECT_EQ(RGB(255, 255, 255), At(pic, 5, 20));
    EXPECT_NEAR(128, GetRValue(At(pic, 5, 12)), 1);
    // Three equal bands average (0 + 128 + 255) / 3 = 127.67.
    EXPECT_NEAR(128, pic.Mean(), 1);
    EXPECT_FALSE(pic.LoadMemory("x", 1, 7)); // no such format
}

TEST_F(PictureTest, UnreadableFilesFailCleanlyAndKeepThePicture)
{
    std::string gif = MakeGif(File("g.gif")), png = MakePng(File("p.png")),
                jpg = MakeJpeg(File("j.jpg"));
    std::string bmp = MakeBmp(2, 2, 24, {}, std::string(16, '\x7F'));
    struct Case {
        const char* name;
        std::string data;
        int format;
    };
    // The format given picks the decoder, so a sound JPEG passed as PNG must fail. The cut PNG
    // loses its 12-byte end chunk and 8 bytes before it. In the huge BMP, bytes 19 and 23 turn
    // width and height from 2 into 0x7F02 = 32514.
    const Case cases[] = {
        {"bmp cut", bmp.substr(0, bmp.size() - 3), CPicture::formatBmp},
        {"bmp header only", bmp.substr(0, 20), CPicture::formatBmp},
        {"bmp huge", WithBytes(bmp, {{19, '\x7F'}, {23, '\x7F'}}), CPicture::formatBmp},
        {"gif cut", gif.substr(0, gif.size() / 2), CPicture::formatGif},
        {"gif image huge",
         WithBytes(gif, {{30, '\xFF'}, {31, '\xFF'}, {32, '\xFF'}, {33, '\xFF'}}),
         CPicture::formatGif},
        {"png cut", png.substr(0, png.size() - 20), CPicture::formatPng},
        {"png bad crc", WithBytes(png, {{40, static_cast<char>(png[40] ^ 0x55)}}),
         CPicture::formatPng},
        {"jpeg cut", jpg.substr(0, jpg.size() / 2), CPicture::formatJpeg},
        {"jpeg as png", jpg, CPicture::formatPng},
        {"text", "not a picture at all", CPicture::formatJpeg},
        {"one byte", "B", CPicture::formatBmp},
    };
    // Header 6, screen descriptor 7 and colour table 12 bytes put the descriptor at 25, so its
    // width and height are bytes 30 to 33, the ones the huge case sets to 65535. If giflib wrote
    // another layout, that case would damage something else.
    ASSERT_EQ(',', gif[25]); // the image descriptor follows the 4-colour table
    CPicture pic;
    // A good picture is loaded first, so that each failure below has something it could wrongly
    // destroy.
    ASSERT_TRUE(pic.LoadMemory(gif.data(), gif.size(), CPicture::formatGif));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(pic.LoadMemory(c.data.data(), c.data.size(), c.format));
        EXPECT_FALSE(pic.GetLastError().IsEmpty());
        EXPECT_EQ(4, pic.GetWidth()); // the GIF is still there
        EXPECT_EQ(CPicture::formatGif, pic.GetType());
    }
    // A huge image is refused before anything is allocated for it.
    EXPECT_EQ(CString("画像が大きすぎます"), [&] {
        CPicture p;
        // cases[4] is the huge GIF, picked by position: a case inserted before it would shift the
        // index.
        p.LoadMemory(cases[4].data.data(), cases[4].data.size(), CPicture::formatGif);
        return p.GetLastError();
    }());
    EXPECT_FALSE(pic.Load(ProgramPath(File("missing.png")), CPicture::formatPng));
    EXPECT_EQ(CString("画像ファイルを開けません"), pic.GetLastError());
    std::string cut = jpg.substr(0, jpg.size() / 2);
    // The result is not checked because the loop above has already seen this cut fail; only the
    // message matters here.
    pic.LoadMemory(cut.data(), cut.size(), CPicture::formatJpeg);
    EXPECT_EQ(CString("画像データが壊れているか、途中で切れています"),
              pic.GetLastError());
}

TEST_F(PictureTest, JpegQualityChangesTheSize)
{
    CPicture pic = Noise(64, 64);
    std::string high, low;
    pic.SetJpegQuality(90);
    ASSERT_TRUE(pic.Encode(CPicture::formatJpeg, high));
    pic.SetJpegQuality(30);
    ASSERT_TRUE(pic.Encode(CPicture::formatJpeg, low));
    // The size at quality 30, increased by half, must still be below the size at 90, so a setting
    // that is ignored cannot pass.
    EXPECT_LT(low.size() * 3 / 2, high.size());

    // Set before saving, because the resolution read back below has to come from the file.
    pic.SetXDpi(96);
    pic.SetYDpi(96);
    std::string path = File("noise.jpg");
    ASSERT_TRUE(pic.Save(ProgramPath(path), CPicture::formatJpeg));
    TestSupport::SaveArtifact(path, "picture");
    CPicture back;
    ASSERT_TRUE(back.Load(ProgramPath(path), CPicture::formatJpeg));
    EXPECT_EQ(64, back.GetWidth());
    EXPECT_EQ(96, back.GetXDpi());

    // The folder does not exist, so the file cannot be created.
    EXPECT_FALSE(pic.Save(ProgramPath(dir + "/no/such/folder.jpg"), CPicture::formatJpeg));
    EXPECT_EQ(CString("画像ファイルを書き込めません"), pic.GetLastError());
    // GIF can be loaded but not written.
    EXPECT_FALSE(pic.Save(ProgramPath(path), CPicture::formatGif));
}

TEST_F(PictureTest, BmpIsWrittenAsAnUncompressed24BitFile)
{
    CPicture pic;
    // Only two pixels are set below; the expected bytes need the other two to be white from
    // Create.
    pic.Create(2, 2, 24);
    pic.SetPixel(0, 0, 255, 0, 0);
    pic.SetPixel(1, 1, 0, 0, 255);
    pic.SetXDpi(300);
    pic.SetYDpi(300);
    std::string path = File("out.bmp");
    ASSERT_TRUE(pic.Save(ProgramPath(path), CPicture::formatBmp));
    TestSupport::SaveArtifact(path, "picture");
    std::string expected = "BM";
    // A row of two pixels takes 6 bytes, padded to 8, so two rows make 16.
    Put32(expected, 54 + 16);
    Put32(expected, 0);
    Put32(expected, 54);
    Put32(expected, 40);
    Put32(expected, 2);
    Put32(expected, 2);
    Put16(expected, 1);
    Put16(expected, 24);
    // Six 32-bit fields. The 300 dpi set above does not reach the BMP, while the PNG further down
    // keeps it.
    expected += std::string(24, '\0'); // compression, size, resolution and colours all 0
    // White, then blue as FF 00 00 because BMP stores blue first, then two bytes of padding.
    expected += std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\x00", 8); // bottom row first
    expected += std::string("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);
    EXPECT_EQ(expected, TestSupport::ReadFileBytes(path));

    std::string png = File("out.png");
    ASSERT_TRUE(pic.Save(ProgramPath(png), CPicture::formatPng));
    CPicture back;
    ASSERT_TRUE(back.Load(ProgramPath(png), CPicture::formatPng));
    EXPECT_EQ(RGB(0, 0, 255), At(back, 1, 1));
    EXPECT_EQ(300, back.GetXDpi());

    CBitmap bmp;
    ASSERT_TRUE(back.ToBitmap(&bmp));
    // Red in the corner shows that the conversion does not swap red and blue.
    EXPECT_EQ(RGB(255, 0, 0), bmp.GetPixelColor(0, 0));
}

TEST_F(PictureTest, LevelAndGammaCorrection)
{
    CPicture pic;
    pic.Create(2, 1, 24);
    pic.SetPixel(0, 0, 100, 100, 100);
    pic.SetPixel(1, 0, 200, 200, 200);
    EXPECT_EQ(150, pic.Mean());
    // The automatic level step: brightness (128 - mean) / 4, contrast 128 (a factor 2.28).
    ASSERT_TRUE(pic.Light((128 - pic.Mean()) / 4, 128));
    EXPECT_EQ(RGB(59, 59, 59), At(pic, 0, 0));   // (100 - 128) x 2.28 - 5 + 128
    // (200 - 128) x 2.28 - 5 + 128 is about 287; without the limit it would wrap round in a byte.
    EXPECT_EQ(RGB(255, 255, 255), At(pic, 1, 0)); // limited to 255

    CPicture g;
    g.Create(3, 1, 24);
    g.SetPixel(0, 0, 0, 64, 255);
    ASSERT_TRUE(g.GammaCorrection(2.0));
    // 255 x (64 / 255)^(1/2) = 127.7, rounded to 128. Black and full intensity stay where they
    // are.
    EXPECT_EQ(RGB(0, 128, 255), At(g, 0, 0));
    // The exponent is 1 / gamma, so 0 has to be refused.
    EXPECT_FALSE(g.GammaCorrection(0));
    CPicture empty;
    EXPECT_FALSE(empty.Light(0, 0));
    // With no pixels to divide by, the mean is 0.
    EXPECT_EQ(0, empty.Mean());
}

namespace {

// A PNG of the given colour type and depth, 2 x 1 pixels, all samples zero.
std::string PngOfKind(int colorType, int depth, bool withTrns)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng writes through this function into out, which must therefore outlive the writer. The
    // empty second function is the flush: a string has nothing to flush.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep buf, png_size_t len) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(buf),
                                                                 len);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, 2, 1, depth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
    // Two entries are enough because the samples are all index 0 or plain zero.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette, 2);
    png_byte alpha[1] = {0};
    png_color_16 grey{};
    // For a palette image libpng uses the alpha array, here making index 0 fully transparent; for
    // grey it would use the grey value instead.
    if (withTrns)
        png_set_tRNS(png, info, alpha, 1, &grey);
    png_write_info(png, info);
    // 16 bytes hold the largest row asked for: 2 pixels x 4 channels x 2 bytes. Smaller kinds use
    // only the front of it.
    png_byte row[16] = {};
    png_write_row(png, row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A 32 x 16 colour JPEG in four blocks (red, green / blue, white) with an Exif block that
// gives the orientation in the byte order given ('I' little, 'M' big endian).
std::string OrientedJpeg(int orientation, char order)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and may replace it while it grows, so buf and size are final
    // only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buf, &size);
    cinfo.image_width = 32;
    cinfo.image_height = 16;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const bool le = order == 'I';
    auto u16 = [le](unsigned v) {
        return le ? std::string{char(v & 0xFF), char(v >> 8)} : std::string{char(v >> 8), char(v & 0xFF)};
    };
    auto u32 = [le, &u16](unsigned v) { return le ? u16(v & 0xFFFF) + u16(v >> 16) : u16(v >> 16) + u16(v & 0xFFFF); };
    // After the Exif mark comes a TIFF header, from which offsets count: the byte order twice, 42,
    // and 8 for the directory right behind it. The directory has one entry: tag 0x0112, type 3 (16
    // bits), count 1. The value fills the first two bytes of its four-byte field in either order,
    // so it is written as u16 and a zero u16; a u32 would misplace it in big endian.
    std::string exif = std::string("Exif\0\0", 6) + std::string(2, order) + u16(42) + u32(8) +
                       u16(1) + u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0) +
                       u32(0);
    // Extra markers are allowed only between jpeg_start_compress and the first scanline.
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()),
                      static_cast<unsigned>(exif.size()));
    std::vector<JSAMPLE> row(32 * 3);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            COLORREF c = y < 8 ? (x < 16 ? RGB(255, 0, 0) : RGB(0, 255, 0))
                               : (x < 16 ? RGB(0, 0, 255) : RGB(255, 255, 255));
            row[x * 3] = GetRValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetBValue(c);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buf), size);
    // The buffer came from malloc inside libjpeg and is not released by jpeg_destroy_compress, so
    // it is freed here, after the copy.
    free(buf);
    return out;
}

// Which of the four block colours a pixel is, as a letter.
char ColourName(const CPicture& pic, int x, int y)
{
    const COLORREF c = At(pic, x, y);
    // JPEG shifts colours and blurs them where blocks meet, so a channel counts as on above 160
    // instead of being compared exactly.
    const bool r = GetRValue(c) > 160, g = GetGValue(c) > 160, b = GetBValue(c) > 160;
    if (r && g && b)
        return 'W';
    if (r && !g && !b)
        return 'R';
    if (g && !r && !b)
        return 'G';
    if (b && !r && !g)
        return 'B';
    // A mixed colour gets a letter that occurs in no expected string, so the comparison fails and
    // shows which corner is wrong.
    return '?';
}

std::string Corners(const CPicture& pic)
{
    const int w = pic.GetWidth(), h = pic.GetHeight();
    // Samples two pixels in from the edges, away from the borders between blocks: at 32 x 16 these
    // are x 2 and 29, y 2 and 13. The letters run top left, top right, bottom left, bottom right.
    return {ColourName(pic, 2, 2), ColourName(pic, w - 3, 2), ColourName(pic, 2, h - 3),
            ColourName(pic, w - 3, h - 3)};
}

} // namespace

// GetBpp tells the depth the picture is held at, never a file depth outside the set.
TEST_F(PictureTest, PngDepthsReportWhatTheyAreLoadedAs)
{
    // Depth 2 is held as 4 and 16-bit samples as 8, so RGB at 16 gives 24, not 48. An alpha
    // channel or a transparent palette entry makes it 32.
    struct Case {
        int colorType, depth;
        bool trns;
        int bpp;
    } cases[] = {
        {PNG_COLOR_TYPE_GRAY, 1, false, 1},        {PNG_COLOR_TYPE_GRAY, 2, false, 4},
        {PNG_COLOR_TYPE_GRAY, 4, false, 4},        {PNG_COLOR_TYPE_GRAY, 8, false, 8},
        {PNG_COLOR_TYPE_GRAY, 16, false, 8},       {PNG_COLOR_TYPE_PALETTE, 2, false, 4},
        {PNG_COLOR_TYPE_PALETTE, 8, false, 8},     {PNG_COLOR_TYPE_PALETTE, 8, true, 32},
        {PNG_COLOR_TYPE_RGB, 8, false, 24},        {PNG_COLOR_TYPE_RGB, 16, false, 24},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 32}, {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 32},
    };
    for (const Case& c : cases) {
        std::string png = PngOfKind(c.colorType, c.depth, c.trns);
        CPicture pic;
        ASSERT_TRUE(pic.LoadMemory(png.data(), png.size(), CPicture::formatPng))
            << c.colorType << "/" << c.depth << ": " << pic.GetLastError();
        EXPECT_EQ(c.bpp, pic.GetBpp()) << "colour type " << c.colorType << ", depth " << c.depth;
    }
}

// A phone's portrait photo is stored sideways with an Exif orientation; it is shown, and
// saved again, upright.
TEST_F(PictureTest, JpegExifOrientationTurnsThePhotoUpright)
{
    // Stored corners are always RGBW. Orientation 6 needs a quarter turn clockwise: blue from the
    // bottom left comes to the top left and red to the top right, giving BRWG. Orientations 5 to 8
    // swap width and height.
    struct Case {
        int orientation;
        int width, height;
        const char* corners; // top left, top right, bottom left, bottom right
    } cases[] = {
        {1, 32, 16, "RGBW"}, {2, 32, 16, "GRWB"}, {3, 32, 16, "WBGR"}, {4, 32, 16, "BWRG"},
        {5, 16, 32, "RBGW"}, {6, 16, 32, "BRWG"}, {7, 16, 32, "WGBR"}, {8, 16, 32, "GWRB"},
    };
    // Exif data may come in either byte order, so each orientation is tried in both.
    for (char order : {'I', 'M'}) {
        for (const Case& c : cases) {
            std::string jpg = OrientedJpeg(c.orientation, order);
            CPicture pic;
            ASSERT_TRUE(pic.LoadMemory(jpg.data(), jpg.size(), CPicture::formatJpeg))
                << pic.GetLastError();
            EXPECT_EQ(c.width, pic.GetWidth()) << c.orientation << order;
            EXPECT_EQ(c.height, pic.GetHeight()) << c.orientation << order;
            EXPECT_EQ(c.corners, Corners(pic)) << c.orientation << order;

            // The copy written carries upright pixels and no tag to turn them again.
            std::string again;
            ASSERT_TRUE(pic.Encode(CPicture::formatJpeg, again));
            CPicture copy;
            ASSERT_TRUE(copy.LoadMemory(again.data(), again.size(), CPicture::formatJpeg));
            // If the tag were carried over, orientation 6 would turn BRWG once more and give WBGR
            // here.
            EXPECT_EQ(c.corners, Corners(copy)) << c.orientation << order;
        }
    }
}
