/*
 * Prints a string in quotes and, when a byte is 0x80 or above, its raw bytes after it.
 */
#include "tests/support/TestPrinters.h"

#include <cstdio>
#include <ostream>

#include "platform/core/String.h"
#include "platform/core/Codepage.h"

void PrintTo(const CString& s, std::ostream* os)
{
    *os << '"' << CStringToUtf8(s) << '"';
    bool ascii = true;
    for (int i = 0; i < s.GetLength(); ++i)
        ascii = ascii && static_cast<unsigned char>(s[i]) < 0x80;
    if (!ascii) {
        *os << " [";
        for (int i = 0; i < s.GetLength(); ++i) {
            char hex[4];
            // The unsigned cast keeps a negative char from printing as FFFFFFxx.
            snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(s[i]));
            *os << (i ? " " : "") << hex;
        }
        *os << ']';
    }
}
