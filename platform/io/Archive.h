#pragma once
// CArchive with the framework's stream encodings: little-endian integers, doubles, strings
// with their 1/3/7-byte length prefix, counts with the 16/32-bit escape, CTime with its tag.
// Counts and lengths read from a file are checked against the bytes that remain, so a
// damaged file raises CArchiveException instead of allocating or reading past its end.
#include <cstddef>
#include <cstring>

#include "platform/core/Time.h"
#include "platform/io/File.h"

// A file whose bytes lie whole in memory lends them to a loading archive, which then reads
// them where they lie instead of copying them through a buffer of its own. The bytes stay
// the file's and must outlive the archive's reading.
class CArchiveImage {
public:
    // The bytes from the file's position to its end, the position then moved to the end as
    // though they had been read; nullptr when there are none.
    virtual const BYTE* LendRest(UINT& nCount) = 0;

protected:
    ~CArchiveImage() = default;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // nBufSize is the size of the read-ahead or write-behind buffer; lpBuf, when given,
    // is used as that buffer and stays the caller's.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    // Flushes an archive that was neither closed nor aborted (unless bNoFlushOnDelete);
    // an error at that point is swallowed, so close explicitly to hear of it.
    ~CArchive();

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }

    // Raw bytes. Read returns how many it got (fewer only at the end of the file).
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Storing: writes the buffer to the file. Loading: drops the read-ahead and puts the
    // file position back after the last byte consumed.
    void Flush();
    // Flush, then detach from the file (the file stays open; its owner closes it).
    void Close();
    // Detach without writing what is buffered; never throws.
    void Abort();

    // Counts: 16-bit, or 0xFFFF followed by 32 bits.
    DWORD_PTR ReadCount();
    void WriteCount(DWORD_PTR dwCount);

    // Objects: no class information is ever stored; the caller names the class.
    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteObject(const CObject* pOb);

    CArchive& operator<<(BYTE by);
    CArchive& operator<<(char ch);
    CArchive& operator<<(signed char ch);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(short w);
    CArchive& operator<<(int i);  // also LONG (int32_t)
    CArchive& operator<<(UINT u); // also DWORD (uint32_t)
    CArchive& operator<<(LONGLONG dwdw);
    CArchive& operator<<(ULONGLONG dwdw);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(LPCSTR psz);
    CArchive& operator<<(const CTime& t);
    // No stored field is a C++ bool; its width would be a guess. Name the width instead.
    CArchive& operator<<(bool b) = delete;

    // Numbers that lie whole in the read-ahead are taken from there without a call: a
    // record's load is mostly these.
    CArchive& operator>>(BYTE& by) { return Load(by); }
    CArchive& operator>>(char& ch) { return Load(ch); }
    CArchive& operator>>(signed char& ch) { return Load(ch); }
    CArchive& operator>>(WORD& w) { return Load(w); }
    CArchive& operator>>(short& w) { return Load(w); }
    CArchive& operator>>(int& i) { return Load(i); }
    CArchive& operator>>(UINT& u) { return Load(u); }
    CArchive& operator>>(LONGLONG& dwdw) { return Load(dwdw); }
    CArchive& operator>>(ULONGLONG& dwdw) { return Load(dwdw); }
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(CString& s);
    // Reads the tagged 64-bit form and also the bare signed 32-bit form of older files.
    CArchive& operator>>(CTime& t);
    CArchive& operator>>(bool& b) = delete;

    // While loading: the next nCount bytes where they lie in the read-ahead, the position
    // moved past them; nullptr, with nothing read, when fewer than nCount lie there.
    const BYTE* TakeBuffered(UINT nCount)
    {
        if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) < nCount || !IsLoading() || !m_pFile)
            return nullptr;
        const BYTE* p = m_lpBufCur;
        m_lpBufCur += nCount;
        return p;
    }
    // Bytes still to be read: what is buffered plus what the file holds past its position.
    ULONGLONG GetRemaining() const;
    // A count or length read from the stream that needs at least nMinBytes per unit:
    // throws CArchiveException(endOfFile) when the stream cannot hold that many.
    void CheckCount(ULONGLONG nCount, UINT nMinBytes);

    UINT m_nObjectSchema = 0xFFFFFFFF;
    CString m_strFileName;

private:
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
                  "the stored numbers are little-endian, as the host's");
    template <class T> CArchive& Load(T& v)
    {
        if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) >= sizeof(T) && IsLoading() &&
            m_pFile) {
            memcpy(&v, m_lpBufCur, sizeof(T));
            m_lpBufCur += sizeof(T);
            return *this;
        }
        // Read aside first, so that v keeps its value when the stream ends.
        BYTE b[sizeof(T)];
        ReadExact(b, sizeof b);
        memcpy(&v, b, sizeof b);
        return *this;
    }
    // Reads exactly nCount bytes or throws CArchiveException(endOfFile).
    void ReadExact(void* lpBuf, UINT nCount);
    void WriteBuffer();
    UINT FillBuffer();
    [[noreturn]] void Throw(int cause) const;
    void CheckOpen() const;

    CFile* m_pFile;
    UINT m_nMode;
    BYTE* m_lpBufStart = nullptr;
    BYTE* m_lpBufCur = nullptr;
    BYTE* m_lpBufMax = nullptr;
    UINT m_nBufSize;
    BOOL m_bUserBuf = FALSE;
    // The file whose own bytes are the read-ahead, when it lends them.
    CArchiveImage* m_pImage = nullptr;
};
