#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TavelinApp.h"
#include "documents/MyScript.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "resources/tavelin/dialogs_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "tests/toolkit/ToolkitUiFixture.h"
#include "toolkit/AddScript.h"

namespace {

std::string Ymd(const CDate& d)
{
    return std::to_string(d.GetYear()) + "-" + std::to_string(d.GetMonth()) + "-" +
           std::to_string(d.GetDay());
}

std::vector<CString> Args(CMyScript& script, LPCSTR lpszLine, int n)
{
    script.m_strLine = lpszLine;
    std::vector<CString> args;
    for (int i = 0; i < n; ++i)
        args.push_back(script.NextArg());
    return args;
}

TEST(MyScriptTest, NextArgReadsQuotedAndPlainArguments)
{
    struct {
        const char* line;
        std::vector<const char*> args;
        const char* rest;
    } cases[] = {
        {" \"a\",\"b\"", {"a", "b", ""}, ""},
        {"\"a\" , \"b c\"", {"a", "b c"}, ""},
        {"\"a\",,\"c\"", {"a", "", "c"}, ""},
        {"\"\",\"\",\"\"", {"", "", ""}, ""},
        {"\"様,殿\"", {"様,殿", ""}, ""},
        {"\"no end", {"no end", ""}, ""},
        {"\"say \"hi\"\"", {"say ", "hi\"\""}, ""},
        {"先月 , 今日", {"先月", "今日"}, ""},
        {"\"ソ\"\"ポ\"", {"ソ", "ポ"}, ""},
        {"\"a\" rest", {"a"}, " rest"},
        {"", {"", ""}, ""},
    };
    for (const auto& c : cases) {
        CMyScript script;
        auto got = Args(script, c.line, static_cast<int>(c.args.size()));
        for (size_t i = 0; i < c.args.size(); ++i)
            EXPECT_EQ(CString(c.args[i]), got[i]) << CString(c.line) << " #" << i;
        EXPECT_EQ(CString(c.rest), script.m_strLine) << CString(c.line);
    }

    // A quoted argument keeps at most 4,095 bytes, whole characters only.
    CString longArg = "\"";
    for (int i = 0; i < 2100; ++i)
        longArg += "字";
    longArg += "\",\"next\"";
    CMyScript script;
    script.m_strLine = longArg;
    CString first = script.NextArg();
    EXPECT_EQ(4094, first.GetLength());
    EXPECT_EQ(CString("next"), CString(script.NextArg()));
}

TEST(MyScriptTest, ExecuteLineRunsTheWizardsDirectives)
{
    CMyScript script;
    const char* lines[] = {
        "#REPLACE \"[氏名]\",\"山田\"",
        "  #REPLACE \"[様]\",\"\"",
        "#IGNORE \"様,殿,,御中\"",
        "#IN_DOC \"[氏名]\"",
        "#LAST_DATE \"[日]\",\"0/1/0\",\"1\"",
        "#CLOSE_DATE ",
        "#SHUKEI_MONTH ",
        "; a comment",
        "",
        "#replace \"x\",\"y\"", // directive words are case-sensitive
        "#REPLACE\"z\",\"w\"",
    };
    for (const char* line : lines)
        EXPECT_EQ(1, script.ExecuteLine(line)) << CString(line);

    ASSERT_EQ(3, script.m_arrReplaces.GetSize());
    EXPECT_EQ(CString("[氏名]"), script.m_arrReplaces[0]->m_strSearch);
    EXPECT_EQ(CString("山田"), script.m_arrReplaces[0]->m_strReplace);
    EXPECT_EQ(CString("[様]"), script.m_arrReplaces[1]->m_strSearch);
    EXPECT_EQ(CString(""), script.m_arrReplaces[1]->m_strReplace);
    EXPECT_EQ(CString("z"), script.m_arrReplaces[2]->m_strSearch);
    ASSERT_EQ(4, script.m_arrIgnore.GetSize());
    EXPECT_EQ(CString("様"), script.m_arrIgnore[0]);
    EXPECT_EQ(CString(""), script.m_arrIgnore[2]);
    EXPECT_EQ(CString("御中"), script.m_arrIgnore[3]);
    EXPECT_EQ(CString("[氏名]"), script.m_strInDoc);
    EXPECT_EQ(1, script.m_bInDoc);

    script.Reset();
    EXPECT_EQ(0, script.m_arrReplaces.GetSize());
    EXPECT_EQ(0, script.m_bInDoc);
    EXPECT_EQ(4, script.m_arrIgnore.GetSize()) << "the names to leave alone stay for the run";
}

class MyScriptTermTest : public ToolkitTest::UiFixture {
protected:
    void SetUp() override
    {
        ToolkitTest::UiFixture::SetUp();
        theApp.m_env = CEnv();
    }
};

// Today is 2025-06-16 in every test.
TEST_F(MyScriptTermTest, TermAsksForThePeriodPresetFromItsWords)
{
    CString presetFrom, presetTo;
    AfxGetDialogDriver().OnDialog(IDD_GET_TERM, [&](CDialog& d) {
        d.GetDlgItemText(IDC_TERM_FROM, presetFrom);
        d.GetDlgItemText(IDC_TERM_TO, presetTo);
        d.SetDlgItemText(IDC_TERM_FROM, "令和7年4月1日");
        d.SendMessage(WM_COMMAND, IDOK);
    });
    CMyScript script;
    EXPECT_EQ(1, script.ExecuteLine("#TERM \"先月\",\"今日\""));
    EXPECT_EQ(CString("令和7年5月16日"), presetFrom);
    EXPECT_EQ(CString("令和7年6月16日"), presetTo);
    EXPECT_EQ("2025-4-1", Ymd(script.m_dateFrom));
    EXPECT_EQ("2025-6-16", Ymd(script.m_dateTo));

    AfxGetDialogDriver().OnDialog(IDD_GET_TERM, [](CDialog& d) { d.EndDialog(IDCANCEL); });
    EXPECT_EQ(0, script.ExecuteLine("#TERM \"今日\",\"今日\"")) << "cancel stops the document";
    EXPECT_EQ("2025-4-1", Ymd(script.m_dateFrom));
}

// What the wizard writes, the interpreter reads back.
TEST_F(MyScriptTermTest, WizardLinesReadBack)
{
    AfxGetDialogDriver().OnDialog("CAddScript", [](CDialog& d) {
        ASSERT_TRUE(static_cast<CComboBox*>(d.GetDlgItem(IDC_SCRIPT_DIRECTIVE))->SelectByUser(0));
        static_cast<CEdit*>(d.GetDlgItem(IDC_SCRIPT_ARG1))->TypeText("[住所], 番地");
        static_cast<CEdit*>(d.GetDlgItem(IDC_SCRIPT_ARG2))->TypeText("東京都　ソポ区");
        d.SendMessage(WM_COMMAND, IDOK);
    });
    CAddScript wizard(&parent);
    ASSERT_EQ(IDOK, wizard.DoModal());
    CMyScript script;
    EXPECT_EQ(1, script.ExecuteLine(wizard.m_strLine));
    ASSERT_EQ(1, script.m_arrReplaces.GetSize());
    EXPECT_EQ(CString("[住所], 番地"), script.m_arrReplaces[0]->m_strSearch);
    EXPECT_EQ(CString("東京都　ソポ区"), script.m_arrReplaces[0]->m_strReplace);
}

} // namespace
