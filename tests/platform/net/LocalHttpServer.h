/*
 * Ties a child Python process to the life of one object. The constructor spawns it with standard
 * output on a pipe and blocks until a port number arrives, so a constructed object can build
 * addresses at once. The destructor ends the child and waits for it; copying is deleted because
 * two owners would stop the same process.
 */
#pragma once
// Starts tests/platform/net/http_server.py (or another test server script that prints its
// port on its first line) on a free port of 127.0.0.1, serving a folder, for as long as the
// object lives.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class CLocalHttpServer {
public:
    explicit CLocalHttpServer(const std::string& root, std::string script = std::string()) {
        // A proxy of the environment must not see requests to this machine.
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        if (script.empty()) {
            script = std::string(__FILE__);
            script = script.substr(0, script.rfind('/')) + "/http_server.py";
        }
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copy on descriptor 1 survives the exec, while both original pipe ends close through
        // O_CLOEXEC.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        const char* argv[] = {"/usr/bin/python3", script.c_str(), root.c_str(), nullptr};
        extern char** environ;
        int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's write end closed, a child that dies early gives end of file instead of
        // a full timeout.
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            throw std::runtime_error("cannot start /usr/bin/python3");
        }
        std::string line;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        // The 15 seconds apply to each byte, not to the whole line.
        while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(fds[0]);
        // An empty or non-numeric line gives 0, which counts as a failed start.
        m_port = atoi(line.c_str());
        if (m_port <= 0) {
            // A constructor that throws gets no destructor call, so the child is ended here.
            Stop();
            throw std::runtime_error("the test HTTP server did not start");
        }
    }
    ~CLocalHttpServer() { Stop(); }
    CLocalHttpServer(const CLocalHttpServer&) = delete;
    CLocalHttpServer& operator=(const CLocalHttpServer&) = delete;

    int Port() const { return m_port; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string Url(const std::string& path) const { return Base() + path; }

private:
    void Stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status;
            // A signal can interrupt the wait, which is then repeated so that the child is reaped.
            while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
            }
            m_pid = -1;
        }
    }

    pid_t m_pid = -1;
    int m_port = 0;
};
