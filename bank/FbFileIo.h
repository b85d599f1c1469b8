#pragma once
// What the bank, postal and deposit-notice files share around their records: opening with
// a second chance for the user, the names of the parts of a split file, the list of
// records a request leaves out, and the split writer itself.
#include <string>

#include "bank/FbRecord.h"
#include "platform/core/StringArray.h"

class CFile;

// Opens the path for writing, creating or emptying the file. When that fails the user is
// told which file and may try again (after inserting a disk, freeing the file ...) or give
// up: FALSE.
BOOL OpenFbFileForWrite(CFile& file, const CString& strPath);
// The whole file, with the same second chance; FALSE when the user gives up.
BOOL ReadFbFileBytes(const CString& strPath, std::string& bytes);
// The file of part n (from 1) of a split file: part 1 is the path itself, a further part
// gets "_n" before the extension ("0616.TXT", "0616_2.TXT", ...), so no part overwrites
// another.
CString GetFbPartPath(LPCSTR lpszPath, int nPart);

// The settings' code set of bank files (m_nFbCodeSet) and records per file
// (m_nFbMaxRecords), read from the agency's settings record.
void GetFbFileSettings(int& nCodeSet, int& nMaxRecords);

// The request and postal writers: header, data records, trailer and end record per file,
// at most the record limit per file, each record through the code set. A record is flagged
// as written only once the file holding it has been closed without an error.
class CFbFileWriter {
public:
    CFbFileWriter(int nCodeSet, int nMaxRecords, BOOL bRequest);
    virtual ~CFbFileWriter() = default;

    // TRUE when every record to be written was written; FALSE when the user gave up on a
    // file that would not open (the parts closed before stay). strLastPath: the last file
    // written. Write errors travel as CFileException*.
    BOOL Write(LPCSTR lpszPath, BOOL bOnlyNew, CString& strLastPath);

protected:
    virtual int GetRecordCount() const = 0;
    virtual BOOL IsWritten(int nIndex) const = 0;
    virtual void SetWritten(int nIndex) = 0;
    virtual int GetAmount(int nIndex) const = 0;
    virtual CString GetName(int nIndex) const = 0;
    virtual CFbRecord& FormatHeader() = 0;
    virtual CFbRecord& FormatData(int nIndex) = 0;
    virtual CFbRecord& FormatTrailer(int nCount, LONGLONG nTotal) = 0;
    virtual CFbRecord& FormatEnd() = 0;

private:
    void WriteRecord(CFile& file, CFbRecord& record);
    // Moves m_nNext past the records this call does not write, noting those left out for
    // their amount.
    void SkipUnwritten(BOOL bOnlyNew);
    void ShowSkipped() const;

    int m_nCodeSet;
    int m_nMaxRecords;
    BOOL m_bRequest;
    int m_nNext = 0;
    CStringArray m_arrSkipped;
};

// The writer over a file object that holds its records as m_header, m_arrRecords (each with
// m_bWritten, m_nAmount, m_strName), m_trailer and m_end: the bank and the postal files.
template <class TFile> class CFbRecordsWriter : public CFbFileWriter {
public:
    CFbRecordsWriter(TFile& file, int nCodeSet, int nMaxRecords, BOOL bRequest)
        : CFbFileWriter(nCodeSet, nMaxRecords, bRequest), m_file(file) {}

protected:
    int GetRecordCount() const override { return static_cast<int>(m_file.m_arrRecords.GetSize()); }
    BOOL IsWritten(int i) const override { return m_file.m_arrRecords[i]->m_bWritten != 0; }
    void SetWritten(int i) override { m_file.m_arrRecords[i]->m_bWritten = 1; }
    int GetAmount(int i) const override { return m_file.m_arrRecords[i]->m_nAmount; }
    CString GetName(int i) const override { return m_file.m_arrRecords[i]->m_strName; }
    CFbRecord& FormatHeader() override {
        m_file.m_header.Format();
        return m_file.m_header;
    }
    CFbRecord& FormatData(int i) override {
        m_file.m_arrRecords[i]->Format();
        return *m_file.m_arrRecords[i];
    }
    CFbRecord& FormatTrailer(int nCount, LONGLONG nTotal) override {
        // Success and failure figures stay as they are: the bank's, for a result file.
        m_file.m_trailer.m_nCount = nCount;
        m_file.m_trailer.m_nTotal = nTotal;
        m_file.m_trailer.Format();
        return m_file.m_trailer;
    }
    CFbRecord& FormatEnd() override {
        m_file.m_end.Format();
        return m_file.m_end;
    }

private:
    TFile& m_file;
};
