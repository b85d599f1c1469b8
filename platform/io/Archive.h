#pragma once
// CArchive with the framework's stream encodings: little-endian integers, doubles, strings
// with their 1/3/7-byte length prefix, counts with the 16/32-bit escape, CTime with its tag.
// Counts and lengths read from a file are checked against the bytes that remain, so a
// damaged file raises CArchiveException instead of allocating or reading past its end.
#include "platform/core/Time.h"
#include "platform/io/File.h"

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }

    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    void Flush();
    void Close();
    void Abort();

    // Strings
    void WriteString(LPCSTR lpsz); // no terminator, no prefix
    BOOL ReadString(CString& rString);
    LPSTR ReadString(LPSTR lpsz, UINT nMax);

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
    CArchive& operator<<(int i);   // also LONG (int32_t)
    CArchive& operator<<(UINT u);  // also DWORD (uint32_t)
    CArchive& operator<<(LONGLONG dwdw);
    CArchive& operator<<(ULONGLONG dwdw);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(bool b);
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(LPCSTR psz);
    CArchive& operator<<(const CTime& t);
    CArchive& operator<<(const CTimeSpan& t);

    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(char& ch);
    CArchive& operator>>(signed char& ch);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(short& w);
    CArchive& operator>>(int& i);
    CArchive& operator>>(UINT& u);
    CArchive& operator>>(LONGLONG& dwdw);
    CArchive& operator>>(ULONGLONG& dwdw);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(bool& b);
    CArchive& operator>>(CString& s);
    CArchive& operator>>(CTime& t);
    CArchive& operator>>(CTimeSpan& t);

    // Bytes still to be read: what is buffered plus what the file holds past its position.
    ULONGLONG GetRemaining() const;
    // A count or length read from the stream that needs at least nMinBytes per unit:
    // throws CArchiveException(endOfFile) when the stream cannot hold that many.
    void CheckCount(ULONGLONG nCount, UINT nMinBytes);

    UINT m_nObjectSchema = 0xFFFFFFFF;
    CString m_strFileName;

private:
    void FillBuffer(UINT nBytesNeeded);

    CFile* m_pFile;
    UINT m_nMode;
    // Buffer management is the implementation's own.
    BYTE* m_lpBufStart = nullptr;
    BYTE* m_lpBufCur = nullptr;
    BYTE* m_lpBufMax = nullptr;
    UINT m_nBufSize;
    BOOL m_bUserBuf = FALSE;
    BOOL m_bClosed = FALSE;
};
