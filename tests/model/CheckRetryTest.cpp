/*
 * Checks the prompt for a record in use elsewhere, first as a resource template and then as a
 * running dialog. The fixture loads the program's resources into the shared store that
 * AfxGetResources returns and empties it after each test. The second test registers a driver
 * callback before DoModal, because that callback presses the button that lets DoModal return.
 */
#include <gtest/gtest.h>

#include "model/CheckRetry.h"
#include "platform/ui/Button.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/store_ids.h"
#include "tests/support/ProgramResources.h"

namespace {

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

class CheckRetryTest : public ::testing::Test {
protected:
    // ASSERT_TRUE makes a failed load fatal here, so no test body runs without the templates.
    void SetUp() override {
        ASSERT_TRUE(TestSupport::LoadProgramResources());
    }
    void TearDown() override { AfxGetResources().Clear(); }
};

TEST_F(CheckRetryTest, TemplateHasTheNameTheTextAndTheThreeButtons) {
    const CResDialog* pDialog = AfxGetResources().FindDialog(IDD_CHECK_RETRY);
    ASSERT_NE(nullptr, pDialog);
    EXPECT_EQ(550u, pDialog->nID);
    EXPECT_EQ(CString("確認"), pDialog->strCaption);
    // The name control is empty in the template; its text comes from m_strName when the dialog
    // runs, as the next test shows.
    struct {
        UINT nID;
        const char* text;
        const char* windowClass;
    } wanted[] = {
        {IDC_CHECK_RETRY_NAME, "", "Static"},
        {IDOK, "再試行", "Button"},
        {IDCANCEL, "中止", "Button"},
        {IDC_OPEN_READONLY, "読取専用で開く", "Button"},
    };
    for (const auto& want : wanted) {
        const CResControl* pFound = nullptr;
        for (const CResControl& c : pDialog->controls)
            if (c.nID == want.nID)
                pFound = &c;
        ASSERT_NE(nullptr, pFound) << want.nID;
        EXPECT_EQ(CString(want.text), pFound->strText) << want.nID;
        EXPECT_EQ(0, pFound->strClass.CompareNoCase(want.windowClass)) << want.nID;
    }
    bool bFixedText = false;
    for (const CResControl& c : pDialog->controls)
        bFixedText |= c.strText == "は，ネットワーク上の他のユーザーが処理中です。";
    EXPECT_TRUE(bFixedText);

    for (const AFX_DIALOGCLASS& c : AfxGetDialogClasses())
        if (CString(c.lpszClass) == "CCheckRetry") {
            // The faults are joined into one string, so a single failure prints the whole list.
            std::string faults;
            for (const CString& fault : AfxCheckDialogClass(AfxGetResources(), c))
                faults += std::string(static_cast<LPCSTR>(fault)) + "\n";
            EXPECT_EQ("", faults);
            return;
        }
    // Reached when the loop ends without the return above, so a missing registration fails the
    // test instead of skipping the check.
    ADD_FAILURE() << "CCheckRetry is not registered for the id check";
}

// Each button ends the prompt with its own answer, and the prompt names what is busy.
TEST_F(CheckRetryTest, EachButtonGivesItsAnswer) {
    struct {
        UINT nButton;
        INT_PTR nResult;
    } cases[] = {{IDOK, IDOK}, {IDCANCEL, IDCANCEL}, {IDC_OPEN_READONLY, IDC_OPEN_READONLY}};
    for (const auto& c : cases) {
        CString shown;
        AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [&](CDialog& d) {
            // The name has to be read before the click, because the click ends the dialog.
            d.GetDlgItemText(IDC_CHECK_RETRY_NAME, shown);
            ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(c.nButton))->Click());
        });
        CCheckRetry dlg;
        dlg.m_strName = "メゾン青葉:203";
        EXPECT_EQ(c.nResult, dlg.DoModal()) << c.nButton;
        EXPECT_EQ(CString("メゾン青葉:203"), shown);
    }
}

} // namespace
