/*
 * Runs ConvertImageForUpload and ConvertPictureToBmp on real files and checks what they return,
 * what they write and which message they leave. Each test writes its sources into the fixture's
 * own folder, through CPicture or giflib, sets the options it needs in the shared agency object,
 * and converts. The returned path is then checked by loading or reading the file behind it, while
 * a failure shows as an empty path plus a text in m_strImageError. Because settings and message
 * live in that one shared object, the fixture resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstdlib>
#include <random>
#include <string>

#include <unistd.h>

#include "platform/image/Picture.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/UserPath.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"
#include "toolkit/PictureConvert.h"

namespace {

// Does double duty: the refusal table uses the unformatted text as a marker, and the loop then
// fills in the path of the case.
const char* const kMetafileError = "%sのメタファイルを画像にできませんでした。";

class PictureConvertTest : public ::testing::Test {
protected:
    // The message is seeded with a stale text, so a test that expects an empty message shows that
    // the conversion cleared it.
    void SetUp() override {
        app.m_env = CEnv();
        app.m_strImageError = "前の失敗";
        m_dir = TestSupport::MakeTempSubdir("pictures");
    }
    // The agency object outlives the test, so settings changed here would otherwise leak into
    // whichever test runs next.
    void TearDown() override {
        app.m_env = CEnv();
        app.m_strImageError.Empty();
    }

    // A program path to a file of the test's folder.
    CString Path(const char* name) const { return ProgramPath(m_dir + "/" + name); }

    // A picture with a gradient, so that every encoder has something to do.
    static CPicture Gradient(int w, int h) {
        CPicture pic;
        pic.Create(w, h, 24);
        // Red and green scale with the position and stay below 255: at w = 4 red runs 0, 63, 127,
        // 191. Blue wraps after 255.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pic.SetPixel(x, y, static_cast<BYTE>(x * 255 / w), static_cast<BYTE>(y * 255 / h),
                             static_cast<BYTE>((x + y) & 0xFF));
        return pic;
    }
    static CPicture Uniform(int w, int h, BYTE v) {
        CPicture pic;
        pic.Create(w, h, 24);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pic.SetPixel(x, y, v, v, v);
        return pic;
    }

    // nFormat alone selects the encoding; the extension in name is not consulted. A failed save is
    // recorded, but the path is still returned and the test goes on.
    CString Write(CPicture pic, const char* name, int nFormat) {
        CString path = Path(name);
        EXPECT_TRUE(pic.Save(path, nFormat)) << name;
        return path;
    }

    // giflib writes the GIFs: the picture code only reads them.
    CString WriteGif(int w, int h, const char* name) {
        CString path = Path(name);
        int err = 0;
        // The false lets giflib overwrite an existing file of that name.
        GifFileType* gif = EGifOpenFileName(OsPath(path).c_str(), false, &err);
        EXPECT_NE(nullptr, gif);
        // EXPECT_NE does not stop the function, and ASSERT cannot be used where a value is
        // returned, so this check keeps a null handle from the calls below.
        if (!gif)
            return path;
        GifColorType colors[2] = {{0, 0, 0}, {255, 255, 255}};
        ColorMapObject* map = GifMakeMapObject(2, colors);
        EGifPutScreenDesc(gif, w, h, 1, 0, map);
        // giflib wants the screen description first, then the image description, then the lines.
        // The null colour map makes the image use the two colours given for the screen.
        EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
        std::vector<GifPixelType> row(static_cast<size_t>(w));
        // Fills a checkerboard of colour indexes 0 and 1, one call per row of w pixels.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                row[static_cast<size_t>(x)] = static_cast<GifPixelType>((x + y) & 1);
            EGifPutLine(gif, row.data(), w);
        }
        EGifCloseFile(gif, &err);
        // giflib made its own copy of the map for the file, so this one is still ours to free.
        GifFreeMapObject(map);
        return path;
    }

    static CString TempFolder() {
        char buf[MAX_PATH + 1];
        GetTempPath(sizeof buf, buf);
        return buf;
    }

    // The result must be a fresh "TAVE04<hex>.jpg" of the temporary folder holding a JPEG.
    static void ExpectTempJpeg(const CString& result, int w, int h) {
        // The ASSERTs end only this helper, not the calling test. The name is cut right after the
        // folder's length, which relies on the folder text ending in its separator.
        CString folder = TempFolder();
        ASSERT_EQ(folder, result.Left(folder.GetLength())) << result;
        CString name = result.Mid(folder.GetLength());
        ASSERT_EQ(CString("TAVE04"), name.Left(6)) << name;
        ASSERT_EQ(CString(".jpg"), name.Right(4)) << name;
        // The 10 is the six characters of the prefix plus the four of ".jpg": "TAVE041a2b.jpg" has
        // 14 characters and leaves "1a2b".
        CString hex = name.Mid(6, name.GetLength() - 10);
        ASSERT_GE(hex.GetLength(), 1);
        ASSERT_LE(hex.GetLength(), 4);
        // strspn counts the leading characters found in the set, so the lengths agree only if the
        // whole part is lower-case hex; one capital letter fails it.
        EXPECT_EQ(hex.GetLength(), static_cast<int>(strspn((LPCSTR)hex, "0123456789abcdef")))
            << name;
        CPicture out;
        ASSERT_TRUE(out.Load(result, CPicture::formatJpeg));
        EXPECT_EQ(w, out.GetWidth());
        EXPECT_EQ(h, out.GetHeight());
    }

    // The centre pixel's red value of a converted JPEG.
    static int CentreValue(const CString& path) {
        CPicture out;
        EXPECT_TRUE(out.Load(path, CPicture::formatJpeg));
        // No pixel can be -1, so a picture that did not load also fails the caller's comparison.
        if (!out.IsValid())
            return -1;
        // Counts three bytes per pixel and rows without padding: for 16 x 16 it is (8 * 16 + 8) *
        // 3 = 408. The cast comes first so that the product is computed in size_t.
        size_t at =
            (static_cast<size_t>(out.GetHeight() / 2) * out.GetWidth() + out.GetWidth() / 2) * 3;
        return out.GetPixels()[at];
    }

    CAgency& app = TestSupport::Agency();
    std::string m_dir;
};

TEST_F(PictureConvertTest, RefusedNamesAndUnreadableFilesFailWithTheirMessage) {
    Write(Gradient(4, 4), "real.jpg", CPicture::formatJpeg);
    TestSupport::WriteFileBytes(m_dir + "/broken.png", "\x89PNG\r\n\x1a\n not a picture");
    TestSupport::WriteFileBytes(m_dir + "/drawing.wmf", std::string("\xD7\xCD\xC6\x9A", 4));
    TestSupport::WriteFileBytes(m_dir + "/cut.jpg",
                                TestSupport::ReadFileBytes(m_dir + "/real.jpg").substr(0, 40));
    // The extensionless names, "real.jpeg" and "real.tif" are never created, so their messages
    // show that the name is judged before the file is read.
    struct Case {
        const char* name;
        CString error; // empty: "<path>を読み込めません"
    } cases[] = {
        {"noextension", "ファイル拡張子がないためファイルの種類が不明"},
        // The "." of a folder name is not an extension.
        {"folder.d\\noextension", "ファイル拡張子がないためファイルの種類が不明"},
        {"real.jpeg", "未サポートのファイル拡張子です。"},
        {"real.tif", "未サポートのファイル拡張子です。"},
        // A metafile cut short, and one that is missing: LibreOffice is not even asked.
        {"drawing.wmf", kMetafileError},
        {"drawing.EMF", kMetafileError},
        {"missing.jpg", ""},
        {"broken.png", ""},
        {"cut.jpg", ""},
        {"real.gif", ""}, // a JPEG under a GIF name
    };
    TestSupport::WriteFileBytes(m_dir + "/real.gif",
                                TestSupport::ReadFileBytes(m_dir + "/real.jpg"));
    for (const Case& c : cases) {
        CString path = Path(c.name);
        // Seeded again for each case, otherwise a message left by the case before could pass for
        // this one.
        app.m_strImageError = "前の失敗";
        EXPECT_EQ(CString(), ConvertImageForUpload(path)) << c.name;
        CString expected = c.error;
        if (expected.IsEmpty())
            expected.Format("%sを読み込めません", (LPCSTR)UserPath(path));
        else if (expected == kMetafileError)
            expected.Format(kMetafileError, (LPCSTR)UserPath(path));
        EXPECT_EQ(expected, app.m_strImageError) << c.name;
    }
    // Nothing the user had is touched.
    EXPECT_EQ(TestSupport::ReadFileBytes(m_dir + "/real.jpg"),
              TestSupport::ReadFileBytes(m_dir + "/real.gif"));
}

// The limit of 640 by 480 is inclusive and holds for each side separately: the 1 x 481 GIF has
// only 481 pixels and is still converted.
TEST_F(PictureConvertTest, SmallGifAndPngAreSentAsTheyAre) {
    struct Case {
        const char* name;
        int w, h;
        bool kept;
    } cases[] = {
        {"edge.png", 640, 480, true}, {"wide.png", 641, 480, false}, {"tall.png", 640, 481, false},
        {"edge.gif", 640, 480, true}, {"wide.gif", 641, 480, false}, {"tall.GIF", 1, 481, false},
    };
    for (const Case& c : cases) {
        // Compares without case so that "tall.GIF" is also written by giflib.
        CString path = CString(c.name).Right(3).CompareNoCase("gif") == 0
                           ? WriteGif(c.w, c.h, c.name)
                           : Write(Gradient(c.w, c.h), c.name, CPicture::formatPng);
        std::string before = TestSupport::ReadFileBytes(OsPath(path));
        app.m_strImageError = "前の失敗";
        CString result = ConvertImageForUpload(path);
        EXPECT_EQ(CString(), app.m_strImageError) << c.name;
        if (c.kept)
            EXPECT_EQ(path, result) << c.name;
        else
            ExpectTempJpeg(result, c.w, c.h);
        // The source must keep its bytes in both outcomes, also when the result is the source path
        // itself.
        EXPECT_EQ(before, TestSupport::ReadFileBytes(OsPath(path))) << c.name;
    }
}

// Even pictures far below 640 x 480 are converted here, unlike a GIF or PNG of that size. The
// mixed-case extensions must be recognised too.
TEST_F(PictureConvertTest, EveryJpegAndBmpIsReencodedIntoTheTemporaryFolder) {
    CString jpeg = Write(Gradient(8, 6), "small.JPG", CPicture::formatJpeg);
    CString bmp = Write(Gradient(9, 5), "small.Bmp", CPicture::formatBmp);
    CString first = ConvertImageForUpload(jpeg);
    ExpectTempJpeg(first, 8, 6);
    EXPECT_EQ(CString(), app.m_strImageError);
    TestSupport::SaveArtifact(OsPath(first), "upload");
    // Two conversions never share a file.
    CString second = ConvertImageForUpload(jpeg);
    ExpectTempJpeg(second, 8, 6);
    EXPECT_NE(first, second);
    ExpectTempJpeg(ConvertImageForUpload(bmp), 9, 5);
}

TEST_F(PictureConvertTest, JpegGetsTheAgencysLevelAndGamma) {
    // Uniform grey survives JPEG exactly enough to see each operation.
    CString dark = Write(Uniform(16, 16, 100), "grey.jpg", CPicture::formatJpeg);
    // gammaX10 holds tenths: 10 is a gamma of 1.0 and changes nothing, 20 is 2.0 and gives the
    // exponent 1/2. In a uniform picture the mean equals the pixel value, so the results can be
    // worked out by hand.
    struct Case {
        int autoLevel, gammaX10;
        int expected;
    } cases[] = {
        {0, 10, 100},
        // Mean 100: brightness (128 - 100) / 4 = 7, contrast 2.28: (100-128)*2.28+7+128.
        {1, 10, 71},
        // 255 * (100/255)^(1/2)
        {0, 20, 160},
        {1, 20, 134}, // level first (71), then gamma
    };
    for (const auto& c : cases) {
        app.m_env.m_bAutoLevel = c.autoLevel;
        app.m_env.m_nGammaX10 = c.gammaX10;
        CString out = ConvertImageForUpload(dark);
        ASSERT_FALSE(out.IsEmpty()) << app.m_strImageError;
        EXPECT_NEAR(c.expected, CentreValue(out), 2) << c.autoLevel << " " << c.gammaX10;
    }
}

TEST_F(PictureConvertTest, QualityAppliesToJpegsOthersStartAt90) {
    CPicture pic = Gradient(64, 48);
    CString jpeg = Write(pic, "photo.jpg", CPicture::formatJpeg);
    CString bmp = Write(pic, "photo.bmp", CPicture::formatBmp);
    // Returns the whole file and not just its size, because the BMP check below compares byte for
    // byte.
    auto sizeAt = [&](const CString& src, int quality) {
        app.m_env.m_nJpegQuality = quality;
        CString out = ConvertImageForUpload(src);
        EXPECT_FALSE(out.IsEmpty()) << app.m_strImageError;
        return TestSupport::ReadFileBytes(OsPath(out));
    };
    // Level and gamma are set to have no effect, so quality is the only setting that differs
    // between the conversions.
    app.m_env.m_bAutoLevel = 0;
    app.m_env.m_nGammaX10 = 10;
    EXPECT_LT(sizeAt(jpeg, 10).size(), sizeAt(jpeg, 95).size());
    // A small BMP is saved once, at 90, whatever the agency's quality.
    std::string bmpLow = sizeAt(bmp, 10);
    EXPECT_EQ(bmpLow, sizeAt(bmp, 95));
    CPicture loaded;
    ASSERT_TRUE(loaded.Load(bmp, CPicture::formatBmp));
    std::string at90;
    // No SetJpegQuality comes before this, so the comparison rests on the quality a loaded picture
    // starts with.
    ASSERT_TRUE(loaded.Encode(CPicture::formatJpeg, at90));
    EXPECT_EQ(at90, bmpLow);
}

TEST_F(PictureConvertTest, JpegWithoutResolutionGets96Dpi) {
    CString src = Write(Gradient(8, 8), "nodpi.jpg", CPicture::formatJpeg);
    CPicture in;
    ASSERT_TRUE(in.Load(src, CPicture::formatJpeg));
    // A precondition: if the source already carried a resolution, the 96 below could simply have
    // been copied from it.
    ASSERT_EQ(0, in.GetXDpi());
    CPicture out;
    ASSERT_TRUE(out.Load(ConvertImageForUpload(src), CPicture::formatJpeg));
    EXPECT_EQ(96, out.GetXDpi());
    EXPECT_EQ(96, out.GetYDpi());
}

TEST_F(PictureConvertTest, LargeResultIsSavedAgainAtLowerQualities) {
    // Noise does not compress: at 90 this BMP gives more than 3 MB.
    const int w = 2400, h = 1800;
    CPicture noise;
    noise.Create(w, h, 24);
    // The fixed seed gives the same sequence on every run, so the encoded sizes and the number of
    // steps are repeatable.
    std::mt19937 random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned v = random();
            noise.SetPixel(x, y, v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
        }
    CString bmp = Write(noise, "noise.bmp", CPicture::formatBmp);
    std::string encoded;
    ASSERT_TRUE(noise.Encode(CPicture::formatJpeg, encoded));
    // Without this the first save would already fit and the retries would not be exercised.
    ASSERT_GT(static_cast<long long>(encoded.size()), kUploadMaxBytes);

    // Saved first at 90, then from the agency's 100: 90, 81, 72 ... until one fits; the
    // file holds that encoding.
    app.m_env.m_nJpegQuality = 100;
    std::string expected;
    int steps = 0;
    // Integer division rounds down: 90, 81, 72, 64, 57 and so on. Once q reaches 0 it stays 0 and
    // still meets q >= 0, so the q == 0 test in the body is what ends the loop.
    for (int q = 100 * 9 / 10; q >= 0; q = q * 9 / 10) {
        ++steps;
        noise.SetJpegQuality(q);
        ASSERT_TRUE(noise.Encode(CPicture::formatJpeg, expected));
        if (static_cast<long long>(expected.size()) <= kUploadMaxBytes || q == 0)
            break;
    }
    // At least two steps means that 90 was too large and a lower quality was really needed.
    ASSERT_GE(steps, 2);
    CString out = ConvertImageForUpload(bmp);
    ASSERT_FALSE(out.IsEmpty()) << app.m_strImageError;
    EXPECT_EQ(expected, TestSupport::ReadFileBytes(OsPath(out)));
}

TEST_F(PictureConvertTest, WithoutATemporaryFolderNothingIsWritten) {
    const char* tmp = getenv("TMPDIR");
    // Copied into a string because changing the environment can invalidate the pointer from
    // getenv; afterwards tmp only tells whether the variable was set.
    std::string savedTmp = tmp ? tmp : "";
    std::string savedCache = getenv("XDG_CACHE_HOME");
    TestSupport::WriteFileBytes(m_dir + "/file", "x");
    unsetenv("TMPDIR");
    // "file" is an ordinary file, so no folder can be created beneath it.
    setenv("XDG_CACHE_HOME", (m_dir + "/file/cache").c_str(), 1);
    CString src = Write(Gradient(4, 4), "photo.jpg", CPicture::formatJpeg);
    CString result = ConvertImageForUpload(src);
    // The environment belongs to the whole process, so it is restored before the checks. A TMPDIR
    // that was unset stays unset.
    if (tmp)
        setenv("TMPDIR", savedTmp.c_str(), 1);
    setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    EXPECT_EQ(CString(), result);
    EXPECT_EQ(CString("Tempフォルダの取得に失敗"), app.m_strImageError);
}

TEST_F(PictureConvertTest, BmpIsWrittenBesideThePicture) {
    // Three pixels wide: each row is padded from 9 to 12 bytes.
    CPicture pic;
    pic.Create(3, 2, 24);
    pic.SetPixel(0, 0, 255, 0, 0);
    pic.SetPixel(2, 1, 0, 0, 255);
    CString png = Write(pic, "plan.png", CPicture::formatPng);
    CString out = ConvertPictureToBmp(png);
    ASSERT_EQ(Path("plan.bmp"), out);
    TestSupport::SaveArtifact(OsPath(out), "bmp");
    std::string bytes = TestSupport::ReadFileBytes(OsPath(out));
    std::string expected("BM", 2);
    // Appends the lowest byte first, as BMP stores its numbers: 78 becomes 4E 00 00 00.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            expected += static_cast<char>(v >> (8 * i));
    };
    // The file size: 54 bytes of headers and two rows of 12, together 78.
    put32(54 + 2 * 12);
    put32(0);
    put32(54);
    put32(40);
    put32(3);
    put32(2);
    // One plane and 24 bits per pixel, as 16-bit values. The explicit length is needed because the
    // text contains zero bytes.
    expected += std::string("\x01\x00\x18\x00", 4);
    for (int i = 0; i < 6; ++i)
        put32(0);
    // Bottom row first, blue-green-red.
    expected += std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00\x00\x00\x00", 12);
    // The top row: the red pixel as 00 00 FF, two untouched pixels expected as white, then three
    // bytes of padding.
    expected += std::string("\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00\x00", 12);
    EXPECT_EQ(expected, bytes);

    // The picture is read by its content, whatever its name says.
    TestSupport::WriteFileBytes(m_dir + "/photo.dat", TestSupport::ReadFileBytes(OsPath(png)));
    EXPECT_EQ(Path("photo.bmp"), ConvertPictureToBmp(Path("photo.dat")));

    TestSupport::WriteFileBytes(m_dir + "/drawing.emf", std::string(" EMF\x01\x00\x00\x00", 8));
    EXPECT_EQ(CString(), ConvertPictureToBmp(Path("drawing.emf")));
    EXPECT_EQ(CString(), ConvertPictureToBmp(Path("missing.png")));
    // A failed conversion must not leave a BMP behind; access returns 0 only if the file exists.
    EXPECT_NE(0, access((m_dir + "/drawing.bmp").c_str(), F_OK));
}

} // namespace
