#pragma once
// "<counter>.lck", made new and exclusive: on a share that keeps no byte-range locks, the one
// who made it draws or raises the counter, the others wait for it to go. A lock file left by
// a PC that died during its draw is taken away once it has stayed the same file for a while.
#include <string>

#include <sys/types.h>

#include "platform/core/String.h"

class CCounterLockFile {
public:
    ~CCounterLockFile() { Release(); }
    bool IsHeld() const { return m_bHeld; }
    // 0, or errno when the file can be neither made nor waited for.
    int Acquire(const CString& strCounterPath);
    void Release();

private:
    void RemoveStale(ino_t nStale);

    std::string m_osPath;
    bool m_bHeld = false;
};
