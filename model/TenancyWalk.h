#pragma once
// A walk over the tenancies of every building (a search, the jump, 最新の状態, a run over
// all buildings). The tenancies not in memory (given back after the start, or never read)
// are read on the read-ahead's threads while the walk looks at the buildings before them,
// as the start reads them, instead of one file after another when the walk touches a
// building's cache. When the walk ends, the buildings whose tenancies it had to read give
// them back again, unless the caller keeps one (a building with search hits, an open row):
// the program stays as small after a walk as after its start.
//
// Buildings are taken in the order of the array; one passed over costs its files' reads,
// never a wrong record.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "model/BuildingStore.h"

class CBuilding;
class CCust;
class CRecordReadAhead;
class CTenancyReaper;

class CTenancyWalk {
public:
    enum Kind {
        // As the listing load reads (LoadTenantsAndRepair): every empty slot read, damaged
        // files repaired, deleted rooms purged.
        readListing,
        // As LoadTenants reads: every empty slot filled, from the copy in "BACKUP" where
        // the file cannot be read.
        readEmpty,
        // Only the slots given back are read again (a slot whose file cannot be read stays
        // empty); nothing is written.
        readGivenBack,
    };
    CTenancyWalk(CBuildingArray& buildings, Kind kind);
    // The same over one building (its index is 0): a table of one building reads its
    // tenancies through it and gives them back once made, when they were out of memory.
    CTenancyWalk(CBuilding& building, Kind kind);
    ~CTenancyWalk(); // ends the walk (End with no building kept) when End was not called
    CTenancyWalk(const CTenancyWalk&) = delete;
    CTenancyWalk& operator=(const CTenancyWalk&) = delete;

    // Building nIndex's tenancies in memory, read through the read-ahead.
    void Load(INT_PTR nIndex);
    // Gives back building nIndex's tenancies now when the walk read them and the building
    // lets go of them (ReleaseTenants): for a walk that is done with a building as soon as
    // it is past it, so that the next buildings' records are made in the memory this one's
    // leave. With pReaper the records are deleted on its threads. TRUE when given back.
    BOOL GiveBack(INT_PTR nIndex, CTenancyReaper* pReaper = nullptr);
    // Gives back the tenancies of the buildings the walk read, but for those pfnKeep keeps
    // and those holding a lock or unsaved changes (CBuilding::ReleaseTenants refuses them).
    // The number of buildings given back.
    int End(const std::function<bool(const CBuilding&)>& pfnKeep = nullptr);

private:
    void Start();

    CBuildingArray m_one; // the building of a walk over one, not owned
    CBuildingArray& m_buildings;
    Kind m_kind;
    BOOL m_bEnded = FALSE;
    std::vector<bool> m_toRead; // per building: tenancies were out of memory at the start
    std::vector<bool> m_loaded; // per building: Load was called
    INT_PTR m_nNext = 0;        // the next building the read-ahead expects
    std::vector<std::vector<CString>> m_paths; // per building, the files given to the read-ahead
    std::unique_ptr<CRecordReadAhead> m_pAhead;
};

// fn on every building of the array in turn with its tenancies in memory, read through one
// walk of the kind; a building whose tenancies the walk read is given back as soon as fn is
// past it (its records deleted on a reaper's threads while the walk reads on), so that a
// value or table over every building holds one building's records at a time and none once
// made. fn keeps copies of what it needs, never the records. Buildings held before (open in
// the tree, locked, changed) stay as they were.
void ForEachBuildingThroughWalk(CBuildingArray& buildings, CTenancyWalk::Kind kind,
                                const std::function<void(CBuilding&)>& fn);

// For code that reads a building's tenancies only by the way (a table of one building): what
// it reads of them while the loan lives goes back at its end when the building held none at
// its start. Nothing is read ahead; a building held before stays held.
class CTenancyLoan {
public:
    explicit CTenancyLoan(CBuilding* pBuilding);
    ~CTenancyLoan();
    CTenancyLoan(const CTenancyLoan&) = delete;
    CTenancyLoan& operator=(const CTenancyLoan&) = delete;

private:
    CBuilding* m_pBuilding;
    bool m_bHeldNone;
};

// Whether the building's tenancies are out of memory, as the start leaves a closed
// building's: given back, or never read. A building whose rows are open holds them.
BOOL HoldsNoTenancies(const CBuilding& building);

// How many tenancy records the buildings hold in memory now (slots as they stand, nothing
// read): what a walk's giving back is checked by.
INT_PTR CountTenanciesHeld(const CBuildingArray& buildings);

// Buildings' tenancies given back with their records deleted on threads of their own: a
// walk that gives back building after building reads on meanwhile, instead of freeing
// thousands of bills and texts between two buildings. The records are out of every
// building before they are handed over, so nothing the program looks at reaches them.
// Freeing a record costs about as much as reading it, so on a machine with processors to
// spare two threads free them: one alone held back a walk whose reading runs on four.
// A walk whose read-ahead still reads hands them to its threads instead (see GiveBack), and
// the reaper's own threads start only when a record comes to them.
class CTenancyReaper {
public:
    CTenancyReaper();
    ~CTenancyReaper(); // waits until every record handed over is deleted
    CTenancyReaper(const CTenancyReaper&) = delete;
    CTenancyReaper& operator=(const CTenancyReaper&) = delete;

    // Gives back the building's tenancies as CBuilding::ReleaseTenants does, and refuses
    // what it refuses (a lock held, a record changed or read-only): TRUE when given back.
    // With pAhead (the walk's read-ahead) the records are deleted on its threads while they
    // have files to read: they make the next records in the memory these leave.
    BOOL GiveBack(CBuilding& building, CRecordReadAhead* pAhead = nullptr);
    // The records handed over so far.
    size_t GetGivenCount() const { return m_nGiven; }

private:
    void Run();
    void StartThreads();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done; // some records were deleted
    std::vector<CCust*> m_queue;
    size_t m_nPending = 0; // handed over and not deleted yet
    size_t m_nGiven = 0;   // records handed over in all
    bool m_bStop = false;
    bool m_bStarted = false;
    std::vector<std::thread> m_threads; // none when none could be had: records are deleted at once
};

// A run that works on chosen buildings of the store one after another (書類作成 over the
// chosen rows, each building's documents made under its lock): their tenancies are read
// through one walk, ahead of the run, while it works on the buildings before them, where the
// lock's reload or each table's own walk read a building's files one after another when the
// run came to it. Reach(k) before the run's work on the k-th chosen building; Pass(k) once
// it is done with it (its lock let go): a building that held no tenancies when the run began
// gives them back then, as a CTenancyLoan gives them back, and what the run left reached is
// given back at its end.
class CBuildingRunReads {
public:
    CBuildingRunReads(CBuildingStore& store, const std::vector<INT_PTR>& indexes);
    CBuildingRunReads(const CBuildingRunReads&) = delete;
    CBuildingRunReads& operator=(const CBuildingRunReads&) = delete;

    void Reach(size_t k);
    void Pass(size_t k);

private:
    CBuildingArray m_chosen; // an index outside the store stands as NULL: nothing to read
    CTenancyReaper m_reaper;
    // Made once m_chosen is filled; declared after the reaper, so it ends first and the
    // reaper outlives every record it was handed.
    std::unique_ptr<CTenancyWalk> m_pWalk;
};
