/*
 * Collects the conditions of the arrears list in members that the caller presets before DoModal
 * and reads after IDOK. Start-up fills the combos, then lets the base class transfer the members
 * to the controls. While the dialog is open, the target buttons only switch the bank combos; the
 * members follow on OK.
 */
#include "app/TainouCond.h"

#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "resources/tavelin/allbld_ids.h"

IMPLEMENT_DYNAMIC(CTainouCond, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CTainouCond, "tavelin")

BEGIN_MESSAGE_MAP(CTainouCond, CDialog)
ON_BN_CLICKED(IDC_TAINOU_ALL, OnTargetAll)
ON_BN_CLICKED(IDC_TAINOU_DEBIT, OnTargetDebit)
ON_BN_CLICKED(IDC_TAINOU_NO_DEBIT, OnTargetNoDebit)
END_MESSAGE_MAP()

namespace {

const char* const kBanks[] = {"琉球", "沖縄", "海邦", "郵便局"};
// The position of a text is the value of m_nAdvance, so the order must stay.
const char* const kAdvance[] = {"気にしない", "立替払いをする", "立替払いをしない"};

} // namespace

CTainouCond::CTainouCond(CWnd* pParent)
    : CDialog(IDD_TAINOU_COND, pParent), m_nTarget(0), m_nDaysFrom(0), m_nDaysTo(0),
      m_nAdvance(0), m_nDocument(0) {}

void CTainouCond::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TAINOU_DOCUMENT, m_comboDoc);
    DDX_Radio(pDX, IDC_TAINOU_ALL, m_nTarget);
    DDX_CBString(pDX, IDC_TAINOU_DEBIT_BANK, m_strDebitBank);
    DDX_CBString(pDX, IDC_TAINOU_OTHER_BANK, m_strOtherBank);
    DDX_Text(pDX, IDC_TAINOU_FROM, m_nDaysFrom);
    DDX_Text(pDX, IDC_TAINOU_TO, m_nDaysTo);
    DDX_CBIndex(pDX, IDC_TAINOU_ADVANCE, m_nAdvance);
    DDX_CBIndex(pDX, IDC_TAINOU_DOCUMENT, m_nDocument);
}

// The combos get their texts before the base call, because its data exchange selects m_nAdvance
// and m_nDocument by index and an empty list has nothing to select.
BOOL CTainouCond::OnInitDialog() {
    for (int nID : {IDC_TAINOU_DEBIT_BANK, IDC_TAINOU_OTHER_BANK}) {
        auto* pCombo = static_cast<CComboBox*>(GetDlgItem(nID));
        for (const char* pszBank : kBanks)
            pCombo->AddString(pszBank);
    }
    auto* pAdvance = static_cast<CComboBox*>(GetDlgItem(IDC_TAINOU_ADVANCE));
    for (const char* pszText : kAdvance)
        pAdvance->AddString(pszText);
    // The documents of kind "賃料滞納" join once the program makes documents.
    auto* pDoc = static_cast<CComboBox*>(GetDlgItem(IDC_TAINOU_DOCUMENT));
    pDoc->AddString("作成しない");
    m_nDocument = 0;
    for (int nID : {IDC_TAINOU_FROM_SPIN, IDC_TAINOU_TO_SPIN})
        static_cast<CSpinButtonCtrl*>(GetDlgItem(nID))->SetRange32(0, 9999);
    CDialog::OnInitDialog();
    EnableBanks(m_nTarget);
    return TRUE;
}

// The bank combo of the chosen target only; the texts typed stay either way.
void CTainouCond::EnableBanks(int nTarget) {
    // Target 1 opens the debit combo and 2 the other; 0 greys both.
    GetDlgItem(IDC_TAINOU_DEBIT_BANK)->EnableWindow(nTarget == 1);
    GetDlgItem(IDC_TAINOU_OTHER_BANK)->EnableWindow(nTarget == 2);
}

// The handlers pass their number themselves, as m_nTarget keeps its old value until
// UpdateData(TRUE).
void CTainouCond::OnTargetAll() {
    EnableBanks(0);
}

void CTainouCond::OnTargetDebit() {
    EnableBanks(1);
}

void CTainouCond::OnTargetNoDebit() {
    EnableBanks(2);
}

void CTainouCond::OnOK() {
    // A failed exchange, such as letters in a day field, keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    m_strDefFile.Empty();
    EndDialog(IDOK);
}
