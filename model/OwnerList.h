#pragma once
// The shared master of owners, "OOYA.LST" in the OTHER folder: a 32-bit count, then the
// owner records. Read again whenever another PC has written it; built from the owners
// of the document's buildings when it does not exist yet.
#include "model/Owner.h"
#include "model/SharedList.h"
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
    // 0x2 of the agency's m_dwModified and remembers the file's time: 1. 0, with
    // nothing changed and no message, when it could not be written.
    int Save();
    // The first owner whose management number, read as a decimal number from its leading
    // digits (0 when it has none), equals nNumber; NULL when none.
    COwner* FindByNumber(LONG nNumber) const;

    // The listed owner that is the same person as owner: the one with its number when it has
    // one, else the one with exactly its management text when that is not empty; NULL when
    // none. An owner without either is never matched, so it cannot stand in for another.
    COwner* FindOwner(const COwner& owner) const;
    // The number for a new owner: one past the highest number listed, so that a number
    // freed by a deletion is never given again.
    DWORD NextNumber() const;
    // Puts an edited owner into the list in memory: over its match (FindOwner), else
    // appended with a new number when it has none. Marks the list changed; the caller saves.
    COwner* StoreOwner(const COwner& owner);

    // Changes that reach the other PCs at once: under the list's lock, reads the file first
    // when somebody wrote it since this PC last read or wrote it, makes the change, and
    // saves. AddAndSave numbers the new owner after that read and returns it in the list
    // (NULL when the lock or the save failed: the owner then stays in memory, unsaved, and
    // the list stays marked changed). DeleteAndSave removes the listed owner that matches
    // owner (FindOwner, or the same object); FALSE when the lock or the save failed.
    COwner* AddAndSave(const COwner& owner);
    BOOL DeleteAndSave(const COwner& owner);
    // An edited owner put into the list (StoreOwner) after the read, and saved; an owner
    // without a number gets it here, so owner carries it back. FALSE when the lock or the
    // save failed (the change stays in memory, marked).
    BOOL StoreAndSave(COwner& owner);

    // One building's owner for the build step: appended as a copy, marking the list changed
    // (bit 0x2 of the agency's m_dwModified), unless a listed owner has the same
    // m_nOwnerId. TRUE when appended.
    BOOL AddBuildingOwner(const COwner& owner);

    // Modification time of "OOYA.LST" when last read or written; 0 before the first Load.
    __time64_t m_timeFile;

private:
    // Reads the file again when it is not the one this PC last read or wrote.
    BOOL ReloadIfChanged();

    CListFileStamp m_stamp;
    COwnerList(const COwnerList&) = delete;
    COwnerList& operator=(const COwnerList&) = delete;
};
