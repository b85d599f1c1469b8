/*
 * Moves one statement row into dialog fields and back, hiding the sign from the user. FromItem
 * fills the fields before the dialog runs, OnOK turns the amount text into m_nAmount, and ToItem
 * writes the row from that number, so it belongs after an accepted OK.
 */
#include "app/EndingItemDetail.h"

#include "ledger/BillPreview.h"
#include "model/Item.h"
#include "model/Money.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/moveout_ids.h"

IMPLEMENT_DYNAMIC(CEndingItemDetail, CDialog)

namespace {

const BYTE kNatureAgency = 0;
const BYTE kNatureOwner = 1;

} // namespace

CEndingItemDetail::CEndingItemDetail(UINT nIDTemplate, BOOL bCostSide, LPCSTR lpszChoice0,
                                     LPCSTR lpszChoice1, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_bAddTax(FALSE), m_nChoice(0), m_nAmount(0),
      m_bCostSide(bCostSide), m_lpszChoices{lpszChoice0, lpszChoice1} {}

void CEndingItemDetail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ENDITEM_NAME, m_strName);
    DDX_Text(pDX, IDC_ENDITEM_AMOUNT, m_strAmount);
    DDX_Check(pDX, IDC_ENDITEM_TAX, m_bAddTax);
    DDX_CBIndex(pDX, IDC_ENDITEM_HANDLING, m_nChoice);
    DDX_Text(pDX, IDC_ENDITEM_MEMO, m_strMemo);
}

void CEndingItemDetail::FromItem(const CItem& item) {
    m_strName = item.m_strName;
    // A cost row of -5000 is shown as 5000. Widening before the negation keeps the lowest int from
    // overflowing.
    m_strAmount =
        FormatMoney(m_bCostSide ? -static_cast<LONGLONG>(item.m_nAmount) : item.m_nAmount);
    m_bAddTax = item.m_bAddTax ? TRUE : FALSE;
    m_strMemo = item.m_strMemo;
    const BOOL bOwner = item.m_nNature == kNatureOwner;
    // The refund side lists the owner's money first, the cost side the agent's.
    m_nChoice = m_bCostSide ? (bOwner ? 1 : 0) : (bOwner ? 0 : 1);
}

void CEndingItemDetail::ToItem(CItem& item, BOOL bNature) const {
    item.m_strName = m_strName;
    // m_nAmount is 0 until OnOK has read the text; a typed 5000 goes back as -5000 on the cost
    // side.
    item.m_nAmount = m_bCostSide ? -m_nAmount : m_nAmount;
    item.m_bAddTax = m_bAddTax;
    item.m_strMemo = m_strMemo;
    if (bNature) {
        const BOOL bOwner = m_bCostSide ? m_nChoice == 1 : m_nChoice == 0;
        item.m_nNature = bOwner ? kNatureOwner : kNatureAgency;
    }
}

BOOL CEndingItemDetail::OnInitDialog() {
    // The choices go in before the base call, whose data transfer selects entry m_nChoice; an
    // empty list would have nothing to select.
    if (auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_ENDITEM_HANDLING))) {
        pCombo->ResetContent();
        pCombo->AddString(m_lpszChoices[0]);
        pCombo->AddString(m_lpszChoices[1]);
    }
    return CDialog::OnInitDialog();
}

void CEndingItemDetail::OnOK() {
    if (!UpdateData(TRUE))
        return;
    int nAmount = 0;
    // Checked before EndDialog, so bad text leaves m_nAmount at its former value.
    if (!CBillPreview::ReadAmountText(m_strAmount, nAmount)) {
        AfxMessageBox(CBillPreview::BadAmountMessage(), MB_ICONEXCLAMATION);
        GetDlgItem(IDC_ENDITEM_AMOUNT)->SetFocus();
        return;
    }
    m_nAmount = nAmount;
    EndDialog(IDOK);
}
