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

// The open temporary file is still the one its name points to: a writer on another PC may
// have renamed it over the list between our open and our lock.
bool StillNamed(const CFile& file, const std::string& osPath) {
    struct stat stOpen, stNamed;
    return fstat(file.GetDescriptor(), &stOpen) == 0 && stat(osPath.c_str(), &stNamed) == 0 &&
           stOpen.st_ino == stNamed.st_ino && stOpen.st_dev == stNamed.st_dev;
}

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
    CString strTemp = CString(lpszPath) + ".tmp";
    std::string osTemp = OsPath(strTemp);
    CFile file;
    // Not truncated before it is known to be ours and still under its name.
    if (!file.Open(strTemp, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite |
                                CFile::shareExclusive))
        return FALSE;
    if (!StillNamed(file, osTemp)) {
        file.Abort();
        return FALSE;
    }
    bool bRenamed = false;
    try {
        file.SetLength(0);
        CArchive ar(&file, CArchive::store, kArchiveBuffer);
        record.Serialize(ar);
        ar.Close();
        file.Flush();
        // Renamed while still held, so no other writer can open the temporary file between
        // our last write and the rename.
        if (!ReplaceFileWith(strTemp, lpszPath)) {
            LONG lOsError = CFileException::ErrnoToOsError(errno);
            AfxThrowFileException(CFileException::OsErrorToException(lOsError), lOsError, lpszPath);
        }
        bRenamed = true;
    } catch (CException*) {
        // After the rename the name may already belong to another writer's file.
        if (!bRenamed)
            ::unlink(osTemp.c_str());
        file.Abort();
        throw;
    }
    // Everything is on the disk already; closing cannot lose anything.
    file.Abort();
    return TRUE;
}
