#pragma once
// Reads comma-separated lists (downloaded lists, the bank-master import) one line at a
// time. No quoting rules beyond one pair of enclosing quotes; an empty line ends the data.
#include "platform/core/StringArray.h"
#include "platform/io/File.h"
#include "platform/io/StdioFile.h"

class CCsvFile : public CStdioFile {
public:
    CCsvFile() = default;
    ~CCsvFile() override;

    // Reads the next line and splits it at every comma; FALSE at the end or on an empty
    // line, with no fields.
    BOOL ReadLine();
    // Field nIndex (from 0) of the line last read, without one enclosing quote at each
    // end; FALSE, with rOut unchanged, when there is no such field.
    BOOL GetField(CString& rOut, int nIndex) const;

    CStringArray m_arrFields;
};

// A list written for others to read, line by line. A file that cannot be made is told as
// "ファイルが作成できません", a failed write or close as "データが書きこめません"; after either the
// caller stops, and the lines written so far stay.
class CCsvWriter {
public:
    BOOL Open(LPCSTR lpszPath);
    // The line with CR LF after it.
    BOOL WriteLine(const CString& strLine);
    BOOL Close();

private:
    CFile m_file;
};
