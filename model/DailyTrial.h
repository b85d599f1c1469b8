#pragma once
// The daily update on a cached copy of a tenancy, run only to find out whether the record
// changes today and so needs its lock: while a trial is on for a tenancy, its update draws
// no bill number and writes no archive, it only flags the record modified. The run under
// the lock, on the record read again, then does that work once. A trial that left no work,
// on a copy whose file is still as it was read, already is today's update: the lock then
// writes it as it stands, and the update runs once.
#include "platform/core/Types.h"

class CCust;

class CDailyTrial {
public:
    explicit CDailyTrial(const CCust& cust);
    ~CDailyTrial();
    CDailyTrial(const CDailyTrial&) = delete;
    CDailyTrial& operator=(const CDailyTrial&) = delete;

    // TRUE while the trial is on for the tenancy: the caller then leaves its work for the
    // run under the lock, and the trial remembers that it did.
    static BOOL IsOn(const CCust& cust);
    // Whether the update left work for the run under the lock; when it did not, the trial
    // did all an update of the same record does today.
    BOOL LeftWork() const { return m_bLeftWork; }

private:
    const CCust* m_pPrevious;
    CDailyTrial* m_pOuter;
    BOOL m_bLeftWork = FALSE;
};
