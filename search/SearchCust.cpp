/*
 * Runs the search page for tenants, with eleven kinds of search that each have their own inputs.
 * The month lists and the insurer list are filled first, then the base class exchanges the members
 * with the controls, and last the inputs of the chosen kind are enabled. A click on a kind or an
 * arrears target reads the page back into the members before the enabling is worked out again. The
 * month members hold list positions, so the order of the text tables is part of their meaning.
 */
#include "search/SearchCust.h"

#include "model/Agency.h"
#include "model/InsureList.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/search_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "search/SearchCond.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CSearchCust, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSearchCust, "tavelin")

BEGIN_MESSAGE_MAP(CSearchCust, CDialog)
ON_BN_CLICKED(IDC_SEARCH_KIND_NAME, OnKindChange)
ON_BN_CLICKED(IDC_SEARCH_KIND_RENEWAL, OnKindChange)
ON_BN_CLICKED(IDC_SEARCH_KIND_MOVE_OUT, OnKindChange)
ON_BN_CLICKED(IDC_SEARCH_KIND_GUARANTOR, OnKindChange)
ON_BN_CLICKED(IDC_SEARCH_KIND_ARREARS, OnKindChange)
ON_BN_CLICKED(IDC_SEARCH_KIND_INSURANCE, OnKindChange)
ON_BN_CLICKED(IDC_SEARCH_KIND_CARTRIDGE, OnKindChange)
ON_BN_CLICKED(IDC_SEARCH_KIND_ACCOUNT, OnKindChange)
ON_BN_CLICKED(IDC_SEARCH_KIND_BIRTHDAY, OnKindChange)
ON_BN_CLICKED(IDC_SEARCH_KIND_PHONE, OnKindChange)
ON_BN_CLICKED(IDC_SEARCH_KIND_HALF_YEAR, OnKindChange)
ON_BN_CLICKED(IDC_SEARCH_TARGET_ALL, OnKindChange)
ON_BN_CLICKED(IDC_SEARCH_TARGET_DEBIT, OnKindChange)
ON_BN_CLICKED(IDC_SEARCH_TARGET_OTHER, OnKindChange)
ON_BN_CLICKED(IDC_SEARCH_SPECIFIED_MONTH, OnSpecifiedMonth)
ON_BN_CLICKED(IDC_SEARCH_BIRTH_FROM_CHOICE, OnBirthFrom)
ON_BN_CLICKED(IDC_SEARCH_BIRTH_TO_CHOICE, OnBirthTo)
END_MESSAGE_MAP()

namespace {

// The controls each kind enables while it is chosen, by kind. The two bank edits of the
// arrears kind follow its target instead.
const UINT kKindControls[][6] = {
    {IDC_SEARCH_NAME},
    {IDC_SEARCH_RENEWAL_MONTH, IDC_SEARCH_FIXED_TERM},
    {IDC_SEARCH_MOVE_OUT_MONTH},
    {IDC_SEARCH_GUARANTOR},
    {IDC_SEARCH_TARGET_ALL, IDC_SEARCH_TARGET_DEBIT, IDC_SEARCH_TARGET_OTHER},
    {IDC_SEARCH_INSURER, IDC_SEARCH_INSURANCE_MONTH},
    {IDC_SEARCH_CARTRIDGE_MONTH},
    {IDC_SEARCH_ACCOUNT_NO},
    {IDC_SEARCH_BIRTH_FROM, IDC_SEARCH_BIRTH_FROM_CHOICE, IDC_SEARCH_BIRTH_TO,
     IDC_SEARCH_BIRTH_TO_CHOICE, IDC_SEARCH_WITH_FAMILY},
    {IDC_SEARCH_PHONE},
    {IDC_SEARCH_HALF_YEAR_MONTH},
};
// Taken from the table, so a new row is picked up by itself; the row number must equal the kind's
// value in CSearchCond.
const int kKindCount = static_cast<int>(sizeof(kKindControls) / sizeof(kKindControls[0]));

// Shares its positions with kInMonth: position 3 is "within four months" here and "four months
// from now" there. An entry added to one list needs its partner in the other.
const char* const kWithinMonths[] = {"今月",       "来月",       "再来月",
                                     "４か月以内", "５か月以内", "６か月以内",
                                     "７か月以内", "８か月以内", "９か月以内"};
const char* const kInMonth[] = {"今月",     "来月",     "再来月",   "４か月後", "５か月後",
                                "６か月後", "７か月後", "８か月後", "９か月後"};
const char* const kMoveOutMonths[] = {"今月", "来月", "再来月"};
// Position 0 is already expired, positions 1 to 8 are that many months, and 9 stands for all.
const char* const kInsuranceMonths[] = {"既に満了",   "１か月以内", "２か月以内", "３か月以内",
                                        "４か月以内", "５か月以内", "６か月以内", "７か月以内",
                                        "８か月以内", "全て"};
const char* const kCartridgeMonths[] = {"今月", "来月"};
const char* const kHalfYearMonths[] = {"今月", "来月", "再来月"};

// The array size is deduced from the argument, so a list can change length without a count to keep
// in step. Emptying the combo box first also drops its selection.
template <size_t N> void Fill(CWnd* pParent, UINT nID, const char* const (&entries)[N]) {
    auto* pCombo = static_cast<CComboBox*>(pParent->GetDlgItem(static_cast<int>(nID)));
    if (!pCombo)
        return;
    pCombo->ResetContent();
    for (const char* pszEntry : entries)
        pCombo->AddString(pszEntry);
}

CAgency& Agency() {
    return *GetAgency();
}

} // namespace

// The zeros select the first kind and the first entry of each month list at the first exchange.
CSearchCust::CSearchCust(CWnd* pParent)
    : CDialog(IDD_SEARCH_CUST, pParent), m_nSubKind(0), m_nRenewalMonth(0),
      m_bSpecifiedMonth(FALSE), m_bFixedTermOnly(FALSE), m_nMoveOutMonth(0),
      m_nArrearsTarget(CSearchCond::arrearsAll), m_nInsuranceMonth(0), m_nCartridgeMonth(0),
      m_bWithFamily(FALSE), m_nHalfYearMonth(0) {}

void CSearchCust::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Yields the position of the pressed button in its group, which is used as the kind; the
    // buttons must therefore follow the order of the tenant values in CSearchCond.
    DDX_Radio(pDX, IDC_SEARCH_KIND_NAME, m_nSubKind);
    DDX_Text(pDX, IDC_SEARCH_NAME, m_strName);
    DDX_CBIndex(pDX, IDC_SEARCH_RENEWAL_MONTH, m_nRenewalMonth);
    DDX_Check(pDX, IDC_SEARCH_SPECIFIED_MONTH, m_bSpecifiedMonth);
    DDX_Check(pDX, IDC_SEARCH_FIXED_TERM, m_bFixedTermOnly);
    DDX_CBIndex(pDX, IDC_SEARCH_MOVE_OUT_MONTH, m_nMoveOutMonth);
    DDX_Text(pDX, IDC_SEARCH_GUARANTOR, m_strGuarantor);
    // A second radio group, separate from the kinds; its order must match arrearsAll,
    // arrearsDebit, arrearsNotDebit.
    DDX_Radio(pDX, IDC_SEARCH_TARGET_ALL, m_nArrearsTarget);
    DDX_Text(pDX, IDC_SEARCH_DEBIT_BANK, m_strDebitBank);
    DDX_Text(pDX, IDC_SEARCH_EXCLUDE_BANK, m_strExcludeBank);
    DDX_CBString(pDX, IDC_SEARCH_INSURER, m_strInsurer);
    DDX_CBIndex(pDX, IDC_SEARCH_INSURANCE_MONTH, m_nInsuranceMonth);
    DDX_CBIndex(pDX, IDC_SEARCH_CARTRIDGE_MONTH, m_nCartridgeMonth);
    DDX_Text(pDX, IDC_SEARCH_ACCOUNT_NO, m_strAccountNo);
    DDX_Text(pDX, IDC_SEARCH_BIRTH_FROM, m_strBirthFrom);
    DDX_Text(pDX, IDC_SEARCH_BIRTH_TO, m_strBirthTo);
    DDX_Check(pDX, IDC_SEARCH_WITH_FAMILY, m_bWithFamily);
    DDX_Text(pDX, IDC_SEARCH_PHONE, m_strPhone);
    DDX_CBIndex(pDX, IDC_SEARCH_HALF_YEAR_MONTH, m_nHalfYearMonth);
}

BOOL CSearchCust::OnInitDialog() {
    // The lists are filled before the first exchange selects their entries.
    FillRenewalMonths();
    Fill(this, IDC_SEARCH_MOVE_OUT_MONTH, kMoveOutMonths);
    Fill(this, IDC_SEARCH_INSURANCE_MONTH, kInsuranceMonths);
    Fill(this, IDC_SEARCH_CARTRIDGE_MONTH, kCartridgeMonths);
    Fill(this, IDC_SEARCH_HALF_YEAR_MONTH, kHalfYearMonths);
    // Refreshed before the loop below reads it, so the combo box shows the current insurers.
    Agency().GetInsureList().Refresh();
    if (auto* pInsurer = static_cast<CComboBox*>(GetDlgItem(IDC_SEARCH_INSURER))) {
        pInsurer->ResetContent();
        // Added ahead of the insurers as the choice that names none of them.
        pInsurer->AddString("すべて");
        for (INT_PTR i = 0; i < Agency().GetInsureList().GetSize(); ++i)
            pInsurer->AddString(Agency().GetInsureList()[i]);
    }
    CDialog::OnInitDialog();
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar))
        for (UINT nID : {IDC_SEARCH_BIRTH_FROM_CHOICE, IDC_SEARCH_BIRTH_TO_CHOICE})
            if (auto* pButton = static_cast<CButton*>(GetDlgItem(static_cast<int>(nID))))
                pButton->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
    // The bank edits belong to a target of the arrears kind, which is not chosen yet.
    GetDlgItem(IDC_SEARCH_DEBIT_BANK)->EnableWindow(FALSE);
    GetDlgItem(IDC_SEARCH_EXCLUDE_BANK)->EnableWindow(FALSE);
    // Comes after the exchange, when the radio buttons and members agree.
    EnableKindControls();
    return TRUE;
}

// Picks the wording by m_bSpecifiedMonth, so that member must be up to date before the call.
// Refilling removes the selection, which the caller has to allow for.
void CSearchCust::FillRenewalMonths() {
    if (m_bSpecifiedMonth)
        Fill(this, IDC_SEARCH_RENEWAL_MONTH, kInMonth);
    else
        Fill(this, IDC_SEARCH_RENEWAL_MONTH, kWithinMonths);
}

// Walks the whole table, enabling the row of the chosen kind and disabling the others. With kind
// 1, the renewal month and the fixed-term box are enabled. A control may stand in only one row,
// because a later row would override an earlier one. The ids must exist in the dialog, as the
// result of GetDlgItem is used directly.
void CSearchCust::EnableKindControls() {
    for (int k = 0; k < kKindCount; ++k)
        for (UINT nID : kKindControls[k])
            if (nID != 0)
                GetDlgItem(static_cast<int>(nID))->EnableWindow(k == m_nSubKind);
    // The bank inputs depend on the kind and the target together: arrearsDebit enables the debit
    // bank and disables the excluded bank, arrearsNotDebit does the reverse, and arrearsAll
    // disables both.
    if (m_nSubKind == CSearchCond::tenantArrears) {
        GetDlgItem(IDC_SEARCH_DEBIT_BANK)
            ->EnableWindow(m_nArrearsTarget == CSearchCond::arrearsDebit);
        GetDlgItem(IDC_SEARCH_EXCLUDE_BANK)
            ->EnableWindow(m_nArrearsTarget == CSearchCond::arrearsNotDebit);
    }
}

// Serves both radio groups. The exchange has to come first, since the enabling reads m_nSubKind
// and m_nArrearsTarget, which still hold the values from before the click.
void CSearchCust::OnKindChange() {
    UpdateData(TRUE);
    EnableKindControls();
}

void CSearchCust::OnSpecifiedMonth() {
    // Brings in the new state of the check box, which FillRenewalMonths uses to choose the list.
    UpdateData(TRUE);
    // The list changes meaning, so no entry stays chosen.
    FillRenewalMonths();
}

void CSearchCust::OnBirthFrom() {
    RunDateChoice(this, m_strBirthFrom);
}

void CSearchCust::OnBirthTo() {
    RunDateChoice(this, m_strBirthTo);
}

// The buttons use the bitmap without owning it, so it is deleted only after the window and its
// buttons are gone. The result is kept first so that the cleanup runs whatever the base class
// returned.
BOOL CSearchCust::DestroyWindow() {
    BOOL bDone = CDialog::DestroyWindow();
    m_bmpCalendar.DeleteObject();
    return bDone;
}
