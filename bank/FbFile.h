#pragma once
// One transfer or direct-debit file in memory: header, data records, trailer and end
// record, with the writer of request files (split at the record limit) and the reader of
// the banks' result files.
#include <string>

#include "bank/FbRecords.h"
#include "platform/core/ObArray.h"
#include "platform/core/TypedPtrArray.h"

class CFbFile {
public:
    CFbFile();
    ~CFbFile();
    CFbFile(const CFbFile&) = delete;
    CFbFile& operator=(const CFbFile&) = delete;

    // Writes header, the data records (only those not yet written when bOnlyNew), trailer
    // and end record; more records than the limit go on into further files, each under its
    // own name (GetFbPartPath). A request built in memory never carries an amount of 0 yen
    // or less: such records are left out and listed for the user. TRUE when every record
    // to be written was written; FALSE when the user gave up on a file that would not
    // open. m_strPath names the last file written. The code set (0 plain code page 932,
    // 1-4 EBCDIC) and the records per file come from the settings, m_nFbCodeSet and
    // m_nFbMaxRecords, unless given.
    BOOL Write(LPCSTR lpszPath, BOOL bOnlyNew);
    BOOL Write(LPCSTR lpszPath, BOOL bOnlyNew, int nCodeSet, int nMaxRecords);
    // Appends the records of a result file (plain code page, with or without line
    // breaks). FALSE when the user gave up opening it, or when it is no such file: then
    // m_strError says why and the records read before stay.
    BOOL Read(LPCSTR lpszPath);
    // The same on the bytes of a file already read; lpszPath goes to m_strPath.
    BOOL ReadBytes(const std::string& bytes, LPCSTR lpszPath);

    CFbHeaderRecord m_header;
    CTypedPtrArray<CObArray, CFbDataRecord*> m_arrRecords; // owned
    CFbTrailerRecord m_trailer;
    CFbEndRecord m_end;
    CString m_strPath;
    // The records came from a result file: written back as they are, amounts included.
    BOOL m_bRead;
    // Why the last Read refused the file; empty when it succeeded or the user cancelled.
    CString m_strError;
};
