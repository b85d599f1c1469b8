/*
 * Lists the tenancy's bills with their owner slips in one grid and their fee slips in another, and
 * lets the operator correct where a slip stands. A slip is found by its bill number, first in the
 * tenancy and then in the building; the place found and the state bits decide the row's colour,
 * its text and what OnDetail offers. Without Shift an existing slip opens in the bill window,
 * under the building's edit lock if it lies there. With Shift, or when there is no slip, OnDetail
 * goes by place and state instead. Both grids are refilled at the end.
 */
#include "app/MenuAccountsPay.h"

#include "app/MenuAccountsGrid.h"
#include "app/ShowBill.h"
#include "ledger/CustSlips.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Messages.h"
#include "resources/tavelin/bill_ids.h"

IMPLEMENT_DYNAMIC(CMenuAccountsPay, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuAccountsPay, "tavelin")

BEGIN_MESSAGE_MAP(CMenuAccountsPay, CMenuPage)
ON_BN_CLICKED(IDC_ACC_DETAIL, OnDetail)
ON_NOTIFY(NM_DBLCLK, IDC_ACC_GRID, OnDblClkGrid)
END_MESSAGE_MAP()

using namespace AccountsGrid;

namespace {

// Indexed by the place codes: grey for placeNone, pale blue for placeTenancy, pale yellow for
// placePaid. A new place code needs its colour at the same position.
const COLORREF kPlaceColours[] = {RGB(128, 128, 128), RGB(220, 220, 255), RGB(255, 255, 220)};
// Set together when a slip waiting in the tenancy is marked paid. stateSlipPaid then tells such a
// slip from a remitted one, which has statePaid without it.
const BYTE kPaidBits = CBillMonth::statePaid | CBillMonth::stateSlipPaid;

// Gives the first slip with that number, or null. The pointer leads to the slip in the list
// itself, so a change through it changes the record.
CBillMonth* FindIn(const CBillMonthArray& list, const CString& strNumber) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i]->m_strNumber == strNumber)
            return list[i];
    return nullptr;
}

// The tenancy is searched before the building, so a number present in both is reported from the
// tenancy. nPlace is set on every path, to placeNone when null is returned.
CBillMonth* FindSlip(const CCust& cust, BOOL bOwner, const CString& strNumber, int& nPlace) {
    nPlace = CMenuAccountsPay::placeNone;
    if (CBillMonth* p = FindIn(bOwner ? cust.m_arrOwnerSlips : cust.m_arrFeeSlips, strNumber)) {
        // A slip marked paid counts as placePaid even while it still lies in the tenancy's list.
        nPlace = (p->m_nState & CBillMonth::stateSlipPaid) ? CMenuAccountsPay::placePaid
                                                           : CMenuAccountsPay::placeTenancy;
        return p;
    }
    if (const CBuilding* pBuilding = cust.FindBuilding()) {
        if (CBillMonth* p =
                FindIn(bOwner ? pBuilding->m_arrOwnerSlips : pBuilding->m_arrFeeSlips, strNumber)) {
            // A slip in the building counts as paid whatever its state bits are.
            nPlace = CMenuAccountsPay::placePaid;
            return p;
        }
    }
    return nullptr;
}

CString StateText(const CBillMonth* pSlip, int nPlace, BOOL bOwner) {
    switch (nPlace) {
    case CMenuAccountsPay::placeTenancy:
        // For placeTenancy and placePaid a slip was found, so pSlip is not null in these cases;
        // placeNone goes to the default, which does not touch it.
        if (!(pSlip->m_nState & CBillMonth::stateAdvanceSlip))
            return "入金待ち";
        return bOwner ? "入金待ち(立替)" : "入金待ち（立替）";
    case CMenuAccountsPay::placePaid:
        // Three cases: both bits set is a slip just marked paid, so not remitted; neither bit is
        // also not remitted; statePaid alone means the remittance is done.
        return (pSlip->m_nState & CBillMonth::stateSlipPaid) ||
                       !(pSlip->m_nState & CBillMonth::statePaid)
                   ? "未送金"
                   : "送金処理済み";
    default:
        return "振替伝票なし";
    }
}

} // namespace

CMenuAccountsPay::CMenuAccountsPay(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_ACCOUNTS_PAY, pHost), m_pCust(nullptr) {}

void CMenuAccountsPay::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ACC_GRID, m_ownerGrid);
    DDX_Control(pDX, IDC_ACC_FEE_GRID, m_feeGrid);
}

BOOL CMenuAccountsPay::OnInitDialog() {
    CMenuPage::OnInitDialog();
    if (!m_pCust && m_pHost)
        m_pCust = m_pHost->m_pCust;
    SetGuide("振替伝票の状態を確認します");
    static const CFlxColumn kColumns[] = {
        {1500, "請求書番号"}, {1830, "状態"}, {2070, "内容"}, {945, "金額(円)"}, {3585, "備考"}};
    SetUp(m_ownerGrid, kColumns, 5);
    SetUp(m_feeGrid, kColumns, 5);
    FillOwnerSlipList();
    FillFeeSlipList();
    return TRUE;
}

CBillMonth* CMenuAccountsPay::FindOwnerSlip(const CString& strNumber, int& nPlace) const {
    // Set before the tenancy is tested, so the caller gets a valid place even when the page has no
    // tenancy.
    nPlace = placeNone;
    return m_pCust ? FindSlip(*m_pCust, TRUE, strNumber, nPlace) : nullptr;
}

CBillMonth* CMenuAccountsPay::FindFeeSlip(const CString& strNumber, int& nPlace) const {
    nPlace = placeNone;
    return m_pCust ? FindSlip(*m_pCust, FALSE, strNumber, nPlace) : nullptr;
}

void CMenuAccountsPay::FillOwnerSlipList() {
    FillSlipList(m_ownerGrid, TRUE);
}

void CMenuAccountsPay::FillFeeSlipList() {
    FillSlipList(m_feeGrid, FALSE);
}

// Makes one row for each bill, not for each slip. A bill without a slip still shows its number and
// title on grey, with amount and note left empty.
void CMenuAccountsPay::FillSlipList(CFlxGrid& grid, BOOL bOwner) {
    const int nBills = m_pCust ? static_cast<int>(m_pCust->m_arrBills.GetSize()) : 0;
    grid.SetRedraw(FALSE);
    grid.SetRows(1);
    grid.SetRows(nBills + 1);
    for (int i = 0; i < nBills; ++i) {
        const CBillMonth& bill = *m_pCust->m_arrBills[i];
        int nPlace = placeNone;
        const CBillMonth* pSlip = FindSlip(*m_pCust, bOwner, bill.m_strNumber, nPlace);
        const COLORREF crRow = kPlaceColours[nPlace];
        SetCell(grid, i + 1, 0, bill.m_strNumber, alignLeft, crRow);
        SetCell(grid, i + 1, 1, StateText(pSlip, nPlace, bOwner), alignCentre, crRow);
        SetCell(grid, i + 1, 2, bill.m_strTitle, alignLeft, crRow);
        SetCell(grid, i + 1, 3, pSlip ? FormatMoney(pSlip->m_nTotal) : "", alignRight, crRow);
        SetCell(grid, i + 1, 4, pSlip ? pSlip->m_strNote : CString(), alignLeft, crRow);
    }
    grid.SetRedraw(TRUE);
    grid.Invalidate();
}

void CMenuAccountsPay::OnDblClkGrid(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    OnDetail();
}

void CMenuAccountsPay::ShowSlip(const CString& strNumber) {
    CCust& cust = *m_pCust;
    // A slip in the tenancy needs no building lock. pBuilding then stays null, which later decides
    // which record is flagged as modified.
    const BOOL bInTenancy = FindIn(cust.m_arrOwnerSlips, strNumber) != nullptr;
    CBuilding* pBuilding = nullptr;
    CBillMonth* pSlip = nullptr;
    if (bInTenancy) {
        pSlip = FindIn(cust.m_arrOwnerSlips, strNumber);
    } else {
        // The building is re-read by the lock: the slip is looked up again in what it read.
        pBuilding = cust.BeginBuildingEdit();
        if (!pBuilding) {
            AfxMessageBox("物件ファイルを編集できないため、振替伝票を開けませんでした。"
                          "しばらくしてから、もう一度行ってください。",
                          MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        pSlip = FindIn(pBuilding->m_arrOwnerSlips, strNumber);
    }
    // The slip may be missing from the building as it was read again; then no window opens, but
    // the edit begun above is still ended below.
    if (pSlip) {
        CShowBill dlg(this);
        dlg.m_pBill = pSlip;
        dlg.DoModal();
        if (dlg.m_bChanged) {
            // The grid shows the stored total, so it is worked out again from the edited slip. The
            // flag goes to the record that holds the slip, the building or the tenancy.
            pSlip->m_nTotal = pSlip->GetTotal(CBillMonth::totalAll);
            if (pBuilding)
                pBuilding->m_dwFlags |= RECORD_MODIFIED;
            else
                cust.m_dwFlags |= RECORD_MODIFIED;
        }
    }
    // Reached with or without a change, so that a lock taken above is given back. For a slip in
    // the tenancy pBuilding is null here.
    cust.EndBuildingEdit(pBuilding);
}

void CMenuAccountsPay::OnDetail() {
    if (!MayBill() || !m_pCust)
        return;
    CCust& cust = *m_pCust;
    // The row is taken from the owner grid alone; the fee slip is reached through the same bill
    // number.
    const int nRow = ChosenRow(m_ownerGrid, static_cast<int>(cust.m_arrBills.GetSize()));
    if (nRow == 0)
        return;
    const CString strNumber = cust.m_arrBills[nRow - 1]->m_strNumber;
    int nPlace = placeNone;
    CBillMonth* pSlip = FindOwnerSlip(strNumber, nPlace);
    // GetKeyState is negative while the key is down, so this branch is the one without Shift.
    if (pSlip && GetKeyState(VK_SHIFT) >= 0) {
        ShowSlip(strNumber);
    } else if (nPlace == placeNone) {
        if (AfxMessageBox("この振替伝票を再発行しますか？", MB_YESNO | MB_ICONQUESTION) == IDYES)
            cust.RebuildSlips(strNumber);
    } else if (nPlace == placeTenancy) {
        if (AfxMessageBox("入金済みにしますか？", MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // Marks the owner slip and, if there is one, the fee slip of the same bill, so that
            // the two move on together. The refill then shows them as placePaid, not yet remitted.
            pSlip->m_nState |= kPaidBits;
            int nFeePlace = placeNone;
            if (CBillMonth* pFee = FindFeeSlip(strNumber, nFeePlace))
                pFee->m_nState |= kPaidBits;
            cust.m_dwFlags |= RECORD_MODIFIED;
        }
    } else if (pSlip->m_nState & CBillMonth::stateSlipPaid) {
        // The settlement moves it into the building when the room window closes.
        AfxMessageBox("一旦処理メニューを閉じて，再度開いてください", MB_OK);
    } else if (pSlip->m_nState & CBillMonth::statePaid) {
        // Here the slip lies in the building: one still in the tenancy and counted as paid has
        // stateSlipPaid and was caught by the branch before.
        if (AfxMessageBox("未送金にしますか", MB_YESNO | MB_ICONQUESTION) == IDYES)
            SetSlipsRemitted(cust, strNumber, FALSE);
    } else if (AfxMessageBox("送金済みにしますか", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        SetSlipsRemitted(cust, strNumber, TRUE);
    } else if (AfxMessageBox("未入金にしますか", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // Reached when the question before was answered with no: a slip not yet remitted is
        // offered the remittance first, then the return to the tenancy.
        ReturnSlipsToTenancy(cust, strNumber);
    }
    FillOwnerSlipList();
    FillFeeSlipList();
}
