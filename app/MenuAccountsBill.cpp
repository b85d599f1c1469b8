/*
 * Lists a tenancy's bills in a grid and carries out the commands that open, cancel, reopen, sort
 * or adjust them. FillList draws grid row i + 1 from m_arrBills[i] and ChosenBill reverses that
 * mapping, so a change to the array must be followed by FillList. The held-money texts are copied
 * from the tenancy at the start and written back by SaveData; a command that sets the deposit
 * balance therefore has to refresh m_strDeposit too, or the next store would put the old amount
 * back.
 */
#include "app/MenuAccountsBill.h"

#include "app/MenuAccountsGrid.h"
#include "app/ShowBill.h"
#include "ledger/BillPreview.h"
#include "ledger/CustSlips.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Messages.h"
#include "resources/tavelin/bill_ids.h"
#include "toolkit/InputVal.h"

IMPLEMENT_DYNAMIC(CMenuAccountsBill, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuAccountsBill, "tavelin")

BEGIN_MESSAGE_MAP(CMenuAccountsBill, CMenuPage)
ON_BN_CLICKED(IDC_ACC_DETAIL, OnDetail)
ON_NOTIFY(NM_DBLCLK, IDC_ACC_GRID, OnDblClkGrid)
ON_BN_CLICKED(IDC_ACC_CANCEL, OnCancelBill)
ON_BN_CLICKED(IDC_ACC_SORT, OnSort)
ON_BN_CLICKED(IDC_ACC_NO_ARREARS, OnNoArrears)
ON_BN_CLICKED(IDC_ACC_CHANGE_ARREARS, OnChangeArrears)
END_MESSAGE_MAP()

using namespace AccountsGrid;

namespace {

const COLORREF kPaidRow = RGB(220, 220, 255);
const COLORREF kUnpaidRow = RGB(255, 255, 220);

BOOL IsPaid(const CBillMonth& bill) {
    return (bill.m_nState & CBillMonth::statePaid) != 0;
}

// An amount typed into one of the held-money fields; a mistyped one keeps the old value.
void StoreAmount(const CString& strText, int& nField) {
    int nAmount = 0;
    if (!CBillPreview::ReadAmountText(strText, nAmount)) {
        AfxMessageBox(CBillPreview::BadAmountMessage(), MB_ICONEXCLAMATION);
        return;
    }
    nField = nAmount;
}

} // namespace

CMenuAccountsBill::CMenuAccountsBill(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_ACCOUNTS_BILL, pHost), m_pCust(nullptr) {}

void CMenuAccountsBill::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ACC_GRID, m_grid);
    DDX_Text(pDX, IDC_ACC_OWNER_DEPOSIT, m_strOwnerDeposit);
    DDX_Text(pDX, IDC_ACC_AGENT_DEPOSIT, m_strAgentDeposit);
    DDX_Text(pDX, IDC_ACC_DEPOSIT, m_strDeposit);
}

BOOL CMenuAccountsBill::OnInitDialog() {
    CMenuPage::OnInitDialog();
    if (!m_pCust && m_pHost)
        m_pCust = m_pHost->m_pCust;
    SetGuide("発行済み請求書を確認します。");
    if (m_pCust) {
        m_strOwnerDeposit = FormatMoney(m_pCust->m_nOwnerHeld);
        m_strAgentDeposit = FormatMoney(m_pCust->m_nAgentHeld);
        m_strDeposit = FormatMoney(m_pCust->m_nDepositBalance);
    }
    UpdateData(FALSE);
    static const CFlxColumn kColumns[] = {
        {1500, "請求書番号"}, {1830, "内容"}, {2070, "請求日"}, {945, "金額(円)"}, {3585, "備考"}};
    SetUp(m_grid, kColumns, 5);
    FillList();
    return TRUE;
}

void CMenuAccountsBill::FillList() {
    const int nBills = m_pCust ? static_cast<int>(m_pCust->m_arrBills.GetSize()) : 0;
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(1);
    m_grid.SetRows(nBills + 1);
    for (int i = 0; i < nBills; ++i) {
        const CBillMonth& bill = *m_pCust->m_arrBills[i];
        const COLORREF crRow = IsPaid(bill) ? kPaidRow : kUnpaidRow;
        SetCell(m_grid, i + 1, 0, bill.m_strNumber, alignLeft, crRow);
        SetCell(m_grid, i + 1, 1, bill.m_strTitle, alignLeft, crRow);
        SetCell(m_grid, i + 1, 2, FormatDateText(bill.m_dateBill, FALSE), alignLeft, crRow);
        SetCell(m_grid, i + 1, 3, FormatMoney(bill.GetTotal(CBillMonth::totalWithoutArrears)),
                alignRight, crRow);
        SetCell(m_grid, i + 1, 4, IsPaid(bill) ? bill.m_strNote : CString("入金待ち"), alignLeft,
                crRow);
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// Turns the chosen grid row back into a bill, or null without a tenancy or a chosen row. A
// non-null result also tells the callers that m_pCust is set, which they then use without a test
// of their own.
CBillMonth* CMenuAccountsBill::ChosenBill() const {
    if (!m_pCust)
        return nullptr;
    const int nRow = ChosenRow(m_grid, static_cast<int>(m_pCust->m_arrBills.GetSize()));
    return nRow > 0 ? m_pCust->m_arrBills[nRow - 1] : nullptr;
}

void CMenuAccountsBill::OnDblClkGrid(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    OnDetail();
}

void CMenuAccountsBill::OnDetail() {
    CBillMonth* pBill = ChosenBill();
    if (!pBill)
        return;
    CCust& cust = *m_pCust;
    // GetKeyState is negative while a key is held down, so this branch is the one without Shift.
    // With Shift held, the code below offers to set a paid bill unpaid.
    if (GetKeyState(VK_SHIFT) >= 0) {
        // Judged before the edits, as the current-bill page does: a bill that no longer
        // matches the room's items keeps its slips but for the office fee.
        const BOOL bOfficeFeeOnly =
            pBill->m_arrLines.GetSize() != cust.m_res.m_arrMonthlyItems.GetSize();
        CShowBill dlg(this);
        dlg.m_pBill = pBill;
        dlg.m_pCust = &cust;
        dlg.DoModal();
        if (dlg.m_bChanged) {
            CBillPreview::FollowLineEdits(cust, *pBill, bOfficeFeeOnly);
            cust.m_dwFlags |= RECORD_MODIFIED;
        }
        FillList();
        return;
    }
    // The order of the conditions matters: an unpaid bill raises no question, a "no" leaves the
    // bill paid, and the reminder about the unprocessed receipt amount appears only when
    // ReopenPaidBill reports success.
    if (IsPaid(*pBill) &&
        AfxMessageBox("強制的に未入金にしますか？", MB_YESNO | MB_ICONQUESTION) == IDYES &&
        ReopenPaidBill(cust, pBill))
        AfxMessageBox("未処理入金額を正しい額に修正しておいてください", MB_OK);
    FillList();
}

void CMenuAccountsBill::OnCancelBill() {
    if (!MayBill())
        return;
    CBillMonth* pBill = ChosenBill();
    if (!pBill)
        return;
    CCust& cust = *m_pCust;
    if (!IsPaid(*pBill)) {
        CString strQuestion =
            "伝票番号 " + pBill->m_strNumber + "を取り消しします。\nよろしいですか？";
        if (AfxMessageBox(strQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        cust.CancelIssuedBill(pBill);
        FillList();
        return;
    }
    // Ctrl held down cancels a paid bill at once, without a question and without the receipt check
    // below.
    if (GetKeyState(VK_CONTROL) < 0) {
        cust.CancelIssuedBill(pBill);
        FillList();
        return;
    }
    // A bill a receipt names goes back only with that receipt's cancel, or the receipt
    // would keep money for a bill that is open again.
    for (INT_PTR r = 0; r < cust.m_arrReceipts.GetSize(); ++r) {
        // One receipt can name several bills, so its text is split and each number is compared
        // whole; bill 12 is not taken for bill 123.
        for (const CString& strNumber : SplitBillNumbers(cust.m_arrReceipts[r]->m_strBillNumbers)) {
            if (strNumber == pBill->m_strNumber) {
                AfxMessageBox("処理済み伝票は削除できません。", MB_OK);
                return;
            }
        }
    }
    // Reached only by a paid bill that no receipt names.
    ReopenPaidBill(cust, pBill);
    FillList();
}

void CMenuAccountsBill::OnSort() {
    if (!m_pCust)
        return;
    CBillMonthArray& bills = m_pCust->m_arrBills;
    // An exchange sort by month that moves only the pointers in the tenancy's own array. Months 5,
    // 3, 4 become 3, 5, 4 after the first outer pass and 3, 4, 5 after the second.
    for (INT_PTR i = 0; i < bills.GetSize(); ++i) {
        for (INT_PTR j = i + 1; j < bills.GetSize(); ++j) {
            if (bills[j]->m_dateMonth.IsBefore(bills[i]->m_dateMonth)) {
                CBillMonth* p = bills[i];
                bills.SetAt(i, bills[j]);
                bills.SetAt(j, p);
            }
        }
    }
    FillList();
}

CBillMonth* CMenuAccountsBill::NextMonthsUnpaidBill() const {
    CDate next;
    next.SetToday();
    const short nDay = next.m_nDay;
    // Day 1 is set before the step, so that a day the next month lacks cannot disturb it; the day
    // is then cut to that month's length. January 31 leads to February 28, or 29 in a leap year.
    next.m_nDay = 1;
    next.NextMonth();
    next.m_nDay = static_cast<short>(nDay < next.GetDaysInMonth() ? nDay : next.GetDaysInMonth());
    CBillMonth* pBill = m_pCust->FindBillOfMonth(next);
    return pBill && !IsPaid(*pBill) ? pBill : nullptr;
}

// Adds up the open bills without their arrears parts, since a debt carried into a later bill would
// otherwise count twice. The bill pLeftOut points to is skipped; null skips none.
int CMenuAccountsBill::UnpaidTotal(const CBillMonth* pLeftOut) const {
    int nSum = 0;
    for (INT_PTR i = 0; i < m_pCust->m_arrBills.GetSize(); ++i) {
        const CBillMonth& bill = *m_pCust->m_arrBills[i];
        if (!IsPaid(bill) && &bill != pLeftOut)
            nSum += bill.GetTotal(CBillMonth::totalWithoutArrears);
    }
    return nSum;
}

void CMenuAccountsBill::OnNoArrears() {
    if (!MayBill() || !m_pCust)
        return;
    CCust& cust = *m_pCust;
    if (CBillMonth* pNext = NextMonthsUnpaidBill()) {
        if (!cust.CancelIssuedBill(pNext))
            return;
    }
    // The balance is cleared and the sum taken only after next month's bill is gone. If bills of
    // 50,000 and 30,000 are still open, the adjustment receipt is for 80,000.
    cust.m_nDepositBalance = 0;
    const int nSum = UnpaidTotal(nullptr);
    CDate today;
    today.SetToday();
    // The adjustment receipt settles every open bill.
    cust.ApplyPayment(today, nSum, 0, "調整", "調整", FALSE);
    m_strDeposit = FormatMoney(cust.m_nDepositBalance);
    UpdateData(FALSE);
    FillList();
}

void CMenuAccountsBill::OnChangeArrears() {
    if (!MayBill() || !m_pCust)
        return;
    CCust& cust = *m_pCust;
    // Nothing changes before OK: next month's bill is cancelled only once the amount stands.
    CBillMonth* pNext = NextMonthsUnpaidBill();
    // The bill about to be cancelled is left out, so the proposed amount is what stays open
    // afterwards.
    const int nSum = UnpaidTotal(pNext);
    CInputVal dlg(this);
    dlg.m_strPrompt = "現在の滞納額（繰越額）を入力してください";
    dlg.m_nValue = nSum;
    if (dlg.DoModal() != IDOK)
        return;
    int nArrears = 0;
    if (!CBillPreview::ReadAmountText(dlg.m_strValue, nArrears)) {
        AfxMessageBox(CBillPreview::BadAmountMessage(), MB_ICONEXCLAMATION);
        return;
    }
    if (pNext && !cust.CancelIssuedBill(pNext))
        return;
    // The typed arrears are not written into any bill; the deposit balance takes up the
    // difference. With 80,000 open, typing 50,000 gives a balance of 30,000 and typing 100,000
    // gives -20,000.
    cust.m_nDepositBalance = nSum - nArrears;
    cust.m_dwFlags |= RECORD_MODIFIED;
    m_strDeposit.Format("%d", cust.m_nDepositBalance);
    UpdateData(FALSE);
    FillList();
}

void CMenuAccountsBill::SaveData() {
    if (!m_pCust || !GetSafeHwnd())
        return;
    UpdateData(TRUE);
    // Without the billing right the typed amounts stay in the page's texts and do not reach the
    // tenancy.
    if (!CanBill())
        return;
    CCust& cust = *m_pCust;
    StoreAmount(m_strOwnerDeposit, cust.m_nOwnerHeld);
    StoreAmount(m_strAgentDeposit, cust.m_nAgentHeld);
    StoreAmount(m_strDeposit, cust.m_nDepositBalance);
    cust.m_dwFlags |= RECORD_MODIFIED;
}
