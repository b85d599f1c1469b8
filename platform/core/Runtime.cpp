/*
 * Reads numbers with 32-bit saturation, and takes paths apart or joins them by Windows rules. The
 * number functions all go through _tcstol. Both path functions step by character, using the
 * lead-byte test, so that the second byte of a double-byte character is never read as a separator;
 * _splitpath writes each part through CopyPart, which accepts a null output.
 */
#include "platform/core/Runtime.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/String.h"

LONG _tcstol(const char* psz, char** ppEnd, int nBase)
{
    if (!psz) {
        if (ppEnd)
            *ppEnd = nullptr;
        return 0;
    }
    errno = 0;
    long long v = strtoll(psz, ppEnd, nBase);
    // strtoll has already saturated at 64 bits, so this one test covers longer numbers too:
    // "4294967296" gives 2147483647 with ERANGE.
    if (v > INT32_MAX) {
        errno = ERANGE;
        return INT32_MAX;
    }
    if (v < INT32_MIN) {
        errno = ERANGE;
        return INT32_MIN;
    }
    return static_cast<LONG>(v);
}

LONG _ttol(const char* psz) { return _tcstol(psz, nullptr, 10); }

int _ttoi(const char* psz) { return _tcstol(psz, nullptr, 10); }

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Copies [from, from + n) into out (when given), cut to size - 1 bytes on a character
// boundary, and terminates it.
void CopyPart(char* out, size_t size, const char* from, size_t n)
{
    if (!out)
        return;
    // With size 4, three bytes fit. For two single bytes followed by a double-byte character, the
    // pair would end at 4, so keep stays 2 and the pair is dropped whole.
    if (n > size - 1) {
        size_t keep = 0;
        for (size_t i = 0; i < size - 1;) {
            size_t len = IsDBCSLeadByte(static_cast<BYTE>(from[i])) && i + 1 < n ? 2 : 1;
            if (i + len > size - 1)
                break;
            i += len;
            keep = i;
        }
        n = keep;
    }
    memcpy(out, from, n);
    out[n] = '\0';
}

} // namespace

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    if (!path)
        path = "";
    const char* p = path;
    if (p[0] && !IsDBCSLeadByte(static_cast<BYTE>(p[0])) && p[1] == ':') {
        CopyPart(drive, _MAX_DRIVE, p, 2);
        p += 2;
    } else {
        CopyPart(drive, _MAX_DRIVE, p, 0);
    }
    // Walk by characters so that a trail byte 0x5C is never taken for a separator.
    const char* lastSep = nullptr;
    const char* lastDot = nullptr;
    const char* q = p;
    while (*q) {
        if (IsSeparator(*q))
            lastSep = q;
        else if (*q == '.')
            lastDot = q;
        q += IsDBCSLeadByte(static_cast<BYTE>(*q)) && q[1] ? 2 : 1;
    }
    // "C:\data\a.b.txt" splits into "C:", "\data\", "a.b" and ".txt". A dot before the last
    // separator belongs to the folder, so "a.b\c" has no extension.
    const char* name = lastSep ? lastSep + 1 : p;
    CopyPart(dir, _MAX_DIR, p, static_cast<size_t>(name - p));
    // ".profile" is all extension, as on Windows
    const char* dot = lastDot && lastDot >= name ? lastDot : nullptr;
    const char* end = q;
    CopyPart(fname, _MAX_FNAME, name, static_cast<size_t>((dot ? dot : end) - name));
    CopyPart(ext, _MAX_EXT, dot ? dot : end, static_cast<size_t>(dot ? end - dot : 0));
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname,
               const char* ext)
{
    if (!path)
        return;
    // Built aside, so the parts may lie in path itself.
    std::string out;
    if (drive && *drive) {
        out += drive[0];
        out += ':';
    }
    if (dir && *dir) {
        out += dir;
        // the last character, found from the start: a trail byte 0x5C is not a separator
        const char* last = dir;
        for (const char* q = dir; *q; q += IsDBCSLeadByte(static_cast<BYTE>(*q)) && q[1] ? 2 : 1)
            last = q;
        if (!IsSeparator(*last))
            out += '\\';
    }
    if (fname)
        out += fname;
    if (ext && *ext) {
        if (*ext != '.')
            out += '.';
        out += ext;
    }
    // Equality is too long as well, since the terminator needs a byte of its own.
    if (out.size() >= _MAX_PATH) {
        path[0] = '\0';
        return;
    }
    memcpy(path, out.c_str(), out.size() + 1);
}
