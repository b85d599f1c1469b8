/*
 * Shows the receipts of one tenancy as coloured grid rows and lets the operator correct or cancel
 * the chosen one. Grid row n stands for receipt n - 1 of the tenancy's array, so the list is
 * refilled after a correction or a cancellation. The detail path copies a receipt into a dialog
 * and writes it back once the date has been read; the cancel path asks first and leaves the ledger
 * work to CancelReceiptOfTenancy. Column widths are read from the profile when the page opens and
 * written back by SaveData.
 */
#include "app/MenuAccountsHistory.h"
#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"

#include "app/MenuAccountsGrid.h"
#include "app/ReceiptsDlg.h"
#include "ledger/BillPreview.h"
#include "ledger/CustSlips.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApp.h"
#include "resources/tavelin/bill_ids.h"

IMPLEMENT_DYNAMIC(CMenuAccountsHistory, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuAccountsHistory, "tavelin")

BEGIN_MESSAGE_MAP(CMenuAccountsHistory, CMenuPage)
ON_BN_CLICKED(IDC_ACC_DETAIL, OnDetail)
ON_BN_CLICKED(IDC_ACC_DOCUMENTS, OnDocuments)
ON_NOTIFY(NM_DBLCLK, IDC_ACC_GRID, OnDblClkGrid)
ON_BN_CLICKED(IDC_ACC_CANCEL, OnCancelReceipt)
END_MESSAGE_MAP()

using namespace AccountsGrid;

namespace {

const char kSection[] = "AccountHistory";
// The profile keeps widths in twips while the grid reports pixels. At 15 twips to a pixel a column
// 100 pixels wide is stored as 1500.
const int kTwipsPerPixel = 15;

// The receipt dialog's method radios, in their order, as receipt method codes.
const BYTE kMethodCodes[] = {1, 5, 2, 3, 4};

// The limits are 10 and 20 days: 10 or fewer, early payment included, gives blue, 11 to 19 yellow,
// and 20 or more red.
COLORREF RowColour(int nDaysLate) {
    if (nDaysLate <= 10)
        return RGB(128, 128, 255);
    return nDaysLate < 20 ? RGB(255, 255, 128) : RGB(255, 128, 128);
}

} // namespace

CMenuAccountsHistory::CMenuAccountsHistory(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_ACCOUNTS_HISTORY, pHost), m_pCust(nullptr) {}

void CMenuAccountsHistory::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ACC_GRID, m_grid);
}

BOOL CMenuAccountsHistory::OnInitDialog() {
    CMenuPage::OnInitDialog();
    // A tenancy set before the window is created stays; the host's is taken when there is none.
    if (!m_pCust && m_pHost)
        m_pCust = m_pHost->m_pCust;
    SetGuide("入金情報を確認します。");
    static const char* const kHeaders[] = {"請求書番号", "内容", "入金日", "金額(円)", "備考"};
    static const int kDefaults[] = {1500, 1830, 2070, 945, 3885};
    CFlxColumn columns[5];
    CWinApp* pApp = AfxGetApp();
    for (int c = 0; c < 5; ++c) {
        CString strKey;
        strKey.Format("Col%d", c + 1);
        columns[c].pszCaption = kHeaders[c];
        // The keys run from Col1 to Col5 for columns 0 to 4 and must match those SaveData writes.
        // A missing entry falls back to the default width.
        columns[c].nTwips = pApp ? pApp->GetProfileInt(kSection, strKey, kDefaults[c])
                                 : static_cast<UINT>(kDefaults[c]);
    }
    SetUp(m_grid, columns, 5);
    EnableDocButton(this, IDC_ACC_DOCUMENTS, docValuesCore);
    FillList();
    return TRUE;
}

void CMenuAccountsHistory::FillList() {
    const int nReceipts = m_pCust ? static_cast<int>(m_pCust->m_arrReceipts.GetSize()) : 0;
    m_grid.SetRedraw(FALSE);
    // Shrinking to the header row first drops the old data rows, so the list is filled from fresh
    // ones.
    m_grid.SetRows(1);
    m_grid.SetRows(nReceipts + 1);
    for (int i = 0; i < nReceipts; ++i) {
        const CObvention& r = *m_pCust->m_arrReceipts[i];
        const COLORREF crRow = RowColour(r.m_nDaysLate);
        SetCell(m_grid, i + 1, 0, r.m_strBillNumbers, alignLeft, crRow);
        SetCell(m_grid, i + 1, 1, r.m_strContent, alignLeft, crRow);
        SetCell(m_grid, i + 1, 2, FormatDateText(r.m_dateReceived, FALSE), alignLeft, crRow);
        SetCell(m_grid, i + 1, 3, FormatMoney(r.m_nAmount), alignRight, crRow);
        SetCell(m_grid, i + 1, 4, r.m_strMemo, alignLeft, crRow);
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

INT_PTR CMenuAccountsHistory::ChosenReceipt() const {
    if (!m_pCust)
        return -1;
    // ChosenRow answers 0 for no choice or the header, so taking off 1 gives -1 there; grid row 3
    // becomes receipt 2.
    return ChosenRow(m_grid, static_cast<int>(m_pCust->m_arrReceipts.GetSize())) - 1;
}

void CMenuAccountsHistory::OnDblClkGrid(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    OnDetail();
}

void CMenuAccountsHistory::OnDetail() {
    const INT_PTR nIndex = ChosenReceipt();
    if (nIndex < 0)
        return;
    CObvention& receipt = *m_pCust->m_arrReceipts[nIndex];
    CReceiptsDlg dlg(this);
    dlg.m_pCust = m_pCust;
    dlg.m_strDate = FormatDateText(receipt.m_dateReceived, FALSE);
    dlg.m_strAmount = FormatMoney(receipt.m_nAmount);
    // The amount is shown for reference and is not copied back below.
    dlg.m_bAmountLocked = TRUE;
    dlg.m_strNote = receipt.m_strMemo;
    // Turns the stored code into a radio position: code 5 is found at position 1, code 2 at
    // position 2. A code that is not in the table leaves the first radio chosen.
    dlg.m_nMethod = 0;
    for (int m = 0; m < 5; ++m)
        if (kMethodCodes[m] == receipt.m_nMethod)
            dlg.m_nMethod = m;
    if (dlg.DoModal() != IDOK)
        return;
    // A date that does not read whole changes nothing of the receipt.
    CDate date;
    if (!ReadWholeDate(dlg.m_strDate, date)) {
        AfxMessageBox("日付の指定が不正です", MB_ICONEXCLAMATION);
        return;
    }
    receipt.m_dateReceived = date;
    // With no radio chosen the index is -1, and the receipt keeps its method.
    if (dlg.m_nMethod >= 0 && dlg.m_nMethod < 5)
        receipt.m_nMethod = kMethodCodes[dlg.m_nMethod];
    receipt.m_strMemo = dlg.m_strNote;
    // Flagged, so that closing the room window keeps the correction.
    m_pCust->m_dwFlags |= RECORD_MODIFIED;
    FillList();
}

void CMenuAccountsHistory::OnCancelReceipt() {
    if (!MayBill())
        return;
    const INT_PTR nIndex = ChosenReceipt();
    if (nIndex < 0)
        return;
    const CObvention& receipt = *m_pCust->m_arrReceipts[nIndex];
    const CString strQuestion = "伝票番号：" + receipt.m_strBillNumbers + "\n日付：" +
                                FormatDateText(receipt.m_dateReceived, FALSE) + "\n金額：" +
                                FormatMoney(receipt.m_nAmount) + "円\n" +
                                "を取り消してよろしいですか";
    if (AfxMessageBox(strQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The reference to the receipt is not used after this call, since cancelling may take it out
    // of the array. The refill then renumbers the rows.
    CancelReceiptOfTenancy(*m_pCust, nIndex);
    FillList();
}

void CMenuAccountsHistory::SaveData() {
    CWinApp* pApp = AfxGetApp();
    // The widths come from the grid's window, so nothing is written once that window is gone.
    if (!pApp || !m_grid.GetSafeHwnd())
        return;
    for (int c = 0; c < 5; ++c) {
        CString strKey;
        strKey.Format("Col%d", c + 1);
        pApp->WriteProfileInt(kSection, strKey, m_grid.GetColumnWidth(c) * kTwipsPerPixel);
    }
}

void CMenuAccountsHistory::OnDocuments() {
    CAgency* pAgency = GetAgency();
    if (!m_pCust || !pAgency)
        return;
    pAgency->GetReplaceDoc().GenerateForButton("処理/家賃管理/入金実績", "書類作成", "*入金実績*.*",
                                               pAgency->FindBuildingOfCust(m_pCust, FALSE), m_pCust,
                                               0, 0);
}
