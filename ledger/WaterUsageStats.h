#pragma once
// The monthly water usage of every metered tenant of every loaded building, rated within its
// group (single-person layouts apart from family layouts) by a score from 0 (the group's
// highest usage) to 100 (its lowest) and a deviation value around 50. A counted tenancy in
// memory gets its usage and score (m_nStatUsage, m_nStatScore) and its deviation value in
// the stored field m_nWaterScore, without the modified bit: the value travels with the
// tenancy's next save for another reason, as the water-saving documents read it there. The
// rows keep the values for the tenancies given back (Row::Stamp when one is read again).
//
// Degenerate groups get neutral values instead of a division by zero: every member of a group
// whose usages are all equal scores 100, and every member of a group whose scores are all
// equal has the deviation value 50.
#include <vector>

#include "platform/core/String.h"

class CBuilding;
class CBuildingStore;
class CCust;

class CWaterUsageStats {
public:
    enum Group { SINGLE = 0, FAMILY = 1, GROUPS = 2 };

    struct Figures {
        int nCount = 0;
        LONGLONG nTotal = 0;
        int nMinimum = 0; // of the monthly usage; 0 in an empty group
        int nMaximum = 0;
        int nAverage = 0; // rounded half up; 0 in an empty group
        double dMeanScore = 0;
        double dDeviation = 0; // standard deviation of the scores (population form)
    };

    struct Row {
        INT_PTR nBuilding; // index in the store
        INT_PTR nCust;     // index of the tenancy in its building
        int nGroup;
        int nUsage;
        int nScore;
        int nDeviation;
        BOOL bFixedCharge;
        // What the list shows of the tenancy, copied while the walk held it.
        CString strBuilding;
        CString strTenant;

        // Writes the row's usage, score and deviation value into its tenancy (unmodified).
        void Stamp(CCust& cust) const;
    };

    // Walks the store in its order, the tenancies in room order, and rates every tenancy that
    // counts (IsCounted and a monthly usage above 0). The tenancies given back after the
    // start are read through one walk and given back again once past; those held before
    // (an open building) keep held and get their statistics fields written. Nothing is
    // locked or saved.
    void Compute(CBuildingStore& store);
    // The same figures for bare usages, one per member, with their groups (for the tests and
    // for Compute): fills m_rows (indexes 0, i) and m_figures.
    void Rate(const std::vector<int>& usages, const std::vector<int>& groups);

    // Whether the tenancy is one the statistics look at, its usage aside: a metered water
    // item among the monthly items, a tenant, a confirmed contract, not a tenant who has left
    // (cancellation confirmed and the move-out contact is the tenant), and a building type of
    // housing.
    static BOOL IsCounted(const CCust& cust);
    // The usage of one month: a fixed-charge tenancy's usage spread over the months of its
    // reading period, a two-monthly reading halved, any other reading as it is. A broken
    // reading (the meter read below its previous value beyond a wrap) gives a value below 0.
    static int MonthlyUsage(const CCust& cust);
    // The months a fixed-charge tenancy's reading covers: from the previous reading's month to
    // this reading's month (1 within one month). Without a usable previous reading date the
    // half year the fixed charge is trued up over; always at least 1.
    static int ReadingMonths(const CCust& cust);
    // SINGLE when the layout type (widths folded) holds "1", "ワン" or "ﾜﾝ", else FAMILY.
    static int GroupOfLayout(CString strLayoutType);

    Figures m_figures[GROUPS];
    std::vector<Row> m_rows; // in store order
};

// TRUE when lpszPart occurs in lpszText at a character boundary (CP932: the trail byte of a
// double-byte character never starts a match).
BOOL ContainsText(LPCSTR lpszText, LPCSTR lpszPart);
