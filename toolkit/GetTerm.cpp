/*
 * Carries two date texts between members and edit fields through the dialog's data exchange. Each
 * button handler passes its own member to RunDateChoice.
 */
#include "toolkit/GetTerm.h"

#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CGetTerm, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CGetTerm, "tavelin")

BEGIN_MESSAGE_MAP(CGetTerm, CDialog)
    ON_BN_CLICKED(IDC_TERM_FROM_BUTTON, OnFromButton)
    ON_BN_CLICKED(IDC_TERM_TO_BUTTON, OnToButton)
END_MESSAGE_MAP()

CGetTerm::CGetTerm(CWnd* pParent) : CDialog(IDD_GET_TERM, pParent) {}

CGetTerm::CGetTerm(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

void CGetTerm::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TERM_FROM, m_strFrom);
    DDX_Text(pDX, IDC_TERM_TO, m_strTo);
}

BOOL CGetTerm::OnInitDialog()
{
    // Comes first: it fills the fields from the members through DoDataExchange.
    CDialog::OnInitDialog();
    // Without the picture the buttons keep their "..." caption, which works as well.
    if (!m_hCalendarBmp && AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar))
        m_hCalendarBmp = static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle());
    // The handle is borrowed from m_bmpCalendar. Buttons do not own a bitmap set on them, so that
    // member must outlive its use by both.
    if (m_hCalendarBmp) {
        for (UINT nID : {IDC_TERM_FROM_BUTTON, IDC_TERM_TO_BUTTON})
            if (CButton* pButton = static_cast<CButton*>(GetDlgItem(nID)))
                pButton->SetBitmap(m_hCalendarBmp);
    }
    return TRUE;
}

// Neither handler calls UpdateData, so any exchange between field and member is left to
// RunDateChoice.
void CGetTerm::OnFromButton() { RunDateChoice(this, m_strFrom); }
void CGetTerm::OnToButton() { RunDateChoice(this, m_strTo); }
