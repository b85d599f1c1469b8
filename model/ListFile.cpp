#include "model/ListFile.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/io/Archive.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"

namespace {

const int kArchiveBuffer = 4096;

} // namespace

BOOL LoadListFile(LPCSTR lpszPath, CObject& record) {
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone))
        return FALSE;
    try {
        CArchive ar(&file, CArchive::load, kArchiveBuffer);
        record.Serialize(ar);
        ar.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

BOOL StoreListFile(LPCSTR lpszPath, CObject& record) {
    // A new file of our own under a name nobody can plant in advance: a link or file left in
    // the shared folder is never written through, nor renamed over the list.
    CFile file;
    CString strTemp;
    if (!CreateTempFileBeside(lpszPath, file, strTemp))
        return FALSE;
    std::string osTemp = OsPath(strTemp);
    bool bRenamed = false;
    try {
        CArchive ar(&file, CArchive::store, kArchiveBuffer);
        record.Serialize(ar);
        ar.Close();
        file.Flush();
        // Renamed while still open: nothing written after the rename can be lost.
        if (!ReplaceFileWith(strTemp, lpszPath)) {
            LONG lOsError = CFileException::ErrnoToOsError(errno);
            AfxThrowFileException(CFileException::OsErrorToException(lOsError), lOsError, lpszPath);
        }
        bRenamed = true;
    } catch (CException*) {
        if (!bRenamed)
            ::unlink(osTemp.c_str());
        file.Abort();
        throw;
    }
    // Everything is on the disk already; closing cannot lose anything.
    file.Abort();
    return TRUE;
}
