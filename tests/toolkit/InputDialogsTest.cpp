/*
 * Runs the input dialogs without a user. A test registers a handler under the dialog's class name,
 * then calls DoModal, which hands the open dialog to the handler; the handler checks the controls,
 * types or clicks, and closes it with OK or Cancel. Values go in and come out through the dialog's
 * members, so the checks after DoModal see what a caller would get. The last test compares the
 * registered dialog classes with the program's resource file.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "resources/tavelin/dialogs_ids.h"
#include "tests/toolkit/ToolkitUiFixture.h"
#include "toolkit/InputBox.h"
#include "toolkit/InputNum.h"
#include "toolkit/InputSelect.h"
#include "toolkit/InputVal.h"
#include "toolkit/MultiBox.h"

namespace {

class InputDialogsTest : public ToolkitTest::UiFixture {
protected:
    // Finds a control and casts it without a check at run time, so the caller must name the class
    // that fits the ID.
    template <class T>
    static T& Item(CDialog& d, UINT nID)
    {
        CWnd* pWnd = d.GetDlgItem(nID);
        EXPECT_NE(nullptr, pWnd) << nID;
        return *static_cast<T*>(pWnd);
    }
    static CString Text(CDialog& d, UINT nID)
    {
        CString s;
        d.GetDlgItemText(nID, s);
        return s;
    }
    static void ClickOk(CDialog& d) { ASSERT_TRUE(Item<CButton>(d, IDOK).Click()); }
};

TEST_F(InputDialogsTest, TextAndNumberDialogsShowThePromptAndReturnWhatWasTyped)
{
    AfxGetDialogDriver().OnDialog("CInputBox", [](CDialog& d) {
        EXPECT_EQ(CString("名前を入力してください"), Text(d, IDC_INPUT_PROMPT));
        EXPECT_EQ(CString("初期"), Text(d, IDC_INPUT_TEXT));
        CEdit& edit = Item<CEdit>(d, IDC_INPUT_TEXT);
        // Selects the whole initial text, so that typing replaces it instead of adding to it.
        edit.SetSel(0, -1);
        edit.TypeText("山田　太郎");
        ClickOk(d);
    });
    CInputBox box(&parent);
    box.m_strPrompt = "名前を入力してください";
    box.m_strValue = "初期";
    ASSERT_EQ(IDOK, box.DoModal());
    EXPECT_EQ(CString("山田　太郎"), box.m_strValue);

    AfxGetDialogDriver().OnDialog("CInputNum", [](CDialog& d) {
        EXPECT_EQ(CString("件数"), Text(d, IDC_INPUT_PROMPT));
        EXPECT_TRUE(d.GetDlgItem(IDC_INPUT_NUMBER)->GetStyle() & ES_RIGHT);
        // Full-width digits and letters are both accepted here; the dialog neither converts nor
        // filters them.
        Item<CEdit>(d, IDC_INPUT_NUMBER).TypeText("１２abc");
        ClickOk(d);
    });
    CInputNum num(&parent);
    num.m_strPrompt = "件数";
    ASSERT_EQ(IDOK, num.DoModal());
    EXPECT_EQ(CString("１２abc"), num.m_strValue) << "the text comes back as typed";

    AfxGetDialogDriver().OnDialog("CInputNum", [](CDialog& d) {
        Item<CEdit>(d, IDC_INPUT_NUMBER).TypeText("99");
        // Cancel must leave the caller's value alone: 5 stays although 99 was typed.
        d.EndDialog(IDCANCEL);
    });
    CInputNum cancelled(&parent);
    cancelled.m_strValue = "5";
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
    EXPECT_EQ(CString("5"), cancelled.m_strValue);
}

TEST_F(InputDialogsTest, SelectDialogListsTheCandidatesAndOpensEmpty)
{
    // A separator at the end adds no empty item, but one at the start or a doubled one does:
    // "|A||B" gives four items, two of them empty.
    struct {
        const char* candidates;
        std::vector<const char*> items;
    } cases[] = {
        {"A|B|", {"A", "B"}},
        {"A|B", {"A", "B"}},
        {"A", {"A"}},
        {"", {}},
        {"|A||B", {"", "A", "", "B"}},
        // "ポ" and "ソ" end in the bytes of "|" and "\": they are characters, not separators.
        {"ポスト|ソファ", {"ポスト", "ソファ"}},
    };
    for (const auto& c : cases) {
        AfxGetDialogDriver().OnDialog("CInputSelect", [&](CDialog& d) {
            CComboBox& combo = Item<CComboBox>(d, IDC_INPUT_TEXT);
            ASSERT_EQ(static_cast<int>(c.items.size()), combo.GetCount()) << CString(c.candidates);
            for (int i = 0; i < combo.GetCount(); ++i) {
                CString item;
                combo.GetLBText(i, item);
                EXPECT_EQ(CString(c.items[i]), item) << CString(c.candidates);
            }
            EXPECT_EQ(CString(""), Text(d, IDC_INPUT_TEXT));
            d.EndDialog(IDCANCEL);
        });
        CInputSelect select(&parent);
        select.m_strCandidates = c.candidates;
        // A value left from before must not show up in the box, which opens empty.
        select.m_strValue = "前の値";
        select.DoModal();
        EXPECT_TRUE(select.m_strCandidates.IsEmpty()) << "the candidates are used up";
    }

    // A listed candidate or any typed text is the value.
    AfxGetDialogDriver().OnDialog("CInputSelect", [](CDialog& d) {
        ASSERT_TRUE(Item<CComboBox>(d, IDC_INPUT_TEXT).SelectByUser(1));
        ClickOk(d);
    });
    AfxGetDialogDriver().OnDialog("CInputSelect", [](CDialog& d) {
        ASSERT_TRUE(Item<CComboBox>(d, IDC_INPUT_TEXT).TypeText("その他"));
        ClickOk(d);
    });
    for (const char* want : {"翌月", "その他"}) {
        CInputSelect select(&parent);
        select.m_strPrompt = "集計月を選択してください";
        select.m_strCandidates = "当月|翌月";
        ASSERT_EQ(IDOK, select.DoModal());
        EXPECT_EQ(CString(want), select.m_strValue);
    }
    AfxGetDialogDriver().OnDialog("CInputSelect", [](CDialog& d) {
        ASSERT_TRUE(Item<CComboBox>(d, IDC_INPUT_TEXT).TypeText("自由入力"));
        ClickOk(d);
    });
    // Without any candidates the box still takes typed text.
    CInputSelect empty(&parent);
    ASSERT_EQ(IDOK, empty.DoModal());
    EXPECT_EQ(CString("自由入力"), empty.m_strValue);
}

TEST_F(InputDialogsTest, AmountDialogShowsAndReadsWholeYen)
{
    // The amount is shown with thousands separators and read back leniently: a full-width yen
    // sign, digits and comma give 1000, and an empty box gives 0. Typed text takes the place of
    // what was shown, so 800 followed by "-500" gives -500.
    struct {
        int start;
        const char* shown;
        const char* typed; // NULL: OK without typing
        int value;
    } cases[] = {
        {1234567, "1,234,567", nullptr, 1234567},
        {0, "0", "￥１，０００", 1000},
        {800, "800", "-500", -500},
        {-2500, "-2,500", nullptr, -2500},
        {5, "5", "", 0},
    };
    for (const auto& c : cases) {
        CString shown;
        AfxGetDialogDriver().OnDialog("CInputVal", [&](CDialog& d) {
            shown = Text(d, IDC_INPUT_NUMBER);
            EXPECT_EQ(CString("家賃"), Text(d, IDC_INPUT_VAL_PROMPT));
            if (c.typed) {
                CEdit& edit = Item<CEdit>(d, IDC_INPUT_NUMBER);
                edit.SetFocus();
                edit.TypeText(c.typed);
            }
            ClickOk(d);
        });
        CInputVal val(&parent);
        val.m_strPrompt = "家賃";
        val.m_nValue = c.start;
        ASSERT_EQ(IDOK, val.DoModal());
        EXPECT_EQ(CString(c.shown), shown);
        EXPECT_EQ(c.value, val.m_nValue) << c.start;
    }

    AfxGetDialogDriver().OnDialog("CInputVal", [](CDialog& d) {
        Item<CEdit>(d, IDC_INPUT_NUMBER).TypeText("999");
        d.EndDialog(IDCANCEL);
    });
    CInputVal cancelled(&parent);
    cancelled.m_nValue = 10;
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
    EXPECT_EQ(10, cancelled.m_nValue);
}

TEST_F(InputDialogsTest, MultipleChoiceMasksTheListAndCollectsTheWholeTexts)
{
    std::vector<CString> shown;
    CString valueAfterFirst, valueAfterBoth, valueAfterUnclick;
    AfxGetDialogDriver().OnDialog("CMultiBox", [&](CDialog& d) {
        CListBox& list = Item<CListBox>(d, IDC_MULTI_LIST);
        for (int i = 0; i < list.GetCount(); ++i) {
            CString s;
            list.GetText(i, s);
            shown.push_back(s);
        }
        EXPECT_TRUE(Text(d, IDC_INPUT_TEXT).IsEmpty());
        // ClickItem switches an item on or off, and the text box is rebuilt after each click. Item
        // 2 goes before item 0 to tell list order from click order.
        list.ClickItem(2);
        valueAfterFirst = Text(d, IDC_INPUT_TEXT);
        list.ClickItem(0);
        valueAfterBoth = Text(d, IDC_INPUT_TEXT);
        list.ClickItem(2);
        valueAfterUnclick = Text(d, IDC_INPUT_TEXT);
        list.ClickItem(2);
        ClickOk(d);
    });
    CMultiBox box(&parent);
    box.m_strPrompt = "設備を選んでください";
    // The doubled backslash puts a backslash and an "n" into the string as two characters; the
    // dialog turns them into a line break.
    box.m_strCandidates = "Air-Con 2台(6畳)\\n備考：新品|ソファ ﾎﾟｽﾄ|駐車場 No.3";
    ASSERT_EQ(IDOK, box.DoModal());

    ASSERT_EQ(3u, shown.size());
    // Half-width letters, digits, the hyphen and the full stop become asterisks one for one, while
    // spaces, brackets and Japanese text stay: "Air-Con" gives seven.
    EXPECT_EQ(CString("******* *台(*畳)"), shown[0]) << "only the first line, letters masked";
    EXPECT_EQ(CString("ソファ ﾎﾟｽﾄ"), shown[1]);
    EXPECT_EQ(CString("駐車場 ****"), shown[2]);
    ASSERT_EQ(3, box.m_arrItems.GetSize());
    EXPECT_EQ(CString("Air-Con 2台(6畳)\r\n備考：新品"), box.m_arrItems[0]);
    // Each picked text is followed by two line breaks, the last one too.
    EXPECT_EQ(CString("駐車場 No.3\r\n\r\n"), valueAfterFirst);
    EXPECT_EQ(CString("Air-Con 2台(6畳)\r\n備考：新品\r\n\r\n駐車場 No.3\r\n\r\n"), valueAfterBoth)
        << "list order, not click order";
    EXPECT_EQ(CString("Air-Con 2台(6畳)\r\n備考：新品\r\n\r\n"), valueAfterUnclick);
    EXPECT_EQ(valueAfterBoth, box.m_strValue);

    AfxGetDialogDriver().OnDialog("CMultiBox", [](CDialog& d) { ClickOk(d); });
    CMultiBox none(&parent);
    none.m_strCandidates = "A|B";
    ASSERT_EQ(IDOK, none.DoModal());
    EXPECT_TRUE(none.m_strValue.IsEmpty());
}

TEST_F(InputDialogsTest, MultipleChoiceLimits)
{
    // At most a hundred picked candidates make the value.
    CString candidates;
    // Builds "0|1|...|100", one candidate more than the limit.
    for (int i = 0; i < 101; ++i)
        candidates.AppendFormat(i ? "|%d" : "%d", i);
    AfxGetDialogDriver().OnDialog("CMultiBox", [](CDialog& d) {
        CListBox& list = Item<CListBox>(d, IDC_MULTI_LIST);
        for (int i = 0; i < list.GetCount(); ++i)
            list.ClickItem(i);
        ClickOk(d);
    });
    CMultiBox box(&parent);
    box.m_strCandidates = candidates;
    ASSERT_EQ(IDOK, box.DoModal());
    // Replace returns the number of separators, one for each text taken. It also turns the value
    // into "0|1|...|99|", which the next check searches for the missing 100.
    EXPECT_EQ(100, box.m_strValue.Replace("\r\n\r\n", "|"));
    EXPECT_EQ(-1, box.m_strValue.Find("100|"));

    // A first line past 4,095 bytes is cut at a whole character.
    CString longLine = "x";
    for (int i = 0; i < 2100; ++i)
        longLine += "あ";
    CString cut = CMultiBox::DisplayText(longLine);
    // The "x" takes one byte and each "あ" two, so 1 + 2047 * 2 = 4095 fills the limit exactly
    // without splitting a character.
    EXPECT_EQ(4095, cut.GetLength());
    EXPECT_EQ(CString("*あ"), cut.Left(3));
    // The tab, the brackets and half-width katakana are not masked, and the second line is
    // dropped.
    EXPECT_EQ(CString("\t(ｱ)"), CMultiBox::DisplayText("\t(ｱ)\r\nB"));
}

// Every dialog class of the program names a template and controls its resources have.
TEST(DialogResourcesTest, EveryRegisteredDialogMatchesTheProgramsResources)
{
    CResourceSet set;
    CString error;
    ASSERT_TRUE(set.ParseFile(ToolkitTest::RepoRoot() + "/resources/tavelin/tavelin.rc", &error))
        << error;
    // Looked up by name, so that a dialog that drops out of the registry fails here under its own
    // name.
    for (const char* name : {"CInputBox", "CInputNum", "CInputSelect", "CInputVal", "CMultiBox",
                             "CAddScript", "CEditScript", "CDateChoice", "CGetTerm"}) {
        bool found = false;
        for (const auto& c : AfxGetDialogClasses())
            found = found || CString(c.lpszClass) == name;
        EXPECT_TRUE(found) << name;
    }
    // Each fault is reported as a failure of its own, so one run lists them all.
    for (const CString& fault : AfxCheckDialogResources(set, "tavelin"))
        ADD_FAILURE() << fault;
}

} // namespace
