/*
 * Shows the agency's calculation rules in a grid and lets the user edit, add, delete, import and
 * download them. Grid row r stands for m_arrRules[r - 1], so the handlers that change the store
 * call FillGrid afterwards. Edits made by hand set m_bModified and wait for OnOK, while import and
 * download save at once when kCalcDataModified stands in the agency's flags; SaveStore clears both
 * marks. A download runs FetchOffers, a choice dialog and then InstallOffer for the picks in turn,
 * with a notice window through which the transfers can be stopped.
 */
#include "water/ViewCalc.h"

#include "model/Agency.h"
#include "model/WidthFold.h"
#include "net/ConnectServer.h"
#include "net/DownloadCalcKv.h"
#include "net/HttpPostRequest.h"
#include "net/KouhoCalc.h"
#include "net/ServerSettings.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/ScreenPump.h"
#include "print/CsvFile.h"
#include "resources/tavelin/download_ids.h"
#include "resources/tavelin/formula_ids.h"
#include "toolkit/CalcDetail.h"
#include "toolkit/CalcFile.h"
#include "toolkit/CalcHayami.h"

IMPLEMENT_DYNAMIC(CViewCalc, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CViewCalc, "tavelin")

BEGIN_MESSAGE_MAP(CViewCalc, CDialog)
ON_BN_CLICKED(IDC_VIEWCALC_EDIT, OnEdit)
ON_NOTIFY(NM_DBLCLK, IDC_CALC_GRID, OnDblClickGrid)
ON_BN_CLICKED(IDC_VIEWCALC_ADD, OnAdd)
ON_BN_CLICKED(IDC_VIEWCALC_DELETE, OnDelete)
ON_BN_CLICKED(IDC_VIEWCALC_FILE, OnImportFile)
ON_BN_CLICKED(IDC_VIEWCALC_DOWNLOAD, OnDownload)
END_MESSAGE_MAP()

namespace {

// A COLORREF holds blue, green and red from the high byte down, so 0xC0C0FF is full red with 192
// of green and blue: a light red that marks rules kept as quick tables.
const COLORREF kQuickTableBack = 0xC0C0FF;

CAgency& Agency() {
    return *GetAgency();
}

} // namespace

CViewCalc::CViewCalc(CWnd* pParent)
    : CDialog(IDD_VIEW_CALC, pParent), m_bModified(FALSE), m_pNotice(nullptr) {}

CCalcData& CViewCalc::Store() const {
    return Agency().GetCalcData();
}

void CViewCalc::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CALC_GRID, m_grid);
}

BOOL CViewCalc::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bModified = FALSE;
    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(2);
    m_grid.SetRows(1);
    // Only the header row exists at this point, so the current row is set to 0 before the cells
    // are validated and the headings set; FillGrid adds the rule rows.
    m_grid.m_nRow = m_grid.m_nRowSel = 0;
    m_grid.ValidateCells();
    m_grid.SetRowHeight(Agency().m_nGridPoint);
    m_grid.m_nSelMode = 1;
    m_grid.SetBkColor(RGB(128, 128, 128));
    static const CFlxColumn kColumns[] = {{1260, "関数名"}, {4000, "説明"}};
    m_grid.SetHeaderColumns(kColumns, 2);
    m_grid.SetRedraw(TRUE);
    FillGrid();
    return TRUE;
}

void CViewCalc::FillGrid() {
    const CCalcData& store = Store();
    const int nRules = static_cast<int>(store.m_arrRules.GetSize());
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(nRules + 1);
    for (int r = 1; r <= nRules; ++r) {
        const CCalcRule* pRule = store.m_arrRules[r - 1];
        const CString* texts[] = {&pRule->m_strFuncName, &pRule->m_strDescription};
        // SetText and GetCell work on the grid's current cell, so row and column are set before
        // either is called.
        m_grid.m_nRow = m_grid.m_nRowSel = r;
        for (int c = 0; c < 2; ++c) {
            m_grid.m_nCol = m_grid.m_nColSel = c;
            m_grid.ValidateCells();
            m_grid.SetText(*texts[c]);
            m_grid.GetCell()->m_crBack = pRule->m_dwQuickTable ? kQuickTableBack : 0xFFFFFF;
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

int CViewCalc::ClickedRule() const {
    // The mouse row counts the header as 0, so a click on row 3 gives index 2 and one on the
    // header gives -1, which is refused like a row beyond the rules.
    const int nIndex = m_grid.m_nMouseRow - 1;
    if (nIndex < 0 || nIndex >= Store().m_arrRules.GetSize())
        return -1;
    return nIndex;
}

// Returns the warning to show for a name, or an empty string when there is none. nIndex is the
// rule's own place, passed over so that it is not its own duplicate. The callers keep the rule
// either way.
CString CViewCalc::NameFault(const CString& strName, int nIndex) const {
    CString strFault;
    if (strName.IsEmpty())
        return "関数名がありません。関数名のない計算式は料金の計算に使われません。";
    const CCalcData& store = Store();
    for (INT_PTR i = 0; i < store.m_arrRules.GetSize(); ++i) {
        if (i != nIndex && store.m_arrRules[i]->m_strFuncName == strName) {
            strFault.Format("関数名「%s」の計算式が他にもあります。\n"
                            "料金の計算には一覧で上にある計算式が使われます。",
                            static_cast<LPCSTR>(strName));
            break;
        }
    }
    return strFault;
}

void CViewCalc::OnEdit() {
    const int nIndex = ClickedRule();
    if (nIndex < 0)
        return;
    CCalcRule* pRule = Store().m_arrRules[nIndex];
    // Both editors work on copies, so a result other than the two accepted ones leaves the rule
    // untouched. m_dwQuickTable decides which editor opens, and the second accepted result
    // switches it.
    if (pRule->m_dwQuickTable) {
        CCalcHayami hayami(this);
        hayami.m_strFuncName = pRule->m_strFuncName;
        hayami.m_strDescription = pRule->m_strDescription;
        hayami.m_arrQuickTable.Copy(pRule->m_arrQuickTable);
        const INT_PTR nResult = hayami.DoModal();
        if (nResult != IDOK && nResult != IDC_HAYAMI_TO_FORMULA)
            return;
        // The names typed in the table editor count whichever way it was left.
        pRule->m_strFuncName = hayami.m_strFuncName;
        pRule->m_strDescription = hayami.m_strDescription;
        // Going over to a formula only clears the flag: the rule's stored table and source text
        // stay, and changes made to the table in the editor are not copied back.
        if (nResult == IDOK)
            pRule->m_arrQuickTable.Copy(hayami.m_arrQuickTable);
        else
            pRule->m_dwQuickTable = 0;
    } else {
        CCalcDetail detail(this);
        detail.m_strFuncName = pRule->m_strFuncName;
        detail.m_strDescription = pRule->m_strDescription;
        detail.m_strSource = pRule->m_strSource;
        const INT_PTR nResult = detail.DoModal();
        if (nResult != IDOK && nResult != IDC_CALC_TO_HAYAMI)
            return;
        pRule->m_strFuncName = detail.m_strFuncName;
        pRule->m_strDescription = detail.m_strDescription;
        pRule->m_strSource = detail.m_strSource;
        if (nResult == IDC_CALC_TO_HAYAMI) {
            pRule->m_dwQuickTable = 1;
            pRule->m_arrQuickTable.Copy(detail.m_arrQuickTable);
        }
    }
    m_bModified = TRUE;
    FillGrid();
    const CString strFault = NameFault(pRule->m_strFuncName, nIndex);
    if (!strFault.IsEmpty())
        AfxMessageBox(strFault, MB_OK | MB_ICONEXCLAMATION);
}

void CViewCalc::OnDblClickGrid(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    OnEdit();
}

void CViewCalc::OnAdd() {
    CCalcDetail detail(this);
    const INT_PTR nResult = detail.DoModal();
    if (nResult != IDOK && nResult != IDC_CALC_TO_HAYAMI)
        return;
    // The new rule is not in the store yet, so -1 excludes nothing; checked after Add, the name
    // would meet itself and be reported as a duplicate.
    const CString strFault = NameFault(detail.m_strFuncName, -1);
    CCalcRule* pRule = new CCalcRule;
    pRule->m_strFuncName = detail.m_strFuncName;
    pRule->m_strDescription = detail.m_strDescription;
    pRule->m_strSource = detail.m_strSource;
    // A new formula turned into a table before its first save is kept as that table.
    if (nResult == IDC_CALC_TO_HAYAMI) {
        pRule->m_dwQuickTable = 1;
        pRule->m_arrQuickTable.Copy(detail.m_arrQuickTable);
    }
    Store().m_arrRules.Add(pRule);
    m_bModified = TRUE;
    FillGrid();
    if (!strFault.IsEmpty())
        AfxMessageBox(strFault, MB_OK | MB_ICONEXCLAMATION);
}

void CViewCalc::OnDelete() {
    const int nIndex = ClickedRule();
    if (nIndex < 0)
        return;
    CCalcData& store = Store();
    CString strAsk;
    strAsk.Format("%sを削除しても宜しいですか？",
                  static_cast<LPCSTR>(store.m_arrRules[nIndex]->m_strFuncName));
    if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The array holds bare pointers, so the rule is freed before its slot goes; after RemoveAt the
    // same index would name the next rule.
    delete store.m_arrRules[nIndex];
    store.m_arrRules.RemoveAt(nIndex);
    m_bModified = TRUE;
    // The row clicked is gone: a second 削除 must not take the formula that moved up.
    m_grid.m_nMouseRow = 0;
    FillGrid();
}

void CViewCalc::OnImportFile() {
    CFileDialog dlg(TRUE, nullptr, "*.cal", OFN_EXPLORER, "計算式ファイル|*.cal||", this);
    const CString strFolder = Agency().m_strOtherDir;
    dlg.m_ofn.lpstrInitialDir = strFolder;
    if (dlg.DoModal() != IDOK)
        return;
    CAgency& agency = Agency();
    if (!InstallCalcFile(Store(), agency.m_dwModified, dlg.GetPathName(), 0, 0, FALSE))
        return;
    FillGrid();
    if (agency.m_dwModified & kCalcDataModified)
        SaveStore();
}

BOOL CViewCalc::SaveStore() {
    if (!Store().Save())
        return FALSE;
    // Both marks are dropped only after a successful Save, and the other bits of m_dwModified keep
    // their state.
    Agency().m_dwModified &= ~kCalcDataModified;
    m_bModified = FALSE;
    return TRUE;
}

void CViewCalc::OnOK() {
    // A store that could not be written keeps the dialog open: 閉じる tries again, and the
    // close box leaves with the changes still in memory.
    if (m_bModified && !SaveStore())
        return;
    EndDialog(IDOK);
}

// ---- the download from the maker's server ------------------------------------------------

namespace {

// "?A=<customer number>", nothing after "=" for an agency without one.
CString CustomerQuery() {
    CString s("?A=");
    const int nCustomer = Agency().m_env.m_nCustomerNo;
    if (nCustomer != 0)
        s.AppendFormat("%d", nCustomer);
    return s;
}

CString NumberOrEmpty(int n) {
    CString s;
    if (n != 0)
        s.Format("%d", n);
    return s;
}

void DeleteOffers(CTypedPtrArray<CObArray, CKouhoCalc*>& arrOffers) {
    for (INT_PTR i = 0; i < arrOffers.GetSize(); ++i)
        delete arrOffers[i];
    arrOffers.RemoveAll();
}

} // namespace

void CViewCalc::ShowNotice() {
    if (m_pNotice)
        return;
    m_pNotice = new CConnectServer(this);
    // When the notice cannot be created the transfer still runs, but with no way to stop it, and
    // the dialog stays enabled.
    if (!m_pNotice->Create(IDD_CONNECT_SERVER, this)) {
        delete m_pNotice;
        m_pNotice = nullptr;
        return;
    }
    // The screen breathes during the transfer for the notice's "中止": the library itself
    // must take no click meanwhile (a second download, 閉じる under a running one).
    EnableWindow(FALSE);
    m_pNotice->ShowWindow(SW_SHOW);
    m_pNotice->UpdateWindow();
}

void CViewCalc::CloseNotice() {
    // The dialog is enabled before the notice goes, because Windows would otherwise pass
    // activation to some other window. The member is cleared before DestroyWindow so that the
    // callback from TransferOptions cannot reach a deleted notice.
    EnableWindow(TRUE);
    if (m_pNotice) {
        CConnectServer* pNotice = m_pNotice;
        m_pNotice = nullptr;
        pNotice->DestroyWindow(); // the notice deletes itself
    }
}

CHttpOptions CViewCalc::TransferOptions() const {
    CHttpOptions options = ProgramHttpOptions();
    const CViewCalc* pThis = this;
    // The callback keeps a bare pointer to this dialog, so the options must not outlive it. It
    // pumps the screen first, which lets a click on "中止" arrive, and then reads m_pNotice afresh;
    // with no notice it answers TRUE.
    options.pfnContinue = [pThis]() -> BOOL {
        AfxPumpScreen();
        return !(pThis->m_pNotice && pThis->m_pNotice->IsStopped());
    };
    return options;
}

// Appends one offer per line of the downloaded list. The caller owns the offers and frees them
// with DeleteOffers.
BOOL CViewCalc::FetchOffers(CTypedPtrArray<CObArray, CKouhoCalc*>& arrOffers) {
    CString strUrl, strError;
    if (!MakeServerUrl(serverMakerWeb, "/tavelin_kv/calc.php" + CustomerQuery(), strUrl,
                       strError)) {
        AfxMessageBox(strError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CString strList = Agency().m_strOtherDir;
    // In "C:\data" the last backslash is at 2 and the length less one is 6, so one is added;
    // "C:\data\" has it at 7 with length 8 and stays as it is.
    if (strList.IsEmpty() || strList.ReverseFind('\\') != strList.GetLength() - 1)
        strList += "\\";
    strList += "calc.csv";
    ShowNotice();
    CHttpError error;
    // WinINet may hold an earlier copy under this address; dropping it keeps an outdated list from
    // being served from the cache.
    DeleteUrlCacheEntry(strUrl);
    const BOOL bGot = AfxHttpDownload(strUrl, strList, &error, TransferOptions());
    CloseNotice();
    if (!bGot) {
        if (!error.m_bCancelled)
            AfxMessageBox("情報の取得に失敗しました。\n" + error.GetMessage(),
                          MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CCsvFile csv;
    if (!csv.Open(strList, CFile::modeRead | CFile::shareDenyWrite)) {
        AfxMessageBox("情報が正しく読めませんでした。", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    while (csv.ReadLine()) {
        CKouhoCalc* pOffer = new CKouhoCalc;
        pOffer->ReadFields(csv);
        arrOffers.Add(pOffer);
    }
    return TRUE;
}

// The result tells OnDownload whether to go on to the next offer, rbInstalled whether this one
// reached the store. The two can differ: a file that InstallCalcFile turns down gives TRUE with
// rbInstalled FALSE, and a failed report gives FALSE with rbInstalled TRUE.
BOOL CViewCalc::InstallOffer(const CKouhoCalc& offer, BOOL& rbInstalled) {
    rbInstalled = FALSE;
    CString strPath;
    if (!MakeCalcDownloadPath(Agency().m_strOtherDir, offer.m_strFile, strPath))
        return FALSE;
    CString strUrl, strError;
    if (!MakeServerUrl(serverMakerWeb, "/tavelin_kv/" + offer.m_strFile + CustomerQuery(), strUrl,
                       strError)) {
        AfxMessageBox(strError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CHttpError error;
    DeleteUrlCacheEntry(strUrl);
    if (!AfxHttpDownload(strUrl, strPath, &error, TransferOptions())) {
        if (!error.m_bCancelled)
            AfxMessageBox("ダウンロードに失敗しました\n" + error.GetMessage(),
                          MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Only a formula that went into the store is reported to the server as installed.
    if (!InstallCalcFile(Store(), Agency().m_dwModified, strPath,
                         static_cast<DWORD>(offer.m_nDocId), static_cast<DWORD>(offer.m_nPrice),
                         TRUE))
        return TRUE;
    rbInstalled = TRUE;
    CHttpPostRequest report;
    report.m_bRawReply = 1;
    report.m_options = TransferOptions();
    report.SetServerUrl(serverMakerWeb, "/tavelin_kv/download_calc.php");
    report.AddParam("A", NumberOrEmpty(Agency().m_env.m_nCustomerNo));
    report.AddParam("DocID", NumberOrEmpty(offer.m_nDocId));
    if (!report.Send()) {
        // A stop by the user needs no message. Otherwise a status such as 404 is shown by its
        // number, while 0 or 200 shows the text in m_strResult.
        if (m_pNotice && m_pNotice->IsStopped())
            return FALSE;
        CString strMessage;
        if (report.m_nStatus != 0 && report.m_nStatus != 200)
            strMessage.Format("サーバーと通信ができません(%d)", report.m_nStatus);
        else
            strMessage = report.m_strResult;
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Even after a report that went through, a text in the reply is shown and ends the run; only
    // an empty reply leads on to the next offer.
    if (!report.m_strResult.IsEmpty()) {
        AfxMessageBox(report.m_strResult, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    return TRUE;
}

void CViewCalc::OnDownload() {
    CTypedPtrArray<CObArray, CKouhoCalc*> arrOffers;
    if (!FetchOffers(arrOffers)) {
        DeleteOffers(arrOffers);
        return;
    }
    CDownloadCalcKv dlg(this);
    // Append copies the pointers only, so arrOffers stays the owner, and its offers must live
    // until the last InstallOffer is done.
    dlg.m_arrKouho.Append(arrOffers);
    dlg.m_nKind = 0;
    dlg.m_strPref = GetPrefectureOfAddress(Agency().m_env.m_strAddress);
    if (dlg.DoModal() != IDOK || dlg.m_nSelected <= 0) {
        DeleteOffers(arrOffers);
        return;
    }
    ShowNotice();
    BOOL bAll = TRUE, bAny = FALSE;
    for (int i = 0; i < dlg.m_nSelected && bAll; ++i) {
        BOOL bInstalled = FALSE;
        // m_arrSelected holds indexes into the offers: picks 4 and 1 install arrOffers[4] and then
        // arrOffers[1]. The first FALSE ends the loop, while bAny remembers whether something was
        // installed by then.
        bAll = InstallOffer(*arrOffers[dlg.m_arrSelected[i]], bInstalled);
        bAny = bAny || bInstalled;
    }
    CloseNotice();
    DeleteOffers(arrOffers);
    // The list shows what the store holds even when a later step failed.
    FillGrid();
    if (!bAll) {
        // What was installed before the failure is kept in memory and written on 閉じる.
        if (bAny)
            m_bModified = TRUE;
        return;
    }
    if (Agency().m_dwModified & kCalcDataModified)
        SaveStore();
}
