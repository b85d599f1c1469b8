// "集計月の選択" on the real screen: the remittance totals' month chosen with the arrow keys
// and the OK button through the program's questions port, and Escape leaving it unanswered.
#include <gtest/gtest.h>

#include "documents/GenUiDialogs.h"
#include "documents/SelectMonth.h"
#include "platform/core/Clock.h"
#include "platform/core/Time.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/selectmonth_ids.h"
#include "tests/support/TestPrinters.h"
#include "tests/wx/PagesScreenFixture.h"

namespace {

// Finds the month dialog while AskTotalsMonth is blocked in it, as that call creates the dialog
// itself and gives the test no pointer to it. The search goes from the newest top-level window
// back and passes over dialogs that have ended. Each test freezes the clock, schedules a script
// that presses keys in the dialog found, and then asks its question. The year and month come back
// through references and are compared after the call.
CSelectMonth* OpenMonthDialog() {
    const auto& top = AfxGetUiState().topLevel;
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
        auto* pDlg = dynamic_cast<CSelectMonth*>(CWnd::FromHandle(*it));
        if (pDlg && !pDlg->IsEnded())
            return pDlg;
    }
    return nullptr;
}

class SelectMonthScreenTest : public WxTest::PagesScreenFixture {
protected:
    HWND Combo(CWnd& dlg) { return dlg.GetDlgItem(IDC_SELECT_MONTH_COMBO)->GetSafeHwnd(); }
};

TEST_F(SelectMonthScreenTest, ArrowKeysAndOkChooseAMonthOfLastYear) {
    // A fixed day in February makes the list the same on every run and puts the turn of the year
    // within three presses.
    Clock::Freeze(CTime(2026, 2, 3, 10, 0, 0).GetTime());
    struct {
        CString caption, first, chosen;
        bool bOpen = false;
    } seen;
    Wx().After(300, [&] {
        Wx().Sync();
        CSelectMonth* pDlg = OpenMonthDialog();
        if (!pDlg)
            return;
        seen.bOpen = true;
        pDlg->GetWindowText(seen.caption);
        seen.first = Shown(*pDlg, IDC_SELECT_MONTH_COMBO);
        for (int i = 0; i < 3; ++i)
            Wx().PressKey(Combo(*pDlg), VK_DOWN);
        // The presses go from February 2026 to January, then to December and November 2025. They
        // must be handled before the text is read.
        Wx().Sync();
        seen.chosen = Shown(*pDlg, IDC_SELECT_MONTH_COMBO);
        Shot(*pDlg, "select-month");
        Wx().ClickButton(pDlg->GetDlgItem(IDOK)->GetSafeHwnd());
    });
    Guard();
    CGenUiDialogs ui;
    int nYear = 0, nMonth = 0;
    EXPECT_TRUE(ui.AskTotalsMonth(nYear, nMonth));
    // Without the dialog the texts in seen are empty, so the test stops here.
    ASSERT_TRUE(seen.bOpen);
    EXPECT_EQ(CString("集計月の選択"), seen.caption);
    EXPECT_EQ(CString("2026年 2月"), seen.first);
    EXPECT_EQ(CString("2025年11月"), seen.chosen);
    EXPECT_EQ(2025, nYear);
    EXPECT_EQ(11, nMonth);
}

TEST_F(SelectMonthScreenTest, EscapeLeavesTheQuestionUnanswered) {
    Clock::Freeze(CTime(2026, 2, 3, 10, 0, 0).GetTime());
    bool bOpen = false;
    Wx().After(300, [&] {
        Wx().Sync();
        CSelectMonth* pDlg = OpenMonthDialog();
        if (!pDlg)
            return;
        bOpen = true;
        // Moves off the first month, so the test shows that Escape discards a changed choice too.
        Wx().PressKey(Combo(*pDlg), VK_DOWN);
        Wx().PressKey(Combo(*pDlg), VK_ESCAPE);
    });
    Guard();
    CGenUiDialogs ui;
    // Starting from 1 and 1, which match no month in question, shows that an unanswered question
    // leaves both variables untouched.
    int nYear = 1, nMonth = 1;
    EXPECT_FALSE(ui.AskTotalsMonth(nYear, nMonth));
    EXPECT_TRUE(bOpen);
    EXPECT_EQ(1, nYear);
    EXPECT_EQ(1, nMonth);
}

} // namespace
