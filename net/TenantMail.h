#pragma once
// Mail to tenants by rule, without windows: which tenancies a rule chooses, the three
// placeholders of a rule's body filled per tenancy, one mail composed and sent over its own
// SMTP connection, and the bulk run over the chosen tenancies with progress, a stop and
// every failure kept with its tenant. The tenant-mail window (app/MailUser.h) stands on it.
#include <map>
#include <set>
#include <vector>

#include "model/TenancyWalk.h"
#include "net/ManageUserMail.h"
#include "platform/core/String.h"

class CBuilding;
class CBuildingStore;
class CCust;
class CJobProgress;
class CSmtpHost;

// The bit of a tenancy's m_dwFlags set by the main view's arrears list.
const DWORD kTenantArrearsFlag = 0x00100000;

// A tenancy as the marks and the window's rows name it: its building's id and its own. A
// record's address names nothing for long: once given back and read again, another record
// may have it.
struct CTenancyKey {
    DWORD nBuildingId;
    DWORD nCustId;
    bool operator<(const CTenancyKey& other) const {
        return nBuildingId != other.nBuildingId ? nBuildingId < other.nBuildingId
                                                : nCustId < other.nCustId;
    }
    bool operator==(const CTenancyKey& other) const {
        return nBuildingId == other.nBuildingId && nCustId == other.nCustId;
    }
};
CTenancyKey TenancyKeyOf(const CBuilding& building, const CCust& cust);

// The tenancies mailed in one opening of the tenant-mail window, kept per rule: a tenant
// sent "お知らせ" has not been sent "家賃支払のお願い".
class CTenantMailSentMarks {
public:
    BOOL IsSent(const CMailRule* pRule, const CTenancyKey& key) const;
    void MarkSent(const CMailRule* pRule, const CTenancyKey& key);
    // A deleted rule's marks go with it: a new rule may get its address.
    void ForgetRule(const CMailRule* pRule) { m_marks.erase(pRule); }

private:
    std::map<const CMailRule*, std::set<CTenancyKey>> m_marks;
};

// The banks a rule may name. They are the agency's own data: "mailbank.txt" in the settings
// folder, one "name,bank code" a line; without that file only the postal bank is offered.
// Choice 0 is always "全て" (any bank).
struct CMailBankChoice {
    CString strText;   // the combo's text
    CString strPrefix; // what the rule's composed name starts with
    int nCode;         // the bank code as a number; -1 for any
};

class CMailBankChoices {
public:
    CMailBankChoices(); // the defaults
    // Reads the settings folder's file; the defaults when it is missing or holds no bank.
    static CMailBankChoices Load();
    static CString FilePath();
    // Replaces the banks after choice 0 by the lines of a text ("name,code" a line).
    void ParseLines(LPCSTR lpszText);

    std::vector<CMailBankChoice> m_arr;
};

// Whether rule R chooses the tenancy: it has a mail address and meets the payment-method,
// bank and arrears conditions. Paying by direct debit is the tenant page's
// "自動引落を利用する", the flag the debit run, the search and the arrears list read.
BOOL IsTenantMailTarget(const CMailRule& rule, const CCust& cust, const CMailBankChoices& banks);

// Where each placeholder's value went in a filled text, for making a template again out of
// a filled text the user edited.
struct CFilledSpan {
    int nStart;
    int nLength;
    CString strPlaceholder;
};

// Replaces every "＠振替額", "＠振替結果" and "＠滞納額" of the text with the tenancy's values.
// pSpans, when given, receives where the values went.
void ExpandTenantMailPlaceholders(CString& strText, const CCust& cust,
                                  std::vector<CFilledSpan>* pSpans = nullptr);
// The template behind a filled text that the user edited: the values put back as their
// placeholders. FALSE when an edit touched a filled value: that text belongs to one tenant
// and must not go to the others.
BOOL TemplateFromEditedText(const CString& strFilled, const std::vector<CFilledSpan>& spans,
                            const CString& strEdited, CString& strTemplate);

// A tenant's mail address as it may go into a header and RCPT TO: no control characters,
// blanks or angle brackets (they would start header lines or commands of their own), and a
// plain address. FALSE with the reason naming the tenant.
BOOL CheckTenantMailAddress(const CCust& cust, CString& strError);
// The same for an address and the tenant's name as the messages give it; without a name
// the reason starts with the address (for a list that names the tenant already).
BOOL CheckTenantMailAddress(LPCSTR lpszAddress, LPCSTR lpszTenant, CString& strError);


// The program's texts are CP932: a character they cannot hold (€, ™ ...) is the stand-in
// 〓 by the time a mail is composed, and would go out so. Empty when neither text holds the
// stand-in; else a message naming where, line by line (at most a few), for asking before
// sending.
CString TenantMailUnsendableNote(LPCSTR lpszSubject, LPCSTR lpszBody);

// Sends one tenant mail through the account of the settings, over the account's port. FALSE
// with the SMTP client's error text ("Must be connected" when no connection was made).
class CTenantMailSender {
public:
    explicit CTenantMailSender(const CManageUserMail& settings) : m_settings(settings) {}

    BOOL Send(LPCSTR lpszTo, LPCSTR lpszSubject, LPCSTR lpszBody, CString& strError);

    CSmtpHost* m_pHost = nullptr; // trace and HELO name
    DWORD m_dwConnectTimeout = 30000;
    DWORD m_dwReplyTimeout = 120000;
    // The last message as sent, for the tests.
    CString m_strLastHeader;

private:
    const CManageUserMail& m_settings;
};

// One tenancy that a bulk run did not mail, and why.
struct CTenantMailFailure {
    CString strTenant; // building, room and name
    CString strCause;
};

// A tenancy a rule chose, as the window lists it: what the list shows and where the tenancy
// is, not the record (given back once the choosing pass is past its building).
struct CTenantMailRow {
    INT_PTR nBuilding; // in the store, at the choosing
    INT_PTR nTenancy;  // in the building's cache, at the choosing
    CTenancyKey key;
    CString strBuilding;
    CString strRoom;
    CString strName;
    CString strMail;
};

// The tenancies the rule chooses, buildings in store order and each building's tenancies in
// cache order, read through one walk of the kind that gives every building back once past it.
std::vector<CTenantMailRow> ChooseTenantMailRows(CBuildingStore& store, const CMailRule& rule,
                                                 const CMailBankChoices& banks,
                                                 CTenancyWalk::Kind kind);
// The row's building and its tenancy as it is now: the tenancy is read again when it was
// given back, so the caller holds a CTenancyLoan on the building. NULL when gone.
CBuilding* BuildingOfRow(CBuildingStore& store, const CTenantMailRow& row);
CCust* TenancyOfRow(CBuildingStore& store, const CTenantMailRow& row);

// The bulk send of one rule over the store's tenancies (buildings in store order, each
// building's tenancies in cache order) not yet mailed under that rule: one mail each with
// the rule's working subject and body filled for the tenancy. The tenancies are chosen
// through the walk, and each building is read again while its mails go and given back after.
// A failure does not stop the run: it is kept and the run goes on with the next tenancy; the
// stop of the progress box ends it between two mails. Mailed tenancies are marked under the
// rule, so a second run sends only to the rest.
class CTenantMailRun {
public:
    CTenantMailRun(const CMailRule& rule, const CMailBankChoices& banks,
                   CTenantMailSentMarks& marks)
        : m_rule(rule), m_banks(banks), m_marks(marks) {}
    // How many tenancies the run would mail.
    int CountToSend(CBuildingStore& store) const;

    // FALSE when the rule's working body is empty: nothing is sent.
    BOOL Run(CBuildingStore& store, CTenantMailSender& sender, CJobProgress* pProgress);
    // Called after each mailed tenancy (the window marks its row).
    void (*m_pfnSent)(void* pContext, const CTenancyKey& key) = nullptr;
    void* m_pContext = nullptr;

    int m_nSent = 0;
    BOOL m_bStopped = FALSE;
    std::vector<CTenantMailFailure> m_failures;

private:
    std::vector<CTenantMailRow> Targets(CBuildingStore& store) const;

    const CMailRule& m_rule;
    const CMailBankChoices& m_banks;
    CTenantMailSentMarks& m_marks;
};

// "物件名 部屋番号 入居者名" of a tenancy, for the messages.
CString TenantMailName(const CCust& cust);
// "1,234,567円" whatever the document generator's output kind.
CString TenantMailYen(LONGLONG nValue);
