/*
 * Works out the move-in statement of one tenant on a grid. When the date or an option changes,
 * UpdateProRata first puts the date text into the record and sets the fraction m_nDays /
 * m_nDivisor, then FillStatement rebuilds the rows. That order matters because FillStatement takes
 * the date from the record, not from the text. The two options and the earnest money stay in page
 * members until SaveData compares them with the record. Rows are written strictly from top to
 * bottom, since the row helpers share the counter m_nFillRow.
 */
#include "editors/MoveInPage.h"

#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "model/Agency.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Item.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/contract_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CMenuContractCalc, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuContractCalc, "tavelin")

BEGIN_MESSAGE_MAP(CMenuContractCalc, CMenuPage)
ON_BN_CLICKED(IDC_CONTRACT_DOCUMENTS, OnDocumentButton)
ON_BN_CLICKED(IDC_CONTRACT_MOVEIN_BUTTON, OnDateButton)
ON_EN_KILLFOCUS(IDC_CONTRACT_MOVEIN_DATE, OnKillFocusMoveInDate)
ON_BN_CLICKED(IDC_CONTRACT_PRORATA, OnOptionClicked)
ON_BN_CLICKED(IDC_CONTRACT_NEXT_MONTH, OnOptionClicked)
ON_EN_KILLFOCUS(IDC_CONTRACT_EARNEST, OnKillFocusEarnest)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const COLORREF kHeading = RGB(0, 255, 0);
const COLORREF kItem = RGB(255, 255, 240);
const COLORREF kSubtotal = RGB(255, 255, 0);
const COLORREF kTotal = RGB(0, 255, 255);
const BYTE kLeft = 1;
const BYTE kCentre = 4;
const BYTE kRight = 7;
// One list of alternatives separated by |, handed whole to FindItemByNames when parking is
// collected half-yearly.
const char kParkingNames[] = "駐車料|駐車代|駐車料金|駐車場|駐車場代|駐車場料金";

// Monthly items that reach the move-in money: not free, not kept off the contract bill.
BOOL IsBilledAtMoveIn(const CItem& item) {
    return item.m_nAmount != 0 && !item.IsNotBilledOnContract();
}

// The room billing page offers 0-5 and 1-12 only; any other stored value names no month
// that the counting below would ever reach, so it counts as not set.
BOOL CollectsParkingHalfYearly(const CCust& cust) {
    // A value v stands for the months v + 1 and v + 7, to match (month - 1) % 6 in FillStatement:
    // 0 is January and July, 5 is June and December.
    return cust.m_bParkingHalfYear && cust.m_nParkingMonth >= 0 && cust.m_nParkingMonth <= 5;
}
BOOL CollectsYearly(const CCust& cust) {
    return cust.m_nYearlyMonth >= 1 && cust.m_nYearlyMonth <= 12;
}

CString MonthNote(const CDate& date) {
    CString str;
    str.Format("%d年%d月分として", date.m_nYear, date.m_nMonth);
    return str;
}

// The comma goes in only when a month is already there, so July to September read 7月分,8月分,9月分.
void AddMonthToNote(CString& strNote, int nMonth) {
    CString str;
    str.Format("%d月分", nMonth);
    if (!strNote.IsEmpty())
        strNote += ",";
    strNote += str;
}

// An item without added tax gets an empty cell. The tax is worked out on nAmount, not on the
// item's own amount, so a pro-rated row shows the tax of the reduced sum.
CString TaxText(const CItem& item, int nAmount) {
    return item.m_bAddTax ? CString(FormatMoney(CalcConsumptionTax(nAmount))) : CString();
}

} // namespace

// The divisor starts at 1 so that the pro-rata division is defined even before UpdateProRata has
// run. Without a host there is no record, and the methods that need m_pCust then return early.
CMenuContractCalc::CMenuContractCalc(CMenuHost* pHost)
    : CMenuPage(IDD_CONTRACT_CALC, pHost), m_pCust(pHost ? pHost->m_pCust : nullptr), m_bProRata(0),
      m_bNextMonth(0), m_nDays(0), m_nDivisor(1), m_nFillRow(0) {}

void CMenuContractCalc::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CONTRACT_STATEMENT, m_grid);
    DDX_Text(pDX, IDC_CONTRACT_MOVEIN_DATE, m_strMoveIn);
    DDX_Check(pDX, IDC_CONTRACT_PRORATA, m_bProRata);
    DDX_Text(pDX, IDC_CONTRACT_PRORATA_DAYS, m_strDays);
    DDX_Check(pDX, IDC_CONTRACT_NEXT_MONTH, m_bNextMonth);
    DDX_Text(pDX, IDC_CONTRACT_EARNEST, m_strEarnest);
}

BOOL CMenuContractCalc::OnInitDialog() {
    CMenuPage::OnInitDialog();
    SetGuide("入居時計算書を作成します");
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar))
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(IDC_CONTRACT_MOVEIN_BUTTON)))
            pButton->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
    EnableDocButton(this, IDC_CONTRACT_DOCUMENTS, docValuesCore);
    if (!m_pCust)
        return TRUE;
    CCust& cust = *m_pCust;
    if (cust.m_dateMoveIn.m_nDay == 0)
        cust.m_dateMoveIn.SetToday();
    m_strMoveIn = FormatDateText(cust.m_dateMoveIn, FALSE);
    // Taken after today has been filled in for a missing day, so that an untouched page does not
    // count as a changed date in SaveData. It must also come before UpdateProRata, which
    // overwrites the record's date.
    m_dateOpened = cust.m_dateMoveIn;
    m_bProRata = cust.m_bProRata ? 1 : 0;
    m_bNextMonth = cust.m_bNextMonthRent ? 1 : 0;
    m_strEarnest = FormatMoney(cust.m_nEarnest);
    UpdateData(FALSE);
    UpdateProRata();

    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(4);
    m_grid.SetRows(1);
    m_grid.ValidateCells();
    static const UINT kWidths[4] = {1635, 960, 825, 3680};
    for (int c = 0; c < 4; ++c)
        m_grid.SetColWidth(c, kWidths[c]);
    m_grid.m_nSelMode = 1;
    CAgency* pAgency = GetAgency();
    m_grid.SetRowHeight(pAgency ? pAgency->m_nGridPoint : 12);
    m_grid.SetBkColor(RGB(128, 128, 128));
    m_grid.SetRedraw(TRUE);
    // Comes last because it needs the columns set up above and the fraction from UpdateProRata.
    FillStatement();
    return TRUE;
}

void CMenuContractCalc::OnDestroy() {
    // The button only borrows the bitmap handle; the page owns the bitmap and frees it here.
    m_bmpCalendar.DeleteObject();
    CMenuPage::OnDestroy();
}

// Ends with UpdateData(FALSE), which writes all the bound values and not just the days. Handlers
// that react to typed input therefore call UpdateData(TRUE) first, or the controls would fall back
// to older values.
void CMenuContractCalc::UpdateProRata() {
    if (!m_pCust)
        return;
    CDate date;
    ParseDateText(m_strMoveIn, date, TRUE);
    CDate& moveIn = m_pCust->m_dateMoveIn;
    // Every recalculation follows the text into the record; the store routine tells a
    // change from the date remembered at opening.
    moveIn.m_bValid = date.m_bValid;
    moveIn.m_nYear = date.m_nYear;
    moveIn.m_nMonth = date.m_nMonth;
    moveIn.m_nDay = date.m_nDay;
    // A text without a whole date cannot give a month to pro-rate: today stands in.
    if (date.m_nDay == 0 || date.m_nYear == 0 || date.m_nMonth < 1 || date.m_nMonth > 12) {
        // The text is rewritten together with the record so that both name the same day. A month
        // of 13, for example, ends up here.
        moveIn.SetToday();
        m_strMoveIn = FormatDateText(moveIn, FALSE);
    }
    // Uses the record's date, after any replacement by today. The two results belong together: a
    // monthly amount is multiplied by the days and divided by the divisor.
    GetProRataDays(moveIn, &m_nDays, &m_nDivisor);
    m_strDays = FormatMoney(m_nDays);
    UpdateData(FALSE);
}

// GetCell takes no position and returns the current cell, so row and column have to be set before
// alignment, colour and text.
void CMenuContractCalc::SetCell(int nRow, int nCol, LPCSTR lpszText, BYTE nAlign, COLORREF crBack) {
    m_grid.m_nRow = nRow;
    m_grid.m_nCol = nCol;
    m_grid.SetColAlignment(nAlign);
    m_grid.GetCell()->m_crBack = crBack;
    m_grid.SetText(lpszText);
}

// The count made in FillStatement can be lower than the rows written. With two contract items, no
// monthly items and a yearly prepayment it reserves 2 + 0 + 6 + 2 = 10 rows, but 11 are needed, so
// index 10 makes the grid grow to 11.
int CMenuContractCalc::NextFillRow() {
    const int nRow = m_nFillRow++;
    if (nRow >= m_grid.m_nRows)
        m_grid.SetRows(nRow + 1);
    return nRow;
}

void CMenuContractCalc::AddHeadingRow(LPCSTR lpszCaption) {
    const int nRow = NextFillRow();
    SetCell(nRow, 0, lpszCaption, kCentre, kHeading);
    SetCell(nRow, 1, "金額", kCentre, kHeading);
    SetCell(nRow, 2, "消費税", kCentre, kHeading);
    SetCell(nRow, 3, "備考", kCentre, kHeading);
}

void CMenuContractCalc::AddTotalRow(LPCSTR lpszCaption, int nAmount, int nTax, LPCSTR lpszNote,
                                    COLORREF crBack) {
    const int nRow = NextFillRow();
    SetCell(nRow, 0, lpszCaption, kCentre, crBack);
    SetCell(nRow, 1, FormatMoney(nAmount), kRight, crBack);
    SetCell(nRow, 2, FormatMoney(nTax), kRight, crBack);
    SetCell(nRow, 3, lpszNote, kLeft, crBack);
}

void CMenuContractCalc::AddItemRow(LPCSTR lpszName, int nAmount, LPCSTR lpszTax, LPCSTR lpszMemo) {
    const int nRow = NextFillRow();
    SetCell(nRow, 0, lpszName, kLeft, kItem);
    SetCell(nRow, 1, FormatMoney(nAmount), kRight, kItem);
    SetCell(nRow, 2, lpszTax, kRight, kItem);
    SetCell(nRow, 3, lpszMemo, kLeft, kItem);
}

// Each section gathers nSum and nTaxSum, prints them as its subtotal and adds them to the grand
// totals. Amounts and taxes stay in separate columns, so the tax total is not added to the amount
// total. Options and earnest money come from the page members, so the statement follows the screen
// before they are stored.
void CMenuContractCalc::FillStatement() {
    if (!m_pCust || !m_grid.GetSafeHwnd())
        return;
    const CCust& cust = *m_pCust;
    const CItemArray& moveIn = cust.m_res.m_arrMoveInItems;
    const CItemArray& monthly = cust.m_res.m_arrMonthlyItems;
    const int nM = static_cast<int>(moveIn.GetSize());
    const int nK = static_cast<int>(monthly.GetSize());

    m_grid.SetRedraw(FALSE);
    // Emptied first so that no cell of a longer statement before stays behind.
    m_grid.SetRows(1);
    // Six covers the heading and subtotal of two sections, the earnest money and the grand total;
    // next month adds a heading and a subtotal of its own. With 3 contract items, 4 monthly items
    // and next month on, that is 3 + 4 + 6 + 4 + 2 = 19. Monthly items that are not billed leave
    // unused rows at the bottom.
    m_grid.SetRows(nM + nK + 6 + (m_bNextMonth ? nK + 2 : 0));
    m_nFillRow = 0;
    int nTotal = 0;
    int nTaxTotal = 0;

    AddHeadingRow("契約一時金");
    int nSum = 0;
    int nTaxSum = 0;
    for (int i = 0; i < nM; ++i) {
        const CItem& item = *moveIn[i];
        const int nTax = item.m_bAddTax ? CalcConsumptionTax(item.m_nAmount) : 0;
        AddItemRow(item.m_strName, item.m_nAmount, TaxText(item, item.m_nAmount), item.m_strMemo);
        nSum += item.m_nAmount;
        nTaxSum += nTax;
    }
    AddTotalRow("小合計", nSum, nTaxSum, "契約一時金として", kSubtotal);
    nTotal += nSum;
    nTaxTotal += nTaxSum;

    AddHeadingRow("今月分");
    nSum = nTaxSum = 0;
    for (int i = 0; i < nK; ++i) {
        const CItem& item = *monthly[i];
        if (!IsBilledAtMoveIn(item))
            continue;
        CString strName = item.m_strName;
        int nAmount = item.m_nAmount;
        if (m_bProRata) {
            strName = "日割" + strName;
            // The cast comes before the multiplication, which avoids integer overflow and keeps
            // the fraction for RoundAmount. For 10 days of 30, an item of 60,000 gives 20,000.
            nAmount = RoundAmount(static_cast<double>(m_nDays) * item.m_nAmount / m_nDivisor);
        }
        AddItemRow(strName, nAmount, TaxText(item, nAmount), item.m_strMemo);
        nSum += nAmount;
        nTaxSum += item.m_bAddTax ? CalcConsumptionTax(nAmount) : 0;
    }
    AddTotalRow("小合計", nSum, nTaxSum, MonthNote(cust.m_dateMoveIn), kSubtotal);
    nTotal += nSum;
    nTaxTotal += nTaxSum;

    if (m_bNextMonth) {
        AddHeadingRow("来月分");
        CDate next = cust.m_dateMoveIn;
        next.NextMonth();
        nSum = nTaxSum = 0;
        CString strNote;
        // The three ways exclude each other, and half-yearly parking wins when yearly collection
        // is set as well. If no parking item is found, the section keeps its heading and a
        // subtotal of 0; the yearly way is not tried instead.
        if (CollectsParkingHalfYearly(cust)) {
            if (const CItem* pParking = cust.m_res.FindItemByNames(kParkingNames)) {
                CString strMonths;
                int nMonths = 0;
                // Up to and with the collection month: six months at most.
                CDate m = next;
                // The month is counted before the test, so the collection month is included. After
                // a June move-in with m_nParkingMonth 2 (March and September), July gives 0,
                // August 1 and September 2, which ends the loop at three months; parking of 8,000
                // makes 24,000.
                for (int n = 0; n < 6; ++n, m.NextMonth()) {
                    AddMonthToNote(strMonths, m.m_nMonth);
                    ++nMonths;
                    if ((m.m_nMonth - 1) % 6 == cust.m_nParkingMonth)
                        break;
                }
                nSum = pParking->m_nAmount * nMonths;
                AddItemRow("先払駐車料", nSum, "", strMonths);
            }
        } else if (CollectsYearly(cust)) {
            // One month of the billed items with the tax already inside the amount, which is why
            // nTaxSum stays 0 and the tax cell of the prepayment is empty.
            int nMonthly = 0;
            for (int i = 0; i < nK; ++i) {
                const CItem& item = *monthly[i];
                if (IsBilledAtMoveIn(item))
                    nMonthly +=
                        item.m_nAmount + (item.m_bAddTax ? CalcConsumptionTax(item.m_nAmount) : 0);
            }
            CString strMonths;
            int nMonths = 0;
            // Up to, not with, the collection month: eleven months at most.
            CDate m = next;
            // The test comes before the counting, so the collection month is left out. After a
            // June move-in with m_nYearlyMonth 10, July, August and September count, and 70,000 a
            // month makes 210,000. If next month is itself the collection month, no month counts
            // and the prepayment is 0.
            for (int n = 0; n < 11 && m.m_nMonth != cust.m_nYearlyMonth; ++n, m.NextMonth()) {
                AddMonthToNote(strMonths, m.m_nMonth);
                ++nMonths;
            }
            nSum = nMonthly * nMonths;
            AddItemRow("先払料金", nSum, "", strMonths);
        } else {
            for (int i = 0; i < nK; ++i) {
                const CItem& item = *monthly[i];
                if (!IsBilledAtMoveIn(item))
                    continue;
                AddItemRow(item.m_strName, item.m_nAmount, TaxText(item, item.m_nAmount),
                           item.m_strMemo);
                nSum += item.m_nAmount;
                nTaxSum += item.m_bAddTax ? CalcConsumptionTax(item.m_nAmount) : 0;
            }
            // Set only in this branch, since a prepayment row lists its months in its own note.
            strNote = MonthNote(next);
        }
        AddTotalRow("小合計", nSum, nTaxSum, strNote, kSubtotal);
        nTotal += nSum;
        nTaxTotal += nTaxSum;
    }

    const int nRow = NextFillRow();
    SetCell(nRow, 0, "手付金", kLeft, kItem);
    SetCell(nRow, 1, "▲" + m_strEarnest, kRight, kItem);
    SetCell(nRow, 2, "", kRight, kItem);
    SetCell(nRow, 3, "", kLeft, kItem);
    // The cell above shows the text as typed, while the number read from it is subtracted: 300,000
    // less 50,000 leaves 250,000. The tax total is not reduced.
    nTotal -= ParseAmountText(m_strEarnest);

    AddTotalRow("総合計", nTotal, nTaxTotal, "", kTotal);
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
    UpdateData(FALSE);
}

void CMenuContractCalc::OnDateButton() {
    RunDateChoice(this, m_strMoveIn);
    UpdateProRata();
    FillStatement();
}

void CMenuContractCalc::OnKillFocusMoveInDate() {
    if (!m_grid.GetSafeHwnd())
        return;
    UpdateData(TRUE);
    UpdateProRata();
    FillStatement();
}

// Serves both check boxes. Their values go only into the page members here; the record receives
// them in SaveData.
void CMenuContractCalc::OnOptionClicked() {
    UpdateData(TRUE);
    UpdateProRata();
    FillStatement();
}

// UpdateProRata is not needed, as the earnest money affects neither the date nor the fraction.
void CMenuContractCalc::OnKillFocusEarnest() {
    UpdateData(TRUE);
    FillStatement();
}

void CMenuContractCalc::SaveData() {
    if (!m_pCust)
        return;
    UpdateData(TRUE);
    CCust& cust = *m_pCust;
    BOOL bChanged = FALSE;
    CDate date;
    ParseDateText(m_strMoveIn, date, TRUE);
    // Compared with the date at opening because UpdateProRata may already have copied the text
    // into the record, where no difference would be left to find. A text that yields year 0 leaves
    // the record's date alone.
    if (date.m_nYear != 0 &&
        (date.m_nYear != m_dateOpened.m_nYear || date.m_nMonth != m_dateOpened.m_nMonth ||
         date.m_nDay != m_dateOpened.m_nDay)) {
        cust.m_dateMoveIn.m_bValid = date.m_bValid;
        cust.m_dateMoveIn.m_nYear = date.m_nYear;
        cust.m_dateMoveIn.m_nMonth = date.m_nMonth;
        cust.m_dateMoveIn.m_nDay = date.m_nDay;
        bChanged = TRUE;
    }
    // The stored flag is reduced to 0 or 1 first, so that another non-zero value does not look
    // like a change against the check box.
    if ((cust.m_bProRata ? 1 : 0) != m_bProRata) {
        cust.m_bProRata = m_bProRata;
        bChanged = TRUE;
    }
    if ((cust.m_bNextMonthRent ? 1 : 0) != m_bNextMonth) {
        cust.m_bNextMonthRent = m_bNextMonth;
        bChanged = TRUE;
    }
    const int nEarnest = ParseAmountText(m_strEarnest);
    if (nEarnest != cust.m_nEarnest) {
        cust.m_nEarnest = nEarnest;
        bChanged = TRUE;
    }
    // The inputs must reach the tenancy file even when no other page changed anything.
    if (bChanged)
        cust.m_dwFlags |= RECORD_MODIFIED;
}

// The documents read the record: what the page shows is stored first.
void CMenuContractCalc::OnDocumentButton() {
    CAgency* pAgency = GetAgency();
    if (!m_pCust || !pAgency)
        return;
    SaveData();
    pAgency->GetReplaceDoc().GenerateForButton("処理/契約時処理/入居金計算", "書類作成", "*計算書*",
                                               pAgency->FindBuildingOfCust(m_pCust, FALSE), m_pCust,
                                               0, 0);
}
