/*
 * Edits two lists as multi-line text, one item per line. LoadPage reads the list file into the
 * dialog's array unless that was done before, joins the items and puts the text into the edit
 * field; StorePage splits the text back into the same array. JoinListLines and SplitListLines undo
 * each other for items that hold no CR, so showing and leaving a page keeps the list as it was.
 */
#include "app/OptionListPages.h"

#include "app/OptionDlg.h"
#include "model/MaintMaster.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/options_ids.h"

IMPLEMENT_DYNAMIC(COptionCostItem, CMyOptionDialog)
IMPLEMENT_DYNAMIC(COptionEmployee, CMyOptionDialog)
IMPLEMENT_DIALOG_RESOURCES(COptionCostItem, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(COptionEmployee, "tavelin")

CString JoinListLines(const CStringArray& arr) {
    CString strText;
    for (INT_PTR i = 0; i < arr.GetSize(); i++) {
        strText += arr[i];
        strText += "\r\n";
    }
    return strText;
}

// The text comes by value because the loop eats it from the front. "A\r\n\r\nB" gives "A", "" and
// "B"; "A\r\n" gives "A" alone.
void SplitListLines(CString strText, CStringArray& arr) {
    arr.RemoveAll();
    int nCR;
    while (!strText.IsEmpty() && (nCR = strText.Find('\r')) >= 0) {
        arr.Add(strText.Left(nCR));
        // Past the CR and the LF that follows it.
        strText = strText.Mid(nCR + 2);
    }
    // The last line may lack a line break.
    if (!strText.IsEmpty())
        arr.Add(strText);
}

namespace {

CString ListPath(const COptionDlg* pDlg, LPCSTR lpszName) {
    // The settings folder the application works with now, not the one typed on "フォルダ".
    CString strPath;
    strPath.Format("%s\\%s", static_cast<LPCSTR>(pDlg->m_strListFolder), lpszName);
    return strPath;
}

} // namespace

COptionCostItem::COptionCostItem() : CMyOptionDialog(IDD_OPTION_COSTITEM) {}

void COptionCostItem::DoDataExchange(CDataExchange* pDX) {
    CMyOptionDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OPT_COSTITEMS, m_strItems);
}

// The loaded flag in the dialog keeps a later visit from replacing the user's edits with the
// file's content.
void COptionCostItem::LoadPage() {
    COptionDlg* pDlg = GetOptionDlg();
    if (!pDlg->m_bCostItemsLoaded) {
        switch (CMaintMaster::ReadTextList(ListPath(pDlg, "COSTITEM.TXT"), pDlg->m_arrCostItems)) {
        case CMaintMaster::readDone:
            pDlg->m_bCostItemsLoaded = TRUE;
            break;
        // Without a file the page starts from the default items, and they count as loaded.
        case CMaintMaster::readMissing:
            CMaintMaster::DefaultCostItems(pDlg->m_arrCostItems);
            pDlg->m_bCostItemsLoaded = TRUE;
            break;
        // The flag stays clear, so the next visit reads again.
        case CMaintMaster::readFailed:
            break;
        }
    }
    m_strItems = JoinListLines(pDlg->m_arrCostItems);
    UpdateData(FALSE);
    LockUnread(pDlg->m_bCostItemsLoaded, {IDC_OPT_COSTITEMS});
}

// The field must be read first, as m_strItems still holds the text set by LoadPage.
void COptionCostItem::StorePage() {
    UpdateData(TRUE);
    SplitListLines(m_strItems, GetOptionDlg()->m_arrCostItems);
}

COptionEmployee::COptionEmployee() : CMyOptionDialog(IDD_OPTION_EMPLOYEE) {}

void COptionEmployee::DoDataExchange(CDataExchange* pDX) {
    CMyOptionDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OPT_EMPLOYEES, m_strItems);
}

// Unlike the cost items there are no defaults: a missing file counts as loaded, and only a failed
// read is tried again.
void COptionEmployee::LoadPage() {
    COptionDlg* pDlg = GetOptionDlg();
    if (!pDlg->m_bEmployeesLoaded &&
        CMaintMaster::ReadTextList(ListPath(pDlg, "EMPLOYEE.TXT"), pDlg->m_arrEmployees) !=
            CMaintMaster::readFailed)
        pDlg->m_bEmployeesLoaded = TRUE;
    m_strItems = JoinListLines(pDlg->m_arrEmployees);
    UpdateData(FALSE);
    LockUnread(pDlg->m_bEmployeesLoaded, {IDC_OPT_EMPLOYEES});
}

void COptionEmployee::StorePage() {
    UpdateData(TRUE);
    SplitListLines(m_strItems, GetOptionDlg()->m_arrEmployees);
}
