/*
 * Replaces the running program with a fresh run of itself through execvp, under xvfb-run when
 * DISPLAY is unset or empty. One entry point rebuilds the arguments from /proc and hands them to
 * the other. An environment variable set before the exec marks the new run, which then returns at
 * once.
 */
#include "platform/wx/Xvfb.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/shell/Process.h"

void AfxRerunUnderXvfb(int argc, char** argv, bool bAlways)
{
    if (getenv("TAVELIN_XVFB_RERUN"))
        return;
    const char* display = getenv("DISPLAY");
    bool bDisplay = display && *display;
    if (bDisplay && !bAlways)
        return;
    setenv("TAVELIN_XVFB_RERUN", "1", 1);
    std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    // Options already set are kept in front: "a=1" becomes "a=1:detect_leaks=0".
    setenv("ASAN_OPTIONS", (asan.empty() ? "" : asan + ":").append("detect_leaks=0").c_str(), 1);
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return;
    self[n] = '\0';
    std::vector<std::string> args;
    if (!bDisplay) {
        if (AfxFindProgram("xvfb-run").empty())
            return;
        args = {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp"};
    }
    args.push_back(self);
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    std::vector<char*> v;
    for (std::string& a : args)
        v.push_back(&a[0]);
    v.push_back(nullptr);
    // Comes back only on failure, and the caller then goes on in this run. The pointers in v lead
    // into args, which must stay unchanged until here.
    execvp(v[0], v.data());
}

void AfxRerunSelfUnderXvfb(bool bAlways)
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string all = ss.str();
    std::vector<std::string> args;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    AfxRerunUnderXvfb(static_cast<int>(args.size()), argv.data(), bAlways);
}
