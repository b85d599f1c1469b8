#include "platform/core/FixedAlloc.h"

#include <cstdlib>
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
        void* p = mmap(nullptr, kRegionBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        return p == MAP_FAILED ? nullptr : static_cast<char*>(p);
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

CFixedAlloc::CFixedAlloc(size_t nSize)
    : m_nSize((nSize + alignof(void*) - 1) / alignof(void*) * alignof(void*))
{
}

void CFixedAlloc::Lock() noexcept
{
    while (m_lock.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

void* CFixedAlloc::Alloc()
{
    if (!kPooled)
        return ::operator new(m_nSize);
    Lock();
    if (m_pFree) {
        Block* pBlock = m_pFree;
        m_pFree = pBlock->pNext;
        Unlock();
        return pBlock;
    }
    if (m_pEnd - m_pNext < static_cast<std::ptrdiff_t>(m_nSize)) {
        size_t nBytes = kChunkBytes;
        if (nBytes < sizeof(Block) + m_nSize)
            nBytes = sizeof(Block) + m_nSize;
        // Big objects' chunks come from the heap: a region is for many small ones.
        char* pChunk = nBytes <= kChunkBytes ? Regions().Take(nBytes) : nullptr;
        if (!pChunk)
            pChunk = static_cast<char*>(malloc(nBytes));
        if (!pChunk) {
            Unlock();
            throw std::bad_alloc();
        }
        // The chunks stay linked, so that they are reachable to the end.
        reinterpret_cast<Block*>(pChunk)->pNext = m_pChunks;
        m_pChunks = reinterpret_cast<Block*>(pChunk);
        m_pNext = pChunk + sizeof(Block);
        m_pEnd = pChunk + nBytes;
    }
    void* p = m_pNext;
    m_pNext += m_nSize;
    Unlock();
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
    Lock();
    Block* pBlock = static_cast<Block*>(p);
    pBlock->pNext = m_pFree;
    m_pFree = pBlock;
    Unlock();
}
