/*
 * Handles the stop button of a connection notice: the first press marks it stopped, greys the
 * button and posts the command to the owner; later presses do nothing.
 */
#include "net/ConnectServer.h"

#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/download_ids.h"

IMPLEMENT_DYNAMIC(CConnectServer, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CConnectServer, "tavelin")

BEGIN_MESSAGE_MAP(CConnectServer, CDialog)
ON_BN_CLICKED(IDC_CONNECT_STOP, OnStop)
END_MESSAGE_MAP()

CConnectServer::CConnectServer(CWnd* pOwner)
    : CDialog(IDD_CONNECT_SERVER, pOwner), m_nTemplateID(IDD_CONNECT_SERVER), m_pOwner(pOwner),
      m_bStopped(FALSE) {}

void CConnectServer::OnStop() {
    if (m_bStopped)
        return;
    m_bStopped = TRUE;
    if (CWnd* pButton = GetDlgItem(IDC_CONNECT_STOP))
        pButton->EnableWindow(FALSE);
    if (m_pOwner && ::IsWindow(m_pOwner->GetSafeHwnd()))
        m_pOwner->PostMessage(WM_COMMAND, IDC_CONNECT_STOP, 0);
}

// The object must come from new, and its pointer is dead once the window is destroyed.
void CConnectServer::PostNcDestroy() {
    delete this;
}
