// The room page "賃料・条件" in the room processing window: the grid of the three item lists
// (its rows, texts and colours, and which item a row stands for), the list commands with the
// editor, the metered items, the parking item, the rights and the store routine with its
// change bits.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "editors/RentPage.h"
#include "model/Cust.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/item_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/rent_ids.h"
#include "tests/support/ProgramResources.h"

extern CTavelinApp theApp;

namespace {

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// The item is allocated here and belongs to the array it is added to. The arrays hold plain
// pointers, which is why Clear deletes the items one by one.
CItem* Item(LPCSTR name, int nAmount, BOOL bTax = FALSE, BYTE nKind = 0) {
    CItem* p = new CItem(name);
    p->m_nAmount = nAmount;
    p->m_bAddTax = bTax;
    p->m_nKind = nKind;
    return p;
}

// Deletes the items before emptying the array, since removing the pointers first would lose the
// only way to reach them.
void Clear(CItemArray& items) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        delete items[i];
    items.RemoveAll();
}

std::vector<CString> Names(const CItemArray& items) {
    std::vector<CString> names;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        names.push_back(items[i]->m_strName);
    return names;
}

const DWORD kChangeFlags = RECORD_MODIFIED | CCust::EDIT;

// Runs the real room window on a customer held by the fixture. The tables below call SetUp and
// TearDown for each case, on top of the calls GoogleTest makes, so SetUp has to produce the same
// state on an object already used.
class RentPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        m_nRightsSaved = theApp.m_nRights;
        theApp.m_nRights = 0x1;
        theApp.m_nGridPoint = 12;
        CRes& res = m_cust.m_res;
        res.m_strBuildingName = "メゾン青葉";
        res.m_strAddress = "札幌市北区北一条1-1";
        res.m_strRoomNo = "101";
        // Needed because SetUp can run several times on the same customer. Without the clearing,
        // each further case would find the items of the previous one in front of its own.
        Clear(res.m_arrMonthlyItems);
        Clear(res.m_arrMoveInItems);
        Clear(res.m_arrRenewalItems);
        // Three monthly, three move-in and one renewal item. The grid rows used in the tests
        // follow from this: header 0, items 1 to 3, blank 4, header 5, items 6 to 8, blank 9,
        // header 10, item 11, blank 12.
        res.m_arrMonthlyItems.Add(Item("賃貸料", 50000));
        res.m_arrMonthlyItems.Add(Item("共益費", 3000));
        res.m_arrMonthlyItems.Add(Item("水道代", 0, FALSE, CItem::kindWater));
        res.m_arrMoveInItems.Add(Item("敷金", 100000));
        res.m_arrMoveInItems.Add(Item("礼金", 50000));
        res.m_arrMoveInItems.Add(Item("仲介手数料", 55000, TRUE));
        res.m_arrRenewalItems.Add(Item("更新料", 50000));
        // The box and the meter mode match the water item above, so that opening and storing
        // without an edit finds no difference. With mode 1 the store routine would raise it to 2
        // and report a change.
        res.m_bWaterItem = TRUE;
        res.m_nWaterMode = 2;
        m_cust.m_owner.m_strName = "青葉一郎";
        m_cust.m_dwFlags = 1u << 24;
        m_cust.m_dwChangeBits = 0;
    }
    void TearDown() override {
        theApp.m_nRights = m_nRightsSaved;
        AfxGetResources().Clear();
        AfxResetUiState();
    }

    // Opens the room window on the rent page; the script plays the user and closes it.
    void Run(std::function<void(CDlgMenu&, CMenuResAttribute&)> script) {
        CDlgMenu dlg;
        dlg.m_pCust = &m_cust;
        dlg.m_bStartGiven = TRUE;
        dlg.m_nStartCategory = CDlgMenu::CAT_PROPERTY;
        dlg.m_nStartTab = 1;
        AfxGetDialogDriver().OnDialog(IDD_DLG_MENU, [&](CDialog& d) {
            auto& menu = static_cast<CDlgMenu&>(d);
            ASSERT_NE(nullptr, menu.m_pHost);
            auto* pPage = dynamic_cast<CMenuResAttribute*>(menu.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(menu, *pPage);
            EXPECT_TRUE(d.IsEnded()) << "the script closes the window itself";
        });
        dlg.DoModal();
    }
    // Sends the click notice straight to the page, bypassing the button. That suits plain
    // commands; the tests press check boxes through CButton::Click, because those must change
    // their state as well.
    static void Click(CWnd& w, int nID) {
        w.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                      reinterpret_cast<LPARAM>(w.GetDlgItem(nID)->GetSafeHwnd()));
    }
    static void Close(CDialog& d) { static_cast<CButton*>(d.GetDlgItem(IDOK))->Click(); }
    // Closing this way skips the store routine, whereas Close runs it. List commands act on the
    // customer's items at once, so their effect is there after Cancel too.
    static void Cancel(CDialog& d) { d.SendMessage(WM_CLOSE); }
    // The page learns the row from the grid's mouse row, not from the notification. That member is
    // set first, in place of a real mouse position.
    static void DblClk(CMenuResAttribute& page, int nRow) {
        page.m_grid.m_nMouseRow = nRow;
        NMHDR nm{page.m_grid.GetSafeHwnd(), IDC_RENT_LIST, static_cast<UINT>(NM_DBLCLK)};
        page.SendMessage(WM_NOTIFY, IDC_RENT_LIST, reinterpret_cast<LPARAM>(&nm));
    }
    static CString Cell(CItemGrid& grid, int nRow, int nCol) {
        const CFlxCellItem* p = grid.PeekItemCell(nRow, nCol);
        // A cell that does not exist gets a text of its own, so it cannot be mistaken for an empty
        // cell.
        return p ? p->m_strText : CString("<none>");
    }
    // The editor once: types a name and an amount, then OK.
    static void AnswerEditor(LPCSTR shownName, LPCSTR name, LPCSTR amount) {
        // The script copies the three pointers, not the texts. They must stay valid until the
        // editor opens, which string literals do.
        AfxGetDialogDriver().OnDialog(IDD_ITEM_DETAIL, [=](CDialog& d) {
            CString shown;
            d.GetDlgItem(IDC_ITEM_NAME)->GetWindowText(shown);
            EXPECT_EQ(CString(shownName), shown);
            d.GetDlgItem(IDC_ITEM_NAME)->SetWindowText(name);
            d.GetDlgItem(IDC_ITEM_AMOUNT)->SetWindowText(amount);
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
    }
    std::vector<CString> Shown() const {
        std::vector<CString> texts;
        for (const auto& s : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(s.text);
        return texts;
    }

    CCust m_cust;
    int m_nRightsSaved = 0;
};

// ---- the row-to-item map and the grid's look --------------------------------------------------

TEST(ItemRowMap, EveryRowOfTheThreeSectionsMapsToItsItemItsBlankRowOrNothing) {
    // Sections of 2, 3 and 1 items. Every section has a header row, its items and one blank row,
    // so the total is 2 + 3 + 1 items plus 3 headers plus 3 blanks, that is 12 rows numbered 0 to
    // 11.
    const int sizes[3] = {2, 3, 1};
    struct Case {
        int nRow;
        ITEM_ROW::Kind nKind;
        int nList;
        int nIndex;
    } const cases[] = {
        {-1, ITEM_ROW::none, -1, -1}, {0, ITEM_ROW::none, -1, -1},  // header
        {1, ITEM_ROW::item, 0, 0},    {2, ITEM_ROW::item, 0, 1},    // monthly
        {3, ITEM_ROW::blank, 0, 2},   {4, ITEM_ROW::none, -1, -1},  // blank, 入居時
        {5, ITEM_ROW::item, 1, 0},    {7, ITEM_ROW::item, 1, 2},    // move-in
        {8, ITEM_ROW::blank, 1, 3},   {9, ITEM_ROW::none, -1, -1},  // blank, 更新時
        {10, ITEM_ROW::item, 2, 0},   {11, ITEM_ROW::blank, 2, 1},  // renewal, last blank
        {12, ITEM_ROW::none, -1, -1}, {99, ITEM_ROW::none, -1, -1}, // past the grid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nRow);
        const ITEM_ROW row = MapItemRow(c.nRow, sizes);
        EXPECT_EQ(c.nKind, row.nKind);
        // List and index are compared for item and blank rows alone; for the other rows the kind
        // says everything.
        if (c.nKind != ITEM_ROW::none) {
            EXPECT_EQ(c.nList, row.nList);
            EXPECT_EQ(c.nIndex, row.nIndex);
        }
    }
    EXPECT_EQ(12, ItemGridRows(sizes));
    // Empty sections keep their header and blank row. Rows 0, 2 and 4 are headers, 1, 3 and 5 are
    // blank, which gives 6 rows and a way to add to every list.
    const int empty[3] = {0, 0, 0};
    EXPECT_EQ(ITEM_ROW::blank, MapItemRow(1, empty).nKind);
    EXPECT_EQ(ITEM_ROW::none, MapItemRow(2, empty).nKind);
    EXPECT_EQ(ITEM_ROW::blank, MapItemRow(3, empty).nKind);
    EXPECT_EQ(ITEM_ROW::blank, MapItemRow(5, empty).nKind);
    EXPECT_EQ(6, ItemGridRows(empty));
}

TEST_F(RentPageTest, OpeningFillsTheGridInSectionsWithTheirColoursAndTheConditions) {
    m_cust.m_res.m_nPets = 2;
    m_cust.m_res.m_strMainConditions = "小型犬1匹まで";
    m_cust.m_res.m_bMonthly = TRUE;
    m_cust.m_res.m_strMinPeriod = "3か月";
    m_cust.m_res.m_nInstruments = TRUE;
    m_cust.m_res.m_strInsurance = "火災保険";
    Run([&](CDlgMenu& d, CMenuResAttribute& page) {
        EXPECT_EQ(CString("家賃等の設定を行います"), d.m_guide.m_strText);
        CItemGrid& g = page.m_grid;
        ASSERT_EQ(3 + 3 + 1 + 6, g.m_nRows);
        const struct {
            int nRow;
            const char* texts[4];
            COLORREF crBack;
            COLORREF crText;
        } rows[] = {
            {0, {"月額", "金額（円）", "消費税", "備考"}, 0x00FF00, 0},
            {1, {"賃貸料", "50,000", "×", ""}, 0xF0FFFF, 0},
            {3, {"水道代", "0", "×", ""}, 0xF0FFFF, 0x808080},
            {4, {"", "", "", ""}, 0xFFFFFF, 0},
            {5, {"入居時", "金額（円）", "消費税", "備考"}, 0x00FF00, 0},
            {8, {"仲介手数料", "55,000", "◎", ""}, 0xF0FFFF, 0},
            {10, {"更新時", "金額（円）", "消費税", "備考"}, 0x00FF00, 0},
            {11, {"更新料", "50,000", "×", ""}, 0xF0FFFF, 0},
            {12, {"", "", "", ""}, 0xFFFFFF, 0},
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(r.nRow);
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(CString(r.texts[c]), Cell(g, r.nRow, c));
                EXPECT_EQ(r.crBack, g.PeekItemCell(r.nRow, c)->m_crBack);
                EXPECT_EQ(r.crText, g.PeekItemCell(r.nRow, c)->m_crText);
            }
        }
        EXPECT_EQ(7, g.PeekItemCell(1, 1)->m_nAlign) << "amounts stand right";
        EXPECT_EQ(4, g.PeekItemCell(1, 2)->m_nAlign);
        EXPECT_EQ(1, g.PeekItemCell(1, 0)->m_nAlign);
        EXPECT_EQ(ITEMGRID_GREY, g.GetBkColor());
        auto* pPets = static_cast<CComboBox*>(page.GetDlgItem(IDC_RENT_PETS));
        // The stored value serves as the index into the box: 0 is 未定, 1 is 不可, and the 2 set above
        // selects the third entry. Changing the order of the entries would change the meaning of
        // stored rooms.
        ASSERT_EQ(4, pPets->GetCount());
        CString first;
        pPets->GetLBText(0, first);
        EXPECT_EQ(CString("未定"), first);
        EXPECT_EQ(2, pPets->GetCurSel());
        EXPECT_TRUE(page.GetDlgItem(IDC_RENT_MAIN_CONDITIONS)->IsWindowEnabled());
        EXPECT_TRUE(page.GetDlgItem(IDC_RENT_DOUBLE_TYPE)->IsWindowEnabled());
        EXPECT_TRUE(page.GetDlgItem(IDC_RENT_MIN_PERIOD)->IsWindowEnabled());
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_RENT_WATER));
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_RENT_INSTRUMENTS));
        CString insurance;
        page.GetDlgItem(IDC_RENT_INSURANCE)->GetWindowText(insurance);
        EXPECT_EQ(CString("火災保険"), insurance);
        // The pet list closing on "不可" turns the conditions off; monthly off the period.
        pPets->SetCurSel(1);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RENT_PETS, CBN_CLOSEUP),
                         reinterpret_cast<LPARAM>(pPets->GetSafeHwnd()));
        EXPECT_FALSE(page.GetDlgItem(IDC_RENT_MAIN_CONDITIONS)->IsWindowEnabled());
        static_cast<CButton*>(page.GetDlgItem(IDC_RENT_MONTHLY))->Click();
        EXPECT_FALSE(page.GetDlgItem(IDC_RENT_DOUBLE_TYPE)->IsWindowEnabled());
        EXPECT_FALSE(page.GetDlgItem(IDC_RENT_MIN_PERIOD)->IsWindowEnabled());
        Cancel(d);
    });
    EXPECT_EQ(0u, m_cust.m_dwFlags & kChangeFlags) << "opening changes nothing";
}

// A parking room without a suitable item gets one when the page opens. 駐車代 and 駐車場料金 both count as
// present, while 駐車 alone does not, so an item is added next to it.
TEST_F(RentPageTest, AParkingRoomGetsItsParkingItemUnlessAParkingNameIsThere) {
    struct Case {
        const char* existing; // a monthly item's name, or null
        bool bAdded;
    } const cases[] = {{nullptr, true}, {"駐車代", false}, {"駐車場料金", false}, {"駐車", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing ? c.existing : "none");
        SetUp();
        m_cust.m_res.m_bParking = TRUE;
        m_cust.m_res.m_nParkingFee = 8000;
        if (c.existing)
            m_cust.m_res.m_arrMonthlyItems.Add(Item(c.existing, 7000));
        // Counted before the window opens. An added item goes to the end, so this count is also
        // its index: 3 without an existing item, 4 with 駐車.
        const INT_PTR nBefore = m_cust.m_res.m_arrMonthlyItems.GetSize();
        // Closes with OK, so the store routine runs too. The flag checks below therefore cover it
        // as well as the opening of the page.
        Run([](CDlgMenu& d, CMenuResAttribute&) { Close(d); });
        const CItemArray& monthly = m_cust.m_res.m_arrMonthlyItems;
        ASSERT_EQ(nBefore + (c.bAdded ? 1 : 0), monthly.GetSize());
        if (c.bAdded) {
            EXPECT_EQ(CString("駐車場"), monthly[nBefore]->m_strName);
            EXPECT_EQ(8000, monthly[nBefore]->m_nAmount);
            EXPECT_EQ(0, monthly[nBefore]->m_nKind);
        }
        EXPECT_EQ(0u, m_cust.m_dwFlags & kChangeFlags) << "the parking item is no change";
        EXPECT_EQ(0u, m_cust.m_dwChangeBits);
        TearDown();
    }
}

TEST_F(RentPageTest, ModifyingAnItemTakesTypedAmountsAndSetsTheChangeBits) {
    // The rows stand for one item in each list: 1 is the first monthly item, 7 the second move-in
    // item, 11 the renewal item. The row number alone has to lead the editor to the right list.
    struct Case {
        int nRow;
        const char* shown;
        const char* amount;
        int nExpected;
    } const cases[] = {
        {1, "賃貸料", "１２０，０００円", 120000},
        {7, "礼金", "60,000", 60000},
        {11, "更新料", "８万", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        SetUp();
        AnswerEditor(c.shown, c.shown, c.amount);
        CString cell;
        Run([&](CDlgMenu& d, CMenuResAttribute& page) {
            DblClk(page, c.nRow);
            // Read while the window is open, as the page and its grid are gone after Run returns.
            cell = Cell(page.m_grid, c.nRow, 1);
            // Leaves without storing, which shows that the change flags come from the editing
            // command itself.
            Cancel(d);
        });
        EXPECT_EQ(CString(FormatMoney(c.nExpected)), cell) << "the grid is refilled";
        EXPECT_EQ(kChangeFlags, m_cust.m_dwFlags & kChangeFlags);
        EXPECT_EQ(0x22222u, m_cust.m_dwChangeBits);
        EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
        TearDown();
    }
    const CRes& res = m_cust.m_res;
    EXPECT_EQ(3, res.m_arrMonthlyItems.GetSize());
}

TEST_F(RentPageTest, ABlankRowAddsToItsSectionAndHeaderRowsDoNothing) {
    // A single answer is queued for four double clicks. Had one of the first three opened the
    // editor, it would have used up the answer, and the item would be missing from the move-in
    // list or in the wrong place.
    AnswerEditor("", "鍵交換費", "１５，０００");
    Run([&](CDlgMenu& d, CMenuResAttribute& page) {
        DblClk(page, 0);  // the header
        DblClk(page, 5);  // 入居時
        DblClk(page, 13); // past the grid
        EXPECT_EQ(0, m_cust.m_res.m_arrMoveInItems.GetSize() - 3);
        // Row 9 is the blank row of the second section, so the new item is appended as index 3
        // behind the three existing ones.
        DblClk(page, 9); // the blank row under the move-in items
        Close(d);
    });
    const CItemArray& moveIn = m_cust.m_res.m_arrMoveInItems;
    ASSERT_EQ(4, moveIn.GetSize());
    EXPECT_EQ(CString("鍵交換費"), moveIn[3]->m_strName);
    EXPECT_EQ(15000, moveIn[3]->m_nAmount);
    EXPECT_EQ(0, moveIn[3]->m_nKind);
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
}

TEST_F(RentPageTest, AddingGoesToTheChosenListAndTheHundredAndFirstRenewalItemIsRefused) {
    CItemArray& renewal = m_cust.m_res.m_arrRenewalItems;
    // The fixture brings one renewal item and the loop adds 98, from 1 to 98, which makes 99. One
    // more fits under the limit of 100.
    for (int i = 1; i < CRes::kMaxRenewalItems - 1; ++i)
        renewal.Add(Item("更新事務手数料", i));
    ASSERT_EQ(99, renewal.GetSize());
    auto choose = [](int nList) {
        // The list number is captured by value, because the script runs long after this helper has
        // returned.
        AfxGetDialogDriver().OnDialog(IDD_ITEM_KIND, [nList](CDialog& d) {
            const int ids[] = {IDC_ITEM_KIND_MONTHLY, IDC_ITEM_KIND_MOVE_IN, IDC_ITEM_KIND_RENEWAL};
            static_cast<CButton*>(d.GetDlgItem(ids[nList]))->Click();
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
    };
    choose(2);
    AnswerEditor("", "保証更新料", "10,000");
    // The refused round needs an editor answer as well: the limit is checked after the editor was
    // confirmed. Otherwise this answer would be left for the third round and the monthly item
    // would get the wrong amount.
    choose(2);
    AnswerEditor("", "余分な項目", "1");
    choose(0);
    AnswerEditor("", "インターネット", "2,200");
    Run([&](CDlgMenu& d, CMenuResAttribute& page) {
        Click(page, IDC_RENT_ADD);
        EXPECT_EQ(100, renewal.GetSize());
        // Resets what the accepted item left behind, so that the next check measures the refused
        // one alone.
        m_cust.m_dwFlags &= ~kChangeFlags;
        m_cust.m_dwChangeBits = 0;
        Click(page, IDC_RENT_ADD);
        EXPECT_EQ(100, renewal.GetSize()) << "the 101st is refused";
        EXPECT_EQ(0u, m_cust.m_dwFlags & kChangeFlags) << "a refused item is no change";
        // The limit concerns the renewal list. An item for the monthly list still goes through
        // right after the refusal, and it sets the change bits again.
        Click(page, IDC_RENT_ADD);
        Cancel(d);
    });
    EXPECT_EQ(CString("保証更新料"), renewal[99]->m_strName);
    EXPECT_EQ(std::vector<CString>{"更新時の請求項目は100件までしか登録できません。"}, Shown());
    ASSERT_EQ(4, m_cust.m_res.m_arrMonthlyItems.GetSize());
    EXPECT_EQ(2200, m_cust.m_res.m_arrMonthlyItems[3]->m_nAmount);
    EXPECT_EQ(0x22222u, m_cust.m_dwChangeBits);
}

TEST_F(RentPageTest, DeletingAsksWithTheNameAndOnlyItemRowsAreDeleted) {
    // Answers are used in the order queued, no and then yes. The rows tried first must not ask
    // anything, or they would take these answers away from the two real questions.
    AfxGetScriptedMessageBox().Answer(IDNO);
    AfxGetScriptedMessageBox().Answer(IDYES);
    Run([&](CDlgMenu& d, CMenuResAttribute& page) {
        for (int nRow : {0, 4, 5, 9, 10, 12}) {
            page.m_grid.m_nMouseRow = nRow;
            Click(page, IDC_RENT_DELETE);
        }
        EXPECT_TRUE(Shown().empty()) << "header, section and blank rows ask nothing";
        // Row 7 is 礼金, the second move-in item. The mouse row stays as it is for the second click,
        // so both questions name the same item and the second one deletes it.
        page.m_grid.m_nMouseRow = 7;
        Click(page, IDC_RENT_DELETE);
        EXPECT_EQ(0u, m_cust.m_dwFlags & kChangeFlags) << "answered no";
        Click(page, IDC_RENT_DELETE);
        Cancel(d);
    });
    EXPECT_EQ((std::vector<CString>{"礼金を削除してもよろしいですか", "礼金を削除してもよろしいですか"}),
              Shown());
    EXPECT_EQ((std::vector<CString>{"敷金", "仲介手数料"}), Names(m_cust.m_res.m_arrMoveInItems));
    EXPECT_EQ(kChangeFlags, m_cust.m_dwFlags & kChangeFlags);
}

TEST_F(RentPageTest, ItemsMoveWithinTheirSectionFromTheContextMenu) {
    Run([&](CDlgMenu& d, CMenuResAttribute& page) {
        // Plays a right click on a row. The menu choice is set beforehand because the menu opens
        // while the message is handled, and the posted messages are run afterwards so that the
        // command has finished before the next pick.
        auto pick = [&](int nRow, UINT nCommand) {
            page.m_grid.m_nMouseRow = nRow;
            AfxGetPopupMenuDriver().Choose(nCommand);
            page.SendMessage(WM_COMMAND, FLXGRID_CMD_RCLICK, 0);
            d.PumpPosted();
        };
        // Three moves that would leave a section. The first item cannot go up, nor the last one
        // down; in particular row 3 must not slip into the move-in list below it.
        pick(1, IDC_RENT_UP);    // the first monthly item
        pick(11, IDC_RENT_DOWN); // the last renewal item
        pick(3, IDC_RENT_DOWN);  // the last monthly item
        EXPECT_EQ(0u, m_cust.m_dwFlags & kChangeFlags) << "nothing moved yet";
        // Row 8 changes places with row 7, so the fee ends up between 敷金 and 礼金. The next pick
        // swaps the first two monthly items in the same way.
        pick(8, IDC_RENT_UP); // 仲介手数料 above 礼金
        pick(1, IDC_RENT_DOWN);
        Cancel(d);
    });
    EXPECT_EQ((std::vector<CString>{"共益費", "賃貸料", "水道代"}),
              Names(m_cust.m_res.m_arrMonthlyItems));
    EXPECT_EQ((std::vector<CString>{"敷金", "仲介手数料", "礼金"}),
              Names(m_cust.m_res.m_arrMoveInItems));
    EXPECT_EQ(kChangeFlags, m_cust.m_dwFlags & kChangeFlags);
    const auto& menus = AfxGetPopupMenuDriver().GetShown();
    ASSERT_FALSE(menus.empty());
    // The empty text in the expected list is the separator between the editing commands and the
    // two moves.
    std::vector<CString> texts;
    for (const auto& item : menus[0].items)
        texts.push_back(item.strText);
    EXPECT_EQ((std::vector<CString>{"修正...", "追加...", "削除...", "", "上へ...", "下へ..."}),
              texts);
}

// Clicking a meter box edits the monthly list at once, depending on the meter mode of the room.
// Clearing water removes the item with mode 1 but keeps it with mode 2; setting electricity or gas
// appends an item whose memo depends on the mode.
TEST_F(RentPageTest, TheMeteredBoxesAddAndRemoveTheirItemsByTheMeterKinds) {
    struct Case {
        const char* name;
        int nBox;
        short nMeter;
        std::vector<CString> monthly; // after the click
        const char* message;
    } const cases[] = {
        {"water off, own meter", IDC_RENT_WATER, 1, {"賃貸料", "共益費"}, nullptr},
        {"water off, sub-meter keeps it", IDC_RENT_WATER, 2, {"賃貸料", "共益費", "水道代"}, nullptr},
        {"electricity on, allocated", IDC_RENT_ELECTRIC, 3, {"賃貸料", "共益費", "水道代", "電気代"}, nullptr},
        {"gas on", IDC_RENT_GAS, 0, {"賃貸料", "共益費", "水道代", "ガス代"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // All three meters get the same mode, so a case needs one number and the clicked box
        // decides which of them is used.
        m_cust.m_res.m_nWaterMode = c.nMeter;
        m_cust.m_res.m_nElecMode = c.nMeter;
        m_cust.m_res.m_nGasMode = c.nMeter;
        Run([&](CDlgMenu& d, CMenuResAttribute& page) {
            static_cast<CButton*>(page.GetDlgItem(c.nBox))->Click();
            // The item list has already changed, yet no change flag is set. The flags for the
            // boxes are raised by the store routine, which Cancel does not run.
            Cancel(d);
        });
        const CItemArray& monthly = m_cust.m_res.m_arrMonthlyItems;
        EXPECT_EQ(c.monthly, Names(monthly));
        if (c.nBox == IDC_RENT_ELECTRIC) {
            EXPECT_EQ(CItem::kindElectricity, monthly[3]->m_nKind);
            EXPECT_EQ(CString("各戸に割当"), monthly[3]->m_strMemo);
        }
        if (c.nBox == IDC_RENT_GAS) {
            EXPECT_EQ(CString("使用量に応じて徴収"), monthly[3]->m_strMemo);
        }
        EXPECT_EQ(0u, m_cust.m_dwFlags & kChangeFlags) << "the store routine sees the box";
        TearDown();
    }

    // Clearing electricity on an allocated meter deletes the item and asks for a meter of its
    // own.
    SetUp();
    // The item, the box and the mode must fit together here. The box then starts out checked, and
    // the click clears it.
    m_cust.m_res.m_arrMonthlyItems.Add(Item("電気代", 0, FALSE, CItem::kindElectricity));
    m_cust.m_res.m_bElecItem = TRUE;
    m_cust.m_res.m_nElecMode = 3;
    Run([&](CDlgMenu& d, CMenuResAttribute& page) {
        static_cast<CButton*>(page.GetDlgItem(IDC_RENT_ELECTRIC))->Click();
        Close(d);
    });
    EXPECT_EQ((std::vector<CString>{"賃貸料", "共益費", "水道代"}),
              Names(m_cust.m_res.m_arrMonthlyItems));
    EXPECT_EQ(std::vector<CString>{"物件情報の電気メーターを専用に変更してください。"}, Shown());
    EXPECT_FALSE(m_cust.m_res.m_bElecItem);
    EXPECT_EQ(kChangeFlags, m_cust.m_dwFlags & kChangeFlags);
}

TEST_F(RentPageTest, WithoutTheRightTheCommandsAreRefusedAndNothingIsStored) {
    // Set after SetUp, which grants the right, and before the window opens.
    theApp.m_nRights = 0;
    Run([&](CDlgMenu& d, CMenuResAttribute& page) {
        page.m_grid.m_nMouseRow = 1;
        for (int id : {IDC_RENT_MODIFY, IDC_RENT_ADD, IDC_RENT_DELETE})
            Click(page, id);
        DblClk(page, 1);
        static_cast<CButton*>(page.GetDlgItem(IDC_RENT_GAS))->Click();
        static_cast<CButton*>(page.GetDlgItem(IDC_RENT_WOMEN_ONLY))->Click();
        page.GetDlgItem(IDC_RENT_OTHER_CONDITIONS)->SetWindowText("角部屋");
        Close(d);
    });
    // Five refusals: modify, add, delete, the double click and the gas box. The box for women only
    // and the text field can be operated without a message, but closing the window does not store
    // them.
    EXPECT_EQ(std::vector<CString>(5, "操作許可がありません"), Shown());
    EXPECT_EQ(3, m_cust.m_res.m_arrMonthlyItems.GetSize());
    EXPECT_EQ(0, m_cust.m_res.m_nWomenOnly);
    EXPECT_EQ(CString(""), m_cust.m_res.m_strOtherConditions);
    EXPECT_EQ(0u, m_cust.m_dwFlags & kChangeFlags);
}

TEST_F(RentPageTest, StoringCopiesWhatDiffersAndRaisesTheMeterKindsOfTheSetBoxes) {
    // Each case edits the page and then checks the room after closing. The expected change applies
    // to the flags and the change bits together, so neither may be set without the other.
    struct Case {
        const char* name;
        short nWaterMode;
        std::function<void(CMenuResAttribute&)> edit;
        std::function<void(const CRes&)> check;
        bool bChange;
    } const cases[] = {
        {"nothing", 2, [](CMenuResAttribute&) {}, [](const CRes&) {}, false},
        {"texts and boxes", 2,
         [](CMenuResAttribute& p) {
             static_cast<CButton*>(p.GetDlgItem(IDC_RENT_STUDENTS_ONLY))->Click();
             static_cast<CButton*>(p.GetDlgItem(IDC_RENT_NO_GARAGE_CERT))->Click();
             p.GetDlgItem(IDC_RENT_INSURANCE)->SetWindowText("借家人賠償責任保険");
             p.GetDlgItem(IDC_RENT_OTHER_CONDITIONS)->SetWindowText("保証会社必須");
             // Ticked before the period is typed, because the period field is enabled only while
             // the monthly box is set.
             static_cast<CButton*>(p.GetDlgItem(IDC_RENT_MONTHLY))->Click();
             p.GetDlgItem(IDC_RENT_MIN_PERIOD)->SetWindowText("2週間");
         },
         [](const CRes& r) {
             EXPECT_TRUE(r.m_bStudents);
             EXPECT_TRUE(r.m_bNoGarageCert);
             EXPECT_EQ(CString("借家人賠償責任保険"), r.m_strInsurance);
             EXPECT_EQ(CString("保証会社必須"), r.m_strOtherConditions);
             EXPECT_TRUE(r.m_bMonthly);
             EXPECT_EQ(CString("2週間"), r.m_strMinPeriod);
         },
         true},
        {"water billed on an own meter raises it to a sub-meter", 1,
         [](CMenuResAttribute&) {},
         [](const CRes& r) { EXPECT_EQ(2, r.m_nWaterMode); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Overrides the mode from SetUp before the window opens, since the page takes its values
        // from the room at that point.
        m_cust.m_res.m_nWaterMode = c.nWaterMode;
        Run([&](CDlgMenu& d, CMenuResAttribute& page) {
            c.edit(page);
            Close(d);
        });
        c.check(m_cust.m_res);
        EXPECT_EQ(c.bChange ? kChangeFlags : 0u, m_cust.m_dwFlags & kChangeFlags);
        EXPECT_EQ(c.bChange ? 0x22222u : 0u, m_cust.m_dwChangeBits);
        TearDown();
    }
}

} // namespace
