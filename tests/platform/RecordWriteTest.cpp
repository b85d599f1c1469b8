#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include "platform/io/RecordWrite.h"
#include "platform/io/Archive.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TestEnvironment.h"

using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

namespace {

// A record shaped like the real ones: version byte, flag word, a text.
class CNote : public CObject {
public:
    BYTE m_nVersion = 1;
    DWORD m_dwFlags = 0;
    CString m_strText;
    BOOL m_bFailStore = FALSE;

    explicit CNote(const CString& text = CString()) : m_strText(text) {}
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_nVersion << m_dwFlags;
            if (m_bFailStore)
                AfxThrowArchiveException(CArchiveException::genericException);
            ar << m_strText;
        } else {
            ar >> m_nVersion >> m_dwFlags >> m_strText;
        }
    }
};

std::string ImageOf(const CString& text) {
    return ArchiveBytes().Byte(1).Dword(0).Str(text).bytes();
}

// A file whose writes end the process after nAllowed more bytes, as a kill in the middle
// of a save would (nothing after that point runs: no destructor, no clean-up).
class CDyingFile : public CFile {
public:
    explicit CDyingFile(UINT nAllowed) : m_nAllowed(nAllowed) {}
    void Write(const void* lpBuf, UINT nCount) override {
        if (nCount > m_nAllowed) {
            CFile::Write(lpBuf, m_nAllowed);
            _exit(0);
        }
        m_nAllowed -= nCount;
        CFile::Write(lpBuf, nCount);
    }

private:
    UINT m_nAllowed;
};

bool Exists(const std::string& osPath) {
    struct stat st;
    return stat(osPath.c_str(), &st) == 0;
}

int RunChild(const std::function<int()>& body) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

const UINT kWriteFlags = CFile::modeWrite | CFile::shareDenyWrite;
const UINT kCreateFlags =
    CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyWrite;

class RecordWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_osDir = TestSupport::MakeTempSubdir("records");
        m_osFile = m_osDir + "/5F3A1C2B.TVL";
        m_osCopy = m_osFile + ".new";
        m_path = ProgramPath(m_osDir) + "\\5F3A1C2B.TVL";
    }

    // Saves through a fresh lock, as an unlock does.
    void Save(const CString& text) {
        CFile file;
        ASSERT_TRUE(OpenRecordForWrite(file, m_path, kCreateFlags));
        CNote note(text);
        WriteRecord(file, note);
        file.Close();
    }

    CString Load() {
        CRecordReader reader;
        EXPECT_TRUE(reader.Open(m_path));
        CNote note;
        CArchive ar(reader.GetFile(), CArchive::load);
        note.Serialize(ar);
        ar.Close();
        return note.m_strText;
    }

    // A save killed after nAllowed bytes of its in-place write.
    void SaveAndDie(const CString& text, UINT nAllowed) {
        int rc = RunChild([&] {
            CDyingFile file(nAllowed);
            if (!OpenRecordForWrite(file, m_path, kWriteFlags))
                return 1;
            CNote note(text);
            WriteRecord(file, note);
            return 2; // not reached: the write dies
        });
        ASSERT_EQ(0, rc);
    }

    std::string m_osDir, m_osFile, m_osCopy;
    CString m_path;
};

} // namespace

TEST_F(RecordWriteTest, WritesInPlaceAndLeavesNoCopyNorAnOlderTail) {
    const CString longText(std::string(40, 'L').c_str());
    Save(longText);
    EXPECT_EQ(ToHex(ImageOf(longText)), ToHex(ReadFileBytes(m_osFile)));

    // A shorter record leaves nothing of the older one behind it: an emptied tenancy keeps
    // no text of the last tenant past its end.
    Save("短い");
    EXPECT_EQ(ToHex(ImageOf("短い")), ToHex(ReadFileBytes(m_osFile)));
    EXPECT_EQ(CString("短い"), Load());
    EXPECT_FALSE(Exists(m_osCopy));

    // A longer one grows the file.
    const CString longer(std::string(60, 'M').c_str());
    Save(longer);
    EXPECT_EQ(ToHex(ImageOf(longer)), ToHex(ReadFileBytes(m_osFile)));
    EXPECT_FALSE(Exists(m_osCopy));
}

TEST_F(RecordWriteTest, ASaveKilledInPlaceIsFinishedByTheNextWriter) {
    Save("古い記録の本文です");
    std::string oldBytes = ReadFileBytes(m_osFile);
    SaveAndDie("新しい記録", 5);

    // The file is now a mixture of both records; the copy holds the whole new image with
    // its trailer: length (64 bits), CRC-32, "REDO".
    std::string newImage = ImageOf("新しい記録");
    std::string onDisk = ReadFileBytes(m_osFile);
    EXPECT_EQ(newImage.substr(0, 5), onDisk.substr(0, 5));
    EXPECT_EQ(oldBytes.substr(5), onDisk.substr(5));
    DWORD crc = static_cast<DWORD>(
        crc32(0, reinterpret_cast<const Bytef*>(newImage.data()), newImage.size()));
    std::string trailer =
        ArchiveBytes().Int64(static_cast<LONGLONG>(newImage.size())).Dword(crc).Raw("REDO").bytes();
    EXPECT_EQ(ToHex(newImage + trailer), ToHex(ReadFileBytes(m_osCopy)));
    TestSupport::SaveArtifact(m_osCopy, "redo-copy");

    // Readers already see the new record, not the mixture.
    EXPECT_EQ(CString("新しい記録"), Load());

    // The next writer finishes the write as soon as it holds the lock.
    CFile file;
    ASSERT_TRUE(OpenRecordForWrite(file, m_path, kWriteFlags));
    EXPECT_EQ(0u, file.GetPosition());
    ASSERT_LT(newImage.size(), oldBytes.size());
    EXPECT_EQ(ToHex(newImage), ToHex(ReadFileBytes(m_osFile))) << "nothing of the old record left";
    EXPECT_FALSE(Exists(m_osCopy));
    file.Close();
    EXPECT_EQ(CString("新しい記録"), Load());
}

TEST_F(RecordWriteTest, AnIncompleteCopyIsRemovedAndTheOldRecordKept) {
    Save("元の記録");
    std::string oldBytes = ReadFileBytes(m_osFile);
    // Killed before the first in-place byte: a complete copy, an untouched file. Each case
    // then damages the copy the way a kill while writing it would leave it.
    SaveAndDie("書きかけ", 0);
    ASSERT_EQ(oldBytes, ReadFileBytes(m_osFile));
    const std::string complete = ReadFileBytes(m_osCopy);
    ASSERT_GT(complete.size(), 16u);

    struct Case {
        const char* name;
        std::function<std::string(std::string)> damage;
    } cases[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"image cut short", [](std::string s) { return s.substr(0, 6); }},
        {"last trailer byte missing", [](std::string s) { return s.substr(0, s.size() - 1); }},
        {"image byte unwritten",
         [](std::string s) {
             s[7] = '\0';
             return s;
         }},
        {"stray bytes after the trailer", [](std::string s) { return s + "REDO"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(m_osCopy, c.damage(complete));
        EXPECT_EQ(CString("元の記録"), Load()); // readers ignore it
        CFile file;
        ASSERT_TRUE(OpenRecordForWrite(file, m_path, kWriteFlags));
        file.Close();
        EXPECT_FALSE(Exists(m_osCopy));
        EXPECT_EQ(ToHex(oldBytes), ToHex(ReadFileBytes(m_osFile)));
    }
}

TEST_F(RecordWriteTest, ARecordThatFailsToSerialiseWritesNothing) {
    Save("そのまま");
    std::string before = ReadFileBytes(m_osFile);
    CFile file;
    ASSERT_TRUE(OpenRecordForWrite(file, m_path, kWriteFlags));
    CNote broken("壊れた");
    broken.m_bFailStore = TRUE;
    try {
        WriteRecord(file, broken);
        ADD_FAILURE() << "no exception";
    } catch (CArchiveException* e) {
        e->Delete();
    }
    file.Close();
    EXPECT_EQ(before, ReadFileBytes(m_osFile));
    EXPECT_FALSE(Exists(m_osCopy));
}

TEST_F(RecordWriteTest, TheHeldLockSerialisesWritersAndShieldsTheCopy) {
    Save("最初");
    int toChild[2], toParent[2];
    ASSERT_EQ(0, pipe(toChild));
    ASSERT_EQ(0, pipe(toParent));

    // The parent holds the lock and stops in the middle of its save, its copy complete and
    // the file half written. The child is a second writer.
    pid_t pid = fork();
    if (pid == 0) {
        char go;
        if (read(toChild[0], &go, 1) != 1)
            _exit(10);
        CFile second;
        CFileException e;
        // Refused while the parent writes; its copy must be left alone.
        if (OpenRecordForWrite(second, m_path, kWriteFlags, &e))
            _exit(11);
        if (e.m_cause != CFileException::sharingViolation)
            _exit(12);
        if (!Exists(m_osCopy))
            _exit(13);
        if (write(toParent[1], "r", 1) != 1)
            _exit(14);
        // Once the parent lets go, the child's own save goes through.
        for (int i = 0; i < 500 && !OpenRecordForWrite(second, m_path, kWriteFlags, &e); ++i)
            usleep(10000);
        if (!second.IsOpen())
            _exit(15);
        CNote note("二番目");
        WriteRecord(second, note);
        second.Close();
        _exit(0);
    }

    class CPausingFile : public CFile {
    public:
        int m_signal = -1, m_wait = -1;
        void Write(const void* lpBuf, UINT nCount) override {
            CFile::Write(lpBuf, 3);
            char c;
            ASSERT_EQ(1, write(m_signal, "g", 1));
            ASSERT_EQ(1, read(m_wait, &c, 1));
            CFile::Write(static_cast<const BYTE*>(lpBuf) + 3, nCount - 3);
        }
    } first;
    first.m_signal = toChild[1];
    first.m_wait = toParent[0];
    ASSERT_TRUE(OpenRecordForWrite(first, m_path, kWriteFlags));
    CNote note("一番目の保存");
    WriteRecord(first, note);
    EXPECT_EQ(CString("一番目の保存"), Load());
    first.Close();

    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(CString("二番目"), Load());
    EXPECT_FALSE(Exists(m_osCopy));
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        close(fd);
}

// A record keeps the time stamp of the file it was read from, and a later save by another
// PC must not lend it a newer one: that newer stamp would hide the save from the next check.
TEST_F(RecordWriteTest, TheReaderGivesTheStatusOfTheBytesItRead) {
    Save("first");
    struct timespec old[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, m_osFile.c_str(), old, 0));

    CRecordReader reader;
    ASSERT_TRUE(reader.Open(m_path));
    Save("second, saved while the first is being loaded");
    struct timespec later[2] = {{0, UTIME_OMIT}, {1700000500, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, m_osFile.c_str(), later, 0));

    CFileStatus status;
    ASSERT_TRUE(reader.GetFile()->GetStatus(status));
    EXPECT_EQ(1700000000, status.m_mtime.GetTime());
    EXPECT_EQ(ImageOf("first").size(), status.m_size);
    EXPECT_EQ(ImageOf("first").size(), reader.GetFile()->GetLength());
    // The name is the one the file was opened by, as the open file's own status gives it.
    CFile file;
    ASSERT_TRUE(file.Open(m_path, CFile::modeRead | CFile::shareDenyNone));
    CFileStatus fresh;
    ASSERT_TRUE(file.GetStatus(fresh));
    EXPECT_STREQ(fresh.m_szFullName, status.m_szFullName);
    EXPECT_EQ(1700000500, fresh.m_mtime.GetTime());
    reader.Close();
    EXPECT_FALSE(reader.GetFile()->GetStatus(status));
}

// ---- several files written as one group ----

namespace {

class RecordWriteBatchTest : public RecordWriteTest {
protected:
    static constexpr int kFiles = 3;
    void SetUp() override {
        RecordWriteTest::SetUp();
        for (int i = 0; i < kFiles; ++i) {
            CString name;
            name.Format("5F3A1C3%d.TVL", i);
            m_paths[i] = ProgramPath(m_osDir) + "\\" + name;
            m_osFiles[i] = m_osDir + "/" + std::string((LPCSTR)name);
            CFile file;
            ASSERT_TRUE(OpenRecordForWrite(file, m_paths[i], kCreateFlags));
            CNote note(OldText(i));
            WriteRecord(file, note);
            file.Close();
        }
    }
    static CString OldText(int i) {
        CString text;
        text.Format("古い記録%dの、新しいものより長い本文", i);
        return text;
    }
    static CString NewText(int i) {
        CString text;
        text.Format("新%d", i);
        return text;
    }
    CString LoadFile(int i) {
        CRecordReader reader;
        EXPECT_TRUE(reader.Open(m_paths[i]));
        CNote note;
        CArchive ar(reader.GetFile(), CArchive::load);
        note.Serialize(ar);
        ar.Close();
        return note.m_strText;
    }
    // Every file opened for writing and its new image added: what a caller holding the
    // records' edit locks does. The batch writes through `files`.
    template <class FileType>
    void Fill(CRecordWriteBatch& batch, FileType (&files)[kFiles]) {
        for (int i = 0; i < kFiles; ++i) {
            ASSERT_TRUE(OpenRecordForWrite(files[i], m_paths[i], kWriteFlags));
            CNote note(NewText(i));
            batch.Add(files[i], RecordImage(note));
        }
    }

    CString m_paths[kFiles];
    std::string m_osFiles[kFiles];
};

// Ends the process at the nth call (counting from 1) of one step of the write.
int g_nKillStep = -1;
int g_nKillAt = 0;
void KillAtStep(LPCSTR, int nStep) {
    if (nStep == g_nKillStep && --g_nKillAt == 0)
        _exit(0);
}

} // namespace

TEST_F(RecordWriteBatchTest, WritesEveryFileInPlaceAndLeavesNoCopies) {
    CRecordWriteBatch batch;
    CFile files[kFiles];
    Fill(batch, files);
    EXPECT_EQ(kFiles, batch.Commit());
    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(batch.GetError(i).IsEmpty());
        EXPECT_TRUE(files[i].IsOpen()); // the locks stay the caller's
        files[i].Close();
        EXPECT_EQ(NewText(i), LoadFile(i));
        // In place, and nothing of the longer old record left after the new one.
        ASSERT_LT(ImageOf(NewText(i)).size(), ImageOf(OldText(i)).size());
        EXPECT_EQ(ToHex(ImageOf(NewText(i))), ToHex(ReadFileBytes(m_osFiles[i])));
        EXPECT_FALSE(Exists(m_osFiles[i] + ".new"));
    }
}

// A kill at any step of any file leaves each file with its old record or its new one; once
// the copies are all whole (the first file's copy made step), every file comes out new.
TEST_F(RecordWriteBatchTest, AKillAnywhereLeavesEachFileOldOrNewAndTheNextWriterFinishes) {
    struct Case {
        int nStep, nAt;
        int nNewAfter; // files that come out new once finished
    } cases[] = {
        {recordWriteStarting, 1, 0}, {recordWriteStarting, 2, 1}, {recordWriteStarting, 3, 2},
        {recordWriteCopyMade, 1, 3}, {recordWriteCopyMade, 3, 3}, {recordWriteDone, 1, 3},
        {recordWriteDone, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.nStep << " call " << c.nAt);
        SetUp(); // the old records again
        int rc = RunChild([&] {
            g_nKillStep = c.nStep;
            g_nKillAt = c.nAt;
            g_pfnRecordWriteStep = KillAtStep;
            CRecordWriteBatch batch;
            CFile files[kFiles];
            Fill(batch, files);
            batch.Commit();
            return 2; // not reached
        });
        ASSERT_EQ(0, rc);
        for (int i = 0; i < kFiles; ++i) {
            SCOPED_TRACE(i);
            // Readers already see what the next writer will make of it.
            CString expected = i < c.nNewAfter ? NewText(i) : OldText(i);
            EXPECT_EQ(expected, LoadFile(i));
            CFile file;
            ASSERT_TRUE(OpenRecordForWrite(file, m_paths[i], kWriteFlags));
            file.Close();
            EXPECT_FALSE(Exists(m_osFiles[i] + ".new"));
            EXPECT_EQ(expected, LoadFile(i));
        }
    }
}

// Killed in the middle of the second file's in-place write: the first file is written, the
// second a mixture on the disk, the third untouched, and all three copies whole.
TEST_F(RecordWriteBatchTest, AKillInTheMiddleOfAnInPlaceWriteIsFinishedFromItsCopy) {
    int rc = RunChild([&] {
        CRecordWriteBatch batch;
        CFile first, third;
        CDyingFile second(6);
        if (!OpenRecordForWrite(first, m_paths[0], kWriteFlags) ||
            !OpenRecordForWrite(second, m_paths[1], kWriteFlags) ||
            !OpenRecordForWrite(third, m_paths[2], kWriteFlags))
            return 1;
        CNote a(NewText(0)), b(NewText(1)), c(NewText(2));
        batch.Add(first, RecordImage(a));
        batch.Add(second, RecordImage(b));
        batch.Add(third, RecordImage(c));
        batch.Commit();
        return 2;
    });
    ASSERT_EQ(0, rc);
    EXPECT_NE(ImageOf(OldText(1)), ReadFileBytes(m_osFiles[1]));
    EXPECT_EQ(ImageOf(OldText(2)), ReadFileBytes(m_osFiles[2]));
    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Exists(m_osFiles[i] + ".new"));
        EXPECT_EQ(NewText(i), LoadFile(i));
        CFile file;
        ASSERT_TRUE(OpenRecordForWrite(file, m_paths[i], kWriteFlags));
        file.Close();
        EXPECT_EQ(NewText(i), LoadFile(i));
    }
}

// The copies of a group are one file on the disk under every copy name, and each name
// gives back its own file's image: readers take it while the files are not yet written.
TEST_F(RecordWriteBatchTest, EveryCopyNameOfTheGroupGivesItsOwnImage) {
    using Self = std::remove_pointer_t<decltype(this)>;
    static Self* s_pTest;
    static int s_nChecks;
    s_pTest = this;
    s_nChecks = 0;
    g_pfnRecordWriteStep = [](LPCSTR, int nStep) {
        if (nStep != recordWriteCopyMade || s_nChecks++ > 0)
            return;
        struct stat first;
        ASSERT_EQ(0, stat((s_pTest->m_osFiles[0] + ".new").c_str(), &first));
        EXPECT_EQ(static_cast<nlink_t>(kFiles), first.st_nlink);
        for (int i = 0; i < kFiles; ++i) {
            SCOPED_TRACE(i);
            struct stat st;
            ASSERT_EQ(0, stat((s_pTest->m_osFiles[i] + ".new").c_str(), &st));
            EXPECT_EQ(first.st_ino, st.st_ino);
            EXPECT_EQ(ImageOf(OldText(i)), ReadFileBytes(s_pTest->m_osFiles[i]));
            EXPECT_EQ(NewText(i), s_pTest->LoadFile(i));
        }
    };
    CRecordWriteBatch batch;
    CFile files[kFiles];
    Fill(batch, files);
    EXPECT_EQ(kFiles, batch.Commit());
    g_pfnRecordWriteStep = nullptr;
    EXPECT_EQ(kFiles, s_nChecks); // the check above ran at the first of them
    for (int i = 0; i < kFiles; ++i) {
        files[i].Close();
        EXPECT_EQ(NewText(i), LoadFile(i));
        EXPECT_FALSE(Exists(m_osFiles[i] + ".new"));
    }
}

// What a crash before the group copy reached the disk can leave of it: the copy cut at any
// length or with any byte spoilt. Every file then comes out old or new, never a mixture,
// the files whose entries were whole come out new in the order they were added, and the
// next writer leaves the same.
TEST_F(RecordWriteBatchTest, ACutOrSpoiltGroupCopyGivesEachFileItsOldOrNewRecord) {
    int rc = RunChild([&] {
        g_nKillStep = recordWriteCopyMade;
        g_nKillAt = 1;
        g_pfnRecordWriteStep = KillAtStep;
        CRecordWriteBatch batch;
        CFile files[kFiles];
        Fill(batch, files);
        batch.Commit();
        return 2;
    });
    ASSERT_EQ(0, rc);
    const std::string group = ReadFileBytes(m_osFiles[0] + ".new");
    ASSERT_FALSE(group.empty());
    struct Case {
        size_t nLength; // the copy cut to this many bytes
        int nSpoilt;    // or, with nLength its whole size, this byte changed
    };
    std::vector<Case> cases;
    for (size_t n = 0; n <= group.size(); ++n)
        cases.push_back({n, -1});
    for (size_t k = 0; k < group.size(); ++k)
        cases.push_back({group.size(), static_cast<int>(k)});
    int nAllNew = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.nLength << " spoilt " << c.nSpoilt);
        std::string copy = group.substr(0, c.nLength);
        if (c.nSpoilt >= 0)
            copy[static_cast<size_t>(c.nSpoilt)] ^= 0x5A;
        for (int i = 0; i < kFiles; ++i) {
            WriteFileBytes(m_osFiles[i], ImageOf(OldText(i)));
            unlink((m_osFiles[i] + ".new").c_str());
        }
        WriteFileBytes(m_osFiles[0] + ".new", copy);
        for (int i = 1; i < kFiles; ++i)
            ASSERT_EQ(0, link((m_osFiles[0] + ".new").c_str(), (m_osFiles[i] + ".new").c_str()));
        bool bEarlierNew = true;
        int nNew = 0;
        for (int i = 0; i < kFiles; ++i) {
            SCOPED_TRACE(i);
            const CString read = LoadFile(i);
            const bool bNew = read == NewText(i);
            EXPECT_TRUE(bNew || read == OldText(i)) << read;
            // A cut leaves whole only the entries before it.
            if (c.nSpoilt < 0) {
                EXPECT_TRUE(bEarlierNew || !bNew);
                bEarlierNew = bNew;
            }
            nNew += bNew;
            CFile file;
            ASSERT_TRUE(OpenRecordForWrite(file, m_paths[i], kWriteFlags));
            file.Close();
            EXPECT_FALSE(Exists(m_osFiles[i] + ".new"));
            EXPECT_EQ(read, LoadFile(i));
        }
        nAllNew += nNew == kFiles;
    }
    // Only the whole, unspoilt copy, and spoilt bytes that no entry reads (the padding
    // of none: every byte counts), give every file its new record.
    EXPECT_EQ(1, nAllNew);
}

// One file failing does not hold the others back; it is left as a single write failing at
// the same point would leave it.
TEST_F(RecordWriteBatchTest, AFileThatFailsIsReportedAndTheOthersWritten) {
    struct Case {
        int nStep;
        bool bCopyStays;
    } cases[] = {{recordWriteStarting, false}, {recordWriteCopyMade, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nStep);
        SetUp();
        static std::string s_failing;
        static int s_nStep;
        s_failing = m_osFiles[1].substr(m_osFiles[1].rfind('/') + 1);
        s_nStep = c.nStep;
        g_pfnRecordWriteStep = [](LPCSTR lpszPath, int nStep) {
            std::string path = lpszPath;
            if (nStep == s_nStep && path.size() > s_failing.size() &&
                path.substr(path.size() - s_failing.size()) == s_failing)
                AfxThrowFileException(CFileException::diskFull, 28, lpszPath);
        };
        CRecordWriteBatch batch;
        CFile files[kFiles];
        Fill(batch, files);
        EXPECT_EQ(kFiles - 1, batch.Commit());
        g_pfnRecordWriteStep = nullptr;
        EXPECT_TRUE(batch.GetError(0).IsEmpty());
        EXPECT_FALSE(batch.GetError(1).IsEmpty());
        EXPECT_TRUE(batch.GetError(2).IsEmpty());
        for (CFile& file : files)
            file.Close();
        EXPECT_EQ(NewText(0), LoadFile(0));
        EXPECT_EQ(NewText(2), LoadFile(2));
        EXPECT_EQ(ImageOf(OldText(1)), ReadFileBytes(m_osFiles[1]));
        EXPECT_EQ(c.bCopyStays, Exists(m_osFiles[1] + ".new"));
        // A whole copy is the write: readers and the next writer take it.
        CString expected = c.bCopyStays ? NewText(1) : OldText(1);
        EXPECT_EQ(expected, LoadFile(1));
        CFile file;
        ASSERT_TRUE(OpenRecordForWrite(file, m_paths[1], kWriteFlags));
        file.Close();
        EXPECT_EQ(expected, LoadFile(1));
    }
}

// ---- files read ahead of their loads ----

namespace {

CString NoteText(int n) {
    CString text;
    text.Format("入居者%d", n);
    return text;
}

class RecordReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override { m_osDir = TestSupport::MakeTempSubdir("readahead"); }

    CString PathOf(int n) const {
        CString name;
        name.Format("\\%08X.TVL", 0x70000000 + n);
        return ProgramPath(m_osDir) + name;
    }
    void Save(int n, const CString& text) {
        CFile file;
        ASSERT_TRUE(OpenRecordForWrite(file, PathOf(n), kCreateFlags));
        CNote note(text);
        WriteRecord(file, note);
        file.Close();
    }
    static CString TextOf(CRecordReader& reader) {
        CNote note;
        CArchive ar(reader.GetFile(), CArchive::load);
        note.Serialize(ar);
        ar.Close();
        return note.m_strText;
    }
    // Files 0 .. nFiles-1, each holding its NoteText; their paths in that order.
    std::vector<CString> SaveNotes(int nFiles);
    // Takes file n and checks it holds its NoteText.
    void ExpectNote(CRecordReadAhead& ahead, int n) {
        SCOPED_TRACE(n);
        std::unique_ptr<CRecordReader> pReader = ahead.Take(PathOf(n));
        ASSERT_NE(nullptr, pReader);
        EXPECT_EQ(NoteText(n), TextOf(*pReader));
    }

    std::string m_osDir;
};

std::vector<CString> RecordReadAheadTest::SaveNotes(int nFiles) {
    std::vector<CString> paths;
    for (int n = 0; n < nFiles; ++n) {
        Save(n, NoteText(n));
        paths.push_back(PathOf(n));
    }
    return paths;
}

} // namespace

// Far more files than are read ahead at a time, one missing among them, and a take that
// leaves the given order: each is handed out as an Open of its own hands it out.
TEST_F(RecordReadAheadTest, HandsOutEveryFileInOrderAsAnOpenOfItsOwn) {
    const int kFiles = 100;
    std::vector<int> order;
    for (int n = 0; n < kFiles; ++n) {
        if (n != 37)
            Save(n, NoteText(n));
        order.push_back(n);
    }
    // File 5 is given again soon after: read when it is taken, after the caller rewrote it.
    order.insert(order.begin() + 9, 5);
    std::vector<CString> paths;
    for (int n : order)
        paths.push_back(PathOf(n));
    CRecordReadAhead ahead(paths);
    bool bRewritten = false;
    for (int n : order) {
        SCOPED_TRACE(n);
        if (n == 5 && bRewritten) {
            std::unique_ptr<CRecordReader> pAgain = ahead.Take(PathOf(5));
            ASSERT_NE(nullptr, pAgain);
            EXPECT_EQ(CString("書き直した記録"), TextOf(*pAgain));
            continue;
        }
        CFileException error;
        std::unique_ptr<CRecordReader> pReader = ahead.Take(PathOf(n), &error);
        if (n == 37) {
            EXPECT_EQ(nullptr, pReader);
            CFileException own;
            CRecordReader reader;
            EXPECT_FALSE(reader.Open(PathOf(n), &own));
            EXPECT_EQ(own.m_cause, error.m_cause);
            EXPECT_EQ(own.m_lOsError, error.m_lOsError);
            EXPECT_EQ(own.m_strFileName, error.m_strFileName);
            continue;
        }
        ASSERT_NE(nullptr, pReader);
        EXPECT_EQ(NoteText(n), TextOf(*pReader));
        if (n == 5) {
            Save(5, "書き直した記録"); // the caller writes the file it has read
            bRewritten = true;
        }
    }
    // Past the paths given, or out of step with them, the file asked for is opened.
    ExpectNote(ahead, 70);
}

TEST_F(RecordReadAheadTest, ATakeOutOfStepNeverHandsOutAnotherFile) {
    CRecordReadAhead ahead(SaveNotes(10));
    // The caller asks for 2 first (opened itself), then goes on from 0, skipping and going
    // back.
    for (int n : {2, 0, 1, 3, 2, 4, 9})
        ExpectNote(ahead, n);
}

// A load that stops half way (Cancel) leaves the rest unread and nothing open.
TEST_F(RecordReadAheadTest, EndingBeforeEveryFileIsTakenClosesTheRest) {
    {
        CRecordReadAhead ahead(SaveNotes(60));
        ExpectNote(ahead, 0);
    }
    // Nothing holds the files any more: a writer that denies readers gets every one.
    for (int n = 0; n < 60; ++n) {
        CFile file;
        EXPECT_TRUE(file.Open(PathOf(n), CFile::modeReadWrite | CFile::shareExclusive)) << n;
    }
}

// ---- records made ahead of their loads ----

namespace {

// The parse the read-ahead runs on its threads: a note's record, except that a note saying
// "任せる" is left to the caller. A file cut short throws, as a damaged record does.
CObject* ParseNote(CRecordReader& reader) {
    std::unique_ptr<CNote> pNote(new CNote);
    CArchive ar(reader.GetFile(), CArchive::load);
    pNote->Serialize(ar);
    ar.Close();
    if (pNote->m_strText.Find("任せる") >= 0)
        return nullptr;
    return pNote.release();
}

} // namespace

// Several times the files the threads parse at a time: each is handed out in its place,
// as the record the parse made or, where it made none, as the file the caller opens and
// reads itself; a missing file fails as its own Open fails.
TEST_F(RecordReadAheadTest, RecordsMadeAheadComeInOrderAndTheRestIsLeftToTheCaller) {
    const int kFiles = 400;
    std::vector<CString> paths;
    for (int n = 0; n < kFiles; ++n) {
        if (n % 7 == 3)
            Save(n, NoteText(n) + "任せる");
        else if (n != 102)
            Save(n, NoteText(n));
        paths.push_back(PathOf(n));
    }
    // File 250 is cut short: the parse throws, and the caller gets the file to read.
    {
        CFile file;
        ASSERT_TRUE(file.Open(PathOf(250), CFile::modeReadWrite));
        file.SetLength(6);
    }
    CRecordReadAhead ahead(paths, ParseNote);
    for (int n = 0; n < kFiles; ++n) {
        SCOPED_TRACE(n);
        CFileException error;
        std::unique_ptr<CObject> pParsed;
        std::unique_ptr<CRecordReader> pReader = ahead.Take(PathOf(n), &error, &pParsed);
        if (n == 102) {
            EXPECT_EQ(nullptr, pReader);
            EXPECT_EQ(nullptr, pParsed);
            EXPECT_EQ(CFileException::fileNotFound, error.m_cause);
        } else if (n == 250) {
            ASSERT_NE(nullptr, pReader);
            EXPECT_EQ(nullptr, pParsed);
            EXPECT_EQ(6, pReader->GetImage().size());
        } else if (n % 7 == 3) {
            ASSERT_NE(nullptr, pReader);
            EXPECT_EQ(nullptr, pParsed);
            EXPECT_EQ(NoteText(n) + "任せる", TextOf(*pReader));
        } else {
            EXPECT_EQ(nullptr, pReader);
            ASSERT_NE(nullptr, pParsed);
            EXPECT_EQ(NoteText(n), static_cast<CNote*>(pParsed.get())->m_strText);
        }
    }
}

namespace {

// The threads the parses ran on (kernel ids, never reused soon, unlike a thread's handle).
std::mutex g_parseMutex;
std::set<pid_t> g_parseThreads;
CObject* ParseNoteNoting(CRecordReader& reader) {
    {
        std::lock_guard<std::mutex> lock(g_parseMutex);
        g_parseThreads.insert(static_cast<pid_t>(syscall(SYS_gettid)));
    }
    return ParseNote(reader);
}

} // namespace

// Read-aheads made one after another (a table of each building) run on the same few
// threads instead of starting their own each time; one made and read whole while another's
// threads sleep at their window (a building read inside a walk) is not held up by them; and
// a child process made by fork, which has none of its parent's threads, reads through
// threads of its own.
TEST_F(RecordReadAheadTest, ReadAheadsOneAfterAnotherShareTheirThreadsAndNeverWaitForEachOther) {
    const std::vector<CString> paths = SaveNotes(300);
    auto takeAll = [&](CRecordReadAhead& ahead, int nFrom, int nTo) {
        for (int n = nFrom; n < nTo; ++n) {
            std::unique_ptr<CObject> pParsed;
            std::unique_ptr<CRecordReader> pReader = ahead.Take(PathOf(n), nullptr, &pParsed);
            if (!pParsed)
                return false;
            if (static_cast<CNote*>(pParsed.get())->m_strText != NoteText(n))
                return false;
        }
        return true;
    };
    g_parseThreads.clear();
    for (int nRound = 0; nRound < 30; ++nRound) {
        CRecordReadAhead ahead(std::vector<CString>(paths.begin(), paths.begin() + 8),
                               ParseNoteNoting);
        ASSERT_TRUE(takeAll(ahead, 0, 8)) << nRound;
    }
    // Threads of their own would have been some 120.
    EXPECT_LE(g_parseThreads.size(), 16u) << "30 read-aheads of up to 4 threads each";

    {
        CRecordReadAhead outer(paths, ParseNote);
        ASSERT_TRUE(takeAll(outer, 0, 1));
        // Let the outer threads run to their window and sleep there.
        usleep(50000);
        CRecordReadAhead inner(std::vector<CString>(paths.begin() + 200, paths.end()), ParseNote);
        EXPECT_TRUE(takeAll(inner, 200, 300));
        EXPECT_TRUE(takeAll(outer, 1, 300));
    }

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20); // a child waiting for its parent's threads would wait for ever
        CRecordReadAhead ahead(std::vector<CString>(paths.begin(), paths.begin() + 50), ParseNote);
        _exit(takeAll(ahead, 0, 50) ? 0 : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(child, waitpid(child, &nStatus, 0));
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << nStatus;
}

// A caller that takes no record gets the file to read, and a load that stops half way
// leaves nothing open: the files parsed were closed as soon as they were read.
TEST_F(RecordReadAheadTest, ACallerWithoutRecordsReadsTheFileAndAnEarlyEndLeavesNothingOpen) {
    {
        CRecordReadAhead ahead(SaveNotes(200), ParseNote);
        ExpectNote(ahead, 0);
        std::unique_ptr<CObject> pParsed;
        EXPECT_EQ(nullptr, ahead.Take(PathOf(1), nullptr, &pParsed));
        ASSERT_NE(nullptr, pParsed);
        EXPECT_EQ(NoteText(1), static_cast<CNote*>(pParsed.get())->m_strText);
    }
    for (int n = 0; n < 200; ++n) {
        CFile file;
        EXPECT_TRUE(file.Open(PathOf(n), CFile::modeReadWrite | CFile::shareExclusive)) << n;
    }
}

namespace {

// Records a caller is done with, counted while they live, with the threads they die on.
std::atomic<int> g_nGivenAlive{0};
std::mutex g_givenMutex;
std::set<pid_t> g_givenDeletedOn;
class CGivenRecord : public CObject {
public:
    CGivenRecord() { ++g_nGivenAlive; }
    ~CGivenRecord() override {
        --g_nGivenAlive;
        std::lock_guard<std::mutex> lock(g_givenMutex);
        g_givenDeletedOn.insert(static_cast<pid_t>(syscall(SYS_gettid)));
    }
};
std::vector<CObject*> GivenRecords(int n) {
    std::vector<CObject*> records;
    for (int i = 0; i < n; ++i)
        records.push_back(new CGivenRecord);
    return records;
}

} // namespace

// Records given while the threads read are deleted on them, the giver waiting no longer
// than until the backlog is down to what it allows; a read-ahead taken whole or ended half
// way leaves none alive, and one whose threads are through (or that has none) takes none.
TEST_F(RecordReadAheadTest, RecordsGivenToDeleteDieOnItsThreadsAndNoneOutlivesIt) {
    const std::vector<CString> paths = SaveNotes(300);
    const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
    for (const int nTaken : {300, 100}) {
        SCOPED_TRACE(nTaken);
        g_givenDeletedOn.clear();
        {
            CRecordReadAhead ahead(paths, ParseNote);
            for (int n = 0; n < nTaken; ++n) {
                std::unique_ptr<CObject> pParsed;
                ahead.Take(PathOf(n), nullptr, &pParsed);
                ASSERT_NE(nullptr, pParsed) << n;
                EXPECT_EQ(NoteText(n), static_cast<CNote*>(pParsed.get())->m_strText) << n;
                // Far fewer files taken than are read ahead: the threads are still reading.
                if (n % 10 == 0 && n < 60) {
                    std::vector<CObject*> given = GivenRecords(40);
                    ASSERT_TRUE(ahead.DeleteOnThreads(given, 5)) << n;
                    EXPECT_TRUE(given.empty());
                    // The backlog, and what the threads have taken out of it to delete.
                    EXPECT_LT(g_nGivenAlive.load(), 20) << n;
                }
            }
            if (nTaken == 300) {
                // Every file read: once the threads leave, records are refused and stay
                // with the giver.
                std::vector<CObject*> given = GivenRecords(3);
                for (int nTry = 0; nTry < 400 && ahead.DeleteOnThreads(given, 0); ++nTry) {
                    EXPECT_TRUE(given.empty());
                    given = GivenRecords(3);
                    usleep(5000);
                }
                EXPECT_EQ(3u, given.size());
                for (CObject* pRecord : given)
                    delete pRecord;
            }
        }
        EXPECT_EQ(0, g_nGivenAlive.load());
        EXPECT_TRUE(g_givenDeletedOn.size() > 1 || !g_givenDeletedOn.count(self))
            << "none deleted on the threads";
    }
    CRecordReadAhead few(std::vector<CString>(paths.begin(), paths.begin() + 2), ParseNote);
    std::vector<CObject*> given = GivenRecords(2);
    EXPECT_FALSE(few.DeleteOnThreads(given, 0));
    EXPECT_EQ(2u, given.size());
    for (CObject* pRecord : given)
        delete pRecord;
}

// The reading and freeing threads are counted by the processors the program is held to (a
// container's share, taskset), not the machine's: more threads than those take turns on them.
TEST(ProcessorsAllowedTest, CountsTheProcessorsTheProgramIsHeldTo) {
    cpu_set_t all;
    ASSERT_EQ(0, sched_getaffinity(0, sizeof all, &all));
    EXPECT_EQ(static_cast<size_t>(CPU_COUNT(&all)), ProcessorsAllowed());
    int nFirst = 0;
    while (nFirst < CPU_SETSIZE && !CPU_ISSET(nFirst, &all))
        ++nFirst;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(nFirst, &one);
    ASSERT_EQ(0, sched_setaffinity(0, sizeof one, &one));
    const size_t nHeld = ProcessorsAllowed();
    ASSERT_EQ(0, sched_setaffinity(0, sizeof all, &all));
    EXPECT_EQ(1u, nHeld);
}
