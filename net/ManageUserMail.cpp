/*
 * Keeps a mail account and its list of rules in one file that several PCs write, and merges this
 * PC's changes into what the file holds by then. Each change is applied to memory at once and also
 * logged in m_edits; Load and Save replay that log through ApplyEdits onto a list just read.
 * m_stamp tells whether the file has changed since it was last read or written here, and a
 * successful Save renews it and empties the log. The password goes a separate way through
 * s_pKeeper.
 */
#include "net/ManageUserMail.h"

#include "model/ListFile.h"
#include "platform/core/Exception.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"

IMPLEMENT_SERIAL(CMailRule, CObject, 1)
IMPLEMENT_SERIAL(CManageUserMail, CObject, 1)

CMailPasswordKeeper* CManageUserMail::s_pKeeper = nullptr;

namespace {

const char kFileName[] = "mail.lst";
const char kBusyName[] = "電子メールの設定(mail.lst)";
// A damaged count must not make us allocate for ever; no agency keeps that many rules.
const DWORD kMaxRules = 100000;

CTime EarliestFileTime() {
    return CTime(1980, 1, 1, 0, 0, 0);
}

} // namespace

CMailRule::CMailRule() : m_byVersion(1), m_wTarget(0), m_wBank(0), m_wArrears(0) {}

CMailRule::CMailRule(WORD wTarget, WORD wBank, WORD wArrears, LPCSTR lpszSubject, LPCSTR lpszBody)
    : m_byVersion(1), m_wTarget(wTarget), m_wBank(wBank), m_wArrears(wArrears),
      m_strSubject(lpszSubject), m_strBody(lpszBody), m_strWorkSubject(lpszSubject),
      m_strWorkBody(lpszBody) {}

CMailRule::CMailRule(const CMailRule& other) : CObject() {
    *this = other;
}

// Copies the working pair along with the stored values. Edits are logged and replayed through this
// operator, so a field missing here would be lost on a replay.
CMailRule& CMailRule::operator=(const CMailRule& other) {
    m_byVersion = other.m_byVersion;
    m_wTarget = other.m_wTarget;
    m_wBank = other.m_wBank;
    m_wArrears = other.m_wArrears;
    m_strSubject = other.m_strSubject;
    m_strBody = other.m_strBody;
    m_strWorkSubject = other.m_strWorkSubject;
    m_strWorkBody = other.m_strWorkBody;
    return *this;
}

// m_byVersion and the working pair are left out, so FindRule still recognises a rule whose working
// texts were changed in this run.
bool CMailRule::SameStored(const CMailRule& o) const {
    return m_wTarget == o.m_wTarget && m_wBank == o.m_wBank && m_wArrears == o.m_wArrears &&
           m_strSubject == o.m_strSubject && m_strBody == o.m_strBody;
}

void CMailRule::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_byVersion << m_wTarget << m_wBank << m_wArrears << m_strSubject << m_strBody;
        return;
    }
    ar >> m_byVersion >> m_wTarget >> m_wBank >> m_wArrears >> m_strSubject >> m_strBody;
    ResetWork();
}

// One edit of this PC: the rule it applies to (as it was then) and what it does.
struct CManageUserMail::CEdit {
    enum Kind { add, addDefaults, change, remove, account };
    Kind kind;
    CMailRule key;       // change, remove: the rule before; add: the new rule
    // Counted from 0: in the list A, B, A the second A has the value 1.
    int nOccurrence = 0; // among rules equal to the key
    CMailRule value;     // change: the new values
    CUserMailAccountValues accountValues;
    std::vector<CMailRule> defaults;
};

CManageUserMail::CManageUserMail() : m_byVersion(1), m_wPort(25), m_timeFile(EarliestFileTime()) {}

// Defined below CEdit because destroying m_edits needs the complete type.
CManageUserMail::~CManageUserMail() {
    DeleteRules();
}

CString CManageUserMail::FilePath() {
    return SharedListPath(kFileName);
}

// Frees the rules without logging an edit; a user's deletion goes through DeleteRule so that it
// can be replayed.
void CManageUserMail::DeleteRules() {
    for (INT_PTR i = 0; i < m_arrRules.GetSize(); ++i)
        delete m_arrRules[i];
    m_arrRules.RemoveAll();
}

void CManageUserMail::Serialize(CArchive& ar) {
    CString strPassword; // never written; a file's own is taken by TakePassword
    if (ar.IsStoring()) {
        ar << m_byVersion << m_strServer << m_strAccount << strPassword << m_strFromAddress
           << m_strFromName << m_wPort << static_cast<DWORD>(m_arrRules.GetSize());
        for (INT_PTR i = 0; i < m_arrRules.GetSize(); ++i)
            m_arrRules[i]->Serialize(ar);
        return;
    }
    ar >> m_byVersion >> m_strServer >> m_strAccount >> strPassword >> m_strFromAddress >>
        m_strFromName >> m_wPort;
    // Has to come after the server and account are read, since the keeper looks the password up by
    // those two.
    TakePassword(strPassword);
    DeleteRules();
    DWORD nCount = 0;
    ar >> nCount;
    if (nCount > kMaxRules)
        AfxThrowArchiveException(CArchiveException::badIndex);
    for (DWORD i = 0; i < nCount; ++i) {
        CMailRule* pRule = new CMailRule;
        try {
            pRule->Serialize(ar);
        } catch (...) {
            delete pRule;
            throw;
        }
        // Added one by one, so when a later rule throws, those already read stay in the list.
        m_arrRules.Add(pRule);
    }
}

void CManageUserMail::TakePassword(const CString& strFilePassword) {
    if (!strFilePassword.IsEmpty()) {
        // An older file held it readable: it moves to this PC's keeper, and the next save
        // writes the field empty.
        m_strPassword = strFilePassword;
        if (s_pKeeper)
            s_pKeeper->KeepPassword(m_strServer, m_strAccount, m_strPassword);
        return;
    }
    // With no keeper m_strPassword is left as it was, so a reload does not wipe a password that
    // lives only in memory.
    if (s_pKeeper)
        m_strPassword = s_pKeeper->LoadPassword(m_strServer, m_strAccount);
}

BOOL CManageUserMail::ReadFile() {
    const CString strPath = FilePath();
    // Taken before the read: if another PC writes while the file is being loaded, this stamp is
    // already out of date and IsFileNewer reports the change.
    const CListFileStamp stamp = CListFileStamp::Of(strPath);
    // Done even when the file is missing, so that ApplyEdits starts from an empty list and a
    // logged addDefaults edit can add its rules again.
    DeleteRules();
    if (!stamp.bExists)
        return FALSE;
    if (!LoadListFile(strPath, *this))
        return FALSE;
    m_stamp = stamp;
    CFileStatus status;
    if (CFile::GetStatus(strPath, status))
        m_timeFile = status.m_mtime;
    return TRUE;
}

BOOL CManageUserMail::Load() {
    const BOOL bRead = ReadFile();
    // Runs after a failed read too, because ReadFile has emptied the list and the unsaved edits
    // would be gone from it.
    ApplyEdits();
    return bRead;
}

BOOL CManageUserMail::IsFileNewer() const {
    const CListFileStamp now = CListFileStamp::Of(FilePath());
    // A missing file does not count as newer: ReloadIfNewer then keeps what is in memory, and Save
    // writes without merging.
    return now.bExists && now != m_stamp;
}

BOOL CManageUserMail::ReloadIfNewer() {
    if (!IsFileNewer())
        return TRUE;
    return Load();
}

BOOL CManageUserMail::Save() {
    const CString strPath = FilePath();
    // Lives until the function returns, so the check for a newer file, the merge, the write and
    // the new stamp form one step for PCs that take the same lock.
    CSharedListLock lock;
    if (!lock.Acquire(strPath, kBusyName))
        return FALSE;
    if (IsFileNewer()) {
        // Another PC saved since we read: its rules are the base our edits go onto. A file
        // that does not read whole is written over with what this PC holds.
        CManageUserMail fresh;
        if (fresh.ReadFile()) {
            m_byVersion = fresh.m_byVersion;
            m_strServer = fresh.m_strServer;
            m_strAccount = fresh.m_strAccount;
            m_strFromAddress = fresh.m_strFromAddress;
            m_strFromName = fresh.m_strFromName;
            m_wPort = fresh.m_wPort;
            DeleteRules();
            // Append copies the pointers, and RemoveAll then empties fresh's array without
            // deleting the rules, so its destructor does not free what now belongs here.
            m_arrRules.Append(fresh.m_arrRules);
            fresh.m_arrRules.RemoveAll();
            // The list is the other PC's at this point and has none of our edits. When the file is
            // not newer, m_arrRules holds them already and no replay is done.
            ApplyEdits();
        }
    }
    try {
        if (!StoreListFile(strPath, *this))
            return FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    // Taken from the file just written, or our own write would look like another PC's at the next
    // check.
    m_stamp = CListFileStamp::Of(strPath);
    CFileStatus status;
    if (CFile::GetStatus(strPath, status))
        m_timeFile = status.m_mtime;
    // Cleared only after the write has succeeded; edits left in the log would be applied again by
    // the next replay, and an added rule would appear twice.
    m_edits.clear();
    if (s_pKeeper)
        s_pKeeper->KeepPassword(m_strServer, m_strAccount, m_strPassword);
    return TRUE;
}

void CManageUserMail::SetDefaultRules() {
    static const struct {
        LPCSTR pszSubject;
        WORD wTarget, wBank, wArrears;
        LPCSTR pszBody;
    } kDefaults[] = {
        {"お知らせ", 0, 0, 0, ""},
        {"口座振替のご案内", 1, 0, 0,
         "今月請求分の家賃等を下記の通り振替いたします。\r\n今回振替額：＠振替額\r\n"},
        {"口座振替結果のお知らせ", 1, 0, 0, "口座振替において，＠振替結果"},
        {"家賃支払のお願い", 0, 0, 1,
         "今日現在，家賃等の支払いが延滞しています。急ぎ当社までご持参いただけるようお願いしま"
         "す。\r\n現在の延滞額：＠滞納額\r\n"},
    };
    auto pEdit = std::make_unique<CEdit>();
    pEdit->kind = CEdit::addDefaults;
    for (const auto& d : kDefaults) {
        CMailRule rule(d.wTarget, d.wBank, d.wArrears, d.pszSubject, d.pszBody);
        // The rules go into memory whatever the list holds; the test for an empty list is made
        // when ApplyEdits replays the edit.
        m_arrRules.Add(new CMailRule(rule));
        pEdit->defaults.push_back(rule);
    }
    m_edits.push_back(std::move(pEdit));
    m_timeFile = CTime::GetCurrentTime();
}

namespace {

int OccurrenceOf(const CMailRuleArray& rules, INT_PTR nIndex) {
    int n = 0;
    for (INT_PTR i = 0; i < nIndex; ++i)
        if (rules[i]->SameStored(*rules[nIndex]))
            ++n;
    return n;
}

// The nth of the rules equal to the key, else the last of them; -1 when none is left.
INT_PTR FindRule(const CMailRuleArray& rules, const CMailRule& key, int nOccurrence) {
    INT_PTR nFound = -1;
    int n = 0;
    for (INT_PTR i = 0; i < rules.GetSize(); ++i) {
        if (!rules[i]->SameStored(key))
            continue;
        // Remembered at each match, so the last one is used when fewer equal rules are left than
        // expected: key A with occurrence 1 finds index 2 in A, B, A but index 0 in A, B.
        nFound = i;
        if (n++ == nOccurrence)
            break;
    }
    return nFound;
}

} // namespace

void CManageUserMail::AddRule(const CMailRule& values) {
    CMailRule rule(values);
    rule.ResetWork();
    m_arrRules.Add(new CMailRule(rule));
    auto pEdit = std::make_unique<CEdit>();
    pEdit->kind = CEdit::add;
    pEdit->key = rule;
    m_edits.push_back(std::move(pEdit));
}

void CManageUserMail::ChangeRule(INT_PTR nIndex, const CMailRule& values) {
    if (nIndex < 0 || nIndex >= m_arrRules.GetSize())
        return;
    CMailRule* pRule = m_arrRules[nIndex];
    auto pEdit = std::make_unique<CEdit>();
    pEdit->kind = CEdit::change;
    // Key and occurrence are taken before the rule is altered, since a replay has to find it as it
    // was. Changes chain: after A to B and B to C, the replay turns A into B and then finds B for
    // the second edit.
    pEdit->key = *pRule;
    pEdit->nOccurrence = OccurrenceOf(m_arrRules, nIndex);
    pEdit->value = values;
    m_edits.push_back(std::move(pEdit));
    // Only the stored values change: the working pair of this run stays as it was.
    pRule->m_wTarget = values.m_wTarget;
    pRule->m_wBank = values.m_wBank;
    pRule->m_wArrears = values.m_wArrears;
    pRule->m_strSubject = values.m_strSubject;
    pRule->m_strBody = values.m_strBody;
}

void CManageUserMail::DeleteRule(INT_PTR nIndex) {
    if (nIndex < 0 || nIndex >= m_arrRules.GetSize())
        return;
    auto pEdit = std::make_unique<CEdit>();
    pEdit->kind = CEdit::remove;
    // Copied and counted before the delete below, which frees the rule both are taken from.
    pEdit->key = *m_arrRules[nIndex];
    pEdit->nOccurrence = OccurrenceOf(m_arrRules, nIndex);
    m_edits.push_back(std::move(pEdit));
    delete m_arrRules[nIndex];
    m_arrRules.RemoveAt(nIndex);
}

CUserMailAccountValues CManageUserMail::GetAccount() const {
    CUserMailAccountValues v;
    v.strServer = m_strServer;
    v.strAccount = m_strAccount;
    v.strPassword = m_strPassword;
    v.strFromAddress = m_strFromAddress;
    v.strFromName = m_strFromName;
    v.wPort = m_wPort;
    return v;
}

// Logs all six values as one edit, so a replay puts back the whole account, including fields
// another PC changed meanwhile.
void CManageUserMail::SetAccount(const CUserMailAccountValues& values) {
    auto pEdit = std::make_unique<CEdit>();
    pEdit->kind = CEdit::account;
    pEdit->accountValues = values;
    m_edits.push_back(std::move(pEdit));
    m_strServer = values.strServer;
    m_strAccount = values.strAccount;
    m_strPassword = values.strPassword;
    m_strFromAddress = values.strFromAddress;
    m_strFromName = values.strFromName;
    m_wPort = values.wPort;
}

// Replays the log in the order the edits were made, because a key may describe the result of an
// earlier edit. The list must not contain the edits yet, or added rules would be doubled.
void CManageUserMail::ApplyEdits() {
    for (const auto& pEdit : m_edits) {
        switch (pEdit->kind) {
        case CEdit::addDefaults:
            if (m_arrRules.GetSize() == 0)
                for (const CMailRule& rule : pEdit->defaults)
                    m_arrRules.Add(new CMailRule(rule));
            break;
        case CEdit::add:
            m_arrRules.Add(new CMailRule(pEdit->key));
            break;
        case CEdit::change: {
            INT_PTR i = FindRule(m_arrRules, pEdit->key, pEdit->nOccurrence);
            // Another PC removed it meanwhile: this PC's version is kept rather than lost.
            CMailRule* pRule = i >= 0 ? m_arrRules[i] : m_arrRules[m_arrRules.Add(new CMailRule)];
            // The assignment below overwrites the working pair as well, so a found rule gets its
            // own back, while a rule just created takes its pair from the new stored texts.
            const CString strWorkSubject = pRule->m_strWorkSubject;
            const CString strWorkBody = pRule->m_strWorkBody;
            *pRule = pEdit->value;
            pRule->m_strWorkSubject = i >= 0 ? strWorkSubject : pEdit->value.m_strSubject;
            pRule->m_strWorkBody = i >= 0 ? strWorkBody : pEdit->value.m_strBody;
            break;
        }
        case CEdit::remove: {
            INT_PTR i = FindRule(m_arrRules, pEdit->key, pEdit->nOccurrence);
            if (i >= 0) {
                delete m_arrRules[i];
                m_arrRules.RemoveAt(i);
            }
            break;
        }
        case CEdit::account: {
            const CUserMailAccountValues& v = pEdit->accountValues;
            m_strServer = v.strServer;
            m_strAccount = v.strAccount;
            m_strPassword = v.strPassword;
            m_strFromAddress = v.strFromAddress;
            m_strFromName = v.strFromName;
            m_wPort = v.wPort;
            break;
        }
        }
    }
}
