/*
 * Sets up a test process and takes it down again, and holds the helpers the tests share. main
 * makes a private folder, keeps its path in the string that TempDir hands out, points the home and
 * XDG variables into it and only then runs the tests. A listener puts the clock, the message box
 * and the window state back before each test. The folder is deleted at the end unless the
 * environment asks to keep it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <dirent.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/UiState.h"
#include "tests/support/FolderTree.h"
#include "tests/support/TestEnvironment.h"

namespace TestSupport {

namespace {

// Empty until main fills it, so static initialisers must not ask for the folder.
std::string& TempDirStorage()
{
    static std::string dir;
    return dir;
}

// A non-zero result ends the nftw walk, so the first entry that cannot be deleted leaves the rest
// in place.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

// Each test starts with the clock frozen, the message-box script empty and no windows.
class ResetSeams : public ::testing::EmptyTestEventListener {
    // Runs before the test's fixture is made, so a fixture can still set its own time or answers.
    void OnTestStart(const ::testing::TestInfo&) override
    {
        Clock::Freeze(DefaultNow());
        CScriptedMessageBox& box = AfxGetScriptedMessageBox();
        box = CScriptedMessageBox();
        AfxSetMessageBoxHandler(nullptr);
        AfxResetUiState();
    }
};

} // namespace

const std::string& TempDir() { return TempDirStorage(); }

std::string MakeTempSubdir(const char* name)
{
    std::string path = TempDir() + "/" + name;
    // mkdir itself tells whether a name is taken, so no separate check can go stale. With calc and
    // calc-1 present, the next call gets calc-2.
    for (int i = 1; mkdir(path.c_str(), 0700) != 0; ++i) {
        if (errno != EEXIST)
            throw std::runtime_error("cannot create " + path);
        path = TempDir() + "/" + name + "-" + std::to_string(i);
    }
    return path;
}

__time64_t DefaultNow()
{
    __time64_t t = 0;
    Clock::ParseLocal("2025-06-16 10:00:00", &t);
    return t;
}

std::string ReadFileBytes(const std::string& osPath)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(osPath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace {

void ReadFolderTreeInto(const std::string& osDir, const std::string& prefix,
                        std::map<std::string, std::string>& files)
{
    DIR* d = opendir(osDir.c_str());
    if (!d)
        return;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = osDir + "/" + name;
        if (e->d_type == DT_DIR)
            ReadFolderTreeInto(path, prefix + name + "/", files);
        else
            files[prefix + name] = ReadFileBytes(path);
    }
    closedir(d);
}

} // namespace

std::map<std::string, std::string> ReadFolderTree(const std::string& osDir)
{
    std::map<std::string, std::string> files;
    ReadFolderTreeInto(osDir, "", files);
    return files;
}

void WriteFileBytes(const std::string& osPath, const std::string& bytes)
{
    std::ofstream out(osPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void SaveArtifact(const std::string& osPath, const char* kind)
{
    const char* dir = getenv("TAVELIN_TEST_ARTIFACTS");
    if (!dir || !*dir)
        return;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    // Parameterised tests have slashes in their names, which would otherwise be taken as folders.
    for (char& c : name)
        if (c == '/')
            c = '_';
    std::string ext;
    size_t dot = osPath.rfind('.');
    size_t slash = osPath.rfind('/');
    // A dot counts only after the last slash, so /a.b/file has no extension.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        ext = osPath.substr(dot);
    mkdir(dir, 0755);
    WriteFileBytes(std::string(dir) + "/" + name + "." + kind + ext, ReadFileBytes(osPath));
}

} // namespace TestSupport

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tavelin-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a buffer it may change.
    std::string buf = pattern;
    if (!mkdtemp(&buf[0])) {
        perror("mkdtemp");
        return 2;
    }
    TestSupport::TempDirStorage() = buf;
    for (const char* sub : {"home", "config", "data", "runtime", "cache", "tavelin"}) {
        std::string p = buf + "/" + sub;
        mkdir(p.c_str(), 0700);
    }
    setenv("HOME", (buf + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (buf + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (buf + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (buf + "/runtime").c_str(), 1);
    setenv("XDG_CACHE_HOME", (buf + "/cache").c_str(), 1);
    setenv("TAVELIN_HOME", (buf + "/tavelin").c_str(), 1);
    // JST-9 is the POSIX spelling of nine hours ahead of UTC.
    if (!getenv("TZ"))
        setenv("TZ", "JST-9", 1);
    tzset();

    ::testing::UnitTest::GetInstance()->listeners().Append(new TestSupport::ResetSeams);
    int result = RUN_ALL_TESTS();

    // FTW_DEPTH visits contents before their folder, which remove needs empty; FTW_PHYS keeps
    // links from being followed out of the tree.
    if (!getenv("TAVELIN_KEEP_TEST_DIR"))
        nftw(buf.c_str(), TestSupport::RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    return result;
}

namespace TestSupport {

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name)
{
    // Copied before the change, since setenv may invalidate the pointer. m_had tells an unset
    // variable from one set to empty.
    const char* old = getenv(name);
    m_had = old != nullptr;
    if (old)
        m_old = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_had)
        setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

} // namespace TestSupport
