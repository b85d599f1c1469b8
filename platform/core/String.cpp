#include "platform/core/String.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

bool IsLead(const std::string& s, size_t i) { return IsDBCSLeadByte(static_cast<BYTE>(s[i])); }

// Length in bytes of the character starting at i (a lead byte at the very end counts alone).
size_t CharLen(const std::string& s, size_t i)
{
    return (IsLead(s, i) && i + 1 < s.size()) ? 2 : 1;
}

bool InSet(LPCSTR set, const std::string& s, size_t i, size_t len)
{
    if (!set)
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(set);
    while (*p) {
        size_t n = (IsDBCSLeadByte(*p) && p[1]) ? 2 : 1;
        if (n == len && memcmp(p, s.data() + i, n) == 0)
            return true;
        p += n;
    }
    return false;
}

} // namespace

int CharStartOf(LPCSTR psz, int nIndex)
{
    int i = 0, start = 0;
    while (psz[i] && i <= nIndex) {
        start = i;
        i += (IsDBCSLeadByte(static_cast<BYTE>(psz[i])) && psz[i + 1]) ? 2 : 1;
    }
    return start;
}

LPSTR CString::GetBuffer(int nMinLength)
{
    if (nMinLength > GetLength())
        m_s.resize(static_cast<size_t>(nMinLength));
    return &m_s[0];
}

LPSTR CString::GetBufferSetLength(int nLength)
{
    m_s.resize(static_cast<size_t>(std::max(nLength, 0)));
    return &m_s[0];
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = static_cast<int>(strlen(m_s.c_str()));
    m_s.resize(std::min(static_cast<size_t>(nNewLength), m_s.size()));
}

CString CString::Left(int nCount) const
{
    if (nCount <= 0)
        return CString();
    return CString(m_s.substr(0, static_cast<size_t>(nCount)));
}

CString CString::Right(int nCount) const
{
    if (nCount <= 0)
        return CString();
    size_t n = std::min(static_cast<size_t>(nCount), m_s.size());
    return CString(m_s.substr(m_s.size() - n));
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nCount <= 0 || nFirst >= GetLength())
        return CString();
    return CString(m_s.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::SpanIncluding(LPCSTR pszCharSet) const
{
    size_t i = 0;
    while (i < m_s.size()) {
        size_t n = CharLen(m_s, i);
        if (!InSet(pszCharSet, m_s, i, n))
            break;
        i += n;
    }
    return CString(m_s.substr(0, i));
}

CString CString::SpanExcluding(LPCSTR pszCharSet) const
{
    size_t i = 0;
    while (i < m_s.size()) {
        size_t n = CharLen(m_s, i);
        if (InSet(pszCharSet, m_s, i, n))
            break;
        i += n;
    }
    return CString(m_s.substr(0, i));
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i)) {
        if (static_cast<int>(i) >= nStart && m_s[i] == ch && CharLen(m_s, i) == 1)
            return static_cast<int>(i);
    }
    return -1;
}

int CString::Find(LPCSTR pszSub, int nStart) const
{
    if (!pszSub || nStart < 0 || nStart > GetLength())
        return -1;
    size_t subLen = strlen(pszSub);
    for (size_t i = 0; i <= m_s.size(); i += (i < m_s.size() ? CharLen(m_s, i) : 1)) {
        if (static_cast<int>(i) < nStart)
            continue;
        if (i + subLen > m_s.size())
            break;
        if (memcmp(m_s.data() + i, pszSub, subLen) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int CString::ReverseFind(char ch) const
{
    int found = -1;
    for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i)) {
        if (m_s[i] == ch && CharLen(m_s, i) == 1)
            found = static_cast<int>(i);
    }
    return found;
}

int CString::FindOneOf(LPCSTR pszCharSet) const
{
    for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i)) {
        if (InSet(pszCharSet, m_s, i, CharLen(m_s, i)))
            return static_cast<int>(i);
    }
    return -1;
}

int CString::Replace(char chOld, char chNew)
{
    int count = 0;
    for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i)) {
        if (m_s[i] == chOld && CharLen(m_s, i) == 1) {
            m_s[i] = chNew;
            ++count;
        }
    }
    return count;
}

int CString::Replace(LPCSTR pszOld, LPCSTR pszNew)
{
    if (!pszOld || !*pszOld)
        return 0;
    std::string newText = pszNew ? pszNew : "";
    size_t oldLen = strlen(pszOld);
    std::string out;
    int count = 0;
    size_t i = 0;
    while (i < m_s.size()) {
        if (i + oldLen <= m_s.size() && memcmp(m_s.data() + i, pszOld, oldLen) == 0) {
            out += newText;
            i += oldLen;
            ++count;
        } else {
            size_t n = CharLen(m_s, i);
            out.append(m_s, i, n);
            i += n;
        }
    }
    if (count)
        m_s.swap(out);
    return count;
}

int CString::Remove(char ch)
{
    std::string out;
    int count = 0;
    for (size_t i = 0; i < m_s.size();) {
        size_t n = CharLen(m_s, i);
        if (n == 1 && m_s[i] == ch)
            ++count;
        else
            out.append(m_s, i, n);
        i += n;
    }
    m_s.swap(out);
    return count;
}

int CString::Insert(int nIndex, char ch)
{
    nIndex = std::clamp(nIndex, 0, GetLength());
    m_s.insert(static_cast<size_t>(nIndex), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCSTR psz)
{
    nIndex = std::clamp(nIndex, 0, GetLength());
    if (psz)
        m_s.insert(static_cast<size_t>(nIndex), psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0)
        nIndex = 0;
    if (nCount > 0 && nIndex < GetLength())
        m_s.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
    return GetLength();
}

CString& CString::TrimLeft() { return TrimLeft(" \t\r\n\v\f"); }
CString& CString::TrimRight() { return TrimRight(" \t\r\n\v\f"); }

CString& CString::TrimLeft(char chTarget)
{
    char set[2] = {chTarget, 0};
    return TrimLeft(set);
}

CString& CString::TrimRight(char chTarget)
{
    char set[2] = {chTarget, 0};
    return TrimRight(set);
}

CString& CString::TrimLeft(LPCSTR pszTargets)
{
    size_t i = 0;
    while (i < m_s.size() && InSet(pszTargets, m_s, i, CharLen(m_s, i)))
        i += CharLen(m_s, i);
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimRight(LPCSTR pszTargets)
{
    // Walk forward so that a trail byte is never taken for a character of its own.
    size_t keep = 0;
    for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i)) {
        if (!InSet(pszTargets, m_s, i, CharLen(m_s, i)))
            keep = i + CharLen(m_s, i);
    }
    m_s.resize(keep);
    return *this;
}

CString& CString::MakeUpper()
{
    for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i)) {
        if (m_s[i] >= 'a' && m_s[i] <= 'z')
            m_s[i] = static_cast<char>(m_s[i] - 'a' + 'A');
    }
    return *this;
}

CString& CString::MakeLower()
{
    for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i)) {
        if (m_s[i] >= 'A' && m_s[i] <= 'Z')
            m_s[i] = static_cast<char>(m_s[i] - 'A' + 'a');
    }
    return *this;
}

CString& CString::MakeReverse()
{
    std::string out;
    out.reserve(m_s.size());
    for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i))
        out.insert(0, m_s, i, CharLen(m_s, i));
    m_s.swap(out);
    return *this;
}

int CString::Compare(LPCSTR psz) const
{
    return _mbscmp(reinterpret_cast<const unsigned char*>(m_s.c_str()),
                   reinterpret_cast<const unsigned char*>(psz ? psz : ""));
}

int CString::CompareNoCase(LPCSTR psz) const
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(m_s.c_str()),
                    reinterpret_cast<const unsigned char*>(psz ? psz : ""));
}

CString CString::Tokenize(LPCSTR pszTokens, int& iStart) const
{
    if (iStart < 0 || iStart >= GetLength()) {
        iStart = -1;
        return CString();
    }
    size_t i = static_cast<size_t>(iStart);
    while (i < m_s.size() && InSet(pszTokens, m_s, i, CharLen(m_s, i)))
        i += CharLen(m_s, i);
    if (i >= m_s.size()) {
        iStart = -1;
        return CString();
    }
    size_t begin = i;
    while (i < m_s.size() && !InSet(pszTokens, m_s, i, CharLen(m_s, i)))
        i += CharLen(m_s, i);
    iStart = static_cast<int>(i < m_s.size() ? i + CharLen(m_s, i) : i);
    return CString(m_s.substr(begin, i - begin));
}

void CString::Format(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormat(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(LPCSTR pszFormat, va_list args)
{
    m_s.clear();
    AppendFormatV(pszFormat, args);
}

// printf with the Windows sizes: plain and 'l' integers are 32-bit, "I64" and "ll" are
// 64-bit, 'h' is 16-bit. Each conversion is handed to snprintf with a length modifier that
// matches the type actually taken from the argument list.
void CString::AppendFormatV(LPCSTR pszFormat, va_list args)
{
    if (!pszFormat)
        return;
    const char* p = pszFormat;
    std::string out;
    char buf[512];
    while (*p) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const char* specStart = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        std::string flags;
        while (*p && strchr("-+ #0", *p))
            flags += *p++;
        std::string width;
        if (*p == '*') {
            width = std::to_string(va_arg(args, int));
            ++p;
        } else {
            while (*p >= '0' && *p <= '9')
                width += *p++;
        }
        std::string precision;
        bool hasPrecision = false;
        if (*p == '.') {
            hasPrecision = true;
            ++p;
            if (*p == '*') {
                precision = std::to_string(va_arg(args, int));
                ++p;
            } else {
                while (*p >= '0' && *p <= '9')
                    precision += *p++;
            }
        }
        enum { kInt, kShort, kInt64, kSize } size = kInt;
        if (*p == 'h') {
            size = kShort;
            ++p;
        } else if (*p == 'l') {
            ++p;
            if (*p == 'l') {
                size = kInt64;
                ++p;
            }
        } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            size = kInt64;
            p += 3;
        } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
            p += 3;
        } else if (*p == 'I' || *p == 'z') {
            size = kSize;
            ++p;
        } else if (*p == 'L') {
            ++p;
        }
        char conv = *p;
        if (!conv) {
            out.append(specStart);
            break;
        }
        ++p;
        std::string spec = "%" + flags + width + (hasPrecision ? "." + precision : "");
        int n = 0;
        switch (conv) {
        case 'd':
        case 'i': {
            long long v;
            if (size == kInt64)
                v = va_arg(args, long long);
            else if (size == kSize)
                v = static_cast<long long>(va_arg(args, ptrdiff_t));
            else if (size == kShort)
                v = static_cast<short>(va_arg(args, int));
            else
                v = va_arg(args, int);
            n = snprintf(buf, sizeof buf, (spec + "lld").c_str(), v);
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            unsigned long long v;
            if (size == kInt64)
                v = va_arg(args, unsigned long long);
            else if (size == kSize)
                v = va_arg(args, size_t);
            else if (size == kShort)
                v = static_cast<unsigned short>(va_arg(args, unsigned int));
            else
                v = va_arg(args, unsigned int);
            n = snprintf(buf, sizeof buf, (spec + "ll" + conv).c_str(), v);
            break;
        }
        case 'c':
        case 'C': {
            char c = static_cast<char>(va_arg(args, int));
            n = snprintf(buf, sizeof buf, (spec + "c").c_str(), c);
            break;
        }
        case 's':
        case 'S': {
            const char* s = va_arg(args, const char*);
            if (!s)
                s = "(null)";
            // Strings may be longer than the scratch buffer: format them straight in.
            int len = snprintf(nullptr, 0, (spec + "s").c_str(), s);
            if (len > 0) {
                std::string tmp(static_cast<size_t>(len) + 1, '\0');
                snprintf(&tmp[0], tmp.size(), (spec + "s").c_str(), s);
                tmp.resize(static_cast<size_t>(len));
                out += tmp;
            }
            continue;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            double v = va_arg(args, double);
            n = snprintf(buf, sizeof buf, (spec + conv).c_str(), v);
            break;
        }
        case 'p': {
            void* v = va_arg(args, void*);
            n = snprintf(buf, sizeof buf, "%08llX",
                         static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(v)));
            break;
        }
        case 'n':
            // Writing through a format is never wanted; the argument is skipped.
            (void)va_arg(args, int*);
            continue;
        default:
            out.append(specStart, p);
            continue;
        }
        if (n > 0)
            out.append(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
    }
    m_s += out;
}

// ---- C runtime multibyte helpers ----

const unsigned char* _mbsinc(const unsigned char* p)
{
    return (IsDBCSLeadByte(*p) && p[1]) ? p + 2 : p + 1;
}

int _ismbblead(unsigned int c) { return IsDBCSLeadByte(static_cast<BYTE>(c)); }

const unsigned char* _mbsstr(const unsigned char* str, const unsigned char* sub)
{
    size_t n = strlen(reinterpret_cast<const char*>(sub));
    for (const unsigned char* p = str;; p = _mbsinc(p)) {
        if (strncmp(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(sub), n) == 0)
            return p;
        if (!*p)
            return nullptr;
    }
}

const unsigned char* _mbschr(const unsigned char* str, unsigned int c)
{
    for (const unsigned char* p = str;; p = _mbsinc(p)) {
        bool dbcs = IsDBCSLeadByte(*p) && p[1];
        unsigned int ch = dbcs ? (static_cast<unsigned>(p[0]) << 8 | p[1]) : *p;
        if (ch == c)
            return p;
        if (!*p)
            return nullptr;
    }
}

const unsigned char* _mbsrchr(const unsigned char* str, unsigned int c)
{
    const unsigned char* found = nullptr;
    for (const unsigned char* p = str;; p = _mbsinc(p)) {
        bool dbcs = IsDBCSLeadByte(*p) && p[1];
        unsigned int ch = dbcs ? (static_cast<unsigned>(p[0]) << 8 | p[1]) : *p;
        if (ch == c)
            found = p;
        if (!*p)
            return found;
    }
}

int _mbscmp(const unsigned char* a, const unsigned char* b)
{
    int r = strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int _mbsncmp(const unsigned char* a, const unsigned char* b, size_t count)
{
    // count is in characters
    for (size_t i = 0; i < count; ++i) {
        size_t na = (IsDBCSLeadByte(*a) && a[1]) ? 2 : 1;
        size_t nb = (IsDBCSLeadByte(*b) && b[1]) ? 2 : 1;
        unsigned ca = na == 2 ? (static_cast<unsigned>(a[0]) << 8 | a[1]) : a[0];
        unsigned cb = nb == 2 ? (static_cast<unsigned>(b[0]) << 8 | b[1]) : b[0];
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
        a += na;
        b += nb;
    }
    return 0;
}

int _mbsicmp(const unsigned char* a, const unsigned char* b)
{
    for (;;) {
        bool da = IsDBCSLeadByte(*a) && a[1];
        bool db = IsDBCSLeadByte(*b) && b[1];
        unsigned ca = da ? (static_cast<unsigned>(a[0]) << 8 | a[1]) : a[0];
        unsigned cb = db ? (static_cast<unsigned>(b[0]) << 8 | b[1]) : b[0];
        if (!da && ca >= 'A' && ca <= 'Z')
            ca += 'a' - 'A';
        if (!db && cb >= 'A' && cb <= 'Z')
            cb += 'a' - 'A';
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
        a += da ? 2 : 1;
        b += db ? 2 : 1;
    }
}

size_t _mbslen(const unsigned char* str)
{
    size_t n = 0;
    for (const unsigned char* p = str; *p; p = _mbsinc(p))
        ++n;
    return n;
}

int _stricmp(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        int ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z')
            cb += 'a' - 'A';
        if (ca != cb || !ca)
            return ca - cb;
    }
}

int _strnicmp(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        int ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z')
            ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z')
            cb += 'a' - 'A';
        if (ca != cb || !ca)
            return ca - cb;
    }
    return 0;
}

char* _strupr(char* s)
{
    for (char* p = s; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    return s;
}

char* _strlwr(char* s)
{
    for (char* p = s; *p; ++p)
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<char>(*p - 'A' + 'a');
    return s;
}
