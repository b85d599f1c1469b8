// The file layer on the 1,000-building / 20,000-tenancy data folder, each figure beside its
// plain counterpart: the load as a whole process beside a plain read of the same files as a
// process; the load while another process writes a file into the folder every half second beside
// the settled load; tenancy saves in the 21,000-file folder beside a plain synced write of the same
// bytes; the memory every cached tenancy takes beside its file's bytes; the fixture tool at
// two sizes (linear when the time per building stays put).
#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/TavelinApp.h"
#include "bench/DataFolder.h"
#include "bench/Spawn.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/MemFile.h"
#include "platform/io/RecordWrite.h"

namespace {

using bench::DataFolder;
using bench::RunQuietly;
using bench::kBuildings;
using bench::kTenancies;

std::string OsDataFolder() {
    return OsPath(DataFolder());
}

bool FolderReady(benchmark::State& state) {
    if (DataFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be written");
        return false;
    }
    return true;
}

// ---- the load as a whole process beside a plain read ----

void BM_WholeProcessLoad(benchmark::State& state) {
    if (!FolderReady(state))
        return;
    std::vector<std::string> args = {TAVELIN_FIXTURE_TOOL, "--load", OsDataFolder(),
                                     std::to_string(kBuildings)};
    for (auto _ : state) {
        if (RunQuietly(args) != 0) {
            state.SkipWithError("the load failed");
            return;
        }
    }
}
BENCHMARK(BM_WholeProcessLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The plain reader (open/read/close of every record file) as a process of its own.
void BM_WholeProcessPlainRead(benchmark::State& state) {
    if (!FolderReady(state))
        return;
    for (auto _ : state) {
        if (RunQuietly({TAVELIN_PLAINREAD_TOOL, OsDataFolder()}) != 0) {
            state.SkipWithError("the plain read failed");
            return;
        }
    }
}
BENCHMARK(BM_WholeProcessPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// ---- the load while another process writes into the folder ----

void LoadAll(benchmark::State& state) {
    for (auto _ : state) {
        CString strError;
        int n = LoadDataFixture(DataFolder(), kBuildings, nullptr, &strError);
        if (n != kTenancies || !AfxGetScriptedMessageBox().GetShown().empty()) {
            state.SkipWithError("the load did not read every tenancy cleanly");
            return;
        }
    }
}

void BM_LoadSettled(benchmark::State& state) {
    if (!FolderReady(state))
        return;
    LoadAll(state);
}
BENCHMARK(BM_LoadSettled)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Another process (another PC's save, seen through the share) puts a new file into the
// folder every half second, so the folder has always changed within the last second.
void BM_LoadWhileAnotherProcessWrites(benchmark::State& state) {
    if (!FolderReady(state))
        return;
    std::string dir = OsDataFolder();
    pid_t writer = fork();
    if (writer == 0) {
        std::string block(4096, 'x');
        for (unsigned n = 0;; ++n) {
            char name[64];
            snprintf(name, sizeof name, "/WRITER%04u.TMP", n % 1000);
            std::string path = dir + name;
            int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ssize_t w = write(fd, block.data(), block.size());
                (void)w;
                close(fd);
            }
            // The file comes and goes, as a save's redo copy does.
            if (n > 0) {
                snprintf(name, sizeof name, "/WRITER%04u.TMP", (n - 1) % 1000);
                unlink((dir + name).c_str());
            }
            usleep(500000);
        }
    }
    if (writer < 0) {
        state.SkipWithError("the writer could not start");
        return;
    }
    usleep(100000);
    LoadAll(state);
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    for (unsigned n = 0; n < 1000; ++n) {
        char name[64];
        snprintf(name, sizeof name, "/WRITER%04u.TMP", n);
        unlink((dir + name).c_str());
    }
}
BENCHMARK(BM_LoadWhileAnotherProcessWrites)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

// ---- tenancy saves in the 21,000-file folder ----

const int kSaveBuildings = 50; // 1,000 tenancies

std::vector<CBuilding*> LoadSome(int nBuildings, CString& strError) {
    std::vector<CBuilding*> buildings;
    LoadDataFixture(DataFolder(), nBuildings, &buildings, &strError);
    return buildings;
}

void DeleteAll(std::vector<CBuilding*>& buildings) {
    for (CBuilding* p : buildings)
        delete p;
    buildings.clear();
}

void BM_TenancySaves(benchmark::State& state) {
    if (!FolderReady(state))
        return;
    CString strError;
    std::vector<CBuilding*> buildings = LoadSome(kSaveBuildings, strError);
    int nSaves = 0;
    double dSeconds = 0;
    for (auto _ : state) {
        nSaves = 0;
        auto start = std::chrono::steady_clock::now();
        for (CBuilding* pBuilding : buildings)
            for (INT_PTR i = 0; i < pBuilding->m_arrTenants.GetSize(); ++i) {
                CCust* pCust = pBuilding->m_arrTenants.GetAt(i);
                if (!pCust->SaveToFile()) {
                    state.SkipWithError("a save failed");
                    DeleteAll(buildings);
                    return;
                }
                ++nSaves;
            }
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["saves"] = nSaves;
    state.counters["ms_per_save"] = dSeconds * 1000 / state.iterations() / nSaves;
    DeleteAll(buildings);
}
BENCHMARK(BM_TenancySaves)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Its plain counterpart: the same images written over the same files, each synced once.
void BM_PlainSyncedWrites(benchmark::State& state) {
    if (!FolderReady(state))
        return;
    CString strError;
    std::vector<CBuilding*> buildings = LoadSome(kSaveBuildings, strError);
    std::vector<std::pair<std::string, std::string>> images;
    for (CBuilding* pBuilding : buildings)
        for (INT_PTR i = 0; i < pBuilding->m_arrTenants.GetSize(); ++i) {
            CCust* pCust = pBuilding->m_arrTenants.GetAt(i);
            CMemFile memory;
            {
                CArchive ar(&memory, CArchive::store);
                pCust->Serialize(ar);
                ar.Close();
            }
            std::string image(static_cast<size_t>(memory.GetLength()), '\0');
            memory.SeekToBegin();
            memory.Read(&image[0], static_cast<UINT>(image.size()));
            images.emplace_back(OsPath(pCust->GetFilePath()), image);
        }
    DeleteAll(buildings);
    double dSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (const auto& [path, image] : images) {
            int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0 || write(fd, image.data(), image.size()) != ssize_t(image.size()) ||
                fdatasync(fd) != 0) {
                state.SkipWithError("a plain write failed");
                return;
            }
            close(fd);
        }
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["writes"] = static_cast<double>(images.size());
    state.counters["ms_per_write"] =
        dSeconds * 1000 / state.iterations() / static_cast<double>(images.size());
}
BENCHMARK(BM_PlainSyncedWrites)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// ---- memory with every tenancy cached ----

size_t HeapInUse() {
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

// What the cached tenancies hold, per tenancy: heap bytes left in use by their load, their
// files' bytes, and the elements of their longest lists.
struct CachedTenancies {
    double dHeap = 0, dFiles = 0, dBills = 0, dLines = 0, dReceipts = 0, dPeakMB = 0;
};

bool MeasureCachedTenancies(CachedTenancies& result) {
    theApp.m_strDataDir = DataFolder();
    std::vector<CBuilding*> buildings;
    size_t nHeap = 0, nFiles = 0, nBills = 0, nLines = 0, nReceipts = 0;
    for (int b = 0; b < kBuildings; ++b) {
        CBuilding* pBuilding = new CBuilding;
        CRecordReader reader;
        if (!reader.Open(DataFixtureBuildingPath(DataFolder(), b))) {
            delete pBuilding;
            DeleteAll(buildings);
            return false;
        }
        {
            CArchive ar(reader.GetFile(), CArchive::load, RECORD_ARCHIVE_BUFFER);
            pBuilding->Serialize(ar);
            ar.Close();
        }
        reader.Close();
        size_t nBefore = HeapInUse();
        pBuilding->LoadTenants();
        nHeap += HeapInUse() - nBefore;
        for (INT_PTR i = 0; i < pBuilding->m_arrTenants.GetSize(); ++i) {
            const CCust* pCust = pBuilding->m_arrTenants.GetAt(i);
            CFileStatus status;
            if (CFile::GetStatus(pCust->GetFilePath(), status))
                nFiles += static_cast<size_t>(status.m_size);
            for (const CBillMonthArray* pList :
                 {&pCust->m_arrBills, &pCust->m_arrFeeSlips, &pCust->m_arrOwnerSlips}) {
                nBills += static_cast<size_t>(pList->GetSize());
                for (INT_PTR j = 0; j < pList->GetSize(); ++j)
                    nLines += static_cast<size_t>(pList->GetAt(j)->m_arrLines.GetSize());
            }
            nReceipts += static_cast<size_t>(pCust->m_arrReceipts.GetSize());
        }
        buildings.push_back(pBuilding);
    }
    result.dHeap = static_cast<double>(nHeap) / kTenancies;
    result.dFiles = static_cast<double>(nFiles) / kTenancies;
    result.dBills = static_cast<double>(nBills) / kTenancies;
    result.dLines = static_cast<double>(nLines) / kTenancies;
    result.dReceipts = static_cast<double>(nReceipts) / kTenancies;
    DeleteAll(buildings);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    result.dPeakMB = static_cast<double>(usage.ru_maxrss) / 1024;
    return true;
}

// The measure is taken in a process of its own (this program again, running only this
// benchmark): the record classes' pools keep every block freed by an earlier benchmark, and
// a load that reuses them would look almost free.
const char kMemoryOut[] = "TAVELIN_BENCH_MEMORY_OUT";

bool MeasureInFreshProcess(CachedTenancies& result) {
    std::string out = OsDataFolder() + "/../memory-" + std::to_string(getpid());
    std::string self = "/proc/self/exe";
    std::string filter = "--benchmark_filter=^BM_MemoryWithEveryTenancyCached/";
    char* args[] = {&self[0], &filter[0], nullptr};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(std::string(kMemoryOut) + "=" + out);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int err = posix_spawn(&pid, args[0], &actions, nullptr, args, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    FILE* f = fopen(out.c_str(), "r");
    if (!f)
        return false;
    int n = fscanf(f, "%lf %lf %lf %lf %lf %lf", &result.dHeap, &result.dFiles, &result.dBills,
                   &result.dLines, &result.dReceipts, &result.dPeakMB);
    fclose(f);
    unlink(out.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 6;
}

void BM_MemoryWithEveryTenancyCached(benchmark::State& state) {
    if (!FolderReady(state))
        return;
    const char* out = getenv(kMemoryOut);
    CachedTenancies result;
    for (auto _ : state) {
        if (!(out ? MeasureCachedTenancies(result) : MeasureInFreshProcess(result))) {
            state.SkipWithError("the cached tenancies could not be measured");
            return;
        }
    }
    if (out) {
        FILE* f = fopen(out, "w");
        if (f) {
            fprintf(f, "%f %f %f %f %f %f\n", result.dHeap, result.dFiles, result.dBills,
                    result.dLines, result.dReceipts, result.dPeakMB);
            fclose(f);
        }
    }
    state.counters["bytes_per_tenancy"] = result.dHeap;
    state.counters["file_bytes_per_tenancy"] = result.dFiles;
    state.counters["times_its_file"] = result.dFiles > 0 ? result.dHeap / result.dFiles : 0;
    state.counters["peak_rss_MB"] = result.dPeakMB;
    // Where the bytes go: the record itself, and its longest lists (bills and slips with
    // their lines, receipts) with the size of one element each.
    state.counters["tenancy_object_bytes"] = sizeof(CCust);
    state.counters["bills_per_tenancy"] = result.dBills;
    state.counters["bill_object_bytes"] = sizeof(CBillMonth);
    state.counters["lines_per_tenancy"] = result.dLines;
    state.counters["bill_line_bytes"] = sizeof(CBill);
    state.counters["receipts_per_tenancy"] = result.dReceipts;
    state.counters["receipt_bytes"] = sizeof(CObvention);
}
BENCHMARK(BM_MemoryWithEveryTenancyCached)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// ---- the fixture tool: linear when the time per building stays the same ----

void BM_FixtureTool(benchmark::State& state) {
    int nBuildings = static_cast<int>(state.range(0));
    const char* tmp = getenv("TMPDIR");
    std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavelin-fixturebench-" +
                       std::to_string(getpid());
    double dSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RunQuietly({"rm", "-rf", base});
        mkdir(base.c_str(), 0700);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        if (RunQuietly({TAVELIN_FIXTURE_TOOL, base, std::to_string(nBuildings),
                        std::to_string(nBuildings * 20)}) != 0) {
            state.SkipWithError("the fixture tool failed");
            break;
        }
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    RunQuietly({"rm", "-rf", base});
    state.counters["ms_per_building"] = dSeconds * 1000 / state.iterations() / nBuildings;
}
BENCHMARK(BM_FixtureTool)
    ->Arg(250)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
