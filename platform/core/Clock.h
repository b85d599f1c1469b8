#pragma once
// The program's one clock. CTime::GetCurrentTime, the date type's "today" and every call
// that the program makes for the current time read it. By default it is the system clock;
// TAVELIN_NOW ("2025-06-16 10:00:00", local time, or "2025-06-16") starts a whole run at
// that instant and lets time flow from there; tests freeze it.
#include "platform/core/Types.h"

// Seconds since 1970 (UTC), as time() would give them.
__time64_t _time64(__time64_t* pTime);

namespace Clock {
// Stops the clock at the given instant until Release (tests).
void Freeze(__time64_t t);
// Lets the clock run again from the given instant.
void StartAt(__time64_t t);
// Back to the system clock (and TAVELIN_NOW, if set).
void Release();
// Parses "YYYY-MM-DD[ T]HH:MM[:SS]" or "YYYY-MM-DD" (years 1970-3000) as local time;
// FALSE when malformed or not a real date.
BOOL ParseLocal(const char* text, __time64_t* pTime);
} // namespace Clock

// Milliseconds since an arbitrary start, from the monotonic clock (wraps like Windows').
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD dwMilliseconds);
