#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "documents/DocCatalog.h"
#include "documents/StarterTemplates.h"
#include "model/TextFile.h"
#include "platform/io/File.h"
#include "platform/io/UserPath.h"
#include "tests/support/TestEnvironment.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string Bytes(const CStarterFile& file) {
    return std::string(reinterpret_cast<const char*>(file.pData), file.nSize);
}

// The OS name of a starter file (the table spells names as the program does).
std::string OsName(const std::string& dir, const CStarterFile& file) {
    return dir + "/" + OsPath(file.pszName);
}

} // namespace

TEST(StarterTemplatesTest, AnEmptyFolderGetsTheWholeSetAndALaterStartWritesNothing) {
    ASSERT_GT(g_nStarterFiles, 0);
    const std::string dir = TestSupport::MakeTempSubdir("TEMPLATE");
    EXPECT_EQ(g_nStarterFiles, InstallStarterTemplates(ProgramPath(dir)));
    for (int i = 0; i < g_nStarterFiles; ++i)
        EXPECT_EQ(Bytes(g_starterFiles[i]), ReadAll(OsName(dir, g_starterFiles[i])))
            << g_starterFiles[i].pszName;
    EXPECT_EQ(0, InstallStarterTemplates(ProgramPath(dir)));
}

TEST(StarterTemplatesTest, AnAgencysOwnFilesStayAsTheyAreInAnySpellingOfTheName) {
    const std::string dir = TestSupport::MakeTempSubdir("TEMPLATE");
    const CStarterFile& first = g_starterFiles[0];
    // The agency's edit of the first file, its name spelt with the other case of extension.
    std::string own = OsPath(first.pszName);
    const size_t dot = own.rfind('.');
    ASSERT_NE(std::string::npos, dot);
    for (size_t i = dot + 1; i < own.size(); ++i)
        own[i] = static_cast<char>(own[i] >= 'a' && own[i] <= 'z' ? own[i] - 32 : own[i] + 32);
    {
        std::ofstream out(dir + "/" + own, std::ios::binary);
        out << "agency's own";
    }
    EXPECT_EQ(g_nStarterFiles - 1, InstallStarterTemplates(ProgramPath(dir)));
    EXPECT_EQ("agency's own", ReadAll(dir + "/" + own));
    // and no second copy beside it under the starter's spelling.
    EXPECT_FALSE(std::ifstream(OsName(dir, first)).good());
}

TEST(StarterTemplatesTest, EveryDefinitionNamesATemplateOfTheSet) {
    for (int i = 0; i < g_nStarterFiles; ++i) {
        const CString strName = g_starterFiles[i].pszName;
        if (strName.Right(4).CompareNoCase(".txt") != 0)
            continue;
        const std::string text = Bytes(g_starterFiles[i]);
        const std::string first = text.substr(0, text.find("\r\n"));
        // category, title, template, remark, full width, vertical
        std::string fields[6];
        std::istringstream line(first);
        int n = 0;
        while (n < 6 && std::getline(line, fields[n], ','))
            ++n;
        ASSERT_EQ(6, n) << strName.GetString();
        bool found = false;
        for (int j = 0; j < g_nStarterFiles; ++j)
            found = found || fields[2] == g_starterFiles[j].pszName;
        EXPECT_TRUE(found) << strName.GetString() << " names " << fields[2];
    }
}

// A dangling link named like the fifth starter: the link stays as it is (nothing is written
// through it, its target is not made), every other starter is installed, and the one
// message names the fifth and why.
TEST(StarterTemplatesTest, ANameThatCannotBeWrittenIsPassedOverAndNamedOnce) {
    ASSERT_GT(g_nStarterFiles, 5);
    const std::string dir = TestSupport::MakeTempSubdir("TEMPLATE");
    const CStarterFile& fifth = g_starterFiles[4];
    const std::string nowhere = dir + "/nowhere.rtf";
    ASSERT_EQ(0, symlink(nowhere.c_str(), OsName(dir, fifth).c_str()));

    CStringArray arrFailed;
    EXPECT_EQ(g_nStarterFiles - 1, InstallStarterTemplates(ProgramPath(dir), &arrFailed));
    for (int i = 0; i < g_nStarterFiles; ++i) {
        if (i != 4) {
            EXPECT_EQ(Bytes(g_starterFiles[i]), ReadAll(OsName(dir, g_starterFiles[i])))
                << g_starterFiles[i].pszName;
        }
    }
    char target[4096] = {};
    ASSERT_GT(readlink(OsName(dir, fifth).c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(nowhere, target);
    EXPECT_NE(0, access(nowhere.c_str(), F_OK));
    ASSERT_EQ(1, arrFailed.GetSize());
    EXPECT_EQ(0, arrFailed[0].Find(CString(fifth.pszName) + "\t"));

    const CString strMsg = StarterFailureMessage(ProgramPath(dir), arrFailed);
    EXPECT_NE(-1, strMsg.Find(fifth.pszName)) << strMsg.GetString();
    EXPECT_NE(-1, strMsg.Find("同じ名前のファイルまたはリンクがあります。")) << strMsg.GetString();
    EXPECT_NE(-1, strMsg.Find(UserPath(ProgramPath(dir)))) << strMsg.GetString();
    // A later start has the same one to tell, and nothing else.
    arrFailed.RemoveAll();
    EXPECT_EQ(0, InstallStarterTemplates(ProgramPath(dir), &arrFailed));
    EXPECT_EQ(1, arrFailed.GetSize());
    EXPECT_EQ(CString(), StarterFailureMessage(ProgramPath(dir), CStringArray()));
}

// A folder that refuses every file: all are named under one reason, the list cut short.
TEST(StarterTemplatesTest, AFolderThatRefusesEveryFileMakesOneReasonWithACutList) {
    CStringArray arrFailed;
    EXPECT_EQ(0, InstallStarterTemplates(ProgramPath("/nonexistent-folder/TEMPLATE"), &arrFailed));
    ASSERT_EQ(g_nStarterFiles, arrFailed.GetSize());
    const CString strMsg = StarterFailureMessage("/nonexistent-folder/TEMPLATE", arrFailed);
    const CString strWhy = "フォルダが見つかりません。";
    const int nAt = strMsg.Find(strWhy);
    EXPECT_NE(-1, nAt) << strMsg.GetString();
    EXPECT_EQ(-1, strMsg.Find(strWhy, nAt + 1)) << "one reason, said once";
    EXPECT_NE(-1, strMsg.Find(g_starterFiles[0].pszName));
    CString strMore;
    strMore.Format("ほか%d件", g_nStarterFiles - 10);
    EXPECT_NE(-1, strMsg.Find(strMore)) << strMsg.GetString();
}

TEST(StarterTemplatesTest, EveryBuiltInDocumentHasItsDefinitionAndTemplate) {
    auto inSet = [](const CString& strName) {
        for (int j = 0; j < g_nStarterFiles; ++j)
            if (strName == g_starterFiles[j].pszName)
                return true;
        return false;
    };
    for (int i = 0; i < g_nDefaultDocAssigns; ++i) {
        const CDefaultDocAssign& row = g_defaultDocAssigns[i];
        EXPECT_TRUE(inSet(row.pszDefFile)) << row.pszDefFile;
        EXPECT_TRUE(inSet(CString(MakeRtfPath(row.pszDefFile)))) << row.pszDefFile;
    }
}
