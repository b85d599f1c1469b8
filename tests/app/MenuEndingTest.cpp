// The move-out page inside its host over a tenancy in memory: the statement it seeds and
// rebuilds, rows edited through the two item dialogs, the cancellation confirmed and
// withdrawn through the ledger, the payment completed, and what the store keeps without the
// move-out right or with a mistyped date; then the last water charge dialog. The clock
// stands at 2025-06-16 10:00; tax 10 %.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/EndingWater.h"
#include "app/MenuEnding.h"
#include "app/MenuEndingBasic.h"
#include "app/TavelinApp.h"
#include "ledger/WaterFormula.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/moveout_ids.h"
#include "resources/tavelin/owner_ids.h"
#include "tests/app/OneCategoryWindow.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/ProgramResources.h"

namespace {

using namespace ledgertest;

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

using CEndingTestWindow = COneCategoryWindow<CMenuEnding>;

// Extends the ledger fixture, which supplies the tenancy and its building, with a page to drive.
// Run opens the window and passes the page to a script; Rows and Ledger turn the statement and the
// slips into text, so a whole state can be kept in a variable and compared before and after a
// step. The window can be opened repeatedly on the same tenancy, which is how the tests see what
// was really stored.
class MenuEndingTest : public LedgerFixture {
protected:
    void SetUp() override {
        // The base runs first because the lines below use the folder and tenancy it prepares.
        LedgerFixture::SetUp();
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        AfxGetDialogDriver().SetStrict(TRUE);
        m_nRights = theApp.m_nRights;
        m_savedOther = theApp.m_strOtherDir;
        theApp.m_nRights = 1023;
        theApp.m_strOtherDir = ProgramPath(m_folder);
        // Emptied here and again in TearDown, so that cost items in the global master list do not
        // pass from one test to the next.
        theApp.m_maintMaster.m_arrCostItems.RemoveAll();

        DeleteRecords(m_cust.m_res.m_arrMonthlyItems);
        m_cust.m_res.m_arrMonthlyItems.Add(MakeItem("家賃", 60000, CItem::natureToOwner, 1, 5.0));
        m_cust.m_res.m_arrMonthlyItems.Add(MakeItem("家賃補助", 6000, CItem::natureToOwner));
        m_cust.m_strName = "山田太郎";
        m_cust.m_strReading = "ヤマダタロウ";
        m_cust.m_strBillAddress = "東京都港区芝1-2-3";
        m_cust.m_strTel = "03-1234-5678";
        m_cust.m_account.m_strBankName = "みどり銀行";
        m_cust.m_account.m_strAccountNo = "7654321";
        // The two amounts become the first rows of the statement and together its starting
        // balance: 100,000 + 20,000 = 120,000.
        m_cust.m_nOwnerHeld = 100000;
        m_cust.m_nAgentHeld = 20000;
        // Leaving on 20 June makes 20 of 30 days chargeable: 60,000 x 20 / 30 = 40,000 of rent and
        // 6,000 x 20 / 30 = 4,000 of the subsidy item.
        m_cust.m_settlement.m_dateMoveOut = CDate(2025, 6, 20);
    }
    void TearDown() override {
        theApp.m_nRights = m_nRights;
        theApp.m_strOtherDir = m_savedOther;
        theApp.m_maintMaster.m_arrCostItems.RemoveAll();
        AfxGetResources().Clear();
        AfxResetUiState();
        // EXPECT rather than ASSERT, so that the base TearDown below still runs when a lock was
        // left behind.
        EXPECT_EQ(0, s_nHeld) << "a building lock was left held";
        LedgerFixture::TearDown();
    }
    // Runs the page in its window, which closes with 閉じる (IDOK) or is cancelled (IDCANCEL).
    void Run(const std::function<void(CMenuEndingBasic&)>& script, int nClose = IDOK) {
        CEndingTestWindow dlg;
        dlg.m_pCust = &m_cust;
        // Has to be registered before DoModal. An ASSERT that fails in here ends the handler only,
        // not the test that called Run.
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            auto& w = static_cast<CEndingTestWindow&>(d);
            ASSERT_NE(nullptr, w.m_pHost);
            ASSERT_EQ(1, w.m_pHost->GetTabCount());
            auto* pPage = dynamic_cast<CMenuEndingBasic*>(w.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(*pPage);
            // IDOK goes through the real button, so what the button does is tested as well;
            // another code ends the dialog directly without pressing anything.
            if (nClose == IDOK)
                Click(d, IDOK);
            else
                d.EndDialog(nClose);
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
    static BOOL Checked(CWnd& d, int nID) {
        // Only the fully checked state counts; a third, undetermined state would read as not
        // checked.
        return static_cast<CButton*>(d.GetDlgItem(nID))->GetCheck() == BST_CHECKED;
    }
    // The list as "name|amount|tax|memo" lines, header row included.
    static std::vector<std::string> Rows(CMenuEndingBasic& p) {
        std::vector<std::string> v;
        // Starts at row 0, so the header 預り金|金額|消費税|備考 is part of the result and an index into it
        // is also the grid's row number.
        for (int r = 0; r < p.m_grid.m_nRows; ++r) {
            std::string s;
            for (int c = 0; c < 4; ++c) {
                // Moves the grid's current cell, which ends on the last row and column. The page's
                // buttons are aimed through m_nMouseRow instead, so reading the rows does not
                // disturb them.
                p.m_grid.m_nRow = r;
                p.m_grid.m_nCol = c;
                s += std::string(static_cast<LPCSTR>(p.m_grid.GetCell()->m_strText)) +
                     (c < 3 ? "|" : "");
            }
            v.push_back(s);
        }
        return v;
    }
    static int RowOf(CMenuEndingBasic& p, const char* name) {
        // The bar makes the match cover the whole name: looking for 日割り家賃 does not stop at a
        // longer name that merely begins with it.
        const std::string want = std::string(name) + "|";
        const std::vector<std::string> rows = Rows(p);
        // The first match wins. The name 預り金 stands in both the top header and a deposit row, so a
        // search for it would return 0, the header.
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows[r].compare(0, want.size(), want) == 0)
                return static_cast<int>(r);
        return -1;
    }
    // Fills an item dialog when it opens and presses OK.
    static void FillItemDialog(UINT nID, const char* name, const char* amount, BOOL tax, int choice,
                               const char* memo = "") {
        // Captured by value because the handler runs after this function has returned. For the
        // texts only the pointers are copied, so they must outlive the dialog; string literals do.
        AfxGetDialogDriver().OnDialog(nID, [=](CDialog& d) {
            // A null name leaves the name box as the dialog filled it.
            if (name)
                Type(d, IDC_ENDITEM_NAME, name);
            Type(d, IDC_ENDITEM_AMOUNT, amount);
            static_cast<CButton*>(d.GetDlgItem(IDC_ENDITEM_TAX))->SetCheck(tax);
            static_cast<CComboBox*>(d.GetDlgItem(IDC_ENDITEM_HANDLING))->SetCurSel(choice);
            Type(d, IDC_ENDITEM_MEMO, memo);
            Click(d, IDOK);
        });
    }
    std::string Ledger() const {
        // One text over the tenancy's and the building's slip lists, in a fixed order. Slips
        // without lines are skipped, so a slip left empty after a withdrawal compares equal to one
        // that was never made.
        std::string s;
        for (const CBillMonthArray* list :
             {&m_cust.m_arrOwnerSlips, &m_cust.m_arrFeeSlips, &m_building.m_arrOwnerSlips,
              &m_building.m_arrFeeSlips, &m_building.m_arrSettlements})
            for (INT_PTR i = 0; i < list->GetSize(); ++i)
                if (list->GetAt(i)->m_arrLines.GetSize() > 0)
                    s += Describe(list->GetAt(i)) + "\n";
        return s;
    }

    int m_nRights = 0;
    CString m_savedOther;
};

TEST_F(MenuEndingTest, TheStatementIsSeededRebuiltAndEditedThroughTheItemDialogs) {
    Run([&](CMenuEndingBasic& p) {
        EXPECT_EQ(CString("退去時の処理を行います。"),
                  static_cast<CMenuWindow*>(p.m_pHost->m_pWindow)->m_guide.m_strText);
        EXPECT_TRUE(p.GetDlgItem(IDC_END_DOCUMENTS)->IsWindowEnabled());
        // Generated rows, then the default cost items of the master list.
        const std::vector<std::string> seeded = Rows(p);
        // ASSERT, because the lines below index the rows up to 3 and take the last one.
        ASSERT_LE(5u, seeded.size());
        EXPECT_EQ("預り金|金額|消費税|備考", seeded[0]);
        EXPECT_EQ("敷金|100,000||", seeded[1]);
        EXPECT_EQ("預り金|20,000||", seeded[2]);
        EXPECT_EQ("解約費用|金額|消費税|備考", seeded[3]);
        EXPECT_EQ("差引金額（税込）|120,000|0|", seeded.back());
        // Three rows are not items: the two section headers and the balance at the end.
        EXPECT_EQ(m_cust.m_settlement.m_arrItems.GetSize() + 3,
                  static_cast<INT_PTR>(seeded.size()));

        // One refund row appears for each of the room's two monthly items, the rent and the
        // subsidy.
        Click(p, IDC_END_REFUND);
        EXPECT_NE(-1, RowOf(p, "日割家賃返還"));
        EXPECT_NE(-1, RowOf(p, "日割家賃補助返還"));
        // The other pro-rata choice takes the place of the first.
        Click(p, IDC_END_CHARGE);
        EXPECT_FALSE(Checked(p, IDC_END_REFUND));
        EXPECT_EQ(-1, RowOf(p, "日割家賃返還"));
        const int nRent = RowOf(p, "日割り家賃");
        ASSERT_NE(-1, nRent);
        // 20 of June's 30 days: 60,000 x 20 / 30 = 40,000, with the days charged in the remarks
        // column.
        EXPECT_EQ("日割り家賃|40,000||6/1～6/20", Rows(p)[nRent]);

        // 修正 on the charged rent: the cost side, the owner's money shown as choice 1.
        AfxGetDialogDriver().OnDialog(IDD_GET_ITEM_DETAIL, [&](CDialog& d) {
            EXPECT_EQ(CString("40,000"), Text(d, IDC_ENDITEM_AMOUNT));
            EXPECT_EQ(1, static_cast<CComboBox*>(d.GetDlgItem(IDC_ENDITEM_HANDLING))->GetCurSel());
            Type(d, IDC_ENDITEM_AMOUNT, "４５，０００");
            Click(d, IDOK);
        });
        // The edit button works on the row the mouse was last on, so that row has to be set before
        // the click.
        p.m_grid.m_nMouseRow = nRent;
        Click(p, IDC_END_EDIT);
        EXPECT_EQ("日割り家賃|45,000||6/1～6/20", Rows(p)[nRent]);

        // 追加 on the cost side, first with an amount that is no number.
        AfxGetScriptedMessageBox().Answer(IDNO);
        // The answer No queued above leads to the cost dialog; further down, Yes leads to the
        // refund dialog, which has its own resource.
        AfxGetDialogDriver().OnDialog(IDD_GET_ITEM_DETAIL, [&](CDialog& d) {
            Type(d, IDC_ENDITEM_NAME, "クリーニング代");
            // The character 万 is not read as ten thousand: the amount is refused and the dialog
            // stays open for the next lines.
            Type(d, IDC_ENDITEM_AMOUNT, "3万");
            Click(d, IDOK); // refused: the dialog stays
            Type(d, IDC_ENDITEM_AMOUNT, "30,000");
            static_cast<CButton*>(d.GetDlgItem(IDC_ENDITEM_TAX))->SetCheck(TRUE);
            static_cast<CComboBox*>(d.GetDlgItem(IDC_ENDITEM_HANDLING))->SetCurSel(0);
            Click(d, IDOK);
        });
        Click(p, IDC_END_ADD);
        const int nClean = RowOf(p, "クリーニング代");
        ASSERT_NE(-1, nClean);
        // The tax column is worked out from the 10 % rate: 30,000 x 10 / 100 = 3,000, so this cost
        // takes 33,000 from the balance.
        EXPECT_EQ("クリーニング代|30,000|3,000|", Rows(p)[nClean]);
        // 120,000 - 45,000 - 4,000 - 33,000
        EXPECT_EQ("差引金額（税込）|38,000|0|", Rows(p).back());

        // 追加 on the refund side: a prepaid rent paid back.
        AfxGetScriptedMessageBox().Answer(IDYES);
        FillItemDialog(IDD_BACK_ITEM_DETAIL, "前払家賃", "5,000", FALSE, 1, "7月分");
        Click(p, IDC_END_ADD);
        EXPECT_EQ("前払家賃|5,000||7月分", Rows(p)[RowOf(p, "前払家賃")]);

        // 削除 asks first; the section row deletes nothing.
        p.m_grid.m_nMouseRow = RowOf(p, "解約費用");
        // With a section row chosen the click does nothing and asks nothing; the count of four
        // messages at the end would otherwise be higher.
        Click(p, IDC_END_DELETE);
        // Queued only now, so that the click on the section row could not have used this answer
        // up.
        AfxGetScriptedMessageBox().Answer(IDYES);
        p.m_grid.m_nMouseRow = RowOf(p, "クリーニング代");
        Click(p, IDC_END_DELETE);
        EXPECT_EQ(-1, RowOf(p, "クリーニング代"));
    });
    const CItem* pPrepaid = nullptr;
    // Looked up by name after the window has closed, so the row is proved to be in the tenancy and
    // not just in the grid.
    for (INT_PTR i = 0; i < m_cust.m_settlement.m_arrItems.GetSize(); ++i)
        if (m_cust.m_settlement.m_arrItems[i]->m_strName == "前払家賃")
            pPrepaid = m_cust.m_settlement.m_arrItems[i];
    ASSERT_NE(nullptr, pPrepaid);
    EXPECT_EQ(5000, pPrepaid->m_nAmount);
    EXPECT_EQ(1, pPrepaid->m_nNature); // added refunds are the owner's money
    EXPECT_TRUE(m_cust.m_settlement.m_bChargeProRata);
    EXPECT_FALSE(m_cust.m_settlement.m_bRefundProRata);
    EXPECT_TRUE(m_cust.m_dwFlags & RECORD_MODIFIED);
    const auto shown = Shown();
    ASSERT_EQ(4u, shown.size()); // add, refused amount, add, delete
    EXPECT_EQ(0, shown[1].text.Find("金額は数字で入力してください"));
}

TEST_F(MenuEndingTest, ConfirmingAndWithdrawingTheCancellationMovesTheSlipsAndTheContact) {
    AddMonth("101", 5, 27);
    // Taken before the page opens; the withdrawal must lead back to exactly this text.
    const std::string before = Ledger();
    Run([&](CMenuEndingBasic& p) {
        EXPECT_FALSE(Checked(p, IDC_END_CONFIRMED));
        EXPECT_TRUE(p.GetDlgItem(IDC_PERSON_NAME)->IsWindowEnabled());
        Click(p, IDC_END_CHARGE);
        Click(p, IDC_END_CONFIRMED);
        EXPECT_EQ(CString("山田太郎"), Text(p, IDC_PERSON_NAME));
        EXPECT_EQ(CString("東京都港区芝1-2-3"), Text(p, IDC_ADDR_ADDRESS));
        EXPECT_FALSE(p.GetDlgItem(IDC_PERSON_NAME)->IsWindowEnabled());
        EXPECT_NE(-1, Text(p, IDC_END_ACCOUNT).Find("7654321"));
        EXPECT_NE(before, Ledger());
        // ASSERT guards the index 1 in the next line: the month added above has one owner slip and
        // the settlement is the second.
        ASSERT_EQ(2, m_cust.m_arrOwnerSlips.GetSize());
        EXPECT_EQ(CString("退去清算"), m_cust.m_arrOwnerSlips[1]->m_strTitle);
        EXPECT_EQ(1, m_cust.m_nMoveOut);
        // The snapshot starts recruiting, but the page's check is clear and stops it again.
        EXPECT_FALSE(m_cust.m_bRecruiting);
        EXPECT_EQ(0, m_cust.m_strNote.Find("入居者の情報を転記します"));

        // Withdrawing asks a question, so the answer must be waiting before the click.
        AfxGetScriptedMessageBox().Answer(IDYES);
        Click(p, IDC_END_CONFIRMED); // withdrawn
        EXPECT_EQ(before, Ledger());
        // The contact that the confirmation copied from the tenant is cleared again and can be
        // typed anew.
        EXPECT_TRUE(Text(p, IDC_PERSON_NAME).IsEmpty());
        EXPECT_TRUE(p.GetDlgItem(IDC_PERSON_NAME)->IsWindowEnabled());
        // The statement is back to its generated rows.
        EXPECT_NE(-1, RowOf(p, "日割り家賃"));
        EXPECT_NE(-1, RowOf(p, "敷金"));
    });
    // Checked once more after the window has closed, since storing the page with OK must not bring
    // the settlement slips back.
    EXPECT_EQ(before, Ledger());
    EXPECT_EQ(0, m_cust.m_nMoveOut);
    EXPECT_EQ(CString("7654321"), m_cust.m_account.m_strAccountNo);
    EXPECT_TRUE(m_cust.m_settlement.m_dateMoveOut.IsSame(CDate(2025, 6, 20)));
    ASSERT_EQ(1u, Shown().size()); // the question before the withdrawal
    EXPECT_EQ(0, Shown()[0].text.Find("解約の確定を取り消すと"));
}

// A forwarding contact typed before the confirmation stays as typed, and the confirmation
// still takes the tenancy's figures the move-out documents print: move-in date, rent and
// deposits held.
TEST_F(MenuEndingTest, ConfirmingAfterTypingTheContactKeepsItAndTakesTheFigures) {
    AddMonth("101", 5, 27);
    m_cust.m_dateMoveIn = CDate(2023, 4, 1);
    Run([&](CMenuEndingBasic& p) {
        Type(p, IDC_PERSON_NAME, "山田太郎");
        Type(p, IDC_ADDR_ADDRESS, "大阪府大阪市北区梅田1-1");
        Click(p, IDC_END_CONFIRMED);
        EXPECT_EQ(CString("大阪府大阪市北区梅田1-1"), Text(p, IDC_ADDR_ADDRESS));
        // Stored again when the window closes: the figures are not taken twice.
        m_cust.m_nOwnerHeld = 1;
    });
    const CSettlement& s = m_cust.m_settlement;
    EXPECT_EQ(CString("山田太郎"), s.m_strName);
    EXPECT_EQ(CString("大阪府大阪市北区梅田1-1"), s.m_strAddress);
    // The telephone was not typed, so it is taken from the tenancy, while the name and address
    // typed beforehand are kept.
    EXPECT_EQ(CString("03-1234-5678"), s.m_strTel);
    EXPECT_TRUE(s.m_dateMovedIn.IsSame(CDate(2023, 4, 1)));
    // The rent item alone; the subsidy item of 6,000 is not added to it.
    EXPECT_EQ(60000, s.m_nRent);
    // 100,000 + 20,000 as held when the cancellation was confirmed. Taken again at closing, after
    // the script set the owner's part to 1, it would be 20,001.
    EXPECT_EQ(120000, s.m_nDeposit);
    EXPECT_EQ(1, m_cust.m_nMoveOut);
}

// Unticking asks first: いいえ keeps the check, the statement with its costs, the slips and
// the forwarding address typed, in the window and in the tenancy.
TEST_F(MenuEndingTest, UntickingTheConfirmationAsksFirstAndNoKeepsEverything) {
    AddMonth("101", 5, 27);
    Run([&](CMenuEndingBasic& p) {
        Click(p, IDC_END_CHARGE);
        Click(p, IDC_END_CONFIRMED);
        Type(p, IDC_ADDR_ADDRESS, "大阪府大阪市北区梅田1-1");
        // Both pictures are taken after the confirmation and before the question, so they show
        // whether answering No changed anything.
        const std::string confirmed = Ledger();
        const std::vector<std::string> rows = Rows(p);
        AfxGetScriptedMessageBox().Answer(IDNO);
        Click(p, IDC_END_CONFIRMED);
        // The click had already cleared the box; the page has to set it again once the answer is
        // No.
        EXPECT_TRUE(Checked(p, IDC_END_CONFIRMED));
        EXPECT_EQ(confirmed, Ledger());
        EXPECT_EQ(rows, Rows(p));
        EXPECT_EQ(1, m_cust.m_nMoveOut);
        ASSERT_EQ(2, m_cust.m_arrOwnerSlips.GetSize());
        EXPECT_EQ(CString("大阪府大阪市北区梅田1-1"), Text(p, IDC_ADDR_ADDRESS));
        EXPECT_FALSE(p.GetDlgItem(IDC_PERSON_NAME)->IsWindowEnabled());
    });
    EXPECT_EQ(1, m_cust.m_nMoveOut);
    EXPECT_EQ(CString("大阪府大阪市北区梅田1-1"), m_cust.m_settlement.m_strAddress);
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(0, Shown()[0].text.Find("解約の確定を取り消すと"));
}

// The building's deduction lines and the tenancy's settlement slips are kept together: a
// cancelled window still leaves the confirmation in the tenancy (its unlock writes a modified
// tenancy), and reopening makes nothing twice.
TEST_F(MenuEndingTest, AConfirmationIsKeptWithItsDeductionsWhenTheWindowIsCancelled) {
    AddMonth("101", 5, 27);
    // A cost to the tenant is stored as a negative amount. Its name is what the building's
    // deduction lines are counted by below.
    m_cust.m_settlement.m_arrItems.Add(MakeItem("修繕費", -30000, CItem::natureToOwner));
    // Goes through the lines of all the building's settlement slips, so a second copy would be
    // counted even if it landed on another slip.
    auto deductions = [this] {
        int n = 0;
        for (INT_PTR s = 0; s < m_building.m_arrSettlements.GetSize(); ++s) {
            const CBillMonth& slip = *m_building.m_arrSettlements[s];
            for (INT_PTR i = 0; i < slip.m_arrLines.GetSize(); ++i)
                n += slip.m_arrLines[i]->m_strName == "修繕費" ? 1 : 0;
        }
        return n;
    };
    auto settlementSlips = [this] {
        int n = 0;
        for (INT_PTR i = 0; i < m_cust.m_arrOwnerSlips.GetSize(); ++i)
            n += m_cust.m_arrOwnerSlips[i]->m_strTitle == "退去清算" ? 1 : 0;
        return n;
    };
    // Leaves with IDCANCEL: the confirmation must survive although the window was not closed with
    // OK.
    Run(
        [&](CMenuEndingBasic& p) {
            Click(p, IDC_END_CHARGE);
            Click(p, IDC_END_CONFIRMED);
        },
        IDCANCEL);
    EXPECT_EQ(1, m_cust.m_nMoveOut);
    EXPECT_NE(0u, m_cust.m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(1, deductions());
    EXPECT_EQ(1, settlementSlips());
    const std::string confirmed = Ledger();

    Run([&](CMenuEndingBasic& p) { EXPECT_TRUE(Checked(p, IDC_END_CONFIRMED)); });
    // Opening a confirmed tenancy and closing it with OK stores the page again; equal text shows
    // that this adds no slip and no line.
    EXPECT_EQ(confirmed, Ledger());
    EXPECT_EQ(1, deductions());
    EXPECT_EQ(1, settlementSlips());
}

// A tenancy opened read-only is read again from its file when the window closes: confirming
// or withdrawing there would leave the building's deduction lines without their tenancy.
TEST_F(MenuEndingTest, AReadOnlyTenancyNeitherConfirmsNorWithdraws) {
    AddMonth("101", 5, 27);
    m_cust.m_settlement.m_arrItems.Add(MakeItem("修繕費", -30000, CItem::natureToOwner));
    const std::string before = Ledger();
    m_cust.m_bReadOnly = 1;
    Run([&](CMenuEndingBasic& p) {
        Click(p, IDC_END_CONFIRMED);
        // The refused click has to be undone on screen too, or the box would show a confirmation
        // the tenancy does not have.
        EXPECT_FALSE(Checked(p, IDC_END_CONFIRMED));
        EXPECT_TRUE(p.GetDlgItem(IDC_PERSON_NAME)->IsWindowEnabled());
    });
    EXPECT_EQ(before, Ledger());
    EXPECT_EQ(0, m_cust.m_nMoveOut);
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(0, Shown()[0].text.Find("この部屋は読み取り専用で開いているため"));

    // Made writable for one visit, to reach a confirmed state from which the withdrawal can then
    // be refused.
    m_cust.m_bReadOnly = 0;
    Run([&](CMenuEndingBasic& p) { Click(p, IDC_END_CONFIRMED); });
    const std::string confirmed = Ledger();
    // Makes sure the confirmation did change the slips; without that the second half would compare
    // nothing meaningful.
    ASSERT_NE(before, confirmed);
    m_cust.m_bReadOnly = 1;
    Run([&](CMenuEndingBasic& p) {
        Click(p, IDC_END_CONFIRMED);
        EXPECT_TRUE(Checked(p, IDC_END_CONFIRMED));
    });
    EXPECT_EQ(confirmed, Ledger());
    EXPECT_EQ(1, m_cust.m_nMoveOut);
}

// Reopened, the page shows the confirmation the tenancy keeps, whatever name the forwarding
// contact was given; a room that was never confirmed opens unconfirmed, even without a tenant.
TEST_F(MenuEndingTest, ReopeningShowsTheConfirmationTheTenancyKeeps) {
    Run([&](CMenuEndingBasic& p) {
        // Differs on purpose from the tenant's own name, so the page cannot recognise a
        // confirmation by comparing the two.
        Type(p, IDC_PERSON_NAME, "山田 太郎（転居先）");
        Click(p, IDC_END_CONFIRMED);
    });
    EXPECT_EQ(CString("山田 太郎（転居先）"), m_cust.m_settlement.m_strName);
    Run([&](CMenuEndingBasic& p) {
        EXPECT_TRUE(Checked(p, IDC_END_CONFIRMED));
        EXPECT_FALSE(p.GetDlgItem(IDC_PERSON_NAME)->IsWindowEnabled());
    });
    EXPECT_EQ(1, m_cust.m_nMoveOut);
    // Paid out, the move-out stays confirmed: the room is still emptied after it.
    Run([&](CMenuEndingBasic& p) { Click(p, IDC_END_PAID); });
    EXPECT_EQ(1, m_cust.m_nMoveOut);
    Run([&](CMenuEndingBasic& p) { EXPECT_TRUE(Checked(p, IDC_END_CONFIRMED)); });

    // Makes the room one that was never confirmed: no tenant, an empty settlement and a cleared
    // move-out mark. Two empty names are equal, and that must not pass for a confirmation.
    m_cust.m_strName.Empty();
    m_cust.m_settlement.Clear();
    m_cust.m_nMoveOut = 0;
    Run([&](CMenuEndingBasic& p) {
        EXPECT_FALSE(Checked(p, IDC_END_CONFIRMED));
        EXPECT_TRUE(p.GetDlgItem(IDC_PERSON_NAME)->IsWindowEnabled());
    });
}

TEST_F(MenuEndingTest, CompletingThePaymentSettlesAndLocksThePage) {
    Run([&](CMenuEndingBasic& p) {
        Click(p, IDC_END_CONFIRMED);
        Click(p, IDC_END_PAID);
        // The deposit held for the owner is settled at the click itself, before the window is
        // closed.
        EXPECT_EQ(0, m_cust.m_nOwnerHeld);
        EXPECT_EQ(1, m_cust.m_nMoveOut);
        // After the payment the page is closed to changes. The number printed on failure tells
        // which control was still open.
        for (UINT nID : {IDC_END_CONFIRMED, IDC_END_REFUND, IDC_END_MOVEOUT, IDC_END_EDIT,
                         IDC_END_ADD, IDC_END_DELETE, IDC_END_REBUILD, IDC_END_WRITE_OFF})
            EXPECT_FALSE(p.GetDlgItem(nID)->IsWindowEnabled()) << nID;
    });
    // Stored with the check 1414 still set, the settlement stays closed and confirmed.
    EXPECT_EQ(1, m_cust.m_nMoveOut);
    EXPECT_TRUE(m_cust.m_settlement.m_bPaid);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(MenuEndingTest, WithoutTheMoveOutRightNothingIsStoredAndTheUserIsToldOnce) {
    // Takes away one bit only, 1023 - 256 = 767, so the refusals below can come from no other
    // right.
    theApp.m_nRights = 1023 & ~0x100;
    Run([&](CMenuEndingBasic& p) {
        Type(p, IDC_PERSON_REMARKS, "転居先未定");
        Click(p, IDC_END_CONFIRMED);
        EXPECT_FALSE(Checked(p, IDC_END_CONFIRMED));
        EXPECT_EQ(0, m_cust.m_arrOwnerSlips.GetSize());
        // Two stores here and another when the window closes with OK, yet together they may show
        // one message.
        p.SaveData();
        p.SaveData();
    });
    EXPECT_TRUE(m_cust.m_settlement.m_strNote.IsEmpty());
    EXPECT_EQ(0, m_cust.m_nMoveOut);
    const auto shown = Shown();
    ASSERT_EQ(2u, shown.size()); // the refused confirmation, then the refused store once
    for (const auto& s : shown)
        EXPECT_EQ(CString("操作許可がありません"), s.text);
}

TEST_F(MenuEndingTest, AnUnreadableDateIsToldAndKeepsTheStoredDate) {
    m_cust.m_settlement.m_dateNotice = CDate(2025, 5, 31);
    Run([&](CMenuEndingBasic& p) {
        // This text is no date, so the stored 31 May stays; the valid date typed next is still
        // stored, which shows that one bad box does not hold back the others.
        Type(p, IDC_END_NOTICE, "令和7年X月");
        Type(p, IDC_END_AVAILABLE, "2025/7/15");
    });
    EXPECT_TRUE(m_cust.m_settlement.m_dateNotice.IsSame(CDate(2025, 5, 31)));
    EXPECT_TRUE(m_cust.m_settlement.m_dateAvailable.IsSame(CDate(2025, 7, 15)));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("日付の指定が不正です"), Shown()[0].text);
}

// The last water charge dialog over the same tenancy: formulas of the store by name.
class EndingWaterTest : public MenuEndingTest {
protected:
    void SetUp() override {
        MenuEndingTest::SetUp();
        theApp.m_calcData.SetFolder("");
        // Three formulas whose results are easy to tell apart: for 10 units w1 gives 2,000, w2
        // gives 3,000 and s1 gives 500. The descriptions of w1 and w2 differ only in monthly
        // against two-monthly reading.
        AddRule("w1", "int w1(int u, int d) { return 1000 + u * 100; }", "港区 上水道 毎月");
        AddRule("w2", "int w2(int u, int d) { return 2000 + u * 100; }", "港区 上水道 隔月");
        AddRule("s1", "int s1(int u, int d) { return u * 50; }", "港区 下水道 毎月");
        m_cust.m_res.m_strAddress = "東京都港区芝1-2-3";
        m_cust.m_dWaterPrev = 100;
        m_cust.m_dWaterNow = 110;
        // These charges are not what the formulas give for 10 units, 2,000 and 500, so a stored
        // charge can be told from a calculated one.
        m_cust.m_nWaterCharge = 1500;
        m_cust.m_nSewerCharge = 400;
        m_cust.m_dateWaterRead = CDate(2025, 5, 31);
    }
    void TearDown() override {
        // As the store holds the same pointers, each rule is taken out of it before being deleted.
        for (CCalcRule* p : m_rules) {
            auto& rules = theApp.m_calcData.m_arrRules;
            for (INT_PTR i = rules.GetSize() - 1; i >= 0; --i)
                if (rules[i] == p)
                    rules.RemoveAt(i);
            delete p;
        }
        // Replaces the picker with an empty one, since a test's picker refers to local variables
        // that no longer exist.
        SetCalcRulePicker(CalcRulePicker());
        MenuEndingTest::TearDown();
    }
    void AddRule(const char* name, const char* source, const char* description) {
        CCalcRule* p = new CCalcRule;
        p->m_strFuncName = name;
        p->m_strSource = source;
        p->m_strDescription = description;
        // Keeps the pointer for TearDown, which deletes it; the position in this list also lets a
        // test pick a rule, w1 being number 0.
        m_rules.push_back(p);
        theApp.m_calcData.m_arrRules.Add(p);
    }
    void RunWater(const std::function<void(CDialog&)>& script) {
        CEndingWater dlg;
        dlg.m_pCust = &m_cust;
        // The script gets the dialog itself and has to close it, as nothing here presses a button
        // for it.
        AfxGetDialogDriver().OnDialog(IDD_ENDING_WATER, script);
        dlg.DoModal();
    }
    std::vector<CCalcRule*> m_rules;
};

TEST_F(EndingWaterTest, TheLastReadingIsChargedByTheRoomsFormulas) {
    struct {
        const char* what;
        const char* water;
        BOOL bimonthly;
        const char* description;
        int waterCharge;
    } cases[] = {
        {"monthly", "w1", FALSE, "港区 上水道 毎月", 3500},
        // Read every two months, the last reading 16 days back: the one-month twin, charged
        // as two halves of 12 and 13 units.
        {"two-monthly, first month", "w2", TRUE, "港区 上水道 毎月", 4500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_cust.m_res.m_strWaterFormula = c.water;
        m_cust.m_res.m_strSewerFormula = "s1";
        m_cust.m_res.m_bReadBimonthly = c.bimonthly;
        // Set again for each case, because the calculation in the previous one wrote its reading,
        // charges and date into the tenancy.
        m_cust.m_dWaterPrev = 100;
        m_cust.m_dWaterNow = 110;
        m_cust.m_nWaterCharge = 1500;
        m_cust.m_nSewerCharge = 400;
        m_cust.m_dateWaterRead = CDate(2025, 5, 31);
        m_cust.m_dwFlags = 0;
        RunWater([&](CDialog& d) {
            EXPECT_EQ(CString(c.description), Text(d, IDC_ENDWATER_FORMULA));
            EXPECT_EQ(CString("110"), Text(d, IDC_ENDWATER_NOW));
            EXPECT_EQ(CString("10"), Text(d, IDC_ENDWATER_USAGE));
            EXPECT_EQ(CString("1,500"), Text(d, IDC_ENDWATER_WATER));
            // 125 - 100 = 25 units. Monthly that is 1,000 + 25 x 100 = 3,500; in two halves it is
            // (1,000 + 1,200) + (1,000 + 1,300) = 4,500, the basic charge counting twice.
            Type(d, IDC_ENDWATER_NOW, "125");
            Type(d, IDC_ENDWATER_DATE, "2025/6/16");
            Click(d, IDC_ENDWATER_CALC);
            EXPECT_EQ(CString("25"), Text(d, IDC_ENDWATER_USAGE));
            // The same in both cases, because s1 has no basic charge: 25 x 50 = 1,250, or 600 +
            // 650 in halves.
            EXPECT_EQ(CString("1,250"), Text(d, IDC_ENDWATER_SEWER));
            // Cancelling does not take the calculation back: the charges checked below were
            // written when the button was pressed.
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(c.waterCharge, m_cust.m_nWaterCharge);
        EXPECT_EQ(1250, m_cust.m_nSewerCharge);
        EXPECT_EQ(125, m_cust.m_dWaterNow);
        EXPECT_TRUE(m_cust.m_dateWaterRead.IsSame(CDate(2025, 6, 16)));
        EXPECT_TRUE(m_cust.m_dwFlags & RECORD_MODIFIED);
    }
}

TEST_F(EndingWaterTest, NoUsageAndOkWithoutCalculatingLeaveTheTenancyAlone) {
    m_cust.m_res.m_strWaterFormula = "w1";
    RunWater([&](CDialog& d) {
        Type(d, IDC_ENDWATER_NOW, "130");
        Click(d, IDC_ENDWATER_NO_USAGE);
        // No usage moves the previous reading up to the one typed, so 130 - 130 = 0, and the
        // charge shown is 0 and not the 1,000 that w1 would give for zero units.
        EXPECT_EQ(CString("130"), Text(d, IDC_ENDWATER_PREV));
        EXPECT_EQ(CString("0"), Text(d, IDC_ENDWATER_USAGE));
        EXPECT_EQ(CString("0"), Text(d, IDC_ENDWATER_WATER));
        Click(d, IDOK);
    });
    // OK stores nothing by itself: without a calculation the figures shown are dropped and the old
    // readings and charges stay.
    EXPECT_EQ(100, m_cust.m_dWaterPrev);
    EXPECT_EQ(110, m_cust.m_dWaterNow);
    EXPECT_EQ(1500, m_cust.m_nWaterCharge);
    EXPECT_FALSE(m_cust.m_dwFlags & RECORD_MODIFIED);
}

TEST_F(EndingWaterTest, ARoomWithoutFormulaAsksThePickerAndACancelKeepsTheCharges) {
    int nAsked = 0;
    // Null stands for a picker the user cancelled. The lambda below holds this variable by
    // reference, so setting it later changes what the next click receives.
    CCalcRule* pChosen = nullptr;
    SetCalcRulePicker([&](LPCSTR, LPCSTR, int) -> CCalcRule* {
        ++nAsked;
        return pChosen;
    });
    RunWater([&](CDialog& d) {
        Click(d, IDC_ENDWATER_CALC); // cancelled
        EXPECT_EQ(CString("1,500"), Text(d, IDC_ENDWATER_WATER));
        pChosen = m_rules[0];
        Click(d, IDC_ENDWATER_CALC);
        EXPECT_EQ(CString("2,000"), Text(d, IDC_ENDWATER_WATER)); // w1 for both: 1000 + 10 x 100
        Click(d, IDOK);
    });
    EXPECT_EQ(2000, m_cust.m_nWaterCharge);
    // Only a lower bound, one request for each click; how often the dialog asks within a click is
    // left open.
    EXPECT_LE(2, nAsked);
    // The one message comes from the cancelled first attempt; the second, with a formula chosen,
    // shows none.
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(0, Shown()[0].text.Find("水道料金の計算式が選ばれていないため"));
}

} // namespace
