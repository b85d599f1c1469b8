#pragma once
// Child processes with the Windows handle calls the program makes on them. A program is
// started from an argument vector (found on PATH), never through a shell, so nothing in a
// file name is ever interpreted. Children inherit no descriptors the program opened (every
// file is opened close-on-exec), so a child never holds a lock of ours.
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/io/SingleInstance.h"

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define STILL_ACTIVE 259u

// Waits until the process ends or the time (milliseconds, INFINITE) has passed.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
// The exit status of an ended process (128 + the signal when a signal ended it), or
// STILL_ACTIVE while it runs.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
// CloseHandle (SingleInstance.h) frees a process handle; the process runs on.

// The full path of a program found on PATH (OS spelling), or an empty string.
std::string AfxFindProgram(const char* pszName);

// Starts a program with the arguments (args[0] is the program; OS spelling, UTF-8) in the
// folder given (empty: the current one). With phProcess the caller gets the handle to wait
// on and close; without it the program runs on its own and nobody needs to wait for it.
// Returns 0 or the errno of the failure (ENOENT when the program is not installed).
int AfxStartProcess(const std::vector<std::string>& args, const std::string& osFolder,
                    HANDLE* phProcess);
// As AfxStartProcess with a handle, but the program leads a process group of its own: what
// it starts in turn stays in that group, so AfxEndProcessGroup can end all of it.
int AfxStartProcessGroup(const std::vector<std::string>& args, const std::string& osFolder,
                         HANDLE* phProcess);
// Ends the process group led by the handle's process (started by AfxStartProcessGroup):
// SIGTERM, and SIGKILL to whatever is left after dwGraceMs; the leader is reaped, so no
// zombie of ours stays. TRUE when the group is empty afterwards.
BOOL AfxEndProcessGroup(HANDLE hProcess, DWORD dwGraceMs);
// A handle for work that was done in-process and needs no waiting: it has ended already.
HANDLE AfxEndedProcessHandle(DWORD dwExitCode);
// Runs a program to its end and collects what it wrote to its standard output. Returns
// FALSE when it could not be started or did not end with status 0.
BOOL AfxRunAndRead(const std::vector<std::string>& args, std::string* pOutput);
