/*
 * Asks for a receipt date and one of four payment methods and hands them back as a parsed date, a
 * text and a code. The constructor fills in today and the second radio. Only OnOK sets m_date,
 * m_strMethodText and m_nMethodCode, so a caller reads them after IDOK; until then the code is 0.
 */
#include "app/DefaultNyukin.h"

#include "model/DateText.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/bulk_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CDefaultNyukin, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CDefaultNyukin, "tavelin")

BEGIN_MESSAGE_MAP(CDefaultNyukin, CDialog)
ON_BN_CLICKED(IDC_NYUKIN_DATE_BUTTON, OnDateButton)
END_MESSAGE_MAP()

namespace {

// The position in the table is the radio index, not the code: radio 1 (振込み) gives code 5, radio 3
// gives code 3.
struct Method {
    const char* text;
    BYTE code;
};
// In the order of the radios 1016-1019.
const Method kMethods[] = {
    {"持参", 1}, {"振込み", 5}, {"口座引落", 2}, {"保証会社による代弁", 3}};

} // namespace

CDefaultNyukin::CDefaultNyukin(CWnd* pParent)
    : CDialog(IDD_DEFAULT_NYUKIN, pParent), m_nMethodIndex(1), m_nMethodCode(0) {
    CDate today;
    today.SetToday();
    m_strDate = FormatDateText(today, FALSE);
}

void CDefaultNyukin::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NYUKIN_DATE, m_strDate);
    DDX_Radio(pDX, IDC_NYUKIN_BRING, m_nMethodIndex);
}

BOOL CDefaultNyukin::OnInitDialog() {
    CDialog::OnInitDialog();
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar))
        static_cast<CButton*>(GetDlgItem(IDC_NYUKIN_DATE_BUTTON))
            ->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
    return TRUE;
}

void CDefaultNyukin::OnDateButton() {
    // Reads the edit field first, so the date chooser starts from what is typed now.
    UpdateData(TRUE);
    RunDateChoice(this, m_strDate);
}

void CDefaultNyukin::OnOK() {
    if (!UpdateData(TRUE))
        return;
    CString strText = m_strDate;
    strText.Trim();
    CDate read;
    // Parsed into a local, so m_date keeps its value when the text is refused.
    if (!ReadWholeDate(strText, read)) {
        AfxMessageBox("入金日が読み取れません。「2025/6/16」のように入力してください。",
                      MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_NYUKIN_DATE)->SetFocus();
        return;
    }
    // Keeps the table access in range: with no radio set the index is -1, which becomes 1, 振込み
    // with code 5.
    if (m_nMethodIndex < 0 || m_nMethodIndex > 3)
        m_nMethodIndex = 1;
    m_date = read;
    m_strMethodText = kMethods[m_nMethodIndex].text;
    m_nMethodCode = kMethods[m_nMethodIndex].code;
    CDialog::OnOK();
}
