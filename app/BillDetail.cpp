/*
 * Edits one bill line as text and returns its amounts as numbers. The data exchange carries the
 * texts and the kind between members and controls, the tax button derives the tax text from the
 * amount, and OnOK converts both texts before it closes the dialog.
 */
#include "app/BillDetail.h"

#include "ledger/BillPreview.h"
#include "model/Money.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/bill_ids.h"

IMPLEMENT_DYNAMIC(CBillDetail, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CBillDetail, "tavelin")

BEGIN_MESSAGE_MAP(CBillDetail, CDialog)
ON_BN_CLICKED(IDC_BILLDETAIL_TAX_CALC, OnTaxCalc)
END_MESSAGE_MAP()

namespace {

// The position is the value of m_nKind, which callers store in the line; reordering the entries
// would change the kind of existing lines.
const char* const kKinds[] = {"契約", "月額", "更新", "退去", "滞納", "事務", "立替"};
// Index of 立替 in kKinds; the two must change together.
const int kAdvanceKind = 6;

} // namespace

CBillDetail::CBillDetail(CWnd* pParent)
    : CDialog(IDD_BILL_DETAIL, pParent), m_bTaxEnabled(TRUE), m_nAmount(0), m_nTax(0),
      m_nKind(0) {}

void CBillDetail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BILLDETAIL_NAME, m_strName);
    DDX_Text(pDX, IDC_BILLDETAIL_AMOUNT, m_strAmount);
    DDX_Text(pDX, IDC_BILLDETAIL_TAX, m_strTax);
    DDX_Text(pDX, IDC_BILLDETAIL_COMMENT, m_strComment);
    DDX_CBIndex(pDX, IDC_BILLDETAIL_KIND, m_nKind);
}

BOOL CBillDetail::OnInitDialog() {
    // The kinds go in before the base OnInitDialog, whose data exchange selects item m_nKind and
    // needs the items to be there.
    CComboBox* pKind = static_cast<CComboBox*>(GetDlgItem(IDC_BILLDETAIL_KIND));
    for (const char* pszKind : kKinds)
        pKind->AddString(pszKind);
    CDialog::OnInitDialog();
    GetDlgItem(IDC_BILLDETAIL_TAX)->EnableWindow(m_bTaxEnabled);
    GetDlgItem(IDC_BILLDETAIL_TAX_CALC)->EnableWindow(m_bTaxEnabled);
    // An advance paid for the tenant stays what it is.
    if (m_nKind == kAdvanceKind)
        pKind->EnableWindow(FALSE);
    return TRUE;
}

void CBillDetail::OnTaxCalc() {
    // Fetches every field, so that UpdateData(FALSE) at the end changes the tax and keeps the
    // user's other entries.
    UpdateData(TRUE);
    int nAmount = 0;
    if (!CBillPreview::ReadAmountText(m_strAmount, nAmount)) {
        AfxMessageBox(CBillPreview::BadAmountMessage(), MB_ICONEXCLAMATION);
        GetDlgItem(IDC_BILLDETAIL_AMOUNT)->SetFocus();
        return;
    }
    m_strTax = FormatMoney(CBillPreview::TaxOfAmount(nAmount));
    UpdateData(FALSE);
}

void CBillDetail::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Both values are read into locals first: with a good amount and a bad tax, neither m_nAmount
    // nor m_nTax changes, and the focus goes to the tax.
    int nAmount = 0, nTax = 0;
    const struct {
        const CString& text;
        int& value;
        UINT nID;
    } fields[] = {{m_strAmount, nAmount, IDC_BILLDETAIL_AMOUNT}, {m_strTax, nTax, IDC_BILLDETAIL_TAX}};
    for (const auto& field : fields) {
        if (!CBillPreview::ReadAmountText(field.text, field.value)) {
            AfxMessageBox(CBillPreview::BadAmountMessage(), MB_ICONEXCLAMATION);
            GetDlgItem(field.nID)->SetFocus();
            return;
        }
    }
    m_nAmount = nAmount;
    m_nTax = nTax;
    EndDialog(IDOK);
}
