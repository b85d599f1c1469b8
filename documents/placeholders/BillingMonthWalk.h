#pragma once
// The walk over a building's tenancies that the billing ledgers of the coming month make:
// each tenancy taken with its edit lock (the busy prompt when another PC holds it), a
// contracted tenancy's missing monthly bill issued and saved, and the rooms that could not
// be taken named, so that the table can say it is incomplete.
#include <vector>

#include "model/Date.h"
#include "model/TenancyBatch.h"
#include "model/TenancyWalk.h"
#include "platform/core/String.h"

class CBillMonth;
class CBuilding;
class CCust;

// The month the ledgers bill: this month up to the 15th, the next one from the 16th.
CDate ComingBillingMonth(const CDate& today);

// Copies of the lines of every bill of the month into one bill, walking the bills from the
// newest: the newest bill's number, the oldest one's dates.
void MergeBillsOfMonth(const CCust& cust, const CDate& month, CBillMonth& merged);

class CBillingWalk {
public:
    // pReaper: where the tenancies read for the walk go back (a document run's), else they
    // are deleted here when the walk ends.
    CBillingWalk(CBuilding& building, const CDate& today, const CDate& month,
                 CTenancyReaper* pReaper = nullptr);
    // Writes what was issued, then gives back the tenancies read for the walk.
    ~CBillingWalk();
    CBillingWalk(const CBillingWalk&) = delete;
    CBillingWalk& operator=(const CBillingWalk&) = delete;

    // The tenancy of the room holding its bill of the month when it is under contract; NULL
    // for an empty slot, and for a tenancy that could not be taken (then named in LeftOut).
    // The record stays held until the walk ends.
    CCust* Take(int nRoom);
    // Writes the issued bills and tells the user once which rooms were left out.
    void Finish();
    const std::vector<CString>& LeftOut() const { return m_leftOut; }

private:
    CBuilding& m_building;
    CDate m_today;
    CDate m_month;
    CTenancyReaper* m_pReaper;
    // Reads the building's tenancies once, when they were out of memory, and gives them back
    // when the walk ends; it outlives the batch, whose locks must be let go first.
    CTenancyWalk m_reads;
    CTenancyBatch m_batch;
    std::vector<CString> m_leftOut;
};

// The line under a table that left rooms out; empty when none was.
CString IncompleteTableNote(const std::vector<CString>& leftOut);
