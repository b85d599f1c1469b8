/*
 * Moves the choice between a group of radio buttons and m_nKind, which starts at the first button.
 */
#include "maintenance/SelectClemeKind.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/maintenance_ids.h"

IMPLEMENT_DYNAMIC(CSelectClemeKind, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSelectClemeKind, "tavelin")

CSelectClemeKind::CSelectClemeKind(CWnd* pParent)
    : CDialog(IDD_SELECT_CLEME_KIND, pParent), m_nKind(0) {}

void CSelectClemeKind::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Stores the button's position within its group, so the buttons must keep the order of the
    // kind numbers.
    DDX_Radio(pDX, IDC_CKIND_CLEME, m_nKind);
}
