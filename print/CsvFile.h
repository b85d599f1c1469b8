#pragma once
// Reads comma-separated lists (downloaded lists, the bank-master import) one line at a
// time. No quoting rules beyond one pair of enclosing quotes; an empty line ends the data.
#include "platform/core/StringArray.h"
#include "platform/io/File.h"
#include "platform/io/FileBeside.h"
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

// A list written for others to read, line by line. The lines go to a new file beside the
// target, which takes the target's place only when Close has written them all: an export
// that fails or is abandoned leaves any old file exactly as it was. A file that cannot be
// made is told as "ファイルが作成できません", a failed write, close or replacement as
// "データが書きこめません", each with the path and that the old file is unchanged; after
// either the caller stops, and the new file is removed.
class CCsvWriter {
public:
    CCsvWriter() = default;
    CCsvWriter(const CCsvWriter&) = delete;
    CCsvWriter& operator=(const CCsvWriter&) = delete;
    // Without Close the export was abandoned: the new file goes, the old one stays.
    ~CCsvWriter();

    BOOL Open(LPCSTR lpszPath);
    // The line with CR LF after it.
    BOOL WriteLine(const CString& strLine);
    // Text that carries its own line ends, as it stands.
    BOOL WriteText(const CString& strText);
    // Puts the new file in the target's place; FALSE (told) when anything failed.
    BOOL Close();

private:
    void Fail(LPCSTR lpszWhat);

    CFileBeside m_out;
    CString m_strPath;
    BOOL m_bOpen = FALSE;
    BOOL m_bFailed = FALSE;
};
