/*
 * Exchanges the radio group starting at IDC_POCKET_CREATE with m_nChoice, which begins at 0, the
 * first button, for the caller to read afterwards.
 */
#include "app/PocketDir.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/meter_ids.h"

IMPLEMENT_DYNAMIC(CPocketDir, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CPocketDir, "tavelin")

CPocketDir::CPocketDir(CWnd* pParent) : CDialog(IDD_POCKET_DIR, pParent), m_nChoice(0) {}

void CPocketDir::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_POCKET_CREATE, m_nChoice);
}
