/*
 * Stores, copies and checks a bank account and words it as one line. The stored layout grows with
 * its version, so Serialize reads only the parts a record's version has. IsIncomplete and
 * GetSummaryText both branch on IsPostal, as a postal account has no branch or account type to
 * name.
 */
#include "model/Account.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CAccount, CObject, 1)

CAccount::CAccount() : m_nVersion(2), m_bDebit(0) {}

CAccount::CAccount(const CAccount& other) : CObject() {
    *this = other;
}

// The copy constructor and Clear both go through here, so a new member must be added to this list
// to be copied or reset.
CAccount& CAccount::operator=(const CAccount& other) {
    if (this == &other)
        return *this;
    m_nVersion = other.m_nVersion;
    m_strBankName = other.m_strBankName;
    m_strBankKana = other.m_strBankKana;
    m_strBankCode = other.m_strBankCode;
    m_strBranchName = other.m_strBranchName;
    m_strBranchKana = other.m_strBranchKana;
    m_strBranchCode = other.m_strBranchCode;
    m_strAccountType = other.m_strAccountType;
    m_strAccountNo = other.m_strAccountNo;
    m_strHolder = other.m_strHolder;
    m_strHolderKana = other.m_strHolderKana;
    m_bDebit = other.m_bDebit;
    m_strCustomerNo = other.m_strCustomerNo;
    m_strConsignorCode = other.m_strConsignorCode;
    return *this;
}

CAccount::~CAccount() = default;

void CAccount::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Chosen afresh at each store from the consignor code, whatever version was loaded.
        m_nVersion = m_strConsignorCode.IsEmpty() ? 2 : 3;
        ar << m_nVersion;
        ar << m_strBankName << m_strBankKana << m_strBankCode << m_strBranchName << m_strBranchKana
           << m_strBranchCode << m_strAccountType << m_strAccountNo << m_strHolder
           << m_strHolderKana;
        ar << m_bDebit << m_strCustomerNo;
        if (m_nVersion >= 3)
            ar << m_strConsignorCode;
        return;
    }
    BYTE nVersion;
    ar >> nVersion;
    ar >> m_strBankName >> m_strBankKana >> m_strBankCode >> m_strBranchName >> m_strBranchKana >>
        m_strBranchCode >> m_strAccountType >> m_strAccountNo >> m_strHolder >> m_strHolderKana;
    // A version 1 record ends with the holder's kana; reading further would consume the data that
    // follows it.
    if (nVersion > 1)
        ar >> m_bDebit >> m_strCustomerNo;
    if (nVersion >= 3)
        ar >> m_strConsignorCode;
    // Versions 1 and 2 both become 2 in memory.
    m_nVersion = nVersion < 3 ? 2 : nVersion;
}

void CAccount::Clear() {
    *this = CAccount();
}

int CAccount::IsIncomplete() const {
    if (m_strBankCode.IsEmpty() || m_strBankName.IsEmpty() || m_strBankKana.IsEmpty())
        return 1;
    if (!IsPostal() && (m_strBranchCode.IsEmpty() || m_strBranchName.IsEmpty() ||
                        m_strBranchKana.IsEmpty() || m_strAccountType.IsEmpty()))
        return 1;
    if (m_strHolder.IsEmpty() || m_strHolderKana.IsEmpty() || m_strAccountNo.IsEmpty())
        return 1;
    // The customer number matters only to a direct-debit account.
    if (m_bDebit && m_strCustomerNo.IsEmpty())
        return 1;
    return 0;
}

LPCSTR CAccount::GetSummaryText() const {
    // One buffer serves all accounts, so a call on another account replaces the text an earlier
    // pointer led to.
    static CString s_strSummary;
    if (IsPostal())
        s_strSummary =
            m_strBankName + " " + m_strBranchKana + "の" + m_strAccountNo + " " + m_strHolder;
    else
        s_strSummary = m_strBankName + " " + m_strBranchName + " " + m_strAccountType + " " +
                       m_strAccountNo + " " + m_strHolder;
    return s_strSummary;
}
