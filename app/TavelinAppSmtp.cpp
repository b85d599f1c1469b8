// The SMTP trace of the Help menu: while it is on, every step of a mail dialogue is
// appended to "SMTP.TXT" in the settings folder. It lasts for the run and is never stored.
#include "app/TavelinApp.h"
#include "platform/core/MessageBox.h"
#include "platform/io/UserPath.h"

void CTavelinApp::WriteSmtpLog(LPCSTR lpszText) {
    if (m_bSmtpLog)
        AppendSmtpLogRecord(m_strOtherDir, lpszText);
}

void CTavelinApp::OnSmtpLog() {
    if (m_bSmtpLog) {
        // The file stays for whoever asked for it.
        if (AfxMessageBox("ログの収集を中止しますか？", MB_YESNO) == IDYES)
            m_bSmtpLog = FALSE;
        return;
    }
    // The path as the user finds it in the file manager ("/srv/share/OTHER/SMTP.TXT").
    CString text;
    text.Format("%sにSMTPのログを記録します。", (LPCSTR)UserPath(m_strOtherDir + "\\SMTP.TXT"));
    AfxMessageBox(text, MB_OK);
    if (CreateSmtpLogFile(m_strOtherDir))
        m_bSmtpLog = TRUE;
    else
        AfxMessageBox("ログファイルが作成できません");
}
