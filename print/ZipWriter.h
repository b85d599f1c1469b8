#pragma once
// Writes ZIP archives (backups of the data folder, DOCX and XLSX documents): ZipCreate
// opens one, ZipAdd adds each entry, ZipClose writes the central directory. Errors come
// back as the codes below and are never shown here; the callers decide what to say.
// Archives past 4 GiB or 65,535 entries get ZIP64 records, so they stay readable.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/String.h"
#include "platform/io/File.h"
#include "print/ZipHandle.h"

struct z_stream_s;

enum ZipError : UINT {
    ZIP_OK = 0,
    ZIP_ERR_OPEN = 0x200,       // archive cannot be created, or a source file cannot be opened
    ZIP_ERR_WRITE = 0x400,      // writing failed, or the compressor reported an error
    ZIP_ERR_ARGUMENT = 0x10000, // empty or too long name, no source, no handle
    ZIP_ERR_HANDLE = 0x80000    // not a writer handle
};

// Kinds of entry source for ZipAdd.
enum ZipSource : int {
    ZIP_SOURCE_FILE = 2,  // source is the path of an existing file; length is unused
    ZIP_SOURCE_MEMORY = 3 // source points to `length` bytes (not 0)
};

class CZipWriter {
public:
    // Entry names are held in a buffer of this size, terminator included.
    static const int kMaxName = 260;

    CZipWriter();
    ~CZipWriter();
    CZipWriter(const CZipWriter&) = delete;
    CZipWriter& operator=(const CZipWriter&) = delete;

    // Creates the archive file anew; FALSE when it cannot be created.
    BOOL Create(LPCSTR lpszPath);
    UINT Add(LPCSTR lpszName, const void* pSource, UINT nLength, int nKind);
    UINT AddCentralDirectory();
    // Closes the output file; FALSE when the last bytes could not be written out.
    BOOL CloseFile();

    BOOL IsClosed() const { return m_bClosed; }
    void SetClosed() { m_bClosed = TRUE; }

private:
    struct Entry {
        WORD wFlags = 0;
        WORD wMethod = 0;
        WORD wDosTime = 0;
        WORD wDosDate = 0;
        DWORD dwCrc = 0;
        uint64_t nCompressed = 0;
        uint64_t nUncompressed = 0;
        std::string name;
        BYTE centralExtra[9] = {};
        DWORD dwExternalAttr = 0;
        uint64_t nLocalOffset = 0;
    };
    struct Source; // the file or memory block being read for one entry

    UINT WriteData(Source& src, Entry& e);
    UINT Deflate(Source& src, Entry& e);
    UINT Store(Source& src, Entry& e);
    BOOL WriteAll(const void* p, UINT n);
    BOOL WriteAt(uint64_t nOffset, const void* p, UINT n);
    std::string LocalHeader(const Entry& e, const BYTE* pExtra, bool bZip64) const;
    std::string CentralRecord(const Entry& e) const;

    CFile m_file;
    // Offsets stored in the archive come from this counter, not from the file.
    uint64_t m_nPosition = 0;
    uint64_t m_nBase = 0; // where the archive starts inside the output file
    BOOL m_bSeekable = TRUE;
    BOOL m_bClosed = FALSE;
    std::vector<Entry> m_entries;
    std::vector<BYTE> m_copyBuffer;
    std::vector<BYTE> m_outBuffer;
    z_stream_s* m_pDeflate = nullptr; // made on the first deflated entry, reused after
};

// A new writer handle, or null when the file cannot be created (last error 0x200).
CZipHandle* ZipCreate(LPCSTR lpszPath);
UINT ZipAdd(CZipHandle* pHandle, LPCSTR lpszName, const void* pSource, UINT nLength, int nKind);
// Ends the archive and frees the writer and the handle (unless the handle is not a
// writer's). The handle must not be used afterwards.
UINT ZipClose(CZipHandle* pHandle);
// The code of the latest ZipCreate, ZipAdd or ZipClose.
UINT ZipGetLastError();
