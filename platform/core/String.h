#pragma once
// CString holds code page 932 bytes, exactly like the ANSI string of the framework the
// program was designed against: lengths, indexes and limits count bytes. Searching never
// matches inside a double-byte character (0x5C '\\' is a valid trail byte of CP932).
// Left/Mid/Right/Insert/Delete work on bytes, as fixed-width records need.
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/Types.h"

// CP932 lead byte: 0x81-0x9F or 0xE0-0xFC.
inline BOOL IsDBCSLeadByte(BYTE c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The bytes of a CString in one pointer's room. A record holds scores of text fields: most
// are empty and many of the rest are a word or a number of a few bytes (a title, a line
// name, a room number). So an empty text costs no allocation, a text of up to six bytes
// lies in the pointer's own room with its terminator (the low byte then is odd, which a
// block address never is), and a longer one gets a block with the length, the capacity,
// then the bytes and their terminator. The interface is the part of std::string that
// CString uses; like std::string's, the bytes of a short text move with the object.
class CStringText {
public:
    CStringText() = default;
    CStringText(const char* p, size_t n) { assign(p, n); }
    CStringText(const CStringText& o) { assign(o.data(), o.size()); }
    CStringText(CStringText&& o) noexcept
    {
        memcpy(m_raw, o.m_raw, sizeof m_raw);
        memset(o.m_raw, 0, sizeof o.m_raw);
    }
    ~CStringText();
    CStringText& operator=(const CStringText& o)
    {
        if (this != &o)
            assign(o.data(), o.size());
        return *this;
    }
    CStringText& operator=(CStringText&& o) noexcept
    {
        if (this != &o) {
            clear();
            swap(o);
        }
        return *this;
    }

    size_t size() const
    {
        if (IsInline())
            return static_cast<BYTE>(m_raw[0]) >> 1;
        char* p = Block();
        return p ? Head(p)->nLength : 0;
    }
    bool empty() const { return size() == 0; }
    const char* c_str() const
    {
        if (IsInline())
            return m_raw + 1;
        char* p = Block();
        return p ? p + sizeof(Header) : "";
    }
    const char* data() const { return c_str(); }
    // Writable bytes; room is made when there is none yet.
    char* mutable_data();
    char& operator[](size_t i) { return Bytes()[i]; }
    char operator[](size_t i) const { return c_str()[i]; }
    operator std::string_view() const { return std::string_view(c_str(), size()); }

    // p may point into this text.
    void assign(const char* p, size_t n);
    void assign(size_t n, char ch);
    void append(const char* p, size_t n);
    void resize(size_t n);
    void clear() noexcept;
    void shrink_to_fit();
    void swap(CStringText& o) noexcept
    {
        char t[sizeof m_raw];
        memcpy(t, m_raw, sizeof t);
        memcpy(m_raw, o.m_raw, sizeof t);
        memcpy(o.m_raw, t, sizeof t);
    }

private:
    struct Header {
        uint32_t nLength;
        uint32_t nCapacity;
    };
    enum : size_t { kInline = 6 }; // bytes held in place; the terminator takes the last one
    bool IsInline() const { return (m_raw[0] & 1) != 0; }
    // A block's address has its three low bits clear (blocks are aligned to 8 at least);
    // the second marks a block of the small texts' pool, so that freeing a text need not
    // look into its block, cold by then, to know where it goes.
    enum : uintptr_t { kSmallBlockTag = 2, kTagBits = 7 };
    uintptr_t Word() const
    {
        uintptr_t w;
        memcpy(&w, m_raw, sizeof w);
        return w;
    }
    char* Block() const { return reinterpret_cast<char*>(Word() & ~uintptr_t(kTagBits)); }
    void SetBlock(char* p, bool bSmall)
    {
        uintptr_t w = reinterpret_cast<uintptr_t>(p) | (bSmall ? uintptr_t(kSmallBlockTag) : 0);
        memcpy(m_raw, &w, sizeof w);
    }
    // Frees the block of a text not held in place (none is fine).
    void FreeOwnBlock() noexcept;
    static Header* Head(char* p) { return reinterpret_cast<Header*>(p); }
    size_t Capacity() const;
    char* Bytes() { return IsInline() ? m_raw + 1 : Block() + sizeof(Header); }
    // Sets the length of a text that has room (inline or a block) and writes the terminator.
    void SetLength(size_t n);
    // The text of n bytes held in place (n <= kInline); any block is freed after the copy,
    // as p may lie in it.
    void MakeInline(const char* p, size_t n);
    // A block with room for nCapacity bytes and the terminator, keeping the first nKeep
    // bytes.
    void Reallocate(size_t nCapacity, size_t nKeep);

    alignas(char*) char m_raw[sizeof(char*)] = {};
};

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCSTR psz) : m_s(psz, psz ? strlen(psz) : 0) {}
    CString(LPCSTR pch, int nLength) : m_s(pch, pch && nLength > 0 ? nLength : 0) {}
    CString(char ch, int nRepeat = 1) { m_s.assign(nRepeat > 0 ? nRepeat : 0, ch); }
    CString(const unsigned char* psz) : CString(reinterpret_cast<LPCSTR>(psz)) {}
    explicit CString(const std::string& s) : m_s(s.data(), s.size()) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCSTR psz) { m_s.assign(psz, psz ? strlen(psz) : 0); return *this; }
    CString& operator=(char ch) { m_s.assign(1, ch); return *this; }
    // The text becomes nLength bytes from pch, in place: no text is made aside first.
    void SetString(LPCSTR pch, int nLength) { m_s.assign(pch, pch && nLength > 0 ? nLength : 0); }

    CString& operator+=(const CString& s) { m_s.append(s.m_s.data(), s.m_s.size()); return *this; }
    CString& operator+=(LPCSTR psz) { if (psz) m_s.append(psz, strlen(psz)); return *this; }
    CString& operator+=(char ch) { m_s.append(&ch, 1); return *this; }

    int GetLength() const { return static_cast<int>(m_s.size()); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }

    // An index outside the text reads as the terminator and writes nothing: a slip such as
    // s[s.GetLength() - 1] on an empty text must not end the program.
    char GetAt(int i) const
    {
        return i >= 0 && i < GetLength() ? m_s[static_cast<size_t>(i)] : '\0';
    }
    void SetAt(int i, char ch)
    {
        if (i >= 0 && i < GetLength())
            m_s[static_cast<size_t>(i)] = ch;
    }
    char operator[](int i) const { return GetAt(i); }

    operator LPCSTR() const { return m_s.c_str(); }
    LPCSTR GetString() const { return m_s.c_str(); }
    std::string str() const { return std::string(m_s.data(), m_s.size()); }

    // The buffer holds at least nMinLength bytes plus a terminator; the length becomes
    // max(current, nMinLength) until ReleaseBuffer says how much is text.
    LPSTR GetBuffer(int nMinLength = 0);
    LPSTR GetBufferSetLength(int nLength);
    void ReleaseBuffer(int nNewLength = -1);
    void FreeExtra() { m_s.shrink_to_fit(); }

    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString SpanIncluding(LPCSTR pszCharSet) const;
    CString SpanExcluding(LPCSTR pszCharSet) const;

    int Find(char ch, int nStart = 0) const;
    int Find(LPCSTR pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR pszCharSet) const;

    int Replace(char chOld, char chNew);
    int Replace(LPCSTR pszOld, LPCSTR pszNew);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCSTR psz);
    int Delete(int nIndex, int nCount = 1);

    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(LPCSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(LPCSTR pszTargets);
    CString& Trim() { TrimRight(); return TrimLeft(); }
    CString& Trim(char ch) { TrimRight(ch); return TrimLeft(ch); }
    CString& Trim(LPCSTR psz) { TrimRight(psz); return TrimLeft(psz); }

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    int Compare(LPCSTR psz) const;
    int CompareNoCase(LPCSTR psz) const;
    int Collate(LPCSTR psz) const { return Compare(psz); }

    CString Tokenize(LPCSTR pszTokens, int& iStart) const;

    // printf with the Windows widths: %d %ld %u %x are 32-bit, %I64d and %lld 64-bit, %hd
    // 16-bit; %S, %ls and %lc take UTF-16 text. A CString argument is passed as its text, as
    // the framework's string allowed; other class objects are refused at compile time.
    template <class... Args> void Format(LPCSTR pszFormat, const Args&... args)
    {
        FormatCall(pszFormat, PassFormatArg(args)...);
    }
    template <class... Args> void AppendFormat(LPCSTR pszFormat, const Args&... args)
    {
        AppendFormatCall(pszFormat, PassFormatArg(args)...);
    }
    void FormatV(LPCSTR pszFormat, va_list args);
    void AppendFormatV(LPCSTR pszFormat, va_list args);

    friend CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, LPCSTR b) { CString r(a); r += b; return r; }
    friend CString operator+(LPCSTR a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
    friend CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

private:
    std::string_view View() const { return m_s; }
    static CString FromView(std::string_view v) { return CString(v.data(), static_cast<int>(v.size())); }
    template <class T> static auto PassFormatArg(const T& v)
    {
        static_assert(std::is_trivially_copyable_v<std::decay_t<T>>,
                      "pass text to Format as LPCSTR");
        return v;
    }
    static LPCSTR PassFormatArg(const CString& s) { return s.m_s.c_str(); }
    // The Windows long double is a double: %Lf reads one.
    static double PassFormatArg(long double v) { return static_cast<double>(v); }
    void FormatCall(LPCSTR pszFormat, ...);
    void AppendFormatCall(LPCSTR pszFormat, ...);

    // CP932 bytes; the byte after a lead byte is always its trail byte, whatever its value.
    CStringText m_s;
};

inline bool operator==(const CString& a, const CString& b)
{
    return a.GetLength() == b.GetLength() &&
           memcmp(a.GetString(), b.GetString(), static_cast<size_t>(a.GetLength())) == 0;
}
inline bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
inline bool operator!=(LPCSTR a, const CString& b) { return !(a == b); }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
inline bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
inline bool operator>(LPCSTR a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, LPCSTR b) { return a.Compare(b) <= 0; }
inline bool operator<=(LPCSTR a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, LPCSTR b) { return a.Compare(b) >= 0; }
inline bool operator>=(LPCSTR a, const CString& b) { return b.Compare(a) <= 0; }

// Multibyte helpers of the C runtime, CP932-aware. Comparisons order characters by their
// code (a double-byte character is lead * 256 + trail), so a half-width katakana sorts
// before every double-byte character.
const unsigned char* _mbsstr(const unsigned char* str, const unsigned char* sub);
const unsigned char* _mbschr(const unsigned char* str, unsigned int c);
const unsigned char* _mbsrchr(const unsigned char* str, unsigned int c);
int _mbscmp(const unsigned char* a, const unsigned char* b);
int _mbsicmp(const unsigned char* a, const unsigned char* b);
int _mbsncmp(const unsigned char* a, const unsigned char* b, size_t count);
size_t _mbslen(const unsigned char* str);
const unsigned char* _mbsinc(const unsigned char* p);
int _ismbblead(unsigned int c);
// Case folding touches ASCII letters only, never a trail byte (0x41-0x5A and 0x61-0x7A
// are trail bytes of CP932 too).
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t n);
char* _strupr(char* s);
char* _strlwr(char* s);

// Byte offset in psz that starts the character containing byte nIndex.
int CharStartOf(LPCSTR psz, int nIndex);
