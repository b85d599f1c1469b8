// The company-account choice: its lines and what OK gives with and without a choice.
#include <gtest/gtest.h>

#include "bank/SelAccount.h"
#include "model/Account.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/account_ids.h"
#include "tests/bank/BankMaster.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Builds a heap account for the tests to add to the agency's m_arrAccounts; they never delete the
// pointer themselves. The debit code goes into m_strCustomerNo, which is the field the dialog
// prints in parentheses.
CAccount* Account(LPCSTR bank, LPCSTR branch, LPCSTR debitCode) {
    CAccount* p = new CAccount;
    p->m_strBankName = bank;
    p->m_strBranchName = branch;
    p->m_strCustomerNo = debitCode;
    return p;
}

class SelAccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_resources.loaded);
        AfxResetUiState();
        AfxGetDialogDriver().SetStrict(TRUE);
        // Assigning a newly built CEnv drops whatever accounts the agency held, so a list shows
        // only what its own test added. The test with no company account depends on this.
        CEnv fresh;
        TestSupport::Agency().m_env = fresh;
    }
    void TearDown() override {
        CEnv fresh;
        TestSupport::Agency().m_env = fresh;
        AfxResetUiState();
    }
    BankMaster::DialogResources m_resources;
};

TEST_F(SelAccountTest, LinesNameBankAndBranchWithTheirEndingsAndTheDebitCode) {
    // The accounts vary the endings. "三菱" and "梅田" lack theirs and gain 銀行 and 支店, while 信用金庫, 郵便局
    // and 本店 already count as endings and stay as they are. An empty branch adds neither a space
    // nor 支店, so "ゆうちょ" becomes just "ゆうちょ銀行".
    TestSupport::Agency().m_env.m_arrAccounts.Add(Account("みずほ銀行", "新宿支店", "1111"));
    TestSupport::Agency().m_env.m_arrAccounts.Add(Account("青葉信用金庫", "本店", "2222"));
    TestSupport::Agency().m_env.m_arrAccounts.Add(Account("ゆうちょ", "", "3333"));
    TestSupport::Agency().m_env.m_arrAccounts.Add(Account("東京郵便局", "", "4444"));
    TestSupport::Agency().m_env.m_arrAccounts.Add(Account("三菱", "梅田", "5555"));
    TestSupport::Agency().m_env.m_arrAccounts.Add(Account("三菱銀行", "本店", "6666"));
    std::vector<CString> lines;
    for (int nPick : {2, -1}) {
        SCOPED_TRACE(nPick);
        lines.clear();
        // The script must be registered before DoModal, which runs it. It captures nPick and lines
        // by reference, so both have to outlive that call.
        AfxGetDialogDriver().OnDialog(IDD_SEL_ACCOUNT, [&](CDialog& d) {
            CString title;
            d.GetWindowText(title);
            EXPECT_EQ(CString("口座の選択"), title);
            CListBox* pList = static_cast<CListBox*>(d.GetDlgItem(IDC_SELACCOUNT_LIST));
            EXPECT_EQ(-1, pList->GetCurSel()) << "no line is chosen at first";
            for (int i = 0; i < pList->GetCount(); ++i) {
                CString s;
                pList->GetText(i, s);
                lines.push_back(s);
            }
            if (nPick >= 0)
                pList->SetCurSel(nPick);
            d.SendMessage(WM_COMMAND, IDOK);
        });
        CSelAccount dlg;
        EXPECT_EQ(0, dlg.m_nSel) << "constructed with the first";
        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(nPick, dlg.m_nSel);
    }
    // A tab parts the name from the code. The lines are expected in the order the accounts were
    // added, so a chosen index is also the account's position in m_arrAccounts.
    const std::vector<CString> kLines = {"みずほ銀行 新宿支店\t(1111)", "青葉信用金庫 本店\t(2222)",
                                         "ゆうちょ銀行\t(3333)",        "東京郵便局\t(4444)",
                                         "三菱銀行 梅田支店\t(5555)",   "三菱銀行 本店\t(6666)"};
    EXPECT_EQ(kLines, lines);
}

TEST_F(SelAccountTest, NoCompanyAccountGivesAnEmptyListAndNoChoice) {
    AfxGetDialogDriver().OnDialog(IDD_SEL_ACCOUNT, [&](CDialog& d) {
        EXPECT_EQ(0, static_cast<CListBox*>(d.GetDlgItem(IDC_SELACCOUNT_LIST))->GetCount());
        d.SendMessage(WM_COMMAND, IDOK);
    });
    CSelAccount dlg;
    EXPECT_EQ(IDOK, dlg.DoModal());
    // The member starts at 0, so -1 shows that OK wrote it. A caller has to test for -1 before
    // using the value as an index, even after IDOK.
    EXPECT_EQ(-1, dlg.m_nSel);
}

TEST_F(SelAccountTest, CancelGivesUpTheChoice) {
    TestSupport::Agency().m_env.m_arrAccounts.Add(Account("みずほ銀行", "新宿支店", "1111"));
    AfxGetDialogDriver().OnDialog(IDD_SEL_ACCOUNT, [&](CDialog& d) {
        CWnd* pCancel = d.GetDlgItem(IDCANCEL);
        ASSERT_NE(nullptr, pCancel);
        CString text;
        pCancel->GetWindowText(text);
        EXPECT_EQ(CString("キャンセル"), text);
        // A line is selected first, so the test shows that Cancel ends with IDCANCEL even when a
        // choice was made.
        static_cast<CListBox*>(d.GetDlgItem(IDC_SELACCOUNT_LIST))->SetCurSel(0);
        d.SendMessage(WM_COMMAND, IDCANCEL);
    });
    CSelAccount dlg;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
}

} // namespace
