/*
 * Puts a read buffer and a write buffer in front of CFile and translates line ends in text mode.
 * Reads go through NextByte, which translates, and RawByte, which refills 4096 bytes at a time.
 * Writes collect in m_out until FlushOutput passes them on. The two buffers are never both in use:
 * a refill first flushes the output, and a write first drops the input and moves the system's
 * position back.
 */
#include "platform/io/StdioFile.h"

#include <unistd.h>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {
const size_t kBufferSize = 4096;
}

CStdioFile::CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags) {
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile() {
    try {
        FlushOutput();
    } catch (CException* e) {
        e->Delete();
    }
    Abort();
}

// Abort discards text still buffered for a file already open, so call Close first if it matters.
BOOL CStdioFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    Abort();
    return CFile::Open(lpszFileName, nOpenFlags, pError);
}

int CStdioFile::RawByte() {
    if (m_inPos >= m_in.size()) {
        FlushOutput();
        m_in.resize(kBufferSize);
        m_inPos = 0;
        UINT n = CFile::Read(&m_in[0], static_cast<UINT>(kBufferSize));
        m_in.resize(n);
        if (n == 0)
            return -1;
    }
    return static_cast<unsigned char>(m_in[m_inPos++]);
}

int CStdioFile::NextByte() {
    int c = RawByte();
    if (c != '\r' || !IsText())
        return c;
    // A CR needs the byte after it to be judged, and that byte may come from a fresh buffer.
    int next = RawByte();
    if (next == '\n')
        return '\n';
    if (next >= 0)
        --m_inPos; // the byte stays in the buffer: RawByte has just filled or passed it
    return c;
}

BOOL CStdioFile::ReadString(CString& rString) {
    rString.Empty();
    std::string line;
    int c;
    bool any = false;
    while ((c = NextByte()) >= 0) {
        any = true;
        if (c == '\n')
            break;
        line += static_cast<char>(c);
    }
    rString = CString(line);
    return any ? TRUE : FALSE;
}

LPSTR CStdioFile::ReadString(LPSTR lpsz, UINT nMax) {
    if (!lpsz || nMax == 0)
        return nullptr;
    UINT n = 0;
    while (n + 1 < nMax) {
        int c = NextByte();
        if (c < 0)
            break;
        lpsz[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    lpsz[n] = '\0';
    // With nMax 1 there is room only for the terminator, so "" is returned and says nothing about
    // the end of the file.
    return n == 0 && nMax > 1 ? nullptr : lpsz;
}

void CStdioFile::WriteString(LPCSTR lpsz) {
    if (lpsz)
        Write(lpsz, static_cast<UINT>(strlen(lpsz)));
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
    char* p = static_cast<char*>(lpBuf);
    UINT n = 0;
    for (int c; n < nCount && (c = NextByte()) >= 0;)
        p[n++] = static_cast<char>(c);
    return n;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
    if (!IsOpen())
        AfxThrowFileException(CFileException::invalidFile, 6, m_strFileName);
    if (!CanWrite())
        AfxThrowFileException(CFileException::accessDenied, 5, m_strFileName);
    DropInput();
    const char* p = static_cast<const char*>(lpBuf);
    for (UINT i = 0; i < nCount; ++i) {
        if (p[i] == '\n' && IsText())
            m_out += '\r';
        m_out += p[i];
    }
    if (m_out.size() >= kBufferSize)
        FlushOutput();
}

void CStdioFile::FlushOutput() const {
    if (m_out.empty())
        return;
    std::string pending;
    // Emptied before the write: if CFile::Write throws, the destructor does not send the same
    // bytes again.
    pending.swap(m_out);
    const_cast<CStdioFile*>(this)->CFile::Write(pending.data(), static_cast<UINT>(pending.size()));
}

void CStdioFile::DropInput() const {
    // The system's position is past what is buffered but not yet read: step back to it.
    size_t unread = m_in.size() - m_inPos;
    m_in.clear();
    m_inPos = 0;
    if (unread)
        const_cast<CStdioFile*>(this)->CFile::Seek(-static_cast<LONGLONG>(unread), current);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
    FlushOutput();
    DropInput();
    return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetPosition() const {
    // After a refill of 4096 bytes with 10 consumed this gives 4096 - 4086 = 10. Pending output
    // counts with its added CRs.
    return CFile::GetPosition() - (m_in.size() - m_inPos) + m_out.size();
}

ULONGLONG CStdioFile::GetLength() const {
    FlushOutput();
    return CFile::GetLength();
}

void CStdioFile::SetLength(ULONGLONG dwNewLen) {
    FlushOutput();
    DropInput();
    CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush() {
    FlushOutput();
}

void CStdioFile::Close() {
    if (!IsOpen())
        return;
    try {
        FlushOutput();
    } catch (CException*) {
        // The file is closed even when the last flush fails, and the caller still gets the
        // exception.
        Abort();
        throw;
    }
    m_in.clear();
    m_inPos = 0;
    CFile::Close();
}

void CStdioFile::Abort() {
    m_in.clear();
    m_inPos = 0;
    m_out.clear();
    CFile::Abort();
}
