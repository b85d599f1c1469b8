/*
 * Shows the records of a direct-debit file in a grid and saves them, prints them or makes
 * documents from them. FillList rebuilds the grid, the count and the total from m_pFbFile and the
 * radio choice, while PrintTo works the other way and reads its rows back from the grid. Saving
 * and word output first check the edited date and put it into the file's header. The helpers in
 * DebitDialogs tie a record to a tenant by bank number and customer number, so that messages and
 * the printed list can name the room. Both m_pFbFile and m_pStore start as null and the code
 * allows for either staying so.
 */
#include "app/PullDownDetail.h"

#include <cstdlib>
#include <vector>

#include "app/KeshikomiDlg.h"
#include "app/TavelinApp.h"
#include "bank/BankNames.h"
#include "bank/FbFile.h"
#include "bank/ListPrint.h"
#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/TextFile.h"
#include "platform/core/MessageBox.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"
#include "print/PageSetupPrinter.h"
#include "resources/tavelin/debit_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CPullDownDetail, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CPullDownDetail, "tavelin", FLXGRID_CMD_RCLICK)

BEGIN_MESSAGE_MAP(CPullDownDetail, CDialog)
ON_BN_CLICKED(IDC_PULL_SAVE, OnSaveFile)
ON_BN_CLICKED(IDC_PULL_ALL, OnTargetChanged)
ON_BN_CLICKED(IDC_PULL_NEW_ONLY, OnTargetChanged)
ON_BN_CLICKED(IDC_PULL_DOCUMENTS, OnDocuments)
ON_BN_CLICKED(IDC_PULL_DATE_BUTTON, OnDateButton)
ON_COMMAND(ID_PULL_WORD_OUTPUT, OnWordOutput)
ON_COMMAND(ID_PULL_PRINT_DIRECT, PrintList)
END_MESSAGE_MAP()

namespace {

// The column order is shared by three places: these headings, the cells array in FillList, and
// PrintTo, which takes the bank number from column 0, the amount from 7 and the customer number
// from 8. Change them together.
const int kCols = 9;
const CFlxColumn kColumns[kCols] = {{1005, "銀行番号"}, {1005, "銀行名"},     {1005, "支店番号"},
                                    {1005, "支店名"},   {1005, "預金種別"},   {1155, "口座番号"},
                                    {1245, "預金者名"}, {1155, "金額（円）"}, {1410, "顧客番号"}};
const BYTE kCentre = 4, kRight = 7;
const COLORREF kWritten = RGB(192, 192, 192);
const COLORREF kWhite = RGB(255, 255, 255);

// Gives null when the application object is of another class, so callers test the result before
// using it.
CTavelinApp* App() {
    return dynamic_cast<CTavelinApp*>(AfxGetApp());
}

} // namespace

// ---- shared by the two windows ---------------------------------------------------------------

namespace DebitDialogs {

// Callers pass a copy of the header's date and store it back only on TRUE, so a text that cannot
// be read leaves the file's date as it was. The message has already been shown when this returns
// FALSE.
BOOL ReadDate(const CString& strText, CDate& date) {
    if (ReadWholeDate(strText, date))
        return TRUE;
    AfxMessageBox("日付の指定が不正です", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// Reads the profile rather than m_strFbDir; the default folder serves until RememberFolder has
// stored one.
CString StartFolder() {
    const CString strFolder = AfxGetApp()->GetProfileString("env", "FB_DIR", "");
    return strFolder.IsEmpty() ? CKeshikomiDlg::DefaultFolder() : strFolder;
}

// Keeps the folder in two places, the running application's m_strFbDir and the profile entry that
// StartFolder reads, so both must be written together.
void RememberFolder(LPCSTR lpszPath) {
    const CString strFolder = GetFolderOfPath(lpszPath);
    if (CTavelinApp* pApp = App())
        pApp->m_strFbDir = strFolder;
    AfxGetApp()->WriteProfileString("env", "FB_DIR", strFolder);
}

// Returns an empty string when the dialog is cancelled, which callers take as the sign to stop. An
// existing file is confirmed by the dialog itself through OFN_OVERWRITEPROMPT.
CString ChooseFileToWrite(CWnd* pOwner, LPCSTR lpszName, LPCSTR lpszFilter) {
    CFileDialog dlg(FALSE, "TXT", lpszName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER,
                    lpszFilter, pOwner);
    // lpstrInitialDir holds only a pointer into this string, so it has to be a named variable that
    // lives until DoModal has returned.
    const CString strFolder = StartFolder();
    dlg.m_ofn.lpstrInitialDir = strFolder;
    return dlg.DoModal() == IDOK ? dlg.GetPathName() : CString();
}

// The printer DC belongs to this function once it is handed over and is deleted after drawing.
// With no DC, draw is not called at all; the result of draw is not passed on.
void PrintOnChosenPrinter(CWnd* pOwner, const std::function<BOOL(CDC*)>& draw) {
    if (CPrinterDC* pDC = GetPageSetupPrinterDC(pOwner)) {
        draw(pDC);
        delete pDC;
    }
}

// Files the tenants under bank number and customer number, both without leading zeros: bank "0005"
// with customer "00123" becomes "5/123". The index keeps plain pointers to the store's tenants, so
// it must not outlive them; its users here build one for each task. A null store gives an empty
// index.
CTenancyIndex::CTenancyIndex(const CBuildingStore* pStore) {
    for (INT_PTR b = 0; pStore && b < pStore->m_arrBuildings.GetSize(); ++b) {
        const CBuilding* pBuilding = pStore->m_arrBuildings[b];
        for (INT_PTR t = 0; pBuilding && t < pBuilding->m_arrTenants.GetSize(); ++t) {
            CCust* pCust = pBuilding->m_arrTenants[t];
            if (!pCust)
                continue;
            CString strNumber = pCust->m_account.m_strCustomerNo;
            strNumber.TrimLeft('0');
            // Numbers that differ only in leading zeros, such as "123" and "0123", share a key,
            // hence a list of tenants under each key for Find to choose from.
            m_byNumber[std::to_string(std::atoll(pCust->m_account.m_strBankCode)) + "/" +
                       std::string(strNumber)]
                .push_back(pCust);
        }
    }
}

CCust* CTenancyIndex::Find(long long nBank, const CString& strCustomerNo) const {
    // A customer number of zeros, or one that is empty or does not begin with a number, identifies
    // nobody. Without this test, it could match a tenant whose own number is blank.
    if (std::atoll(strCustomerNo) == 0)
        return nullptr;
    CString strKey = strCustomerNo;
    strKey.TrimLeft('0');
    const auto it = m_byNumber.find(std::to_string(nBank) + "/" + std::string(strKey));
    if (it == m_byNumber.end())
        return nullptr;
    const int nWidth = strCustomerNo.GetLength();
    for (CCust* pCust : it->second) {
        // Padded to the record's width it must be the record's text exactly.
        CString strNumber = pCust->m_account.m_strCustomerNo;
        // For the record text "0000000123" the width is 10, so a stored "123" gets seven zeros in
        // front and matches. A stored number longer than the width is left alone and cannot match.
        // The first tenant that fits is returned.
        if (strNumber.GetLength() < nWidth)
            strNumber = CString('0', nWidth - strNumber.GetLength()) + strNumber;
        if (strNumber == strCustomerNo)
            return pCust;
    }
    return nullptr;
}

// Finds the building by comparing pointers, so pCust must come from this same store. Without a
// store or tenant, the record's own name is used with a note that the room is unknown; a tenant
// found in no building gives just the tenant's name.
CString RoomLabel(const CBuildingStore* pStore, const CCust* pCust, LPCSTR lpszName) {
    if (!pStore || !pCust)
        return CString(lpszName) + "（部屋不明）";
    for (INT_PTR b = 0; b < pStore->m_arrBuildings.GetSize(); ++b) {
        const CBuilding* pBuilding = pStore->m_arrBuildings[b];
        for (INT_PTR t = 0; pBuilding && t < pBuilding->m_arrTenants.GetSize(); ++t)
            if (pBuilding->m_arrTenants[t] == pCust)
                return pBuilding->m_res.m_strBuildingName + " " + pCust->m_res.m_strRoomNo +
                       "号室 " + pCust->m_strName;
    }
    return pCust->m_strName;
}

// The company's part and the rooms' part can both appear in one message. The closing line says
// that no file was made, so call this only when the save is being given up.
void TellUnfitNames(const CStringArray& arrRooms, BOOL bHeader) {
    CString strText;
    if (bHeader)
        strText = "会社の口座の名義・銀行名・支店名（カナ）に銀行で使えない文字があります。\n"
                  "補助メニュー・会社情報で半角カナに直してください。\n";
    if (arrRooms.GetSize() > 0) {
        strText += "次の部屋の口座名義・銀行名・支店名（カナ）に銀行で使えない文字"
                   "（漢字など）があります。\n口座情報を半角カナに直してから、もう一度"
                   "引落データを作成してください。";
        for (INT_PTR i = 0; i < arrRooms.GetSize(); ++i)
            strText += "\n　" + arrRooms[i];
    }
    strText += "\nファイルは作成していません。";
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

void PlaceOf(const CBuildingStore* pStore, const CCust* pCust, CString& strBuilding,
             CString& strRoom) {
    // The fallback texts are set first, so both outputs are filled even when the store or tenant
    // is null or the search finds nothing.
    strBuilding = "不明";
    strRoom = "---";
    for (INT_PTR b = 0; pStore && pCust && b < pStore->m_arrBuildings.GetSize(); ++b) {
        const CBuilding* pBuilding = pStore->m_arrBuildings[b];
        for (INT_PTR t = 0; pBuilding && t < pBuilding->m_arrTenants.GetSize(); ++t)
            if (pBuilding->m_arrTenants[t] == pCust) {
                strBuilding = pBuilding->m_res.m_strBuildingName;
                strRoom = pCust->m_res.m_strRoomNo;
                return;
            }
    }
}

BOOL PrintDebitList(CDC* pDC, CListPrint& print) {
    CDate today;
    today.SetToday();
    print.m_strDocName = "口座振替";
    print.m_strDate = FormatDateText(today, FALSE);
    print.m_strTitle = "口座振替データ";
    LONGLONG nTotal = 0;
    // The total is read back from the printed texts, so it agrees with the rows on paper. The
    // caller must have filled m_rows and set m_nRightColumn to the amount's place, and every row
    // must reach that far.
    for (const std::vector<CString>& row : print.m_rows)
        nTotal += ParseAmountText(row[static_cast<size_t>(print.m_nRightColumn)]);
    CString strLine;
    strLine.Format("合計件数 %d 　合計金額 %s円", static_cast<int>(print.m_rows.size()),
                   FormatMoney(nTotal));
    print.m_arrTotalLines = {strLine};
    CWaitCursor wait;
    return print.Print(pDC);
}

// The popup only sends nWord or nPrint to pDialog as a command, so the dialog needs an ON_COMMAND
// entry for each. It opens at the lower left corner of the button, in screen coordinates.
void DocumentsMenu(CDialog* pDialog, UINT nButton, UINT nWord, UINT nPrint) {
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // The list goes to the printer of the page set-up dialog.
    menu.AppendMenu(MF_STRING | (DocValuesBuilt(docValuesCore | docValuesArrears) ? 0 : MF_GRAYED),
                    nWord, "ワープロ出力");
    menu.AppendMenu(MF_STRING, nPrint, "直接印刷");
    CRect rc;
    pDialog->GetDlgItem(nButton)->GetWindowRect(&rc);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, rc.left, rc.bottom, pDialog);
}

int MakeDebitDocuments(CBuildingStore* pStore) {
    auto* pApp = static_cast<CTavelinApp*>(AfxGetApp());
    if (!pApp)
        return 0;
    // The document date becomes today even if one of the checks below then ends the call with 0.
    pApp->m_dateDocument.SetToday();
    if (!pStore || pStore->m_arrBuildings.GetSize() < 1)
        return 0;
    CBuilding* pBuilding = pStore->m_arrBuildings[0];
    if (!pBuilding || pBuilding->m_arrRooms.GetSize() < 1)
        return 0;
    // The first building must have a room, but it may have no tenant; null is then passed on as
    // the tenant.
    CCust* pCust = pBuilding->m_arrTenants.GetSize() > 0 ? pBuilding->m_arrTenants[0] : nullptr;
    return pApp->GetReplaceDoc().GenerateForButton("一括/口座引落", "書類作成", "口座*.*",
                                                   pBuilding, pCust, FALSE, TRUE);
}

} // namespace DebitDialogs

// ---- the bank file ---------------------------------------------------------------------------

CPullDownDetail::CPullDownDetail(CWnd* pParent)
    : CDialog(IDD_PULLDOWN_DETAIL, pParent), m_bSaved(FALSE), m_pFbFile(nullptr), m_pStore(nullptr),
      m_nCount(0), m_nTarget(0) {}

void CPullDownDetail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PULL_LIST, m_list);
    DDX_Text(pDX, IDC_PULL_REQUESTER_CODE, m_strRequesterCode);
    DDX_Text(pDX, IDC_PULL_REQUESTER_NAME, m_strRequesterName);
    DDX_Text(pDX, IDC_PULL_DATE, m_strDate);
    DDX_Text(pDX, IDC_PULL_BANK_CODE, m_strBankCode);
    DDX_Text(pDX, IDC_PULL_BANK_NAME, m_strBankName);
    DDX_Text(pDX, IDC_PULL_BRANCH_CODE, m_strBranchCode);
    DDX_Text(pDX, IDC_PULL_BRANCH_NAME, m_strBranchName);
    DDX_Text(pDX, IDC_PULL_ACCOUNT_TYPE, m_strAccountType);
    DDX_Text(pDX, IDC_PULL_ACCOUNT_NUMBER, m_strAccountNumber);
    DDX_Text(pDX, IDC_PULL_COUNT, m_nCount);
    DDX_Text(pDX, IDC_PULL_TOTAL, m_strTotal);
    // 0 takes all records and 1 only those without m_bWritten; FillList and OnSaveFile both test
    // for 1.
    DDX_Radio(pDX, IDC_PULL_ALL, m_nTarget);
}

BOOL CPullDownDetail::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches m_list to its control, so it has to come
    // before the grid is set up.
    CDialog::OnInitDialog();
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpDate))
        static_cast<CButton*>(GetDlgItem(IDC_PULL_DATE_BUTTON))
            ->SetBitmap(static_cast<HBITMAP>(m_bmpDate.GetSafeHandle()));
    const CTavelinApp* pApp = App();
    m_list.SetRedraw(FALSE);
    m_list.SetCols(kCols);
    m_list.SetRows(1);
    m_list.ValidateCells();
    m_list.SetRowHeight(pApp && pApp->m_nGridPoint > 0 ? pApp->m_nGridPoint : 12);
    m_list.m_nSelMode = 1;
    m_list.SetBkColor(RGB(128, 128, 128));
    m_list.SetHeaderColumns(kColumns, kCols);
    m_list.SetRedraw(TRUE);
    FillList();
    if (m_pFbFile) {
        const CFbHeaderRecord& h = m_pFbFile->m_header;
        m_strRequesterCode = h.m_strRequesterCode;
        m_strRequesterName = h.m_strRequesterName;
        m_strBankCode = h.m_strBankCode;
        m_strBankName = h.m_strBankName;
        m_strBranchCode = h.m_strBranchCode;
        m_strBranchName = h.m_strBranchName;
        m_strAccountNumber = h.m_strAccountNumber;
        m_strAccountType = h.m_nAccountType == 1 ? "普通預金" : "当座預金";
        m_strDate = FormatDateText(h.m_date, FALSE);
    }
    // Comes after FillList and the header copy, so that one exchange shows the count, the total
    // and the header's texts together.
    UpdateData(FALSE);
    return TRUE;
}

BOOL CPullDownDetail::DestroyWindow() {
    m_bmpDate.DeleteObject();
    return CDialog::DestroyWindow();
}

void CPullDownDetail::FillList() {
    CWaitCursor wait;
    m_list.SetRedraw(FALSE);
    std::vector<const CFbDataRecord*> shown;
    for (INT_PTR i = 0; m_pFbFile && i < m_pFbFile->m_arrRecords.GetSize(); ++i) {
        const CFbDataRecord* p = m_pFbFile->m_arrRecords[i];
        if (m_nTarget == 1 && p->m_bWritten)
            continue;
        shown.push_back(p);
    }
    m_list.SetRows(1);
    // Row 0 holds the headings, so the record at index i goes to row i + 1.
    m_list.SetRows(static_cast<int>(shown.size()) + 1);
    LONGLONG nTotal = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        const CFbDataRecord& r = *shown[i];
        // cells keeps bare pointers, so the formatted amount needs a variable of its own; a
        // temporary would be gone before SetText reads it.
        CString strAmount = FormatMoney(r.m_nAmount);
        const LPCSTR cells[kCols] = {r.m_strBankCode,
                                     r.m_strBankName,
                                     r.m_strBranchCode,
                                     r.m_strBranchName,
                                     r.m_nAccountType == 1 ? "普通" : "当座",
                                     r.m_strAccountNumber,
                                     r.m_strName,
                                     strAmount,
                                     r.m_strCustomerCode2};
        m_list.m_nRow = static_cast<int>(i) + 1;
        for (int c = 0; c < kCols; ++c) {
            m_list.m_nCol = c;
            m_list.GetCell()->m_crBack = r.m_bWritten ? kWritten : kWhite;
            m_list.SetColAlignment(c == 7 ? kRight : kCentre);
            m_list.SetText(cells[c]);
        }
        nTotal += r.m_nAmount;
    }
    m_nCount = static_cast<int>(shown.size());
    m_strTotal = FormatMoney(nTotal);
    if (GetSafeHwnd()) {
        SetDlgItemInt(IDC_PULL_COUNT, m_nCount);
        SetDlgItemText(IDC_PULL_TOTAL, m_strTotal);
    }
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

void CPullDownDetail::OnTargetChanged() {
    // Brings the clicked radio button into m_nTarget, which FillList reads to choose the records.
    UpdateData(TRUE);
    FillList();
}

void CPullDownDetail::OnSaveFile() {
    if (!m_pFbFile)
        return;
    UpdateData(TRUE);
    CDate date = m_pFbFile->m_header.m_date;
    if (!DebitDialogs::ReadDate(m_strDate, date))
        return;
    // From here the header keeps the new date, even if the save stops at the name check or the
    // file dialog.
    m_pFbFile->m_header.m_date = date;

    // The bank refuses the whole file for one name it cannot take.
    BOOL bHeader = FALSE;
    // The result holds indexes into m_arrRecords, and bHeader tells of the company's own names.
    // Either one ends the save before a file name is asked for.
    const std::vector<int> unfit = FoldBankNames(*m_pFbFile, &bHeader);
    if (bHeader || !unfit.empty()) {
        const DebitDialogs::CTenancyIndex tenancies(m_pStore);
        CStringArray arrRooms;
        for (int i : unfit) {
            const CFbDataRecord& r = *m_pFbFile->m_arrRecords[i];
            arrRooms.Add(DebitDialogs::RoomLabel(
                m_pStore, tenancies.Find(std::atoll(r.m_strBankCode), r.m_strCustomerCode2),
                r.m_strName));
        }
        // Both paths refill the grid before the next window opens, so it shows the records as the
        // name check left them.
        FillList();
        DebitDialogs::TellUnfitNames(arrRooms, bHeader);
        return;
    }
    FillList();

    // Named after the debit date, as the transfer file is: the bank takes the day's file by
    // its name, and the clerk need not type one.
    CString strName;
    // A debit date of 5 March gives "03-05.TXT".
    strName.Format("%02d-%02d.TXT", date.GetMonth(), date.GetDay());
    const CString strPath = DebitDialogs::ChooseFileToWrite(
        this, strName, "ﾃｷｽﾄ ﾌｧｲﾙ(*.txt)|*.txt|ﾃﾞｰﾀﾌｧｲﾙ(*.dat)|*.dat|全てのﾌｧｲﾙ(*.*)|*.*||");
    // Cancelling or a failed write leaves m_bSaved and the remembered folder untouched. The second
    // argument limits the write in the same way as the radio choice limits the list.
    if (strPath.IsEmpty() || !m_pFbFile->Write(strPath, m_nTarget == 1))
        return;
    m_bSaved = TRUE;
    DebitDialogs::RememberFolder(strPath);
    // Reads m_bWritten afresh, so the grey rows and the filtered list follow the records as they
    // are after the write.
    FillList();
}

void CPullDownDetail::OnDocuments() {
    DebitDialogs::DocumentsMenu(this, IDC_PULL_DOCUMENTS, ID_PULL_WORD_OUTPUT,
                                ID_PULL_PRINT_DIRECT);
}

// The documents read the debit file through the document record, with the date as edited.
void CPullDownDetail::OnWordOutput() {
    if (!m_pFbFile)
        return;
    UpdateData(TRUE);
    CDate date = m_pFbFile->m_header.m_date;
    if (!DebitDialogs::ReadDate(m_strDate, date))
        return;
    m_pFbFile->m_header.m_date = date;
    DebitDialogs::MakeDebitDocuments(m_pStore);
}

// On the printer, paper and orientation chosen in the page set-up dialog.
void CPullDownDetail::PrintList() {
    DebitDialogs::PrintOnChosenPrinter(this, [this](CDC* pDC) { return PrintTo(pDC); });
}

// Prints the rows now in the grid, so the radio choice applies here too. The date is printed as
// typed, without the check that saving makes.
BOOL CPullDownDetail::PrintTo(CDC* pDC) {
    UpdateData(TRUE);
    CListPrint print;
    CString strLine;
    strLine.Format("取引銀行：%s(%s) 支店：%s(%s) 口座番号：%s %s", (LPCSTR)m_strBankName,
                   (LPCSTR)m_strBankCode, (LPCSTR)m_strBranchName, (LPCSTR)m_strBranchCode,
                   (LPCSTR)m_strAccountType, (LPCSTR)m_strAccountNumber);
    print.m_arrHeadLines.push_back(strLine);
    strLine.Format("契約者：%s(%s)", (LPCSTR)m_strRequesterName, (LPCSTR)m_strRequesterCode);
    print.m_arrHeadLines.push_back(strLine);
    print.m_arrHeadLines.push_back("振替日：" + m_strDate);
    print.m_arrHeadings = {"物件名　　　　　", "室番号",         "銀行名",
                           "支店名",           "預金種別",       "　口座番号　",
                           "預金者名　　",     "　金額（円）　", "　顧客番号　"};
    // Index 7 of the printed row is the amount: building and room come first, and the two code
    // columns 0 and 2 are left out. PrintDebitList also adds up this column.
    print.m_nRightColumn = 7;
    // The rows as the list shows them, names of bank and branch rather than their codes.
    const DebitDialogs::CTenancyIndex tenancies(m_pStore);
    for (int r = 1; r < m_list.m_nRows; ++r) {
        CString cells[kCols];
        m_list.m_nRow = r;
        for (int c = 0; c < kCols; ++c) {
            m_list.m_nCol = c;
            cells[c] = m_list.GetCell()->m_strText;
        }
        CString strBuilding, strRoom;
        DebitDialogs::PlaceOf(m_pStore, tenancies.Find(std::atoll(cells[0]), cells[8]), strBuilding,
                              strRoom);
        print.m_rows.push_back({strBuilding, strRoom, cells[1], cells[3], cells[4], cells[5],
                                cells[6], cells[7], cells[8]});
    }
    // Drawing is held back only after the last cell has been read, and is restored whether or not
    // the printing succeeded.
    m_list.SetRedraw(FALSE);
    const BOOL bPrinted = DebitDialogs::PrintDebitList(pDC, print);
    m_list.SetRedraw(TRUE);
    return bPrinted;
}

void CPullDownDetail::OnDateButton() {
    // Changes only the text of the date; the header follows when saving or word output reads it.
    RunDateChoice(this, m_strDate);
}
