// The owner's charge voucher of a job: the payment in "PAYMENT.LST" and the charge line on the
// open deduction slip, both in yen; the owner charged once even when the editor is cancelled
// and the button pressed again; the slip found or made before anything is stored, and a
// refusal when none can take the line; a list that cannot be written said in the job's text.
#include <gtest/gtest.h>

#include "bank/ManagePayOutSource.h"
#include "maintenance/ChargeVoucher.h"
#include "maintenance/MaintJobEdit.h"
#include "model/Building.h"
#include "model/DateText.h"
#include "model/RecordFile.h"
#include "resources/tavelin/account_ids.h"
#include "resources/tavelin/maintenance_ids.h"
#include "tests/maintenance/MaintJobFixture.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using MaintTest::Fixture;
using MaintTest::kSakura;

const char kVoucherLine[] =
    "令和7年6月16日に水漏れの費用として12,000円を請求する伝票を作成しました。\r\n";

CBillMonth* Slip(const char* number, int year, int month, BYTE state) {
    CBillMonth* p = new CBillMonth;
    p->m_strNumber = number;
    p->m_dateMonth = CDate(static_cast<short>(year), static_cast<short>(month), 1);
    p->m_nState = state;
    return p;
}

class ChargeVoucherTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        m_savedEnv = TestSupport::Agency().m_env;
        TestSupport::Agency().m_env.m_dwOptions &= ~static_cast<DWORD>(ENV_DATE_STYLE_MASK);
        CCleme* pJob = new CCleme;
        pJob->m_dateReceived = CDate(2025, 6, 10);
        pJob->m_strRoomNo = "101";
        pJob->m_strTenantName = "山田太郎";
        pJob->m_strSubject = "水漏れ";
        pJob->m_strProgress = "業者に連絡済み";
        pJob->m_strVendor = "青葉設備工業";
        m_pBuilding->m_maintenance.m_arrCleme.Add(pJob);
    }
    void TearDown() override {
        TestSupport::Agency().m_env = m_savedEnv;
        Fixture::TearDown();
    }
    CCleme& Job() { return *m_pBuilding->m_maintenance.m_arrCleme[0]; }
    // The payment dialog's user: an owner charge of 12,000円 and a fee of 2,000.
    static void OnPayment(const std::function<void(CDialog&)>& check = nullptr) {
        OnDialog(IDD_PAY_OUTSOURCE, [check](CDialog& p) {
            if (check)
                check(p);
            Type(p, IDC_PAYOS_OWNER_CHARGE, "12,000円");
            Type(p, IDC_PAYOS_FEE, "２，０００");
            Click(p, IDOK);
        });
    }
    // The pending payments as another PC would read them from the settings folder.
    static int ReadPayments(CPayOutSourceArray& list) {
        CManagePayOutSource other;
        other.LoadPayments();
        list.Copy(other.m_arrPending);
        other.m_arrPending.RemoveAll();
        return static_cast<int>(list.GetSize());
    }
    static void Delete(CPayOutSourceArray& list) {
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            delete list[i];
        list.RemoveAll();
    }

    CEnv m_savedEnv;
};

TEST_F(ChargeVoucherTest, AVoucherChargesTheOwnerOnceEvenAfterCancel) {
    OnDialog(IDD_CLEME_DETAIL, [&](CDialog& d) {
        OnPayment([&](CDialog& p) {
            EXPECT_EQ(CString("令和7年6月16日"), Text(p, IDC_PAYOS_DATE));
            EXPECT_EQ(CString("コーポ桜"), Text(p, IDC_PAYOS_BUILDING));
            EXPECT_EQ(CString("桜井　家主"), Text(p, IDC_PAYOS_OWNER));
            EXPECT_EQ(CString("101"), Text(p, IDC_PAYOS_PLACE));
            EXPECT_EQ(CString("水漏れ"), Text(p, IDC_PAYOS_CONTENT));
            EXPECT_EQ(CString("青葉設備工業"), Text(p, IDC_PAYOS_VENDOR));
            EXPECT_EQ(CString(), Text(p, IDC_PAYOS_OWNER_CHARGE));
        });
        Click(d, IDC_MJOB_VOUCHER);
        EXPECT_FALSE(Enabled(d, IDC_MJOB_VOUCHER));
        EXPECT_EQ(CString("業者に連絡済み\r\n") + kVoucherLine, Text(d, IDC_CLMD_PROCESS));
        // The user types on and then cancels: the typing goes, the voucher stays.
        Type(d, IDC_CLMD_PROCESS, "書きかけ");
        Click(d, IDCANCEL);
    });
    EXPECT_TRUE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEME, 0));
    EXPECT_EQ(1, Job().m_bInvoiced);
    EXPECT_EQ(CString("業者に連絡済み\r\n") + kVoucherLine, Job().m_strProgress);

    // The building had no deduction slip: the current month's was made and took the line.
    ASSERT_EQ(1, m_pBuilding->m_arrSettlements.GetSize());
    const CBillMonth& slip = *m_pBuilding->m_arrSettlements[0];
    EXPECT_EQ(2025, slip.m_dateMonth.m_nYear);
    EXPECT_EQ(6, slip.m_dateMonth.m_nMonth);
    ASSERT_EQ(1, slip.m_arrLines.GetSize());
    const CBill& line = *slip.m_arrLines[0];
    EXPECT_EQ(6, line.m_nKind);
    EXPECT_EQ(CString("水漏れ"), line.m_strName);
    EXPECT_EQ(12000, line.m_nAmount);
    EXPECT_EQ(0, line.m_nTax);
    EXPECT_EQ(CString("青葉設備工業"), line.m_strMemo);
    EXPECT_TRUE(m_pBuilding->m_dwFlags & RECORD_MODIFIED);

    CPayOutSourceArray payments;
    ASSERT_EQ(1, ReadPayments(payments));
    const CPayOutSource& payment = *payments[0];
    EXPECT_EQ(kSakura, payment.m_nBuildingId);
    EXPECT_EQ(CString("101"), payment.m_strPlace);
    EXPECT_EQ(CString("水漏れ"), payment.m_strContent);
    EXPECT_EQ(CString("青葉設備工業"), payment.m_strVendor);
    EXPECT_EQ(12000, payment.m_nOwnerAmount);
    EXPECT_EQ(2000, payment.m_nReferralFee);
    EXPECT_EQ(10000, payment.m_nVendorAmount);
    EXPECT_EQ(0, payment.m_nState);
    EXPECT_EQ(CString("令和7年6月16日"), CString(FormatDateText(payment.m_dateBill, FALSE)));
    Delete(payments);

    // Opened again, the job is billed: the button refuses a second voucher.
    OnDialog(IDD_CLEME_DETAIL, [&](CDialog& d) {
        EXPECT_FALSE(Enabled(d, IDC_MJOB_VOUCHER));
        EXPECT_FALSE(static_cast<CButton*>(d.GetDlgItem(IDC_MJOB_VOUCHER))->Click());
        Click(d, IDOK);
    });
    EXPECT_TRUE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEME, 0));
    EXPECT_EQ(1, Job().m_bInvoiced);
    EXPECT_EQ(1, m_pBuilding->m_arrSettlements[0]->m_arrLines.GetSize());
    ASSERT_EQ(1, ReadPayments(payments));
    Delete(payments);
    EXPECT_TRUE(Messages().empty());
}

// A new job cancelled after its voucher is kept, billed: the voucher names it.
TEST_F(ChargeVoucherTest, ANewCleaningJobCancelledAfterItsVoucherIsKept) {
    OnDialog(IDD_CLEANING_DETAIL, [&](CDialog& d) {
        Type(d, IDC_CLND_PLACE, "受水槽");
        Type(d, IDC_CLND_NOTE, "年1回");
        Type(d, IDC_CLND_VENDOR, "みどり清掃サービス");
        OnDialog(IDD_PAY_OUTSOURCE, [](CDialog& p) {
            // A cleaning voucher names the place and leaves the content to the user.
            EXPECT_EQ(CString("受水槽"), Text(p, IDC_PAYOS_PLACE));
            EXPECT_EQ(CString(), Text(p, IDC_PAYOS_CONTENT));
            Type(p, IDC_PAYOS_CONTENT, "受水槽清掃");
            Type(p, IDC_PAYOS_OWNER_CHARGE, "30000");
            Click(p, IDOK);
        });
        Click(d, IDC_MJOB_VOUCHER);
        Click(d, IDCANCEL);
    });
    EXPECT_TRUE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEANING, -1));
    ASSERT_EQ(1, m_pBuilding->m_maintenance.m_arrCleaning.GetSize());
    const CCleaning& job = *m_pBuilding->m_maintenance.m_arrCleaning[0];
    EXPECT_TRUE(job.m_bInvoiced);
    EXPECT_EQ(CString("受水槽"), job.m_strPlace);
    EXPECT_EQ(
        CString("年1回\r\n令和7年6月16日に受水槽清掃の費用として30,000円を請求する伝票を作成しま"
                "した。\r\n"),
        job.m_strDescription);
    const CBill& line = *m_pBuilding->m_arrSettlements[0]->m_arrLines[0];
    EXPECT_EQ(CString("受水槽清掃"), line.m_strName);
    EXPECT_EQ(30000, line.m_nAmount);
}

// What stops a voucher before the payment dialog, and nothing is stored.
TEST_F(ChargeVoucherTest, RefusalsBeforeThePaymentDialog) {
    struct Case {
        int nKind;
        UINT nDialog;
        std::function<void(CDialog&)> prepare;
        const char* message;
    } cases[] = {
        {MAINT_KIND_CLEME, IDD_CLEME_DETAIL, [](CDialog& d) { Type(d, IDC_CLMD_VENDOR, ""); },
         "業者が選択されていません"},
        {MAINT_KIND_CHANGE, IDD_CHANGE_DETAIL, [](CDialog&) {}, "部屋が選択されていません"},
        {MAINT_KIND_CHANGE, IDD_CHANGE_DETAIL, [](CDialog& d) { Pick(d, IDC_CHGD_ROOM, 0); },
         "業者が入力されていません"},
        {MAINT_KIND_CLEANING, IDD_CLEANING_DETAIL, [](CDialog&) {}, "業者が選択されていません"},
    };
    m_pBuilding->m_maintenance.m_arrChange.Add(new CChange);
    m_pBuilding->m_maintenance.m_arrCleaning.Add(new CCleaning);
    for (const Case& c : cases) {
        Box().ClearShown();
        OnDialog(c.nDialog, [&](CDialog& d) {
            c.prepare(d);
            Click(d, IDC_MJOB_VOUCHER);
            EXPECT_TRUE(Enabled(d, IDC_MJOB_VOUCHER));
            Click(d, IDCANCEL);
        });
        EXPECT_FALSE(EditMaintenanceJob(nullptr, m_pBuilding, c.nKind, 0));
        EXPECT_EQ(std::vector<CString>{c.message}, Messages());
    }
    // A building the agency only brokers has no owner settlement to charge.
    Box().ClearShown();
    m_pBuilding->m_res.m_bBrokerageOnly = TRUE;
    OnDialog(IDD_CLEME_DETAIL, [&](CDialog& d) {
        Click(d, IDC_MJOB_VOUCHER);
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEME, 0));
    EXPECT_EQ(std::vector<CString>{"この物件は、仲介のみです"}, Messages());
    // Nor one opened read-only: its charge line would never be written.
    Box().ClearShown();
    m_pBuilding->m_res.m_bBrokerageOnly = FALSE;
    m_pBuilding->m_bReadOnly = TRUE;
    OnDialog(IDD_CLEME_DETAIL, [&](CDialog& d) {
        Click(d, IDC_MJOB_VOUCHER);
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEME, 0));
    m_pBuilding->m_bReadOnly = FALSE;
    EXPECT_EQ(
        std::vector<CString>{
            "この建物は読取専用で開いているため、オーナー請求伝票は作成できません"},
        Messages());
    EXPECT_EQ(0, m_pBuilding->m_arrSettlements.GetSize());
    EXPECT_EQ(0, TestSupport::Agency().GetPayOutSource().m_arrPending.GetSize());
}

// Texts that are no date or no amount are named; the dialog opens again as it was left, and
// Cancel then stores nothing.
TEST_F(ChargeVoucherTest, BadPaymentTextsAreAskedAgain) {
    OnDialog(IDD_CLEME_DETAIL, [&](CDialog& d) {
        OnDialog(IDD_PAY_OUTSOURCE, [](CDialog& p) {
            Type(p, IDC_PAYOS_OWNER_CHARGE, "一万二千円");
            Type(p, IDC_PAYOS_NOTE, "至急");
            Click(p, IDOK);
        });
        OnDialog(IDD_PAY_OUTSOURCE, [](CDialog& p) {
            EXPECT_EQ(CString("一万二千円"), Text(p, IDC_PAYOS_OWNER_CHARGE));
            EXPECT_EQ(CString("至急"), Text(p, IDC_PAYOS_NOTE));
            Type(p, IDC_PAYOS_OWNER_CHARGE, "12000");
            Type(p, IDC_PAYOS_DATE, "6月31日");
            Click(p, IDOK);
        });
        OnDialog(IDD_PAY_OUTSOURCE, [](CDialog& p) {
            Type(p, IDC_PAYOS_DATE, "2025/6/16");
            Type(p, IDC_PAYOS_FEE, "13,000");
            Type(p, IDC_PAYOS_PAYMENT, "");
            Click(p, IDOK);
        });
        OnDialog(IDD_PAY_OUTSOURCE, [](CDialog& p) { Click(p, IDCANCEL); });
        Click(d, IDC_MJOB_VOUCHER);
        EXPECT_TRUE(Enabled(d, IDC_MJOB_VOUCHER));
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEME, 0));
    const auto shown = Messages();
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ(0, shown[0].Find("家主請求額を金額で入力してください"));
    EXPECT_EQ(0, shown[1].Find("請求年月日の指定が不正です"));
    EXPECT_EQ(0, shown[2].Find("業者支払額がマイナスです"));
    EXPECT_EQ(0, Job().m_bInvoiced);
    EXPECT_EQ(0, m_pBuilding->m_arrSettlements.GetSize());
    EXPECT_EQ(0, TestSupport::Agency().GetPayOutSource().m_arrPending.GetSize());
}

// Every slip remitted, the current month's too: no slip can take the line, and the voucher
// is refused before the payment is stored.
TEST_F(ChargeVoucherTest, NoOpenSlipRefusesBeforeThePaymentIsStored) {
    m_pBuilding->m_arrSettlements.Add(Slip("S1", 2025, 5, CBillMonth::statePaid));
    m_pBuilding->m_arrSettlements.Add(Slip("S2", 2025, 6, CBillMonth::statePaid));
    OnDialog(IDD_CLEME_DETAIL, [&](CDialog& d) {
        OnPayment();
        Click(d, IDC_MJOB_VOUCHER);
        EXPECT_TRUE(Enabled(d, IDC_MJOB_VOUCHER));
        EXPECT_EQ(CString("業者に連絡済み"), Text(d, IDC_CLMD_PROCESS));
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEME, 0));
    const auto shown = Messages();
    ASSERT_EQ(1u, shown.size());
    EXPECT_NE(-1, shown[0].Find("請求伝票は作成しませんでした"));
    EXPECT_EQ(2, m_pBuilding->m_arrSettlements.GetSize());
    EXPECT_EQ(0, m_pBuilding->m_arrSettlements[1]->m_arrLines.GetSize());
    EXPECT_EQ(0, TestSupport::Agency().GetPayOutSource().m_arrPending.GetSize());
    EXPECT_FALSE(TestSupport::Agency().GetPayOutSource().HasUnsavedChanges());
    CPayOutSourceArray payments;
    EXPECT_EQ(0, ReadPayments(payments));
}

// "PAYMENT.LST" cannot be written (the settings folder is gone): the charge line is made,
// the payment waits in memory, and the job's text says the list was not written.
TEST_F(ChargeVoucherTest, AnUnwrittenPaymentListIsSaidInTheJob) {
    TestSupport::Agency().m_strOtherDir += "\\gone";
    OnDialog(IDD_CLEME_DETAIL, [&](CDialog& d) {
        OnPayment();
        Click(d, IDC_MJOB_VOUCHER);
        Click(d, IDOK);
    });
    EXPECT_TRUE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEME, 0));
    EXPECT_EQ(CString("業者に連絡済み\r\n") + kVoucherLine +
                  "（業者支払伝票はPAYMENT.LSTに書き込めませんでした。次に業者支払データを保存"
                  "するときに書き込みます）\r\n",
              Job().m_strProgress);
    EXPECT_EQ(1, Job().m_bInvoiced);
    EXPECT_EQ(12000, m_pBuilding->m_arrSettlements[0]->m_arrLines[0]->m_nAmount);
    EXPECT_EQ(1, TestSupport::Agency().GetPayOutSource().m_arrPending.GetSize());
    EXPECT_TRUE(TestSupport::Agency().GetPayOutSource().HasUnsavedChanges());
}

// The slip search on its own: the first open slip in list order, the current month's made
// when all are remitted, and a second voucher of the month in the same slip.
TEST_F(ChargeVoucherTest, TheOpenSlipIsFoundOrMadeOnce) {
    CManagePayOutSource book;
    CPayOutSource payment;
    payment.m_strContent = "網戸張替え";
    payment.m_nOwnerAmount = 4500;
    const CDate today(2025, 6, 16);
    m_pBuilding->m_arrSettlements.Add(Slip("S1", 2025, 4, CBillMonth::statePaid));
    m_pBuilding->m_arrSettlements.Add(Slip("S2", 2025, 5, CBillMonth::statePaid));
    BOOL bWritten = FALSE;
    ASSERT_EQ(CChargeVoucher::voucherStored,
              CChargeVoucher::Store(*m_pBuilding, book, payment, today, &bWritten));
    EXPECT_TRUE(bWritten);
    ASSERT_EQ(3, m_pBuilding->m_arrSettlements.GetSize());
    EXPECT_EQ(6, m_pBuilding->m_arrSettlements[2]->m_dateMonth.m_nMonth);
    ASSERT_EQ(CChargeVoucher::voucherStored,
              CChargeVoucher::Store(*m_pBuilding, book, payment, today, &bWritten));
    EXPECT_EQ(3, m_pBuilding->m_arrSettlements.GetSize());
    EXPECT_EQ(2, m_pBuilding->m_arrSettlements[2]->m_arrLines.GetSize());
    EXPECT_EQ(2, book.m_arrPending.GetSize());

    // An older open slip comes first.
    m_pBuilding->m_arrSettlements[1]->m_nState = 0;
    EXPECT_EQ(m_pBuilding->m_arrSettlements[1], CChargeVoucher::FindOpenSlip(*m_pBuilding, today));
    m_pBuilding->m_arrSettlements[1]->m_nState = CBillMonth::statePaid;
    m_pBuilding->m_arrSettlements[2]->m_nState = CBillMonth::statePaid;
    EXPECT_EQ(nullptr, CChargeVoucher::FindOpenSlip(*m_pBuilding, today));
    EXPECT_EQ(3, m_pBuilding->m_arrSettlements.GetSize());
}

} // namespace
