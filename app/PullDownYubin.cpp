/*
 * Shows the records of a postal payment file in a grid, lets the user set the debit date, and
 * writes, prints or turns them into documents. The grid is only a view: FillList rebuilds it from
 * the records of m_pYubinFile, while saving works on the records and printing reads the grid back.
 * UpdateData(TRUE) has to run before a handler uses the edited texts or the radio choice, since
 * the members lag behind the controls until then. Saving passes through a date check, a name check
 * and the file dialog, and a stop at any of them leaves m_bSaved as it was.
 */
#include "app/PullDownYubin.h"

#include <cstdlib>
#include <vector>

#include "app/PullDownDetail.h"
#include "app/TavelinApp.h"
#include "bank/BankNames.h"
#include "bank/FbYubinFile.h"
#include "bank/ListPrint.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/debit_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CPullDownYubin, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CPullDownYubin, "tavelin", FLXGRID_CMD_RCLICK)

BEGIN_MESSAGE_MAP(CPullDownYubin, CDialog)
ON_BN_CLICKED(IDC_PULL_SAVE, OnSaveFile)
ON_BN_CLICKED(IDC_PULL_ALL, OnTargetChanged)
ON_BN_CLICKED(IDC_PULL_NEW_ONLY, OnTargetChanged)
ON_BN_CLICKED(IDC_PULL_RETRANSFER, OnRetransferClicked)
ON_BN_CLICKED(IDC_PULL_DOCUMENTS, OnDocuments)
ON_BN_CLICKED(IDC_PULL_DATE_BUTTON, OnDateButton)
ON_BN_CLICKED(IDC_PULL_RETRANSFER_BUTTON, OnRetransferDateButton)
ON_COMMAND(ID_PULL_WORD_OUTPUT, OnWordOutput)
ON_COMMAND(ID_PULL_PRINT_DIRECT, PrintList)
END_MESSAGE_MAP()

namespace {

const int kCols = 5;
const CFlxColumn kColumns[kCols] = {{1005, "通帳記号"},
                                    {1155, "通帳番号"},
                                    {1245, "おなまえ"},
                                    {1155, "金額（円）"},
                                    {2100, "顧客番号"}}; // twenty digits
const BYTE kCentre = 4, kRight = 7;
const COLORREF kWritten = RGB(192, 192, 192);
const COLORREF kWhite = RGB(255, 255, 255);
// The bank number under which postal accounts are looked up in the tenancy index. PrintTo compares
// the same number as the text "9900", so the two must stay in step.
const long long kPostalBank = 9900;

// Null when the running application object is of another class, so callers test the result and
// fall back to defaults.
CTavelinApp* App() {
    return dynamic_cast<CTavelinApp*>(AfxGetApp());
}

// A code of 0 counts as not set and leaves the field empty instead of showing "0"; a code of 5
// gives "5".
CString CodeText(BYTE nCode) {
    CString strText;
    if (nCode != 0)
        strText.Format("%d", nCode);
    return strText;
}

} // namespace

// The owner sets m_pYubinFile and m_pStore before the dialog opens. With no file the list stays
// empty, and saving and document output return at once.
CPullDownYubin::CPullDownYubin(CWnd* pParent)
    : CDialog(IDD_PULLDOWN_YUBIN, pParent), m_bSaved(FALSE), m_pYubinFile(nullptr),
      m_pStore(nullptr), m_bRetransfer(0), m_nTarget(0) {}

void CPullDownYubin::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PULL_LIST, m_list);
    DDX_Text(pDX, IDC_PULL_REQUESTER_CODE, m_strRequesterCode);
    DDX_Text(pDX, IDC_PULL_REQUESTER_NAME, m_strRequesterName);
    DDX_Text(pDX, IDC_PULL_SYMBOL, m_strSymbol);
    DDX_Text(pDX, IDC_PULL_ACCOUNT_NUMBER, m_strNumber);
    DDX_Text(pDX, IDC_PULL_DATE, m_strDate);
    DDX_Check(pDX, IDC_PULL_RETRANSFER, m_bRetransfer);
    DDX_Text(pDX, IDC_PULL_RETRANSFER_DATE, m_strRetransferDate);
    DDX_Text(pDX, IDC_PULL_CENTRE, m_strCentre);
    DDX_Text(pDX, IDC_PULL_KIND, m_strKind);
    // The radio group starts at IDC_PULL_ALL, so m_nTarget is the position in the group: 0 for all
    // records, 1 for those not yet written.
    DDX_Radio(pDX, IDC_PULL_ALL, m_nTarget);
}

BOOL CPullDownYubin::OnInitDialog() {
    // Must come first: the data exchange it sets off ties m_list to its control, and the grid
    // calls below need that.
    CDialog::OnInitDialog();
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpDate)) {
        // Both date buttons share the one bitmap, which therefore lives as a member until
        // DestroyWindow.
        for (UINT nID : {IDC_PULL_DATE_BUTTON, IDC_PULL_RETRANSFER_BUTTON})
            static_cast<CButton*>(GetDlgItem(nID))
                ->SetBitmap(static_cast<HBITMAP>(m_bmpDate.GetSafeHandle()));
    }
    const CTavelinApp* pApp = App();
    m_list.SetRedraw(FALSE);
    m_list.SetCols(kCols);
    // Row 0 holds the headings, so an empty list still has one row.
    m_list.SetRows(1);
    m_list.ValidateCells();
    // Without the application object, or with a size of zero or less, 12 is used.
    m_list.SetRowHeight(pApp && pApp->m_nGridPoint > 0 ? pApp->m_nGridPoint : 12);
    m_list.m_nSelMode = 1;
    m_list.SetBkColor(RGB(128, 128, 128));
    m_list.SetHeaderColumns(kColumns, kCols);
    m_list.SetRedraw(TRUE);
    FillList();
    if (m_pYubinFile) {
        const CFbYubinHeaderRecord& h = m_pYubinFile->m_header;
        m_strRequesterCode = h.m_strRequesterCode;
        m_strRequesterName = h.m_strRequesterName;
        m_strSymbol = h.m_strSymbol;
        m_strNumber = h.m_strNumber;
        m_strDate = FormatDateText(h.m_dateDebit, FALSE);
        m_strRetransferDate = FormatDateText(h.m_dateRetransfer, FALSE);
        m_strCentre = CodeText(h.m_nCenter);
        m_strKind = CodeText(h.m_nKind);
    }
    // The starting state of the check box comes from the saved settings, not from the file's
    // header.
    m_bRetransfer = pApp && pApp->m_env.m_bYubinRetransfer ? 1 : 0;
    UpdateData(FALSE);
    // The date field and its button follow the check box from the start; OnRetransferClicked keeps
    // them in step later.
    GetDlgItem(IDC_PULL_RETRANSFER_DATE)->EnableWindow(m_bRetransfer);
    GetDlgItem(IDC_PULL_RETRANSFER_BUTTON)->EnableWindow(m_bRetransfer);
    return TRUE;
}

BOOL CPullDownYubin::DestroyWindow() {
    m_bmpDate.DeleteObject();
    return CDialog::DestroyWindow();
}

void CPullDownYubin::FillList() {
    CWaitCursor wait;
    m_list.SetRedraw(FALSE);
    // The records to show are gathered first because the grid needs its row count before any cell
    // is filled.
    std::vector<const CFbYubinDataRecord*> shown;
    for (INT_PTR i = 0; m_pYubinFile && i < m_pYubinFile->m_arrRecords.GetSize(); ++i) {
        const CFbYubinDataRecord* p = m_pYubinFile->m_arrRecords[i];
        // With target 1, records already written to a file are left out, so a grid row number is
        // not an index into m_arrRecords.
        if (m_nTarget == 1 && p->m_bWritten)
            continue;
        shown.push_back(p);
    }
    m_list.SetRows(1);
    // One row more than the records, for the headings: three records make four rows, and record 0
    // goes to row 1.
    m_list.SetRows(static_cast<int>(shown.size()) + 1);
    for (size_t i = 0; i < shown.size(); ++i) {
        const CFbYubinDataRecord& r = *shown[i];
        // Kept in a named variable because cells holds bare pointers; a temporary string would be
        // gone before SetText reads it.
        CString strAmount = FormatMoney(r.m_nAmount);
        const LPCSTR cells[kCols] = {r.m_strSymbol, r.m_strNumber, r.m_strName, strAmount,
                                     r.m_strCustomerNumber};
        // m_nRow and m_nCol choose the current cell, on which GetCell and SetText then work, so
        // both are set before those calls.
        m_list.m_nRow = static_cast<int>(i) + 1;
        for (int c = 0; c < kCols; ++c) {
            m_list.m_nCol = c;
            m_list.GetCell()->m_crBack = r.m_bWritten ? kWritten : kWhite;
            m_list.SetColAlignment(c == 3 ? kRight : kCentre);
            m_list.SetText(cells[c]);
        }
    }
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

void CPullDownYubin::OnTargetChanged() {
    UpdateData(TRUE);
    FillList();
}

void CPullDownYubin::OnRetransferClicked() {
    UpdateData(TRUE);
    GetDlgItem(IDC_PULL_RETRANSFER_DATE)->EnableWindow(m_bRetransfer);
    GetDlgItem(IDC_PULL_RETRANSFER_BUTTON)->EnableWindow(m_bRetransfer);
}

void CPullDownYubin::OnSaveFile() {
    if (!m_pYubinFile)
        return;
    UpdateData(TRUE);
    CDate date = m_pYubinFile->m_header.m_dateDebit;
    if (!DebitDialogs::ReadDate(m_strDate, date))
        return;
    // The date goes into the header before the later checks, so it stays there even when the names
    // are refused or the file dialog is cancelled.
    m_pYubinFile->m_header.m_dateDebit = date;

    BOOL bHeader = FALSE;
    // The result lists positions in m_arrRecords, and bHeader reports the header's own name. The
    // refill that follows shows the names as they stand after this call.
    const std::vector<int> unfit = FoldBankNames(*m_pYubinFile, &bHeader);
    FillList();
    if (bHeader || !unfit.empty()) {
        // The index over all tenancies is built only when there is something to report, and once
        // for all the rooms.
        const DebitDialogs::CTenancyIndex tenancies(m_pStore);
        CStringArray arrRooms;
        for (int i : unfit) {
            const CFbYubinDataRecord& r = *m_pYubinFile->m_arrRecords[i];
            arrRooms.Add(DebitDialogs::RoomLabel(
                m_pStore, tenancies.Find(kPostalBank, r.m_strCustomerNumber), r.m_strName));
        }
        DebitDialogs::TellUnfitNames(arrRooms, bHeader);
        return;
    }

    const CTavelinApp* pApp = App();
    // The file name from the settings is proposed, or YUBIN.TXT when none is set.
    const CString strName =
        pApp && !pApp->m_env.m_strYubinFile.IsEmpty() ? pApp->m_env.m_strYubinFile : "YUBIN.TXT";
    const CString strPath = DebitDialogs::ChooseFileToWrite(this, strName, "ﾃｷｽﾄ ﾌｧｲﾙ|*.txt||");
    // The second argument asks for the unwritten records only, matching what the list shows under
    // target 1. A cancelled dialog or a failed write ends here, before m_bSaved is set.
    if (strPath.IsEmpty() || !m_pYubinFile->Write(strPath, m_nTarget == 1))
        return;
    m_bSaved = TRUE;
    DebitDialogs::RememberFolder(strPath);
    // Filled again so that the grey rows, and under target 1 the hidden ones, follow the records'
    // written marks after the save.
    FillList();
}

void CPullDownYubin::OnDocuments() {
    // The two command numbers come back through the message map, to OnWordOutput and PrintList.
    DebitDialogs::DocumentsMenu(this, IDC_PULL_DOCUMENTS, ID_PULL_WORD_OUTPUT,
                                ID_PULL_PRINT_DIRECT);
}

// The documents read the postal file through the document record, with the date as edited.
void CPullDownYubin::OnWordOutput() {
    if (!m_pYubinFile)
        return;
    UpdateData(TRUE);
    CDate date = m_pYubinFile->m_header.m_dateDebit;
    if (!DebitDialogs::ReadDate(m_strDate, date))
        return;
    // The edited date is stored in the header even if no file is ever saved from this window.
    m_pYubinFile->m_header.m_dateDebit = date;
    DebitDialogs::MakeDebitDocuments(m_pStore);
}

// On the printer, paper and orientation chosen in the page set-up dialog.
void CPullDownYubin::PrintList() {
    DebitDialogs::PrintOnChosenPrinter(this, [this](CDC* pDC) { return PrintTo(pDC); });
}

// Rows are read back from the grid, not from the records, so the printout has the same selection
// and order as the screen.
BOOL CPullDownYubin::PrintTo(CDC* pDC) {
    // Brings the texts typed so far into the members used by the head lines.
    UpdateData(TRUE);
    CListPrint print;
    print.m_arrHeadLines = {"通帳番号：" + m_strSymbol + "の" + m_strNumber,
                            "契約者：" + m_strRequesterName + "(" + m_strRequesterCode + ")",
                            "振替日：" + m_strDate};
    print.m_arrHeadings = {"物件名　　　　　", "室番号",         "通帳記号",    "通帳番号　",
                           "おなまえ　　",     "　金額（円）　", "　顧客番号　"};
    // The amount is grid column 3, and the two place columns printed in front of it move it to 5,
    // counted from 0.
    print.m_nRightColumn = 5;
    const DebitDialogs::CTenancyIndex tenancies(m_pStore);
    for (int r = 1; r < m_list.m_nRows; ++r) {
        CString cells[kCols];
        m_list.m_nRow = r;
        for (int c = 0; c < kCols; ++c) {
            m_list.m_nCol = c;
            cells[c] = m_list.GetCell()->m_strText;
        }
        const CCust* pCust = tenancies.Find(kPostalBank, cells[4]);
        // Without a customer number the passbook and the holder's reading find the tenancy.
        for (INT_PTR b = 0; !pCust && m_pStore && b < m_pStore->m_arrBuildings.GetSize(); ++b) {
            const CBuilding* pBuilding = m_pStore->m_arrBuildings[b];
            for (INT_PTR t = 0; !pCust && pBuilding && t < pBuilding->m_arrTenants.GetSize(); ++t) {
                const CCust* p = pBuilding->m_arrTenants[t];
                // For postal accounts the branch kana field is compared with the passbook symbol.
                // All three texts must be equal character for character, and the first tenancy in
                // store order wins, since both loops stop once pCust is set.
                if (p && p->m_account.m_strBankCode == "9900" &&
                    p->m_account.m_strBranchKana == cells[0] &&
                    p->m_account.m_strAccountNo == cells[1] &&
                    p->m_account.m_strHolderKana == cells[2])
                    pCust = p;
            }
        }
        CString strBuilding, strRoom;
        // Also called with no tenancy found, so the row is printed even then and the printed
        // amounts stay complete.
        DebitDialogs::PlaceOf(m_pStore, pCust, strBuilding, strRoom);
        print.m_rows.push_back(
            {strBuilding, strRoom, cells[0], cells[1], cells[2], cells[3], cells[4]});
    }
    m_list.SetRedraw(FALSE);
    // The result is held back so that redrawing is switched on again after a failed printout too.
    const BOOL bPrinted = DebitDialogs::PrintDebitList(pDC, print);
    m_list.SetRedraw(TRUE);
    return bPrinted;
}

void CPullDownYubin::OnDateButton() {
    RunDateChoice(this, m_strDate);
}

void CPullDownYubin::OnRetransferDateButton() {
    RunDateChoice(this, m_strRetransferDate);
}
