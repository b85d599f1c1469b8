/*
 * Shows the pending vendor payments in a grid and lets the user mark, correct, delete and document
 * them. Grid row 0 is the header and row i + 1 stands for m_arrPending[i] of the application's
 * payment book, so selections are turned into payments by index. Changes go through the book's
 * methods, which record them for a later save, and RefreshList then redraws the grid. Closing with
 * OK archives the paid payments.
 */
#include "bank/PayOutSourceTable.h"

#include "bank/ManagePayOutSource.h"
#include "bank/PayOutSourceDlg.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/PayOutSource.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"

#include <algorithm>
#include "model/DateText.h"
#include "model/Money.h"
#include "resources/tavelin/account_ids.h"
#include "toolkit/WindowPlace.h"

IMPLEMENT_DYNAMIC(CPayOutSourceTable, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CPayOutSourceTable, "tavelin", FLXGRID_CMD_RCLICK)

BEGIN_MESSAGE_MAP(CPayOutSourceTable, CDialog)
ON_BN_CLICKED(IDC_PAYTABLE_DOCUMENTS, OnDocuments)
ON_BN_CLICKED(IDC_PAYTABLE_PAID, OnPaid)
ON_BN_CLICKED(IDC_PAYTABLE_UNPAID, OnUnpaid)
ON_BN_CLICKED(IDC_PAYTABLE_DELETE, OnDelete)
ON_COMMAND(FLXGRID_CMD_RCLICK, OnRClickList)
ON_NOTIFY(NM_DBLCLK, IDC_PAYTABLE_LIST, OnDblClkList)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const char kSection[] = "REPAY";
const int kColumns = 6;
const int kMinLastColumn = 300; // twips: the note column never vanishes

CAgency& Agency() {
    return *GetAgency();
}

CManagePayOutSource& Book() {
    return Agency().GetPayOutSource();
}

} // namespace

// m_bLaidOut stays FALSE until OnInitDialog has measured the controls; OnSize ignores size
// messages that come earlier.
CPayOutSourceTable::CPayOutSourceTable(CBuildingStore* pStore, CWnd* pParent)
    : CDialog(IDD_PAY_OUTSOURCE_TABLE, pParent), m_pStore(pStore), m_bLaidOut(FALSE) {}

void CPayOutSourceTable::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAYTABLE_LIST, m_grid);
}

BOOL CPayOutSourceTable::OnInitDialog() {
    CDialog::OnInitDialog();
    // The untouched layout is measured here, before the window is moved to its stored place;
    // OnSize works from these rectangles.
    GetWindowRect(&m_rcWindow);
    GetDlgItem(IDOK)->GetWindowRect(&m_rcClose);
    ScreenToClient(&m_rcClose);
    m_grid.GetWindowRect(&m_rcList);
    ScreenToClient(&m_rcList);
    m_bLaidOut = TRUE;

    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(kColumns);
    m_grid.SetRows(1);
    m_grid.m_nRow = m_grid.m_nRowSel = 0;
    m_grid.ValidateCells();
    m_grid.SetRowHeight(Agency().m_nGridPoint);
    m_grid.m_nSelMode = 1;
    m_grid.SetBkColor(RGB(128, 128, 128));
    static const CFlxColumn kHeader[kColumns] = {{2000, "業者名"},     {1600, "日付"},
                                                 {2000, "物件名"},     {1000, "内容"},
                                                 {1000, "金額（円）"}, {3000, "備考"}};
    m_grid.SetHeaderColumns(kHeader, kColumns);
    m_grid.SetRedraw(TRUE);
    // The caller hands a document maker over only when the documents' values are built.
    GetDlgItem(IDC_PAYTABLE_DOCUMENTS)->EnableWindow(m_makeDocuments ? TRUE : FALSE);
    RefreshList();
    // Placed last, so that a size message caused by it finds the rectangles measured and the
    // columns set up.
    PlaceWindowOnDesktop(this, kSection);
    return TRUE;
}

void CPayOutSourceTable::OnDestroy() {
    StoreWindowPlace(this, kSection);
    CDialog::OnDestroy();
}

void CPayOutSourceTable::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    if (!m_bLaidOut || nType == SIZE_MINIMIZED)
        return;
    // 閉じる keeps its distance from the right edge; the note column takes what is left of the
    // list's width.
    FollowSizeWithList(this, m_rcWindow, IDOK, m_rcClose, m_grid, m_rcList, kColumns,
                       kMinLastColumn);
}

// Returns the first building with this id, or null when there is no store or the building is gone.
// Callers have to cope with null.
CBuilding* CPayOutSourceTable::FindBuilding(DWORD nBuildingId) const {
    if (!m_pStore)
        return nullptr;
    const CBuildingArray& buildings = m_pStore->m_arrBuildings;
    for (INT_PTR i = 0; i < buildings.GetSize(); ++i)
        if (buildings[i] && buildings[i]->m_nBuildingId == nBuildingId)
            return buildings[i];
    return nullptr;
}

// A reload deletes the payment objects and builds new ones, so no CPayOutSource pointer taken
// before this call may be used after it. The order of the rows can change as well.
void CPayOutSourceTable::RefreshList() {
    CWaitCursor wait;
    // A reload applies this PC's marks and corrections not yet saved to what it reads.
    Book().ReloadPaymentsIfChanged();
    const CPayOutSourceArray& pending = Book().m_arrPending;
    const int nPayments = static_cast<int>(pending.GetSize());
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(nPayments + 1);
    for (int i = 0; i < nPayments; ++i) {
        const CPayOutSource* p = pending[i];
        COLORREF crBack = RGB(255, 255, 255);
        // Paid is tested first: a payment both documented and paid (0x01 | 0x04 = 0x05) shows
        // grey.
        if (p->m_nState & CManagePayOutSource::statePaid)
            crBack = RGB(192, 192, 192);
        else if (p->m_nState & CManagePayOutSource::stateDocumented)
            crBack = RGB(255, 255, 192);
        // The vendor is written where a run of its payments begins.
        CString strVendor = p->m_strVendor;
        // Compared with the list, not with the text shown above, which may itself be blank.
        // Vendors A, A, B, A appear as A, blank, B, A.
        if (i > 0 && pending[i - 1]->m_strVendor == p->m_strVendor)
            strVendor.Empty();
        const CBuilding* pBuilding = FindBuilding(p->m_nBuildingId);
        const CString texts[kColumns] = {strVendor,
                                         FormatDateText(p->m_dateBill, FALSE),
                                         pBuilding ? pBuilding->m_res.m_strBuildingName
                                                   : CString("物件が削除されています"),
                                         p->m_strContent,
                                         FormatMoney(p->m_nVendorAmount),
                                         p->m_strNote};
        static const BYTE kAlign[kColumns] = {1, 4, 1, 1, 7, 1};
        // GetCell and SetText take no position: they work on the current cell, so row and column
        // are set before them.
        m_grid.m_nRow = m_grid.m_nRowSel = i + 1;
        for (int c = 0; c < kColumns; ++c) {
            m_grid.m_nCol = m_grid.m_nColSel = c;
            m_grid.ValidateCells();
            m_grid.SetColAlignment(kAlign[c]);
            m_grid.GetCell()->m_crBack = crBack;
            m_grid.SetText(texts[c]);
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// Collects the payments behind the selected rows. The book still owns them; the array just borrows
// the pointers, which hold until the next reload or removal.
void CPayOutSourceTable::SelectedPayments(CTypedPtrArray<CObArray, CPayOutSource*>& arr) const {
    arr.RemoveAll();
    const CPayOutSourceArray& pending = Book().m_arrPending;
    POSITION pos = m_grid.GetFirstSelectedItemPosition();
    while (pos) {
        const int nItem = m_grid.GetNextSelectedItem(pos);
        if (nItem >= 0 && nItem < pending.GetSize())
            arr.Add(pending[nItem]);
    }
}

void CPayOutSourceTable::MarkSelected(BYTE nSet, BYTE nClear, LPCSTR lpszNone) {
    CTypedPtrArray<CObArray, CPayOutSource*> selected;
    SelectedPayments(selected);
    if (selected.GetSize() == 0) {
        AfxMessageBox(lpszNone);
        return;
    }
    // The marks are set on the book's own objects, so the refill has to wait until the loop is
    // done. Nothing is written to the file here: the book keeps the marks as unsaved changes.
    for (INT_PTR i = 0; i < selected.GetSize(); ++i)
        Book().MarkPayment(selected[i], nSet, nClear);
    RefreshList();
}

void CPayOutSourceTable::OnPaid() {
    MarkSelected(CManagePayOutSource::statePaid, 0, "支払済みにしたい行を選択してください");
}

void CPayOutSourceTable::OnUnpaid() {
    MarkSelected(0, CManagePayOutSource::statePaid, "未払いにしたい行を選択してください");
}

void CPayOutSourceTable::OnDelete() {
    CTypedPtrArray<CObArray, CPayOutSource*> selected;
    SelectedPayments(selected);
    if (selected.GetSize() == 0)
        return;
    // Each payment is asked about separately, from the last row up. RemovePayment deletes the
    // object, so p is not touched after it; the other collected pointers stay valid.
    for (INT_PTR i = selected.GetSize() - 1; i >= 0; --i) {
        CPayOutSource* p = selected[i];
        CString strAsk;
        strAsk.Format("%s(%s)を削除しますか", static_cast<LPCSTR>(p->m_strVendor),
                      FormatDateText(p->m_dateBill, FALSE));
        if (AfxMessageBox(strAsk, MB_YESNO) == IDYES)
            Book().RemovePayment(p);
    }
    RefreshList();
}

// The documents of each selected vendor once: after its documents the vendor's run of
// payments counts as documented, and its other selected rows are passed over.
void CPayOutSourceTable::OnDocuments() {
    CManagePayOutSource& book = Book();
    const CPayOutSourceArray& pending = book.m_arrPending;
    // Clears the run marks of an earlier pass, which would otherwise make the loop below skip
    // those rows.
    for (INT_PTR i = 0; i < pending.GetSize(); ++i)
        if (pending[i]->m_nState & CManagePayOutSource::stateInRun)
            book.MarkPayment(pending[i], 0, CManagePayOutSource::stateInRun);
    BOOL bTaken = FALSE;
    POSITION pos = m_grid.GetFirstSelectedItemPosition();
    while (pos && m_makeDocuments) {
        const int nItem = m_grid.GetNextSelectedItem(pos);
        if (nItem < 0 || nItem >= pending.GetSize() ||
            (pending[nItem]->m_nState & CManagePayOutSource::stateInRun))
            continue;
        const CString strVendor = pending[nItem]->m_strVendor;
        const BOOL bFirst = !bTaken;
        // Set before the call, so that a maker returning false for the first vendor does not bring
        // up the message about an empty selection.
        bTaken = TRUE;
        if (!m_makeDocuments(strVendor, FindBuilding(pending[nItem]->m_nBuildingId), bFirst))
            break;
        // Marks from the selected row down to the next other vendor. With rows A, A, A, B and the
        // first and third selected, the maker is called once: the third row is already in the run
        // when its turn comes.
        for (INT_PTR j = nItem; j < pending.GetSize() && pending[j]->m_strVendor == strVendor; ++j)
            book.MarkPayment(pending[j],
                             CManagePayOutSource::stateDocumented | CManagePayOutSource::stateInRun,
                             0);
    }
    if (!bTaken)
        AfxMessageBox("書類を作成したい業者を選択してください");
}

void CPayOutSourceTable::OnRClickList() {
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // The items carry the ids of the buttons, and a menu command arrives with the same
    // notification code as BN_CLICKED, so the button handlers serve both.
    menu.AppendMenu(MF_STRING, IDC_PAYTABLE_PAID, "支払済みに変更");
    menu.AppendMenu(MF_STRING, IDC_PAYTABLE_UNPAID, "未払に変更");
    menu.AppendMenu(MF_STRING, IDC_PAYTABLE_DELETE, "削除");
    CPoint pt = m_grid.m_ptRButton;
    // The click point is relative to the grid, while TrackPopupMenu expects screen coordinates.
    m_grid.ClientToScreen(&pt);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CPayOutSourceTable::OnDblClkList(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    // A double click on the header row gives -1 and is ignored below.
    const int nItem = m_grid.m_nMouseRow - 1;
    if (nItem < 0 || nItem >= Book().m_arrPending.GetSize())
        return;
    CPayOutSource* p = Book().m_arrPending[nItem];
    CPayOutSourceDlg dlg(this);
    dlg.FillFrom(*p);
    if (const CBuilding* pBuilding = FindBuilding(p->m_nBuildingId)) {
        dlg.m_strBuilding = pBuilding->m_res.m_strBuildingName;
        dlg.m_strOwner = pBuilding->m_owner.m_strName;
    }
    if (dlg.DoModal() != IDOK)
        return;
    // Starts as a full copy, because CopyTo does not set the building id or the state.
    CPayOutSource values;
    values = *p;
    // Every field is a correction, the vendor's name too (its runs regroup at the refill).
    dlg.CopyTo(values);
    // Recorded before the save, since SavePayments may reread the file and then applies the
    // recorded changes to the new objects. p may be deleted by that and is not used again. If the
    // save fails, the change stays recorded for the next one.
    Book().ChangePayment(p, values);
    Book().SavePayments();
    RefreshList();
}

void CPayOutSourceTable::OnOK() {
    // Under the list's lock: both lists read afresh, this PC's marks applied, the paid
    // payments moved once. A damaged archive is reported and nothing moves; the marks are
    // saved by the command all the same.
    Book().ArchivePaidPayments();
    // The dialog closes whatever the archiving returned. If the lock was not obtained, the marks
    // stay in the book as unsaved changes.
    CDialog::OnOK();
}
