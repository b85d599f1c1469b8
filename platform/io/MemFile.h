#pragma once
// CMemFile: a CFile over a block of memory that grows as it is written. Used to build or
// read an archive image without a file on disk.
#include "platform/io/File.h"

class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    // An empty file whose memory grows in steps of at least nGrowBytes.
    explicit CMemFile(UINT nGrowBytes = 1024);
    // A file over the caller's nBufferSize bytes (its length). With nGrowBytes 0 the block
    // stays the caller's and a write past its end throws CMemoryException; otherwise the
    // file takes the block over, grows it with realloc and frees it (so it must come from
    // malloc).
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Takes the memory away from the file: the caller owns it (free it with free()) and the
    // file is empty again. Read GetLength() first: that many bytes are valid.
    BYTE* Detach();

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override {}
    void Close() override;
    void Abort() override;

private:
    void Free();
    void GrowTo(size_t nNewSize);

    UINT m_nGrowBytes;
    BYTE* m_lpBuffer = nullptr;
    size_t m_nBufferSize = 0; // bytes allocated
    size_t m_nFileSize = 0;   // bytes of content
    size_t m_nPosition = 0;
    BOOL m_bAutoDelete = TRUE;
};
