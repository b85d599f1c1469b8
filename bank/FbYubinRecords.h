#pragma once
// The records of the postal automatic-payment file (bank code 9900): the same 120-character
// frame as the bank files with the post office's own header, data and trailer layouts.
// Kept together since each is a handful of fields over the shared record base.
#include "bank/DebitFacts.h"
#include "bank/FbRecord.h"
#include "model/Date.h"

// The post office's bank name as the file carries it (15 characters).
extern const char kYubinBankName[];

class CFbYubinHeaderRecord : public CFbRecord {
    DECLARE_DYNAMIC(CFbYubinHeaderRecord)
public:
    CFbYubinHeaderRecord();
    // Code class "0"; the writer turns it into "1" for an EBCDIC code set.
    void Format();
    BOOL IsValid() const;

    BYTE m_nKind;               // contract kind code, columns 2-3 (settings, default 25)
    BYTE m_nCenter;             // receiving centre code, columns 5-6 (settings, default 30)
    CString m_strRequesterCode; // up to 8 digits
    CString m_strRequesterName;
    CDate m_dateDebit;
    CString m_strBankCode; // "9900", shown only
    CString m_strBankName; // shown only
    CString m_strSymbol;   // passbook symbol (記号)
    CString m_strNumber;   // passbook number (番号)
    CDate m_dateRetransfer;
};

class CFbYubinDataRecord : public CFbRecord {
    DECLARE_DYNAMIC(CFbYubinDataRecord)
public:
    CFbYubinDataRecord();
    // Position 25 shows the written flag as it stands, so a record written before says 1.
    void Format();

    CString m_strBankCode; // "9900", not written from here
    CString m_strBankName; // not written from here
    CString m_strSymbol;   // passbook symbol in half-width form
    BYTE m_nValue1;        // written as two digits; the builder leaves it 0
    BYTE m_nValue2;        // likewise
    CString m_strNumber;   // passbook number
    CString m_strName;     // holder reading in half-width kana
    int m_nAmount;         // yen
    BYTE m_nNewCode;
    CString m_strCustomerNumber; // 20 digits
    BYTE m_nResult;
    CDate m_date;      // not written
    CString m_strMark; // one character, " " as made
    BYTE m_bWritten;   // set once the record is in a closed file
    CDebitFacts m_facts; // for the builder: its tenancy and bill; never written
};

class CFbYubinTrailerRecord : public CFbRecord {
    DECLARE_DYNAMIC(CFbYubinTrailerRecord)
public:
    CFbYubinTrailerRecord();
    void Format();

    int m_nCount;
    LONGLONG m_nTotal; // 64-bit like the bank files' totals
    int m_nOther[9];   // written as zeros-filled fields; stay 0
};

class CFbYubinEndRecord : public CFbRecord {
    DECLARE_DYNAMIC(CFbYubinEndRecord)
public:
    void Format();
};

// Characters 2 to 4 of a symbol of four or more characters, else its first three.
CString GetYubinSymbolField(const CString& strSymbol);
// The passbook number without its last character (placed as seven digits by the caller).
CString GetYubinNumberField(const CString& strNumber);
