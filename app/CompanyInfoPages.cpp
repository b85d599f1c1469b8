/*
 * Shows and edits the CEnv record that the caller puts in m_pEnv before the pages open. The first
 * page works on its own text members and writes them to the record on OK, while the two grid pages
 * change the record's arrays at once and keep a copy, m_envSaved, for Cancel. The grid pages share
 * the clicked-row lookup, the context menu and the Cancel handling, and each change ends in
 * FillGrid, which builds the rows anew. The postal options go to the file as soon as their dialog
 * is confirmed and are then copied into the kept records, so that a later Cancel does not undo
 * them.
 */
#include "app/CompanyInfoPages.h"

#include <cstdlib>

#include "app/CompanyInfoYubin.h"
#include "app/TavelinApp.h"
#include "bank/UserAccount.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PropertySheet.h"
#include "resources/tavelin/company_ids.h"
#include "resources/tavelin/owner_ids.h"
#include "search/PostCodeBook.h"

IMPLEMENT_DYNAMIC(CUserPage1, CPropertyPage)
IMPLEMENT_DYNAMIC(CUserLeader, CDialog)
IMPLEMENT_DYNAMIC(CUserPage2, CPropertyPage)
IMPLEMENT_DYNAMIC(CUserPage3, CUserPage2)
IMPLEMENT_DIALOG_RESOURCES(CUserPage1, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(CUserLeader, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(CUserPage2, "tavelin", FLXGRID_CMD_RCLICK)
IMPLEMENT_DIALOG_RESOURCES(CUserPage3, "tavelin", FLXGRID_CMD_RCLICK)

namespace {

// Bit 0x1 of the application's m_dwModified: the company data changed.
const DWORD kCompanyModified = 0x1;

// Touches only the company bit and leaves the other bits of m_dwModified as they are. When the
// application object is not a CTavelinApp the cast gives null and nothing happens.
void MarkCompanyModified(BOOL bSet) {
    if (CTavelinApp* pApp = dynamic_cast<CTavelinApp*>(AfxGetApp())) {
        if (bSet)
            pApp->m_dwModified |= kCompanyModified;
        else
            pApp->m_dwModified &= ~kCompanyModified;
    }
}

// Falls back to 12 when the application object is not a CTavelinApp.
int GridPoint() {
    const CTavelinApp* pApp = dynamic_cast<CTavelinApp*>(AfxGetApp());
    return pApp ? pApp->m_nGridPoint : 12;
}

// Writes one row cell by cell through the grid's current cell, so the grid's current position is
// left on the row's last column. A null pTexts blanks the row; otherwise it must hold at least
// nCols pointers.
void SetRowTexts(CFlxGrid& grid, int nRow, const CString* const* pTexts, int nCols) {
    grid.m_nRow = grid.m_nRowSel = nRow;
    for (int c = 0; c < nCols; ++c) {
        grid.m_nCol = grid.m_nColSel = c;
        grid.ValidateCells();
        grid.SetText(pTexts ? static_cast<LPCSTR>(*pTexts[c]) : "");
        grid.SetColAlignment(1);
    }
}

} // namespace

// The five options travel as one set. An option added to the record must be added here too, or a
// Cancel after saving would bring its old value back into memory.
void CopyYubinOptions(CEnv& to, const CEnv& from) {
    to.m_nYubinCenterCode = from.m_nYubinCenterCode;
    to.m_nYubinContractKind = from.m_nYubinContractKind;
    to.m_bYubinRetransfer = from.m_bYubinRetransfer;
    to.m_nYubinRetransferDays = from.m_nYubinRetransferDays;
    to.m_strYubinFile = from.m_strYubinFile;
}

// ---------------------------------------------------------------------------------------
// CUserPage1

BEGIN_MESSAGE_MAP(CUserPage1, CPropertyPage)
ON_BN_CLICKED(IDC_ADDR_FIND_CODE, OnFindPostCode)
ON_EN_KILLFOCUS(IDC_ADDR_POSTCODE, OnKillFocusPostCode)
ON_BN_CLICKED(IDC_ADDR_PICKER, OnAddressButton)
ON_BN_CLICKED(IDC_ADDR_PICKER_CHOICE, OnPickerChosen)
ON_BN_CLICKED(IDC_ADDR_PICKER_CLOSED, OnPickerClosed)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CUserPage1::CUserPage1() : CPropertyPage(IDD_USER_PAGE1), m_pEnv(nullptr), m_nCustomerNo(0) {}

void CUserPage1::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CO_NAME, m_strCompany);
    DDX_Text(pDX, IDC_CO_REPRESENTATIVE, m_strRepresentative);
    DDX_Text(pDX, IDC_CO_LICENSE_NO, m_strLicenseNo);
    DDX_Text(pDX, IDC_CO_LICENSE_DATE, m_strLicenseDate);
    DDX_Text(pDX, IDC_ADDR_POSTCODE, m_strPostCode);
    DDX_Text(pDX, IDC_ADDR_ADDRESS, m_strAddress);
    DDX_Text(pDX, IDC_CO_ADDRESS2, m_strAddress2);
    DDX_Text(pDX, IDC_CO_TEL, m_strTel);
    DDX_Text(pDX, IDC_CO_FAX, m_strFax);
    DDX_Text(pDX, IDC_CO_SUPPORT_MAIL, m_strSupportMail);
    DDX_Text(pDX, IDC_CO_CUSTOMER_NO, m_nCustomerNo);
    // A DDV check belongs right after the DDX call of its own control, because MFC puts the focus
    // on the control exchanged last when a check fails.
    DDV_MinMaxInt(pDX, m_nCustomerNo, 0, 999999999);
    DDX_Text(pDX, IDC_CO_WEB_ADDRESS, m_strWebAddress);
}

BOOL CUserPage1::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    AddressFields::Book().OpenIfNeeded();
    m_strCompany = m_pEnv->m_strCompany;
    m_strRepresentative = m_pEnv->m_strRepresentative;
    m_strLicenseNo = m_pEnv->m_strLicenseNo;
    m_strLicenseDate = m_pEnv->m_strLicenseDate;
    m_strPostCode = m_pEnv->m_strPostCode;
    m_strAddress = m_pEnv->m_strAddress;
    m_strAddress2 = m_pEnv->m_strAddress2;
    m_strTel = m_pEnv->m_strTel;
    m_strFax = m_pEnv->m_strFax;
    m_strSupportMail = m_pEnv->m_strSupportMail;
    m_nCustomerNo = m_pEnv->m_nCustomerNo;
    m_strWebAddress = m_pEnv->m_strWebAddress;
    // The base class ran its exchange before the members were filled, so a second one is needed to
    // show the record's values.
    UpdateData(FALSE);
    return TRUE;
}

void CUserPage1::OnOK() {
    if (GetSafeHwnd())
        UpdateData(TRUE);
    m_pEnv->m_strCompany = m_strCompany;
    m_pEnv->m_strRepresentative = m_strRepresentative;
    m_pEnv->m_strLicenseNo = m_strLicenseNo;
    m_pEnv->m_strLicenseDate = m_strLicenseDate;
    m_pEnv->m_strPostCode = m_strPostCode;
    m_pEnv->m_strAddress = m_strAddress;
    m_pEnv->m_strAddress2 = m_strAddress2;
    m_pEnv->m_strTel = m_strTel;
    m_pEnv->m_strFax = m_strFax;
    m_pEnv->m_strSupportMail = m_strSupportMail;
    m_pEnv->m_nCustomerNo = m_nCustomerNo;
    m_pEnv->m_strWebAddress = m_strWebAddress;
    MarkCompanyModified(TRUE);
}

// Each address handler reads the whole page first, so nothing typed elsewhere is lost when
// it shows the page's texts again.
void CUserPage1::OnFindPostCode() {
    UpdateData(TRUE);
    // The page is shown again only when the lookup reports success; otherwise the controls keep
    // what was typed.
    if (AddressFields::FindPostCode(m_strPostCode, m_strAddress))
        UpdateData(FALSE);
}

// An open picker is closed first, then the page is read, so the address is filled from the post
// code just typed.
void CUserPage1::OnKillFocusPostCode() {
    OnPickerClosed();
    UpdateData(TRUE);
    if (AddressFields::FillAddress(m_strPostCode, m_strAddress))
        UpdateData(FALSE);
}

void CUserPage1::OnAddressButton() {
    UpdateData(TRUE);
    m_picker.Open(this, m_strAddress);
}

// Only the address control is written back; the other controls already hold what UpdateData has
// just read.
void CUserPage1::OnPickerChosen() {
    UpdateData(TRUE);
    if (m_picker.OnChoice(m_strAddress))
        SetDlgItemText(IDC_ADDR_ADDRESS, m_strAddress);
}

// Also called whenever the post code loses the focus, so state 0, with no picker to close, must
// return without doing anything.
void CUserPage1::OnPickerClosed() {
    if (m_picker.m_nState == 0)
        return;
    UpdateData(TRUE);
    m_picker.Close();
}

// The picker is closed while the page's window still exists, before the base class handles the
// destruction.
void CUserPage1::OnDestroy() {
    m_picker.Close();
    CPropertyPage::OnDestroy();
}

// ---------------------------------------------------------------------------------------
// CUserLeader

CUserLeader::CUserLeader(CWnd* pParent) : CDialog(IDD_USER_LEADER, pParent) {}

void CUserLeader::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CO_NAME, m_strName);
    DDX_Text(pDX, IDC_CO_LICENSE_NO, m_strLicenseNo);
}

// ---------------------------------------------------------------------------------------
// CUserPage2

BEGIN_MESSAGE_MAP(CUserPage2, CPropertyPage)
ON_BN_CLICKED(IDC_CO_EDIT, OnEdit)
ON_BN_CLICKED(IDC_CO_ADD, OnAdd)
ON_BN_CLICKED(IDC_CO_DELETE, OnDelete)
ON_NOTIFY(NM_DBLCLK, IDC_CO_LIST, OnDblClkList)
ON_COMMAND(FLXGRID_CMD_RCLICK, OnRClickList)
END_MESSAGE_MAP()

CUserPage2::CUserPage2() : CUserPage2(IDD_USER_PAGE2) {}

// Shared by both grid pages, which differ in their dialog template. m_pEnv stays null until the
// caller sets it, and OnInitDialog already reads through it.
CUserPage2::CUserPage2(UINT nIDTemplate) : CPropertyPage(nIDTemplate), m_pEnv(nullptr) {}

void CUserPage2::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CO_LIST, m_grid);
}

// Leaves the grid with its header row alone; FillGrid adds the data rows afterwards. The grid must
// already be attached to its control, which DoDataExchange does during the base class's
// OnInitDialog.
void CUserPage2::SetUpGrid(const CFlxColumn* pColumns, int nCols) {
    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(nCols);
    m_grid.SetRows(1);
    m_grid.ValidateCells();
    m_grid.SetRowHeight(GridPoint());
    m_grid.m_nSelMode = 1;
    m_grid.SetBkColor(RGB(128, 128, 128));
    m_grid.SetHeaderColumns(pColumns, nCols);
    m_grid.SetRedraw(TRUE);
}

BOOL CUserPage2::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    static const CFlxColumn kColumns[] = {{1200, "氏名"}, {3000, "登録番号"}};
    SetUpGrid(kColumns, 2);
    FillGrid();
    // Taken before the user can edit anything on this page; OnCancel restores from it.
    m_envSaved = *m_pEnv;
    return TRUE;
}

// Cuts the grid back to its header, then makes room for the header, the managers and one empty
// row. With 3 managers that is 5 rows: row 0 the header, rows 1 to 3 the managers, row 4 empty.
void CUserPage2::FillGrid() {
    const int nLeaders = static_cast<int>(m_pEnv->m_arrLeaders.GetSize());
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(1);
    m_grid.SetRows(nLeaders + 2);
    for (int i = 0; i < nLeaders; ++i) {
        const CLeader* pLeader = m_pEnv->m_arrLeaders[i];
        const CString* texts[] = {&pLeader->m_strName, &pLeader->m_strLicenseNo};
        SetRowTexts(m_grid, i + 1, texts, 2);
    }
    SetRowTexts(m_grid, nLeaders + 1, nullptr, 2);
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// Entry numbers lie one below row numbers because of the header. With 3 entries, row 1 gives 0,
// row 3 gives 2 and the empty row 4 gives 3; row 5 or a negative row gives -2. Callers must test
// the result before using it as an index.
int CUserPage2::ClickedEntry(int nEntries) const {
    const int nRow = m_grid.m_nMouseRow;
    if (nRow < 0 || nRow > nEntries + 1)
        return -2;
    return nRow - 1;
}

// An index equal to the number of managers means a new one: the dialog then opens empty and OK
// appends a record. The live record is changed only after OK, so cancelling the dialog needs no
// undoing.
void CUserPage2::EditLeader(int nEntry) {
    const int nLeaders = static_cast<int>(m_pEnv->m_arrLeaders.GetSize());
    CUserLeader dlg(this);
    if (nEntry < nLeaders) {
        dlg.m_strName = m_pEnv->m_arrLeaders[nEntry]->m_strName;
        dlg.m_strLicenseNo = m_pEnv->m_arrLeaders[nEntry]->m_strLicenseNo;
    }
    if (dlg.DoModal() != IDOK)
        return;
    if (nEntry < nLeaders) {
        m_pEnv->m_arrLeaders[nEntry]->m_strName = dlg.m_strName;
        m_pEnv->m_arrLeaders[nEntry]->m_strLicenseNo = dlg.m_strLicenseNo;
    } else {
        // Even an empty entry replaces the new record's default registration text.
        CLeader* pLeader = new CLeader;
        pLeader->m_strName = dlg.m_strName;
        pLeader->m_strLicenseNo = dlg.m_strLicenseNo;
        // The array holds plain pointers, so the new object belongs to the record from here on;
        // OnDelete frees such objects by hand.
        m_pEnv->m_arrLeaders.Add(pLeader);
    }
    FillGrid();
}

// Unlike a double click, this command ignores the empty last row, so it can never add a manager.
void CUserPage2::OnEdit() {
    const int nEntry = ClickedEntry(static_cast<int>(m_pEnv->m_arrLeaders.GetSize()));
    if (nEntry >= 0 && nEntry < m_pEnv->m_arrLeaders.GetSize())
        EditLeader(nEntry);
}

// A double click on the empty last row passes the number of managers to EditLeader, which then
// adds one. The header gives -1 and is ignored.
void CUserPage2::OnDblClkList(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    const int nEntry = ClickedEntry(static_cast<int>(m_pEnv->m_arrLeaders.GetSize()));
    if (nEntry >= 0)
        EditLeader(nEntry);
}

void CUserPage2::OnAdd() {
    EditLeader(static_cast<int>(m_pEnv->m_arrLeaders.GetSize()));
}

// Works on the clicked row; the header, the empty last row and a click outside the rows do
// nothing.
void CUserPage2::OnDelete() {
    const int nEntry = ClickedEntry(static_cast<int>(m_pEnv->m_arrLeaders.GetSize()));
    if (nEntry < 0 || nEntry >= m_pEnv->m_arrLeaders.GetSize())
        return;
    CLeader* pLeader = m_pEnv->m_arrLeaders[nEntry];
    if (AfxMessageBox(pLeader->m_strName + "を削除してもよろしいですか", MB_YESNO) != IDYES)
        return;
    // Removing the entry drops only the pointer from the array, so the object is deleted
    // separately, using the pointer fetched before the removal.
    m_pEnv->m_arrLeaders.RemoveAt(nEntry);
    delete pLeader;
    FillGrid();
}

// The menu items carry the same IDs as the page's buttons, so a choice runs the button handlers.
// On page 3 the lookup starts in that page's own message map and finds the account handlers.
void CUserPage2::OnRClickList() {
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, IDC_CO_EDIT, "修正/詳細...");
    menu.AppendMenu(MF_STRING, IDC_CO_ADD, "追加...");
    menu.AppendMenu(MF_STRING, IDC_CO_DELETE, "削除");
    CPoint pt = m_grid.m_ptRButton;
    // The grid keeps the click in its own client coordinates, but TrackPopupMenu expects screen
    // coordinates.
    m_grid.ClientToScreen(&pt);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CUserPage2::OnOK() {
    MarkCompanyModified(TRUE);
}

// Restores the whole record, not just the managers or accounts of this page. Postal options saved
// meanwhile survive, since OnPostalOptions writes them into m_envSaved as well.
void CUserPage2::OnCancel() {
    *m_pEnv = m_envSaved;
    MarkCompanyModified(FALSE);
}

// ---------------------------------------------------------------------------------------
// CUserPage3

BEGIN_MESSAGE_MAP(CUserPage3, CUserPage2)
ON_BN_CLICKED(IDC_CO_EDIT, OnEdit)
ON_BN_CLICKED(IDC_CO_ADD, OnAdd)
ON_BN_CLICKED(IDC_CO_DELETE, OnDelete)
ON_NOTIFY(NM_DBLCLK, IDC_CO_LIST, OnDblClkList)
ON_BN_CLICKED(IDC_CO_POSTAL, OnPostalOptions)
END_MESSAGE_MAP()

CUserPage3::CUserPage3() : CUserPage2(IDD_USER_PAGE3), m_pEnvAtOpening(nullptr) {}

BOOL CUserPage3::OnInitDialog() {
    // The call goes past CUserPage2 to CPropertyPage on purpose of layout: the parent's version
    // would set up the two manager columns, whereas this grid needs five.
    CPropertyPage::OnInitDialog();
    static const CFlxColumn kColumns[] = {{1000, "銀行名"},
                                          {1000, "支店名"},
                                          {1000, "口座種別"},
                                          {1000, "口座番号"},
                                          {1000, "口座名義"}};
    SetUpGrid(kColumns, 5);
    // Every column of this grid reads from the left, its header included.
    for (int c = 0; c < 5; ++c) {
        m_grid.m_nRow = m_grid.m_nRowSel = 0;
        m_grid.m_nCol = m_grid.m_nColSel = c;
        m_grid.SetColAlignment(1);
    }
    FillGrid();
    m_envSaved = *m_pEnv;
    return TRUE;
}

// Same row layout as the managers' grid: 2 accounts make 4 rows, the last one empty for a new
// account. SetUpGrid must have made the five columns before.
void CUserPage3::FillGrid() {
    const int nAccounts = static_cast<int>(m_pEnv->m_arrAccounts.GetSize());
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(1);
    m_grid.SetRows(nAccounts + 2);
    for (int i = 0; i < nAccounts; ++i) {
        const CAccount* p = m_pEnv->m_arrAccounts[i];
        const CString* texts[] = {&p->m_strBankName, &p->m_strBranchName, &p->m_strAccountType,
                                  &p->m_strAccountNo, &p->m_strHolder};
        SetRowTexts(m_grid, i + 1, texts, 5);
    }
    SetRowTexts(m_grid, nAccounts + 1, nullptr, 5);
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// The question names the account holder. As with the managers, the array gives up only the pointer
// and the account is deleted here.
void CUserPage3::OnDelete() {
    const int nEntry = ClickedEntry(static_cast<int>(m_pEnv->m_arrAccounts.GetSize()));
    if (nEntry < 0 || nEntry >= m_pEnv->m_arrAccounts.GetSize())
        return;
    CAccount* pAccount = m_pEnv->m_arrAccounts[nEntry];
    if (AfxMessageBox(pAccount->m_strHolder + "を削除してもよろしいですか", MB_YESNO) != IDYES)
        return;
    m_pEnv->m_arrAccounts.RemoveAt(nEntry);
    delete pAccount;
    FillGrid();
}

void CUserPage3::EditAccount(int nEntry) {
    const int nAccounts = static_cast<int>(m_pEnv->m_arrAccounts.GetSize());
    CUserAccount dlg(this);
    dlg.m_nMode = CUserAccount::modeCompany;
    CAccount fresh;
    // A new account starts from the values of a default-constructed CAccount, which lives only as
    // long as this call.
    dlg.FromAccount(nEntry < nAccounts ? *m_pEnv->m_arrAccounts[nEntry] : fresh);
    // An empty holder is proposed as the company name, for existing accounts too. The name comes
    // from the record, so a name just typed on the first page is not seen until that page's OK has
    // stored it.
    if (dlg.m_strHolder.IsEmpty())
        dlg.m_strHolder = m_pEnv->m_strCompany;
    if (dlg.DoModal() != IDOK)
        return;
    if (nEntry < nAccounts) {
        dlg.ToAccount(*m_pEnv->m_arrAccounts[nEntry]);
    } else {
        CAccount* pAccount = new CAccount;
        dlg.ToAccount(*pAccount);
        m_pEnv->m_arrAccounts.Add(pAccount);
    }
    FillGrid();
}

void CUserPage3::OnEdit() {
    const int nEntry = ClickedEntry(static_cast<int>(m_pEnv->m_arrAccounts.GetSize()));
    if (nEntry >= 0 && nEntry < m_pEnv->m_arrAccounts.GetSize())
        EditAccount(nEntry);
}

void CUserPage3::OnAdd() {
    EditAccount(static_cast<int>(m_pEnv->m_arrAccounts.GetSize()));
}

// The empty last row opens the dialog for a new account, as its index equals the number of
// accounts.
void CUserPage3::OnDblClkList(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    const int nEntry = ClickedEntry(static_cast<int>(m_pEnv->m_arrAccounts.GetSize()));
    if (nEntry >= 0)
        EditAccount(nEntry);
}

void CUserPage3::OnOK() {
    UpdateData(TRUE);
    MarkCompanyModified(TRUE);
}

void CUserPage3::OnPostalOptions() {
    CYubinOption dlg(this);
    // A stored 0 means no code and is shown as an empty field. On the way back atoi turns an empty
    // field into 0 again, while "05" is stored as 5 and next shown as "5".
    if (m_pEnv->m_nYubinCenterCode != 0)
        dlg.m_strCenterCode.Format("%d", m_pEnv->m_nYubinCenterCode);
    if (m_pEnv->m_nYubinContractKind != 0)
        dlg.m_strKindCode.Format("%d", m_pEnv->m_nYubinContractKind);
    dlg.m_nRetransfer = m_pEnv->m_bYubinRetransfer != 0 ? 1 : 0;
    dlg.m_nDays = m_pEnv->m_nYubinRetransferDays;
    dlg.m_strFile = m_pEnv->m_strYubinFile;
    if (dlg.DoModal() != IDOK)
        return;

    // Only what this dialog confirmed is saved: the record as the sheet found it (as the
    // file now holds it, should another PC have saved meanwhile) with the new options.
    // The managers and accounts edited so far stay unsaved until the sheet's OK.
    CEnv confirmed(m_pEnvAtOpening ? *m_pEnvAtOpening : m_envSaved);
    confirmed.m_timeFile = m_pEnv->m_timeFile;
    // The reload must come before the options are set, since reading the file later would put its
    // options over the confirmed ones.
    confirmed.ReloadIfChanged();
    // The casts lose nothing, because the dialog admits at most two digits per code and 0 to 999
    // days.
    confirmed.m_nYubinCenterCode = static_cast<BYTE>(atoi(dlg.m_strCenterCode));
    confirmed.m_nYubinContractKind = static_cast<BYTE>(atoi(dlg.m_strKindCode));
    confirmed.m_bYubinRetransfer = dlg.m_nRetransfer != 0 ? 1 : 0;
    confirmed.m_nYubinRetransferDays = static_cast<short>(dlg.m_nDays);
    confirmed.m_strYubinFile = dlg.m_strFile;
    // When saving fails, the live record and the kept copies stay as they were, so memory does not
    // run ahead of the file.
    if (!confirmed.Save())
        return;

    // Saved options outlive a later Cancel of the sheet, in memory as in the file.
    CopyYubinOptions(*m_pEnv, confirmed);
    // The command restores this copy when the sheet is cancelled, so it needs the saved options
    // too.
    if (m_pEnvAtOpening)
        CopyYubinOptions(*m_pEnvAtOpening, confirmed);
    // Each grid page restores its own m_envSaved on Cancel, so each of them gets the options. The
    // loop covers this page as well; the first page fails the cast and is skipped. Without a sheet
    // only this page's copy is updated.
    if (CPropertySheet* pSheet = GetSheet()) {
        for (int i = 0; i < pSheet->GetPageCount(); ++i)
            if (CUserPage2* pPage = dynamic_cast<CUserPage2*>(pSheet->GetPage(i)))
                CopyYubinOptions(pPage->m_envSaved, confirmed);
    } else {
        CopyYubinOptions(m_envSaved, confirmed);
    }
}
