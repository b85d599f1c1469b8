/*
 * Lists the vendors in a three-column grid and changes them in the options dialog's array as the
 * user works, so StorePage has nothing left to do. The array owns its records: OnAdd hands over a
 * new one, OnDelete frees one, and the options dialog's destructor frees the rest. Adding and
 * editing go through the vendor detail dialog, whose values are copied into a record only after
 * OK. The grid is refilled after each change.
 */
#include "app/OptionOutSource.h"

#include "app/OptionDlg.h"
#include "app/TavelinApp.h"
#include "bank/AccountTexts.h"
#include "bank/UserAccount.h"
#include "maintenance/OutSourceInfo.h"
#include "model/MaintMaster.h"
#include "model/Money.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Edit.h"
#include "resources/tavelin/options_ids.h"

IMPLEMENT_DYNAMIC(COptionOutSource, CMyOptionDialog)
IMPLEMENT_DIALOG_RESOURCES(COptionOutSource, "tavelin")

BEGIN_MESSAGE_MAP(COptionOutSource, CMyOptionDialog)
ON_BN_CLICKED(IDC_OPT_EDIT, OnEdit)
ON_BN_CLICKED(IDC_OPT_ADD, OnAdd)
ON_BN_CLICKED(IDC_OPT_DELETE, OnDelete)
ON_NOTIFY(NM_DBLCLK, IDC_OPT_GRID, OnDblClickGrid)
END_MESSAGE_MAP()

COptionOutSource::COptionOutSource() : CMyOptionDialog(IDD_OPTION_OUTSOURCE) {}

void COptionOutSource::DoDataExchange(CDataExchange* pDX) {
    CMyOptionDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OPT_GRID, m_grid);
}

// The list is read once and then kept in the dialog, since this page object lives only while it is
// shown. A failed read leaves the flag clear and is tried again at the next visit.
void COptionOutSource::LoadPage() {
    COptionDlg* pDlg = GetOptionDlg();
    if (!pDlg->m_bOutSourcesLoaded &&
        CMaintMaster::ReadOutSources(pDlg->m_strListFolder, pDlg->m_arrOutSources) !=
            CMaintMaster::readFailed)
        pDlg->m_bOutSourcesLoaded = TRUE;
    LockUnread(pDlg->m_bOutSourcesLoaded, {IDC_OPT_EDIT, IDC_OPT_ADD, IDC_OPT_DELETE});
    CTavelinApp* pApp = dynamic_cast<CTavelinApp*>(AfxGetApp());
    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(3);
    m_grid.SetRows(1);
    m_grid.m_nRow = m_grid.m_nRowSel = 0;
    m_grid.ValidateCells();
    // The row height follows the application's grid font size, or 12 if the application object is
    // of another type.
    m_grid.SetRowHeight(pApp ? pApp->m_nGridPoint : 12);
    m_grid.m_nSelMode = 1;
    m_grid.SetBkColor(RGB(128, 128, 128));
    static const CFlxColumn kColumns[] = {{2100, "業者名"}, {2100, "分野"}, {2100, "電話番号"}};
    m_grid.SetHeaderColumns(kColumns, 3);
    m_grid.SetRedraw(TRUE);
    FillGrid();
}

// Row r shows record r - 1, as row 0 is the header.
void COptionOutSource::FillGrid() {
    CWaitCursor wait;
    const COptionDlg* pDlg = GetOptionDlg();
    const int nItems = static_cast<int>(pDlg->m_arrOutSources.GetSize());
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(nItems + 1);
    for (int r = 1; r <= nItems; r++) {
        const COutSource* pVendor = pDlg->m_arrOutSources[r - 1];
        // In the order of the header columns set in LoadPage: name, field, telephone.
        const CString* texts[] = {&pVendor->m_strName, &pVendor->m_strField, &pVendor->m_strTel};
        m_grid.m_nRow = m_grid.m_nRowSel = r;
        for (int c = 0; c < 3; ++c) {
            // SetText writes without a position, so the current cell is moved first.
            m_grid.m_nCol = m_grid.m_nColSel = c;
            m_grid.ValidateCells();
            m_grid.SetText(*texts[c]);
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void COptionOutSource::StorePage() {
    // The edits are in the dialog's copy as they are made; OK writes it.
}

// With two vendors, rows 1 and 2 give 0 and 1; the header and row 3 give -1.
int COptionOutSource::ClickedItem() const {
    const int nItem = m_grid.m_nMouseRow - 1;
    if (nItem < 0 || nItem >= GetOptionDlg()->m_arrOutSources.GetSize())
        return -1;
    return nItem;
}

void COptionOutSource::OnEdit() {
    const int nItem = ClickedItem();
    if (nItem < 0)
        return;
    COptionDlg* pDlg = GetOptionDlg();
    COutSourceInfo dlg(this);
    // The detail dialog gets the address of the live list, not a copy.
    dlg.m_pVendors = &pDlg->m_arrOutSources;
    dlg.FillFrom(*pDlg->m_arrOutSources[nItem]);
    if (dlg.DoModal() != IDOK)
        return;
    dlg.CopyTo(*pDlg->m_arrOutSources[nItem]);
    FillGrid();
}

void COptionOutSource::OnDblClickGrid(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    // The row comes from the grid's m_nMouseRow, as with the button, so a double click on the
    // header does nothing.
    OnEdit();
}

void COptionOutSource::OnAdd() {
    COptionDlg* pDlg = GetOptionDlg();
    COutSourceInfo dlg(this);
    dlg.m_pVendors = &pDlg->m_arrOutSources;
    if (dlg.DoModal() != IDOK)
        return;
    // Made only after OK, so Cancel leaves nothing to free.
    COutSource* pVendor = new COutSource;
    dlg.CopyTo(*pVendor);
    // From here on the array owns the record.
    pDlg->m_arrOutSources.Add(pVendor);
    FillGrid();
}

void COptionOutSource::OnDelete() {
    const int nItem = ClickedItem();
    if (nItem < 0)
        return;
    COptionDlg* pDlg = GetOptionDlg();
    CString strAsk;
    strAsk.Format("'%s'を削除してもよろしいですか？",
                  static_cast<LPCSTR>(pDlg->m_arrOutSources[nItem]->m_strName));
    if (AfxMessageBox(strAsk, MB_YESNO) != IDYES)
        return;
    // The array frees no records itself, and after RemoveAt the index stands for the next vendor,
    // so the delete has to come first.
    delete pDlg->m_arrOutSources[nItem];
    pDlg->m_arrOutSources.RemoveAt(nItem);
    FillGrid();
}
