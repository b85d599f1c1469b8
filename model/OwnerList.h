#pragma once
// The shared master of owners, "OOYA.LST" in the OTHER folder: a 32-bit count, then the
// owner records. Read again whenever another PC has written it; built from the owners
// of the document's buildings when it does not exist yet.
#include "model/Owner.h"
#include "platform/core/TypedPtrArray.h"

class COwnerList : public CTypedPtrArray<CObArray, COwner*> {
public:
    COwnerList();
    // The list owns its owners.
    ~COwnerList() override;

    // Reads the file when it is newer than the list in memory. When it does not exist, asks
    // whether to build it from the buildings; on Yes appends each building owner whose
    // m_nOwnerId no listed owner has, and saves. No file is written while no document
    // offers its buildings, so the question is asked again next time.
    void Load();
    // Reads "OOYA.LST" into the list: 1 when read, or when there is no file (the list
    // stays, the remembered time becomes 1980-01-01). 0 with the message
    // "オーナー・リストの読込中にエラーが発生しました" on any error; the owners read whole
    // stay in the list.
    int Read();
    // Writes the list, empty or not, to a temporary file renamed over "OOYA.LST", clears bit
    // 0x2 of the application's m_dwModified and remembers the file's time: 1. 0, with
    // nothing changed and no message, when it could not be written.
    int Save();
    // The first owner whose management number, read as a decimal number from its leading
    // digits (0 when it has none), equals nNumber; NULL when none.
    COwner* FindByNumber(LONG nNumber) const;

    // One building's owner for the build step: appended as a copy, marking the list changed
    // (bit 0x2 of the application's m_dwModified), unless a listed owner has the same
    // m_nOwnerId. TRUE when appended.
    BOOL AddBuildingOwner(const COwner& owner);

    // Modification time of "OOYA.LST" when last read or written; 0 before the first Load.
    __time64_t m_timeFile;

private:
    COwnerList(const COwnerList&) = delete;
    COwnerList& operator=(const COwnerList&) = delete;
};
