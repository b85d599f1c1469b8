// The rent-and-conditions page in the room processing window and the deductions page in the
// building menu window on the screen: the captions and values filled from the record, and the
// item grid as painted (the ground of header, item and blank rows, black text for ordinary
// items and grey text for metered ones).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "editors/BldMenu.h"
#include "editors/DeductPage.h"
#include "editors/RentPage.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "platform/gdi/Bitmap.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/rent_ids.h"
#include "tests/wx/PagesScreenFixture.h"

namespace {

// Fills rent and deduction lists with known items, opens the page that shows them and judges the
// painted grid by counting pixels. Item allocates an entry for a record's list, and Clear deletes
// such entries. The script scheduled before DoModal reads texts through the controls and cells
// through ReadCell, which returns a CellSeen of colour counts. Row numbers passed to ReadCell
// follow from the order and number of items added, so changing a list moves the rows the script
// must read.
CItem* Item(LPCSTR name, int nAmount, BOOL bTax = FALSE, BYTE nKind = 0) {
    CItem* p = new CItem(name);
    p->m_nAmount = nAmount;
    p->m_bAddTax = bTax;
    p->m_nKind = nKind;
    return p;
}

// RemoveAll drops just the pointers, so the items are deleted first. Clearing the lists of a new
// record leaves exactly the rows the test adds.
void Clear(CItemArray& items) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        delete items[i];
    items.RemoveAll();
}

// What one cell of a grid shows on the screen.
struct CellSeen {
    int nBack = 0;  // pixels of the expected ground
    int nDark = 0;  // black text
    int nGrey = 0;  // grey text
    int nTotal = 0;
};

class RentPagesScreenTest : public WxTest::PagesScreenFixture {
protected:
    void SetUp() override {
        WxTest::PagesScreenFixture::SetUp();
        theApp.m_nRights = 0x1;
        theApp.m_nGridPoint = 12;
    }
    // The inside of a cell as grabbed from the screen.
    CellSeen ReadCell(CItemGrid& grid, int nRow, int nCol, COLORREF crBack) {
        CellSeen seen;
        HWND hGrid = grid.GetSafeHwnd();
        CBitmap shot;
        CRect whole, cell;
        if (!Wx().GrabWidget(hGrid, &shot) || !Wx().GetWidgetRect(hGrid, hGrid, &whole) ||
            whole.Width() <= 0 || whole.Height() <= 0)
            return seen;
        grid.GetCellRect(nRow, nCol, &cell);
        // Keeps the cell's borders and their lines out of the counts.
        cell.DeflateRect(3, 3);
        // The cell rectangle is in the grid's units and the shot in its own pixels, which differ
        // on a scaled display. With a grid 400 wide and a shot 800 wide, a left edge of 100
        // becomes pixel 200.
        const int x0 = cell.left * shot.Width() / whole.Width();
        const int y0 = cell.top * shot.Height() / whole.Height();
        const int x1 = cell.right * shot.Width() / whole.Width();
        const int y1 = cell.bottom * shot.Height() / whole.Height();
        // Clipped to the shot, so a cell partly outside the grid yields fewer pixels and not a
        // read beyond the bitmap.
        for (int y = std::max(0, y0); y < std::min(shot.Height(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(shot.Width(), x1); ++x) {
                const COLORREF c = shot.GetPixelColor(x, y);
                const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
                ++seen.nTotal;
                // The ground must match exactly, and each comparison adds 0 or 1. Blended edges of
                // the text therefore do not count as ground.
                seen.nBack += c == crBack;
                // Black text also has grey blended edges that add to nGrey. For this reason the
                // ordinary item is judged by nDark alone, and the metered one by nDark being 0
                // together with enough nGrey.
                seen.nDark += r < 96 && g < 96 && b < 96;
                // Grey text and its anti-aliased edges: no colour, neither black nor white.
                seen.nGrey += std::abs(r - g) < 12 && std::abs(g - b) < 12 && r >= 96 && r < 200;
            }
        return seen;
    }
};

TEST_F(RentPagesScreenTest, TheRoomRentPageShowsTheItemsInTheirColoursAndTheConditions) {
    CCust cust;
    cust.m_res.m_strBuildingName = "グランドメゾン札幌北二十四条駅前";
    cust.m_res.m_strRoomNo = "１２０３";
    cust.m_res.m_strAddress = "札幌市北区北二十四条西５丁目１－１";
    cust.m_strName = "佐々木　由美子";
    cust.m_owner.m_strName = "青葉一郎";
    cust.m_dwFlags = 1u << 24;
    CRes& res = cust.m_res;
    Clear(res.m_arrMonthlyItems);
    Clear(res.m_arrMoveInItems);
    Clear(res.m_arrRenewalItems);
    res.m_arrMonthlyItems.Add(Item("賃貸料", 1234567));
    // The kind, not the amount of 0, is what the test varies to get a metered row.
    res.m_arrMonthlyItems.Add(Item("水道代", 0, FALSE, CItem::kindWater));
    res.m_arrMoveInItems.Add(Item("仲介手数料", 55000, TRUE));
    res.m_bWaterItem = TRUE;
    res.m_nWaterMode = 2;
    res.m_nPets = 3;
    res.m_strMainConditions = "小型犬１匹まで（体重１０ｋｇ以下）";
    res.m_strOtherConditions = "保証会社の利用が必須です";
    CDlgMenu dlg;
    dlg.m_pCust = &cust;
    // Bit 24 of the flags would open the window on the tenant. Giving the start makes it open on
    // the second property tab instead.
    dlg.m_bStartGiven = TRUE;
    dlg.m_nStartCategory = CDlgMenu::CAT_PROPERTY;
    dlg.m_nStartTab = 1;
    CString tab, water, modify, pets, conditions, other;
    CellSeen header, rent, metered, blank, section;
    bool bRan = false;
    Wx().After(300, [&] {
        bRan = true;
        auto* pPage = dynamic_cast<CMenuResAttribute*>(dlg.m_pHost->GetVisiblePage());
        // On an unexpected page OK is pressed at once, so the test fails on its empty readings
        // without waiting for the guard.
        if (!pPage) {
            Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
            return;
        }
        Wx().GetShownTab(dlg.m_pHost->m_tab.GetSafeHwnd(), &tab);
        water = Shown(*pPage, IDC_RENT_WATER);
        modify = Shown(*pPage, IDC_RENT_MODIFY);
        pets = Shown(*pPage, IDC_RENT_PETS);
        conditions = Shown(*pPage, IDC_RENT_MAIN_CONDITIONS);
        other = Shown(*pPage, IDC_RENT_OTHER_CONDITIONS);
        CItemGrid& grid = pPage->m_grid;
        // Row 0 is the monthly header, rows 1 and 2 are the two monthly items, row 3 is blank and
        // row 4 heads the move-in items. A third monthly item would push the last two down by one.
        rent = ReadCell(grid, 1, 0, ITEMGRID_ITEM);
        metered = ReadCell(grid, 2, 0, ITEMGRID_ITEM);
        blank = ReadCell(grid, 3, 1, ITEMGRID_BLANK);
        section = ReadCell(grid, 4, 0, ITEMGRID_HEADER);
        Shot(dlg, "room-rent-page");
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    Guard(dlg);
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_TRUE(bRan);
    EXPECT_EQ(CString("賃料・条件"), tab);
    EXPECT_EQ(CString("水道"), water);
    EXPECT_EQ(CString("修正..."), modify);
    // The value 3 in m_nPets is shown as this word.
    EXPECT_EQ(CString("相談"), pets);
    EXPECT_EQ(CString("小型犬１匹まで（体重１０ｋｇ以下）"), conditions);
    EXPECT_EQ(CString("保証会社の利用が必須です"), other);
    // More than half of the cell must be ground: of 1000 pixels, at least 501. Doubling avoids the
    // rounding of a division.
    EXPECT_GT(rent.nBack * 2, rent.nTotal) << "item cells on their pale ground";
    EXPECT_GT(rent.nDark, 10) << "an ordinary item in black";
    EXPECT_GT(metered.nBack * 2, metered.nTotal);
    EXPECT_EQ(0, metered.nDark) << "a metered item in grey";
    // More than ten pixels are asked for, so a few stray ones do not pass as text.
    EXPECT_GT(metered.nGrey, 10);
    EXPECT_GT(blank.nBack * 2, blank.nTotal);
    EXPECT_EQ(0, blank.nDark);
    EXPECT_GT(section.nBack * 2, section.nTotal) << "the move-in section row is green";
    EXPECT_GT(section.nDark, 10) << "with its caption";
}

TEST_F(RentPagesScreenTest, TheDeductionsPageShowsItsItemsBoxesAndReadings) {
    CBuilding building;
    building.m_res.m_strBuildingName = "グランドメゾン札幌北二十四条駅前";
    building.m_arrItems.Add(Item("水道代", 0, TRUE, CItem::kindWater));
    building.m_arrItems.Add(Item("共用部電気代", 12500, TRUE));
    // The present reading is below the former one, as when a four-digit meter passes 9999: 10000 -
    // 9990 + 15 gives the usage of 25 expected below.
    building.m_dWaterPrev = 9990;
    building.m_dWaterNow = 15;
    // The largest value of a 32-bit int. It must survive being formatted with commas on the page
    // and stored again on OK.
    building.m_nWaterTotal = 2147483647;
    CBldMenu dlg;
    dlg.m_pBuilding = &building;
    CString tab, prev, usage, charge, waterBox, feeTax;
    int nWaterChecked = -1;
    CellSeen metered, plain;
    bool bRan = false;
    Wx().After(300, [&] {
        bRan = true;
        HWND hTab = dlg.m_pHost->m_tab.GetSafeHwnd();
        Wx().SelectTab(hTab, 4);
        Wx().Sync();
        Wx().GetShownTab(hTab, &tab);
        auto* pPage = dynamic_cast<CMenuBldCommon*>(dlg.m_pHost->GetVisiblePage());
        if (!pPage) {
            Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
            return;
        }
        prev = Shown(*pPage, IDC_DEDUCT_READING_PREV);
        usage = Shown(*pPage, IDC_DEDUCT_USAGE);
        charge = Shown(*pPage, IDC_DEDUCT_WATER_CHARGE);
        waterBox = Shown(*pPage, IDC_RENT_WATER);
        feeTax = Shown(*pPage, IDC_DEDUCT_FEE_TAX);
        nWaterChecked = pPage->IsDlgButtonChecked(IDC_RENT_WATER);
        metered = ReadCell(pPage->m_grid, 1, 0, ITEMGRID_ITEM);
        // Column 1 holds the amounts, so this reads the painted 12,500 and not the item's name.
        plain = ReadCell(pPage->m_grid, 2, 1, ITEMGRID_ITEM);
        Shot(dlg, "deductions-page");
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    Guard(dlg);
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_TRUE(bRan);
    EXPECT_EQ(CString("差引費用"), tab);
    EXPECT_EQ(CString("9990"), prev);
    EXPECT_EQ(CString("25"), usage);
    EXPECT_EQ(CString("2,147,483,647"), charge);
    EXPECT_EQ(CString("水道"), waterBox);
    EXPECT_EQ(CString("管理手数料の消費税"), feeTax);
    // The test sets no flag for this box. The building has a water item and readings, and with
    // these the box is expected ticked.
    EXPECT_EQ(BST_CHECKED, nWaterChecked);
    EXPECT_EQ(0, metered.nDark);
    EXPECT_GT(metered.nGrey, 10);
    EXPECT_GT(plain.nDark, 10) << "the amount 12,500 in black";
    EXPECT_EQ(2147483647, building.m_nWaterTotal) << "the largest charge is stored as shown";
}

} // namespace
