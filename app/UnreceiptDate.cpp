/*
 * Asks for a day and a payment method, starting from today's date text. DoDataExchange carries
 * both between the members and the controls, and the calendar button passes m_strDate to
 * RunDateChoice.
 */
#include "app/UnreceiptDate.h"

#include "model/Date.h"
#include "model/DateText.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/allbld_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CUnreceiptDate, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CUnreceiptDate, "tavelin")

BEGIN_MESSAGE_MAP(CUnreceiptDate, CDialog)
ON_BN_CLICKED(IDC_UNRCPT_CHOICE, OnDateButton)
END_MESSAGE_MAP()

CUnreceiptDate::CUnreceiptDate(CWnd* pParent) : CDialog(IDD_UNRECEIPT_DATE, pParent), m_nMethod(0) {
    CDate today;
    today.SetToday();
    m_strDate = FormatDateText(today, FALSE);
}

void CUnreceiptDate::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_UNRCPT_DATE, m_strDate);
    // The ID is the first button of the radio group; m_nMethod is the chosen button's index from
    // 0.
    DDX_Radio(pDX, IDC_UNRCPT_CASH, m_nMethod);
}

BOOL CUnreceiptDate::OnInitDialog() {
    // The base call fills the controls through DoDataExchange. The bitmap is kept in a member
    // because the button uses its handle without owning it.
    CDialog::OnInitDialog();
    // Without the picture the button keeps its mark, which works as well.
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar))
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(IDC_UNRCPT_CHOICE)))
            pButton->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
    return TRUE;
}

void CUnreceiptDate::OnDateButton() {
    RunDateChoice(this, m_strDate);
}
