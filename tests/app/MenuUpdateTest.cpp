// The renewal page inside its host over a tenancy in memory: what it opens on, the deposit
// top-up and the pro-rated difference with their guarded cases, the after-renewal items
// through the charge-item editor, and what the store keeps; then the whole road from the
// main view: a renewal entered, the tenancy written and read back, and the daily update after
// the contract end taking the new items (the clock stands at 2025-06-16 10:00).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/DlgMenu.h"
#include "app/MenuUpdate.h"
#include "app/MenuUpdateBasic.h"
#include "app/NextJob.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/RecordFile.h"
#include "model/RecordList.h"
#include "platform/core/Clock.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Profile.h"
#include "platform/ui/Button.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/item_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/renewal_ids.h"
#include "tests/app/OneCategoryWindow.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramResources.h"

// Tests the renewal page at two depths. One fixture keeps a tenancy in memory, and its Run opens
// the page over it, plays a script and closes the window. Scripts look at the grids and at the
// tenancy behind them, because charge items change in the tenancy at once while the date and the
// texts wait for OK. The other fixture starts the whole program on a data folder, enters a renewal
// through the room window, reads the tenancy back from its file and moves the frozen clock past
// the contract end. Both change the shared application state and restore it afterwards.
extern CTavelinApp theApp;

namespace {

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

using CRenewalTestWindow = COneCategoryWindow<CMenuUpdate>;

// Returns a bare pointer that the tests hand straight to an item array, whose record owns it from
// then on. The defaults give a plain, untaxed charge of natureToOwner.
CItem* MakeItem(const char* name, int amount, BYTE nature = CItem::natureToOwner, BOOL bTax = FALSE,
                BYTE kind = CItem::kindPlain) {
    CItem* p = new CItem(name);
    p->m_nAmount = amount;
    p->m_nNature = nature;
    p->m_bAddTax = bTax;
    p->m_nKind = kind;
    return p;
}

// The id must belong to a button of this very window, since the control is cast without a check.
BOOL Click(CWnd& d, int nID) {
    return static_cast<CButton*>(d.GetDlgItem(nID))->Click();
}

// The charge-item editor as the user fills it: the amount typed, then OK.
void TypeAmount(const char* amount) {
    // Only queues the answer; the editor opens later, so this call comes before the double click
    // or button that opens it. The pointer is kept until then, so pass a literal.
    AfxGetDialogDriver().OnDialog(IDD_ITEM_DETAIL, [amount](CDialog& d) {
        d.GetDlgItem(IDC_ITEM_AMOUNT)->SetWindowText(amount);
        Click(d, IDOK);
    });
}

// The page takes the row from the grid's m_nMouseRow, so that is set before the notification a
// real double click would bring is sent. Row 0 is the header: item i stands in row i + 1.
void DoubleClickRow(CMenuUpdateBasic& p, int nRow) {
    p.m_gridAfter.m_nMouseRow = nRow;
    NMHDR nm{p.m_gridAfter.GetSafeHwnd(), IDC_UPD_AFTER, static_cast<UINT>(NM_DBLCLK)};
    p.SendMessage(WM_NOTIFY, IDC_UPD_AFTER, reinterpret_cast<LPARAM>(&nm));
}

// Takes local time such as "2026-04-01 09:00". Text that cannot be read fails the test, but the
// function still returns.
__time64_t At(const char* text) {
    __time64_t t = 0;
    EXPECT_TRUE(Clock::ParseLocal(text, &t)) << text;
    return t;
}

// GetCell works on the grid's current cell, so reading moves that position to nRow, nCol and
// leaves it there.
CString Cell(CFlxGrid& grid, int nRow, int nCol) {
    grid.m_nRow = nRow;
    grid.m_nCol = nCol;
    return grid.GetCell()->m_strText;
}

std::vector<CString> Names(const CItemArray& items) {
    std::vector<CString> names;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        names.push_back(items[i]->m_strName);
    return names;
}

class MenuUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        AfxGetDialogDriver().SetStrict(TRUE);
        // Copied whole, because the tests change the tax rate and the options of the shared
        // application object; TearDown puts it back.
        m_savedEnv = theApp.m_env;
        // At 10 percent the parking item of 10,000 shows 1,000 of tax.
        theApp.m_env.m_nTaxRate = 10;
        theApp.m_env.m_dwOptions = ENV_DATE_YEAR4 | 0x100;
        // Cleared so that the message about ENV2_NO_RENT_AFTER_RENEWAL comes only in the test that
        // sets it; the others count their messages exactly.
        theApp.m_env.m_dwOptions2 = 0;

        m_cust.m_bContracted = TRUE;
        m_cust.m_dateStart = CDate(2024, 4, 1);
        m_cust.m_dateEnd = CDate(2026, 3, 31);
        m_cust.m_res.m_strContractPeriod = "2年";
        // Two months of the 50,000 rent below, so each 1,000 of rent increase means 2,000 of
        // deposit top-up.
        m_cust.m_nOwnerHeld = 100000;
        m_cust.m_owner.m_strName = "大家一郎";
        // Starts from an empty list, so that index 0 is the rent, 1 the parking and 2 the water,
        // as the tests count on.
        DeleteRecords(m_cust.m_res.m_arrMonthlyItems);
        m_cust.m_res.m_arrMonthlyItems.Add(MakeItem("賃貸料", 50000));
        m_cust.m_res.m_arrMonthlyItems.Add(MakeItem("駐車場", 10000, CItem::natureToOwner, TRUE));
        m_cust.m_res.m_arrMonthlyItems.Add(
            MakeItem("水道代", 2000, CItem::natureToOwner, FALSE, CItem::kindWater));
        m_cust.m_res.m_arrMoveInItems.Add(MakeItem("敷金", 100000, CItem::natureOwnerHeld));
        // The one renewal item there from the start, by which the tests tell what the two boxes
        // add and take away again.
        m_cust.m_res.m_arrRenewalItems.Add(MakeItem("更新料", 50000, CItem::natureAgencySales));
    }
    void TearDown() override {
        theApp.m_env = m_savedEnv;
        AfxGetResources().Clear();
        AfxResetUiState();
    }
    // Opens the host on its page; the script plays the user; bOk closes the window with OK
    // (storing the page), otherwise with the close box.
    void Run(const std::function<void(CMenuUpdateBasic&)>& script, bool bOk = true) {
        CRenewalTestWindow dlg;
        dlg.m_pCust = &m_cust;
        // The script has to be waiting when DoModal opens the window. It refers to locals of this
        // call, which live until DoModal returns.
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            auto& w = static_cast<CRenewalTestWindow&>(d);
            ASSERT_NE(nullptr, w.m_pHost);
            ASSERT_EQ(1, w.m_pHost->GetTabCount());
            EXPECT_EQ(CString("更新情報"), CString(w.m_pHost->GetTab(0).pszCaption));
            auto* pPage = dynamic_cast<CMenuUpdateBasic*>(w.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(*pPage);
            if (bOk)
                Click(d, IDOK);
            else
                d.SendMessage(WM_CLOSE);
        });
        dlg.DoModal();
    }
    // The boxes shown since the last ClearShown, so a count covers several runs unless the test
    // clears in between.
    const std::vector<CScriptedMessageBox::Shown>& Shown() {
        return AfxGetScriptedMessageBox().GetShown();
    }

    CCust m_cust;
    CEnv m_savedEnv;
};

TEST_F(MenuUpdateTest, OpensOnCopiesOfTheMonthlyItemsWithTotalsAndTheTextsForReference) {
    m_cust.m_strGuaranteeCompany = "全国賃貸保証";
    m_cust.m_strInsuranceEndText = "令和8年3月まで";
    m_cust.m_comaker1.m_strName = "山田花子";
    m_cust.m_comaker1.m_dateBirth = CDate(1960, 6, 17);
    m_cust.m_comaker2.m_strName = "山田次郎";
    Run([&](CMenuUpdateBasic& p) {
        // Copies, not the monthly items themselves, and the tenancy not yet marked.
        const CItemArray& after = m_cust.m_updating.m_arrItems;
        ASSERT_EQ(3, after.GetSize());
        // Different pointers: editing an after-renewal item must not touch what the tenant pays
        // now.
        EXPECT_NE(m_cust.m_res.m_arrMonthlyItems[0], after[0]);
        EXPECT_EQ(10000, after[1]->m_nAmount);
        EXPECT_FALSE(m_cust.m_dwFlags & RECORD_MODIFIED);

        // A header, three items and the total. Amounts and tax are added up apart: 50,000 + 10,000
        // + 2,000 makes 62,000, and only the parking item brings tax.
        ASSERT_EQ(5, p.m_gridAfter.m_nRows);
        const char* expected[5][4] = {{"項目", "金額", "消費税", "備考"},
                                      {"賃貸料", "50,000", "", ""},
                                      {"駐車場", "10,000", "1,000", ""},
                                      {"水道代", "2,000", "", ""},
                                      {"合計", "62,000", "1,000", ""}};
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(CString(expected[r][c]), Cell(p.m_gridAfter, r, c)) << r << "," << c;
        p.m_gridAfter.m_nRow = 3;
        p.m_gridAfter.m_nCol = 0;
        EXPECT_EQ(0x808080u, p.m_gridAfter.GetCell()->m_crText); // metered
        p.m_gridAfter.m_nRow = 1;
        EXPECT_EQ(0x000000u, p.m_gridAfter.GetCell()->m_crText);
        // A header, the one fee and the total, so row 2 is already the total line.
        ASSERT_EQ(3, p.m_gridFees.m_nRows);
        EXPECT_EQ(CString("更新料"), Cell(p.m_gridFees, 1, 0));
        EXPECT_EQ(CString("50,000"), Cell(p.m_gridFees, 2, 1));

        // The first guarantor turns 65 on 17 June 2025, one day after the clock's date, so 2025 -
        // 1960 less one gives 64. The second has no birth date and shows the brackets without a
        // number.
        EXPECT_EQ(CString("山田花子 (64歳)"), p.m_strGuarantor1);
        EXPECT_EQ(CString("山田次郎 (歳)"), p.m_strGuarantor2);
        EXPECT_EQ(CString("全国賃貸保証"), p.m_strGuaranteeCompany);
        EXPECT_EQ(CString("2026年3月31日"), p.m_strRenewalDate);
        EXPECT_EQ(CString("令和8年3月まで"), p.m_strFireInsurance);
        // Not a fixed-term lease: nothing to tell the tenant.
        EXPECT_FALSE(p.GetDlgItem(IDC_UPD_NOTIFIED)->IsWindowEnabled());
        // The amount field stays off until its box is ticked.
        EXPECT_FALSE(p.GetDlgItem(IDC_UPD_SHORTFALL)->IsWindowEnabled());
        EXPECT_TRUE(p.GetDlgItem(IDC_UPD_DOCUMENT)->IsWindowEnabled());
        EXPECT_FALSE(p.IsDlgButtonChecked(IDC_UPD_COLLECT_SHORTFALL));
        EXPECT_FALSE(p.IsDlgButtonChecked(IDC_UPD_COLLECT_PRORATA));
    });
    EXPECT_TRUE(Shown().empty());

    // A second visit keeps the list it has.
    m_cust.m_updating.m_arrItems[0]->m_nAmount = 55000;
    // The array holds bare pointers, so the item is deleted while its slot still gives the
    // address. Had the page copied afresh on opening, the run below would find three items and a
    // rent of 50,000 again.
    delete m_cust.m_updating.m_arrItems[2];
    m_cust.m_updating.m_arrItems.RemoveAt(2);
    m_cust.m_comaker1.m_strName.Empty();
    Run([&](CMenuUpdateBasic& p) {
        EXPECT_EQ(2, m_cust.m_updating.m_arrItems.GetSize());
        EXPECT_EQ(CString("55,000"), Cell(p.m_gridAfter, 1, 1));
        // An empty guarantor name is shown as 無し.
        EXPECT_EQ(CString("無し"), p.m_strGuarantor1);
    });
}

TEST_F(MenuUpdateTest, TheTwoBoxesAddUpdateAndRemoveTheirRenewalItems) {
    // An end in mid-month makes the difference cover part of a month: 15 of April's 30 days at
    // 5,000 more is 2,500.
    m_cust.m_dateEnd = CDate(2026, 4, 15);
    Run([&](CMenuUpdateBasic& p) {
        // Changed after the page opened and before a box is clicked, so the boxes must work from
        // the tenancy, not from what the grid showed. The 100,000 held is 2 months at 50,000; 2
        // months at 55,000 is 110,000, which leaves 10,000 to collect. Parking and water do not
        // enter into it.
        m_cust.m_updating.m_arrItems[0]->m_nAmount = 55000;
        // On, off, on: one top-up of 10,000 (100,000 held at 50,000, now 55,000).
        Click(p, IDC_UPD_COLLECT_SHORTFALL);
        EXPECT_TRUE(p.GetDlgItem(IDC_UPD_SHORTFALL)->IsWindowEnabled());
        Click(p, IDC_UPD_COLLECT_SHORTFALL);
        EXPECT_FALSE(p.GetDlgItem(IDC_UPD_SHORTFALL)->IsWindowEnabled());
        // Clearing the box takes its item out of the tenancy's list, not just out of the grid.
        EXPECT_EQ(std::vector<CString>{"更新料"}, Names(m_cust.m_res.m_arrRenewalItems));
        Click(p, IDC_UPD_COLLECT_SHORTFALL);
        CString strShown;
        p.GetDlgItemText(IDC_UPD_SHORTFALL, strShown);
        EXPECT_EQ(CString("10,000"), strShown);
        // 16-30 April at +5,000: 2,500.
        Click(p, IDC_UPD_COLLECT_PRORATA);
        // A reference to the live list, so the checks further down see each later change.
        const CItemArray& fees = m_cust.m_res.m_arrRenewalItems;
        EXPECT_EQ((std::vector<CString>{"更新料", "敷金積増分", "更新月賃料日割"}), Names(fees));
        EXPECT_EQ(10000, fees[1]->m_nAmount);
        EXPECT_EQ(CItem::natureOwnerHeld, fees[1]->m_nNature);
        EXPECT_EQ(2500, fees[2]->m_nAmount);
        // Row 4 is the total under three fees: 50,000 + 10,000 + 2,500.
        EXPECT_EQ(CString("62,500"), Cell(p.m_gridFees, 4, 1));

        // A shortfall typed over the computed one; letters change nothing.
        p.SetDlgItemText(IDC_UPD_SHORTFALL, "１２，０００");
        // Setting the text moves no focus, so the message on leaving the field, at which the page
        // reads it, is sent by hand. Full-width digits and comma are accepted.
        p.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UPD_SHORTFALL, EN_KILLFOCUS),
                      reinterpret_cast<LPARAM>(p.GetDlgItem(IDC_UPD_SHORTFALL)->GetSafeHwnd()));
        EXPECT_EQ(12000, fees[1]->m_nAmount);
        // The amount before the letters equals the one stored, so the unchanged item alone would
        // prove little. The message and the field set back to 12,000 show that the text was
        // refused.
        p.SetDlgItemText(IDC_UPD_SHORTFALL, "12000円くらい");
        p.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UPD_SHORTFALL, EN_KILLFOCUS),
                      reinterpret_cast<LPARAM>(p.GetDlgItem(IDC_UPD_SHORTFALL)->GetSafeHwnd()));
        EXPECT_EQ(12000, fees[1]->m_nAmount);
        p.GetDlgItemText(IDC_UPD_SHORTFALL, strShown);
        EXPECT_EQ(CString("12,000"), strShown);
        ASSERT_EQ(1u, Shown().size());
        // Find gives 0 when the text begins with this sentence; what follows it is left open.
        EXPECT_EQ(0, Shown()[0].text.Find("金額は数字で入力してください"));

        // Clearing the box removes the top-up even though its amount was typed by hand.
        Click(p, IDC_UPD_COLLECT_SHORTFALL);
        Click(p, IDC_UPD_COLLECT_PRORATA);
        EXPECT_EQ(std::vector<CString>{"更新料"}, Names(fees));
        EXPECT_EQ(CString("50,000"), Cell(p.m_gridFees, 2, 1));
    });
}

TEST_F(MenuUpdateTest, WithoutRentsToCompareABoxSaysWhyAndStaysClear) {
    struct Case {
        const char* what;
        int currentRent;
        bool monthly;
        UINT box;
        const char* message;
    } cases[] = {
        {"a current rent of 0", 0, true, IDC_UPD_COLLECT_SHORTFALL,
         "現在の家賃が0円のため、敷金の不足額を計算できません"},
        {"no monthly item", 50000, false, IDC_UPD_COLLECT_SHORTFALL,
         "現在の家賃等が設定されていないため、計算できません"},
        {"no monthly item", 50000, false, IDC_UPD_COLLECT_PRORATA,
         "現在の家賃等が設定されていないため、計算できません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With a rent of 0 the deposit held cannot be expressed in months of rent. The line needs
        // element 0, which is why a case that empties the list puts it back before the next one
        // starts.
        m_cust.m_res.m_arrMonthlyItems[0]->m_nAmount = c.currentRent;
        // Keeps the item pointers while the tenancy's list is empty. RemoveAll drops the pointers
        // without deleting the items, so the same items can go back after the run.
        CItemArray kept;
        if (!c.monthly)
            kept.Copy(m_cust.m_res.m_arrMonthlyItems), m_cust.m_res.m_arrMonthlyItems.RemoveAll();
        // The page keeps an after-renewal list it finds, so the one left by the previous case has
        // to go.
        DeleteRecords(m_cust.m_updating.m_arrItems);
        AfxGetScriptedMessageBox().ClearShown();
        Run([&](CMenuUpdateBasic& p) {
            Click(p, static_cast<int>(c.box));
            // A refused click leaves no trace: the box is clear, the field is off and the renewal
            // items are as before.
            EXPECT_FALSE(p.IsDlgButtonChecked(c.box));
            EXPECT_FALSE(p.GetDlgItem(IDC_UPD_SHORTFALL)->IsWindowEnabled());
            EXPECT_EQ(std::vector<CString>{"更新料"}, Names(m_cust.m_res.m_arrRenewalItems));
        });
        ASSERT_EQ(1u, Shown().size());
        EXPECT_EQ(CString(c.message), Shown()[0].text);
        if (!c.monthly)
            m_cust.m_res.m_arrMonthlyItems.Copy(kept);
        // Only possible once the list is back; until then there may be no element 0.
        m_cust.m_res.m_arrMonthlyItems[0]->m_nAmount = 50000;
    }
}

TEST_F(MenuUpdateTest, AfterRenewalItemsAreEditedThroughTheChargeItemEditor) {
    Run([&](CMenuUpdateBasic& p) {
        CItemArray& after = m_cust.m_updating.m_arrItems;
        // The header and the total row are no items.
        DoubleClickRow(p, 0);
        DoubleClickRow(p, 4);
        EXPECT_TRUE(AfxGetDialogDriver().GetOpened().empty());

        // Letters in the amount: told, and the editor comes back with what was typed.
        CString strAgain;
        // Two scripts for one double click. They are used in the order queued, one for each
        // opening of the editor, so the second plays the reopened window.
        AfxGetDialogDriver().OnDialog(IDD_ITEM_DETAIL, [](CDialog& d) {
            d.GetDlgItem(IDC_ITEM_AMOUNT)->SetWindowText("5万5千");
            Click(d, IDOK);
        });
        AfxGetDialogDriver().OnDialog(IDD_ITEM_DETAIL, [&](CDialog& d) {
            d.GetDlgItem(IDC_ITEM_AMOUNT)->GetWindowText(strAgain);
            d.GetDlgItem(IDC_ITEM_AMOUNT)->SetWindowText("55,000");
            Click(d, IDOK);
        });
        DoubleClickRow(p, 1);
        EXPECT_EQ(CString("5万5千"), strAgain);
        EXPECT_EQ(55000, after[0]->m_nAmount);
        // Only the copy changed; the current rent stays at 50,000.
        EXPECT_EQ(50000, m_cust.m_res.m_arrMonthlyItems[0]->m_nAmount);
        EXPECT_EQ(CString("55,000"), Cell(p.m_gridAfter, 1, 1));
        // Marked while the window is still open: a change to an item does not wait for OK.
        EXPECT_TRUE(m_cust.m_dwFlags & RECORD_MODIFIED);

        // Cancelled after the message: nothing changes.
        AfxGetDialogDriver().OnDialog(IDD_ITEM_DETAIL, [](CDialog& d) {
            d.GetDlgItem(IDC_ITEM_AMOUNT)->SetWindowText("abc");
            Click(d, IDOK);
        });
        AfxGetDialogDriver().OnDialog(IDD_ITEM_DETAIL, [](CDialog& d) { Click(d, IDCANCEL); });
        // The buttons go by the same m_nMouseRow as a double click, so this picks the parking
        // item, after[1].
        p.m_gridAfter.m_nMouseRow = 2;
        Click(p, IDC_UPD_MODIFY);
        EXPECT_EQ(10000, after[1]->m_nAmount);

        AfxGetDialogDriver().OnDialog(IDD_ITEM_DETAIL, [](CDialog& d) {
            d.GetDlgItem(IDC_ITEM_NAME)->SetWindowText("共益費");
            d.GetDlgItem(IDC_ITEM_AMOUNT)->SetWindowText("3000");
            Click(d, IDOK);
        });
        Click(p, IDC_UPD_ADD);
        // A new item goes to the end of the list.
        EXPECT_EQ((std::vector<CString>{"賃貸料", "駐車場", "水道代", "共益費"}), Names(after));
        EXPECT_EQ(3000, after[3]->m_nAmount);

        // Row 3 is the water item. If No deleted it all the same, the second click would hit 共益費,
        // which moves up into row 3, and the names below would not match.
        p.m_gridAfter.m_nMouseRow = 3;
        AfxGetScriptedMessageBox().Answer(IDNO);
        Click(p, IDC_UPD_DELETE);
        AfxGetScriptedMessageBox().Answer(IDYES);
        Click(p, IDC_UPD_DELETE);
        EXPECT_EQ((std::vector<CString>{"賃貸料", "駐車場", "共益費"}), Names(after));

        // The copy puts the current items back.
        Click(p, IDC_UPD_COPY);
        EXPECT_EQ((std::vector<CString>{"賃貸料", "駐車場", "水道代"}), Names(after));
        EXPECT_EQ(50000, after[0]->m_nAmount);
    });
    // Two refused amounts and two questions before deleting; neither adding nor copying brings a
    // message.
    ASSERT_EQ(4u, Shown().size());
    EXPECT_EQ(0, Shown()[0].text.Find("金額は数字で入力してください"));
    EXPECT_EQ(0, Shown()[1].text.Find("金額は数字で入力してください"));
    EXPECT_EQ(CString("水道代を削除してもよろしいですか"), Shown()[2].text);
    EXPECT_EQ(CString("水道代を削除してもよろしいですか"), Shown()[3].text);
}

// An empty date is valid and clears the contract end without a message. The third case ends in the
// letter l, not the digit 1, and must be refused whole rather than read as the 3rd.
TEST_F(MenuUpdateTest, TheStoreKeepsADateItCannotReadAndSaysWhatIsMissing) {
    struct Case {
        const char* typed;
        CDate stored;
        const char* message;
    } cases[] = {
        {"2028/3/31", CDate(2028, 3, 31), nullptr},
        {"", CDate(), nullptr},
        {"2028/3/3l", CDate(2026, 3, 31), "日付の指定が不正です"},
        {"来年", CDate(2026, 3, 31), "日付の指定が不正です"},
    };
    // The box for telling the tenant works only for a fixed-term lease, and each case ticks it.
    m_cust.m_res.m_bFixedTermLease = TRUE;
    for (const Case& c : cases) {
        SCOPED_TRACE(CStringToUtf8(CString(c.typed)));
        // Put back for each case, since the first two change it and the last two must show that it
        // was kept.
        m_cust.m_dateEnd = CDate(2026, 3, 31);
        m_cust.m_dwFlags = 0;
        AfxGetScriptedMessageBox().ClearShown();
        Run([&](CMenuUpdateBasic& p) {
            EXPECT_TRUE(p.GetDlgItem(IDC_UPD_NOTIFIED)->IsWindowEnabled());
            p.SetDlgItemText(IDC_UPD_DATE, c.typed);
            p.SetDlgItemText(IDC_UPD_FIRE, "東西火災 2年");
            p.CheckDlgButton(IDC_UPD_NOTIFIED, BST_CHECKED);
        });
        EXPECT_EQ(c.stored.m_nYear, m_cust.m_dateEnd.m_nYear);
        EXPECT_EQ(c.stored.m_nMonth, m_cust.m_dateEnd.m_nMonth);
        EXPECT_EQ(c.stored.m_nDay, m_cust.m_dateEnd.m_nDay);
        // A refused date does not hold up the rest of the page: the text and the tick are stored
        // all the same.
        EXPECT_EQ(CString("東西火災 2年"), m_cust.m_strInsuranceEndText);
        EXPECT_TRUE(m_cust.m_updating.m_bNotified);
        // In the last two cases the date is refused and the text and tick equal what the case
        // before stored, yet OK is still expected to mark the record.
        EXPECT_TRUE(m_cust.m_dwFlags & RECORD_MODIFIED);
        ASSERT_EQ(c.message ? 1u : 0u, Shown().size());
        if (c.message) {
            EXPECT_EQ(CString(c.message), Shown()[0].text);
        }
    }

    // The close box stores nothing; an empty contract period is said at the store.
    m_cust.m_res.m_bFixedTermLease = FALSE;
    m_cust.m_res.m_strContractPeriod.Empty();
    AfxGetScriptedMessageBox().ClearShown();
    Run([&](CMenuUpdateBasic& p) { p.SetDlgItemText(IDC_UPD_FIRE, "無し"); }, false);
    EXPECT_EQ(CString("東西火災 2年"), m_cust.m_strInsuranceEndText);
    EXPECT_TRUE(Shown().empty());
    // Nothing is typed: OK alone runs the store, which finds the contract period empty.
    Run([&](CMenuUpdateBasic&) {});
    // The box was disabled, so the tenant counts as not told.
    EXPECT_FALSE(m_cust.m_updating.m_bNotified);
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("契約期間が入力されていません"), Shown()[0].text);
}

TEST_F(MenuUpdateTest, TheOptionThatTurnsRenewalsOffIsSaidButThePageWorks) {
    theApp.m_env.m_dwOptions2 = ENV2_NO_RENT_AFTER_RENEWAL;
    Run([&](CMenuUpdateBasic& p) {
        Click(p, IDC_UPD_COLLECT_PRORATA);
        EXPECT_TRUE(p.IsDlgButtonChecked(IDC_UPD_COLLECT_PRORATA));
    });
    // One message for the whole run, so ticking the box brings no second one.
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(
        CString("オプションの設定で更新処理は使わないになっているため，ここの設定は使われません"),
        Shown()[0].text);
}

TEST_F(MenuUpdateTest, TheNextJobsRenewalJobsOpenThePage) {
    m_cust.m_res.m_strBuildingName = "メゾン青葉";
    m_cust.m_res.m_strAddress = "札幌市北区北一条1-1";
    m_cust.m_strName = "山田太郎";
    // Start values that fail the checks at the end if the window never opens and the script never
    // runs.
    int nCategory = -1;
    bool bPage = false;
    AfxGetDialogDriver().OnDialog(IDD_DLG_MENU, [&](CDialog& d) {
        auto& w = static_cast<CDlgMenu&>(d);
        nCategory = w.m_nCategory;
        bPage =
            w.m_pHost && dynamic_cast<CMenuUpdateBasic*>(w.m_pHost->GetVisiblePage()) != nullptr;
        EXPECT_TRUE(w.IsCategoryEnabled(CDlgMenu::CAT_RENEWAL));
        Click(d, IDOK);
    });
    // Goes through the real room window instead of the test host: category 4, step 0 of the job
    // codes must open on CAT_RENEWAL with the page already visible.
    EXPECT_EQ(IDOK, RunRoomWindowForJob(nullptr, nullptr, &m_cust, MakeJobCode(4, 0)));
    EXPECT_EQ(CDlgMenu::CAT_RENEWAL, nCategory);
    EXPECT_TRUE(bPage);
}

// The whole road from the main view over a data folder.
const DWORD kBuilding = 0x5E000040;
const DWORD kRoom = 0x5E000041;

class MenuUpdateSaveTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        std::string profile = CProfile::PathFor("VOR", "Tavelin");
        // Removes what an earlier run left, so the program starts with just the entries written
        // here, which lead it to the test's data folder.
        unlink(profile.c_str());
        CProfile p(profile);
        p.WriteInt("env", "VERSION", 2);
        p.WriteString("env", "DATA", theApp.m_strDataDir);
        p.WriteString("env", "OTHER", theApp.m_strDataDir);
        // The view's daily update is replaced by one that does nothing, so that starting the
        // program and opening the room leave the tenancy as the test wrote it.
        m_pfnDailyUpdate = CTavelinView::s_pfnDailyUpdate;
        CTavelinView::s_pfnDailyUpdate = [](CCust&) { return 0; };
    }
    void TearDown() override {
        CTavelinView::s_pfnDailyUpdate = m_pfnDailyUpdate;
        // The document is closed before the application ends, and the application before the data
        // folder's fixture is taken down.
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        if (theApp.m_hMutex)
            theApp.ExitInstance();
        StoreTest::Fixture::TearDown();
    }
    int (*m_pfnDailyUpdate)(CCust&) = nullptr;
};

TEST_F(MenuUpdateSaveTest, ARenewalEnteredIsWrittenAndTheDailyUpdateTakesItAfterTheEnd) {
    MakeBuilding(kBuilding, "メゾン青葉", "1", {{kRoom, "101", "山田太郎"}});
    {
        // In a scope of its own, so this object is gone before the program loads the tenancy
        // itself.
        CCust cust;
        cust.m_nCustId = kRoom;
        ASSERT_TRUE(cust.LoadFromFile());
        cust.m_res.m_strAddress = "札幌市北区北一条1-1";
        cust.m_res.m_strContractPeriod = "2年";
        cust.m_bContracted = TRUE;
        cust.m_dateStart = CDate(2024, 4, 1);
        cust.m_dateEnd = CDate(2026, 3, 31);
        cust.m_nOwnerHeld = 100000;
        cust.m_owner.m_strName = "大家一郎";
        DeleteRecords(cust.m_res.m_arrMonthlyItems);
        cust.m_res.m_arrMonthlyItems.Add(MakeItem("賃貸料", 50000));
        cust.m_res.m_arrMoveInItems.Add(MakeItem("敷金", 100000, CItem::natureOwnerHeld));
        cust.m_dwFlags = 4u << 24; // the renewal stage: the window opens on renewals
        ASSERT_TRUE(cust.SaveToFile());
    }
    ASSERT_TRUE(theApp.InitInstance());
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
    auto* pView = static_cast<CTavelinView*>(pFrame->GetActiveView());
    CBuilding* pBuilding = theApp.GetTavelinDoc()->m_buildingStore.m_arrBuildings[0];
    // The tenants must be loaded before m_arrTenants[0] is used below.
    pBuilding->LoadTenants();

    AfxGetDialogDriver().OnDialog(IDD_DLG_MENU, [](CDialog& d) {
        auto& w = static_cast<CDlgMenu&>(d);
        ASSERT_EQ(CDlgMenu::CAT_RENEWAL, w.m_nCategory);
        auto* pPage = dynamic_cast<CMenuUpdateBasic*>(w.m_pHost->GetVisiblePage());
        ASSERT_NE(nullptr, pPage);
        // Queues the answer for the item editor from inside the room window's script; the double
        // click on the next line uses it.
        TypeAmount("55,000");
        DoubleClickRow(*pPage, 1);
        // The boxes come after the new rent, because they calculate at the click: with the rent
        // still at 50,000 both differences would be 0.
        Click(*pPage, IDC_UPD_COLLECT_SHORTFALL);
        Click(*pPage, IDC_UPD_COLLECT_PRORATA);
        pPage->SetDlgItemText(IDC_UPD_FIRE, "東西火災 2年");
        Click(d, IDOK);
    });
    pView->OpenRoomMenu(pBuilding->m_arrTenants[0]);
    // No message is expected on this road; if one comes, its text is what the failure shows.
    for (const CString& text : Messages())
        ADD_FAILURE() << CStringToUtf8(text);

    // A fresh object filled from the file, so the checks cover what was written and not what the
    // program still holds in memory.
    CCust onDisk;
    onDisk.m_nCustId = kRoom;
    ASSERT_TRUE(onDisk.LoadFromFile());
    ASSERT_EQ(1, onDisk.m_updating.m_arrItems.GetSize());
    EXPECT_EQ(55000, onDisk.m_updating.m_arrItems[0]->m_nAmount);
    EXPECT_EQ(50000, onDisk.m_res.m_arrMonthlyItems[0]->m_nAmount);
    EXPECT_EQ((std::vector<CString>{"敷金積増分", "更新月賃料日割"}),
              Names(onDisk.m_res.m_arrRenewalItems));
    EXPECT_EQ(10000, onDisk.m_res.m_arrRenewalItems[0]->m_nAmount);
    // April after a March end: the whole month at +5,000.
    EXPECT_EQ(5000, onDisk.m_res.m_arrRenewalItems[1]->m_nAmount);
    EXPECT_EQ(CString("東西火災 2年"), onDisk.m_strInsuranceEndText);

    // The day after the end date the monthly items are the renewed ones.
    CTavelinView::s_pfnDailyUpdate = m_pfnDailyUpdate;
    // The day before the contract end: the update must leave the rent alone.
    Clock::Freeze(At("2026-03-30 09:00"));
    onDisk.RunDailyUpdate(nullptr);
    EXPECT_EQ(50000, onDisk.m_res.m_arrMonthlyItems[0]->m_nAmount);
    Clock::Freeze(At("2026-04-01 09:00"));
    onDisk.RunDailyUpdate(nullptr);
    ASSERT_EQ(1, onDisk.m_res.m_arrMonthlyItems.GetSize());
    EXPECT_EQ(55000, onDisk.m_res.m_arrMonthlyItems[0]->m_nAmount);
    // The new items have moved into the monthly list, so none are left waiting. The end date moves
    // on by the contract period of 2年, from 31 March 2026 to 31 March 2028.
    EXPECT_EQ(0, onDisk.m_updating.m_arrItems.GetSize());
    EXPECT_TRUE(onDisk.m_dateEnd.IsSame(CDate(2028, 3, 31)));
}

} // namespace
