/*
 * Holds the settings record in memory and moves it to and from user.env in the agency's folder.
 * The file is a version byte followed by groups of values; each later version adds a group at the
 * end, so older files stay readable. Passwords take a separate path through CMailPasswords: Load
 * fetches them after the record is read, and Save hands them over before the file is written. Load
 * and Save both note the file's time in m_timeFile, which ReloadIfChanged compares with the file
 * on disk to pick up what another program saved.
 */
#include "model/Env.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Agency.h"
#include "model/MailPasswords.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Profile.h"

IMPLEMENT_SERIAL(CEnv, CObject, 1)

namespace {

// The maker's listing service receives the feed here unless the record names another.
const char kListingMailbox[] = "listing-feed@tavelin.example";


const char kSaveFailed[] = "利用者情報の保存に失敗しました";

// Reads a count and then that many records, appended to whatever the list already holds. If a
// record fails midway, the ones before it stay in the list and are freed with the CEnv that owns
// it.
template <class T> void ReadList(CArchive& ar, CTypedPtrArray<CObArray, T*>& list, UINT nMinBytes) {
    DWORD n;
    ar >> n;
    // The count is checked against the least size of a record before anything is allocated for it.
    ar.CheckCount(n, nMinBytes);
    for (DWORD i = 0; i < n; ++i) {
        // Only records read whole join the list.
        T* p = new T;
        try {
            p->Serialize(ar);
        } catch (...) {
            delete p;
            throw;
        }
        list.Add(p);
    }
}

// Writes bare records without class information, which is why ReadList has to create each T itself
// before reading into it.
template <class T> void WriteList(CArchive& ar, const CTypedPtrArray<CObArray, T*>& list) {
    ar << static_cast<DWORD>(list.GetSize());
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        list.GetAt(i)->Serialize(ar);
}

// Each entry is copied into a new object, so the two lists never share a record and each owner can
// delete its own. Entries are appended: the caller empties the target first.
template <class T>
void CopyList(CTypedPtrArray<CObArray, T*>& to, const CTypedPtrArray<CObArray, T*>& from) {
    for (INT_PTR i = 0; i < from.GetSize(); ++i)
        to.Add(new T(*from.GetAt(i)));
}

} // namespace

// These values also stand in for groups that an older file lacks when it is loaded into a fresh
// record. The 1980 file time is older than any file saved since, so the first ReloadIfChanged
// loads it. The reserved words start at zero, which keeps Serialize from raising the version on
// their account.
CEnv::CEnv()
    : m_nVersion(kCurrentVersion), m_strLicenseNo("　　知事（　）第　　　号"), m_nSpare1(1),
      m_nSpare2(0), m_timeFile(1980, 1, 1, 0, 0, 0), m_nCustomerNo(0), m_nYubinCenterCode(30),
      m_nYubinContractKind(25), m_bYubinRetransfer(0), m_strYubinFile("YUBIN.TXT"),
      m_nYubinRetransferDays(0), m_strListingMailbox(kListingMailbox), m_bSupportAuth(0),
      m_dwOptions(0), m_dwOptions2(0), m_nTaxRate(10), m_nBillNo(1), m_nDemandNo(1),
      m_nDebitOption(0), m_nFbMaxRecords(1000), m_nFbCodeSet(0), m_bFbNamePattern(0),
      m_nArrearsDays(10), m_nSpare3(0), m_bAutoLevel(1), m_nGammaX10(20), m_nJpegQuality(60),
      m_bImageFlag(1), m_bThumbFloorPlan(0), m_nBuildingDigits(3), m_nReservedWords{},
      m_bListingAuth(1), m_strListingPort("587"), m_dwReserved11(0), m_nSkipBuild(0), m_nSpare4(0),
      m_nSpare5(0), m_nSpare12(0) {}

// The default constructor runs first because the assignment deletes the lists it finds and leaves
// m_timeFile alone. A copy therefore starts with the 1980 time, not the time of its source.
CEnv::CEnv(const CEnv& other) : CEnv() {
    *this = other;
}

CEnv::~CEnv() {
    DeleteLists();
}

// The arrays hold plain pointers and this record owns what they point to, so the objects are
// deleted before the arrays are emptied. Emptying them makes a second call harmless, as when the
// destructor follows an earlier clearing.
void CEnv::DeleteLists() {
    for (INT_PTR i = 0; i < m_arrLeaders.GetSize(); ++i)
        delete m_arrLeaders.GetAt(i);
    m_arrLeaders.RemoveAll();
    for (INT_PTR i = 0; i < m_arrAccounts.GetSize(); ++i)
        delete m_arrAccounts.GetAt(i);
    m_arrAccounts.RemoveAll();
}

CEnv& CEnv::operator=(const CEnv& other) {
    // Without this test a self-assignment would delete the lists it is about to copy from.
    if (this == &other)
        return *this;
    m_nVersion = other.m_nVersion;
    m_strLicenseNo = other.m_strLicenseNo;
    m_strCompany = other.m_strCompany;
    m_strRepresentative = other.m_strRepresentative;
    m_strPostCode = other.m_strPostCode;
    m_strAddress = other.m_strAddress;
    m_strAddress2 = other.m_strAddress2;
    m_strTel = other.m_strTel;
    m_strFax = other.m_strFax;
    // CopyList only appends, so the old entries have to go first. m_timeFile is left out of the
    // whole assignment; Load sets it separately.
    DeleteLists();
    CopyList(m_arrLeaders, other.m_arrLeaders);
    CopyList(m_arrAccounts, other.m_arrAccounts);
    m_nSpare1 = other.m_nSpare1;
    m_nSpare2 = other.m_nSpare2;
    m_strLicenseDate = other.m_strLicenseDate;
    m_nCustomerNo = other.m_nCustomerNo;
    m_strWebAddress = other.m_strWebAddress;
    m_nYubinCenterCode = other.m_nYubinCenterCode;
    m_nYubinContractKind = other.m_nYubinContractKind;
    m_bYubinRetransfer = other.m_bYubinRetransfer;
    m_strYubinFile = other.m_strYubinFile;
    m_nYubinRetransferDays = other.m_nYubinRetransferDays;
    m_strListingPrefix = other.m_strListingPrefix;
    m_strSupportSmtpServer = other.m_strSupportSmtpServer;
    m_strSupportMailAddress = other.m_strSupportMailAddress;
    m_strSupportAccount = other.m_strSupportAccount;
    m_strSupportPassword = other.m_strSupportPassword;
    m_strListingMailbox = other.m_strListingMailbox;
    m_bSupportAuth = other.m_bSupportAuth;
    m_strSupportPort = other.m_strSupportPort;
    m_dwOptions = other.m_dwOptions;
    m_dwOptions2 = other.m_dwOptions2;
    m_nTaxRate = other.m_nTaxRate;
    m_nBillNo = other.m_nBillNo;
    m_nDemandNo = other.m_nDemandNo;
    m_nDebitOption = other.m_nDebitOption;
    m_nFbMaxRecords = other.m_nFbMaxRecords;
    m_nFbCodeSet = other.m_nFbCodeSet;
    m_bFbNamePattern = other.m_bFbNamePattern;
    m_nArrearsDays = other.m_nArrearsDays;
    m_nSpare3 = other.m_nSpare3;
    m_bAutoLevel = other.m_bAutoLevel;
    m_nGammaX10 = other.m_nGammaX10;
    m_nJpegQuality = other.m_nJpegQuality;
    m_bImageFlag = other.m_bImageFlag;
    m_bThumbFloorPlan = other.m_bThumbFloorPlan;
    for (int i = 0; i < 15; ++i)
        m_strSpare[i] = other.m_strSpare[i];
    for (int i = 0; i < 3; ++i)
        m_strInvoiceMsg[i] = other.m_strInvoiceMsg[i];
    m_nBuildingDigits = other.m_nBuildingDigits;
    m_dateSpare1 = other.m_dateSpare1;
    m_dateSpare2 = other.m_dateSpare2;
    for (int i = 0; i < 6; ++i)
        m_nReservedWords[i] = other.m_nReservedWords[i];
    m_strListingSmtpServer = other.m_strListingSmtpServer;
    m_strListingUser = other.m_strListingUser;
    m_strListingAccount = other.m_strListingAccount;
    m_strListingPassword = other.m_strListingPassword;
    m_bListingAuth = other.m_bListingAuth;
    m_strListingPort = other.m_strListingPort;
    m_dwReserved11 = other.m_dwReserved11;
    m_nSkipBuild = other.m_nSkipBuild;
    m_nSpare4 = other.m_nSpare4;
    m_nSpare5 = other.m_nSpare5;
    for (int i = 0; i < 4; ++i)
        m_strSpare12[i] = other.m_strSpare12[i];
    m_nSpare12 = other.m_nSpare12;
    m_strSupportMail = other.m_strSupportMail;
    for (int i = 0; i < 3; ++i)
        m_strSpare13[i] = other.m_strSpare13[i];
    return *this;
}

void CEnv::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The version is raised just far enough to cover the groups in use. With v at 8, a filled
        // m_strSupportMail gives 13, and groups 9 to 12 are then written as well, because the
        // reader expects every group up to the version. Everything through the two dates is
        // written unconditionally, so the lowest version written must not be below 8.
        BYTE v = m_nVersion < kLowestWritten ? BYTE(kLowestWritten) : m_nVersion;
        for (int i = 0; i < 6; ++i)
            if (m_nReservedWords[i] != 0 && v < 9)
                v = 9;
        if (!m_strListingSmtpServer.IsEmpty() && v < 10)
            v = 10;
        if (!m_strSpare12[0].IsEmpty() && v < 12)
            v = 12;
        if (!m_strSupportMail.IsEmpty() && v < 13)
            v = 13;
        // The raised version is kept in the record, so a later save does not fall back to a
        // shorter layout when a field is emptied again.
        m_nVersion = v;
        // The passwords' slots stay in the layout but are always written empty.
        const CString strNoPassword;

        ar << m_nVersion;
        ar << m_strLicenseNo << m_strCompany << m_strRepresentative << m_strPostCode << m_strAddress
           << m_strAddress2 << m_strTel << m_strFax;
        WriteList(ar, m_arrLeaders);
        WriteList(ar, m_arrAccounts);
        ar << m_nSpare1 << m_nSpare2;
        ar << m_strLicenseDate << m_nCustomerNo << m_strWebAddress;
        ar << m_nYubinCenterCode << m_nYubinContractKind << m_bYubinRetransfer << m_strYubinFile
           << m_nYubinRetransferDays;
        ar << m_strListingPrefix;
        ar << m_strSupportSmtpServer << m_strSupportMailAddress << m_strSupportAccount
           << strNoPassword << m_bSupportAuth << m_strSupportPort;
        ar << m_dwOptions << m_dwOptions2 << m_nTaxRate << m_nBillNo << m_nDemandNo
           << m_nDebitOption << m_nFbMaxRecords << m_nFbCodeSet << m_bFbNamePattern;
        ar << m_strListingMailbox;
        ar << m_nArrearsDays << m_nSpare3 << m_bAutoLevel << m_nGammaX10 << m_nJpegQuality
           << m_bImageFlag << m_bThumbFloorPlan;
        for (const CString& s : m_strSpare)
            ar << s;
        for (const CString& s : m_strInvoiceMsg)
            ar << s;
        ar << m_nBuildingDigits;
        m_dateSpare1.Serialize(ar);
        m_dateSpare2.Serialize(ar);
        if (v >= 9)
            for (int n : m_nReservedWords)
                ar << n;
        if (v >= 10)
            ar << m_strListingSmtpServer << m_strListingUser << m_strListingAccount << strNoPassword
               << m_bListingAuth << m_strListingPort;
        if (v >= 11)
            ar << m_dwReserved11 << m_nSkipBuild << m_nSpare4 << m_nSpare5;
        if (v >= 12) {
            for (const CString& s : m_strSpare12)
                ar << s;
            ar << m_nSpare12;
        }
        if (v >= 13) {
            ar << m_strSupportMail;
            for (const CString& s : m_strSpare13)
                ar << s;
        }
        return;
    }

    // The version decides how far to read, and members of later groups keep their present values.
    // A file of version 5 ends with the m_nYubinRetransferDays group, so m_nTaxRate stays at 10 in
    // a fresh record. A new group belongs at the end under a higher number, in both branches.
    BYTE v;
    ar >> v;
    m_nVersion = v;
    ar >> m_strLicenseNo >> m_strCompany >> m_strRepresentative >> m_strPostCode >> m_strAddress >>
        m_strAddress2 >> m_strTel >> m_strFax;
    // ReadList appends, so the present entries are removed first.
    DeleteLists();
    // A manager is a version byte and five texts, an account a byte and ten texts at least.
    ReadList(ar, m_arrLeaders, 6);
    ReadList(ar, m_arrAccounts, 11);
    ar >> m_nSpare1 >> m_nSpare2;
    if (v >= 2)
        ar >> m_strLicenseDate;
    if (v >= 3)
        ar >> m_nCustomerNo;
    if (v >= 4)
        ar >> m_strWebAddress;
    if (v >= 5)
        ar >> m_nYubinCenterCode >> m_nYubinContractKind >> m_bYubinRetransfer >> m_strYubinFile >>
            m_nYubinRetransferDays;
    if (v >= 6)
        ar >> m_strListingPrefix;
    if (v >= 7) {
        // A password found in the file lands in the member here; LoadPasswords may replace it once
        // the whole record has been read.
        ar >> m_strSupportSmtpServer >> m_strSupportMailAddress >> m_strSupportAccount >>
            m_strSupportPassword >> m_bSupportAuth >> m_strSupportPort;
        ar >> m_dwOptions >> m_dwOptions2 >> m_nTaxRate >> m_nBillNo >> m_nDemandNo >>
            m_nDebitOption >> m_nFbMaxRecords >> m_nFbCodeSet >> m_bFbNamePattern;
        ar >> m_strListingMailbox;
        ar >> m_nArrearsDays >> m_nSpare3 >> m_bAutoLevel >> m_nGammaX10 >> m_nJpegQuality >>
            m_bImageFlag >> m_bThumbFloorPlan;
        for (CString& s : m_strSpare)
            ar >> s;
        for (CString& s : m_strInvoiceMsg)
            ar >> s;
        ar >> m_nBuildingDigits;
    }
    if (v >= 8) {
        m_dateSpare1.Serialize(ar);
        m_dateSpare2.Serialize(ar);
    }
    if (v >= 9)
        for (int& n : m_nReservedWords)
            ar >> n;
    if (v >= 10)
        ar >> m_strListingSmtpServer >> m_strListingUser >> m_strListingAccount >>
            m_strListingPassword >> m_bListingAuth >> m_strListingPort;
    if (v >= 11)
        ar >> m_dwReserved11 >> m_nSkipBuild >> m_nSpare4 >> m_nSpare5;
    if (v >= 12) {
        for (CString& s : m_strSpare12)
            ar >> s;
        ar >> m_nSpare12;
    }
    if (v >= 13) {
        ar >> m_strSupportMail;
        for (CString& s : m_strSpare13)
            ar >> s;
    }
}

CString CEnv::GetFilePath() {
    // The settings folder is the agency's.
    return GetAgency()->m_strOtherDir + "\\user.env";
}

std::string CEnv::GetPasswordFilePath() {
    return CMailPasswords::OldFilePath();
}

BOOL CEnv::Load() {
    CString strPath = GetFilePath();
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone))
        return FALSE;
    // Read into a copy: groups the file lacks keep this record's values, and a file that
    // breaks off midway leaves this record as it was.
    CEnv loaded(*this);
    try {
        CArchive ar(&file, CArchive::load, 4096);
        loaded.Serialize(ar);
        ar.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    // This has to follow Serialize, since the passwords are looked up by the server and account
    // names just read.
    loaded.LoadPasswords();
    *this = loaded;
    // Taken from the file itself, because the assignment above does not carry m_timeFile over. If
    // the status cannot be had, the old time stays.
    CFileStatus status;
    if (CFile::GetStatus(strPath, status))
        m_timeFile = status.m_mtime;
    return TRUE;
}

BOOL CEnv::Save() {
    CString strPath = GetFilePath();
    // The passwords go first because the file written below does not contain them.
    if (!SavePasswords()) {
        AfxMessageBox(kSaveFailed, MB_OK);
        return FALSE;
    }
    // A new file of a unique name, never a link planted in the shared folder.
    CString strTemp;
    CFile file;
    if (!CreateTempFileBeside(strPath, file, strTemp)) {
        AfxMessageBox(kSaveFailed, MB_OK);
        return FALSE;
    }
    BOOL bDone = FALSE;
    try {
        CArchive ar(&file, CArchive::store, 4096);
        Serialize(ar);
        // The archive still buffers data, so it is closed before the file is flushed and closed.
        // Only then is the temporary file complete enough to take the place of user.env, which is
        // untouched up to that call.
        ar.Close();
        file.Flush();
        file.Close();
        bDone = ReplaceFileWith(strTemp, strPath);
    } catch (CException* e) {
        e->Delete();
        // Abort closes the file without throwing, so control goes on to the removal of the
        // temporary file.
        file.Abort();
    }
    // Both an exception and a refused replacement end up here, with the temporary file still to be
    // removed.
    if (!bDone) {
        unlink(OsPath(strTemp).c_str());
        AfxMessageBox(kSaveFailed, MB_OK);
        return FALSE;
    }
    // Noting the time of our own save keeps ReloadIfChanged from taking it for someone else's
    // change.
    CFileStatus status;
    if (CFile::GetStatus(strPath, status))
        m_timeFile = status.m_mtime;
    return TRUE;
}

void CEnv::ReloadIfChanged() {
    CFileStatus status;
    // Only a strictly newer file is loaded. When Load fails, the record and m_timeFile both stay
    // as they were, so the next call tries again.
    if (CFile::GetStatus(GetFilePath(), status) && status.m_mtime > m_timeFile)
        Load();
}

void CEnv::LoadPasswords() {
    // A password the key ring does not hold keeps what the shared file held: files written
    // before the passwords moved carry it there, and the next save moves it.
    CString s = CMailPasswords::Load(CMailPasswords::supportMail, m_strSupportSmtpServer,
                                     m_strSupportAccount);
    if (!s.IsEmpty())
        m_strSupportPassword = s;
    // The listing password is filed under m_strListingUser, not m_strListingAccount. SavePasswords
    // must use the same server and name, or the password would not be found again.
    s = CMailPasswords::Load(CMailPasswords::listingMail, m_strListingSmtpServer,
                             m_strListingUser);
    if (!s.IsEmpty())
        m_strListingPassword = s;
}

BOOL CEnv::SavePasswords() const {
    // Kept for this run alone where no key ring answers: the caller that changed a password
    // tells the user (CMailPasswords::SessionOnlyNote).
    CMailPasswords::Keep(CMailPasswords::supportMail, m_strSupportSmtpServer,
                         m_strSupportAccount, m_strSupportPassword);
    CMailPasswords::Keep(CMailPasswords::listingMail, m_strListingSmtpServer, m_strListingUser,
                         m_strListingPassword);
    return TRUE;
}
