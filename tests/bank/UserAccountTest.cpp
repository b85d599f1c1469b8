// The account dialog in its three modes: what the two number fields mean, the bank and
// branch pickers over the bank master, the postal layout of bank code "9900" and the choice
// of the company's debit contract for a tenancy.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "bank/BankInfo.h"
#include "bank/UserAccount.h"
#include "model/Account.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/account_ids.h"
#include "tests/bank/BankMaster.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Only the bank name and the debit code are filled in: the dialog picks the contracts by the first
// and offers the second, taken from m_strCustomerNo.
CAccount* CompanyAccount(LPCSTR bank, LPCSTR debitCode) {
    CAccount* p = new CAccount;
    p->m_strBankName = bank;
    p->m_strCustomerNo = debitCode;
    return p;
}

class UserAccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_resources.loaded);
        AfxResetUiState();
        AfxGetDialogDriver().SetStrict(TRUE);
        // An M line opens a bank, and the S lines after it are that bank's branches, so their
        // order matters. The tests pick by position: 0 is みずほ銀行 with two branches, 1 the postal
        // bank with none, and 2 三井住友銀行 with one.
        TestSupport::Agency().GetBankInfo().RemoveAll();
        // No BANK.DAT in the folder: the master in memory is the one the dialog offers.
        for (const char* line :
             {"M,みずほ銀行,ﾐｽﾞﾎ,0001", "S,新宿支店,ｼﾝｼﾞｭｸ,101", "S,渋谷支店,ｼﾌﾞﾔ,102",
              "M,ゆうちょ銀行,ﾕｳﾁﾖ,9900", "M,三井住友銀行,ﾐﾂｲｽﾐﾄﾓ,0009", "S,本店営業部,ﾎﾝﾃﾝ,001"})
            TestSupport::Agency().GetBankInfo().ParseLine(line);
        // Starts without company accounts, so no choice of debit contract can appear unless a test
        // adds some.
        CEnv fresh;
        TestSupport::Agency().m_env = fresh;
    }
    void TearDown() override {
        TestSupport::Agency().GetBankInfo().RemoveAll();
        CEnv fresh;
        TestSupport::Agency().m_env = fresh;
        AfxResetUiState();
    }

    // Runs the dialog; the script plays the user and closes it.
    INT_PTR Run(CUserAccount& dlg, const std::function<void(CUserAccount&)>& script) {
        // The cast holds because the only dialog run under this ID is the dlg passed in. The
        // script has to end by sending IDOK or IDCANCEL, and its result comes back from DoModal.
        AfxGetDialogDriver().OnDialog(IDD_USER_ACCOUNT,
                                      [&](CDialog& d) { script(static_cast<CUserAccount&>(d)); });
        return dlg.DoModal();
    }
    // Reads what the control shows at that moment. The dialog's member strings can differ from it
    // until OK, so scripts check the controls and the tests check members after Run.
    static CString Text(CWnd& d, int nID) {
        CString s;
        d.GetDlgItem(nID)->GetWindowText(s);
        return s;
    }
    static BOOL Enabled(CWnd& d, int nID) { return d.GetDlgItem(nID)->IsWindowEnabled(); }
    static BOOL Visible(CWnd& d, int nID) { return d.GetDlgItem(nID)->IsWindowVisible(); }
    // Types into an edit and leaves it, as the user tabs on.
    static void TypeAndLeave(CWnd& d, int nID, LPCSTR text) {
        // The lookup of a typed code belongs to leaving the field, so setting the text alone would
        // not trigger it. Focus ends on the holder field, which is why nID must be some other
        // control.
        d.GetDlgItem(nID)->SetFocus();
        d.SetDlgItemText(nID, text);
        d.GetDlgItem(IDC_ACCOUNT_HOLDER)->SetFocus();
    }
    // Lists the entries in combo order, so comparisons cover the order as well as the content.
    static std::vector<CString> Items(CComboBox& combo) {
        std::vector<CString> items;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString s;
            combo.GetLBText(i, s);
            items.push_back(s);
        }
        return items;
    }

    BankMaster::DialogResources m_resources;
    BankMaster::OtherFolder m_other{"useraccount"};
};

TEST_F(UserAccountTest, TheModeSaysWhatTheTwoNumberFieldsAreAndOkReturnsTheTwelveTexts) {
    // Mode 0 uses neither number field, mode 1 uses both as consignor codes, and mode 2 uses only
    // the first, as a contract number. An unused field has an empty label and is disabled.
    struct Case {
        BYTE nMode;
        const char* customerLabel;
        const char* lastLabel;
        BOOL bCustomer, bLast;
    } const cases[] = {
        {0, "", "", FALSE, FALSE},
        {1, "委託者コード（引落用）：", "委託者コード（振込用）：", TRUE, TRUE},
        {2, "契約者番号：", "", TRUE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nMode);
        CAccount account;
        account.m_strBankName = "みずほ銀行";
        account.m_strBankKana = "ﾐｽﾞﾎ";
        account.m_strBankCode = "0001";
        account.m_strBranchName = "新宿支店";
        account.m_strBranchKana = "ｼﾝｼﾞｭｸ";
        account.m_strBranchCode = "101";
        account.m_strAccountType = "普通預金";
        account.m_strAccountNo = "1234567";
        account.m_strHolder = "株式会社ヴェルクイスト不動産";
        account.m_strHolderKana = "ｶ)ｳﾞｪﾙｸｲｽﾄ";
        account.m_strCustomerNo = "12345";
        account.m_strConsignorCode = "9876543210";
        // Set here and cleared in the account that receives the result, so the check at the end
        // would notice if the flag travelled through the dialog.
        account.m_bDebit = 1;
        CUserAccount dlg;
        dlg.m_nMode = c.nMode;
        // FromAccount fills the dialog's members before it opens, and ToAccount reads them after
        // OK. The mode is set separately and is not taken from the account.
        dlg.FromAccount(account);
        EXPECT_EQ(IDOK, Run(dlg, [&](CUserAccount& d) {
                      EXPECT_EQ(CString(c.customerLabel), Text(d, IDC_UACCOUNT_CUSTOMER_LABEL));
                      EXPECT_EQ(CString(c.lastLabel), Text(d, IDC_UACCOUNT_LAST_LABEL));
                      EXPECT_EQ(c.bCustomer, Enabled(d, IDC_UACCOUNT_CUSTOMER_NO));
                      EXPECT_EQ(c.bLast, Enabled(d, IDC_UACCOUNT_LAST_TEXT));
                      EXPECT_EQ(CString("新宿支店"), Text(d, IDC_ACCOUNT_BRANCH));
                      // The stored code is shown even in the modes where this field is disabled.
                      // It therefore comes back unchanged in all three.
                      EXPECT_EQ(CString("9876543210"), Text(d, IDC_UACCOUNT_LAST_TEXT));
                      EXPECT_EQ(3, d.m_comboBank.GetCount());
                      EXPECT_EQ(0, d.m_comboBranch.GetCount())
                          << "the branches come with the next choice of a bank";
                      EXPECT_FALSE(Visible(d, IDC_UACCOUNT_CONSIGNOR));
                      d.SetDlgItemText(IDC_ACCOUNT_NUMBER, "7654321");
                      // Types only where a user could. In mode 0 the field is disabled, so the
                      // stored "12345" is expected back instead of "54321".
                      if (c.bCustomer)
                          d.SetDlgItemText(IDC_UACCOUNT_CUSTOMER_NO, "54321");
                      d.SendMessage(WM_COMMAND, IDOK);
                  }));
        CAccount back;
        back.m_bDebit = 0;
        dlg.ToAccount(back);
        EXPECT_EQ(CString("7654321"), back.m_strAccountNo);
        EXPECT_EQ(CString(c.bCustomer ? "54321" : "12345"), back.m_strCustomerNo);
        EXPECT_EQ(CString("9876543210"), back.m_strConsignorCode);
        EXPECT_EQ(CString("株式会社ヴェルクイスト不動産"), back.m_strHolder);
        EXPECT_EQ(CString("ｶ)ｳﾞｪﾙｸｲｽﾄ"), back.m_strHolderKana);
        EXPECT_EQ(CString("ｼﾝｼﾞｭｸ"), back.m_strBranchKana);
        EXPECT_EQ(0, back.m_bDebit) << "the debit flag is not the dialog's";
        // No company accounts are registered here, so there is nothing to choose from and the flag
        // stays off in each mode.
        EXPECT_FALSE(dlg.m_bConsignorChoice);
    }
}

TEST_F(UserAccountTest, CancelLeavesTheCallersTextsAsTheyWere) {
    CUserAccount dlg;
    dlg.m_strBankName = "みずほ銀行";
    dlg.m_strAccountNo = "1234567";
    EXPECT_EQ(IDCANCEL, Run(dlg, [](CUserAccount& d) {
                  // The new text is in the control only. Members take over the controls' texts on
                  // OK, so after Cancel the caller still has "1234567".
                  d.SetDlgItemText(IDC_ACCOUNT_NUMBER, "999");
                  d.SendMessage(WM_COMMAND, IDCANCEL);
              }));
    EXPECT_EQ(CString("1234567"), dlg.m_strAccountNo);
}

TEST_F(UserAccountTest, ChoosingABankAndABranchFillsTheirReadingsAndCodes) {
    CUserAccount dlg;
    dlg.m_nMode = CUserAccount::modeCompany;
    EXPECT_EQ(IDOK, Run(dlg, [&](CUserAccount& d) {
                  // SelectByUser plays a choice made by the user, with the notification that makes
                  // the dialog fill the reading, the code and the branches. SetCurSel sends no
                  // such notification.
                  ASSERT_TRUE(d.m_comboBank.SelectByUser(2));
                  EXPECT_EQ(CString("ﾐﾂｲｽﾐﾄﾓ"), Text(d, IDC_ACCOUNT_BANK_KANA));
                  EXPECT_EQ(CString("0009"), Text(d, IDC_ACCOUNT_BANK_CODE));
                  EXPECT_EQ(std::vector<CString>{"本店営業部"}, Items(d.m_comboBranch));
                  ASSERT_TRUE(d.m_comboBank.SelectByUser(0));
                  // A new choice of bank replaces the branch list. The single branch of the bank
                  // chosen before must be gone, or a branch could be paired with the wrong bank.
                  EXPECT_EQ((std::vector<CString>{"新宿支店", "渋谷支店"}), Items(d.m_comboBranch));
                  ASSERT_TRUE(d.m_comboBranch.SelectByUser(1));
                  EXPECT_EQ(CString("ｼﾌﾞﾔ"), Text(d, IDC_ACCOUNT_BRANCH_KANA));
                  EXPECT_EQ(CString("102"), Text(d, IDC_ACCOUNT_BRANCH_CODE));
                  d.SendMessage(WM_COMMAND, IDOK);
              }));
    EXPECT_EQ(CString("みずほ銀行"), dlg.m_strBankName);
    EXPECT_EQ(CString("0001"), dlg.m_strBankCode);
    EXPECT_EQ(CString("渋谷支店"), dlg.m_strBranchName);
    EXPECT_EQ(CString("102"), dlg.m_strBranchCode);
}

TEST_F(UserAccountTest, ThePostalBankSwitchesToPassbookSymbolAndNumber) {
    CUserAccount dlg;
    EXPECT_EQ(IDOK, Run(dlg, [&](CUserAccount& d) {
                  EXPECT_EQ(CString("支店名："), Text(d, IDC_UACCOUNT_BRANCH_LABEL));
                  // Position 1 is the bank with code "9900". The code is what switches the layout,
                  // as the second dialog below shows by setting nothing else.
                  ASSERT_TRUE(d.m_comboBank.SelectByUser(1));
                  EXPECT_EQ(CString("9900"), Text(d, IDC_ACCOUNT_BANK_CODE));
                  EXPECT_EQ(CString(""), Text(d, IDC_UACCOUNT_BRANCH_LABEL));
                  EXPECT_EQ(CString("通帳記号："), Text(d, IDC_UACCOUNT_BRANCH_KANA_LABEL));
                  EXPECT_EQ(CString("通帳番号："), Text(d, IDC_UACCOUNT_NUMBER_LABEL));
                  // A postal account is given by symbol and number, so the branch name, branch
                  // code and account type cannot be entered.
                  EXPECT_FALSE(Enabled(d, IDC_ACCOUNT_BRANCH));
                  EXPECT_FALSE(Enabled(d, IDC_ACCOUNT_BRANCH_CODE));
                  EXPECT_FALSE(Enabled(d, IDC_ACCOUNT_TYPE));
                  EXPECT_EQ(0, d.m_comboBranch.GetCount());
                  // The postal layout reuses existing fields: the passbook symbol goes where the
                  // branch reading was, and the passbook number where the account number was. That
                  // is why "10180" ends up in m_strBranchKana.
                  d.SetDlgItemText(IDC_ACCOUNT_BRANCH_KANA, "10180");
                  d.SetDlgItemText(IDC_ACCOUNT_NUMBER, "12345671");
                  // Back to a bank: the bank layout returns.
                  ASSERT_TRUE(d.m_comboBank.SelectByUser(0));
                  EXPECT_EQ(CString("支店名："), Text(d, IDC_UACCOUNT_BRANCH_LABEL));
                  EXPECT_EQ(CString("ﾌﾘｶﾞﾅ："), Text(d, IDC_UACCOUNT_BRANCH_KANA_LABEL));
                  EXPECT_EQ(CString("口座番号："), Text(d, IDC_UACCOUNT_NUMBER_LABEL));
                  EXPECT_TRUE(Enabled(d, IDC_ACCOUNT_TYPE));
                  // Going to a bank and back must not lose the symbol and number typed before.
                  // They are not entered again, yet both are expected after OK.
                  ASSERT_TRUE(d.m_comboBank.SelectByUser(1));
                  d.SendMessage(WM_COMMAND, IDOK);
              }));
    EXPECT_EQ(CString("ゆうちょ銀行"), dlg.m_strBankName);
    EXPECT_EQ(CString("10180"), dlg.m_strBranchKana);
    EXPECT_EQ(CString("12345671"), dlg.m_strAccountNo);

    // A postal account opens in the postal layout.
    CUserAccount again;
    // Only the code is given, with no bank name, so the layout on opening must come from the code
    // alone.
    again.m_strBankCode = POSTAL_BANK_CODE;
    Run(again, [&](CUserAccount& d) {
        EXPECT_EQ(CString("通帳記号："), Text(d, IDC_UACCOUNT_BRANCH_KANA_LABEL));
        EXPECT_FALSE(Enabled(d, IDC_ACCOUNT_BRANCH));
        d.SendMessage(WM_COMMAND, IDCANCEL);
    });
}

TEST_F(UserAccountTest, TypedCodesFindTheirBankAndBranchAsTextOnly) {
    CUserAccount dlg;
    Run(dlg, [&](CUserAccount& d) {
        // Not the stored text: nothing is found and the typed code stays.
        TypeAndLeave(d, IDC_ACCOUNT_BANK_CODE, "1");
        // Codes are compared as text, so "1" does not find "0001". The name stays empty, which
        // also lets the next typed code fill it in.
        EXPECT_EQ(CString(""), Text(d, IDC_ACCOUNT_BANK));
        TypeAndLeave(d, IDC_ACCOUNT_BANK_CODE, "0001");
        EXPECT_EQ(CString("みずほ銀行"), Text(d, IDC_ACCOUNT_BANK));
        EXPECT_EQ(CString("ﾐｽﾞﾎ"), Text(d, IDC_ACCOUNT_BANK_KANA));
        // Finding the bank by its code also loads its branches. The branch code typed next is
        // looked up among these, so the bank has to be found first.
        EXPECT_EQ(2, d.m_comboBranch.GetCount());
        TypeAndLeave(d, IDC_ACCOUNT_BRANCH_CODE, "102");
        EXPECT_EQ(CString("渋谷支店"), Text(d, IDC_ACCOUNT_BRANCH));
        EXPECT_EQ(CString("ｼﾌﾞﾔ"), Text(d, IDC_ACCOUNT_BRANCH_KANA));
        // A bank name already there is not overwritten by a typed code.
        TypeAndLeave(d, IDC_ACCOUNT_BANK_CODE, "0009");
        EXPECT_EQ(CString("みずほ銀行"), Text(d, IDC_ACCOUNT_BANK));
        d.SendMessage(WM_COMMAND, IDCANCEL);
    });

    // "9900" typed fills the postal bank's name but leaves the layout to the next choice.
    CUserAccount postal;
    Run(postal, [&](CUserAccount& d) {
        TypeAndLeave(d, IDC_ACCOUNT_BANK_CODE, "9900");
        EXPECT_EQ(CString("ゆうちょ銀行"), Text(d, IDC_ACCOUNT_BANK));
        EXPECT_EQ(CString("ﾕｳﾁﾖ"), Text(d, IDC_ACCOUNT_BANK_KANA));
        EXPECT_EQ(CString("支店名："), Text(d, IDC_UACCOUNT_BRANCH_LABEL));
        EXPECT_TRUE(Enabled(d, IDC_ACCOUNT_BRANCH));
        // The master holds no S lines for the postal bank, so finding it leaves the branch list
        // empty.
        EXPECT_EQ(0, d.m_comboBranch.GetCount());
        d.SendMessage(WM_COMMAND, IDCANCEL);
    });
}

TEST_F(UserAccountTest, ATenancyChoosesAmongTheCompanysDebitContractsAtItsBank) {
    // The contract of the other bank stands between the two of みずほ銀行, so the expected lists show
    // both the filtering and that the order of adding is kept.
    TestSupport::Agency().m_env.m_arrAccounts.Add(CompanyAccount("みずほ銀行", "1111"));
    TestSupport::Agency().m_env.m_arrAccounts.Add(CompanyAccount("三井住友銀行", "3333"));
    TestSupport::Agency().m_env.m_arrAccounts.Add(CompanyAccount("みずほ銀行", "2222"));
    // A short name such as "みずほ" matches "みずほ銀行", and an empty name offers all three contracts.
    // The choice appears only when at least two contracts fit. With one or none it stays hidden
    // and the result is an empty number, even where one was stored.
    struct Case {
        const char* bank;
        const char* stored;
        std::vector<CString> offered; // empty: no choice shown
        int nPick;                    // -1: leave the choice as it opened
        const char* result;
    } const cases[] = {
        {"みずほ", "2222", {"1111", "2222"}, -1, "2222"},
        {"みずほ銀行", "2222", {"1111", "2222"}, 0, "1111"},
        {"", "", {"1111", "3333", "2222"}, 1, "3333"},
        {"三井住友銀行", "3333", {}, -1, ""},
        {"りそな銀行", "1111", {}, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bank);
        CUserAccount dlg;
        dlg.m_nMode = CUserAccount::modeTenancy;
        dlg.m_strBankName = c.bank;
        dlg.m_strConsignorNo = c.stored;
        EXPECT_EQ(IDOK, Run(dlg, [&](CUserAccount& d) {
                      // Visible and Enabled return BOOL, where a set value need not be 1. The
                      // double negation below makes them comparable with this bool.
                      const bool bShown = !c.offered.empty();
                      EXPECT_EQ(bShown, !!Visible(d, IDC_UACCOUNT_CONSIGNOR));
                      EXPECT_EQ(bShown, !!Visible(d, IDC_UACCOUNT_CHOICE_LABEL));
                      EXPECT_EQ(bShown, !!Enabled(d, IDC_UACCOUNT_CONSIGNOR));
                      EXPECT_EQ(c.offered, Items(d.m_comboConsignor));
                      // With -1 the choice is left as it opened. The first case then returns
                      // "2222", the second entry, which shows that the dialog opens on the stored
                      // contract and not on the first line.
                      if (c.nPick >= 0)
                          d.m_comboConsignor.SelectByUser(c.nPick);
                      d.SendMessage(WM_COMMAND, IDOK);
                  }));
        EXPECT_EQ(CString(c.result), dlg.m_strConsignorNo);
    }
}

TEST_F(UserAccountTest, AnEmptyMasterOffersNothingAndKeepsWhatWasTyped) {
    // Undoes the master that SetUp loaded, so the bank list is empty and no typed code can be
    // found.
    TestSupport::Agency().GetBankInfo().RemoveAll();
    CUserAccount dlg;
    EXPECT_EQ(IDOK, Run(dlg, [&](CUserAccount& d) {
                  EXPECT_EQ(0, d.m_comboBank.GetCount());
                  TypeAndLeave(d, IDC_ACCOUNT_BANK_CODE, "0001");
                  TypeAndLeave(d, IDC_ACCOUNT_BRANCH_CODE, "101");
                  d.SendMessage(WM_COMMAND, IDOK);
              }));
    // A code that finds nothing is no error: OK still closes the dialog and returns both codes as
    // typed, with the bank name left empty. Callers must expect a code without a name.
    EXPECT_EQ(CString(""), dlg.m_strBankName);
    EXPECT_EQ(CString("0001"), dlg.m_strBankCode);
    EXPECT_EQ(CString("101"), dlg.m_strBranchCode);
}

} // namespace
