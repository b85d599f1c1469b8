/*
 * Checks how CNumEdit turns typed text into a comma-grouped 32-bit amount and what it does as
 * focus enters and leaves. The format cases call the static FormatTyped directly, while the window
 * tests create an amount field beside a plain edit and move focus between the two. The order of
 * the parent's recorded commands shows when the text was reformatted.
 */
#include <gtest/gtest.h>

#include "model/Env.h"
#include "platform/ui/Ime.h"
#include "tests/support/agency/FakeAgency.h"
#include "tests/toolkit/ToolkitUiFixture.h"
#include "toolkit/NumEdit.h"

namespace {

TEST(NumEditFormat, TypedTextBecomesAnAmount)
{
    // Full-width digits count as digits, typed commas are skipped, and a fraction is cut off
    // toward zero, so -0.5 shows as 0 without a sign. The last case has 30 digits, more than even
    // a 64-bit integer can hold, so the limit must take effect while the digits are still being
    // read.
    struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"１２３４５", "12,345"},
        {"1,234円", "1,234"},
        {"-5000", "-5,000"},
        {"12.9", "12"},
        {"--5", "5"},
        {"", "0"},
        {"金額なし", "0"},
        {"999", "999"},
        {"1000", "1,000"},
        {"-1", "-1"},
        {"99999999999", "2,147,483,647"},
        {"-99999999999", "-2,147,483,648"},
        // The 32-bit edges: kept up to them, saturated past them.
        {"2147483647", "2,147,483,647"},
        {"2,147,483,648", "2,147,483,647"},
        {"-2147483648", "-2,147,483,648"},
        {"-2147483649", "-2,147,483,648"},
        {"2147483647.99", "2,147,483,647"},
        {"-2147483648.9", "-2,147,483,648"},
        {"-0.5", "0"},
        {"１２３４５６７８９０１２３４５６７８９０１２３４５６７８９０", "2,147,483,647"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.shown), CNumEdit::FormatTyped(c.typed)) << CString(c.typed);
}

class NumEditTest : public ToolkitTest::UiFixture {};

TEST_F(NumEditTest, FocusSelectsAllAndLeavingReformatsBeforeTheParentHears)
{
    enum { IDC_AMOUNT = 300, IDC_OTHER };
    CNumEdit amount;
    CEdit other;
    ASSERT_TRUE(amount.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &parent, IDC_AMOUNT));
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 80, 50), &parent, IDC_OTHER));
    amount.SetWindowText("１２３４5円");
    // Creating and filling the fields can notify the parent too. Clearing here leaves EN_SETFOCUS
    // as the single command expected below.
    parent.commands.clear();

    amount.SetFocus();
    int a = -1, b = -1;
    amount.GetSel(a, b);
    EXPECT_EQ(0, a);
    EXPECT_EQ(amount.GetWindowTextLength(), b);
    ASSERT_EQ(1u, parent.commands.size());
    EXPECT_EQ(MAKEWPARAM(IDC_AMOUNT, EN_SETFOCUS), parent.commands[0]);

    parent.commands.clear();
    other.SetFocus();
    CString text;
    amount.GetWindowText(text);
    EXPECT_EQ(CString("12,345"), text);
    std::vector<UINT> fromAmount;
    // The other field reports to the same parent, so commands are filtered by control id in the
    // low word; the high word is the notification code.
    for (UINT cmd : parent.commands)
        if (LOWORD(cmd) == IDC_AMOUNT)
            fromAmount.push_back(HIWORD(cmd));
    // Calling back() on an empty vector is undefined, hence an assertion that ends the test.
    ASSERT_FALSE(fromAmount.empty());
    EXPECT_EQ(UINT(EN_KILLFOCUS), fromAmount.back()) << "the parent reads the formatted text";
}

// Entering an amount field switches the input method off, unless the settings leave it to
// the user (0x40); either way the whole text is selected.
TEST_F(NumEditTest, FocusSwitchesTheInputMethodOffUnlessTheUserKeepsIt)
{
    enum { IDC_AMOUNT = 300, IDC_OTHER };
    struct {
        DWORD dwOptions;
        BOOL bOpenBefore;
        BOOL bOpenAfter;
    } cases[] = {
        {0, TRUE, FALSE},
        {0, FALSE, FALSE},
        {ENV_KEEP_IME, TRUE, TRUE},
        {ENV_KEEP_IME | 0x100000, FALSE, FALSE},
    };
    for (const auto& c : cases) {
        TestSupport::Agency().m_env = CEnv();
        TestSupport::Agency().m_env.m_dwOptions = c.dwOptions;
        CNumEdit amount;
        CEdit other;
        ASSERT_TRUE(amount.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &parent, IDC_AMOUNT));
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 80, 50), &parent, IDC_OTHER));
        amount.SetWindowText("1,000");
        // Focus rests on the other field while the input method's state is prepared, so that the
        // amount field is really entered afterwards.
        other.SetFocus();
        ImmSetOpenStatus(ImmGetContext(amount.m_hWnd), c.bOpenBefore);
        amount.SetFocus();
        EXPECT_EQ(c.bOpenAfter, ImmGetOpenStatus(ImmGetContext(amount.m_hWnd)))
            << "options " << c.dwOptions << ", open before " << c.bOpenBefore;
        int a = -1, b = -1;
        amount.GetSel(a, b);
        EXPECT_EQ(0, a);
        EXPECT_EQ(5, b);
        // The next case creates new windows with the same ids under the same parent, so these are
        // removed first.
        amount.DestroyWindow();
        other.DestroyWindow();
    }
    TestSupport::Agency().m_env = CEnv();
}

} // namespace
