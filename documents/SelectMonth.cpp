/*
 * Lists the twelve months back from today's date and, on OK, turns the index of the chosen line
 * back into a year and month, so the order of the lines is what ties the two steps together.
 */
#include "documents/SelectMonth.h"

#include "platform/core/Time.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/selectmonth_ids.h"

IMPLEMENT_DYNAMIC(CSelectMonth, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSelectMonth, "tavelin")

CSelectMonth::CSelectMonth(CWnd* pParent)
    : CDialog(IDD_SELECT_MONTH, pParent), m_nSel(0), m_nYear(0), m_nMonth(0) {}

void CSelectMonth::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SELECT_MONTH_COMBO, m_cboMonth);
    DDX_CBIndex(pDX, IDC_SELECT_MONTH_COMBO, m_nSel);
}

BOOL CSelectMonth::OnInitDialog() {
    CDialog::OnInitDialog();
    CTime now = CTime::GetCurrentTime();
    int nYear = now.GetYear();
    int nMonth = now.GetMonth();
    m_cboMonth.ResetContent();
    for (int i = 0; i < 12; ++i) {
        CString text;
        text.Format("%4d年%2d月", nYear, nMonth);
        m_cboMonth.AddString(text);
        if (--nMonth < 1) {
            nMonth = 12;
            --nYear;
        }
    }
    m_cboMonth.SetCurSel(0);
    return TRUE;
}

void CSelectMonth::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // The list always has a line chosen; should it not, the current month is meant.
    if (m_nSel < 0)
        m_nSel = 0;
    CTime now = CTime::GetCurrentTime();
    m_nYear = now.GetYear();
    m_nMonth = now.GetMonth() - m_nSel;
    if (m_nMonth <= 0) {
        m_nMonth += 12;
        --m_nYear;
    }
    EndDialog(IDOK);
}
