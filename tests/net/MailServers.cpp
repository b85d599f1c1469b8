/*
 * Starts and stops the Python mail servers that the SMTP tests talk to, and reads received mail
 * back through another script. Start runs a script with its standard output on a pipe and takes
 * the port from the first line; Wait and Stop collect the process and set m_pid to -1, after which
 * both do nothing. The scripted peer gets its steps in one file and leaves the received bytes in
 * another, so Transcript waits for it to end before reading.
 */
#include "tests/net/MailServers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/TestEnvironment.h"

extern char** environ;

namespace MailTest {

std::string ScriptPath(const char* name) {
    // The scripts are found beside this source file, so its path at build time must still be valid
    // when the tests run.
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/') + 1) + name;
}

bool ServerProcess::Start(const char* script, const std::vector<std::string>& args) {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child; only the copy made as descriptor 1
    // stays open there.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    std::string path = ScriptPath(script);
    std::vector<std::string> argv = {"/usr/bin/python3", path};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    int rc = posix_spawn(&m_pid, argv[0].c_str(), &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Without this the parent would hold the pipe open itself, and a script that dies early would
    // cost the full 20 s instead of ending the read at once.
    close(fds[1]);
    if (rc != 0) {
        m_pid = -1;
        close(fds[0]);
        return false;
    }
    // The first line is the port; a server that does not come up within 20 s has failed.
    std::string line;
    char c;
    pollfd p = {fds[0], POLLIN, 0};
    while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(fds[0]);
    m_port = static_cast<unsigned>(atoi(line.c_str()));
    // An empty or non-numeric line gives 0 and counts as failure; m_pid stays set, so the
    // destructor still ends the process.
    return m_port != 0;
}

void ServerProcess::Wait() {
    if (m_pid > 0) {
        // The scripted peer ends with its connection; never wait for ever on a broken one.
        for (int i = 0; i < 200; ++i) {
            int status;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            // 200 rounds of 50 ms make about 10 s before Stop ends the process.
            usleep(50000);
        }
        Stop();
    }
}

void ServerProcess::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
}

bool ScriptedServer::Start(const std::string& steps) {
    folder = TestSupport::MakeTempSubdir("scripted");
    TestSupport::WriteFileBytes(folder + "/script.txt", steps);
    return process.Start("scripted_server.py", {folder + "/script.txt", folder + "/transcript"});
}

std::string ScriptedServer::Transcript() {
    process.Wait();
    return TestSupport::ReadFileBytes(folder + "/transcript");
}

std::map<std::string, std::string> ReadMail(const std::string& emlPath) {
    std::map<std::string, std::string> result;
    std::string command = "/usr/bin/python3 '" + ScriptPath("read_mail.py") + "' '" + emlPath + "'";
    FILE* f = popen(command.c_str(), "r");
    if (!f)
        return result;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    pclose(f);
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        std::string line = out.substr(start, end - start);
        // Splits at the first "=", so a value may contain more of them; lines without one are
        // skipped.
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            result[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return result;
}

} // namespace MailTest
