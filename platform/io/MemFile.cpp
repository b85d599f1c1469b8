/*
 * Keeps a file's content in one heap or caller-supplied buffer and gives it the reading, writing
 * and seeking of a CFile. Write and SetLength get their room from GrowTo, while Seek may leave the
 * position past the end without growing anything. The growth step also decides ownership: zero
 * means a fixed buffer that stays the caller's. Close and the destructor drop the content, so
 * Detach must come first if it is to be kept.
 */
#include "platform/io/MemFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {
// A file over memory is limited to what a 32-bit length can say, as the files it stands in for.
constexpr size_t kMaxSize = 0xFFFFFFFFu;
} // namespace

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes ? nGrowBytes : 1024) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(0)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() { Free(); }

void CMemFile::Free()
{
    if (m_bAutoDelete)
        free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
}

// The whole buffer counts as content at once. With a nonzero step it must come from malloc, since
// realloc and free are used on it.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    Free();
    m_lpBuffer = lpBuffer;
    m_nBufferSize = m_nFileSize = lpBuffer ? nBufferSize : 0;
    m_nGrowBytes = nGrowBytes;
    m_bAutoDelete = nGrowBytes != 0;
}

// The pointer is cleared before Free runs, so the block survives and passes to the caller.
BYTE* CMemFile::Detach()
{
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_bAutoDelete = TRUE;
    if (m_nGrowBytes == 0)
        m_nGrowBytes = 1024;
    Free();
    return p;
}

void CMemFile::GrowTo(size_t nNewSize)
{
    if (nNewSize <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0 || nNewSize > kMaxSize)
        AfxThrowMemoryException();
    // Grow by at least half again, so writing a large image byte by byte stays linear.
    size_t nAlloc = std::max(nNewSize, m_nBufferSize + m_nBufferSize / 2);
    // Rounds up to whole steps: with a step of 1024 and a 1024-byte buffer, asking for 1025 gives
    // max(1025, 1536) = 1536, rounded to 2048.
    nAlloc = (nAlloc + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
    nAlloc = std::min(nAlloc, kMaxSize);
    // On failure realloc leaves the old block valid, so m_lpBuffer changes only after the check.
    auto* p = static_cast<BYTE*>(realloc(m_lpBuffer, nAlloc));
    if (!p)
        AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = nAlloc;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (m_nPosition >= m_nFileSize || nCount == 0)
        return 0;
    size_t n = std::min<size_t>(nCount, m_nFileSize - m_nPosition);
    memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    size_t nEnd = m_nPosition + nCount;
    GrowTo(nEnd);
    // A write after a seek past the end leaves zeros in the gap, never stale memory.
    if (m_nPosition > m_nFileSize)
        memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = nEnd;
    if (nEnd > m_nFileSize)
        m_nFileSize = nEnd;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    // An unknown nFrom yields -1, which no valid base can be.
    LONGLONG base = nFrom == begin     ? 0
                    : nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                    : nFrom == end     ? static_cast<LONGLONG>(m_nFileSize)
                                       : -1;
    if (base < 0)
        AfxThrowInvalidArgException();
    LONGLONG pos = base + lOff;
    if (pos < 0 || static_cast<ULONGLONG>(pos) > kMaxSize)
        AfxThrowFileException(CFileException::badSeek, 131, m_strFileName);
    m_nPosition = static_cast<size_t>(pos);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > kMaxSize)
        AfxThrowMemoryException();
    size_t n = static_cast<size_t>(dwNewLen);
    GrowTo(n);
    if (n > m_nFileSize)
        memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
    // Shrinking keeps the buffer; growing again zeroes the range, so cut-off bytes do not return.
    m_nFileSize = n;
    if (m_nPosition > n)
        m_nPosition = n;
}

void CMemFile::Close()
{
    Free();
    m_nGrowBytes = m_nGrowBytes ? m_nGrowBytes : 1024;
}

void CMemFile::Abort() { Close(); }
