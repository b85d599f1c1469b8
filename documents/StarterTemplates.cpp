#include "documents/StarterTemplates.h"

#include "platform/io/File.h"
#include "platform/io/FileSystem.h"

namespace {

CString InFolder(const CString& strFolder, LPCSTR lpszName) {
    CString strPath = strFolder;
    if (!strPath.IsEmpty() && strPath.Right(1) != "\\" && strPath.Right(1) != "/")
        strPath += "\\";
    return strPath + lpszName;
}

// The file is written beside its place and moved in, which refuses an existing name: a
// file another program put there meanwhile is not overwritten either.
BOOL WriteNew(const CString& strPath, const CStarterFile& file) {
    CFile temp;
    CString strTemp;
    if (!CreateTempFileBeside(strPath, temp, strTemp))
        return FALSE;
    BOOL bWritten = TRUE;
    try {
        temp.Write(file.pData, file.nSize);
        temp.Close();
    } catch (CFileException* e) {
        e->Delete();
        bWritten = FALSE;
    }
    if (bWritten && MoveFile(strTemp, strPath))
        return TRUE;
    temp.Abort();
    DeleteFile(strTemp);
    // Another start that put the same file in place meanwhile leaves nothing to do.
    return GetFileAttributes(strPath) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

int InstallStarterTemplates(const CString& strFolder, CString* pstrError) {
    if (strFolder.IsEmpty())
        return 0;
    int nWritten = 0;
    for (int i = 0; i < g_nStarterFiles; ++i) {
        const CStarterFile& file = g_starterFiles[i];
        const CString strPath = InFolder(strFolder, file.pszName);
        // Any spelling of the name counts: an agency's "入居申込書.txt" is its own edit.
        if (GetFileAttributes(strPath) != INVALID_FILE_ATTRIBUTES)
            continue;
        if (!WriteNew(strPath, file)) {
            if (pstrError)
                *pstrError = strPath;
            return -1;
        }
        ++nWritten;
    }
    return nWritten;
}
