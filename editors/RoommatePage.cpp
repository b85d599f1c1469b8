/*
 * Lists the people living with a tenant and edits them one at a time. The grid page works directly
 * on the tenancy's array of CRoommate pointers, while the dialog holds its own copies:
 * FromRoommate loads them before DoModal and ToRoommate writes them back after IDOK. Each
 * completed add, edit or delete marks the record modified and then calls FillList to redraw. Grid
 * row and array index differ by one because of the header row, and a blank row after the last
 * person stands for a new entry. Opening the page can itself add or refresh the tenant's own
 * entry.
 */
#include "editors/RoommatePage.h"

#include "editors/CorpInfo.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/RecordFile.h"
#include "model/TextFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/owner_ids.h"
#include "resources/tavelin/tenant_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CRoommateInfo, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CRoommateInfo, "tavelin")
IMPLEMENT_DYNAMIC(CMenuCustRoommate, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuCustRoommate, "tavelin", FLXGRID_CMD_RCLICK)

namespace {

const DWORD kRightTenant = 0x4;

// Answers without telling the user anything; callers that refuse an action show the message
// themselves. OnEdit uses CheckOperationRight with the same bit instead.
BOOL HasTenantRight() {
    return (static_cast<DWORD>(GetAppRights()) & kRightTenant) ? TRUE : FALSE;
}

// Serves the dialog's age field. The TRUE lets the date reader report text it cannot read, so a
// bad birth date is noticed while the dialog is still open.
CString AgeOf(const CString& strBirth) {
    CDate date;
    ParseDateText(strBirth, date, TRUE);
    return GetAgeText(date);
}

// Grid alignment codes: left and centred, both vertically centred.
const BYTE kAlignLeft = 1;
const BYTE kAlignCentre = 4;

} // namespace

// ---- the co-resident dialog ---------------------------------------------------------------

const char* const CRoommateInfo::kRelations[] = {"妻", "夫", "息子", "娘", "父親", "母親"};
// Computed from the array, so a relation added above reaches the combo box without a second edit.
const int CRoommateInfo::kRelationCount =
    static_cast<int>(sizeof kRelations / sizeof kRelations[0]);

BEGIN_MESSAGE_MAP(CRoommateInfo, CDialog)
ON_BN_CLICKED(IDC_TENANT_BIRTH_CHOICE, OnBirthDateButton)
ON_EN_KILLFOCUS(IDC_TENANT_BIRTH, OnKillFocusBirthDate)
ON_BN_CLICKED(IDC_ROOMMATE_WORKPLACE_DETAIL, OnWorkplace)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CRoommateInfo::CRoommateInfo(CWnd* pParent) : CDialog(IDD_ROOMMATE_INFO, pParent) {}

// Call this before DoModal. Age and workplace name are not set here, since OnInitDialog derives
// them from the birth date and m_corp. The employer data is copied, so changes made in the dialog
// stay there until ToRoommate.
void CRoommateInfo::FromRoommate(const CRoommate& roommate) {
    m_strName = roommate.m_strName;
    m_strKana = roommate.m_strReading;
    m_strRelation = roommate.m_strRelation;
    m_strBirthDate = FormatDateText(roommate.m_dateBirth, FALSE);
    m_corp = roommate.m_corp;
    m_strRemarks = roommate.m_strNote;
    m_strMobile = roommate.m_strMobile;
}

// Overwrites all the fields that FromRoommate loaded; the displayed age and workplace name are
// derived and not stored. bShowError is handed to the date reader. The caller sets the record's
// modified flag and redraws the grid.
void CRoommateInfo::ToRoommate(CRoommate& roommate, BOOL bShowError) const {
    roommate.m_strName = m_strName;
    roommate.m_strReading = m_strKana;
    roommate.m_strRelation = m_strRelation;
    ParseDateText(m_strBirthDate, roommate.m_dateBirth, bShowError);
    roommate.m_strNote = m_strRemarks;
    roommate.m_corp = m_corp;
    roommate.m_strMobile = m_strMobile;
}

void CRoommateInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PERSON_NAME, m_editName);
    DDX_Text(pDX, IDC_PERSON_NAME, m_strName);
    DDX_Text(pDX, IDC_PERSON_KANA, m_strKana);
    DDX_CBString(pDX, IDC_ROOMMATE_RELATION, m_strRelation);
    DDX_Text(pDX, IDC_TENANT_BIRTH, m_strBirthDate);
    DDX_Text(pDX, IDC_TENANT_AGE, m_strAge);
    DDX_Text(pDX, IDC_TENANT_WORKPLACE, m_strWorkplace);
    DDX_Text(pDX, IDC_TENANT_MOBILE, m_strMobile);
    DDX_Text(pDX, IDC_PERSON_REMARKS, m_strRemarks);
}

BOOL CRoommateInfo::OnInitDialog() {
    // List, age and workplace are prepared before the base call, because CDialog::OnInitDialog
    // performs the exchange that moves the members into the controls. Filling the combo box
    // afterwards would clear the relation just shown.
    if (auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_ROOMMATE_RELATION))) {
        pCombo->ResetContent();
        for (int i = 0; i < kRelationCount; ++i)
            pCombo->AddString(kRelations[i]);
    }
    m_strAge = AgeOf(m_strBirthDate);
    m_strWorkplace = m_corp.m_strName;
    CDialog::OnInitDialog();
    // Has to follow the base call: m_editName is attached to its control during that exchange.
    m_editName.m_hKanaWnd = GetDlgItem(IDC_PERSON_KANA)->GetSafeHwnd();
    // Without the picture the button keeps its mark, which works as well.
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar))
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(IDC_TENANT_BIRTH_CHOICE)))
            pButton->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
    return TRUE;
}

// OnInitDialog loads the calendar picture without checking for one already held, so it is released
// together with the window and a later run starts with an empty bitmap object.
void CRoommateInfo::OnDestroy() {
    m_bmpCalendar.DeleteObject();
    CDialog::OnDestroy();
}

void CRoommateInfo::OnBirthDateButton() {
    if (RunDateChoice(this, m_strBirthDate) != IDOK)
        return;
    m_strAge = AgeOf(m_strBirthDate);
    UpdateData(FALSE);
}

// Recomputes the age as soon as the birth field loses focus. All the controls are read first, so
// that writing them back does not undo other typed text.
void CRoommateInfo::OnKillFocusBirthDate() {
    UpdateData(TRUE);
    m_strAge = AgeOf(m_strBirthDate);
    UpdateData(FALSE);
}

// The employer dialog edits this dialog's own m_corp. Its changes reach the CRoommate when this
// dialog too ends with IDOK and the caller runs ToRoommate; cancelling here drops them.
void CRoommateInfo::OnWorkplace() {
    UpdateData(TRUE);
    CCorpInfo dlg(this);
    dlg.FromCorp(m_corp);
    if (dlg.DoModal() != IDOK)
        return;
    dlg.ToCorp(m_corp);
    m_strWorkplace = m_corp.m_strName;
    UpdateData(FALSE);
}

// ---- the co-resident page -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMenuCustRoommate, CMenuPage)
ON_BN_CLICKED(IDC_ROOMMATE_EDIT, OnEdit)
ON_BN_CLICKED(IDC_ROOMMATE_ADD, OnAdd)
ON_BN_CLICKED(IDC_ROOMMATE_DELETE, OnDelete)
ON_NOTIFY(NM_DBLCLK, IDC_ROOMMATE_LIST, OnListDblClk)
ON_COMMAND(FLXGRID_CMD_RCLICK, OnListRClick)
END_MESSAGE_MAP()

CMenuCustRoommate::CMenuCustRoommate(CMenuHost* pHost)
    : CMenuPage(IDD_TENANT_ROOMMATE, pHost), m_pCust(nullptr) {}

void CMenuCustRoommate::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ROOMMATE_LIST, m_grid);
    DDX_Text(pDX, IDC_ROOMMATE_HISTORY, m_strHistory);
    DDX_Text(pDX, IDC_ROOMMATE_CLAIMS, m_strClaims);
}

// Gives the age in full years for the grid. The year difference is lowered by one while this
// year's birthday is still ahead: born 20 May 2000, seen on 19 May 2024, gives 24 - 1 = 23, and a
// day later 24. Year 0 counts as an unset date and gives an empty text.
CString CMenuCustRoommate::AgeText(const CDate& dateBirth) {
    if (dateBirth.m_nYear == 0)
        return CString();
    CDate today;
    today.SetToday();
    int nAge = today.m_nYear - dateBirth.m_nYear;
    if (today.m_nMonth < dateBirth.m_nMonth ||
        (today.m_nMonth == dateBirth.m_nMonth && today.m_nDay < dateBirth.m_nDay))
        --nAge;
    // An age of 0 leaves the cell blank, just like an unset date.
    if (nAge == 0)
        return CString();
    CString strAge;
    strAge.Format("%d", nAge);
    return strAge;
}

// Collects the building's exchanges and complaints for one room into a display text, each group
// under its own heading and in array order. Two exchanges and one complaint give five lines:
// heading, two entries, heading, one entry. A group without entries loses its heading too, and
// with neither the text is empty.
CString CMenuCustRoommate::BuildClaimsText(const CBuilding& building, const CString& strRoomNo) {
    const CMaintenance& maintenance = building.m_maintenance;
    CString strExchanges, strComplaints;
    // The line break goes in front of each entry but the first, so a group never ends in a break
    // and the caller can join the groups with a single one.
    auto addLine = [](CString& strGroup, const CDate& date, const CString& strWhat) {
        CString strLine;
        strLine.Format("　(%s)%s", FormatDateText(date, FALSE), static_cast<LPCSTR>(strWhat));
        if (!strGroup.IsEmpty())
            strGroup += "\r\n";
        strGroup += strLine;
    };
    for (INT_PTR i = 0; i < maintenance.m_arrChange.GetSize(); ++i) {
        const CChange* pChange = maintenance.m_arrChange[i];
        // The room numbers must match exactly as text: "101" does not find an entry written
        // "0101".
        if (pChange->m_strRoomNo == strRoomNo)
            addLine(strExchanges, pChange->m_dateChanged, pChange->m_strItem);
    }
    for (INT_PTR i = 0; i < maintenance.m_arrCleme.GetSize(); ++i) {
        const CCleme* pCleme = maintenance.m_arrCleme[i];
        if (pCleme->m_strRoomNo == strRoomNo)
            addLine(strComplaints, pCleme->m_dateReceived, pCleme->m_strSubject);
    }
    CString strText;
    if (!strExchanges.IsEmpty())
        strText = "(交換)\r\n" + strExchanges;
    if (!strComplaints.IsEmpty()) {
        if (!strText.IsEmpty())
            strText += "\r\n";
        strText += "（クレーム）\r\n" + strComplaints;
    }
    return strText;
}

// Keeps the tenant as an entry of the list. An empty array gets a new entry if the tenant has a
// name, and a lone entry is taken to be the tenant and refreshed from the tenancy. With two or
// more entries nothing is touched. OnDelete fits in with this by refusing the entry that bears the
// tenant's name.
void CMenuCustRoommate::KeepTenantRow() {
    CCust& cust = *m_pCust;
    if (cust.m_arrRoommates.GetSize() == 0 && !cust.m_strName.IsEmpty())
        cust.m_arrRoommates.Add(new CRoommate);
    if (cust.m_arrRoommates.GetSize() != 1)
        return;
    // Its mobile number and remarks are the co-resident's own.
    CRoommate& self = *cust.m_arrRoommates[0];
    self.m_strName = cust.m_strName;
    self.m_strReading = cust.m_strReading;
    self.m_strRelation = "本人";
    self.m_corp = cust.m_corp;
    self.m_dateBirth = cust.m_dateBirth;
}

BOOL CMenuCustRoommate::OnInitDialog() {
    CMenuPage::OnInitDialog();
    SetGuide("賃借人の家族の情報を入力してください");
    m_pCust = m_pHost ? m_pHost->m_pCust : nullptr;
    if (!m_pCust)
        return TRUE;
    // Must run before the rows are counted and filled, or a tenant entry added here would be
    // missing from the grid.
    KeepTenantRow();
    m_strHistory = m_pCust->m_strHistory;

    CAgency* pAgency = GetAgency();
    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(4);
    m_grid.SetRows(static_cast<int>(m_pCust->m_arrRoommates.GetSize()) + 1);
    m_grid.ValidateCells();
    m_grid.SetRowHeight(pAgency ? pAgency->m_nGridPoint : 12);
    m_grid.m_nSelMode = 1;
    m_grid.SetBkColor(RGB(128, 128, 128));
    static const CFlxColumn kColumns[] = {
        {2850, "氏名"}, {915, "続柄"}, {815, "年齢"}, {7360, "勤務先／学校"}};
    m_grid.SetHeaderColumns(kColumns, 4);
    m_grid.SetRedraw(TRUE);
    FillList();

    // The claims text depends on finding the building; the room number then picks the entries that
    // concern this room.
    if (const CBuilding* pBuilding = m_pCust->FindBuilding())
        m_strClaims = BuildClaimsText(*pBuilding, m_pCust->m_res.m_strRoomNo);
    UpdateData(FALSE);
    return TRUE;
}

// Rebuilds all the rows from the array. Two co-residents give four rows: the header, rows 1 and 2
// with data, and row 3 blank. OnListDblClk relies on that last row for adding.
void CMenuCustRoommate::FillList() {
    if (!m_pCust)
        return;
    const int nRoommates = static_cast<int>(m_pCust->m_arrRoommates.GetSize());
    static const BYTE kAlign[4] = {kAlignLeft, kAlignCentre, kAlignCentre, kAlignLeft};
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(nRoommates + 2);
    for (int r = 1; r <= nRoommates + 1; ++r) {
        // On the last pass there is no entry behind the row, and the null pointer turns all four
        // texts empty.
        const CRoommate* pRoommate = r <= nRoommates ? m_pCust->m_arrRoommates[r - 1] : nullptr;
        const CString texts[4] = {
            pRoommate ? pRoommate->m_strName : CString(),
            pRoommate ? pRoommate->m_strRelation : CString(),
            pRoommate ? AgeText(pRoommate->m_dateBirth) : CString(),
            pRoommate ? pRoommate->m_corp.m_strName : CString(),
        };
        // Text and alignment go to the grid's current cell, so row and column are set before each
        // write; the selection end moves along to keep a single cell selected.
        m_grid.m_nRow = m_grid.m_nRowSel = r;
        for (int c = 0; c < 4; ++c) {
            m_grid.m_nCol = m_grid.m_nColSel = c;
            m_grid.ValidateCells();
            m_grid.SetText(texts[c]);
            m_grid.SetColAlignment(kAlign[c]);
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// Turns the row under the mouse into an array index: row 1 gives 0, while the header and the blank
// last row give -1. It gives -1 without a tenancy too, so a caller holding an index of 0 or more
// may use m_pCust without its own test.
int CMenuCustRoommate::ClickedRoommate() const {
    const int nIndex = m_grid.m_nMouseRow - 1;
    if (!m_pCust || nIndex < 0 || nIndex >= m_pCust->m_arrRoommates.GetSize())
        return -1;
    return nIndex;
}

// List edits are already in the tenancy when this runs. With the right, the record is marked
// modified without comparing anything, unlike the field-by-field test in CMenuResBasic.
void CMenuCustRoommate::SaveData() {
    if (!m_pCust || !HasTenantRight())
        return;
    UpdateData(TRUE);
    m_pCust->m_dwFlags |= RECORD_MODIFIED;
}

void CMenuCustRoommate::OnAdd() {
    if (!m_pCust)
        return;
    if (!HasTenantRight()) {
        AfxMessageBox("操作許可がありません", MB_OK);
        return;
    }
    CRoommateInfo dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    // Created after IDOK, so a cancelled dialog leaves nothing to free; from Add on, the entry
    // belongs to the tenancy's array.
    CRoommate* pRoommate = new CRoommate;
    dlg.ToRoommate(*pRoommate, FALSE);
    m_pCust->m_arrRoommates.Add(pRoommate);
    m_pCust->m_dwFlags |= RECORD_MODIFIED;
    FillList();
}

void CMenuCustRoommate::OnEdit() {
    const int nIndex = ClickedRoommate();
    if (nIndex < 0)
        return;
    CRoommate& roommate = *m_pCust->m_arrRoommates[nIndex];
    CRoommateInfo dlg(this);
    dlg.FromRoommate(roommate);
    if (dlg.DoModal() != IDOK)
        return;
    // The right is checked after the dialog, not before it, so a user without it can still open
    // and read the details; the changes are then dropped.
    if (!CheckOperationRight(kRightTenant))
        return;
    dlg.ToRoommate(roommate, TRUE);
    m_pCust->m_dwFlags |= RECORD_MODIFIED;
    FillList();
}

void CMenuCustRoommate::OnListDblClk(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    if (!m_pCust)
        return;
    const int nIndex = m_grid.m_nMouseRow - 1;
    const int nRoommates = static_cast<int>(m_pCust->m_arrRoommates.GetSize());
    // An index equal to the count is let through on purpose. With three co-residents, row 4 gives
    // index 3, the blank row, and starts a new entry; rows further down are ignored.
    if (nIndex < 0 || nIndex > nRoommates)
        return;
    // The empty last row adds a co-resident.
    const BOOL bNew = nIndex == nRoommates;
    CRoommateInfo dlg(this);
    if (!bNew)
        dlg.FromRoommate(*m_pCust->m_arrRoommates[nIndex]);
    if (dlg.DoModal() != IDOK)
        return;
    if (!HasTenantRight()) {
        AfxMessageBox("操作許可がありません", MB_OK);
        return;
    }
    // A new object is created after the right has been confirmed, so no early return can leak it.
    // It joins the array once its fields are filled.
    CRoommate* pRoommate = bNew ? new CRoommate : m_pCust->m_arrRoommates[nIndex];
    dlg.ToRoommate(*pRoommate, TRUE);
    m_pCust->m_dwFlags |= RECORD_MODIFIED;
    if (bNew)
        m_pCust->m_arrRoommates.Add(pRoommate);
    FillList();
}

void CMenuCustRoommate::OnDelete() {
    if (!m_pCust)
        return;
    if (!HasTenantRight()) {
        AfxMessageBox("操作許可がありません", MB_OK);
        return;
    }
    const int nIndex = ClickedRoommate();
    if (nIndex < 0)
        return;
    CRoommate* pRoommate = m_pCust->m_arrRoommates[nIndex];
    // The tenant's entry is recognised by name alone, so a co-resident with exactly the same name
    // cannot be deleted either.
    if (pRoommate->m_strName == m_pCust->m_strName) {
        AfxMessageBox("契約本人は削除できません", MB_OK);
        return;
    }
    if (AfxMessageBox(pRoommate->m_strName + "を削除しますか", MB_YESNO) != IDYES)
        return;
    // The array holds plain pointers: the entry is taken out first and then freed, so the array
    // never points to a deleted object when FillList walks it.
    m_pCust->m_arrRoommates.RemoveAt(nIndex);
    delete pRoommate;
    m_pCust->m_dwFlags |= RECORD_MODIFIED;
    FillList();
}

void CMenuCustRoommate::OnListRClick() {
    if (!HasTenantRight()) {
        AfxMessageBox("操作許可がありません", MB_OK);
        return;
    }
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // The items reuse the ids of the page's buttons. A menu command arrives with notification code
    // 0, the same as BN_CLICKED, so the button handlers in the message map serve the menu as well.
    menu.AppendMenu(MF_STRING, IDC_ROOMMATE_EDIT, "修正/詳細...");
    menu.AppendMenu(MF_STRING, IDC_ROOMMATE_ADD, "追加...");
    menu.AppendMenu(MF_STRING, IDC_ROOMMATE_DELETE, "削除");
    CPoint pt = m_grid.m_ptRButton;
    // The stored click position is relative to the grid, while TrackPopupMenu expects screen
    // coordinates.
    m_grid.ClientToScreen(&pt);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, pt.x, pt.y, this);
}
