#pragma once
// Spreadsheet packages for tests, checked by real readers: xmllint, openpyxl and LibreOffice
// headless through tests/print/xlsx_harness.py. Header only, so that any test folder that
// renders spreadsheets can include it. A tool that is missing makes a test skip with the
// reason (exit 77 of the script); CI installs them all.
#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/support/TestEnvironment.h"

namespace XlsxHarness {

struct Result {
    int nExit = -1;
    std::string out;
    bool Skipped() const { return nExit == 77; }
    bool Ok() const { return nExit == 0; }
};

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

inline Result Shell(const std::string& command) {
    Result r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int status = pclose(p);
    r.nExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string Script() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind('/')) + "/xlsx_harness.py";
}

// Debian's Python has the modules; the python3 first on PATH may not.
inline Result Run(const std::vector<std::string>& args) {
    std::string command = "/usr/bin/python3 " + Quote(Script());
    for (const std::string& a : args)
        command += " " + Quote(a);
    return Shell(command);
}

// "" when the tool can be used, else why not.
inline std::string Missing(const std::string& tool) {
    Result r = Run({"check", tool});
    return r.Ok() ? std::string() : r.out;
}

// xmllint's complaints about a text, empty when it is well-formed.
inline Result Xmllint(const std::string& text, const std::string& name) {
    std::string path = TestSupport::TempDir() + "/" + name;
    TestSupport::WriteFileBytes(path, text);
    return Shell("xmllint --noout " + Quote(path));
}

// The elements of `before` that `after` lost (path, attributes but the ignored ones, text).
// Ignored: attribute names, or "<name" for elements left out of the comparison.
inline Result LostElements(const std::string& before, const std::string& after,
                           const std::vector<std::string>& ignored = {}) {
    std::string a = TestSupport::TempDir() + "/before.xml";
    std::string b = TestSupport::TempDir() + "/after.xml";
    TestSupport::WriteFileBytes(a, before);
    TestSupport::WriteFileBytes(b, after);
    std::vector<std::string> args = {"subset", a, b};
    args.insert(args.end(), ignored.begin(), ignored.end());
    return Run(args);
}

// A package from entries (name -> bytes), zipped by Python.
inline std::string PackWithPython(const std::map<std::string, std::string>& entries,
                                  const std::string& name) {
    std::string dir = TestSupport::MakeTempSubdir((name + ".parts").c_str());
    for (const auto& [entry, bytes] : entries) {
        std::string path = dir + "/" + entry;
        Shell("mkdir -p " + Quote(path.substr(0, path.rfind('/'))));
        TestSupport::WriteFileBytes(path, bytes);
    }
    std::string out = TestSupport::TempDir() + "/" + name;
    Run({"pack", dir, out});
    return out;
}

// The entries of a package in their order.
inline std::vector<std::pair<std::string, std::string>> Unpack(const std::string& xlsx) {
    std::string dir =
        TestSupport::MakeTempSubdir((xlsx.substr(xlsx.rfind('/') + 1) + ".x").c_str());
    std::vector<std::pair<std::string, std::string>> entries;
    if (!Run({"unpack", xlsx, dir}).Ok())
        return entries;
    std::string list = TestSupport::ReadFileBytes(dir + "/.entries");
    size_t at = 0;
    while (at < list.size()) {
        size_t nl = list.find('\n', at);
        std::string entry = list.substr(at, nl - at);
        at = nl == std::string::npos ? list.size() : nl + 1;
        if (!entry.empty())
            entries.emplace_back(entry, TestSupport::ReadFileBytes(dir + "/" + entry));
    }
    return entries;
}

// LibreOffice headless: converts the inputs into `format` (xlsx, csv, pdf) in outDir.
inline Result Soffice(const std::string& format, const std::string& outDir,
                      const std::vector<std::string>& inputs) {
    std::vector<std::string> args = {"soffice", format, outDir};
    args.insert(args.end(), inputs.begin(), inputs.end());
    return Run(args);
}

} // namespace XlsxHarness
