#pragma once
// Blocks of one size handed out from large chunks, for the objects that records are made of
// by the thousand (tenancy records, bill lines, bills, receipts, charge items). The heap's
// own blocks cost a header and a round-up to 16 bytes each; these cost their size and
// nothing else. Freed blocks are kept for the next object of that size and never go back to
// the heap.
// Under AddressSanitizer every block is a heap block of its own, so that a stray read or a
// second delete is still caught.
#include <atomic>
#include <cstddef>

class CFixedAlloc {
public:
    // bForTheRun: the pool is never destroyed (a class's pool, the texts' blocks). Each
    // thread then keeps some of its blocks at hand, taken and given back without the lock,
    // so that threads loading records side by side do not queue at the pool; what a thread
    // keeps goes back to the pool when it ends.
    explicit CFixedAlloc(size_t nSize, bool bForTheRun = false);
    CFixedAlloc(const CFixedAlloc&) = delete;
    CFixedAlloc& operator=(const CFixedAlloc&) = delete;

    void* Alloc();
    void Free(void* p) noexcept;
    size_t GetSize() const { return m_nSize; }

private:
    friend struct CThreadBlocks;
    struct Block {
        Block* pNext;
    };
    void Lock() noexcept;
    void Unlock() noexcept { m_lock.clear(std::memory_order_release); }
    void* AllocShared();
    void FreeShared(void* p) noexcept;
    // Under the lock: a new chunk becomes the one blocks are cut from.
    void NewChunk();

    size_t m_nSlot = 0; // the thread hands' place for this pool; 0 for none

    size_t m_nSize;
    Block* m_pFree = nullptr;
    // Freed blocks that threads gave back in runs of kTakeAtOnce, each run a chain of its
    // own whose first block's second word links the next run: a thread takes or gives a
    // whole run under the lock in one step, never walking blocks another core just freed
    // while the others wait. Only pools whose blocks hold two words have runs.
    Block* m_pRuns = nullptr;
    Block* m_pChunks = nullptr;
    // The newest chunk's blocks not handed out yet: taken in address order before any
    // freed one is reused elsewhere, without threading the chunk in advance.
    char* m_pNext = nullptr;
    char* m_pEnd = nullptr;
    std::atomic_flag m_lock = ATOMIC_FLAG_INIT;
};

// In a class: its objects come from a CFixedAlloc of its own size. An object of a derived
// class of another size takes the heap as usual. Placement new is kept for containers.
#define DECLARE_FIXED_ALLOC(class_name)                                                           \
public:                                                                                           \
    static void* operator new(size_t nSize);                                                      \
    static void* operator new(size_t, void* p) noexcept { return p; }                             \
    static void operator delete(void* p, size_t nSize) noexcept;                                  \
    static void operator delete(void*, void*) noexcept {}

// In the class's source. The allocator lives for the whole run (objects may be deleted by
// static destructors after any other static is gone).
#define IMPLEMENT_FIXED_ALLOC(class_name)                                                         \
    static CFixedAlloc& FixedAllocOf##class_name()                                               \
    {                                                                                             \
        static CFixedAlloc* pAlloc = new CFixedAlloc(sizeof(class_name), true);                   \
        return *pAlloc;                                                                           \
    }                                                                                             \
    void* class_name::operator new(size_t nSize)                                                  \
    {                                                                                             \
        return nSize == sizeof(class_name) ? FixedAllocOf##class_name().Alloc()                   \
                                           : ::operator new(nSize);                               \
    }                                                                                             \
    void class_name::operator delete(void* p, size_t nSize) noexcept                              \
    {                                                                                             \
        if (nSize == sizeof(class_name))                                                          \
            FixedAllocOf##class_name().Free(p);                                                   \
        else                                                                                      \
            ::operator delete(p);                                                                 \
    }

// After a walk freed many records: the pages the heap holds free (the texts and arrays the
// records had from it) go back to the system, so that the process is as large after the walk
// as before it. The pools keep theirs.
void AfxGiveFreePagesBack();
