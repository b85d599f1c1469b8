#include "platform/io/RecordWrite.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <zlib.h>

#include "platform/io/Archive.h"
#include "platform/io/FileSystem.h"

namespace {

// The trailer after the image in a redo copy: image length (64 bits), CRC-32 of the image,
// then a mark. A copy is complete only when all three agree with what precedes them.
const char kMark[4] = {'R', 'E', 'D', 'O'};
const UINT kTrailerSize = 8 + 4 + sizeof kMark;

void PutLe(std::string& out, ULONGLONG v, int nBytes) {
    for (int i = 0; i < nBytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

ULONGLONG GetLe(const char* p, int nBytes) {
    ULONGLONG v = 0;
    for (int i = nBytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<BYTE>(p[i]);
    return v;
}

DWORD Crc32(const void* p, size_t n) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const Bytef* q = static_cast<const Bytef*>(p);
    while (n > 0) {
        uInt chunk = n > 0x40000000u ? 0x40000000u : static_cast<uInt>(n);
        crc = crc32(crc, q, chunk);
        q += chunk;
        n -= chunk;
    }
    return static_cast<DWORD>(crc);
}

std::string Trailer(const void* lpImage, UINT nLength) {
    std::string t;
    PutLe(t, nLength, 8);
    PutLe(t, Crc32(lpImage, nLength), 4);
    t.append(kMark, sizeof kMark);
    return t;
}

enum CopyState { kNoCopy, kIncomplete, kComplete };

// Reads the redo copy at lpszCopy; on kComplete, image holds the image it records. Throws
// CFileException* when a copy exists but cannot be read.
CopyState ReadCopy(LPCSTR lpszCopy, std::string& image) {
    // The copy is ours and has one spelling: one exact probe, no search of the folder.
    if (!ExactFileExists(lpszCopy))
        return kNoCopy;
    CFile copy;
    CFileException e;
    if (!copy.Open(lpszCopy, CFile::modeRead | CFile::shareDenyNone | CFile::modeExactName, &e)) {
        if (e.m_cause == CFileException::fileNotFound)
            return kNoCopy;
        AfxThrowFileException(e.m_cause, e.m_lOsError, lpszCopy);
    }
    ULONGLONG nSize = copy.GetLength();
    if (nSize < kTrailerSize || nSize - kTrailerSize > 0xFFFFFFFFu)
        return kIncomplete;
    std::string bytes(static_cast<size_t>(nSize), '\0');
    if (copy.Read(bytes.data(), static_cast<UINT>(nSize)) != nSize)
        return kIncomplete;
    const char* t = bytes.data() + nSize - kTrailerSize;
    ULONGLONG nLength = GetLe(t, 8);
    if (nLength != nSize - kTrailerSize || memcmp(t + 12, kMark, sizeof kMark) != 0 ||
        GetLe(t + 8, 4) != Crc32(bytes.data(), static_cast<size_t>(nLength)))
        return kIncomplete;
    bytes.resize(static_cast<size_t>(nLength));
    image.swap(bytes);
    return kComplete;
}

// A copy that cannot be removed now (somebody is reading it) is harmless: it records what
// the file already holds, so finishing it again changes nothing.
void RemoveQuietly(LPCSTR lpszPath) {
    try {
        CFile::Remove(lpszPath);
    } catch (CException* e) {
        e->Delete();
    }
}

// The copy's name must be on the disk before the file is overwritten: a crash could
// otherwise leave a half-written file and no copy to finish it from.
void SyncFolderOrThrow(LPCSTR lpszPath) {
    if (!SyncFolderOf(lpszPath)) {
        LONG lOsError = CFileException::ErrnoToOsError(errno);
        AfxThrowFileException(CFileException::OsErrorToException(lOsError), lOsError, lpszPath);
    }
}

void WriteInPlace(CFile& file, const void* lpImage, UINT nLength) {
    file.Seek(0, CFile::begin);
    file.Write(lpImage, nLength);
    file.Flush();
}

} // namespace

CString RedoCopyPath(LPCSTR lpszPath) {
    return CString(lpszPath) + ".new";
}

BOOL OpenRecordForWrite(CFile& file, LPCSTR lpszPath, UINT nOpenFlags, CFileException* pError) {
    if (!file.Open(lpszPath, nOpenFlags, pError))
        return FALSE;
    if ((nOpenFlags & 3) == CFile::modeRead)
        return TRUE;
    try {
        FinishInterruptedWrite(file);
    } catch (CFileException* e) {
        if (pError) {
            pError->m_cause = e->m_cause;
            pError->m_lOsError = e->m_lOsError;
            pError->m_strFileName = lpszPath;
        }
        e->Delete();
        file.Abort();
        return FALSE;
    } catch (CException* e) {
        if (pError) {
            pError->m_cause = CFileException::genericException;
            pError->m_lOsError = -1;
            pError->m_strFileName = lpszPath;
        }
        e->Delete();
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

void FinishInterruptedWrite(CFile& file) {
    CString copy = RedoCopyPath(file.GetFilePath());
    std::string image;
    switch (ReadCopy(copy, image)) {
    case kNoCopy:
        return;
    case kIncomplete:
        // The write never reached the file: it still holds the old record.
        RemoveQuietly(copy);
        return;
    case kComplete:
        WriteInPlace(file, image.data(), static_cast<UINT>(image.size()));
        file.Seek(0, CFile::begin);
        RemoveQuietly(copy);
        return;
    }
}

void WriteRecord(CFile& file, CObject& record, int nBufSize) {
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store, nBufSize);
        record.Serialize(ar);
        ar.Close();
    }
    UINT nLength = static_cast<UINT>(memory.GetLength());
    BYTE* pImage = memory.Detach();
    try {
        WriteRecordImage(file, pImage, nLength);
    } catch (...) {
        free(pImage);
        throw;
    }
    free(pImage);
}

void WriteRecordImage(CFile& file, const void* lpImage, UINT nLength) {
    // A copy left by an earlier failure on this same open file must be finished first, or
    // truncating it below would leave neither a whole file nor a whole copy.
    FinishInterruptedWrite(file);

    CString copyPath = RedoCopyPath(file.GetFilePath());
    CFile copy;
    CFileException e;
    if (!copy.Open(copyPath,
                   CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite |
                       CFile::modeExactName,
                   &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, copyPath);
    try {
        std::string trailer = Trailer(lpImage, nLength);
        copy.Write(lpImage, nLength);
        copy.Write(trailer.data(), static_cast<UINT>(trailer.size()));
        copy.Flush();
        copy.Close();
        SyncFolderOrThrow(copyPath);
    } catch (CException*) {
        copy.Abort();
        RemoveQuietly(copyPath);
        throw;
    }

    WriteInPlace(file, lpImage, nLength);
    RemoveQuietly(copyPath);
}

BOOL CRecordReader::Open(LPCSTR lpszPath, CFileException* pError) {
    Close();
    if (!m_file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone, pError))
        return FALSE;
    std::string image;
    try {
        if (ReadCopy(RedoCopyPath(lpszPath), image) != kComplete)
            return TRUE;
    } catch (CException* e) {
        // An unreadable copy: the file is all there is to read.
        e->Delete();
        return TRUE;
    }
    if (!image.empty())
        m_pending.Write(image.data(), static_cast<UINT>(image.size()));
    m_pending.SeekToBegin();
    m_bPending = TRUE;
    return TRUE;
}

void CRecordReader::Close() {
    m_file.Abort();
    m_pending.SetLength(0);
    m_pending.SeekToBegin();
    m_bPending = FALSE;
}
