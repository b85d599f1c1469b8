// The payment-history, issued-bills and transfer-slips pages inside the rent-account host,
// over the hand-worked tenancy of the ledger tests (May 00000101 and June 00000102 of
// 53,000; the clock at 2025-06-16) and its building: what each lists, the corrections and
// cancels their buttons make, what they refuse, and what the stores keep.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/DlgMenu.h"
#include "app/MenuAccounts.h"
#include "app/MenuAccountsBill.h"
#include "app/MenuAccountsHistory.h"
#include "app/MenuAccountsPay.h"
#include "app/ReceiptsDlg.h"
#include "app/TavelinApp.h"
#include "ledger/BillPreview.h"
#include "model/DateText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/bill_ids.h"
#include "resources/tavelin/dialogs_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "tests/app/OneCategoryWindow.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/ProgramResources.h"

using namespace ledgertest;

namespace {

const CDate kPayDay(2025, 6, 16);
const BYTE kPaid = CBillMonth::statePaid;

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

using CRentWindow = COneCategoryWindow<CMenuAccounts>;

class MenuAccountsPagesTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        AfxGetDialogDriver().SetStrict(TRUE);
        m_nRights = theApp.m_nRights;
        theApp.m_nRights = 1023;
        AddMonth("00000101", 5, 31);
        AddMonth("00000102", 6, 30);
    }
    void TearDown() override {
        theApp.m_nRights = m_nRights;
        AfxGetResources().Clear();
        AfxResetUiState();
        LedgerFixture::TearDown();
    }
    // Opens the window on tab nTab; the script plays the user on its page; the window is
    // closed with OK, which stores the page.
    template <class TPage> void Run(int nTab, const std::function<void(TPage&)>& script) {
        CRentWindow dlg;
        dlg.m_pCust = &m_cust;
        dlg.m_nTab = nTab;
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            auto& w = static_cast<CRentWindow&>(d);
            ASSERT_NE(nullptr, w.m_pHost);
            auto* pPage = dynamic_cast<TPage*>(w.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(*pPage);
            Click(d, IDOK);
        });
        dlg.DoModal();
    }
    static BOOL Click(CWnd& d, int nID) {
        return static_cast<CButton*>(d.GetDlgItem(nID))->Click();
    }
    static void Type(CWnd& d, int nID, const char* text) { d.GetDlgItem(nID)->SetWindowText(text); }
    static CString Text(CWnd& d, int nID) {
        CString s;
        d.GetDlgItem(nID)->GetWindowText(s);
        return s;
    }
    static std::string Row(CFlxGrid& grid, int nRow) {
        std::string s;
        for (int c = 0; c < 5; ++c) {
            grid.m_nRow = nRow;
            grid.m_nCol = c;
            s += std::string(static_cast<LPCSTR>(grid.GetCell()->m_strText)) + "|";
        }
        return s;
    }
    static COLORREF Colour(CFlxGrid& grid, int nRow) {
        grid.m_nRow = nRow;
        grid.m_nCol = 0;
        return grid.GetCell()->m_crBack;
    }
    static void DoubleClick(CWnd& page, CFlxGrid& grid, UINT nID, int nRow) {
        grid.m_nMouseRow = nRow;
        NMHDR nm{grid.GetSafeHwnd(), nID, static_cast<UINT>(NM_DBLCLK)};
        page.SendMessage(WM_NOTIFY, nID, reinterpret_cast<LPARAM>(&nm));
    }
    void Remit(const char* number) {
        Numbered(m_building.m_arrOwnerSlips, number)->m_nState |= kPaid;
        CObvention* p = new CObvention;
        p->m_strBillNumbers = "00000900";
        p->m_dateReceived = CDate(2025, 7, 10);
        p->AddClosedSlip(number);
        m_building.m_arrRemittances.Add(p);
    }

    int m_nRights = 0;
};

// The bills in list order with their state; Shift with "詳細" sets a paid one unpaid and
// takes its slips back from the building, but not one the owner was paid; "並替" puts the
// months in order; a paid bill a receipt names is not cancelled on its own.
TEST_F(MenuAccountsPagesTest, IssuedBillsListSetUnpaidAndSort) {
    m_cust.ApplyPayment(kPayDay, 53000, 1, "", "5月分", FALSE);
    SettleIntoBuilding();
    m_cust.m_arrBills[0]->m_strNote = "入金済";
    CBillMonth* pMarch = AddBill("00000099", CDate(2025, 3, 1), CDate(2025, 3, 31),
                                 {{CBill::kindMonthly, "賃貸料", 50000, 0}}, kPaid);
    pMarch->m_strNote = "振込";
    Numbered(m_cust.m_arrOwnerSlips, "00000099")->m_nState |= 0x0C;
    SettleIntoBuilding();
    Remit("00000099");

    Run<CMenuAccountsBill>(2, [&](CMenuAccountsBill& p) {
        ASSERT_EQ(4, p.m_grid.m_nRows);
        EXPECT_EQ("00000101|5月分の家賃等|2025年5月1日|53,000|入金済|", Row(p.m_grid, 1));
        EXPECT_EQ("00000102|6月分の家賃等|2025年6月1日|53,000|入金待ち|", Row(p.m_grid, 2));
        EXPECT_EQ(RGB(220, 220, 255), Colour(p.m_grid, 1));
        EXPECT_EQ(RGB(255, 255, 220), Colour(p.m_grid, 2));

        // Named by the May receipt: refused.
        p.m_grid.m_nMouseRow = 1;
        Click(p, IDC_ACC_CANCEL);
        EXPECT_EQ(CString("処理済み伝票は削除できません。"), Shown().back().text);

        AfxSetKeyDown(VK_SHIFT, TRUE);
        AfxGetScriptedMessageBox().Answer(IDYES);
        DoubleClick(p, p.m_grid, IDC_ACC_GRID, 3); // March, remitted
        EXPECT_NE(-1, Shown().back().text.Find("2025年7月10日の送金"));
        EXPECT_TRUE(pMarch->m_nState & kPaid);

        AfxGetScriptedMessageBox().Answer(IDYES);
        DoubleClick(p, p.m_grid, IDC_ACC_GRID, 1); // May
        AfxSetKeyDown(VK_SHIFT, FALSE);
        EXPECT_EQ(CString("未処理入金額を正しい額に修正しておいてください"), Shown().back().text);
        EXPECT_EQ("00000101|5月分の家賃等|2025年5月1日|53,000|入金待ち|", Row(p.m_grid, 1));

        Click(p, IDC_ACC_SORT);
        EXPECT_EQ(0, Row(p.m_grid, 1).find("00000099|"));
        EXPECT_EQ(0, Row(p.m_grid, 3).find("00000102|"));
    });
    EXPECT_EQ(nullptr, Numbered(m_building.m_arrOwnerSlips, "00000101"));
    EXPECT_NE(nullptr, Numbered(m_cust.m_arrOwnerSlips, "00000101"));
    EXPECT_NE(nullptr, Numbered(m_building.m_arrOwnerSlips, "00000099"));
    EXPECT_EQ(0, s_nHeld);
}

// "滞納額変更": Cancel changes nothing, next month's bill included;
// OK cancels it and holds the open bills' sum less the typed arrears, shown without
// separators. The store keeps the typed held amounts only with the billing right.
TEST_F(MenuAccountsPagesTest, ArrearsChangeWaitsForOkAndTheStoreNeedsTheRight) {
    AddMonth("00000103", 7, 31); // next month's, unpaid
    m_cust.m_nDepositBalance = 1234;
    struct {
        const char* what;
        const char* typed;
        int end;
    } cases[] = {{"cancel", nullptr, IDCANCEL}, {"ok", "10,000", IDOK}};
    Run<CMenuAccountsBill>(2, [&](CMenuAccountsBill& p) {
        EXPECT_EQ(CString("1,234"), Text(p, IDC_ACC_DEPOSIT));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            CString prompt, shown;
            AfxGetDialogDriver().OnDialog(IDD_INPUT_VAL, [&](CDialog& d) {
                prompt = Text(d, IDC_INPUT_VAL_PROMPT);
                shown = Text(d, IDC_INPUT_NUMBER);
                if (c.typed)
                    Type(d, IDC_INPUT_NUMBER, c.typed);
                c.end == IDOK ? (void)Click(d, IDOK) : d.EndDialog(IDCANCEL);
            });
            Click(p, IDC_ACC_CHANGE_ARREARS);
            EXPECT_EQ(CString("現在の滞納額（繰越額）を入力してください"), prompt);
            EXPECT_EQ(CString("106,000"), shown); // May and June, not July
            if (std::string(c.what) != "ok") {
                EXPECT_EQ(3, m_cust.m_arrBills.GetSize());
                EXPECT_EQ(1234, m_cust.m_nDepositBalance);
            }
        }
        EXPECT_EQ(2, m_cust.m_arrBills.GetSize());
        EXPECT_EQ(96000, m_cust.m_nDepositBalance);
        EXPECT_EQ(CString("96000"), Text(p, IDC_ACC_DEPOSIT));
        Type(p, IDC_ACC_OWNER_DEPOSIT, "50,000");
        Type(p, IDC_ACC_AGENT_DEPOSIT, "ABC");
    });
    EXPECT_EQ(50000, m_cust.m_nOwnerHeld);
    EXPECT_EQ(0, m_cust.m_nAgentHeld);
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(CString(CBillPreview::BadAmountMessage()), Shown().back().text);

    theApp.m_nRights = 0x10;
    Run<CMenuAccountsBill>(2, [&](CMenuAccountsBill& p) {
        Type(p, IDC_ACC_OWNER_DEPOSIT, "1");
        Click(p, IDC_ACC_CHANGE_ARREARS);
        ASSERT_FALSE(Shown().empty());
        EXPECT_EQ(CString("操作許可がありません"), Shown().back().text);
    });
    EXPECT_EQ(50000, m_cust.m_nOwnerHeld);
}

// "滞納無へ": next month's open bill is cancelled, the held money set to nothing and one
// receipt "調整" settles every open bill; with none open the receipt is of 0 yen.
TEST_F(MenuAccountsPagesTest, NoArrearsSettlesEveryOpenBill) {
    AddMonth("00000103", 7, 31);
    m_cust.m_nDepositBalance = 5000;
    Run<CMenuAccountsBill>(2, [&](CMenuAccountsBill& p) {
        Click(p, IDC_ACC_NO_ARREARS);
        EXPECT_EQ(CString("0"), Text(p, IDC_ACC_DEPOSIT));
        Click(p, IDC_ACC_NO_ARREARS);
    });
    ASSERT_EQ(2, m_cust.m_arrBills.GetSize());
    for (INT_PTR i = 0; i < 2; ++i)
        EXPECT_TRUE(m_cust.m_arrBills[i]->m_nState & kPaid) << i;
    ASSERT_EQ(2, m_cust.m_arrReceipts.GetSize());
    EXPECT_EQ(106000, m_cust.m_arrReceipts[0]->m_nAmount);
    EXPECT_EQ(0, m_cust.m_arrReceipts[1]->m_nAmount);
    EXPECT_EQ(CString("調整"), m_cust.m_arrReceipts[1]->m_strContent);
    EXPECT_EQ(0, m_cust.m_nDepositBalance);
}

// The receipts with their colours; "詳細" corrects date, method and text but a date that
// does not read changes nothing; "入金取消" asks, then gives back what the payment took;
// the column widths go to the profile when the page is left.
TEST_F(MenuAccountsPagesTest, PaymentHistoryCorrectsAndCancelsReceipts) {
    theApp.m_env.m_dwOptions |= ENV_SETTLE_PARTIAL;
    AfxGetScriptedMessageBox().Answer(IDNO); // June is split, not held
    m_cust.ApplyPayment(kPayDay, 60000, 1, "", "", FALSE);
    SettleIntoBuilding();
    m_cust.m_arrReceipts[0]->m_nDaysLate = 15;
    theApp.WriteProfileInt("AccountHistory", "Col2", 3000);

    Run<CMenuAccountsHistory>(1, [&](CMenuAccountsHistory& p) {
        ASSERT_EQ(2, p.m_grid.m_nRows);
        EXPECT_EQ("00000101,00000102|5月分の家賃等|2025年6月16日|60,000|持参|", Row(p.m_grid, 1));
        EXPECT_EQ(RGB(255, 255, 128), Colour(p.m_grid, 1));
        EXPECT_EQ(200, p.m_grid.GetColumnWidth(1));

        for (const char* date : {"6月ABC日", "2025/6/15"}) {
            AfxGetDialogDriver().OnDialog(IDD_RECEIPTS, [&](CDialog& d) {
                EXPECT_EQ(CString("60,000"), Text(d, IDC_RECEIPT_AMOUNT));
                EXPECT_FALSE(d.GetDlgItem(IDC_RECEIPT_AMOUNT)->IsWindowEnabled());
                Type(d, IDC_RECEIPT_DATE, date);
                static_cast<CButton*>(d.GetDlgItem(IDC_RECEIPT_METHOD))->SetCheck(0);
                static_cast<CButton*>(d.GetDlgItem(IDC_RECEIPT_METHOD_TRANSFER))->SetCheck(1);
                Click(d, IDOK);
            });
            DoubleClick(p, p.m_grid, IDC_ACC_GRID, 1);
            if (date[0] == '6') {
                EXPECT_EQ(CString("日付の指定が不正です"), Shown().back().text);
                EXPECT_EQ(1, m_cust.m_arrReceipts[0]->m_nMethod);
            }
        }
        EXPECT_EQ("00000101,00000102|5月分の家賃等|2025年6月15日|60,000|持参（振込み）|",
                  Row(p.m_grid, 1));
        EXPECT_EQ(5, m_cust.m_arrReceipts[0]->m_nMethod);

        p.m_grid.m_nMouseRow = 0; // the header: nothing
        Click(p, IDC_ACC_CANCEL);
        const size_t nShown = Shown().size();
        p.m_grid.m_nMouseRow = 1;
        AfxGetScriptedMessageBox().Answer(IDYES);
        Click(p, IDC_ACC_CANCEL);
        ASSERT_EQ(nShown + 1, Shown().size());
        EXPECT_EQ(CString("伝票番号：00000101,00000102\n日付：2025年6月15日\n金額：60,000円\n"
                          "を取り消してよろしいですか"),
                  Shown().back().text);
        EXPECT_EQ(1, p.m_grid.m_nRows);
        EXPECT_TRUE(p.GetDlgItem(IDC_ACC_DOCUMENTS)->IsWindowEnabled());
        p.m_grid.SetColumnWidth(0, 150);
    });
    EXPECT_EQ(0, m_cust.m_arrReceipts.GetSize());
    EXPECT_EQ(2, m_cust.m_arrBills.GetSize());
    EXPECT_EQ(0, m_cust.m_nDepositBalance);
    EXPECT_EQ(0, m_building.m_arrOwnerSlips.GetSize());
    EXPECT_EQ(2250u, theApp.GetProfileInt("AccountHistory", "Col1", 0));
    EXPECT_EQ(3000u, theApp.GetProfileInt("AccountHistory", "Col2", 0));
}

// Where each bill's slips stand, and the Shift double clicks that move them: paid by hand,
// remitted and back, returned from the building; every building change under its lock.
TEST_F(MenuAccountsPagesTest, TransferSlipsShowAndChangeWhereSlipsStand) {
    AddMonth("00000103", 7, 31);
    AddMonth("00000104", 8, 31);
    m_cust.ApplyPayment(kPayDay, 106000, 1, "", "", FALSE);
    SettleIntoBuilding();
    Remit("00000101");
    for (CBillMonthArray* pList : {&m_cust.m_arrOwnerSlips, &m_cust.m_arrFeeSlips})
        for (INT_PTR i = pList->GetSize() - 1; i >= 0; --i)
            if (pList->GetAt(i)->m_strNumber == "00000104") {
                delete pList->GetAt(i);
                pList->RemoveAt(i);
            }
    Numbered(m_cust.m_arrFeeSlips, "00000103")->m_nState |= CBillMonth::stateAdvanceSlip;
    Numbered(m_cust.m_arrOwnerSlips, "00000103")->m_nState |= CBillMonth::stateAdvanceSlip;

    Run<CMenuAccountsPay>(3, [&](CMenuAccountsPay& p) {
        const struct {
            int row;
            const char* owner;
            const char* fee;
            COLORREF colour;
        } rows[] = {
            {1, "00000101|送金処理済み|5月分の家賃等|50,500||",
             "00000101|未送金|5月分の家賃等|2,500||", RGB(255, 255, 220)},
            {2, "00000102|未送金|6月分の家賃等|50,500||", "00000102|未送金|6月分の家賃等|2,500||",
             RGB(255, 255, 220)},
            {3, "00000103|入金待ち(立替)|7月分の家賃等|50,500||",
             "00000103|入金待ち（立替）|7月分の家賃等|2,500||", RGB(220, 220, 255)},
            {4, "00000104|振替伝票なし|8月分の家賃等|||", "00000104|振替伝票なし|8月分の家賃等|||",
             RGB(128, 128, 128)},
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(r.row);
            EXPECT_EQ(r.owner, Row(p.m_ownerGrid, r.row));
            EXPECT_EQ(r.fee, Row(p.m_feeGrid, r.row));
            EXPECT_EQ(r.colour, Colour(p.m_ownerGrid, r.row));
        }

        AfxSetKeyDown(VK_SHIFT, TRUE);
        const int nWrites = s_nWrites;
        AfxGetScriptedMessageBox().Answer(IDYES);
        DoubleClick(p, p.m_ownerGrid, IDC_ACC_GRID, 1); // remitted → not remitted
        EXPECT_EQ(CString("未送金にしますか"), Shown().back().text);
        EXPECT_EQ(0, Row(p.m_ownerGrid, 1).find("00000101|未送金|"));
        EXPECT_EQ(nWrites + 1, s_nWrites);

        // In the building: not remitted, then back to the tenancy.
        AfxGetScriptedMessageBox().Answer(IDNO);
        AfxGetScriptedMessageBox().Answer(IDYES);
        DoubleClick(p, p.m_ownerGrid, IDC_ACC_GRID, 2);
        EXPECT_EQ(CString("未入金にしますか"), Shown().back().text);
        EXPECT_EQ(0, Row(p.m_ownerGrid, 2).find("00000102|入金待ち|"));
        EXPECT_EQ(0, Row(p.m_feeGrid, 2).find("00000102|入金待ち|"));

        AfxGetScriptedMessageBox().Answer(IDYES);
        DoubleClick(p, p.m_ownerGrid, IDC_ACC_GRID, 2); // paid by hand
        EXPECT_EQ(CString("入金済みにしますか？"), Shown().back().text);
        EXPECT_EQ(0, Row(p.m_ownerGrid, 2).find("00000102|未送金|"));
        DoubleClick(p, p.m_ownerGrid, IDC_ACC_GRID, 2);
        EXPECT_EQ(CString("一旦処理メニューを閉じて，再度開いてください"), Shown().back().text);

        AfxGetScriptedMessageBox().Answer(IDYES);
        DoubleClick(p, p.m_ownerGrid, IDC_ACC_GRID, 4);
        EXPECT_EQ(CString("この振替伝票を再発行しますか？"), Shown().back().text);
        EXPECT_EQ(0, Row(p.m_ownerGrid, 4).find("00000104|入金待ち|"));

        // Another PC holds the building: nothing changes.
        s_bRefuse = true;
        AfxGetScriptedMessageBox().Answer(IDYES);
        DoubleClick(p, p.m_ownerGrid, IDC_ACC_GRID, 1);
        EXPECT_NE(-1, Shown().back().text.Find("物件ファイルを編集できないため"));
        EXPECT_EQ(0, Row(p.m_ownerGrid, 1).find("00000101|未送金|"));
        s_bRefuse = false;

        const size_t nShown = Shown().size();
        DoubleClick(p, p.m_ownerGrid, IDC_ACC_GRID, 0); // the header: nothing
        EXPECT_EQ(nShown, Shown().size());
        AfxSetKeyDown(VK_SHIFT, FALSE);
    });
    EXPECT_EQ(0, s_nHeld);
}

} // namespace
