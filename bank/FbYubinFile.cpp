/*
 * Frees the records the file owns and passes writing to CFbRecordsWriter; the short Write fills in
 * code set and record limit from the settings, then takes the same path.
 */
#include "bank/FbYubinFile.h"

#include "bank/FbFileIo.h"

CFbYubinFile::CFbYubinFile() {}

CFbYubinFile::~CFbYubinFile() {
    for (INT_PTR i = 0; i < m_arrRecords.GetSize(); ++i)
        delete m_arrRecords[i];
}

BOOL CFbYubinFile::Write(LPCSTR lpszPath, BOOL bOnlyNew) {
    int nCodeSet, nMaxRecords;
    GetFbFileSettings(nCodeSet, nMaxRecords);
    return Write(lpszPath, bOnlyNew, nCodeSet, nMaxRecords);
}

BOOL CFbYubinFile::Write(LPCSTR lpszPath, BOOL bOnlyNew, int nCodeSet, int nMaxRecords) {
    CFbRecordsWriter<CFbYubinFile> writer(*this, nCodeSet, nMaxRecords, TRUE);
    return writer.Write(lpszPath, bOnlyNew, m_strPath);
}
