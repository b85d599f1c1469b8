/*
 * Carries a stop request from the notice to its owner, once: m_bStopped is set before the command
 * is posted, so IsStopped is already true when the owner handles it.
 */
#include "net/ConnectShorui.h"

#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/download_ids.h"

IMPLEMENT_DYNAMIC(CConnectShorui, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CConnectShorui, "tavelin")

BEGIN_MESSAGE_MAP(CConnectShorui, CDialog)
ON_BN_CLICKED(IDC_CONNECT_STOP, OnStop)
END_MESSAGE_MAP()

CConnectShorui::CConnectShorui(CWnd* pOwner)
    : CDialog(IDD_CONNECT_SHORUI, pOwner), m_nTemplateID(IDD_CONNECT_SHORUI), m_pOwner(pOwner),
      m_bStopped(FALSE) {}

void CConnectShorui::OnStop() {
    if (m_bStopped)
        return;
    m_bStopped = TRUE;
    if (CWnd* pButton = GetDlgItem(IDC_CONNECT_STOP))
        pButton->EnableWindow(FALSE);
    if (m_pOwner && ::IsWindow(m_pOwner->GetSafeHwnd()))
        m_pOwner->PostMessage(WM_COMMAND, IDC_CONNECT_STOP, 0);
}

// Destroying the window frees the object, so the owner must not delete it as well.
void CConnectShorui::PostNcDestroy() {
    delete this;
}
