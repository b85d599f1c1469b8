#pragma once
// Starting the program inside a benchmark as a user's start does (the headless window
// model), on a data folder of the benchmark's choosing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/TavelinApp.h"
#include "platform/io/File.h"
#include "platform/io/Profile.h"
#include "platform/ui/ResourceSet.h"

namespace bench {

// The source tree: where the compiler saw this file when that path is absolute, else the
// current folder (run the benchmark from the checkout).
inline std::string SourceRoot() {
    std::string file = __FILE__;
    if (!file.empty() && file[0] == '/')
        return file.substr(0, file.rfind("/bench/"));
    return ".";
}

// A private profile that points the program at the folder, and the program's resources.
inline bool PrepareStart(benchmark::State& state, const CString& folder) {
    static std::string home;
    if (home.empty()) {
        char pattern[] = "/tmp/tavelin-startbench-XXXXXX";
        home = mkdtemp(pattern);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    }
    CProfile profile(CProfile::PathFor("VOR", "Tavelin"));
    profile.WriteInt("env", "VERSION", 2);
    profile.WriteString("env", "DATA", folder);
    profile.WriteString("env", "OTHER", folder);
    // The starter documents go to a folder of the benchmark's own, and what is made of them
    // to another, so that a benchmark can make documents as a user does.
    for (const char* lpszFolder : {"TEMPLATE", "DOC"}) {
        const std::string path = home + "/" + lpszFolder;
        mkdir(path.c_str(), 0700);
        profile.WriteString("env", lpszFolder, ProgramPath(path));
    }
    AfxGetResources().Clear();
    CString error;
    if (!AfxGetResources().ParseFile(SourceRoot() + "/resources/tavelin/tavelin.rc", &error)) {
        state.SkipWithError("the resources do not parse");
        return false;
    }
    return true;
}

} // namespace bench
