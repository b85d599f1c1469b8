/*
 * Drives ZipCreate, ZipAdd and ZipClose and checks the finished archive in up to two ways. Get16,
 * Get32, ReadLocal and ReadCentral parse its raw bytes to compare single header fields, while
 * unzip and Python's zipfile, run through RunOutput, judge whether other readers accept it. The
 * tests work in the folder the fixture takes from MakeTempSubdir, except the one that writes to a
 * device. An archive is parsed only after ZipClose, since the central directory and end record
 * that ReadCentral and the tools start from come last in a zip.
 */
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <zlib.h>

#include "platform/core/Clock.h"
#include "platform/core/Codepage.h"
#include "print/ZipWriter.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Header fields as they stand in the archive.
struct Header {
    DWORD sig = 0;
    WORD flags = 0, method = 0, dosTime = 0, dosDate = 0;
    // externalAttr and localOffset exist only in central records; ReadLocal leaves them 0.
    DWORD crc = 0, compressed = 0, uncompressed = 0, externalAttr = 0, localOffset = 0;
    std::string name, extra;
};

// Zip fields are little-endian: bytes 0x90 0x4C give 0x4C90. The BYTE cast stops a char above 0x7F
// from being sign-extended into the result, and at() throws on a truncated archive, so the test
// fails instead of reading past the end.
unsigned Get16(const std::string& b, size_t at) {
    return static_cast<BYTE>(b.at(at)) | static_cast<BYTE>(b.at(at + 1)) << 8;
}

// Get16 returns unsigned, so a high half of 0x8000 or more can be shifted by 16 without touching a
// sign bit.
DWORD Get32(const std::string& b, size_t at) {
    return Get16(b, at) | Get16(b, at + 2) << 16;
}

// A local header is 30 fixed bytes, then the name, then the extra field, then the data. The
// signature is only copied, so the caller has to check it.
Header ReadLocal(const std::string& b, size_t at) {
    Header h;
    h.sig = Get32(b, at);
    h.flags = Get16(b, at + 6);
    h.method = Get16(b, at + 8);
    h.dosTime = Get16(b, at + 10);
    h.dosDate = Get16(b, at + 12);
    h.crc = Get32(b, at + 14);
    h.compressed = Get32(b, at + 18);
    h.uncompressed = Get32(b, at + 22);
    size_t nameLen = Get16(b, at + 26), extraLen = Get16(b, at + 28);
    h.name = b.substr(at + 30, nameLen);
    h.extra = b.substr(at + 30 + nameLen, extraLen);
    return h;
}

// The central records of an archive without ZIP64 records, in order.
std::vector<Header> ReadCentral(const std::string& b) {
    // The end record is 22 bytes when it carries no archive comment, so it is taken from the very
    // end instead of being searched for.
    size_t end = b.size() - 22;
    EXPECT_EQ(0x06054B50u, Get32(b, end));
    size_t count = Get16(b, end + 10);
    size_t at = Get32(b, end + 16);
    // The directory must run right up to the end record, with nothing between them.
    EXPECT_EQ(end - at, Get32(b, end + 12)) << "directory size";
    std::vector<Header> records;
    for (size_t i = 0; i < count; ++i) {
        Header h;
        h.sig = Get32(b, at);
        EXPECT_EQ(0x0B17u, Get16(b, at + 4));
        h.flags = Get16(b, at + 8);
        h.method = Get16(b, at + 10);
        h.dosTime = Get16(b, at + 12);
        h.dosDate = Get16(b, at + 14);
        h.crc = Get32(b, at + 16);
        h.compressed = Get32(b, at + 20);
        h.uncompressed = Get32(b, at + 24);
        size_t nameLen = Get16(b, at + 28), extraLen = Get16(b, at + 30);
        h.externalAttr = Get32(b, at + 38);
        h.localOffset = Get32(b, at + 42);
        h.name = b.substr(at + 46, nameLen);
        h.extra = b.substr(at + 46 + nameLen, extraLen);
        records.push_back(h);
        // A record is 46 fixed bytes plus name and extra field. An entry comment is not stepped
        // over, so one would put the next record out of place and fail the check after the loop.
        at += 46 + nameLen + extraLen;
    }
    EXPECT_EQ(end, at);
    return records;
}

// Two lowercase digits per byte, the same form as Python's bytes.hex(), so both sides compare as
// text. The loop variable is unsigned because a negative char would index outside the digits.
std::string Hex(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Returns the command's standard output with "exit=N" appended and no separator. A silent success
// is therefore exactly "exit=0", and output that ends in a newline leaves the status as a last
// line of its own. N is -1 when the command did not exit normally. Standard error is included only
// if the command redirects it.
std::string RunOutput(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return "popen failed";
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int status = pclose(p);
    out += "exit=" + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return out;
}

// unzip exits with 1 for mere warnings, so a warning fails this check too.
bool UnzipTestPasses(const std::string& zip) {
    return RunOutput("unzip -tqq '" + zip + "' 2>&1").find("exit=0") != std::string::npos;
}

// Debian's Python checks every CRC and lists "name-hex size content-hex-or-crc" per entry.
// Names carry no UTF-8 flag, so Python reads them as cp437, which maps back byte for byte.
std::map<std::string, std::string> PythonRead(const std::string& zip, bool bContent = true) {
    // testzip reads each entry through and names the first one whose CRC is wrong; the script then
    // exits with 1, which the caller sees in "#status".
    std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "bad = z.testzip()\n"
        "if bad is not None: print('BAD', bad); sys.exit(1)\n"
        "for i in z.infolist():\n"
        "    n = i.filename.encode('utf-8' if i.flag_bits & 0x800 else 'cp437').hex()\n"
        "    c = z.read(i).hex() if sys.argv[2] == '1' else '%08x' % i.CRC\n"
        "    print(n, i.file_size, c)\n";
    std::string path = TestSupport::TempDir() + "/read_zip.py";
    TestSupport::WriteFileBytes(path, script);
    std::string out =
        RunOutput("/usr/bin/python3 " + path + " '" + zip + "' " + (bContent ? "1" : "0"));
    std::map<std::string, std::string> entries;
    size_t at = 0;
    while (at < out.size()) {
        size_t nl = out.find('\n', at);
        if (nl == std::string::npos) {
            // Only the text RunOutput appended has no newline after it. The "#" keeps this key
            // apart from the names, which are hex digits.
            entries["#status"] = out.substr(at);
            break;
        }
        std::string line = out.substr(at, nl - at);
        size_t sp = line.find(' ');
        // The line "612e786d6c 4 3c612f3e" becomes key "612e786d6c" and value "4 3c612f3e". An
        // entry without data gives "0 " with the trailing space. A name that occurs twice keeps
        // only its last value.
        entries[line.substr(0, sp)] = line.substr(sp + 1);
        at = nl + 1;
    }
    return entries;
}

// Computes the expected CRC from the test's own data, so the stored value is not merely compared
// with itself.
DWORD Crc(const std::string& s) {
    return static_cast<DWORD>(
        crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

class ZipWriterTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = TestSupport::MakeTempSubdir("zip"); }

    // The same file in the system's spelling, for POSIX calls, the helpers and the command line
    // tools.
    std::string OsFile(const char* name) const { return m_dir + "/" + name; }
    // The program's spelling of a path in the test folder.
    CString ProgramFile(const char* name) const { return Utf8ToCString(m_dir) + "\\" + name; }

    std::string m_dir;
};

TEST_F(ZipWriterTest, ArchiveWithoutEntriesIsTheEndRecordAlone) {
    CZipHandle* h = ZipCreate(ProgramFile("empty.zip"));
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(0u, ZipClose(h));
    std::string bytes = TestSupport::ReadFileBytes(OsFile("empty.zip"));
    // After the signature, all 18 bytes are zero: disk numbers, entry counts, directory size and
    // offset, and comment length.
    EXPECT_EQ(std::string("PK\x05\x06", 4) + std::string(18, '\0'), bytes);
    // unzip calls an empty archive a warning (exit 1); Python opens it cleanly.
    EXPECT_NE(std::string::npos,
              RunOutput("unzip -tq '" + OsFile("empty.zip") + "' 2>&1").find("zipfile is empty"));
    EXPECT_EQ("exit=0", PythonRead(OsFile("empty.zip"))["#status"]);
    TestSupport::SaveArtifact(OsFile("empty.zip"), "empty");
}

TEST_F(ZipWriterTest, EntriesReadBackWithTheirNamesContentsAndMethods) {
    std::string text;
    for (int i = 0; i < 4000; ++i)
        text += "<row r=\"" + std::to_string(i) + "\"><c t=\"s\"><v>1</v></c></row>\n";
    std::string noise;
    // A fixed seed and wrapping unsigned arithmetic give the same bytes on every run. The top byte
    // is used because the low bits of such a generator repeat after short periods.
    for (unsigned i = 0, x = 12345; i < 50000; ++i) {
        x = x * 1103515245u + 12345u;
        noise += static_cast<char>(x >> 24);
    }
    TestSupport::WriteFileBytes(OsFile("1A.BLD"), noise);
    TestSupport::WriteFileBytes(OsFile("ZERO.TVL"), "");

    struct Case {
        const char* given;   // name handed to ZipAdd
        const char* stored;  // name in the archive
        std::string content; // the data (of the file for kind 2)
        const char* file;    // kind 2 source file, else from memory
        WORD method;
    };
    // Method 8 is deflate, 0 is stored. The expected method depends on the last extension,
    // whatever its case: "x.Tgz" is stored, while "a.zip.txt" is deflated. The empty entry has to
    // come from a file, since a memory block of length zero is refused.
    const Case cases[] = {
        {"[Content_Types].xml", "[Content_Types].xml", "<Types/>", nullptr, 8},
        {"word/document.xml", "word/document.xml", text, nullptr, 8},
        {"folder\\sub\\file.xml", "folder/sub/file.xml", "<x/>", nullptr, 8},
        {"DOC.GZ", "DOC.GZ", text, nullptr, 0},
        {"x.Tgz", "x.Tgz", "tar", nullptr, 0},
        {"a.zip.txt", "a.zip.txt", "not a zip", nullptr, 8},
        // 表 is 0x95 0x5C: its trail byte is no folder separator.
        {"物件\\表.xml", "物件/表.xml", "<v/>", nullptr, 8},
        {"1A.BLD", "1A.BLD", noise, "1A.BLD", 8},
        {"ZERO.TVL", "ZERO.TVL", "", "ZERO.TVL", 8},
    };

    CZipHandle* h = ZipCreate(ProgramFile("mixed.zip"));
    ASSERT_NE(nullptr, h);
    for (const Case& c : cases) {
        // For a file the source argument is its path and the length is 0. The temporary CString
        // lives until the whole statement ends, so the pointer is valid during the call.
        UINT code = c.file ? ZipAdd(h, c.given, (LPCSTR)ProgramFile(c.file), 0, ZIP_SOURCE_FILE)
                           : ZipAdd(h, c.given, c.content.data(),
                                    static_cast<UINT>(c.content.size()), ZIP_SOURCE_MEMORY);
        EXPECT_EQ(0u, code) << c.stored;
    }
    ASSERT_EQ(0u, ZipClose(h));
    const std::string zip = OsFile("mixed.zip");
    // Saved before the checks, so that an archive that fails them can still be looked at.
    TestSupport::SaveArtifact(zip, "mixed");

    std::string bytes = TestSupport::ReadFileBytes(zip);
    std::vector<Header> central = ReadCentral(bytes);
    // The loop pairs record i with case i, which needs equal counts and records in the order of
    // the ZipAdd calls.
    ASSERT_EQ(std::size(cases), central.size());
    for (size_t i = 0; i < central.size(); ++i) {
        const Case& c = cases[i];
        const Header& r = central[i];
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(CString(c.stored), CString(r.name.c_str()));
        EXPECT_EQ(c.method, r.method);
        EXPECT_EQ(c.method == 8 ? 2 : 0, r.flags);
        EXPECT_EQ(Crc(c.content), r.crc);
        EXPECT_EQ(c.content.size(), r.uncompressed);
        if (c.method == 0) {
            EXPECT_EQ(c.content.size(), r.compressed);
        }
        // The central extra field is 4 bytes of tag and length, 1 flag byte and one 4-byte time, 9
        // in all. The local one holds three times: 4 + 1 + 12 = 17.
        EXPECT_EQ(9u, r.extra.size());
        // The local header was patched with the same values; no data descriptor.
        Header l = ReadLocal(bytes, r.localOffset);
        EXPECT_EQ(0x04034B50u, l.sig);
        EXPECT_EQ(r.flags, l.flags);
        EXPECT_EQ(0, l.flags & 8);
        EXPECT_EQ(r.crc, l.crc);
        EXPECT_EQ(r.compressed, l.compressed);
        EXPECT_EQ(r.uncompressed, l.uncompressed);
        EXPECT_EQ(17u, l.extra.size());
        // Entries must follow each other without gaps. The first name has 19 bytes, so the second
        // local header starts at 30 + 19 + 17 = 66 plus the compressed size of the first.
        if (i + 1 < central.size()) {
            EXPECT_EQ(central[i + 1].localOffset,
                      r.localOffset + 30 + r.name.size() + 17 + r.compressed);
        }
    }
    // Record 8 is ZERO.TVL; the CRC-32 of no data is 0.
    EXPECT_EQ(0u, central[8].crc);

    EXPECT_TRUE(UnzipTestPasses(zip));
    std::map<std::string, std::string> read = PythonRead(zip);
    EXPECT_EQ("exit=0", read["#status"]);
    for (const Case& c : cases)
        EXPECT_EQ(std::to_string(c.content.size()) + " " + Hex(c.content), read[Hex(c.stored)])
            << c.stored;
}

// Freezing the clock makes the stamps predictable; it has to happen before ZipAdd.
TEST_F(ZipWriterTest, MemoryEntriesTakeTheLocalClock) {
    __time64_t when = 0;
    ASSERT_TRUE(Clock::ParseLocal("2018-04-16 14:03:59", &when));
    Clock::Freeze(when);
    CZipHandle* h = ZipCreate(ProgramFile("clock.zip"));
    ASSERT_NE(nullptr, h);
    ASSERT_EQ(0u, ZipAdd(h, "word/document.xml", "<w/>", 4, ZIP_SOURCE_MEMORY));
    ASSERT_EQ(0u, ZipClose(h));

    std::string bytes = TestSupport::ReadFileBytes(OsFile("clock.zip"));
    Header r = ReadCentral(bytes).at(0);
    Header l = ReadLocal(bytes, 0);
    // The date is (2018 - 1980) * 512 + 4 * 32 + 16 = 19600 = 0x4C90. The time is 14 * 2048 + 3 *
    // 32 + 59 / 2 = 28797 = 0x707D; DOS time counts in steps of two seconds, so the odd second is
    // lost here and survives only in the Unix times.
    EXPECT_EQ(0x4C90, r.dosDate);
    EXPECT_EQ(0x707D, r.dosTime);
    EXPECT_EQ(r.dosDate, l.dosDate);
    EXPECT_EQ(r.dosTime, l.dosTime);
    EXPECT_EQ(0x80000000u, r.externalAttr);
    // The Unix times are the local wall clock counted as UTC, all three alike.
    struct tm t = {};
    // tm_year counts from 1900 and tm_mon from 0, so 118 and 3 mean April 2018. timegm applies no
    // time zone.
    t.tm_year = 118, t.tm_mon = 3, t.tm_mday = 16, t.tm_hour = 14, t.tm_min = 3, t.tm_sec = 59;
    DWORD wall = static_cast<DWORD>(timegm(&t));
    // The explicit length is needed because the literal contains a zero byte. The length field
    // says 5, one flag byte and one time, although the flag byte 7 announces three times; only the
    // local header holds them all.
    EXPECT_EQ(std::string("UT\x05\x00\x07", 5), r.extra.substr(0, 5));
    EXPECT_EQ(wall, Get32(r.extra, 5));
    EXPECT_EQ(std::string("UT\x0D\x00\x07", 5), l.extra.substr(0, 5));
    // The three times follow the 4-byte header and the flag byte, 4 bytes apart.
    for (size_t at : {5, 9, 13})
        EXPECT_EQ(wall, Get32(l.extra, at));
    EXPECT_TRUE(UnzipTestPasses(OsFile("clock.zip")));
    TestSupport::SaveArtifact(OsFile("clock.zip"), "clock");
}

TEST_F(ZipWriterTest, FileEntriesKeepTheFileTimeAndWriteProtection) {
    // 2019-12-31 23:59:58 UTC, which is already 2020 in Tokyo: the DOS time stays UTC.
    const time_t mtime = 1577836798;
    for (const char* name : {"RW.BLD", "RO.BLD"}) {
        TestSupport::WriteFileBytes(OsFile(name), "data");
        // Set after the content is written, because writing would move the modification time
        // again.
        struct timeval tv[2] = {{mtime, 0}, {mtime, 0}};
        ASSERT_EQ(0, utimes(OsFile(name).c_str(), tv));
    }
    chmod(OsFile("RO.BLD").c_str(), 0444);

    CZipHandle* h = ZipCreate(ProgramFile("files.zip"));
    ASSERT_NE(nullptr, h);
    ASSERT_EQ(0u, ZipAdd(h, "RW.BLD", (LPCSTR)ProgramFile("RW.BLD"), 0, ZIP_SOURCE_FILE));
    ASSERT_EQ(0u, ZipAdd(h, "RO.BLD", (LPCSTR)ProgramFile("RO.BLD"), 0, ZIP_SOURCE_FILE));
    ASSERT_EQ(0u, ZipClose(h));

    std::vector<Header> r = ReadCentral(TestSupport::ReadFileBytes(OsFile("files.zip")));
    ASSERT_EQ(2u, r.size());
    for (const Header& e : r) {
        // 58 seconds is even, so 58 / 2 = 29 loses nothing and the DOS time matches the file time
        // exactly.
        EXPECT_EQ((2019 - 1980) * 512 + 12 * 32 + 31, e.dosDate);
        EXPECT_EQ(23 * 2048 + 59 * 32 + 29, e.dosTime);
        EXPECT_EQ(static_cast<DWORD>(mtime), Get32(e.extra, 5));
    }
    // The high half is a Unix mode, 0x8180 for a regular file with 0600 and 0x8100 for one with
    // 0400. The low byte holds the DOS attributes: 0x20 is archive, and 0x01 adds read-only. The
    // 0444 of RO.BLD shows up as owner read alone.
    EXPECT_EQ(0x81800020u, r[0].externalAttr);
    EXPECT_EQ(0x81000021u, r[1].externalAttr);
    EXPECT_TRUE(UnzipTestPasses(OsFile("files.zip")));
    TestSupport::SaveArtifact(OsFile("files.zip"), "files");
}

TEST_F(ZipWriterTest, BadCallsReturnTheirCodeAndWriteNothing) {
    EXPECT_EQ(nullptr, ZipCreate(ProgramFile("missing\\out.zip")));
    EXPECT_EQ(0x200u, ZipGetLastError());

    // A handle of the wrong kind has its own code, 0x80000, distinct from the 0x10000 for a null
    // handle.
    CZipHandle reader;
    reader.kind = CZipHandle::kindReader;
    EXPECT_EQ(0x10000u, ZipAdd(nullptr, "a.xml", "x", 1, ZIP_SOURCE_MEMORY));
    EXPECT_EQ(0x10000u, ZipGetLastError());
    EXPECT_EQ(0x80000u, ZipAdd(&reader, "a.xml", "x", 1, ZIP_SOURCE_MEMORY));
    EXPECT_EQ(0x80000u, ZipGetLastError());
    EXPECT_EQ(0x10000u, ZipClose(nullptr));
    EXPECT_EQ(0x80000u, ZipClose(&reader));

    mkdir(OsFile("DIR.BLD").c_str(), 0700);
    // kMaxName itself is already too long: 260 bytes are refused, and 259, tried after the loop,
    // are accepted.
    const std::string longName(CZipWriter::kMaxName, 'n');
    const std::string longestName(CZipWriter::kMaxName - 1, 'n');
    struct Bad {
        const char* what;
        const char* name;
        const void* source;
        UINT length;
        int kind;
        UINT code;
    };
    // Named variables, because the table keeps bare pointers to their text; temporaries would be
    // gone before the loop runs.
    const CString missing = ProgramFile("NONE.BLD");
    const CString dir = ProgramFile("DIR.BLD");
    const Bad bad[] = {
        {"empty name", "", "x", 1, ZIP_SOURCE_MEMORY, 0x10000},
        {"null name", nullptr, "x", 1, ZIP_SOURCE_MEMORY, 0x10000},
        {"name of 260 bytes", longName.c_str(), "x", 1, ZIP_SOURCE_MEMORY, 0x10000},
        {"zero length", "a.xml", "x", 0, ZIP_SOURCE_MEMORY, 0x10000},
        {"null block", "a.xml", nullptr, 1, ZIP_SOURCE_MEMORY, 0x10000},
        {"unknown kind", "a.xml", "x", 1, 4, 0x10000},
        {"null path", "a.BLD", nullptr, 0, ZIP_SOURCE_FILE, 0x10000},
        {"missing file", "a.BLD", (LPCSTR)missing, 0, ZIP_SOURCE_FILE, 0x200},
        {"folder", "a.BLD", (LPCSTR)dir, 0, ZIP_SOURCE_FILE, 0x200},
    };
    CZipHandle* h = ZipCreate(ProgramFile("bad.zip"));
    ASSERT_NE(nullptr, h);
    // A successful ZipCreate clears the code left by the failed calls above.
    EXPECT_EQ(0u, ZipGetLastError());
    for (const Bad& b : bad) {
        EXPECT_EQ(b.code, ZipAdd(h, b.name, b.source, b.length, b.kind)) << b.what;
        EXPECT_EQ(b.code, ZipGetLastError()) << b.what;
        // A refused entry must not leave even part of a local header behind, and the handle must
        // stay usable for the good entry after the loop.
        EXPECT_EQ(0, TestSupport::ReadFileBytes(OsFile("bad.zip")).size()) << b.what;
    }
    EXPECT_EQ(0u, ZipAdd(h, longestName.c_str(), "x", 1, ZIP_SOURCE_MEMORY));
    EXPECT_EQ(0u, ZipClose(h));
    EXPECT_EQ(0u, ZipGetLastError());
    std::vector<Header> r = ReadCentral(TestSupport::ReadFileBytes(OsFile("bad.zip")));
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ(longestName, r[0].name);
    EXPECT_TRUE(UnzipTestPasses(OsFile("bad.zip")));
    TestSupport::SaveArtifact(OsFile("bad.zip"), "bad-calls");
}

TEST_F(ZipWriterTest, ArchiveIsHeldWhileOpenAndSourcesMustBeFree) {
    TestSupport::WriteFileBytes(OsFile("HELD.TVL"), "held");
    CFile holder;
    // holder stays open to the end of the test, so its exclusive hold is in force when ZipAdd
    // tries to open the same file.
    ASSERT_TRUE(holder.Open(ProgramFile("HELD.TVL"), CFile::modeReadWrite | CFile::shareExclusive));
    CZipHandle* h = ZipCreate(ProgramFile("held.zip"));
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(0x200u, ZipAdd(h, "HELD.TVL", (LPCSTR)ProgramFile("HELD.TVL"), 0, ZIP_SOURCE_FILE));

    CFile reader;
    CFileException error;
    EXPECT_FALSE(
        reader.Open(ProgramFile("held.zip"), CFile::modeRead | CFile::shareDenyNone, &error));
    EXPECT_EQ(CFileException::sharingViolation, error.m_cause);
    // A second ZipCreate on the open archive must fail as well, leaving the first handle able to
    // close normally.
    EXPECT_EQ(nullptr, ZipCreate(ProgramFile("held.zip")));
    EXPECT_EQ(0x200u, ZipGetLastError());
    EXPECT_EQ(0u, ZipClose(h));
    EXPECT_TRUE(reader.Open(ProgramFile("held.zip"), CFile::modeRead | CFile::shareDenyNone));
    // 22 bytes is the end record alone: the refused source left nothing in the archive.
    EXPECT_EQ(22u, reader.GetLength());
}

// A full disk is reported, by the entry and by the close, never as a finished archive.
TEST_F(ZipWriterTest, WriteFailuresAreReported) {
    // On Linux /dev/full can be opened, but each write to it fails with "no space left", so
    // ZipCreate succeeds and the error first shows in ZipAdd.
    CZipHandle* h = ZipCreate("\\dev\\full");
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(0x400u, ZipAdd(h, "a.xml", "<a/>", 4, ZIP_SOURCE_MEMORY));
    EXPECT_EQ(0x400u, ZipClose(h));
    EXPECT_EQ(0x400u, ZipGetLastError());
}

// Past 65,535 entries the end record cannot count them: ZIP64 records carry the count.
TEST_F(ZipWriterTest, MoreThan65535EntriesStayReadable) {
    // 65,535 is the largest value of the 16-bit count. ReadCentral cannot follow ZIP64 records, so
    // this test relies on unzip and Python alone.
    const int count = 65535 + 10;
    CZipHandle* h = ZipCreate(ProgramFile("many.zip"));
    ASSERT_NE(nullptr, h);
    for (int i = 0; i < count; ++i) {
        std::string name = "d/" + std::to_string(i) + ".TVL";
        std::string data = "tenancy " + std::to_string(i);
        ASSERT_EQ(0u, ZipAdd(h, name.c_str(), data.data(), static_cast<UINT>(data.size()),
                             ZIP_SOURCE_MEMORY));
    }
    ASSERT_EQ(0u, ZipClose(h));
    const std::string zip = OsFile("many.zip");
    EXPECT_TRUE(UnzipTestPasses(zip));
    std::map<std::string, std::string> read = PythonRead(zip);
    EXPECT_EQ("exit=0", read["#status"]);
    // One more than the entries, for "#status". As equal names would share a key, the size also
    // proves that each name is present once.
    EXPECT_EQ(static_cast<size_t>(count) + 1, read.size());
    // The first and last entries and the two on either side of the limit: index 65534 is entry
    // number 65,535.
    for (int i : {0, 65534, 65535, count - 1}) {
        std::string data = "tenancy " + std::to_string(i);
        EXPECT_EQ(std::to_string(data.size()) + " " + Hex(data),
                  read[Hex("d/" + std::to_string(i) + ".TVL")]);
    }
    TestSupport::SaveArtifact(zip, "many-entries");
}

// A file over 4 GiB (sparse, so it costs no disk space itself) is stored, as its name ends
// in ".gz": its sizes and the offset of the entry after it need ZIP64 fields.
TEST_F(ZipWriterTest, ArchiveOver4GiBStaysReadable) {
    // The archive itself takes 4 GiB of real disk for a moment.
    struct statvfs fs;
    // Free space is blocks times block size, widened first so that the product cannot overflow. If
    // statvfs itself fails, the test runs anyway.
    if (statvfs(TestSupport::TempDir().c_str(), &fs) == 0 &&
        static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < (6ULL << 30))
        GTEST_SKIP() << "less than 6 GiB free for the 4 GiB archive";
    // Widened before the shift, as an int cannot hold 1 << 32. The size is 4294971392, just past
    // the 4294967295 that a 32-bit field can hold.
    const off_t size = (off_t(1) << 32) + 4096;
    const std::string tail = "end of a very large file";
    {
        int fd = ::open(OsFile("BIG.GZ").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(0, ftruncate(fd, size));
        // The write ends exactly at size, so it fills the last bytes of the hole without making
        // the file longer.
        ASSERT_EQ(static_cast<ssize_t>(tail.size()),
                  pwrite(fd, tail.data(), tail.size(), size - static_cast<off_t>(tail.size())));
        ::close(fd);
    }
    CZipHandle* h = ZipCreate(ProgramFile("big.zip"));
    ASSERT_NE(nullptr, h);
    ASSERT_EQ(0u, ZipAdd(h, "small.xml", "<a/>", 4, ZIP_SOURCE_MEMORY));
    ASSERT_EQ(0u, ZipAdd(h, "BIG.GZ", (LPCSTR)ProgramFile("BIG.GZ"), 0, ZIP_SOURCE_FILE));
    // This entry starts beyond 4 GiB, so reading it back proves that its offset was recorded in
    // full.
    ASSERT_EQ(0u, ZipAdd(h, "after.xml", "<b/>", 4, ZIP_SOURCE_MEMORY));
    ASSERT_EQ(0u, ZipClose(h));
    unlink(OsFile("BIG.GZ").c_str());

    const std::string zip = OsFile("big.zip");
    EXPECT_TRUE(UnzipTestPasses(zip));
    // Asks for CRCs instead of contents: as hex, the big entry alone would come to more than 8 GiB
    // of text.
    std::map<std::string, std::string> read = PythonRead(zip, false);
    EXPECT_EQ("exit=0", read["#status"]);
    char crc[16];
    snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(Crc("<b/>")));
    EXPECT_EQ(std::string("4 ") + crc, read[Hex("after.xml")]);
    // The value is "size crc"; only the part before the space is compared.
    EXPECT_EQ(std::to_string(size), read[Hex("BIG.GZ")].substr(0, read[Hex("BIG.GZ")].find(' ')));
    // The big archive is not kept as an artifact; the file would be 4 GiB.
    unlink(zip.c_str());
}

} // namespace
