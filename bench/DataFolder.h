#pragma once
// The data folder the load benchmarks share: 1,000 buildings and 20,000 tenancies written by
// the fixture once per machine ($TMPDIR/tavelin-buildingbench/DATA) and reused by later runs.
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/io/File.h"
#include "tools/fixture/DataFixture.h"

namespace bench {

const int kBuildings = 1000;
const int kTenancies = 20000;

// Empty when the folder could not be written.
inline const CString& DataFolder() {
    static CString folder;
    if (!folder.IsEmpty())
        return folder;
    const char* tmp = getenv("TMPDIR");
    std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavelin-buildingbench";
    std::string data = base + "/DATA";
    std::string done = base + "/complete";
    folder = ProgramPath(data);
    if (access(done.c_str(), F_OK) == 0)
        return folder;
    mkdir(base.c_str(), 0700);
    mkdir(data.c_str(), 0700);
    DataFixtureSize size;
    size.nBuildings = kBuildings;
    size.nTenancies = kTenancies;
    CString strError;
    if (!WriteDataFixture(folder, size, &strError)) {
        folder.Empty();
        return folder;
    }
    std::ofstream(done) << "";
    return folder;
}

} // namespace bench
