#include "platform/core/FixedAlloc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Object.h"

namespace {

class CPooled : public CObject {
    DECLARE_FIXED_ALLOC(CPooled)
public:
    ~CPooled() override { ++s_nDestroyed; }
    double m_d = 0;
    int m_n = 0;
    static int s_nDestroyed;
};
int CPooled::s_nDestroyed = 0;
IMPLEMENT_FIXED_ALLOC(CPooled)

// A derived class of another size is no block of the pool's.
class CBigger : public CPooled {
public:
    char m_extra[200] = {};
};

TEST(FixedAllocTest, BlocksAreDistinctAlignedAndReused)
{
    CFixedAlloc alloc(20); // rounded up to the pointer's alignment
    EXPECT_EQ(24u, alloc.GetSize());
    // More blocks than one chunk holds.
    std::vector<void*> blocks;
    std::set<void*> seen;
    for (int i = 0; i < 5000; ++i) {
        void* p = alloc.Alloc();
        ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(p) % alignof(void*));
        memset(p, i & 0xFF, alloc.GetSize()); // every byte is the block's own
        blocks.push_back(p);
        EXPECT_TRUE(seen.insert(p).second);
    }
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(static_cast<char>(i & 0xFF), static_cast<char*>(blocks[i])[23]) << i;
    for (void* p : blocks)
        alloc.Free(p);
    alloc.Free(nullptr);
    for (int i = 0; i < 5000; ++i)
        alloc.Free(alloc.Alloc());
}

// Pools of several sizes drawing side by side on the shared regions, past the end of more
// than one region, and a block bigger than a chunk: no block overlaps another.
TEST(FixedAllocTest, PoolsSharingRegionsNeverOverlap)
{
    CFixedAlloc small(40), middle(200), big(1000), huge(40 * 1024);
    struct Taken {
        CFixedAlloc* pAlloc;
        char* p;
        char mark;
    };
    std::vector<Taken> taken;
    size_t nBytes = 0;
    for (int i = 0; nBytes < 10 * 1024 * 1024; ++i) {
        CFixedAlloc* pick[] = {&small, &middle, &big, i % 400 == 3 ? &huge : &big};
        CFixedAlloc& alloc = *pick[i % 4];
        char mark = static_cast<char>(i);
        char* p = static_cast<char*>(alloc.Alloc());
        memset(p, mark, alloc.GetSize());
        taken.push_back({&alloc, p, mark});
        nBytes += alloc.GetSize();
    }
    for (const Taken& t : taken)
        ASSERT_EQ(std::string(t.pAlloc->GetSize(), t.mark), std::string(t.p, t.pAlloc->GetSize()));
    for (const Taken& t : taken)
        t.pAlloc->Free(t.p);
}

TEST(FixedAllocTest, ObjectsOfTheClassAndOfABiggerDerivedOneDeleteThroughTheBase)
{
    CPooled::s_nDestroyed = 0;
    std::vector<std::unique_ptr<CObject>> objects;
    for (int i = 0; i < 100; ++i) {
        if (i % 3 == 0)
            objects.emplace_back(new CBigger);
        else
            objects.emplace_back(new CPooled);
        static_cast<CPooled*>(objects.back().get())->m_n = i;
    }
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(i, static_cast<CPooled*>(objects[static_cast<size_t>(i)].get())->m_n);
    objects.clear();
    EXPECT_EQ(100, CPooled::s_nDestroyed);
}


// A class whose pool only the thread tests below use, so that no earlier test left blocks in
// any thread's hand.
class CHanded : public CObject {
    DECLARE_FIXED_ALLOC(CHanded)
public:
    long m_nOwner = 0;
    long m_nIndex = 0;
};
IMPLEMENT_FIXED_ALLOC(CHanded)

// Threads taking, marking and giving back blocks of one pool side by side, some given back
// by another thread than took them: no block is ever handed to two holders at once.
TEST(FixedAllocTest, ThreadsSideBySideNeverShareABlock)
{
    const int kThreads = 4, kRounds = 20, kPerRound = 2000;
    std::vector<std::vector<CHanded*>> passed(kThreads);
    std::vector<std::thread> threads;
    std::atomic<int> nWrong{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                std::vector<CHanded*> held;
                for (int i = 0; i < kPerRound; ++i) {
                    CHanded* p = new CHanded;
                    p->m_nOwner = t;
                    p->m_nIndex = i;
                    held.push_back(p);
                }
                for (int i = 0; i < kPerRound; ++i)
                    if (held[i]->m_nOwner != t || held[i]->m_nIndex != i)
                        ++nWrong;
                // Half goes back here, every tenth of the rest to the main thread.
                for (int i = 0; i < kPerRound; ++i) {
                    if (i % 2 == 0)
                        delete held[i];
                    else if (i % 10 == 1 && r == kRounds - 1)
                        passed[t].push_back(held[i]);
                    else
                        delete held[i];
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, nWrong.load());
    std::set<CHanded*> live;
    for (int t = 0; t < kThreads; ++t)
        for (CHanded* p : passed[t]) {
            EXPECT_TRUE(live.insert(p).second);
            EXPECT_EQ(t, p->m_nOwner);
        }
    // The main thread takes blocks while those are still held: none of them comes again.
    std::vector<CHanded*> mine;
    for (int i = 0; i < 5000; ++i) {
        mine.push_back(new CHanded);
        EXPECT_EQ(0u, live.count(mine.back()));
    }
    for (CHanded* p : mine)
        delete p;
    for (CHanded* p : live)
        delete p;
}

class CGivenBack : public CObject {
    DECLARE_FIXED_ALLOC(CGivenBack)
public:
    long m_nOwner = 0;
    long m_nIndex = 0;
};
IMPLEMENT_FIXED_ALLOC(CGivenBack)

// Records made on reading threads and deleted on freeing threads, as a walk gives
// buildings back: the blocks the freeing threads give back reach the reading threads again,
// each block held by one record at a time and every record intact until it is deleted.
TEST(FixedAllocTest, BlocksFreedOnOtherThreadsComeBackWhole)
{
    const int kReaders = 4, kFreers = 2, kBatches = 400, kPerBatch = 300;
    std::mutex mutex;
    std::condition_variable wake, room;
    std::vector<std::vector<CGivenBack*>> queue;
    std::set<CGivenBack*> live;
    std::set<void*> seen;
    int nReadersLeft = kReaders;
    std::atomic<int> nWrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kReaders; ++t)
        threads.emplace_back([&, t] {
            for (int b = 0; b < kBatches; ++b) {
                std::vector<CGivenBack*> batch;
                for (int i = 0; i < kPerBatch; ++i) {
                    CGivenBack* p = new CGivenBack;
                    p->m_nOwner = t;
                    p->m_nIndex = b * kPerBatch + i;
                    batch.push_back(p);
                }
                // A few batches waiting at most, as a walk waits for its backlog.
                std::unique_lock<std::mutex> lock(mutex);
                room.wait(lock, [&] { return queue.size() < 8; });
                for (CGivenBack* p : batch) {
                    if (!live.insert(p).second)
                        ++nWrong;
                    seen.insert(p);
                }
                queue.push_back(std::move(batch));
                wake.notify_one();
            }
            std::lock_guard<std::mutex> lock(mutex);
            --nReadersLeft;
            wake.notify_all();
        });
    for (int t = 0; t < kFreers; ++t)
        threads.emplace_back([&] {
            for (;;) {
                std::vector<CGivenBack*> batch;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    wake.wait(lock, [&] { return !queue.empty() || nReadersLeft == 0; });
                    if (queue.empty())
                        return;
                    batch = std::move(queue.back());
                    queue.pop_back();
                    room.notify_all();
                    for (CGivenBack* p : batch)
                        live.erase(p);
                }
                const long nOwner = batch.front()->m_nOwner;
                const long nFirst = batch.front()->m_nIndex;
                for (size_t i = 0; i < batch.size(); ++i) {
                    if (batch[i]->m_nOwner != nOwner ||
                        batch[i]->m_nIndex != nFirst + static_cast<long>(i))
                        ++nWrong;
                    delete batch[i];
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, nWrong.load());
    EXPECT_TRUE(live.empty());
#if !defined(__SANITIZE_ADDRESS__)
    // 480,000 records, a few thousand alive at a time: the freed blocks are used again.
    EXPECT_LT(seen.size(), 100000u);
#endif
}

// What a thread keeps at hand goes back to the pool when it ends: threads that come and go
// by the hundred reuse the same blocks rather than taking fresh memory each time.
TEST(FixedAllocTest, WhatAnEndedThreadKeptIsUsedAgain)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "every block is a heap block of its own under AddressSanitizer";
#endif
    std::set<void*> seen;
    for (int round = 0; round < 200; ++round) {
        std::vector<void*> taken;
        std::thread([&] {
            std::vector<CHanded*> held;
            for (int i = 0; i < 300; ++i)
                held.push_back(new CHanded);
            for (CHanded* p : held) {
                taken.push_back(p);
                delete p;
            }
        }).join();
        seen.insert(taken.begin(), taken.end());
    }
    // One thread's chunk is about 1,300 blocks of this size; a chunk lost per thread would
    // make it 200 times that.
    EXPECT_LT(seen.size(), 10000u);
}

} // namespace
