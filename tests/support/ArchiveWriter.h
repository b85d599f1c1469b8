#pragma once
// Builds archive images for record tests byte by byte, independently of CArchive, so a test
// can state the exact stored form of a record:
//   ArchiveBytes b;
//   b.Byte(3).Dword(0x12).Str("名前").Count(2).Double(1.5).Time(t);
//   EXPECT_EQ(StoreImage([&](CArchive& ar) { rec.Serialize(ar); }), b.bytes());
// Every number is little-endian; texts are CP932 with the archive's length prefix.
#include <functional>
#include <string>

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CArchive;

class ArchiveBytes {
public:
    ArchiveBytes& Byte(BYTE v) { return Le(v, 1); }
    ArchiveBytes& Word(WORD v) { return Le(v, 2); }
    ArchiveBytes& Short(short v) { return Le(static_cast<WORD>(v), 2); }
    ArchiveBytes& Dword(DWORD v) { return Le(v, 4); }
    ArchiveBytes& Long(LONG v) { return Le(static_cast<DWORD>(v), 4); }
    ArchiveBytes& Int64(LONGLONG v) { return Le(static_cast<ULONGLONG>(v), 8); }
    ArchiveBytes& Float(float v);
    ArchiveBytes& Double(double v);
    // A text with the shortest prefix the archive writes for its length.
    ArchiveBytes& Str(const CString& s);
    // Only the length prefix of a text of nLength bytes (for damaged or huge texts).
    ArchiveBytes& StrPrefix(ULONGLONG nLength);
    // A count as the archive writes counts (string arrays): 16 bits, or 0xFFFF and 32 bits.
    ArchiveBytes& Count(DWORD n);
    // A CTime: the tag word 0x8000000A, then the seconds since 1970 in 64 bits.
    ArchiveBytes& Time(__time64_t t);
    // The bare signed 32-bit time of older files.
    ArchiveBytes& Time32(LONG t) { return Long(t); }
    // A CDate: valid byte, then year, month and day as signed 16-bit numbers.
    ArchiveBytes& Date(short nYear, short nMonth, short nDay, BYTE bValid = 1);
    ArchiveBytes& Raw(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    ArchiveBytes& Fill(size_t n, char ch)
    {
        m_bytes.append(n, ch);
        return *this;
    }

    const std::string& bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    ArchiveBytes& Le(ULONGLONG v, int nBytes);

    std::string m_bytes;
};

// Bytes from hex digits; spaces are ignored ("FF 0001" -> three bytes).
std::string HexBytes(const char* hex);
// The bytes as spaced hex, for readable failure messages.
std::string ToHex(const std::string& bytes);

// Runs write over a storing archive on a memory file and returns what it stored.
std::string StoreImage(const std::function<void(CArchive&)>& write, int nBufSize = 4096);
// Runs read over a loading archive on the bytes; returns how many bytes it left unread.
// Exceptions of the archive reach the caller.
size_t LoadImage(const std::string& bytes, const std::function<void(CArchive&)>& read,
                 int nBufSize = 4096);
