#pragma once
// C-runtime helpers of the Windows platform that glibc lacks or gives other widths.
//
// Numbers: glibc's atoi, atol and strtol read text as the Windows ones do (leading white
// space, one sign, digits up to the first other character, 0 when there are none) and give
// the same result for every value that fits in 32 bits, so code calls them as it stands.
// They differ past 32 bits: glibc's long is 64-bit and atoi wraps, where Windows saturates at
// LONG_MAX/LONG_MIN with errno ERANGE. Where a text from outside (a file, a user's entry)
// may hold such a number, _ttoi, _ttol and _tcstol give the Windows result.
#include "platform/core/Types.h"

int _ttoi(const char* psz);
LONG _ttol(const char* psz);
LONG _tcstol(const char* psz, char** ppEnd, int nBase);

// Splits a CP932 path the Windows way: drive "C:", folder with its trailing separator ('\\'
// or '/'), file name, and extension with its dot (from the last dot of the name). A 0x5C
// trail byte is never a separator. Any output may be null; each is cut to its _MAX_ size
// (never inside a double-byte character), as the Windows run time does.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
// The reverse: "C" or "C:" gives "C:", a folder gets a backslash when it lacks a separator,
// an extension gets its dot when it lacks one. `path` holds _MAX_PATH bytes; a result that
// would not fit leaves it empty rather than naming another, shorter file.
void _makepath(char* path, const char* drive, const char* dir, const char* fname,
               const char* ext);
