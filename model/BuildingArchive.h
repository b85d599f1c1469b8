#pragma once
// "ARCHIVE.DAT" of the data folder: the slips moved out of the buildings, one group per
// building they came from.
#include "model/BillMonth.h"
#include "model/Obvention.h"
#include "platform/core/TypedPtrArray.h"

typedef CTypedPtrArray<CObArray, CBillMonth*> CBillMonthArray;
typedef CTypedPtrArray<CObArray, CObvention*> CObventionArray;

// The archived slips of one building; the lists mirror the building's lists of the same
// names.
class CPayBuilding : public CObject {
    DECLARE_SERIAL(CPayBuilding)
public:
    CPayBuilding();
    ~CPayBuilding() override;

    // Always writes version 2 with all six lists; a version-1 group has no deduction and
    // settlement lists.
    void Serialize(CArchive& ar) override;
    void RemoveAllLists();

    BYTE m_nVersion;
    DWORD m_nBuildingId;
    CBillMonthArray m_arrFeeSlips;
    CBillMonthArray m_arrOwnerSlips;
    CObventionArray m_arrSettlementReceipts;
    CObventionArray m_arrRemittances;
    CBillMonthArray m_arrDeductionSlips;
    CBillMonthArray m_arrSettlements;

private:
    CPayBuilding(const CPayBuilding&) = delete;
    CPayBuilding& operator=(const CPayBuilding&) = delete;
};

typedef CTypedPtrArray<CObArray, CPayBuilding*> CPayBuildingArray;

class CBuildingArchive : public CObject {
    DECLARE_SERIAL(CBuildingArchive)
public:
    CBuildingArchive();
    ~CBuildingArchive() override;

    // The version byte is kept as read and written back.
    void Serialize(CArchive& ar) override;
    void RemoveAll();

    // Reads "ARCHIVE.DAT" of the data folder (m_strDataDir). TRUE when it was read, its
    // groups replacing those held; TRUE as well when there is no such file yet, the groups
    // held staying as they are. FALSE, with a message and the groups unchanged, for every
    // other failure: the file held by another PC, unreadable, damaged or cut short.
    BOOL Load();
    // Writes the whole archive to a temporary file that replaces "ARCHIVE.DAT" only once it
    // is complete. FALSE, with a message and the old file whole, when it could not be put in
    // place.
    //
    // Slips live in exactly one place, so they leave their source only after their new place
    // is on the disk. A purge loads the archive (and stops when that fails), copies the old
    // slips into it, saves it, and only when Save succeeded takes them out of the buildings
    // and saves those; when it fails it drops the groups it added (or loads again) and
    // changes no building. Putting slips back works the other way round: the building with
    // the slips is saved first, then they leave the archive and it is saved. A failure in
    // between leaves a slip in both places, never in none.
    BOOL Save();

    BYTE m_nVersion;
    CPayBuildingArray m_arrBuildings;

private:
    CBuildingArchive(const CBuildingArchive&) = delete;
    CBuildingArchive& operator=(const CBuildingArchive&) = delete;
};
