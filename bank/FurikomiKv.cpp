/*
 * Shows the queued transfer requests of the selected banks and turns them into a transfer file or
 * documents. The shared request list holds the state: FillList rereads it, has the builder choose
 * requests by bank, and maps grid rows to list indexes. BuildTransferFile works from those chosen
 * bits, so a FillList must have run before it, and another follows because the build may have
 * cleared some. The bank arrays run in parallel and are filled before the first FillList. After an
 * output or an edit the list is saved, so that the written bits outlast the dialog.
 */
#include "bank/FurikomiKv.h"

#include <cstdlib>

#include "bank/FurikomiDetail.h"
#include "bank/SelectBank.h"
#include "bank/TransferFileBuilder.h"
#include "model/Account.h"
#include "model/Agency.h"
#include "model/FurikomiList.h"
#include "model/Money.h"
#include "model/OwnerList.h"
#include "model/TextFile.h"
#include "platform/core/MessageBox.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WinApp.h"
#include "resources/tavelin/remit_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CFurikomiKv, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CFurikomiKv, "tavelin")

BEGIN_MESSAGE_MAP(CFurikomiKv, CDialog)
ON_BN_CLICKED(IDC_FKV_DATE_CHOICE, OnDateChoice)
ON_BN_CLICKED(IDC_FKV_SELECT_BANKS, OnSelectBanks)
ON_BN_CLICKED(IDC_FKV_OUTPUT, OnOutputFile)
ON_BN_CLICKED(IDC_FKV_DOCUMENTS, OnMakeDocuments)
ON_NOTIFY(NM_DBLCLK, IDC_FKV_GRID, OnEditRequest)
END_MESSAGE_MAP()

namespace {

// kColumns, kAlign and the cells array in FillList follow the same column order and must change
// together with this count.
const int kCols = 8;
const CFlxColumn kColumns[kCols] = {{600, "ID"},          {2000, "オーナー名"}, {1800, "銀行"},
                                    {1800, "支店"},       {800, "種別"},        {1600, "口座番号"},
                                    {2200, "口座名義人"}, {1200, "振込金額"}};
const BYTE kAlign[kCols] = {7, 1, 1, 1, 1, 4, 1, 7};

CAgency& Agency() {
    return *GetAgency();
}

CFurikomiList& List() {
    return Agency().GetFurikomiList();
}

} // namespace

CFurikomiKv::CFurikomiKv(CWnd* pParent) : CDialog(IDD_FURIKOMI_KV, pParent) {}

void CFurikomiKv::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FKV_ACCOUNT, m_account);
    DDX_Control(pDX, IDC_FKV_GRID, m_grid);
    DDX_Text(pDX, IDC_FKV_DATE, m_strDate);
    DDX_Text(pDX, IDC_FKV_BANKS, m_strBanks);
}

BOOL CFurikomiKv::OnInitDialog() {
    CDialog::OnInitDialog();
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpDate))
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(IDC_FKV_DATE_CHOICE)))
            pButton->SetBitmap(static_cast<HBITMAP>(m_bmpDate.GetSafeHandle()));
    // The caller hands a document maker over only when the documents' values are built.
    GetDlgItem(IDC_FKV_DOCUMENTS)->EnableWindow(m_makeDocuments ? TRUE : FALSE);

    const CAgency& agency = Agency();
    m_grid.SetRedraw(FALSE);
    m_grid.SetRowHeight(agency.m_nGridPoint > 0 ? agency.m_nGridPoint : 12);
    m_grid.SetCols(kCols);
    m_grid.SetRows(1);
    m_grid.ValidateCells();
    m_grid.m_nSelMode = 1;
    m_grid.SetBkColor(RGB(128, 128, 128));
    m_grid.SetHeaderColumns(kColumns, kCols);
    m_grid.SetRedraw(TRUE);

    List().ReloadIfChanged();
    CollectBanks();
    ShowBanks();
    FillList();

    m_account.ResetContent();
    // BuildTransferFile uses the combo box's selected index directly as an index into
    // m_arrAccounts, so the lines must stay in array order. A sorting combo box would make the
    // file draw on a different account from the one shown.
    for (INT_PTR i = 0; i < agency.m_env.m_arrAccounts.GetSize(); ++i) {
        const CAccount& a = *agency.m_env.m_arrAccounts[i];
        CString strLine;
        strLine.Format("%s %s %s", static_cast<LPCSTR>(a.m_strBankName),
                       static_cast<LPCSTR>(a.m_strBranchName),
                       static_cast<LPCSTR>(a.m_strAccountNo));
        m_account.AddString(strLine);
    }
    return TRUE;
}

BOOL CFurikomiKv::DestroyWindow() {
    m_bmpDate.DeleteObject();
    return CDialog::DestroyWindow();
}

void CFurikomiKv::CollectBanks() {
    const CFurikomiList& list = List();
    for (INT_PTR i = 0; i < list.m_arrData.GetSize(); ++i) {
        const CFurikomiData& request = *list.m_arrData[i];
        // Banks are told apart by number, not by text: "0005" and "5" are both 5, and the first
        // request seen gives the bank its name.
        const UINT nCode = static_cast<UINT>(std::atol(request.m_strBankCode));
        bool bSeen = false;
        for (INT_PTR k = 0; k < m_arrBankCodes.GetSize() && !bSeen; ++k)
            bSeen = m_arrBankCodes[k] == nCode;
        if (bSeen)
            continue;
        // The three arrays grow together so that one index serves them all. When this runs again
        // after an edit, banks already known keep the user's selection and only a new one is
        // added, selected.
        m_arrBankCodes.Add(nCode);
        m_arrBankNames.Add(request.m_strBankName);
        m_arrBankSelected.Add(1);
    }
}

void CFurikomiKv::ShowBanks() {
    m_strBanks.Empty();
    for (INT_PTR i = 0; i < m_arrBankNames.GetSize(); ++i) {
        if (i >= m_arrBankSelected.GetSize() || !m_arrBankSelected[i])
            continue;
        if (!m_strBanks.IsEmpty())
            m_strBanks += ";";
        m_strBanks += m_arrBankNames[i];
    }
    // Sets this one control instead of calling UpdateData(FALSE), which would also put the old
    // m_strDate over a date typed but not yet read.
    SetDlgItemText(IDC_FKV_BANKS, m_strBanks);
}

void CFurikomiKv::FillList() {
    BeginWaitCursor();
    m_grid.SetRedraw(FALSE);
    CFurikomiList& list = List();
    // A reload may replace all the records, so no reference into the list may be kept across a
    // call of FillList.
    list.ReloadIfChanged();
    CTransferFileBuilder(list).ChooseBanks(m_arrBankCodes, m_arrBankSelected);
    m_arrRowMap.RemoveAll();
    // Row 0 is the header, so it gets a filler entry and a grid row can index the map directly.
    // With requests 0, 2 and 5 chosen the map is {0, 0, 2, 5}: four grid rows, of which row 3
    // shows request 5.
    m_arrRowMap.Add(0);
    for (INT_PTR i = 0; i < list.m_arrData.GetSize(); ++i)
        if (list.m_arrData[i]->m_nState & CFurikomiData::stateChosen)
            m_arrRowMap.Add(static_cast<UINT>(i));
    m_grid.SetRows(1);
    m_grid.SetRows(static_cast<int>(m_arrRowMap.GetSize()));
    for (INT_PTR r = 1; r < m_arrRowMap.GetSize(); ++r) {
        const CFurikomiData& request = *list.m_arrData[m_arrRowMap[r]];
        CString strId;
        strId.Format("%d", request.m_nOwnerId);
        const CString cells[kCols] = {strId,
                                      request.m_strOwnerName,
                                      request.m_strBankName,
                                      request.m_strBranchName,
                                      request.m_strAccountType,
                                      request.m_strAccountNo,
                                      request.m_strHolderKana,
                                      FormatMoney(request.m_nAmount)};
        const COLORREF crBack = (request.m_nState & CFurikomiData::stateWritten)
                                    ? RGB(192, 192, 192)
                                    : RGB(255, 255, 255);
        m_grid.m_nRow = static_cast<int>(r);
        for (int c = 0; c < kCols; ++c) {
            m_grid.m_nCol = c;
            CFlxCellItem* pCell = m_grid.GetCell();
            pCell->m_crBack = crBack;
            pCell->m_nAlign = kAlign[c];
            m_grid.SetText(cells[c]);
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
    EndWaitCursor();
}

void CFurikomiKv::OnDateChoice() {
    RunDateChoice(this, m_strDate);
}

void CFurikomiKv::OnSelectBanks() {
    CSelectBank dlg(this);
    // The dialog works on copies, so Cancel changes nothing. Only the flags come back, and they
    // must keep the order of the codes and names.
    dlg.m_arrNames.Copy(m_arrBankNames);
    dlg.m_arrValues.Copy(m_arrBankCodes);
    dlg.m_arrSelected.Copy(m_arrBankSelected);
    if (dlg.DoModal() != IDOK)
        return;
    m_arrBankSelected.Copy(dlg.m_arrSelected);
    ShowBanks();
    FillList();
}

BOOL CFurikomiKv::BuildTransferFile(CTransferFileBuilder& builder, CFbFile& file, BOOL bForFile,
                                    BOOL bWithWritten) {
    UpdateData(TRUE);
    const CAgency& agency = Agency();
    const int nSel = m_account.GetCurSel();
    // GetCurSel gives -1 while no account is selected; the builder then gets a null account.
    const CAccount* pAccount = nSel >= 0 && nSel < agency.m_env.m_arrAccounts.GetSize()
                                   ? agency.m_env.m_arrAccounts[nSel]
                                   : nullptr;
    CFurikomiList& list = List();
    // Written requests are left out by taking away their chosen bit in the shared list itself, not
    // in a copy. The bit stays off after a failed build too, so both callers run FillList
    // afterwards whatever the result.
    if (!bWithWritten)
        for (INT_PTR i = 0; i < list.m_arrData.GetSize(); ++i)
            if (list.m_arrData[i]->m_nState & CFurikomiData::stateWritten)
                list.m_arrData[i]->m_nState &= ~CFurikomiData::stateChosen;
    const BOOL bBuilt = builder.Build(file, bForFile, pAccount, m_strDate);
    if (!bBuilt) {
        AfxMessageBox(builder.m_strError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    for (INT_PTR i = 0; i < builder.m_arrMessages.GetSize(); ++i)
        AfxMessageBox(builder.m_arrMessages[i], MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}

// The transfer request documents are made from the file as it would be built now; the
// requests are not marked written.
void CFurikomiKv::OnMakeDocuments() {
    CTransferFileBuilder builder(List());
    CFbFile file;
    // The last argument leaves written requests in without asking the user.
    const BOOL bBuilt = BuildTransferFile(builder, file, FALSE, TRUE);
    FillList();
    if (bBuilt && m_makeDocuments)
        m_makeDocuments(file);
}

void CFurikomiKv::OnOutputFile() {
    CFurikomiList& list = List();
    // Brings the list and the chosen bits up to date before the count below, which covers only
    // requests of the selected banks.
    FillList();
    int nWritten = 0;
    for (INT_PTR i = 0; i < list.m_arrData.GetSize(); ++i) {
        const BYTE nState = list.m_arrData[i]->m_nState;
        if ((nState & CFurikomiData::stateChosen) && (nState & CFurikomiData::stateWritten))
            ++nWritten;
    }
    // A request already in a file may have been sent to the bank: written again only when
    // the user says so, or the owner is paid twice.
    BOOL bWithWritten = FALSE;
    if (nWritten > 0) {
        CString strAsk;
        strAsk.Format(
            "ファイルに出力済みの振込依頼が%d件あります。\nこれらも，もう一度出力しますか？",
            nWritten);
        // No is the default button. With five requests listed and two of them written, No leaves
        // three for the file and Yes leaves all five.
        bWithWritten = AfxMessageBox(strAsk, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    }
    CTransferFileBuilder builder(list);
    CFbFile file;
    const BOOL bBuilt = BuildTransferFile(builder, file, TRUE, bWithWritten);
    FillList();
    if (!bBuilt)
        return;
    // A build can succeed with no records; returning here means no file name is asked for and no
    // file is written.
    if (file.m_arrRecords.GetSize() == 0) {
        AfxMessageBox("ファイルに出力する振込依頼がありません", MB_OK);
        return;
    }
    CWinApp* pProgram = AfxGetApp();
    const CString strFolder = pProgram ? pProgram->GetProfileString("env", "FB_DIR", "C:") : "C:";
    CFileDialog dlg(FALSE, "TXT", CTransferFileBuilder::GetPresetFileName(file),
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER,
                    "ﾃｷｽﾄ ﾌｧｲﾙ(*.txt)|*.txt|ﾃﾞｰﾀﾌｧｲﾙ(*.dat)|*.dat|全てのﾌｧｲﾙ(*.*)|*.*||", this);
    // The structure holds only a pointer to the text, so strFolder must live until DoModal
    // returns.
    dlg.m_ofn.lpstrInitialDir = strFolder;
    if (dlg.DoModal() != IDOK)
        return;
    const CString strPath = dlg.GetPathName();
    // The list is saved whatever this returns, so a written bit set before a failure is kept as
    // well; only the folder waits for success.
    const BOOL bWritten = builder.WriteFile(file, strPath);
    // The written bits are kept in the list file at once: they are what stops a second
    // transfer, here and on every other PC.
    list.Save();
    if (bWritten) {
        CAgency& agency = Agency();
        agency.m_strFbDir = GetFolderOfPath(strPath);
        if (pProgram)
            pProgram->WriteProfileString("env", "FB_DIR", agency.m_strFbDir);
    }
    FillList();
}

void CFurikomiKv::OnEditRequest(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    const int nRow = m_grid.m_nMouseRow;
    if (nRow < 1 || nRow >= m_arrRowMap.GetSize())
        return;
    CFurikomiList& list = List();
    const INT_PTR nIndex = static_cast<INT_PTR>(m_arrRowMap[nRow]);
    if (nIndex >= list.m_arrData.GetSize())
        return;
    // This reference is held while the dialog is open and up to Save, so nothing in between may
    // reload the transfer list. The detail dialog loads only the owner list.
    CFurikomiData& request = *list.m_arrData[nIndex];
    CAgency& agency = Agency();
    agency.GetOwnerList().Load();
    CFurikomiDetail dlg(this);
    // Owner 0 is shown as an empty field, and atoi turns an empty field back into 0 below.
    if (request.m_nOwnerId != 0)
        dlg.m_strOwnerNo.Format("%d", request.m_nOwnerId);
    const COwner* pOwner = agency.GetOwnerList().FindByNumber(request.m_nOwnerId);
    dlg.m_strOwnerName = pOwner ? pOwner->m_strName : CString("不明");
    dlg.m_strBankCode = request.m_strBankCode;
    dlg.m_strBankName = request.m_strBankName;
    dlg.m_strBankKana = request.m_strBankKana;
    dlg.m_strBranchCode = request.m_strBranchCode;
    dlg.m_strBranchName = request.m_strBranchName;
    dlg.m_strBranchKana = request.m_strBranchKana;
    dlg.m_strAccountType = request.m_strAccountType;
    dlg.m_strAccountNo = request.m_strAccountNo;
    dlg.m_strHolderKana = request.m_strHolderKana;
    dlg.m_strAmount = FormatMoney(request.m_nAmount);
    dlg.m_bWritten = (request.m_nState & CFurikomiData::stateWritten) != 0;
    if (dlg.DoModal() != IDOK)
        return;
    request.m_nAmount = ParseAmountText(dlg.m_strAmount);
    request.m_nOwnerId = std::atoi(dlg.m_strOwnerNo);
    request.m_strBankCode = dlg.m_strBankCode;
    request.m_strBankName = dlg.m_strBankName;
    request.m_strBankKana = dlg.m_strBankKana;
    request.m_strBranchCode = dlg.m_strBranchCode;
    request.m_strBranchName = dlg.m_strBranchName;
    request.m_strBranchKana = dlg.m_strBranchKana;
    request.m_strAccountType = dlg.m_strAccountType;
    request.m_strAccountNo = dlg.m_strAccountNo;
    request.m_strHolderKana = dlg.m_strHolderKana;
    // A typed "007" gives m_nOwnerId 7, while m_strOwnerCode keeps the text as typed.
    request.m_strOwnerCode = dlg.m_strOwnerNo;
    // Clearing the mark by hand lets the next output take the request without asking; the other
    // bits of m_nState stay as they are.
    if (dlg.m_bWritten)
        request.m_nState |= CFurikomiData::stateWritten;
    else
        request.m_nState &= ~CFurikomiData::stateWritten;
    // Saved before FillList, whose reload would drop the edit if the file on disk had changed
    // meanwhile.
    list.Save();
    CollectBanks();
    ShowBanks();
    FillList();
}
