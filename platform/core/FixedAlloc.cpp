#include "platform/core/FixedAlloc.h"

#include <cstdlib>
#include <new>
#include <thread>

namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool kPooled = false;
#else
const bool kPooled = true;
#endif

// A chunk stays below the size the heap maps separately, and is never given back.
const size_t kChunkBytes = 32 * 1024 - 64;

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
    if (!m_pFree) {
        size_t nCount = kChunkBytes / m_nSize;
        if (nCount == 0)
            nCount = 1;
        char* pChunk = static_cast<char*>(malloc(sizeof(Block) + nCount * m_nSize));
        if (!pChunk) {
            Unlock();
            throw std::bad_alloc();
        }
        // The chunks stay linked, so that they are reachable to the end.
        reinterpret_cast<Block*>(pChunk)->pNext = m_pChunks;
        m_pChunks = reinterpret_cast<Block*>(pChunk);
        pChunk += sizeof(Block);
        // Threaded back to front, so that blocks go out in address order.
        for (size_t i = nCount; i-- > 0;) {
            Block* pBlock = reinterpret_cast<Block*>(pChunk + i * m_nSize);
            pBlock->pNext = m_pFree;
            m_pFree = pBlock;
        }
    }
    Block* pBlock = m_pFree;
    m_pFree = pBlock->pNext;
    Unlock();
    return pBlock;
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
