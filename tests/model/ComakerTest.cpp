/*
 * Checks the stored form of a company, a guarantor and a roommate against byte images written by
 * hand. The image builders append fields in file order, and the tests load such an image, look at
 * the fields, store the record and compare the bytes. The company record is embedded in the other
 * two, so CorpImage serves all three layouts. Guarantors and roommates move up to their newest
 * version on loading, while a company keeps the version it was read with.
 */
#include <gtest/gtest.h>

#include "model/Comaker.h"
#include "model/Roommate.h"
#include "tests/model/RecordTestUtil.h"

namespace {

// Appends to the caller's buffer, so the same nine strings can stand alone or in the middle of a
// larger image.
ArchiveBytes& CorpImage(ArchiveBytes& b, BYTE nVersion = 1) {
    return b.Byte(nVersion)
        .Str("100-0001")
        .Str("東京都千代田区")
        .Str("丸の内ビル")
        .Str("東和商事")
        .Str("とうわしょうじ")
        .Str("営業部")
        .Str("課長")
        .Str("03-1111-2222")
        .Str("");
}

ArchiveBytes ComakerImage(BYTE nVersion) {
    ArchiveBytes b;
    b.Byte(nVersion)
        .Str("530-0001")
        .Str("大阪市北区")
        .Str("")
        .Str("佐藤一郎")
        .Str("さとういちろう")
        .Str("06-1234-5678")
        .Date(1960, 4, 1)
        .Str("父");
    CorpImage(b);
    // The relation follows the company. The equal text before the company is another field, so a
    // version 1 image must leave m_strRelation empty.
    if (nVersion >= 2)
        b.Str("父");
    if (nVersion >= 3)
        b.Str("090-0000-1111");
    return b;
}

ArchiveBytes RoommateImage(BYTE nVersion) {
    ArchiveBytes b;
    b.Byte(nVersion).Str("佐藤花子").Str("さとうはなこ").Str("妻").Date(1990, 2, 3).Str("");
    // The embedded company gets version 4 so that the test can tell whether its version survives
    // inside a roommate.
    CorpImage(b, 4);
    if (nVersion >= 2)
        b.Str("080-2222-3333");
    return b;
}

} // namespace

TEST(CorpTest, KeepsItsVersionAndFieldOrder) {
    ArchiveBytes b;
    CorpImage(b, 1);
    CCorp corp;
    // Load returns the number of bytes left unread, so 0 means the whole image was used.
    EXPECT_EQ(0u, Load(corp, b.bytes()));
    EXPECT_EQ(1, corp.m_nVersion);
    EXPECT_EQ(CString("100-0001"), corp.m_strPostCode);
    EXPECT_EQ(CString("東和商事"), corp.m_strName);
    EXPECT_EQ(CString("03-1111-2222"), corp.m_strTel);
    EXPECT_EQ(b.bytes(), Store(corp));

    ArchiveBytes b5;
    CorpImage(b5, 5);
    Load(corp, b5.bytes());
    EXPECT_EQ(b5.bytes(), Store(corp));
    // The record held version 5 until here; Clear takes it back to 1.
    corp.Clear();
    EXPECT_EQ(1, corp.m_nVersion);
    EXPECT_TRUE(corp.m_strName.IsEmpty());
    ExpectEveryCutFails<CCorp>(b.bytes());
}

TEST(ComakerTest, OlderVersionsReadAndAreStoredAsVersion3) {
    for (BYTE nVersion : {1, 2, 3}) {
        SCOPED_TRACE(int(nVersion));
        CComaker guarantor;
        EXPECT_EQ(0u, Load(guarantor, ComakerImage(nVersion).bytes()));
        EXPECT_EQ(3, guarantor.m_nVersion);
        EXPECT_EQ(CString("佐藤一郎"), guarantor.m_strName);
        EXPECT_EQ(1960, guarantor.m_dateBirth.GetYear());
        EXPECT_EQ(CString("東和商事"), guarantor.m_corp.m_strName);
        EXPECT_EQ(CString(nVersion >= 2 ? "父" : ""), guarantor.m_strRelation);
        EXPECT_EQ(CString(nVersion >= 3 ? "090-0000-1111" : ""), guarantor.m_strMobile);
        // Supplies the fields versions 1 and 2 lack, so one version 3 image is the expected result
        // for all three rounds.
        guarantor.m_strRelation = "父";
        guarantor.m_strMobile = "090-0000-1111";
        EXPECT_EQ(ComakerImage(3).bytes(), Store(guarantor));
        ExpectEveryCutFails<CComaker>(ComakerImage(nVersion).bytes());
    }
}

TEST(ComakerTest, ClearKeepsTheVersionAndCopiesAreIndependent) {
    CComaker guarantor;
    Load(guarantor, ComakerImage(3).bytes());
    guarantor.m_nVersion = 2; // as an editor may leave it
    CComaker copy;
    copy = guarantor;
    EXPECT_EQ(2, copy.m_nVersion);
    EXPECT_EQ(Store(guarantor), Store(copy));

    copy.Clear();
    EXPECT_EQ(2, copy.m_nVersion);
    EXPECT_TRUE(copy.m_strName.IsEmpty());
    EXPECT_TRUE(copy.m_strMobile.IsEmpty());
    // A cleared date still counts as valid although its year is 0.
    EXPECT_EQ(1, copy.m_dateBirth.m_bValid);
    EXPECT_EQ(0, copy.m_dateBirth.GetYear());
    EXPECT_EQ(1, copy.m_corp.m_nVersion);
    EXPECT_TRUE(copy.m_corp.m_strName.IsEmpty());
    EXPECT_EQ(CString("東和商事"), guarantor.m_corp.m_strName);
}

TEST(RoommateTest, Version1ReadsAndIsStoredAsVersion2) {
    for (BYTE nVersion : {1, 2}) {
        CRoommate mate;
        EXPECT_EQ(0u, Load(mate, RoommateImage(nVersion).bytes()));
        EXPECT_EQ(2, mate.m_nVersion);
        EXPECT_EQ(CString("妻"), mate.m_strRelation);
        // The roommate rises to version 2, but its company stays at 4.
        EXPECT_EQ(4, mate.m_corp.m_nVersion);
        EXPECT_EQ(CString(nVersion >= 2 ? "080-2222-3333" : ""), mate.m_strMobile);
        mate.m_strMobile = "080-2222-3333";
        EXPECT_EQ(RoommateImage(2).bytes(), Store(mate));
        CRoommate copy;
        copy = mate;
        EXPECT_EQ(RoommateImage(2).bytes(), Store(copy));
        ExpectEveryCutFails<CRoommate>(RoommateImage(nVersion).bytes());
    }
}
