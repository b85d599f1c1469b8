#include "app/DriveType.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/io/Archive.h"
#include "platform/io/File.h"

IMPLEMENT_SERIAL(CDriveType, CObject, 1)

CDriveType::CDriveType() : m_nVersion(1), m_time(0), m_nDriveType(DRIVE_UNKNOWN), m_nReserved(0) {}

void CDriveType::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_nVersion << m_time << m_strAddress << m_nDriveType << m_nReserved;
    else
        ar >> m_nVersion >> m_time >> m_strAddress >> m_nDriveType >> m_nReserved;
}

int DriveTypeOfFileSystem(const char* pszFsType, bool bRemovableDevice) {
    const std::string type = pszFsType ? pszFsType : "";
    // Shares that other PCs reach as well: network file systems and the FUSE clients of
    // remote storage.
    static const char* const kRemote[] = {"nfs",       "nfs4",   "cifs",  "smb3",  "smbfs",
                                          "ncpfs",     "afs",    "ceph",  "9p",    "coda",
                                          "glusterfs", "lustre", "davfs", "ocfs2", "gfs2"};
    for (const char* remote : kRemote)
        if (type == remote)
            return DRIVE_REMOTE;
    if (type.compare(0, 5, "fuse.") == 0) {
        static const char* const kFuseRemote[] = {"sshfs", "rclone",   "s3fs",     "gcsfuse",
                                                  "davfs", "smbnetfs", "curlftpfs"};
        for (const char* remote : kFuseRemote)
            if (type.compare(5, std::string::npos, remote) == 0)
                return DRIVE_REMOTE;
    }
    if (type == "tmpfs" || type == "ramfs")
        return DRIVE_RAMDISK;
    if (type == "iso9660" || type == "udf")
        return DRIVE_CDROM;
    if (type.empty())
        return DRIVE_UNKNOWN;
    return bRemovableDevice ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

namespace {

// mountinfo escapes blanks and backslashes as \ooo.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string oct = text.substr(i + 1, 3);
            if (oct.size() == 3 && oct.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::stoi(oct, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool IsUnder(const std::string& path, const std::string& mountPoint) {
    if (mountPoint == "/")
        return true;
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// Whether the block device of a mount is a removable one (a memory stick, a card): the
// disk's "removable" flag, or a disk attached through USB.
bool IsRemovableDevice(dev_t dev) {
    char link[64];
    snprintf(link, sizeof link, "/sys/dev/block/%u:%u", major(dev), minor(dev));
    char resolved[PATH_MAX];
    if (!realpath(link, resolved))
        return false;
    std::string sysPath = resolved;
    if (sysPath.find("/usb") != std::string::npos)
        return true;
    // A partition's flag is its disk's.
    for (int up = 0; up < 2; ++up) {
        std::ifstream flag(sysPath + "/removable");
        int removable = 0;
        if (flag >> removable)
            return removable != 0;
        sysPath = sysPath.substr(0, sysPath.rfind('/'));
    }
    return false;
}

} // namespace

int DriveTypeOfFolder(LPCSTR lpszFolder) {
    if (lpszFolder && lpszFolder[0] == '\\' && lpszFolder[1] == '\\')
        return DRIVE_REMOTE;
    // The drive exists even where the folder does not: ask about the nearest parent.
    std::string path = OsPath(lpszFolder ? lpszFolder : "");
    if (path.empty())
        path = ".";
    char resolved[PATH_MAX];
    while (!realpath(path.c_str(), resolved)) {
        const size_t slash = path.find_last_of('/');
        if (slash == std::string::npos) {
            path = ".";
        } else if (slash == 0) {
            path = "/";
        } else {
            path.erase(slash);
        }
        if (path == "." || path == "/") {
            if (!realpath(path.c_str(), resolved))
                return DRIVE_NO_ROOT_DIR;
            break;
        }
    }
    const std::string folder = resolved;

    // The mount that holds the folder is the last listed one whose point is the longest
    // prefix of it (later mounts hide earlier ones at the same point).
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line, bestPoint, bestType;
    while (std::getline(mounts, line)) {
        const size_t dash = line.find(" - ");
        if (dash == std::string::npos)
            continue;
        std::istringstream head(line.substr(0, dash));
        std::string id, parent, devno, root, point;
        if (!(head >> id >> parent >> devno >> root >> point))
            continue;
        point = Unescape(point);
        std::istringstream tail(line.substr(dash + 3));
        std::string type;
        tail >> type;
        if (IsUnder(folder, point) && point.size() >= bestPoint.size()) {
            bestPoint = point;
            bestType = type;
        }
    }
    if (bestType.empty())
        return DRIVE_UNKNOWN;
    struct stat st;
    const bool removable = stat(folder.c_str(), &st) == 0 && IsRemovableDevice(st.st_dev);
    return DriveTypeOfFileSystem(bestType.c_str(), removable);
}
