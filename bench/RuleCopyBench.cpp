// Copying an arrears-fee rule list that every record holds already over 1,000 buildings and
// 20,000 tenancies: it must write no file and stay within 1.5 times the plain load of the
// same folder (BM_LoadBuildingsAndTenancies), since it only reads to find that nothing
// changes. It works on its own copy of the shared fixture folder, which it changes once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <dirent.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/TavelinApp.h"
#include "bench/DataFolder.h"
#include "ledger/AllBuildingJobs.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Res.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"

namespace {

// The modification time of every file of the folder and of its BACKUP.
std::map<std::string, long long> Times(const std::string& folder) {
    std::map<std::string, long long> times;
    for (const std::string& dir : {folder, folder + "/BACKUP"}) {
        DIR* pDir = opendir(dir.c_str());
        if (!pDir)
            continue;
        while (dirent* pEntry = readdir(pDir)) {
            struct stat st;
            const std::string path = dir + "/" + pEntry->d_name;
            if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                times[path] = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        }
        closedir(pDir);
    }
    return times;
}

void BM_CopyUnchangedRules(benchmark::State& state) {
    if (bench::DataFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    const char* tmp = getenv("TMPDIR");
    const std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavelin-rulecopybench-" +
                             std::to_string(getpid());
    const std::string data = base + "/DATA";
    mkdir(base.c_str(), 0700);
    const std::string copy = "cp -r '" + OsPath(bench::DataFolder()) + "' '" + data + "'";
    if (system(copy.c_str()) != 0) {
        state.SkipWithError("the data folder could not be copied");
        return;
    }
    theApp.m_strDataDir = ProgramPath(data);
    CBuildingStore store;
    store.LoadAll();
    store.SortByNumber();
    for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i)
        store.m_arrBuildings[i]->LoadTenants();
    CRes source;
    source = store.m_arrBuildings[0]->m_res;
    {
        CAllBuildingJobs first(store);
        first.CopyPenaltyRules(source);
    }
    const auto before = Times(data);
    int nChanged = 0;
    for (auto _ : state) {
        CAllBuildingJobs jobs(store);
        jobs.CopyPenaltyRules(source);
        nChanged += jobs.m_nBuildingsChanged + jobs.m_nTenanciesChanged +
                    static_cast<int>(jobs.m_arrSkipped.GetSize());
    }
    if (nChanged != 0 || Times(data) != before)
        state.SkipWithError("copying an unchanged rule list wrote a file");
    if (!AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("the copy asked or told the user something");
    store.RemoveAll();
    const std::string remove = "rm -rf '" + base + "'";
    if (system(remove.c_str()) != 0)
        state.SkipWithError("the copied folder could not be removed");
}
BENCHMARK(BM_CopyUnchangedRules)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
