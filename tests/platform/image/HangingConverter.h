#pragma once
// A stand-in for LibreOffice that never finishes a conversion, found first on PATH while the
// object lives: like LibreOffice it starts a helper process, then waits. It writes both
// process numbers beside itself. With bIgnoreTerm both ignore SIGTERM, so only SIGKILL ends
// them.
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <sys/stat.h>

#include "tests/support/TestEnvironment.h"

namespace TestSupport {

class HangingConverter {
public:
    explicit HangingConverter(bool bIgnoreTerm = false)
        : m_dir(MakeTempSubdir("hanging-converter")), m_path("PATH", SearchPath(m_dir).c_str())
    {
        std::string script = "#!/bin/sh\n";
        if (bIgnoreTerm)
            script += "trap '' TERM\n";
        script += "echo $$ > '" + m_dir + "/leader'\n"
                  "sleep 300 &\n"
                  "echo $! > '" + m_dir + "/helper'\n"
                  "wait\n";
        for (const char* name : {"soffice", "libreoffice"}) {
            const std::string path = m_dir + "/" + name;
            WriteFileBytes(path, script);
            chmod(path.c_str(), 0755);
        }
    }

    // The numbers the converter wrote, 0 when it never started.
    pid_t Leader() const { return Number("leader"); }
    pid_t Helper() const { return Number("helper"); }

    // Whether the process exists and has not ended (an ended one waiting to be reaped by
    // someone else does not run).
    static bool Runs(pid_t pid)
    {
        char state = 0;
        long pgrp = 0;
        return pid > 0 && Stat(pid, state, pgrp) && state != 'Z' && state != 'X';
    }
    // Whether /proc still lists the process at all (a zombie of ours included).
    static bool Listed(pid_t pid)
    {
        char state = 0;
        long pgrp = 0;
        return pid > 0 && Stat(pid, state, pgrp);
    }
    // Whether any process of the leader's group runs.
    bool GroupRuns() const
    {
        const pid_t leader = Leader();
        bool bRuns = false;
        if (DIR* proc = opendir("/proc")) {
            while (struct dirent* e = readdir(proc)) {
                char state = 0;
                long pgrp = 0;
                const long pid = atol(e->d_name);
                if (pid > 0 && Stat(static_cast<pid_t>(pid), state, pgrp) && pgrp == leader &&
                    state != 'Z' && state != 'X')
                    bRuns = true;
            }
            closedir(proc);
        }
        return bRuns;
    }

private:
    static std::string SearchPath(const std::string& dir)
    {
        const char* old = getenv("PATH");
        return dir + ":" + (old ? old : "/usr/bin:/bin");
    }
    pid_t Number(const char* name) const
    {
        return static_cast<pid_t>(atol(ReadFileBytes(m_dir + "/" + name).c_str()));
    }
    static bool Stat(pid_t pid, char& state, long& pgrp)
    {
        const std::string path = "/proc/" + std::to_string(pid) + "/stat";
        FILE* f = fopen(path.c_str(), "re");
        if (!f)
            return false;
        char buf[512];
        const size_t n = fread(buf, 1, sizeof buf - 1, f);
        fclose(f);
        buf[n] = '\0';
        const char* close = strrchr(buf, ')');
        long ppid = 0;
        return close && sscanf(close + 1, " %c %ld %ld", &state, &ppid, &pgrp) == 3;
    }

    std::string m_dir;
    ScopedEnv m_path;
};

} // namespace TestSupport
