/*
 * Writes a ZIP archive through a handle: ZipCreate, then ZipAdd for each entry, then ZipClose,
 * which frees the handle. An entry goes out as a provisional local header and its data, after
 * which the header is rewritten in place with the real CRC and sizes; the close writes the central
 * directory from m_entries. m_nPosition counts the archive's bytes from m_nBase and has to follow
 * the file, because the offsets in the directory come from it. Exceptions from reads, writes and
 * the close become result codes.
 */
#include "print/ZipWriter.h"

#include <cstring>
#include <ctime>
#include <zlib.h>

#include "platform/core/Clock.h"

namespace {

const size_t kBufferSize = 16 * 1024;
const int kLevel = 8;
const WORD kVersionMadeBy = 0x0B17;
const WORD kVersionNeeded = 20;
const WORD kVersionNeededZip64 = 45;
// In a size or offset field this value means that the real one stands in a ZIP64 field, so a
// number equal to it needs ZIP64 too; hence the tests with >=. kMax16 works alike for the entry
// count.
const uint64_t kMax32 = 0xFFFFFFFFu;
const uint64_t kMax16 = 0xFFFFu;
const DWORD kSigLocal = 0x04034B50;
const DWORD kSigCentral = 0x02014B50;
const DWORD kSigEnd = 0x06054B50;
const DWORD kSigEnd64 = 0x06064B50;
const DWORD kSigLocator64 = 0x07064B50;

// One code for all handles and threads; each ZipCreate, ZipAdd and ZipClose overwrites it, with
// ZIP_OK on success.
UINT& LastError() {
    static UINT code = 0;
    return code;
}

void Put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& s, uint64_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void Put64(std::string& s, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void Put32(BYTE* p, uint64_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>((v >> (8 * i)) & 0xFF);
}

// Names are kept in the program's code page; the folder separator is '/' inside a ZIP.
std::string EntryName(LPCSTR lpszName) {
    std::string name(lpszName);
    for (size_t i = 0; i < name.size(); ++i) {
        // In double-byte code pages the second byte of a character can equal '\'; skipping the
        // pair keeps it from being turned into '/'.
        if (IsDBCSLeadByte(static_cast<BYTE>(name[i])) && i + 1 < name.size())
            ++i;
        else if (name[i] == '\\')
            name[i] = '/';
    }
    return name;
}

// Entries that are compressed already gain nothing from deflate.
bool IsCompressedName(const std::string& name) {
    static const char* const kStored[] = {".Z",   ".zip", ".zoo", ".arc",
                                          ".lzh", ".arj", ".gz",  ".tgz"};
    size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const char* ext = name.c_str() + dot;
    for (const char* stored : kStored)
        if (strcasecmp(ext, stored) == 0)
            return true;
    return false;
}

void DosDateTime(const struct tm& t, WORD& wDate, WORD& wTime) {
    // The date has seven bits for the years since 1980, so 2108 wraps to 1980. 15 March 2024 packs
    // to 44 * 512 + 3 * 32 + 15 = 22639, and 10:20:30 to 10 * 2048 + 20 * 32 + 15 = 21135, as
    // seconds are kept in steps of two.
    unsigned year = static_cast<unsigned>(t.tm_year + 1900 - 1980) % 128u;
    wDate = static_cast<WORD>(year * 512 + (t.tm_mon + 1) * 32 + t.tm_mday);
    wTime = static_cast<WORD>(t.tm_hour * 2048 + t.tm_min * 32 + t.tm_sec / 2);
}

// Info-ZIP extended timestamp: the local field carries all three times, the central one
// the modification time only.
void LocalTimeExtra(BYTE* p, int64_t mtime, int64_t atime, int64_t ctime) {
    p[0] = 0x55;
    p[1] = 0x54;
    // One flag byte and three times of four bytes; with the four bytes before them that makes the
    // 17 that LocalHeader appends.
    p[2] = 13;
    p[3] = 0;
    p[4] = 7;
    Put32(p + 5, static_cast<uint64_t>(mtime));
    Put32(p + 9, static_cast<uint64_t>(atime));
    Put32(p + 13, static_cast<uint64_t>(ctime));
}

void CentralTimeExtra(BYTE* p, int64_t mtime) {
    p[0] = 0x55;
    p[1] = 0x54;
    p[2] = 5;
    p[3] = 0;
    p[4] = 7;
    Put32(p + 5, static_cast<uint64_t>(mtime));
}

} // namespace

// One entry's source: an open file read through the copy buffer, or a memory block read
// in place.
struct CZipWriter::Source {
    CFile file;
    const BYTE* pBlock = nullptr;
    uint64_t nSize = 0;
    uint64_t nRead = 0;
    DWORD dwCrc = 0;
    bool bFailed = false;

    // The next piece of the source (empty at the end or on a read error), counted and
    // added to the CRC.
    const BYTE* Next(std::vector<BYTE>& buffer, size_t& n) {
        // A memory block is handed out in place, while a file piece lies in buffer and lasts until
        // the next call. A read error also gives n = 0, so callers test bFailed before they take 0
        // for the end.
        const BYTE* p = nullptr;
        n = 0;
        if (pBlock) {
            uint64_t left = nSize - nRead;
            n = static_cast<size_t>(left < kBufferSize ? left : kBufferSize);
            p = pBlock + nRead;
        } else {
            try {
                n = file.Read(buffer.data(), static_cast<UINT>(buffer.size()));
            } catch (CException* e) {
                e->Delete();
                bFailed = true;
                return nullptr;
            }
            p = buffer.data();
        }
        nRead += n;
        // p must not be null even when n is 0: zlib's crc32 then returns its start value, and the
        // sum so far would be lost.
        dwCrc = static_cast<DWORD>(crc32(dwCrc, p, static_cast<uInt>(n)));
        return p;
    }
};

CZipWriter::CZipWriter() : m_copyBuffer(kBufferSize), m_outBuffer(kBufferSize) {}

CZipWriter::~CZipWriter() {
    if (m_pDeflate) {
        deflateEnd(m_pDeflate);
        delete m_pDeflate;
    }
}

BOOL CZipWriter::Create(LPCSTR lpszPath) {
    return m_file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
}

BOOL CZipWriter::CloseFile() {
    try {
        m_file.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CZipWriter::WriteAll(const void* p, UINT n) {
    try {
        m_file.Write(p, n);
        m_nPosition += n;
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    }
    // Some of the bytes may have reached the file: the position follows the file, so that
    // a failed entry cannot put the offsets of the entries after it out of step.
    try {
        m_nPosition = m_file.GetPosition() - m_nBase;
    } catch (CException* e) {
        e->Delete();
    }
    return FALSE;
}

// Rewrites bytes already written (a local header), then returns to the end.
BOOL CZipWriter::WriteAt(uint64_t nOffset, const void* p, UINT n) {
    try {
        m_file.Seek(static_cast<LONGLONG>(m_nBase + nOffset), CFile::begin);
        m_file.Write(p, n);
        // WriteAll writes at the file pointer, so without this the next entry would land on this
        // one's data.
        m_file.Seek(static_cast<LONGLONG>(m_nBase + m_nPosition), CFile::begin);
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

// Called twice for an entry, and both results must have the same length, or the rewrite would run
// into the data. The length depends only on the name and bZip64: 30 + name + 17 bytes, and 20 more
// with ZIP64.
std::string CZipWriter::LocalHeader(const Entry& e, const BYTE* pExtra, bool bZip64) const {
    std::string h;
    Put32(h, kSigLocal);
    Put16(h, bZip64 ? kVersionNeededZip64 : kVersionNeeded);
    Put16(h, e.wFlags);
    Put16(h, e.wMethod);
    Put16(h, e.wDosTime);
    Put16(h, e.wDosDate);
    Put32(h, e.dwCrc);
    Put32(h, bZip64 ? kMax32 : e.nCompressed);
    Put32(h, bZip64 ? kMax32 : e.nUncompressed);
    Put16(h, static_cast<unsigned>(e.name.size()));
    Put16(h, bZip64 ? 17 + 20 : 17);
    h += e.name;
    h.append(reinterpret_cast<const char*>(pExtra), 17);
    if (bZip64) {
        Put16(h, 0x0001);
        Put16(h, 16);
        Put64(h, e.nUncompressed);
        Put64(h, e.nCompressed);
    }
    return h;
}

// The ZIP64 field holds just the values that don't fit, in the fixed order uncompressed,
// compressed, offset; a reader finds them by the 32-bit fields set to kMax32. An entry of 5 GiB
// deflated to 1 GiB at offset 0 gets one value, so its extra length is 9 + 4 + 8 = 21. The final
// sizes decide this, not bZip64.
std::string CZipWriter::CentralRecord(const Entry& e) const {
    std::string zip64;
    if (e.nUncompressed >= kMax32)
        Put64(zip64, e.nUncompressed);
    if (e.nCompressed >= kMax32)
        Put64(zip64, e.nCompressed);
    if (e.nLocalOffset >= kMax32)
        Put64(zip64, e.nLocalOffset);

    std::string r;
    Put32(r, kSigCentral);
    Put16(r, kVersionMadeBy);
    Put16(r, zip64.empty() ? kVersionNeeded : kVersionNeededZip64);
    Put16(r, e.wFlags);
    Put16(r, e.wMethod);
    Put16(r, e.wDosTime);
    Put16(r, e.wDosDate);
    Put32(r, e.dwCrc);
    Put32(r, e.nCompressed >= kMax32 ? kMax32 : e.nCompressed);
    Put32(r, e.nUncompressed >= kMax32 ? kMax32 : e.nUncompressed);
    Put16(r, static_cast<unsigned>(e.name.size()));
    Put16(r, static_cast<unsigned>(9 + (zip64.empty() ? 0 : 4 + zip64.size())));
    Put16(r, 0); // comment length
    Put16(r, 0); // disk number
    Put16(r, 0); // internal attributes
    Put32(r, e.dwExternalAttr);
    Put32(r, e.nLocalOffset >= kMax32 ? kMax32 : e.nLocalOffset);
    r += e.name;
    r.append(reinterpret_cast<const char*>(e.centralExtra), 9);
    if (!zip64.empty()) {
        Put16(r, 0x0001);
        Put16(r, static_cast<unsigned>(zip64.size()));
        r += zip64;
    }
    return r;
}

// nLength counts for memory only. The entry joins m_entries as the last step, so one that fails on
// the way may leave bytes in the file but isn't listed in the directory.
UINT CZipWriter::Add(LPCSTR lpszName, const void* pSource, UINT nLength, int nKind) {
    if (!lpszName || !*lpszName || strlen(lpszName) >= static_cast<size_t>(kMaxName))
        return ZIP_ERR_ARGUMENT;
    Entry e;
    e.name = EntryName(lpszName);
    e.wMethod = IsCompressedName(e.name) ? 0 : 8;

    Source src;
    int64_t mtime, atime, ctime;
    if (nKind == ZIP_SOURCE_FILE) {
        if (!pSource)
            return ZIP_ERR_ARGUMENT;
        CFileStatus status;
        if (!src.file.Open(static_cast<LPCSTR>(pSource),
                           CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary) ||
            !src.file.GetStatus(status))
            return ZIP_ERR_OPEN;
        src.nSize = status.m_size;
        const bool bReadOnly = (status.m_attribute & CFile::readOnly) != 0;
        // Upper half of the attributes: a Unix mode, 0x8000 for a regular file, 0x0100 for owner
        // read and 0x0080 for owner write. The lower half keeps DOS attribute bits.
        DWORD mode = 0x8100 | (bReadOnly ? 0 : 0x0080);
        e.dwExternalAttr = (status.m_attribute & 0x37u) | (mode << 16);
        mtime = status.m_mtime.GetTime();
        atime = status.m_atime.GetTime();
        ctime = status.m_ctime.GetTime();
        // The DOS time is the file system's own time (UTC), as it stands on the file.
        struct tm t;
        time_t tt = static_cast<time_t>(mtime);
        gmtime_r(&tt, &t);
        DosDateTime(t, e.wDosDate, e.wDosTime);
    } else {
        // Any other kind would read a path, or whatever it is, as a block of memory.
        if (nKind != ZIP_SOURCE_MEMORY || !pSource || nLength == 0)
            return ZIP_ERR_ARGUMENT;
        src.pBlock = static_cast<const BYTE*>(pSource);
        src.nSize = nLength;
        e.dwExternalAttr = 0x80000000u;
        time_t now = static_cast<time_t>(_time64(nullptr));
        struct tm t;
        localtime_r(&now, &t);
        DosDateTime(t, e.wDosDate, e.wDosTime);
        // Reads the local clock fields as if they were UTC, so that the extra times show the same
        // hour as the DOS fields: at 10:00 UTC in a zone two hours ahead, both say 12:00.
        mtime = atime = ctime = timegm(&t);
    }
    BYTE localExtra[17];
    LocalTimeExtra(localExtra, mtime, atime, ctime);
    CentralTimeExtra(e.centralExtra, mtime);

    // Sizes that may not fit in 32 bits get a ZIP64 field in the local header from the
    // start, since the header is later rewritten in place at the same length.
    const uint64_t nWorst = e.wMethod == 8 ? compressBound(0) + src.nSize + (src.nSize >> 12) +
                                                 (src.nSize >> 14) + (src.nSize >> 25)
                                           : src.nSize;
    // nWorst is zlib's compressBound worked out in 64 bits, since deflate can make data grow. A
    // file of 4294000000 bytes fits in 32 bits, but the 1048339 that the shift by 12 adds take it
    // past kMax32.
    const bool bZip64 = src.nSize >= kMax32 || nWorst >= kMax32;

    // Bit 3 says that the CRC and sizes aren't in this header; no data descriptor follows the
    // data, so the rewrite below has to clear the bit.
    e.wFlags = 8;
    e.nCompressed = e.wMethod == 0 ? src.nSize : 0;
    e.nUncompressed = src.nSize;
    e.nLocalOffset = m_nPosition;
    std::string header = LocalHeader(e, localExtra, bZip64);
    if (!WriteAll(header.data(), static_cast<UINT>(header.size())))
        return ZIP_ERR_WRITE;

    const uint64_t nDataStart = m_nPosition;
    UINT code = e.wMethod == 8 ? Deflate(src, e) : Store(src, e);
    if (code != ZIP_OK)
        return code;
    e.nCompressed = m_nPosition - nDataStart;
    e.nUncompressed = src.nRead;
    e.dwCrc = src.dwCrc;
    // A file that grew past 4 GiB while it was read cannot be described by its header.
    if (!bZip64 && (e.nCompressed >= kMax32 || e.nUncompressed >= kMax32))
        return ZIP_ERR_WRITE;

    e.wFlags = e.wMethod == 8 ? 2 : 0;
    header = LocalHeader(e, localExtra, bZip64);
    if (!WriteAt(e.nLocalOffset, header.data(), static_cast<UINT>(header.size())))
        return ZIP_ERR_WRITE;
    m_entries.push_back(std::move(e));
    return ZIP_OK;
}

UINT CZipWriter::Store(Source& src, Entry& e) {
    for (;;) {
        size_t n;
        const BYTE* p = src.Next(m_copyBuffer, n);
        if (src.bFailed)
            return ZIP_ERR_WRITE;
        if (n == 0)
            return ZIP_OK;
        if (!WriteAll(p, static_cast<UINT>(n)))
            return ZIP_ERR_WRITE;
    }
}

UINT CZipWriter::Deflate(Source& src, Entry& e) {
    if (!m_pDeflate) {
        // The parentheses zero the struct: deflateInit2 reads its allocator pointers, where null
        // selects zlib's own. The stream is kept for later entries, which only reset it.
        m_pDeflate = new z_stream();
        // Negative window bits give raw deflate data without zlib's header and checksum, as ZIP
        // wants it.
        if (deflateInit2(m_pDeflate, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK) {
            delete m_pDeflate;
            m_pDeflate = nullptr;
            return ZIP_ERR_WRITE;
        }
    } else if (deflateReset(m_pDeflate) != Z_OK) {
        return ZIP_ERR_WRITE;
    }
    z_stream& z = *m_pDeflate;
    bool bEnd = false;
    for (;;) {
        // Input is fetched only when the last piece is used up, because next_in may point into
        // m_copyBuffer and a refill would overwrite unread bytes. An empty piece sets bEnd, and
        // from then on deflate gets Z_FINISH until it reports the end.
        if (z.avail_in == 0 && !bEnd) {
            size_t n;
            const BYTE* p = src.Next(m_copyBuffer, n);
            if (src.bFailed)
                return ZIP_ERR_WRITE;
            z.next_in = const_cast<Bytef*>(p);
            z.avail_in = static_cast<uInt>(n);
            bEnd = n == 0;
        }
        z.next_out = m_outBuffer.data();
        z.avail_out = static_cast<uInt>(m_outBuffer.size());
        int rc = deflate(&z, bEnd ? Z_FINISH : Z_NO_FLUSH);
        // Z_BUF_ERROR isn't fatal: it only says that no progress was possible, and the next round
        // brings more input or an empty output buffer.
        if (rc == Z_STREAM_ERROR)
            return ZIP_ERR_WRITE;
        size_t produced = m_outBuffer.size() - z.avail_out;
        if (produced > 0 && !WriteAll(m_outBuffer.data(), static_cast<UINT>(produced)))
            return ZIP_ERR_WRITE;
        if (rc == Z_STREAM_END)
            return ZIP_OK;
    }
}

UINT CZipWriter::AddCentralDirectory() {
    const uint64_t nStart = m_nPosition;
    // Taken now, since the list is emptied before the end record is made.
    const uint64_t nCount = m_entries.size();
    UINT code = ZIP_OK;
    for (const Entry& e : m_entries) {
        std::string r = CentralRecord(e);
        if (!WriteAll(r.data(), static_cast<UINT>(r.size()))) {
            code = ZIP_ERR_WRITE;
            break;
        }
    }
    m_entries.clear();
    m_entries.shrink_to_fit();
    if (code != ZIP_OK)
        return code;

    const uint64_t nSize = m_nPosition - nStart;
    std::string end;
    if (nCount >= kMax16 || nSize >= kMax32 || nStart >= kMax32) {
        const uint64_t nEnd64 = m_nPosition;
        Put32(end, kSigEnd64);
        // Two version fields of 2 bytes, two disk numbers of 4 and four values of 8: 4 + 8 + 32.
        // The signature and this field are not counted.
        Put64(end, 44); // size of the rest of this record
        Put16(end, (kVersionMadeBy & 0xFF00) | kVersionNeededZip64);
        Put16(end, kVersionNeededZip64);
        Put32(end, 0); // this disk
        Put32(end, 0); // disk of the directory
        Put64(end, nCount);
        Put64(end, nCount);
        Put64(end, nSize);
        Put64(end, nStart);
        Put32(end, kSigLocator64);
        Put32(end, 0);
        Put64(end, nEnd64);
        Put32(end, 1); // disks in total
    }
    Put32(end, kSigEnd);
    Put16(end, 0);
    Put16(end, 0);
    // Capped first, because Put16 would turn 70000 into 4464; kMax16 sends the reader to the ZIP64
    // record.
    Put16(end, static_cast<unsigned>(nCount >= kMax16 ? kMax16 : nCount));
    Put16(end, static_cast<unsigned>(nCount >= kMax16 ? kMax16 : nCount));
    Put32(end, nSize >= kMax32 ? kMax32 : nSize);
    Put32(end, nStart >= kMax32 ? kMax32 : nStart);
    Put16(end, 0); // comment length
    return WriteAll(end.data(), static_cast<UINT>(end.size())) ? ZIP_OK : ZIP_ERR_WRITE;
}

// A null path fails like one that cannot be opened: null is returned and the code is ZIP_ERR_OPEN.
// The handle owns the writer.
CZipHandle* ZipCreate(LPCSTR lpszPath) {
    CZipWriter* pWriter = new CZipWriter;
    if (!lpszPath || !pWriter->Create(lpszPath)) {
        delete pWriter;
        LastError() = ZIP_ERR_OPEN;
        return nullptr;
    }
    CZipHandle* pHandle = new CZipHandle;
    pHandle->kind = CZipHandle::kindWriter;
    pHandle->pObject = pWriter;
    LastError() = ZIP_OK;
    return pHandle;
}

// The kind is checked before the cast, as pObject of a reader handle is another type. A failed add
// leaves the handle open, so ZipClose is still needed.
UINT ZipAdd(CZipHandle* pHandle, LPCSTR lpszName, const void* pSource, UINT nLength, int nKind) {
    UINT code;
    if (!pHandle)
        code = ZIP_ERR_ARGUMENT;
    else if (pHandle->kind != CZipHandle::kindWriter)
        code = ZIP_ERR_HANDLE;
    else
        code = static_cast<CZipWriter*>(pHandle->pObject)->Add(lpszName, pSource, nLength, nKind);
    LastError() = code;
    return code;
}

// A null handle or one of another kind is refused and not freed. A writer handle is freed even
// when the result is an error, so it must not be used or closed again.
UINT ZipClose(CZipHandle* pHandle) {
    UINT code = ZIP_OK;
    if (!pHandle) {
        code = ZIP_ERR_ARGUMENT;
    } else if (pHandle->kind != CZipHandle::kindWriter) {
        code = ZIP_ERR_HANDLE;
    } else {
        CZipWriter* pWriter = static_cast<CZipWriter*>(pHandle->pObject);
        if (!pWriter->IsClosed())
            code = pWriter->AddCentralDirectory();
        pWriter->SetClosed();
        // A close that fails may have lost the end of the archive: not a success.
        if (!pWriter->CloseFile() && code == ZIP_OK)
            code = ZIP_ERR_WRITE;
        delete pWriter;
        delete pHandle;
    }
    LastError() = code;
    return code;
}

UINT ZipGetLastError() {
    return LastError();
}
