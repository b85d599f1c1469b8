// Packing a data folder of 1,000 buildings and 19,000 tenancies into a backup archive,
// beside the zip command at its default level over the same folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/core/Codepage.h"
#include "print/ZipWriter.h"

namespace {

// One index runs over both kinds of file: 0 to 999 are buildings, 1000 to 19999 tenancies.
const int kBuildings = 1000;
const int kTenancies = 19000;

// A record file that looks like ours: length-prefixed texts, money and dates in binary,
// and stretches of zeroed slots.
std::string RecordBytes(unsigned seed, size_t size) {
    static const char* const texts[] = {"ヴェルクイスト第一ビル",
                                        "東京都千代田区丸の内一丁目",
                                        "山田　太郎",
                                        "ヤマダ　タロウ",
                                        "普通預金",
                                        "敷金",
                                        "管理費",
                                        "駐車場"};
    std::string out;
    // The sequence depends on the seed alone, so a file index gives the same bytes on every
    // machine. Unsigned arithmetic wraps, so the products may overflow.
    unsigned x = seed * 2654435761u + 1;
    while (out.size() < size) {
        x = x * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so the choice is taken from
        // bits 16 and 17.
        switch ((x >> 16) % 4) {
        case 0: {
            const char* t = texts[(x >> 8) % 8];
            out += static_cast<char>(strlen(t));
            out += t;
            break;
        }
        case 1:
            for (int i = 0; i < 4; ++i)
                out += static_cast<char>(x >> (8 * i));
            break;
        case 2:
            out.append(24, '\0');
            break;
        default:
            out += std::to_string(x % 100000);
            break;
        }
    }
    // The last piece may run past the wanted size and is cut here, even in the middle of a text.
    out.resize(size);
    return out;
}

const std::string& DataFolder() {
    static std::string folder;
    if (!folder.empty())
        return folder;
    const char* tmp = getenv("TMPDIR");
    std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavelin-zipbench";
    folder = base + "/DATA";
    std::string done = base + "/complete";
    // The marker is written after the last file, so a folder left half filled is filled again. A
    // complete one is reused as it is: after a change to RecordBytes or the sizes, delete the
    // marker.
    if (access(done.c_str(), F_OK) == 0)
        return folder;
    mkdir(base.c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    char name[32];
    for (int i = 0; i < kBuildings + kTenancies; ++i) {
        bool building = i < kBuildings;
        snprintf(name, sizeof name, building ? "/%X.BLD" : "/%X.TVL", i);
        // Buildings come to 16384 to 17383 bytes, tenancies to 3072 to 5119. Index 1000 becomes
        // 3E8.TVL with 3072 + 1000 = 4072 bytes.
        std::ofstream(folder + name, std::ios::binary)
            << RecordBytes(static_cast<unsigned>(i), building ? 16384 + i % 4096 : 3072 + i % 2048);
    }
    std::ofstream(done) << "";
    return folder;
}

void BM_ZipWriterDataFolder(benchmark::State& state) {
    const std::string folder = DataFolder();
    std::vector<std::string> names;
    char name[32];
    for (int i = 0; i < kBuildings + kTenancies; ++i) {
        // These must be the names DataFolder gave the files, here without the leading slash.
        snprintf(name, sizeof name, i < kBuildings ? "%X.BLD" : "%X.TVL", i);
        names.push_back(name);
    }
    const CString programFolder = Utf8ToCString(folder);
    const std::string zip = folder + "/../TavData1.zip";
    const CString programZip = Utf8ToCString(zip);
    int64_t bytes = 0;
    for (auto _ : state) {
        CZipHandle* h = ZipCreate(programZip);
        for (const std::string& n : names) {
            CString path = programFolder + "\\" + n.c_str();
            if (ZipAdd(h, n.c_str(), (LPCSTR)path, 0, ZIP_SOURCE_FILE) != 0)
                state.SkipWithError("ZipAdd failed");
        }
        if (ZipClose(h) != 0)
            state.SkipWithError("ZipClose failed");
        struct stat st;
        stat(zip.c_str(), &st);
        bytes = st.st_size;
    }
    state.counters["archive_bytes"] = static_cast<double>(bytes);
    unlink(zip.c_str());
}
BENCHMARK(BM_ZipWriterDataFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZipCommandDataFolder(benchmark::State& state) {
    const std::string folder = DataFolder();
    if (system("command -v zip >/dev/null 2>&1") != 0) {
        state.SkipWithError("zip is not installed");
        return;
    }
    // The archive lies beside DATA, not in it; otherwise the recursive run over "." would meet its
    // own output.
    const std::string zip = folder + "/../cmd.zip";
    const std::string command = "cd '" + folder + "' && zip -6 -r -q '" + zip + "' .";
    int64_t bytes = 0;
    for (auto _ : state) {
        // The zip command updates an archive it finds, so the old one goes first and each pass
        // packs from nothing.
        unlink(zip.c_str());
        if (system(command.c_str()) != 0)
            state.SkipWithError("zip failed");
        struct stat st;
        stat(zip.c_str(), &st);
        bytes = st.st_size;
    }
    state.counters["archive_bytes"] = static_cast<double>(bytes);
    unlink(zip.c_str());
}
// The packing runs in a child process, whose processor time is not counted for this one; wall time
// makes the two benchmarks comparable.
BENCHMARK(BM_ZipCommandDataFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
