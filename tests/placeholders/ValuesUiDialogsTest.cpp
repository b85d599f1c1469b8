// The program's answers to the manager and account questions, on the headless dialogs.
#include <gtest/gtest.h>

#include "documents/placeholders/ValuesUiDialogs.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/account_ids.h"
#include "resources/tavelin/dialogs_ids.h"
#include "tests/placeholders/AgencyPersonFixture.h"

namespace {

CString TextOf(CDialog& d, int nId) {
    CString str;
    d.GetDlgItem(nId)->GetWindowText(str);
    return str;
}

void Answer(CDialog& d, const char* pszTyped, int nButton) {
    d.GetDlgItem(IDC_INPUT_TEXT)->SetWindowText(pszTyped);
    static_cast<CButton*>(d.GetDlgItem(nButton))->Click();
}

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
        ASSERT_TRUE(AfxGetResources().ParseFile(
            file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc", &error))
            << error;
    }
    void TearDown() override { AfxGetResources().Clear(); }
};

TEST_F(ValuesUiDialogsTest, ManagerIsOneOfTheNamesOfferedFirstOneShown) {
    CString strPrompt, strShown;
    AfxGetDialogDriver().OnDialog(IDD_INPUT_SELECT, [&](CDialog& d) {
        strPrompt = TextOf(d, IDC_INPUT_PROMPT);
        strShown = TextOf(d, IDC_INPUT_TEXT);
        Answer(d, "山田　一郎", IDOK);
    });
    AfxGetScriptedMessageBox().Answer(IDOK);
    AfxGetDialogDriver().OnDialog(IDD_INPUT_SELECT,
                                  [](CDialog& d) { Answer(d, "鈴木　次郎", IDOK); });
    CValuesUiDialogs ui;
    int nIndex = -1;
    EXPECT_TRUE(ui.ChooseManager(Names(), nIndex));
    EXPECT_EQ(1, nIndex);
    EXPECT_EQ(CString("書類に入れる宅地建物取引主任者を選択してください。"), strPrompt);
    EXPECT_EQ(CString("佐藤　花子"), strShown);
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size()) << "a name typed is refused";
    EXPECT_EQ(CString("候補の中から選択してください"),
              AfxGetScriptedMessageBox().GetShown()[0].text);
}

TEST_F(ValuesUiDialogsTest, CancelledManagerIsNone) {
    AfxGetDialogDriver().OnDialog(IDD_INPUT_SELECT,
                                  [](CDialog& d) { Answer(d, "佐藤　花子", IDCANCEL); });
    CValuesUiDialogs ui;
    int nIndex = 0;
    EXPECT_FALSE(ui.ChooseManager(Names(), nIndex));
    EXPECT_EQ(-1, nIndex);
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
