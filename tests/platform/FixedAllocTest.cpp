#include "platform/core/FixedAlloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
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

} // namespace
