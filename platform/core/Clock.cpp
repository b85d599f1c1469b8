#include "platform/core/Clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

struct ClockState {
    bool frozen = false;
    bool offset = false;
    __time64_t base = 0;          // the instant the clock was set to
    __time64_t systemAtBase = 0;  // the system time when it was set
    bool envRead = false;
};

ClockState& State()
{
    static ClockState state;
    return state;
}

__time64_t SystemNow() { return static_cast<__time64_t>(::time(nullptr)); }

void ReadEnvironment(ClockState& s)
{
    if (s.envRead)
        return;
    s.envRead = true;
    const char* env = getenv("TAVELIN_NOW");
    __time64_t t;
    if (env && *env && Clock::ParseLocal(env, &t)) {
        s.offset = true;
        s.base = t;
        s.systemAtBase = SystemNow();
    }
}

} // namespace

__time64_t _time64(__time64_t* pTime)
{
    ClockState& s = State();
    ReadEnvironment(s);
    __time64_t now;
    if (s.frozen)
        now = s.base;
    else if (s.offset)
        now = s.base + (SystemNow() - s.systemAtBase);
    else
        now = SystemNow();
    if (pTime)
        *pTime = now;
    return now;
}

namespace Clock {

void Freeze(__time64_t t)
{
    ClockState& s = State();
    s.envRead = true;
    s.frozen = true;
    s.base = t;
}

void StartAt(__time64_t t)
{
    ClockState& s = State();
    s.envRead = true;
    s.frozen = false;
    s.offset = true;
    s.base = t;
    s.systemAtBase = SystemNow();
}

void Release()
{
    State() = ClockState();
}

BOOL ParseLocal(const char* text, __time64_t* pTime)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    char sep = 0;
    int n = sscanf(text, "%d-%d-%d%c%d:%d:%d", &y, &mo, &d, &sep, &h, &mi, &sec);
    if (n != 3 && n < 6)
        return FALSE;
    if (n >= 4 && sep != ' ' && sep != 'T')
        return FALSE;
    if (y < 1970 || y > 3000 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 ||
        mi < 0 || mi > 59 || sec < 0 || sec > 60)
        return FALSE;
    struct tm tm = {};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = sec;
    tm.tm_isdst = -1;
    time_t t = mktime(&tm);
    if (t == static_cast<time_t>(-1))
        return FALSE;
    *pTime = static_cast<__time64_t>(t);
    return TRUE;
}

} // namespace Clock

ULONGLONG GetTickCount64()
{
    using namespace std::chrono;
    return static_cast<ULONGLONG>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

void Sleep(DWORD dwMilliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
