#include "platform/io/SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Codepage.h"

namespace {

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder that holds lock files. The runtime folder is the user's own; without one,
// a folder of the user's own inside the shared temporary folder, so that the programs of
// two users on one machine never see each other's name (a named object is per session
// on Windows too) and no one else can plant the file.
std::string LockFolder(bool create)
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsDirectory(runtime))
        return runtime;
    const char* tmp = getenv("TMPDIR");
    std::string folder = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/tavelin-" +
                         std::to_string(static_cast<unsigned long>(getuid()));
    if (create && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0)
        return create ? std::string() : folder;
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0)
        return std::string();
    return folder;
}

std::string LockPath(LPCSTR lpszName, bool create)
{
    if (!lpszName || !*lpszName)
        return std::string();
    std::string folder = LockFolder(create);
    if (folder.empty())
        return std::string();
    std::string name = CStringToUtf8(CString(lpszName));
    for (char& c : name)
        if (c == '/')
            c = '_';
    return folder + "/" + name;
}

struct flock WholeFile(short type)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    return fl;
}

} // namespace

CSingleInstance::CSingleInstance(LPCSTR lpszName) : m_name(lpszName) {}

CSingleInstance::~CSingleInstance() { Release(); }

std::string CSingleInstance::LockPathFor(LPCSTR lpszName) { return LockPath(lpszName, false); }

BOOL CSingleInstance::IsHeld(LPCSTR lpszName)
{
    std::string path = LockPath(lpszName, false);
    if (path.empty())
        return FALSE;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return FALSE;
    // Asks whether a write lock could be had, without taking one: the answer names the
    // conflicting lock, if any, even when it belongs to another descriptor of this process.
    struct flock fl = WholeFile(F_WRLCK);
    BOOL held = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    close(fd);
    return held;
}

BOOL CSingleInstance::Create()
{
    if (m_fd >= 0)
        return TRUE;
    std::string path = LockPath(m_name, true);
    if (path.empty())
        return FALSE;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return FALSE;
    struct flock fl = WholeFile(F_WRLCK);
    if (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        close(fd);
        return FALSE;
    }
    m_fd = fd;
    return TRUE;
}

void CSingleInstance::Release()
{
    // The file stays: removing it would let a later holder lock a new file while a
    // waiter still tests the old one.
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

namespace {

class CMutexHandle : public CKernelObject {
public:
    explicit CMutexHandle(LPCSTR lpszName) : m_guard(lpszName) {}
    CSingleInstance m_guard;
    bool m_bOwned = false;
};

HANDLE ToHandle(CKernelObject* p) { return static_cast<HANDLE>(p); }

} // namespace

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName)
{
    CMutexHandle* mutex = new CMutexHandle(lpName);
    if (lpName && *lpName && !mutex->m_guard.Create() && !CSingleInstance::IsHeld(lpName)) {
        delete mutex;
        return nullptr;
    }
    // When another process holds the name the handle is returned all the same, as Windows
    // returns the existing object; it does not own it.
    mutex->m_bOwned = bInitialOwner && (!lpName || !*lpName || mutex->m_guard.IsOwner());
    return ToHandle(mutex);
}

HANDLE OpenMutex(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName)
{
    if (!CSingleInstance::IsHeld(lpName))
        return nullptr;
    return ToHandle(new CMutexHandle(lpName));
}

BOOL ReleaseMutex(HANDLE hMutex)
{
    CMutexHandle* mutex = dynamic_cast<CMutexHandle*>(static_cast<CKernelObject*>(hMutex));
    if (!mutex || !mutex->m_bOwned)
        return FALSE;
    mutex->m_bOwned = false;
    return TRUE;
}

BOOL CloseHandle(HANDLE hObject)
{
    if (!hObject)
        return FALSE;
    delete static_cast<CKernelObject*>(hObject);
    return TRUE;
}
