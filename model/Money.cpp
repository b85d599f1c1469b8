/*
 * Turns computed values into whole yen and converts amounts to and from text. The tax and rounding
 * functions read the application settings at each call, so the same input can give another result
 * after a settings change. Their double results pass through ToInt, which saturates at the int
 * limits. FormatYen builds on FormatMoney's text.
 */
#include "model/Money.h"

#include <climits>
#include <cmath>

#include "model/Agency.h"
#include "model/Env.h"
#include "model/WidthFold.h"

namespace {

// Truncation toward zero, held within int so that an absurd input cannot overflow.
int ToInt(double x) {
    // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return INT_MAX;
    if (x <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(x);
}

bool IsWorkbookOutput() {
    return GetAppOutputKind() == docOutputXlsx;
}

} // namespace

double RoundHalfAway(double x) {
    // floor(x + 0.5) alone would take -2.5 to -2; working on the absolute value gives -3, the
    // mirror of 2.5 to 3.
    if (x > 0)
        return std::floor(x + 0.5);
    return -std::floor(std::fabs(x) + 0.5);
}

int CalcConsumptionTax(int nAmount) {
    const CEnv& env = GetAppEnv();
    // The product is formed in double, so a large amount cannot overflow int: 1255 at rate 10
    // gives 125.5, which becomes 126 with the half-rounding option and 125 without it.
    double t = static_cast<double>(static_cast<UINT>(env.m_nTaxRate)) * nAmount / 100;
    if (env.m_dwOptions2 & ENV2_TAX_ROUND_HALF)
        return ToInt(RoundHalfAway(t));
    return ToInt(t);
}

int RoundAmount(double x) {
    switch (GetAppEnv().m_dwOptions & ENV_ROUNDING_MASK) {
    case 0x100000:
        // Scaled back before the cut to int, so a huge amount saturates instead of overflowing.
        return ToInt(RoundHalfAway(x / 10) * 10);
    case 0x300000:
        return ToInt(std::ceil(x));
    case 0x400000:
        // Rounds to whole yen first, then the integer division drops the last digit: 1239.6
        // becomes 1240, but 1239.4 becomes 1239 and then 1230.
        return ToInt(RoundHalfAway(x)) / 10 * 10;
    case 0x500000:
        return ToInt(RoundHalfAway(x)) / 100 * 100;
    default:
        return ToInt(std::floor(x));
    }
}

int RoundYen(double x) {
    // Same setting as in RoundAmount, yet 0x100000 rounds to one yen here, not ten, and 0x400000
    // and 0x500000 take the default cut.
    switch (GetAppEnv().m_dwOptions & ENV_ROUNDING_MASK) {
    case 0x100000:
        return ToInt(RoundHalfAway(x));
    case 0x300000:
        return ToInt(std::ceil(x));
    default:
        return ToInt(std::floor(x));
    }
}

double CalcMeterUsage(double dCurrent, double dPrevious) {
    double d = dCurrent - dPrevious;
    if (d >= 0)
        return d;
    // The top is the smallest power of ten from 100 up that exceeds the previous reading: from
    // 9998 to 5 the difference is -9993, the top 10000 and the usage 7. For a previous reading of
    // 10000000 or more no top fits and the negative difference is returned.
    for (double top = 100; top <= 10000000; top *= 10)
        if (top > dPrevious)
            return top + d;
    return d;
}

LPCSTR FormatMoney(LONGLONG nValue) {
    static CString s_strText;
    if (IsWorkbookOutput()) {
        // The whole amount: a cell must never show only the low 32 bits of a large sum.
        s_strText.Format("%I64d", nValue);
        return s_strText;
    }
    // Written from the last digit back, without a formatter: tables print thousands of these.
    // Commas go between the groups up to the trillions; above them the digits run on.
    char buf[32];
    char* p = buf + sizeof buf;
    // Negated as unsigned, since the lowest LONGLONG has no positive counterpart.
    ULONGLONG v = nValue < 0 ? 0 - static_cast<ULONGLONG>(nValue) : static_cast<ULONGLONG>(nValue);
    int nDigits = 0, nCommas = 0;
    do {
        if (nDigits == 3 && nCommas < 4) {
            *--p = ',';
            nDigits = 0;
            ++nCommas;
        }
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
        ++nDigits;
    } while (v != 0);
    if (nValue < 0)
        *--p = '-';
    s_strText = CString(p, static_cast<int>(buf + sizeof buf - p));
    return s_strText;
}

LPCSTR FormatYen(LONGLONG nValue) {
    static CString s_strText;
    s_strText = FormatMoney(nValue);
    if (!IsWorkbookOutput())
        s_strText += "円";
    return s_strText;
}

LPCSTR FormatIntOrEmpty(int n, BOOL bShowZero) {
    static CString s_strText;
    if (n == 0 && !bShowZero)
        return "";
    s_strText.Format("%d", n);
    return s_strText;
}

LPCSTR FormatDecimal4(double x) {
    static CString s_strText;
    int i = ToInt(x);
    // The four decimals as an integer: 3.0625 gives 625, padded below to "0625" so that the zero
    // after the point is kept.
    int f = x >= 0 ? ToInt(x * 10000 - i * 10000.0) : ToInt((i - x) * 10000);
    // "%d" would lose the sign of a value between -1 and 0.
    if (i == 0 && x < 0)
        s_strText = "-0";
    else
        s_strText.Format("%d", i);
    if (f == 0)
        return s_strText;
    CString strDigits;
    strDigits.Format("%04d", f);
    strDigits.TrimRight('0');
    s_strText += "." + strDigits;
    return s_strText;
}

LPCSTR FormatDouble(double x) {
    static CString s_strText;
    s_strText.Format("%f", x);
    if (s_strText.Find('.') >= 0) {
        s_strText.TrimRight('0');
        s_strText.TrimRight('.');
    }
    return s_strText;
}

int ParseAmountText(CString strText) {
    ToHalfWidthAlnum(strText);
    int i = strText.GetAt(0) == '\\' ? 1 : 0;
    bool bNegative = false;
    // Wraps past 32 bits as the amount fields always have, without overflowing.
    UINT nAmount = 0;
    for (; i < strText.GetLength(); ++i) {
        char ch = strText.GetAt(i);
        if (ch == '-')
            bNegative = !bNegative;
        else if (ch == '.')
            break;
        else if (ch >= '0' && ch <= '9')
            nAmount = nAmount * 10 + static_cast<UINT>(ch - '0');
    }
    int n = static_cast<int>(nAmount);
    return bNegative ? static_cast<int>(0u - nAmount) : n;
}

double ParseNumberText(LPCSTR lpszText) {
    double v = 0, q = 0;
    bool bNegative = false;
    for (const char* p = lpszText; p && *p; ++p) {
        if (*p == '-')
            bNegative = !bNegative;
        else if (*p == '.')
            q = 10;
        else if (*p >= '0' && *p <= '9') {
            int d = *p - '0';
            // q is 0 until the point is met, then the divisor of the next decimal: for "12.34" v
            // goes 12, 12.3, 12.34.
            if (q == 0)
                v = v * 10 + d;
            else {
                v = v + d / q;
                q = q * 10;
            }
        }
    }
    return bNegative ? -v : v;
}
