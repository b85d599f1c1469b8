/*
 * Fills the panel's text through data exchange and centres the panel over its parent when the
 * dialog starts.
 */
#include "toolkit/ShortMessage.h"

#include "platform/ui/DataExchange.h"
#include "resources/tavelin/toolkit_ids.h"

IMPLEMENT_DYNAMIC(CShortMessage, CDialog)

CShortMessage::CShortMessage(CWnd* pParent)
    : CDialog(IDD_SHORT_MESSAGE, pParent), m_nTemplateID(IDD_SHORT_MESSAGE)
{
}

void CShortMessage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PROCESS_TEXT, m_strText);
}

BOOL CShortMessage::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A child panel: centred in the window it covers.
    CenterWindow(GetParent());
    return TRUE;
}

// The object must come from new, and its pointer is dead once the window is destroyed.
void CShortMessage::PostNcDestroy() { delete this; }
