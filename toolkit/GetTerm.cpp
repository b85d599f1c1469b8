#include "toolkit/GetTerm.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CGetTerm, CDialog)

BEGIN_MESSAGE_MAP(CGetTerm, CDialog)
    ON_BN_CLICKED(IDC_TERM_FROM_BUTTON, OnFromButton)
    ON_BN_CLICKED(IDC_TERM_TO_BUTTON, OnToButton)
END_MESSAGE_MAP()

CGetTerm::CGetTerm(CWnd* pParent) : CDialog(IDD_GET_TERM, pParent) {}

void CGetTerm::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TERM_FROM, m_strFrom);
    DDX_Text(pDX, IDC_TERM_TO, m_strTo);
}

BOOL CGetTerm::OnInitDialog()
{
    // The buttons show their calendar caption; the window back end may give them a picture.
    return CDialog::OnInitDialog();
}

void CGetTerm::OnFromButton() { RunDateChoice(this, m_strFrom); }
void CGetTerm::OnToButton() { RunDateChoice(this, m_strTo); }
