/*
 * Runs the dialog for one cleaning job on top of CMaintJobDetail. FillFrom and CopyTo carry the
 * job to and from the member texts, and DoDataExchange carries those to and from the controls. A
 * new cleaning place is only added to the list in memory and flagged in the agency's modified
 * bits; OnOK does the writing. That flag belongs to the agency, not to the dialog, so it outlives
 * a cancelled dialog.
 */
#include "maintenance/CleaningDetail.h"

#include "model/Agency.h"
#include "model/Cleaning.h"
#include "model/DateText.h"
#include "model/MaintMaster.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/maintenance_ids.h"

IMPLEMENT_DYNAMIC(CCleaningDetail, CMaintJobDetail)
IMPLEMENT_DIALOG_RESOURCES(CCleaningDetail, "tavelin")

BEGIN_MESSAGE_MAP(CCleaningDetail, CMaintJobDetail)
ON_BN_CLICKED(IDC_CLND_DATE_BUTTON, OnDateButton)
ON_BN_CLICKED(IDC_CLND_NEXT_BUTTON, OnNextButton)
ON_BN_CLICKED(IDC_CLND_NEXT_CHECK, OnNextDateCheck)
ON_BN_CLICKED(IDC_CLND_REGISTER, OnRegisterPlace)
END_MESSAGE_MAP()

namespace {

CAgency& Agency() {
    return *GetAgency();
}

} // namespace

CCleaningDetail::CCleaningDetail(CWnd* pParent)
    : CMaintJobDetail(IDD_CLEANING_DETAIL, pParent), m_bNextDate(0) {}

UINT CCleaningDetail::VendorComboId() const {
    return IDC_CLND_VENDOR;
}

// Called before the dialog is shown; the controls get these values from the UpdateData at the end
// of OnInitDialog.
void CCleaningDetail::FillFrom(const CCleaning& job) {
    m_bBilled = job.m_bInvoiced ? 1 : 0;
    m_strDemandNo = job.m_strDemandNo;
    m_strDate = FormatDateText(job.m_dateCleaning, FALSE);
    m_strCleaner = job.m_strCleaner;
    m_strPlace = job.m_strPlace;
    m_strNote = job.m_strDescription;
    m_bNextDate = job.m_bNextPlanned ? 1 : 0;
    m_strNext = FormatDateText(job.m_dateNext, FALSE);
    m_strVendor = job.m_strVendor;
}

void CCleaningDetail::CopyTo(CCleaning& job) const {
    job.m_bInvoiced = m_bBilled ? TRUE : FALSE;
    job.m_strDemandNo = m_strDemandNo;
    // Both dates start empty, so a text that cannot be read as a date does not keep the job's old
    // one.
    job.m_dateCleaning = CDate();
    job.m_dateNext = CDate();
    ParseDateText(m_strDate, job.m_dateCleaning, FALSE);
    ParseDateText(m_strNext, job.m_dateNext, FALSE);
    job.m_strCleaner = m_strCleaner;
    job.m_strPlace = m_strPlace;
    job.m_strDescription = m_strNote;
    // The flag is stored apart from the date, so switching the next date off does not erase the
    // text in m_strNext.
    job.m_bNextPlanned = m_bNextDate ? TRUE : FALSE;
    job.m_strVendor = m_strVendor;
}

void CCleaningDetail::DoDataExchange(CDataExchange* pDX) {
    CMaintJobDetail::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CLND_DATE, m_strDate);
    DDX_CBString(pDX, IDC_CLND_CLEANER, m_strCleaner);
    DDX_CBString(pDX, IDC_CLND_PLACE, m_strPlace);
    DDX_Text(pDX, IDC_CLND_NOTE, m_strNote);
    DDX_Check(pDX, IDC_CLND_NEXT_CHECK, m_bNextDate);
    DDX_Text(pDX, IDC_CLND_NEXT, m_strNext);
}

int CCleaningDetail::GetDateFields(DateField* pFields, int nMax) {
    // A next date that is not shown is not checked either: it keeps its text unread.
    const DateField fields[] = {{IDC_CLND_DATE, "清掃日", &m_strDate},
                                {IDC_CLND_NEXT, "次回清掃予定日", &m_strNext}};
    // Works by cutting the table short, so the next date must remain its last entry.
    const int nCount = m_bNextDate ? 2 : 1;
    int n = 0;
    for (; n < nCount && n < nMax; ++n)
        pFields[n] = fields[n];
    return n;
}

// Field and calendar button are switched together, following m_bNextDate, which the caller has to
// bring up to date first.
void CCleaningDetail::EnableNextDate() {
    GetDlgItem(IDC_CLND_NEXT)->EnableWindow(m_bNextDate != 0);
    GetDlgItem(IDC_CLND_NEXT_BUTTON)->EnableWindow(m_bNextDate != 0);
}

// Each list is refreshed from the agency's directory before its combo box is filled, and the
// members are written to the controls last, once the lists are in place.
BOOL CCleaningDetail::OnInitDialog() {
    CMaintJobDetail::OnInitDialog();
    static const UINT kCalendars[] = {IDC_CLND_DATE_BUTTON, IDC_CLND_NEXT_BUTTON};
    SetCalendarButtons(kCalendars, 2);
    CAgency& agency = Agency();
    CMaintMaster& master = agency.GetMaintMaster();
    master.ReloadEmployeesIfChanged(agency.m_strOtherDir);
    FillStaffCombo(static_cast<CComboBox*>(GetDlgItem(IDC_CLND_CLEANER)), CString());
    master.ReloadCleanItemsIfChanged(agency.m_strOtherDir);
    FillCombo(static_cast<CComboBox*>(GetDlgItem(IDC_CLND_PLACE)), master.m_arrCleanItems,
              m_strPlace);
    master.ReloadOutSourcesIfChanged(agency.m_strOtherDir);
    FillVendorLists();
    EnableNextDate();
    UpdateData(FALSE);
    return TRUE;
}

void CCleaningDetail::OnDateButton() {
    PickDate(m_strDate);
}

void CCleaningDetail::OnNextButton() {
    PickDate(m_strNext);
}

void CCleaningDetail::OnNextDateCheck() {
    // Without this read EnableNextDate would still see the state from before the click.
    UpdateData(TRUE);
    EnableNextDate();
}

// Adds the place in the combo box to the list of cleaning places. The list is refreshed first, so
// the test for duplicates runs against current entries; an equal name ends in a message and no
// change.
void CCleaningDetail::OnRegisterPlace() {
    UpdateData(TRUE);
    CAgency& agency = Agency();
    CMaintMaster& master = agency.GetMaintMaster();
    master.ReloadCleanItemsIfChanged(agency.m_strOtherDir);
    for (INT_PTR i = 0; i < master.m_arrCleanItems.GetSize(); ++i) {
        if (master.m_arrCleanItems[i] == m_strPlace) {
            AfxMessageBox("同一の清掃場所が登録されているので登録しません。", MB_OK);
            return;
        }
    }
    master.m_arrCleanItems.Add(m_strPlace);
    // Only marks the list as waiting to be written. If the dialog is cancelled, the bit stays set
    // and a later OK of this dialog writes the list.
    agency.m_dwModified |= CMaintMaster::pendingCleanItems;
    // The combo box is refilled to show the new entry, and UpdateData then puts the members back
    // into the controls.
    FillCombo(static_cast<CComboBox*>(GetDlgItem(IDC_CLND_PLACE)), master.m_arrCleanItems,
              m_strPlace);
    UpdateData(FALSE);
}

// A cleaning has a place but no item, so the content is left empty; there is nothing to refuse,
// and the result is TRUE in every case.
BOOL CCleaningDetail::VoucherPlace(CString& strPlace, CString& strContent) {
    strPlace = m_strPlace;
    strContent.Empty();
    return TRUE;
}

// Failed input or date checks keep the dialog open, and the waiting place list is not written
// then.
void CCleaningDetail::OnOK() {
    if (!UpdateData(TRUE) || !CheckDates())
        return;
    CAgency& agency = Agency();
    // A place list that could not be written keeps its pending bit, and the failure has
    // been shown, so the next OK tries again.
    if (agency.m_dwModified & CMaintMaster::pendingCleanItems) {
        // Narrowed to the one bit this dialog looks after, so other waiting lists are not passed
        // on for saving.
        DWORD dwPending = agency.m_dwModified & CMaintMaster::pendingCleanItems;
        agency.GetMaintMaster().SavePendingLists(agency.m_strOtherDir, dwPending);
        // Replaces just the place list bit with what is left in dwPending: zero clears it, a
        // remaining bit keeps it set. The agency's other modified bits pass through unchanged.
        agency.m_dwModified =
            (agency.m_dwModified & ~static_cast<DWORD>(CMaintMaster::pendingCleanItems)) |
            dwPending;
    }
    // Reached even when the list could not be written, so a failed write does not hold back the
    // job itself.
    EndDialog(IDOK);
}
