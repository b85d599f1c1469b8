// The arrears-rule dialog: whole numbers in and out; anything else keeps it open.
#include <gtest/gtest.h>

#include <string>

#include "editors/PenaltyDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/bill_ids.h"
#include "tests/support/ProgramResources.h"

namespace {

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

class PenaltyTest : public ::testing::Test {
protected:
    // The UI state and the message record are global, so they are reset before each test as well;
    // otherwise the count of messages below could include earlier ones.
    void SetUp() override {
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        AfxGetDialogDriver().SetStrict(TRUE);
    }
    void TearDown() override {
        AfxGetResources().Clear();
        AfxResetUiState();
    }
};

TEST_F(PenaltyTest, ShowsBothValuesAndRefusesWhatIsNoWholeNumber) {
    CPenaltyDlg dlg;
    dlg.m_nDays = 30;
    dlg.m_nFee = 3000;
    AfxGetDialogDriver().OnDialog(IDD_PENALTY, [](CDialog& d) {
        CString title, days, fee;
        d.GetWindowText(title);
        d.GetDlgItemText(IDC_PENALTY_DAYS, days);
        d.GetDlgItemText(IDC_PENALTY_FEE, fee);
        EXPECT_EQ(CString("滞納時の事務手数料"), title);
        EXPECT_EQ(CString("30"), days);
        EXPECT_EQ(CString("3000"), fee);
        // Kanji digits, a separator with a unit, and an empty field. The days keep their valid 30,
        // so the fee alone causes each refusal, and the dialog must stay open for the next try.
        for (const char* bad : {"三十", "3,000円", ""}) {
            SCOPED_TRACE(bad);
            d.SetDlgItemText(IDC_PENALTY_FEE, bad);
            d.SendMessage(WM_COMMAND, IDOK);
            EXPECT_FALSE(d.IsEnded());
        }
        d.SetDlgItemText(IDC_PENALTY_DAYS, "45");
        d.SetDlgItemText(IDC_PENALTY_FEE, "5000");
        d.SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    // One message for each of the three bad texts; the valid 45 and 5000 that follow add none.
    EXPECT_EQ(3u, AfxGetScriptedMessageBox().GetShown().size()) << "each refusal says why";
    EXPECT_EQ(45, dlg.m_nDays);
    EXPECT_EQ(5000, dlg.m_nFee);

    // Cancel leaves the caller's values.
    CPenaltyDlg cancelled;
    AfxGetDialogDriver().OnDialog(IDD_PENALTY, [](CDialog& d) {
        d.SetDlgItemText(IDC_PENALTY_DAYS, "9");
        d.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
    // The typed 9 is dropped and the member keeps the 0 it had when constructed, as no value was
    // assigned to it before opening.
    EXPECT_EQ(0, cancelled.m_nDays);
}

} // namespace
