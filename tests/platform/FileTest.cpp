/*
 * Checks the file layer from the outside: first the conversion between the program's paths (CP932,
 * backslashes, drive letters) and the host's (UTF-8, slashes), then CFile, then CStdioFile on top
 * of it. The CFile and CStdioFile tests work in a temporary folder held by the fixture, which can
 * spell a name both ways: the program spelling goes to the class under test, the host spelling to
 * plain system calls and raw byte helpers. Contents are thus prepared and verified without going
 * through the code being tested. Errors are looked at both as filled in by a failing Open and as
 * thrown pointers, which the catching code has to Delete.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>
#include <utime.h>

#include "platform/core/Codepage.h"
#include "platform/io/File.h"
#include "platform/io/StdioFile.h"
#include "tests/support/TestEnvironment.h"

using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

namespace {

// The program spells paths the Windows way and in CP932.
CString Prog(const std::string& osPath) {
    return ProgramPath(osPath);
}

// Both strings are CP932 literals. The os column differs from the program column in separators and
// drive only, and is turned into UTF-8 just before the comparison.
struct PathCase {
    const char* program;
    const char* os;
};

TEST(OsPathTest, MapsWindowsSpellingToOsPaths) {
    const PathCase cases[] = {
        {"\\data\\1A.BLD", "/data/1A.BLD"},
        {"C:\\data\\1A.BLD", "/data/1A.BLD"},
        {"c:/data/x", "/data/x"},
        {"C:x.txt", "C:x.txt"}, // no separator after the drive: just a name
        {"DATA\\BACKUP\\2F.TVL", "DATA/BACKUP/2F.TVL"},
        {"..\\up", "../up"},
        // "表" and "ソ" end in the byte 0x5C; it is not a separator there.
        {"\\家賃\\表\\ソ", "/家賃/表/ソ"},
        {"表\\ソ.txt", "表/ソ.txt"},
        {"", ""},
    };
    for (const PathCase& c : cases) {
        // The literals are CP932; the OS form is their UTF-8.
        EXPECT_EQ(OsPath(c.program), Cp932ToUtf8(c.os, strlen(c.os))) << c.program;
    }
}

TEST(OsPathTest, TrailByteBackslashSurvivesTheRoundTrip) {
    // In CP932 "表" is 95 5C and "ソ" is 83 5C, so both end in the backslash byte. A conversion that
    // went byte by byte would cut them in two.
    CString program("\\tmp\\表\\ソ");
    std::string os = OsPath(program);
    // The UTF-8 bytes are written out here, so this check does not lean on Cp932ToUtf8 as the
    // table above does.
    EXPECT_EQ(os, "/tmp/\xE8\xA1\xA8/\xE3\x82\xBD");
    EXPECT_EQ(ProgramPath(os), program);
    // The bytes are 5C 61 5C 95 5C: the last real separator is at index 2, while a plain search
    // for the byte would answer 4.
    EXPECT_EQ(FindLastPathSeparator("\\a\\表"), 2);
    // A plain byte search would answer 1 here; -1 means that the name holds no separator.
    EXPECT_EQ(FindLastPathSeparator("ソ"), -1);
}

// Gives a test its temporary folder and the two spellings of a name in it. P and Os must be given
// the same name to mean the same file.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = TestSupport::MakeTempSubdir("file"); }
    // Only the folder part is converted; the name is appended as it stands, so it must already be
    // in the program's spelling. Os in turn converts the encoding but not the separators, so a
    // nested name needs a slash there.
    CString P(const char* name) const { return Prog(m_dir) + "\\" + name; }
    // Names in the tests are CP932 literals; on disk they are UTF-8.
    std::string Os(const char* name) const { return m_dir + "/" + Cp932ToUtf8(name, strlen(name)); }
    // Host spelling, without relying on a trailing slash: P and Os put the separator in
    // themselves.
    std::string m_dir;
};

TEST_F(FileTest, WritesReadsSeeksAndSizes) {
    CFile f;
    ASSERT_TRUE(f.Open(P("a.bin"), CFile::modeCreate | CFile::modeReadWrite));
    f.Write("0123456789", 10);
    EXPECT_EQ(f.GetLength(), 10u);
    // Four back from the end of ten bytes is offset 6, and Seek returns the new offset from the
    // start.
    EXPECT_EQ(f.Seek(-4, CFile::end), 6u);
    char buf[16] = {};
    // Asking for 16 bytes with 4 left is no error: the count tells how many came. The zeroed
    // buffer supplies the terminator for the string comparison.
    EXPECT_EQ(f.Read(buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "6789");
    EXPECT_EQ(f.Read(buf, 1), 0u); // end of file
    f.SeekToBegin();
    EXPECT_EQ(f.Seek(2, CFile::current), 2u);
    // Overwrites offsets 2 and 3, giving "01ab456789" and position 4. Cutting that to five bytes
    // leaves the "01ab4" checked at the end.
    f.Write("ab", 2);
    EXPECT_EQ(f.GetPosition(), 4u);
    f.SetLength(5);
    EXPECT_EQ(f.GetLength(), 5u);
    f.Flush();
    f.Close();
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(ReadFileBytes(Os("a.bin")), "01ab4");
}

// Writing two bytes over six tells the outcomes apart: "xy3456" means the old content was kept,
// "xy" that it was cut to nothing on opening.
TEST_F(FileTest, TruncatesOnlyWhenCreatingWithoutNoTruncate) {
    struct Case {
        UINT flags;
        const char* after; // content after writing "xy" at the start
    };
    const Case cases[] = {
        {CFile::modeWrite | CFile::shareDenyWrite, "xy3456"}, // 33
        {CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyWrite,
         "xy3456"},                                   // 12321
        {CFile::modeCreate | CFile::modeWrite, "xy"}, // 4097
        {CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite, "xy"},
    };
    for (const Case& c : cases) {
        // Written anew for each case, since the case before has changed the file.
        WriteFileBytes(Os("t.dat"), "123456");
        CFile f;
        ASSERT_TRUE(f.Open(P("t.dat"), c.flags)) << c.flags;
        f.Write("xy", 2);
        f.Close();
        EXPECT_EQ(ReadFileBytes(Os("t.dat")), c.after) << c.flags;
    }
}

// A missing file is an error unless modeCreate is among the flags. The same CFile is opened again
// after the failure, so a failed Open must leave it ready for another try.
TEST_F(FileTest, CreatesMissingFilesOnlyWithModeCreate) {
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(P("new.TVL"), CFile::modeWrite | CFile::shareDenyWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    // 12321 is the create, no-truncate, write and deny-write combination from the table in the
    // test above. With no old content to keep, the result is an empty file.
    ASSERT_TRUE(f.Open(P("new.TVL"), 12321, &e));
    f.Close();
    struct stat st;
    EXPECT_EQ(stat(Os("new.TVL").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
}

// The host's errors must come out as the Windows codes the program expects: 2 for a missing file,
// 3 for a missing folder, 5 for access denied. Asking to create does not help when the folder
// itself is missing, and an empty name counts as a bad path.
TEST_F(FileTest, ReportsCausesAndWindowsErrorCodes) {
    mkdir(Os("folder").c_str(), 0700);
    struct Case {
        CString path;
        UINT flags;
        int cause;
        LONG osError;
    };
    const Case cases[] = {
        {P("missing.BLD"), 64, CFileException::fileNotFound, 2},
        {P("nofolder\\x.BLD"), 64, CFileException::badPath, 3},
        {P("nofolder\\x.BLD"), 12321, CFileException::badPath, 3},
        {P("folder"), 64, CFileException::accessDenied, 5},
        {CString(""), 64, CFileException::badPath, 3},
    };
    for (const Case& c : cases) {
        // New objects for each case, so that no cause, code or name left by the one before can
        // satisfy the checks.
        CFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(c.path, c.flags, &e)) << c.path;
        EXPECT_EQ(e.m_cause, c.cause) << c.path;
        EXPECT_EQ(e.m_lOsError, c.osError) << c.path;
        // The exception carries the path just as the caller gave it, not the host's form.
        EXPECT_EQ(e.m_strFileName, c.path);
        EXPECT_FALSE(f.IsOpen());
    }
}

// The constructor has no return value to report a failure with, so it throws, as do Write and
// Seek. The ADD_FAILURE after each call catches the case where nothing is thrown.
TEST_F(FileTest, ThrowingConstructorAndReadOnlyMisuse) {
    try {
        CFile f(P("missing"), CFile::modeRead | CFile::shareDenyNone);
        ADD_FAILURE() << "opened a missing file";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e->m_lOsError, 2);
        // The exception arrives as a pointer, and whoever catches it has to dispose of it through
        // Delete.
        e->Delete();
    }
    WriteFileBytes(Os("r.txt"), "abc");
    CFile f(P("r.txt"), CFile::modeRead | CFile::shareDenyNone);
    try {
        f.Write("x", 1);
        ADD_FAILURE() << "wrote through a file opened for reading";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::accessDenied);
        e->Delete();
    }
    try {
        // An offset below zero is refused with an exception instead of being moved to the start.
        f.Seek(-1, CFile::begin);
        ADD_FAILURE() << "seeked before the start";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        e->Delete();
    }
    EXPECT_EQ(ReadFileBytes(Os("r.txt")), "abc");
}

TEST_F(FileTest, AFullDiskIsReportedAsSuch) {
    CFile f;
    // On Linux /dev/full can be opened for writing, but writes to it fail for lack of space. This
    // gives a full disk without filling one.
    ASSERT_TRUE(f.Open("\\dev\\full", CFile::modeWrite | CFile::shareDenyNone));
    try {
        // The error has to come out of Write itself, so that the caller learns of it while it
        // still knows what was being written.
        f.Write("x", 1);
        ADD_FAILURE() << "wrote to a full device";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::diskFull);
        // 112 is the Windows code for a full disk.
        EXPECT_EQ(e->m_lOsError, 112);
        EXPECT_EQ(e->m_strFileName, CString("\\dev\\full"));
        e->Delete();
    }
}

// Windows programs expect names to match in any case, while the host may hold two files that
// differ in case alone. The exact spelling therefore has to win, and another one is taken only in
// its absence. The test needs a case-sensitive file system.
TEST_F(FileTest, OpenFallsBackToAnotherCaseOnlyWhenTheExactNameIsMissing) {
    WriteFileBytes(Os("1a.bld"), "lower");
    CFile f;
    ASSERT_TRUE(f.Open(P("1A.BLD"), 64));
    char buf[8] = {};
    // Reads five of eight zeroed bytes, so the text stays terminated. "upper" has the same length
    // and overwrites "lower" completely below.
    f.Read(buf, 5);
    EXPECT_STREQ(buf, "lower");
    f.Close();

    // Both spellings now exist side by side; the contents tell which one was opened.
    WriteFileBytes(Os("1A.BLD"), "upper");
    ASSERT_TRUE(f.Open(P("1A.BLD"), 64));
    f.Read(buf, 5);
    EXPECT_STREQ(buf, "upper");
    f.Close();

    // Creating an existing name in another case writes the existing file.
    WriteFileBytes(Os("2b.tvl"), "old");
    // 4097 is modeCreate with modeWrite, which truncates, so "old" is emptied before "new" goes
    // in.
    ASSERT_TRUE(f.Open(P("2B.TVL"), 4097));
    f.Write("new", 3);
    f.Close();
    EXPECT_EQ(ReadFileBytes(Os("2b.tvl")), "new");
    struct stat st;
    // The requested spelling must not have appeared as a second file beside 2b.tvl.
    EXPECT_NE(stat(Os("2B.TVL").c_str(), &st), 0);
}

TEST_F(FileTest, CaseBlindLookUpsSeeEveryChangeOfASettledFolder) {
    // A folder whose entries last changed long ago has its listing kept between look-ups;
    // every later change of the folder must still be seen.
    const std::string dir = Os("settled");
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    WriteFileBytes(dir + "/Foo.TXT", "foo");
    // Sets the folder's access and modification times back by the given seconds, so that it looks
    // long unchanged. It must run after the change in question, because adding or removing an
    // entry sets the modification time to now.
    auto settle = [&](time_t secondsAgo) {
        struct timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= secondsAgo;
        times[1] = times[0];
        ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
    };
    // Uses a new CFile for each look-up, so no file is still open when the next one starts. The
    // slash in the name is fine, as program paths may use either separator.
    auto opens = [&](const char* name) {
        CFile f;
        return f.Open(P((std::string("settled/") + name).c_str()), CFile::modeRead) != FALSE;
    };
    settle(3600);
    // Two spellings, neither the one on disk, so both look-ups have to go through the folder's
    // listing.
    EXPECT_TRUE(opens("FOO.txt"));
    EXPECT_TRUE(opens("foo.TXT"));
    EXPECT_FALSE(opens("bar.txt"));

    WriteFileBytes(dir + "/Bar.txt", "bar");
    EXPECT_TRUE(opens("BAR.TXT"));
    // Makes the folder look old again after the change. A listing kept from the first settling
    // would still lack Bar.txt.
    settle(3600);
    EXPECT_TRUE(opens("bar.txt"));

    // The opposite change: a name found through the listing earlier must be missing once its file
    // is gone.
    ASSERT_EQ(unlink((dir + "/Foo.TXT").c_str()), 0);
    EXPECT_FALSE(opens("FOO.TXT"));
}

// For names the program makes up itself, modeExactName and ExactFileExists switch off the search
// for other spellings, so a file that merely looks alike is neither found nor overwritten.
TEST_F(FileTest, NamesTheProgramWritesItselfAreTakenAsTheyStand) {
    WriteFileBytes(Os("3c.tvl.NEW"), "other case");
    EXPECT_TRUE(ExactFileExists(P("3c.tvl.NEW")));
    EXPECT_FALSE(ExactFileExists(P("3C.TVL.new")));
    EXPECT_FALSE(ExactFileExists(P("missing.new")));

    CFile f;
    CFileException e;
    // Without modeExactName this would open 3c.tvl.NEW, the name that differs only in case.
    EXPECT_FALSE(f.Open(P("3C.TVL.new"), CFile::modeRead | CFile::modeExactName, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    // Made under its own name, beside the other spelling, which stays as it was.
    ASSERT_TRUE(
        f.Open(P("3C.TVL.new"), CFile::modeCreate | CFile::modeWrite | CFile::modeExactName));
    f.Write("mine", 4);
    f.Close();
    EXPECT_EQ(ReadFileBytes(Os("3C.TVL.new")), "mine");
    EXPECT_EQ(ReadFileBytes(Os("3c.tvl.NEW")), "other case");
}

// The files have different sizes, 2 and 4 bytes, so m_size shows which of them was found.
TEST_F(FileTest, StatusByNameFindsAnotherCaseOnlyWhenTheExactNameIsMissing) {
    WriteFileBytes(Os("4d.bld"), "12");
    WriteFileBytes(Os("5E.BLD"), "1234");
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(P("4D.BLD"), status));
    EXPECT_EQ(status.m_size, 2u);
    ASSERT_TRUE(CFile::GetStatus(P("5E.BLD"), status));
    EXPECT_EQ(status.m_size, 4u);
    EXPECT_FALSE(CFile::GetStatus(P("6F.BLD"), status));

    // A name the program spells itself is missing when its spelling is.
    EXPECT_FALSE(CFile::GetStatus(P("4D.BLD"), status, CFile::modeExactName));
    ASSERT_TRUE(CFile::GetStatus(P("5E.BLD"), status, CFile::modeExactName));
    EXPECT_EQ(status.m_size, 4u);
}

// Reading a folder is the costly part of a case-blind look-up. This pins down when it may happen:
// only after the exact name was not found, and not at all for exact look-ups.
TEST_F(FileTest, OnlyCaseBlindLookUpsOfMissingNamesReadTheFolder) {
    WriteFileBytes(Os("7A.TVL"), "x");
    CFileStatus status;
    CFile f;
    // Returns the growth of the counter during the probe, so listings read by earlier tests or
    // probes do not matter.
    auto listingsFor = [](const std::function<void()>& probe) {
        const ULONGLONG nBefore = FolderListingsRead();
        probe();
        return FolderListingsRead() - nBefore;
    };
    // Present names and exact probes of missing ones answer without a listing.
    EXPECT_EQ(listingsFor([&] { CFile::GetStatus(P("7A.TVL"), status); }), 0u);
    EXPECT_EQ(listingsFor([&] { f.Open(P("7A.TVL"), CFile::modeRead); }), 0u);
    // The probe above left the file open in f, which is used again further down.
    f.Close();
    EXPECT_EQ(listingsFor([&] { ExactFileExists(P("7A.TVL.new")); }), 0u);
    EXPECT_EQ(listingsFor([&] { CFile::GetStatus(P("7A.TVL.new"), status, CFile::modeExactName); }),
              0u);
    EXPECT_EQ(listingsFor([&] { f.Open(P("7A.TVL.new"), CFile::modeRead | CFile::modeExactName); }),
              0u);
    // A missing name looked up without regard to case reads the folder.
    EXPECT_EQ(listingsFor([&] { CFile::GetStatus(P("7A.TVL.new"), status); }), 1u);
}

TEST_F(FileTest, NamesAndStatus) {
    WriteFileBytes(Os("家賃.TVL"), "12345");
    // The access time comes first, the modification time second. They differ so that a mix-up of
    // the two would show.
    struct utimbuf times = {1700000000, 1750000000};
    utime(Os("家賃.TVL").c_str(), &times);
    // Taking away the write permission is what should appear as the readOnly attribute below.
    chmod(Os("家賃.TVL").c_str(), 0444);

    CFile f(P("家賃.TVL"), 64);
    EXPECT_EQ(f.GetFilePath(), P("家賃.TVL"));
    EXPECT_EQ(f.GetFileName(), CString("家賃.TVL"));
    // The title is the name without its extension.
    EXPECT_EQ(f.GetFileTitle(), CString("家賃"));

    CFileStatus byFile, byName;
    ASSERT_TRUE(f.GetStatus(byFile));
    ASSERT_TRUE(CFile::GetStatus(P("家賃.TVL"), byName));
    // Status asked through the open file and through the name must agree in every field checked
    // here.
    for (const CFileStatus* s : {&byFile, &byName}) {
        EXPECT_EQ(s->m_size, 5u);
        EXPECT_EQ(s->m_mtime.GetTime(), 1750000000);
        EXPECT_EQ(s->m_atime.GetTime(), 1700000000);
        // utime cannot set this time, so no exact value can be expected.
        EXPECT_GT(s->m_ctime.GetTime(), 0);
        EXPECT_EQ(s->m_attribute, CFile::readOnly | CFile::archive);
        EXPECT_STREQ(s->m_szFullName, P("家賃.TVL"));
    }

    CFileStatus none;
    EXPECT_FALSE(CFile::GetStatus(P("nothing"), none));
    mkdir(Os("sub").c_str(), 0700);
    ASSERT_TRUE(CFile::GetStatus(P("sub"), none));
    // Tests just the directory bit, as other attribute bits may be set along with it.
    EXPECT_TRUE(none.m_attribute & CFile::directory);
}

// A relative name must be made full when it is opened. GetFilePath is asked only after the working
// directory has changed back, so a name resolved that late would point to the wrong folder.
TEST_F(FileTest, RelativeNamesAreKeptAsFullPaths) {
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(m_dir.c_str()), 0);
    CFile f;
    // The results are only kept here and asserted later. A failing ASSERT leaves the test at once,
    // and the whole process would stay in the temporary folder.
    BOOL opened = f.Open("rel.txt", CFile::modeCreate | CFile::modeWrite);
    CFileStatus status;
    BOOL found = CFile::GetStatus("rel.txt", status);
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_TRUE(opened);
    EXPECT_EQ(f.GetFilePath(), P("rel.txt"));
    ASSERT_TRUE(found);
    EXPECT_STREQ(status.m_szFullName, P("rel.txt"));
}

TEST_F(FileTest, RenameAndRemove) {
    WriteFileBytes(Os("a.txt"), "a");
    WriteFileBytes(Os("b.txt"), "b");
    try {
        // A POSIX rename would silently replace b.txt, whereas Windows refuses with 183, the code
        // for an existing file.
        CFile::Rename(P("a.txt"), P("b.txt"));
        ADD_FAILURE() << "renamed over an existing file";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_lOsError, 183);
        e->Delete();
    }
    EXPECT_EQ(ReadFileBytes(Os("b.txt")), "b");

    CFile::Rename(P("a.txt"), P("c.txt"));
    EXPECT_EQ(ReadFileBytes(Os("c.txt")), "a");
    // A case-blind search for the target finds the source itself. That must not be refused like
    // the existing b.txt above.
    CFile::Rename(P("c.txt"), P("C.TXT")); // a change of case only
    EXPECT_EQ(ReadFileBytes(Os("C.TXT")), "a");

    CFile::Remove(P("C.TXT"));
    struct stat st;
    EXPECT_NE(stat(Os("C.TXT").c_str(), &st), 0);
    try {
        CFile::Remove(P("C.TXT"));
        ADD_FAILURE() << "removed a missing file";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// CStdioFile

namespace {

// Adds nothing to the fixture; it lets the CStdioFile tests run under a suite name of their own.
class StdioFileTest : public FileTest {};

// Without typeBinary, "\n" is written as CR LF and CR LF is read as a line end. Writing an empty
// string adds nothing, not even a line end.
TEST_F(StdioFileTest, TextModeKeepsWindowsLineEnds) {
    {
        CStdioFile out(P("EMPLOYEE.TXT"), CFile::modeCreate | CFile::modeWrite);
        out.WriteString("山田\n");
        out.WriteString("");
        out.WriteString("佐藤\n\nlast");
    } // the destructor writes what is still buffered
    EXPECT_EQ(ReadFileBytes(Os("EMPLOYEE.TXT")), std::string("山田\r\n佐藤\r\n\r\nlast"));

    WriteFileBytes(Os("in.txt"), std::string("a\r\nb\rc\n\r\nend"));
    CStdioFile in(P("in.txt"), CFile::modeRead | CFile::shareDenyNone);
    const char* expected[] = {"a", "b\rc", "", "end"}; // a lone CR is text
    CString line;
    for (const char* e : expected) {
        // The last line, "end", has no newline and still counts as a line. Only the call after it
        // reports the end, and that call also empties the string.
        ASSERT_TRUE(in.ReadString(line));
        EXPECT_EQ(line, CString(e));
    }
    EXPECT_FALSE(in.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
}

// With typeBinary nothing is translated in either direction. ReadString still splits at "\n" and
// drops it, so the CR before it stays in the text as "y\r".
TEST_F(StdioFileTest, BinaryModeLeavesBytesAlone) {
    {
        CStdioFile out(P("b.dat"), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        out.WriteString("x\ny\r\n");
        out.Close();
    }
    EXPECT_EQ(ReadFileBytes(Os("b.dat")), "x\ny\r\n");
    CStdioFile in(P("b.dat"), CFile::modeRead | CFile::typeBinary);
    CString line;
    ASSERT_TRUE(in.ReadString(line));
    EXPECT_EQ(line, CString("x"));
    ASSERT_TRUE(in.ReadString(line));
    EXPECT_EQ(line, CString("y\r"));
}

TEST_F(StdioFileTest, BufferReadsSplitLongLinesAndKeepTheNewline) {
    // 1023 bytes per piece, as a 1024-byte buffer holds; CR LF across the file layer's
    // own 4096-byte reads must still arrive as one newline.
    std::string longLine(4095, 'x');
    // The 4095 letters put the CR at offset 4095, the last byte of the first 4096-byte read, and
    // the LF at offset 4096, the first byte of the next.
    WriteFileBytes(Os("list.txt"), longLine + "\r\nshort\r\n");
    CStdioFile in(P("list.txt"), CFile::modeRead);
    char buf[1024];
    std::string pieces;
    int count = 0;
    // This overload keeps the newline, so a piece without one means that the line goes on in the
    // next piece. It returns null at the end, which stops the loop.
    while (in.ReadString(buf, sizeof buf)) {
        EXPECT_LE(strlen(buf), 1023u);
        pieces += buf;
        ++count;
    }
    EXPECT_EQ(count, 6); // 4095 = 4 x 1023 + 3, then "xxx\n", then "short\n"
    EXPECT_EQ(pieces, longLine + "\nshort\n");
}

TEST_F(StdioFileTest, PositionsFollowBufferedReadsAndWrites) {
    WriteFileBytes(Os("p.txt"), "one\r\ntwo\r\n");
    CStdioFile f(P("p.txt"), CFile::modeReadWrite);
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    // Positions count bytes in the file, not characters returned: "one" plus CR LF makes 5,
    // however far the buffer has read ahead.
    EXPECT_EQ(f.GetPosition(), 5u);
    f.WriteString("TWO\n"); // overwrites from where reading stopped
    // "TWO\n" grows to five bytes on disk and exactly covers "two\r\n", so the position moves from
    // 5 to 10 and the length stays 10.
    EXPECT_EQ(f.GetPosition(), 10u);
    EXPECT_EQ(f.GetLength(), 10u);
    f.SeekToBegin();
    // Reads from the start again without closing, so the line just written must already be visible
    // to reads.
    ASSERT_TRUE(f.ReadString(line));
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, CString("TWO"));
    f.Close();
    EXPECT_EQ(ReadFileBytes(Os("p.txt")), "one\r\nTWO\r\n");
}

TEST_F(StdioFileTest, ErrorsAreThoseOfCFile) {
    CStdioFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(P("none.txt"), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    // Creates the file and keeps it open, denying other writers until the test ends.
    CFile holder(P("none.txt"), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite);
    EXPECT_FALSE(
        f.Open(P("none.txt"), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    // A reader gets in: the holder denies writing only, and shareDenyNone accepts that a writer is
    // already there.
    EXPECT_TRUE(f.Open(P("none.txt"), CFile::modeRead | CFile::shareDenyNone, &e));
}

} // namespace
