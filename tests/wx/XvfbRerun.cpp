// The window tests need a display and run without leak checking: before anything else the
// test binary runs itself again under xvfb-run with leak checking off.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/wx/Xvfb.h"

namespace {

struct Rerun {
    Rerun()
    {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string all = ss.str();
        std::vector<std::string> args;
        size_t start = 0;
        while (start < all.size()) {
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
        AfxRerunUnderXvfb(static_cast<int>(args.size()), argv.data(), true);
    }
} rerun;

} // namespace
