// The backup command's work over the shared data folder of 1,000 buildings and 20,000
// tenancies (enumeration, checks and the archive written beside its final name), beside
// the zip command at level 6 over the same files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/Backup.h"
#include "bench/DataFolder.h"
#include "platform/io/File.h"

namespace {

std::string ArchiveFolder() {
    const char* tmp = getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavelin-backupbench";
    mkdir(folder.c_str(), 0700);
    return folder;
}

void BM_BackupDataFolder(benchmark::State& state) {
    const CString& data = bench::DataFolder();
    if (data.IsEmpty()) {
        state.SkipWithError("no data folder");
        return;
    }
    const std::string out = ArchiveFolder();
    const CString archive = BackupArchivePath(ProgramPath(out), 1);
    BackupOutcome outcome;
    for (auto _ : state) {
        WriteBackup(data, archive, nullptr, outcome);
        if (!outcome.bMade || outcome.skipped.GetSize() != 0)
            state.SkipWithError("backup failed");
    }
    struct stat st;
    stat(OsPath(archive).c_str(), &st);
    state.counters["files"] = outcome.nAdded;
    state.counters["archive_bytes"] = static_cast<double>(st.st_size);
    unlink(OsPath(archive).c_str());
}
BENCHMARK(BM_BackupDataFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BackupZipCommandSameFiles(benchmark::State& state) {
    const CString& data = bench::DataFolder();
    if (data.IsEmpty() || system("command -v zip >/dev/null 2>&1") != 0) {
        state.SkipWithError("no data folder or no zip");
        return;
    }
    const std::string zip = ArchiveFolder() + "/cmd.zip";
    // The same files: the building files, then the tenancy files, no folders.
    const std::string command =
        "cd '" + OsPath(data) + "' && zip -6 -q '" + zip + "' *.BLD *.TVL";
    for (auto _ : state) {
        unlink(zip.c_str());
        if (system(command.c_str()) != 0)
            state.SkipWithError("zip failed");
    }
    struct stat st;
    stat(zip.c_str(), &st);
    state.counters["archive_bytes"] = static_cast<double>(st.st_size);
    unlink(zip.c_str());
}
BENCHMARK(BM_BackupZipCommandSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
