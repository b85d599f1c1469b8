// The program's answers to the manager and account questions, on the headless dialogs.
#include <gtest/gtest.h>

#include <vector>

#include "documents/placeholders/ValuesUiDialogs.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/account_ids.h"
#include "resources/tavelin/leader_ids.h"
#include "tests/placeholders/AgencyPersonFixture.h"

namespace {

// Plays a user in the manager and account choosers and checks the answers of CValuesUiDialogs.
// SetUp loads the dialog layouts from the program's resource script. Each test then fills the
// agency's settings and registers a handler for a dialog ID before it calls the chooser; the
// handler reads the list, picks a row and ends the dialog. The answer is a flag and an index,
// which is -1 when nothing was chosen. Names refills one static array on every call.
CStringArray& Names() {
    static CStringArray s_names;
    s_names.RemoveAll();
    for (const auto& m : TestSupport::kManagers)
        s_names.Add(m.pszName);
    return s_names;
}

class ValuesUiDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxGetResources().Clear();
        const std::string file = __FILE__;
        CString error;
        // The program's root is what precedes the last "/tests/" in this source's path, so the
        // build must pass the compiler a path with a directory before tests. A failed parse stops
        // the test here, before its body runs.
        ASSERT_TRUE(AfxGetResources().ParseFile(
            file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc", &error))
            << error;
    }
    void TearDown() override { AfxGetResources().Clear(); }
};

// The manager chooser lists the settings' managers in order, none chosen; OK takes the row
// chosen, OK without a row and Esc give none.
TEST_F(ValuesUiDialogsTest, ManagerIsTheRowChosenInTheChooser) {
    TestSupport::SetAgencySettings(TestSupport::Agency().m_env, 3, 0);
    const struct {
        int nRow; // -1: no row chosen
        int nEnd; // IDOK, or IDCANCEL for Esc
        BOOL bChosen;
        int nIndex;
    } rows[] = {
        {1, IDOK, TRUE, 1}, {2, IDOK, TRUE, 2}, {-1, IDOK, FALSE, -1}, {0, IDCANCEL, FALSE, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.nRow);
        CString strCaption, strPrompt;
        std::vector<CString> listed;
        // Starts at 0, so the -1 expected later must have been read from the open list.
        int nOpenSel = 0;
        AfxGetDialogDriver().OnDialog(IDD_SEL_LEADER, [&](CDialog& d) {
            d.GetWindowText(strCaption);
            auto* pList = static_cast<CListBox*>(d.GetDlgItem(IDC_SELLEADER_LIST));
            nOpenSel = pList->GetCurSel();
            for (int i = 0; i < pList->GetCount(); ++i) {
                CString str;
                pList->GetText(i, str);
                listed.push_back(str);
            }
            // The last case selects row 0 and then cancels: a selected row must not count without
            // OK.
            if (row.nRow >= 0)
                pList->SetCurSel(row.nRow);
            if (row.nEnd == IDOK)
                static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
            else
                d.OnCancel();
        });
        CValuesUiDialogs ui;
        // Starts as a valid row, so the -1 expected after a refusal proves that the chooser wrote
        // it.
        int nIndex = 0;
        EXPECT_EQ(row.bChosen, ui.ChooseManager(Names(), nIndex));
        EXPECT_EQ(row.nIndex, nIndex);
        EXPECT_EQ(CString("宅地建物取引主任者の選択"), strCaption);
        EXPECT_EQ(-1, nOpenSel) << "no row is chosen when it opens";
        ASSERT_EQ(3u, listed.size());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(CString(TestSupport::kManagers[i].pszName), listed[i]);
    }
}

TEST_F(ValuesUiDialogsTest, ManagersOfOneNameAreToldApartByTheirRow) {
    CEnv& env = TestSupport::Agency().m_env;
    TestSupport::SetAgencySettings(env, 2, 0);
    // With equal names a lookup by text would find row 0; only the row's own index can give the 1
    // expected below.
    env.m_arrLeaders[1]->m_strName = env.m_arrLeaders[0]->m_strName;
    int nCount = 0;
    AfxGetDialogDriver().OnDialog(IDD_SEL_LEADER, [&](CDialog& d) {
        auto* pList = static_cast<CListBox*>(d.GetDlgItem(IDC_SELLEADER_LIST));
        nCount = pList->GetCount();
        pList->SetCurSel(1);
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    CValuesUiDialogs ui;
    int nIndex = -1;
    EXPECT_TRUE(ui.ChooseManager(Names(), nIndex));
    // Names() is the same argument that gave three rows in the test above, so the list's length
    // follows the settings.
    EXPECT_EQ(2, nCount);
    EXPECT_EQ(1, nIndex);
}

TEST_F(ValuesUiDialogsTest, AccountIsTheLineChosen) {
    TestSupport::SetAgencySettings(TestSupport::Agency().m_env, 0, 3);
    const struct {
        int nLine; // -1: OK without a line
        BOOL bChosen;
        int nIndex;
    } rows[] = {{2, TRUE, 2}, {-1, FALSE, -1}};
    for (const auto& row : rows) {
        AfxGetDialogDriver().OnDialog(IDD_SEL_ACCOUNT, [&](CDialog& d) {
            auto* pList = static_cast<CListBox*>(d.GetDlgItem(IDC_SELACCOUNT_LIST));
            // Three accounts and no managers are set, so these rows can only be the accounts.
            EXPECT_EQ(3, pList->GetCount());
            if (row.nLine >= 0)
                pList->SetCurSel(row.nLine);
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        CValuesUiDialogs ui;
        int nIndex = 0;
        EXPECT_EQ(row.bChosen, ui.ChooseAccount(nIndex)) << row.nLine;
        EXPECT_EQ(row.nIndex, nIndex) << row.nLine;
    }
}

} // namespace
