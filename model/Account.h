#pragma once
// A bank or postal-savings account: inside every person record, the tenancy (the tenant's
// direct-debit account), the move-out settlement, the vendor master and the agency's own
// accounts of the settings record.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CArchive;

// Bank code of the postal savings bank, whose accounts have a passbook symbol instead of a
// branch.
#define POSTAL_BANK_CODE "9900"

class CAccount : public CObject {
    DECLARE_SERIAL(CAccount)
public:
    CAccount();
    CAccount(const CAccount& other);
    CAccount& operator=(const CAccount& other);
    ~CAccount() override;

    // Writes version 3 only when the consignor code is set, else 2; a loaded record
    // keeps 3 (or more) and takes 2 otherwise.
    void Serialize(CArchive& ar) override;

    void Clear();
    // 1 when a part needed for bank files is empty, else 0.
    int IsIncomplete() const;
    // One line for the pages that show the account (function-static: copy it at once).
    LPCSTR GetSummaryText() const;
    BOOL IsPostal() const { return m_strBankCode == POSTAL_BANK_CODE; }

    BYTE m_nVersion;
    CString m_strBankName;
    CString m_strBankKana;
    CString m_strBankCode;
    CString m_strBranchName;
    // For the postal savings bank: the passbook symbol.
    CString m_strBranchKana;
    CString m_strBranchCode;
    CString m_strAccountType;
    CString m_strAccountNo;
    CString m_strHolder;
    CString m_strHolderKana;
    BYTE m_bDebit;
    // Required while m_bDebit is set.
    CString m_strCustomerNo;
    // Only the agency's own accounts carry one.
    CString m_strConsignorCode;
};
