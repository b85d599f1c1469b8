#include "platform/core/Codepage.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// One conversion with iconv, replacing what the target cannot hold: each input unit that
// fails is skipped and `replacement` (already in the target encoding) is written instead.
std::string Convert(const char* to, const char* from, const char* p, size_t n,
                    const std::string& replacement, size_t unitSize, bool* pLossy = nullptr)
{
    std::string out;
    if (pLossy)
        *pLossy = false;
    if (n == 0)
        return out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    char* in = const_cast<char*>(p);
    size_t inLeft = n;
    char buf[4096];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, static_cast<size_t>(o - buf));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: skip one unit (a whole double-byte character where the
            // source is CP932 and the byte is a lead byte) and put the replacement.
            size_t skip = unitSize;
            if (unitSize == 1 && inLeft >= 2 && IsDBCSLeadByte(static_cast<BYTE>(*in)))
                skip = 2;
            if (unitSize == 2 && inLeft >= 4) {
                // a surrogate pair counts as one character
                unsigned u = static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8);
                if (u >= 0xD800 && u <= 0xDBFF)
                    skip = 4;
            }
            if (unitSize == 1 && strcmp(from, "UTF-8") == 0) {
                unsigned char c = static_cast<unsigned char>(*in);
                size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                skip = len;
            }
            if (skip > inLeft)
                skip = inLeft;
            in += skip;
            inLeft -= skip;
            out += replacement;
            if (pLossy)
                *pLossy = true;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

const std::string kGeta = "\x81\xAC";                 // 〓 in CP932
const std::string kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD
const std::string kReplacementUtf16("\xFD\xFF", 2);   // U+FFFD, little-endian

bool IsCp932(UINT cp) { return cp == CP_ACP || cp == CP_OEMCP || cp == CP_932; }

} // namespace

std::string Cp932ToUtf8(const char* p, size_t n)
{
    return Convert("UTF-8", "CP932", p, n, kReplacementUtf8, 1);
}

std::string CStringToUtf8(const CString& s)
{
    return Cp932ToUtf8(s.GetString(), static_cast<size_t>(s.GetLength()));
}

CString Utf8ToCString(const std::string& utf8)
{
    return CString(Convert("CP932", "UTF-8", utf8.data(), utf8.size(), kGeta, 1));
}

std::u16string Cp932ToUtf16(const char* p, size_t n)
{
    std::string bytes = Convert("UTF-16LE", "CP932", p, n, kReplacementUtf16, 1);
    std::u16string out(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return out;
}

CString Utf16ToCString(const std::u16string& s)
{
    std::string bytes(s.size() * 2, '\0');
    for (size_t i = 0; i < s.size(); ++i) {
        bytes[2 * i] = static_cast<char>(s[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(s[i] >> 8);
    }
    return CString(Convert("CP932", "UTF-16LE", bytes.data(), bytes.size(), kGeta, 2));
}

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar)
{
    if (!lpMultiByteStr || cchWideChar < 0)
        return 0;
    size_t n = cbMultiByte < 0 ? strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    std::string bytes;
    if (IsCp932(CodePage))
        bytes = Convert("UTF-16LE", "CP932", lpMultiByteStr, n, kReplacementUtf16, 1);
    else if (CodePage == CP_UTF8)
        bytes = Convert("UTF-16LE", "UTF-8", lpMultiByteStr, n, kReplacementUtf16, 1);
    else
        return 0;
    int units = static_cast<int>(bytes.size() / 2);
    if (cchWideChar == 0)
        return units;
    if (units > cchWideChar)
        return 0; // ERROR_INSUFFICIENT_BUFFER
    for (int i = 0; i < units; ++i)
        lpWideCharStr[i] = static_cast<WCHAR>(static_cast<unsigned char>(bytes[2 * i]) |
                                              (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return units;
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        BOOL* lpUsedDefaultChar)
{
    if (!lpWideCharStr || cbMultiByte < 0)
        return 0;
    size_t n = 0;
    if (cchWideChar < 0) {
        while (lpWideCharStr[n])
            ++n;
        ++n;
    } else {
        n = static_cast<size_t>(cchWideChar);
    }
    std::string units(n * 2, '\0');
    for (size_t i = 0; i < n; ++i) {
        units[2 * i] = static_cast<char>(lpWideCharStr[i] & 0xFF);
        units[2 * i + 1] = static_cast<char>(lpWideCharStr[i] >> 8);
    }
    std::string bytes;
    bool lossy = false;
    if (IsCp932(CodePage))
        bytes = Convert("CP932", "UTF-16LE", units.data(), units.size(),
                        lpDefaultChar ? std::string(lpDefaultChar) : std::string("?"), 2, &lossy);
    else if (CodePage == CP_UTF8)
        bytes = Convert("UTF-8", "UTF-16LE", units.data(), units.size(), kReplacementUtf8, 2);
    else
        return 0;
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = lossy ? TRUE : FALSE;
    int len = static_cast<int>(bytes.size());
    if (cbMultiByte == 0)
        return len;
    if (len > cbMultiByte)
        return 0;
    memcpy(lpMultiByteStr, bytes.data(), bytes.size());
    return len;
}
