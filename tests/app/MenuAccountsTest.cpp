// The current-bill page inside the rent-account host over a tenancy in memory: the preview
// against the bill its button issues, meter entries with their charges, a payment through the
// receipt dialog, line edits through the bill-line dialogs, and what the store keeps when
// the page could not start or a date is mistyped (the clock stands at 2025-06-16 10:00).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/DlgMenu.h"
#include "app/MenuAccounts.h"
#include "app/MenuAccountsDetail.h"
#include "app/NextJob.h"
#include "app/ReceiptsDlg.h"
#include "app/TavelinApp.h"
#include "ledger/WaterFormula.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Env.h"
#include "model/RecordFile.h"
#include "model/RecordList.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/bill_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/selectdoc_ids.h"
#include "tests/app/OneCategoryWindow.h"
#include "tests/support/ProgramResources.h"
#include "tests/support/TestEnvironment.h"

// Drives the current-bill page as a user would: a fixture builds one tenancy with a rent item and
// a metered electricity item, opens the rent window over it and hands the visible page to a test's
// script. The script types and clicks, while dialogs opened on the way are answered by handlers
// registered beforehand with the dialog driver. Once the window has closed, the tests look at the
// tenancy, its bills and the messages shown. The application object is global, so its data folder,
// environment and rights are saved first and put back afterwards. The tenancy lives for one test,
// which may open the window on it several times.
extern CTavelinApp theApp;

namespace {

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

using CRentTestWindow = COneCategoryWindow<CMenuAccounts>;

// The caller takes over the heap object; SetUp passes it straight to the tenancy's item list. The
// nature is fixed to the owner's money, and only the electricity item asks for a kind other than
// plain.
CItem* MakeItem(const char* name, int amount, BYTE kind = CItem::kindPlain) {
    CItem* p = new CItem(name);
    p->m_nAmount = amount;
    p->m_nNature = CItem::natureToOwner;
    p->m_nKind = kind;
    return p;
}

class MenuAccountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        AfxGetDialogDriver().SetStrict(TRUE);
        m_folder = TestSupport::MakeTempSubdir("accounts");
        // These three copies must be taken before the assignments below overwrite the global
        // values, because TearDown restores from them.
        m_savedDir = theApp.m_strDataDir;
        m_savedEnv = theApp.m_env;
        m_nRights = theApp.m_nRights;
        theApp.m_strDataDir = ProgramPath(m_folder);
        // The first test depends on this number: the bill it issues shows 00000001.
        theApp.m_env.m_nBillNo = 1;
        theApp.m_env.m_nTaxRate = 10;
        theApp.m_env.m_dwOptions = ENV_DATE_YEAR4;
        theApp.m_env.m_dwOptions2 = 0;
        // 1023 sets the ten lowest right bits. The test of refused readings lowers the value to
        // 0x20 while the page is open and then finds the calculation refused.
        theApp.m_nRights = 1023;
        theApp.m_calcData.SetFolder("");

        m_cust.m_nCustId = 0x61;
        m_cust.m_bContracted = TRUE;
        m_cust.m_strContractDate = "2024/3/20";
        // The term runs from April 2024 to March 2026, so both the clock's June 2025 and the July
        // bill the tests work on fall inside it.
        m_cust.m_dateStart = CDate(2024, 4, 1);
        m_cust.m_dateEnd = CDate(2026, 3, 31);
        m_cust.m_res.m_strRemitDay = "10日";
        // Emptied first so that the two items added next are the whole list: tests address them as
        // grid rows 1 and 2, and a carried bill line later counts as row 3.
        DeleteRecords(m_cust.m_res.m_arrMonthlyItems);
        m_cust.m_res.m_arrMonthlyItems.Add(MakeItem("賃貸料", 50000));
        m_cust.m_res.m_arrMonthlyItems.Add(MakeItem("電気代", 0, CItem::kindElectricity));
        // With mode 2 the reading can be typed and the charge comes from the formula named below;
        // the test of typed charges switches to mode 3, where the charge box is open instead.
        m_cust.m_res.m_nElecMode = 2;
        m_cust.m_res.m_strElecFormula = "etable";
        // Both readings start at 100, so the usage is whatever a test types less 100: 123.4 gives
        // 23.4 and 160 gives 60.
        m_cust.m_dElecPrev = 100;
        m_cust.m_dElecNow = 100;
        m_cust.m_nElecCharge = 0;

        m_pTable = new CCalcRule;
        // Must equal m_strElecFormula above, the name by which the room refers to this table.
        m_pTable->m_strFuncName = "etable";
        m_pTable->m_dwQuickTable = 1;
        // Fifty entries for usages 0 to 49, from 1,000 up to 1,000 + 49 x 25 = 2,225. A usage of
        // 60 therefore has no entry, which the test of refused readings needs.
        for (int i = 0; i < 50; ++i)
            m_pTable->m_arrQuickTable.Add(static_cast<DWORD>(1000 + i * 25));
        // The store gets the same pointer the fixture keeps in m_pTable; the fixture deletes the
        // rule, so the store must let go of it first.
        theApp.m_calcData.m_arrRules.Add(m_pTable);
    }
    void TearDown() override {
        auto& rules = theApp.m_calcData.m_arrRules;
        // Takes the table out of the global store before it is deleted, or the store would keep a
        // dangling pointer into the next test. Counting down keeps the remaining indexes right
        // after RemoveAt.
        for (INT_PTR i = rules.GetSize() - 1; i >= 0; --i)
            if (rules[i] == m_pTable)
                rules.RemoveAt(i);
        delete m_pTable;
        theApp.m_strDataDir = m_savedDir;
        theApp.m_env = m_savedEnv;
        theApp.m_nRights = m_nRights;
        AfxGetResources().Clear();
        AfxResetUiState();
    }
    // Opens the host on its current-bill page; the script plays the user; bOk closes the
    // window with OK (storing the page), otherwise with the close box.
    void Run(const std::function<void(CMenuAccountsDetail&)>& script, bool bOk = true) {
        CRentTestWindow dlg;
        dlg.m_pCust = &m_cust;
        // The handler has to be registered before DoModal below, which opens the window it
        // answers. An ASSERT failing in this lambda leaves only the lambda, so the checks a test
        // makes after Run are still carried out.
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            auto& w = static_cast<CRentTestWindow&>(d);
            ASSERT_NE(nullptr, w.m_pHost);
            ASSERT_EQ(4, w.m_pHost->GetTabCount());
            // dynamic_cast yields null when the visible page is of another class, so the next
            // check also proves that the window opened on the current-bill page.
            auto* pPage = dynamic_cast<CMenuAccountsDetail*>(w.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            // The script returns here even when one of its own ASSERTs fails, so the window is
            // closed in either case.
            script(*pPage);
            if (bOk)
                Click(d, IDOK);
            else
                d.SendMessage(WM_CLOSE);
        });
        dlg.DoModal();
    }
    // The cast is unchecked: nID has to name a button that exists in d.
    static BOOL Click(CWnd& d, int nID) {
        return static_cast<CButton*>(d.GetDlgItem(nID))->Click();
    }
    static void Type(CWnd& d, int nID, const char* text) { d.GetDlgItem(nID)->SetWindowText(text); }
    static CString Text(CWnd& d, int nID) {
        CString s;
        d.GetDlgItem(nID)->GetWindowText(s);
        return s;
    }
    // Reading a cell moves the grid's current row and column there and leaves them so; a script
    // that cares about the current cell has to set it again.
    static CString Cell(CFlxGrid& grid, int nRow, int nCol) {
        grid.m_nRow = nRow;
        grid.m_nCol = nCol;
        return grid.GetCell()->m_strText;
    }
    // Joins columns 1 to 3 of the rows below the header, with a bar after each cell, as in
    // "賃貸料|50,000|0|". Column 0, where an unbilled line shows 未, is left out, so preview and
    // issued bill can be compared although their marks may differ.
    static std::vector<std::string> Rows(CFlxGrid& grid) {
        std::vector<std::string> v;
        for (int r = 1; r < grid.m_nRows; ++r) {
            std::string s;
            for (int c = 1; c < 4; ++c)
                s += std::string(static_cast<LPCSTR>(Cell(grid, r, c))) + "|";
            v.push_back(s);
        }
        return v;
    }
    // Returns a reference to the message box's own list, not a copy: the counts run from the last
    // ClearShown.
    const std::vector<CScriptedMessageBox::Shown>& Shown() {
        return AfxGetScriptedMessageBox().GetShown();
    }
    static void DoubleClickRow(CMenuAccountsDetail& p, int nRow) {
        // The row under the mouse is set before the notification goes out, since the message
        // itself carries no row.
        p.m_grid.m_nMouseRow = nRow;
        // The structure may live on the stack because SendMessage returns only after the page has
        // handled it, including any dialog the double click opens.
        NMHDR nm{p.m_grid.GetSafeHwnd(), IDC_ACC_GRID, static_cast<UINT>(NM_DBLCLK)};
        p.SendMessage(WM_NOTIFY, IDC_ACC_GRID, reinterpret_cast<LPARAM>(&nm));
    }

    std::string m_folder;
    CString m_savedDir;
    CEnv m_savedEnv;
    int m_nRights = 0;
    CCalcRule* m_pTable = nullptr;
    CCust m_cust;
};

// Compares the rows seen before and after the issue button, with a metered charge present that
// must not slip into either.
TEST_F(MenuAccountsTest, ReadingsChargeTheMonthAndIssuingMakesTheBillThePreviewShowed) {
    std::vector<std::string> preview, issued;
    Run([&](CMenuAccountsDetail& p) {
        // Next month (July) is the month without a bill; its electricity is not metered yet.
        EXPECT_EQ(CString("請求書を確認したり発行します。"),
                  static_cast<CMenuWindow*>(p.m_pHost->m_pWindow)->m_guide.m_strText);
        EXPECT_EQ(7, p.m_dateMonth.m_nMonth);
        EXPECT_TRUE(p.GetDlgItem(IDC_ACC_ELEC_NOW)->IsWindowEnabled());
        EXPECT_FALSE(p.GetDlgItem(IDC_ACC_WATER_NOW)->IsWindowEnabled());
        EXPECT_TRUE(p.GetDlgItem(IDC_ACC_DOCUMENTS)->IsWindowEnabled());
        EXPECT_EQ(CString("2025年7月分の電気料金の計算"), Text(p, IDC_ACC_METER_TITLE));
        // 123.4 - 100 = 23.4: table entry 23 = 1,000 + 23 x 25.
        Type(p, IDC_ACC_ELEC_NOW, "123.4");
        Type(p, IDC_ACC_ELEC_DATE, "2025/6/30");
        Click(p, IDC_ACC_ELEC_CALC);
        // The charge is in the tenancy as soon as the calculation button is pressed, before the
        // window is closed with OK.
        EXPECT_EQ(1575, m_cust.m_nElecCharge);
        EXPECT_EQ(CString("1,575"), Text(p, IDC_ACC_ELEC_CHARGE));
        EXPECT_EQ(CString("23.4"), Text(p, IDC_ACC_ELEC_USAGE));
        // Metered charges are billed in the month of today only: July's bill, issued now, has
        // none, and the preview says so too.
        preview = Rows(p.m_grid);
        // The rent alone: with the 1,575 of electricity included it would be 51,575.
        EXPECT_EQ(CString("50,000"), Text(p, IDC_ACC_TOTAL));
        EXPECT_EQ(CString("未"), Cell(p.m_grid, 1, 0));

        // The invoice is offered; cancelled, the bill is issued all the same.
        AfxGetDialogDriver().OnDialog(IDD_SELECT_DOC, [](CDialog& d) {
            CString strFirst;
            static_cast<CListBox*>(d.GetDlgItem(IDC_SELDOC_LIST))->GetText(0, strFirst);
            EXPECT_EQ(CString("家賃請求書"), strFirst);
            d.EndDialog(IDCANCEL);
        });
        // Opens the document choice, so the handler above has to be in place by now.
        Click(p, IDC_ACC_ISSUE);
        issued = Rows(p.m_grid);
        EXPECT_EQ(CString("50,000"), Text(p, IDC_ACC_TOTAL));
        EXPECT_FALSE(p.GetDlgItem(IDC_ACC_ELEC_NOW)->IsWindowEnabled());
        EXPECT_FALSE(p.GetDlgItem(IDC_ACC_NUMBER)->IsWindowEnabled());
        EXPECT_EQ(CString("00000001"), Text(p, IDC_ACC_NUMBER));
    });
    EXPECT_EQ((std::vector<std::string>{"賃貸料|50,000|0|", "電気代|0|0|"}), preview);
    EXPECT_EQ(preview, issued);
    const CBillMonth* pBill = m_cust.FindBillOfMonth(CDate(2025, 7, 1));
    ASSERT_NE(nullptr, pBill);
    EXPECT_TRUE(pBill->m_nState & CBillMonth::stateIssued);
    EXPECT_EQ(50000, pBill->m_nTotal);
    // Issuing July leaves the metered charge in the tenancy, unbilled, rather than clearing it.
    EXPECT_EQ(1575, m_cust.m_nElecCharge);
    EXPECT_EQ(3, m_cust.m_nLedgerStart);
    EXPECT_TRUE(m_cust.m_dateElecRead.IsSame(CDate(2025, 6, 30)));
    EXPECT_TRUE(m_cust.m_dwFlags & RECORD_MODIFIED);
    // No message at all: the calculation, the issue and the cancelled document choice are not
    // reported to the user.
    EXPECT_TRUE(Shown().empty());
}

TEST_F(MenuAccountsTest, ChargesTypedByHandAndMistypedAmounts) {
    m_cust.m_res.m_nElecMode = 3;
    m_cust.m_nElecCharge = 2000;
    Run([&](CMenuAccountsDetail& p) {
        // Only the charge can be typed.
        EXPECT_TRUE(p.GetDlgItem(IDC_ACC_ELEC_CHARGE)->IsWindowEnabled());
        EXPECT_FALSE(p.GetDlgItem(IDC_ACC_ELEC_NOW)->IsWindowEnabled());
        EXPECT_FALSE(p.GetDlgItem(IDC_ACC_ELEC_CALC)->IsWindowEnabled());
        // Full-width digits and a full-width comma are read like plain ones and give 3,300.
        Type(p, IDC_ACC_ELEC_CHARGE, "３，３００");
        Click(p, IDC_ACC_REFRESH);
        EXPECT_EQ(3300, m_cust.m_nElecCharge);
        // The last two characters are capital letters O, not zeros, so the text is no number: a
        // message appears and the 3,300 read before stays.
        Type(p, IDC_ACC_ELEC_CHARGE, "33OO");
        Click(p, IDC_ACC_REFRESH);
        EXPECT_EQ(3300, m_cust.m_nElecCharge);
        ASSERT_EQ(1u, Shown().size());
        // Find returning 0 means that the message begins with this text; what follows it is left
        // open.
        EXPECT_EQ(0, Shown()[0].text.Find("金額は数字で入力してください"));
        // No refresh follows, so it is the closing OK that reads this box. The comma and the
        // trailing 円 are accepted.
        Type(p, IDC_ACC_ELEC_CHARGE, "4,100円");
    });
    // The store on OK keeps the typed charge.
    EXPECT_EQ(4100, m_cust.m_nElecCharge);
}

TEST_F(MenuAccountsTest, RefusedReadingsKeepTheChargeAndNeedTheRight) {
    // A value the table cannot yield, as its entries start at 1,000; seeing 999 later proves that
    // nothing was calculated.
    m_cust.m_nElecCharge = 999;
    Run([&](CMenuAccountsDetail& p) {
        // Usage 60 is past the table of 50 values.
        Type(p, IDC_ACC_ELEC_NOW, "160");
        Click(p, IDC_ACC_ELEC_CALC);
        EXPECT_EQ(999, m_cust.m_nElecCharge);
        EXPECT_EQ(CString("999"), Text(p, IDC_ACC_ELEC_CHARGE));
        theApp.m_nRights = 0x20;
        // Usage 10 is inside the table and would give 1,000 + 10 x 25 = 1,250, so only the missing
        // right can stop this calculation.
        Type(p, IDC_ACC_ELEC_NOW, "110");
        Click(p, IDC_ACC_ELEC_CALC);
        EXPECT_EQ(999, m_cust.m_nElecCharge);
    });
    ASSERT_EQ(2u, Shown().size());
    EXPECT_EQ(0, Shown()[0].text.Find("使用量60は計算式「etable」の早見表"));
    EXPECT_EQ(CString("操作許可がありません"), Shown()[1].text);
}

// Pays without issuing first: the payment has to bring the July bill into being, marked paid but
// not issued.
TEST_F(MenuAccountsTest, APaymentThroughTheReceiptDialogSettlesTheBill) {
    CString strNote;
    Run([&](CMenuAccountsDetail& p) {
        AfxGetDialogDriver().OnDialog(IDD_RECEIPTS, [&](CDialog& d) {
            EXPECT_EQ(CString("50,000"), Text(d, IDC_RECEIPT_AMOUNT));
            EXPECT_EQ(CString(FormatDateText(CDate(2025, 6, 16), FALSE)),
                      Text(d, IDC_RECEIPT_DATE));
            // SetCheck on one choice does not clear the other, as a user's click would, so the
            // first is cleared by hand before the transfer is set.
            static_cast<CButton*>(d.GetDlgItem(IDC_RECEIPT_METHOD))->SetCheck(0);
            static_cast<CButton*>(d.GetDlgItem(IDC_RECEIPT_METHOD_TRANSFER))->SetCheck(1);
            Type(d, IDC_RECEIPT_NOTE, "7月分");
            Click(d, IDOK);
        });
        Click(p, IDC_ACC_PAYMENT);
    });
    const CBillMonth* pBill = m_cust.FindBillOfMonth(CDate(2025, 7, 1));
    ASSERT_NE(nullptr, pBill);
    EXPECT_TRUE(pBill->m_nState & CBillMonth::statePaid);
    EXPECT_FALSE(pBill->m_nState & CBillMonth::stateIssued);
    ASSERT_EQ(1, m_cust.m_arrReceipts.GetSize());
    EXPECT_EQ(12, m_cust.m_nDebitResult);
}

// Once the last bill is paid nothing is left to bill: the page shows no due date, number or
// debit amount of a bill that does not exist, neither right after the payment nor when it
// is opened again.
TEST_F(MenuAccountsTest, NothingLeftToBillShowsNoDueDateOrDebit) {
    // With automatic debit on, the debit box holds an amount while a bill is open, which gives the
    // later check for an empty box its meaning.
    m_cust.m_res.m_bAutoDebit = TRUE;
    Run([&](CMenuAccountsDetail& p) {
        Click(p, IDC_ACC_SET_BILLED);
        ASSERT_EQ(CString("50,000"), Text(p, IDC_ACC_DEBIT));
        // OK is pressed with the values the dialog proposes, and that is enough to settle the
        // whole bill.
        AfxGetDialogDriver().OnDialog(IDD_RECEIPTS, [&](CDialog& d) { Click(d, IDOK); });
        Click(p, IDC_ACC_PAYMENT);
        // With July paid the month list is empty, so there is no month whose figures could be
        // shown.
        EXPECT_EQ(0, static_cast<CComboBox*>(p.GetDlgItem(IDC_ACC_MONTH))->GetCount());
        for (int nID : {IDC_ACC_DUE, IDC_ACC_DEBIT, IDC_ACC_NUMBER, IDC_ACC_STATUS})
            EXPECT_EQ(CString(), Text(p, nID)) << nID;
    });
    const CBillMonth* pBill = m_cust.FindBillOfMonth(CDate(2025, 7, 1));
    ASSERT_NE(nullptr, pBill);
    ASSERT_TRUE(pBill->m_nState & CBillMonth::statePaid);
    // Cleared so that the single message counted at the end belongs to the second opening.
    AfxGetScriptedMessageBox().ClearShown();
    Run([&](CMenuAccountsDetail& p) {
        for (int nID : {IDC_ACC_DUE, IDC_ACC_DEBIT, IDC_ACC_NUMBER})
            EXPECT_EQ(CString(), Text(p, nID)) << nID;
    });
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("請求するものはありません"), Shown()[0].text);
}

TEST_F(MenuAccountsTest, AMistypedDueDateIsRefusedAndTheOldOneKept) {
    Run([&](CMenuAccountsDetail& p) { Click(p, IDC_ACC_SET_BILLED); });
    CBillMonth* pBill = m_cust.FindBillOfMonth(CDate(2025, 7, 1));
    ASSERT_NE(nullptr, pBill);
    // A copy taken before the window is opened again; a reference would follow the bill and the
    // comparison could never fail.
    const CDate due = pBill->m_dateDue;
    AfxGetScriptedMessageBox().ClearShown();
    Run([&](CMenuAccountsDetail& p) { Type(p, IDC_ACC_DUE, "あいうえお"); });
    EXPECT_TRUE(pBill->m_dateDue.IsSame(due));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("日付の指定が不正です"), Shown()[0].text);
    Run([&](CMenuAccountsDetail& p) { Type(p, IDC_ACC_DUE, "2025/7/10"); });
    EXPECT_TRUE(pBill->m_dateDue.IsSame(CDate(2025, 7, 10)));
}

// Each case must leave the charge, the reading date and the modified mark as they were although
// the window is closed with OK, which normally stores the page.
TEST_F(MenuAccountsTest, APageThatCouldNotStartStoresNothing) {
    m_cust.m_nElecCharge = 1234;
    m_cust.m_dateElecRead = CDate(2025, 5, 31);
    struct Case {
        const char* what;
        std::function<void(CCust&)> setup;
        const char* message;
    } const cases[] = {
        {"no contract", [](CCust& c) { c.m_bContracted = FALSE; },
         "この物件はまだ契約されていないので"},
        {"nothing to bill",
         [](CCust& c) {
             CBillMonth* p = new CBillMonth;
             // The day within the month does not matter here: a bill dated the 31st still counts
             // as July's, and being paid it leaves nothing open.
             p->m_dateMonth = CDate(2025, 7, 31);
             p->m_nState = CBillMonth::statePaid;
             c.m_arrBills.Add(p);
         },
         "請求するものはありません"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        AfxGetScriptedMessageBox().ClearShown();
        CCust saved;
        saved = m_cust;
        k.setup(m_cust);
        // Cleared after the setup, so a mark found later can come only from the page.
        m_cust.m_dwFlags &= ~RECORD_MODIFIED;
        Run([&](CMenuAccountsDetail& p) {
            EXPECT_FALSE(p.IsReady());
            EXPECT_FALSE(p.GetDlgItem(IDC_ACC_ISSUE)->IsWindowEnabled());
        });
        EXPECT_EQ(1234, m_cust.m_nElecCharge);
        EXPECT_TRUE(m_cust.m_dateElecRead.IsSame(CDate(2025, 5, 31)));
        EXPECT_EQ(0u, m_cust.m_dwFlags & RECORD_MODIFIED);
        ASSERT_EQ(1u, Shown().size());
        EXPECT_EQ(0, Shown()[0].text.Find(k.message));
        // Puts the tenancy back; otherwise the second case would start without a contract and no
        // longer test what its name says.
        m_cust = saved;
    }
}

TEST_F(MenuAccountsTest, LineEditsKeepBothSlipsInStep) {
    // A bill matching the items: its lines are edited in 請求書明細, then the slips are formed
    // anew; one with a carried line lets only its office fee change.
    Run([&](CMenuAccountsDetail& p) { Click(p, IDC_ACC_SET_BILLED); });
    CBillMonth* pBill = m_cust.FindBillOfMonth(CDate(2025, 7, 1));
    ASSERT_NE(nullptr, pBill);
    Run([&](CMenuAccountsDetail& p) {
        AfxGetDialogDriver().OnDialog(IDD_SHOW_BILL, [&](CDialog& d) {
            // Registered from inside the outer handler, before the double click below opens this
            // inner dialog on the first line.
            AfxGetDialogDriver().OnDialog(IDD_BILL_DETAIL, [&](CDialog& e) {
                EXPECT_EQ(CString("50,000"), Text(e, IDC_BILLDETAIL_AMOUNT));
                Type(e, IDC_BILLDETAIL_AMOUNT, "48,000");
                Click(e, IDOK);
            });
            auto* pGrid = static_cast<CFlxGrid*>(d.GetDlgItem(IDC_SHOWBILL_GRID));
            pGrid->m_nMouseRow = 1;
            NMHDR nm{pGrid->GetSafeHwnd(), IDC_SHOWBILL_GRID, static_cast<UINT>(NM_DBLCLK)};
            d.SendMessage(WM_NOTIFY, IDC_SHOWBILL_GRID, reinterpret_cast<LPARAM>(&nm));
            // Closes the line list with OK after the inner dialog has returned, and the page then
            // shows the new 48,000.
            Click(d, IDOK);
        });
        DoubleClickRow(p, 1);
        EXPECT_EQ(CString("48,000"), Cell(p.m_grid, 1, 2));
    });
    EXPECT_EQ(48000, pBill->m_nTotal);
    CBillMonth* pOwner = nullptr;
    // The owner slip belonging to the bill is found by the number they share, not by its position
    // in the list.
    for (INT_PTR i = 0; i < m_cust.m_arrOwnerSlips.GetSize(); ++i)
        if (m_cust.m_arrOwnerSlips[i]->m_strNumber == pBill->m_strNumber)
            pOwner = m_cust.m_arrOwnerSlips[i];
    ASSERT_NE(nullptr, pOwner);
    // The stored total must agree with the sum worked out from the slip's lines, so an edit that
    // changed only one of them would show here.
    EXPECT_EQ(pOwner->GetTotal(CBillMonth::totalAll), pOwner->m_nTotal);
    EXPECT_EQ(48000, pOwner->m_nTotal);

    // A carried line: the bill no longer matches the room's two items.
    CBill* pCarried = new CBill;
    pCarried->m_nKind = CBill::kindArrears;
    pCarried->m_strName = "滞納分";
    pCarried->m_nAmount = 10000;
    // The bill takes over the line, which becomes its third: two items from the room, then the
    // arrears.
    pBill->m_arrLines.Add(pCarried);
    AfxGetScriptedMessageBox().ClearShown();
    Run([&](CMenuAccountsDetail& p) {
        DoubleClickRow(p, 3);
        DoubleClickRow(p, 1);
    });
    ASSERT_EQ(2u, Shown().size());
    EXPECT_EQ(CString("滞納金額は書き換えられません"), Shown()[0].text);
    EXPECT_EQ(CString("基本情報/賃料の項目が変更されているため、変更できません"), Shown()[1].text);
}

TEST_F(MenuAccountsTest, TheNextJobsBillingReminderOpensTheCurrentBillPage) {
    m_cust.m_res.m_strBuildingName = "メゾン青葉";
    // Both results start at values the checks below reject, so the test also fails if the window
    // never opens.
    int nCategory = -1;
    bool bPage = false;
    AfxGetDialogDriver().OnDialog(IDD_DLG_MENU, [&](CDialog& d) {
        auto& w = static_cast<CDlgMenu&>(d);
        nCategory = w.m_nCategory;
        // The host is tested first because && stops there when it is null, before the tab and page
        // are asked for.
        bPage = w.m_pHost && w.m_pHost->GetCurrentTab() == 0 &&
                dynamic_cast<CMenuAccountsDetail*>(w.m_pHost->GetVisiblePage()) != nullptr;
        Click(d, IDOK);
    });
    // 0x30000: "水道等の検針結果が入力されていません。" and "請求書が発行されていません。"
    EXPECT_EQ(IDOK, RunRoomWindowForJob(nullptr, nullptr, &m_cust, 0x30000));
    EXPECT_EQ(CDlgMenu::CAT_RENT, nCategory);
    EXPECT_TRUE(bPage);
}

} // namespace
