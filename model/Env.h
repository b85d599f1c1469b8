#pragma once
// The agency's settings, shared by every PC through "user.env" in the settings (OTHER)
// folder: identity and licence, transaction managers, the agency's own accounts, the option
// words read by the toolkit at every call, counters' floors, postal and bank-file settings,
// the two mail accounts and the listing pictures' options.
//
// The two SMTP passwords never go into the shared file: their slots are written empty and
// the passwords are kept in this PC's key ring (model/MailPasswords.h).
#include "model/Account.h"
#include "model/Date.h"
#include "model/Leader.h"
#include "platform/core/ObArray.h"
#include "platform/core/Time.h"
#include "platform/core/TypedPtrArray.h"

// m_dwOptions
#define ENV_DATE_STYLE_MASK 0x00000007u
#define ENV_DATE_ERA 0
#define ENV_DATE_YEAR4 1
#define ENV_DATE_YEAR2 2
#define ENV_LIST_MODE_MASK 0x00000030u
#define ENV_KEEP_IME 0x00000040u
#define ENV_PRORATA_MASK 0x00000700u
#define ENV_STATEMENT_WITHOUT_FEE 0x00010000u
#define ENV_PRORATA_COLLECTED 0x00040000u
#define ENV_ROUNDING_MASK 0x00700000u
#define ENV_NO_FEE_ON_PRORATA 0x02000000u
#define ENV_NO_FEE_ON_PRORATA2 0x08000000u
#define ENV_DEPOSIT_AMORTIZE 0x04000000u
#define ENV_SETTLE_PARTIAL 0x10000000u
#define ENV_SETTLE_FROM_TOP 0x20000000u
#define ENV_DEBIT_ARREARS 0x40000000u
// m_dwOptions2
#define ENV2_NO_RENT_AFTER_RENEWAL 0x002u
#define ENV2_MATCH_BY_HOLDER 0x004u
#define ENV2_TAX_ROUND_HALF 0x008u
#define ENV2_OWNER_TRANSFER_FB 0x010u
#define ENV2_WATER_ANDROID 0x020u
#define ENV2_SORT_BY_ROOM 0x040u
#define ENV2_EXPORT_BILLED 0x080u
#define ENV2_DUE_IS_DEBIT_DAY 0x200u

class CEnv : public CObject {
    DECLARE_SERIAL(CEnv)
public:
    // The lowest version ever written: every group up to version 8 is always stored, so a
    // lower version byte would hide them from the next reader.
    enum { kCurrentVersion = 11, kLowestWritten = 8 };

    CEnv();
    CEnv(const CEnv& other);
    CEnv& operator=(const CEnv& other);
    ~CEnv() override;

    void Serialize(CArchive& ar) override;

    // Reads "user.env"; FALSE, with the record unchanged and no message, when the file is
    // missing or cannot be read whole.
    BOOL Load();
    // Writes a complete new "user.env" beside the old one and renames it over, so a failed
    // save leaves the old file for every PC; FALSE after a message on any failure.
    BOOL Save();
    // Loads again when the file is newer than this record's last load or save.
    void ReloadIfChanged();

    // The settings folder of the application followed by "\user.env".
    static CString GetFilePath();
    // The older per-PC file of the mail passwords in clear (an OS path): what it still holds
    // moves into the key ring.
    static std::string GetPasswordFilePath();

    BYTE m_nVersion;
    CString m_strLicenseNo;
    CString m_strCompany;
    CString m_strRepresentative;
    CString m_strPostCode;
    CString m_strAddress;
    CString m_strAddress2;
    CString m_strTel;
    CString m_strFax;
    CTypedPtrArray<CObArray, CLeader*> m_arrLeaders;
    CTypedPtrArray<CObArray, CAccount*> m_arrAccounts;
    int m_nSpare1;
    int m_nSpare2;
    // Modification time of "user.env" when last loaded or saved (memory only).
    CTime m_timeFile;
    CString m_strLicenseDate;
    int m_nCustomerNo;
    CString m_strWebAddress;
    // The postal file's header carries the contract kind (default 25) in columns 2-3 and the
    // receiving centre (default 30) in columns 5-6.
    BYTE m_nYubinCenterCode;
    BYTE m_nYubinContractKind;
    int m_bYubinRetransfer;
    CString m_strYubinFile;
    short m_nYubinRetransferDays;
    CString m_strListingPrefix;
    CString m_strSupportSmtpServer;
    CString m_strSupportMailAddress;
    CString m_strSupportAccount;
    CString m_strSupportPassword;
    CString m_strListingMailbox;
    int m_bSupportAuth;
    CString m_strSupportPort;
    DWORD m_dwOptions;
    DWORD m_dwOptions2;
    int m_nTaxRate;
    int m_nBillNo;
    int m_nDemandNo;
    int m_nDebitOption;
    int m_nFbMaxRecords;
    int m_nFbCodeSet;
    int m_bFbNamePattern;
    int m_nArrearsDays;
    int m_nSpare3;
    int m_bAutoLevel;
    int m_nGammaX10;
    int m_nJpegQuality;
    int m_bImageFlag;
    int m_bThumbFloorPlan;
    CString m_strSpare[15];
    CString m_strInvoiceMsg[3];
    int m_nBuildingDigits;
    CDate m_dateSpare1;
    CDate m_dateSpare2;
    int m_nReservedWords[6];
    CString m_strListingSmtpServer;
    CString m_strListingUser;
    CString m_strListingAccount;
    CString m_strListingPassword;
    int m_bListingAuth;
    CString m_strListingPort;
    DWORD m_dwReserved11;
    int m_nSkipBuild;
    int m_nSpare4;
    int m_nSpare5;
    CString m_strSpare12[4];
    int m_nSpare12;
    CString m_strSupportMail;
    CString m_strSpare13[3];

private:
    void DeleteLists();
    // Takes the key ring's passwords over the ones read from the shared file.
    void LoadPasswords();
    BOOL SavePasswords() const;
};
