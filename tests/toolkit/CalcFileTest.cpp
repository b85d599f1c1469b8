/*
 * Writes small formula files into a temporary folder and installs them into a rule store, then
 * checks the stored rule, the modified word, the messages and whether the file is still there. In
 * such a file the first line is the function name, the second the description, and the rest either
 * a list of amounts or formula source. A failed install must leave store and modified word
 * untouched and show one message. The last test checks which file names received from a server may
 * become a local path.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestPrinters.h"
#include "toolkit/CalcFile.h"

namespace {

const char kUnreadable[] = "計算式ファイルを読み込めませんでした";

// Returns a rule made with new. The tests hand it straight to a store's m_arrRules and do not
// delete it themselves.
CCalcRule* NewRule(const char* pszName, const char* pszDescription) {
    CCalcRule* pRule = new CCalcRule;
    pRule->m_strFuncName = pszName;
    pRule->m_strDescription = pszDescription;
    pRule->m_strSource = "int f(int u)\r\n{\r\n\treturn u;\r\n}\r\n";
    return pRule;
}

class CalcFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = TestSupport::MakeTempSubdir("calfile");
        AfxGetScriptedMessageBox().ClearShown();
    }
    // A formula file of these bytes; its path in the program's spelling.
    CString Write(const char* pszName, const std::string& bytes) {
        TestSupport::WriteFileBytes(m_dir + "/" + pszName, bytes);
        return ProgramPath(m_dir + "/" + pszName);
    }
    static std::vector<CString> Messages() {
        std::vector<CString> texts;
        for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(shown.text);
        return texts;
    }
    // Copied into a std::vector so that a whole table can be compared, and printed on a mismatch,
    // in a single check.
    static std::vector<DWORD> Table(const CCalcRule& rule) {
        std::vector<DWORD> v;
        for (INT_PTR i = 0; i < rule.m_arrQuickTable.GetSize(); ++i)
            v.push_back(rule.m_arrQuickTable[i]);
        return v;
    }

    std::string m_dir;
    CCalcData m_store;
    DWORD m_dwModified = 0;
};

TEST_F(CalcFileTest, FilesOfEveryShapeInstallWhatTheyHoldOrNothing) {
    // The text after the second line decides the kind: amounts make a quick table, while text such
    // as int or // makes a source formula. Two lines alone are still a formula, with an empty
    // source; fewer than two install nothing.
    struct Case {
        const char* what;
        std::string bytes;
        bool installed;
        const char* name;
        const char* description;
        bool quick;
        std::vector<DWORD> table;
        const char* source;
    } cases[] = {
        {"quick table, CR LF",
         "water\r\n上水道 毎月\r\n1500\r\n1600\r\n1750\r\n",
         true,
         "water",
         "上水道 毎月",
         true,
         {1500, 1600, 1750},
         "1500\r\n1600\r\n1750\r\n"},
        {"quick table without a last line end keeps its last digit",
         "water\r\n上水道\r\n1500\r\n1620",
         true,
         "water",
         "上水道",
         true,
         {1500, 1620},
         "1500\r\n1620\r\n"},
        {"quick table, LF only, blank lines at the end",
         "water\n上水道\n0\n800\n\n\n",
         true,
         "water",
         "上水道",
         true,
         {0, 800},
         "0\n800\n\n\n"},
        {"source, LF only",
         "gesui\n下水道\nint gesui(int u)\n{\n\treturn u * 80;\n}\n",
         true,
         "gesui",
         "下水道",
         false,
         {},
         "int gesui(int u)\r\n{\r\n\treturn u * 80;\r\n}\r\n"},
        {"source starting with a symbol",
         "gesui\r\n下水道\r\n// 2015年改定\r\nint gesui(int u)",
         true,
         "gesui",
         "下水道",
         false,
         {},
         "// 2015年改定\r\nint gesui(int u)\r\n"},
        {"two lines: a formula without source",
         "water\r\n上水道",
         true,
         "water",
         "上水道",
         false,
         {},
         ""},
        {"one line", "water\r\n", false, "", "", false, {}, ""},
        {"empty file", "", false, "", "", false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store and a zero modified word per case, so that the counts and bits checked
        // below belong to this file alone.
        CCalcData store;
        DWORD dwModified = 0;
        AfxGetScriptedMessageBox().ClearShown();
        // The table's source column holds the source as stored, with CR LF line ends.
        std::string source = c.source;
        // Puts a CR before each bare LF. In 0 LF 800 the LF is at index 1; the CR goes in there
        // and i++ moves on to the LF, now at 2, so that the loop's ++i continues behind it. The
        // test for index 0 keeps source[i - 1] inside the string.
        for (size_t i = 0; (i = source.find('\n', i)) != std::string::npos; ++i) {
            if (i == 0 || source[i - 1] != '\r')
                source.insert(i++, "\r");
        }
        const CString strPath = Write("one.cal", c.bytes);
        EXPECT_EQ(c.installed ? TRUE : FALSE,
                  InstallCalcFile(store, dwModified, strPath, 0, 0, FALSE));
        if (!c.installed) {
            EXPECT_EQ(0, store.m_arrRules.GetSize());
            EXPECT_EQ(0u, dwModified);
            EXPECT_EQ(std::vector<CString>{CString(kUnreadable)}, Messages());
            continue;
        }
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(kCalcDataModified, dwModified);
        ASSERT_EQ(1, store.m_arrRules.GetSize());
        const CCalcRule& rule = *store.m_arrRules[0];
        EXPECT_EQ(CString(c.name), rule.m_strFuncName);
        EXPECT_EQ(CString(c.description), rule.m_strDescription);
        EXPECT_EQ(c.quick ? 1u : 0u, rule.m_dwQuickTable);
        EXPECT_EQ(c.table, Table(rule));
        // The stored source always ends its last line: 1620 at the end of a file is kept with CR
        // LF added. Blank lines at the end stay in the source although they give no table entry.
        EXPECT_EQ(CString(source), rule.m_strSource);
        EXPECT_TRUE(ExactFileExists(strPath)) << "an import keeps its file";
    }
}

TEST_F(CalcFileTest, FilesThatCannotBeReadInstallNothingAndSaySo) {
    const CString strMissing = ProgramPath(m_dir + "/missing.cal");
    // A folder with a formula file's name: the path exists but cannot be read as a file.
    ASSERT_EQ(0, mkdir((m_dir + "/folder.cal").c_str(), 0700));
    const CString strFolder = ProgramPath(m_dir + "/folder.cal");
    // 5 << 20 is 5,242,880 digits. The two heading lines are well formed, so the refusal comes
    // from the body.
    const CString strHuge = Write("huge.cal", "water\r\n上水道\r\n" + std::string(5 << 20, '1'));
    // Has the same name as the formula in the huge file, so an install that went ahead by mistake
    // would show as a changed description.
    m_store.m_arrRules.Add(NewRule("water", "上水道"));
    for (const CString& strPath : {strMissing, strFolder, strHuge}) {
        SCOPED_TRACE(strPath.str());
        AfxGetScriptedMessageBox().ClearShown();
        EXPECT_FALSE(InstallCalcFile(m_store, m_dwModified, strPath, 7, 100, FALSE));
        EXPECT_EQ(std::vector<CString>{CString(kUnreadable)}, Messages());
    }
    EXPECT_EQ(0u, m_dwModified);
    ASSERT_EQ(1, m_store.m_arrRules.GetSize());
    EXPECT_EQ(CString("上水道"), m_store.m_arrRules[0]->m_strDescription);
}

TEST_F(CalcFileTest, ASecondFormulaOfTheSameNameReplacesTheFirstWhereItStands) {
    // The raw pointers are kept to check identity later. They stay valid because a formula of the
    // same name is overwritten in place, not deleted and added again.
    CCalcRule* pFirst = NewRule("a", "最初");
    CCalcRule* pWater = NewRule("water", "古い上水道");
    m_store.m_arrRules.Add(pFirst);
    m_store.m_arrRules.Add(pWater);
    m_store.m_arrRules.Add(NewRule("c", "最後"));

    const CString strPath = Write("tokyo.cal", "water\r\n東京都 上水道 隔月\r\n2000\r\n2100\r\n");
    // 42 and 500 end up as the rule's server number and price. The final TRUE marks a download,
    // whose file is removed after reading; an import passes FALSE and keeps it.
    ASSERT_TRUE(InstallCalcFile(m_store, m_dwModified, strPath, 42, 500, TRUE));
    ASSERT_EQ(3, m_store.m_arrRules.GetSize());
    EXPECT_EQ(pWater, m_store.m_arrRules[1]) << "the same formula object, overwritten";
    EXPECT_EQ(CString("東京都 上水道 隔月"), pWater->m_strDescription);
    EXPECT_EQ(1u, pWater->m_dwQuickTable);
    EXPECT_EQ((std::vector<DWORD>{2000, 2100}), Table(*pWater));
    EXPECT_EQ(42u, pWater->m_dwServerNo);
    EXPECT_EQ(500u, pWater->m_dwPrice);
    // Replacing a rule also renews its time of adding, here the test environment's default time.
    EXPECT_EQ(TestSupport::DefaultNow(), pWater->m_timeAdded.GetTime());
    EXPECT_EQ(CString("最初"), pFirst->m_strDescription);
    EXPECT_EQ(kCalcDataModified, m_dwModified);
    EXPECT_FALSE(ExactFileExists(strPath)) << "a downloaded file goes once read";

    // Another name joins at the end; the other bits of the word are left alone.
    m_dwModified = 0x22;
    ASSERT_TRUE(InstallCalcFile(m_store, m_dwModified,
                                Write("new.cal", "gesui\r\n下水道\r\nint gesui(int u)\r\n"), 0, 0,
                                FALSE));
    ASSERT_EQ(4, m_store.m_arrRules.GetSize());
    EXPECT_EQ(CString("gesui"), m_store.m_arrRules[3]->m_strFuncName);
    // The install sets its own bit, 0x04, on top of the old value: 0x22 | 0x04 = 0x26.
    EXPECT_EQ(0x26u, m_dwModified);

    // A download that fails to read still goes, and says so.
    const CString strBad = Write("bad.cal", "water");
    // A single line is too short for a formula, so nothing is added, yet the file is deleted just
    // as after a good read.
    EXPECT_FALSE(InstallCalcFile(m_store, m_dwModified, strBad, 43, 0, TRUE));
    EXPECT_FALSE(ExactFileExists(strBad));
    EXPECT_EQ(4, m_store.m_arrRules.GetSize());
}

TEST_F(CalcFileTest, OnlyABareFormulaFileNameFromTheServerBecomesALocalPath) {
    // Accepted names are a stem of ASCII letters, digits, _ or - followed by .cal in either case.
    // The refused ones cover folder parts, a drive prefix, other extensions, no stem, an extra
    // dot, a space, kanji, an empty name and a trailing line feed.
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"tokyo_23ku.cal", true},  {"Osaka-2.CAL", true},
        {"../CALC.DAT", false},    {"..\\tokyo.cal", false},
        {"/etc/tokyo.cal", false}, {"C:tokyo.cal", false},
        {"sub\\tokyo.cal", false}, {"CALC.DAT", false},
        {"user.env", false},       {".cal", false},
        {"..cal", false},          {"tokyo cal.cal", false},
        {"東京.cal", false},       {"", false},
        {"tokyo.cal\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AfxGetScriptedMessageBox().ClearShown();
        // A marker value: a refused name must leave the caller's path as it was.
        CString strPath = "unchanged";
        EXPECT_EQ(c.safe ? TRUE : FALSE, MakeCalcDownloadPath("C:\\Tavelin", c.name, strPath));
        if (c.safe) {
            EXPECT_EQ("C:\\Tavelin\\" + CString(c.name), strPath);
            EXPECT_TRUE(Messages().empty());
        } else {
            EXPECT_EQ(CString("unchanged"), strPath);
            ASSERT_EQ(1u, Messages().size());
            // Position 0 means that the message starts with this text; what follows is left open.
            EXPECT_EQ(0, Messages()[0].Find("サーバーから受け取ったファイル名が正しくない"));
        }
    }
    // A folder that ends in a backslash gets no second one; one ending in a kanji whose
    // second byte is a backslash's gets its separator.
    CString strPath;
    ASSERT_TRUE(MakeCalcDownloadPath("C:\\", "a.cal", strPath));
    EXPECT_EQ(CString("C:\\a.cal"), strPath);
    // In code page 932 this kanji is the bytes 95 5C, and 5C is also the backslash. A check of the
    // last byte alone would skip the separator and join the file name directly to the folder name.
    ASSERT_TRUE(MakeCalcDownloadPath("C:\\表", "a.cal", strPath));
    EXPECT_EQ(CString("C:\\表\\a.cal"), strPath);
}

} // namespace
