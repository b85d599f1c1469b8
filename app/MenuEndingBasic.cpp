/*
 * Runs the move-out settlement of one tenancy: contact, dates, statement rows, confirmation,
 * payment and refund account. The page's members are a working copy, filled from the settlement in
 * OnInitDialog and stored by SaveData, while edits to statement rows and to the refund account go
 * into the record at once. A changed term is read with UpdateData, then OnRebuild has
 * CMoveOutStatement build the rows and fills the grid. m_rowMap ties grid rows to settlement
 * items, so the grid must be filled again whenever the items change. While m_bPaid is set, rows
 * can be neither edited nor rebuilt.
 */
#include "app/MenuEndingBasic.h"

#include "app/BackItemDetail.h"
#include "app/EndingWater.h"
#include "app/GetItemDetail.h"
#include "app/TavelinApp.h"
#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "bank/UserAccount.h"
#include "ledger/BillPreview.h"
#include "ledger/MoveOutStatement.h"
#include "model/Agency.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/moveout_ids.h"
#include "resources/tavelin/owner_ids.h"
#include "resources/tavelin/tenant_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "search/PostCodeBook.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CMenuEndingBasic, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuEndingBasic, "tavelin")

BEGIN_MESSAGE_MAP(CMenuEndingBasic, CMenuPage)
ON_BN_CLICKED(IDC_END_DOCUMENTS, OnDocuments)
ON_BN_CLICKED(IDC_END_EDIT, OnEditItem)
ON_NOTIFY(NM_DBLCLK, IDC_END_LIST, OnDblClkList)
ON_BN_CLICKED(IDC_END_ADD, OnAddItem)
ON_BN_CLICKED(IDC_END_DELETE, OnDeleteItem)
ON_BN_CLICKED(IDC_END_REBUILD, OnRebuild)
ON_BN_CLICKED(IDC_END_REFUND, OnRefund)
ON_BN_CLICKED(IDC_END_CHARGE, OnCharge)
ON_BN_CLICKED(IDC_END_WRITE_OFF, OnWriteOff)
ON_EN_KILLFOCUS(IDC_END_PERCENT, OnKillFocusPercent)
ON_EN_KILLFOCUS(IDC_END_MOVEOUT, OnKillFocusRebuilding)
ON_EN_KILLFOCUS(IDC_END_WRITE_OFF_AMOUNT, OnKillFocusRebuilding)
ON_BN_CLICKED(IDC_END_CONFIRMED, OnConfirmCancellation)
ON_BN_CLICKED(IDC_END_PAID, OnPaymentCompleted)
ON_BN_CLICKED(IDC_END_NOTICE_CHOICE, OnNoticeDate)
ON_BN_CLICKED(IDC_END_MOVEOUT_CHOICE, OnMoveOutDate)
ON_BN_CLICKED(IDC_END_INSPECTION_CHOICE, OnInspectionDate)
ON_BN_CLICKED(IDC_END_AVAILABLE_CHOICE, OnAvailableDate)
ON_BN_CLICKED(IDC_ADDR_FIND_CODE, OnPostCodeButton)
ON_BN_CLICKED(IDC_ADDR_PICKER, OnAddressButton)
ON_BN_CLICKED(IDC_ADDR_PICKER_CHOICE, OnPickerChosen)
ON_BN_CLICKED(IDC_ADDR_PICKER_CLOSED, OnPickerClosed)
ON_EN_KILLFOCUS(IDC_ADDR_POSTCODE, OnKillFocusPostCode)
ON_BN_CLICKED(IDC_END_ACCOUNT_DETAIL, OnAccount)
ON_BN_CLICKED(IDC_END_CLEAR, OnClear)
ON_BN_CLICKED(IDC_END_WATER, OnWater)
END_MESSAGE_MAP()

namespace {

// Bit masks for HasRight: kRightTenant is needed to store the refund account, kRightReceipts to
// build the statement rows, kRightMoveOut to save the page, confirm the move-out and complete the
// payment.
const DWORD kRightTenant = 0x4;
const DWORD kRightReceipts = 0x40;
const DWORD kRightMoveOut = 0x100;
const char kNoRight[] = "操作許可がありません";
const char kReadOnlyTenancy[] =
    "この部屋は読み取り専用で開いているため、解約の確定と取り消しはできません";
const char kWithdrawQuestion[] =
    "解約の確定を取り消すと、入力した退去時の費用と転居先の情報が消去されます。\n"
    "取り消してもよろしいですか？";

// The controls that stay fixed once the settlement money has been paid.
const UINT kPaidLocked[] = {IDC_END_CONFIRMED,        IDC_END_REFUND,    IDC_END_MOVEOUT,
                            IDC_END_MOVEOUT_CHOICE,   IDC_END_WRITE_OFF, IDC_END_PERCENT,
                            IDC_END_WRITE_OFF_AMOUNT, IDC_END_EDIT,      IDC_END_ADD,
                            IDC_END_DELETE,           IDC_END_REBUILD,   IDC_END_BY_TRANSFER,
                            IDC_END_BY_HAND};

// A COLORREF holds blue, green and red from the high byte down, so 0x00FFFF is yellow and 0xF0FFFF
// a very pale yellow.
const COLORREF kItemBack = 0xF0FFFF;
const COLORREF kHeadBack = 0x00FF00;
const COLORREF kTotalBack = 0x00FFFF;
const COLORREF kGreyText = 0x808080;
// Alignment codes of the grid: left, centre and right, vertically centred.
const BYTE kLeft = 1;
const BYTE kCentre = 4;
const BYTE kRight = 7;

// Sees whether anything was told to the user while it lives (the date reader tells its
// refusal but returns nothing).
class CToldWatch : public CMessageBoxHandler {
public:
    // Takes the place of the current handler and puts it back at the end. Watches must therefore
    // end in the reverse order of their start, which a local variable ensures.
    CToldWatch() : m_pPrevious(AfxGetMessageBoxHandler()) { AfxSetMessageBoxHandler(this); }
    ~CToldWatch() override { AfxSetMessageBoxHandler(m_pPrevious); }
    CToldWatch(const CToldWatch&) = delete;
    CToldWatch& operator=(const CToldWatch&) = delete;
    int Show(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) override {
        m_bTold = TRUE;
        // The message still goes to the handler that was there before, so the user sees it;
        // without one the answer is IDOK.
        return m_pPrevious ? m_pPrevious->Show(lpszText, lpszCaption, nType) : IDOK;
    }
    void SetWaitCursor(BOOL bWait) override {
        if (m_pPrevious)
            m_pPrevious->SetWaitCursor(bWait);
    }
    BOOL m_bTold = FALSE;

private:
    // The handler to put back; it may be null and is not owned.
    CMessageBoxHandler* m_pPrevious;
};

BOOL IsConfirmed(const CCust& cust) {
    return cust.IsMoveOutConfirmed();
}

} // namespace

CMenuEndingBasic::CMenuEndingBasic(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_ENDING_BASIC, pHost), m_pCust(nullptr), m_bPaid(FALSE), m_bRefund(FALSE),
      m_bCharge(FALSE), m_bConfirmed(FALSE), m_nPayMethod(0), m_bWriteOff(FALSE), m_bRecruit(FALSE),
      m_bRefusalTold(FALSE) {}

void CMenuEndingBasic::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_END_LIST, m_grid);
    DDX_Text(pDX, IDC_ADDR_ADDRESS, m_strAddress);
    DDX_Text(pDX, IDC_PERSON_ADDRESS2, m_strAddress2);
    DDX_Text(pDX, IDC_PERSON_REMARKS, m_strRemark);
    DDX_Check(pDX, IDC_END_PAID, m_bPaid);
    DDX_Check(pDX, IDC_END_REFUND, m_bRefund);
    DDX_Check(pDX, IDC_END_CHARGE, m_bCharge);
    DDX_Check(pDX, IDC_END_CONFIRMED, m_bConfirmed);
    DDX_Text(pDX, IDC_END_WRITE_OFF_AMOUNT, m_strWriteOff);
    DDX_Text(pDX, IDC_PERSON_NAME, m_strName);
    DDX_Text(pDX, IDC_END_AVAILABLE, m_strAvailable);
    DDX_Text(pDX, IDC_ADDR_POSTCODE, m_strPostCode);
    // The index counts from the transfer button: 0 is payment by transfer, 1 payment by hand.
    DDX_Radio(pDX, IDC_END_BY_TRANSFER, m_nPayMethod);
    DDX_Text(pDX, IDC_END_PERCENT, m_strPercent);
    DDX_Check(pDX, IDC_END_WRITE_OFF, m_bWriteOff);
    DDX_Text(pDX, IDC_END_INSPECTION, m_strInspection);
    DDX_Text(pDX, IDC_END_MOVEOUT, m_strMoveOut);
    DDX_Text(pDX, IDC_PERSON_TEL, m_strTel);
    DDX_Text(pDX, IDC_TENANT_MOBILE, m_strMobile);
    DDX_Text(pDX, IDC_END_NOTICE, m_strNotice);
    DDX_Check(pDX, IDC_END_RECRUIT, m_bRecruit);
    DDX_Text(pDX, IDC_END_ACCOUNT, m_strAccount);
}

// True when at least one of the given bits is held; the masks used on this page have one bit each.
BOOL CMenuEndingBasic::HasRight(DWORD dwRight) const {
    return (static_cast<DWORD>(GetAppRights()) & dwRight) != 0;
}

// ParseDateText returns nothing, so a refusal is recognised by the message it shows. The text is
// read into a local date first, so the caller's date stays as it was when FALSE comes back.
BOOL CMenuEndingBasic::ReadDate(const CString& strText, CDate& date) {
    CToldWatch watch;
    CDate read;
    ParseDateText(strText, read, TRUE);
    if (watch.m_bTold)
        return FALSE;
    date = read;
    return TRUE;
}

// Needs a tenancy. It fills the members only; UpdateData(FALSE) must follow before the controls
// show them.
void CMenuEndingBasic::LoadContact() {
    const CSettlement& s = m_pCust->m_settlement;
    m_strAddress = s.m_strAddress;
    m_strAddress2 = s.m_strBuilding;
    m_strPostCode = s.m_strPostCode;
    m_strName = s.m_strName;
    m_strRemark = s.m_strNote;
    m_strTel = s.m_strTel;
    m_strMobile = s.m_strMobile;
}

BOOL CMenuEndingBasic::OnInitDialog() {
    CMenuPage::OnInitDialog();
    SetGuide("退去時の処理を行います。");
    m_pCust = m_pHost ? m_pHost->m_pCust : nullptr;
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar)) {
        for (UINT nID : {IDC_END_MOVEOUT_CHOICE, IDC_END_NOTICE_CHOICE, IDC_END_AVAILABLE_CHOICE,
                         IDC_END_INSPECTION_CHOICE})
            if (auto* pButton = static_cast<CButton*>(GetDlgItem(nID)))
                pButton->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
    }
    EnableDocButton(this, IDC_END_DOCUMENTS, docValuesCore);
    AddressFields::Book().OpenIfNeeded();

    static const CFlxColumn kColumns[] = {
        {1635, "預り金"}, {960, "金額"}, {825, "消費税"}, {2280, "備考"}};
    const auto* pApp = static_cast<const CTavelinApp*>(AfxGetApp());
    m_grid.SetRedraw(FALSE);
    m_grid.SetRowHeight(pApp ? pApp->m_nGridPoint : 12);
    m_grid.SetCols(4);
    m_grid.SetRows(1);
    m_grid.ValidateCells();
    m_grid.m_nSelMode = 1;
    m_grid.SetBkColor(RGB(128, 128, 128));
    m_grid.SetHeaderColumns(kColumns, 4);
    m_grid.SetRedraw(TRUE);
    // Without a tenancy the page stays empty with just the grid's header, and the grid's row map
    // stays empty too.
    if (!m_pCust) {
        UpdateData(FALSE);
        return TRUE;
    }

    CCust& cust = *m_pCust;
    const CSettlement& s = cust.m_settlement;
    LoadContact();
    m_strMobile = s.m_strMobile;
    m_nPayMethod = s.m_nPayMethod ? 1 : 0;
    // Payment by transfer is offered when the tenancy's own account has a number; otherwise the
    // choice is fixed to payment by hand, whatever was stored.
    if (cust.m_account.m_strAccountNo.IsEmpty()) {
        GetDlgItem(IDC_END_BY_TRANSFER)->EnableWindow(FALSE);
        m_nPayMethod = 1;
    }
    // Confirmed by what the record keeps for it, not by the contact name, which the clerk may
    // have typed otherwise (and which two empty names would match).
    m_bConfirmed = IsConfirmed(cust);
    m_strMoveOut = FormatDateText(s.m_dateMoveOut, FALSE);
    m_strInspection = s.m_strInspectionDate;
    m_strAvailable = FormatDateText(s.m_dateAvailable, FALSE);
    m_bPaid = s.m_bPaid ? TRUE : FALSE;
    m_bRefund = s.m_bRefundProRata ? TRUE : FALSE;
    m_bCharge = s.m_bChargeProRata ? TRUE : FALSE;
    m_strNotice = FormatDateText(s.m_dateNotice, FALSE);
    m_bRecruit = cust.m_bRecruiting ? TRUE : FALSE;
    m_strAccount = s.m_account.GetSummaryText();

    CMoveOutStatement statement(cust);
    if (const CItem* pRow = statement.FindWriteOffRow()) {
        // The row holds the write-off as a negative amount and the field shows it positive: -50000
        // is shown as 50000. The cast comes before the minus, so the sign is turned in 64 bits.
        m_strWriteOff = FormatMoney(-static_cast<LONGLONG>(pRow->m_nAmount));
        // The percentage is read back from the row's name. When that gives 0, the amount is still
        // shown but the write-off box stays clear.
        const int nPercent = CMoveOutStatement::WriteOffPercent(pRow->m_strName);
        if (nPercent != 0) {
            m_bWriteOff = TRUE;
            m_strPercent.Format("%d", nPercent);
        }
    }
    UpdateData(FALSE);

    // Rows are built here for a settlement that has none yet; rows already stored are shown as
    // they are, with the operator's edits.
    if (s.m_arrItems.GetSize() == 0) {
        BuildSettlementRows();
        if (pApp) {
            // pApp points to a const application, but loading fills the cost list it holds, hence
            // the cast.
            auto* pWritable = const_cast<CTavelinApp*>(pApp);
            pWritable->m_maintMaster.LoadCostItems(pWritable->m_strOtherDir);
            statement.AddCostItems(pWritable->m_maintMaster.m_arrCostItems);
        }
    }
    FillStatementList();
    EnableForState();
    return TRUE;
}

// Goes by the members, not the controls, so they must be up to date first. The paid lock comes
// last because it overrides the two write-off fields set above, and it only disables.
void CMenuEndingBasic::EnableForState() {
    GetDlgItem(IDC_PERSON_NAME)->EnableWindow(!m_bConfirmed);
    GetDlgItem(IDC_END_PERCENT)->EnableWindow(m_bWriteOff && !m_bPaid);
    GetDlgItem(IDC_END_WRITE_OFF_AMOUNT)->EnableWindow(m_bWriteOff && !m_bPaid);
    if (m_bPaid)
        for (UINT nID : kPaidLocked)
            GetDlgItem(nID)->EnableWindow(FALSE);
}

BOOL CMenuEndingBasic::DestroyWindow() {
    m_bmpCalendar.DeleteObject();
    return CMenuPage::DestroyWindow();
}

void CMenuEndingBasic::OnDestroy() {
    // The picker is closed while the page's window still exists, before the base class handles the
    // destruction.
    m_picker.Close();
    CMenuPage::OnDestroy();
}

// Copies the page into the settlement and the tenancy. Confirming and making documents both call
// it first, because what follows them works on the record and not on the page.
void CMenuEndingBasic::SaveData() {
    OnPickerClosed();
    if (!m_pCust)
        return;
    if (!HasRight(kRightMoveOut)) {
        // SaveData is reached from several places, so the refusal is told once for the life of the
        // page and later calls return silently.
        if (!m_bRefusalTold)
            AfxMessageBox(kNoRight, MB_OK);
        m_bRefusalTold = TRUE;
        return;
    }
    UpdateData(TRUE);
    CCust& cust = *m_pCust;
    CSettlement& s = cust.m_settlement;
    // Read before the fields below are overwritten: the snapshot depends on how the record stood
    // before this save.
    const BOOL bWasConfirmed = IsConfirmed(cust);
    s.m_strAddress = m_strAddress;
    s.m_strBuilding = m_strAddress2;
    s.m_strPostCode = m_strPostCode;
    s.m_strName = m_strName;
    s.m_strNote = m_strRemark;
    s.m_strTel = m_strTel;
    s.m_strMobile = m_strMobile;
    // Anything other than 1, such as -1 for no radio chosen, is stored as 0.
    s.m_nPayMethod = static_cast<BYTE>(m_nPayMethod == 1 ? 1 : 0);
    // Paying keeps the move-out confirmed: the daily update empties the room after it.
    cust.m_nMoveOut = static_cast<BYTE>(m_bConfirmed ? 1 : 0);
    // A refused text leaves the stored date as it was, and the rest of the page is still saved.
    // The other two dates work the same way.
    ReadDate(m_strMoveOut, s.m_dateMoveOut);
    s.m_strInspectionDate = m_strInspection;
    ReadDate(m_strAvailable, s.m_dateAvailable);
    s.m_bPaid = m_bPaid;
    s.m_bRefundProRata = m_bRefund;
    s.m_bChargeProRata = m_bCharge;
    ReadDate(m_strNotice, s.m_dateNotice);

    // The figures are taken once, when the move-out becomes confirmed, even when the clerk
    // typed the forwarding name first: the documents read them from the settlement.
    if (m_bConfirmed && !bWasConfirmed)
        CMoveOutStatement(cust).TakeSnapshot();
    if (cust.m_bRecruiting && !m_bRecruit) {
        // Ending the recruitment clears this mark alone; the change flags and change bits stay.
        cust.m_bRecruiting = FALSE;
    } else if (!cust.m_bRecruiting && m_bRecruit) {
        cust.m_bRecruiting = TRUE;
        // A room newly put up for recruitment counts as an addition, so the edit and remove flags
        // give way to ADD.
        cust.m_dwFlags = (cust.m_dwFlags & ~(CCust::EDIT | CCust::REMOVE)) | CCust::ADD;
        // In each of the low five hex digits, bits 2 and 4 are cleared and bit 1 is set, while bit
        // 8 stays: a digit 4 becomes 1, and C becomes 9.
        cust.m_dwChangeBits = (cust.m_dwChangeBits & ~0x66666u) | 0x11111u;
    }
    cust.m_dwFlags |= RECORD_MODIFIED;
}

// Builds the rows from the page's members, so a caller that reacts to a control must run
// UpdateData(TRUE) first. Each early return comes before BuildRows and leaves the rows as they
// were.
void CMenuEndingBasic::BuildSettlementRows() {
    if (!m_pCust)
        return;
    if (!HasRight(kRightReceipts)) {
        AfxMessageBox(kNoRight, MB_OK);
        return;
    }
    if (m_bPaid)
        return;
    MOVEOUT_TERMS terms;
    // A date that cannot be read stops the rebuild; ReadDate has already let the user see the
    // reason.
    if (!ReadDate(m_strMoveOut, terms.dateMoveOut))
        return;
    terms.bRefundProRata = m_bRefund;
    terms.bChargeProRata = m_bCharge;
    terms.bWriteOff = m_bWriteOff;
    terms.strWriteOffPercent = m_strPercent;
    // The amount text is read when the write-off is ticked, so a leftover text does not block the
    // rebuild while the box is clear.
    if (m_bWriteOff && !CBillPreview::ReadAmountText(m_strWriteOff, terms.nWriteOff)) {
        AfxMessageBox(CBillPreview::BadAmountMessage(), MB_ICONEXCLAMATION);
        return;
    }
    CDate today;
    today.SetToday();
    CMoveOutStatement(*m_pCust).BuildRows(terms, today);
}

// Fills the grid from the statement and rebuilds m_rowMap alongside it. The statement's rows are
// written from grid row 0 on, so the row count is their number without one added.
void CMenuEndingBasic::FillStatementList() {
    if (!m_pCust)
        return;
    const std::vector<CMoveOutStatement::Row> rows = CMoveOutStatement(*m_pCust).GetRows();
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(1);
    m_grid.SetRows(static_cast<int>(rows.size()));
    // Has one entry for each grid row, giving the index of its settlement item.
    m_rowMap.assign(rows.size(), -1);
    for (size_t r = 0; r < rows.size(); ++r) {
        const CMoveOutStatement::Row& row = rows[r];
        m_rowMap[r] = row.nItem;
        const CString* texts[] = {&row.strName, &row.strAmount, &row.strTax, &row.strMemo};
        for (int c = 0; c < 4; ++c) {
            // The grid calls below take no position and work on the current cell, so row and
            // column must be set before them.
            m_grid.m_nRow = static_cast<int>(r);
            m_grid.m_nCol = c;
            CFlxCellItem* pCell = m_grid.GetCell();
            switch (row.nKind) {
            case CMoveOutStatement::rowHeader:
            case CMoveOutStatement::rowSection:
                pCell->m_crBack = kHeadBack;
                pCell->m_crText = 0;
                m_grid.SetColAlignment(kCentre);
                break;
            case CMoveOutStatement::rowTotal:
                pCell->m_crBack = kTotalBack;
                pCell->m_crText = 0;
                // In a total row the name is centred, the two amounts stand right and the remark
                // left.
                m_grid.SetColAlignment(c == 0 ? kCentre : c == 3 ? kLeft : kRight);
                break;
            default:
                pCell->m_crBack = kItemBack;
                pCell->m_crText = row.bGrey ? kGreyText : 0;
                m_grid.SetColAlignment(c == 0 || c == 3 ? kLeft : kRight);
                break;
            }
            m_grid.SetText(*texts[c]);
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// Gives -1 for a row outside the list, and a negative number for one that stands for no item.
int CMenuEndingBasic::ItemOfRow(int nRow) const {
    if (nRow < 0 || nRow >= static_cast<int>(m_rowMap.size()) || !m_pCust)
        return -1;
    const int nItem = m_rowMap[nRow];
    // Guards against a map older than the items: if it says 5 while three items are left, the
    // answer is -1.
    return nItem < m_pCust->m_settlement.m_arrItems.GetSize() ? nItem : -1;
}

// Edits the item behind a grid row in the dialog that suits its sign. ItemOfRow also covers a
// missing tenancy, so m_pCust can be used after its test.
void CMenuEndingBasic::EditRow(int nRow) {
    if (m_bPaid)
        return;
    const int nItem = ItemOfRow(nRow);
    if (nItem < 0)
        return;
    CItem& item = *m_pCust->m_settlement.m_arrItems[nItem];
    CBackItemDetail back(this);
    CGetItemDetail get(this);
    // A positive amount opens the CBackItemDetail dialog, zero or a negative one the
    // CGetItemDetail dialog. Both are built, and the shared base lets the rest treat them alike.
    CEndingItemDetail& dlg = item.m_nAmount > 0 ? static_cast<CEndingItemDetail&>(back) : get;
    dlg.FromItem(item);
    if (dlg.DoModal() != IDOK)
        return;
    dlg.ToItem(item, TRUE);
    m_pCust->m_dwFlags |= RECORD_MODIFIED;
    FillStatementList();
}

void CMenuEndingBasic::OnEditItem() {
    // The row is taken from m_nMouseRow and not from m_nRow, which FillStatementList moves to the
    // last row it writes.
    EditRow(m_grid.m_nMouseRow);
}

void CMenuEndingBasic::OnDblClkList(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    EditRow(m_grid.m_nMouseRow);
}

void CMenuEndingBasic::OnAddItem() {
    if (m_bPaid || !m_pCust)
        return;
    const int nAnswer = AfxMessageBox("追加する項目は、預り金ですか、それとも費用項目ですか？\n預り"
                                      "金なら「はい」を選んでください",
                                      MB_YESNO | MB_ICONQUESTION);
    // Owned by this method until it is added to the settlement, so both cancel paths must delete
    // it.
    CItem* pItem = new CItem;
    if (nAnswer == IDYES) {
        CBackItemDetail dlg(this);
        if (dlg.DoModal() != IDOK) {
            delete pItem;
            return;
        }
        dlg.ToItem(*pItem, FALSE);
        // The whole condition selects 1 or 0: -3000 with 日割 in the name gives 1, -3000 with
        // another name gives 0, and zero or more gives 1.
        pItem->m_nNature = pItem->m_nAmount >= 0 || pItem->m_strName.Find("日割") >= 0 ? 1 : 0;
    } else {
        CGetItemDetail dlg(this);
        if (dlg.DoModal() != IDOK) {
            delete pItem;
            return;
        }
        dlg.ToItem(*pItem, TRUE);
    }
    // From here on the settlement's array holds the item, and OnDeleteItem is where this page
    // frees it.
    m_pCust->m_settlement.m_arrItems.Add(pItem);
    m_pCust->m_dwFlags |= RECORD_MODIFIED;
    FillStatementList();
}

void CMenuEndingBasic::OnDeleteItem() {
    if (m_bPaid)
        return;
    const int nItem = ItemOfRow(m_grid.m_nMouseRow);
    if (nItem < 0)
        return;
    CItemArray& items = m_pCust->m_settlement.m_arrItems;
    if (AfxMessageBox(items[nItem]->m_strName + "を削除してもよろしいですか",
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The array holds plain pointers, so the item is deleted before its slot goes. After RemoveAt
    // the same index would mean the next item.
    delete items[nItem];
    items.RemoveAt(nItem);
    m_pCust->m_dwFlags |= RECORD_MODIFIED;
    // Later items have moved down by one, so the row map must be built again before the next
    // click.
    FillStatementList();
}

// Reads no controls itself: the handlers that react to a changed term move it into the members
// first. The grid is refilled even when the rebuild was refused.
void CMenuEndingBasic::OnRebuild() {
    BuildSettlementRows();
    FillStatementList();
}

void CMenuEndingBasic::OnRefund() {
    UpdateData(TRUE);
    // Refund and charge exclude each other: the one just ticked wins and the other is cleared.
    // Both may be off.
    if (m_bRefund && m_bCharge) {
        m_bCharge = FALSE;
        UpdateData(FALSE);
    }
    OnRebuild();
}

void CMenuEndingBasic::OnCharge() {
    UpdateData(TRUE);
    // The counterpart of OnRefund: here the charge was ticked last, so the refund is cleared.
    if (m_bRefund && m_bCharge) {
        m_bRefund = FALSE;
        UpdateData(FALSE);
    }
    OnRebuild();
}

void CMenuEndingBasic::OnWriteOff() {
    UpdateData(TRUE);
    // The percentage and amount fields follow the write-off check, which UpdateData has just read.
    EnableForState();
    OnRebuild();
}

// Leaving the percentage works the amount out again and replaces what stood there. Leaving the
// amount field goes to OnKillFocusRebuilding instead, which keeps a typed amount.
void CMenuEndingBasic::OnKillFocusPercent() {
    if (!m_pCust)
        return;
    UpdateData(TRUE);
    const double dPercent = ParseNumberText(m_strPercent);
    m_strWriteOff = FormatMoney(CMoveOutStatement(*m_pCust).WriteOffAmount(dPercent));
    UpdateData(FALSE);
    OnRebuild();
}

void CMenuEndingBasic::OnKillFocusRebuilding() {
    UpdateData(TRUE);
    OnRebuild();
}

void CMenuEndingBasic::OnConfirmCancellation() {
    if (!m_pCust)
        return;
    if (!HasRight(kRightMoveOut)) {
        AfxMessageBox(kNoRight, MB_OK);
        // The check goes back to what the tenancy holds: nothing changed.
        static_cast<CButton*>(GetDlgItem(IDC_END_CONFIRMED))->SetCheck(m_bConfirmed);
        return;
    }
    // UpdateData has not run since the click, so m_bConfirmed still holds the old state and can
    // put the check back, while the control tells the new one.
    auto* pCheck = static_cast<CButton*>(GetDlgItem(IDC_END_CONFIRMED));
    // A tenancy another PC holds is read again from its file when the window closes, while
    // the deduction lines would already be in the building: its settlement stays as it is.
    if (m_pCust->m_bReadOnly) {
        AfxMessageBox(kReadOnlyTenancy, MB_OK | MB_ICONEXCLAMATION);
        pCheck->SetCheck(m_bConfirmed);
        return;
    }
    // Withdrawing throws away the statement's costs and the forwarding address: only on a
    // yes, and a no leaves the check, the page and the tenancy as they were.
    if (pCheck->GetCheck() == BST_UNCHECKED &&
        AfxMessageBox(kWithdrawQuestion, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) {
        pCheck->SetCheck(BST_CHECKED);
        return;
    }
    // Must come before the statement acts: it reads the new check into m_bConfirmed, which selects
    // the branch below, and stores the page's texts and dates in the record.
    SaveData();
    CMoveOutStatement statement(*m_pCust);
    if (m_bConfirmed) {
        statement.ConfirmCancellation();
        m_strAccount = m_pCust->m_settlement.m_account.GetSummaryText();
        // The settlement's contact is read again so that the page shows what the record holds
        // after the confirmation.
        LoadContact();
    } else {
        statement.WithdrawCancellation();
        LoadContact();
        // Emptied here on top of LoadContact, so the page shows neither a mobile number nor a
        // refund account after the withdrawal.
        m_strMobile.Empty();
        m_strAccount.Empty();
        UpdateData(FALSE);
        // Builds the statement again from the terms still on the page.
        OnRebuild();
    }
    UpdateData(FALSE);
    FillStatementList();
    // The name field is locked while the move-out is confirmed and opened again after a
    // withdrawal.
    EnableForState();
}

void CMenuEndingBasic::OnPaymentCompleted() {
    if (!m_pCust)
        return;
    // Kept before UpdateData overwrites the member. It serves to put the check back and to tell a
    // new tick from an old one.
    const BOOL bWasPaid = m_bPaid;
    if (!HasRight(kRightMoveOut)) {
        AfxMessageBox(kNoRight, MB_OK);
        static_cast<CButton*>(GetDlgItem(IDC_END_PAID))->SetCheck(bWasPaid);
        return;
    }
    UpdateData(TRUE);
    // Completion runs on the change from unpaid to paid. Clearing the tick changes the member
    // here, and the record follows with SaveData.
    if (!m_bPaid || bWasPaid)
        return;
    CMoveOutStatement(*m_pCust).CompletePayment();
    // Stored at once, so the record agrees with the completed payment without waiting for
    // SaveData.
    m_pCust->m_settlement.m_bPaid = TRUE;
    EnableForState();
}

void CMenuEndingBasic::OnNoticeDate() {
    RunDateChoice(this, m_strNotice);
}

void CMenuEndingBasic::OnMoveOutDate() {
    RunDateChoice(this, m_strMoveOut);
}

void CMenuEndingBasic::OnInspectionDate() {
    RunDateChoice(this, m_strInspection);
}

void CMenuEndingBasic::OnAvailableDate() {
    RunDateChoice(this, m_strAvailable);
}

void CMenuEndingBasic::OnPostCodeButton() {
    UpdateData(TRUE);
    // The controls are written when the search succeeds; otherwise the typed texts stay on the
    // page.
    if (AddressFields::FindPostCode(m_strPostCode, m_strAddress))
        UpdateData(FALSE);
}

void CMenuEndingBasic::OnAddressButton() {
    // Reads the typed address first, since the picker is opened with it.
    UpdateData(TRUE);
    m_picker.Open(this, m_strAddress);
}

void CMenuEndingBasic::OnPickerChosen() {
    // Writes this one field. UpdateData(FALSE) would write all fields and could lose typing not
    // yet read into the members.
    if (m_picker.OnChoice(m_strAddress))
        SetDlgItemText(IDC_ADDR_ADDRESS, m_strAddress);
}

void CMenuEndingBasic::OnPickerClosed() {
    // State 0 means there is nothing to close, so SaveData and OnKillFocusPostCode can call this
    // without asking first.
    if (m_picker.m_nState == 0)
        return;
    UpdateData(TRUE);
    m_picker.Close();
}

void CMenuEndingBasic::OnKillFocusPostCode() {
    // The picker is closed before the address is filled from the postcode, so the two do not work
    // on the address field together.
    OnPickerClosed();
    UpdateData(TRUE);
    if (AddressFields::FillAddress(m_strPostCode, m_strAddress))
        UpdateData(FALSE);
}

// Edits the refund account in a dialog that works on its own copy. The right is tested after OK,
// so an operator without it can look at the account but not store it.
void CMenuEndingBasic::OnAccount() {
    if (!m_pCust)
        return;
    UpdateData(TRUE);
    CCust& cust = *m_pCust;
    CAccount& account = cust.m_settlement.m_account;
    CUserAccount dlg(this);
    dlg.m_nMode = CUserAccount::modeTenancy;
    dlg.FromAccount(account);
    // The dialog's consignor number comes from the tenancy and not from the refund account, and it
    // goes back there after OK.
    dlg.m_strConsignorNo = cust.m_strDebitConsignor;
    // Empty fields are proposed from the tenancy: its name, its reading in half-width kana, and an
    // ordinary account. They reach the record only through OK.
    if (dlg.m_strHolder.IsEmpty())
        dlg.m_strHolder = cust.m_strName;
    if (dlg.m_strHolderKana.IsEmpty()) {
        dlg.m_strHolderKana = cust.m_strReading;
        ToHalfWidthKana(dlg.m_strHolderKana);
    }
    if (dlg.m_strAccountType.IsEmpty())
        dlg.m_strAccountType = "普通預金";
    if (dlg.DoModal() != IDOK)
        return;
    if (!HasRight(kRightTenant)) {
        AfxMessageBox(kNoRight, MB_OK);
        return;
    }
    // Kept aside because ToAccount writes the dialog's values over the account; the company code
    // must stay as it was.
    const CString strConsignorCode = account.m_strConsignorCode;
    dlg.ToAccount(account);
    account.m_strConsignorCode = strConsignorCode;
    cust.m_strDebitConsignor = dlg.m_strConsignorNo;
    cust.m_dwFlags |= RECORD_MODIFIED;
    m_strAccount = account.GetSummaryText();
    UpdateData(FALSE);
}

void CMenuEndingBasic::OnClear() {
    if (!m_pCust)
        return;
    // Typing elsewhere on the page is read in first; otherwise the UpdateData(FALSE) at the end
    // would overwrite it with older values.
    UpdateData(TRUE);
    // The contact texts are emptied on the page, and the record keeps them until SaveData. The
    // account texts below are cleared in the record itself.
    m_strAddress.Empty();
    m_strAddress2.Empty();
    m_strPostCode.Empty();
    m_strName.Empty();
    m_strRemark.Empty();
    m_strTel.Empty();
    m_strMobile.Empty();
    // The refund account's texts go at once; the debit flag and company code stay.
    CAccount& a = m_pCust->m_settlement.m_account;
    for (CString* p : {&a.m_strBankName, &a.m_strBankKana, &a.m_strBankCode, &a.m_strBranchName,
                       &a.m_strBranchKana, &a.m_strBranchCode, &a.m_strAccountType,
                       &a.m_strAccountNo, &a.m_strHolder, &a.m_strHolderKana, &a.m_strCustomerNo})
        p->Empty();
    m_pCust->m_dwFlags |= RECORD_MODIFIED;
    m_strAccount.Empty();
    UpdateData(FALSE);
}

void CMenuEndingBasic::OnWater() {
    if (!m_pCust)
        return;
    CEndingWater dlg(this);
    dlg.m_pCust = m_pCust;
    dlg.DoModal();
}

// The documents read the record: what the page shows is stored first.
void CMenuEndingBasic::OnDocuments() {
    CAgency* pAgency = GetAgency();
    if (!m_pCust || !pAgency)
        return;
    // Without the move-out right SaveData stores nothing, and the documents are made from the
    // record as it stands.
    SaveData();
    pAgency->GetReplaceDoc().GenerateForButton("処理/退去処理/退出業務", "書類作成", "*退去*",
                                               pAgency->FindBuildingOfCust(m_pCust, FALSE), m_pCust,
                                               0, 0);
}
