/*
 * Answers every request for the current time from one shared state, which is frozen at an instant,
 * running on from a chosen instant, or plain system time. _time64 picks the mode on each call,
 * after giving TAVELIN_NOW its one chance to set a start. Freeze and StartAt override that
 * variable, and Release clears the state so that it is looked at again. The tick counts and Sleep
 * stand apart: a frozen clock does not hold them up.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "platform/core/Codepage.h"

namespace {

// frozen is tested before offset, so base alone counts while both are set; systemAtBase matters
// only to a running clock.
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
    // Set before the value is parsed, so an unreadable one is reported once and not at each call.
    s.envRead = true;
    const char* env = getenv("TAVELIN_NOW");
    __time64_t t;
    if (!env || !*env)
        return;
    if (Clock::ParseLocal(env, &t)) {
        s.offset = true;
        s.base = t;
        s.systemAtBase = SystemNow();
        return;
    }
    // Said once on the terminal that started the run; the run goes on with the real time.
    std::string before = CStringToUtf8(CString("TAVELIN_NOW の値「"));
    std::string after = CStringToUtf8(CString(
        "」は日時として読めません。YYYY-MM-DD または YYYY-MM-DD HH:MM[:SS] で指定してください。"
        "システムの時計で動きます。"));
    fprintf(stderr, "%s%s%s\n", before.c_str(), env, after.c_str());
}

} // namespace

__time64_t _time64(__time64_t* pTime)
{
    ClockState& s = State();
    ReadEnvironment(s);
    __time64_t now;
    // With base 10:00:00 set when the system showed 15:00:00, a call at 15:00:07 yields 10:00:07.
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
    // Without this the next _time64 could still read TAVELIN_NOW and overwrite base.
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
    if (!text || !pTime)
        return FALSE;
    // Fixed positions of digits only: sscanf would also take signs, blanks and trailing text.
    static const char kPattern[] = "0000-00-00T00:00:00";
    size_t len = strlen(text);
    // The lengths of a date, a date with minutes, and a date with seconds.
    if (len != 10 && len != 16 && len != 19)
        return FALSE;
    for (size_t i = 0; i < len; ++i) {
        char want = kPattern[i];
        char c = text[i];
        bool ok = want == '0' ? (c >= '0' && c <= '9') : want == 'T' ? (c == 'T' || c == ' ')
                                                                     : c == want;
        if (!ok)
            return FALSE;
    }
    // Stops at the end of the text, so the time fields of a bare date come out as 0, which is
    // midnight.
    auto number = [&](size_t at, size_t width) {
        int v = 0;
        for (size_t i = at; i < at + width && i < len; ++i)
            v = v * 10 + (text[i] - '0');
        return v;
    };
    int fields[6] = {number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2),
                     number(17, 2)};
    int y = fields[0], mo = fields[1], d = fields[2], h = fields[3], mi = fields[4], sec = fields[5];
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month is checked before it indexes kDays. February is listed with 29 days, so the leap
    // test is separate: 2000-02-29 passes, 2100-02-29 fails.
    if (y < 1970 || y > 3000 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] ||
        (mo == 2 && d == 29 && !leap) || h > 23 || mi > 59 || sec > 59)
        return FALSE;
    struct tm tm = {};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = sec;
    // Leaves it to mktime to find out whether daylight saving time applies.
    tm.tm_isdst = -1;
    time_t t = mktime(&tm);
    // -1 is mktime's error but also the second before the epoch, which east of Greenwich falls on
    // 1 January 1970 (08:59:59 at UTC+9), so that date is let through.
    if (t == static_cast<time_t>(-1) && !(tm.tm_year == 70 && tm.tm_mon == 0 && tm.tm_mday == 1))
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

// Keeps the low 32 bits, which start again at 0 after about 49.7 days; unsigned subtraction of two
// ticks still gives the right span across that point.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

void Sleep(DWORD dwMilliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
