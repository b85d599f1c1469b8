#pragma once
// Reads comma-separated lists (downloaded lists, the bank-master import) one line at a
// time. No quoting rules beyond one pair of enclosing quotes; an empty line ends the data.
//
// Until the file layer has CStdioFile, the line reading it would inherit (ReadString) is
// here, over CFile; the class then derives from CStdioFile and ReadString goes.
#include <vector>

#include "platform/io/File.h"

class CCsvFile : public CFile {
public:
    CCsvFile();
    ~CCsvFile() override;

    BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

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
    // Read-ahead, so that a line is not read a byte per call.
    std::vector<char> m_buffer;
    size_t m_nNext = 0;
};
