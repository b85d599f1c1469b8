/*
 * Fixes the stored layout of a single vendor record and the rule for its version number. A helper
 * builds the expected bytes, and the tests load them, change the fees and compare what Store
 * writes.
 */
#include <gtest/gtest.h>

#include "model/OutSource.h"
#include "tests/model/RecordTestUtil.h"

namespace {

ArchiveBytes VendorImage(BYTE nVersion, BYTE nMode = 0, double dRatio = 0.0, int nFixed = 0) {
    ArchiveBytes b;
    b.Byte(nVersion)
        .Str("水道屋")
        .Str("給排水")
        .Str("060-0001")
        .Str("札幌市中央区")
        .Str("011-1")
        .Str("011-2")
        .Str("田中")
        .Str("090-3")
        .Str("24時間対応");
    // The bank account sits inside the vendor as a block with a leading byte of its own, which
    // stays 2 whatever nVersion is.
    b.Byte(2)
        .Str("東和銀行")
        .Str("ﾄｳﾜ")
        .Str("0005")
        .Str("本店")
        .Str("ﾎﾝﾃﾝ")
        .Str("001")
        .Str("普通")
        .Str("7654321")
        .Str("水道屋")
        .Str("ｽｲﾄﾞｳﾔ")
        .Byte(0)
        .Str("");
    // The fee arguments have no effect on a version 1 image.
    if (nVersion >= 2)
        b.Byte(nMode).Double(dRatio).Long(nFixed);
    return b;
}

} // namespace

TEST(OutSourceTest, VersionRisesOnceAFeeIsSet) {
    COutSource vendor;
    EXPECT_EQ(1, vendor.m_nVersion);
    EXPECT_EQ(0u, Load(vendor, VendorImage(1).bytes()));
    EXPECT_EQ(CString("7654321"), vendor.m_account.m_strAccountNo);
    EXPECT_EQ(VendorImage(1).bytes(), Store(vendor));

    // The mode alone does not raise the version.
    vendor.m_nFeeMode = COutSource::feeFixed;
    EXPECT_EQ(VendorImage(1).bytes(), Store(vendor));

    vendor.m_nFeeMode = COutSource::feeRatio;
    vendor.m_dFeeRatio = 10.0;
    EXPECT_EQ(VendorImage(2, 0, 10.0, 0).bytes(), Store(vendor));
    // Clearing the ratio doesn't bring the version back down: once raised to 2, the record keeps
    // its fee fields even when they are zero.
    vendor.m_dFeeRatio = 0.0;
    EXPECT_EQ(VendorImage(2, 0, 0.0, 0).bytes(), Store(vendor));
    EXPECT_EQ(2, vendor.m_nVersion);

    // The fixed amount raises the version by itself, with the mode left at its default.
    COutSource fixed;
    fixed.m_nFeeFixed = 500;
    EXPECT_EQ(2, static_cast<BYTE>(Store(fixed)[0]));
}

TEST(OutSourceTest, StoredVersionsAreKept) {
    // Version 5 is above the layouts known here. It is read like version 2 and keeps its number
    // when stored.
    for (BYTE nVersion : {1, 2, 5}) {
        COutSource vendor;
        vendor.m_nFeeFixed = 77; // an older record keeps what it had
        EXPECT_EQ(0u, Load(vendor, VendorImage(nVersion, 1, 12.5, 300).bytes()));
        EXPECT_EQ(nVersion, vendor.m_nVersion);
        EXPECT_EQ(nVersion >= 2 ? 300 : 77, vendor.m_nFeeFixed);
        COutSource copy;
        copy = vendor;
        // Version 1 is left out because the 77 set beforehand counts as a fee, so storing it would
        // give a version 2 record instead of the image loaded.
        if (nVersion >= 2) {
            EXPECT_EQ(VendorImage(nVersion, 1, 12.5, 300).bytes(), Store(copy));
        }
        ExpectEveryCutFails<COutSource>(VendorImage(nVersion, 1, 12.5, 300).bytes());
    }
}
