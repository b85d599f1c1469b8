/*
 * Turns the fixed columns of a notice's lines into typed members. SetText must have loaded the
 * line before Parse runs, and the header's IsValid looks at the parsed members, so it comes last.
 * Numbers that do not fit their type mark the record through the base's flag, while a bad date
 * just stays empty.
 */
#include "bank/FbObvRecords.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CFbObvHeaderRecord, CFbLongRecord)
IMPLEMENT_DYNAMIC(CFbObvDataRecord, CFbLongRecord)
IMPLEMENT_DYNAMIC(CFbObvTrailerRecord, CFbLongRecord)
IMPLEMENT_DYNAMIC(CFbObvEndRecord, CFbRecord)

namespace {

// Base plus era year gives the calendar year: 07 is 1995 in the one era and 2025 in the other.
const int kHeiseiBase = 1988; // 平成1年 = 1989
const int kReiwaBase = 2018;  // 令和1年 = 2019

int TwoDigits(const char* p) {
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9')
        return -1;
    return (p[0] - '0') * 10 + (p[1] - '0');
}

} // namespace

CDate ParseObvDate(const char* pField) {
    int nYear = TwoDigits(pField);
    int nMonth = TwoDigits(pField + 2);
    int nDay = TwoDigits(pField + 4);
    // TwoDigits gives -1 for anything but two digits, so a blank field ends here as well.
    if (nYear < 0 || nMonth < 1 || nMonth > 12 || nDay < 1)
        return CDate();
    CDate today;
    today.SetToday();
    CDate best;
    int nBest = 0;
    for (int nBase : {kHeiseiBase, kReiwaBase}) {
        CDate candidate(static_cast<short>(nBase + nYear), static_cast<short>(nMonth),
                        static_cast<short>(nDay));
        // The last day depends on the year tried: 29 February of era year 6 fails for 1994 but
        // holds for 2024.
        if (nDay > candidate.GetDaysInMonth())
            continue;
        int nDistance = abs(candidate.GetDayNumber() - today.GetDayNumber());
        // Month 0 means no candidate was taken yet. With today in 2024, 060401 is about thirty
        // years off as 1994 and under a year off as 2024, so 2024 replaces it.
        if (best.m_nMonth == 0 || nDistance < nBest) {
            best = candidate;
            nBest = nDistance;
        }
    }
    return best;
}

CFbObvHeaderRecord::CFbObvHeaderRecord() : m_nTypeCode(3), m_nCodeClass(0), m_nAccountType(0) {}

void CFbObvHeaderRecord::Parse() {
    m_nTypeCode = static_cast<BYTE>(GetInt(2, 2));
    m_nCodeClass = static_cast<BYTE>(GetInt(4, 1));
    // These offsets count from 0: index 4 is position 5, right after the code class at position 4.
    m_dateCreated = ParseObvDate(m_szRecord + 4);
    m_dateFirst = ParseObvDate(m_szRecord + 10);
    m_dateLast = ParseObvDate(m_szRecord + 16);
    m_strBankCode = GetText(23, 4);
    m_strBankName = GetText(27, 15);
    m_strBranchCode = GetText(42, 3);
    m_strBranchName = GetText(45, 15);
    m_nAccountType = static_cast<BYTE>(GetInt(60, 1));
    m_strAccountNumber = GetText(61, 7);
    m_strAccountName = GetText(68, 40);
    m_strRest = GetText(108, 93);
}

BOOL CFbObvHeaderRecord::IsValid() const {
    return m_nTypeCode == 1 && m_nCodeClass == 0 && !m_strBankName.IsEmpty() &&
           !m_strBankCode.IsEmpty() && !m_strBranchName.IsEmpty() && !m_strBranchCode.IsEmpty() &&
           (m_nAccountType == 1 || m_nAccountType == 2) && !m_strAccountNumber.IsEmpty();
}

CFbObvDataRecord::CFbObvDataRecord() : m_nAmount(0), m_nOtherCheques(0) {}

void CFbObvDataRecord::Parse() {
    m_strInquiryNumber = GetText(2, 6);
    m_dateAccount = ParseObvDate(m_szRecord + 7);
    m_dateValue = ParseObvDate(m_szRecord + 13);
    // Ten digits can pass the int range: 2147483648 gives 0 and marks the record bad, on which the
    // notice reader refuses the file.
    m_nAmount = GetInt(20, 10);
    m_nOtherCheques = GetInt(30, 10);
    m_strRemitterCode = GetText(40, 10);
    m_strRemitterName = GetText(50, 48);
    m_strSendingBank = GetText(98, 15);
    m_strSendingBranch = GetText(113, 15);
    m_strCancel = GetText(128, 1);
    m_strEdi = GetText(129, 20);
}

CFbObvTrailerRecord::CFbObvTrailerRecord()
    : m_nCount(0), m_nTotal(0), m_nCancelCount(0), m_nCancelTotal(0), m_nValue1(0), m_nValue2(0) {}

void CFbObvTrailerRecord::Parse() {
    m_nCount = GetInt(2, 6);
    m_nTotal = GetLong(8, 13);
    m_nCancelCount = GetInt(21, 6);
    m_nCancelTotal = GetLong(27, 13);
    m_strMark = GetText(40, 1);
    m_nValue1 = GetLong(41, 14);
    m_nValue2 = GetInt(55, 7);
    m_strRest = GetText(62, 139);
}
