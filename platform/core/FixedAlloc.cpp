#include "platform/core/FixedAlloc.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <sys/mman.h>
#include <thread>

namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool kPooled = false;
#else
const bool kPooled = true;
#endif

// What a pool takes at a time, its link to the pool's earlier chunks included.
const size_t kChunkBytes = 32 * 1024;

// Chunks are cut from regions of this size: for them the heap would grow its top a little
// at a time, a call each. A region is never given back, as no chunk is; its pages are only
// touched as the pools hand them out.
const size_t kRegionBytes = 4 * 1024 * 1024;
const size_t kLargePage = 2 * 1024 * 1024;

class CChunkRegions {
public:
    // nBytes of fresh memory, aligned to 64 bytes; nullptr when the system has none to map
    // (the heap is then asked instead).
    char* Take(size_t nBytes)
    {
        nBytes = (nBytes + 63) & ~size_t(63);
        Lock();
        if (static_cast<size_t>(m_pEnd - m_pNext) < nBytes) {
            char* pRegion = MapRegion();
            if (!pRegion) {
                Unlock();
                return nullptr;
            }
            // The rest of the old region, if any, stays unused: chunks are all one size, so
            // it is no rest.
            m_pNext = pRegion;
            m_pEnd = pRegion + kRegionBytes;
        }
        char* p = m_pNext;
        m_pNext += nBytes;
        Unlock();
        return p;
    }

private:
    static char* MapRegion()
    {
        // Mapped on a large page's boundary and offered to the system as large pages: a
        // load fills its regions from start to end, and one fault per large page costs far
        // less than one per small page, which was a third of a load's time.
        const size_t nMapped = kRegionBytes + kLargePage;
        void* p = mmap(nullptr, nMapped, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        char* pMapped = static_cast<char*>(p);
        const uintptr_t nAddress = reinterpret_cast<uintptr_t>(pMapped);
        char* pRegion = pMapped + ((kLargePage - nAddress % kLargePage) % kLargePage);
        if (pRegion > pMapped)
            munmap(pMapped, static_cast<size_t>(pRegion - pMapped));
        char* pRest = pRegion + kRegionBytes;
        if (pRest < pMapped + nMapped)
            munmap(pRest, static_cast<size_t>(pMapped + nMapped - pRest));
        // Only advice: where the system keeps small pages, nothing else changes.
        madvise(pRegion, kRegionBytes, MADV_HUGEPAGE);
        return pRegion;
    }
    void Lock() noexcept
    {
        while (m_lock.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void Unlock() noexcept { m_lock.clear(std::memory_order_release); }

    char* m_pNext = nullptr;
    char* m_pEnd = nullptr;
    std::atomic_flag m_lock = ATOMIC_FLAG_INIT;
};

// Lives for the whole run, as the pools do.
CChunkRegions& Regions()
{
    static CChunkRegions* pRegions = new CChunkRegions;
    return *pRegions;
}

} // namespace

namespace {

// The blocks a thread keeps at hand, one place per pool that lives for the run. Plain data,
// so that it stays usable to the thread's very end; CThreadBlocksKeeper gives it back.
const size_t kSlots = 32;
// A thread gives half its freed blocks of a pool back once it keeps more than this.
const size_t kKeepAtMost = 256;
// How many freed blocks a thread takes from the pool at once.
const size_t kTakeAtOnce = 32;

std::atomic<size_t> g_nSlotsGiven{1}; // place 0 is "none"

// The link from a run's first block to the next run: the block's second word.
void*& NextRun(void* pFirst)
{
    return reinterpret_cast<void**>(pFirst)[1];
}

} // namespace

struct CThreadBlocks {
    struct Hand {
        CFixedAlloc* pPool;
        CFixedAlloc::Block* pFree;
        size_t nFree;
        char* pNext; // a stretch of never-used blocks
        char* pEnd;
    };
    Hand hands[kSlots];
    bool bGone; // the thread is ending: everything goes through the pools' locks

    // Everything this thread keeps goes back to its pools.
    void GiveBack() noexcept
    {
        for (Hand& h : hands) {
            if (!h.pPool)
                continue;
            CFixedAlloc& pool = *h.pPool;
            const size_t nSize = pool.m_nSize;
            pool.Lock();
            while (h.pFree) {
                CFixedAlloc::Block* pBlock = h.pFree;
                h.pFree = pBlock->pNext;
                pBlock->pNext = pool.m_pFree;
                pool.m_pFree = pBlock;
            }
            for (; h.pEnd - h.pNext >= static_cast<std::ptrdiff_t>(nSize); h.pNext += nSize) {
                CFixedAlloc::Block* pBlock = reinterpret_cast<CFixedAlloc::Block*>(h.pNext);
                pBlock->pNext = pool.m_pFree;
                pool.m_pFree = pBlock;
            }
            pool.Unlock();
            h = Hand{};
        }
    }
};

namespace {

thread_local CThreadBlocks t_blocks; // zero-filled at the thread's start

struct CThreadBlocksKeeper {
    ~CThreadBlocksKeeper()
    {
        t_blocks.bGone = true;
        t_blocks.GiveBack();
    }
};
thread_local CThreadBlocksKeeper t_keeper;

// This thread's hand for the pool in nSlot, or nullptr when it has none (any more).
CThreadBlocks::Hand* HandOf(size_t nSlot)
{
    if (!nSlot || t_blocks.bGone)
        return nullptr;
    return &t_blocks.hands[nSlot];
}

// The hand's first blocks: naming the keeper once makes sure it exists, so that it gives
// the hand back when the thread ends.
void Hold(CThreadBlocks::Hand& h, CFixedAlloc* pPool)
{
    if (h.pPool)
        return;
    (void)&t_keeper;
    h.pPool = pPool;
}

} // namespace

CFixedAlloc::CFixedAlloc(size_t nSize, bool bForTheRun)
    : m_nSize((nSize + alignof(void*) - 1) / alignof(void*) * alignof(void*))
{
    if (bForTheRun && kPooled) {
        size_t nSlot = g_nSlotsGiven.fetch_add(1);
        m_nSlot = nSlot < kSlots ? nSlot : 0;
    }
}

void CFixedAlloc::Lock() noexcept
{
    while (m_lock.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

void CFixedAlloc::NewChunk()
{
    // As many whole blocks as fit, so that big blocks leave no rest unused.
    size_t nBytes = sizeof(Block) + m_nSize;
    if (nBytes < kChunkBytes)
        nBytes = sizeof(Block) + (kChunkBytes - sizeof(Block)) / m_nSize * m_nSize;
    // Big objects' chunks come from the heap: a region is for many small ones.
    char* pChunk = nBytes <= kChunkBytes ? Regions().Take(nBytes) : nullptr;
    if (pChunk) {
        // A region's chunk is not written here: its first write faults in a whole large
        // page, which must not happen under the lock that the pool's other threads wait at.
        // The region is a mapping of its own for the run, no heap block to keep reachable.
        m_pNext = pChunk + sizeof(Block);
        m_pEnd = pChunk + nBytes;
        return;
    }
    pChunk = static_cast<char*>(malloc(nBytes));
    if (!pChunk) {
        Unlock();
        throw std::bad_alloc();
    }
    // Heap chunks stay linked, so that they are reachable to the end.
    reinterpret_cast<Block*>(pChunk)->pNext = m_pChunks;
    m_pChunks = reinterpret_cast<Block*>(pChunk);
    m_pNext = pChunk + sizeof(Block);
    m_pEnd = pChunk + nBytes;
}

void* CFixedAlloc::AllocShared()
{
    Lock();
    if (!m_pFree && m_pRuns) {
        m_pFree = m_pRuns;
        m_pRuns = static_cast<Block*>(NextRun(m_pRuns));
    }
    if (m_pFree) {
        Block* pBlock = m_pFree;
        m_pFree = pBlock->pNext;
        Unlock();
        return pBlock;
    }
    if (m_pEnd - m_pNext < static_cast<std::ptrdiff_t>(m_nSize))
        NewChunk();
    void* p = m_pNext;
    m_pNext += m_nSize;
    Unlock();
    return p;
}

void CFixedAlloc::FreeShared(void* p) noexcept
{
    Lock();
    Block* pBlock = static_cast<Block*>(p);
    pBlock->pNext = m_pFree;
    m_pFree = pBlock;
    Unlock();
}

void* CFixedAlloc::Alloc()
{
    if (!kPooled)
        return ::operator new(m_nSize);
    CThreadBlocks::Hand* pHand = HandOf(m_nSlot);
    if (!pHand)
        return AllocShared();
    CThreadBlocks::Hand& h = *pHand;
    if (!h.pFree && h.pEnd - h.pNext < static_cast<std::ptrdiff_t>(m_nSize)) {
        // Freed blocks first, a few at once, else the rest of the pool's newest chunk (or a
        // new one) as the hand's stretch.
        Hold(h, this);
        Lock();
        if (m_pRuns) {
            h.pFree = m_pRuns;
            h.nFree = kTakeAtOnce;
            m_pRuns = static_cast<Block*>(NextRun(m_pRuns));
        } else {
            for (size_t n = 0; n < kTakeAtOnce && m_pFree; ++n) {
                Block* pBlock = m_pFree;
                m_pFree = pBlock->pNext;
                pBlock->pNext = h.pFree;
                h.pFree = pBlock;
                ++h.nFree;
            }
        }
        if (!h.pFree) {
            if (m_pEnd - m_pNext < static_cast<std::ptrdiff_t>(m_nSize))
                NewChunk();
            h.pNext = m_pNext;
            h.pEnd = m_pEnd;
            m_pNext = m_pEnd = nullptr;
        }
        Unlock();
    }
    if (Block* pBlock = h.pFree) {
        h.pFree = pBlock->pNext;
        --h.nFree;
        // A freed block is cold: the next one is fetched while this one is filled, so that
        // taking it does not wait for memory.
        if (h.pFree)
            __builtin_prefetch(h.pFree, 1);
        return pBlock;
    }
    void* p = h.pNext;
    h.pNext += m_nSize;
    return p;
}

void CFixedAlloc::Free(void* p) noexcept
{
    if (!p)
        return;
    if (!kPooled) {
        ::operator delete(p);
        return;
    }
    CThreadBlocks::Hand* pHand = HandOf(m_nSlot);
    if (!pHand) {
        FreeShared(p);
        return;
    }
    CThreadBlocks::Hand& h = *pHand;
    Hold(h, this);
    Block* pBlock = static_cast<Block*>(p);
    pBlock->pNext = h.pFree;
    h.pFree = pBlock;
    if (++h.nFree <= kKeepAtMost)
        return;
    // Half goes back, for the other threads: cut into runs here, each handed over in one
    // step under the lock.
    if (m_nSize >= 2 * sizeof(Block*)) {
        Block* pRuns = nullptr;
        Block* pLastRun = nullptr;
        while (h.nFree >= kKeepAtMost / 2 + kTakeAtOnce) {
            Block* pFirst = h.pFree;
            Block* pLast = pFirst;
            for (size_t n = 1; n < kTakeAtOnce; ++n)
                pLast = pLast->pNext;
            h.pFree = pLast->pNext;
            h.nFree -= kTakeAtOnce;
            pLast->pNext = nullptr;
            NextRun(pFirst) = pRuns;
            pRuns = pFirst;
            if (!pLastRun)
                pLastRun = pFirst;
        }
        Lock();
        NextRun(pLastRun) = m_pRuns;
        m_pRuns = pRuns;
        Unlock();
        return;
    }
    Lock();
    while (h.nFree > kKeepAtMost / 2) {
        Block* pBack = h.pFree;
        h.pFree = pBack->pNext;
        --h.nFree;
        pBack->pNext = m_pFree;
        m_pFree = pBack;
    }
    Unlock();
}

void AfxGiveFreePagesBack()
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    malloc_trim(0);
#endif
}
