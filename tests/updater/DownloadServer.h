/*
 * The constructor makes a key and certificate with openssl, spawns the Python script with its
 * standard output on a pipe, and returns only once the script has printed its three port numbers.
 * Base(), TlsBase() and OtherBase() build addresses from those ports, so they are usable as soon
 * as the object exists. The destructor ends the child and waits for it. The proxy and certificate
 * settings are environment variables of the whole test process.
 */
#pragma once
// Starts tests/updater/hostile_server.py for as long as the object lives: an HTTP server of
// a folder, the same over TLS with a certificate made for 127.0.0.1, and a peer that speaks
// no HTTP. The certificate is the only authority SSL_CERT_FILE names while TrustTls() holds.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TestEnvironment.h"

class CDownloadServer {
public:
    explicit CDownloadServer(const std::string& root) {
        // A proxy of the environment must not see requests to this machine.
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        std::string dir = TestSupport::MakeTempSubdir("tls");
        m_cert = dir + "/cert.pem";
        std::string key = dir + "/key.pem";
        std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
                           "-nodes -days 2 -subj /CN=127.0.0.1 -addext "
                           "subjectAltName=IP:127.0.0.1 -keyout '" +
                           key + "' -out '" + m_cert + "' >/dev/null 2>&1";
        bool tls = system(make.c_str()) == 0;
        std::string script = TAVELIN_SOURCE_DIR "/tests/updater/hostile_server.py";
        int fds[2];
        // Close-on-exec keeps both pipe ends out of the child; the copy made as its descriptor 1
        // does not inherit that flag and stays open.
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        // Without a certificate the null in its place ends the list early, so the script gets
        // neither certificate nor key, only the folder.
        const char* argv[] = {"/usr/bin/python3", script.c_str(),
                              root.c_str(),       tls ? m_cert.c_str() : nullptr,
                              key.c_str(),        nullptr};
        extern char** environ;
        int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its write end, or the read below would not see the end of the pipe
        // if the child died before printing.
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            throw std::runtime_error("cannot start /usr/bin/python3");
        }
        std::string line;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        // Reads one byte at a time up to the newline. Each byte may take up to 15 seconds; a
        // timeout, an error or the end of the pipe leaves the line short, and the parse below then
        // fails.
        while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(fds[0]);
        if (sscanf(line.c_str(), "%d %d %d", &m_port, &m_tlsPort, &m_otherPort) != 3 ||
            m_port <= 0) {
            // A constructor that throws gets no destructor call, so the child has to be stopped
            // here.
            Stop();
            throw std::runtime_error("the test download server did not start");
        }
    }
    ~CDownloadServer() {
        Stop();
        // Removes the variable whether or not TrustTls() was called, so later tests do not point
        // at this object's certificate.
        unsetenv("SSL_CERT_FILE");
    }
    CDownloadServer(const CDownloadServer&) = delete;
    CDownloadServer& operator=(const CDownloadServer&) = delete;

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string Url(const std::string& path) const { return Base() + path; }
    // "" when no certificate could be made.
    std::string TlsBase() const {
        return m_tlsPort > 0 ? "https://127.0.0.1:" + std::to_string(m_tlsPort) : std::string();
    }
    std::string OtherBase() const { return "http://127.0.0.1:" + std::to_string(m_otherPort); }
    void TrustTls() const { setenv("SSL_CERT_FILE", m_cert.c_str(), 1); }

private:
    void Stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status;
            // Waits until the child has really ended, so no zombie is left; a wait interrupted by
            // a signal is repeated.
            while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
            }
            m_pid = -1;
        }
    }

    // Above zero only while a child is running, which makes a second Stop() do nothing.
    pid_t m_pid = -1;
    int m_port = 0, m_tlsPort = 0, m_otherPort = 0;
    std::string m_cert;
};
