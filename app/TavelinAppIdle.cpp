// The idle work of a run: an hour after start-up, this PC's record in "drives.dat" of the
// settings folder (which PCs use the program today, and on what kind of drive their data
// folder lies).
#include <vector>

#include "app/LanAddress.h"
#include "app/TavelinApp.h"
#include "model/ListFile.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/io/Archive.h"

namespace {

// The file's image: a count, then the records' own fields. Reading appends to the
// application's list as it goes, so a file cut short keeps what was read.
class CDriveTypeFile : public CObject {
public:
    explicit CDriveTypeFile(CDriveTypeArray& records) : m_records(records) {}
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << static_cast<int>(m_records.GetSize());
            for (INT_PTR i = 0; i < m_records.GetSize(); ++i)
                m_records[i]->Serialize(ar);
            return;
        }
        int nCount = 0;
        ar >> nCount;
        for (int i = 0; i < nCount; ++i) {
            CDriveType* pRecord = new CDriveType;
            try {
                pRecord->Serialize(ar);
            } catch (...) {
                delete pRecord;
                throw;
            }
            m_records.Add(pRecord);
        }
    }

private:
    CDriveTypeArray& m_records;
};

bool IsSameDay(const CTime& a, const CTime& b) {
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

} // namespace

void CTavelinApp::DeleteDriveTypes() {
    for (INT_PTR i = 0; i < m_arrDriveTypes.GetSize(); ++i)
        delete m_arrDriveTypes[i];
    m_arrDriveTypes.RemoveAll();
}

void CTavelinApp::LoadDriveTypes() {
    DeleteDriveTypes();
    CDriveTypeFile file(m_arrDriveTypes);
    LoadListFile(m_strOtherDir + "\\drives.dat", file);
}

void CTavelinApp::SaveDriveTypes() {
    CDriveTypeFile file(m_arrDriveTypes);
    try {
        StoreListFile(m_strOtherDir + "\\drives.dat", file);
    } catch (CException* e) {
        e->Delete();
    }
}

BOOL CTavelinApp::DetectLanAddress() {
    m_strLocalAddress = "localhost";
    std::vector<LanInterface> interfaces;
    if (!ListLanInterfaces(interfaces))
        return FALSE;
    m_strLocalAddress = ChooseLanAddress(interfaces);
    return TRUE;
}

BOOL CTavelinApp::OnIdle(LONG lCount) {
    const BOOL bMore = CWinApp::OnIdle(lCount);
    if (m_bIdleDone)
        return bMore;
    const CTime now = CTime::GetCurrentTime();
    if (now.GetTime() - m_timeStart < 3600)
        return bMore;

    LoadDriveTypes();
    DetectLanAddress();
    const int nDriveType = DriveTypeOfFolder(m_strDataDir);

    BOOL bFound = FALSE;
    for (INT_PTR i = m_arrDriveTypes.GetSize() - 1; i >= 0; --i) {
        CDriveType* pRecord = m_arrDriveTypes[i];
        if (!IsSameDay(pRecord->m_time, now)) {
            delete pRecord;
            m_arrDriveTypes.RemoveAt(i);
        } else if (pRecord->m_strAddress == m_strLocalAddress) {
            pRecord->m_nDriveType = nDriveType;
            bFound = TRUE;
        }
    }
    if (!bFound) {
        CDriveType* pRecord = new CDriveType;
        pRecord->m_time = now;
        pRecord->m_strAddress = m_strLocalAddress;
        pRecord->m_nDriveType = nDriveType;
        m_arrDriveTypes.Add(pRecord);
    }
    SaveDriveTypes();
    m_bIdleDone = 1;
    return bMore;
}
