#pragma once
// The records of a deposit notice (振込入金通知, 200 characters a record): header "1",
// data "2", trailer "8" and end "9". Kept together since each is a handful of fields.
#include "bank/FbLongRecord.h"
#include "bank/FbRecord.h"
#include "model/Date.h"

class CFbObvHeaderRecord : public CFbLongRecord {
    DECLARE_DYNAMIC(CFbObvHeaderRecord)
public:
    CFbObvHeaderRecord();
    void Parse();
    // Type code 1, code class 0, bank and branch with names and codes, account type 1 or
    // 2, an account number.
    BOOL IsValid() const;

    BYTE m_nTypeCode; // 3 as made; 1 in a notice
    BYTE m_nCodeClass;
    CDate m_dateCreated;
    CDate m_dateFirst; // first account date
    CDate m_dateLast;  // last account date
    CString m_strBankCode;
    CString m_strBankName;
    CString m_strBranchCode;
    CString m_strBranchName;
    CString m_strRest; // positions 108-200
    BYTE m_nAccountType;
    CString m_strAccountNumber;
    CString m_strAccountName;
};

class CFbObvDataRecord : public CFbLongRecord {
    DECLARE_DYNAMIC(CFbObvDataRecord)
public:
    CFbObvDataRecord();
    void Parse();

    CString m_strInquiryNumber;
    CDate m_dateAccount;
    CDate m_dateValue; // 起算日: the payment date when posted
    CString m_strKind; // no field of the layout; stays empty
    int m_nAmount;
    int m_nOtherCheques; // amount of other-bank cheques
    CString m_strRemitterCode;
    CString m_strRemitterName;
    CString m_strSendingBank;
    CString m_strSendingBranch;
    CString m_strPosted; // empty as read, "D" once posted
    CString m_strEdi;
    CString m_strCancel;
};

class CFbObvTrailerRecord : public CFbLongRecord {
    DECLARE_DYNAMIC(CFbObvTrailerRecord)
public:
    CFbObvTrailerRecord();
    void Parse();

    // Totals are 64-bit: thirteen digits pass the int range.
    int m_nCount;
    LONGLONG m_nTotal;
    int m_nCancelCount;
    LONGLONG m_nCancelTotal;
    CString m_strMark;  // position 40
    LONGLONG m_nValue1; // positions 41-54
    int m_nValue2;      // positions 55-61
    CString m_strRest;  // positions 62-200
};

class CFbObvEndRecord : public CFbRecord {
    DECLARE_DYNAMIC(CFbObvEndRecord)
};

// A notice's YYMMDD date. The two-digit year is read in the era (平成 or 令和) that puts the
// date nearest today; a field that is no date (blank, month 0 ...) leaves the date empty.
CDate ParseObvDate(const char* pField);
