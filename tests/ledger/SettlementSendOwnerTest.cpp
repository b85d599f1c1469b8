// The dialog that asks for the remittance: today's date and the selected buildings to begin
// with, the date picker behind its button, and a date that cannot be read kept for mending.
#include <gtest/gtest.h>

#include "ledger/SendOwner.h"
#include "model/DateText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/settle_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "tests/model/BuildingStoreFixture.h"
#include "toolkit/DateChoice.h"

namespace {

// Drives the remittance dialog through scripts: each is registered for a dialog ID before
// CSendOwner::Ask opens the dialog, then types and clicks in it as a user would. What a script
// reads from the controls goes into captured locals and is checked after Ask returns, next to the
// date and target that Ask hands back.
class SendOwnerTest : public StoreTest::Fixture {
protected:
    static CString Text(CDialog& d, UINT nID) {
        CString s;
        d.GetDlgItemText(nID, s);
        return s;
    }
    // A failed ASSERT leaves only this helper, and the calling script goes on. The null check must
    // come before the cast and the click.
    static void Click(CDialog& d, UINT nID) {
        ASSERT_NE(nullptr, d.GetDlgItem(nID)) << nID;
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(nID))->Click());
    }
    static void Type(CDialog& d, const char* text) {
        CEdit* pEdit = static_cast<CEdit*>(d.GetDlgItem(IDC_SEND_DATE));
        // Selects the whole text, so that typing replaces the date already in the field instead of
        // adding to it.
        pEdit->SetSel(0, -1);
        pEdit->TypeText(text);
    }
};

TEST_F(SendOwnerTest, OpensWithTodayForTheSelectedBuildingsAndReturnsTheChoice) {
    CDate today;
    today.SetToday();
    const CString strToday = FormatDateText(today, FALSE);
    CString caption;
    // Both start opposite to the expected values, so a script that never ran would fail the
    // checks.
    BOOL bSelected = FALSE, bAll = TRUE;
    CString shown;
    AfxGetDialogDriver().OnDialog(IDD_SEND_OWNER, [&](CDialog& d) {
        d.GetWindowText(caption);
        shown = Text(d, IDC_SEND_DATE);
        bSelected = static_cast<CButton*>(d.GetDlgItem(IDC_SEND_SELECTED))->GetCheck();
        bAll = static_cast<CButton*>(d.GetDlgItem(IDC_SEND_ALL))->GetCheck();
        Click(d, IDC_SEND_ALL);
        // An era date must be read too: Reiwa 7 is 2018 + 7 = 2025, hence the 10 July 2025
        // expected below.
        Type(d, "令和7年7月10日");
        Click(d, IDOK);
    });
    CDate date;
    int nTarget = -1;
    ASSERT_TRUE(CSendOwner::Ask(nullptr, date, nTarget));
    EXPECT_EQ(CString("家主への送金"), caption);
    EXPECT_EQ(strToday, shown);
    EXPECT_TRUE(bSelected);
    EXPECT_FALSE(bAll);
    EXPECT_EQ(CSendOwner::targetAll, nTarget);
    EXPECT_EQ(CDate(2025, 7, 10).GetDayNumber(), date.GetDayNumber());

    AfxGetDialogDriver().OnDialog(IDD_SEND_OWNER, [&](CDialog& d) { Click(d, IDCANCEL); });
    EXPECT_FALSE(CSendOwner::Ask(nullptr, date, nTarget));
}

// A text that is no date is told and kept; the picker then fills the field.
TEST_F(SendOwnerTest, UnreadableDateIsToldAndKeptUntilMended) {
    Box().ClearShown();
    CString kept, picked;
    AfxGetDialogDriver().OnDialog(IDD_SEND_OWNER, [&](CDialog& d) {
        Type(d, "来月");
        Click(d, IDOK);
        // The script can still read the field after OK because the refused date leaves the dialog
        // open.
        kept = Text(d, IDC_SEND_DATE);
        // Registered inside the outer script, before the click on the picker's button that opens
        // this second dialog.
        AfxGetDialogDriver().OnDialog(IDD_DATE_CHOICE, [](CDialog& d) {
            auto& picker = static_cast<CDateChoice&>(d);
            EXPECT_EQ(CString("2025/6/20"), picker.m_strDate) << "the picker starts at the text";
            ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDOK))->Click());
        });
        Type(d, "2025/6/20");
        Click(d, IDC_SEND_DATE_CHOICE);
        picked = Text(d, IDC_SEND_DATE);
        Click(d, IDOK);
    });
    CDate date;
    int nTarget = -1;
    ASSERT_TRUE(CSendOwner::Ask(nullptr, date, nTarget));
    // No script left over means that the picker really opened.
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ(CString("日付の指定が不正です"), Messages()[0]);
    EXPECT_EQ(CString("来月"), kept);
    // Typed as 2025/6/20, the date comes back in the year-month-day form, which shows that the
    // picker rewrote the field.
    EXPECT_EQ(CString("2025年6月20日"), picked) << "the picker wrote its date back";
    EXPECT_EQ(CDate(2025, 6, 20).GetDayNumber(), date.GetDayNumber());
    EXPECT_EQ(CSendOwner::targetSelected, nTarget);
}

} // namespace
