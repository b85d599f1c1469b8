/*
 * Lists the banks of the application's bank master and edits that master directly. Editing, adding
 * and deleting work on its array, set the modified bit and refill the grid; writing the file is
 * left to the command that opened the dialog. Row 0 is the header, so row n stands for bank n - 1,
 * and the grid has to be refilled after a change to keep that true.
 */
#include "app/BankEntry.h"

#include "app/BranchEntry.h"
#include "app/TavelinApp.h"
#include "bank/BankItem.h"
#include "platform/core/MessageBox.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/account_ids.h"

IMPLEMENT_DYNAMIC(CBankEntry, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CBankEntry, "tavelin")

BEGIN_MESSAGE_MAP(CBankEntry, CDialog)
ON_BN_CLICKED(IDC_BANKENTRY_EDIT, OnEdit)
ON_BN_CLICKED(IDC_BANKENTRY_ADD, OnAdd)
ON_BN_CLICKED(IDC_BANKENTRY_DELETE, OnDelete)
ON_BN_CLICKED(IDC_BANKENTRY_IMPORT, OnImport)
ON_NOTIFY(NM_DBLCLK, IDC_BANKENTRY_LIST, OnDblClkList)
END_MESSAGE_MAP()

namespace {

// Has to equal the constant in CTavelinApp::OnBankCodes, which tests and clears this bit to decide
// about saving.
const DWORD kBankMasterModified = 0x20;

CTavelinApp& App() {
    return *static_cast<CTavelinApp*>(AfxGetApp());
}

} // namespace

// Leaves the grid with its header row alone; the caller makes room for data with SetRows before
// filling rows.
void SetUpBankGrid(CFlxGrid& grid, const CFlxColumn* pColumns, int nColumns) {
    grid.SetRedraw(FALSE);
    grid.SetCols(nColumns);
    grid.SetRows(1);
    grid.m_nRow = grid.m_nRowSel = 0;
    grid.ValidateCells();
    grid.SetRowHeight(App().m_nGridPoint);
    grid.m_nSelMode = 1;
    grid.SetBkColor(RGB(128, 128, 128));
    grid.SetHeaderColumns(pColumns, nColumns);
    grid.SetRedraw(TRUE);
}

void FillBankGridRow(CFlxGrid& grid, int nRow, LPCSTR lpszName, LPCSTR lpszKana, LPCSTR lpszCode) {
    const LPCSTR texts[] = {lpszName, lpszKana, lpszCode};
    // SetText writes to the current cell, so the current row and column are moved along. The row
    // must already exist, and the current cell is left in the row's last column.
    grid.m_nRow = grid.m_nRowSel = nRow;
    for (int c = 0; c < 3; ++c) {
        grid.m_nCol = grid.m_nColSel = c;
        grid.ValidateCells();
        grid.SetText(texts[c]);
    }
}

CBankEntry::CBankEntry(CWnd* pParent) : CDialog(IDD_BANK_ENTRY, pParent) {}

void CBankEntry::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BANKENTRY_LIST, m_grid);
}

BOOL CBankEntry::OnInitDialog() {
    // Comes before the rows are built, so that RefreshList shows the master as it stands after
    // this call.
    App().m_bankInfo.LoadIfChanged();
    CDialog::OnInitDialog();
    static const CFlxColumn kColumns[] = {
        {2100, "銀行名"}, {2100, "フリガナ"}, {2100, "銀行コード"}};
    // The grid can be set up only now: the base OnInitDialog runs the data exchange that attaches
    // m_grid to its control.
    SetUpBankGrid(m_grid, kColumns, 3);
    RefreshList();
    return TRUE;
}

void CBankEntry::RefreshList() {
    CWaitCursor wait;
    const CBankInfo& banks = App().m_bankInfo;
    const int nBanks = static_cast<int>(banks.m_arrBanks.GetSize());
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(nBanks + 1);
    for (int i = 0; i < nBanks; ++i) {
        const CBankItem* pBank = banks.m_arrBanks[i];
        FillBankGridRow(m_grid, i + 1, pBank->m_strName, pBank->m_strKana, pBank->m_strCode);
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// With three banks, row 1 gives bank 0, row 3 gives bank 2, and rows 0 and 4 give -1.
int CBankEntry::HighlightedBank() const {
    const int nItem = m_grid.m_nMouseRow - 1;
    if (nItem < 0 || nItem >= App().m_bankInfo.m_arrBanks.GetSize())
        return -1;
    return nItem;
}

void CBankEntry::OnEdit() {
    const int nItem = HighlightedBank();
    if (nItem < 0)
        return;
    CBranchEntry dlg(this);
    // The editor receives the master's own object, not a copy. The list is refilled after Cancel
    // too, but the modified bit is set on OK alone.
    dlg.m_pBank = App().m_bankInfo.m_arrBanks[nItem];
    if (dlg.DoModal() == IDOK)
        App().m_dwModified |= kBankMasterModified;
    RefreshList();
}

void CBankEntry::OnDblClkList(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    OnEdit();
}

void CBankEntry::OnAdd() {
    // Belongs to this method until OK: Cancel deletes it, OK hands it to the master's array.
    CBankItem* pBank = new CBankItem;
    CBranchEntry dlg(this);
    dlg.m_pBank = pBank;
    if (dlg.DoModal() != IDOK) {
        delete pBank;
        return;
    }
    App().m_bankInfo.m_arrBanks.Add(pBank);
    App().m_dwModified |= kBankMasterModified;
    RefreshList();
}

void CBankEntry::OnDelete() {
    const int nItem = HighlightedBank();
    if (nItem < 0)
        return;
    CBankInfo& banks = App().m_bankInfo;
    CBankItem* pBank = banks.m_arrBanks[nItem];
    if (AfxMessageBox(pBank->m_strName + "を削除してもよろしいですか", MB_YESNO) != IDYES)
        return;
    banks.m_arrBanks.RemoveAt(nItem);
    // The master's current-bank pointer is cleared before the delete, or it would go on pointing
    // at the freed bank.
    if (banks.m_pCurBank == pBank)
        banks.m_pCurBank = nullptr;
    delete pBank;
    App().m_dwModified |= kBankMasterModified;
    RefreshList();
}

void CBankEntry::OnImport() {
    CFileDialog dlg(TRUE, nullptr, "*.txt", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "データファイル|*.txt;*.csv||", this);
    if (dlg.DoModal() != IDOK)
        return;
    // The master asks before it replaces anything and reports a file it cannot use.
    if (App().m_bankInfo.ImportCodeList(dlg.GetPathName()))
        RefreshList();
}
