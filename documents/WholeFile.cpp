#include "documents/WholeFile.h"

#include "model/Agency.h"
#include "model/Env.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/UserPath.h"

namespace {

DocumentPauseHook s_pfnPause = nullptr;

// A slow PC or network drive needs longer before the word processor may open the file.
constexpr DWORD kEnvSlowSave = 0x1000;

} // namespace

void DocumentPause(DWORD dwMilliseconds) {
    if (s_pfnPause)
        s_pfnPause(dwMilliseconds);
    else
        Sleep(dwMilliseconds);
}

DocumentPauseHook SetDocumentPauseHook(DocumentPauseHook pfnHook) {
    DocumentPauseHook pfnOld = s_pfnPause;
    s_pfnPause = pfnHook;
    return pfnOld;
}

BOOL ReadWholeFile(LPCSTR lpszPath, CString& strText) {
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone)) {
        CString strMsg;
        strMsg.Format("'%s'が読めません。フォルダを確認してください",
                      static_cast<LPCSTR>(UserPath(lpszPath)));
        AfxMessageBox(strMsg);
        return FALSE;
    }
    try {
        ULONGLONG nLength = file.GetLength();
        if (nLength > kMaxWholeFile) {
            AfxMessageBox("ﾒﾓﾘｰが足りなくて印刷できません");
            return FALSE;
        }
        std::string bytes(static_cast<size_t>(nLength), '\0');
        UINT nRead = nLength ? file.Read(&bytes[0], static_cast<UINT>(nLength)) : 0;
        bytes.resize(nRead);
        strText = CString(bytes.data(), static_cast<int>(bytes.size()));
    } catch (CException* e) {
        CString strMsg;
        strMsg.Format("'%s'が読めません。フォルダを確認してください",
                      static_cast<LPCSTR>(UserPath(lpszPath)));
        e->Delete();
        AfxMessageBox(strMsg);
        return FALSE;
    }
    return TRUE;
}

BOOL SaveWholeFile(LPCSTR lpszPath, const CString& strText) {
    for (;;) {
        CFile file;
        CFileException fe;
        CString strError;
        if (file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite,
                      &fe)) {
            try {
                file.Write(static_cast<LPCSTR>(strText), static_cast<UINT>(strText.GetLength()));
                file.Flush();
                file.Close();
                DocumentPause(500);
                if (GetAppEnv().m_dwOptions2 & kEnvSlowSave)
                    DocumentPause(2000);
                return TRUE;
            } catch (CException* e) {
                strError = e->GetMessage();
                e->Delete();
                file.Abort();
            }
        } else if (fe.m_cause == CFileException::sharingViolation) {
            CString strMsg = UserPath(lpszPath) + "は使用中です。処理を中止しますか";
            if (AfxMessageBox(strMsg, MB_YESNO) == IDYES)
                return FALSE;
            DocumentPause(3000);
            continue;
        } else {
            strError = fe.GetMessage();
        }
        if (AfxMessageBox(strError, MB_RETRYCANCEL) != IDRETRY)
            return FALSE;
    }
}
