/*
 * Simulates input-method compositions and typed characters on a CKanjiEdit and checks which
 * reading it appends to a linked plain edit field. SetUp creates both windows under the fixture's
 * parent and links them by window handle, so a test only has to type and then compare Reading()
 * with Name(). The focus test also changes the environment held by the shared fake agency, and
 * puts a default one back when its cases are done.
 */
#include <gtest/gtest.h>

#include "model/Env.h"
#include "tests/support/agency/FakeAgency.h"
#include "tests/toolkit/ToolkitUiFixture.h"
#include "toolkit/KanjiEdit.h"

namespace {

enum { IDC_NAME = 310, IDC_KANA };

class KanjiEditTest : public ToolkitTest::UiFixture {
protected:
    void SetUp() override
    {
        ToolkitTest::UiFixture::SetUp();
        ASSERT_TRUE(name.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 20), &parent, IDC_NAME));
        ASSERT_TRUE(kana.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 120, 50), &parent, IDC_KANA));
        name.m_hKanaWnd = kana.m_hWnd;
    }

    // The cast to BYTE matters for half-width katakana: where char is signed, 0xB1 is -79 and
    // would reach WM_CHAR sign-extended instead of as 177.
    void Type(char ch) { name.SendMessage(WM_CHAR, static_cast<BYTE>(ch)); }
    CString Reading()
    {
        CString text;
        kana.GetWindowText(text);
        return text;
    }
    CString Name()
    {
        CString text;
        name.GetWindowText(text);
        return text;
    }

    CKanjiEdit name;
    CEdit kana;
};

TEST_F(KanjiEditTest, ConvertedNamesLeaveTheKanaTypedAsTheirReading)
{
    EXPECT_TRUE(name.ComposeText("やまだ", "山田"));
    EXPECT_EQ(CString("やまだ"), Reading());
    EXPECT_EQ(CString("山田"), Name());

    name.ComposeText("タロウ", "太郎");
    EXPECT_EQ(CString("やまだたろう"), Reading()) << "katakana typed become hiragana";

    AfxImeTypeChars(name.m_hWnd, "　"); // a full-width space typed without composing
    name.ComposeText("はなこ", "はなこ"); // kana committed without conversion is its own reading
    EXPECT_EQ(CString("やまだたろう　はなこ"), Reading());
    EXPECT_EQ(CString("山田太郎はなこ"), Name());

    AfxImeCompose(name.m_hWnd, "じろう");
    AfxImeCancel(name.m_hWnd); // Esc drops the composition
    EXPECT_EQ(CString("やまだたろう　はなこ"), Reading());
}

TEST_F(KanjiEditTest, TypedCharactersAndTheEchoOfAResult)
{
    Type('a');
    EXPECT_EQ(CString("ａ"), Reading());
    Type(static_cast<char>(0xB1)); // half-width ｱ
    EXPECT_EQ(CString("ａあ"), Reading());
    Type(static_cast<char>(0xA5)); // half-width middle dot maps to ・, which is no reading
    Type('\b');
    EXPECT_EQ(CString("ａあ"), Reading());

    kana.SetWindowText("");
    // The composition supplies "ABC" as part of the reading, and the result then delivers the same
    // letters as characters. They must not be appended a second time, while the 'C' typed
    // afterwards must be.
    name.ComposeText("ABCやまだ", "ABC山田");
    EXPECT_EQ(CString("ＡＢＣやまだ"), Reading()) << "the result's letters come once more, swallowed";
    Type('C');
    EXPECT_EQ(CString("ＡＢＣやまだＣ"), Reading()) << "a further letter is newly typed";
}

TEST_F(KanjiEditTest, WithoutALinkedFieldReadingsAreDroppedAndFocusIsQuiet)
{
    name.m_hKanaWnd = nullptr;
    name.ComposeText("やまだ", "山田");
    Type('x');
    EXPECT_EQ(CString(""), Reading());

    name.m_hKanaWnd = kana.m_hWnd;
    // m_hKanaWnd still holds the old handle value after this, so the next character meets a link
    // that is neither null nor a live window.
    kana.DestroyWindow();
    Type('x'); // a field that is gone is no field

    parent.commands.clear();
    name.SetFocus();
    for (UINT cmd : parent.commands)
        EXPECT_NE(MAKEWPARAM(IDC_NAME, EN_SETFOCUS), cmd) << "the parent is not told";
}

// Entering a name field switches the input method on, unless the settings leave it to the
// user (0x40).
TEST_F(KanjiEditTest, FocusSwitchesTheInputMethodOnUnlessTheUserKeepsIt)
{
    struct {
        DWORD dwOptions;
        BOOL bOpenBefore;
        BOOL bOpenAfter;
    } cases[] = {
        {0, FALSE, TRUE},
        {0, TRUE, TRUE},
        {ENV_KEEP_IME, FALSE, FALSE},
        {ENV_KEEP_IME | 0x7, TRUE, TRUE},
    };
    for (const auto& c : cases) {
        TestSupport::Agency().m_env = CEnv();
        TestSupport::Agency().m_env.m_dwOptions = c.dwOptions;
        // Focus has to leave the name field first, or the later SetFocus would be no change of
        // focus in the second and following cases. The open status is set after that, so it is the
        // state met on entry.
        kana.SetFocus();
        ImmSetOpenStatus(ImmGetContext(name.m_hWnd), c.bOpenBefore);
        name.SetFocus();
        EXPECT_EQ(c.bOpenAfter, ImmGetOpenStatus(ImmGetContext(name.m_hWnd)))
            << "options " << c.dwOptions << ", open before " << c.bOpenBefore;
        EXPECT_EQ(CString(""), Reading()) << "switching types nothing";
    }
    TestSupport::Agency().m_env = CEnv();
}

} // namespace
