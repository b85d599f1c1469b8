/*
 * Edits a record's rental conditions and its three lists of charges: monthly, on move-in and on
 * renewal. The plain fields are copied into members when the page opens and return to the record
 * in SaveData, whereas adding, changing, moving or deleting a charge alters the record's lists at
 * once. The grid only mirrors those lists: a handler turns the mouse row into a list and an index,
 * changes the list, reports the change and has FillList rebuild the rows. The shared page reaches
 * the record through GetRes, which the room page answers with its customer's data.
 */
#include "editors/RentPage.h"

#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/rent_ids.h"

IMPLEMENT_DYNAMIC(CRentTermsPage, CMenuPage)
IMPLEMENT_DYNAMIC(CMenuResAttribute, CRentTermsPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuResAttribute, "tavelin", FLXGRID_CMD_RCLICK)

namespace {

// 1785, 1575, 900 and 2730 twips.
const UINT kColumnTwips[4] = {1785, 1575, 900, 2730};
// Names separated by bars, under which AddParkingItem looks for an existing parking charge before
// it adds one.
const char kParkingNames[] = "駐車料|駐車料金|駐車代|駐車場|駐車場代|駐車場料金";
// Indexed by list number, as in ListOf. The first caption goes to the grid's set-up, the other two
// into section rows between the items.
LPCSTR const kSectionCaptions[3] = {"月額", "入居時", "更新時"};
LPCSTR const kMinPeriods[] = {"1週間", "1か月", "3か月", "6か月"};

// Compares after converting to the record's type, so the test is made on the value that would
// really be stored. A ticked box (1) against a stored 1 writes nothing and returns FALSE, which
// lets callers combine the results into one changed flag.
template <class T, class U> BOOL CopyIfDiffers(T& to, const U& from) {
    if (to == static_cast<T>(from))
        return FALSE;
    to = static_cast<T>(from);
    return TRUE;
}

} // namespace

// ---- what both pages share ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CRentTermsPage, CMenuPage)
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
ON_BN_CLICKED(IDC_RENT_MONTHLY, OnMonthly)
ON_CBN_CLOSEUP(IDC_RENT_PETS, OnPetCloseup)
END_MESSAGE_MAP()

CRentTermsPage::CRentTermsPage(UINT nIDTemplate, CMenuHost* pHost)
    : CMenuPage(nIDTemplate, pHost), m_nPets(0), m_bWomenOnly(0), m_bStudentsOnly(0),
      m_bWaterBilled(0), m_bElectricBilled(0), m_bGasBilled(0), m_bMonthly(0), m_bDoubleType(0) {}

// No agency means no right, so the handlers that ask here refuse.
BOOL CRentTermsPage::HasEditRight() {
    const CAgency* pAgency = GetAgency();
    return pAgency && (pAgency->m_nRights & 0x1);
}

// Must cover the same fields as StoreCommonFields: a field stored there but not loaded here would
// overwrite the record with the member's starting value.
void CRentTermsPage::LoadCommonFields(const CRes& res) {
    m_nPets = res.m_nPets;
    m_strMainConditions = res.m_strMainConditions;
    m_bWomenOnly = res.m_nWomenOnly;
    m_bStudentsOnly = res.m_bStudents;
    m_bWaterBilled = res.m_bWaterItem;
    m_bElectricBilled = res.m_bElecItem;
    m_bGasBilled = res.m_bGasItem;
    m_bMonthly = res.m_bMonthly;
    m_bDoubleType = res.m_bDoubleType;
    m_strMinRentalPeriod = res.m_strMinPeriod;
    m_strOtherConditions = res.m_strOtherConditions;
}

// Results are joined with |= and not ||, because || would skip the remaining copies once one field
// had differed.
BOOL CRentTermsPage::StoreCommonFields(CRes& res, BOOL bPetsAsPair) {
    BOOL bChanged = CopyIfDiffers(res.m_nWomenOnly, m_bWomenOnly);
    // As a pair, a difference in either the pet choice or the conditions text writes both;
    // otherwise each is compared and written alone.
    if (bPetsAsPair) {
        if (res.m_nPets != m_nPets || res.m_strMainConditions != m_strMainConditions) {
            res.m_nPets = static_cast<BYTE>(m_nPets);
            res.m_strMainConditions = m_strMainConditions;
            bChanged = TRUE;
        }
    } else {
        bChanged |= CopyIfDiffers(res.m_nPets, m_nPets);
        bChanged |= CopyIfDiffers(res.m_strMainConditions, m_strMainConditions);
    }
    bChanged |= CopyIfDiffers(res.m_bStudents, m_bStudentsOnly);
    bChanged |= CopyIfDiffers(res.m_bWaterItem, m_bWaterBilled);
    bChanged |= CopyIfDiffers(res.m_bElecItem, m_bElectricBilled);
    bChanged |= CopyIfDiffers(res.m_bGasItem, m_bGasBilled);
    bChanged |= CopyIfDiffers(res.m_strOtherConditions, m_strOtherConditions);
    bChanged |= CopyIfDiffers(res.m_bMonthly, m_bMonthly);
    bChanged |= CopyIfDiffers(res.m_bDoubleType, m_bDoubleType);
    bChanged |= CopyIfDiffers(res.m_strMinPeriod, m_strMinRentalPeriod);
    return bChanged;
}

// Lifts a meter mode below 2 to 2 when its box is ticked. The struct holds references, so the
// assignment goes straight into res. With the water box ticked, mode 0 or 1 becomes 2 while 3
// stays 3; a cleared box lowers nothing.
BOOL CRentTermsPage::RaiseMeterKinds(CRes& res) const {
    BOOL bRaised = FALSE;
    const struct {
        int bBox;
        short& nKind;
    } meters[] = {{m_bWaterBilled, res.m_nWaterMode},
                  {m_bElectricBilled, res.m_nElecMode},
                  {m_bGasBilled, res.m_nGasMode}};
    for (const auto& m : meters) {
        if (m.bBox && m.nKind < 2) {
            m.nKind = 2;
            bRaised = TRUE;
        }
    }
    return bRaised;
}

void CRentTermsPage::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RENT_LIST, m_grid);
    DDX_Check(pDX, IDC_RENT_WATER, m_bWaterBilled);
    DDX_Check(pDX, IDC_RENT_ELECTRIC, m_bElectricBilled);
    DDX_Check(pDX, IDC_RENT_GAS, m_bGasBilled);
    // The pet choice travels as the index in the combo box, so the order of its entries carries
    // meaning; the minimum period further down travels as text.
    DDX_CBIndex(pDX, IDC_RENT_PETS, m_nPets);
    DDX_Text(pDX, IDC_RENT_MAIN_CONDITIONS, m_strMainConditions);
    DDX_Check(pDX, IDC_RENT_WOMEN_ONLY, m_bWomenOnly);
    DDX_Check(pDX, IDC_RENT_STUDENTS_ONLY, m_bStudentsOnly);
    DDX_Check(pDX, IDC_RENT_MONTHLY, m_bMonthly);
    DDX_Check(pDX, IDC_RENT_DOUBLE_TYPE, m_bDoubleType);
    DDX_CBString(pDX, IDC_RENT_MIN_PERIOD, m_strMinRentalPeriod);
    DDX_Text(pDX, IDC_RENT_OTHER_CONDITIONS, m_strOtherConditions);
}

BOOL CRentTermsPage::OnInitDialog() {
    CRes* pRes = GetRes();
    // The members must be filled before the base call, which transfers them to the controls.
    LoadCommonFields(*pRes);
    // Has to come before FillList, so that an added parking charge appears in the first filling.
    AddParkingItem(*pRes);
    CMenuPage::OnInitDialog(); // binds the controls before the lists are filled
    auto* pPets = static_cast<CComboBox*>(GetDlgItem(IDC_RENT_PETS));
    // The position is the stored value: 0 unknown, 1 不可, 2 可, 3 相談. Inserting or reordering
    // entries would change the meaning of existing records.
    pPets->AddString(GetPetsUnknownText());
    pPets->AddString("不可");
    pPets->AddString("可");
    pPets->AddString("相談");
    auto* pPeriod = static_cast<CComboBox*>(GetDlgItem(IDC_RENT_MIN_PERIOD));
    for (LPCSTR lpsz : kMinPeriods)
        pPeriod->AddString(lpsz);
    EnableMonthlyFields();
    // During the first transfer the combo box had no entries to select from; now the pet index can
    // take effect.
    UpdateData(FALSE);
    m_grid.SetUp(kColumnTwips, kSectionCaptions[0]);
    FillList();
    EnableMainConditions();
    return TRUE;
}

// Turns the record's parking flag and fee into a monthly charge unless one is already there. The
// name given to it is itself in kParkingNames, so a later search can find it.
void CRentTermsPage::AddParkingItem(CRes& res) {
    if (!res.m_bParking || res.FindItemByNames(kParkingNames))
        return;
    CItem* pItem = new CItem("駐車場");
    pItem->m_nAmount = res.m_nParkingFee;
    res.m_arrMonthlyItems.Add(pItem);
}

// Only greys the two controls. Their values stay in the members and are still stored while monthly
// letting is off.
void CRentTermsPage::EnableMonthlyFields() {
    GetDlgItem(IDC_RENT_DOUBLE_TYPE)->EnableWindow(m_bMonthly != 0);
    GetDlgItem(IDC_RENT_MIN_PERIOD)->EnableWindow(m_bMonthly != 0);
}

// The conditions text is open for 可 (2) and 相談 (3), closed for unknown and 不可.
void CRentTermsPage::EnableMainConditions() {
    GetDlgItem(IDC_RENT_MAIN_CONDITIONS)->EnableWindow(m_nPets > 1);
}

// 0 is monthly, 1 move-in, and any other number falls to renewal. The reference is to the record's
// own array, so what callers do to it takes effect immediately.
CItemArray& CRentTermsPage::ListOf(int nList) {
    CRes* pRes = GetRes();
    return nList == 0   ? pRes->m_arrMonthlyItems
           : nList == 1 ? pRes->m_arrMoveInItems
                        : pRes->m_arrRenewalItems;
}

void CRentTermsPage::ListSizes(int nSizes[3]) {
    for (int i = 0; i < 3; ++i)
        nSizes[i] = static_cast<int>(ListOf(i).GetSize());
}

// Row 0 is the header; every section ends with a blank row, and the second and third begin with a
// caption. Sizes 2, 1, 0 give items in rows 1 and 2, blank 3, caption 4, item 5, blank 6, caption
// 7, blank 8: nine rows. ItemGridRows and MapItemRow must agree with this layout.
void CRentTermsPage::FillList() {
    int nSizes[3];
    ListSizes(nSizes);
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(1);
    m_grid.SetRows(ItemGridRows(nSizes));
    int nRow = 1;
    for (int nList = 0; nList < 3; ++nList) {
        if (nList > 0)
            m_grid.SetSectionRow(nRow++, kSectionCaptions[nList]);
        const CItemArray& items = ListOf(nList);
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
            m_grid.SetItemRow(nRow++, *items[i]);
        m_grid.SetBlankRow(nRow++);
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// Takes over pItem in either case. If the record refuses a renewal item it is deleted here, so
// after FALSE the caller must not touch the pointer.
BOOL CRentTermsPage::AppendItem(int nList, CItem* pItem) {
    if (nList == 2) {
        if (!GetRes()->AddRenewalItem(pItem)) {
            delete pItem;
            return FALSE;
        }
        return TRUE;
    }
    ListOf(nList).Add(pItem);
    return TRUE;
}

// A null pItem opens the dialog for a new charge. Nothing is stored here: the caller owns dlg and
// reads the result with StoreItem after TRUE.
BOOL CRentTermsPage::EditItem(CItem* pItem, int nList, CItemDetail& dlg) {
    dlg.LoadItem(pItem, GetRes()->m_arrMonthlyItems, GetOwnerName(), nList == 0);
    return dlg.DoModal() == IDOK;
}

void CRentTermsPage::OnModify() {
    if (!HasEditRight()) {
        AfxMessageBox("操作許可がありません", MB_OK);
        return;
    }
    int nSizes[3];
    ListSizes(nSizes);
    const ITEM_ROW row = MapItemRow(m_grid.m_nMouseRow, nSizes);
    if (row.nKind == ITEM_ROW::none)
        return;
    // A row that belongs to a section without holding an item leads to a null pointer; the dialog
    // then creates a charge that is appended to that section.
    CItem* pItem = row.nKind == ITEM_ROW::item ? ListOf(row.nList)[row.nIndex] : nullptr;
    CItemDetail dlg;
    if (!EditItem(pItem, row.nList, dlg))
        return;
    if (pItem) {
        dlg.StoreItem(*pItem);
    } else {
        pItem = new CItem;
        dlg.StoreItem(*pItem);
        // The refused item is already gone; the grid is redrawn, but no change is reported.
        if (!AppendItem(row.nList, pItem)) {
            FillList();
            return;
        }
    }
    NoteListChange();
    FillList();
}

void CRentTermsPage::OnListDblClk(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    OnModify();
}

void CRentTermsPage::OnAdd() {
    if (!HasEditRight()) {
        AfxMessageBox("操作許可がありません", MB_OK);
        return;
    }
    CItemKind kind;
    // The kind is used as a list number, so anything outside 0 to 2 ends here and not in ListOf's
    // renewal branch.
    if (kind.DoModal() != IDOK || kind.m_nKind < 0 || kind.m_nKind > 2)
        return;
    CItemDetail dlg;
    if (!EditItem(nullptr, kind.m_nKind, dlg))
        return;
    CItem* pItem = new CItem;
    dlg.StoreItem(*pItem);
    if (!AppendItem(kind.m_nKind, pItem))
        return;
    NoteListChange();
    FillList();
}

void CRentTermsPage::OnDelete() {
    if (!HasEditRight()) {
        AfxMessageBox("操作許可がありません", MB_OK);
        return;
    }
    int nSizes[3];
    ListSizes(nSizes);
    const ITEM_ROW row = MapItemRow(m_grid.m_nMouseRow, nSizes);
    if (row.nKind != ITEM_ROW::item)
        return;
    CItemArray& items = ListOf(row.nList);
    CItem* pItem = items[row.nIndex];
    if (AfxMessageBox(pItem->m_strName + "を削除してもよろしいですか", MB_YESNO) != IDYES)
        return;
    // The array holds plain pointers, so removing an entry does not free the item; it has to be
    // deleted separately.
    items.RemoveAt(row.nIndex);
    delete pItem;
    NoteListChange();
    FillList();
}

// The flag changes only the wording. The entries carry the buttons' command numbers, and a menu
// command arrives with the same notification code as a button click, so the same handlers run.
void CRentTermsPage::ShowContextMenu(BOOL bBuildingTexts) {
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, IDC_RENT_MODIFY, bBuildingTexts ? "修正/詳細..." : "修正...");
    menu.AppendMenu(MF_STRING, IDC_RENT_ADD, "追加...");
    menu.AppendMenu(MF_STRING, IDC_RENT_DELETE, bBuildingTexts ? "削除" : "削除...");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, IDC_RENT_UP, bBuildingTexts ? "上へ" : "上へ...");
    menu.AppendMenu(MF_STRING, IDC_RENT_DOWN, bBuildingTexts ? "下へ" : "下へ...");
    // The click is kept in the grid's client coordinates, while TrackPopupMenu expects screen
    // coordinates.
    CPoint pt = m_grid.m_ptRButton;
    m_grid.ClientToScreen(&pt);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CRentTermsPage::OnListRClick() {
    ShowContextMenu(FALSE);
}

void CRentTermsPage::MoveItem(int nStep) {
    int nSizes[3];
    ListSizes(nSizes);
    const ITEM_ROW row = MapItemRow(m_grid.m_nMouseRow, nSizes);
    if (row.nKind != ITEM_ROW::item)
        return;
    const int nTo = row.nIndex + nStep;
    if (nTo < 0 || nTo >= nSizes[row.nList])
        return; // items never leave their section
    CItemArray& items = ListOf(row.nList);
    CItem* pItem = items[row.nIndex];
    // With steps of one, nTo needs no correction after the removal. Moving index 1 of three down
    // leaves two items, and inserting at 2 puts it last.
    items.RemoveAt(row.nIndex);
    items.InsertAt(nTo, pItem);
    NoteListChange();
    FillList();
}

void CRentTermsPage::OnMoveUp() {
    MoveItem(-1);
}

void CRentTermsPage::OnMoveDown() {
    MoveItem(+1);
}

// Makes the monthly list hold or lack a charge of the given kind and tells whether the list
// changed. nKind must be 1 to 3, since it indexes kNames.
BOOL CRentTermsPage::SetMeteredItem(int nKind, BOOL bWanted, int nMeterKind) {
    CItemArray& monthly = GetRes()->m_arrMonthlyItems;
    INT_PTR nFound = -1;
    for (INT_PTR i = 0; i < monthly.GetSize() && nFound < 0; ++i) {
        // Only the low four bits are compared, so higher bits in an item's kind do not prevent a
        // match.
        if ((monthly[i]->m_nKind & 0xF) == nKind)
            nFound = i;
    }
    if (bWanted) {
        // An existing charge is left alone, with its amount and memo.
        if (nFound >= 0)
            return FALSE;
        static LPCSTR const kNames[4] = {"", "水道代", "電気代", "ガス代"};
        CItem* pItem = new CItem(kNames[nKind]);
        pItem->m_nKind = static_cast<BYTE>(nKind);
        pItem->m_strMemo = nMeterKind == 3 ? "各戸に割当" : "使用量に応じて徴収";
        monthly.Add(pItem);
        return TRUE;
    }
    if (nFound < 0)
        return FALSE;
    delete monthly[nFound];
    monthly.RemoveAt(nFound);
    return TRUE;
}

void CRentTermsPage::OnWater() {
    if (!HasEditRight()) {
        AfxMessageBox("操作許可がありません", MB_OK);
        return;
    }
    // Fetches the new state of the box, which the member does not have yet.
    UpdateData(TRUE);
    const int nMeter = GetRes()->m_nWaterMode;
    // A sub-meter or an allocated meter bills water whatever the box says.
    const BOOL bChanged =
        SetMeteredItem(CItem::kindWater, m_bWaterBilled || nMeter >= 2, nMeter);
    NoteMeteredChange(bChanged);
    FillList();
}

void CRentTermsPage::OnElectric() {
    if (!HasEditRight()) {
        AfxMessageBox("操作許可がありません", MB_OK);
        return;
    }
    UpdateData(TRUE);
    const int nMeter = GetRes()->m_nElecMode;
    const BOOL bChanged = SetMeteredItem(CItem::kindElectricity, m_bElectricBilled, nMeter);
    // Unlike water, clearing the box removes the charge even with a mode above 1. The user is
    // asked to change the meter in the property data, because this page only raises meter modes.
    if (!m_bElectricBilled && nMeter > 1)
        AfxMessageBox("物件情報の電気メーターを専用に変更してください。", MB_OK);
    NoteMeteredChange(bChanged);
    FillList();
}

void CRentTermsPage::OnGas() {
    if (!HasEditRight()) {
        AfxMessageBox("操作許可がありません", MB_OK);
        return;
    }
    UpdateData(TRUE);
    const int nMeter = GetRes()->m_nGasMode;
    // Follows the electricity rule: the box alone decides about the charge, and the meter mode
    // affects the memo and the message.
    const BOOL bChanged = SetMeteredItem(CItem::kindGas, m_bGasBilled, nMeter);
    if (!m_bGasBilled && nMeter > 1)
        AfxMessageBox("物件情報のガスメーターを専用に変更してください。", MB_OK);
    NoteMeteredChange(bChanged);
    FillList();
}

void CRentTermsPage::OnMonthly() {
    // EnableMonthlyFields looks at the member, so the click has to be transferred first.
    UpdateData(TRUE);
    EnableMonthlyFields();
}

void CRentTermsPage::OnPetCloseup() {
    UpdateData(TRUE);
    EnableMainConditions();
}

// ---- the room page -----------------------------------------------------------------------

CMenuResAttribute::CMenuResAttribute(CMenuHost* pHost)
    : CRentTermsPage(IDD_MENU_RES_ATTRIBUTE, pHost), m_bInstrumentsOk(0),
      m_bNoGarageCertificate(0) {}

// Points into the host's customer, so list edits need no copying back.
CRes* CMenuResAttribute::GetRes() {
    return &m_pHost->m_pCust->m_res;
}

CString CMenuResAttribute::GetOwnerName() {
    return m_pHost->m_pCust->m_owner.m_strName;
}

// Adds its marks with |=, keeping those set earlier by other changes.
void CMenuResAttribute::SetChangeBits() {
    CCust* pCust = m_pHost->m_pCust;
    pCust->m_dwFlags |= RECORD_MODIFIED | CCust::EDIT;
    pCust->m_dwChangeBits |= 0x22222;
}

void CMenuResAttribute::DoDataExchange(CDataExchange* pDX) {
    CRentTermsPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_RENT_INSTRUMENTS, m_bInstrumentsOk);
    DDX_Check(pDX, IDC_RENT_NO_GARAGE_CERT, m_bNoGarageCertificate);
    DDX_Text(pDX, IDC_RENT_INSURANCE, m_strRequiredInsurance);
}

BOOL CMenuResAttribute::OnInitDialog() {
    SetGuide("家賃等の設定を行います");
    const CRes& res = m_pHost->m_pCust->m_res;
    // Loaded before the base call, whose transfer puts these members on the screen.
    m_bInstrumentsOk = res.m_nInstruments;
    m_bNoGarageCertificate = res.m_bNoGarageCert;
    m_strRequiredInsurance = res.m_strInsurance;
    return CRentTermsPage::OnInitDialog();
}

void CMenuResAttribute::SaveData() {
    UpdateData(TRUE);
    // Without the right the input stays in the page's members and the record is not touched.
    if (!HasEditRight())
        return;
    CRes& res = m_pHost->m_pCust->m_res;
    BOOL bChanged = StoreCommonFields(res, FALSE);
    bChanged |= CopyIfDiffers(res.m_nInstruments, m_bInstrumentsOk);
    bChanged |= CopyIfDiffers(res.m_bNoGarageCert, m_bNoGarageCertificate);
    bChanged |= CopyIfDiffers(res.m_strInsurance, m_strRequiredInsurance);
    // Raising a meter counts as a change of its own: a box that was already ticked, with mode 1,
    // still marks the customer as modified.
    bChanged |= RaiseMeterKinds(res);
    if (bChanged)
        SetChangeBits();
}
