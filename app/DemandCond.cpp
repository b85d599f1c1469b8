/*
 * Asks for a number range and a recipient choice, and can keep the three values in the application
 * profile. The dialog's own handlers neither load nor save: a caller that wants the last values
 * calls LoadConditions before DoModal and SaveConditions afterwards.
 */
#include "app/DemandCond.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/WinApp.h"
#include "resources/tavelin/allbld_ids.h"

IMPLEMENT_DYNAMIC(CDemandCond, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CDemandCond, "tavelin")

namespace {

const char kSection[] = "DemandCond";

} // namespace

CDemandCond::CDemandCond(CWnd* pParent)
    : CDialog(IDD_DEMAND_COND, pParent), m_nStart(0), m_nEnd(0), m_nSendTo(0) {}

void CDemandCond::LoadConditions() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    m_nStart = static_cast<int>(pApp->GetProfileInt(kSection, "Start", 0));
    m_nEnd = static_cast<int>(pApp->GetProfileInt(kSection, "End", 0));
    const int nSendTo = static_cast<int>(pApp->GetProfileInt(kSection, "SendTo", 0));
    // The value becomes a combo box index, so anything outside the three choices, such as a stored
    // 7, falls back to 0.
    m_nSendTo = nSendTo >= 0 && nSendTo <= 2 ? nSendTo : 0;
}

void CDemandCond::SaveConditions() const {
    if (CWinApp* pApp = AfxGetApp()) {
        pApp->WriteProfileInt(kSection, "Start", m_nStart);
        pApp->WriteProfileInt(kSection, "End", m_nEnd);
        pApp->WriteProfileInt(kSection, "SendTo", m_nSendTo);
    }
}

void CDemandCond::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DEMAND_START, m_nStart);
    DDX_Text(pDX, IDC_DEMAND_END, m_nEnd);
    DDX_CBIndex(pDX, IDC_DEMAND_SEND_TO, m_nSendTo);
}

BOOL CDemandCond::OnInitDialog() {
    // The choices only; the values are the caller's.
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_DEMAND_SEND_TO));
    for (const char* pszText : {"気にしない", "物件住所と同じ", "物件住所と違う"})
        pCombo->AddString(pszText);
    // Comes after the strings are added: the base class moves m_nSendTo into the box, and an entry
    // can only be selected once it exists.
    return CDialog::OnInitDialog();
}

void CDemandCond::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}
