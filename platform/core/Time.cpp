#include "platform/core/Time.h"

#include <clocale>
#include <cstring>
#include <ctime>
#include <locale.h>

#include "platform/core/Clock.h"

CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(nSecs + 60 * (nMins + 60 * (nHours + 24 * static_cast<__time64_t>(lDays))))
{
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    struct tm tm = {};
    tm.tm_year = nYear - 1900;
    tm.tm_mon = nMonth - 1;
    tm.tm_mday = nDay;
    tm.tm_hour = nHour;
    tm.tm_min = nMin;
    tm.tm_sec = nSec;
    tm.tm_isdst = nDST;
    // mktime gives -1 both for failure and for 08:59:59 on 1 January 1970 in Japan; either
    // way -1 is the value callers already treat as "no valid time".
    m_time = static_cast<__time64_t>(mktime(&tm));
}

CTime CTime::GetCurrentTime() { return CTime(_time64(nullptr)); }

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    if (!ptm)
        return nullptr;
    time_t t = static_cast<time_t>(m_time);
    if (!localtime_r(&t, ptm)) {
        memset(ptm, 0, sizeof(*ptm));
        return nullptr;
    }
    return ptm;
}

namespace {

// The broken-down local time, or all zeros when the value has none (the getters then
// give 0 rather than a made-up date).
struct tm LocalParts(__time64_t time)
{
    struct tm tm = {};
    time_t t = static_cast<time_t>(time);
    if (!localtime_r(&t, &tm)) {
        memset(&tm, 0, sizeof(tm));
        tm.tm_year = -1900;
        tm.tm_mon = -1;
        tm.tm_wday = -1;
    }
    return tm;
}

// Day and month names and the %c/%x/%X forms come from the C locale whatever locale the
// window toolkit switched the process to: mail headers need the English names, and the
// program's text is CP932, never the locale's encoding.
locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

bool IsConversionLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '%' || c == '+';
}

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

} // namespace

int CTime::GetYear() const { return LocalParts(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return LocalParts(m_time).tm_mon + 1; }
int CTime::GetDay() const { return LocalParts(m_time).tm_mday; }
int CTime::GetHour() const { return LocalParts(m_time).tm_hour; }
int CTime::GetMinute() const { return LocalParts(m_time).tm_min; }
int CTime::GetSecond() const { return LocalParts(m_time).tm_sec; }
int CTime::GetDayOfWeek() const { return LocalParts(m_time).tm_wday + 1; }

CString CTime::Format(LPCSTR pszFormat) const
{
    CString result;
    if (!pszFormat)
        return result;
    struct tm tm;
    if (!GetLocalTm(&tm))
        return result;

    std::string out;
    const char* p = pszFormat;
    while (*p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // Literal text is CP932 and copied byte for byte; a double-byte character is
        // taken whole so that its trail byte is never read as part of a conversion.
        if (IsLeadByte(c) && p[1]) {
            out.append(p, 2);
            p += 2;
            continue;
        }
        if (c != '%') {
            out += *p++;
            continue;
        }
        // One conversion at a time through strftime, with the glibc E/O modifiers kept.
        std::string spec = "%";
        const char* q = p + 1;
        if (*q == 'E' || *q == 'O') {
            if (IsConversionLetter(q[1]) && q[1] != '%') {
                spec += *q++;
            }
        }
        if (!IsConversionLetter(*q)) {
            // A lone or unknown "%" stays as written.
            out += '%';
            p += 1;
            continue;
        }
        spec += *q;
        char buf[128];
        size_t n = strftime_l(buf, sizeof(buf), spec.c_str(), &tm, CLocale());
        out.append(buf, n);
        p = q + 1;
    }
    result = out.c_str();
    return result;
}
