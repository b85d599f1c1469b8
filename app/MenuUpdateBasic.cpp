/*
 * Shows a tenancy's renewal: the monthly items that hold after it, the fees charged for it, and
 * the date and other details around it. The commands change the item arrays of the tenancy itself
 * and fill the grid concerned again, without waiting for SaveData. The plain fields stay in the
 * page until SaveData stores them, which OnDocument calls before the generator reads the record.
 * Ticking one of the two collect boxes has CRenewal compute an amount and put it among the fee
 * items; clearing it takes the item out.
 */
#include "app/MenuUpdateBasic.h"

#include "app/TavelinApp.h"
#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "editors/ItemDetail.h"
#include "ledger/BillPreview.h"
#include "ledger/Renewal.h"
#include "model/Agency.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Env.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "model/RecordList.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Messages.h"
#include "resources/tavelin/renewal_ids.h"

IMPLEMENT_DYNAMIC(CMenuUpdateBasic, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuUpdateBasic, "tavelin")

BEGIN_MESSAGE_MAP(CMenuUpdateBasic, CMenuPage)
ON_BN_CLICKED(IDC_UPD_DOCUMENT, OnDocument)
ON_BN_CLICKED(IDC_UPD_COPY, OnCopyCurrent)
ON_BN_CLICKED(IDC_UPD_MODIFY, OnEditItem)
ON_NOTIFY(NM_DBLCLK, IDC_UPD_AFTER, OnDblClkAfter)
ON_BN_CLICKED(IDC_UPD_ADD, OnAddItem)
ON_BN_CLICKED(IDC_UPD_DELETE, OnDeleteItem)
ON_BN_CLICKED(IDC_UPD_COLLECT_SHORTFALL, OnCollectShortfall)
ON_BN_CLICKED(IDC_UPD_COLLECT_PRORATA, OnCollectProRata)
ON_EN_KILLFOCUS(IDC_UPD_SHORTFALL, OnShortfallKillFocus)
END_MESSAGE_MAP()

namespace {

const BYTE kLeft = 1, kCentre = 4, kRight = 7;
const COLORREF kItemBack = 0xF0FFFF;
const COLORREF kGrey = 0x808080;
const COLORREF kBlack = 0x000000;

CString GuarantorText(const CComaker& comaker) {
    if (comaker.m_strName.IsEmpty())
        return "無し";
    CString str;
    str.Format("%s (%s歳)", (LPCSTR)comaker.m_strName, GetAgeText(comaker.m_dateBirth));
    return str;
}

// The target is emptied first, so from and to must be different arrays. Each entry is a new CItem
// belonging to the target: a change to the items after the renewal leaves the current monthly
// items alone.
void CopyItems(const CItemArray& from, CItemArray& to) {
    DeleteRecords(to);
    for (INT_PTR i = 0; i < from.GetSize(); ++i) {
        CItem* pCopy = new CItem;
        *pCopy = *from[i];
        to.Add(pCopy);
    }
}

} // namespace

CMenuUpdateBasic::CMenuUpdateBasic(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_UPDATE_BASIC, pHost), m_pCust(nullptr), m_bCollectShortfall(0),
      m_bCollectProRata(0), m_bNotified(0) {}

void CMenuUpdateBasic::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UPD_AFTER, m_gridAfter);
    DDX_Control(pDX, IDC_UPD_FEES, m_gridFees);
    DDX_Control(pDX, IDC_UPD_SHORTFALL, m_editShortfall);
    DDX_Text(pDX, IDC_UPD_GUARANTOR1, m_strGuarantor1);
    DDX_Text(pDX, IDC_UPD_GUARANTOR2, m_strGuarantor2);
    DDX_Text(pDX, IDC_UPD_COMPANY, m_strGuaranteeCompany);
    DDX_Text(pDX, IDC_UPD_DATE, m_strRenewalDate);
    DDX_Text(pDX, IDC_UPD_SHORTFALL, m_strShortfall);
    DDX_Check(pDX, IDC_UPD_COLLECT_SHORTFALL, m_bCollectShortfall);
    DDX_Check(pDX, IDC_UPD_COLLECT_PRORATA, m_bCollectProRata);
    DDX_Text(pDX, IDC_UPD_FIRE, m_strFireInsurance);
    DDX_Check(pDX, IDC_UPD_NOTIFIED, m_bNotified);
}

BOOL CMenuUpdateBasic::OnInitDialog() {
    CMenuPage::OnInitDialog();
    if (!m_pCust && m_pHost)
        m_pCust = m_pHost->m_pCust;
    SetGuide("更新時の処理を行います。");
    EnableDocButton(this, IDC_UPD_DOCUMENT, docValuesCore);
    if (!m_pCust) {
        // Without a tenancy the page shows disabled controls and returns before the grids are set
        // up; the handlers test m_pCust for the same case.
        for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
            pChild->EnableWindow(FALSE);
        return TRUE;
    }
    CCust& cust = *m_pCust;
    m_strGuarantor1 = GuarantorText(cust.m_comaker1);
    m_strGuarantor2 = GuarantorText(cust.m_comaker2);
    m_strGuaranteeCompany = cust.m_strGuaranteeCompany;
    m_strRenewalDate = FormatDateText(cust.m_dateEnd, FALSE);
    m_strFireInsurance = cust.m_strInsuranceEndText;
    // The page opens on the current items, to be changed where the renewal changes them.
    if (cust.m_updating.m_arrItems.GetSize() == 0)
        CopyItems(cust.m_res.m_arrMonthlyItems, cust.m_updating.m_arrItems);
    if (cust.m_res.m_bFixedTermLease)
        m_bNotified = cust.m_updating.m_bNotified ? 1 : 0;
    else
        GetDlgItem(IDC_UPD_NOTIFIED)->EnableWindow(FALSE);
    m_bCollectShortfall = 0;
    m_bCollectProRata = 0;
    // Puts the members set above into the controls. On a lease without a fixed term m_bNotified
    // stays 0 with its box disabled, and SaveData stores that 0.
    UpdateData(FALSE);
    m_editShortfall.EnableWindow(FALSE);
    SetUpGrid(m_gridAfter);
    SetUpGrid(m_gridFees);
    FillAfterGrid();
    FillFeeGrid();
    if (GetAppEnv().m_dwOptions2 & ENV2_NO_RENT_AFTER_RENEWAL)
        AfxMessageBox(
            "オプションの設定で更新処理は使わないになっているため，ここの設定は使われません",
            MB_OK);
    return TRUE;
}

// Both grids share these four columns, in the order in which FillGrid writes them. Only the header
// row is made here; FillGrid adds the others.
void CMenuUpdateBasic::SetUpGrid(CFlxGrid& grid) {
    static const CFlxColumn kColumns[] = {
        {1635, "項目"}, {1360, "金額"}, {925, "消費税"}, {3180, "備考"}};
    const CTavelinApp* pApp = dynamic_cast<CTavelinApp*>(AfxGetApp());
    grid.SetRedraw(FALSE);
    grid.SetCols(4);
    grid.SetRows(1);
    grid.ValidateCells();
    grid.SetRowHeight(pApp ? pApp->m_nGridPoint : 12);
    grid.m_nSelMode = 1;
    grid.SetBkColor(kGrey);
    grid.SetHeaderColumns(kColumns, 4);
    grid.SetRedraw(TRUE);
}

void CMenuUpdateBasic::FillGrid(CFlxGrid& grid, const CItemArray& items) {
    const int nItems = static_cast<int>(items.GetSize());
    grid.SetRedraw(FALSE);
    grid.SetRows(1);
    grid.SetRows(nItems + 2);
    // The grid is written through its current cell, so the position is set before the text and
    // colours. The row of sums passes FALSE for bItem and keeps the background it has.
    auto setCell = [&grid](int nRow, int nCol, LPCSTR lpszText, BYTE nAlign, COLORREF crText,
                           BOOL bItem) {
        grid.m_nRow = grid.m_nRowSel = nRow;
        grid.m_nCol = grid.m_nColSel = nCol;
        grid.SetText(lpszText);
        grid.SetColAlignment(nAlign);
        CFlxCellItem* pCell = grid.GetCell();
        pCell->m_crText = crText;
        if (bItem)
            pCell->m_crBack = kItemBack;
    };
    // 64 bits wide, as the sum of several int amounts may pass the range of int.
    LONGLONG nAmounts = 0, nTaxes = 0;
    for (int i = 0; i < nItems; ++i) {
        const CItem& item = *items[i];
        // Tax is worked out per item and then summed, so the total agrees with the column above
        // it; an item without added tax counts 0 and shows an empty cell.
        const int nTax = item.m_bAddTax ? CalcConsumptionTax(item.m_nAmount) : 0;
        // Grey lines count in the sums too. Only the low four bits of m_nKind decide the colour:
        // 0x10 gives 0 and black, 0x12 gives 2 and grey.
        nAmounts += item.m_nAmount;
        nTaxes += nTax;
        // Metered charges are billed by reading, so their amount here is only a default.
        const COLORREF crText = (item.m_nKind & 0xF) != 0 ? kGrey : kBlack;
        const CString strAmount = FormatMoney(item.m_nAmount);
        const CString strTax = item.m_bAddTax ? CString(FormatMoney(nTax)) : CString();
        setCell(i + 1, 0, item.m_strName, kLeft, crText, TRUE);
        setCell(i + 1, 1, strAmount, kRight, crText, TRUE);
        setCell(i + 1, 2, strTax, kRight, crText, TRUE);
        setCell(i + 1, 3, item.m_strMemo, kLeft, crText, TRUE);
    }
    const int nTotal = nItems + 1;
    const CString strAmounts = FormatMoney(nAmounts);
    const CString strTaxes = FormatMoney(nTaxes);
    setCell(nTotal, 0, "合計", kCentre, kBlack, FALSE);
    setCell(nTotal, 1, strAmounts, kRight, kBlack, FALSE);
    setCell(nTotal, 2, strTaxes, kRight, kBlack, FALSE);
    setCell(nTotal, 3, "", kLeft, kBlack, FALSE);
    grid.SetRedraw(TRUE);
    grid.Invalidate();
}

void CMenuUpdateBasic::FillAfterGrid() {
    if (m_pCust)
        FillGrid(m_gridAfter, m_pCust->m_updating.m_arrItems);
}

void CMenuUpdateBasic::FillFeeGrid() {
    if (m_pCust)
        FillGrid(m_gridFees, m_pCust->m_res.m_arrRenewalItems);
}

// Uses m_pCust untested: callers come here after testing it or after ClickedItem gave an item.
void CMenuUpdateBasic::NoteChange() {
    m_pCust->m_dwFlags |= RECORD_MODIFIED;
}

// Grid row r is item r - 1. Row 0 gives -1 and, with three items, the row of sums gives 3: both
// fall outside and return null. A result other than null also proves that m_pCust is set. The item
// still belongs to the array.
CItem* CMenuUpdateBasic::ClickedItem() {
    if (!m_pCust)
        return nullptr;
    const CItemArray& items = m_pCust->m_updating.m_arrItems;
    const int nIndex = m_gridAfter.m_nMouseRow - 1;
    return nIndex >= 0 && nIndex < items.GetSize() ? items[nIndex] : nullptr;
}

// Returns TRUE once both amount texts can be read and FALSE on cancel. The numbers read here are
// dropped: the caller takes the values through StoreItem, so a text that cannot be read must not
// get past this loop.
BOOL CMenuUpdateBasic::RunItemEditor(CItemDetail& dlg) {
    for (;;) {
        if (dlg.DoModal() != IDOK)
            return FALSE;
        int nAmount = 0, nFee = 0;
        if (CBillPreview::ReadAmountText(dlg.m_strAmount, nAmount) &&
            CBillPreview::ReadAmountText(dlg.m_strFixedFee, nFee))
            return TRUE;
        AfxMessageBox(CBillPreview::BadAmountMessage(), MB_OK | MB_ICONEXCLAMATION);
        // Opened again on what was typed: the months field must not recompute the amount.
        dlg.m_bInitDone = 0;
    }
}

void CMenuUpdateBasic::OnCopyCurrent() {
    if (!m_pCust)
        return;
    CopyItems(m_pCust->m_res.m_arrMonthlyItems, m_pCust->m_updating.m_arrItems);
    NoteChange();
    FillAfterGrid();
}

void CMenuUpdateBasic::OnEditItem() {
    CItem* pItem = ClickedItem();
    if (!pItem)
        return;
    CCust& cust = *m_pCust;
    CItemDetail dlg;
    // The months input counts in months of the new rent.
    dlg.LoadItem(pItem, cust.m_updating.m_arrItems, cust.m_owner.m_strName, FALSE);
    if (!RunItemEditor(dlg))
        return;
    dlg.StoreItem(*pItem);
    NoteChange();
    FillAfterGrid();
}

void CMenuUpdateBasic::OnDblClkAfter(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    OnEditItem();
}

void CMenuUpdateBasic::OnAddItem() {
    if (!m_pCust)
        return;
    CCust& cust = *m_pCust;
    CItemDetail dlg;
    dlg.LoadItem(nullptr, cust.m_res.m_arrMonthlyItems, cust.m_owner.m_strName, TRUE);
    if (!RunItemEditor(dlg))
        return;
    // Created only after OK, so a cancelled editor leaves nothing to free; the array owns the item
    // from Add on.
    CItem* pItem = new CItem;
    dlg.StoreItem(*pItem);
    cust.m_updating.m_arrItems.Add(pItem);
    NoteChange();
    FillAfterGrid();
}

void CMenuUpdateBasic::OnDeleteItem() {
    CItem* pItem = ClickedItem();
    if (!pItem)
        return;
    if (AfxMessageBox(pItem->m_strName + "を削除してもよろしいですか", MB_YESNO) != IDYES)
        return;
    CItemArray& items = m_pCust->m_updating.m_arrItems;
    // The pointer leaves the array before the object is deleted; otherwise FillAfterGrid would
    // read a deleted item.
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        if (items[i] == pItem) {
            items.RemoveAt(i);
            break;
        }
    }
    delete pItem;
    NoteChange();
    FillAfterGrid();
}

// Sets the member and the box together without a full UpdateData. CheckDlgButton sends no click,
// so the handler that calls this is not entered again.
void CMenuUpdateBasic::SetCheck(UINT nID, int& bField, int bValue) {
    bField = bValue;
    CheckDlgButton(nID, bValue ? BST_CHECKED : BST_UNCHECKED);
}

void CMenuUpdateBasic::OnCollectShortfall() {
    if (!m_pCust)
        return;
    UpdateData(TRUE);
    CCust& cust = *m_pCust;
    if (m_bCollectShortfall) {
        int nShortfall = 0;
        // A null result means success, with the amount in nShortfall; a message means there is no
        // amount to collect, and the box is cleared again so that it does not promise an item.
        if (LPCSTR lpszMessage = CRenewal::CalcDepositShortfall(cust, nShortfall)) {
            AfxMessageBox(lpszMessage, MB_OK | MB_ICONEXCLAMATION);
            SetCheck(IDC_UPD_COLLECT_SHORTFALL, m_bCollectShortfall, 0);
            m_editShortfall.EnableWindow(FALSE);
            return;
        }
        m_strShortfall = FormatMoney(nShortfall);
        SetDlgItemText(IDC_UPD_SHORTFALL, m_strShortfall);
        if (!CRenewal::SetTopUpItem(cust, nShortfall))
            SetCheck(IDC_UPD_COLLECT_SHORTFALL, m_bCollectShortfall, 0);
    } else {
        CRenewal::RemoveRenewalItems(cust, CRenewal::kTopUpName);
    }
    // Follows the box as it stands after SetTopUpItem, which may have refused and cleared it, so
    // an amount can be typed only while the box is ticked.
    m_editShortfall.EnableWindow(m_bCollectShortfall);
    FillFeeGrid();
}

void CMenuUpdateBasic::OnShortfallKillFocus() {
    // A typed shortfall replaces the computed one in the top-up item.
    if (!m_pCust || !m_bCollectShortfall)
        return;
    CString strText;
    GetDlgItemText(IDC_UPD_SHORTFALL, strText);
    // Leaving the field unchanged must not set the item again. Typing 60000 over 50,000 gets past
    // this test: the item takes 60000 and the field then shows 60,000, the text compared next
    // time.
    if (strText == m_strShortfall)
        return;
    int nAmount = 0;
    if (!CBillPreview::ReadAmountText(strText, nAmount)) {
        // The text goes back first: the message takes the focus, which must not come here
        // again with the same text.
        SetDlgItemText(IDC_UPD_SHORTFALL, m_strShortfall);
        AfxMessageBox(CBillPreview::BadAmountMessage(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!CRenewal::SetTopUpItem(*m_pCust, nAmount))
        return;
    m_strShortfall = FormatMoney(nAmount);
    SetDlgItemText(IDC_UPD_SHORTFALL, m_strShortfall);
    FillFeeGrid();
}

void CMenuUpdateBasic::OnCollectProRata() {
    if (!m_pCust)
        return;
    UpdateData(TRUE);
    CCust& cust = *m_pCust;
    if (m_bCollectProRata) {
        int nAmount = 0;
        // Works as for the shortfall: null means an amount, a text means a refusal. There is no
        // field here for typing another amount.
        if (LPCSTR lpszMessage = CRenewal::CalcProRataDifference(cust, nAmount)) {
            AfxMessageBox(lpszMessage, MB_OK | MB_ICONEXCLAMATION);
            SetCheck(IDC_UPD_COLLECT_PRORATA, m_bCollectProRata, 0);
            return;
        }
        if (!CRenewal::SetProRataItem(cust, nAmount))
            SetCheck(IDC_UPD_COLLECT_PRORATA, m_bCollectProRata, 0);
    } else {
        CRenewal::RemoveRenewalItems(cust, CRenewal::kProRataName);
    }
    FillFeeGrid();
}

void CMenuUpdateBasic::SaveData() {
    if (!m_pCust || !GetSafeHwnd())
        return;
    UpdateData(TRUE);
    CCust& cust = *m_pCust;
    // A mistyped date keeps the end date that the daily update goes by.
    CDate end = cust.m_dateEnd;
    // The variable end starts as the stored date and is stored only when the text can be read; the
    // other fields are saved either way.
    if (CRenewal::ReadRenewalDate(m_strRenewalDate, end))
        cust.m_dateEnd = end;
    else
        AfxMessageBox("日付の指定が不正です", MB_OK | MB_ICONEXCLAMATION);
    cust.m_strInsuranceEndText = m_strFireInsurance;
    cust.m_updating.m_bNotified = m_bNotified ? 1 : 0;
    cust.m_dwFlags |= RECORD_MODIFIED;
    // Checked after everything is stored: the message does not hold the save back.
    if (cust.m_res.m_strContractPeriod.IsEmpty())
        AfxMessageBox("契約期間が入力されていません", MB_OK);
}

// The documents read the record: what the page shows is stored first.
void CMenuUpdateBasic::OnDocument() {
    CAgency* pAgency = GetAgency();
    if (!m_pCust || !pAgency)
        return;
    SaveData();
    pAgency->GetReplaceDoc().GenerateForButton("処理/更新時処理/更新情報", "書類作成", "*更新*",
                                               pAgency->FindBuildingOfCust(m_pCust, FALSE), m_pCust,
                                               0, 0);
}
