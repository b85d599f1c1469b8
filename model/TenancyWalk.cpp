#include "model/TenancyWalk.h"

#include <algorithm>
#include <system_error>

#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/FixedAlloc.h"
#include "platform/io/RecordWrite.h"

BOOL HoldsNoTenancies(const CBuilding& building) {
    if (building.m_arrTenants.IsReleased())
        return TRUE;
    if (building.m_arrRooms.GetSize() == 0)
        return FALSE;
    const CCustArray& cache = building.m_arrTenants.Raw();
    for (INT_PTR i = 0; i < cache.GetSize(); ++i)
        if (cache.GetAt(i))
            return FALSE;
    return TRUE;
}

CTenancyWalk::CTenancyWalk(CBuildingArray& buildings, Kind kind)
    : m_buildings(buildings), m_kind(kind) {
    Start();
}

CTenancyWalk::CTenancyWalk(CBuilding& building, Kind kind) : m_buildings(m_one), m_kind(kind) {
    m_one.Add(&building);
    Start();
}

void CTenancyWalk::Start() {
    CBuildingArray& buildings = m_buildings;
    const size_t nCount = static_cast<size_t>(buildings.GetSize());
    m_toRead.assign(nCount, false);
    m_loaded.assign(nCount, false);
    m_paths.resize(nCount);
    std::vector<CString> paths;
    for (size_t b = 0; b < nCount; ++b) {
        if (!buildings[static_cast<INT_PTR>(b)])
            continue;
        const CBuilding& building = *buildings[static_cast<INT_PTR>(b)];
        m_toRead[b] = HoldsNoTenancies(building) != FALSE;
        std::vector<CString>& mine = m_paths[b];
        if (m_kind != readGivenBack) {
            building.AddTenancyFilesToRead(mine);
        } else if (building.m_arrTenants.IsReleased()) {
            // The slots ReadReleasedTenants reads, in its order.
            const std::vector<bool>& released = building.m_arrTenants.GetReleasedSlots();
            const CCustArray& cache = building.m_arrTenants.Raw();
            for (INT_PTR i = 0; i < cache.GetSize() && i < building.m_arrRooms.GetSize(); ++i)
                if (!cache.GetAt(i) && static_cast<size_t>(i) < released.size() &&
                    released[static_cast<size_t>(i)])
                    mine.push_back(TenancyFilePath(building.m_arrRooms.GetAt(i)->m_nCustId));
        }
        paths.insert(paths.end(), mine.begin(), mine.end());
    }
    m_pAhead.reset(new CRecordReadAhead(std::move(paths), CBuilding::ParseTenancyAhead));
}

CTenancyWalk::~CTenancyWalk() {
    if (!m_bEnded)
        End();
}

void CTenancyWalk::Load(INT_PTR nIndex) {
    if (nIndex < 0 || nIndex >= m_buildings.GetSize())
        return;
    // The files of buildings passed over are taken and dropped, so that the read-ahead stays
    // in step with the buildings after them.
    if (m_pAhead) {
        for (; m_nNext < nIndex; ++m_nNext)
            for (const CString& strPath : m_paths[static_cast<size_t>(m_nNext)]) {
                std::unique_ptr<CObject> pParsed;
                m_pAhead->Take(strPath, nullptr, &pParsed);
            }
    }
    CBuilding* pBuilding = m_buildings[nIndex];
    if (!pBuilding)
        return;
    if (m_kind == readListing)
        pBuilding->LoadTenantsAndRepair(m_pAhead.get());
    else if (m_kind == readEmpty)
        pBuilding->LoadTenants(m_pAhead.get());
    else if (pBuilding->m_arrTenants.IsReleased())
        pBuilding->ReadReleasedTenants(m_pAhead.get());
    m_loaded[static_cast<size_t>(nIndex)] = true;
    m_nNext = std::max(m_nNext, nIndex + 1);
}

BOOL CTenancyWalk::GiveBack(INT_PTR nIndex, CTenancyReaper* pReaper) {
    const size_t i = static_cast<size_t>(nIndex);
    if (nIndex < 0 || i >= m_toRead.size() || !m_toRead[i] || !m_loaded[i])
        return FALSE;
    CBuilding* pBuilding = m_buildings[nIndex];
    if (pBuilding->m_arrTenants.IsReleased())
        return FALSE;
    if (!(pReaper ? pReaper->GiveBack(*pBuilding, m_pAhead.get()) : pBuilding->ReleaseTenants()))
        return FALSE;
    // Read again, it is the walk's to give back again.
    m_loaded[i] = false;
    return TRUE;
}

int CTenancyWalk::End(const std::function<bool(const CBuilding&)>& pfnKeep) {
    m_bEnded = TRUE;
    // The threads stop before anything is given back: none reads for a building any more.
    m_pAhead.reset();
    int nGiven = 0;
    for (INT_PTR b = 0; b < m_buildings.GetSize(); ++b) {
        const size_t i = static_cast<size_t>(b);
        if (i >= m_toRead.size() || !m_toRead[i] || !m_loaded[i])
            continue;
        if (pfnKeep && pfnKeep(*m_buildings[b]))
            continue;
        nGiven += GiveBack(b) ? 1 : 0;
    }
    return nGiven;
}

void ForEachBuildingThroughWalk(CBuildingArray& buildings, CTenancyWalk::Kind kind,
                                const std::function<void(CBuilding&)>& fn) {
    // The reaper outlives the walk: every record handed over is deleted before this returns.
    CTenancyReaper reaper;
    CTenancyWalk walk(buildings, kind);
    for (INT_PTR b = 0; b < buildings.GetSize(); ++b) {
        CBuilding* pBuilding = buildings[b];
        if (!pBuilding)
            continue;
        walk.Load(b);
        fn(*pBuilding);
        walk.GiveBack(b, &reaper);
    }
}

CTenancyLoan::CTenancyLoan(CBuilding* pBuilding)
    : m_pBuilding(pBuilding), m_bHeldNone(pBuilding && HoldsNoTenancies(*pBuilding)) {}

CTenancyLoan::~CTenancyLoan() {
    // Refused while a tenancy is locked or changed: those stay until their editor is done.
    if (m_bHeldNone && !HoldsNoTenancies(*m_pBuilding))
        m_pBuilding->ReleaseTenants();
}

INT_PTR CountTenanciesHeld(const CBuildingArray& buildings) {
    INT_PTR nHeld = 0;
    for (INT_PTR b = 0; b < buildings.GetSize(); ++b) {
        const CCustArray& cache = buildings[b]->m_arrTenants.Raw();
        for (INT_PTR i = 0; i < cache.GetSize(); ++i)
            if (cache.GetAt(i))
                ++nHeld;
    }
    return nHeld;
}

namespace {
// Records handed over and not yet deleted before a give-back waits: a few buildings' worth.
const size_t kReaperBacklog = 256;
// The same for records handed to a read-ahead's threads, which delete them between their
// reads: a building's worth, so that each thread finds some before its next file.
const size_t kAheadBacklog = 64;
// Records a reaper takes from the queue at a time: small enough that each thread gets its
// share of a building's, large enough that the lock is taken seldom.
const size_t kReaperHandful = 16;
// Records given back after which the heap's free pages are given back too: a walk over many
// buildings, not a table of one.
const size_t kTrimAfter = 2000;

// The threads that free records: two where the program has processors to spare beside the
// walk's own thread and its (at most four) reading threads, else one.
size_t ReaperThreads() {
    return ProcessorsAllowed() >= 7 ? 2 : 1;
}
} // namespace

CTenancyReaper::CTenancyReaper() = default;

void CTenancyReaper::StartThreads() {
    m_bStarted = true;
    const size_t nThreads = ReaperThreads();
    for (size_t n = 0; n < nThreads; ++n) {
        try {
            m_threads.emplace_back([this] { Run(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

CTenancyReaper::~CTenancyReaper() {
    if (!m_threads.empty()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bStop = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    // A walk over many buildings left the heap full of holes where their records' texts
    // were: the pages go back, or the process keeps the walk's size.
    if (m_nGiven >= kTrimAfter)
        AfxGiveFreePagesBack();
}

void CTenancyReaper::Run() {
    std::vector<CCust*> batch;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bStop || !m_queue.empty(); });
            if (m_queue.empty())
                return; // stopped, and nothing left
            const size_t nTake = std::min(kReaperHandful, m_queue.size());
            batch.assign(m_queue.end() - static_cast<std::ptrdiff_t>(nTake), m_queue.end());
            m_queue.resize(m_queue.size() - nTake);
        }
        for (CCust* pCust : batch)
            delete pCust;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_nPending -= batch.size();
        }
        m_done.notify_one();
        batch.clear();
    }
}

BOOL CTenancyReaper::GiveBack(CBuilding& building, CRecordReadAhead* pAhead) {
    CCustArray& cache = building.m_arrTenants.Raw();
    // The records ReleaseTenants would refuse to lose are looked at before any leaves its
    // slot: with the slots emptied first, it could no longer see them.
    for (INT_PTR i = 0; i < cache.GetSize(); ++i) {
        const CCust* pCust = cache.GetAt(i);
        if (pCust && ((pCust->m_dwFlags & RECORD_MODIFIED) || pCust->m_bReadOnly))
            return FALSE;
    }
    std::vector<CCust*> records(static_cast<size_t>(cache.GetSize()), nullptr);
    for (INT_PTR i = 0; i < cache.GetSize(); ++i) {
        records[static_cast<size_t>(i)] = cache.GetAt(i);
        cache.SetAt(i, nullptr);
    }
    if (!building.ReleaseTenants()) {
        // Refused (an editor holds a tenancy): every record goes back to its slot.
        for (INT_PTR i = 0; i < cache.GetSize() && static_cast<size_t>(i) < records.size(); ++i)
            cache.SetAt(i, records[static_cast<size_t>(i)]);
        return FALSE;
    }
    records.erase(std::remove(records.begin(), records.end(), nullptr), records.end());
    m_nGiven += records.size();
    if (records.empty())
        return TRUE;
    if (pAhead) {
        std::vector<CObject*> objects(records.begin(), records.end());
        if (pAhead->DeleteOnThreads(objects, kAheadBacklog))
            return TRUE;
    }
    if (!m_bStarted)
        StartThreads();
    if (m_threads.empty()) {
        for (CCust* pCust : records)
            delete pCust;
        return TRUE;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_queue.insert(m_queue.end(), records.begin(), records.end());
    m_nPending += records.size();
    m_wake.notify_all();
    // A walk that reads faster than the records go would hold ever more of them: it waits
    // for the backlog to shrink, so that memory stays near what a building or two hold.
    m_done.wait(lock, [this] { return m_nPending <= kReaperBacklog; });
    return TRUE;
}

CBuildingRunReads::CBuildingRunReads(CBuildingStore& store, const std::vector<INT_PTR>& indexes) {
    for (INT_PTR nIndex : indexes)
        m_chosen.Add(nIndex >= 0 && nIndex < store.m_arrBuildings.GetSize()
                         ? store.m_arrBuildings[nIndex]
                         : nullptr);
    m_pWalk.reset(new CTenancyWalk(m_chosen, CTenancyWalk::readEmpty));
}

void CBuildingRunReads::Reach(size_t k) {
    m_pWalk->Load(static_cast<INT_PTR>(k));
}

void CBuildingRunReads::Pass(size_t k) {
    m_pWalk->GiveBack(static_cast<INT_PTR>(k), &m_reaper);
}
