/*
 * Edits the billing settings of one room and provides the helpers for the table of arrears fees.
 * OnInitDialog copies the tenancy and its CRes into page members, and SaveData copies back what
 * differs and marks the record modified. The arrears rules work differently: adding, editing or
 * deleting one changes the record at once, without waiting for SaveData. Either way, operator
 * right 0x1 is tested before the record changes. The water cycle is a single radio index on the
 * page, but the record spreads it over a half-year flag and a value made of bits.
 */
#include "editors/BillPage.h"

#include "editors/PenaltyDlg.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/bill_ids.h"

IMPLEMENT_DYNAMIC(CMenuResDemand, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuResDemand, "tavelin")

BEGIN_MESSAGE_MAP(CMenuResDemand, CMenuPage)
ON_BN_CLICKED(IDC_BILL_RULE_EDIT, OnEditRule)
ON_NOTIFY(NM_DBLCLK, IDC_BILL_RULES, OnDblClkRules)
ON_BN_CLICKED(IDC_BILL_RULE_ADD, OnAddRule)
ON_BN_CLICKED(IDC_BILL_RULE_DELETE, OnDeleteRule)
ON_BN_CLICKED(IDC_BILL_WATER_MONTHLY, OnMonthlyReading)
ON_BN_CLICKED(IDC_BILL_WATER_EVEN, OnEvenOddBilling)
ON_BN_CLICKED(IDC_BILL_WATER_ODD, OnEvenOddBilling)
ON_BN_CLICKED(IDC_BILL_WATER_HALF, OnHalfYearReading)
ON_BN_CLICKED(IDC_BILL_PARKING_HALF, OnParkingHalfYear)
END_MESSAGE_MAP()

namespace {

const char kNoRight[] = "操作許可がありません";

// The record stores the selected index, so the order of these entries is part of the saved data: 2
// stands for 毎月発行.
const char* const kIssueModes[] = {"発行しない", "入居後３カ月だけ", "毎月発行", nullptr};
// Here the text itself goes into the record, so the wording matters and the position does not. A
// stored day that is not in the list leaves it without a choice.
const char* const kInvoiceDays[] = {"1日", "5日", "10日", "15日", "20日", "25日", "月末", nullptr};
// Serves both the water and the parking list. The record stores the index, so 3 means 4月と10月.
const char* const kHalfYearMonths[] = {"1月と7月",  "2月と8月",  "3月と9月", "4月と10月",
                                       "5月と11月", "6月と12月", nullptr};
// Index 0 means no yearly collection, which makes every other index the month number: 4 is ４月に徴収.
const char* const kYearlyMonths[] = {"しない（通常）", "１月に徴収", "２月に徴収", "３月に徴収",
                                     "４月に徴収",     "５月に徴収", "６月に徴収", "７月に徴収",
                                     "８月に徴収",     "９月に徴収", "10月に徴収", "11月に徴収",
                                     "12月に徴収",     nullptr};

CAgency* Agency() {
    return GetAgency();
}

// Copies a value that differs and notes the change.
template <class T, class U> void CopyNoting(T& field, const U& value, BOOL& bChanged) {
    // The value is converted to the field's type first, so the comparison sees exactly what would
    // be stored. bChanged is only ever set here, so one flag can collect the result of many calls.
    if (field != static_cast<T>(value)) {
        field = static_cast<T>(value);
        bChanged = TRUE;
    }
}

} // namespace

void FillDropList(CWnd* pParent, int nID, const char* const* ppszItems) {
    // nID must name a combo box on pParent, as the pointer is used without a test. The table must
    // end with a null entry, which is what stops the loop.
    CComboBox* pCombo = static_cast<CComboBox*>(pParent->GetDlgItem(nID));
    pCombo->ResetContent();
    for (; *ppszItems; ++ppszItems)
        pCombo->AddString(*ppszItems);
}

// ---- the arrears table ---------------------------------------------------------------------

namespace PenaltyRules {

BOOL MayEdit() {
    // Without an agency nobody has the right, so the rule commands refuse and SaveData writes
    // nothing.
    const CAgency* pAgency = Agency();
    return pAgency && (pAgency->m_nRights & 0x1) != 0;
}

void SetUpGrid(CFlxGrid& grid) {
    static const CFlxColumn kColumns[] = {{1500, "滞納日数"}, {2160, "事務手数料"}};
    grid.SetRedraw(FALSE);
    grid.SetCols(2);
    // Only the header row exists after the set-up; Fill adds one row for each rule.
    grid.SetRows(1);
    grid.ValidateCells();
    const CAgency* pAgency = Agency();
    grid.SetRowHeight(pAgency ? pAgency->m_nGridPoint : 12);
    grid.m_nSelMode = 1;
    grid.SetBkColor(RGB(128, 128, 128));
    grid.SetHeaderColumns(kColumns, 2); // centred
    grid.SetRedraw(TRUE);
}

void Fill(CFlxGrid& grid, const CRes& res) {
    const int nRules = static_cast<int>(res.m_arrPenaltyFees.GetSize());
    grid.SetRedraw(FALSE);
    // Going down to the header first makes all rule rows new, so a refill after a deletion starts
    // from a clean table. Rule i then sits on row i + 1, and Edit and Delete rely on that offset.
    grid.SetRows(1);
    grid.SetRows(nRules + 1);
    for (int i = 0; i < nRules; ++i) {
        const CPenaltyFee* pRule = res.m_arrPenaltyFees[i];
        CString strDays;
        // Zero days is shown as an empty cell.
        if (pRule->m_nDays != 0)
            strDays.Format("%d", pRule->m_nDays);
        const CString strFee = FormatMoney(pRule->m_nFee);
        const CString* texts[] = {&strDays, &strFee};
        // SetText takes no position: it writes to the current cell. Row and column are therefore
        // set together with their selection ends, and ValidateCells runs before each write.
        grid.m_nRow = grid.m_nRowSel = i + 1;
        for (int c = 0; c < 2; ++c) {
            grid.m_nCol = grid.m_nColSel = c;
            grid.ValidateCells();
            grid.SetText(*texts[c]);
            grid.SetColAlignment(7); // right
        }
    }
    grid.SetRedraw(TRUE);
    grid.Invalidate();
}

BOOL Edit(CWnd* pParent, CRes& res, int nRow) {
    // Row 0 is the header, so with three rules the valid rows are 1 to 3, and row 3 is array index
    // 2. An invalid row is refused silently, before the right is tested.
    if (nRow <= 0 || nRow > res.m_arrPenaltyFees.GetSize())
        return FALSE;
    if (!MayEdit()) {
        AfxMessageBox(kNoRight, MB_OK);
        return FALSE;
    }
    CPenaltyFee* pRule = res.m_arrPenaltyFees[nRow - 1];
    CPenaltyDlg dlg(pParent);
    dlg.m_nDays = pRule->m_nDays;
    dlg.m_nFee = pRule->m_nFee;
    // The dialog works on copies of the two numbers, so cancelling leaves the rule as it was.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    pRule->m_nDays = dlg.m_nDays;
    pRule->m_nFee = dlg.m_nFee;
    // Sorting can move the rule to another row. A row number from before this call may then name a
    // different rule, so the caller has to fill the grid again.
    res.SortPenaltyFees();
    return TRUE;
}

BOOL Add(CWnd* pParent, CRes& res) {
    if (!MayEdit()) {
        AfxMessageBox(kNoRight, MB_OK);
        return FALSE;
    }
    CPenaltyDlg dlg(pParent);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // Allocated only after OK, so a cancelled dialog leaves nothing to free. The array keeps the
    // raw pointer, and Delete is where a single rule is released.
    CPenaltyFee* pRule = new CPenaltyFee;
    pRule->m_nDays = dlg.m_nDays;
    pRule->m_nFee = dlg.m_nFee;
    res.m_arrPenaltyFees.Add(pRule);
    res.SortPenaltyFees();
    return TRUE;
}

BOOL Delete(CRes& res, int nRow) {
    if (nRow <= 0 || nRow > res.m_arrPenaltyFees.GetSize())
        return FALSE;
    if (!MayEdit()) {
        AfxMessageBox(kNoRight, MB_OK);
        return FALSE;
    }
    CPenaltyFee* pRule = res.m_arrPenaltyFees[nRow - 1];
    CString strAsk;
    strAsk.Format("%d日滞納したら、%d円の事務手数料を削除してもよろしいですか", pRule->m_nDays,
                  pRule->m_nFee);
    if (AfxMessageBox(strAsk, MB_YESNO) != IDYES)
        return FALSE;
    // The pointer leaves the array before the rule is freed, so the array holds no dangling entry.
    // The remaining rules keep their order and need no sorting.
    res.m_arrPenaltyFees.RemoveAt(nRow - 1);
    delete pRule;
    return TRUE;
}

} // namespace PenaltyRules

// ---- the room page -------------------------------------------------------------------------

CMenuResDemand::CMenuResDemand(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_RES_DEMAND, pHost), m_nBillIssue(0), m_bOtherAgent(0),
      m_bRenewalMonthly(0), m_nWater(0), m_bBimonthly(0), m_bSameMonth(0), m_nHalfYearMonth(0),
      m_bParkingHalfYear(0), m_nParkingMonth(0), m_nYearlyMonth(0), m_bAdvance(0),
      m_bPrepaidToOwner(0) {}

void CMenuResDemand::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BILL_RULES, m_grid);
    // An index exchange yields -1 when nothing is selected. SaveData therefore tests the list
    // indexes for >= 0 before storing them.
    DDX_CBIndex(pDX, IDC_BILL_ISSUE, m_nBillIssue);
    DDX_CBString(pDX, IDC_BILL_INVOICE_DAY, m_strInvoiceDay);
    DDX_Check(pDX, IDC_BILL_OTHER_AGENT, m_bOtherAgent);
    DDX_Check(pDX, IDC_BILL_RENEWAL, m_bRenewalMonthly);
    // The ID is that of the first button of the group. The member receives the position within the
    // group, or -1 when no button is set.
    DDX_Radio(pDX, IDC_BILL_WATER_MONTHLY, m_nWater);
    DDX_Check(pDX, IDC_BILL_BIMONTHLY, m_bBimonthly);
    DDX_Check(pDX, IDC_BILL_SAME_MONTH, m_bSameMonth);
    DDX_CBIndex(pDX, IDC_BILL_HALF_MONTH, m_nHalfYearMonth);
    DDX_Check(pDX, IDC_BILL_PARKING_HALF, m_bParkingHalfYear);
    DDX_CBIndex(pDX, IDC_BILL_PARKING_MONTH, m_nParkingMonth);
    DDX_CBIndex(pDX, IDC_BILL_YEARLY, m_nYearlyMonth);
    DDX_Text(pDX, IDC_BILL_STATEMENT_DAY, m_strStatementDay);
    DDX_Text(pDX, IDC_BILL_REMIT_DAY, m_strRemitDay);
    DDX_Check(pDX, IDC_BILL_ADVANCE, m_bAdvance);
    DDX_Check(pDX, IDC_BILL_PREPAID, m_bPrepaidToOwner);
}

CBuilding* CMenuResDemand::RoomBuilding() const {
    return m_pHost ? m_pHost->m_pBuilding : nullptr;
}

BOOL CMenuResDemand::OnInitDialog() {
    // The lists are filled before any data exchange, because an exchange can only select an entry
    // that is already there.
    FillDropList(this, IDC_BILL_ISSUE, kIssueModes);
    FillDropList(this, IDC_BILL_INVOICE_DAY, kInvoiceDays);
    FillDropList(this, IDC_BILL_HALF_MONTH, kHalfYearMonths);
    FillDropList(this, IDC_BILL_PARKING_MONTH, kHalfYearMonths);
    FillDropList(this, IDC_BILL_YEARLY, kYearlyMonths);
    CMenuPage::OnInitDialog();
    SetGuide("請求書の発行の有無，清算日等を指定します。");

    const CCust& cust = *m_pHost->m_pCust;
    const CRes& res = cust.m_res;
    m_nBillIssue = res.m_nBillIssue;
    m_strInvoiceDay = res.m_strBillIssueDay;
    m_strStatementDay = res.m_strStatementDay;
    m_strRemitDay = res.m_strRemitDay;
    // The two low bits hold the cycle and bit 0x8 the same-month setting. A stored 9 gives 9 & 3 =
    // 1, billing in even months, with the same-month box ticked.
    m_nWater = res.m_nWaterCycle & 3;
    m_bSameMonth = (res.m_nWaterCycle & 0x8) != 0;
    // The half-year flag lives in the tenancy, not in the cycle value, and wins over whatever the
    // cycle says.
    if (cust.m_bWaterHalfYear)
        m_nWater = 3;
    GetDlgItem(IDC_BILL_HALF_MONTH)->EnableWindow(cust.m_bWaterHalfYear != 0);
    m_nHalfYearMonth = cust.m_nWaterHalfMonth;
    m_bRenewalMonthly = res.m_bRenewalFeeMonthly != 0;
    m_bOtherAgent = res.m_bBrokerageOnly != 0;
    m_bParkingHalfYear = cust.m_bParkingHalfYear != 0;
    m_nParkingMonth = cust.m_nParkingMonth;
    m_nYearlyMonth = cust.m_nYearlyMonth;
    m_bPrepaidToOwner = res.m_bAdvanceRentToOwner != 0;

    // The water settings mean something only for a room billed for its water by use.
    const BOOL bWater = res.HasItemOfKind1();
    for (int nID : {IDC_BILL_WATER_MONTHLY, IDC_BILL_WATER_EVEN, IDC_BILL_WATER_ODD,
                    IDC_BILL_WATER_HALF, IDC_BILL_BIMONTHLY})
        GetDlgItem(nID)->EnableWindow(bWater);

    // A building that pays every room in advance fixes the room's box.
    const CBuilding* pBuilding = RoomBuilding();
    if (pBuilding && pBuilding->m_bAdvancePayment) {
        // The tick is for display only; SaveData leaves the room's own flag alone in this case.
        m_bAdvance = 1;
        GetDlgItem(IDC_BILL_ADVANCE)->EnableWindow(FALSE);
    } else {
        m_bAdvance = cust.m_bAdvance != 0;
    }
    m_bBimonthly = res.m_bReadBimonthly != 0;
    GetDlgItem(IDC_BILL_PARKING_HALF)->EnableWindow(res.m_strPropertyKind == "駐車場");
    GetDlgItem(IDC_BILL_PARKING_MONTH)->EnableWindow(m_bParkingHalfYear);

    // m_grid is bound to its control by the data exchange, so the set-up has to come after the
    // base OnInitDialog.
    PenaltyRules::SetUpGrid(m_grid);
    FillRules();
    UpdateData(FALSE);
    return TRUE;
}

void CMenuResDemand::FillRules() {
    PenaltyRules::Fill(m_grid, m_pHost->m_pCust->m_res);
}

void CMenuResDemand::OnMonthlyReading() {
    // These radio handlers change only what is enabled. The tick and the chosen month stay, so
    // going back to another mode shows them again.
    GetDlgItem(IDC_BILL_BIMONTHLY)->EnableWindow(FALSE);
    GetDlgItem(IDC_BILL_HALF_MONTH)->EnableWindow(FALSE);
}

void CMenuResDemand::OnEvenOddBilling() {
    GetDlgItem(IDC_BILL_BIMONTHLY)->EnableWindow(TRUE);
    GetDlgItem(IDC_BILL_HALF_MONTH)->EnableWindow(FALSE);
}

void CMenuResDemand::OnHalfYearReading() {
    GetDlgItem(IDC_BILL_BIMONTHLY)->EnableWindow(FALSE);
    GetDlgItem(IDC_BILL_HALF_MONTH)->EnableWindow(TRUE);
}

void CMenuResDemand::OnParkingHalfYear() {
    // Reads the new tick into m_bParkingHalfYear, which still has the old value when the click
    // arrives.
    UpdateData(TRUE);
    GetDlgItem(IDC_BILL_PARKING_MONTH)->EnableWindow(m_bParkingHalfYear);
}

void CMenuResDemand::OnEditRule() {
    CCust& cust = *m_pHost->m_pCust;
    if (!PenaltyRules::Edit(this, cust.m_res, m_grid.m_nMouseRow))
        return;
    // Reached only when a rule really changed; a refused or cancelled command leaves the record
    // unmarked.
    cust.m_dwFlags |= RECORD_MODIFIED;
    FillRules();
}

void CMenuResDemand::OnDblClkRules(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    OnEditRule();
}

void CMenuResDemand::OnAddRule() {
    CCust& cust = *m_pHost->m_pCust;
    if (!PenaltyRules::Add(this, cust.m_res))
        return;
    cust.m_dwFlags |= RECORD_MODIFIED;
    FillRules();
}

void CMenuResDemand::OnDeleteRule() {
    CCust& cust = *m_pHost->m_pCust;
    if (!PenaltyRules::Delete(cust.m_res, m_grid.m_nMouseRow))
        return;
    cust.m_dwFlags |= RECORD_MODIFIED;
    FillRules();
}

void CMenuResDemand::SaveData() {
    UpdateData(TRUE);
    // Returns without a message, unlike the rule commands. The page members are read by then, but
    // the record stays untouched.
    if (!PenaltyRules::MayEdit())
        return;
    CCust& cust = *m_pHost->m_pCust;
    CRes& res = cust.m_res;
    BOOL bChanged = FALSE;
    // A list without a choice (a day or mode the lists do not offer) keeps the record's.
    if (!m_strInvoiceDay.IsEmpty())
        CopyNoting(res.m_strBillIssueDay, m_strInvoiceDay, bChanged);
    CopyNoting(res.m_strStatementDay, m_strStatementDay, bChanged);
    CopyNoting(res.m_strRemitDay, m_strRemitDay, bChanged);
    if (m_nBillIssue >= 0)
        CopyNoting(res.m_nBillIssue, m_nBillIssue, bChanged);

    // Half-yearly reading is stored as the flag alone: cycle and bimonthly reading go to 0, and
    // OnInitDialog turns the flag back into index 3.
    if (m_nWater == 3) {
        CopyNoting(cust.m_bWaterHalfYear, 1, bChanged);
        CopyNoting(res.m_nWaterCycle, 0, bChanged);
        CopyNoting(res.m_bReadBimonthly, 0, bChanged);
        if (m_nHalfYearMonth >= 0)
            CopyNoting(cust.m_nWaterHalfMonth, m_nHalfYearMonth, bChanged);
    } else {
        // Odd months with the same-month box gives 2 | 0x8 = 10. No radio button set (-1) counts
        // as monthly, because -1 would otherwise set every bit.
        const int nCycle = (m_nWater < 0 ? 0 : m_nWater) | (m_bSameMonth ? 0x8 : 0);
        CopyNoting(res.m_nWaterCycle, nCycle, bChanged);
        CopyNoting(res.m_bReadBimonthly, m_bBimonthly, bChanged);
        // Has to be cleared, because OnInitDialog lets this flag override the cycle. The stored
        // half-year month is kept.
        CopyNoting(cust.m_bWaterHalfYear, 0, bChanged);
    }

    CopyNoting(cust.m_bParkingHalfYear, m_bParkingHalfYear, bChanged);
    if (m_nParkingMonth >= 0)
        CopyNoting(cust.m_nParkingMonth, m_nParkingMonth, bChanged);
    if (m_nYearlyMonth >= 0)
        CopyNoting(cust.m_nYearlyMonth, m_nYearlyMonth, bChanged);
    CopyNoting(res.m_bRenewalFeeMonthly, m_bRenewalMonthly, bChanged);

    // Only the brokerage flag among these is a term the listings show.
    if ((res.m_bBrokerageOnly != 0) != (m_bOtherAgent != 0)) {
        res.m_bBrokerageOnly = m_bOtherAgent;
        cust.m_dwFlags |= CCust::EDIT;
        cust.m_dwChangeBits |= 0x22222;
        bChanged = TRUE;
    }

    // The room's own flag counts only while its building does not pay every room ahead.
    const CBuilding* pBuilding = RoomBuilding();
    // When the building pays for every room, m_bAdvance was forced to 1 for display, and storing
    // it would overwrite the room's own choice. Without a loaded building the room's flag is kept
    // too.
    if (pBuilding && !pBuilding->m_bAdvancePayment)
        CopyNoting(cust.m_bAdvance, m_bAdvance, bChanged);
    CopyNoting(res.m_bAdvanceRentToOwner, m_bPrepaidToOwner, bChanged);

    if (bChanged)
        cust.m_dwFlags |= RECORD_MODIFIED;
}
