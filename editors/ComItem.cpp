/*
 * Edits one deduction item and one special management fee in two separate dialogs that work on
 * plain members and touch no record. Each handler first reads the controls into the members, then
 * enables the fields that fit the chosen mode. The per-room and per-rental boxes exclude each
 * other, while the fee mode is a true radio group.
 */
#include "editors/ComItem.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/rent_ids.h"

IMPLEMENT_DYNAMIC(CComItem, CDialog)
IMPLEMENT_DYNAMIC(CComItemSpecial, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CComItem, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(CComItemSpecial, "tavelin")

BEGIN_MESSAGE_MAP(CComItem, CDialog)
ON_BN_CLICKED(IDC_COMITEM_PER_ROOM, OnPerRoom)
ON_BN_CLICKED(IDC_COMITEM_PER_RENTAL, OnPerRental)
END_MESSAGE_MAP()

CComItem::CComItem()
    : CDialog(IDD_COM_ITEM), m_bAddTax(0), m_bPerRoom(0), m_bMoveInMonth(0), m_bMoveOutMonth(0),
      m_bPerRental(0), m_nNature(0) {}

void CComItem::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_COMITEM_NAME, m_strName);
    DDX_Text(pDX, IDC_COMITEM_AMOUNT, m_strAmount);
    DDX_Check(pDX, IDC_COMITEM_ADD_TAX, m_bAddTax);
    DDX_Text(pDX, IDC_COMITEM_MEMO, m_strMemo);
    DDX_Check(pDX, IDC_COMITEM_PER_ROOM, m_bPerRoom);
    DDX_Check(pDX, IDC_COMITEM_MOVE_IN, m_bMoveInMonth);
    DDX_Check(pDX, IDC_COMITEM_MOVE_OUT, m_bMoveOutMonth);
    DDX_Check(pDX, IDC_COMITEM_PER_RENTAL, m_bPerRental);
}

BOOL CComItem::OnInitDialog() {
    CDialog::OnInitDialog();
    // Follows the base call, after which the controls exist and show what the caller put into the
    // members.
    EnableMonthBoxes();
    return TRUE;
}

void CComItem::EnableMonthBoxes() {
    // Either mode is enough. With both at 0 the month boxes are greyed but keep their ticks, so
    // m_bMoveInMonth can come back as 1 with no count mode set.
    const BOOL bCount = m_bPerRoom || m_bPerRental;
    GetDlgItem(IDC_COMITEM_MOVE_IN)->EnableWindow(bCount);
    GetDlgItem(IDC_COMITEM_MOVE_OUT)->EnableWindow(bCount);
}

void CComItem::OnPerRoom() {
    UpdateData(TRUE);
    // These are check boxes, so the exclusion is done by hand: ticking this one clears the other,
    // while unticking it may leave both off. The UpdateData(TRUE) above keeps typed text from
    // being overwritten when the members are shown again.
    if (m_bPerRoom) {
        m_bPerRental = 0;
        UpdateData(FALSE);
    }
    EnableMonthBoxes();
}

void CComItem::OnPerRental() {
    UpdateData(TRUE);
    if (m_bPerRental) {
        m_bPerRoom = 0;
        UpdateData(FALSE);
    }
    EnableMonthBoxes();
}

BEGIN_MESSAGE_MAP(CComItemSpecial, CDialog)
ON_BN_CLICKED(IDC_COMITEM_FEE_FIXED, OnFeeMode)
ON_BN_CLICKED(IDC_COMITEM_FEE_RATIO, OnFeeMode)
END_MESSAGE_MAP()

CComItemSpecial::CComItemSpecial() : CDialog(IDD_COM_ITEM_SPECIAL), m_nFeeMode(0) {}

void CComItemSpecial::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_COMITEM_NAME, m_strName);
    // Holds the index within the group that starts at this button: 0 for the fixed fee, 1 for the
    // ratio.
    DDX_Radio(pDX, IDC_COMITEM_FEE_FIXED, m_nFeeMode);
    DDX_Text(pDX, IDC_COMITEM_FIXED_FEE, m_strFixedFee);
    DDX_Text(pDX, IDC_COMITEM_RATIO, m_strRatio);
    DDX_Text(pDX, IDC_COMITEM_MEMO, m_strMemo);
}

BOOL CComItemSpecial::OnInitDialog() {
    CDialog::OnInitDialog();
    EnableFeeEdits();
    return TRUE;
}

void CComItemSpecial::EnableFeeEdits() {
    // Only the edit of the chosen mode is open. The other keeps its text, which is still returned
    // to the caller, so m_nFeeMode has to decide which of the two counts.
    GetDlgItem(IDC_COMITEM_FIXED_FEE)->EnableWindow(m_nFeeMode == 0);
    GetDlgItem(IDC_COMITEM_RATIO)->EnableWindow(m_nFeeMode == 1);
}

void CComItemSpecial::OnFeeMode() {
    UpdateData(TRUE);
    EnableFeeEdits();
}
