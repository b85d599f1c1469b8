#pragma once
// The postal automatic-payment file in memory, and its writer (split at the record limit
// as the bank files are). The post office's results are not read by the system.
#include "bank/FbYubinRecords.h"
#include "platform/core/ObArray.h"
#include "platform/core/TypedPtrArray.h"

class CFbYubinFile {
public:
    CFbYubinFile();
    ~CFbYubinFile();
    CFbYubinFile(const CFbYubinFile&) = delete;
    CFbYubinFile& operator=(const CFbYubinFile&) = delete;

    // As CFbFile::Write: parts under their own names, records flagged once their file is
    // closed, amounts of 0 yen or less left out and listed for the user. Code set and
    // records per file from the settings unless given.
    BOOL Write(LPCSTR lpszPath, BOOL bOnlyNew);
    BOOL Write(LPCSTR lpszPath, BOOL bOnlyNew, int nCodeSet, int nMaxRecords);

    CFbYubinHeaderRecord m_header;
    CTypedPtrArray<CObArray, CFbYubinDataRecord*> m_arrRecords; // owned
    CFbYubinTrailerRecord m_trailer;
    CFbYubinEndRecord m_end;
    CString m_strPath;
};
