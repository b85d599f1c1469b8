/*
 * Checks that a CSettlement reads six file versions, stores them all as version 6, and copies,
 * clears and fails cleanly. The image helpers append the account, line and workplace parts to one
 * archive, and SettlementImage joins them in file order. Load and Store then carry those bytes
 * into a settlement and back, so most tests compare whole images. Fields that an older file lacks
 * are expected to keep their constructor values.
 */
#include <gtest/gtest.h>

#include "model/Settlement.h"
#include "model/Updating.h"
#include "tests/model/RecordTestUtil.h"

namespace {

// Appends to the caller's archive and returns that same archive, so the parts end up in one byte
// stream.
ArchiveBytes& AccountImage(ArchiveBytes& b) {
    b.Byte(2)
        .Str("東和銀行")
        .Str("ﾄｳﾜ")
        .Str("0005")
        .Str("本店")
        .Str("ﾎﾝﾃﾝ")
        .Str("001")
        .Str("普通")
        .Str("1234567")
        .Str("山田太郎")
        .Str("ﾔﾏﾀﾞ ﾀﾛｳ");
    return b.Byte(0).Str("");
}

ArchiveBytes& ItemImage(ArchiveBytes& b, const char* name, int nAmount) {
    return b.Byte(1)
        .Str(name)
        .Long(nAmount)
        .Byte(0)
        .Long(0)
        .Byte(3)
        .Byte(0)
        .Double(0.0)
        .Long(0)
        .Str("");
}

ArchiveBytes& CorpImage(ArchiveBytes& b, const char* name) {
    // Nine strings follow the version byte; the name is the fourth and the others are empty.
    return b.Byte(1).Str("").Str("").Str("").Str(name).Str("").Str("").Str("").Str("").Str("");
}

// A settlement of the given version with two statement lines.
ArchiveBytes SettlementImage(BYTE nVersion) {
    ArchiveBytes b;
    b.Byte(nVersion).Str("6月28日").Date(2025, 7, 10).Byte(1);
    AccountImage(b);
    b.Long(1)
        .Str("山田太郎")
        .Str("530-0001")
        .Str("大阪市北区")
        .Str("")
        .Str("06-0000-0000")
        .Str("鍵返却済")
        .Dword(2);
    // The count of 2 written just before must match the number of lines appended here.
    ItemImage(b, "敷金", -100000);
    ItemImage(b, "クリーニング代", 30000);
    // Versions are cumulative: each adds its fields after those of the one before. A version 4
    // image therefore has the additions of 2, 3 and 4 and ends before the two numbers of version
    // 5.
    if (nVersion >= 2)
        b.Long(1).Long(0);
    if (nVersion >= 3)
        b.Date(2025, 6, 30);
    if (nVersion >= 4)
        b.Date(2025, 5, 31).Date(2021, 4, 1).Long(68000).Long(136000);
    if (nVersion >= 5)
        b.Long(3000).Long(8000);
    if (nVersion >= 6) {
        b.Str("090-1111-2222");
        CorpImage(b, "東和商事");
    }
    return b;
}

} // namespace

TEST(SettlementTest, EveryVersionReadsAndIsStoredAsVersion6) {
    for (BYTE nVersion = 1; nVersion <= 6; ++nVersion) {
        SCOPED_TRACE(int(nVersion));
        CSettlement settlement;
        EXPECT_EQ(6, settlement.m_nVersion);
        EXPECT_EQ(0u, Load(settlement, SettlementImage(nVersion).bytes()));
        EXPECT_EQ(6, settlement.m_nVersion);
        EXPECT_EQ(CString("山田太郎"), settlement.m_strName);
        EXPECT_EQ(CString("1234567"), settlement.m_account.m_strAccountNo);
        ASSERT_EQ(2, settlement.m_arrItems.GetSize());
        // From here on, each expectation depends on the version that brought the field in. Reading
        // version 3, for example, gives move-out day 30 but still year 0 for m_dateMovedIn.
        EXPECT_EQ(nVersion >= 2, settlement.m_bRefundProRata);
        EXPECT_EQ(nVersion >= 3 ? 30 : 0, settlement.m_dateMoveOut.GetDay());
        EXPECT_EQ(nVersion >= 4 ? 2021 : 0, settlement.m_dateMovedIn.GetYear());
        EXPECT_EQ(nVersion >= 4 ? 136000 : 0, settlement.m_nDeposit);
        EXPECT_EQ(nVersion >= 5 ? 8000 : 0, settlement.m_nParkingFee);
        EXPECT_EQ(CString(nVersion >= 6 ? "東和商事" : ""), settlement.m_corp.m_strName);
        std::string stored = Store(settlement);
        EXPECT_EQ(6, static_cast<BYTE>(stored[0]));
        // Only a version 6 image can come back byte for byte; older ones grow by the fields they
        // lacked.
        if (nVersion == 6) {
            EXPECT_EQ(ToHex(SettlementImage(6).bytes()), ToHex(stored));
        }
        // For older versions the check is that a second read and write changes nothing more.
        CSettlement back;
        EXPECT_EQ(0u, Load(back, stored));
        EXPECT_EQ(stored, Store(back));
    }
}

TEST(SettlementTest, Version3KeepsTheDefaultsOfLaterFields) {
    CSettlement settlement;
    Load(settlement, SettlementImage(3).bytes());
    // Everything after the move-out date is written with the constructor's values.
    ArchiveBytes tail;
    // Two dates and two numbers come from version 4, the next two numbers from version 5, and the
    // string and workplace from version 6.
    tail.Date(0, 0, 0).Date(0, 0, 0).Long(0).Long(0).Long(0).Long(0).Str("");
    CorpImage(tail, "");
    // The first byte is left out on both sides because it differs: 3 in the image, 6 once stored.
    EXPECT_EQ(ToHex(SettlementImage(3).bytes().substr(1) + tail.bytes()),
              ToHex(Store(settlement).substr(1)));
}

TEST(SettlementTest, LoadReplacesLinesAndCopiesAreDeep) {
    CSettlement settlement;
    // This line is there before loading, so a size of 2 instead of 3 shows that Load drops old
    // lines.
    settlement.m_arrItems.Add(new CItem("古い行"));
    Load(settlement, SettlementImage(6).bytes());
    ASSERT_EQ(2, settlement.m_arrItems.GetSize());
    EXPECT_EQ(CString("敷金"), settlement.m_arrItems[0]->m_strName);

    CSettlement copy;
    copy = settlement;
    // Emptying the source would also damage the copy if the two shared their CItem objects.
    settlement.RemoveAllItems();
    EXPECT_EQ(2, copy.m_arrItems.GetSize());
    EXPECT_EQ(SettlementImage(6).bytes(), Store(copy));
}

TEST(SettlementTest, ClearKeepsTheMoveOutDateAndTheWorkplace) {
    CSettlement settlement;
    Load(settlement, SettlementImage(6).bytes());
    settlement.m_account.m_strConsignorCode = "123";
    // The settlement was loaded from a full image, so values such as account number 1234567 were
    // really there to be cleared.
    settlement.Clear();
    EXPECT_EQ(6, settlement.m_nVersion);
    EXPECT_EQ(30, settlement.m_dateMoveOut.GetDay());
    EXPECT_EQ(CString("東和商事"), settlement.m_corp.m_strName);
    EXPECT_EQ(0, settlement.m_arrItems.GetSize());
    EXPECT_TRUE(settlement.m_account.m_strAccountNo.IsEmpty());
    EXPECT_TRUE(settlement.m_strName.IsEmpty());
    EXPECT_EQ(0, settlement.m_dateAvailable.GetYear());
    EXPECT_EQ(0, settlement.m_dateMovedIn.GetDay());
    EXPECT_EQ(0, settlement.m_nRent);
    EXPECT_EQ(0, settlement.m_nPayMethod);
    EXPECT_FALSE(settlement.m_bPaid);
    EXPECT_TRUE(settlement.m_strMobile.IsEmpty());
}

TEST(SettlementTest, CutShortKeepsOnlyWholeLines) {
    ExpectEveryCutFails<CSettlement>(SettlementImage(6).bytes(), [](const CSettlement& s, size_t) {
        // Lines read before the cut may remain, but no array slot may hold a null pointer.
        for (INT_PTR i = 0; i < s.m_arrItems.GetSize(); ++i)
            ASSERT_NE(nullptr, s.m_arrItems[i]);
    });
}
