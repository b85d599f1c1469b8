// What other PCs can leave in a shared data folder: saves running during a load, links and
// FIFOs planted under the names the record layer uses, huge sparse files.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/io/Archive.h"
#include "platform/io/FileSystem.h"
#include "platform/io/RecordWrite.h"
#include "tests/support/TestEnvironment.h"

using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

namespace {

// The smallest record there is, a single string, so a loaded text can be compared directly with
// the one saved.
class CText : public CObject {
public:
    CString m_strText;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_strText;
        else
            ar >> m_strText;
    }
};

// Runs body in a child that is killed after nSeconds: a hang fails the test, never the run.
int RunBounded(unsigned nSeconds, const std::function<int()>& body) {
    // Output still buffered at the fork would be copied into the child and could be printed twice.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        alarm(nSeconds);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A body that hangs is ended by SIGALRM, signal 14 on Linux, and gives 142, which is none of
    // the codes the bodies below return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool IsLink(const std::string& osPath) {
    struct stat st;
    return lstat(osPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
// lstat looks at the name itself, so a dangling link counts as existing; stat would follow it and
// report nothing there.
bool Exists(const std::string& osPath) {
    struct stat st;
    return lstat(osPath.c_str(), &st) == 0;
}

// modeNoTruncate matters: with modeCreate alone, opening an existing record would empty it before
// the new image is written.
const UINT kCreateFlags =
    CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyWrite;

// Sets up one record, the .new name beside it where its redo copy goes, and a victim file in
// another folder that no save may touch.
class RecordSharingTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_osDir = TestSupport::MakeTempSubdir("shared");
        m_osOutside = TestSupport::MakeTempSubdir("outside") + "/victim";
        WriteFileBytes(m_osOutside, "not yours");
        m_osFile = m_osDir + "/1A.TVL";
        m_osCopy = m_osFile + ".new";
        m_path = ProgramPath(m_osFile);
    }

    // False means only that the open was refused; an exception from WriteRecord passes on to the
    // caller.
    bool Save(const CString& text) {
        CFile file;
        if (!OpenRecordForWrite(file, m_path, kCreateFlags))
            return false;
        CText record;
        record.m_strText = text;
        WriteRecord(file, record);
        file.Close();
        return true;
    }
    // The text read, or "(open failed)" / "(damaged)".
    CString Load(CFileException* pError = nullptr) {
        // Declared before the archive because the archive reads from the file the reader owns.
        CRecordReader reader;
        if (!reader.Open(m_path, pError))
            return "(open failed)";
        CText record;
        try {
            CArchive ar(reader.GetFile(), CArchive::load);
            record.Serialize(ar);
            ar.Close();
        } catch (CException* e) {
            // MFC-style exceptions are caught by pointer, and the catcher has to release them
            // through Delete.
            e->Delete();
            return "(damaged)";
        }
        return record.m_strText;
    }

    std::string m_osDir, m_osOutside, m_osFile, m_osCopy;
    CString m_path;
};

} // namespace

TEST_F(RecordSharingTest, EveryLoadDuringSavesIsTheOldRecordOrTheNewOne) {
    // Two records of very different length, so that a mixture cannot pass for either.
    const CString a(std::string(300000, 'a').c_str());
    const CString b(std::string(120000, 'b').c_str());
    ASSERT_TRUE(Save(a));
    // The writer is a separate process and sees no variable changed here, so a file appearing in
    // the folder tells it to stop.
    const std::string stop = m_osDir + "/stop";

    fflush(nullptr);
    pid_t writer = fork();
    if (writer == 0) {
        // The first round saves b, as a is already on disk, so every save changes the content.
        for (int i = 0; !Exists(stop); ++i)
            if (!Save(i % 2 ? a : b))
                _exit(1);
        _exit(0);
    }
    // Counts bad loads instead of asserting, because it also runs in a child, where a failed check
    // would not reach this process. The "(open failed)" and "(damaged)" texts equal neither record
    // and count as bad too.
    auto reader = [&] {
        int nBad = 0;
        for (int i = 0; i < 150; ++i) {
            CString text = Load();
            if (text != a && text != b)
                ++nBad;
        }
        return nBad;
    };
    fflush(nullptr);
    pid_t other = fork();
    if (other == 0)
        _exit(reader() ? 1 : 0);
    // This has to be EXPECT: an ASSERT would leave the test before the stop file is written, and
    // the writer would go on saving.
    EXPECT_EQ(0, reader());
    int status = 0;
    // The second reader is awaited before the stop file appears, so that saves keep running during
    // all its loads.
    waitpid(other, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second reader saw a mixture";
    WriteFileBytes(stop, "");
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer failed";
}

TEST_F(RecordSharingTest, LinksAndFifosPlantedAsTheRedoCopyChangeNothingOutsideAndHangNothing) {
    ASSERT_TRUE(Save("元の記録"));
    struct Case {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        {"link to a file outside",
         [&] { ASSERT_EQ(0, symlink(m_osOutside.c_str(), m_osCopy.c_str())); }},
        {"dangling link",
         [&] { ASSERT_EQ(0, symlink((m_osDir + "/nowhere").c_str(), m_osCopy.c_str())); }},
        {"FIFO", [&] { ASSERT_EQ(0, mkfifo(m_osCopy.c_str(), 0600)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant();
        // Opening a FIFO can block until the other end is opened, hence the time limit. The return
        // code names the step that failed, and the final save restores the text the next case
        // expects to load.
        int rc = RunBounded(20, [&] {
            // Readers take the file as it is, writers clear the name and save.
            if (Load() != CString("元の記録"))
                return 1;
            if (!Save("新しい記録"))
                return 2;
            if (Load() != CString("新しい記録") || Exists(m_osCopy))
                return 3;
            return Save("元の記録") ? 0 : 4;
        });
        EXPECT_EQ(0, rc);
        EXPECT_EQ("not yours", ReadFileBytes(m_osOutside));
        // A save that followed the dangling link while creating its copy would have made this
        // file.
        EXPECT_FALSE(Exists(m_osDir + "/nowhere"));
        ::unlink(m_osCopy.c_str());
    }
}

TEST_F(RecordSharingTest, SpecialAndHugeFilesAreRefusedWithoutHangingOrExhaustingMemory) {
    ASSERT_TRUE(Save("元の記録"));
    // A sparse copy far larger than memory: with no trailer, and with a trailer that claims
    // all of it. Either is no copy; the file is read.
    for (bool bTrailer : {false, true}) {
        SCOPED_TRACE(bTrailer ? "claimed by its trailer" : "no trailer");
        int fd = open(m_osCopy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // 64 GiB, 68719476736 bytes in length, yet ftruncate on a sparse file stores no data for
        // them.
        const off_t nSize = static_cast<off_t>(64) << 30;
        ASSERT_EQ(0, ftruncate(fd, nSize));
        if (bTrailer) {
            std::string t;
            // Builds the 16-byte trailer: the image length as 8 bytes, lowest first, then a 4-byte
            // checksum field and "REDO". The length is the file size less 16, that is 0xFFFFFFFF0,
            // so the bytes are F0 FF FF FF 0F 00 00 00.
            for (int i = 0; i < 8; ++i)
                t += static_cast<char>(((nSize - 16) >> (8 * i)) & 0xFF);
            t += std::string(4, '\0') + "REDO";
            ASSERT_EQ(16, pwrite(fd, t.data(), 16, nSize - 16));
        }
        close(fd);
        EXPECT_EQ(CString("元の記録"), Load());
        ::unlink(m_osCopy.c_str());
    }

    // The record's own name: a huge sparse file and a FIFO fail to open, and say why.
    struct Case {
        const char* name;
        std::function<void()> plant;
        int nCause;
    } cases[] = {
        {"huge sparse file",
         [&] {
             int fd = open(m_osFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
             ASSERT_EQ(0, ftruncate(fd, static_cast<off_t>(64) << 30));
             close(fd);
         },
         CFileException::genericException},
        {"FIFO", [&] { ASSERT_EQ(0, mkfifo(m_osFile.c_str(), 0600)); },
         CFileException::accessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(m_osFile.c_str());
        c.plant();
        // The cause is compared inside the child because only its exit code comes back: 1 for a
        // load that did not fail to open, 2 for the wrong cause.
        int rc = RunBounded(20, [&] {
            CFileException e;
            if (Load(&e) != CString("(open failed)"))
                return 1;
            return e.m_cause == c.nCause ? 0 : 2;
        });
        EXPECT_EQ(0, rc);
    }
}

TEST_F(RecordSharingTest, TemporaryFilesAreNewUniqueAndNeverFollowALink) {
    const CString target = ProgramPath(m_osDir + "/OOYA.LST");
    CFile first, second;
    CString nameFirst, nameSecond;
    ASSERT_TRUE(CreateTempFileBeside(target, first, nameFirst));
    ASSERT_TRUE(CreateTempFileBeside(target, second, nameSecond));
    EXPECT_NE(nameFirst, nameSecond);
    // The part of the name before the last backslash must be the target's folder; a rename can
    // only replace the target within one file system.
    EXPECT_EQ(0, ProgramPath(m_osDir).Compare(nameFirst.Left(nameFirst.ReverseFind('\\'))));
    EXPECT_EQ(0u, first.GetLength());
    first.Write("new", 3);
    // Puts the bytes into the file before it is renamed, since first stays open until after the
    // replacement.
    first.Flush();
    second.Abort();
    ::unlink(OsPath(nameSecond).c_str());

    // A link planted at the target is replaced as a name; what it points to stays.
    ASSERT_EQ(0, symlink(m_osOutside.c_str(), OsPath(target).c_str()));
    ASSERT_TRUE(ReplaceFileWith(nameFirst, target));
    first.Abort();
    EXPECT_FALSE(IsLink(OsPath(target)));
    EXPECT_EQ("new", ReadFileBytes(OsPath(target)));
    // If the planted link had been followed, the new bytes would be here and the link would still
    // stand at the target.
    EXPECT_EQ("not yours", ReadFileBytes(m_osOutside));
    EXPECT_FALSE(Exists(OsPath(nameFirst)));
}

TEST_F(RecordSharingTest, FailingLockCallsOpenUnprotectedAndAreReported) {
    ASSERT_TRUE(Save("記録"));
    EXPECT_FALSE(ShareLocksFailed());
    // The switch outlives this test's objects, so the checks up to the reset are EXPECTs: leaving
    // early would keep it on for later tests.
    SimulateShareLockFailure(TRUE);
    CFile first, second;
    EXPECT_TRUE(first.Open(m_path, CFile::modeWrite | CFile::shareDenyWrite));
    // With working locks this second writer would be refused, because the first one denies writing
    // to others.
    EXPECT_TRUE(second.Open(m_path, CFile::modeWrite | CFile::shareDenyWrite));
    EXPECT_TRUE(ShareLocksFailed());
    SimulateShareLockFailure(FALSE);
    // Ending the simulation also clears the report, so the flag does not stick.
    EXPECT_FALSE(ShareLocksFailed());
}
