/*
 * Loads a file of transfer results or deposit notices, lists its records over the store's debit
 * tenancies and enters the payments through a CResultPoster. LoadFile fills m_result and then the
 * record list; OnReconcile and OnRedo both go through Run, which needs a loaded file and a store,
 * and refills both lists after posting. Printing works from m_result and m_records as last filled,
 * so FillRecordList has to run after a change of m_result. OnSize derives the layout from the
 * rectangles that OnInitDialog records once.
 */
#include "app/KeshikomiDlg.h"

#include <algorithm>
#include <cstdlib>

#include "app/PullDownDetail.h"
#include "app/TavelinApp.h"
#include "bank/ListPrint.h"
#include "model/BuildingStore.h"
#include "model/TextFile.h"
#include "platform/core/FixedAlloc.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/debit_ids.h"

IMPLEMENT_DYNAMIC(CKeshikomiDlg, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CKeshikomiDlg, "tavelin", FLXGRID_CMD_RCLICK)

BEGIN_MESSAGE_MAP(CKeshikomiDlg, CDialog)
ON_BN_CLICKED(IDC_KESHI_LOAD, OnLoadFile)
ON_BN_CLICKED(IDC_KESHI_PRINT, OnPrintMenu)
ON_BN_CLICKED(IDC_KESHI_POST, OnReconcile)
ON_BN_CLICKED(IDC_KESHI_REDO, OnRedo)
ON_COMMAND(ID_KESHI_PRINT_DIRECT, OnPrintDirect)
ON_COMMAND(ID_KESHI_PRINT_WORD, OnPrintWord)
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

const BYTE kLeft = 1, kCentre = 4, kRight = 7;
// Column, alignment and cell arrays run in parallel: a new column needs its entry in all three and
// new counts in the fill loops.
const CFlxColumn kRecordColumns[4] = {
    {2715, "顧客名"}, {1770, "顧客番号"}, {2400, "引落/入金額(円)"}, {2295, "振替結果"}};
const BYTE kRecordAlign[4] = {kLeft, kCentre, kRight, kCentre};
const CFlxColumn kTenantColumns[5] = {{2100, "顧客名"},
                                      {1800, "顧客番号"},
                                      {1440, "未入金額(円)"},
                                      {1800, "建物名"},
                                      {2085, "部屋番号"}};
const BYTE kTenantAlign[5] = {kLeft, kCentre, kRight, kLeft, kCentre};
const DWORD kMatchByHolder = 0x4; // m_dwOptions2: customer numbers of the file are ignored

CTavelinApp* App() {
    return dynamic_cast<CTavelinApp*>(AfxGetApp());
}

void SetUpGrid(CFlxGrid& grid, const CFlxColumn* pColumns, int nCols) {
    const CTavelinApp* pApp = App();
    grid.SetRedraw(FALSE);
    grid.SetCols(nCols);
    // Row 0 is the header; the data rows come later from the fill methods.
    grid.SetRows(1);
    grid.m_nRow = grid.m_nRowSel = 0;
    grid.ValidateCells();
    grid.SetRowHeight(pApp && pApp->m_nGridPoint > 0 ? pApp->m_nGridPoint : 12);
    grid.m_nSelMode = 1;
    grid.SetBkColor(RGB(0x80, 0x80, 0x80));
    grid.SetHeaderColumns(pColumns, nCols);
    grid.SetRedraw(TRUE);
}

void SetCell(CFlxGrid& grid, int nRow, int nCol, LPCSTR lpszText, BYTE nAlign, COLORREF crBack) {
    // GetCell, SetColAlignment and SetText are given no position, so the current cell has to be
    // moved first.
    grid.m_nRow = nRow;
    grid.m_nCol = nCol;
    CFlxCellItem* pCell = grid.GetCell();
    pCell->m_crBack = crBack;
    grid.SetColAlignment(nAlign);
    grid.SetText(lpszText);
}

// The records found entered already that a run's closing message names one by one.
const INT_PTR kEnteredShown = 20;

// Several lines of what a run has to say, in one box rather than one box a record.
void Tell(const CStringArray& arrLines, BOOL bWarn) {
    if (arrLines.GetSize() == 0)
        return;
    CString strText;
    for (INT_PTR i = 0; i < arrLines.GetSize(); ++i) {
        CString strLine = arrLines[i];
        // Line ends are cut before joining: "a\n" and "b" make two lines with no blank one
        // between.
        strLine.TrimRight("\n");
        if (!strText.IsEmpty())
            strText += "\n";
        strText += strLine;
    }
    AfxMessageBox(strText, MB_OK | (bWarn ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
}

} // namespace

CKeshikomiDlg::CKeshikomiDlg(CBuildingStore* pStore, CWnd* pParent)
    : CDialog(IDD_KESHIKOMI, pParent), m_pStore(pStore), m_bLaidOut(FALSE) {}

CKeshikomiDlg::CFreePagesOnClose::~CFreePagesOnClose() {
    // Called from a destructor, so no path that closes the dialog has to remember it.
    AfxGiveFreePagesBack();
}

void CKeshikomiDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KESHI_RECORDS, m_listRecords);
    DDX_Control(pDX, IDC_KESHI_TENANTS, m_listTenants);
}

BOOL CKeshikomiDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetUpGrid(m_listRecords, kRecordColumns, 4);
    SetUpGrid(m_listTenants, kTenantColumns, 5);
    FillRecordList();
    FillDebitTenantList();

    // From here on the start layout is recorded: the window in screen coordinates, of which OnSize
    // uses just width and height, and the controls in client coordinates, as MoveWindow takes
    // them.
    GetWindowRect(&m_rcWindow);
    auto place = [this](UINT nID, CRect& rc) {
        GetDlgItem(nID)->GetWindowRect(&rc);
        ScreenToClient(&rc);
    };
    place(IDC_KESHI_RECORDS, m_rcRecords);
    place(IDC_KESHI_TENANTS_LABEL, m_rcCaption);
    place(IDC_KESHI_TENANTS, m_rcTenants);
    place(IDOK, m_rcClose);
    m_grip.Create(this);
    // Set last: a size message that comes while the window is being built finds no recorded
    // rectangles, and OnSize leaves after the base call.
    m_bLaidOut = TRUE;
    return TRUE;
}

CString CKeshikomiDlg::DefaultFolder() {
    // An unset or empty HOME gives the root folder.
    const char* home = getenv("HOME");
    return home && *home ? ProgramPath(home) : CString("/");
}

// ---- the lists ------------------------------------------------------------------------------

void CKeshikomiDlg::FillRecordList() {
    CReconcileRows::Records(m_result, m_records);
    m_listRecords.SetRedraw(FALSE);
    // Cut down to the header row, then grown to one row per record plus the header: 3 records give
    // 4 rows.
    m_listRecords.SetRows(1);
    m_listRecords.SetRows(static_cast<int>(m_records.size()) + 1);
    for (size_t i = 0; i < m_records.size(); ++i) {
        const CReconcileRows::Record& r = m_records[i];
        // These pointers borrow the record's own strings, so m_records must not change while the
        // loop runs.
        const LPCSTR cells[4] = {r.strName, r.strNumber, r.strAmount, r.strResult};
        for (int c = 0; c < 4; ++c)
            SetCell(m_listRecords, static_cast<int>(i) + 1, c, cells[c], kRecordAlign[c], r.crBack);
    }
    m_listRecords.SetRedraw(TRUE);
    m_listRecords.Invalidate();
}

void CKeshikomiDlg::FillDebitTenantList() {
    // Cleared here because without a store nothing refills it, and the list then shows the header
    // alone.
    m_tenants.clear();
    if (m_pStore)
        CReconcileRows::Tenants(*m_pStore, m_tenants);
    m_listTenants.SetRedraw(FALSE);
    m_listTenants.SetRows(1);
    m_listTenants.SetRows(static_cast<int>(m_tenants.size()) + 1);
    for (size_t i = 0; i < m_tenants.size(); ++i) {
        const CReconcileRows::Tenant& t = m_tenants[i];
        const LPCSTR cells[5] = {t.strName, t.strNumber, t.strUnpaid, t.strBuilding, t.strRoom};
        for (int c = 0; c < 5; ++c)
            SetCell(m_listTenants, static_cast<int>(i) + 1, c, cells[c], kTenantAlign[c], t.crBack);
    }
    m_listTenants.SetRedraw(TRUE);
    m_listTenants.Invalidate();
}

// ---- loading --------------------------------------------------------------------------------

void CKeshikomiDlg::OnLoadFile() {
    CTavelinApp* pApp = App();
    CString strFolder = AfxGetApp()->GetProfileString("env", "FB_DIR", "");
    if (strFolder.IsEmpty())
        strFolder = DefaultFolder();
    if (pApp)
        pApp->m_strFbDir = strFolder;
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_EXPLORER,
                    "全てのﾌｧｲﾙ|*.*||", this);
    // The dialog structure holds a bare pointer into strFolder, which therefore has to live
    // unchanged until DoModal returns.
    dlg.m_ofn.lpstrInitialDir = strFolder;
    if (dlg.DoModal() != IDOK)
        return;
    const CString strPath = dlg.GetPathName();
    const CString strChosen = GetFolderOfPath(strPath);
    if (pApp)
        pApp->m_strFbDir = strChosen;
    // Stored once a file is chosen, even if LoadFile then refuses it; a cancelled dialog leaves
    // the setting alone.
    AfxGetApp()->WriteProfileString("env", "FB_DIR", strChosen);
    LoadFile(strPath);
}

BOOL CKeshikomiDlg::LoadFile(LPCSTR lpszPath) {
    CStringArray arrMessages;
    CWaitCursor wait;
    const BOOL bLoaded = m_result.Load(lpszPath, &arrMessages);
    wait.Restore();
    // A refused file leaves nothing loaded: the list must not show the earlier file's
    // records as if they could still be posted.
    FillRecordList();
    if (!bLoaded) {
        AfxMessageBox(m_result.m_strError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    for (INT_PTR i = 0; i < arrMessages.GetSize(); ++i)
        AfxMessageBox(arrMessages[i], MB_OK | MB_ICONINFORMATION);
    return TRUE;
}

// ---- posting --------------------------------------------------------------------------------

void CKeshikomiDlg::OnReconcile() {
    Run(FALSE);
}

void CKeshikomiDlg::OnRedo() {
    Run(TRUE);
}

void CKeshikomiDlg::Run(BOOL bRedo) {
    if (!m_result.IsLoaded()) {
        AfxMessageBox("先に「ファイル読込」で振替結果または入金通知のファイルを読み込んでください",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!m_pStore)
        return;
    const CString strQuestion = m_result.GetPostQuestion();
    // An empty question means nothing needs confirming; otherwise an answer other than Yes ends
    // the run before anything is posted.
    if (!strQuestion.IsEmpty() && AfxMessageBox(strQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const CTavelinApp* pApp = App();
    const BOOL bByHolder = pApp && (pApp->m_env.m_dwOptions2 & kMatchByHolder);
    CResultPoster poster(*m_pStore, m_result, bByHolder);
    {
        // The block ends the wait cursor before the message box at the end opens.
        CWaitCursor wait;
        if (bRedo)
            poster.Redo();
        else
            poster.Post();
    }
    // Both lists are rebuilt, since the poster was handed the result as well as the store.
    FillRecordList();
    FillDebitTenantList();

    // Skips are told once below with their rooms; everything else as the poster said it.
    CStringArray arrTold;
    // The filter goes by the poster's wording: if that phrase changes there, it has to change
    // here, or skipped rooms are told twice.
    for (INT_PTR i = 0; i < poster.m_arrMessages.GetSize(); ++i)
        if (poster.m_arrMessages[i].Find("の入金消込をスキップします") < 0)
            arrTold.Add(poster.m_arrMessages[i]);
    CString strSummary;
    if (bRedo)
        strSummary.Format("消込やり直し：入金%d件、取消%d件、スキップ%d件", poster.m_nPosted,
                          poster.m_nCancelled, poster.m_nSkipped);
    else
        strSummary.Format("消込実行：入金%d件、スキップ%d件", poster.m_nPosted, poster.m_nSkipped);
    // The summary is added in every run, so the closing box appears even when the poster said
    // nothing.
    arrTold.Add(strSummary);
    if (poster.m_arrSkipped.GetSize() > 0) {
        arrTold.Add("次の部屋は他のパソコンで使用中のため消し込みませんでした。"
                    "後でもう一度「消込実行」を行ってください。");
        for (INT_PTR i = 0; i < poster.m_arrSkipped.GetSize(); ++i)
            arrTold.Add("　" + poster.m_arrSkipped[i]);
    }
    if (poster.m_arrEntered.GetSize() > 0) {
        // A whole file read twice names thousands: the box names the first ones and counts
        // the rest.
        const INT_PTR nEntered = poster.m_arrEntered.GetSize();
        // With 21 records all 21 are named; with 22 the first 20 are, and the last line counts 2.
        // The rest is thus never a single record, whose name would take the same one line.
        const INT_PTR nShown = nEntered > kEnteredShown + 1 ? kEnteredShown : nEntered;
        arrTold.Add("次の入金は既に入力済みのため、入金しませんでした。");
        for (INT_PTR i = 0; i < nShown; ++i)
            arrTold.Add("　" + poster.m_arrEntered[i]);
        if (nShown < nEntered) {
            CString strRest;
            strRest.Format("　ほか%d件", static_cast<int>(nEntered - nShown));
            arrTold.Add(strRest);
        }
    }
    // Anything but the summary is something the user has to look at.
    Tell(arrTold, arrTold.GetSize() > 1);
}

// ---- printing -------------------------------------------------------------------------------

void CKeshikomiDlg::OnPrintMenu() {
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, ID_KESHI_PRINT_DIRECT, "直接印刷");
    CRect rc;
    // Screen coordinates, as TrackPopupMenu expects them, put the menu under the button's lower
    // left corner. The choice comes back to this window as a command.
    GetDlgItem(IDC_KESHI_PRINT)->GetWindowRect(&rc);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, rc.left, rc.bottom, this);
}

// On the printer, paper and orientation chosen in the page set-up dialog.
void CKeshikomiDlg::OnPrintDirect() {
    DebitDialogs::PrintOnChosenPrinter(this, [this](CDC* pDC) { return PrintTo(pDC); });
}

BOOL CKeshikomiDlg::PrintTo(CDC* pDC) {
    if (!m_pStore)
        return FALSE;
    const CTavelinApp* pApp = App();
    CListPrint print;
    // The holder flag is read from the same setting as in Run, so the print is told the same
    // matching mode as the posting.
    CReconcileRows::FillPrint(m_result, m_records, *m_pStore,
                              pApp && (pApp->m_env.m_dwOptions2 & kMatchByHolder), print);
    CWaitCursor wait;
    m_listRecords.SetRedraw(FALSE);
    const BOOL bPrinted = print.Print(pDC);
    m_listRecords.SetRedraw(TRUE);
    return bPrinted;
}

void CKeshikomiDlg::OnPrintWord() {
    AfxMessageBox("この種類の書式は用意されていません", MB_OK);
}

// ---- resizing -------------------------------------------------------------------------------

void CKeshikomiDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    if (!m_bLaidOut || nType == SIZE_MINIMIZED)
        return;
    m_grip.Reposition();
    CRect rcNow;
    GetWindowRect(&rcNow);
    // Measured against the starting size, not the last one, so repeated resizing adds up no
    // rounding errors.
    const int dx = rcNow.Width() - m_rcWindow.Width();
    const int dy = rcNow.Height() - m_rcWindow.Height();
    CRect rc = m_rcClose;
    rc.OffsetRect(dx, 0);
    GetDlgItem(IDOK)->MoveWindow(&rc);
    // Half the change of height goes to the records, the rest to the tenancies; the lists
    // share what the window has between the records' top and the tenancies' bottom margin,
    // so that neither list ever reaches past the frame, however small it is made.
    const int nBetween = m_rcTenants.top - m_rcRecords.bottom;
    // With heights 200 and 150 and dy -100, 250 is left: the records get 150, the tenancies 100.
    // With dy -300 just 50 is left, nLeast drops to 25 and both lists get 25.
    const int nBoth = std::max(0, m_rcRecords.Height() + m_rcTenants.Height() + dy);
    const int nLeast = std::min(30, nBoth / 2);
    const int nRecords =
        std::max(nLeast, std::min(m_rcRecords.Height() + dy / 2, nBoth - nLeast));
    const int nTenants = nBoth - nRecords;
    // The right edge stays at least one unit beyond the left, so a very narrow window gives no
    // negative width.
    const int nRight = std::max(m_rcRecords.left + 1, m_rcRecords.right + dx);
    rc = m_rcRecords;
    rc.right = nRight;
    rc.bottom = rc.top + nRecords;
    m_listRecords.MoveWindow(&rc);
    // The caption moves with the records' lower edge; below, the tenancies' top keeps the starting
    // gap nBetween.
    const int nShift = rc.bottom - m_rcRecords.bottom;
    rc = m_rcCaption;
    rc.OffsetRect(0, nShift);
    GetDlgItem(IDC_KESHI_TENANTS_LABEL)->MoveWindow(&rc);
    rc.top = m_rcRecords.top + nRecords + nBetween;
    rc.bottom = rc.top + nTenants;
    rc.left = m_rcTenants.left;
    rc.right = std::max(m_rcTenants.left + 1, m_rcTenants.right + dx);
    m_listTenants.MoveWindow(&rc);
}
