#pragma once
// Reads comma-separated lists (downloaded lists, the bank-master import) one line at a
// time. No quoting rules beyond one pair of enclosing quotes; an empty line ends the data.
//
// Stand-in base: until the file layer's CStdioFile lands, the class opens and reads its
// file itself with the same calls (Open, Close, ReadString); it then derives from
// CStdioFile and these go.
#include <cstdio>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/String.h"

class CCsvFile {
public:
    CCsvFile();
    ~CCsvFile();
    CCsvFile(const CCsvFile&) = delete;
    CCsvFile& operator=(const CCsvFile&) = delete;

    // Opens for reading; FALSE with *pError filled on failure.
    BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    void Close();
    // The next line without its line end (CR LF or LF); FALSE at the end of the file.
    // Throws CFileException* on a read error.
    BOOL ReadString(CString& rString);

    // Reads the next line and splits it at every comma; FALSE at the end or on an empty
    // line, with no fields.
    BOOL ReadLine();
    // Field nIndex (from 0) of the line last read, without one enclosing quote at each
    // end; FALSE, with rOut unchanged, when there is no such field.
    BOOL GetField(CString& rOut, int nIndex) const;

    std::vector<CString> m_arrFields;

private:
    FILE* m_pStream = nullptr;
    CString m_strFileName;
};
