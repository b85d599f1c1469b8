/*
 * Edits a building's deduction items together with its water meter readings and cleaning months.
 * The buttons, the list menu and the check boxes change the building's item array at once, mark
 * the record modified and redraw through FillList, so those edits do not wait for SaveData. The
 * readings, the charge and the months stay in the page until SaveData parses them into the
 * building. Grid row r stands for items[r - 1], because row 0 is the header. The array holds raw
 * pointers, and the page deletes an item when it takes it out for good.
 */
#include "editors/DeductPage.h"

#include <cstring>

#include "editors/ComItem.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/rent_ids.h"

IMPLEMENT_DYNAMIC(CMenuBldCommon, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuBldCommon, "tavelin", FLXGRID_CMD_RCLICK)

namespace {

// 1785, 1575, 900 and 2280 twips.
const UINT kColumnTwips[4] = {1785, 1575, 900, 2280};
// ToggleItem searches the stored items for these exact names, so items already saved under the
// present text would no longer be found if it changed here.
const char kWaterFeeName[] = "水道料金の管理手数料";
const char kParkingFeeName[] = "駐車場料金の管理手数料";
// The kind sits in the low four bits of m_nKind, and the two month flags share the same byte above
// it. A comparison with a kind must therefore mask with 0xF first: 0x86 is a per-room item (6)
// with the move-in flag (0x80).
const BYTE kKindFeeTax = 4, kKindSpecial = 5, kKindPerRoom = 6, kKindPerRental = 7;
const BYTE kMoveInMonth = 0x80, kMoveOutMonth = 0x40;

// Whether the text ends with the tail on a character boundary of CP932.
BOOL EndsWithText(const CString& strText, LPCSTR lpszTail) {
    const int nLen = strText.GetLength();
    const int nTail = static_cast<int>(strlen(lpszTail));
    if (nTail > nLen)
        return FALSE;
    // Walks from the start because a trail byte can look like a lead byte, so a boundary cannot be
    // recognised from the end. Lead bytes 0x81-0x9F and 0xE0-0xFC advance by two. With a 22-byte
    // name and a 10-byte tail the walk has to stop exactly at 12; if a two-byte character
    // straddles that point, i becomes 13 and the result is FALSE.
    int i = 0;
    while (i < nLen - nTail) {
        const BYTE c = static_cast<BYTE>(strText[i]);
        i += ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
    }
    return i == nLen - nTail && strcmp(static_cast<LPCSTR>(strText) + i, lpszTail) == 0;
}

// A decimal typed with full-width digits reads as the same number.
double ParseDecimal(const CString& strTyped) {
    CString strText(strTyped);
    // The conversion works in place, hence the copy of the caller's text.
    ToHalfWidthAlnum(strText);
    return ParseNumberText(strText);
}

// Builds a heap item as a pattern for ToggleItem, which copies it. The caller keeps ownership and
// deletes it.
CItem* NewItem(LPCSTR lpszName, BYTE nKind, BOOL bAddTax, BYTE nFeeMode, double dRatio) {
    CItem* p = new CItem(lpszName);
    p->m_nKind = nKind;
    p->m_bAddTax = bAddTax;
    p->m_nNature = CItem::natureToOwner;
    p->m_nFeeMode = nFeeMode;
    p->m_dRatio = dRatio;
    return p;
}

} // namespace

BEGIN_MESSAGE_MAP(CMenuBldCommon, CMenuPage)
ON_BN_CLICKED(IDC_RENT_MODIFY, OnModify)
ON_NOTIFY(NM_DBLCLK, IDC_RENT_LIST, OnListDblClk)
ON_BN_CLICKED(IDC_RENT_ADD, OnAdd)
ON_BN_CLICKED(IDC_RENT_DELETE, OnDelete)
ON_COMMAND(FLXGRID_CMD_RCLICK, OnListRClick)
ON_BN_CLICKED(IDC_RENT_UP, OnMoveUp)
ON_BN_CLICKED(IDC_RENT_DOWN, OnMoveDown)
ON_BN_CLICKED(IDC_RENT_WATER, OnWater)
ON_BN_CLICKED(IDC_RENT_ELECTRIC, OnElectric)
ON_BN_CLICKED(IDC_RENT_GAS, OnGas)
ON_BN_CLICKED(IDC_DEDUCT_FEE_TAX, OnFeeTax)
ON_BN_CLICKED(IDC_DEDUCT_WATER_FEE, OnWaterFee)
ON_BN_CLICKED(IDC_DEDUCT_PARKING_FEE, OnParkingFee)
ON_EN_KILLFOCUS(IDC_DEDUCT_READING_PREV, OnReadingKillFocus)
ON_EN_KILLFOCUS(IDC_DEDUCT_READING_NOW, OnReadingKillFocus)
END_MESSAGE_MAP()

CMenuBldCommon::CMenuBldCommon(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_BLD_COMMON, pHost), m_bWater(0), m_bElectric(0), m_bGas(0),
      m_bFeeTax(0), m_bWaterFee(0), m_bParkingFee(0), m_bWaterAdjust(0) {}

BOOL CMenuBldCommon::IsParkingFeeName(const CString& strName) {
    // The prefix is compared over its byte length only, so whatever stands between it and the
    // ending is free: "駐車場料金の管理手数料" matches, and so does a name that the user altered in the
    // middle.
    return strncmp(strName, "駐車", strlen("駐車")) == 0 && EndsWithText(strName, "管理手数料");
}

BOOL CMenuBldCommon::IsSpecialFeeName(const CString& strName) {
    return strName == kWaterFeeName || IsParkingFeeName(strName);
}

// Requires a host with a building; neither pointer is tested, so the page must not be used without
// them.
CBuilding& CMenuBldCommon::Building() {
    return *m_pHost->m_pBuilding;
}

CItemArray& CMenuBldCommon::Items() {
    return m_pHost->m_pBuilding->m_arrItems;
}

// Returns TRUE when the action is refused, after telling the user, so callers simply leave. A
// missing agency counts as having no right.
BOOL CMenuBldCommon::RefuseWithoutRight() {
    const CAgency* pAgency = GetAgency();
    if (pAgency && (pAgency->m_nRights & 0x1))
        return FALSE;
    AfxMessageBox("操作許可がありません", MB_OK);
    return TRUE;
}

void CMenuBldCommon::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RENT_LIST, m_grid);
    DDX_Check(pDX, IDC_RENT_WATER, m_bWater);
    DDX_Check(pDX, IDC_RENT_ELECTRIC, m_bElectric);
    DDX_Check(pDX, IDC_RENT_GAS, m_bGas);
    DDX_Check(pDX, IDC_DEDUCT_FEE_TAX, m_bFeeTax);
    DDX_Check(pDX, IDC_DEDUCT_WATER_FEE, m_bWaterFee);
    DDX_Check(pDX, IDC_DEDUCT_PARKING_FEE, m_bParkingFee);
    DDX_Text(pDX, IDC_DEDUCT_READING_DATE, m_strReadingDate);
    DDX_Text(pDX, IDC_DEDUCT_READING_PREV, m_strReadingPrev);
    DDX_Text(pDX, IDC_DEDUCT_READING_NOW, m_strReadingNow);
    DDX_Text(pDX, IDC_DEDUCT_USAGE, m_strUsage);
    DDX_Text(pDX, IDC_DEDUCT_WATER_CHARGE, m_strWaterCharge);
    DDX_Check(pDX, IDC_DEDUCT_WATER_ADJUST, m_bWaterAdjust);
}

// Metered items and the fee tax are recognised by kind, but the two special fees share kind 5 and
// can be told apart only by name. This sets the members alone; to change what is on screen the
// caller must follow it with UpdateData(FALSE).
void CMenuBldCommon::CheckBoxesFromList() {
    const CBuilding& building = Building();
    m_bWater = building.HasItemOfKind(CItem::kindWater);
    m_bElectric = building.HasItemOfKind(CItem::kindElectricity);
    m_bGas = building.HasItemOfKind(CItem::kindGas);
    m_bFeeTax = building.HasItemOfKind(kKindFeeTax);
    m_bWaterFee = m_bParkingFee = 0;
    const CItemArray& items = building.m_arrItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        if (items[i]->m_strName == kWaterFeeName)
            m_bWaterFee = 1;
        if (IsParkingFeeName(items[i]->m_strName))
            m_bParkingFee = 1;
    }
}

BOOL CMenuBldCommon::OnInitDialog() {
    SetGuide("家賃清算書に記載する項目を登録します");
    // The members are filled before the base call, whose data exchange moves them into the
    // controls. The grid and the month list come after it, since they need their controls to be
    // bound.
    CheckBoxesFromList();
    const CBuilding& building = Building();
    m_strReadingDate = FormatDateText(building.m_dateWaterRead, FALSE);
    m_strReadingPrev = FormatDecimal4(building.m_dWaterPrev);
    m_strReadingNow = FormatDecimal4(building.m_dWaterNow);
    m_strUsage = FormatDecimal4(CalcMeterUsage(building.m_dWaterNow, building.m_dWaterPrev));
    m_strWaterCharge = FormatMoney(building.m_nWaterTotal);
    m_bWaterAdjust = building.m_res.m_nFlag13h;
    CMenuPage::OnInitDialog();
    m_grid.SetUp(kColumnTwips, "月額");
    FillList();
    auto* pMonths = static_cast<CListBox*>(GetDlgItem(IDC_DEDUCT_CLEANING));
    pMonths->SetTabStops(40);
    // The months are kept as two-digit numbers separated by spaces, such as "04 10". List index i
    // is month i + 1, so that text selects entries 3 and 9.
    const CString& strMonths = building.m_res.m_strExtra15c;
    for (int i = 0; i < 12; ++i) {
        CString strEntry, strNumber;
        strEntry.Format("%2d月", i + 1);
        strNumber.Format("%02d", i + 1);
        pMonths->AddString(strEntry);
        if (strMonths.Find(strNumber) >= 0)
            pMonths->SetSel(i, TRUE);
    }
    return TRUE;
}

void CMenuBldCommon::FillList() {
    const CItemArray& items = Items();
    const int n = static_cast<int>(items.GetSize());
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(1);
    // One row for the header, one for each item and a blank one at the end: three items give five
    // rows, with the blank in row 4. OnModify treats that blank row as a request for a new item.
    m_grid.SetRows(n + 2);
    for (int i = 0; i < n; ++i)
        m_grid.SetItemRow(i + 1, *items[i]);
    m_grid.SetBlankRow(n + 1);
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void CMenuBldCommon::EditItem(CItem* pItem) {
    // Remembered now because pItem is no longer null once the new item has been created, and the
    // end of the method must add only new items to the array.
    const BOOL bNew = pItem == nullptr;
    // The name, not the kind, decides which dialog opens, so an ordinary item that is given such a
    // name gets the special dialog the next time it is edited.
    if (pItem && IsSpecialFeeName(pItem->m_strName)) {
        CComItemSpecial dlg;
        dlg.m_nFeeMode = pItem->m_nFeeMode ? 1 : 0;
        dlg.m_strFixedFee = FormatMoney(pItem->m_nFixedFee);
        dlg.m_strRatio = FormatDecimal4(pItem->m_dRatio);
        dlg.m_strName = pItem->m_strName;
        dlg.m_strMemo = pItem->m_strMemo;
        if (dlg.DoModal() != IDOK)
            return;
        // A special fee is described by its mode, fixed fee and ratio, so the plain amount and the
        // added tax are reset. Both fee values are stored whichever mode was chosen. The name is
        // shown in the dialog but not taken back, which keeps the item recognisable as a special
        // fee.
        pItem->m_nNature = CItem::natureToOwner;
        pItem->m_nAmount = 0;
        pItem->m_nKind = kKindSpecial;
        pItem->m_bAddTax = FALSE;
        pItem->m_strMemo = dlg.m_strMemo;
        pItem->m_nFeeMode = static_cast<BYTE>(dlg.m_nFeeMode);
        pItem->m_nFixedFee = ParseAmountText(dlg.m_strFixedFee);
        pItem->m_dRatio = ParseDecimal(dlg.m_strRatio);
    } else {
        CComItem dlg;
        if (pItem) {
            const int nKind = pItem->m_nKind & 0xF;
            dlg.m_strName = pItem->m_strName;
            dlg.m_strAmount = FormatMoney(pItem->m_nAmount);
            dlg.m_bAddTax = pItem->m_bAddTax ? 1 : 0;
            dlg.m_strMemo = pItem->m_strMemo;
            dlg.m_bPerRoom = nKind == kKindPerRoom;
            dlg.m_bPerRental = nKind == kKindPerRental;
            // The two high bits are read as month flags only for kinds 6 and 7.
            if (nKind == kKindPerRoom || nKind == kKindPerRental) {
                dlg.m_bMoveInMonth = (pItem->m_nKind & kMoveInMonth) != 0;
                dlg.m_bMoveOutMonth = (pItem->m_nKind & kMoveOutMonth) != 0;
            }
            dlg.m_nNature = pItem->m_nNature & 0xF;
        }
        if (dlg.DoModal() != IDOK)
            return;
        // A metered or fee-tax item keeps its kind: the boxes above find it by the kind.
        const BYTE nOldKind = pItem ? static_cast<BYTE>(pItem->m_nKind & 0xF) : 0;
        // Created only after OK, so cancelling leaves nothing to free.
        if (!pItem)
            pItem = new CItem;
        pItem->m_strName = dlg.m_strName;
        pItem->m_bAddTax = dlg.m_bAddTax;
        pItem->m_strMemo = dlg.m_strMemo;
        pItem->m_nNature = static_cast<BYTE>(bNew ? 0 : dlg.m_nNature & 0xF);
        pItem->m_nAmount = ParseAmountText(dlg.m_strAmount);
        // The old kind survives only from kindWater up to the fee tax; anything else falls back to
        // 0. Ticking per room or per rental then overrides it, with per room winning if both are
        // set. Per room with both month boxes gives 0x06 | 0x80 | 0x40 = 0xC6.
        BYTE nKind = nOldKind >= CItem::kindWater && nOldKind <= kKindFeeTax ? nOldKind : 0;
        if (dlg.m_bPerRoom || dlg.m_bPerRental) {
            nKind = dlg.m_bPerRoom ? kKindPerRoom : kKindPerRental;
            if (dlg.m_bMoveInMonth)
                nKind |= kMoveInMonth;
            if (dlg.m_bMoveOutMonth)
                nKind |= kMoveOutMonth;
        }
        pItem->m_nKind = nKind;
    }
    if (bNew)
        Items().Add(pItem);
    FillList();
    Building().m_dwFlags |= RECORD_MODIFIED;
}

void CMenuBldCommon::OnModify() {
    if (RefuseWithoutRight())
        return;
    const int r = m_grid.m_nMouseRow;
    // Row 0 is the header, and a negative row is no row at all.
    if (r <= 0)
        return;
    CItemArray& items = Items();
    // A row past the last item passes null, which turns the command into an addition. The double
    // click arrives here too and behaves the same way.
    EditItem(r - 1 < items.GetSize() ? items[r - 1] : nullptr);
}

void CMenuBldCommon::OnListDblClk(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    OnModify();
}

void CMenuBldCommon::OnAdd() {
    if (RefuseWithoutRight())
        return;
    EditItem(nullptr);
}

void CMenuBldCommon::OnDelete() {
    if (RefuseWithoutRight())
        return;
    const int r = m_grid.m_nMouseRow;
    CItemArray& items = Items();
    // Unlike OnModify, this must not accept the blank row, which has no item behind it.
    if (r <= 0 || r - 1 >= items.GetSize())
        return;
    CItem* pItem = items[r - 1];
    if (AfxMessageBox(pItem->m_strName + "を削除してもよろしいですか", MB_YESNO) != IDYES)
        return;
    // Only the pointer leaves the array here, so the object has to be deleted separately. FillList
    // runs last, when the array no longer refers to it.
    items.RemoveAt(r - 1);
    delete pItem;
    Building().m_dwFlags |= RECORD_MODIFIED;
    FillList();
}

// The menu reuses the button IDs, and a menu command carries the same notification code as a
// button click (0), so the existing handlers serve both and make their own checks of right and
// row.
void CMenuBldCommon::OnListRClick() {
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, IDC_RENT_MODIFY, "修正/詳細...");
    menu.AppendMenu(MF_STRING, IDC_RENT_ADD, "追加...");
    menu.AppendMenu(MF_STRING, IDC_RENT_DELETE, "削除");
    const int r = m_grid.m_nMouseRow;
    if (r > 0) {
        menu.AppendMenu(MF_SEPARATOR);
        if (r != 1)
            menu.AppendMenu(MF_STRING, IDC_RENT_UP, "上へ");
        if (r - 1 < Items().GetSize())
            menu.AppendMenu(MF_STRING, IDC_RENT_DOWN, "下へ");
    }
    CPoint pt = m_grid.m_ptRButton;
    // TrackPopupMenu expects screen coordinates, while the point is relative to the grid.
    m_grid.ClientToScreen(&pt);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CMenuBldCommon::OnMoveUp() {
    if (RefuseWithoutRight())
        return;
    const int r = m_grid.m_nMouseRow;
    CItemArray& items = Items();
    // Row 1 is already at the top, and the blank row cannot move.
    if (r < 2 || r - 1 >= items.GetSize())
        return;
    CItem* pItem = items[r - 1];
    // The pointer is taken out and put back one place earlier, with nothing deleted. For r = 3 the
    // item at index 2 is reinserted at index 1.
    items.RemoveAt(r - 1);
    items.InsertAt(r - 2, pItem);
    Building().m_dwFlags |= RECORD_MODIFIED;
    FillList();
}

void CMenuBldCommon::OnMoveDown() {
    if (RefuseWithoutRight())
        return;
    const int r = m_grid.m_nMouseRow;
    CItemArray& items = Items();
    // With n items, row n is the last one and has nowhere to go, so r >= n covers both it and the
    // blank row.
    if (r < 1 || r >= items.GetSize())
        return;
    CItem* pItem = items[r - 1];
    items.RemoveAt(r - 1);
    // After the removal the following items have moved up by one, so inserting at r puts the item
    // behind its former successor. For r = 1, index 0 is removed and the item returns at index 1.
    items.InsertAt(r, pItem);
    Building().m_dwFlags |= RECORD_MODIFIED;
    FillList();
}

// The model stays the caller's; a new entry is a separate copy of it. The record is marked
// modified only if the array really changed, while the list is redrawn either way.
void CMenuBldCommon::ToggleItem(int nBox, int bSet, const CItem& model, int nKind) {
    CItemArray& items = Items();
    INT_PTR nFound = -1;
    for (INT_PTR i = 0; i < items.GetSize() && nFound < 0; ++i) {
        const BOOL bMatch = nKind >= 0 ? (items[i]->m_nKind & 0xF) == nKind
                                       : items[i]->m_strName == model.m_strName;
        if (bMatch)
            nFound = i;
    }
    // The parking box stands for any parking fee item, whatever it is called.
    const BOOL bExists = nBox == IDC_DEDUCT_PARKING_FEE ? [&] {
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
            if (IsParkingFeeName(items[i]->m_strName))
                return TRUE;
        return FALSE;
    }()
                                                      : nFound >= 0;
    BOOL bChanged = FALSE;
    if (bSet && !bExists) {
        CItem* pItem = new CItem;
        *pItem = model;
        items.Add(pItem);
        bChanged = TRUE;
    } else if (!bSet && nFound >= 0) {
        delete items[nFound];
        items.RemoveAt(nFound);
        bChanged = TRUE;
    }
    if (bChanged)
        Building().m_dwFlags |= RECORD_MODIFIED;
    FillList();
}

void CMenuBldCommon::OnWater() {
    // The click has already flipped the box on screen. On refusal the boxes are recomputed from
    // the items and written back, so that they do not show a change that never happened.
    if (RefuseWithoutRight()) {
        CheckBoxesFromList();
        UpdateData(FALSE);
        return;
    }
    // Brings the clicked state into m_bWater, which ToggleItem then acts on.
    UpdateData(TRUE);
    CItem* p = NewItem("水道代", CItem::kindWater, TRUE, 0, 0.0);
    ToggleItem(IDC_RENT_WATER, m_bWater, *p, CItem::kindWater);
    delete p;
}

void CMenuBldCommon::OnElectric() {
    if (RefuseWithoutRight()) {
        CheckBoxesFromList();
        UpdateData(FALSE);
        return;
    }
    UpdateData(TRUE);
    // Found by kind, so an item that the user has renamed still belongs to this box.
    CItem* p = NewItem("電気代", CItem::kindElectricity, TRUE, 0, 0.0);
    ToggleItem(IDC_RENT_ELECTRIC, m_bElectric, *p, CItem::kindElectricity);
    delete p;
}

void CMenuBldCommon::OnGas() {
    if (RefuseWithoutRight()) {
        CheckBoxesFromList();
        UpdateData(FALSE);
        return;
    }
    UpdateData(TRUE);
    CItem* p = NewItem("ガス代", CItem::kindGas, TRUE, 0, 0.0);
    ToggleItem(IDC_RENT_GAS, m_bGas, *p, CItem::kindGas);
    delete p;
}

void CMenuBldCommon::OnFeeTax() {
    if (RefuseWithoutRight()) {
        CheckBoxesFromList();
        UpdateData(FALSE);
        return;
    }
    UpdateData(TRUE);
    // The only one of the kind-matched boxes whose new item has no tax added, being a tax itself.
    CItem* p = NewItem("管理手数料の消費税", kKindFeeTax, FALSE, 0, 0.0);
    ToggleItem(IDC_DEDUCT_FEE_TAX, m_bFeeTax, *p, kKindFeeTax);
    delete p;
}

void CMenuBldCommon::OnWaterFee() {
    if (RefuseWithoutRight()) {
        CheckBoxesFromList();
        UpdateData(FALSE);
        return;
    }
    UpdateData(TRUE);
    // A new fee starts in ratio mode (1) with a ratio of 5.0, which the special dialog can change.
    // The -1 makes ToggleItem search by name, because kind 5 would also match the parking fee.
    CItem* p = NewItem(kWaterFeeName, kKindSpecial, FALSE, 1, 5.0);
    ToggleItem(IDC_DEDUCT_WATER_FEE, m_bWaterFee, *p, -1);
    delete p;
}

void CMenuBldCommon::OnParkingFee() {
    if (RefuseWithoutRight()) {
        CheckBoxesFromList();
        UpdateData(FALSE);
        return;
    }
    UpdateData(TRUE);
    // The same defaults as the water fee, and again a search by name because of the shared kind.
    CItem* p = NewItem(kParkingFeeName, kKindSpecial, FALSE, 1, 5.0);
    ToggleItem(IDC_DEDUCT_PARKING_FEE, m_bParkingFee, *p, -1);
    delete p;
}

// Refreshes the displayed usage from what is typed at the moment. Usage is never stored: it is
// worked out again from the two readings whenever the page opens.
void CMenuBldCommon::OnReadingKillFocus() {
    UpdateData(TRUE);
    m_strUsage = FormatDecimal4(
        CalcMeterUsage(ParseDecimal(m_strReadingNow), ParseDecimal(m_strReadingPrev)));
    UpdateData(FALSE);
}

void CMenuBldCommon::SaveData() {
    UpdateData(TRUE);
    const CAgency* pAgency = GetAgency();
    // Without the right the page leaves the building as it is, and does so silently, since saving
    // is not a click that needs an answer.
    if (!pAgency || !(pAgency->m_nRights & 0x1))
        return;
    CBuilding& building = Building();
    ParseDateText(m_strReadingDate, building.m_dateWaterRead, TRUE);
    building.m_dWaterPrev = ParseDecimal(m_strReadingPrev);
    building.m_dWaterNow = ParseDecimal(m_strReadingNow);
    building.m_nWaterTotal = ParseAmountText(m_strWaterCharge);
    building.m_res.m_nFlag13h = m_bWaterAdjust;
    auto* pMonths = static_cast<CListBox*>(GetDlgItem(IDC_DEDUCT_CLEANING));
    CString strMonths;
    for (int i = 0; i < 12 && i < pMonths->GetCount(); ++i) {
        // GetSel returns a negative value on error, so testing for <= 0 skips both unselected and
        // unreadable entries.
        if (pMonths->GetSel(i) <= 0)
            continue;
        CString strNumber;
        strNumber.Format("%02d", i + 1);
        // The separator keeps the search in OnInitDialog exact: October and November run together
        // as "1011" would also contain "01" and select January.
        if (!strMonths.IsEmpty())
            strMonths += " ";
        strMonths += strNumber;
    }
    building.m_res.m_strExtra15c = strMonths;
    building.m_dwFlags |= RECORD_MODIFIED;
}
