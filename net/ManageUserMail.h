#pragma once
// The tenant-mail settings shared by the agency's PCs ("mail.lst" in the settings folder):
// the SMTP account that sends tenant mails and the rules that pick the tenants. Held once
// by the application (`m_userMail`).
//
// Several PCs may change the rules at once. So that a save never throws away what another
// PC saved meanwhile, the edits go through AddRule, ChangeRule, DeleteRule and SetAccount,
// which remember them; Save takes the list's lock, reads the file again when somebody wrote
// it since this PC last read or wrote it, applies this PC's edits to that and writes it.
// A save that fails keeps the edits in memory for the next try.
//
// Asks the running agency (model/Agency.h) for the settings folder.
#include <memory>
#include <vector>

#include "model/SharedList.h"
#include "platform/core/ObArray.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/TypedPtrArray.h"

class CMailRule : public CObject {
    DECLARE_SERIAL(CMailRule)
public:
    // Values of m_wTarget.
    enum { targetAll = 0, targetDebit = 1, targetNoDebit = 2 };

    CMailRule();
    CMailRule(WORD wTarget, WORD wBank, WORD wArrears, LPCSTR lpszSubject, LPCSTR lpszBody);
    CMailRule(const CMailRule& other);
    CMailRule& operator=(const CMailRule& other);

    // The file's fields of one rule, without a class tag; a rule read starts its working
    // pair from its stored one.
    void Serialize(CArchive& ar) override;
    void ResetWork() {
        m_strWorkSubject = m_strSubject;
        m_strWorkBody = m_strBody;
    }
    // The stored values (not the working pair) are what tell two rules apart.
    bool SameStored(const CMailRule& other) const;

    BYTE m_byVersion;
    WORD m_wTarget;
    WORD m_wBank;
    WORD m_wArrears;
    CString m_strSubject;
    CString m_strBody;
    CString m_strWorkSubject; // not stored: what preview and sending use in this run
    CString m_strWorkBody;
};

typedef CTypedPtrArray<CObArray, CMailRule*> CMailRuleArray;

// Where the SMTP password of the account is kept on this PC: never in mail.lst. The
// application installs its keeper; without one the password lives only in memory.
class CMailPasswordKeeper {
public:
    virtual ~CMailPasswordKeeper() = default;
    virtual CString LoadPassword(LPCSTR lpszServer, LPCSTR lpszAccount) = 0;
    virtual BOOL KeepPassword(LPCSTR lpszServer, LPCSTR lpszAccount, LPCSTR lpszPassword) = 0;
};

// The account's values as the account dialog edits them.
struct CUserMailAccountValues {
    CString strServer;
    CString strAccount;
    CString strPassword;
    CString strFromAddress;
    CString strFromName;
    WORD wPort = 25;
};

class CManageUserMail : public CObject {
    DECLARE_SERIAL(CManageUserMail)
public:
    CManageUserMail();
    ~CManageUserMail() override;
    CManageUserMail(const CManageUserMail&) = delete;
    CManageUserMail& operator=(const CManageUserMail&) = delete;

    // Reads mail.lst of the settings folder, then puts this PC's edits that no save wrote
    // yet on what was read. FALSE when the file is missing, cannot be read or is damaged;
    // what was read before the damage stays (the caller adds the default rules).
    BOOL Load();
    // Writes mail.lst under the list's lock, after reading a newer file again and putting
    // this PC's edits on it. FALSE when the lock was refused or the file could not be
    // written; the edits then stay for the next Save. Nothing is shown: the caller says so.
    BOOL Save();
    // Load when mail.lst on disk was written since this PC last read or wrote it.
    BOOL ReloadIfNewer();
    // Whether mail.lst on disk was written since this PC last read or wrote it.
    BOOL IsFileNewer() const;
    BOOL HasUnsavedEdits() const { return !m_edits.empty(); }

    // Appends the four rules of a new installation. A save puts them into a file only when
    // that file holds no rule yet, so two new PCs saving at once do not list them twice.
    void SetDefaultRules();
    void DeleteRules();

    // This PC's edits, remembered until a save writes them.
    void AddRule(const CMailRule& values); // the working pair is the stored one
    void ChangeRule(INT_PTR nIndex, const CMailRule& values);
    void DeleteRule(INT_PTR nIndex);
    void SetAccount(const CUserMailAccountValues& values);
    CUserMailAccountValues GetAccount() const;

    void Serialize(CArchive& ar) override;

    static void SetPasswordKeeper(CMailPasswordKeeper* pKeeper) { s_pKeeper = pKeeper; }
    static CString FilePath();

    BYTE m_byVersion;
    CString m_strServer;
    CString m_strAccount;
    CString m_strPassword; // in memory only; mail.lst holds an empty field
    CString m_strFromAddress;
    CString m_strFromName;
    WORD m_wPort;
    CMailRuleArray m_arrRules; // owned, in list order
    CTime m_timeFile;          // mail.lst's time at the last load or save

private:
    struct CEdit;

    // Reads the file into this record; FALSE as Load. Leaves the edits alone.
    BOOL ReadFile();
    void ApplyEdits();
    void TakePassword(const CString& strFilePassword);

    std::vector<std::unique_ptr<CEdit>> m_edits;
    CListFileStamp m_stamp; // mail.lst as last read or written here

    static CMailPasswordKeeper* s_pKeeper;
};
