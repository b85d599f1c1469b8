/*
 * Checks how CGenItem and COldGenRule are read from and written to their archive form. The
 * expected bytes are put together by hand, field by field, so loading and storing are each held
 * against a fixed layout and not only against each other. The two records treat their version byte
 * differently: a CGenItem comes out of loading as version 3, while a COldGenRule gives back the
 * version it read.
 */
#include <gtest/gtest.h>

#include "model/GenItem.h"
#include "model/OldGenRule.h"
#include "tests/model/RecordTestUtil.h"

namespace {

ArchiveBytes GenItemImage(BYTE nVersion, const char* templ, const char* defFile,
                          const char* targetDef) {
    ArchiveBytes b;
    b.Byte(nVersion)
        .Str("処理/入居者情報/基本情報")
        .Str("書類作成")
        .Str("入居申込書")
        .Str(templ)
        .Str("*申込書*")
        .Str("備考")
        .Byte(CGenItem::levelRoom)
        .Byte(CGenItem::opModify)
        .Str("旧申込書");
    // A version 1 image ends before this field, so loading makes the name from the template path:
    // a final ".rtf" becomes ".txt", and "書類\申込", without an extension, gets ".txt" added.
    if (nVersion >= 2)
        b.Str(defFile);
    if (nVersion >= 3)
        b.Str(targetDef);
    return b;
}

} // namespace

TEST(GenItemTest, EveryVersionLoadsAndIsStoredAsVersion3) {
    struct Case {
        BYTE nVersion;
        const char* templ;
        const char* defFile;   // as stored
        const char* heldDef;   // as held after loading
        const char* targetDef; // as held after loading
    } cases[] = {
        {1, "C:\\書類\\入居申込書.rtf", "", "C:\\書類\\入居申込書.txt", ""},
        {1, "書類\\申込", "", "書類\\申込.txt", ""},
        // A trail byte 0x5C is no separator, and a dot in a folder is no extension.
        {1, "D:\\ver.2\\表.rtf", "", "D:\\ver.2\\表.txt", ""},
        {2, "a.rtf", "定義.TXT", "定義.TXT", ""},
        {3, "a.rtf", "定義.TXT", "定義.TXT", "旧定義.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        CGenItem item;
        EXPECT_EQ(0u,
                  Load(item, GenItemImage(c.nVersion, c.templ, c.defFile, "旧定義.TXT").bytes()));
        EXPECT_EQ(3, item.m_nVersion);
        EXPECT_EQ(CString(c.heldDef), item.m_strDefFile);
        EXPECT_EQ(CString(c.targetDef), item.m_strTargetDef);
        EXPECT_EQ(CString("旧申込書"), item.m_strTargetDoc);
        EXPECT_EQ(CGenItem::levelRoom, item.m_nLevel);
        // The name made for a version 1 item is written out like a stored one, hence heldDef here
        // and not defFile.
        EXPECT_EQ(GenItemImage(3, c.templ, c.heldDef, c.targetDef).bytes(), Store(item));
        CGenItem copy;
        copy = item;
        EXPECT_EQ(3, copy.m_nVersion);
        EXPECT_EQ(Store(item), Store(copy));
        ExpectEveryCutFails<CGenItem>(GenItemImage(c.nVersion, c.templ, c.defFile, "x").bytes());
    }
}

// A version 2 image has no target definition, and loading leaves the member alone instead of
// clearing it, so an item that is loaded again carries its earlier value over.
TEST(GenItemTest, OlderItemKeepsTheTargetDefinitionItHeld) {
    CGenItem item;
    item.m_strTargetDef = "前の値.TXT";
    Load(item, GenItemImage(2, "a.rtf", "b.TXT", "").bytes());
    EXPECT_EQ(CString("前の値.TXT"), item.m_strTargetDef);
}

TEST(OldGenRuleTest, KeepsItsVersionAndTexts) {
    ArchiveBytes b;
    b.Byte(7).Str("一").Str("").Str("三");
    COldGenRule rule;
    EXPECT_EQ(1, rule.m_nVersion);
    EXPECT_EQ(0u, Load(rule, b.bytes()));
    EXPECT_EQ(7, rule.m_nVersion);
    COldGenRule copy;
    copy = rule;
    EXPECT_EQ(b.bytes(), Store(copy));
    ExpectEveryCutFails<COldGenRule>(b.bytes());
}
