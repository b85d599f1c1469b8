/*
 * Reads a document whole into a string and writes one back whole, putting the choice to the
 * operator when a write fails. Each turn of the save loop starts a fresh CFileBeside and ends in
 * success only when create, write and commit have succeeded in that order. The pause after a good
 * save goes through DocumentPause, which the one static hook can redirect.
 */
#include "documents/WholeFile.h"

#include <cerrno>

#include "model/Agency.h"
#include "model/Env.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/FileBeside.h"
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

// Hands back the hook that was set before, so a caller can put it back afterwards.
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
        // Checked before the length is narrowed to UINT and int: 32 MB fits both.
        if (nLength > kMaxWholeFile) {
            AfxMessageBox("ﾒﾓﾘｰが足りなくて印刷できません");
            return FALSE;
        }
        std::string bytes(static_cast<size_t>(nLength), '\0');
        // An empty file has no first byte to read into, so Read is skipped and the text becomes
        // empty.
        UINT nRead = nLength ? file.Read(&bytes[0], static_cast<UINT>(nLength)) : 0;
        // A read that returns fewer bytes than the length cuts the buffer to what came.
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
        // Written beside the old document and put in its place only when whole: a full disk
        // or a kill leaves the old one as it was, never a cut one.
        CFileBeside out;
        if (out.Create(lpszPath) &&
            out.Write(static_cast<LPCSTR>(strText), static_cast<size_t>(strText.GetLength())) &&
            out.Commit()) {
            DocumentPause(500);
            // With the slow-save bit set the two waits add up to 2500 ms.
            if (GetAppEnv().m_dwOptions2 & kEnvSlowSave)
                DocumentPause(2000);
            return TRUE;
        }
        if (out.GetError() == EBUSY) {
            CString strMsg = UserPath(lpszPath) + "は使用中です。処理を中止しますか";
            // Yes gives up; No waits and tries again from Create.
            if (AfxMessageBox(strMsg, MB_YESNO) == IDYES)
                return FALSE;
            DocumentPause(3000);
            continue;
        }
        if (AfxMessageBox(DocumentWriteMessage(lpszPath, out.GetError()), MB_RETRYCANCEL) !=
            IDRETRY)
            return FALSE;
    }
}

CString DocumentWriteMessage(LPCSTR lpszPath, int nErrno) {
    return "文書 \"" + UserPath(lpszPath) + "\" を書き込めませんでした。\n" +
           FileWriteErrorText(nErrno) + "\n元の文書は変更されていません。";
}
