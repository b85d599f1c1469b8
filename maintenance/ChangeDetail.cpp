/*
 * Runs the dialog for one exchange job on top of CMaintJobDetail. The caller copies a job in with
 * FillFrom, shows the dialog and takes the fields back with CopyTo; in between, the members hold
 * the texts and DoDataExchange moves them to and from the controls. Handlers that change a member
 * read the controls first and write them back afterwards, so typed text is not lost. The item,
 * staff and vendor lists come from the agency's maintenance master, which OnOK extends with a new
 * item name.
 */
#include "maintenance/ChangeDetail.h"

#include "model/Agency.h"
#include "model/Building.h"
#include "model/Change.h"
#include "model/DateText.h"
#include "model/MaintMaster.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/maintenance_ids.h"

IMPLEMENT_DYNAMIC(CChangeDetail, CMaintJobDetail)
IMPLEMENT_DIALOG_RESOURCES(CChangeDetail, "tavelin")

BEGIN_MESSAGE_MAP(CChangeDetail, CMaintJobDetail)
ON_BN_CLICKED(IDC_CHGD_RECEIVED_BUTTON, OnReceivedButton)
ON_BN_CLICKED(IDC_CHGD_CHANGED_BUTTON, OnChangedButton)
ON_BN_CLICKED(IDC_CHGD_NEXT_BUTTON, OnNextButton)
ON_BN_CLICKED(IDC_CHGD_NEXT_CHECK, OnNextDateCheck)
ON_CBN_CLOSEUP(IDC_CHGD_ROOM, OnRoomCloseUp)
END_MESSAGE_MAP()

namespace {

// The agency has to exist before the dialog is used, since the result is a reference.
CAgency& Agency() {
    return *GetAgency();
}

} // namespace

CChangeDetail::CChangeDetail(CWnd* pParent)
    : CMaintJobDetail(IDD_CHANGE_DETAIL, pParent), m_nRoom(0), m_bNextDate(0) {}

UINT CChangeDetail::VendorComboId() const {
    return IDC_CHGD_VENDOR;
}

// Leaves m_nRoom alone: the index is only known once OnInitDialog has filled the room list and
// looked up m_strRoom.
void CChangeDetail::FillFrom(const CChange& job) {
    m_bBilled = job.m_bInvoiced ? 1 : 0;
    m_strRoom = job.m_strRoomNo;
    m_strDemandNo = job.m_strDemandNo;
    m_strVendor = job.m_strVendor;
    m_strItem = job.m_strItem;
    m_strReceiver = job.m_strReceivedBy;
    m_strName = job.m_strTenantName;
    m_strTel = job.m_strTel;
    m_strReceived = FormatDateText(job.m_dateReceived, FALSE);
    m_strStaff = job.m_strInCharge;
    m_bNextDate = job.m_bNextPlanned ? 1 : 0;
    m_strNext = FormatDateText(job.m_dateNext, FALSE);
    m_strNote = job.m_strDescription;
    m_strChanged = FormatDateText(job.m_dateChanged, FALSE);
}

// Counterpart of FillFrom; it touches only the fields the dialog edits, so the rest of the job
// stays as the caller had it.
void CChangeDetail::CopyTo(CChange& job) const {
    job.m_bInvoiced = m_bBilled ? TRUE : FALSE;
    job.m_strRoomNo = m_strRoom;
    job.m_strDemandNo = m_strDemandNo;
    job.m_strVendor = m_strVendor;
    job.m_strItem = m_strItem;
    job.m_strReceivedBy = m_strReceiver;
    job.m_strTenantName = m_strName;
    job.m_strTel = m_strTel;
    // The dates are reset before parsing, so a text that yields no date does not leave the job's
    // former date behind.
    job.m_dateReceived = CDate();
    job.m_dateNext = CDate();
    job.m_dateChanged = CDate();
    ParseDateText(m_strReceived, job.m_dateReceived, FALSE);
    ParseDateText(m_strNext, job.m_dateNext, FALSE);
    ParseDateText(m_strChanged, job.m_dateChanged, FALSE);
    job.m_strInCharge = m_strStaff;
    job.m_bNextPlanned = m_bNextDate ? TRUE : FALSE;
    job.m_strDescription = m_strNote;
}

// The base class exchanges its own fields first. The room travels as a list index, the other combo
// boxes as text.
void CChangeDetail::DoDataExchange(CDataExchange* pDX) {
    CMaintJobDetail::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_CHGD_ITEM, m_strItem);
    DDX_CBString(pDX, IDC_CHGD_RECEIVER, m_strReceiver);
    DDX_Text(pDX, IDC_CHGD_NAME, m_strName);
    DDX_Text(pDX, IDC_CHGD_TEL, m_strTel);
    DDX_CBIndex(pDX, IDC_CHGD_ROOM, m_nRoom);
    DDX_Text(pDX, IDC_CHGD_RECEIVED, m_strReceived);
    DDX_CBString(pDX, IDC_CHGD_STAFF, m_strStaff);
    DDX_Check(pDX, IDC_CHGD_NEXT_CHECK, m_bNextDate);
    DDX_Text(pDX, IDC_CHGD_NEXT, m_strNext);
    DDX_Text(pDX, IDC_CHGD_NOTE, m_strNote);
    DDX_Text(pDX, IDC_CHGD_CHANGED, m_strChanged);
}

// Hands the date fields to be checked to the base class and returns how many were filled in, never
// more than nMax. The next date has to stay last in the table, because leaving it out is done by
// shortening the count from 3 to 2.
int CChangeDetail::GetDateFields(DateField* pFields, int nMax) {
    const DateField fields[] = {{IDC_CHGD_RECEIVED, "受付日", &m_strReceived},
                                {IDC_CHGD_CHANGED, "交換日", &m_strChanged},
                                {IDC_CHGD_NEXT, "次回交換予定日", &m_strNext}};
    // A next date that is not shown is not checked either.
    const int nCount = m_bNextDate ? 3 : 2;
    int n = 0;
    for (; n < nCount && n < nMax; ++n)
        pFields[n] = fields[n];
    return n;
}

// Works from m_bNextDate, not from the check box, so the member must be up to date before the
// call.
void CChangeDetail::EnableNextDate() {
    GetDlgItem(IDC_CHGD_NEXT)->EnableWindow(m_bNextDate != 0);
    GetDlgItem(IDC_CHGD_NEXT_BUTTON)->EnableWindow(m_bNextDate != 0);
}

// The order matters: the base class sets up the dialog, each master list is loaded before the
// combo box that shows it, and UpdateData(FALSE) comes last because selecting a room by index
// needs the list to be filled.
BOOL CChangeDetail::OnInitDialog() {
    CMaintJobDetail::OnInitDialog();
    static const UINT kCalendars[] = {IDC_CHGD_RECEIVED_BUTTON, IDC_CHGD_CHANGED_BUTTON,
                                      IDC_CHGD_NEXT_BUTTON};
    SetCalendarButtons(kCalendars, 3);
    CAgency& agency = Agency();
    CMaintMaster& master = agency.GetMaintMaster();
    // No start reads the staff: the first editor after a start would offer none.
    master.ReloadEmployeesIfChanged(agency.m_strOtherDir);
    FillStaffCombo(static_cast<CComboBox*>(GetDlgItem(IDC_CHGD_STAFF)), m_strStaff);
    FillStaffCombo(static_cast<CComboBox*>(GetDlgItem(IDC_CHGD_RECEIVER)), m_strReceiver);
    // Turns the stored room number into the list index that DDX_CBIndex selects.
    m_nRoom = FillRoomCombo(IDC_CHGD_ROOM, m_strRoom);
    master.LoadChangeItems(agency.m_strOtherDir);
    FillCombo(static_cast<CComboBox*>(GetDlgItem(IDC_CHGD_ITEM)), master.m_arrChangeItems,
              m_strItem);
    master.LoadOutSources(agency.m_strOtherDir);
    FillVendorLists();
    EnableNextDate();
    UpdateData(FALSE);
    return TRUE;
}

void CChangeDetail::OnReceivedButton() {
    PickDate(m_strReceived);
}

void CChangeDetail::OnChangedButton() {
    PickDate(m_strChanged);
}

void CChangeDetail::OnNextButton() {
    PickDate(m_strNext);
}

void CChangeDetail::OnNextDateCheck() {
    // Brings the new state of the check box into m_bNextDate, which EnableNextDate reads.
    UpdateData(TRUE);
    EnableNextDate();
}

// Takes name, telephone and room number from the chosen room. The first UpdateData saves what was
// typed in the other fields, which the second would otherwise overwrite with old values; a
// negative index means nothing is chosen and changes nothing.
void CChangeDetail::OnRoomCloseUp() {
    UpdateData(TRUE);
    if (m_nRoom < 0)
        return;
    ReadRoomPerson(m_nRoom, m_strName, m_strTel, nullptr, &m_strRoom);
    UpdateData(FALSE);
}

// Supplies the place and content for the voucher, and FALSE after a message when no room is
// chosen. An index past the rooms gives an empty place: with 10 rooms, 0 to 9 give a room number
// and 10 gives none.
BOOL CChangeDetail::VoucherPlace(CString& strPlace, CString& strContent) {
    if (m_nRoom < 0) {
        AfxMessageBox("部屋が選択されていません", MB_OK);
        return FALSE;
    }
    strPlace = m_nRoom < RoomCount() ? m_pBuilding->m_arrRooms[m_nRoom]->m_strRoomNo : CString();
    strContent = m_strItem;
    return TRUE;
}

// The dialog stays open when the exchange or a date check fails, and the item list is then
// untouched.
void CChangeDetail::OnOK() {
    if (!UpdateData(TRUE) || !CheckDates())
        return;
    CAgency& agency = Agency();
    CMaintMaster& master = agency.GetMaintMaster();
    BOOL bListed = FALSE;
    // Stops at the first equal name; the comparison is exact, so a different spelling becomes a
    // new entry.
    for (INT_PTR i = 0; i < master.m_arrChangeItems.GetSize() && !bListed; ++i)
        bListed = master.m_arrChangeItems[i] == m_strItem;
    if (!bListed) {
        // A failed write has been shown; the item stays in the list in memory.
        master.m_arrChangeItems.Add(m_strItem);
        master.SaveChangeItems(agency.m_strOtherDir);
    }
    EndDialog(IDOK);
}
