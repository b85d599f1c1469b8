/*
 * Keeps the SMTP trace file. One function creates it empty; the other opens it, appends one record
 * and closes it again, so no handle stays open between records and the file can be looked at or
 * deleted meanwhile.
 */
#include "net/SmtpHost.h"

#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"

namespace {
CString LogPath(LPCSTR lpszOtherDir) {
    CString path;
    path.Format("%s\\SMTP.TXT", lpszOtherDir);
    return path;
}
} // namespace

BOOL CreateSmtpLogFile(LPCSTR lpszOtherDir) {
    CFile file;
    if (!file.Open(LogPath(lpszOtherDir),
                   CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone))
        return FALSE;
    // Abort closes the file without throwing, and nothing has been written that could be lost.
    file.Abort();
    return TRUE;
}

BOOL AppendSmtpLogRecord(LPCSTR lpszOtherDir, LPCSTR lpszText) {
    CString record;
    record.Format("%lu:%s\r\n", GetTickCount(), lpszText);
    CFile file;
    try {
        if (file.Open(LogPath(lpszOtherDir), CFile::modeWrite | CFile::shareDenyNone)) {
            file.SeekToEnd();
            file.Write(record.GetString(), static_cast<UINT>(record.GetLength()));
            file.Close();
            return TRUE;
        }
    } catch (CException* e) {
        e->Delete();
        file.Abort();
    }
    AfxMessageBox("ログに出力できません");
    return FALSE;
}
