/*
 * Checks the runtime's Windows-style number parsing and path splitting and joining with tables of
 * inputs and expected results. Each test walks its table and passes the input text or path to most
 * checks, so a failure names its row. The splitting test feeds its parts straight into the joining
 * function, tying the two together. Several paths hold double-byte characters whose second byte
 * equals a backslash, so a byte-by-byte search for separators would fail here.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/core/Runtime.h"
#include "platform/core/String.h"

TEST(RuntimeTest, NumbersReadLikeWindows)
{
    struct {
        const char* text;
        int value;
        // When set, the number lies outside 32 bits: the result stops at the nearer limit and
        // errno becomes ERANGE.
        bool overflow;
    } cases[] = {
        {"42", 42, false},
        {"  42abc", 42, false},
        {"\t\r\n\v\f7", 7, false},
        {"-17", -17, false},
        {"+5", 5, false},
        {"0005", 5, false},
        {"1 2", 1, false},
        {"12.9", 12, false},
        {"- 3", 0, false},
        {"+-3", 0, false},
        {"abc", 0, false},
        {"", 0, false},
        {"０１", 0, false}, // full-width digits are not digits here
        {"0x1A", 0, false},
        {"2147483647", INT_MAX, false},
        {"-2147483648", INT_MIN, false},
        {"2147483648", INT_MAX, true},
        {"-2147483649", INT_MIN, true},
        {"99999999999999999999999", INT_MAX, true},
        {"-99999999999999999999999", INT_MIN, true},
    };
    for (const auto& c : cases) {
        // Without this reset, "-2147483649" could pass on the ERANGE left by the row before it.
        errno = 0;
        EXPECT_EQ(c.value, _ttoi(c.text)) << c.text;
        // Checked before the next conversions run, so errno still reflects _ttoi alone.
        EXPECT_EQ(c.overflow ? ERANGE : 0, errno) << c.text;
        EXPECT_EQ(c.value, _ttol(c.text)) << c.text;
        // Inside 32 bits the C library's own atoi reads the same, which is what lets the
        // system call it as it stands.
        if (!c.overflow) {
            // Overflowing rows stay out because atoi has undefined behaviour for them.
            EXPECT_EQ(c.value, atoi(c.text)) << c.text;
        }
    }
    EXPECT_EQ(0, _ttoi(nullptr));
}

TEST(RuntimeTest, StrtolReportsWhereItStopped)
{
    struct {
        const char* text;
        // Base 0 lets the prefix decide: "010" is octal 8 and "0x10" is hexadecimal 16.
        int base;
        // Limited to 32 bits even where the platform's long is wider: "ffffffff" would be
        // 4294967295 but gives INT32_MAX.
        LONG value;
        // Bytes consumed from the start of the text, counting leading blanks, sign and prefix, so
        // " 12ab" gives 3. Without any digits it is 0, even after a "-".
        int used;
    } cases[] = {
        {" 12ab", 10, 12, 3}, {"0x1A", 16, 26, 4},       {"1A", 16, 26, 2},
        {"010", 0, 8, 3},     {"0x10", 0, 16, 4},        {"zz", 10, 0, 0},
        {"-", 10, 0, 0},      {"ffffffff", 16, INT32_MAX, 8}, {"-80000001", 16, INT32_MIN, 9},
    };
    for (const auto& c : cases) {
        char* end = nullptr;
        EXPECT_EQ(c.value, _tcstol(c.text, &end, c.base)) << c.text;
        EXPECT_EQ(c.used, end - c.text) << c.text;
    }
}

TEST(RuntimeTest, SplitPath)
{
    struct {
        const char* path;
        const char* drive;
        const char* dir;
        const char* fname;
        // Starts at the last dot after the last separator: "a.b.c" gives ".c", while the dot in
        // "dir.v2" is ignored.
        const char* ext;
    } cases[] = {
        {"C:\\data\\file.txt", "C:", "\\data\\", "file", ".txt"},
        {"C:\\表\\ソ.txt", "C:", "\\表\\", "ソ", ".txt"},
        {"C:\\data\\表", "C:", "\\data\\", "表", ""},
        {"C:\\表示\\能.BLD", "C:", "\\表示\\", "能", ".BLD"},
        {"D:\\dir.v2\\readme", "D:", "\\dir.v2\\", "readme", ""},
        {"\\\\server\\share\\a.b.c", "", "\\\\server\\share\\", "a.b", ".c"},
        {"other/sub\\1F.TVL", "", "other/sub\\", "1F", ".TVL"},
        {"file.", "", "", "file", "."},
        {".profile", "", "", "", ".profile"},
        {"C:", "C:", "", "", ""},
        {"C:name", "C:", "", "name", ""},
        {"C:\\", "C:", "\\", "", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
        _splitpath(c.path, drive, dir, fname, ext);
        // Wrapped in CString to compare contents; two bare char pointers would be compared by
        // address.
        EXPECT_EQ(CString(c.drive), CString(drive)) << c.path;
        EXPECT_EQ(CString(c.dir), CString(dir)) << c.path;
        EXPECT_EQ(CString(c.fname), CString(fname)) << c.path;
        EXPECT_EQ(CString(c.ext), CString(ext)) << c.path;

        // and back again
        char path[_MAX_PATH];
        // The parts keep their colon, separators and dot, so joining must add nothing to restore
        // the path.
        _makepath(path, drive, dir, fname, ext);
        EXPECT_EQ(CString(c.path), CString(path));
    }

    // Any part may be left out.
    char fname[_MAX_FNAME];
    _splitpath("C:\\a\\b.c", nullptr, nullptr, fname, nullptr);
    EXPECT_STREQ("b", fname);
}

TEST(RuntimeTest, SplitPathCutsLongPartsOnCharacterBoundaries)
{
    CString name;
    // Two bytes each, so the name is 400 bytes and overruns the fname buffer.
    for (int i = 0; i < 200; ++i)
        name += "表";
    CString path = "C:\\" + name + ".txt";
    char dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(path, nullptr, dir, fname, ext);
    // 255 bytes would end on the lead byte of a "表"
    EXPECT_EQ(name.Left(_MAX_FNAME - 2), CString(fname));
    // Cutting the name must not cost the extension.
    EXPECT_STREQ(".txt", ext);
    EXPECT_STREQ("\\", dir);
}

TEST(RuntimeTest, MakePath)
{
    // Joining supplies a missing colon, backslash or dot but never doubles one; a null or empty
    // part adds nothing, not even its punctuation.
    struct {
        const char* drive;
        const char* dir;
        const char* fname;
        const char* ext;
        const char* path;
    } cases[] = {
        {"C", "\\data", "file", "txt", "C:\\data\\file.txt"},
        {"C:", "\\data\\", "file", ".txt", "C:\\data\\file.txt"},
        {"", "\\表", "x", "rtf", "\\表\\x.rtf"}, // "表" ends in 0x5C but is no separator
        {nullptr, "other/", "a", nullptr, "other/a"},
        {nullptr, nullptr, "a", "", "a"},
        {"C:", "\\data\\", nullptr, nullptr, "C:\\data\\"},
        {"C:", "", "", "", "C:"},
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        // The filler shows that even a call with all parts null writes an empty string.
        char path[_MAX_PATH] = "junk";
        _makepath(path, c.drive, c.dir, c.fname, c.ext);
        EXPECT_EQ(CString(c.path), CString(path));
    }

    // A path that does not fit is left empty rather than cut into another name.
    char path[_MAX_PATH] = "junk";
    // "C:" "\\d\\" name ".txt": 9 bytes besides the name, and the terminator
    CString longName('n', _MAX_PATH - 9);
    // 9 + (_MAX_PATH - 9) bytes fill the whole buffer, leaving no room for the terminator.
    _makepath(path, "C:", "\\d\\", longName, "txt");
    EXPECT_STREQ("", path);
    // One byte shorter is the longest path that fits.
    _makepath(path, "C:", "\\d\\", longName.Left(_MAX_PATH - 10), "txt");
    EXPECT_EQ(_MAX_PATH - 1, static_cast<int>(strlen(path)));
}
