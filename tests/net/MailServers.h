#pragma once
// Local mail servers for the SMTP tests: Debian's aiosmtpd and a scripted one-connection
// peer, both Python scripts beside this file run by /usr/bin/python3 on 127.0.0.1.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace MailTest {

// A server process started by a test and stopped when the object goes.
class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess() { Stop(); }

    // Runs the script with the arguments; true once it printed the port it listens on.
    bool Start(const char* script, const std::vector<std::string>& args);
    // Waits for the process to end by itself (the scripted server after its connection).
    void Wait();
    void Stop();
    unsigned Port() const { return m_port; }

private:
    pid_t m_pid = -1;
    unsigned m_port = 0;
};

// The scripted peer: steps one a line (see scripted_server.py); the bytes it received are
// in transcript after Wait().
struct ScriptedServer {
    bool Start(const std::string& steps);
    std::string Transcript();
    ServerProcess process;
    std::string folder;
};

// What Python's email package reads from a mail file: "key" -> value (read_mail.py).
std::map<std::string, std::string> ReadMail(const std::string& emlPath);

std::string ScriptPath(const char* name);

} // namespace MailTest
