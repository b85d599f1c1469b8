#include "platform/io/Archive.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Small buffers would only slow things down; every primitive fits in this many bytes.
constexpr UINT kMinBufSize = 64;

// The stored form of a CTime: this tag word, then the time as 64-bit seconds.
constexpr DWORD kTimeTag = 0x8000000A;

template <class T>
void PutLE(BYTE* p, T value)
{
    auto u = static_cast<ULONGLONG>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<BYTE>(u >> (8 * i));
}

} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile), m_nMode(nMode)
{
    if (!pFile)
        AfxThrowInvalidArgException();
    m_strFileName = pFile->GetFilePath();
    if (IsLoading()) {
        // Bytes that lie in memory already are read where they lie.
        if (auto* pImage = dynamic_cast<CArchiveImage*>(pFile)) {
            UINT nCount = 0;
            if (const BYTE* p = pImage->LendRest(nCount)) {
                m_pImage = pImage;
                m_bUserBuf = TRUE;
                // Never written through: a lent read-ahead is only ever read.
                m_lpBufStart = m_lpBufCur = const_cast<BYTE*>(p);
                m_lpBufMax = m_lpBufStart + nCount;
                m_nBufSize = nCount > kMinBufSize ? nCount : kMinBufSize;
                return;
            }
        }
    }
    if (lpBuf && nBufSize >= static_cast<int>(kMinBufSize)) {
        m_nBufSize = static_cast<UINT>(nBufSize);
        m_lpBufStart = static_cast<BYTE*>(lpBuf);
        m_bUserBuf = TRUE;
    } else {
        m_nBufSize = nBufSize > static_cast<int>(kMinBufSize) ? static_cast<UINT>(nBufSize)
                                                              : kMinBufSize;
        m_lpBufStart = new BYTE[m_nBufSize];
    }
    m_lpBufCur = m_lpBufStart;
    // Storing fills the buffer up to its end; loading starts with nothing read ahead.
    m_lpBufMax = IsStoring() ? m_lpBufStart + m_nBufSize : m_lpBufStart;
}

CArchive::~CArchive()
{
    if (m_pFile) {
        if (m_nMode & bNoFlushOnDelete) {
            Abort();
        } else {
            try {
                Close();
            } catch (CException* e) {
                e->Delete();
                Abort();
            }
        }
    }
    if (!m_bUserBuf)
        delete[] m_lpBufStart;
}

void CArchive::Throw(int cause) const
{
    AfxThrowArchiveException(cause, m_strFileName.IsEmpty() ? nullptr : (LPCSTR)m_strFileName);
}

void CArchive::CheckOpen() const
{
    if (!m_pFile)
        Throw(CArchiveException::genericException);
}

// ---- raw bytes ----

void CArchive::WriteBuffer()
{
    if (m_lpBufCur != m_lpBufStart)
        m_pFile->Write(m_lpBufStart, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
    m_lpBufCur = m_lpBufStart;
}

UINT CArchive::FillBuffer()
{
    if (m_pImage) {
        // The file lends what follows its position (something after a Flush).
        UINT nCount = 0;
        const BYTE* p = m_pImage->LendRest(nCount);
        if (!p)
            nCount = 0;
        else
            m_lpBufStart = const_cast<BYTE*>(p);
        m_lpBufCur = m_lpBufStart;
        m_lpBufMax = m_lpBufStart + nCount;
        return nCount;
    }
    UINT nRead = m_pFile->Read(m_lpBufStart, m_nBufSize);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + nRead;
    return nRead;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckOpen();
    if (IsLoading())
        Throw(CArchiveException::readOnly);
    if (nMax == 0)
        return;
    if (!lpBuf)
        AfxThrowInvalidArgException();
    const BYTE* p = static_cast<const BYTE*>(lpBuf);
    UINT nRoom = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
    if (nMax <= nRoom) {
        memcpy(m_lpBufCur, p, nMax);
        m_lpBufCur += nMax;
        return;
    }
    memcpy(m_lpBufCur, p, nRoom);
    m_lpBufCur += nRoom;
    p += nRoom;
    nMax -= nRoom;
    WriteBuffer();
    // Whole buffers go straight to the file; the rest waits in the buffer.
    UINT nDirect = nMax - nMax % m_nBufSize;
    if (nDirect) {
        m_pFile->Write(p, nDirect);
        p += nDirect;
        nMax -= nDirect;
    }
    memcpy(m_lpBufCur, p, nMax);
    m_lpBufCur += nMax;
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckOpen();
    if (IsStoring())
        Throw(CArchiveException::writeOnly);
    if (nMax == 0)
        return 0;
    if (!lpBuf)
        AfxThrowInvalidArgException();
    BYTE* p = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nMax) {
        UINT nBuffered = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        if (nBuffered == 0) {
            // Large reads bypass the buffer (a lent one holds the rest of the file).
            if (!m_pImage && nMax - nDone >= m_nBufSize) {
                UINT n = m_pFile->Read(p + nDone, nMax - nDone);
                if (n == 0)
                    break;
                nDone += n;
                continue;
            }
            if (FillBuffer() == 0)
                break;
            continue;
        }
        UINT n = std::min(nBuffered, nMax - nDone);
        memcpy(p + nDone, m_lpBufCur, n);
        m_lpBufCur += n;
        nDone += n;
    }
    return nDone;
}

void CArchive::ReadExact(void* lpBuf, UINT nCount)
{
    if (Read(lpBuf, nCount) != nCount)
        Throw(CArchiveException::endOfFile);
}

void CArchive::Flush()
{
    CheckOpen();
    if (IsStoring()) {
        WriteBuffer();
        return;
    }
    UINT nUnread = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
    m_lpBufCur = m_lpBufMax = m_lpBufStart;
    if (nUnread)
        m_pFile->Seek(-static_cast<LONGLONG>(nUnread), CFile::current);
}

void CArchive::Close()
{
    if (!m_pFile)
        return;
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = IsStoring() ? m_lpBufStart + m_nBufSize : m_lpBufStart;
    m_pFile = nullptr;
}

ULONGLONG CArchive::GetRemaining() const
{
    if (!m_pFile || IsStoring())
        return 0;
    ULONGLONG nBuffered = static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur);
    ULONGLONG nLength = m_pFile->GetLength();
    ULONGLONG nPosition = m_pFile->GetPosition();
    return nBuffered + (nLength > nPosition ? nLength - nPosition : 0);
}

void CArchive::CheckCount(ULONGLONG nCount, UINT nMinBytes)
{
    if (nMinBytes == 0)
        nMinBytes = 1;
    // What is already buffered answers most checks without asking the file.
    auto nBuffered = static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur);
    if (IsLoading() && m_pFile && nCount <= nBuffered / nMinBytes)
        return;
    if (nCount > GetRemaining() / nMinBytes)
        Throw(CArchiveException::endOfFile);
}

// ---- counts and objects ----

DWORD_PTR CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    DWORD dw;
    *this >> dw;
    return dw;
}

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    // Counts past 32 bits cannot be stored in this layout.
    if (dwCount > 0xFFFFFFFFu)
        AfxThrowInvalidArgException();
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
    } else {
        *this << static_cast<WORD>(0xFFFF);
        *this << static_cast<DWORD>(dwCount);
    }
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClass)
{
    if (!pClass)
        AfxThrowInvalidArgException();
    CObject* pOb = pClass->CreateObject();
    if (!pOb)
        Throw(CArchiveException::badClass);
    m_nObjectSchema = pClass->m_wSchema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        delete pOb;
        throw;
    }
    return pOb;
}

void CArchive::WriteObject(const CObject* pOb)
{
    // Without class information a missing object has no stored form.
    if (!pOb)
        AfxThrowInvalidArgException();
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// ---- primitives ----

#define ARCHIVE_PRIMITIVE(T)                                                                      \
    CArchive& CArchive::operator<<(T v)                                                           \
    {                                                                                             \
        BYTE b[sizeof(T)];                                                                        \
        PutLE<T>(b, v);                                                                           \
        Write(b, sizeof b);                                                                       \
        return *this;                                                                             \
    }

ARCHIVE_PRIMITIVE(BYTE)
ARCHIVE_PRIMITIVE(char)
ARCHIVE_PRIMITIVE(signed char)
ARCHIVE_PRIMITIVE(WORD)
ARCHIVE_PRIMITIVE(short)
ARCHIVE_PRIMITIVE(int)
ARCHIVE_PRIMITIVE(UINT)
ARCHIVE_PRIMITIVE(LONGLONG)
ARCHIVE_PRIMITIVE(ULONGLONG)
#undef ARCHIVE_PRIMITIVE

CArchive& CArchive::operator<<(float f)
{
    static_assert(sizeof(float) == sizeof(DWORD), "IEEE single");
    DWORD u;
    memcpy(&u, &f, sizeof u);
    return *this << u;
}

CArchive& CArchive::operator>>(float& f)
{
    DWORD u;
    *this >> u;
    memcpy(&f, &u, sizeof f);
    return *this;
}

CArchive& CArchive::operator<<(double d)
{
    static_assert(sizeof(double) == sizeof(ULONGLONG), "IEEE double");
    ULONGLONG u;
    memcpy(&u, &d, sizeof u);
    return *this << u;
}

CArchive& CArchive::operator>>(double& d)
{
    ULONGLONG u;
    *this >> u;
    memcpy(&d, &u, sizeof d);
    return *this;
}

// ---- strings ----

CArchive& CArchive::operator<<(const CString& s)
{
    auto nLength = static_cast<DWORD>(s.GetLength());
    if (nLength < 0xFF) {
        *this << static_cast<BYTE>(nLength);
    } else if (nLength < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(nLength);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << nLength;
    }
    Write(static_cast<LPCSTR>(s), nLength);
    return *this;
}

CArchive& CArchive::operator<<(LPCSTR psz) { return *this << CString(psz); }

CArchive& CArchive::operator>>(CString& s)
{
    // Most texts of a record are short or empty and lie whole in the read-ahead: their
    // one-byte length and their bytes are taken from there at once.
    if (IsLoading() && m_pFile && m_lpBufCur < m_lpBufMax) {
        const BYTE nShort = *m_lpBufCur;
        if (nShort < 0xFF && static_cast<size_t>(m_lpBufMax - m_lpBufCur) > nShort) {
            if (nShort != 0)
                s.SetString(reinterpret_cast<LPCSTR>(m_lpBufCur) + 1, nShort);
            else if (!s.IsEmpty())
                s.Empty();
            m_lpBufCur += 1 + nShort;
            return *this;
        }
    }
    BYTE by;
    *this >> by;
    DWORD nLength = by;
    if (by == 0xFF) {
        WORD w;
        *this >> w;
        nLength = w;
        // 0xFFFE marks a wide-character string, which no file of this system holds.
        if (w == 0xFFFE)
            Throw(CArchiveException::badIndex);
        if (w == 0xFFFF)
            *this >> nLength;
    }
    // A text that lies whole in the read-ahead is taken from there in one copy.
    if (static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur) >= nLength) {
        s.SetString(reinterpret_cast<LPCSTR>(m_lpBufCur), static_cast<int>(nLength));
        m_lpBufCur += nLength;
        return *this;
    }
    // The length is checked against the stream before any memory is taken for it.
    CheckCount(nLength, 1);
    if (nLength > 0x7FFFFFFFu) // more than a CString can hold
        Throw(CArchiveException::badIndex);
    // Read into a fresh string, so the target keeps its value when the read fails.
    CString text;
    LPSTR p = text.GetBufferSetLength(static_cast<int>(nLength));
    ReadExact(p, nLength);
    text.ReleaseBuffer(static_cast<int>(nLength));
    s = std::move(text);
    return *this;
}

// ---- time ----

CArchive& CArchive::operator<<(const CTime& t)
{
    return *this << kTimeTag << static_cast<LONGLONG>(t.GetTime());
}

CArchive& CArchive::operator>>(CTime& t)
{
    DWORD dw;
    *this >> dw;
    if (dw == kTimeTag) {
        LONGLONG ll;
        *this >> ll;
        t = CTime(ll);
    } else {
        t = CTime(static_cast<LONG>(dw));
    }
    return *this;
}
