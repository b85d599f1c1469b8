/*
 * Carries the prompt and the typed text between the members and the dialog's fields.
 */
#include "toolkit/InputBox.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/dialogs_ids.h"

IMPLEMENT_DYNAMIC(CInputBox, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CInputBox, "tavelin")

CInputBox::CInputBox(CWnd* pParent) : CDialog(IDD_INPUT_BOX, pParent) {}

void CInputBox::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_INPUT_PROMPT, m_strPrompt);
    // Read back on OK, so the caller finds the answer in m_strValue.
    DDX_Text(pDX, IDC_INPUT_TEXT, m_strValue);
}
