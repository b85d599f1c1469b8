// The processing history of a tenancy: one dated line per event, newest first.
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/Time.h"

void CCust::AddHistory(LPCSTR lpszText) {
    const CTime now = CTime::GetCurrentTime();
    CString strLine;
    strLine.Format("%d/%d/%d(%02d:%02d)に%s\r\n", now.GetYear(), now.GetMonth(), now.GetDay(),
                   now.GetHour(), now.GetMinute(), lpszText);
    m_strHistory = strLine + m_strHistory;
    m_dwFlags |= RECORD_MODIFIED;
    m_timeStamp = static_cast<DWORD>(now.GetTime());
}
