#pragma once
// CStdioFile: a buffered CFile with lines. In text mode (the default; typeBinary turns it
// off) CR LF reads as "\n" and "\n" writes as CR LF, so files keep the Windows line ends
// that other programs of the agency read; a CR that is not followed by LF stays as it is.
// Share modes and errors are those of CFile.
#include <string>

#include "platform/io/File.h"

class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile() = default;
    CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags); // throws CFileException*
    ~CStdioFile() override;                           // writes what is buffered, without throwing

    BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

    // The next line without its "\n"; FALSE at the end of the file when nothing was read.
    virtual BOOL ReadString(CString& rString);
    // At most nMax - 1 bytes, up to and including "\n", terminated; NULL at the end.
    virtual LPSTR ReadString(LPSTR lpsz, UINT nMax);
    // The text without its terminator.
    virtual void WriteString(LPCSTR lpsz);

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    // Hands the buffered text to the system (no disk sync, as for a C stream).
    void Flush() override;
    void Close() override;
    void Abort() override;

private:
    bool IsText() const { return (m_nOpenFlags & typeBinary) == 0; }
    int RawByte();  // the next byte of the file, or -1 at the end
    int NextByte(); // the same after the text-mode translation
    void FlushOutput() const;
    void DropInput() const;

    mutable std::string m_in;
    mutable size_t m_inPos = 0;
    mutable std::string m_out;
};
