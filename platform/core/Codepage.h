#pragma once
// Conversions between CP932 (the program's text), UTF-16 and UTF-8 (the OS, widgets and
// formats that say so). Nothing here throws or stops at bad input:
// - a character with no CP932 form becomes 〓 (0x81 0xAC), one per character;
// - CP932 bytes with no character become U+FFFD (an unassigned pair counts once, a lone
//   lead byte alone); the single bytes 0x80, 0xA0 and 0xFD-0xFF map as on Windows
//   (U+0080, U+F8F0-U+F8F3) and come back unchanged;
// - ill-formed UTF-8 and unpaired surrogates become U+FFFD, or 〓 in CP932.
#include <string>

#include "platform/core/String.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
#define CP_932 932
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400

std::string CStringToUtf8(const CString& s);
std::string Cp932ToUtf8(const char* p, size_t n);
CString Utf8ToCString(const std::string& utf8);
std::u16string Cp932ToUtf16(const char* p, size_t n);
CString Utf16ToCString(const std::u16string& s);

// The Windows calls: sizes count code units; a source length of -1 means "up to and
// including the terminator" (the result counts it too). With cchWideChar/cbMultiByte 0 they
// return the size needed; a buffer too small gets nothing and the result is 0. CP_ACP,
// CP_OEMCP and 932 are CP932. MB_ERR_INVALID_CHARS makes bad input fail with 0. Without
// lpDefaultChar the stand-in for a character CP932 lacks is 〓, not '?': a '?' would be
// taken for a wildcard in a file name.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        BOOL* lpUsedDefaultChar);
