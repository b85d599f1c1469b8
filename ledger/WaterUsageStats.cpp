#include "ledger/WaterUsageStats.h"

#include <cmath>
#include <cstring>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Money.h"
#include "model/TenancyWalk.h"
#include "model/WidthFold.h"

namespace {

// The fixed monthly charge is trued up every six months.
const int kTrueUpMonths = 6;

BOOL HasMonth(const CDate& d) {
    return d.m_nYear > 0 && d.m_nMonth >= 1 && d.m_nMonth <= 12;
}

BOOL SameDay(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth && a.m_nDay == b.m_nDay;
}

int MonthOrdinal(const CDate& d) {
    return d.m_nYear * 12 + d.m_nMonth - 1;
}

} // namespace

BOOL ContainsText(LPCSTR lpszText, LPCSTR lpszPart) {
    if (!lpszText || !lpszPart || !*lpszPart)
        return FALSE;
    const size_t nPart = std::strlen(lpszPart);
    for (const char* p = lpszText; *p;) {
        if (std::strncmp(p, lpszPart, nPart) == 0)
            return TRUE;
        p += (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) ? 2 : 1;
    }
    return FALSE;
}

BOOL CWaterUsageStats::IsCounted(const CCust& cust) {
    if (!cust.m_res.HasItemOfKind1() || cust.m_strName.IsEmpty() || !cust.m_bContracted)
        return FALSE;
    // A confirmed move-out: the tenant is leaving, whoever the settlement goes to.
    if (cust.IsTenantLeaving())
        return FALSE;
    const CString& strKind = cust.m_res.m_strPropertyKind;
    return ContainsText(strKind, "アパート") || ContainsText(strKind, "マンション") ||
           ContainsText(strKind, "一戸建");
}

int CWaterUsageStats::ReadingMonths(const CCust& cust) {
    const CDate& reading = cust.m_dateWaterRead;
    if (!HasMonth(reading))
        return kTrueUpMonths;
    // The previous reading's date; when it is this reading's own (a calculation of the same
    // reading again), the start of the period the charge calculation counted from.
    const CDate* candidates[] = {&cust.m_dateReserved1, &cust.m_dateWaterHalf,
                                 &cust.m_datePrevWaterHalf};
    for (const CDate* pStart : candidates) {
        if (!HasMonth(*pStart) || SameDay(*pStart, reading))
            continue;
        const int nMonths = MonthOrdinal(reading) - MonthOrdinal(*pStart);
        return nMonths < 1 ? 1 : nMonths;
    }
    return kTrueUpMonths;
}

int CWaterUsageStats::MonthlyUsage(const CCust& cust) {
    const double dUsage = CalcMeterUsage(cust.m_dWaterNow, cust.m_dWaterPrev);
    // Beyond the range of a meter: no usage to rate.
    if (!(std::fabs(dUsage) < 1e9))
        return -1;
    const int nUsage = static_cast<int>(dUsage);
    if (cust.m_bWaterHalfYear) {
        const int nMonths = ReadingMonths(cust);
        return static_cast<int>(static_cast<double>(nUsage) / nMonths + 0.5);
    }
    // Read every two months: half of it is one month's.
    if (cust.m_res.m_nWaterCycle & 3)
        return nUsage / 2;
    return nUsage;
}

int CWaterUsageStats::GroupOfLayout(CString strLayoutType) {
    ToHalfWidthAlnum(strLayoutType);
    if (ContainsText(strLayoutType, "1") || ContainsText(strLayoutType, "ワン") ||
        ContainsText(strLayoutType, "ﾜﾝ"))
        return SINGLE;
    return FAMILY;
}

void CWaterUsageStats::Rate(const std::vector<int>& usages, const std::vector<int>& groups) {
    m_rows.clear();
    for (Figures& f : m_figures)
        f = Figures();
    for (size_t i = 0; i < usages.size(); ++i) {
        Row row{0, static_cast<INT_PTR>(i), groups[i], usages[i], 0, 0, FALSE};
        m_rows.push_back(row);
    }

    for (int g = 0; g < GROUPS; ++g) {
        Figures& f = m_figures[g];
        for (const Row& row : m_rows) {
            if (row.nGroup != g)
                continue;
            if (f.nCount == 0 || row.nUsage < f.nMinimum)
                f.nMinimum = row.nUsage;
            if (f.nCount == 0 || row.nUsage > f.nMaximum)
                f.nMaximum = row.nUsage;
            ++f.nCount;
            f.nTotal += row.nUsage;
        }
        if (f.nCount)
            f.nAverage = static_cast<int>(static_cast<double>(f.nTotal) / f.nCount + 0.5);
    }

    double dScoreSum[GROUPS] = {0, 0};
    for (Row& row : m_rows) {
        const Figures& f = m_figures[row.nGroup];
        const int nSpread = f.nMaximum - f.nMinimum;
        // Everybody alike (a group of one among them): nobody uses more than the others.
        row.nScore = nSpread == 0
                         ? 100
                         : static_cast<int>(100.0 - (static_cast<double>(row.nUsage) - f.nMinimum) *
                                                        100.0 / nSpread);
        dScoreSum[row.nGroup] += row.nScore;
    }
    double dSquares[GROUPS] = {0, 0};
    for (int g = 0; g < GROUPS; ++g)
        if (m_figures[g].nCount)
            m_figures[g].dMeanScore = dScoreSum[g] / m_figures[g].nCount;
    for (const Row& row : m_rows) {
        const double d = row.nScore - m_figures[row.nGroup].dMeanScore;
        dSquares[row.nGroup] += d * d;
    }
    for (int g = 0; g < GROUPS; ++g)
        if (m_figures[g].nCount)
            m_figures[g].dDeviation = std::sqrt(dSquares[g] / m_figures[g].nCount);
    for (Row& row : m_rows) {
        const Figures& f = m_figures[row.nGroup];
        // Rounding leaves a spread of a few ulps where all scores are equal.
        row.nDeviation =
            f.dDeviation < 1e-9
                ? 50
                : static_cast<int>((row.nScore - f.dMeanScore) / f.dDeviation * 10 + 50);
    }
}

void CWaterUsageStats::Compute(CBuildingStore& store) {
    std::vector<Row> members;
    std::vector<int> usages, groups;
    // Each building's tenancies are read through one walk and given back once past it: the
    // rows keep what the list shows, never the records.
    INT_PTR b = -1;
    ForEachBuildingThroughWalk(
        store.m_arrBuildings, CTenancyWalk::readGivenBack, [&](CBuilding& building) {
            // The walk takes the buildings in the array's order and passes over none but NULL.
            while (store.m_arrBuildings[++b] != &building) {
            }
            for (INT_PTR c = 0; c < building.m_arrTenants.GetSize(); ++c) {
                const CCust* pCust = building.m_arrTenants[c];
                if (!pCust || !IsCounted(*pCust))
                    continue;
                const int nUsage = MonthlyUsage(*pCust);
                if (nUsage <= 0)
                    continue;
                Row row{b, c, 0, nUsage, 0, 0, pCust->m_bWaterHalfYear ? TRUE : FALSE};
                row.strBuilding = building.m_res.m_strBuildingName;
                row.strTenant = pCust->m_strName;
                members.push_back(row);
                usages.push_back(nUsage);
                groups.push_back(GroupOfLayout(pCust->m_res.m_strLayoutType));
            }
        });
    Rate(usages, groups);
    for (size_t i = 0; i < members.size(); ++i) {
        Row& row = m_rows[i];
        row.nBuilding = members[i].nBuilding;
        row.nCust = members[i].nCust;
        row.bFixedCharge = members[i].bFixedCharge;
        row.strBuilding = members[i].strBuilding;
        row.strTenant = members[i].strTenant;
        // A tenancy still in memory (its building open, or never given back) carries its
        // values; one given back gets them when it is read again for its documents.
        const CCustArray& held = store.m_arrBuildings[row.nBuilding]->m_arrTenants.Raw();
        if (row.nCust < held.GetSize())
            if (CCust* pCust = held.GetAt(row.nCust))
                row.Stamp(*pCust);
    }
}

void CWaterUsageStats::Row::Stamp(CCust& cust) const {
    cust.m_nStatUsage = nUsage;
    cust.m_nStatScore = nScore;
    cust.m_nWaterScore = nDeviation;
}
