#pragma once
// Shows CString values in test failures as readable UTF-8 (with the bytes in hex), since
// the strings themselves hold CP932. Included into every test source by the build.
#include <iosfwd>

class CString;
void PrintTo(const CString& s, std::ostream* os);
