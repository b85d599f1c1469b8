/*
 * Checks the stored bytes of CPayOutSource and CFurikomiData against images written out by hand.
 * Each record is loaded, stored again and copied by assignment, and the copy is stored too,
 * because a filled field that the assignment missed would change the bytes. Finally each image
 * goes through ExpectEveryCutFails.
 */
#include <gtest/gtest.h>

#include "model/FurikomiData.h"
#include "model/PayOutSource.h"
#include "tests/model/RecordTestUtil.h"

TEST(PayOutSourceTest, ReadAndWrittenBackByteForByte) {
    ArchiveBytes b;
    // The three amounts agree with each other, 33000 - 3300 = 29700, and the last one is read into
    // m_nVendorAmount.
    b.Byte(3)
        .Byte(0x05)
        .Date(2025, 6, 20)
        .Dword(0x685A1B2C)
        .Str("101号室")
        .Str("排水管洗浄")
        .Str("水道屋")
        .Long(33000)
        .Long(3300)
        .Long(29700)
        .Str("");
    CPayOutSource slip;
    EXPECT_EQ(0u, Load(slip, b.bytes()));
    EXPECT_EQ(3, slip.m_nVersion);
    EXPECT_EQ(0x685A1B2Cu, slip.m_nBuildingId);
    EXPECT_EQ(29700, slip.m_nVendorAmount);
    EXPECT_EQ(b.bytes(), Store(slip));
    CPayOutSource copy;
    copy = slip;
    EXPECT_EQ(b.bytes(), Store(copy));
    ExpectEveryCutFails<CPayOutSource>(b.bytes());

    CPayOutSource fresh;
    // A new record starts at 1, while the loaded one above kept its 3 and wrote it back.
    EXPECT_EQ(1, fresh.m_nVersion);
    EXPECT_EQ(0, fresh.m_nState);
}

TEST(FurikomiDataTest, BankReadingsAreStoredBeforeTheNames) {
    CFurikomiData request;
    EXPECT_EQ(1, request.m_nVersion);
    request.m_nState = CFurikomiData::stateChosen;
    request.m_nOwnerId = 12;
    request.m_strOwnerName = "大家花子";
    request.m_nAmount = 123456;
    request.m_strBankCode = "0005";
    request.m_strBankName = "東和銀行";
    request.m_strBankKana = "ﾄｳﾜ";
    request.m_strBranchCode = "001";
    request.m_strBranchName = "本店";
    request.m_strBranchKana = "ﾎﾝﾃﾝ";
    request.m_strAccountType = "普通";
    request.m_strAccountNo = "1234567";
    request.m_strHolderKana = "ｵｵﾔ ﾊﾅｺ";
    request.m_strOwnerCode = "0012";
    // Blanks count as content: trimming them while storing or loading would break the comparisons
    // below.
    request.m_strExtraCode = "            ";
    ArchiveBytes b;
    b.Byte(1)
        .Byte(1)
        .Long(12)
        .Str("大家花子")
        .Long(123456)
        .Str("0005")
        .Str("ﾄｳﾜ")
        .Str("東和銀行")
        .Str("001")
        .Str("ﾎﾝﾃﾝ")
        .Str("本店")
        .Str("普通")
        .Str("1234567")
        .Str("ｵｵﾔ ﾊﾅｺ")
        .Str("0012")
        .Str("            ");
    EXPECT_EQ(b.bytes(), Store(request));

    CFurikomiData back;
    EXPECT_EQ(0u, Load(back, b.bytes()));
    // Checked field by field, since a load and a store that both swapped name and reading would
    // still reproduce the same bytes.
    EXPECT_EQ(CString("東和銀行"), back.m_strBankName);
    EXPECT_EQ(CString("ﾄｳﾜ"), back.m_strBankKana);
    EXPECT_EQ(CString("本店"), back.m_strBranchName);
    EXPECT_EQ(CString("            "), back.m_strExtraCode);
    CFurikomiData copy;
    copy = back;
    EXPECT_EQ(b.bytes(), Store(copy));
    ExpectEveryCutFails<CFurikomiData>(b.bytes());
}
