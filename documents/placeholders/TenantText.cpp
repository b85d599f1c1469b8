/*
 * Works out the figures and texts a tenant's documents need from a tenancy, mostly as small
 * functions without state of their own. The sums over monthly and move-in items pass each amount
 * through TaxedAmount, and the first-month sum also pro-rates it. Date checks come before any day
 * or month arithmetic, and unusable input gives a neutral result such as 0, -1 or the unchanged
 * amount. FindRentGuarantor is the exception to the pattern: it reloads the shared vendor list.
 */
#include "documents/placeholders/TenantText.h"

#include "model/Agency.h"
#include "model/DateText.h"
#include "model/MaintMaster.h"
#include "model/Money.h"
#include "model/OutSource.h"

BOOL IsRealDate(const CDate& date) {
    // The month is checked before GetDaysInMonth is asked, so that call only sees months 1-12. 29
    // February 2023 fails on the last test.
    return date.m_nYear > 0 && date.m_nMonth >= 1 && date.m_nMonth <= 12 && date.m_nDay >= 1 &&
           date.m_nDay <= date.GetDaysInMonth();
}

CString TypedDateText(const CString& strTyped) {
    CDate date;
    if (ReadWholeDate(strTyped, date))
        return FormatDateText(date, FALSE);
    return strTyped;
}

int CountMonthSteps(const CDate& from, const CDate& before) {
    if (!IsRealDate(from))
        return 0;
    CDate date = from;
    int n = 0;
    // A begun month counts as a full step: from 1 April to 15 June the date moves to 1 May, 1 June
    // and 1 July, giving 3. Equal dates give 0.
    while (date.IsBefore(before)) {
        date.NextMonth();
        ++n;
    }
    return n;
}

BOOL NameContains(const CString& strName, LPCSTR lpszPart) {
    // A plain byte search could match the second byte of a double-byte character.
    return _mbsstr(reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(strName)),
                   reinterpret_cast<const unsigned char*>(lpszPart)) != nullptr;
}

int TaxedAmount(const CItem& item, int nAmount) {
    return item.m_bAddTax ? nAmount + CalcConsumptionTax(nAmount) : nAmount;
}

BOOL IsCountableMonthlyItem(const CItem& item) {
    // Only the value 0x10 in these two bits excludes an item; 0x20 and 0x30 pass. Negative amounts
    // count too.
    return item.m_nAmount != 0 && (item.m_nNature & 0x30) != 0x10;
}

int ProRatedAmount(const CCust& cust, int nAmount) {
    if (!cust.m_bProRata || !IsRealDate(cust.m_dateMoveIn))
        return nAmount;
    int nDays = 0, nDivisor = 0;
    GetProRataDays(cust.m_dateMoveIn, &nDays, &nDivisor);
    if (nDivisor <= 0)
        return nAmount;
    // The product is formed in double, so a large amount cannot overflow int. 16 days of a 30-day
    // divisor on 60000 give 32000.
    return RoundAmount(static_cast<double>(nDays) * nAmount / nDivisor);
}

// Does not look at m_bProRata, so the day count is given even for a tenancy that pays its first
// month in full.
int ProRataDays(const CCust& cust) {
    if (!IsRealDate(cust.m_dateMoveIn))
        return 0;
    int nDays = 0, nDivisor = 0;
    GetProRataDays(cust.m_dateMoveIn, &nDays, &nDivisor);
    return nDays;
}

LONGLONG FirstMonthSum(const CCust& cust) {
    LONGLONG nSum = 0;
    const CItemArray& items = cust.m_res.m_arrMonthlyItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        if (!IsCountableMonthlyItem(item))
            continue;
        // Tax is reckoned on the amount already pro-rated and rounded; taxing first could round
        // differently.
        nSum += TaxedAmount(item, ProRatedAmount(cust, item.m_nAmount));
        if (cust.m_bNextMonthRent)
            nSum += TaxedAmount(item, item.m_nAmount);
    }
    return nSum;
}

LONGLONG MonthlyTotal(const CCust& cust) {
    LONGLONG nSum = 0;
    const CItemArray& items = cust.m_res.m_arrMonthlyItems;
    // Unlike FirstMonthSum, this leaves out no item by its nature bits.
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        nSum += TaxedAmount(*items[i], items[i]->m_nAmount);
    return nSum;
}

LONGLONG MoveInSum(const CCust& cust) {
    LONGLONG nSum = 0;
    const CItemArray& items = cust.m_res.m_arrMoveInItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        nSum += TaxedAmount(*items[i], items[i]->m_nAmount);
    return nSum;
}

int ParkingCollectionOffset(const CCust& cust) {
    if (!cust.m_bParkingHalfYear || cust.m_nParkingMonth < 0 || cust.m_nParkingMonth > 5)
        return -1;
    return cust.m_nParkingMonth;
}

int PrepaidUntilMonth(const CCust& cust) {
    return cust.m_nYearlyMonth >= 1 && cust.m_nYearlyMonth <= 12 ? cust.m_nYearlyMonth : 0;
}

int ParkingPrepaidMonths(int nFirstMonth, int nOffset) {
    if (nFirstMonth < 1 || nFirstMonth > 12 || nOffset < 0 || nOffset > 5)
        return 0;
    // Within six months every offset comes round; twelve steps bound the walk all the same.
    int nMonth = nFirstMonth;
    for (int nSteps = 0; nSteps < 12; ++nSteps) {
        // Starting in November with offset 2, the remainders run 4, 5, 0, 1, 2, so March is
        // reached on the fifth step and the result is 5.
        if ((nMonth - 1) % 6 == nOffset)
            return nSteps + 1;
        // Steps to the next month and wraps 12 round to 1.
        nMonth = nMonth % 12 + 1;
    }
    return 0;
}

int PrepaidMonths(int nFirstMonth, int nUntil) {
    if (nFirstMonth < 1 || nFirstMonth > 12 || nUntil < 1 || nUntil > 12)
        return 0;
    int nMonth = nFirstMonth;
    for (int nCount = 1; nCount <= 12; ++nCount) {
        // The first month itself counts: April until April is 1, April until March is 12.
        if (nMonth == nUntil)
            return nCount;
        nMonth = nMonth % 12 + 1;
    }
    return 0;
}

std::vector<const CRoommate*> RoommateRows(const CCust& cust, CRoommate& self) {
    std::vector<const CRoommate*> rows;
    for (INT_PTR i = 0; i < cust.m_arrRoommates.GetSize(); ++i)
        rows.push_back(cust.m_arrRoommates[i]);
    if (rows.empty()) {
        self.m_strName = cust.m_strName;
        self.m_strReading = cust.m_strReading;
        self.m_strRelation = "本人";
        self.m_dateBirth = cust.m_dateBirth;
        // The row points at the caller's object, not at a copy.
        rows.push_back(&self);
    }
    return rows;
}

COutSource* FindRentGuarantor(const CCust& cust) {
    CAgency* pAgency = GetAgency();
    if (!pAgency || cust.m_strGuaranteeCompany.IsEmpty())
        return nullptr;
    CMaintMaster& master = pAgency->GetMaintMaster();
    // Read again: another PC may have changed the vendors since.
    master.LoadOutSources(pAgency->m_strOtherDir);
    for (INT_PTR i = 0; i < master.m_arrOutSources.GetSize(); ++i) {
        COutSource* pVendor = master.m_arrOutSources[i];
        // Both names are compared as stored, with no company type removed, so a different spelling
        // finds no vendor. The vendor returned stays in the master's list; the caller must not
        // delete it.
        if (pVendor->m_strField == "家賃保証" && pVendor->m_strName == cust.m_strGuaranteeCompany)
            return pVendor;
    }
    return nullptr;
}
