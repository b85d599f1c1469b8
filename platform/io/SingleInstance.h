#pragma once
// The named mutex that tells whether the main program runs: a lock file of that name in
// $XDG_RUNTIME_DIR (or a private folder in the temporary folder), locked exclusively by
// the process that creates it. The lock is an open-file-description lock on a descriptor
// that child processes do not inherit, so it lasts exactly as long as the holding process
// (or until it is released) and a crash never leaves it behind. Others ask whether it is
// held without taking it: that is how a second start ends and how the updater waits.
#include <string>

#include "platform/core/String.h"

class CSingleInstance {
public:
    explicit CSingleInstance(LPCSTR lpszName);
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // The lock file's OS path for a name ("" when no folder for it can be had).
    static std::string LockPathFor(LPCSTR lpszName);
    // TRUE when some process, this one included, holds the name. Never takes it and never
    // creates the lock file.
    static BOOL IsHeld(LPCSTR lpszName);

    // Takes the name: TRUE when this object now holds it, FALSE when another holder has it
    // or the lock file cannot be made.
    BOOL Create();
    BOOL IsOwner() const { return m_fd >= 0; }
    // Lets the name go (also done by the destructor and by the end of the process).
    void Release();

private:
    CString m_name;
    int m_fd = -1;
};

// The Windows calls the programs make on the name. A handle from CreateMutex holds the
// name until CloseHandle or the end of the process; ReleaseMutex gives up ownership in the
// Windows sense only, so a mutex that was never owned stays in existence, just as the
// named object stays while its handle is open. A handle from OpenMutex holds nothing.
typedef void* HANDLE;
struct SECURITY_ATTRIBUTES;
// What a HANDLE points to; CloseHandle deletes it. Other kinds of handle derive from it.
class CKernelObject {
public:
    virtual ~CKernelObject() = default;
};

typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

#define SYNCHRONIZE 0x00100000u
#define MUTEX_MODIFY_STATE 0x0001u
#define MUTEX_ALL_ACCESS 0x001F0001u

// A handle to the name, holding it when no one else does; NULL when no lock file can be made.
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);
// A handle when the name is held by anyone, else NULL.
HANDLE OpenMutex(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName);
// FALSE when the handle does not own the mutex (one made with bInitialOwner FALSE).
BOOL ReleaseMutex(HANDLE hMutex);
// Closes a handle; a mutex name is free again when it was the holding handle.
BOOL CloseHandle(HANDLE hObject);
