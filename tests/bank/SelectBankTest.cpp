// The bank choice of several lines: the flags it opens with, and what OK and Cancel give back.
#include <gtest/gtest.h>

#include "bank/SelectBank.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/account_ids.h"
#include "tests/bank/BankMaster.h"

namespace {

class SelectBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_resources.loaded);
        AfxResetUiState();
        AfxGetDialogDriver().SetStrict(TRUE);
    }
    void TearDown() override { AfxResetUiState(); }
    BankMaster::DialogResources m_resources;
};

TEST_F(SelectBankTest, OkWritesEveryLinesStateAndCancelKeepsTheFlags) {
    // Both ways of closing run over the same setup and the same clicks, so a difference in the
    // flags can come only from the button.
    for (UINT nEnd : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(nEnd);
        CSelectBank dlg;
        const char* const kNames[] = {"みずほ銀行", "三井住友銀行", "ゆうちょ銀行"};
        const UINT kCodes[] = {1, 9, 9900};
        // The 7 stands for a flag that is set but is not 1. The line must still open selected,
        // because what counts is that the flag is not zero.
        const UINT kFlags[] = {1, 0, 7};
        for (int i = 0; i < 3; ++i) {
            // The three arrays are parallel: index i in each describes the same line, so they must
            // be filled together and before DoModal builds the list.
            dlg.m_arrNames.Add(kNames[i]);
            dlg.m_arrValues.Add(kCodes[i]);
            dlg.m_arrSelected.Add(kFlags[i]);
        }
        AfxGetDialogDriver().OnDialog(IDD_SELECT_BANK, [&](CDialog& d) {
            CListBox* pList = static_cast<CListBox*>(d.GetDlgItem(IDC_SELBANK_LIST));
            ASSERT_EQ(3, pList->GetCount());
            // GetSel gives a positive value for a selected line and a negative one for an error,
            // so testing for more than zero rules out both.
            EXPECT_GT(pList->GetSel(0), 0);
            EXPECT_EQ(0, pList->GetSel(1));
            EXPECT_GT(pList->GetSel(2), 0);
            pList->SetSel(0, FALSE);
            pList->SetSel(1, TRUE);
            d.SendMessage(WM_COMMAND, nEnd);
        });
        EXPECT_EQ(static_cast<INT_PTR>(nEnd), dlg.DoModal());
        const UINT kAfterOk[] = {0, 1, 1};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(nEnd == IDOK ? kAfterOk[i] : kFlags[i], dlg.m_arrSelected[i]) << i;
            EXPECT_EQ(kCodes[i], dlg.m_arrValues[i]) << "the values come back unchanged";
        }
    }
}

} // namespace
