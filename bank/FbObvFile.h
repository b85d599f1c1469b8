#pragma once
// A deposit notice in memory and its reader. The system only reads notices.
#include <string>

#include "bank/FbObvRecords.h"
#include "platform/core/ObArray.h"
#include "platform/core/TypedPtrArray.h"

class CFbObvFile {
public:
    CFbObvFile();
    ~CFbObvFile();
    CFbObvFile(const CFbObvFile&) = delete;
    CFbObvFile& operator=(const CFbObvFile&) = delete;

    // Appends the records of a notice (one record a line). FALSE when the user gave up
    // opening it, or when it is no notice: then m_strError says why and the records read
    // before stay.
    BOOL Read(LPCSTR lpszPath);
    // The same on the bytes of a file already read; lpszPath goes to m_strPath.
    BOOL ReadBytes(const std::string& bytes, LPCSTR lpszPath);

    CFbObvHeaderRecord m_header;
    CTypedPtrArray<CObArray, CFbObvDataRecord*> m_arrRecords; // owned
    CFbObvTrailerRecord m_trailer;
    CFbObvEndRecord m_end;
    CString m_strPath;
    // Why the last Read refused the file; empty when it succeeded or the user cancelled.
    CString m_strError;

private:
    BOOL CheckLength(int nLine, int nLength);
};
