/*
 * Reads and writes a CRule with its nested replaces and items, checking stream position, copying
 * and truncated input.
 */
#include <gtest/gtest.h>

#include "model/Rule.h"
#include "tests/model/RecordTestUtil.h"

namespace {

// A tree of two replaces with three items each, followed by a marker of the next field.
ArchiveBytes TreeImage() {
    ArchiveBytes b;
    b.Byte(1).Dword(2);
    for (const char* name : {"一", "二"}) {
        b.Byte(1).Str(name).Str("").Str("x").Dword(3);
        for (int i = 0; i < 3; ++i)
            b.Byte(2).Str("置換前").Str("置換後");
    }
    return b;
}

} // namespace

TEST(RuleTest, ReadingATreeLeavesTheStreamAtTheNextField) {
    std::string image = TreeImage().bytes();
    CRule rule;
    // Load returns the number of bytes left unread, here the four of "NEXT".
    EXPECT_EQ(4u, Load(rule, image + "NEXT"));
    ASSERT_EQ(2, rule.m_arrReplaces.GetSize());
    ASSERT_EQ(3, rule.m_arrReplaces[1]->m_arrItems.GetSize());
    EXPECT_EQ(2, rule.m_arrReplaces[1]->m_arrItems[2]->m_nVersion);
    EXPECT_EQ(image, Store(rule));
    CRule copy;
    copy = rule;
    EXPECT_EQ(image, Store(copy));

    ArchiveBytes empty;
    empty.Byte(1).Dword(0);
    CRule none;
    EXPECT_EQ(0u, Load(none, empty.bytes()));
    // An empty rule takes five bytes: one for the version and four for the count.
    EXPECT_EQ(5u, Store(none).size());
}

TEST(RuleTest, CutShortTreesFailWithoutLeaks) {
    // A cut may leave whole replaces behind, but one whose items were only partly read must not be
    // in the array.
    ExpectEveryCutFails<CRule>(TreeImage().bytes(), [](const CRule& r, size_t) {
        for (INT_PTR i = 0; i < r.m_arrReplaces.GetSize(); ++i)
            ASSERT_EQ(3, r.m_arrReplaces[i]->m_arrItems.GetSize());
    });
}
