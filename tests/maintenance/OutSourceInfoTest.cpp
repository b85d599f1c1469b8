// The vendor detail dialog: the account edited through the account dialog, and the fee
// ratio read as the amount fields read amounts, refused when it is no number.
#include <gtest/gtest.h>

#include "bank/BankInfo.h"
#include "maintenance/OutSourceInfo.h"
#include "model/OutSource.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/account_ids.h"
#include "resources/tavelin/options_ids.h"
#include "tests/bank/BankMaster.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Works on a vendor held in memory: each Run copies m_vendor into a fresh dialog and copies the
// result back only after OK, so the tests can check the vendor itself for what was kept.
class OutSourceInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_resources.loaded);
        AfxResetUiState();
        AfxGetDialogDriver().SetStrict(TRUE);
        AfxGetScriptedMessageBox().SetStrict(TRUE);
        // The bank list belongs to the shared Agency, so it is emptied before the test's own lines
        // go in, and again in TearDown. The bank and branch named here are the ones the vendor's
        // account carries below.
        TestSupport::Agency().GetBankInfo().RemoveAll();
        for (const char* line : {"M,みずほ銀行,ﾐｽﾞﾎ,1", "S,新宿支店,ｼﾝｼﾞｭｸ,101"})
            TestSupport::Agency().GetBankInfo().ParseLine(line);
        m_vendor.m_strName = "株式会社ミズノ設備";
        m_vendor.m_dFeeRatio = 7.5;
        m_vendor.m_account.m_strBankName = "みずほ銀行";
        m_vendor.m_account.m_strBranchName = "新宿支店";
        m_vendor.m_account.m_strAccountType = "普通預金";
        m_vendor.m_account.m_strAccountNo = "1234567";
        m_vendor.m_account.m_strHolder = "ミズノセツビ";
        // These two numbers are filled in so that a test can tell whether an edit of the account
        // wipes them.
        m_vendor.m_account.m_strCustomerNo = "K-001";
        m_vendor.m_account.m_strConsignorCode = "99";
    }
    void TearDown() override {
        TestSupport::Agency().GetBankInfo().RemoveAll();
        AfxGetScriptedMessageBox().SetStrict(FALSE);
        AfxResetUiState();
    }
    // Runs the dialog on m_vendor; the vendor takes the result after OK.
    INT_PTR Run(const std::function<void(COutSourceInfo&)>& script) {
        COutSourceInfo dlg;
        dlg.FillFrom(m_vendor);
        AfxGetDialogDriver().OnDialog(IDD_OUTSOURCEINFO, [script](CDialog& d) {
            script(static_cast<COutSourceInfo&>(d));
            if (!d.IsEnded())
                d.EndDialog(IDCANCEL);
        });
        const INT_PTR nResult = dlg.DoModal();
        if (nResult == IDOK)
            dlg.CopyTo(m_vendor);
        // Leftovers fail the test here: a script still pending means an expected dialog never
        // opened, and an answer still pending means an expected message never appeared.
        EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
        EXPECT_EQ(0u, AfxGetScriptedMessageBox().PendingAnswers());
        return nResult;
    }
    static void Click(CWnd& d, int nID) {
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(nID))->Click());
    }
    static CString Text(CWnd& d, int nID) {
        CString s;
        d.GetDlgItemText(nID, s);
        return s;
    }

    BankMaster::DialogResources m_resources;
    BankMaster::OtherFolder m_other{"outsourceinfo"};
    COutSource m_vendor;
};

TEST_F(OutSourceInfoTest, TheAccountIsEditedInTheAccountDialog) {
    // Scripts are queued by dialog id, so these two can be registered before the vendor dialog's
    // although that one opens first. Of the two, the first serves the first opening and ends with
    // OK, the second serves the next and ends with Cancel.
    AfxGetDialogDriver().OnDialog(IDD_USER_ACCOUNT, [](CDialog& d) {
        // Mode 0: neither number field is the vendor's to edit.
        EXPECT_EQ(CString(""), Text(d, IDC_UACCOUNT_CUSTOMER_LABEL));
        EXPECT_FALSE(d.GetDlgItem(IDC_UACCOUNT_CUSTOMER_NO)->IsWindowEnabled());
        EXPECT_EQ(CString(""), Text(d, IDC_UACCOUNT_CUSTOMER_NO));
        EXPECT_EQ(CString("1234567"), Text(d, IDC_ACCOUNT_NUMBER));
        d.SetDlgItemText(IDC_ACCOUNT_NUMBER, "7654321");
        d.SetDlgItemText(IDC_ACCOUNT_HOLDER, "ｶ)ﾐｽﾞﾉｾﾂﾋﾞ");
        Click(d, IDOK);
    });
    AfxGetDialogDriver().OnDialog(IDD_USER_ACCOUNT, [](CDialog& d) {
        // A number unlike the one kept before makes a leak through Cancel visible: the summary and
        // the vendor must still show 7654321.
        d.SetDlgItemText(IDC_ACCOUNT_NUMBER, "0000000");
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(IDOK, Run([](COutSourceInfo& d) {
                  EXPECT_TRUE(d.GetDlgItem(IDC_OS_ACCOUNTDETAIL)->IsWindowEnabled());
                  // The summary joins bank, branch, account type, number and holder with single
                  // spaces; the customer number K-001 and the code 99 do not appear in it.
                  EXPECT_EQ(CString("みずほ銀行 新宿支店 普通預金 1234567 ミズノセツビ"),
                            Text(d, IDC_OS_ACCOUNT));
                  d.SetDlgItemText(IDC_OS_TEL, "03-1234-5678");
                  Click(d, IDC_OS_ACCOUNTDETAIL);
                  EXPECT_EQ(CString("みずほ銀行 新宿支店 普通預金 7654321 ｶ)ﾐｽﾞﾉｾﾂﾋﾞ"),
                            Text(d, IDC_OS_ACCOUNT));
                  // What was typed before the account dialog is still there.
                  EXPECT_EQ(CString("03-1234-5678"), Text(d, IDC_OS_TEL));
                  Click(d, IDC_OS_ACCOUNTDETAIL); // cancelled: nothing changes
                  EXPECT_EQ(CString("みずほ銀行 新宿支店 普通預金 7654321 ｶ)ﾐｽﾞﾉｾﾂﾋﾞ"),
                            Text(d, IDC_OS_ACCOUNT));
                  Click(d, IDOK);
              }));
    // The account dialog's OK changed only the vendor dialog's copy; the vendor gets the new
    // number and holder through CopyTo, after the vendor dialog's own OK.
    EXPECT_EQ(CString("7654321"), m_vendor.m_account.m_strAccountNo);
    EXPECT_EQ(CString("ｶ)ﾐｽﾞﾉｾﾂﾋﾞ"), m_vendor.m_account.m_strHolder);
    EXPECT_EQ(CString("03-1234-5678"), m_vendor.m_strTel);
    // The texts the account dialog does not edit for a vendor are left as they were.
    EXPECT_EQ(CString("K-001"), m_vendor.m_account.m_strCustomerNo);
    EXPECT_EQ(CString("99"), m_vendor.m_account.m_strConsignorCode);
}

TEST_F(OutSourceInfoTest, TheFeeRatioIsReadLikeAnAmountAndRefusedWhenNoNumber) {
    const struct {
        const char* typed;
        double ratio; // < 0: refused, the old 7.5 stays
    } cases[] = {
        {"１０", 10},  {"１０．５", 10.5}, {"12.25", 12.25}, {" 8 ", 8},
        {"15%", 15},   {"１５％", 15},     {"", 0},          {"abc", -1},
        {"1.2.3", -1}, {"-5", -1},         {"１０円", -1},   {"%", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // All cases share one vendor, and an accepted case overwrites the ratio: after １０ it holds
        // 10. Without the reset, the check for an unchanged 7.5 would depend on the case before.
        m_vendor.m_dFeeRatio = 7.5;
        AfxGetScriptedMessageBox().ClearShown();
        // An answer is queued only where a message is due, since Run fails on an unused one.
        if (c.ratio < 0)
            AfxGetScriptedMessageBox().Answer(IDOK);
        const INT_PTR nResult = Run([&c](COutSourceInfo& d) {
            d.SetDlgItemText(IDC_OS_FEERATIO, c.typed);
            Click(d, IDOK);
            if (c.ratio < 0) {
                // A refused ratio must keep the dialog open after OK, so the script has to leave
                // by Cancel. For abc, one message is shown, the text stays in the field, Run
                // returns IDCANCEL and the ratio remains 7.5.
                EXPECT_FALSE(d.IsEnded());
                EXPECT_EQ(CString(c.typed), Text(d, IDC_OS_FEERATIO)) << "what was typed stays";
                Click(d, IDCANCEL);
            }
        });
        if (c.ratio < 0) {
            EXPECT_EQ(IDCANCEL, nResult);
            ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
            EXPECT_EQ(CString("紹介手数料の比率は数字で入力してください。"),
                      AfxGetScriptedMessageBox().GetShown()[0].text);
            EXPECT_DOUBLE_EQ(7.5, m_vendor.m_dFeeRatio);
        } else {
            EXPECT_EQ(IDOK, nResult);
            EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
            EXPECT_DOUBLE_EQ(c.ratio, m_vendor.m_dFeeRatio);
        }
    }
}

} // namespace
