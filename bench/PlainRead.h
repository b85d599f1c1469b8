#pragma once
// The plain counterpart every load, refresh and walk is measured beside, in the same run:
// the same record files opened, read whole into one reused buffer and closed, in this
// process (PlainReadSeconds) or as a process of its own (tavelin-plainread, beside the
// program's whole-process load). `cat` is no baseline here: it maps a fresh buffer for
// every file, which costs it more than the read.
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace bench {

inline bool HasRecordExtension(const std::string& name, const char* ext) {
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ext) == 0;
}

// The building and tenancy files of an OS folder, buildings first; *pnBuildings of them.
inline std::vector<std::string> RecordFilesOf(const std::string& osFolder,
                                              int* pnBuildings = nullptr) {
    std::vector<std::string> buildings, tenancies;
    if (DIR* dir = opendir(osFolder.c_str())) {
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (HasRecordExtension(name, ".BLD"))
                buildings.push_back(osFolder + "/" + name);
            else if (HasRecordExtension(name, ".TVL"))
                tenancies.push_back(osFolder + "/" + name);
        }
        closedir(dir);
    }
    if (pnBuildings)
        *pnBuildings = static_cast<int>(buildings.size());
    buildings.insert(buildings.end(), tenancies.begin(), tenancies.end());
    return buildings;
}

// Seconds to read every file whole with open/read/close; negative when one failed.
inline double PlainReadSeconds(const std::vector<std::string>& files) {
    static char buffer[1 << 16];
    const auto start = std::chrono::steady_clock::now();
    bool bFailed = false;
    for (const std::string& path : files) {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            bFailed = true;
            continue;
        }
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        }
        bFailed |= n < 0;
        close(fd);
    }
    const double dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return bFailed ? -1.0 : dSeconds;
}

// Seconds since start.
inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
