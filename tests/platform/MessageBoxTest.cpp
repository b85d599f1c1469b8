/*
 * Checks how AfxMessageBox gets its answer when nobody is there to click. Calls go to the
 * installed handler, by default a shared scripted one that takes prepared answers in order, falls
 * back to the default button and records what was shown. The tests cover that fallback, strict
 * mode, replacing the handler and the nesting of wait cursors, which goes through the same
 * handler.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"

// The default button follows from the button set and the MB_DEFBUTTON bits; icons do not matter.
// In MB_YESNOCANCEL the second is No and the third Cancel. MB_OK has no second button, so
// MB_DEFBUTTON2 still gives IDOK.
TEST(MessageBoxTest, UnscriptedBoxesGetTheirDefaultButton)
{
    struct Case {
        UINT type;
        int expected;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_RETRYCANCEL | MB_ICONEXCLAMATION, IDRETRY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, AfxMessageBox("確認", c.type)) << std::hex << c.type;
    // One record per box. This holds only if the shared record is empty when the test begins.
    EXPECT_EQ(sizeof(cases) / sizeof(cases[0]), AfxGetScriptedMessageBox().GetShown().size());
}

TEST(MessageBoxTest, ScriptedAnswersAreUsedInOrderAndEveryBoxIsRecorded)
{
    CScriptedMessageBox& box = AfxGetScriptedMessageBox();
    box.Answer(IDNO);
    box.Answer(IDCANCEL);
    EXPECT_EQ(IDNO, AfxMessageBox("保存しますか？", MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(1u, box.PendingAnswers());
    EXPECT_EQ(IDCANCEL, AfxMessageBox("中止しますか？", MB_OKCANCEL));
    // Both prepared answers are used up, so this box gets its default; without a type it counts as
    // MB_OK.
    EXPECT_EQ(IDOK, AfxMessageBox("終了しました"));

    const auto& shown = box.GetShown();
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ(CString("保存しますか？"), shown[0].text);
    EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, shown[0].type);
    EXPECT_EQ(IDNO, shown[0].answer);
    EXPECT_EQ(CString("中止しますか？"), shown[1].text);
    EXPECT_EQ(IDCANCEL, shown[1].answer);
    EXPECT_EQ(CString("終了しました"), shown[2].text);
    EXPECT_EQ(MB_OK, shown[2].type);
    EXPECT_EQ(IDOK, shown[2].answer);

    box.ClearShown();
    EXPECT_TRUE(box.GetShown().empty());
}

// In strict mode a box without a prepared answer ends the process instead of taking its default.
// The first box has an answer and passes.
TEST(MessageBoxDeathTest, AStrictScriptStopsAtAnUnexpectedBoxAndNamesIt)
{
    AfxGetScriptedMessageBox().SetStrict(TRUE);
    AfxGetScriptedMessageBox().Answer(IDYES);
    EXPECT_EQ(IDYES, AfxMessageBox("上書きしますか？", MB_YESNO));
    std::string expected = "unexpected message box: " + CStringToUtf8(CString("削除しますか"));
    // EXPECT_DEATH runs the call in a child process and matches its error output, so the test
    // itself goes on. The text is expected in UTF-8, not CP932.
    EXPECT_DEATH(AfxMessageBox("削除しますか", MB_YESNO), expected);
}

namespace {

// Stands in for a real user interface: keeps the texts, answers IDRETRY whatever the type, and
// counts wait cursors switched on minus those switched off.
class RecordingHandler : public CMessageBoxHandler {
public:
    int Show(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) override
    {
        texts.push_back(CString(lpszText));
        return IDRETRY;
    }
    void SetWaitCursor(BOOL bWait) override { waits += bWait ? 1 : -1; }
    std::vector<CString> texts;
    int waits = 0;
};

} // namespace

TEST(MessageBoxTest, AnInstalledHandlerTakesTheBoxesUntilRemoved)
{
    // Lives on the stack, so it has to be uninstalled before the test returns.
    RecordingHandler handler;
    CMessageBoxHandler* previous = AfxSetMessageBoxHandler(&handler);
    EXPECT_EQ(&AfxGetScriptedMessageBox(), previous);
    EXPECT_EQ(IDRETRY, AfxMessageBox("再試行しますか", MB_RETRYCANCEL));
    {
        CWaitCursor wait;
        EXPECT_EQ(1, handler.waits);
    }
    EXPECT_EQ(0, handler.waits);
    ASSERT_EQ(1u, handler.texts.size());
    EXPECT_EQ(CString("再試行しますか"), handler.texts[0]);
    // A box goes to one handler only; the scripted one must not have recorded it as well.
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());

    // Passing null brings the scripted handler back, and the call returns the handler it replaces.
    EXPECT_EQ(&handler, AfxSetMessageBoxHandler(nullptr));
    EXPECT_EQ(&AfxGetScriptedMessageBox(), AfxGetMessageBoxHandler());
    EXPECT_EQ(IDOK, AfxMessageBox("完了"));
    EXPECT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
}

TEST(MessageBoxTest, WaitCursorsNest)
{
    CScriptedMessageBox& box = AfxGetScriptedMessageBox();
    EXPECT_EQ(0, box.GetWaitDepth());
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
            EXPECT_EQ(2, box.GetWaitDepth());
            // Restore shows the cursor again without adding a level, so the depth stays 2 and the
            // destructors still bring it back to 0.
            inner.Restore();
            EXPECT_EQ(2, box.GetWaitDepth());
        }
        EXPECT_EQ(1, box.GetWaitDepth());
    }
    EXPECT_EQ(0, box.GetWaitDepth());
}
