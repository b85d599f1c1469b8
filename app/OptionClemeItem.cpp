/*
 * Shows the subject and content pairs in a two-column grid and edits them directly in the options
 * dialog's two parallel arrays. LoadPage reads the text file if the dialog has not yet done so,
 * prepares the grid and calls FillGrid. Editing and deleting find their item through ClickedItem,
 * adding appends one, and all three then set m_bModified and refill the grid. An index into one
 * array is used for the other too, so both must be changed together.
 */
#include "app/OptionClemeItem.h"

#include "app/OptionDlg.h"
#include "app/TavelinApp.h"
#include "maintenance/ClemeItem.h"
#include "model/MaintMaster.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/options_ids.h"

IMPLEMENT_DYNAMIC(COptionClemeItem, CMyOptionDialog)
IMPLEMENT_DIALOG_RESOURCES(COptionClemeItem, "tavelin")

BEGIN_MESSAGE_MAP(COptionClemeItem, CMyOptionDialog)
ON_BN_CLICKED(IDC_OPT_EDIT, OnEdit)
ON_BN_CLICKED(IDC_OPT_ADD, OnAdd)
ON_BN_CLICKED(IDC_OPT_DELETE, OnDelete)
END_MESSAGE_MAP()

COptionClemeItem::COptionClemeItem() : CMyOptionDialog(IDD_OPTION_CLEMEITEM), m_bModified(FALSE) {}

void COptionClemeItem::DoDataExchange(CDataExchange* pDX) {
    CMyOptionDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OPT_GRID, m_grid);
}

// The page object is made anew at every visit, so the loaded flag lives in the dialog: a second
// visit shows the edits made so far instead of reading the file over them.
void COptionClemeItem::LoadPage() {
    COptionDlg* pDlg = GetOptionDlg();
    if (!pDlg->m_bClemeItemsLoaded) {
        CString strPath;
        strPath.Format("%s\\CLEMEITEM.TXT", static_cast<LPCSTR>(pDlg->m_strListFolder));
        // Only readFailed leaves the flag clear, so the next visit to the page tries the file
        // again.
        if (CMaintMaster::ReadClemeItems(strPath, pDlg->m_arrClemeSubjects,
                                         pDlg->m_arrClemeContents) != CMaintMaster::readFailed)
            pDlg->m_bClemeItemsLoaded = TRUE;
    }
    LockUnread(pDlg->m_bClemeItemsLoaded, {IDC_OPT_EDIT, IDC_OPT_ADD, IDC_OPT_DELETE});
    CTavelinApp* pApp = dynamic_cast<CTavelinApp*>(AfxGetApp());
    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(2);
    // Just the header row for now; FillGrid sets the final number of rows.
    m_grid.SetRows(1);
    m_grid.m_nRow = m_grid.m_nRowSel = 0;
    m_grid.ValidateCells();
    m_grid.SetRowHeight(pApp ? pApp->m_nGridPoint : 12);
    m_grid.m_nSelMode = 1;
    m_grid.SetBkColor(RGB(128, 128, 128));
    static const CFlxColumn kColumns[] = {{2100, "件名"}, {4200, "内容"}};
    m_grid.SetHeaderColumns(kColumns, 2);
    m_grid.SetRedraw(TRUE);
    FillGrid();
}

// Row 0 is the header, so item i stands in row i + 1: three items need four rows.
void COptionClemeItem::FillGrid() {
    CWaitCursor wait;
    const COptionDlg* pDlg = GetOptionDlg();
    const int nItems = static_cast<int>(pDlg->m_arrClemeSubjects.GetSize());
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(nItems + 1);
    for (int r = 1; r <= nItems; r++) {
        // SetText takes no position, so the current cell has to be moved before each text.
        m_grid.m_nRow = m_grid.m_nRowSel = r;
        m_grid.m_nCol = m_grid.m_nColSel = 0;
        m_grid.ValidateCells();
        m_grid.SetText(pDlg->m_arrClemeSubjects[r - 1]);
        m_grid.m_nCol = m_grid.m_nColSel = 1;
        m_grid.ValidateCells();
        // A subject without a content entry gets an empty cell.
        m_grid.SetText(r - 1 < pDlg->m_arrClemeContents.GetSize() ? pDlg->m_arrClemeContents[r - 1]
                                                                  : CString());
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// The flag is only ever set here, so a visit without changes does not cancel those of an earlier
// visit.
void COptionClemeItem::StorePage() {
    // Into the copies as the edits are made; this only tells OK whether to write the file.
    if (m_bModified)
        GetOptionDlg()->m_bClemeItemsModified = TRUE;
}

// With three items, a click on row 3 gives item 2, while the header (-1) and row 4 (3) both give
// -1.
int COptionClemeItem::ClickedItem() const {
    const int nItem = m_grid.m_nMouseRow - 1;
    if (nItem < 0 || nItem >= GetOptionDlg()->m_arrClemeSubjects.GetSize())
        return -1;
    return nItem;
}

void COptionClemeItem::OnEdit() {
    const int nItem = ClickedItem();
    if (nItem < 0)
        return;
    COptionDlg* pDlg = GetOptionDlg();
    CClemeItem dlg(this);
    dlg.m_strSubject = pDlg->m_arrClemeSubjects[nItem];
    dlg.m_strContent = pDlg->m_arrClemeContents[nItem];
    if (dlg.DoModal() != IDOK)
        return;
    // Reached only after OK, so Cancel leaves both arrays as they were.
    pDlg->m_arrClemeSubjects[nItem] = dlg.m_strSubject;
    pDlg->m_arrClemeContents[nItem] = dlg.m_strContent;
    m_bModified = TRUE;
    FillGrid();
}

void COptionClemeItem::OnAdd() {
    CClemeItem dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    COptionDlg* pDlg = GetOptionDlg();
    pDlg->m_arrClemeSubjects.Add(dlg.m_strSubject);
    pDlg->m_arrClemeContents.Add(dlg.m_strContent);
    m_bModified = TRUE;
    FillGrid();
}

void COptionClemeItem::OnDelete() {
    const int nItem = ClickedItem();
    if (nItem < 0)
        return;
    COptionDlg* pDlg = GetOptionDlg();
    CString strAsk;
    strAsk.Format("件名'%s'を削除してもよろしいですか？",
                  static_cast<LPCSTR>(pDlg->m_arrClemeSubjects[nItem]));
    if (AfxMessageBox(strAsk, MB_YESNO) != IDYES)
        return;
    // Both arrays lose the same index, which keeps the later pairs together.
    pDlg->m_arrClemeSubjects.RemoveAt(nItem);
    pDlg->m_arrClemeContents.RemoveAt(nItem);
    m_bModified = TRUE;
    FillGrid();
}
