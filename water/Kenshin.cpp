#include "water/Kenshin.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/water_ids.h"

IMPLEMENT_DYNAMIC(CKenshin, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CKenshin, "tavelin")

BEGIN_MESSAGE_MAP(CKenshin, CDialog)
END_MESSAGE_MAP()

CKenshin::CKenshin(CWnd* pParent) : CDialog(IDD_KENSHIN, pParent), m_nCycle(0) {}

BOOL CKenshin::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_KENSHIN_CYCLE));
    for (const char* pszText : {"毎月検針", "隔月検針（偶数月請求）", "隔月検針（奇数月請求）"})
        pCombo->AddString(pszText);
    // A word with the month parity turned round names none of the three: nothing is chosen,
    // so that OK cannot quietly turn it into its opposite.
    pCombo->SetCurSel(m_nCycle >= 0 && m_nCycle <= 2 ? m_nCycle : -1);
    return TRUE;
}

void CKenshin::OnOK() {
    m_nCycle = static_cast<CComboBox*>(GetDlgItem(IDC_KENSHIN_CYCLE))->GetCurSel();
    CDialog::OnOK();
}
