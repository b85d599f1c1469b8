#pragma once
// One record of "drives.dat" in the settings folder: which PC (by its LAN address) used the
// program today, and on what kind of drive its data folder lies.
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/Time.h"
#include "platform/core/TypedPtrArray.h"

class CArchive;

// The drive kinds recorded, as the other PCs' records give them.
enum {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6
};

class CDriveType : public CObject {
    DECLARE_SERIAL(CDriveType)
public:
    CDriveType();

    // Version, the time written, the address, the drive kind and a reserved 0, in this
    // order; a record read keeps its version and reserved word and writes them back.
    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    CTime m_time;
    CString m_strAddress;
    int m_nDriveType;
    int m_nReserved;
};

typedef CTypedPtrArray<CObArray, CDriveType*> CDriveTypeArray;

// The drive kind of a mounted file system, from its type as the system names it
// ("ext4", "nfs4", "fuse.sshfs" ...) and whether its device is removable.
int DriveTypeOfFileSystem(const char* pszFsType, bool bRemovableDevice);
// The drive kind of the drive a folder lies on (the folder need not exist: its nearest
// existing parent decides). A path that starts with two backslashes is a network share.
int DriveTypeOfFolder(LPCSTR lpszFolder);
