/*
 * Checks the bytes in which a COwner is stored, the loading of both versions of that image, and
 * that assignment gives an independent copy. SampleOwner and Version1Part state the same values,
 * once as a record and once as expected bytes, so a change to one needs the same change to the
 * other. The tests add the version-2 tail, photo file and birth date, after Version1Part
 * themselves, which lets one helper serve both versions.
 */
#include <gtest/gtest.h>

#include "model/Owner.h"
#include "platform/io/Archive.h"
#include "tests/support/ArchiveWriter.h"

namespace {

COwner SampleOwner() {
    COwner o;
    o.m_nOwnerId = 0x01020304;
    o.m_strMgmtNo = "017";
    o.m_strPostCode = "150-0001";
    o.m_strAddress = "東京都渋谷区神宮前１－２－３";
    o.m_strAddress2 = "表ビル５階";
    o.m_strName = "大家一郎";
    o.m_strReading = "おおやいちろう";
    o.m_strTel = "03-1111-2222";
    o.m_strFax = "03-1111-2223";
    o.m_strMobile = "090-0000-0000";
    o.m_strNote = "備考";
    o.m_account.m_strBankName = "表銀行";
    o.m_account.m_strConsignorCode = "99";
    o.m_strPhotoFile = "owner.jpg";
    o.m_dateBirth = CDate(1950, 3, 4);
    return o;
}

// Returns b so that the caller can chain the version-2 tail. The management text comes before the
// owner number here, the reverse of the order in SampleOwner.
ArchiveBytes& Version1Part(ArchiveBytes& b, BYTE version) {
    b.Byte(version)
        .Str("017")
        .Dword(0x01020304)
        .Str("150-0001")
        .Str("東京都渋谷区神宮前１－２－３")
        .Str("表ビル５階")
        .Str("大家一郎")
        .Str("おおやいちろう")
        .Str("03-1111-2222")
        .Str("03-1111-2223")
        .Str("090-0000-0000")
        .Str("備考");
    // The embedded account: version 3 for its consignor code, the ten texts, debit flag
    // and customer number, consignor code.
    b.Byte(3).Str("表銀行");
    // Together with the bank name these make the ten texts; SampleOwner leaves the nine unset, so
    // they are stored empty.
    for (int i = 0; i < 9; ++i)
        b.Str("");
    return b.Byte(0).Str("").Str("99");
}

} // namespace

TEST(OwnerTest, WritesVersion2ByteForByte) {
    COwner o = SampleOwner();
    // A stale 1 in memory must not reach the image: storing writes 2 and sets the member to 2 as
    // well.
    o.m_nVersion = 1;
    ArchiveBytes b;
    Version1Part(b, 2).Str("owner.jpg").Date(1950, 3, 4);
    EXPECT_EQ(ToHex(b.bytes()), ToHex(StoreImage([&](CArchive& ar) { o.Serialize(ar); })));
    EXPECT_EQ(2, o.m_nVersion);
}

TEST(OwnerTest, ReadsBothVersions) {
    ArchiveBytes v2;
    Version1Part(v2, 2).Str("owner.jpg").Date(1950, 3, 4);
    COwner a;
    EXPECT_EQ(0u, LoadImage(v2.bytes(), [&](CArchive& ar) { a.Serialize(ar); }));
    EXPECT_EQ(2, a.m_nVersion);
    EXPECT_EQ(0x01020304u, a.m_nOwnerId);
    EXPECT_EQ(CString("017"), a.m_strMgmtNo);
    EXPECT_EQ(CString("備考"), a.m_strNote);
    EXPECT_EQ(CString("99"), a.m_account.m_strConsignorCode);
    EXPECT_EQ(CString("owner.jpg"), a.m_strPhotoFile);
    EXPECT_TRUE(a.m_dateBirth.IsSame(CDate(1950, 3, 4)));

    // A version-1 image ends after the account; the record keeps what it held there.
    ArchiveBytes v1;
    Version1Part(v1, 1);
    COwner b;
    // Both values differ from SampleOwner's, so a load that cleared or replaced them would show.
    b.m_strPhotoFile = "kept.png";
    b.m_dateBirth = CDate(1960, 1, 2);
    EXPECT_EQ(0u, LoadImage(v1.bytes(), [&](CArchive& ar) { b.Serialize(ar); }));
    EXPECT_EQ(2, b.m_nVersion);
    EXPECT_EQ(CString("大家一郎"), b.m_strName);
    EXPECT_EQ(CString("kept.png"), b.m_strPhotoFile);
    EXPECT_TRUE(b.m_dateBirth.IsSame(CDate(1960, 1, 2)));
}

TEST(OwnerTest, AssignmentCopiesAccountAndBirthDate) {
    COwner a = SampleOwner();
    COwner b;
    b = a;
    // Changing the source after the assignment reveals a copy that still shares its account or
    // date.
    a.m_account.m_strBankName = "changed";
    a.m_dateBirth = CDate(2000, 1, 1);
    EXPECT_EQ(CString("表銀行"), b.m_account.m_strBankName);
    EXPECT_TRUE(b.m_dateBirth.IsSame(CDate(1950, 3, 4)));
    EXPECT_EQ(0x01020304u, b.m_nOwnerId);
    EXPECT_EQ(CString("owner.jpg"), b.m_strPhotoFile);

    COwner fresh;
    EXPECT_EQ(2, fresh.m_nVersion);
    EXPECT_EQ(0u, fresh.m_nOwnerId);
    EXPECT_EQ(0, fresh.m_dateBirth.GetYear());
}
