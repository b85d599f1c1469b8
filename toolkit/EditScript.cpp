/*
 * Exchanges a text box with m_strScript and appends the line built by the wizard, leaving the
 * script alone if the wizard is cancelled.
 */
#include "toolkit/EditScript.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/dialogs_ids.h"
#include "toolkit/AddScript.h"

IMPLEMENT_DYNAMIC(CEditScript, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CEditScript, "tavelin")

BEGIN_MESSAGE_MAP(CEditScript, CDialog)
    ON_BN_CLICKED(IDC_SCRIPT_WIZARD, OnWizard)
END_MESSAGE_MAP()

CEditScript::CEditScript(CWnd* pParent) : CDialog(IDD_EDIT_SCRIPT, pParent) {}

void CEditScript::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SCRIPT_TEXT, m_strScript);
}

void CEditScript::OnWizard()
{
    // Fetches what has been typed so far; UpdateData(FALSE) below would otherwise overwrite it.
    if (!UpdateData(TRUE))
        return;
    CAddScript wizard(this);
    if (wizard.DoModal() != IDOK)
        return;
    // An empty script gets no line break, so it does not start with a blank line.
    if (!m_strScript.IsEmpty())
        m_strScript += "\n";
    m_strScript += wizard.m_strLine;
    UpdateData(FALSE);
}
