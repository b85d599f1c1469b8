// The building page "差引費用" and its deduction-item dialogs: the boxes read from and
// writing the item list, the two dialogs and what they store (the kind of a metered item
// kept), the rows of the grid, the water readings and cleaning months stored, and the
// operator right that guards all of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/TavelinApp.h"
#include "editors/BldMenu.h"
#include "editors/ComItem.h"
#include "editors/DeductPage.h"
#include "model/Building.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/rent_ids.h"
#include "tests/support/ProgramResources.h"

// Drives the deduction page inside the real building menu window and compares the building record
// before and after. A test prepares m_building, queues scripts for the dialogs it expects and
// calls Run, which opens the window, switches to the page, hands it to the test's script and
// checks that the script ended the window. Two kinds of change are told apart: edits of the item
// list reach the building at once, even if the window is then left by WM_CLOSE, while readings,
// charge and cleaning months are stored on leaving through IDOK. Scripts, answers and the operator
// right are global and must be set beforehand.
extern CTavelinApp theApp;

namespace {

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// Makes a heap item whose bare pointer goes into the building's list; ClearItems is what deletes
// it there. Nature is 1, the value the page's own boxes give their items, whereas an item added
// through the item dialog gets 0.
CItem* Item(LPCSTR name, int nAmount, BYTE nKind = 0) {
    CItem* p = new CItem(name);
    p->m_nAmount = nAmount;
    p->m_nKind = nKind;
    p->m_nNature = 1;
    return p;
}

// Keeps the list order, so one comparison catches a wrong order as well as a missing or an extra
// item.
std::vector<CString> Names(const CItemArray& items) {
    std::vector<CString> names;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        names.push_back(items[i]->m_strName);
    return names;
}

// Gives each test a building with three items. The tests that loop over cases call ClearItems,
// SetUp and TearDown by hand, because SetUp appends its items and a second call would otherwise
// leave six in the list.
class DeductPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        m_nRightsSaved = theApp.m_nRights;
        // Bit 0x1 alone is enough for every edit made on this page; the last test takes it away to
        // see the refusals.
        theApp.m_nRights = 0x1;
        theApp.m_nGridPoint = 12;
        m_building.m_res.m_strBuildingName = "メゾン青葉";
        // List index n is grid row n + 1, below the header: water is row 1, the plain cost row 2,
        // the parking fee of kind 5 row 3. The tests address rows by these numbers.
        m_building.m_arrItems.Add(Item("水道代", 0, CItem::kindWater));
        m_building.m_arrItems.Add(Item("共用部電気代", 2500));
        m_building.m_arrItems.Add(Item("駐車料金の管理手数料", 0, 5));
        // The meter goes back to 0 at 10000, so a present reading below the previous one is valid:
        // 10000 - 9990 + 15 gives a usage of 25.
        m_building.m_dWaterPrev = 9990;
        m_building.m_dWaterNow = 15;
        m_building.m_nWaterTotal = 123456;
        m_building.m_dateWaterRead = CDate(2026, 11, 30);
        // Two-digit months with a space between them. The month list counts from 0, so March and
        // September are its entries 2 and 8.
        m_building.m_res.m_strExtra15c = "03 09";
    }
    void TearDown() override {
        theApp.m_nRights = m_nRightsSaved;
        AfxGetResources().Clear();
        AfxResetUiState();
    }

    // The window's script is queued before DoModal, which runs it. The script has to end the
    // window itself, through Close or Cancel, and the IsEnded check holds it to that. A fatal
    // assertion in the lambda leaves only the lambda, so after a failed tab switch the test's
    // script is skipped.
    void Run(std::function<void(CBldMenu&, CMenuBldCommon&)> script) {
        CBldMenu dlg;
        dlg.m_pBuilding = &m_building;
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            auto& menu = static_cast<CBldMenu&>(d);
            ASSERT_TRUE(menu.m_pHost->m_tab.SelectByUser(4));
            // Leaving the basic page first may have told of a missing right: only this
            // page's own messages count.
            AfxGetScriptedMessageBox().ClearShown();
            auto* pPage = dynamic_cast<CMenuBldCommon*>(menu.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(menu, *pPage);
            EXPECT_TRUE(d.IsEnded());
        });
        dlg.DoModal();
        m_bChanged = dlg.m_bChanged;
    }
    // The array holds bare pointers, so the items are deleted before RemoveAll drops them.
    void ClearItems() {
        for (INT_PTR i = 0; i < m_building.m_arrItems.GetSize(); ++i)
            delete m_building.m_arrItems[i];
        m_building.m_arrItems.RemoveAll();
    }
    // Sends only the BN_CLICKED notification to the parent, which is enough for push buttons. A
    // check box would not change its state this way, so those go through Press.
    static void Click(CWnd& w, int nID) {
        w.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                      reinterpret_cast<LPARAM>(w.GetDlgItem(nID)->GetSafeHwnd()));
    }
    // Goes through the button's own Click, so a check box or radio button changes its state as
    // well as notifying its parent.
    static void Press(CWnd& w, int nID) { static_cast<CButton*>(w.GetDlgItem(nID))->Click(); }
    static CString Text(CWnd& w, int nID) {
        CString s;
        w.GetDlgItem(nID)->GetWindowText(s);
        return s;
    }
    // The way out that stores the typed fields.
    static void Close(CDialog& d) { Press(d, IDOK); }
    // The way out that drops the typed fields; list edits made before it stay.
    static void Cancel(CDialog& d) { d.SendMessage(WM_CLOSE); }
    // The page takes the row from the grid's m_nMouseRow, since a plain NMHDR carries none. It has
    // to be set before the notification is sent.
    static void DblClk(CMenuBldCommon& page, int nRow) {
        page.m_grid.m_nMouseRow = nRow;
        NMHDR nm{page.m_grid.GetSafeHwnd(), IDC_RENT_LIST, static_cast<UINT>(NM_DBLCLK)};
        page.SendMessage(WM_NOTIFY, IDC_RENT_LIST, reinterpret_cast<LPARAM>(&nm));
    }
    std::vector<CString> Shown() const {
        std::vector<CString> texts;
        for (const auto& s : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(s.text);
        return texts;
    }

    CBuilding m_building;
    int m_nRightsSaved = 0;
    // Starts at -1 so that the 0 the tests expect can only come from a window that has run.
    int m_bChanged = -1;
};

TEST_F(DeductPageTest, OpeningShowsTheBoxesOfTheListTheReadingsAndTheMonths) {
    Run([&](CBldMenu& d, CMenuBldCommon& page) {
        EXPECT_EQ(CString("家賃清算書に記載する項目を登録します"), d.m_guide.m_strText);
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_RENT_WATER));
        EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(IDC_RENT_ELECTRIC));
        EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(IDC_DEDUCT_WATER_FEE));
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_DEDUCT_PARKING_FEE))
            << "any name of 駐車…管理手数料";
        EXPECT_EQ(CString("9990"), Text(page, IDC_DEDUCT_READING_PREV));
        EXPECT_EQ(CString("15"), Text(page, IDC_DEDUCT_READING_NOW));
        EXPECT_EQ(CString("25"), Text(page, IDC_DEDUCT_USAGE)) << "the meter went round 10000";
        EXPECT_EQ(CString("123,456"), Text(page, IDC_DEDUCT_WATER_CHARGE));
        // Only the presence of a date is checked, which keeps the test independent of the field's
        // date format.
        EXPECT_FALSE(Text(page, IDC_DEDUCT_READING_DATE).IsEmpty());
        auto* pMonths = static_cast<CListBox*>(page.GetDlgItem(IDC_DEDUCT_CLEANING));
        ASSERT_EQ(12, pMonths->GetCount());
        CString entry;
        pMonths->GetText(0, entry);
        EXPECT_EQ(CString(" 1月"), entry);
        // GetSel answers with a negative value on an error, hence the test for greater than 0
        // rather than for nonzero.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(i == 2 || i == 8 ? 1 : 0, pMonths->GetSel(i) > 0 ? 1 : 0) << i;
        CItemGrid& g = page.m_grid;
        // The header, three items and a blank row at the end make five rows.
        ASSERT_EQ(3 + 2, g.m_nRows);
        EXPECT_EQ(CString("月額"), g.PeekItemCell(0, 0)->m_strText);
        EXPECT_EQ(ITEMGRID_HEADER, g.PeekItemCell(0, 3)->m_crBack);
        // The text colour follows the kind: the water item and the fee of kind 5 are grey, the
        // item of kind 0 is black.
        EXPECT_EQ(ITEMGRID_GREY, g.PeekItemCell(1, 0)->m_crText) << "metered";
        EXPECT_EQ(ITEMGRID_BLACK, g.PeekItemCell(2, 0)->m_crText);
        EXPECT_EQ(CString("2,500"), g.PeekItemCell(2, 1)->m_strText);
        EXPECT_EQ(ITEMGRID_GREY, g.PeekItemCell(3, 0)->m_crText) << "special fee";
        EXPECT_EQ(ITEMGRID_BLANK, g.PeekItemCell(4, 0)->m_crBack);
        // A new reading recomputes the usage when the field is left.
        page.GetDlgItem(IDC_DEDUCT_READING_NOW)->SetWindowText("10,012.5");
        // Setting the text does not move the focus, so the notification that triggers the new
        // calculation is sent by hand.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DEDUCT_READING_NOW, EN_KILLFOCUS),
                         reinterpret_cast<LPARAM>(page.GetDlgItem(IDC_DEDUCT_READING_NOW)->GetSafeHwnd()));
        EXPECT_EQ(CString("22.5"), Text(page, IDC_DEDUCT_USAGE));
        Cancel(d);
    });
    // The typed reading changed the usage on the screen, but leaving by WM_CLOSE stores nothing
    // and does not mark the record.
    EXPECT_EQ(0u, m_building.m_dwFlags & RECORD_MODIFIED);
}

TEST_F(DeductPageTest, TheBoxesAppendAndDeleteTheirItems) {
    // What each box presets in the item it makes: electricity and gas add tax, the two management
    // fee items do not, and only the water fee starts in fee mode 1 with a ratio of 5.
    struct Case {
        int nBox;
        const char* name;
        BYTE nKind;
        BOOL bAddTax;
        BYTE nFeeMode;
        double dRatio;
    } const cases[] = {
        {IDC_RENT_ELECTRIC, "電気代", 2, TRUE, 0, 0.0},
        {IDC_RENT_GAS, "ガス代", 3, TRUE, 0, 0.0},
        {IDC_DEDUCT_FEE_TAX, "管理手数料の消費税", 4, FALSE, 0, 0.0},
        {IDC_DEDUCT_WATER_FEE, "水道料金の管理手数料", 5, FALSE, 1, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearItems();
        SetUp();
        // SetUp does not touch the flags, so a RECORD_MODIFIED left by the case before would hide
        // a box that marks nothing.
        m_building.m_dwFlags = 0;
        INT_PTR nBefore = m_building.m_arrItems.GetSize();
        Run([&](CBldMenu& d, CMenuBldCommon& page) {
            Press(page, c.nBox);
            // The 3 is the new item plus the header and the blank row: with three items before,
            // the grid has six rows.
            EXPECT_EQ(static_cast<int>(nBefore) + 3, page.m_grid.m_nRows);
            Cancel(d);
        });
        // The item is there although the window was left by WM_CLOSE, because the box writes to
        // the building's list the moment it is pressed.
        ASSERT_EQ(nBefore + 1, m_building.m_arrItems.GetSize());
        const CItem& item = *m_building.m_arrItems[nBefore];
        EXPECT_EQ(CString(c.name), item.m_strName);
        EXPECT_EQ(c.nKind, item.m_nKind);
        EXPECT_EQ(c.bAddTax, item.m_bAddTax);
        EXPECT_EQ(1, item.m_nNature);
        EXPECT_EQ(c.nFeeMode, item.m_nFeeMode);
        EXPECT_DOUBLE_EQ(c.dRatio, item.m_dRatio);
        EXPECT_EQ(0, item.m_nAmount);
        EXPECT_EQ(RECORD_MODIFIED, m_building.m_dwFlags & RECORD_MODIFIED);
        EXPECT_EQ(0, m_bChanged) << "no change notice for the rooms";
        // Cleared again, the item goes.
        Run([&](CBldMenu& d, CMenuBldCommon& page) {
            // The page opens with this box ticked, as it finds the item the first run appended, so
            // the same press now clears it.
            Press(page, c.nBox);
            Cancel(d);
        });
        EXPECT_EQ(nBefore, m_building.m_arrItems.GetSize());
        TearDown();
    }
}

// The box is ticked by any similar parking fee name, but it makes and deletes only 駐車場料金の管理手数料.
// The item from SetUp lacks the 場, so it ticks the box without being the box's own.
TEST_F(DeductPageTest, ClearingTheParkingBoxDeletesOnlyTheItemItMakes) {
    Run([&](CBldMenu& d, CMenuBldCommon& page) {
        Press(page, IDC_DEDUCT_PARKING_FEE); // cleared: no item of the exact name
        Press(page, IDC_DEDUCT_PARKING_FEE); // set: a parking fee item exists already
        Cancel(d);
    });
    EXPECT_EQ((std::vector<CString>{"水道代", "共用部電気代", "駐車料金の管理手数料"}),
              Names(m_building.m_arrItems));
    // With both names in the list, one press must take the exact one and leave its neighbour.
    m_building.m_arrItems.Add(Item("駐車場料金の管理手数料", 0, 5));
    Run([&](CBldMenu& d, CMenuBldCommon& page) {
        Press(page, IDC_DEDUCT_PARKING_FEE);
        Cancel(d);
    });
    EXPECT_EQ((std::vector<CString>{"水道代", "共用部電気代", "駐車料金の管理手数料"}),
              Names(m_building.m_arrItems));
}

// The page finds the water item by its kind, so an edit that lost the kind would untick the water
// box and let a second water item be added.
TEST_F(DeductPageTest, AMeteredItemEditedInTheItemDialogKeepsItsKind) {
    // Queued before Run, because the item dialog opens from the double click while the window's
    // own script is still running.
    AfxGetDialogDriver().OnDialog(IDD_COM_ITEM, [](CDialog& d) {
        EXPECT_EQ(CString("水道代"), Text(d, IDC_COMITEM_NAME));
        EXPECT_FALSE(d.GetDlgItem(IDC_COMITEM_MOVE_IN)->IsWindowEnabled());
        // Full-width digits, a full-width comma and a trailing 円 are all accepted; this reads as
        // 1200.
        d.GetDlgItem(IDC_COMITEM_AMOUNT)->SetWindowText("１，２００円");
        d.GetDlgItem(IDC_COMITEM_MEMO)->SetWindowText("共用部");
        Press(d, IDOK);
    });
    Run([&](CBldMenu& d, CMenuBldCommon& page) {
        DblClk(page, 1);
        Close(d);
    });
    const CItem& item = *m_building.m_arrItems[0];
    EXPECT_EQ(CItem::kindWater, item.m_nKind);
    EXPECT_EQ(1200, item.m_nAmount);
    EXPECT_EQ(CString("共用部"), item.m_strMemo);
    EXPECT_EQ(1, item.m_nNature);
    // A second window reads its boxes afresh from the edited list.
    Run([&](CBldMenu& d, CMenuBldCommon& page) {
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_RENT_WATER)) << "still found by kind";
        Cancel(d);
    });
}

// The low digit of the kind is the count mode, 6 per room and 7 per rental; 0x80 adds the move-in
// month and 0x40 the move-out month. Per room with both months is 0x80 + 0x40 + 6 = 0xC6.
TEST_F(DeductPageTest, TheCountModesExcludeEachOtherAndStoreTheirKindAndMonthBits) {
    struct Case {
        const char* name;
        std::vector<int> clicks;
        BYTE nKind;
    } const cases[] = {
        {"per rental, also the move-out month",
         {IDC_COMITEM_PER_RENTAL, IDC_COMITEM_MOVE_OUT}, 0x47},
        {"per room, both months", {IDC_COMITEM_PER_ROOM, IDC_COMITEM_MOVE_IN, IDC_COMITEM_MOVE_OUT},
         0xC6},
        {"per room, then per rental", {IDC_COMITEM_PER_ROOM, IDC_COMITEM_PER_RENTAL}, 0x07},
        {"a month box without a mode is off", {IDC_COMITEM_PER_ROOM, IDC_COMITEM_MOVE_IN,
                                               IDC_COMITEM_PER_ROOM}, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearItems();
        SetUp();
        AfxGetDialogDriver().OnDialog(IDD_COM_ITEM, [&](CDialog& d) {
            d.GetDlgItem(IDC_COMITEM_NAME)->SetWindowText("浄水器レンタル");
            d.GetDlgItem(IDC_COMITEM_AMOUNT)->SetWindowText("1,000");
            // The order of the presses matters: per rental after per room replaces the mode, while
            // per room pressed twice ends with no mode, and the month ticked in between is dropped
            // with it, leaving kind 0.
            for (int id : c.clicks)
                Press(d, id);
            EXPECT_FALSE(d.IsDlgButtonChecked(IDC_COMITEM_PER_ROOM) &&
                         d.IsDlgButtonChecked(IDC_COMITEM_PER_RENTAL));
            Press(d, IDOK);
        });
        Run([&](CBldMenu& d, CMenuBldCommon& page) {
            Click(page, IDC_RENT_ADD);
            Cancel(d);
        });
        // The three items of SetUp and the new one, which goes to the end of the list at index 3.
        ASSERT_EQ(4, m_building.m_arrItems.GetSize());
        const CItem& item = *m_building.m_arrItems[3];
        EXPECT_EQ(c.nKind, item.m_nKind);
        EXPECT_EQ(1000, item.m_nAmount);
        EXPECT_EQ(0, item.m_nNature);
        TearDown();
    }
}

// An item of kind 5 is modified in a dialog of its own. Fee mode 1 uses the ratio and 0 the fixed
// fee, and only the field of the chosen mode is enabled.
TEST_F(DeductPageTest, ASpecialFeeItemOpensTheSpecialDialog) {
    m_building.m_arrItems[2]->m_nFeeMode = 1;
    m_building.m_arrItems[2]->m_dRatio = 5;
    AfxGetDialogDriver().OnDialog(IDD_COM_ITEM_SPECIAL, [](CDialog& d) {
        EXPECT_EQ(CString("駐車料金の管理手数料"), Text(d, IDC_COMITEM_NAME));
        EXPECT_EQ(CString("5"), Text(d, IDC_COMITEM_RATIO));
        EXPECT_FALSE(d.GetDlgItem(IDC_COMITEM_FIXED_FEE)->IsWindowEnabled());
        Press(d, IDC_COMITEM_FEE_FIXED);
        EXPECT_TRUE(d.GetDlgItem(IDC_COMITEM_FIXED_FEE)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_COMITEM_RATIO)->IsWindowEnabled());
        d.GetDlgItem(IDC_COMITEM_FIXED_FEE)->SetWindowText("３，０００");
        Press(d, IDOK);
    });
    Run([&](CBldMenu& d, CMenuBldCommon& page) {
        page.m_grid.m_nMouseRow = 3;
        Click(page, IDC_RENT_MODIFY);
        Cancel(d);
    });
    const CItem& item = *m_building.m_arrItems[2];
    EXPECT_EQ(5, item.m_nKind);
    EXPECT_EQ(0, item.m_nFeeMode);
    EXPECT_EQ(3000, item.m_nFixedFee);
    EXPECT_EQ(1, item.m_nNature);
    // No script is left over, so the special dialog did open and the expectations inside it ran.
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
}

TEST_F(DeductPageTest, RowsMoveAndDeleteOnlyFromItemRows) {
    // A single answer is enough, since only the delete on an item row asks a question.
    AfxGetScriptedMessageBox().Answer(IDYES);
    Run([&](CBldMenu& d, CMenuBldCommon& page) {
        // Plays a right click on a row: the command to pick is queued first, then the grid's
        // notification opens the menu. The picked command arrives as a posted message, so it takes
        // effect only in PumpPosted.
        auto pick = [&](int nRow, UINT nCommand) {
            page.m_grid.m_nMouseRow = nRow;
            AfxGetPopupMenuDriver().Choose(nCommand);
            page.SendMessage(WM_COMMAND, FLXGRID_CMD_RCLICK, 0);
            d.PumpPosted();
        };
        pick(4, IDC_RENT_UP);   // the trailing blank row: not offered
        pick(1, IDC_RENT_UP);   // the first item: not offered
        pick(3, IDC_RENT_DOWN); // the last item
        // The three picks so far left the list as it was; a move that changed nothing must not
        // mark the record either.
        EXPECT_EQ(0u, m_building.m_dwFlags & RECORD_MODIFIED);
        // Swaps rows 1 and 2, so the electricity cost comes first and water second. The parking
        // fee stays on row 3, where the second delete finds it.
        pick(2, IDC_RENT_UP);
        page.m_grid.m_nMouseRow = 4;
        Click(page, IDC_RENT_DELETE);
        page.m_grid.m_nMouseRow = 3;
        Click(page, IDC_RENT_DELETE);
        Cancel(d);
    });
    EXPECT_EQ((std::vector<CString>{"共用部電気代", "水道代"}), Names(m_building.m_arrItems));
    // Two deletes but one question: the one on the blank row 4 is ignored without asking.
    EXPECT_EQ(std::vector<CString>{"駐車料金の管理手数料を削除してもよろしいですか"}, Shown());
    const auto& menus = AfxGetPopupMenuDriver().GetShown();
    // One menu for each of the four picks; the deletes were sent as plain commands and open none.
    ASSERT_EQ(4u, menus.size());
    auto texts = [&](size_t n) {
        std::vector<CString> t;
        for (const auto& item : menus[n].items)
            t.push_back(item.strText);
        return t;
    };
    EXPECT_EQ((std::vector<CString>{"修正/詳細...", "追加...", "削除", "", "上へ"}), texts(0));
    // The second menu belongs to the pick on row 1: the first item can only move down, so 上へ is
    // absent.
    EXPECT_EQ((std::vector<CString>{"修正/詳細...", "追加...", "削除", "", "下へ"}), texts(1));
}

TEST_F(DeductPageTest, StoringTakesTheReadingsTheChargeAndTheMonths) {
    struct Case {
        std::vector<int> months; // clicked to toggle
        const char* stored;
    } const cases[] = {{{}, "03 09"}, {{2, 8}, ""}, {{0, 2, 11}, "01 09 12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ClearItems();
        SetUp();
        m_building.m_dwFlags = 0;
        // The building lives through all the cases and the box below is toggled, so a flag left at
        // 1 would be cleared by the press instead of set.
        m_building.m_res.m_nFlag13h = 0;
        Run([&](CBldMenu& d, CMenuBldCommon& page) {
            auto* pMonths = static_cast<CListBox*>(page.GetDlgItem(IDC_DEDUCT_CLEANING));
            for (int i : c.months)
                pMonths->SetSel(i, pMonths->GetSel(i) <= 0);
            page.GetDlgItem(IDC_DEDUCT_READING_DATE)->SetWindowText("2026/12/10");
            // Full-width input is taken here as well: １５ is stored as 15 and the charge １２，３４５円 as
            // 12345. The 42.25 shows that a reading keeps its fraction.
            page.GetDlgItem(IDC_DEDUCT_READING_PREV)->SetWindowText("１５");
            page.GetDlgItem(IDC_DEDUCT_READING_NOW)->SetWindowText("42.25");
            page.GetDlgItem(IDC_DEDUCT_WATER_CHARGE)->SetWindowText("１２，３４５円");
            Press(page, IDC_DEDUCT_WATER_ADJUST);
            Close(d);
        });
        EXPECT_EQ(CString(c.stored), m_building.m_res.m_strExtra15c);
        EXPECT_EQ(CDate(2026, 12, 10).GetDayNumber(), m_building.m_dateWaterRead.GetDayNumber());
        EXPECT_DOUBLE_EQ(15, m_building.m_dWaterPrev);
        EXPECT_DOUBLE_EQ(42.25, m_building.m_dWaterNow);
        EXPECT_EQ(12345, m_building.m_nWaterTotal);
        EXPECT_TRUE(m_building.m_res.m_nFlag13h);
        EXPECT_EQ(RECORD_MODIFIED, m_building.m_dwFlags & RECORD_MODIFIED);
        // The record is marked as modified, yet the window reports no change to its caller; the
        // two signals are separate.
        EXPECT_EQ(0, m_bChanged);
        TearDown();
    }
}

TEST_F(DeductPageTest, WithoutTheRightItsButtonsAreRefusedAndNothingIsStored) {
    // Taken away after SetUp has granted it and before the page opens.
    theApp.m_nRights = 0;
    Run([&](CBldMenu& d, CMenuBldCommon& page) {
        page.m_grid.m_nMouseRow = 1;
        // These five commands, the double click and the two boxes make the eight refusals counted
        // below.
        for (int id : {IDC_RENT_MODIFY, IDC_RENT_ADD, IDC_RENT_DELETE, IDC_RENT_UP, IDC_RENT_DOWN})
            Click(page, id);
        DblClk(page, 2);
        Press(page, IDC_RENT_WATER);
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_RENT_WATER)) << "the box springs back";
        Press(page, IDC_DEDUCT_FEE_TAX);
        EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(IDC_DEDUCT_FEE_TAX));
        // The typed charge and the OK after it add no message of their own; the page is simply not
        // stored.
        page.GetDlgItem(IDC_DEDUCT_WATER_CHARGE)->SetWindowText("1");
        Close(d);
    });
    EXPECT_EQ(std::vector<CString>(8, "操作許可がありません"), Shown());
    EXPECT_EQ((std::vector<CString>{"水道代", "共用部電気代", "駐車料金の管理手数料"}),
              Names(m_building.m_arrItems));
    EXPECT_EQ(123456, m_building.m_nWaterTotal);
    EXPECT_EQ(0u, m_building.m_dwFlags & RECORD_MODIFIED);
}

} // namespace
