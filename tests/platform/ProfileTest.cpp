/*
 * Checks CProfile, an INI-style settings store, by comparing what its calls return with the exact
 * bytes of the file on disk. The fixture supplies a path in a temporary folder but writes nothing
 * there, so a test either lets CProfile create the file or plants hand-made text first. Strings
 * handed to CProfile are CP932 while the file holds UTF-8, which is why expected file contents go
 * through U8. Several tests read back through a second CProfile on the same path, which shows that
 * a value reached the disk, and the last test does so across two processes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Codepage.h"
#include "platform/io/Profile.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The UTF-8 form of a literal (literals are CP932 in the program).
std::string U8(const char* cp932) { return CStringToUtf8(CString(cp932)); }

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { m_path = TestSupport::MakeTempSubdir("profile") + "/Tavelin.ini"; }

    std::string FileText() const { return TestSupport::ReadFileBytes(m_path); }
    void SetFileText(const std::string& text) const { TestSupport::WriteFileBytes(m_path, text); }
    bool FileExists() const { return access(m_path.c_str(), F_OK) == 0; }

    std::string m_path;
};

using TestSupport::ScopedEnv;

} // namespace

TEST(ProfilePathTest, ConfigFolderOrHomeConfig)
{
    // HOME is set throughout, so a wrong fallback shows up as a path under /home/agent even where
    // XDG_CONFIG_HOME should win.
    ScopedEnv home("HOME", "/home/agent");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ("/cfg/VOR/Tavelin.ini", CProfile::PathFor("VOR", "Tavelin"));
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ("/home/agent/.config/VOR/Tavelin.ini", CProfile::PathFor("VOR", "Tavelin"));
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", "relative/cfg"); // ignored, as the rules say
        EXPECT_EQ("/home/agent/.config/VOR/Quillet.ini", CProfile::PathFor("VOR", "Quillet"));
    }
    ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    // The names go in as CP932, but the path that comes back is for the file system and must hold
    // their UTF-8 bytes.
    EXPECT_EQ("/cfg/" + U8("不動産") + "/" + U8("台帳") + ".ini",
              CProfile::PathFor("不動産", "台帳"));
}

TEST_F(ProfileTest, FirstWriteMakesTheFolderAndTheFileReadsBack)
{
    // Only the parent folder exists at this point; VOR is left out on purpose so that the first
    // write has to create it.
    std::string folder = TestSupport::MakeTempSubdir("config") + "/VOR";
    CProfile profile(folder + "/Tavelin.ini");
    // Reads before the first write find no file and must give the caller's default, or an empty
    // string when none is passed.
    EXPECT_EQ(16u, profile.GetInt("env", "ViewPoint", 16));
    EXPECT_EQ(CString("VQ"), profile.GetString("env", "IMAGE", "VQ"));
    EXPECT_EQ(CString(""), profile.GetString("env", "USER"));

    ASSERT_TRUE(profile.WriteInt("env", "VERSION", 2));
    ASSERT_TRUE(profile.WriteString("env", "DATA", "C:\\Velquist\\DATA"));
    ASSERT_TRUE(profile.WriteString("env", "USER", "山田　太郎"));
    ASSERT_TRUE(profile.WriteInt("MENU", "LEFT", -8));
    // Written after the MENU entry, yet it must land at the end of [env] and not at the end of the
    // file, as the expected text below shows.
    ASSERT_TRUE(profile.WriteInt("env", "TimeWait", 5));

    struct stat st;
    ASSERT_EQ(0, stat(folder.c_str(), &st));
    // The mask drops the file type bits of st_mode. 0700 means that only the owner can enter the
    // folder that holds the settings.
    EXPECT_EQ(0700u, st.st_mode & 0777u);
    // Plain text a person can read and edit, UTF-8, one value a line.
    EXPECT_EQ("[env]\nVERSION=2\nDATA=C:\\Velquist\\DATA\nUSER=" + U8("山田　太郎") +
                  "\nTimeWait=5\n[MENU]\nLEFT=-8\n",
              TestSupport::ReadFileBytes(folder + "/Tavelin.ini"));

    CProfile other(folder + "/Tavelin.ini");
    EXPECT_EQ(2u, other.GetInt("env", "VERSION", 0));
    EXPECT_EQ(CString("C:\\Velquist\\DATA"), other.GetString("env", "DATA"));
    EXPECT_EQ(CString("山田　太郎"), other.GetString("env", "USER"));
    // GetInt returns a UINT, so the stored -8 arrives as 4294967288 and needs the cast to compare
    // as a signed number.
    EXPECT_EQ(-8, static_cast<int>(other.GetInt("MENU", "LEFT", 0)));
}

TEST_F(ProfileTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    CProfile profile(m_path);
    ASSERT_TRUE(profile.WriteInt("env", "StartMax", 1));
    EXPECT_EQ(1u, profile.GetInt("ENV", "startmax", 0));
    // A write under another spelling must change the existing line, not add a second one:
    // StartMax=1 becomes StartMax=0 and both names keep the case of the first write.
    ASSERT_TRUE(profile.WriteInt("Env", "STARTMAX", 0));
    ASSERT_TRUE(profile.WriteString("ENV", "Doc", "x"));
    EXPECT_EQ("[env]\nStartMax=0\nDoc=x\n", FileText());
    EXPECT_EQ(CString("x"), profile.GetString("env", "DOC"));
    EXPECT_EQ(5u, profile.GetInt("envx", "StartMax", 5)) << "no prefix match";
}

TEST_F(ProfileTest, NumbersAreTheLeadingDecimalNumber)
{
    // The default is 99 in every row, which tells a parsed zero from a failed parse: "0x10" stops
    // at the x and gives 0, while "abc" has no digits and gives 99. Accepted values run from
    // -2147483648 to 4294967295, the signed and unsigned 32-bit ranges together; one step beyond
    // either end gives the default.
    struct Case {
        const char* text;
        UINT expected;
    } cases[] = {
        {"12", 12},
        {"12abc", 12},
        {"  -5", static_cast<UINT>(-5)},
        {"+7", 7},
        {"0x10", 0},
        {"007", 7},
        {"4294967295", UINT_MAX},
        {"-2147483648", 0x80000000u},
        {"abc", 99},          // no number: the default
        {"", 99},
        {"-", 99},
        {"4294967296", 99},   // more than 32 bits: not a number this program wrote
        {"-2147483649", 99},
        {"99999999999999999999999", 99},
    };
    std::string text = "[n]\n";
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        text += "v" + std::to_string(i) + "=" + cases[i].text + "\n";
    // The text is planted directly because WriteInt could not produce rows such as "12abc" or
    // "+7".
    SetFileText(text);
    CProfile profile(m_path);
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(cases[i].expected, profile.GetInt("n", ("v" + std::to_string(i)).c_str(), 99))
            << '"' << cases[i].text << '"';
    EXPECT_EQ(42u, profile.GetInt("n", "missing", 42));
    EXPECT_EQ(42u, profile.GetInt("missing", "v0", 42));

    ASSERT_TRUE(profile.WriteInt("n", "min", INT_MIN));
    EXPECT_EQ(INT_MIN, static_cast<int>(profile.GetInt("n", "min", 0)));
}

TEST_F(ProfileTest, AnyStringComesBackByteForByte)
{
    // These are raw CP932 bytes, some of them not valid characters at all. Since the file is
    // UTF-8, a plain conversion there and back would lose the stray bytes and could merge two
    // codes of one character, so the store has to keep such bytes in some other form.
    const char* values[] = {
        "",
        "C:\\Velquist\\表ソ\\",       // trail bytes 0x5C and a trailing backslash
        "ｶﾀｶﾅと漢字",
        "  blanks at both ends\t",
        "\"quoted\"",
        "\"",
        "line one\r\nline two\nthree\r",
        "tab\there",
        "literal \\n and \\x41 and \\\"",
        "a = b ; c [d]",
        "\x81",          // a lead byte without its trail byte
        "\x81\x20x",     // a lead byte followed by a byte that cannot be its trail
        "\x80\xA0\xFD\xFE\xFF",
        "\xED\x40\xFA\x5C", // the same character under its two vendor codes
        "\x7F\x01",
    };
    CProfile writer(m_path);
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
        ASSERT_TRUE(writer.WriteString("s", ("k" + std::to_string(i)).c_str(), values[i])) << i;

    std::string text = FileText();
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    // The 15 values and the section header make 16 lines. The multi-line value holds two line
    // feeds, so storing it raw would give 18 and its tail would be read as separate lines.
    EXPECT_EQ(1 + sizeof(values) / sizeof(values[0]), lines) << "one line per value:\n" << text;
    EXPECT_EQ(std::string::npos, text.find('\r'));

    CProfile reader(m_path);
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
        EXPECT_EQ(CString(values[i]), reader.GetString("s", ("k" + std::to_string(i)).c_str()))
            << i;
}

TEST_F(ProfileTest, NamesThatCannotBeStoredAreRefusedAndNothingIsWritten)
{
    CProfile profile(m_path);
    // Stored as they are, these names would read back as something else: "a=b" with value "v"
    // gives the line a=b=v, which is entry a with value b=v. Blanks at the ends would be trimmed,
    // and a line break would split the line.
    struct Case {
        const char* section;
        const char* entry;
    } cases[] = {
        {"env", "a=b"}, {"env", ""}, {"env", " lead"}, {"env", "trail "}, {"env", "a\nb"},
        {"env", ";comment"}, {"env", "[x"}, {"a]b", "k"}, {"", "k"}, {nullptr, "k"},
        {"a\rb", "k"}, {"env", "\x81"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(profile.WriteString(c.section, c.entry, "v"))
            << (c.section ? c.section : "NULL") << " / " << c.entry;
        // Reading under a refused name is no error either; it gives the default, for the null
        // section too.
        EXPECT_EQ(CString("d"), profile.GetString(c.section, c.entry, "d"));
    }
    EXPECT_FALSE(FileExists());
    EXPECT_FALSE(CProfile().WriteString("env", "k", "v")) << "no file set";
}

TEST_F(ProfileTest, NullValueDeletesTheEntryAndNullEntryTheSection)
{
    // [env] and [ENV] are one section in two blocks, and A and a are one entry in two copies,
    // because names ignore case.
    SetFileText("[env]\nA=1\nB=2\n[pos]\nX=1\n[ENV]\na=3\n");
    CProfile profile(m_path);
    EXPECT_EQ(1u, profile.GetInt("env", "A", 0)) << "the first of two copies counts";

    // Both copies have to go. If only the first were deleted, the later a=3 would come to light
    // and the entry would seem to change its value instead of vanishing. The emptied [ENV] header
    // stays.
    ASSERT_TRUE(profile.WriteString("env", "a", nullptr));
    EXPECT_EQ(0u, profile.GetInt("env", "A", 0)) << "every copy is gone";
    EXPECT_EQ("[env]\nB=2\n[pos]\nX=1\n[ENV]\n", FileText());

    // A null entry name removes every block of the section, headers included, whatever their
    // spelling.
    ASSERT_TRUE(profile.WriteString("Env", nullptr, nullptr));
    EXPECT_EQ("[pos]\nX=1\n", FileText());
    EXPECT_EQ(7u, profile.GetInt("env", "B", 7));

    ASSERT_TRUE(profile.WriteString("gone", "k", nullptr)) << "deleting nothing succeeds";
    EXPECT_EQ("[pos]\nX=1\n", FileText());
}

TEST_F(ProfileTest, AHandEditedFileKeepsEverythingElse)
{
    // The text mixes what an editor may leave behind: a byte order mark, CRLF line ends, blanks
    // around names and values, a line without "=", and an entry above the first section.
    SetFileText("\xEF\xBB\xBF; settings of this PC\r\n"
                "top=level\r\n"
                "[ env ]\r\n"
                "  DATA =  D:\\VQ\\DATA  \r\n"
                "not a value\r\n"
                "USER=" + U8("鈴木") + "\r\n"
                "\r\n"
                "[pos]\r\n"
                "X=\"  padded  \"\r\n");
    CProfile profile(m_path);
    EXPECT_EQ(CString("D:\\VQ\\DATA"), profile.GetString("env", "DATA"));
    EXPECT_EQ(CString("鈴木"), profile.GetString("env", "USER"));
    // Blanks around a bare value are trimmed, as for DATA, but those inside quotes belong to the
    // value.
    EXPECT_EQ(CString("  padded  "), profile.GetString("pos", "X"));
    // The entry top stands before any section header, so it must not be found under [env].
    EXPECT_EQ(CString("d"), profile.GetString("env", "top", "d"));

    // A new entry goes after the last line of its section but before the blank line that separates
    // it from the next one.
    ASSERT_TRUE(profile.WriteInt("env", "VERSION", 2));
    ASSERT_TRUE(profile.WriteString("env", "USER", "佐藤"));
    // A rewrite drops the byte order mark and turns CRLF into LF. Apart from that only the USER
    // line changes; even the odd spacing of DATA and the line that is not a value are kept.
    EXPECT_EQ("; settings of this PC\n"
              "top=level\n"
              "[ env ]\n"
              "  DATA =  D:\\VQ\\DATA  \n"
              "not a value\n"
              "USER=" + U8("佐藤") + "\n"
              "VERSION=2\n"
              "\n"
              "[pos]\n"
              "X=\"  padded  \"\n",
              FileText());
}

TEST_F(ProfileTest, TextThatIsNotUtf8ReadsAsGeta)
{
    SetFileText("[env]\nUSER=\x8E\x52\x93\x63\n"); // written in CP932 by hand
    CProfile profile(m_path);
    CString user = profile.GetString("env", "USER");
    // 0x8E and 0x93 are UTF-8 continuation bytes with no lead byte before them, so each becomes
    // one mark, while 0x52 and 0x63 are plain ASCII "R" and "c".
    EXPECT_EQ(CString("〓R〓c"), user) << "each stray byte is one 〓, nothing else changes";
}

TEST_F(ProfileTest, AFailedWriteLeavesTheOldFile)
{
    CProfile profile(m_path);
    ASSERT_TRUE(profile.WriteString("env", "DATA", "old"));
    // The new copy cannot be made: the old file stays whole and the call says so.
    ASSERT_EQ(0, mkdir((m_path + ".tmp").c_str(), 0700));
    // A directory cannot be opened as a file for writing, so one standing under the .tmp name
    // blocks the new copy.
    EXPECT_FALSE(profile.WriteString("env", "DATA", "new"));
    EXPECT_EQ("[env]\nDATA=old\n", FileText());
    // The same object must not go on to report the value it failed to store.
    EXPECT_EQ(CString("old"), profile.GetString("env", "DATA"));
    rmdir((m_path + ".tmp").c_str());
    EXPECT_TRUE(profile.WriteString("env", "DATA", "new"));
    EXPECT_EQ(CString("new"), CProfile(m_path).GetString("env", "DATA"));
}

TEST_F(ProfileTest, TwoProcessesSeeEachOthersWritesAndLoseNone)
{
    CProfile mine(m_path);
    ASSERT_TRUE(mine.WriteInt("env", "ViewPoint", 16));
    // Reading before the fork makes sure this object has already seen 16, so the check for 20
    // below would catch it serving a remembered value.
    EXPECT_EQ(16u, mine.GetInt("env", "ViewPoint", 0));

    // Both processes write distinct values at the same time; every one must survive.
    const int kEach = 40;
    pid_t pid = fork();
    if (pid == 0) {
        CProfile theirs(m_path);
        bool ok = theirs.WriteInt("env", "ViewPoint", 20);
        // The write stands before "&& ok" so that it still runs after an earlier one has failed.
        for (int i = 0; i < kEach; ++i)
            ok = theirs.WriteInt("child", ("k" + std::to_string(i)).c_str(), i) && ok;
        // _exit keeps the child from running the rest of the test program and its exit handlers a
        // second time.
        _exit(ok ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    bool ok = true;
    for (int i = 0; i < kEach; ++i)
        ok = mine.WriteInt("parent", ("k" + std::to_string(i)).c_str(), i) && ok;
    EXPECT_TRUE(ok);
    int status = 0;
    // The wait also orders the checks: once it returns, the child's writes are all done and the
    // reads below have one right answer.
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(20u, mine.GetInt("env", "ViewPoint", 0)) << "the other process's write is seen";
    for (int i = 0; i < kEach; ++i) {
        std::string key = "k" + std::to_string(i);
        // The default -1 becomes 4294967295, which no i from 0 to 39 equals, so a lost k0 cannot
        // pass for the stored 0.
        EXPECT_EQ(static_cast<UINT>(i), mine.GetInt("parent", key.c_str(), -1)) << key;
        EXPECT_EQ(static_cast<UINT>(i), mine.GetInt("child", key.c_str(), -1)) << key;
    }
    EXPECT_NE(0, access((m_path + ".tmp").c_str(), F_OK)) << "no copy left behind";
}
