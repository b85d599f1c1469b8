/*
 * Drives the script wizard CAddScript and the script editor CEditScript through scripted modal
 * dialogs. A test registers a lambda under the dialog's class name, then calls DoModal; the lambda
 * plays the user, and the test reads the resulting line or script afterwards. The tests cover how
 * the chosen directive sets captions, help and enabled fields, how OK turns those fields into one
 * script line, and how the editor appends that line.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "resources/tavelin/dialogs_ids.h"
#include "tests/toolkit/ToolkitUiFixture.h"
#include "toolkit/AddScript.h"
#include "toolkit/EditScript.h"

namespace {

// Both arrays are in field order, so index i names an input field and the caption that belongs to
// it.
const UINT kArgs[4] = {IDC_SCRIPT_ARG1, IDC_SCRIPT_ARG2, IDC_SCRIPT_ARG3, IDC_SCRIPT_ARG4};
const UINT kCaptions[4] = {IDC_SCRIPT_CAPTION1, IDC_SCRIPT_CAPTION2, IDC_SCRIPT_CAPTION3,
                           IDC_SCRIPT_CAPTION4};

class ScriptDialogsTest : public ToolkitTest::UiFixture {
protected:
    static CString Text(CDialog& d, UINT nID)
    {
        CString s;
        d.GetDlgItemText(nID, s);
        return s;
    }
    // The row is picked the way a user would, and the callers rely on captions, help and enabled
    // fields being up to date on return. A failed ASSERT leaves only this helper, not the calling
    // test.
    static void Choose(CDialog& d, int row)
    {
        ASSERT_TRUE(static_cast<CComboBox*>(d.GetDlgItem(IDC_SCRIPT_DIRECTIVE))->SelectByUser(row));
    }
    static void Type(CDialog& d, int field, LPCSTR lpszText)
    {
        static_cast<CEdit*>(d.GetDlgItem(kArgs[field]))->TypeText(lpszText);
    }
    static BOOL Enabled(CDialog& d, UINT nID) { return d.GetDlgItem(nID)->IsWindowEnabled(); }
    // Runs the wizard with a script; the line it built after OK, or "(cancel)".
    CString RunWizard(std::function<void(CDialog&)> script)
    {
        // The script has to be registered before DoModal, which runs it and returns only when the
        // dialog has ended.
        AfxGetDialogDriver().OnDialog("CAddScript", std::move(script));
        CAddScript wizard(&parent);
        return wizard.DoModal() == IDOK ? wizard.m_strLine : CString("(cancel)");
    }
};

TEST_F(ScriptDialogsTest, ChoosingADirectiveSetsTheFieldsAndTheHelp)
{
    // The rows go from four used fields to two, to one and to none, so a caption left over from
    // the previous choice would show up as a mismatch.
    struct {
        int row;
        const char* captions[4];
        const char* help;
    } cases[] = {
        {5, {"置換用の文字列", "質問文書", "回答", "置換規則"},
         "回答結果によって複雑な置換を実行します。詳しくはヘルプをご覧ください。"},
        {0, {"文書中の文字列", "置換文字列", "", ""},
         "文書中の任意の文字列を指定した置換文字列として扱います"},
        {7, {"確認用置換文字列", "", "", ""},
         "スクリプトを実行する前に指定した置換文字列が文書中にあるか調べます。なければ、画面に質問を出しません。"},
        {11, {"", "", "", ""}, "清算書の集計の日を選びます"},
        {12, {"", "", "", ""}, "集計月を指定します。"},
    };
    RunWizard([&](CDialog& d) {
        CComboBox& combo = *static_cast<CComboBox*>(d.GetDlgItem(IDC_SCRIPT_DIRECTIVE));
        ASSERT_EQ(13, combo.GetCount());
        EXPECT_EQ(-1, combo.GetCurSel());
        CString label;
        combo.GetLBText(12, label);
        EXPECT_EQ(CString("集計月選択"), label);
        // Checked before any choice: this starting caption ends in a colon, while row 5 sets the
        // same words without one, so the loop below can tell that the caption was really replaced.
        EXPECT_EQ(CString("置換用の文字列："), Text(d, IDC_SCRIPT_CAPTION1));
        EXPECT_FALSE(Enabled(d, IDC_SCRIPT_ARG4));
        for (const auto& c : cases) {
            Choose(d, c.row);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(CString(c.captions[i]), Text(d, kCaptions[i])) << c.row << "/" << i;
                // An empty caption marks a field the directive does not use, and such a field must
                // be disabled. Both sides become bool because BOOL may hold other non-zero values.
                EXPECT_EQ(*c.captions[i] != 0, Enabled(d, kArgs[i]) != FALSE) << c.row << "/" << i;
            }
            EXPECT_EQ(CString(c.help), Text(d, IDC_SCRIPT_HELP)) << c.row;
        }
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(ScriptDialogsTest, OkBuildsTheLineFromTheEnabledFields)
{
    // A used field left blank is still written as an empty quoted argument: row 1 with two texts
    // typed ends in ,"". Directives without fields keep the space after their name, as in
    // "#CLOSE_DATE ".
    struct {
        int row;
        std::vector<const char*> typed; // into fields 1.. in order
        const char* line;
    } cases[] = {
        {0, {"[氏名]", "山田"}, "#REPLACE \"[氏名]\",\"山田\""},
        {1, {"[金額]", "金額は？"}, "#INPUT_STR \"[金額]\",\"金額は？\",\"\""},
        {2, {"[月]", "何月？", "1月|2月"}, "#INPUT_STR \"[月]\",\"何月？\",\"1月|2月\""},
        {3, {"[数]", "", "10"}, "#INPUT_NUM \"[数]\",\"\",\"10\""},
        {5, {"a", "b", "c", "d"}, "#SEL_REPLACE \"a\",\"b\",\"c\",\"d\""},
        {8, {"様,殿"}, "#IGNORE \"様,殿\""},
        {9, {"[日]", "0/1/0", "1"}, "#LAST_DATE \"[日]\",\"0/1/0\",\"1\""},
        {10, {"先月", "今日"}, "#TERM \"先月\",\"今日\""},
        {11, {}, "#CLOSE_DATE "},
        {12, {}, "#SHUKEI_MONTH "},
        // Texts go in as typed, quotes and all.
        {0, {"say \"hi\"", ""}, "#REPLACE \"say \"hi\"\",\"\""},
    };
    for (const auto& c : cases) {
        CString line = RunWizard([&](CDialog& d) {
            Choose(d, c.row);
            for (size_t i = 0; i < c.typed.size(); ++i)
                Type(d, static_cast<int>(i), c.typed[i]);
            ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDOK))->Click());
        });
        EXPECT_EQ(CString(c.line), line) << c.row;
    }
}

TEST_F(ScriptDialogsTest, TextOfAFieldThatBecomesDisabledStaysButIsNotWritten)
{
    CString field3;
    BOOL bEnabled3 = TRUE;
    CString line = RunWizard([&](CDialog& d) {
        // Row 1 uses three fields and row 0 only two, so the second choice disables field 3 while
        // its text is still there.
        Choose(d, 1);
        Type(d, 0, "A");
        Type(d, 1, "B");
        Type(d, 2, "初期値の候補");
        Choose(d, 0);
        field3 = Text(d, IDC_SCRIPT_ARG3);
        bEnabled3 = Enabled(d, IDC_SCRIPT_ARG3);
        EXPECT_EQ(CString("A"), Text(d, IDC_SCRIPT_ARG1));
        d.SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(CString("初期値の候補"), field3);
    EXPECT_FALSE(bEnabled3);
    EXPECT_EQ(CString("#REPLACE \"A\",\"B\""), line);
}

TEST_F(ScriptDialogsTest, OkIsRefusedUntilADirectiveIsChosen)
{
    // The answer is queued beforehand because the refusal shows its message box while the wizard's
    // script is still running.
    AfxGetScriptedMessageBox().Answer(IDOK);
    BOOL bEnabledAtStart = TRUE, bEndedByEnter = TRUE, bEnabledAfterChoice = FALSE;
    CString line = RunWizard([&](CDialog& d) {
        bEnabledAtStart = Enabled(d, IDOK);
        EXPECT_FALSE(static_cast<CButton*>(d.GetDlgItem(IDOK))->Click());
        // Enter reaches OK even with the button disabled.
        d.SendMessage(WM_COMMAND, IDOK);
        // Noted between the two IDOK commands: the first must leave the dialog open, the second,
        // after a choice, closes it.
        bEndedByEnter = static_cast<CDialog&>(d).IsEnded();
        Choose(d, 11);
        bEnabledAfterChoice = Enabled(d, IDOK);
        d.SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_FALSE(bEnabledAtStart);
    EXPECT_FALSE(bEndedByEnter);
    EXPECT_TRUE(bEnabledAfterChoice);
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    // The click on the disabled button shows nothing, so the single box comes from the IDOK
    // command sent without a choice.
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(CString("追加する命令を選択してください。"), CString(shown[0].text));
    EXPECT_EQ(CString("#CLOSE_DATE "), line);
}

TEST_F(ScriptDialogsTest, WizardAppendsItsLineToTheScript)
{
    // The newline is only a separator: an empty script becomes just the new line, and a cancelled
    // wizard leaves the text as it was.
    struct {
        const char* before;
        bool ok;
        const char* after;
    } cases[] = {
        {"", true, "#CLOSE_DATE "},
        {"#REPLACE \"a\",\"b\"", true, "#REPLACE \"a\",\"b\"\n#CLOSE_DATE "},
        {"#REPLACE \"a\",\"b\"", false, "#REPLACE \"a\",\"b\""},
    };
    for (const auto& c : cases) {
        // The click on the wizard button opens CAddScript inside this script, and the other lambda
        // runs to its end before Click returns. The new text can therefore be checked on the next
        // line, and both lambdas must be registered before edit.DoModal().
        AfxGetDialogDriver().OnDialog("CEditScript", [&](CDialog& d) {
            EXPECT_EQ(CString(c.before), Text(d, IDC_SCRIPT_TEXT));
            ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDC_SCRIPT_WIZARD))->Click());
            EXPECT_EQ(CString(c.after), Text(d, IDC_SCRIPT_TEXT));
            d.SendMessage(WM_COMMAND, IDOK);
        });
        AfxGetDialogDriver().OnDialog("CAddScript", [&](CDialog& d) {
            Choose(d, 11);
            d.SendMessage(WM_COMMAND, c.ok ? IDOK : IDCANCEL);
        });
        CEditScript edit(&parent);
        edit.m_strScript = c.before;
        ASSERT_EQ(IDOK, edit.DoModal());
        EXPECT_EQ(CString(c.after), edit.m_strScript);
    }
    // A script still pending here would mean that one of the dialogs was never opened and its
    // checks never ran.
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
}

} // namespace
