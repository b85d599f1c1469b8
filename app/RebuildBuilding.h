#pragma once
// Rebuilds a building's room index from the tenancy files of the data folder: every
// tenancy whose management number (or address) belongs to the building becomes one of its
// rooms again. The caller holds the building's edit lock and writes it by the unlock; the
// old rooms and tenancies are kept until this object goes, so that rows still showing them
// stay valid until the tree has been rebuilt.
#include "model/Building.h"

class CBuildingStore;
class CWnd;

class CRebuildBuilding {
public:
    CRebuildBuilding(CBuildingStore& store, CBuilding* pBuilding, LPCSTR lpszDataDir);
    ~CRebuildBuilding();
    CRebuildBuilding(const CRebuildBuilding&) = delete;
    CRebuildBuilding& operator=(const CRebuildBuilding&) = delete;

    // Empties the index and fills it from the files; marks the building modified.
    void Run();

    BOOL m_bByMgmtNo = TRUE; // else by address
    CWnd* m_pParent = nullptr;

private:
    enum Outcome { kTake, kDiscard, kAgain };
    // Reads one tenancy file; NULL when it cannot be opened or read.
    CCust* ReadFile(const CString& strPath) const;
    BOOL PassesGrouping(const CCust& cust);
    // The inconsistency question and the restore from an archive.
    Outcome OfferRestore(const CString& strFileName);
    BOOL IsListedAnywhere(DWORD nCustId) const;

    CBuildingStore& m_store;
    CBuilding* m_pBuilding;
    CString m_strDataDir;
    int m_nMgmtLength = -1; // the length the first accepted record fixed
    CString m_strArchive;    // chosen once per run
    CRoomArray m_oldRooms;
    CCustArray m_oldTenants;
};
