#pragma once
// The four records of the 120-character transfer (type 21) and direct-debit (type 91)
// files: header "1", data "2", trailer "8" and end "9". Kept together since each is a
// handful of fields over the shared record base.
#include "bank/DebitFacts.h"
#include "bank/FbRecord.h"
#include "model/Date.h"

class CFbHeaderRecord : public CFbRecord {
    DECLARE_DYNAMIC(CFbHeaderRecord)
public:
    enum { kDirectDebit = 91, kTransfer = 21 };

    CFbHeaderRecord();
    // Code class "0"; the writer turns it into "1" for an EBCDIC code set.
    void Format();
    // The date takes the year that puts its month and day nearest today; a month and day
    // that no nearby year has leaves the date empty (see HasDate).
    void Parse();
    BOOL IsValid() const;
    BOOL HasDate() const { return m_date.m_nMonth != 0; }

    BYTE m_nTypeCode;
    CString m_strRequesterCode; // consignor code of the company account
    CString m_strRequesterName;
    CDate m_date; // debit or transfer date; month and day are written
    CString m_strBankCode;
    CString m_strBankName;
    CString m_strBranchCode;
    CString m_strBranchName;
    BYTE m_nAccountType; // 1 普通, 2 当座
    CString m_strAccountNumber;
};

class CFbDataRecord : public CFbRecord {
    DECLARE_DYNAMIC(CFbDataRecord)
public:
    CFbDataRecord();
    void Format();
    void Parse();
    BOOL IsValid() const;

    CString m_strBankCode;
    CString m_strBankName;
    CString m_strBranchCode;
    CString m_strBranchName;
    CString m_strPosted; // " " as made, "D" once the reconciliation posted it
    BYTE m_nAccountType;
    CString m_strAccountNumber;
    CString m_strName; // account holder in half-width kana
    int m_nAmount;     // yen
    CString m_strCustomerCode1;
    CString m_strCustomerCode2; // the customer number that finds the tenancy
    BYTE m_nResult;             // 0 = debited
    BYTE m_bWritten;            // set once the record is in a closed file
    CDebitFacts m_facts;        // for the builder of the record; never written
    CString m_strNewCode;       // "0"; not taken from a file read
    // Where the posted flag (its last column) stands in the file the record was read from;
    // -1 for a record made in memory or a line of the file that ends before that column.
    LONGLONG m_nFlagOffset;
};

class CFbTrailerRecord : public CFbRecord {
    DECLARE_DYNAMIC(CFbTrailerRecord)
public:
    CFbTrailerRecord();
    void Format();
    void Parse();

    // Totals are 64-bit: a file of many large transfers passes the int range.
    int m_nCount;
    LONGLONG m_nTotal;
    int m_nSuccessCount;
    LONGLONG m_nSuccessTotal;
    int m_nFailureCount;
    LONGLONG m_nFailureTotal;
};

class CFbEndRecord : public CFbRecord {
    DECLARE_DYNAMIC(CFbEndRecord)
public:
    CFbEndRecord();
    void Format();
};

// The month and day of a file's date in the year that puts them nearest today; FALSE, and
// the date untouched, when no year around today has that day.
BOOL SetNearestYearDate(CDate& date, int nMonth, int nDay);
