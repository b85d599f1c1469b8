// "集計月の選択": the last twelve months from the current one, and the month the chosen
// line stands for, across the turn of the year.
#include <gtest/gtest.h>

#include <vector>

#include "documents/GenUiDialogs.h"
#include "documents/SelectMonth.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/WinThread.h"
#include "resources/tavelin/selectmonth_ids.h"
#include "tests/placeholders/TotalsFixture.h"
#include "tests/support/TestPrinters.h"
#include "tests/toolkit/ToolkitUiFixture.h"

namespace {

// Opens the month chooser under a fixed current day, with a registered handler playing the user
// while the dialog is modal. The day and the handler are set before the dialog opens; the handler
// reads the combo box, picks a line and closes the dialog. What it saw goes into the test's
// locals, checked after the modal call returns. One test drives the dialog class itself, the other
// the yes-or-no question of CGenUiDialogs that wraps it.
class SelectMonthTest : public ToolkitTest::UiFixture {
protected:
    static CComboBox& Combo(CDialog& d) {
        return *static_cast<CComboBox*>(d.GetDlgItem(IDC_SELECT_MONTH_COMBO));
    }
    static std::vector<CString> Items(CDialog& d) {
        std::vector<CString> items;
        for (int i = 0; i < Combo(d).GetCount(); ++i) {
            CString item;
            Combo(d).GetLBText(i, item);
            items.push_back(item);
        }
        return items;
    }
};

TEST_F(SelectMonthTest, OffersTwelveMonthsBackAndGivesTheChosenOne) {
    struct Case {
        int nYear, nMonth; // today
        int nLine;         // chosen
        int nChosenYear, nChosenMonth;
        // A one-digit month is padded with a blank, which the expected texts must keep.
        const char *first, *second, *last;
    };
    const Case cases[] = {
        {2026, 1, 0, 2026, 1, "2026年 1月", "2025年12月", "2025年 2月"},
        {2026, 1, 1, 2025, 12, "2026年 1月", "2025年12月", "2025年 2月"},
        {2025, 3, 11, 2024, 4, "2025年 3月", "2025年 2月", "2024年 4月"},
        {2025, 12, 11, 2025, 1, "2025年12月", "2025年11月", "2025年 1月"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nYear << "/" << c.nMonth << " line " << c.nLine);
        TotalsFixture::SetToday(c.nYear, c.nMonth, 15);
        std::vector<CString> items;
        CString caption;
        int nFirstSel = -2;
        AfxGetDialogDriver().OnDialog("CSelectMonth", [&](CDialog& d) {
            d.GetWindowText(caption);
            items = Items(d);
            nFirstSel = Combo(d).GetCurSel();
            if (c.nLine) {
                ASSERT_TRUE(Combo(d).SelectByUser(c.nLine));
            }
            ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDOK))->Click());
        });
        CSelectMonth dlg(&parent);
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(CString("集計月の選択"), caption);
        // Stops here on a short list, before items[11] is read.
        ASSERT_EQ(12u, items.size());
        EXPECT_EQ(CString(c.first), items[0]);
        EXPECT_EQ(CString(c.second), items[1]);
        EXPECT_EQ(CString(c.last), items[11]);
        EXPECT_EQ(0, nFirstSel);
        EXPECT_EQ(c.nLine, dlg.m_nSel);
        EXPECT_EQ(c.nChosenYear, dlg.m_nYear);
        EXPECT_EQ(c.nChosenMonth, dlg.m_nMonth);
    }
}

TEST_F(SelectMonthTest, EscapeCancelsAndTheProgramsPortSaysSo) {
    TotalsFixture::SetToday(2025, 6, 1);
    AfxGetDialogDriver().OnDialog("CSelectMonth", [](CDialog& d) {
        ASSERT_TRUE(Combo(d).SelectByUser(3));
        AfxSendKey(&d, VK_ESCAPE);
    });
    // Values no line could give, so a cancel that wrote to them would show.
    int nYear = 1999, nMonth = 9;
    CGenUiDialogs ui;
    EXPECT_FALSE(ui.AskTotalsMonth(nYear, nMonth));
    EXPECT_EQ(1999, nYear);
    EXPECT_EQ(9, nMonth);

    AfxGetDialogDriver().OnDialog("CSelectMonth", [](CDialog& d) {
        ASSERT_TRUE(Combo(d).SelectByUser(6));
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDOK))->Click());
    });
    EXPECT_TRUE(ui.AskTotalsMonth(nYear, nMonth));
    // Six months back from June 2025 crosses into the previous year.
    EXPECT_EQ(2024, nYear);
    EXPECT_EQ(12, nMonth);
}

} // namespace
