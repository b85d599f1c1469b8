/*
 * Edits one charge item in text and number members that stand between the record and the controls.
 * LoadItem turns the item into these members, the data exchange moves them to the screen and back,
 * and StoreItem rebuilds the item from them. While the dialog is open, two kinds of event act at
 * once: a change of months recalculates the amount from the monthly base, and a click on a radio
 * decides which fee fields take input. The smaller dialog at the end only returns the index of the
 * chosen list.
 */
#include "editors/ItemDetail.h"

#include <cstdlib>

#include "model/Money.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/item_ids.h"

IMPLEMENT_DYNAMIC(CItemDetail, CDialog)
IMPLEMENT_DYNAMIC(CItemKind, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CItemDetail, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(CItemKind, "tavelin")

BEGIN_MESSAGE_MAP(CItemDetail, CDialog)
ON_EN_CHANGE(IDC_ITEM_MONTHS, OnChangeMonths)
ON_BN_CLICKED(IDC_ITEM_NATURE_SALES, OnNatureOrFeeMode)
ON_BN_CLICKED(IDC_ITEM_NATURE_OWNER, OnNatureOrFeeMode)
ON_BN_CLICKED(IDC_ITEM_FEE_FIXED, OnNatureOrFeeMode)
ON_BN_CLICKED(IDC_ITEM_FEE_RATIO, OnNatureOrFeeMode)
END_MESSAGE_MAP()

CItemDetail::CItemDetail()
    : CDialog(IDD_ITEM_DETAIL), m_nMonths(0), m_bAddTax(0), m_bNoBillAtContract(0), m_nNature(0),
      m_nFeeMode(0), m_bSeparateTransfer(0), m_nMonthlyBase(0), m_bOwnerSet(0), m_bAllowNoBill(0),
      m_bInitDone(0) {}

void CItemDetail::LoadItem(const CItem* pItem, const CItemArray& monthly, LPCSTR lpszOwnerName,
                           BOOL bMonthlyList) {
    // One month is worth the amount of the first monthly item. An empty list gives 0, which later
    // switches the months field off.
    m_nMonthlyBase = monthly.GetSize() > 0 ? monthly.GetAt(0)->m_nAmount : 0;
    // NULL and an empty name both count as no owner.
    m_bOwnerSet = lpszOwnerName && *lpszOwnerName ? 1 : 0;
    m_bAllowNoBill = bMonthlyList ? 1 : 0;
    // A new item keeps whatever the members hold, which after construction is blank text and
    // zeros.
    if (!pItem)
        return;
    m_strName = pItem->m_strName;
    m_strAmount = FormatMoney(pItem->m_nAmount);
    m_bAddTax = pItem->m_bAddTax ? 1 : 0;
    m_strMemo = pItem->m_strMemo;
    // The low four bits are the radio index. The same byte also carries flags, which have check
    // boxes of their own.
    m_nNature = pItem->m_nNature & 0xF;
    m_nFeeMode = pItem->m_nFeeMode;
    m_strFixedFee = FormatMoney(pItem->m_nFixedFee);
    m_strRatio = FormatDecimal4(pItem->m_dRatio);
    m_bNoBillAtContract = pItem->IsNotBilledOnContract() ? 1 : 0;
    m_bSeparateTransfer = 0;
}

void CItemDetail::StoreItem(CItem& item) const {
    item.m_strName = m_strName;
    item.m_nAmount = ParseAmountText(m_strAmount);
    item.m_bAddTax = m_bAddTax;
    item.m_strMemo = m_strMemo;
    // The byte is put together from the radio index and the boxes instead of altering the old one,
    // so that clearing a box also clears its flag.
    BYTE nNature = static_cast<BYTE>(m_nNature & 0xF);
    if (m_bNoBillAtContract)
        nNature |= CItem::natureNotOnContractBill;
    if (m_bSeparateTransfer)
        nNature |= CItem::natureSeparateTransfer;
    item.m_nNature = nNature;
    item.m_nFeeMode = static_cast<BYTE>(m_nFeeMode);
    item.m_nFixedFee = ParseAmountText(m_strFixedFee);
    // A ratio typed with full-width digits reads as the same number.
    CString strRatio(m_strRatio);
    ToHalfWidthAlnum(strRatio);
    item.m_dRatio = ParseNumberText(strRatio);
}

void CItemDetail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ITEM_MONTHS_SPIN, m_spinMonths);
    DDX_Text(pDX, IDC_ITEM_NAME, m_strName);
    // The months are exchanged as a number, so text that is not a number makes UpdateData fail and
    // keeps OnOK from closing the dialog.
    DDX_Text(pDX, IDC_ITEM_MONTHS, m_nMonths);
    DDX_Text(pDX, IDC_ITEM_AMOUNT, m_strAmount);
    DDX_Check(pDX, IDC_ITEM_ADD_TAX, m_bAddTax);
    DDX_Text(pDX, IDC_ITEM_MEMO, m_strMemo);
    DDX_Check(pDX, IDC_ITEM_NO_BILL, m_bNoBillAtContract);
    DDX_Radio(pDX, IDC_ITEM_NATURE_SALES, m_nNature);
    DDX_Radio(pDX, IDC_ITEM_FEE_FIXED, m_nFeeMode);
    DDX_Text(pDX, IDC_ITEM_FIXED_FEE, m_strFixedFee);
    DDX_Text(pDX, IDC_ITEM_RATIO, m_strRatio);
    DDX_Check(pDX, IDC_ITEM_SEPARATE, m_bSeparateTransfer);
}

BOOL CItemDetail::OnInitDialog() {
    // The base class fills the controls here, and filling the months field raises its change
    // notice. m_bInitDone is still 0 at that moment, so OnChangeMonths returns early. Otherwise an
    // item of 50,000 would be shown at once as 0 months, that is 0 yen.
    CDialog::OnInitDialog();
    m_spinMonths.SetRange(0, 99);
    // With a base of 0 any number of months would turn the amount into 0, so the field takes no
    // input.
    GetDlgItem(IDC_ITEM_MONTHS)->EnableWindow(m_nMonthlyBase != 0);
    GetDlgItem(IDC_ITEM_NO_BILL)->EnableWindow(m_bAllowNoBill != 0);
    RefreshFeeControls();
    m_bInitDone = 1;
    return TRUE;
}

void CItemDetail::RefreshFeeControls() {
    // Only the radios are read here: a half-typed months field must not raise the
    // framework's number message on every click.
    if (IsDlgButtonChecked(IDC_ITEM_NATURE_SALES) == BST_CHECKED)
        m_nNature = 0;
    else if (IsDlgButtonChecked(IDC_ITEM_NATURE_OWNER) == BST_CHECKED)
        m_nNature = 1;
    // If neither radio of a pair is checked, the member keeps its earlier value.
    if (IsDlgButtonChecked(IDC_ITEM_FEE_FIXED) == BST_CHECKED)
        m_nFeeMode = 0;
    else if (IsDlgButtonChecked(IDC_ITEM_FEE_RATIO) == BST_CHECKED)
        m_nFeeMode = 1;
    // Nature 0 switches all four fee controls off. With nature 1 and mode 0, both radios and the
    // fixed fee are on and the ratio is off.
    const BOOL bFee = m_nNature != 0;
    GetDlgItem(IDC_ITEM_FEE_FIXED)->EnableWindow(bFee);
    GetDlgItem(IDC_ITEM_FEE_RATIO)->EnableWindow(bFee);
    GetDlgItem(IDC_ITEM_FIXED_FEE)->EnableWindow(bFee && m_nFeeMode == 0);
    GetDlgItem(IDC_ITEM_RATIO)->EnableWindow(bFee && m_nFeeMode == 1);
}

void CItemDetail::OnNatureOrFeeMode() {
    RefreshFeeControls();
}

void CItemDetail::OnChangeMonths() {
    if (!m_bInitDone)
        return;
    // The months field alone is read, so that typing in it never shows a message; what
    // cannot be read counts as 0 months.
    CString strMonths;
    GetDlgItem(IDC_ITEM_MONTHS)->GetWindowText(strMonths);
    m_nMonths = atoi(strMonths);
    // Widened before multiplying: 99 months at 30,000,000 make 2,970,000,000, which does not fit
    // 32 bits. An amount typed by hand is replaced as soon as the months change.
    m_strAmount = FormatMoney(static_cast<LONGLONG>(m_nMonths) * m_nMonthlyBase);
    GetDlgItem(IDC_ITEM_AMOUNT)->SetWindowText(m_strAmount);
}

void CItemDetail::OnOK() {
    // On failure the framework has already told the user which field is wrong, and the dialog
    // stays open.
    if (!UpdateData(TRUE))
        return;
    // A reminder only: the dialog still closes with IDOK and the item can be stored.
    if (!m_bOwnerSet)
        AfxMessageBox("物件情報タブで[家主]が設定されていません。\n家主を設定しておいてください", MB_OK);
    EndDialog(IDOK);
}

CItemKind::CItemKind() : CDialog(IDD_ITEM_KIND), m_nKind(0) {}

void CItemKind::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The exchange gives the position of the radio within its group, so the radios must stand in
    // the order of the enum: 0 monthly, 1 move-in, 2 renewal.
    DDX_Radio(pDX, IDC_ITEM_KIND_MONTHLY, m_nKind);
}
