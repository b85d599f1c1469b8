#include "app/DefaultNyukin.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/bulk_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"
#include "toolkit/DateText.h"
#include "toolkit/WidthFold.h"

IMPLEMENT_DYNAMIC(CDefaultNyukin, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CDefaultNyukin, "tavelin")

BEGIN_MESSAGE_MAP(CDefaultNyukin, CDialog)
ON_BN_CLICKED(IDC_NYUKIN_DATE_BUTTON, OnDateButton)
END_MESSAGE_MAP()

namespace {

struct Method {
    const char* text;
    BYTE code;
};
// In the order of the radios 1016-1019.
const Method kMethods[] = {
    {"持参", 1}, {"振込み", 5}, {"口座引落", 2}, {"保証会社による代弁", 3}};

// Whether the text names the date that was read from it: the reader puts 1 in place of a
// month or day it cannot use, so the last two numbers of the text must be that month and
// day ("2025/13/40" is not 1 January).
BOOL NamesDate(CString strText, const CDate& read) {
    ToHalfWidthAlnum(strText);
    int numbers[2] = {-1, -1};
    for (int i = 0; i < strText.GetLength();) {
        if (strText[i] < '0' || strText[i] > '9') {
            ++i;
            continue;
        }
        int n = 0;
        while (i < strText.GetLength() && strText[i] >= '0' && strText[i] <= '9' && n < 100000)
            n = n * 10 + (strText[i++] - '0');
        numbers[0] = numbers[1];
        numbers[1] = n;
    }
    return read.m_nYear != 0 && read.m_nMonth == numbers[0] && read.m_nDay == numbers[1] &&
           read.m_nDay <= read.GetDaysInMonth();
}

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
    UpdateData(TRUE);
    RunDateChoice(this, m_strDate);
}

void CDefaultNyukin::OnOK() {
    if (!UpdateData(TRUE))
        return;
    CString strText = m_strDate;
    strText.Trim();
    CDate read;
    if (!strText.IsEmpty())
        ParseDateText(strText, read, FALSE);
    if (!NamesDate(strText, read)) {
        AfxMessageBox("入金日が読み取れません。「2025/6/16」のように入力してください。",
                      MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_NYUKIN_DATE)->SetFocus();
        return;
    }
    if (m_nMethodIndex < 0 || m_nMethodIndex > 3)
        m_nMethodIndex = 1;
    m_date = read;
    m_strMethodText = kMethods[m_nMethodIndex].text;
    m_nMethodCode = kMethods[m_nMethodIndex].code;
    CDialog::OnOK();
}
