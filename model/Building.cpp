#include "model/Building.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <unistd.h>

#include "model/Agency.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "model/RecordList.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Runtime.h"
#include "platform/io/Archive.h"
#include "platform/io/FileSystem.h"
#include "platform/io/RecordWrite.h"
#include "platform/io/UserPath.h"

IMPLEMENT_SERIAL(CBuilding, CObject, 1)

namespace {

// Bit of the settings' m_dwOptions2: list rooms by room number, not by management number.
const DWORD OPTION2_ROOMS_BY_NUMBER = 0x40;

void AppendLogLine(CString& strLog, const CString& strLine) {
    if (!strLog.IsEmpty())
        strLog += "\n";
    strLog += strLine;
}

// While a load runs, the plain notices its records raise (an unreadable date of an old
// tenancy, say) join the load log instead of stopping the load with one box each. Boxes
// that ask something still go to the user.
class CLoadLogCapture : public CMessageBoxHandler {
public:
    explicit CLoadLogCapture(CString& strLog)
        : m_strLog(strLog), m_pPrevious(AfxSetMessageBoxHandler(this)) {}
    ~CLoadLogCapture() override { AfxSetMessageBoxHandler(m_pPrevious); }
    CLoadLogCapture(const CLoadLogCapture&) = delete;
    CLoadLogCapture& operator=(const CLoadLogCapture&) = delete;

    int Show(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) override {
        if ((nType & MB_TYPEMASK) != MB_OK)
            return m_pPrevious->Show(lpszText, lpszCaption, nType);
        AppendLogLine(m_strLog, lpszText);
        return IDOK;
    }
    void SetWaitCursor(BOOL bWait) override { m_pPrevious->SetWaitCursor(bWait); }

private:
    CString& m_strLog;
    CMessageBoxHandler* m_pPrevious;
};

enum ReadResult { readDone, readNotOpened, readDamaged, readBusy };

// Reads a tenancy file into a new record. A record that did not read whole is deleted:
// nothing half read ever reaches the cache. On failure *pOpenError or strError says why.
// The archive reads the image the reader took where it lies: a read-ahead buffer (pBuffer,
// or one of nBufSize bytes made when it is null) only serves an image that cannot be lent.
// The file comes from pAhead where one is given.
ReadResult ReadTenancy(LPCSTR lpszPath, int nBufSize, BYTE* pBuffer, CCust*& pCust,
                       CFileException* pOpenError, CString& strError,
                       CRecordReadAhead* pAhead = nullptr) {
    pCust = nullptr;
    std::unique_ptr<CObject> pParsed;
    std::unique_ptr<CRecordReader> pReader =
        OpenRecordReader(lpszPath, pOpenError, pAhead, &pParsed);
    if (pParsed) {
        pCust = static_cast<CCust*>(pParsed.release());
        return readDone;
    }
    if (!pReader)
        return readNotOpened;
    std::unique_ptr<CCust> pRead(new CCust);
    try {
        CArchive ar(pReader->GetFile(), CArchive::load, nBufSize, pBuffer);
        pRead->LoadNew(ar, nullptr);
        ar.Close();
    } catch (CException* e) {
        strError = e->GetMessage();
        e->Delete();
        return readDamaged;
    }
    pCust = pRead.release();
    return readDone;
}

// ReadTenancy, but a file that reads damaged while another PC holds it for writing is
// read again for a while: on a share without byte-range locks that is its save in
// progress, and its copy in "BACKUP" is older and would be saved over it. readBusy when it
// stays so.
// The first read takes the file from pAhead where one is given; the reads again do not.
ReadResult ReadTenancySettled(LPCSTR lpszPath, int nBufSize, BYTE* pBuffer, CCust*& pCust,
                              CFileException* pOpenError, CString& strError,
                              CRecordReadAhead* pAhead = nullptr) {
    ReadResult result =
        ReadTenancy(lpszPath, nBufSize, pBuffer, pCust, pOpenError, strError, pAhead);
    for (int nTry = 0; nTry < 40 && result == readDamaged && IsBeingWritten(lpszPath); ++nTry) {
        usleep(50000);
        result = ReadTenancy(lpszPath, nBufSize, pBuffer, pCust, pOpenError, strError);
    }
    if (result == readDamaged && IsBeingWritten(lpszPath))
        return readBusy;
    return result;
}

// The read-ahead a load makes for itself where its caller gave none (a building's window,
// a table of one building, a room's tenancy read by the way): the building's files are read
// and parsed on its threads, as a walk's are, instead of one after another on the caller's.
// None for a file or two, which gain nothing from threads.
std::unique_ptr<CRecordReadAhead> OwnReadAhead(std::vector<CString> paths) {
    if (paths.size() < 3)
        return nullptr;
    return std::unique_ptr<CRecordReadAhead>(
        new CRecordReadAhead(std::move(paths), CBuilding::ParseTenancyAhead));
}

// pAhead as the caller gave it, else a read-ahead of the building's own over its empty slots,
// owned by what is returned.
std::unique_ptr<CRecordReadAhead> ReadAheadUnlessGiven(const CBuilding& building,
                                                       CRecordReadAhead*& pAhead) {
    if (pAhead)
        return nullptr;
    std::vector<CString> paths;
    building.AddTenancyFilesToRead(paths);
    std::unique_ptr<CRecordReadAhead> pOwn = OwnReadAhead(std::move(paths));
    pAhead = pOwn.get();
    return pOwn;
}

CString BusyText(LPCSTR lpszPath) {
    CString strText;
    strText.Format("ファイル%sは他のパソコンで書き込み中のため，読み込めませんでした",
                   (LPCSTR)UserPath(lpszPath));
    return strText;
}

// The record read from the tenancy's copy in "BACKUP" (marked modified), or NULL.
CCust* ReadTenancyBackup(LPCSTR lpszPath) {
    std::unique_ptr<CCust> pCust(new CCust);
    if (!LoadFromBackup(lpszPath, *pCust))
        return nullptr;
    return pCust.release();
}

CString BackupSwitchedText(const CCust& cust) {
    return cust.m_res.m_strBuildingName + cust.m_res.m_strRoomNo + " " + cust.m_strName +
           "はファイル破損のため、バックアップに自動切替しました。データを確認してください";
}

// Copies a damaged tenancy file to "BACKUP\%X.TVL.damaged" before it is rebuilt, so that
// whatever can still be got out of it is not overwritten.
BOOL SetDamagedFileAside(LPCSTR lpszPath, CString& strAside) {
    strAside = BackupPathOf(lpszPath) + ".damaged";
    CString strFolder = strAside.Left(FindLastPathSeparator(strAside));
    if (MakeBackupFolder(strFolder) != BACKUP_FOLDER_READY)
        return FALSE;
    return CopyFile(lpszPath, strAside, FALSE);
}

DWORD SettingsOptions2() {
    return GetAgency()->m_env.m_dwOptions2;
}

} // namespace

CBuilding::CBuilding()
    : m_nVersion(kCurrentVersion), m_dwFlags(0), m_nBuildingId(0), m_timeCreated(0), m_timeStamp(0),
      m_nRoomsPerFloor(1), m_arrTenants(this), m_bAdvancePayment(0), m_nWaterUnitPrice(0),
      m_nWaterTotal(0), m_dWaterNow(0), m_dWaterPrev(0), m_dWaterUsage(0), m_bHasAccount(0),
      m_bReadOnly(0), m_nLockCustId(0) {}

CBuilding::~CBuilding() {
    RemoveAllLists();
    DeleteRecords(m_arrRetired);
    m_fileLock.Abort();
}

void CBuilding::RemoveAllLists() {
    DeleteRecords(m_arrItems);
    DeleteRecords(m_arrSettlements);
    DeleteRecords(m_arrDeductionSlips);
    DeleteRecords(m_arrFeeSlips);
    DeleteRecords(m_arrOwnerSlips);
    DeleteRecords(m_arrSettlementReceipts);
    DeleteRecords(m_arrRemittances);
    DeleteRecords(m_arrRooms);
    // Given-back slots are empty and stay unread: the building is being emptied.
    DeleteRecords(m_arrTenants.Raw());
    m_arrTenants.ForgetReleased();
    DeleteRecords(m_arrDemands);
}

void CBuilding::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        Store(ar);
        return;
    }
    // Read into a scratch building; the groups an older file lacks keep this building's
    // values, so they start as copies of them.
    CBuilding loaded;
    loaded.m_owner = m_owner;
    loaded.m_res = m_res;
    loaded.m_strMgmtNo = m_strMgmtNo;
    loaded.m_bAdvancePayment = m_bAdvancePayment;
    loaded.m_maintenance = m_maintenance;
    loaded.m_nWaterUnitPrice = m_nWaterUnitPrice;
    loaded.m_nWaterTotal = m_nWaterTotal;
    loaded.m_strSchoolDistrict = m_strSchoolDistrict;
    loaded.m_strJuniorSchoolDistrict = m_strJuniorSchoolDistrict;
    loaded.m_dWaterNow = m_dWaterNow;
    loaded.m_dWaterPrev = m_dWaterPrev;
    loaded.m_dateWaterRead = m_dateWaterRead;
    loaded.m_dWaterUsage = m_dWaterUsage;
    loaded.m_bHasAccount = m_bHasAccount;
    loaded.m_account = m_account;
    loaded.Load(ar);
    TakeLoaded(loaded);

    CFileStatus status;
    CFile* pFile = ar.GetFile();
    if (pFile && pFile->GetStatus(status))
        m_timeStamp = static_cast<DWORD>(status.m_mtime.GetTime());
}

void CBuilding::Store(CArchive& ar) {
    m_nVersion = kCurrentVersion;
    m_dwFlags &= ~RECORD_MODIFIED;
    ar << m_nVersion << m_nBuildingId
       << static_cast<DWORD>(m_dwFlags & ~(flagSearchMark | flagSearchHit));
    ar << m_strText1 << m_strText2 << m_timeCreated << m_timeStamp << m_nRoomsPerFloor;
    m_owner.Serialize(ar);
    m_res.Serialize(ar);
    StoreRecords(ar, m_arrItems);
    StoreRecords(ar, m_arrSettlements);
    StoreRecords(ar, m_arrDeductionSlips);
    StoreRecords(ar, m_arrFeeSlips);
    StoreRecords(ar, m_arrOwnerSlips);
    StoreRecords(ar, m_arrSettlementReceipts);
    StoreRecords(ar, m_arrRemittances);
    StoreRecords(ar, m_arrRooms);
    ar << m_strMgmtNo << m_bAdvancePayment;
    m_maintenance.Serialize(ar);
    ar << m_nWaterUnitPrice << m_nWaterTotal;
    ar << m_strSchoolDistrict << m_strJuniorSchoolDistrict << m_dWaterNow << m_dWaterPrev;
    m_dateWaterRead.Serialize(ar);
    ar << m_dWaterUsage;
    StoreRecords(ar, m_arrDemands);
    ar << m_bHasAccount;
    if (m_bHasAccount)
        m_account.Serialize(ar);
}

void CBuilding::Load(CArchive& ar) {
    BYTE nVersion;
    ar >> nVersion >> m_nBuildingId >> m_dwFlags;
    m_dwFlags &= ~RECORD_MODIFIED;
    ar >> m_strText1 >> m_strText2 >> m_timeCreated >> m_timeStamp >> m_nRoomsPerFloor;
    m_owner.Serialize(ar);
    // This building is the scratch object: its parts need no scratch copies of their own.
    m_res.LoadInPlace(ar);
    RemoveAllLists();
    LoadRecords(ar, m_arrItems);
    LoadRecords(ar, m_arrSettlements);
    LoadRecords(ar, m_arrDeductionSlips);
    LoadRecords(ar, m_arrFeeSlips);
    LoadRecords(ar, m_arrOwnerSlips);
    LoadRecords(ar, m_arrSettlementReceipts);
    LoadRecords(ar, m_arrRemittances);

    DWORD nRooms;
    ar >> nRooms;
    ar.CheckCount(nRooms, 1);
    m_arrRooms.Reserve(static_cast<INT_PTR>(nRooms));
    for (DWORD i = 0; i < nRooms; ++i) {
        std::unique_ptr<CRoom> pRoom(new CRoom);
        pRoom->Serialize(ar);
        // A room deleted in the index stays in the file until the next save drops it.
        if (!IsDeletedFlags(pRoom->m_dwFlags))
            m_arrRooms.Add(pRoom.release());
    }

    if (nVersion > 1)
        ar >> m_strMgmtNo;
    if (nVersion > 2)
        ar >> m_bAdvancePayment;
    if (nVersion > 3)
        m_maintenance.Serialize(ar);
    if (nVersion > 4)
        ar >> m_nWaterUnitPrice >> m_nWaterTotal;
    if (nVersion > 5) {
        ar >> m_strSchoolDistrict >> m_strJuniorSchoolDistrict >> m_dWaterNow >> m_dWaterPrev;
        m_dateWaterRead.Serialize(ar);
    }
    if (nVersion > 6)
        ar >> m_dWaterUsage;
    if (nVersion > 7)
        LoadRecords(ar, m_arrDemands);
    if (nVersion > 8) {
        ar >> m_bHasAccount;
        if (m_bHasAccount)
            m_account.Serialize(ar);
    }
    m_nVersion = kCurrentVersion;
}

namespace {

template <class TArray> void MoveRecords(TArray& to, TArray& from) {
    to.Append(from);
    from.RemoveAll();
}

} // namespace

void CBuilding::TakeLoaded(CBuilding& loaded) {
    m_nVersion = loaded.m_nVersion;
    m_nBuildingId = loaded.m_nBuildingId;
    m_dwFlags = loaded.m_dwFlags;
    m_strText1 = loaded.m_strText1;
    m_strText2 = loaded.m_strText2;
    m_timeCreated = loaded.m_timeCreated;
    m_timeStamp = loaded.m_timeStamp;
    m_nRoomsPerFloor = loaded.m_nRoomsPerFloor;
    m_owner = loaded.m_owner;
    m_res = loaded.m_res;
    RemoveAllLists();
    MoveRecords(m_arrItems, loaded.m_arrItems);
    MoveRecords(m_arrSettlements, loaded.m_arrSettlements);
    MoveRecords(m_arrDeductionSlips, loaded.m_arrDeductionSlips);
    MoveRecords(m_arrFeeSlips, loaded.m_arrFeeSlips);
    MoveRecords(m_arrOwnerSlips, loaded.m_arrOwnerSlips);
    MoveRecords(m_arrSettlementReceipts, loaded.m_arrSettlementReceipts);
    MoveRecords(m_arrRemittances, loaded.m_arrRemittances);
    MoveRecords(m_arrRooms, loaded.m_arrRooms);
    MoveRecords(m_arrDemands, loaded.m_arrDemands);
    m_strMgmtNo = loaded.m_strMgmtNo;
    m_bAdvancePayment = loaded.m_bAdvancePayment;
    m_maintenance = loaded.m_maintenance;
    m_nWaterUnitPrice = loaded.m_nWaterUnitPrice;
    m_nWaterTotal = loaded.m_nWaterTotal;
    m_strSchoolDistrict = loaded.m_strSchoolDistrict;
    m_strJuniorSchoolDistrict = loaded.m_strJuniorSchoolDistrict;
    m_dWaterNow = loaded.m_dWaterNow;
    m_dWaterPrev = loaded.m_dWaterPrev;
    m_dateWaterRead = loaded.m_dateWaterRead;
    m_dWaterUsage = loaded.m_dWaterUsage;
    m_bHasAccount = loaded.m_bHasAccount;
    m_account = loaded.m_account;
}

CCust* CBuilding::TenantAt(INT_PTR nRoom) const {
    if (nRoom < 0 || nRoom >= m_arrTenants.GetSize())
        return nullptr;
    return m_arrTenants.GetAt(nRoom);
}

void CBuilding::SizeTenantCache() {
    INT_PTR nRooms = m_arrRooms.GetSize();
    // Slots past the last room would belong to no room; their records leave the cache.
    for (INT_PTR i = nRooms; i < m_arrTenants.GetSize(); ++i)
        RetireTenant(m_arrTenants.GetAt(i));
    m_arrTenants.SetSize(nRooms);
}

void CBuilding::RetireTenant(CCust* pCust) {
    if (pCust)
        m_arrRetired.Add(pCust);
}

void CBuilding::SwapRooms(INT_PTR a, INT_PTR b) {
    CRoom* pRoom = m_arrRooms.GetAt(a);
    m_arrRooms.SetAt(a, m_arrRooms.GetAt(b));
    m_arrRooms.SetAt(b, pRoom);
    CCust* pCust = m_arrTenants.GetAt(a);
    m_arrTenants.SetAt(a, m_arrTenants.GetAt(b));
    m_arrTenants.SetAt(b, pCust);
}

int CBuilding::Reload() {
    CString strPath = BuildingFilePath(m_nBuildingId);
    CRecordReader reader;
    for (;;) {
        CFileStatus status;
        if (!CFile::GetStatus(strPath, status)) {
            if (AfxMessageBox("データの保存先が切り離されているようです", MB_RETRYCANCEL) ==
                IDCANCEL)
                return 0;
            continue;
        }
        if (reader.Open(strPath))
            break;
        if (AfxMessageBox("建物ファイルを開くことができません", MB_RETRYCANCEL) == IDCANCEL)
            return 0;
    }

    // The cached tenancies wait aside while the file is read; editors may hold them. Slots
    // given back are empty ones to this reload, which reads every empty slot.
    m_arrTenants.ForgetReleased();
    CCustArray arrCached;
    arrCached.Append(m_arrTenants.Raw());
    m_arrTenants.RemoveAll();
    // The view's marks are never stored: whether the row is open or a search hit stays.
    const DWORD dwViewMarks = m_dwFlags & (flagSearchMark | flagSearchHit);
    try {
        CArchive ar(reader.GetFile(), CArchive::load, RECORD_ARCHIVE_BUFFER);
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        // Nothing was taken over: the building and its cache stay as they were.
        e->Delete();
        m_arrTenants.Raw().Append(arrCached);
        return 0;
    }
    reader.Close();
    m_dwFlags = (m_dwFlags & ~static_cast<DWORD>(flagSearchMark | flagSearchHit)) | dwViewMarks;

    m_arrTenants.SetSize(m_arrRooms.GetSize());
    for (INT_PTR i = 0; i < m_arrRooms.GetSize(); ++i) {
        DWORD nCustId = m_arrRooms.GetAt(i)->m_nCustId;
        for (INT_PTR k = 0; k < arrCached.GetSize(); ++k) {
            CCust* pCust = arrCached.GetAt(k);
            if (pCust && pCust->m_nCustId == nCustId) {
                m_arrTenants.SetAt(i, pCust);
                arrCached.RemoveAt(k);
                break;
            }
        }
    }
    for (INT_PTR k = 0; k < arrCached.GetSize(); ++k)
        RetireTenant(arrCached.GetAt(k));

    m_strLoadLog.Empty();
    {
        CLoadLogCapture capture(m_strLoadLog);
        for (INT_PTR i = 0; i < m_arrRooms.GetSize(); ++i) {
            if (m_arrTenants.GetAt(i))
                continue;
            CString strTenancy = TenancyFilePath(m_arrRooms.GetAt(i)->m_nCustId);
            CCust* pCust = nullptr;
            CString strError;
            ReadResult result =
                ReadTenancy(strTenancy, RECORD_ARCHIVE_BUFFER, nullptr, pCust, nullptr, strError);
            if (result == readDamaged) {
                pCust = ReadTenancyBackup(strTenancy);
                if (pCust)
                    AppendLogLine(m_strLoadLog, BackupSwitchedText(*pCust));
            }
            m_arrTenants.SetAt(i, pCust);
        }
    }
    ShowLoadLog();

    if (SettingsOptions2() & OPTION2_ROOMS_BY_NUMBER)
        SortRoomsByNumber();
    else
        SortRoomsByTenantNumber();
    return 1;
}

int CBuilding::SaveToFile() {
    if (m_bReadOnly)
        return 1;
    std::vector<DWORD> ids;
    ids.reserve(static_cast<size_t>(m_arrRooms.GetSize()));
    for (INT_PTR i = 0; i < m_arrRooms.GetSize(); ++i)
        ids.push_back(m_arrRooms.GetAt(i)->m_nCustId);
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) {
        AfxMessageBox("データ矛盾を検出したため建物ファイルは保存しません", MB_OK);
        return 0;
    }

    CString strPath = BuildingFilePath(m_nBuildingId);
    CFile file;
    CFileException error;
    BOOL bOpen = OpenRecordForWrite(file, strPath, RECORD_OPEN_LOCK, &error);
    if (!bOpen && error.m_cause == CFileException::fileNotFound)
        bOpen = OpenRecordForWrite(file, strPath, RECORD_OPEN_LOCK_CREATE, &error);
    if (!bOpen) {
        if (error.m_cause == CFileException::badPath)
            AfxMessageBox("保存先のフォルダが正しくなくて，保存できませんでした", MB_OK);
        return 0;
    }
    // Writing clears the modified bit; a write that fails must not lose the mark.
    DWORD dwModified = m_dwFlags & RECORD_MODIFIED;
    try {
        WriteRecord(file, *this, RECORD_ARCHIVE_BUFFER);
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        m_dwFlags |= dwModified;
        return 0;
    }
    UpdateFileTime();
    return 1;
}

DWORD CBuilding::UpdateFileTime() {
    CFileStatus status;
    if (CFile::GetStatus(BuildingFilePath(m_nBuildingId), status))
        m_timeStamp = static_cast<DWORD>(status.m_mtime.GetTime());
    else
        m_timeStamp = 0;
    return m_timeStamp;
}

CObject* CBuilding::ParseTenancyAhead(CRecordReader& reader) {
    // Runs beside the load: it touches nothing but the reader and the record it makes. An
    // older layout's load may raise a notice through the program's message handler, which
    // only the load's own thread may do.
    const std::string& image = reader.GetImage();
    if (image.empty() || static_cast<BYTE>(image[0]) < CCust::kInsuranceVersion)
        return nullptr;
    std::unique_ptr<CCust> pCust(new CCust);
    CArchive ar(reader.GetFile(), CArchive::load, RECORD_BULK_ARCHIVE_BUFFER, nullptr);
    CString strNotices;
    pCust->LoadNew(ar, &strNotices);
    ar.Close();
    if (!strNotices.IsEmpty())
        return nullptr;
    return pCust.release();
}

void CBuilding::AddTenancyFilesToRead(std::vector<CString>& paths) const {
    // The cache as it stands, neither sized nor read back: a given-back slot is an empty one
    // to the loads, and the tenancy index knows a building's cache by its size.
    const CCustArray& cache = m_arrTenants.Raw();
    for (INT_PTR i = 0; i < m_arrRooms.GetSize(); ++i)
        if (i >= cache.GetSize() || !cache.GetAt(i))
            paths.push_back(TenancyFilePath(m_arrRooms.GetAt(i)->m_nCustId));
}

void CBuilding::LoadTenants(CRecordReadAhead* pAhead) {
    // Given-back slots are read below with every other empty one.
    m_arrTenants.ForgetReleased();
    m_strLoadLog.Empty();
    {
        CLoadLogCapture capture(m_strLoadLog);
        SizeTenantCache();
        const std::unique_ptr<CRecordReadAhead> pOwn = ReadAheadUnlessGiven(*this, pAhead);
        for (INT_PTR i = 0; i < m_arrRooms.GetSize(); ++i) {
            if (m_arrTenants.GetAt(i))
                continue;
            CString strPath = TenancyFilePath(m_arrRooms.GetAt(i)->m_nCustId);
            CCust* pCust = nullptr;
            CFileException openError;
            CString strError;
            ReadResult result = ReadTenancySettled(strPath, RECORD_BULK_ARCHIVE_BUFFER, nullptr,
                                                   pCust, &openError, strError, pAhead);
            if (result == readBusy) {
                // Left empty: the next load reads it once the other PC has saved.
                AppendLogLine(m_strLoadLog, BusyText(strPath));
                continue;
            }
            if (result == readNotOpened) {
                pCust = ReadTenancyBackup(strPath);
                if (!pCust) {
                    AppendLogLine(m_strLoadLog, UserPath(strPath) + ":" + openError.GetMessage());
                    pCust = new CCust;
                }
            } else if (result == readDamaged) {
                pCust = ReadTenancyBackup(strPath);
                if (pCust)
                    AppendLogLine(m_strLoadLog, BackupSwitchedText(*pCust));
                else
                    AppendLogLine(
                        m_strLoadLog,
                        UserPath(strPath) + ":" + strError +
                            "ファイル破損ですが、バックアップへの自動切替に失敗しました。");
            }
            m_arrTenants.SetAt(i, pCust);
        }
    }
    ShowLoadLog();
}

int CBuilding::LoadTenantsAndRepair(CRecordReadAhead* pAhead) {
    // Given-back slots are read and repaired below with every other empty one.
    m_arrTenants.ForgetReleased();
    m_strLoadLog.Empty();
    BOOL bPurge = FALSE;
    {
        CLoadLogCapture capture(m_strLoadLog);
        SizeTenantCache();
        const std::unique_ptr<CRecordReadAhead> pOwn = ReadAheadUnlessGiven(*this, pAhead);
        for (INT_PTR i = 0; i < m_arrRooms.GetSize(); ++i) {
            if (m_arrTenants.GetAt(i))
                continue;
            CRoom* pRoom = m_arrRooms.GetAt(i);
            CString strPath = TenancyFilePath(pRoom->m_nCustId);
            CCust* pCust = nullptr;
            CFileException openError;
            CString strError;
            ReadResult result = ReadTenancySettled(strPath, RECORD_BULK_ARCHIVE_BUFFER, nullptr,
                                                   pCust, &openError, strError, pAhead);
            if (result == readBusy) {
                // Neither the BACKUP copy nor a rebuild may replace a record being saved.
                AppendLogLine(m_strLoadLog, BusyText(strPath));
                continue;
            }
            if (result == readNotOpened) {
                if (openError.m_lOsError == 2) {
                    AppendLogLine(m_strLoadLog, UserPath(strPath) + "ファイルが存在しません");
                } else {
                    CString strLine = UserPath(strPath) + ":ファイルは使用中です。原因=";
                    if (openError.m_lOsError != 0) {
                        CString strCode;
                        strCode.Format("%ld", openError.m_lOsError);
                        strLine += strCode;
                    }
                    AppendLogLine(m_strLoadLog, strLine);
                }
                continue;
            }

            BOOL bRebuild = FALSE;
            if (result == readDamaged) {
                AppendLogLine(m_strLoadLog, UserPath(strPath) + ":" + strError);
                // The copy in "BACKUP" keeps the bills and receipts a rebuild would lose.
                pCust = ReadTenancyBackup(strPath);
                if (pCust) {
                    AppendLogLine(m_strLoadLog, BackupSwitchedText(*pCust));
                } else {
                    CString strAside;
                    if (!SetDamagedFileAside(strPath, strAside)) {
                        AppendLogLine(
                            m_strLoadLog,
                            UserPath(strPath) +
                                ":破損したファイルを退避できないため、修正しませんでした。");
                        continue;
                    }
                    AppendLogLine(m_strLoadLog, UserPath(strPath) + ":破損したファイルを" +
                                                    UserPath(strAside) + "に残しました。");
                    pCust = new CCust;
                    bRebuild = TRUE;
                }
            }

            if (bRebuild || pCust->m_nCustId != pRoom->m_nCustId) {
                // The file holds another tenancy, or nothing usable: it becomes this room's
                // tenancy again, from the room entry and the building's terms.
                pCust->m_nCustId = pRoom->m_nCustId;
                pCust->m_res = m_res;
                pCust->m_strMgmtNo = pRoom->m_strMgmtNo;
                pCust->m_res.m_strRoomNo = pRoom->m_strRoomNo;
                pCust->m_dwFlags = pRoom->m_dwFlags;
                pCust->m_strName = pRoom->m_strName;
                pCust->SaveToFile();
                CString strLine;
                strLine.Format(
                    "とりあえず%s:%sを強制的に修正しました。後でバックアップから戻してください。",
                    (LPCSTR)m_res.m_strBuildingName, (LPCSTR)pRoom->m_strRoomNo);
                AppendLogLine(m_strLoadLog, strLine);
            }

            if (IsDeletedFlags(pCust->m_dwFlags)) {
                pRoom->m_dwFlags = pCust->m_dwFlags;
                delete pCust;
                bPurge = TRUE;
            } else {
                m_arrTenants.SetAt(i, pCust);
            }
        }
    }

    if (bPurge) {
        for (INT_PTR i = m_arrRooms.GetSize() - 1; i >= 0; --i) {
            CRoom* pRoom = m_arrRooms.GetAt(i);
            if (!IsDeletedFlags(pRoom->m_dwFlags))
                continue;
            RetireTenant(m_arrTenants.GetAt(i));
            delete pRoom;
            m_arrRooms.RemoveAt(i);
            m_arrTenants.RemoveAt(i);
        }
        SaveToFile();
    }
    ShowLoadLog();
    return 1;
}

BOOL CBuilding::ReleaseTenants() {
    // A locked tenancy is in an editor's hands, and a changed one would lose its change.
    if (m_fileLock.IsOpen())
        return FALSE;
    CCustArray& cache = m_arrTenants.Raw();
    for (INT_PTR i = 0; i < cache.GetSize(); ++i) {
        const CCust* pCust = cache.GetAt(i);
        if (pCust && ((pCust->m_dwFlags & RECORD_MODIFIED) || pCust->m_bReadOnly))
            return FALSE;
    }
    // A slot that was empty already (its file could not be read) is read again too, as the
    // next LoadTenantsAndRepair would.
    std::vector<bool> released(static_cast<size_t>(cache.GetSize()), false);
    for (INT_PTR i = 0; i < cache.GetSize(); ++i) {
        delete cache.GetAt(i);
        cache.SetAt(i, nullptr);
        released[static_cast<size_t>(i)] = true;
    }
    m_arrTenants.MarkReleased(std::move(released));
    return TRUE;
}

void CBuilding::ReadReleasedTenants(CRecordReadAhead* pAhead) {
    CCustArray& cache = m_arrTenants.Raw();
    const std::vector<bool> released = m_arrTenants.GetReleasedSlots();
    // Forgotten first: whatever reading a record looks up in this cache finds it as it is.
    m_arrTenants.ForgetReleased();
    // The log of an earlier load (the refresh's messages) is not this read's to replace.
    CString strLog;
    {
        CLoadLogCapture capture(strLog);
        auto toRead = [&](INT_PTR i) {
            return !cache.GetAt(i) && static_cast<size_t>(i) < released.size() &&
                   released[static_cast<size_t>(i)];
        };
        std::unique_ptr<CRecordReadAhead> pOwn;
        if (!pAhead) {
            std::vector<CString> paths;
            for (INT_PTR i = 0; i < cache.GetSize() && i < m_arrRooms.GetSize(); ++i)
                if (toRead(i))
                    paths.push_back(TenancyFilePath(m_arrRooms.GetAt(i)->m_nCustId));
            pOwn = OwnReadAhead(std::move(paths));
            pAhead = pOwn.get();
        }
        for (INT_PTR i = 0; i < cache.GetSize() && i < m_arrRooms.GetSize(); ++i) {
            if (!toRead(i))
                continue;
            CString strPath = TenancyFilePath(m_arrRooms.GetAt(i)->m_nCustId);
            CCust* pCust = nullptr;
            CFileException openError;
            CString strError;
            ReadResult result = ReadTenancySettled(strPath, RECORD_BULK_ARCHIVE_BUFFER, nullptr,
                                                   pCust, &openError, strError, pAhead);
            if (result == readBusy) {
                AppendLogLine(strLog, BusyText(strPath));
                continue;
            }
            if (result == readNotOpened) {
                AppendLogLine(strLog, UserPath(strPath) + ":" + openError.GetMessage());
                continue;
            }
            if (result == readDamaged) {
                // The repair (setting the file aside, rebuilding the record) is left to
                // LoadTenantsAndRepair: a walk over the buildings writes nothing.
                pCust = ReadTenancyBackup(strPath);
                if (pCust)
                    AppendLogLine(strLog, BackupSwitchedText(*pCust));
                else
                    AppendLogLine(
                        strLog, UserPath(strPath) + ":" + strError +
                                    "ファイル破損ですが、バックアップへの自動切替に失敗しました。");
            }
            cache.SetAt(i, pCust);
        }
    }
    if (!strLog.IsEmpty())
        AfxMessageBox(strLog, MB_OK);
}

int CBuilding::ShowLoadLog() {
    if (m_strLoadLog.IsEmpty())
        return 0;
    AfxMessageBox(m_strLoadLog, MB_OK);
    return 1;
}

void CBuilding::SortRoomsByNumber() {
    SizeTenantCache();
    std::vector<LONG> keys;
    keys.reserve(static_cast<size_t>(m_arrRooms.GetSize()));
    for (INT_PTR i = 0; i < m_arrRooms.GetSize(); ++i)
        keys.push_back(_ttol(m_arrRooms.GetAt(i)->m_strRoomNo));
    for (INT_PTR p = 0; p < m_arrRooms.GetSize(); ++p) {
        for (INT_PTR q = p + 1; q < m_arrRooms.GetSize(); ++q) {
            if (keys[q] < keys[p]) {
                std::swap(keys[p], keys[q]);
                SwapRooms(p, q);
            }
        }
    }
}

void CBuilding::SortRoomsByTenantNumber() {
    SizeTenantCache();
    for (INT_PTR p = 0; p < m_arrRooms.GetSize(); ++p) {
        for (INT_PTR q = p + 1; q < m_arrRooms.GetSize(); ++q) {
            if (m_arrRooms.GetAt(q)->m_strMgmtNo.Compare(m_arrRooms.GetAt(p)->m_strMgmtNo) < 0)
                SwapRooms(p, q);
        }
    }
}

BOOL CBuilding::HasItemOfKind(int nKind) const {
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
        if (((m_arrItems.GetAt(i)->m_nKind ^ nKind) & 0xF) == 0)
            return TRUE;
    }
    return FALSE;
}

CString CBuilding::FormatManagementFeeText() const {
    CString strText = m_res.FormatManagementFeeRates();
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
        const CItem* pItem = m_arrItems.GetAt(i);
        if (pItem->m_strName == "管理費" || pItem->m_strName == "管理料" ||
            pItem->m_strName == "管理手数料")
            strText += CString("固定管理") + FormatMoney(pItem->m_nAmount);
    }
    return strText;
}
