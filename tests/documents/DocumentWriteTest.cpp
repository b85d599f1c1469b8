// A document written over its older copy in the DOC folder, by both roads (RTF text, Word
// package): a full disk, a read-only old copy or a kill while writing leaves the old copy
// byte for byte and nothing beside it, and a failure says why in the user's words.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "documents/ReplaceDoc.h"
#include "documents/WholeFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/FileBeside.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using namespace TestSupport::Office;

void NoPause(DWORD) {}

// Text that deflate cannot squeeze much: the package stays far above the limits below.
std::string NoisyText(size_t nBytes) {
    std::string text;
    unsigned x = 12345;
    while (text.size() < nBytes) {
        x = x * 1103515245u + 12345u;
        text += "0123456789abcdef"[(x >> 16) & 15];
    }
    return text;
}

std::set<std::string> Names(const std::string& osFolder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(osFolder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        closedir(dir);
    }
    return names;
}

mode_t ModeOf(const std::string& osPath) {
    struct stat st = {};
    stat(osPath.c_str(), &st);
    return st.st_mode & 0777;
}

// Files may grow to nBytes at most while it lives; a write past that fails (EFBIG).
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t nBytes) {
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = nBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old;
    sighandler_t m_oldHandler;
};

int g_nKillAtStep = -1;

void KillAtStep(LPCSTR, int nStep) {
    if (nStep == g_nKillAtStep)
        raise(SIGKILL);
}

const char kOldBytes[] = "{\\rtf1 the older document, whole}";

class DocumentWriteTest : public ::testing::Test {
protected:
    enum Road { kRtf, kDocx };

    void SetUp() override {
        m_oldHook = SetDocumentPauseHook(NoPause);
        doc.SetShell(&shell);
        m_savedTemplate = TestSupport::Agency().m_strTemplateDir;
        m_savedDoc = TestSupport::Agency().m_strDocDir;
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        TestSupport::Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        TestSupport::Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        TestSupport::Agency().m_env.m_dwOptions2 = 0;
        WritePackage(m_osTemplate + "/doc.docx",
                     MinimalDocx("<w:p><w:r><w:t>" + NoisyText(64 * 1024) + "</w:t></w:r></w:p>"));
        m_strRtf = CString(("{\\rtf1 " + NoisyText(64 * 1024) + "}").c_str());
        AfxGetScriptedMessageBox().ClearShown();
    }
    void TearDown() override {
        g_pfnFileBesideStep = nullptr;
        SetDocumentPauseHook(m_oldHook);
        doc.SetShell(nullptr);
        TestSupport::Agency().m_strTemplateDir = m_savedTemplate;
        TestSupport::Agency().m_strDocDir = m_savedDoc;
    }

    static const char* FileOf(Road road) { return road == kRtf ? "doc.rtf" : "doc.docx"; }
    std::string OsDocument(Road road) const { return m_osDoc + "/" + FileOf(road); }
    // The older copy the write is to replace.
    void PutOldDocument(Road road, mode_t mode) {
        TestSupport::WriteFileBytes(OsDocument(road), kOldBytes);
        chmod(OsDocument(road).c_str(), mode);
    }
    BOOL Write(Road road) {
        if (road == kRtf)
            return SaveWholeFile(TestSupport::Agency().m_strDocDir + "\\doc.rtf", m_strRtf);
        doc.m_strTemplate = "doc.docx";
        doc.m_nOutputKind = CReplaceDoc::kDocx;
        return doc.GenerateDocx(nullptr, nullptr, 0);
    }
    // The write in a child process that ends in the middle; its end signal.
    int WriteInChildKilled(Road road, int nStep) {
        pid_t pid = fork();
        if (pid == 0) {
            if (nStep < 0) {
                // Killed by the system at the write that passes the limit.
                rlimit none = {0, 0};
                setrlimit(RLIMIT_CORE, &none);
                signal(SIGXFSZ, SIG_DFL);
                rlimit limit = {8192, 8192};
                setrlimit(RLIMIT_FSIZE, &limit);
            } else {
                g_nKillAtStep = nStep;
                g_pfnFileBesideStep = KillAtStep;
            }
            Write(road);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    CString LastMessage() const {
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        return shown.empty() ? CString() : shown.back().text;
    }

    CReplaceDoc doc;
    ScriptedDocShell shell;
    CString m_strRtf;
    DocumentPauseHook m_oldHook = nullptr;
    CString m_savedTemplate, m_savedDoc;
    std::string m_osTemplate, m_osDoc;
};

} // namespace

TEST_F(DocumentWriteTest, ANewDocumentReplacesTheOldOneWholeAndKeepsItsPermissions) {
    for (Road road : {kRtf, kDocx}) {
        SCOPED_TRACE(FileOf(road));
        PutOldDocument(road, 0640);
        EXPECT_TRUE(Write(road));
        const std::string bytes = TestSupport::ReadFileBytes(OsDocument(road));
        EXPECT_GT(bytes.size(), 32u * 1024);
        if (road == kRtf)
            EXPECT_EQ(std::string(m_strRtf.GetString()), bytes);
        else
            EXPECT_EQ(0u, bytes.find("PK"));
        EXPECT_EQ(0640u, ModeOf(OsDocument(road)));
    }
    EXPECT_EQ((std::set<std::string>{"doc.docx", "doc.rtf"}), Names(m_osDoc));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

// The old copy stays byte for byte, nothing is left beside it, and the one message names
// the document, why it failed and that the old one is unchanged.
TEST_F(DocumentWriteTest, AWriteThatFailsLeavesTheOldDocumentAndSaysWhy) {
    enum How { kFileSizeLimit, kReadOnlyOld };
    const struct Case {
        const char* what;
        How how;
        const char* why;
    } cases[] = {
        {"the disk fills", kFileSizeLimit, "ファイルが大きすぎて書き込めません"},
        {"the old copy is read-only", kReadOnlyOld, "ファイルが読み取り専用になっています。"},
    };
    for (Road road : {kRtf, kDocx})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(FileOf(road)) + ": " + c.what);
            PutOldDocument(road, c.how == kReadOnlyOld ? 0444 : 0644);
            AfxGetScriptedMessageBox().ClearShown();
            if (road == kRtf)
                AfxGetScriptedMessageBox().Answer(IDCANCEL);
            BOOL bWritten;
            {
                std::unique_ptr<CFileSizeLimit> limit;
                if (c.how == kFileSizeLimit)
                    limit = std::make_unique<CFileSizeLimit>(8192);
                bWritten = Write(road);
            }
            EXPECT_FALSE(bWritten);
            EXPECT_EQ(kOldBytes, TestSupport::ReadFileBytes(OsDocument(road)));
            EXPECT_EQ(c.how == kReadOnlyOld ? 0444u : 0644u, ModeOf(OsDocument(road)));
            EXPECT_EQ(std::set<std::string>{FileOf(road)}, Names(m_osDoc));
            ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
            const CString text = LastMessage();
            EXPECT_NE(-1, text.Find(FileOf(road))) << text.GetString();
            EXPECT_NE(-1, text.Find(c.why)) << text.GetString();
            EXPECT_NE(-1, text.Find("元の文書は変更されていません")) << text.GetString();
            EXPECT_EQ(-1, text.Find("ZipAdd")) << text.GetString();
            // The next try, once the cause is gone, writes the document.
            chmod(OsDocument(road).c_str(), 0644);
            EXPECT_TRUE(Write(road));
            unlink(OsDocument(road).c_str());
        }
    EXPECT_EQ(0u, AfxGetScriptedMessageBox().PendingAnswers());
}

// Killed while writing (by the system at the write past the file size limit) or at each
// step of putting the new copy in place: the old copy is untouched and nothing is left.
TEST_F(DocumentWriteTest, AKillWhileWritingLeavesTheOldDocumentAndNoTemporaryFile) {
    const int steps[] = {-1, fileBesideCreated, fileBesideWritten, fileBesideNaming};
    for (Road road : {kRtf, kDocx})
        for (int nStep : steps) {
            SCOPED_TRACE(std::string(FileOf(road)) + " step " + std::to_string(nStep));
            PutOldDocument(road, 0644);
            EXPECT_EQ(nStep < 0 ? SIGXFSZ : SIGKILL, WriteInChildKilled(road, nStep));
            EXPECT_EQ(kOldBytes, TestSupport::ReadFileBytes(OsDocument(road)));
            EXPECT_EQ(std::set<std::string>{FileOf(road)}, Names(m_osDoc));
            unlink(OsDocument(road).c_str());
        }
}

// On a real file system that fills up (a small tmpfs in a mount namespace of a child's own;
// skipped where the test may not mount one).
TEST_F(DocumentWriteTest, AFullDiskLeavesTheOldDocumentAndSaysTheDiskIsFull) {
    for (Road road : {kRtf, kDocx}) {
        SCOPED_TRACE(FileOf(road));
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // 0: held; 1: the check failed; 2: no tmpfs to be had.
            if (unshare(CLONE_NEWNS) != 0 ||
                mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("tmpfs", m_osDoc.c_str(), "tmpfs", 0, "size=48k") != 0)
                _exit(2);
            PutOldDocument(road, 0644);
            if (road == kRtf)
                AfxGetScriptedMessageBox().Answer(IDCANCEL);
            const BOOL bWritten = Write(road);
            const CString text = LastMessage();
            (void)!write(fds[1], text.GetString(), static_cast<size_t>(text.GetLength()));
            const bool bHeld = !bWritten &&
                               TestSupport::ReadFileBytes(OsDocument(road)) == kOldBytes &&
                               Names(m_osDoc) == std::set<std::string>{FileOf(road)};
            _exit(bHeld ? 0 : 1);
        }
        close(fds[1]);
        std::string message;
        char buf[4096];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
            message.append(buf, static_cast<size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 2)
            GTEST_SKIP() << "no tmpfs can be mounted here";
        EXPECT_EQ(0, WEXITSTATUS(status)) << "the old document changed or a file was left";
        EXPECT_NE(std::string::npos, message.find(CString("ディスクがいっぱいです。").GetString()))
            << message;
    }
}
