// The data-folder tool, run as the benchmarks' set-up and developers run it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/TestEnvironment.h"

namespace {

// Built beside the tests: <build>/tests/tests_model and <build>/tools/fixture/.
std::string ToolPath() {
    char self[PATH_MAX] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    path = path.substr(0, path.rfind('/'));
    path = path.substr(0, path.rfind('/'));
    return path + "/tools/fixture/tavelin-fixture";
}

// Exit code and what the tool wrote to stderr.
int RunTool(const std::string& folder, std::string* pErrors) {
    std::string errors = TestSupport::TempDir() + "/fixture-errors.txt";
    std::string command =
        "'" + ToolPath() + "' '" + folder + "' 2 5 1 >/dev/null 2>'" + errors + "'";
    int status = system(command.c_str());
    if (FILE* f = fopen(errors.c_str(), "rb")) {
        char buffer[1024];
        size_t n = fread(buffer, 1, sizeof buffer, f);
        pErrors->assign(buffer, n);
        fclose(f);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int CountFiles(const std::string& folder, const std::string& ext) {
    int n = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            n += name.size() > ext.size() &&
                 name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
        }
        closedir(dir);
    }
    return n;
}

} // namespace

TEST(FixtureToolTest, MakesItsFolderAndTheFoldersAboveItWhenMissing) {
    if (access(ToolPath().c_str(), X_OK) != 0)
        GTEST_SKIP() << "no tool at " << ToolPath();
    std::string base = TestSupport::MakeTempSubdir("fixture-tool");
    // The tool reads its arguments and writes its messages in UTF-8, as a terminal does.
    std::string folder = base + u8"/新しい/データ/DATA";
    std::string errors;
    EXPECT_EQ(0, RunTool(folder, &errors)) << errors;
    EXPECT_EQ(2, CountFiles(folder, ".BLD"));
    EXPECT_EQ(5, CountFiles(folder, ".TVL"));

    // A folder that exists already is simply filled again.
    EXPECT_EQ(0, RunTool(folder, &errors)) << errors;

    // A place where no folder can be: said plainly, in the form the path was given.
    FILE* f = fopen((base + "/file").c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fclose(f);
    EXPECT_EQ(1, RunTool(base + "/file/DATA", &errors));
    EXPECT_NE(std::string::npos, errors.find(u8"を作れませんでした")) << errors;
    EXPECT_NE(std::string::npos, errors.find(base + "/file/DATA")) << errors;
}
