/*
 * Edits one complaint through text copies of its fields, so the job itself changes only when the
 * caller copies them back. The caller fills the members first, opening the dialog loads the shared
 * lists and shows the members, and each handler reads the controls into the members, changes some
 * and shows them again. The room is handled as a combo index while the dialog is open and becomes
 * text on OK. New templates go into the agency's shared lists at once and are written to disk on
 * OK.
 */
#include "maintenance/ClemeDetail.h"

#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "maintenance/SelectKouho.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cleme.h"
#include "model/DateText.h"
#include "model/MaintMaster.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/maintenance_ids.h"

IMPLEMENT_DYNAMIC(CClemeDetail, CMaintJobDetail)
IMPLEMENT_DIALOG_RESOURCES(CClemeDetail, "tavelin")

BEGIN_MESSAGE_MAP(CClemeDetail, CMaintJobDetail)
ON_BN_CLICKED(IDC_CLMD_RECEIVED_BUTTON, OnReceivedButton)
ON_BN_CLICKED(IDC_CLMD_DONE_BUTTON, OnDoneButton)
ON_CBN_CLOSEUP(IDC_CLMD_ROOM, OnRoomCloseUp)
ON_CBN_CLOSEUP(IDC_CLMD_CONTENT, OnContentCloseUp)
ON_BN_CLICKED(IDC_CLMD_REGISTER, OnRegisterTemplate)
ON_BN_CLICKED(IDC_CLMD_PAST_STATES, OnPastSiteStates)
ON_BN_CLICKED(IDC_CLMD_PAST_PROCESSES, OnPastProcesses)
ON_BN_CLICKED(IDC_CLMD_DOCUMENT, OnMakeDocument)
END_MESSAGE_MAP()

namespace {

// Dereferences without a test, so the dialog may be used only while an agency exists.
CAgency& Agency() {
    return *GetAgency();
}

} // namespace

CClemeDetail::CClemeDetail(CWnd* pParent)
    : CMaintJobDetail(IDD_CLEME_DETAIL, pParent), m_nRoom(0) {}

UINT CClemeDetail::VendorComboId() const {
    return IDC_CLMD_VENDOR;
}

// Must run before the dialog opens: the members are put into the controls by the last step of
// OnInitDialog. The room text has no control of its own and is turned into an index there.
void CClemeDetail::FillFrom(const CCleme& job) {
    m_bBilled = job.m_bInvoiced ? 1 : 0;
    m_strRoom = job.m_strRoomNo;
    m_strDemandNo = job.m_strDemandNo;
    m_strContent = job.m_strSubject;
    m_strDetail = job.m_strDetail;
    m_strReceived = FormatDateText(job.m_dateReceived, FALSE);
    m_strDone = FormatDateText(job.m_dateDone, FALSE);
    m_strSiteState = job.m_strSiteState;
    m_strSiteChecker = job.m_strSiteChecker;
    m_strName = job.m_strTenantName;
    m_strProcess = job.m_strProgress;
    m_strReceiver = job.m_strReceivedBy;
    m_strTel = job.m_strTel;
    m_strMobile = job.m_strMobile;
    m_strVendor = job.m_strVendor;
}

void CClemeDetail::CopyTo(CCleme& job) const {
    job.m_bInvoiced = m_bBilled ? 1 : 0;
    job.m_strRoomNo = m_strRoom;
    job.m_strDemandNo = m_strDemandNo;
    job.m_strSubject = m_strContent;
    job.m_strDetail = m_strDetail;
    // OK let only whole dates or empty texts through.
    job.m_dateReceived = CDate();
    // Both dates are reset before parsing, so a date the job held earlier cannot survive a field
    // the user has emptied.
    job.m_dateDone = CDate();
    ParseDateText(m_strReceived, job.m_dateReceived, FALSE);
    ParseDateText(m_strDone, job.m_dateDone, FALSE);
    job.m_strSiteState = m_strSiteState;
    job.m_strSiteChecker = m_strSiteChecker;
    job.m_strTenantName = m_strName;
    job.m_strProgress = m_strProcess;
    job.m_strReceivedBy = m_strReceiver;
    job.m_strTel = m_strTel;
    job.m_strMobile = m_strMobile;
    job.m_strVendor = m_strVendor;
}

void CClemeDetail::DoDataExchange(CDataExchange* pDX) {
    CMaintJobDetail::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_CLMD_CONTENT, m_strContent);
    DDX_Text(pDX, IDC_CLMD_DETAIL, m_strDetail);
    DDX_Text(pDX, IDC_CLMD_RECEIVED, m_strReceived);
    DDX_Text(pDX, IDC_CLMD_DONE, m_strDone);
    DDX_Text(pDX, IDC_CLMD_SITE_STATE, m_strSiteState);
    DDX_CBString(pDX, IDC_CLMD_SITE_CHECKER, m_strSiteChecker);
    DDX_Text(pDX, IDC_CLMD_NAME, m_strName);
    // The room travels as an index, so m_strRoom keeps its old text until OnOK derives it from the
    // selection.
    DDX_CBIndex(pDX, IDC_CLMD_ROOM, m_nRoom);
    DDX_Text(pDX, IDC_CLMD_PROCESS, m_strProcess);
    DDX_CBString(pDX, IDC_CLMD_RECEIVER, m_strReceiver);
    DDX_Text(pDX, IDC_CLMD_TEL, m_strTel);
    DDX_Text(pDX, IDC_CLMD_MOBILE, m_strMobile);
}

// Hands out pointers to this object's own texts, so the entries are valid only as long as the
// dialog object. At most nMax entries are written, and the return value tells how many.
int CClemeDetail::GetDateFields(DateField* pFields, int nMax) {
    const DateField fields[] = {{IDC_CLMD_RECEIVED, "受付日", &m_strReceived},
                                {IDC_CLMD_DONE, "処理完了日", &m_strDone}};
    int n = 0;
    for (; n < 2 && n < nMax; ++n)
        pFields[n] = fields[n];
    return n;
}

// The combo entries must keep the order of m_arrClemeSubjects, because OnContentCloseUp uses the
// selected index to find the matching text in m_arrClemeContents.
void CClemeDetail::FillTemplates() {
    FillCombo(static_cast<CComboBox*>(GetDlgItem(IDC_CLMD_CONTENT)),
              Agency().GetMaintMaster().m_arrClemeSubjects, CString());
}

// Each master list is reloaded before the combos that show it are filled, and the exchange to the
// controls comes last, when the combos already hold the entries it has to select.
BOOL CClemeDetail::OnInitDialog() {
    CMaintJobDetail::OnInitDialog();
    static const UINT kCalendars[] = {IDC_CLMD_RECEIVED_BUTTON, IDC_CLMD_DONE_BUTTON};
    SetCalendarButtons(kCalendars, 2);
    CAgency& agency = Agency();
    CMaintMaster& master = agency.GetMaintMaster();
    master.ReloadEmployeesIfChanged(agency.m_strOtherDir);
    FillStaffCombo(static_cast<CComboBox*>(GetDlgItem(IDC_CLMD_SITE_CHECKER)), CString());
    FillStaffCombo(static_cast<CComboBox*>(GetDlgItem(IDC_CLMD_RECEIVER)), CString());
    // Replaces the constructor's 0 with the index for the job's room. Without it the exchange
    // below would select the first entry whatever room the job has.
    m_nRoom = FillRoomCombo(IDC_CLMD_ROOM, m_strRoom);
    master.ReloadClemeItemsIfChanged(agency.m_strOtherDir);
    FillTemplates();
    master.ReloadOutSourcesIfChanged(agency.m_strOtherDir);
    FillVendorLists();
    EnableDocButton(this, IDC_CLMD_DOCUMENT, docValuesCore | docValuesMaintenance);
    UpdateData(FALSE);
    return TRUE;
}

void CClemeDetail::OnReceivedButton() {
    PickDate(m_strReceived);
}

void CClemeDetail::OnDoneButton() {
    PickDate(m_strDone);
}

// The controls are read first so that text typed in other fields is not overwritten when
// everything is shown again. The person's data then replaces the name and both telephone numbers.
void CClemeDetail::OnRoomCloseUp() {
    UpdateData(TRUE);
    if (m_nRoom < 0)
        return;
    ReadRoomPerson(m_nRoom, m_strName, m_strTel, &m_strMobile, nullptr);
    UpdateData(FALSE);
}

void CClemeDetail::OnContentCloseUp() {
    UpdateData(TRUE);
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_CLMD_CONTENT));
    // A content typed by hand has no list index and gives -1, in which case the detail text stays
    // as it is.
    const int nIndex = pCombo ? pCombo->GetCurSel() : -1;
    const CStringArray& texts = Agency().GetMaintMaster().m_arrClemeContents;
    if (nIndex < 0 || nIndex >= texts.GetSize())
        return;
    // The combo shows the subject just chosen, which the exchange above may have missed.
    pCombo->GetLBText(nIndex, m_strContent);
    m_strDetail = texts[nIndex];
    UpdateData(FALSE);
}

// Adds the content and detail now in the editor as a template. Subjects are compared exactly, and
// a subject already present is refused, even when its detail text differs.
void CClemeDetail::OnRegisterTemplate() {
    UpdateData(TRUE);
    CAgency& agency = Agency();
    CMaintMaster& master = agency.GetMaintMaster();
    for (INT_PTR i = 0; i < master.m_arrClemeSubjects.GetSize(); ++i) {
        if (master.m_arrClemeSubjects[i] == m_strContent) {
            AfxMessageBox("同一のクレーム内容が登録されているので登録しません。\n"
                          "補助メニューのクレーム情報の登録...で内容を変更できます。",
                          MB_OK);
            return;
        }
    }
    // The two arrays are paired by index, so each registration adds one entry to both.
    master.m_arrClemeSubjects.Add(m_strContent);
    master.m_arrClemeContents.Add(m_strDetail);
    // Only the lists in memory have changed so far; this bit makes OnOK write them.
    agency.m_dwModified |= CMaintMaster::pendingClemeItems;
    FillTemplates();
    UpdateData(FALSE);
}

void CClemeDetail::CollectPastTexts(const CBuildingStore& store, const CString& strContent,
                                    BOOL bProcess, CStringArray& arr) {
    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
        const CClemeArray& jobs = store.m_arrBuildings[b]->m_maintenance.m_arrCleme;
        for (INT_PTR i = 0; i < jobs.GetSize(); ++i)
            if (jobs[i]->m_strSubject == strContent)
                arr.Add(bProcess ? jobs[i]->m_strProgress : jobs[i]->m_strSiteState);
    }
}

// One routine serves both buttons: bProcess picks the text collected from the past complaints and
// also the field that receives it. The content is read from the controls first because it is the
// search key.
void CClemeDetail::PickPast(BOOL bProcess) {
    UpdateData(TRUE);
    CSelectKouho dlg(this);
    if (CBuildingStore* pStore = Agency().GetBuildingStore())
        CollectPastTexts(*pStore, m_strContent, bProcess, dlg.m_arrCandidates);
    // With no earlier complaint of the same content the list is not opened at all. A chosen text
    // is added after what the field already holds, with no separator.
    if (dlg.m_arrCandidates.GetSize() == 0 || dlg.DoModal() != IDOK)
        return;
    (bProcess ? m_strProcess : m_strSiteState) += dlg.m_strChosen;
    UpdateData(FALSE);
}

void CClemeDetail::OnPastSiteStates() {
    PickPast(FALSE);
}

void CClemeDetail::OnPastProcesses() {
    PickPast(TRUE);
}

// Supplies the place and content for a voucher, or tells the user and returns FALSE when no room
// is selected. It relies on m_nRoom as last exchanged, so the controls must have been read before.
BOOL CClemeDetail::VoucherPlace(CString& strPlace, CString& strContent) {
    if (m_nRoom < 0) {
        AfxMessageBox("部屋が選択されていません", MB_OK);
        return FALSE;
    }
    // The entry after the last room is the owner. With 3 rooms, indices 0 to 2 give a room number
    // and index 3 gives an empty place.
    strPlace = m_nRoom < RoomCount() ? m_pBuilding->m_arrRooms[m_nRoom]->m_strRoomNo : CString();
    strContent = m_strContent;
    return TRUE;
}

// The documents show the complaint as the editor holds it now, saved or not.
void CClemeDetail::OnMakeDocument() {
    if (!UpdateData(TRUE) || !CheckDates())
        return;
    // Works on a temporary complaint, so making a document changes neither the stored job nor
    // m_strRoom. CopyTo leaves the building name out, which is why it is added below.
    CCleme cleme;
    CopyTo(cleme);
    auto* pRoom = static_cast<CComboBox*>(GetDlgItem(IDC_CLMD_ROOM));
    const int nRoom = pRoom ? pRoom->GetCurSel() : m_nRoom;
    if (nRoom >= RoomCount())
        cleme.m_strRoomNo = "家主";
    else if (nRoom >= 0)
        cleme.m_strRoomNo = m_pBuilding->m_arrRooms[nRoom]->m_strRoomNo;
    if (m_pBuilding)
        cleme.m_strBuildingName = m_pBuilding->m_res.m_strBuildingName;
    CAgency& agency = Agency();
    // The scope holds the address of the local complaint. It is declared after it and therefore
    // destroyed before it, and it must stay alive through the generation call.
    CDocRecordScope record(&agency, docRecordComplaint, &cleme);
    agency.GetReplaceDoc().GenerateForButton("クレームの詳細", "書類作成", "*クレーム*",
                                             m_pBuilding, nullptr, 0, 0);
}

// Closes the dialog only when the exchange and the date check succeed, which is what lets CopyTo
// parse the dates without checking them again.
void CClemeDetail::OnOK() {
    if (!UpdateData(TRUE) || !CheckDates())
        return;
    if (auto* pRoom = static_cast<CComboBox*>(GetDlgItem(IDC_CLMD_ROOM))) {
        // With 3 rooms, selection 1 stores the second room's number and selection 3 stores the
        // owner's label. With no selection, -1, the earlier room text is kept.
        m_nRoom = pRoom->GetCurSel();
        if (m_nRoom >= RoomCount())
            m_strRoom = "家主";
        else if (m_nRoom >= 0)
            m_strRoom = m_pBuilding->m_arrRooms[m_nRoom]->m_strRoomNo;
    }
    CAgency& agency = Agency();
    // A template list that could not be written keeps its pending bit, and the failure has
    // been shown, so the next OK tries again.
    if (agency.m_dwModified & CMaintMaster::pendingClemeItems) {
        // Only the template bit is handed over, so other pending lists of the agency are not
        // written from here.
        DWORD dwPending = agency.m_dwModified & CMaintMaster::pendingClemeItems;
        agency.GetMaintMaster().SavePendingLists(agency.m_strOtherDir, dwPending);
        // Puts back whatever is left of the template bit and leaves the other modification bits
        // untouched.
        agency.m_dwModified =
            (agency.m_dwModified & ~static_cast<DWORD>(CMaintMaster::pendingClemeItems)) |
            dwPending;
    }
    // Reached even when the templates could not be written: the complaint itself is still
    // accepted.
    EndDialog(IDOK);
}
