/*
 * Spells out expected archive bytes by hand and runs the real archive over memory files, so a test
 * can compare the two. The number writers end in Le, which appends to one growing byte string and
 * returns the object for chaining. StoreImage and LoadImage each own a memory file and an archive
 * for a single call, and the hex helpers turn bytes into text and back.
 */
#include "tests/support/ArchiveWriter.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/io/Archive.h"
#include "platform/io/MemFile.h"

ArchiveBytes& ArchiveBytes::Le(ULONGLONG v, int nBytes)
{
    // Lowest byte first: 0x1234 in two bytes is appended as 34 12.
    for (int i = 0; i < nBytes; ++i)
        m_bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    return *this;
}

ArchiveBytes& ArchiveBytes::Float(float v)
{
    // The bit pattern is copied, not the value converted: 1.5f becomes 0x3FC00000, stored as 00 00
    // C0 3F.
    DWORD u;
    memcpy(&u, &v, sizeof u);
    return Dword(u);
}

ArchiveBytes& ArchiveBytes::Double(double v)
{
    ULONGLONG u;
    memcpy(&u, &v, sizeof u);
    return Le(u, 8);
}

ArchiveBytes& ArchiveBytes::StrPrefix(ULONGLONG nLength)
{
    // Lengths up to 254 take one byte, 255 to 65533 take FF and a word, and 65534 already takes
    // the seven-byte form.
    if (nLength < 0xFF)
        return Byte(static_cast<BYTE>(nLength));
    if (nLength < 0xFFFE)
        return Byte(0xFF).Word(static_cast<WORD>(nLength));
    return Byte(0xFF).Word(0xFFFF).Dword(static_cast<DWORD>(nLength));
}

ArchiveBytes& ArchiveBytes::Str(const CString& s)
{
    StrPrefix(static_cast<ULONGLONG>(s.GetLength()));
    m_bytes.append(s.str());
    return *this;
}

ArchiveBytes& ArchiveBytes::Count(DWORD n)
{
    // 65535 itself needs the long form, since FFFF is the mark that a 32-bit count follows.
    if (n < 0xFFFF)
        return Word(static_cast<WORD>(n));
    return Word(0xFFFF).Dword(n);
}

ArchiveBytes& ArchiveBytes::Time(__time64_t t) { return Dword(0x8000000A).Int64(t); }

ArchiveBytes& ArchiveBytes::Date(short nYear, short nMonth, short nDay, BYTE bValid)
{
    return Byte(bValid).Short(nYear).Short(nMonth).Short(nDay);
}

std::string HexBytes(const char* hex)
{
    std::string out;
    // -1 means no digit is waiting. A space leaves a waiting digit alone, so "4 F" still gives the
    // single byte 4F.
    int nHigh = -1;
    for (const char* p = hex; *p; ++p) {
        if (*p == ' ')
            continue;
        char digit[2] = {*p, 0};
        char* end;
        long v = strtol(digit, &end, 16);
        if (*end)
            throw std::invalid_argument(std::string("not a hex digit in: ") + hex);
        if (nHigh < 0) {
            nHigh = static_cast<int>(v);
        } else {
            out += static_cast<char>(nHigh * 16 + v);
            nHigh = -1;
        }
    }
    if (nHigh >= 0)
        throw std::invalid_argument(std::string("odd number of hex digits: ") + hex);
    return out;
}

std::string ToHex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            out += ' ';
        auto b = static_cast<unsigned char>(bytes[i]);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string StoreImage(const std::function<void(CArchive&)>& write, int nBufSize)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, nBufSize);
        write(ar);
        // Close flushes what the archive still buffers; the length and bytes taken below would
        // otherwise miss it.
        ar.Close();
    }
    auto nLength = static_cast<size_t>(file.GetLength());
    // Detach hands the buffer to this function, which must free it after copying.
    BYTE* p = file.Detach();
    std::string bytes(reinterpret_cast<const char*>(p), nLength);
    free(p);
    return bytes;
}

size_t LoadImage(const std::string& bytes, const std::function<void(CArchive&)>& read,
                 int nBufSize)
{
    // The memory file works directly on this writable copy, so the copy is declared first and
    // outlives both file and archive.
    std::string copy(bytes);
    CMemFile file(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load, nBufSize);
    read(ar);
    auto nLeft = static_cast<size_t>(ar.GetRemaining());
    ar.Close();
    return nLeft;
}
