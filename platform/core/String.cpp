/*
 * Implements a byte string that understands double-byte characters, with Windows-style formatting
 * and the _mbs helpers. CStringText owns the storage, which is in one of three states: a short
 * text in place, a block from the pool or the heap, or no block at all, which is an empty text.
 * CString edits on top of it, often building a result aside and then assigning it. Searching,
 * trimming and case changes step from character start to character start, since a trail byte can
 * equal an ASCII character. CompareChars serves both the CString comparisons and the C-style ones.
 */
#include "platform/core/String.h"

#include "platform/core/Codepage.h"
#include "platform/core/FixedAlloc.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <cstdio>
#include <cstring>

namespace {

bool IsLead(std::string_view s, size_t i) { return IsDBCSLeadByte(static_cast<BYTE>(s[i])); }

// Length in bytes of the character starting at i (a lead byte at the very end counts alone).
size_t CharLen(std::string_view s, size_t i)
{
    return (IsLead(s, i) && i + 1 < s.size()) ? 2 : 1;
}

// The first character start at or after pos, found without walking from the beginning (a
// loop of Find calls over a long text stays linear): the bytes before pos that could be
// lead bytes pair up from the last byte that cannot, so pos is a trail byte exactly when
// their number is odd.
size_t BoundaryFrom(std::string_view s, size_t pos)
{
    // For the bytes 41 83 83 and pos 2 the run is one, as 83 can lead and 41 cannot; pos is
    // therefore a trail byte and 3 is returned. The test against the size keeps the result within
    // the text.
    size_t run = 0;
    while (run < pos && IsLead(s, pos - 1 - run))
        ++run;
    return (run % 2 && pos < s.size()) ? pos + 1 : pos;
}

// Compares whole characters, length and bytes, so a single-byte member of the set never matches
// half of a double-byte character. A null or empty set contains nothing.
bool InSet(LPCSTR set, std::string_view s, size_t i, size_t len)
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

// ---- CStringText ----

// The tag of a text held in place is the low bit of the pointer's low byte.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the in-place tag needs little endian");

namespace {

// Blocks of texts up to this many bytes (a bill number, a telephone number) come from one
// pool of 24-byte blocks, where the heap would take 32 for each.
const size_t kSmallCapacity = 15;

CFixedAlloc& SmallBlocks()
{
    // Never deleted, so texts with static lifetime can still return their blocks at exit. A block
    // is 8 bytes of header, 15 of text and the terminator.
    static CFixedAlloc* pAlloc = new CFixedAlloc(8 + kSmallCapacity + 1, true);
    return *pAlloc;
}

} // namespace

// Leaves m_raw as it was, still naming the freed block. Each caller except the destructor
// overwrites it straight away, and a new caller must do the same or the block is freed twice. The
// tag picks the allocator, as a pool block must not reach free.
void CStringText::FreeOwnBlock() noexcept
{
    // Most texts a load ends or replaces hold no block at all.
    char* p = Block();
    if (!p)
        return;
    if (Word() & kSmallBlockTag)
        SmallBlocks().Free(p);
    else
        free(p);
}

CStringText::~CStringText()
{
    if (!IsInline())
        FreeOwnBlock();
}

size_t CStringText::Capacity() const
{
    if (IsInline())
        return kInline;
    char* p = Block();
    return p ? Head(p)->nCapacity : 0;
}

// The text must be in place or have a block, with room for n bytes and the terminator. In place,
// the first byte holds the length above the tag bit: length 5 is stored as 11.
void CStringText::SetLength(size_t n)
{
    if (IsInline())
        m_raw[0] = static_cast<char>((n << 1) | 1);
    else
        Head(Block())->nLength = static_cast<uint32_t>(n);
    Bytes()[n] = '\0';
}

void CStringText::MakeInline(const char* p, size_t n)
{
    // The whole room is built aside (p may lie in it or in the block freed below) and
    // stored at once. A text this short is copied in two overlapping fixed-size pieces,
    // which costs less than a call of memcpy for a few bytes.
    char bytes[sizeof m_raw] = {};
    bytes[0] = static_cast<char>((n << 1) | 1);
    // For n = 5 the pieces cover bytes 0 to 3 and 1 to 4; for n = 4 they coincide. The terminator
    // comes from the zeroed array.
    if (n >= 4) {
        memcpy(bytes + 1, p, 4);
        memcpy(bytes + 1 + n - 4, p + n - 4, 4);
    } else if (n >= 2) {
        memcpy(bytes + 1, p, 2);
        memcpy(bytes + 1 + n - 2, p + n - 2, 2);
    } else if (n == 1) {
        bytes[1] = p[0];
    }
    if (!IsInline())
        FreeOwnBlock();
    memcpy(m_raw, bytes, sizeof m_raw);
}

// Moves the text to a new block, keeping its first nKeep bytes, which must fit in nCapacity.
// Allocation comes before any change, so the text is intact if it throws, and the old block is
// freed only after the copy out of it. The callers add their bytes and set the final length.
void CStringText::Reallocate(size_t nCapacity, size_t nKeep)
{
    // Offsets are returned as int, which reaches no further than this.
    if (nCapacity > 0x7FFFFFFFu)
        throw std::length_error("CString");
    char* p;
    const bool bSmall = nCapacity <= kSmallCapacity;
    if (bSmall) {
        p = static_cast<char*>(SmallBlocks().Alloc());
        // The whole room of the block is recorded, so a text of 8 bytes can grow to 15 without a
        // new one.
        nCapacity = kSmallCapacity;
    } else {
        p = static_cast<char*>(malloc(sizeof(Header) + nCapacity + 1));
        if (!p)
            throw std::bad_alloc();
    }
    if (nKeep)
        memcpy(p + sizeof(Header), c_str(), nKeep);
    p[sizeof(Header) + nKeep] = '\0';
    if (!IsInline())
        FreeOwnBlock();
    SetBlock(p, bSmall);
    Head(p)->nLength = static_cast<uint32_t>(nKeep);
    Head(p)->nCapacity = static_cast<uint32_t>(nCapacity);
}

// A text without a block has no bytes to write to, so it is first turned into an empty text held
// in place.
char* CStringText::mutable_data()
{
    if (!IsInline() && !Block())
        MakeInline("", 0);
    return Bytes();
}

void CStringText::assign(const char* p, size_t n)
{
    if (n == 0) {
        clear();
        return;
    }
    if (n <= kInline) {
        MakeInline(p, n);
        return;
    }
    // Keeps the larger block for reuse; shrink_to_fit gives the spare room back.
    if (!IsInline() && Block() && n <= Capacity()) {
        memmove(Bytes(), p, n); // p may lie in this very block
        SetLength(n);
        return;
    }
    if (IsInline() || !Block()) {
        // No block to keep: p cannot lie in the few bytes held in place (n is more), and
        // the text stays as it was when no block can be had.
        Reallocate(n, 0);
        memcpy(Bytes(), p, n);
        SetLength(n);
        return;
    }
    // A fresh block of the exact size; the old bytes go only after the copy, as p may lie
    // in them, and stay when no block can be had.
    CStringText fresh;
    fresh.Reallocate(n, 0);
    memcpy(fresh.Bytes(), p, n);
    fresh.SetLength(n);
    swap(fresh);
}

void CStringText::assign(size_t n, char ch)
{
    // Clearing first means that no old bytes are copied if the new length needs a block.
    resize(0);
    resize(n);
    if (n)
        memset(Bytes(), ch, n);
}

void CStringText::append(const char* p, size_t n)
{
    if (n == 0)
        return;
    size_t nOld = size();
    if (!IsInline() && !Block())
        MakeInline("", 0);
    if (nOld + n > Capacity()) {
        // Grows by half again, so a text built by appends stays linear.
        size_t nCapacity = IsInline() ? 0 : Capacity();
        // A block of 40 holding 38 bytes that gains 5 grows to 60, the larger of 43 and 60. A text
        // held in place counts as 0 here, so its first block is asked for at the exact length.
        nCapacity = std::max(nOld + n, nCapacity + nCapacity / 2);
        std::string keep;
        if (p >= c_str() && p < c_str() + nOld) {
            keep.assign(p, n); // the text appends a part of itself
            p = keep.data();
        }
        Reallocate(nCapacity, nOld);
        memcpy(Bytes() + nOld, p, n);
    } else {
        memmove(Bytes() + nOld, p, n);
    }
    SetLength(nOld + n);
}

// Bytes gained are zero. Growth is to the exact size, unlike append, and a shorter length keeps
// the block, except that zero releases it.
void CStringText::resize(size_t n)
{
    if (n == 0) {
        clear();
        return;
    }
    size_t nOld = size();
    if (!IsInline() && !Block())
        MakeInline("", 0);
    if (n > Capacity())
        Reallocate(n, nOld);
    if (n > nOld)
        memset(Bytes() + nOld, 0, n - nOld);
    SetLength(n);
}

void CStringText::clear() noexcept
{
    if (!IsInline())
        FreeOwnBlock();
    // With all bytes zero there is neither an in-place tag nor a block, which is the third storage
    // state.
    memset(m_raw, 0, sizeof m_raw);
}

void CStringText::shrink_to_fit()
{
    size_t n = size();
    if (n == 0)
        clear();
    else if (!IsInline() && n <= kInline)
        MakeInline(c_str(), n);
    else if (!IsInline() && Capacity() > n)
        Reallocate(n, n);
}

// Returns the start of the character that covers byte nIndex. With a single byte followed by a
// double-byte character, index 2 gives 1. An index past the end gives the start of the last
// character, and an empty text gives 0. The pointer must not be null.
int CharStartOf(LPCSTR psz, int nIndex)
{
    int i = 0, start = 0;
    while (psz[i] && i <= nIndex) {
        start = i;
        i += (IsDBCSLeadByte(static_cast<BYTE>(psz[i])) && psz[i + 1]) ? 2 : 1;
    }
    return start;
}

// The length itself grows to nMinLength, with zero bytes after the old text, and stays so until
// ReleaseBuffer cuts it back. The pointer holds only until the text is next changed.
LPSTR CString::GetBuffer(int nMinLength)
{
    if (nMinLength > GetLength())
        m_s.resize(static_cast<size_t>(nMinLength));
    return m_s.mutable_data();
}

LPSTR CString::GetBufferSetLength(int nLength)
{
    m_s.resize(static_cast<size_t>(std::max(nLength, 0)));
    return m_s.mutable_data();
}

// A negative length means up to the first zero byte: after GetBuffer(100) and a write of "abc" the
// length becomes 3. The text can only get shorter here, so bytes written past its length are not
// taken in.
void CString::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = static_cast<int>(strlen(m_s.c_str()));
    m_s.resize(std::min(static_cast<size_t>(nNewLength), m_s.size()));
}

// Left, Right and Mid count bytes, not characters, so a cut may fall inside a double-byte
// character; CharStartOf finds the character's start for callers that need it. A count beyond the
// end is cut to the text.
CString CString::Left(int nCount) const
{
    if (nCount <= 0)
        return CString();
    return FromView(View().substr(0, static_cast<size_t>(nCount)));
}

CString CString::Right(int nCount) const
{
    if (nCount <= 0)
        return CString();
    size_t n = std::min(static_cast<size_t>(nCount), m_s.size());
    return FromView(View().substr(m_s.size() - n));
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    // The start must be tested here, as substr throws when it lies past the end; a count that is
    // too large it simply shortens.
    if (nCount <= 0 || nFirst >= GetLength())
        return CString();
    return FromView(View().substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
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
    return FromView(View().substr(0, i));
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
    return FromView(View().substr(0, i));
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    for (size_t i = BoundaryFrom(m_s, static_cast<size_t>(nStart)); i < m_s.size();
         i += CharLen(m_s, i)) {
        // The length test keeps a lead byte of a pair from matching ch; the stepping already skips
        // trail bytes.
        if (m_s[i] == ch && CharLen(m_s, i) == 1)
            return static_cast<int>(i);
    }
    return -1;
}

int CString::Find(LPCSTR pszSub, int nStart) const
{
    // A start equal to the length is allowed here, unlike in the search for a single character, so
    // an empty pszSub is found at the very end.
    if (!pszSub || nStart < 0 || nStart > GetLength())
        return -1;
    size_t subLen = strlen(pszSub);
    // Only character starts are tried: in the bytes 83 41 a search for "A", which is 41, finds
    // nothing.
    for (size_t i = BoundaryFrom(m_s, static_cast<size_t>(nStart)); i + subLen <= m_s.size();
         i += CharLen(m_s, i)) {
        if (memcmp(m_s.data() + i, pszSub, subLen) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int CString::ReverseFind(char ch) const
{
    int found = -1;
    // Goes forward and keeps the last hit, because whether a byte is a trail byte depends on what
    // precedes it.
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

// Builds the result aside in one pass, and inserted text is not searched again: replacing "a" by
// "aa" in "aXa" gives "aaXaa" and returns 2. A null pszNew deletes the matches. Both arguments are
// read before the text changes, so they may point into it.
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
        m_s.assign(out.data(), out.size());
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
    m_s.assign(out.data(), out.size());
    return count;
}

int CString::Insert(int nIndex, char ch)
{
    // An index out of range is pulled in, so a negative one inserts at the front and a large one
    // appends. The index counts bytes.
    nIndex = std::clamp(nIndex, 0, GetLength());
    std::string text(View());
    text.insert(static_cast<size_t>(nIndex), 1, ch);
    m_s.assign(text.data(), text.size());
    return GetLength();
}

int CString::Insert(int nIndex, LPCSTR psz)
{
    nIndex = std::clamp(nIndex, 0, GetLength());
    if (psz)
    {
        // The insertion works on a copy, so psz may point into this very string.
        std::string text(View());
        text.insert(static_cast<size_t>(nIndex), psz);
        m_s.assign(text.data(), text.size());
    }
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0)
        nIndex = 0;
    if (nCount > 0 && nIndex < GetLength())
    {
        std::string text(View());
        // A count that runs past the end is cut to the end by erase.
        text.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
        m_s.assign(text.data(), text.size());
    }
    return GetLength();
}

CString& CString::TrimLeft() { return TrimLeft(" \t\r\n\v\f"); }
CString& CString::TrimRight() { return TrimRight(" \t\r\n\v\f"); }

CString& CString::TrimLeft(char chTarget)
{
    // A target of zero makes an empty set, and nothing is trimmed.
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
    // The source lies in the text's own storage; this relies on assign coping with overlap. When
    // everything is trimmed the length is 0 and the text is cleared.
    m_s.assign(m_s.data() + i, m_s.size() - i);
    return *this;
}

CString& CString::TrimRight(LPCSTR pszTargets)
{
    // Walk forward so that a trail byte is never taken for a character of its own.
    size_t keep = 0;
    // keep ends up just after the last character outside the set: for "ab  c " it goes 1, 2 and
    // then 5, so inner spaces stay and the last one goes.
    for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i)) {
        if (!InSet(pszTargets, m_s, i, CharLen(m_s, i)))
            keep = i + CharLen(m_s, i);
    }
    m_s.resize(keep);
    return *this;
}

// Changes only ASCII letters, as does MakeLower. Stepping by character matters, since a trail byte
// may lie between 'a' and 'z' and changing it would give another character.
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
    // Reverse the bytes, then put each double-byte character's pair back in order.
    std::string_view text = View();
    std::string out(text.rbegin(), text.rend());
    // For a single byte A followed by the pair L T, the reversed bytes are T L A; at i = 1
    // positions 1 and 0 are swapped, giving L T A.
    for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i)) {
        if (CharLen(m_s, i) == 2)
            std::swap(out[m_s.size() - 1 - i], out[m_s.size() - 2 - i]);
    }
    m_s.assign(out.data(), out.size());
    return *this;
}

// A null argument compares as an empty text. The comparison ends at the first zero byte, even if
// the text holds more after it.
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

// Skips leading delimiters, so empty tokens are never returned, and moves iStart past the
// delimiter that ended the token. With "a,,b" and "," the calls give "a" with iStart 2, then "b"
// with 4, then an empty string with -1. Loops should test iStart for -1.
CString CString::Tokenize(LPCSTR pszTokens, int& iStart) const
{
    if (iStart < 0 || iStart >= GetLength()) {
        iStart = -1;
        return CString();
    }
    size_t i = BoundaryFrom(m_s, static_cast<size_t>(iStart));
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
    return FromView(View().substr(begin, i - begin));
}

void CString::FormatCall(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormatCall(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(LPCSTR pszFormat, va_list args)
{
    // The arguments may point into this very string (s.Format("%s様", (LPCSTR)s)).
    CString result;
    result.AppendFormatV(pszFormat, args);
    m_s.swap(result.m_s);
}

namespace {

// snprintf of one conversion into out, whatever its length.
void AppendOne(std::string& out, const std::string& spec, ...)
{
    va_list args, again;
    va_start(args, spec);
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    char buf[256];
    int n = vsnprintf(buf, sizeof buf, spec.c_str(), args);
    // n leaves out the terminator: 255 characters fit the buffer, while 256 take the second pass
    // with a string of the right size.
    if (n > 0 && static_cast<size_t>(n) < sizeof buf) {
        out.append(buf, static_cast<size_t>(n));
    } else if (n > 0) {
        std::string big(static_cast<size_t>(n) + 1, '\0');
        vsnprintf(&big[0], big.size(), spec.c_str(), again);
        out.append(big, 0, static_cast<size_t>(n));
    }
    va_end(again);
    va_end(args);
}

} // namespace

// Each conversion is handed to snprintf with a length modifier that matches the type
// actually taken from the argument list, so the Windows widths hold whatever the host's.
void CString::AppendFormatV(LPCSTR pszFormat, va_list args)
{
    if (!pszFormat)
        return;
    const char* p = pszFormat;
    // Collected aside and appended only at the end, so arguments may point into this string while
    // they are read.
    std::string out;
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
            // A negative width means left alignment: -5 becomes the flag '-' and the width 5.
            int w = va_arg(args, int);
            if (w < 0)
                flags += '-';
            // unsigned: -INT_MIN does not fit an int
            unsigned magnitude = w < 0 ? 0u - static_cast<unsigned>(w) : static_cast<unsigned>(w);
            width = std::to_string(magnitude);
            ++p;
        } else {
            while (*p >= '0' && *p <= '9')
                width += *p++;
        }
        std::string precision;
        if (*p == '.') {
            ++p;
            precision = ".";
            if (*p == '*') {
                int prec = va_arg(args, int);
                // a negative precision counts as none
                precision = prec < 0 ? std::string() : "." + std::to_string(prec);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9')
                    precision += *p++;
            }
        }
        // The size decides which type va_arg takes, and a wrong one would misread the arguments
        // after it. For integers kLong reads an int just as kInt does, because a Windows long has
        // 32 bits.
        enum { kInt, kShort, kLong, kInt64, kSize } size = kInt;
        if (*p == 'h') {
            size = kShort;
            ++p;
        } else if (*p == 'l') {
            size = kLong;
            ++p;
            if (*p == 'l') {
                size = kInt64;
                ++p;
            }
        } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            size = kInt64;
            p += 3;
        } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
            // The size stays kInt, which is already 32 bits.
            p += 3;
        } else if (*p == 'I' || *p == 'z') {
            size = kSize;
            ++p;
        } else if (*p == 'w') {
            size = kLong; // %ws, %wc: wide
            ++p;
        } else if (*p == 'L') {
            // Dropped without effect, as the floating-point cases take a double, which is what
            // long double amounts to on Windows.
            ++p;
        }
        char conv = *p;
        if (!conv) {
            // The format ended inside a conversion; what there is of it is copied as it stands, so
            // "100%" gives "100%".
            out.append(specStart);
            break;
        }
        ++p;
        std::string spec = "%" + flags + width + precision;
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
            // The value is already widened to 64 bits, with its sign, so one modifier serves all
            // sizes: "%hd" given 65537 prints 1.
            AppendOne(out, spec + "lld", v);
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
            AppendOne(out, spec + "ll" + conv, v);
            break;
        }
        case 'c':
        case 'C': {
            int v = va_arg(args, int);
            // An 'l' or 'w' makes %c wide, and %C is wide unless 'h' says otherwise; the string
            // case follows the same rule.
            if ((conv == 'C' && size != kShort) || (conv == 'c' && size == kLong)) {
                // a UTF-16 character
                std::u16string wide(1, static_cast<char16_t>(v));
                // Printed as a string because the converted character may take more than one byte.
                AppendOne(out, spec + "s", Utf16ToCString(wide).GetString());
            } else {
                AppendOne(out, spec + "c", static_cast<int>(static_cast<char>(v)));
            }
            break;
        }
        case 's':
        case 'S': {
            if ((conv == 'S' && size != kShort) || (conv == 's' && size == kLong)) {
                const WCHAR* w = va_arg(args, const WCHAR*);
                CString text = w ? Utf16ToCString(std::u16string(w)) : CString("(null)");
                AppendOne(out, spec + "s", text.GetString());
            } else {
                const char* s = va_arg(args, const char*);
                AppendOne(out, spec + "s", s ? s : "(null)");
            }
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            AppendOne(out, spec + conv, va_arg(args, double));
            break;
        case 'p': {
            uintptr_t v = reinterpret_cast<uintptr_t>(va_arg(args, void*));
            // Flags, width and precision are ignored: the result is 16 upper-case hexadecimal
            // digits, so 0x1A2B gives 0000000000001A2B.
            AppendOne(out, "%016llX", static_cast<unsigned long long>(v));
            break;
        }
        case 'n':
            // Writing through a format is never wanted; the argument is skipped.
            (void)va_arg(args, int*);
            break;
        default:
            // An unknown conversion is copied literally and takes no argument of its own.
            out.append(specStart, p);
            break;
        }
    }
    m_s.append(out.data(), out.size());
}

// ---- C runtime multibyte helpers ----

namespace {

// The character at p as one code (lead * 256 + trail for a double-byte character) and
// the number of bytes it takes; a lead byte right before the terminator stands alone.
unsigned NextChar(const unsigned char* p, size_t* len)
{
    if (IsDBCSLeadByte(*p) && p[1]) {
        *len = 2;
        return static_cast<unsigned>(p[0]) << 8 | p[1];
    }
    *len = 1;
    return *p;
}

// Double-byte codes are all above 0xFF, so a trail byte equal to a letter is not folded.
unsigned FoldAscii(unsigned c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Compares at most maxChars characters (or bytes, when countBytes).
int CompareChars(const unsigned char* a, const unsigned char* b, size_t max, bool countBytes,
                 bool noCase)
{
    size_t done = 0;
    while (done < max) {
        size_t na, nb;
        unsigned ca = NextChar(a, &na), cb = NextChar(b, &nb);
        // In byte mode with one byte left, a pair must not be compared whole, or a difference in
        // its trail byte beyond the limit would count.
        if (countBytes && max - done == 1) {
            // the limit ends after a lead byte: only that byte counts
            ca = na == 2 ? a[0] : ca;
            cb = nb == 2 ? b[0] : cb;
        }
        if (noCase) {
            ca = FoldAscii(ca);
            cb = FoldAscii(cb);
        }
        // Order follows the codes, so a double-byte character sorts after every single byte:
        // 0x8341 comes after 0xB1, though its first byte is smaller.
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
        a += na;
        b += nb;
        // Equal codes have equal lengths, so na serves both texts. A pair cut at the limit takes
        // done past max, which ends the loop as well.
        done += countBytes ? na : 1;
    }
    return 0;
}

const unsigned char* U(const char* p) { return reinterpret_cast<const unsigned char*>(p); }

} // namespace

// Must not be called on the terminator, since it would step past it; the loops below test for the
// end before each step. A lead byte right before the terminator counts as one byte, so the end is
// not jumped over.
const unsigned char* _mbsinc(const unsigned char* p)
{
    return (IsDBCSLeadByte(*p) && p[1]) ? p + 2 : p + 1;
}

int _ismbblead(unsigned int c) { return IsDBCSLeadByte(static_cast<BYTE>(c)); }

const unsigned char* _mbsstr(const unsigned char* str, const unsigned char* sub)
{
    size_t n = strlen(reinterpret_cast<const char*>(sub));
    for (const unsigned char* p = str;; p = _mbsinc(p)) {
        // strncmp stops at the terminator, so a short rest is not read beyond its end. An empty
        // sub matches at once and gives str.
        if (strncmp(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(sub), n) == 0)
            return p;
        if (!*p)
            return nullptr;
    }
}

const unsigned char* _mbschr(const unsigned char* str, unsigned int c)
{
    for (const unsigned char* p = str;; p = _mbsinc(p)) {
        size_t len;
        // Compared before the end test, so searching for 0 finds the terminator. A double-byte
        // character is given as lead * 256 + trail.
        if (NextChar(p, &len) == c)
            return p;
        if (!*p)
            return nullptr;
    }
}

const unsigned char* _mbsrchr(const unsigned char* str, unsigned int c)
{
    const unsigned char* found = nullptr;
    for (const unsigned char* p = str;; p = _mbsinc(p)) {
        size_t len;
        // Walks the whole text, keeping the latest match; as in _mbschr, 0 finds the terminator.
        if (NextChar(p, &len) == c)
            found = p;
        if (!*p)
            return found;
    }
}

int _mbscmp(const unsigned char* a, const unsigned char* b)
{
    return CompareChars(a, b, SIZE_MAX, false, false);
}

int _mbsncmp(const unsigned char* a, const unsigned char* b, size_t count)
{
    return CompareChars(a, b, count, false, false);
}

int _mbsicmp(const unsigned char* a, const unsigned char* b)
{
    return CompareChars(a, b, SIZE_MAX, false, true);
}

// Counts characters, not bytes: a single byte followed by a pair gives 2.
size_t _mbslen(const unsigned char* str)
{
    size_t n = 0;
    for (const unsigned char* p = str; *p; p = _mbsinc(p))
        ++n;
    return n;
}

// Folds ASCII letters only and by whole characters, so the codes 0x8341 and 0x8361 stay different
// although their trail bytes are 'A' and 'a'.
int _stricmp(const char* a, const char* b)
{
    return CompareChars(U(a), U(b), SIZE_MAX, true, true);
}

// n counts bytes: with n = 2, a single byte followed by a pair is compared on that byte and the
// pair's lead byte.
int _strnicmp(const char* a, const char* b, size_t n)
{
    return CompareChars(U(a), U(b), n, true, true);
}

char* _strupr(char* s)
{
    // Changes the caller's buffer in place and returns it. Case changes keep the byte count, and
    // trail bytes are stepped over, so the walk stays on character starts.
    for (char* p = s; *p; p = const_cast<char*>(reinterpret_cast<const char*>(_mbsinc(U(p)))))
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    return s;
}

char* _strlwr(char* s)
{
    for (char* p = s; *p; p = const_cast<char*>(reinterpret_cast<const char*>(_mbsinc(U(p)))))
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<char>(*p - 'A' + 'a');
    return s;
}
