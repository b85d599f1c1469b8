/*
 * Tests the parser that turns resource script text into dialogs, menus, accelerators, toolbars,
 * strings, image names and symbols. The fixture parses a script file once for each test, which
 * then looks resources up by number and compares their fields. The other tests feed small scripts
 * as strings, with a resolver function standing in for the files they include, and cover error
 * messages, macros and default styles.
 */
#include <gtest/gtest.h>

#include "platform/ui/CommandIds.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/Styles.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using UiTest::ResourceDir;

class ResourceSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Streamed into the assertion so that a failed parse prints the parser's own message; a
        // fatal failure here also keeps the test body from running.
        CString error;
        ASSERT_TRUE(set.ParseFile(ResourceDir() + "/test.rc", &error)) << error;
    }
    CResourceSet set;
};

TEST_F(ResourceSetTest, ReadsDialogTemplateWithControlsInCp932)
{
    const CResDialog* d = set.FindDialog(200);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->strName, "IDD_TEST");
    EXPECT_EQ(d->strCaption, "テスト");
    EXPECT_EQ(d->strFont, "ＭＳ Ｐゴシック");
    EXPECT_EQ(d->nFontSize, 9);
    EXPECT_EQ(d->rect, CRect(0, 0, 200, 120));
    // Only these three bits are compared, so the template may carry further styles.
    EXPECT_EQ(d->dwStyle & (WS_POPUP | WS_CAPTION | DS_MODALFRAME),
              WS_POPUP | WS_CAPTION | DS_MODALFRAME);
    ASSERT_EQ(d->controls.size(), 14u);

    struct Expect {
        size_t index;
        const char* cls;
        const char* text;
        UINT id;
        DWORD style; // bits that must be set
        DWORD absent; // bits that must be clear
    };
    // Index is the control's position in the template, and positions left out are not checked. The
    // absent column catches defaults that must not creep in: the second radio button must not
    // start a new group, and Cancel must not be a default button.
    const Expect cases[] = {
        {0, "Static", "氏名(&N):", static_cast<UINT>(-1), SS_LEFT | WS_GROUP | WS_VISIBLE, 0},
        {1, "Edit", "", 1001, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | WS_CHILD, 0},
        {2, "Edit", "", 1002, ES_RIGHT | ES_NUMBER | WS_TABSTOP, 0},
        {4, "Button", "会員", 1003, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0},
        {6, "Button", "法人", 1005, BS_AUTORADIOBUTTON, WS_GROUP},
        {8, "ComboBox", "", 1007, CBS_DROPDOWNLIST | CBS_SORT | WS_GROUP, 0},
        {9, "ListBox", "", 1008, LBS_NOTIFY | WS_BORDER | LBS_NOINTEGRALHEIGHT, 0},
        {10, "Edit", "", 1011, WS_BORDER, WS_TABSTOP},
        {12, "Button", "OK", 1, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
        {13, "Button", "キャンセル", 2, WS_TABSTOP, BS_DEFPUSHBUTTON},
    };
    for (const Expect& e : cases) {
        SCOPED_TRACE(e.index);
        const CResControl& c = d->controls[e.index];
        EXPECT_EQ(c.strClass, e.cls);
        EXPECT_EQ(c.strText, e.text);
        EXPECT_EQ(c.nID, e.id);
        // Comparing with the full mask requires all listed bits, where a plain non-zero test would
        // accept a single one.
        EXPECT_EQ(c.dwStyle & e.style, e.style);
        EXPECT_EQ(c.dwStyle & e.absent, 0u);
    }
    // A CRect holds corners, so this edit is 100 units wide and 12 high.
    EXPECT_EQ(d->controls[1].rect, CRect(50, 7, 150, 19));
}

TEST_F(ResourceSetTest, ReadsMenusAcceleratorsToolBarsStringsAndSymbols)
{
    const CResMenu* m = set.FindMenu(128);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->items.size(), 2u);
    EXPECT_EQ(m->items[0].strText, "ファイル(&F)");
    EXPECT_TRUE(m->items[0].nFlags & MF_POPUP);
    ASSERT_EQ(m->items[0].items.size(), 3u);
    EXPECT_EQ(m->items[0].items[0].strText, "新規作成(&N)\tCtrl+N");
    EXPECT_EQ(m->items[0].items[0].nID, static_cast<UINT>(ID_FILE_NEW));
    // Compared whole and not masked: a separator carries no other flag, just as the checked and
    // grey items below carry only theirs.
    EXPECT_EQ(m->items[0].items[1].nFlags, MF_SEPARATOR);
    EXPECT_EQ(m->items[1].items[0].nFlags, MF_CHECKED);
    EXPECT_EQ(m->items[1].items[1].nID, 32801u);
    EXPECT_EQ(m->items[1].items[1].nFlags, MF_GRAYED);

    const std::vector<ACCEL>* accel = set.FindAccelerators(128);
    ASSERT_NE(accel, nullptr);
    ASSERT_EQ(accel->size(), 2u);
    // 'N' is 78 and '@' is 64, so the key is 14, the control character for Ctrl+N. It is a
    // character code, which is why fVirt lacks FVIRTKEY; the F5 entry is a virtual key and names
    // Control in its flags.
    EXPECT_EQ((*accel)[0].key, 'N' - '@');
    EXPECT_EQ((*accel)[0].fVirt, FNOINVERT);
    EXPECT_EQ((*accel)[1].key, VK_F5);
    EXPECT_EQ((*accel)[1].cmd, 32800);
    EXPECT_EQ((*accel)[1].fVirt, FVIRTKEY | FCONTROL | FNOINVERT);

    const CResToolBar* bar = set.FindToolBar(128);
    ASSERT_NE(bar, nullptr);
    // Separators stay in the list as ID_SEPARATOR, so the order and gaps of the buttons are kept.
    EXPECT_EQ(bar->buttons, (std::vector<UINT>{ID_FILE_NEW, ID_SEPARATOR, 32800}));

    CString s;
    ASSERT_TRUE(set.LoadString(61000, s));
    // Quotes and line breaks within a string arrive as the characters themselves.
    EXPECT_EQ(s, "こんにちは \"世界\"");
    ASSERT_TRUE(set.LoadString(128, s));
    EXPECT_EQ(s, "Velquist\n\nTavelin\n物件ファイル (*.tvl)\n.tvl\nTavelin.Document\nTavelin.Document");
    EXPECT_FALSE(set.LoadString(61001, s));

    CString icon;
    ASSERT_TRUE(set.FindImageFile(128, icon));
    EXPECT_EQ(icon, "tavelin.ico");

    long v = 0;
    ASSERT_TRUE(set.LookupSymbol("ID_TOOL_THIRD", v));
    EXPECT_EQ(v, 32802);
    // A macro that stands for text has no number, so the lookup fails and does not yield 0.
    EXPECT_FALSE(set.LookupSymbol("TEXT_MACRO", v));
    // The block under #if 0 is not read.
    EXPECT_FALSE(set.LookupSymbol("IDD_BROKEN", v));
}

TEST(ResourceScript, FaultsNameTheFileLineAndCause)
{
    struct Case {
        const char* script;
        const char* message;
    };
    // Each script has a single fault. The line counts from 1: in the first case EDITTEXT stands on
    // the third line, and an #if left open is reported at the last line, 4.
    const Case cases[] = {
        {"100 DIALOGEX 0, 0, 10, 10\nBEGIN\n  EDITTEXT IDC_UNKNOWN, 1, 2, 3, 4\nEND\n",
         "t.rc(3行): 識別子が定義されていません: IDC_UNKNOWN"},
        {"100 DIALOGEX 0, 0, 10, 10\nBEGIN\n  EDITTEXT 5, 1, 2, 3, 4\n", "END がありません"},
        {"#if 1\n100 MENU\nBEGIN\nEND\n", "t.rc(4行): #endif がありません"},
        {"#include \"missing.h\"\n", "t.rc(1行): インクルードファイルが見つかりません missing.h"},
        {"100 DIALOGEX 0, 0, 10, 10\nBEGIN\n  FANCYBOX 5, 1, 2, 3, 4\nEND\n",
         "t.rc(3行): 不明なコントロールです: FANCYBOX"},
        {"STRINGTABLE\nBEGIN\n 5 \"unterminated\nEND\n", "t.rc(3行): 文字列が閉じていません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        CResourceSet set;
        CString error;
        // A resolver that finds nothing, so the case with an #include fails on it and the others
        // never need it.
        auto none = [](const std::string&, std::string&) { return false; };
        EXPECT_FALSE(set.Parse(c.script, "t.rc", none, &error));
        // The expected text only has to occur in the message, so the case for a lacking END can
        // leave out file and line.
        EXPECT_NE(error.Find(c.message), -1) << error;
    }
}

TEST(ResourceScript, IncludesComeFromTheResolverAndDefinesBuildOnEachOther)
{
    CResourceSet set;
    CString error;
    auto resolver = [](const std::string& name, std::string& text) {
        // Returning false for other names makes the parse fail if the parser asks for anything but
        // ids.h.
        if (name != "ids.h")
            return false;
        // NEXT works out as 300 + 2 = 302 once BASE is known, and the trailing comment must not
        // become part of its value.
        text = "#define BASE 300\n#define NEXT (BASE + 2) // comment\n";
        return true;
    };
    // BASE comes from the include, so the #ifndef branch with its #error is skipped and the #else
    // branch is read. NEXT then serves as the dialog's number.
    const char* script = "#include \"ids.h\"\n"
                         "/* a block\n comment */\n"
                         "#ifndef BASE\n#error never\n#else\n"
                         "NEXT DIALOG 0, 0, 5, 5\nCAPTION \"x\"\nBEGIN\nEND\n#endif\n";
    ASSERT_TRUE(set.Parse(script, "main.rc", resolver, &error)) << error;
    ASSERT_NE(set.FindDialog(302), nullptr);
    EXPECT_EQ(set.FindDialog(302)->strCaption, "x");
}

TEST(ResourceScript, ComboBoxKindGivenReplacesTheDefaultSimpleBox)
{
    const struct {
        const char* style;
        DWORD kind;
    } cases[] = {
        {"", CBS_SIMPLE},
        {", WS_VSCROLL", CBS_SIMPLE},
        {", CBS_DROPDOWN | WS_VSCROLL", CBS_DROPDOWN},
        {", CBS_DROPDOWNLIST | CBS_SORT", CBS_DROPDOWNLIST},
        {", CBS_SIMPLE", CBS_SIMPLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        std::string script = std::string("100 DIALOGEX 0, 0, 10, 10\nBEGIN\n  COMBOBOX 7, 1, 2, 3, 4")
            + c.style + "\nEND\n";
        CResourceSet set;
        CString error;
        // No resolver is passed, since the script includes nothing.
        ASSERT_TRUE(set.Parse(script, "combo.rc", nullptr, &error)) << error;
        const CResControl& ctl = set.FindDialog(100)->controls[0];
        // The low two bits hold the kind as a number: simple 1, drop-down 2, drop-down list 3.
        // Adding CBS_DROPDOWN to the default would give 1 | 2 = 3, a drop-down list, so a given
        // kind has to replace the default.
        EXPECT_EQ(ctl.dwStyle & 0x3u, c.kind);
        // The tab stop is a default of its own and stays whatever styles the script adds.
        EXPECT_NE(ctl.dwStyle & WS_TABSTOP, 0u);
    }
}

} // namespace
