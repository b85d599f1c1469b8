// The one road by which the account dialog and the account page take the texts of an account
// and give them back: every text lands in its own field, and what an editor does not show
// stays as the record had it.
#include <gtest/gtest.h>

#include "bank/UserAccount.h"
#include "editors/AccountPage.h"
#include "model/Account.h"

namespace {

// Each field a text of its own, so that two fields swapped would show.
CAccount Filled(LPCSTR prefix) {
    CAccount a;
    CString p(prefix);
    a.m_strBankName = p + "銀行";
    a.m_strBankKana = p + "ｷﾞﾝｺｳ";
    a.m_strBankCode = p + "0001";
    a.m_strBranchName = p + "支店";
    a.m_strBranchKana = p + "ｼﾃﾝ";
    a.m_strBranchCode = p + "101";
    a.m_strAccountType = p + "普通預金";
    a.m_strAccountNo = p + "1234567";
    a.m_strHolder = p + "名義";
    a.m_strHolderKana = p + "ﾒｲｷﾞ";
    a.m_strCustomerNo = p + "12345";
    a.m_strConsignorCode = p + "9876543210";
    a.m_bDebit = 1;
    return a;
}

void ExpectTextsOf(const CAccount& expected, const CAccount& actual) {
    EXPECT_EQ(expected.m_strBankName, actual.m_strBankName);
    EXPECT_EQ(expected.m_strBankKana, actual.m_strBankKana);
    EXPECT_EQ(expected.m_strBankCode, actual.m_strBankCode);
    EXPECT_EQ(expected.m_strBranchName, actual.m_strBranchName);
    EXPECT_EQ(expected.m_strBranchKana, actual.m_strBranchKana);
    EXPECT_EQ(expected.m_strBranchCode, actual.m_strBranchCode);
    EXPECT_EQ(expected.m_strAccountType, actual.m_strAccountType);
    EXPECT_EQ(expected.m_strAccountNo, actual.m_strAccountNo);
    EXPECT_EQ(expected.m_strHolder, actual.m_strHolder);
    EXPECT_EQ(expected.m_strHolderKana, actual.m_strHolderKana);
}

} // namespace

TEST(AccountTexts, TheDialogAndThePageCarryEveryTextIntoItsOwnFieldAndBack) {
    const CAccount shown = Filled("新");

    // The dialog carries the customer number and the consignor code besides the ten texts.
    CUserAccount dlg;
    dlg.FromAccount(shown);
    EXPECT_EQ(CString("新支店"), dlg.m_strBranchName);
    EXPECT_EQ(CString("新ｼﾃﾝ"), dlg.m_strBranchKana);
    EXPECT_EQ(CString("新9876543210"), dlg.m_strLastText);
    CAccount fromDialog = Filled("旧");
    fromDialog.m_bDebit = 0;
    dlg.ToAccount(fromDialog);
    ExpectTextsOf(shown, fromDialog);
    EXPECT_EQ(CString("新12345"), fromDialog.m_strCustomerNo);
    EXPECT_EQ(CString("新9876543210"), fromDialog.m_strConsignorCode);
    EXPECT_EQ(0, fromDialog.m_bDebit) << "the debit flag is not the dialog's";

    // The page has neither: the record keeps its own.
    CAccountPage page;
    page.FromAccount(shown);
    EXPECT_EQ(CString("新ﾒｲｷﾞ"), page.m_strHolderKana);
    CAccount fromPage = Filled("旧");
    fromPage.m_bDebit = 0;
    page.ToAccount(fromPage);
    ExpectTextsOf(shown, fromPage);
    EXPECT_EQ(CString("旧12345"), fromPage.m_strCustomerNo);
    EXPECT_EQ(CString("旧9876543210"), fromPage.m_strConsignorCode);
    EXPECT_EQ(0, fromPage.m_bDebit);
}
