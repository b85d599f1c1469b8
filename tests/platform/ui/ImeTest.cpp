/*
 * Tests the model of an input method that composes Japanese text in an edit. CImeRecorder notes
 * the messages it gets and, at that moment, what the input context holds, before the edit handles
 * them. The tests then compare the sequence and the resulting text. Two such edits share a parent
 * window, which shows that a composition belongs to one window at a time. Lengths and positions
 * are in bytes of a double-byte encoding, in which a kana or kanji takes two.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "platform/ui/Edit.h"
#include "platform/ui/Ime.h"
#include "platform/ui/MessageMap.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

// An edit that notes the input-method messages it gets and what its context holds then.
class CImeRecorder : public CEdit {
public:
    // The strings are copies taken when the message arrived, because the context changes with the
    // following ones.
    struct Seen {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        CString comp, result, resultReading;
    };
    std::vector<Seen> seen;

    static CString Read(HIMC h, DWORD dwIndex)
    {
        char buf[64] = {};
        // One byte is held back for a terminator. A count of 0 or a negative error code both end
        // up as an empty string.
        LONG n = ImmGetCompositionString(h, dwIndex, buf, sizeof buf - 1);
        return n > 0 ? CString(buf, n) : CString();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_IME_STARTCOMPOSITION || message == WM_IME_COMPOSITION ||
            message == WM_IME_ENDCOMPOSITION || message == WM_IME_CHAR || message == WM_CHAR) {
            Seen s{message, wParam, lParam, {}, {}, {}};
            // The context is read before the base class sees the message, so the notes show the
            // state it was sent with. It is released again before the message is passed on.
            HIMC h = ImmGetContext(m_hWnd);
            s.comp = Read(h, GCS_COMPSTR);
            s.result = Read(h, GCS_RESULTSTR);
            s.resultReading = Read(h, GCS_RESULTREADSTR);
            ImmReleaseContext(m_hWnd, h);
            seen.push_back(s);
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

class ImeTest : public UiTest::UiFixture {
protected:
    void SetUp() override
    {
        UiTest::UiFixture::SetUp();
        // The edits are created as children of this window, so it must exist first.
        ASSERT_TRUE(parent.CreateEx(0, "Test", "parent", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 20), &parent, 100));
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 120, 50), &parent, 101));
    }
    void TearDown() override
    {
        // The windows go while the fixture's environment still stands; destroying the parent takes
        // the children with it.
        parent.DestroyWindow();
        UiTest::UiFixture::TearDown();
    }
    CString Text(CWnd& w)
    {
        CString s;
        w.GetWindowText(s);
        return s;
    }

    CWnd parent;
    CImeRecorder edit;
    CImeRecorder other;
};

TEST_F(ImeTest, AConversionSendsItsMessagesInOrderAndLeavesTheResultInTheEdit)
{
    edit.SetWindowText("名:");
    // Position 3 is the end of the text: two bytes for the kanji and one for the colon.
    edit.SetSel(3, 3);
    // The first argument is what is typed and the second what it is converted to.
    ASSERT_TRUE(edit.ComposeText("AかNA", "A仮名"));
    EXPECT_EQ(CString("名:A仮名"), Text(edit));

    struct Expect {
        UINT message;
        LPARAM lParam;
        const char* comp;
        const char* result;
        const char* reading;
    };
    // The typed text grows by one character per message, from "A" to "AかNA"; then the converted
    // text replaces it, the result is delivered and the composition ends. The result stays
    // readable after that. WM_CHAR follows only for the single-byte "A", not for the two kanji.
    const Expect expected[] = {
        {WM_IME_STARTCOMPOSITION, 0, "", "", ""},
        {WM_IME_COMPOSITION, GCS_COMPSTR | GCS_COMPREADSTR, "A", "", ""},
        {WM_IME_COMPOSITION, GCS_COMPSTR | GCS_COMPREADSTR, "Aか", "", ""},
        {WM_IME_COMPOSITION, GCS_COMPSTR | GCS_COMPREADSTR, "AかN", "", ""},
        {WM_IME_COMPOSITION, GCS_COMPSTR | GCS_COMPREADSTR, "AかNA", "", ""},
        {WM_IME_COMPOSITION, GCS_COMPSTR | GCS_COMPREADSTR, "A仮名", "", ""},
        {WM_IME_COMPOSITION, GCS_RESULTSTR | GCS_RESULTREADSTR, "", "A仮名", "AかNA"},
        {WM_IME_ENDCOMPOSITION, 0, "", "A仮名", "AかNA"},
        {WM_CHAR, 1, "", "A仮名", "AかNA"}, // the single-byte 'A' once more
    };
    // ASSERT, since the loop below indexes both arrays by the same number.
    ASSERT_EQ(std::size(expected), edit.seen.size());
    for (size_t i = 0; i < edit.seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].message, edit.seen[i].message);
        EXPECT_EQ(expected[i].lParam, edit.seen[i].lParam);
        EXPECT_EQ(CString(expected[i].comp), edit.seen[i].comp);
        EXPECT_EQ(CString(expected[i].result), edit.seen[i].result);
        EXPECT_EQ(CString(expected[i].reading), edit.seen[i].resultReading);
    }
    EXPECT_EQ(static_cast<WPARAM>('A'), edit.seen.back().wParam);
    // The edit beside it must not hear of a conversion that was not its own.
    EXPECT_TRUE(other.seen.empty());
}

TEST_F(ImeTest, TheContextReadsWholeCharactersAndOnlyForItsOwnWindow)
{
    // Starts a composition and leaves it open, so the context has text to read but no result.
    AfxImeCompose(edit.m_hWnd, "やまだ");
    HIMC h = ImmGetContext(edit.m_hWnd);
    ASSERT_NE(nullptr, h);
    // A null buffer of size 0 asks for the length: three kana of two bytes each.
    EXPECT_EQ(6, ImmGetCompositionString(h, GCS_COMPSTR, nullptr, 0));
    char buf[8] = {};
    // Five bytes would hold two and a half kana, so only four are copied.
    EXPECT_EQ(4, ImmGetCompositionString(h, GCS_COMPSTR, buf, 5)) << "no half character";
    EXPECT_EQ(CString("やま"), CString(buf, 4));
    EXPECT_EQ(IMM_ERROR_GENERAL, ImmGetCompositionString(h, 0x4000, buf, sizeof buf));
    EXPECT_TRUE(ImmReleaseContext(edit.m_hWnd, h));

    HIMC hOther = ImmGetContext(other.m_hWnd);
    // The other window gets a context too, but the open composition is not visible through it.
    EXPECT_EQ(0, ImmGetCompositionString(hOther, GCS_COMPSTR, nullptr, 0));
    EXPECT_TRUE(AfxImeIsComposing(edit.m_hWnd));

    // Composing in another window drops the first composition without a result.
    AfxImeCompose(other.m_hWnd, "か");
    EXPECT_FALSE(AfxImeIsComposing(edit.m_hWnd));
    ASSERT_GE(edit.seen.size(), 2u);
    // A dropped composition sends WM_IME_COMPOSITION with lParam 0, meaning neither text nor
    // result, and then the end message.
    EXPECT_EQ(static_cast<UINT>(WM_IME_COMPOSITION), edit.seen[edit.seen.size() - 2].message);
    EXPECT_EQ(0, edit.seen[edit.seen.size() - 2].lParam);
    EXPECT_EQ(CString(""), edit.seen[edit.seen.size() - 2].result);
    EXPECT_EQ(static_cast<UINT>(WM_IME_ENDCOMPOSITION), edit.seen.back().message);
    EXPECT_EQ(CString(""), Text(edit));

    edit.DestroyWindow();
    // A destroyed window has no context to hand out.
    EXPECT_EQ(nullptr, ImmGetContext(edit.m_hWnd));
}

TEST_F(ImeTest, CharactersWithoutACompositionAndEditsThatRefuse)
{
    AfxImeCommit(edit.m_hWnd, "a　", FALSE);
    ASSERT_EQ(2u, edit.seen.size());
    EXPECT_EQ(static_cast<UINT>(WM_CHAR), edit.seen[0].message);
    EXPECT_EQ(static_cast<UINT>(WM_IME_CHAR), edit.seen[1].message);
    // The full-width space arrives as one message with its lead byte 0x81 above its trail byte
    // 0x40, while the single-byte "a" came as WM_CHAR.
    EXPECT_EQ(static_cast<WPARAM>(0x8140), edit.seen[1].wParam);
    EXPECT_EQ(CString(""), Text(edit)) << "the screen's widget inserts it, not the model";

    edit.seen.clear();
    edit.SetReadOnly(TRUE);
    // The refusal comes before any message is sent, as the empty record shows.
    EXPECT_FALSE(edit.ComposeText("やま", "山"));
    EXPECT_TRUE(edit.seen.empty());

    edit.SetReadOnly(FALSE);
    // The limit is in bytes: "山田" needs 4, so "山" with 2 fits and the second kanji is dropped
    // whole. ComposeText returns false even though part of the result went in.
    edit.LimitText(3);
    EXPECT_FALSE(edit.ComposeText("やまだ", "山田")) << "the limit cuts the result";
    EXPECT_EQ(CString("山"), Text(edit));
}

} // namespace
