/*
 * Shows one month of a tenancy's rent account: its bill or, where none exists, a preview from
 * CBillPreview. Choosing a month sets m_dateMonth, on which ShownBill, the meter block and the
 * line grid all depend. The issue, document, billed and payment commands go through MakeBill,
 * which creates the bill on demand. Texts are members exchanged with the controls by UpdateData,
 * so a handler must read them in before use and send them out after a change. Until m_bReady is
 * set, the commands and SaveData do nothing.
 */
#include "app/MenuAccountsDetail.h"

#include <memory>

#include "app/ReceiptsDlg.h"
#include "app/ShowBill.h"
#include "app/TavelinApp.h"
#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "ledger/BillPreview.h"
#include "ledger/LedgerStage.h"
#include "ledger/MeterCharge.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Messages.h"
#include "resources/tavelin/bill_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CMenuAccountsDetail, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuAccountsDetail, "tavelin")

BEGIN_MESSAGE_MAP(CMenuAccountsDetail, CMenuPage)
ON_CBN_SELCHANGE(IDC_ACC_MONTH, OnMonthChange)
ON_BN_CLICKED(IDC_ACC_REFRESH, OnRefresh)
ON_NOTIFY(NM_DBLCLK, IDC_ACC_GRID, OnDblClkGrid)
ON_BN_CLICKED(IDC_ACC_ISSUE, OnIssue)
ON_BN_CLICKED(IDC_ACC_DOCUMENTS, OnDocuments)
ON_BN_CLICKED(IDC_ACC_SET_BILLED, OnSetBilled)
ON_BN_CLICKED(IDC_ACC_PAYMENT, OnPayment)
ON_BN_CLICKED(IDC_ACC_ARREARS_FEE, OnArrearsFee)
ON_BN_CLICKED(IDC_ACC_WATER_CAL, OnWaterCalendar)
ON_BN_CLICKED(IDC_ACC_ELEC_CAL, OnElecCalendar)
ON_BN_CLICKED(IDC_ACC_GAS_CAL, OnGasCalendar)
ON_BN_CLICKED(IDC_ACC_WATER_CALC, OnWaterCalc)
ON_BN_CLICKED(IDC_ACC_ELEC_CALC, OnElecCalc)
ON_BN_CLICKED(IDC_ACC_GAS_CALC, OnGasCalc)
ON_BN_CLICKED(IDC_ACC_WATER_PREV_BUTTON, OnWaterPrev)
ON_BN_CLICKED(IDC_ACC_ELEC_PREV_BUTTON, OnElecPrev)
ON_BN_CLICKED(IDC_ACC_GAS_PREV_BUTTON, OnGasPrev)
END_MESSAGE_MAP()

namespace {

// Index of a utility in the id arrays below and in the m_strPrev, m_strNow, m_strUsage, m_strDate
// and m_strCharge members. The order water, electricity, gas must be the same everywhere, also in
// the local arrays of SetReadingTexts and StoreReadings.
enum { kWater, kElec, kGas };

const UINT kDateIds[] = {IDC_ACC_WATER_DATE, IDC_ACC_ELEC_DATE, IDC_ACC_GAS_DATE};
const UINT kCalendarIds[] = {IDC_ACC_WATER_CAL, IDC_ACC_ELEC_CAL, IDC_ACC_GAS_CAL};
const UINT kPrevIds[] = {IDC_ACC_WATER_PREV, IDC_ACC_ELEC_PREV, IDC_ACC_GAS_PREV};
const UINT kPrevButtonIds[] = {IDC_ACC_WATER_PREV_BUTTON, IDC_ACC_ELEC_PREV_BUTTON,
                               IDC_ACC_GAS_PREV_BUTTON};
const UINT kNowIds[] = {IDC_ACC_WATER_NOW, IDC_ACC_ELEC_NOW, IDC_ACC_GAS_NOW};
const UINT kUsageIds[] = {IDC_ACC_WATER_USAGE, IDC_ACC_ELEC_USAGE, IDC_ACC_GAS_USAGE};
const UINT kCalcIds[] = {IDC_ACC_WATER_CALC, IDC_ACC_ELEC_CALC, IDC_ACC_GAS_CALC};
const UINT kChargeIds[] = {IDC_ACC_WATER_CHARGE, IDC_ACC_ELEC_CHARGE, IDC_ACC_GAS_CHARGE};

const char kNoRight[] = "操作許可がありません";
const char kBrokerageOnly[] = "この物件は仲介のみです";
// Stands in the month combo for a bill without a month, whose date formats to an empty text.
// OnMonthChange compares with it to get back to the empty month.
const char kMoveInBillText[] = "契約金";
const COLORREF kPaidRow = RGB(192, 192, 255);
const COLORREF kUnpaidRow = RGB(255, 192, 192);
const COLORREF kPreviewRow = RGB(255, 240, 240);
const COLORREF kHeaderCell = RGB(255, 192, 255);
// The rights of the operator: entering meter readings, billing.
const int kRightReadings = 0x10;
const int kRightBilling = 0x20;

// Null when the application object is not a CTavelinApp. The callers test for it: the two right
// checks then refuse, MakeDocuments does nothing and the grid takes a row height of 12.
CTavelinApp* App() {
    return dynamic_cast<CTavelinApp*>(AfxGetApp());
}

// Leaves out the day, because dates of the same month can carry different days here; the coming
// month offered by FillMonthCombo, for one, carries day 25.
BOOL SameMonth(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth;
}

// Year and month 0 mark the contract-money bill, which belongs to no month. It is a valid choice
// on this page, not a missing value.
BOOL IsEmptyMonth(const CDate& d) {
    return d.m_nYear == 0 && d.m_nMonth == 0;
}

// A typed due date: a text that gives no whole date is refused with the parser's message
// and the date kept; an empty text keeps it silently.
void ReadDueDate(const CString& strText, CDate& date) {
    CString strWork = strText;
    strWork.Trim();
    if (strWork.IsEmpty())
        return;
    if (!ReadWholeDate(strWork, date))
        AfxMessageBox("日付の指定が不正です", MB_ICONEXCLAMATION);
}

// A new bill number typed for a bill: its slips take it too, so that they stay its slips.
void Renumber(CCust& cust, CBillMonth& bill, const CString& strNumber) {
    if (bill.m_strNumber == strNumber)
        return;
    CBillMonthArray* lists[] = {&cust.m_arrFeeSlips, &cust.m_arrOwnerSlips};
    for (CBillMonthArray* pList : lists) {
        for (INT_PTR i = 0; i < pList->GetSize(); ++i) {
            if (pList->GetAt(i)->m_strNumber == bill.m_strNumber)
                pList->GetAt(i)->m_strNumber = strNumber;
        }
    }
    // The bill is changed last, because the loop above still needs its old number to recognize the
    // slips.
    bill.m_strNumber = strNumber;
}

} // namespace

CMenuAccountsDetail::CMenuAccountsDetail(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_ACCOUNTS_DETAIL, pHost), m_pCust(nullptr), m_bAlone(FALSE),
      m_bReady(FALSE) {}

void CMenuAccountsDetail::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ACC_GRID, m_grid);
    DDX_CBString(pDX, IDC_ACC_MONTH, m_strMonth);
    DDX_Text(pDX, IDC_ACC_NUMBER, m_strNumber);
    DDX_Text(pDX, IDC_ACC_DUE, m_strDue);
    DDX_Text(pDX, IDC_ACC_STATUS, m_strStatus);
    DDX_Text(pDX, IDC_ACC_TOTAL, m_strTotal);
    DDX_Text(pDX, IDC_ACC_DEPOSIT, m_strDeposit);
    DDX_Text(pDX, IDC_ACC_DEBIT, m_strDebit);
    DDX_Text(pDX, IDC_ACC_METER_TITLE, m_strTitle);
    for (int u = 0; u < 3; ++u) {
        DDX_Text(pDX, kDateIds[u], m_strDate[u]);
        DDX_Text(pDX, kPrevIds[u], m_strPrev[u]);
        DDX_Text(pDX, kNowIds[u], m_strNow[u]);
        DDX_Text(pDX, kUsageIds[u], m_strUsage[u]);
        DDX_Text(pDX, kChargeIds[u], m_strCharge[u]);
    }
    DDX_Text(pDX, IDC_ACC_SEWER_CHARGE, m_strSewer);
}

BOOL CMenuAccountsDetail::OnInitDialog() {
    CMenuPage::OnInitDialog();
    if (!m_pCust && m_pHost)
        m_pCust = m_pHost->m_pCust;
    if (!m_bAlone)
        SetGuide("請求書を確認したり発行します。");
    // Until the page has a month to show, none of its commands has anything to work on.
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
        pChild->EnableWindow(FALSE);
    // This and each later early return leave m_bReady FALSE, so the handlers stay inactive and
    // SaveData cannot store fields that were never filled.
    if (!m_pCust)
        return TRUE;
    CCust& cust = *m_pCust;
    if (!cust.m_bContracted) {
        AfxMessageBox("この物件はまだ契約されていないので、家賃等の請求はありません。\n"
                      "契約状態にするには、[契約時処理]の[契約書作成]タブを選び、契約確定に\n"
                      "チェックをつけてください",
                      MB_OK);
        // Posted: the window replaces this host, which must not go while it is starting.
        CMenuWindow* pWindow = m_pHost ? m_pHost->m_pWindow : nullptr;
        if (!m_bAlone && pWindow && pWindow->GetSafeHwnd()) {
            // CheckRadioButton only changes which button looks pressed and sends no click, so the
            // BN_CLICKED command has to be posted as well.
            pWindow->CheckRadioButton(pWindow->GetCategoryButton(0),
                                      pWindow->GetCategoryButton(pWindow->GetCategoryCount() - 1),
                                      IDC_MENU_CAT_CONTRACT);
            CWnd* pButton = pWindow->GetDlgItem(IDC_MENU_CAT_CONTRACT);
            pWindow->PostMessage(
                WM_COMMAND, MAKEWPARAM(IDC_MENU_CAT_CONTRACT, BN_CLICKED),
                reinterpret_cast<LPARAM>(pButton ? pButton->GetSafeHwnd() : nullptr));
        }
        return TRUE;
    }
    // Everything is enabled first; FillMonthCombo and UpdateMeterBlock then switch off what the
    // month shown does not allow.
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
        pChild->EnableWindow(TRUE);
    // The bitmap is a member because a button does not take over the handle; it has to live as
    // long as the buttons show it.
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar)) {
        const HBITMAP hBitmap = static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle());
        for (UINT nID : kCalendarIds)
            static_cast<CButton*>(GetDlgItem(nID))->SetBitmap(hBitmap);
    }
    FillMonthCombo();
    // The combo stays empty when no unpaid bill exists and next month already has its bill.
    if (static_cast<CComboBox*>(GetDlgItem(IDC_ACC_MONTH))->GetCount() == 0) {
        AfxMessageBox("請求するものはありません", MB_OK);
        for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
            pChild->EnableWindow(FALSE);
        return TRUE;
    }
    ShowBillFields();
    m_strDeposit = FormatMoney(cust.m_nDepositBalance);
    // LoadMeterTexts goes first because UpdateMeterBlock rewrites only the texts that the month
    // and the room's modes call for; the others keep what is loaded here. UpdateMeterBlock then
    // sends them all to the controls.
    LoadMeterTexts();
    UpdateMeterBlock();

    static const CFlxColumn kColumns[] = {
        {945, "入金"}, {1200, "科目"}, {945, "金額(円)"}, {945, "税額(円)"}, {6000, "備考"}};
    const CTavelinApp* pApp = App();
    m_grid.SetRedraw(FALSE);
    m_grid.SetRowHeight(pApp ? pApp->m_nGridPoint : 12);
    m_grid.SetCols(5);
    m_grid.SetRows(1);
    m_grid.ValidateCells();
    m_grid.m_nSelMode = 1;
    m_grid.SetBkColor(RGB(128, 128, 128));
    m_grid.SetHeaderColumns(kColumns, 5);
    for (int c = 0; c < 5; ++c) {
        m_grid.m_nRow = 0;
        m_grid.m_nCol = c;
        m_grid.GetCell()->m_crBack = kHeaderCell;
    }
    m_grid.SetRedraw(TRUE);
    // Must be set before RefreshList, which returns at once while it is FALSE. The texts must be
    // in the controls by now too, since RefreshList begins by reading them back.
    m_bReady = TRUE;
    RefreshList();
    return TRUE;
}

// The bill of m_dateMonth, paid or not, or null. The empty month is searched for here rather than
// through FindBillOfMonth, and the first bill without a month is taken.
CBillMonth* CMenuAccountsDetail::ShownBill() const {
    if (!m_pCust)
        return nullptr;
    if (IsEmptyMonth(m_dateMonth)) {
        for (INT_PTR i = 0; i < m_pCust->m_arrBills.GetSize(); ++i) {
            if (IsEmptyMonth(m_pCust->m_arrBills[i]->m_dateMonth))
                return m_pCust->m_arrBills[i];
        }
        return nullptr;
    }
    return m_pCust->FindBillOfMonth(m_dateMonth);
}

// Compares year and month only and takes paid bills into account too. Callers use it to tell a
// month with a bill from one that can only be previewed.
BOOL CMenuAccountsDetail::HasBillOfMonth(const CDate& month) const {
    if (!m_pCust)
        return FALSE;
    for (INT_PTR i = 0; i < m_pCust->m_arrBills.GetSize(); ++i) {
        if (SameMonth(m_pCust->m_arrBills[i]->m_dateMonth, month))
            return TRUE;
    }
    return FALSE;
}

void CMenuAccountsDetail::ShowBillFields() {
    if (const CBillMonth* pBill = ShownBill()) {
        m_strStatus = pBill->m_dateBill.m_nDay == 0
                          ? CString("未請求")
                          : CString(FormatDateText(pBill->m_dateBill, FALSE));
        m_strDue = FormatDateText(pBill->m_dateDue, FALSE);
        m_strNumber = pBill->m_strNumber;
        return;
    }
    m_strStatus = "未請求";
    m_strNumber.Empty();
    m_strDue.Empty();
    if (IsEmptyMonth(m_dateMonth))
        return;
    // The due date the bill will get: from the last day of the month before.
    CDate last = m_dateMonth;
    // Day 1 is set before the step back, since the month before may lack the current day. For
    // March 2023 the date handed to GetDueDate is February 28.
    last.m_nDay = 1;
    last.PrevMonth();
    last.m_nDay = static_cast<short>(last.GetDaysInMonth());
    m_strDue = FormatDateText(m_pCust->GetDueDate(last), FALSE);
}

void CMenuAccountsDetail::FillMonthCombo() {
    if (!m_pCust)
        return;
    CCust& cust = *m_pCust;
    CComboBox* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_ACC_MONTH));
    pCombo->ResetContent();
    // Doubles as the mark for "no month found". Any earlier month replaces it, and bSomething
    // below tests whether it is still in place.
    const CDate never(2037, 12, 31);
    CDate earliest = never;
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
        const CBillMonth& bill = *cust.m_arrBills[i];
        // Only unpaid bills are offered in the combo.
        if (bill.m_nState & CBillMonth::statePaid)
            continue;
        CString strText = FormatDateText(bill.m_dateMonth, TRUE);
        if (strText.IsEmpty())
            strText = kMoveInBillText;
        pCombo->AddString(strText);
        if (bill.m_dateMonth.IsBefore(earliest))
            earliest = bill.m_dateMonth;
    }
    CDate next;
    next.SetToday();
    // Day 25 exists in every month, so the step to the next month cannot run past its end: from
    // January 31 it gives February 25.
    next.m_nDay = 25;
    next.NextMonth();
    if (next.m_nDay > next.GetDaysInMonth())
        next.m_nDay = static_cast<short>(next.GetDaysInMonth());
    // The coming month is added only while it has no bill. An unpaid one is already in the list
    // from the loop above, and a paid one needs no second bill.
    if (!cust.FindBillOfMonth(next)) {
        pCombo->AddString(FormatDateText(next, TRUE));
        if (next.IsBefore(earliest))
            earliest = next;
    }
    m_dateMonth = earliest;
    // The entry of the month shown, so that the combo and the grid agree.
    CString strShown = FormatDateText(earliest, TRUE);
    if (strShown.IsEmpty())
        strShown = kMoveInBillText;
    // A combo can sort its entries, so the position is looked up by text and not counted while
    // adding.
    const int nShown = pCombo->FindStringExact(-1, strShown);
    pCombo->SetCurSel(nShown >= 0 ? nShown : 0);
    m_strMonth = pCombo->GetCount() > 0 ? strShown : CString();
    const BOOL bSomething =
        !(m_dateMonth.m_nYear == never.m_nYear && m_dateMonth.m_nMonth == never.m_nMonth &&
          m_dateMonth.m_nDay == never.m_nDay);
    GetDlgItem(IDC_ACC_SET_BILLED)->EnableWindow(bSomething);
    GetDlgItem(IDC_ACC_PAYMENT)->EnableWindow(bSomething);
    EnableDocButton(this, IDC_ACC_DOCUMENTS, docValuesCore);
    if (bSomething) {
        ShowBillFields();
    } else {
        // No month is left to bill: no due date, number or debit belongs to any bill.
        m_strStatus.Empty();
        m_strNumber.Empty();
        m_strDue.Empty();
        m_strDebit.Empty();
    }
    m_strDeposit = FormatMoney(cust.m_nDepositBalance);
    UpdateData(FALSE);
}

void CMenuAccountsDetail::OnMonthChange() {
    if (!m_bReady)
        return;
    UpdateData(TRUE);
    CComboBox* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_ACC_MONTH));
    const int nSel = pCombo->GetCurSel();
    // While CBN_SELCHANGE is handled, the edit part of a combo can still hold the previous text,
    // so the chosen entry is fetched from the list.
    if (nSel >= 0)
        pCombo->GetLBText(nSel, m_strMonth);
    if (m_strMonth == kMoveInBillText)
        m_dateMonth = CDate();
    else
        ParseDateText(m_strMonth, m_dateMonth, FALSE);
    // The order matters: ShowBillFields only sets members, UpdateMeterBlock sends them to the
    // controls, and RefreshList starts by reading the controls. With RefreshList first, the old
    // month's texts would overwrite the new ones.
    ShowBillFields();
    UpdateMeterBlock();
    RefreshList();
}

void CMenuAccountsDetail::OnRefresh() {
    if (m_bReady)
        RefreshList();
}

// ---- the line grid --------------------------------------------------------------------------

void CMenuAccountsDetail::RefreshList() {
    if (!m_bReady || !m_pCust)
        return;
    UpdateData(TRUE);
    CCust& cust = *m_pCust;
    std::unique_ptr<CBillMonth> pPreview;
    // Null here means that the month has no bill and leads to the preview branch.
    const CBillMonth* pBill =
        HasBillOfMonth(m_dateMonth) || IsEmptyMonth(m_dateMonth) ? ShownBill() : nullptr;
    COLORREF crRow;
    CString strPaid = "未";
    if (pBill) {
        const BOOL bPaid = (pBill->m_nState & CBillMonth::statePaid) != 0;
        crRow = bPaid ? kPaidRow : kUnpaidRow;
        if (bPaid)
            strPaid = "済";
        m_strDebit = CBillPreview::DebitAmountText(cust, *pBill);
    } else {
        if (!IsEmptyMonth(m_dateMonth)) {
            // Build gets only the tenancy and the month, so what was typed has to be stored in the
            // tenancy first. A refresh can therefore change the tenancy's readings and charges
            // although no bill is made.
            StoreMetersOnRefresh();
            pPreview.reset(CBillPreview::Build(cust, m_dateMonth));
        }
        // pPreview owns the built bill until the method ends and pBill only borrows it. For an
        // empty month without a bill nothing is built, and the grid shows just its header.
        pBill = pPreview.get();
        crRow = kPreviewRow;
        m_strDebit.Empty();
    }
    const int nLines = pBill ? static_cast<int>(pBill->m_arrLines.GetSize()) : 0;
    // Summed in 64 bits, so that many large line amounts do not overflow the total.
    LONGLONG nTotal = 0;
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(1);
    m_grid.SetRows(nLines + 1);
    for (int i = 0; i < nLines; ++i) {
        const CBill& line = *pBill->m_arrLines[i];
        nTotal += line.GetValue();
        FillBillLineRow(m_grid, i + 1, strPaid, line, crRow);
    }
    m_strTotal = FormatMoney(nTotal);
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
    UpdateData(FALSE);
}

void CMenuAccountsDetail::OnDblClkGrid(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    if (!m_bReady || !m_pCust)
        return;
    CCust& cust = *m_pCust;
    CBillMonth* pBill =
        HasBillOfMonth(m_dateMonth) || IsEmptyMonth(m_dateMonth) ? ShownBill() : nullptr;
    // The lines of a preview belong to no stored bill and are gone after the refresh that built
    // them, so only the lines of an existing bill can be edited.
    if (!pBill) {
        AfxMessageBox("当月の請求はまだ行われていません。\n請求書を作成してから変更してください",
                      MB_OK);
        return;
    }
    const int nRow = m_grid.m_nMouseRow;
    // Row 0 is the header, so bill line i stands in row i + 1; clicks outside the lines are
    // ignored.
    if (nRow < 1 || nRow > pBill->m_arrLines.GetSize())
        return;
    // An empty answer allows the edit; any other text is the reason, shown to the operator as it
    // is.
    const CString strRefusal = CBillPreview::LineEditRefusal(cust, *pBill, nRow - 1);
    if (!strRefusal.IsEmpty()) {
        AfxMessageBox(strRefusal, MB_OK);
        return;
    }
    // Judged before the edits: a bill that no longer matches the room's items keeps its
    // slips, and only its office fee follows into them.
    const BOOL bOfficeFeeOnly =
        pBill->m_arrLines.GetSize() != cust.m_res.m_arrMonthlyItems.GetSize();
    CShowBill dlg(this);
    dlg.m_pBill = pBill;
    dlg.m_pCust = &cust;
    dlg.DoModal();
    if (!dlg.m_bChanged)
        return;
    CBillPreview::FollowLineEdits(cust, *pBill, bOfficeFeeOnly);
    Mark();
    RefreshList();
}

// ---- the commands ---------------------------------------------------------------------------

BOOL CMenuAccountsDetail::MayEnterReadings() const {
    const CTavelinApp* pApp = App();
    if (pApp && (pApp->m_nRights & kRightReadings))
        return TRUE;
    AfxMessageBox(kNoRight, MB_OK);
    return FALSE;
}

BOOL CMenuAccountsDetail::MayBill() const {
    const CTavelinApp* pApp = App();
    if (pApp && (pApp->m_nRights & kRightBilling))
        return TRUE;
    AfxMessageBox(kNoRight, MB_OK);
    return FALSE;
}

void CMenuAccountsDetail::Mark() {
    if (m_pCust)
        m_pCust->m_dwFlags |= RECORD_MODIFIED;
}

// Returns the bill of the month shown and creates it when there is none. An existing bill comes
// back untouched: the number and due date on the page are applied only to a new one. When the
// tenancy yields no bill, lpszRefusal is shown and null is returned, on which the callers stop.
// The page's texts must be read in beforehand.
CBillMonth* CMenuAccountsDetail::MakeBill(const CDate& issueDate, LPCSTR lpszRefusal) {
    CCust& cust = *m_pCust;
    if (CBillMonth* pBill = ShownBill())
        return pBill;
    // A copy is handed over, so m_dateMonth surely stays the month that ShownBill looks up next.
    CDate month = m_dateMonth;
    cust.IssueMonthlyBill(issueDate, month, TRUE);
    CBillMonth* pBill = ShownBill();
    if (!pBill) {
        AfxMessageBox(lpszRefusal, MB_OK);
        return nullptr;
    }
    // A typed number replaces the one the bill was created with, in its slips as well; a blank
    // field takes over the bill's own number instead.
    CString strNumber = m_strNumber;
    strNumber.Trim();
    if (!strNumber.IsEmpty())
        Renumber(cust, *pBill, strNumber);
    else
        m_strNumber = pBill->m_strNumber;
    ReadDueDate(m_strDue, pBill->m_dateDue);
    return pBill;
}

// Marks the bill as issued and moves the tenancy's ledger to the billed stage. The stage's date is
// worked out from the shown month and the room's debit day; when GetNextDateWithDay returns null,
// the old date stays. The display is renewed last, because the meter block is locked once the
// month has a bill.
void CMenuAccountsDetail::AfterBilled(CBillMonth* pBill) {
    CCust& cust = *m_pCust;
    pBill->m_nState |= CBillMonth::stateIssued;
    cust.m_nLedgerStart = kStageBilled;
    if (const CDate* pNext = GetNextDateWithDay(m_dateMonth, cust.m_res.m_strDebitDay))
        cust.m_dateLedgerStart = *pNext;
    Mark();
    ShowBillFields();
    UpdateMeterBlock();
    RefreshList();
}

void CMenuAccountsDetail::OnIssue() {
    if (!m_bReady)
        return;
    // Brings the due date, the number and the meter charges from the controls into the members and
    // the tenancy, as MakeBill does not read the controls itself.
    SaveData();
    CDate today;
    today.SetToday();
    CBillMonth* pBill = MakeBill(today, "請求書が作成できません。契約日等を確認してください");
    if (!pBill)
        return;
    // Puts the number on screen that MakeBill may have taken over from the new bill.
    UpdateData(FALSE);
    // The month the documents take as the bill's.
    m_pCust->m_dateBillMonth = m_dateMonth;
    MakeDocuments("請求書", "*請求書*");
    // The bill counts as issued whatever became of its documents.
    AfterBilled(pBill);
}

void CMenuAccountsDetail::OnDocuments() {
    if (!m_bReady)
        return;
    SaveData();
    CDate today;
    today.SetToday();
    // A missing bill is created here too, but AfterBilled is not called: making documents alone
    // does not set the bill's issued state or move the ledger stage.
    if (!MakeBill(today, "請求書が作成できません。契約日等を確認してください"))
        return;
    UpdateData(FALSE);
    m_pCust->m_dateBillMonth = m_dateMonth;
    MakeDocuments("書類作成", "*請求書*");
    RefreshList();
}

void CMenuAccountsDetail::MakeDocuments(LPCSTR lpszButton, LPCSTR lpszPattern) {
    // Without the application object, which holds the document generator, no documents are made
    // and the callers carry on.
    CTavelinApp* pApp = App();
    if (!pApp || !m_pCust)
        return;
    pApp->GetReplaceDoc().GenerateForButton("処理/家賃管理/未処理請求", lpszButton, lpszPattern,
                                            pApp->FindBuildingOfCust(m_pCust, FALSE), m_pCust, 0,
                                            0);
}

void CMenuAccountsDetail::OnSetBilled() {
    if (!m_bReady)
        return;
    if (m_pCust->m_res.m_bBrokerageOnly) {
        AfxMessageBox(kBrokerageOnly, MB_OK);
        return;
    }
    if (!MayBill())
        return;
    UpdateData(TRUE);
    CDate today;
    today.SetToday();
    // Bills the month without making documents; the history entry below records that it was done
    // by this command.
    CBillMonth* pBill = MakeBill(today, "請求書が作成できません。契約日を確認してください");
    if (!pBill)
        return;
    m_pCust->AddHistory("請求済にした");
    AfterBilled(pBill);
}

void CMenuAccountsDetail::OnPayment() {
    if (!m_bReady)
        return;
    CCust& cust = *m_pCust;
    if (cust.m_res.m_bBrokerageOnly) {
        AfxMessageBox(kBrokerageOnly, MB_OK);
        return;
    }
    UpdateData(TRUE);
    CDate today;
    today.SetToday();
    CReceiptsDlg dlg(this);
    dlg.m_strDate = FormatDateText(today, FALSE);
    dlg.m_strAmount = m_strTotal;
    dlg.m_pCust = &cust;
    // Only an unusable date leads to another round, with the date and amount still as typed.
    // Cancel and a refused bill leave the method, and a stored payment ends the loop.
    for (;;) {
        // Keeps the note from before the dialog ran, so that a second round starts from it and not
        // from what the first round left.
        const CString strOpenedWith = dlg.m_strNote;
        if (dlg.DoModal() != IDOK)
            return;
        CDate date;
        ParseDateText(dlg.m_strDate, date, TRUE);
        // date starts empty, so month 0 after parsing means that the text gave no date.
        if (date.m_nMonth == 0) {
            AfxMessageBox("日付を入力しなおしてください", MB_OK);
            dlg.m_strNote = strOpenedWith;
            continue;
        }
        // A payment needs a bill, so a month seen only as a preview is billed now, with the
        // payment's date as the issue date instead of today's.
        if (!MakeBill(date, "請求書を作成できません。契約日等を確認してください"))
            return;
        int nAmount = 0;
        CBillPreview::ReadAmountText(dlg.m_strAmount, nAmount); // checked by the dialog
        cust.ApplyPayment(date, nAmount, CBillPreview::MethodCode(dlg.m_nMethod), dlg.m_strNote,
                          dlg.m_strNote, dlg.m_nMethod == CBillPreview::methodOwner);
        cust.m_nDebitResult = 12; // receipt entered
        cust.m_dateBillMonth = m_dateMonth;
        Mark();
        if (dlg.m_bMakeReceipt)
            MakeDocuments("入金", "*領収書*");
        break;
    }
    // The payment may have settled the bill shown, so the combo is rebuilt and the page moves to
    // the earliest month still open.
    FillMonthCombo();
    if (static_cast<CComboBox*>(GetDlgItem(IDC_ACC_MONTH))->GetCount() == 0) {
        // Everything paid and next month billed: nothing left to show.
        m_grid.SetRows(1);
        m_strTotal.Empty();
        UpdateData(FALSE);
        return;
    }
    UpdateMeterBlock();
    RefreshList();
}

void CMenuAccountsDetail::OnArrearsFee() {
    if (!m_bReady)
        return;
    // The fee is applied to a bill that exists; a month that is only previewed has none to change.
    if (!HasBillOfMonth(m_dateMonth)) {
        AfxMessageBox("指定された月の請求書は未発行です", MB_OK);
        return;
    }
    if (!m_pCust->ApplyArrearsFee(m_dateMonth))
        return;
    AfxMessageBox(
        "滞納事務手数料を変更しました\nさらに金額を訂正する場合は表をダブルクリックしてください",
        MB_OK);
    Mark();
    RefreshList();
}

// ---- store ----------------------------------------------------------------------------------

void CMenuAccountsDetail::SaveData() {
    // A page that stopped at its start shows no values: storing them would wipe the charges.
    if (!m_bReady || !m_pCust)
        return;
    UpdateData(TRUE);
    // With a bill, only its due date and number are taken from the page, as its charges are lines
    // of the bill. Without one, the meter charges go into the tenancy for the bill to come. The
    // empty month without a bill stores neither.
    if (CBillMonth* pBill =
            HasBillOfMonth(m_dateMonth) || IsEmptyMonth(m_dateMonth) ? ShownBill() : nullptr) {
        ReadDueDate(m_strDue, pBill->m_dateDue);
        // A blank field keeps the bill's number, so that the bill and its slips are not left
        // without one.
        if (!m_strNumber.IsEmpty())
            Renumber(*m_pCust, *pBill, m_strNumber);
    } else if (!IsEmptyMonth(m_dateMonth)) {
        StoreMetersOnSave();
    }
    Mark();
}

// ---- the meter block ------------------------------------------------------------------------

void CMenuAccountsDetail::SetReadingTexts(int u) {
    const CCust& cust = *m_pCust;
    const double dNow[] = {cust.m_dWaterNow, cust.m_dElecNow, cust.m_dGasNow};
    const double dPrev[] = {cust.m_dWaterPrev, cust.m_dElecPrev, cust.m_dGasPrev};
    const CDate* dates[] = {&cust.m_dateWaterRead, &cust.m_dateElecRead, &cust.m_dateGasRead};
    m_strPrev[u] = FormatDecimal4(dPrev[u]);
    m_strNow[u] = FormatDecimal4(dNow[u]);
    // The usage shown is worked out anew from the two readings; the usage stored in the tenancy is
    // not consulted.
    m_strUsage[u] = FormatDecimal4(CalcMeterUsage(dNow[u], dPrev[u]));
    m_strDate[u] = FormatDateText(*dates[u], FALSE);
}

void CMenuAccountsDetail::LoadMeterTexts() {
    const CCust& cust = *m_pCust;
    for (int u = 0; u < 3; ++u)
        SetReadingTexts(u);
    // A room read bimonthly has two sets of water and sewer charges: A for the month in which
    // water is billed, B for the other. The remaining rooms use the single charge.
    if (cust.m_res.m_bReadBimonthly) {
        const BOOL bFirst = cust.IsWaterBilledInMonth(m_dateMonth);
        m_strCharge[kWater] = FormatMoney(bFirst ? cust.m_nWaterChargeA : cust.m_nWaterChargeB);
        m_strSewer = FormatMoney(bFirst ? cust.m_nSewerChargeA : cust.m_nSewerChargeB);
    } else {
        m_strCharge[kWater] = FormatMoney(cust.m_nWaterCharge);
        m_strSewer = FormatMoney(cust.m_nSewerCharge);
    }
    m_strCharge[kElec] = FormatMoney(cust.m_nElecCharge);
    m_strCharge[kGas] = FormatMoney(cust.m_nGasCharge);
}

// Switches the eight controls of a utility together. The sewer charge has no index of its own and
// follows water.
void CMenuAccountsDetail::EnableGroup(int u, BOOL bEnable) {
    const UINT ids[] = {kPrevIds[u],     kNowIds[u],  kChargeIds[u],     kDateIds[u],
                        kCalendarIds[u], kCalcIds[u], kPrevButtonIds[u], kUsageIds[u]};
    for (UINT nID : ids)
        GetDlgItem(nID)->EnableWindow(bEnable);
    if (u == kWater)
        GetDlgItem(IDC_ACC_SEWER_CHARGE)->EnableWindow(bEnable);
}

// Decides from the room's modes and the month shown which texts are renewed and which controls can
// be used, and composes the heading. Once a tenancy is set, both ways out send all members to the
// controls, so the callers rely on it to show texts they set before.
void CMenuAccountsDetail::UpdateMeterBlock() {
    if (!m_pCust)
        return;
    const CCust& cust = *m_pCust;
    const CRes& res = cust.m_res;
    // The charges of a billed month are lines of its bill, which readings typed here would not
    // reach, so the meter block and the number are locked. The empty month has no meter charges to
    // enter either.
    if (HasBillOfMonth(m_dateMonth) || IsEmptyMonth(m_dateMonth)) {
        for (int u = 0; u < 3; ++u)
            EnableGroup(u, FALSE);
        GetDlgItem(IDC_ACC_NUMBER)->EnableWindow(FALSE);
        m_strTitle =
            "過去に請求した水道・電気・ガス料金は、一覧をダブルクリックして変更してください";
        UpdateData(FALSE);
        return;
    }
    GetDlgItem(IDC_ACC_NUMBER)->EnableWindow(TRUE);
    m_strTitle = CString(FormatDateText(m_dateMonth, TRUE)) + "分の";
    BOOL bNamed = FALSE;
    const BOOL bWaterMonth = cust.IsWaterBilledInMonth(m_dateMonth);
    // Mode 2 shows readings and charges, mode 3 renews only the water charge, and with any other
    // mode the group stays off.
    switch (res.m_nWaterMode) {
    case 2:
        // With this flag the texts are renewed in each unbilled month, but the fields open only
        // when water is billed, and the heading does not name water.
        if (cust.m_bWaterHalfYear) {
            SetReadingTexts(kWater);
            m_strCharge[kWater] = FormatMoney(cust.m_nWaterCharge);
            m_strSewer = FormatMoney(cust.m_nSewerCharge);
            EnableGroup(kWater, bWaterMonth);
        } else if (bWaterMonth) {
            SetReadingTexts(kWater);
            m_strCharge[kWater] =
                FormatMoney(res.m_bReadBimonthly ? cust.m_nWaterChargeA : cust.m_nWaterCharge);
            m_strSewer =
                FormatMoney(res.m_bReadBimonthly ? cust.m_nSewerChargeA : cust.m_nSewerCharge);
            EnableGroup(kWater, TRUE);
            m_strTitle += "水道";
            bNamed = TRUE;
        } else {
            EnableGroup(kWater, FALSE);
        }
        break;
    case 3:
        if (bWaterMonth)
            m_strCharge[kWater] = FormatMoney(cust.m_nWaterCharge);
        EnableGroup(kWater, bWaterMonth);
        break;
    default:
        EnableGroup(kWater, FALSE);
        // The group is off, yet a room read bimonthly still shows its readings and the B charges.
        if (res.m_bReadBimonthly) {
            SetReadingTexts(kWater);
            m_strCharge[kWater] = FormatMoney(cust.m_nWaterChargeB);
            m_strSewer = FormatMoney(cust.m_nSewerChargeB);
        }
        break;
    }
    // Index 0 is a filler, so that kElec and kGas can be used directly as indexes; water has been
    // dealt with above.
    const short modes[] = {0, res.m_nElecMode, res.m_nGasMode};
    const int charges[] = {0, cust.m_nElecCharge, cust.m_nGasCharge};
    const char* const names[] = {"", "電気", "ガス"};
    for (int u = kElec; u <= kGas; ++u) {
        switch (modes[u]) {
        case 2:
            SetReadingTexts(u);
            m_strCharge[u] = FormatMoney(charges[u]);
            EnableGroup(u, TRUE);
            // The dot goes only between names. With electricity and gas in mode 2 and water not
            // named, the heading ends in "電気・ガス料金の計算".
            if (bNamed)
                m_strTitle += "・";
            m_strTitle += names[u];
            bNamed = TRUE;
            break;
        case 3:
            // A charge typed by hand each month: no readings.
            m_strCharge[u] = FormatMoney(charges[u]);
            EnableGroup(u, FALSE);
            // EnableGroup has just switched the whole group off; only the charge field is opened
            // again.
            GetDlgItem(kChargeIds[u])->EnableWindow(TRUE);
            break;
        default:
            EnableGroup(u, FALSE);
            break;
        }
    }
    m_strTitle += "料金の計算";
    UpdateData(FALSE);
}

// Parses into a local first, so a text that is no amount leaves nField as it was and the operator
// is told. The store methods do not use the result: one bad field does not keep the others from
// being stored.
BOOL CMenuAccountsDetail::StoreCharge(const CString& strText, int& nField) {
    int nAmount = 0;
    if (!CBillPreview::ReadAmountText(strText, nAmount)) {
        AfxMessageBox(CBillPreview::BadAmountMessage(), MB_ICONEXCLAMATION);
        return FALSE;
    }
    nField = nAmount;
    return TRUE;
}

// Copies one utility's readings and date from the page's texts into the tenancy and renews the
// usage text. UpdateData(TRUE) must have run before, and UpdateData(FALSE) is needed afterwards to
// show the usage. The charge is left alone.
BOOL CMenuAccountsDetail::StoreReadings(int u) {
    CCust& cust = *m_pCust;
    double* pNow[] = {&cust.m_dWaterNow, &cust.m_dElecNow, &cust.m_dGasNow};
    double* pPrev[] = {&cust.m_dWaterPrev, &cust.m_dElecPrev, &cust.m_dGasPrev};
    CDate* pDates[] = {&cust.m_dateWaterRead, &cust.m_dateElecRead, &cust.m_dateGasRead};
    *pPrev[u] = ParseNumberText(m_strPrev[u]);
    *pNow[u] = ParseNumberText(m_strNow[u]);
    m_strUsage[u] = FormatDecimal4(CalcMeterUsage(*pNow[u], *pPrev[u]));
    ParseDateText(m_strDate[u], *pDates[u], FALSE);
    return TRUE;
}

// Called by RefreshList just before it builds a preview, with the controls already read. The
// electricity and gas charges and all three dates are stored whatever items the room has, the
// readings only under the conditions below. Water and sewer charges are not taken from the page
// here.
void CMenuAccountsDetail::StoreMetersOnRefresh() {
    CCust& cust = *m_pCust;
    const CRes& res = cust.m_res;
    // Water readings count only when the room has an item of kind 1 and the month belongs to the
    // water cycle; a cycle of 0 lets each month through.
    if (res.HasItemOfKind1() && (res.m_nWaterCycle == 0 || res.IsCycleMonth(m_dateMonth)))
        StoreReadings(kWater);
    if (res.HasItemOfKind2())
        StoreReadings(kElec);
    if (res.HasItemOfKind3())
        StoreReadings(kGas);
    StoreCharge(m_strCharge[kElec], cust.m_nElecCharge);
    StoreCharge(m_strCharge[kGas], cust.m_nGasCharge);
    ParseDateText(m_strDate[kWater], cust.m_dateWaterRead, FALSE);
    ParseDateText(m_strDate[kElec], cust.m_dateElecRead, FALSE);
    ParseDateText(m_strDate[kGas], cust.m_dateGasRead, FALSE);
}

// Called by SaveData for a month without a bill. It stores charges and reading dates but not the
// readings themselves, which enter the tenancy through a refresh or a calculation.
void CMenuAccountsDetail::StoreMetersOnSave() {
    CCust& cust = *m_pCust;
    const CRes& res = cust.m_res;
    if (res.HasItemOfKind1() && (res.m_nWaterCycle == 0 || res.IsCycleMonth(m_dateMonth))) {
        // The conditional picks the field itself, which StoreCharge fills by reference: the A
        // charge for a room read bimonthly, the single charge otherwise.
        StoreCharge(m_strCharge[kWater],
                    res.m_bReadBimonthly ? cust.m_nWaterChargeA : cust.m_nWaterCharge);
        StoreCharge(m_strSewer, res.m_bReadBimonthly ? cust.m_nSewerChargeA : cust.m_nSewerCharge);
        ParseDateText(m_strDate[kWater], cust.m_dateWaterRead, FALSE);
    }
    if (res.HasItemOfKind2()) {
        StoreCharge(m_strCharge[kElec], cust.m_nElecCharge);
        ParseDateText(m_strDate[kElec], cust.m_dateElecRead, FALSE);
    }
    if (res.HasItemOfKind3()) {
        StoreCharge(m_strCharge[kGas], cust.m_nGasCharge);
        ParseDateText(m_strDate[kGas], cust.m_dateGasRead, FALSE);
    }
}

void CMenuAccountsDetail::OnCalendar(int u) {
    if (m_bReady)
        RunDateChoice(this, m_strDate[u]);
}

void CMenuAccountsDetail::OnWaterCalendar() {
    OnCalendar(kWater);
}
void CMenuAccountsDetail::OnElecCalendar() {
    OnCalendar(kElec);
}
void CMenuAccountsDetail::OnGasCalendar() {
    OnCalendar(kGas);
}

void CMenuAccountsDetail::OnWaterCalc() {
    if (!m_bReady || !MayEnterReadings())
        return;
    UpdateData(TRUE);
    CCust& cust = *m_pCust;
    // The readings go into the tenancy first, because the calculation is given only the tenancy
    // and sees nothing of the page.
    StoreReadings(kWater);
    CalcWaterChargeOfReadings(cust);
    const BOOL bBimonthly = cust.m_res.m_bReadBimonthly;
    m_strCharge[kWater] = FormatMoney(bBimonthly ? cust.m_nWaterChargeA : cust.m_nWaterCharge);
    m_strSewer = FormatMoney(bBimonthly ? cust.m_nSewerChargeA : cust.m_nSewerCharge);
    Mark();
    // The new charge must reach the controls before RefreshList, which begins by reading them and
    // would otherwise bring the old text back.
    UpdateData(FALSE);
    RefreshList();
}

void CMenuAccountsDetail::OnElecOrGasCalc(int u) {
    if (!m_bReady || !MayEnterReadings())
        return;
    UpdateData(TRUE);
    CCust& cust = *m_pCust;
    StoreReadings(u);
    // A reference to the tenancy's own field, so the calculated charge is stored without a further
    // step.
    int& nCharge = u == kElec ? cust.m_nElecCharge : cust.m_nGasCharge;
    CalcMeterCharge(cust, u == kElec ? 2 : 3, nCharge);
    Mark();
    // Set before RefreshList, which for a month without a bill stores this charge from the page
    // again; a stale text would undo the calculation.
    m_strCharge[u] = FormatMoney(nCharge);
    UpdateData(FALSE);
    RefreshList();
}

void CMenuAccountsDetail::OnElecCalc() {
    OnElecOrGasCalc(kElec);
}
void CMenuAccountsDetail::OnGasCalc() {
    OnElecOrGasCalc(kGas);
}

void CMenuAccountsDetail::OnPrevReading(int u) {
    if (!m_bReady || !MayEnterReadings())
        return;
    UpdateData(TRUE);
    CCust& cust = *m_pCust;
    // The current reading on the page becomes the previous one, and the usage and charge texts go
    // back to 0. These are page texts only: the tenancy's readings follow when a refresh or a
    // calculation stores them.
    m_strPrev[u] = m_strNow[u];
    m_strUsage[u] = "0";
    m_strCharge[u] = "0";
    switch (u) {
    case kWater:
        // The date of the reading before the current one (kept in the record's spare date).
        cust.m_dateReserved1 = cust.m_dateWaterRead;
        m_strSewer = "0";
        cust.m_dWaterUsage = CalcMeterUsage(cust.m_dWaterNow, cust.m_dWaterPrev);
        break;
    case kElec:
        cust.m_dElecUsage = CalcMeterUsage(cust.m_dElecNow, cust.m_dElecPrev);
        break;
    default:
        cust.m_dGasUsage = CalcMeterUsage(cust.m_dGasNow, cust.m_dGasPrev);
        break;
    }
    UpdateData(FALSE);
}

void CMenuAccountsDetail::OnWaterPrev() {
    OnPrevReading(kWater);
}
void CMenuAccountsDetail::OnElecPrev() {
    OnPrevReading(kElec);
}
void CMenuAccountsDetail::OnGasPrev() {
    OnPrevReading(kGas);
}
