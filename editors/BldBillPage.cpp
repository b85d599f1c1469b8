/*
 * Loads the billing terms of the host's building into the dialog and writes back those that
 * differ. OnInitDialog copies them from the building and its embedded CRes to the members and on
 * to the controls. SaveData reads the controls and sorts the differences into terms the rooms take
 * over, which are also told to the building menu window, and terms that only mark the building
 * modified. The rule and account handlers do not wait for SaveData: they change the building at
 * once and mark it themselves.
 */
#include "editors/BldBillPage.h"

#include "editors/BillPage.h"
#include "editors/BldMenu.h"
#include "editors/OwnerSheet.h"
#include "model/Building.h"
#include "model/RecordFile.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/bill_ids.h"

IMPLEMENT_DYNAMIC(CMenuBldDemand, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuBldDemand, "tavelin")

BEGIN_MESSAGE_MAP(CMenuBldDemand, CMenuPage)
ON_BN_CLICKED(IDC_BILL_RULE_EDIT, OnEditRule)
ON_NOTIFY(NM_DBLCLK, IDC_BILL_RULES, OnDblClkRules)
ON_BN_CLICKED(IDC_BILL_RULE_ADD, OnAddRule)
ON_BN_CLICKED(IDC_BILL_RULE_DELETE, OnDeleteRule)
ON_BN_CLICKED(IDC_BILL_PAYEE_ACCOUNT, OnPayeeAccount)
END_MESSAGE_MAP()

namespace {

// The position in this list is what m_nBillIssue holds and the record stores, so "毎月発行" is kept as
// 2. Reordering the entries would change the meaning of stored buildings.
const char* const kIssueModes[] = {"発行しない", "入居後３カ月だけ", "毎月発行", nullptr};
const char* const kInvoiceDays[] = {"1日", "5日", "10日", "15日", "20日", "25日", "月末", nullptr};

// The value is converted to the field's type before the comparison, so what is compared is what
// would be stored. bChanged is only set here, never cleared, which lets one flag gather the result
// of several calls.
template <class T, class U> void CopyNoting(T& field, const U& value, BOOL& bChanged) {
    if (field != static_cast<T>(value)) {
        field = static_cast<T>(value);
        bChanged = TRUE;
    }
}

} // namespace

CMenuBldDemand::CMenuBldDemand(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_BLD_DEMAND, pHost), m_nBillIssue(0), m_bOtherAgent(0),
      m_bRenewalMonthly(0), m_nWater(0), m_bBimonthly(0), m_bSameMonth(0), m_bAdvance(0),
      m_bPrepaidToOwner(0), m_bPayeeAccount(0) {}

void CMenuBldDemand::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BILL_RULES, m_grid);
    DDX_CBIndex(pDX, IDC_BILL_ISSUE, m_nBillIssue);
    DDX_CBString(pDX, IDC_BILL_INVOICE_DAY, m_strInvoiceDay);
    DDX_Check(pDX, IDC_BILL_OTHER_AGENT, m_bOtherAgent);
    DDX_Check(pDX, IDC_BILL_RENEWAL, m_bRenewalMonthly);
    DDX_Radio(pDX, IDC_BILL_WATER_MONTHLY, m_nWater);
    DDX_Check(pDX, IDC_BILL_BIMONTHLY, m_bBimonthly);
    DDX_Check(pDX, IDC_BILL_SAME_MONTH, m_bSameMonth);
    DDX_Check(pDX, IDC_BILL_PAYEE, m_bPayeeAccount);
    DDX_Text(pDX, IDC_BILL_PAYEE_TEXT, m_strPayeeText);
    DDX_Text(pDX, IDC_BILL_STATEMENT_DAY, m_strStatementDay);
    DDX_Text(pDX, IDC_BILL_REMIT_DAY, m_strRemitDay);
    DDX_Check(pDX, IDC_BILL_ADVANCE, m_bAdvance);
    DDX_Check(pDX, IDC_BILL_PREPAID, m_bPrepaidToOwner);
}

CString CMenuBldDemand::PayeeText() const {
    const CAccount& a = m_pHost->m_pBuilding->m_account;
    return a.m_strBankName + " " + a.m_strBranchName + " " + a.m_strAccountType + " " +
           a.m_strAccountNo + " " + a.m_strHolder;
}

BOOL CMenuBldDemand::OnInitDialog() {
    FillDropList(this, IDC_BILL_ISSUE, kIssueModes);
    FillDropList(this, IDC_BILL_INVOICE_DAY, kInvoiceDays);
    CMenuPage::OnInitDialog();
    SetGuide("この物件の標準的な請求方法を指定します。");

    const CBuilding& building = *m_pHost->m_pBuilding;
    const CRes& res = building.m_res;
    m_nBillIssue = res.m_nBillIssue;
    m_strInvoiceDay = res.m_strBillIssueDay;
    m_strStatementDay = res.m_strStatementDay;
    m_strRemitDay = res.m_strRemitDay;
    // The cycle word packs two settings: the low two bits hold the radio choice and 0x8 the
    // same-month box. A stored 10 gives 10 & 3 = 2, odd months, with the box checked.
    m_nWater = res.m_nWaterCycle & 3;
    m_bSameMonth = (res.m_nWaterCycle & 0x8) != 0;
    m_bRenewalMonthly = res.m_bRenewalFeeMonthly != 0;
    m_bOtherAgent = res.m_bBrokerageOnly != 0;
    m_bBimonthly = res.m_bReadBimonthly != 0;
    const BOOL bWater = res.HasItemOfKind1();
    for (int nID : {IDC_BILL_WATER_MONTHLY, IDC_BILL_WATER_EVEN, IDC_BILL_WATER_ODD})
        GetDlgItem(nID)->EnableWindow(bWater);

    m_bAdvance = building.m_bAdvancePayment != 0;
    m_bPrepaidToOwner = res.m_bAdvanceRentToOwner != 0;
    m_bPayeeAccount = building.m_bHasAccount != 0;
    if (m_bPayeeAccount)
        m_strPayeeText = PayeeText();

    // The grid can be set up only once DoDataExchange has tied m_grid to its control, hence after
    // the base OnInitDialog.
    PenaltyRules::SetUpGrid(m_grid);
    FillRules();
    UpdateData(FALSE);
    return TRUE;
}

void CMenuBldDemand::FillRules() {
    PenaltyRules::Fill(m_grid, m_pHost->m_pBuilding->m_res);
}

void CMenuBldDemand::OnEditRule() {
    CBuilding& building = *m_pHost->m_pBuilding;
    // On FALSE the building stays unmarked and the grid is not refilled. Adding and deleting
    // follow the same pattern.
    if (!PenaltyRules::Edit(this, building.m_res, m_grid.m_nMouseRow))
        return;
    building.m_dwFlags |= RECORD_MODIFIED;
    FillRules();
}

void CMenuBldDemand::OnDblClkRules(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    OnEditRule();
}

void CMenuBldDemand::OnAddRule() {
    CBuilding& building = *m_pHost->m_pBuilding;
    if (!PenaltyRules::Add(this, building.m_res))
        return;
    building.m_dwFlags |= RECORD_MODIFIED;
    FillRules();
}

void CMenuBldDemand::OnDeleteRule() {
    CBuilding& building = *m_pHost->m_pBuilding;
    if (!PenaltyRules::Delete(building.m_res, m_grid.m_nMouseRow))
        return;
    building.m_dwFlags |= RECORD_MODIFIED;
    FillRules();
}

void CMenuBldDemand::OnPayeeAccount() {
    // Takes in what was typed so far, because the UpdateData(FALSE) at the end rewrites all the
    // controls from the members and would otherwise undo unsaved input.
    UpdateData(TRUE);
    CBuilding& building = *m_pHost->m_pBuilding;
    if (!EditPayeeAccount(building.m_account))
        return;
    building.m_dwFlags |= RECORD_MODIFIED;
    // The account shows even while the box is cleared: it was just confirmed.
    m_strPayeeText = PayeeText();
    UpdateData(FALSE);
}

void CMenuBldDemand::SaveData() {
    UpdateData(TRUE);
    if (!PenaltyRules::MayEdit())
        return;
    CBuilding& building = *m_pHost->m_pBuilding;
    CRes& res = building.m_res;
    // With no radio button pressed m_nWater is -1, whose bits would fill the whole word, so it
    // counts as 0. Even months with the same-month box give 1 | 8 = 9.
    const int nCycle = (m_nWater < 0 ? 0 : m_nWater) | (m_bSameMonth ? 0x8 : 0);

    // The terms the rooms take over, and those that stay with the building.
    BOOL bCarried = FALSE;
    BOOL bOwn = FALSE;
    // An empty invoice day or an issue mode below 0 leaves the stored value alone, whereas the
    // statement and remittance days can be cleared to empty.
    if (!m_strInvoiceDay.IsEmpty())
        CopyNoting(res.m_strBillIssueDay, m_strInvoiceDay, bCarried);
    CopyNoting(res.m_strStatementDay, m_strStatementDay, bCarried);
    CopyNoting(res.m_strRemitDay, m_strRemitDay, bCarried);
    if (m_nBillIssue >= 0)
        CopyNoting(res.m_nBillIssue, m_nBillIssue, bCarried);
    CopyNoting(res.m_nWaterCycle, nCycle, bCarried);
    CopyNoting(res.m_bReadBimonthly, m_bBimonthly, bCarried);
    CopyNoting(building.m_bAdvancePayment, m_bAdvance, bOwn);
    CopyNoting(res.m_bAdvanceRentToOwner, m_bPrepaidToOwner, bOwn);
    CopyNoting(res.m_bRenewalFeeMonthly, m_bRenewalMonthly, bOwn);
    CopyNoting(res.m_bBrokerageOnly, m_bOtherAgent, bOwn);

    // Both sides are reduced to true or false first, so two different non-zero values do not count
    // as a change.
    if ((building.m_bHasAccount != 0) != (m_bPayeeAccount != 0)) {
        building.m_bHasAccount = m_bPayeeAccount;
        building.m_dwFlags |= RECORD_MODIFIED;
    }

    if (bCarried) {
        // The rooms take the issue mode, the three days, the cycle word and the bimonthly
        // flag whenever one of them changed, whatever else changed with them.
        if (CBldMenu* pMenu = dynamic_cast<CBldMenu*>(m_pHost->m_pWindow))
            pMenu->NoteChange(BLD_CHANGE_BILLING);
        building.m_dwFlags |= RECORD_MODIFIED;
    } else if (bOwn) {
        building.m_dwFlags |= RECORD_MODIFIED;
    }
}
