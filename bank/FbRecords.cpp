/*
 * Maps the members of the transfer and direct-debit records to columns and back. Format clears the
 * record and appends the fields in layout order, their widths adding up to 120; Parse picks the
 * same columns by position once SetText has loaded a line. A changed width in Format therefore
 * shifts the positions in Parse. IsValid tests the members, not the buffer. The header's date is
 * written without its year, so Parse has SetNearestYearDate choose one.
 */
#include "bank/FbRecords.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CFbHeaderRecord, CFbRecord)
IMPLEMENT_DYNAMIC(CFbDataRecord, CFbRecord)
IMPLEMENT_DYNAMIC(CFbTrailerRecord, CFbRecord)
IMPLEMENT_DYNAMIC(CFbEndRecord, CFbRecord)

namespace {

// Decimal value of the leading digits, as the validity tests compare codes.
long LeadingNumber(const CString& strText) {
    // Text without leading digits gives 0 just as "0000" does, so both fail the tests for a
    // non-zero code.
    return strtol(strText, nullptr, 10);
}

CString MonthDay(const CDate& date) {
    CString strText;
    strText.Format("%02d%02d", date.GetMonth(), date.GetDay());
    return strText;
}

} // namespace

BOOL SetNearestYearDate(CDate& date, int nMonth, int nDay) {
    CDate today;
    today.SetToday();
    BOOL bFound = FALSE;
    int nBest = 0;
    // The years on both sides cover the turn of the year: on 5 January 2025, 28 December is 8 days
    // off in 2024 but 357 in 2025, so 2024 is taken.
    for (int nYear = today.GetYear() - 1; nYear <= today.GetYear() + 1; ++nYear) {
        CDate candidate(static_cast<short>(nYear), static_cast<short>(nMonth),
                        static_cast<short>(nDay));
        // The month is tested before GetDaysInMonth is asked. 29 February passes in leap years
        // alone: with today in 2022, none of 2021 to 2023 has it and the result is FALSE.
        if (nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > candidate.GetDaysInMonth())
            continue;
        int nDistance = abs(candidate.GetDayNumber() - today.GetDayNumber());
        if (!bFound || nDistance < nBest) {
            date = candidate;
            nBest = nDistance;
            bFound = TRUE;
        }
    }
    return bFound;
}

CFbHeaderRecord::CFbHeaderRecord() : m_nTypeCode(0), m_nAccountType(0) {}

void CFbHeaderRecord::Format() {
    Clear();
    PutText(1, "1");
    PutNumber(2, static_cast<int>(m_nTypeCode));
    PutText(1, "0");
    PutDigits(10, m_strRequesterCode);
    PutText(40, m_strRequesterName);
    PutText(4, MonthDay(m_date));
    PutDigits(4, m_strBankCode);
    PutText(15, m_strBankName);
    PutDigits(3, m_strBranchCode);
    PutText(15, m_strBranchName);
    PutNumber(1, static_cast<int>(m_nAccountType));
    PutDigits(7, m_strAccountNumber);
    PutText(17, "");
}

void CFbHeaderRecord::Parse() {
    m_nTypeCode = static_cast<BYTE>(GetInt(2, 2));
    m_strRequesterCode = GetText(5, 10);
    m_strRequesterName = GetText(15, 40);
    // SetNearestYearDate leaves the date alone when no year fits, so without this a reused record
    // would keep its former date.
    m_date = CDate();
    SetNearestYearDate(m_date, GetInt(55, 2), GetInt(57, 2));
    m_strBankCode = GetText(59, 4);
    m_strBankName = GetText(63, 15);
    m_strBranchCode = GetText(78, 3);
    m_strBranchName = GetText(81, 15);
    m_nAccountType = static_cast<BYTE>(GetInt(96, 1));
    m_strAccountNumber = GetText(97, 7);
}

BOOL CFbHeaderRecord::IsValid() const {
    // The branch needs its code but not its name, which may be empty here.
    return (m_nTypeCode == kDirectDebit || m_nTypeCode == kTransfer) && !m_strBankName.IsEmpty() &&
           !m_strBankCode.IsEmpty() && !m_strBranchCode.IsEmpty() &&
           (m_nAccountType == 1 || m_nAccountType == 2) && !m_strAccountNumber.IsEmpty() &&
           !m_strRequesterName.IsEmpty() && !m_strRequesterCode.IsEmpty();
}

CFbDataRecord::CFbDataRecord()
    : m_strPosted(" "), m_nAccountType(0), m_nAmount(0), m_nResult(0), m_bWritten(0),
      m_strNewCode("0"), m_nFlagOffset(-1) {}

void CFbDataRecord::Format() {
    Clear();
    PutText(1, "2");
    PutDigits(4, m_strBankCode);
    PutText(15, m_strBankName);
    PutDigits(3, m_strBranchCode);
    PutText(15, m_strBranchName);
    // Columns 39 to 42 stay blank: 1 + 4 + 15 + 3 + 15 + 4 = 42, which is why Parse finds the
    // account type at 43.
    PutText(4, "");
    PutNumber(1, static_cast<int>(m_nAccountType));
    PutDigits(7, m_strAccountNumber);
    PutText(30, m_strName);
    PutNumber(10, m_nAmount);
    PutText(1, m_strNewCode);
    PutDigits(10, m_strCustomerCode1);
    PutDigits(10, m_strCustomerCode2);
    PutNumber(1, static_cast<int>(m_nResult));
    PutText(7, "");
    PutText(1, m_strPosted);
}

void CFbDataRecord::Parse() {
    m_strBankCode = GetText(2, 4);
    m_strBankName = GetText(6, 15);
    m_strBranchCode = GetText(21, 3);
    m_strBranchName = GetText(24, 15);
    m_nAccountType = static_cast<BYTE>(GetInt(43, 1));
    m_strAccountNumber = GetText(44, 7);
    m_strName = GetText(51, 30);
    m_nAmount = GetInt(81, 10);
    m_strCustomerCode1 = GetText(92, 10);
    m_strCustomerCode2 = GetText(102, 10);
    m_nResult = static_cast<BYTE>(GetInt(112, 1));
    // Trailing spaces are trimmed, so a blank flag reads as the empty text, not the " " of a new
    // record; Format writes a space for both.
    m_strPosted = GetText(120, 1);
}

BOOL CFbDataRecord::IsValid() const {
    // An account number, bank code or branch code of zeros alone counts as missing.
    return (m_nAccountType == 1 || m_nAccountType == 2) && !m_strAccountNumber.IsEmpty() &&
           LeadingNumber(m_strAccountNumber) != 0 && !m_strBankCode.IsEmpty() &&
           LeadingNumber(m_strBankCode) != 0 && !m_strBankName.IsEmpty() &&
           !m_strBranchCode.IsEmpty() && LeadingNumber(m_strBranchCode) != 0;
}

CFbTrailerRecord::CFbTrailerRecord()
    : m_nCount(0), m_nTotal(0), m_nSuccessCount(0), m_nSuccessTotal(0), m_nFailureCount(0),
      m_nFailureTotal(0) {}

void CFbTrailerRecord::Format() {
    Clear();
    PutText(1, "8");
    PutNumber(6, m_nCount);
    PutNumber(12, m_nTotal);
    PutNumber(6, m_nSuccessCount);
    PutNumber(12, m_nSuccessTotal);
    PutNumber(6, m_nFailureCount);
    PutNumber(12, m_nFailureTotal);
    PutText(65, "");
}

void CFbTrailerRecord::Parse() {
    m_nCount = GetInt(2, 6);
    // Twelve digits can pass the int range, so the totals go through GetLong; the six-digit counts
    // fit an int.
    m_nTotal = GetLong(8, 12);
    m_nSuccessCount = GetInt(20, 6);
    m_nSuccessTotal = GetLong(26, 12);
    m_nFailureCount = GetInt(38, 6);
    m_nFailureTotal = GetLong(44, 12);
}

CFbEndRecord::CFbEndRecord() {}

void CFbEndRecord::Format() {
    Clear();
    PutText(1, "9");
    // Clear already left spaces here; this moves the write position to the full 120.
    PutText(119, "");
}
