/*
 * Formats m_nValue before the dialog opens and parses the text back on OK.
 */
#include "toolkit/InputVal.h"

#include "model/Money.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/dialogs_ids.h"

IMPLEMENT_DYNAMIC(CInputVal, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CInputVal, "tavelin")

CInputVal::CInputVal(CWnd* pParent) : CDialog(IDD_INPUT_VAL, pParent), m_nValue(0) {}

void CInputVal::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INPUT_NUMBER, m_edit);
    DDX_Text(pDX, IDC_INPUT_VAL_PROMPT, m_strPrompt);
    DDX_Text(pDX, IDC_INPUT_NUMBER, m_strValue);
}

BOOL CInputVal::OnInitDialog()
{
    // Comes before the base call, whose first exchange copies m_strValue into the field.
    m_strValue = FormatMoney(m_nValue);
    return CDialog::OnInitDialog();
}

void CInputVal::OnOK()
{
    // A failed exchange keeps the dialog open and m_nValue as it was.
    if (!UpdateData(TRUE))
        return;
    m_nValue = ParseAmountText(m_strValue);
    EndDialog(IDOK);
}
