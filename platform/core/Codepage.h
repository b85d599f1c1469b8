#pragma once
// Conversions between CP932 (the program's text), UTF-16 and UTF-8 (the OS, widgets and
// formats that say so). Characters with no CP932 form become 〓 (0x81 0xAC); bytes that
// are not valid CP932 become U+FFFD on the way out. Nothing here throws.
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
// including the terminator". With cchWideChar/cbMultiByte 0 they return the size needed.
// CP_ACP, CP_OEMCP and 932 are CP932.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        BOOL* lpUsedDefaultChar);
