#pragma once
// What every test process gets from the test main: a private temporary folder that the
// XDG folders, HOME and TAVELIN_HOME point into, and a frozen clock.
#include <string>

#include "platform/core/Types.h"

namespace TestSupport {

// The test process's own temporary folder (an OS path, no trailing slash).
const std::string& TempDir();
// A fresh empty folder below TempDir() for one test.
std::string MakeTempSubdir(const char* name);
// The instant the clock is frozen at when each test starts: 2025-06-16 10:00:00 JST.
__time64_t DefaultNow();
// Writes a copy of a file the test made into $TAVELIN_TEST_ARTIFACTS as
// "<suite>.<test>.<kind>.<ext>"; does nothing when the variable is unset.
void SaveArtifact(const std::string& osPath, const char* kind);
// Reads a whole file (binary) or writes one.
std::string ReadFileBytes(const std::string& osPath);
void WriteFileBytes(const std::string& osPath, const std::string& bytes);

} // namespace TestSupport

namespace TestSupport {

// Sets (or, with NULL, removes) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name, m_old;
    bool m_had = false;
};

} // namespace TestSupport
