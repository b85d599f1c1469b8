#include "platform/core/FixedAlloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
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
