/*
 * Converts text between CP932, UTF-8 and UTF-16 in two steps, first decoding the source to UTF-32
 * code points and then encoding those. CP932 goes through iconv, with a small table for bytes
 * iconv refuses; the Unicode forms are handled by hand. The decoders report damage through a flag
 * that they set but never clear, so a caller must start it at false. The CString and std::string
 * helpers drop that flag, while MultiByteToWideChar uses it to reject bad input on request.
 */
#include "platform/core/Codepage.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
const char kGeta[] = "\x81\xAC"; // 〓 in CP932

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Naming the byte order keeps iconv from writing a byte-order mark first and lets char32_t buffers
// be passed as they are.
const char kUcs4[] = "UTF-32LE";
#else
const char kUcs4[] = "UTF-32BE";
#endif

// Single bytes that glibc's CP932 table leaves out but Windows maps (0x80 as itself, the
// rest into the private use area), so that such bytes come back unchanged.
struct ExtraByte {
    unsigned char byte;
    char32_t code;
};
constexpr ExtraByte kExtraBytes[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};

// 0x7F is left out on purpose: it is no trail byte in CP932, so a lead byte before it stands
// alone.
bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Owns one conversion descriptor for the length of a call. Copying is barred because both copies
// would close it.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    // iconv moves the pointers and counts past what it has converted. The loops below depend on
    // this to resume, and to find the refused character at *in after an error.
    size_t operator()(char** in, size_t* inLeft, char** out, size_t* outLeft)
    {
        return iconv(m_cd, in, inLeft, out, outLeft);
    }

private:
    iconv_t m_cd;
};

// CP932 bytes to code points. A byte pair with no character, a lead byte without its trail
// byte and a stray byte each become U+FFFD; the byte after a lone lead byte is read anew.
std::u32string Cp932ToCodes(const char* p, size_t n, bool* pLossy)
{
    std::u32string out;
    if (n == 0)
        return out;
    Iconv cd(kUcs4, "CP932");
    // With no converter the result is empty and marked lossy, so a strict caller sees a failure.
    if (!cd.ok()) {
        *pLossy = true;
        return out;
    }
    out.reserve(n);
    char* in = const_cast<char*>(p);
    size_t inLeft = n;
    char32_t buf[1024];
    while (inLeft > 0) {
        char* o = reinterpret_cast<char*>(buf);
        size_t oLeft = sizeof buf;
        size_t r = cd(&in, &inLeft, &o, &oLeft);
        // Taken over before the result is looked at, because a call that fails has often converted
        // good characters first.
        out.append(buf, static_cast<size_t>(o - reinterpret_cast<char*>(buf)) / sizeof(char32_t));
        // A full buffer is no error: the next round goes on where this one stopped.
        if (r != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        unsigned char b = static_cast<unsigned char>(*in);
        size_t skip = 1;
        char32_t code = kReplacement;
        // The table comes before the replacement, so 0xA0 becomes U+F8F0 and does not count as
        // lossy.
        for (const ExtraByte& extra : kExtraBytes) {
            if (extra.byte == b)
                code = extra.code;
        }
        if (code == kReplacement) {
            *pLossy = true;
            // A well-formed pair without a character is skipped whole; otherwise a trail byte such
            // as 0x41 would show up as a stray "A". A lead byte followed by 0x20 skips only
            // itself, so the blank survives.
            if (IsDBCSLeadByte(b) && inLeft >= 2 && IsTrailByte(static_cast<unsigned char>(in[1])))
                skip = 2;
        }
        out += code;
        in += skip;
        // At least one byte goes each time, so the loop ends even on input that is all garbage.
        inLeft -= skip;
    }
    return out;
}

// Code points to CP932; what CP932 cannot hold becomes `replacement`.
std::string CodesToCp932(const std::u32string& codes, const std::string& replacement,
                         bool* pUsedReplacement)
{
    std::string out;
    if (codes.empty())
        return out;
    Iconv cd("CP932", kUcs4);
    if (!cd.ok()) {
        *pUsedReplacement = true;
        return out;
    }
    // Enough for normal text, as a CP932 character takes two bytes at most.
    out.reserve(codes.size() * 2);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(codes.data()));
    size_t inLeft = codes.size() * sizeof(char32_t);
    char buf[4096];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t r = cd(&in, &inLeft, &o, &oLeft);
        out.append(buf, static_cast<size_t>(o - buf));
        if (r != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        char32_t code;
        // Copies out the code that iconv refused; the input moves by whole codes, so four bytes
        // are there.
        memcpy(&code, in, sizeof code);
        const ExtraByte* extra = nullptr;
        for (const ExtraByte& e : kExtraBytes) {
            if (e.code == code)
                extra = &e;
        }
        // The way back for the table's bytes: U+F8F0 returns as 0xA0 and is not reported as
        // replaced.
        if (extra) {
            out += static_cast<char>(extra->byte);
        } else {
            // Added as raw bytes, so the replacement must already be CP932.
            out += replacement;
            *pUsedReplacement = true;
        }
        in += sizeof(char32_t);
        inLeft -= sizeof(char32_t);
    }
    return out;
}

// Strict UTF-8: each maximal ill-formed part (overlong forms, surrogates and values past
// U+10FFFF included) becomes one U+FFFD and reading goes on at the next byte.
std::u32string Utf8ToCodes(const char* p, size_t n, bool* pLossy)
{
    std::u32string out;
    out.reserve(n);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(p);
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        if (b < 0x80) {
            out += b;
            ++i;
            continue;
        }
        size_t need;
        // Bounds for the next continuation byte. Only the second byte of a sequence can have
        // narrower ones: after 0xE0 and 0xF0 they shut out overlong forms, after 0xED surrogates,
        // and after 0xF4 values past U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        char32_t code;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            code = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            code = b & 0x0F;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            code = b & 0x07;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            // Reached by continuation bytes without a lead, by 0xC0 and 0xC1, which could only
            // start overlong forms, and by 0xF5 and up.
            out += kReplacement;
            *pLossy = true;
            ++i;
            continue;
        }
        size_t j = 1;
        for (; j <= need && i + j < n; ++j) {
            unsigned char c = s[i + j];
            if (c < lo || c > hi)
                break;
            // Each byte adds six bits: E3 80 93 gives 0x3, then 0xC0, then 0x3013.
            code = code << 6 | (c & 0x3F);
            lo = 0x80;
            hi = 0xBF;
        }
        // j passes need only when all continuation bytes fitted. For E3 81 41 it stops at 2, so
        // the first two bytes make one U+FFFD and 0x41 is read next as "A". Text that ends inside
        // a sequence takes the same branch.
        if (j <= need) {
            out += kReplacement;
            *pLossy = true;
        } else {
            out += code;
        }
        i += j;
    }
    return out;
}

// Checks nothing itself and relies on the decoders above to have turned surrogates into U+FFFD.
// That code comes out as EF BF BD.
std::string CodesToUtf8(const std::u32string& codes)
{
    std::string out;
    out.reserve(codes.size() * 3);
    for (char32_t c : codes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// UTF-16: a surrogate without its partner becomes U+FFFD.
std::u32string Utf16ToCodes(const char16_t* p, size_t n, bool* pLossy)
{
    std::u32string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        char16_t u = p[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            out += 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (p[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // Only this unit is used up, so whatever follows a lone high surrogate is read on its
            // own.
            out += kReplacement;
            *pLossy = true;
        } else {
            out += u;
        }
    }
    return out;
}

std::u16string CodesToUtf16(const std::u32string& codes)
{
    std::u16string out;
    out.reserve(codes.size());
    for (char32_t c : codes) {
        if (c >= 0x10000) {
            // The reverse split: U+1F600 less 0x10000 is 0xF600, whose upper bits give D83D and
            // lower ten bits DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

bool IsCp932(UINT cp) { return cp == CP_ACP || cp == CP_OEMCP || cp == CP_932; }

// The first character of a default-character text (one or two bytes).
std::string FirstChar(LPCSTR p)
{
    if (!p || !*p)
        return kGeta;
    // A lead byte right before the terminator counts as one byte, so the terminator never gets
    // into the replacement.
    size_t n = IsDBCSLeadByte(static_cast<BYTE>(p[0])) && p[1] ? 2 : 1;
    return std::string(p, n);
}

} // namespace

std::string Cp932ToUtf8(const char* p, size_t n)
{
    bool lossy = false;
    return CodesToUtf8(Cp932ToCodes(p, n, &lossy));
}

std::string CStringToUtf8(const CString& s)
{
    return Cp932ToUtf8(s.GetString(), static_cast<size_t>(s.GetLength()));
}

CString Utf8ToCString(const std::string& utf8)
{
    bool lossy = false;
    return CString(CodesToCp932(Utf8ToCodes(utf8.data(), utf8.size(), &lossy), kGeta, &lossy));
}

std::u16string Cp932ToUtf16(const char* p, size_t n)
{
    bool lossy = false;
    return CodesToUtf16(Cp932ToCodes(p, n, &lossy));
}

CString Utf16ToCString(const std::u16string& s)
{
    bool lossy = false;
    return CString(CodesToCp932(Utf16ToCodes(s.data(), s.size(), &lossy), kGeta, &lossy));
}

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar)
{
    if (!lpMultiByteStr || cbMultiByte == 0 || cchWideChar < 0 ||
        (cchWideChar > 0 && !lpWideCharStr))
        return 0;
    // The terminator is converted like any other character, so the output has one only if the
    // source length covered it.
    size_t n = cbMultiByte < 0 ? strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    bool lossy = false;
    std::u32string codes;
    if (IsCp932(CodePage))
        codes = Cp932ToCodes(lpMultiByteStr, n, &lossy);
    else if (CodePage == CP_UTF8)
        codes = Utf8ToCodes(lpMultiByteStr, n, &lossy);
    else
        return 0;
    // Tested before the size query is answered, so a strict caller learns of bad input on its
    // first call.
    if (lossy && (dwFlags & MB_ERR_INVALID_CHARS))
        return 0;
    std::u16string units = CodesToUtf16(codes);
    int count = static_cast<int>(units.size());
    if (cchWideChar == 0)
        return count;
    if (count > cchWideChar)
        return 0; // the buffer is too small: nothing is written
    units.copy(lpWideCharStr, units.size());
    return count;
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        BOOL* lpUsedDefaultChar)
{
    // Cleared ahead of the argument checks, so the caller's variable is set on the failing paths
    // too.
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = FALSE;
    if (!lpWideCharStr || cchWideChar == 0 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && !lpMultiByteStr))
        return 0;
    size_t n = 0;
    if (cchWideChar < 0) {
        while (lpWideCharStr[n])
            ++n;
        ++n;
    } else {
        n = static_cast<size_t>(cchWideChar);
    }
    bool lossy = false;
    // An unpaired surrogate is U+FFFD from here on. In CP932 it ends as the default character and
    // sets the used flag; in UTF-8 it is written as EF BF BD and the flag stays FALSE.
    std::u32string codes = Utf16ToCodes(lpWideCharStr, n, &lossy);
    std::string bytes;
    if (IsCp932(CodePage)) {
        bool used = false;
        bytes = CodesToCp932(codes, FirstChar(lpDefaultChar), &used);
        if (lpUsedDefaultChar)
            *lpUsedDefaultChar = used ? TRUE : FALSE;
    } else if (CodePage == CP_UTF8) {
        bytes = CodesToUtf8(codes);
    } else {
        return 0;
    }
    int len = static_cast<int>(bytes.size());
    if (cbMultiByte == 0)
        return len;
    // Four bytes of result for a buffer of three give 0, not a shortened text.
    if (len > cbMultiByte)
        return 0; // the buffer is too small: nothing is written
    memcpy(lpMultiByteStr, bytes.data(), bytes.size());
    return len;
}
