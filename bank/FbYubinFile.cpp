#include "bank/FbYubinFile.h"

#include "bank/FbFileIo.h"

namespace {

class CYubinWriter : public CFbFileWriter {
public:
    CYubinWriter(CFbYubinFile& file, int nCodeSet, int nMaxRecords)
        : CFbFileWriter(nCodeSet, nMaxRecords, TRUE), m_file(file) {}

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
    CFbYubinFile& m_file;
};

} // namespace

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
    CYubinWriter writer(*this, nCodeSet, nMaxRecords);
    return writer.Write(lpszPath, bOnlyNew, m_strPath);
}
