#pragma once
// What tells one state of a file from another without reading it: the same file (device
// and inode), the same size and the same change and modification times to the nanosecond.
// A save in place changes the times even when the size stays.
#include <sys/stat.h>

struct CFileIdentity {
    bool bKnown = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime = {};
    struct timespec ctime = {};

    static CFileIdentity Of(const struct stat& st) {
        CFileIdentity id;
        id.bKnown = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
        id.size = st.st_size;
        id.mtime = st.st_mtim;
        id.ctime = st.st_ctim;
        return id;
    }
    // Unknown is never the same as anything.
    bool Same(const CFileIdentity& o) const {
        return bKnown && o.bKnown && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
               ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};
