/*
 * Compares the loaded dialog templates with a table of what the toolkit needs: template ID,
 * caption, and each control's ID and window class. A control dropped or changed in the resources
 * then fails here by number.
 */
#include <gtest/gtest.h>

#include "resources/tavelin/toolkit_ids.h"
#include "tests/toolkit/ToolkitUiFixture.h"

namespace {

class ToolkitResourcesTest : public ToolkitTest::UiFixture {};

// Every dialog and control the toolkit's code uses, with its caption and window class.
TEST_F(ToolkitResourcesTest, EveryDialogHasTheControlsItsCodeUses)
{
    struct Dialog {
        UINT id;
        const char* caption;
        std::vector<std::pair<UINT, const char*>> controls;
    } dialogs[] = {
        {IDD_DATE_CHOICE, "日付の入力",
         {{IDC_DATE_ERA, "ComboBox"}, {IDC_DATE_YEAR, "Edit"}, {IDC_DATE_YEAR_SPIN, "msctls_updown32"},
          {IDC_DATE_MONTH, "ListBox"}, {IDC_DATE_CALENDAR, "Static"}, {IDOK, "Button"},
          {IDCANCEL, "Button"}}},
        {IDD_GET_TERM, "期間の設定",
         {{IDC_TERM_FROM, "Edit"}, {IDC_TERM_FROM_BUTTON, "Button"}, {IDC_TERM_TO, "Edit"},
          {IDC_TERM_TO_BUTTON, "Button"}, {IDOK, "Button"}, {IDCANCEL, "Button"}}},
        {IDD_PROCESS, "印刷",
         {{IDC_PROCESS_TEXT, "Static"}, {IDC_PROCESS_BAR, "msctls_progress32"}, {IDCANCEL, "Button"}}},
        {IDD_SHOW_PROCESS, "入居者データの更新",
         {{IDC_PROCESS_TEXT, "Static"}, {IDC_PROCESS_BAR, "msctls_progress32"}}},
        {IDD_SHORT_MESSAGE, "", {{IDC_PROCESS_TEXT, "Static"}}},
    };
    for (const auto& want : dialogs) {
        // The lookup gives null for an unknown ID, so the ASSERT below has to stop the test before
        // the caption is read.
        const CResDialog* pDialog = AfxGetResources().FindDialog(want.id);
        ASSERT_NE(nullptr, pDialog) << want.id;
        EXPECT_EQ(CString(want.caption), pDialog->strCaption) << want.id;
        for (const auto& control : want.controls) {
            // Found by ID alone, whatever the order in the template. The loop does not stop at a
            // match, so with a repeated ID the last control would be the one compared.
            const CResControl* pFound = nullptr;
            for (const auto& c : pDialog->controls)
                if (c.nID == control.first)
                    pFound = &c;
            ASSERT_NE(nullptr, pFound) << want.id << ": " << control.first;
            // Window class names are not case sensitive, so the spelling in the resource file may
            // differ from the table.
            EXPECT_EQ(0, pFound->strClass.CompareNoCase(control.second)) << control.first;
        }
    }
    // The size is pinned for this one template, in the units the resource file uses.
    const CResDialog* pProcess = AfxGetResources().FindDialog(IDD_PROCESS);
    EXPECT_EQ(CRect(0, 0, 154, 76), pProcess->rect);
}

} // namespace
