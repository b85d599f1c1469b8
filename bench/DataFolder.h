#pragma once
// The data folder the load benchmarks share: 1,000 buildings and 20,000 tenancies written by
// the fixture once per machine ($TMPDIR/tavelin-buildingbench/DATA) and reused by later runs.
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/TavelinApp.h"
#include "model/Building.h"
#include "model/RecordFile.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"
#include "platform/io/RecordWrite.h"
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

// Every building file of the folder read, then its tenancies, as bulk work starts; the
// application's data folder becomes that folder (the shared one unless another is given).
inline bool LoadAllWithTenancies(std::vector<std::unique_ptr<CBuilding>>& buildings,
                                 const CString& strFolder = DataFolder()) {
    theApp.m_strDataDir = strFolder;
    buildings.clear();
    for (int b = 0; b < kBuildings; ++b) {
        CString path = strFolder + "\\" + BuildingFileName(0x60000000 + DWORD(b) * 0x10);
        std::unique_ptr<CBuilding> pBuilding(new CBuilding);
        CRecordReader reader;
        if (!reader.Open(path))
            return false;
        CArchive ar(reader.GetFile(), CArchive::load, RECORD_ARCHIVE_BUFFER);
        pBuilding->Serialize(ar);
        ar.Close();
        reader.Close();
        pBuilding->LoadTenants();
        buildings.push_back(std::move(pBuilding));
    }
    return true;
}

// A fresh copy of a data folder for a benchmark that writes: "<$TMPDIR>/<name>-XXXXXX/DATA" as an
// OS path, or "" when it could not be made. The shared folder itself is never written.
inline std::string WritableCopy(const CString& strFolder, const char* lpszName) {
    if (strFolder.IsEmpty())
        return std::string();
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + lpszName + "-XXXXXX";
    if (!mkdtemp(&pattern[0]))
        return std::string();
    const std::string command = "cp -a '" + OsPath(strFolder) + "' '" + pattern + "/DATA'";
    if (system(command.c_str()) != 0)
        return std::string();
    return pattern + "/DATA";
}

// The plain counterparts of a record's read and save: the file's bytes read whole, and bytes
// written over the start of the file and synced once. "" or false when it fails.
inline std::string ReadWhole(const std::string& osPath) {
    std::string image;
    char buffer[65536];
    int fd = open(osPath.c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t n;
    while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0)
        image.append(buffer, static_cast<size_t>(n));
    if (fd >= 0)
        close(fd);
    return image;
}

inline bool WriteSynced(const std::string& osPath, const std::string& image) {
    int fd = open(osPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bDone = pwrite(fd, image.data(), image.size(), 0) == ssize_t(image.size()) &&
                       fdatasync(fd) == 0;
    close(fd);
    return bDone;
}

} // namespace bench
