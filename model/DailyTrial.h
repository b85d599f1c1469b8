#pragma once
// The daily update on a cached copy of a tenancy, run only to find out whether the record
// changes today and so needs its lock: while a trial is on for a tenancy, its update draws
// no bill number and writes no archive, it only flags the record modified. The run under
// the lock, on the record read again, then does that work once.
#include "platform/core/Types.h"

class CCust;

class CDailyTrial {
public:
    explicit CDailyTrial(const CCust& cust);
    ~CDailyTrial();
    CDailyTrial(const CDailyTrial&) = delete;
    CDailyTrial& operator=(const CDailyTrial&) = delete;

    static BOOL IsOn(const CCust& cust);

private:
    const CCust* m_pPrevious;
};
