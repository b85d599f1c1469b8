/*
 * Carries the prompt and the entry between the members and the dialog's fields.
 */
#include "toolkit/InputNum.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/dialogs_ids.h"

IMPLEMENT_DYNAMIC(CInputNum, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CInputNum, "tavelin")

CInputNum::CInputNum(CWnd* pParent) : CDialog(IDD_INPUT_NUM, pParent) {}

void CInputNum::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_INPUT_PROMPT, m_strPrompt);
    // Exchanged as text, so no number check refuses what was typed.
    DDX_Text(pDX, IDC_INPUT_NUMBER, m_strValue);
}
