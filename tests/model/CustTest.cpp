/*
 * Fixes the byte layout of CCust for file versions 1 to 17 and what loading, storing, copying and
 * clearing do to a record. CustImage writes a sample tenancy as bytes by hand and FillSample
 * builds the same tenancy in memory, so the two check each other through the Load and Store
 * helpers. Both take their embedded records and list elements from the same small builders, and a
 * new field has to be added to both. Store also changes the record: it may move m_nVersion and it
 * clears the modified bit, so the order of checks around it matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "tests/model/RecordTestUtil.h"

namespace {

// The embedded records and list elements of the sample tenancy. Their own layouts are
// tested with their classes; here they only have to arrive whole and in their place.
COwner& SampleOwner() {
    // One static object serves all calls and is set to the same values each time. Callers copy it
    // or take its bytes; changing it through the reference would carry over into later tests.
    static COwner owner;
    owner.m_strName = "家主一郎";
    owner.m_account.m_strBankName = "東和銀行";
    return owner;
}

CRes& SampleRes() {
    static CRes res;
    res.m_strBuildingName = "梅田ハイツ";
    res.m_strRoomNo = "202";
    return res;
}

CCorp& SampleCorp() {
    static CCorp corp;
    corp.m_strName = "東和商事";
    return corp;
}

// The index n is 0 or 1; the two names differ so that swapped guarantors are noticed.
CComaker& SampleComaker(int n) {
    static CComaker comakers[2];
    comakers[n].m_strName = n == 0 ? "保証一" : "保証二";
    return comakers[n];
}

CRoommate& SampleRoommate() {
    static CRoommate roommate;
    roommate.m_strName = "山田花子";
    return roommate;
}

CBillMonth* NewSlip(const char* number, int nTotal) {
    CBillMonth* pSlip = new CBillMonth;
    pSlip->m_strNumber = number;
    pSlip->m_nTotal = nTotal;
    return pSlip;
}

CObvention* NewReceipt(int nAmount) {
    CObvention* pReceipt = new CObvention;
    pReceipt->m_nAmount = nAmount;
    return pReceipt;
}

CAccount& SampleAccount() {
    static CAccount account;
    account.m_strBankName = "なにわ信金";
    return account;
}

CUpdating& SampleUpdating() {
    static CUpdating updating;
    // The object outlives the call, so the item is added once. Adding it on each call would
    // lengthen the list and make the images of later calls differ from earlier ones.
    if (updating.m_arrItems.GetSize() == 0)
        updating.m_arrItems.Add(new CItem("更新料"));
    updating.m_bNotified = 1;
    return updating;
}

CSettlement& SampleSettlement() {
    static CSettlement settlement;
    // Added once for the same reason as in SampleUpdating.
    if (settlement.m_arrItems.GetSize() == 0)
        settlement.m_arrItems.Add(new CItem("クリーニング代"));
    settlement.m_strName = "山田太郎";
    return settlement;
}

// Store takes a record it may change, so the const is cast away here. The const parameter lets a
// temporary such as CAccount() be passed, which gives the bytes of a new, empty record.
template <class T> std::string Bytes(const T& record) {
    return Store(const_cast<T&>(record));
}

std::string SlipBytes(const char* number, int nTotal) {
    // The slip goes to no record here, so it is deleted once its bytes are taken.
    CBillMonth* p = NewSlip(number, nTotal);
    std::string s = Store(*p);
    delete p;
    return s;
}

std::string ReceiptBytes(int nAmount) {
    CObvention* p = NewReceipt(nAmount);
    std::string s = Store(*p);
    delete p;
    return s;
}

// An era date: Heisei 30 is 2018, so it reads as 2018/3/20. Files before version 8 take the start
// of the fire insurance from it.
const char kContractDate[] = "平成30年3月20日";

// The sample tenancy as a file of the given version byte. Groups up to nContent carry the
// sample's data; later groups up to the version carry a new record's values (what a record
// read from an older file writes back).
std::string CustImage(int nVersion, int nContent, DWORD dwStamp = 0) {
    // nVersion decides whether a group is present and nContent whether it holds sample data.
    // CustImage(14, 13), for instance, contains the version 14 group with a new record's zeros in
    // it.
    auto has = [&](int g) { return nContent >= g; };
    ArchiveBytes b;
    // The version is byte 0, the number takes bytes 1 to 4 and the flags bytes 5 to 8. The flags
    // are written without the modified bit, which does not go to the file.
    b.Byte(static_cast<BYTE>(nVersion)).Dword(0x1A2B).Dword(0x20000000 | 0x05000000).Dword(1);
    b.Str("0101-01").Str("山田太郎").Str("やまだたろう").Str("530-0001").Str("大阪市北区梅田1-1");
    b.Str("梅田ハイツ202").Str("06-1234-5678").Str("角部屋希望").Str("2018/4/1(10:00)に契約\r\n");
    b.Str("予備");
    // The creation time comes first, then the stamp, which a load ignores.
    b.Dword(1500000000).Dword(dwStamp);
    b.Date(2018, 4, 1).Date(2020, 3, 31).Date(1980, 5, 5).Str("大阪府大阪市");
    b.Raw(Bytes(SampleOwner())).Raw(Bytes(SampleRes())).Raw(Bytes(SampleCorp()));
    b.Raw(Bytes(SampleComaker(0))).Raw(Bytes(SampleComaker(1))).Byte(1);
    // A list is a 32-bit count followed by its elements with nothing between them.
    b.Dword(1).Raw(Bytes(SampleRoommate()));
    b.Date(2018, 3, 25).Long(0).Long(1);
    b.Dword(2).Raw(SlipBytes("B1", 60000)).Raw(SlipBytes("B2", 55000));
    b.Dword(1).Raw(SlipBytes("B1", 3000));
    b.Dword(1).Raw(SlipBytes("B1", 52000));
    // Version 1 has an extra slip list between the owner slips and the receipts, and three more
    // receipt lists after the receipts. The reader has to step over them, or the fields that
    // follow would be read from the wrong place.
    if (nVersion == 1)
        b.Dword(1).Raw(SlipBytes("OLD", 1));
    b.Dword(1).Raw(ReceiptBytes(60000));
    if (nVersion == 1)
        for (int i = 0; i < 3; ++i)
            b.Dword(2).Raw(ReceiptBytes(1)).Raw(ReceiptBytes(2));
    b.Long(7).Long(5000).Long(20000).Long(100000).Long(30000);
    // Current readings for water, electricity and gas, then the previous ones in the same order.
    b.Double(101.5).Double(2002.25).Double(303.0).Double(91.5).Double(1902.0).Double(290.75);
    b.Date(2001, 1, 1).Date(2018, 5, 10).Date(2018, 5, 11).Date(2018, 5, 12);
    b.Long(1800).Long(1200).Long(5400).Long(3300);
    b.Str("2本 No.12").Str("P-3").Str("軽自動車").Str("なにわ500あ1234");
    b.Long(1).Double(14.6);
    // From here each group is appended by one version, and a file ends after the group of its own
    // version. New fields therefore belong at the end; placing one earlier would shift what
    // existing files hold.
    if (nVersion >= 2) {
        b.Raw(has(2) ? Bytes(SampleAccount()) : Bytes(CAccount()));
        if (has(2))
            b.Date(2018, 4, 1).Byte(2).Long(9).Date(2002, 2, 2);
        else
            b.Date(0, 0, 0).Byte(0).Long(0).Date(0, 0, 0);
    }
    if (nVersion >= 3) {
        b.Byte(has(3) ? 1 : 0);
        b.Raw(has(3) ? Bytes(SampleUpdating()) : Bytes(CUpdating()));
        b.Raw(has(3) ? Bytes(SampleSettlement()) : Bytes(CSettlement()));
    }
    if (nVersion >= 4) {
        // An empty string takes one zero byte, so seven zeros stand for the seven empty texts of
        // this group.
        if (has(4))
            b.Str("督促中")
                .Str("騒音")
                .Str(kContractDate)
                .Str("4月1日")
                .Str("090-1111-2222")
                .Str("2020年3月")
                .Str("yamada@example.jp");
        else
            b.Fill(7, '\0');
    }
    if (nVersion >= 5)
        b.Long(has(5) ? 20000 : 0);
    if (nVersion >= 6)
        b.Long(has(6) ? 12 : 0);
    if (nVersion >= 7) {
        if (has(7))
            b.Double(12.5).Double(250.0).Double(20.25);
        else
            b.Double(0).Double(0).Double(0);
    }
    if (nVersion >= 8) {
        // The insurance period of a new record is 2年 and not empty, so the unfilled form of this
        // group is not all zeros.
        if (has(8))
            b.Long(0).Str("東和火災").Date(2018, 3, 15).Date(2020, 3, 14).Str("1年");
        else
            b.Long(0).Str("").Date(0, 0, 0).Date(0, 0, 0).Str("2年");
    }
    if (nVersion >= 9) {
        if (has(9))
            b.Date(2017, 12, 1).Str("12345").Str("即日");
        else
            b.Date(0, 0, 0).Str("").Str("");
    }
    if (nVersion >= 10) {
        if (has(10))
            b.Long(1500).Long(1600).Long(900).Long(950).Long(15000).Str("家財保険");
        else
            b.Long(0).Long(0).Long(0).Long(0).Long(0).Str("");
    }
    if (nVersion >= 11)
        b.Long(has(11) ? 1 : 0).Long(has(11) ? 1 : 0);
    if (nVersion >= 12)
        b.Long(has(12) ? -150 : 0);
    if (nVersion >= 13) {
        if (has(13))
            b.Str("https://example.jp/v/1").Str("駅近");
        else
            b.Str("").Str("");
    }
    // The discount is 0 in the sample as well, so the change bits alone tell a filled group from
    // an unfilled one.
    if (nVersion >= 14)
        b.Long(has(14) ? 0 : 0).Dword(has(14) ? 0x11111 : 0);
    if (nVersion >= 15) {
        // An unfilled group carries the cartridge cycle 3 of a new record.
        if (has(15))
            b.Long(1).Str("Aコース").Long(2).Date(2019, 1, 10);
        else
            b.Long(0).Str("").Long(3).Date(0, 0, 0);
    }
    if (nVersion >= 16) {
        // The guarantee company and four reserved texts, which makes five empty strings when
        // unfilled.
        if (has(16))
            b.Str("東和保証").Str("r1").Str("r2").Str("r3").Str("r4");
        else
            b.Fill(5, '\0');
    }
    if (nVersion >= 17) {
        // The two months are 16-bit values among 32-bit ones. In a new record they are 5 for water
        // and 6 for parking, so these are the bytes in the unfilled group that are not zero.
        if (has(17)) {
            b.Long(1).Short(2).Long(6000).Long(-300).Date(2019, 6, 30);
            b.Long(5500).Long(5800).Long(-200).Date(2018, 12, 31);
            b.Long(1).Short(3).Long(55).Long(8).Date(2003, 3, 3).Long(4);
            b.Long(1).Long(2).Long(3).Long(4);
        } else {
            b.Long(0).Short(5).Long(0).Long(0).Date(0, 0, 0).Long(0).Long(0).Long(0);
            b.Date(0, 0, 0).Long(0).Short(6).Long(0).Long(0).Date(0, 0, 0).Long(0);
            b.Long(0).Long(0).Long(0).Long(0);
        }
    }
    return b.bytes();
}

// The sample tenancy in memory, as CustImage(17, 17) holds it.
void FillSample(CCust& c) {
    // Neither the version nor the file stamp is set here. A new record starts at 15, and the
    // version 16 and 17 data below make Store raise it to 17.
    c.m_nCustId = 0x1A2B;
    // The modified bit is set on purpose; CustImage lacks it, so equal bytes prove that storing
    // leaves it out.
    c.m_dwFlags = 0x25000000 | RECORD_MODIFIED;
    c.m_strMgmtNo = "0101-01";
    c.m_strName = "山田太郎";
    c.m_strReading = "やまだたろう";
    c.m_strBillPostCode = "530-0001";
    c.m_strBillAddress = "大阪市北区梅田1-1";
    c.m_strBillBuilding = "梅田ハイツ202";
    c.m_strTel = "06-1234-5678";
    c.m_strNote = "角部屋希望";
    c.m_strHistory = "2018/4/1(10:00)に契約\r\n";
    c.m_strReserved = "予備";
    c.m_timeCreated = 1500000000;
    c.m_dateStart = CDate(2018, 4, 1);
    c.m_dateEnd = CDate(2020, 3, 31);
    c.m_dateBirth = CDate(1980, 5, 5);
    c.m_strDomicile = "大阪府大阪市";
    c.m_owner = SampleOwner();
    c.m_res = SampleRes();
    c.m_corp = SampleCorp();
    c.m_comaker1 = SampleComaker(0);
    c.m_comaker2 = SampleComaker(1);
    c.m_nContactComaker = 1;
    // The list gets an object of its own. Adding the address of the static sample would tie the
    // record to an object that other tests use.
    CRoommate* pRoommate = new CRoommate;
    *pRoommate = SampleRoommate();
    c.m_arrRoommates.Add(pRoommate);
    c.m_dateMoveIn = CDate(2018, 3, 25);
    c.m_bProRata = 0;
    c.m_bNextMonthRent = 1;
    c.m_arrBills.Add(NewSlip("B1", 60000));
    c.m_arrBills.Add(NewSlip("B2", 55000));
    c.m_arrFeeSlips.Add(NewSlip("B1", 3000));
    c.m_arrOwnerSlips.Add(NewSlip("B1", 52000));
    c.m_arrReceipts.Add(NewReceipt(60000));
    c.m_nReserved2 = 7;
    c.m_nDepositBalance = 5000;
    c.m_nAgentHeld = 20000;
    c.m_nOwnerHeld = 100000;
    c.m_nEarnest = 30000;
    c.m_dWaterNow = 101.5;
    c.m_dElecNow = 2002.25;
    c.m_dGasNow = 303.0;
    c.m_dWaterPrev = 91.5;
    c.m_dElecPrev = 1902.0;
    c.m_dGasPrev = 290.75;
    c.m_dateReserved1 = CDate(2001, 1, 1);
    c.m_dateWaterRead = CDate(2018, 5, 10);
    c.m_dateElecRead = CDate(2018, 5, 11);
    c.m_dateGasRead = CDate(2018, 5, 12);
    c.m_nWaterCharge = 1800;
    c.m_nSewerCharge = 1200;
    c.m_nElecCharge = 5400;
    c.m_nGasCharge = 3300;
    c.m_strKeys = "2本 No.12";
    c.m_strParkingNo = "P-3";
    c.m_strCarType = "軽自動車";
    c.m_strCarNumber = "なにわ500あ1234";
    c.m_bContracted = 1;
    c.m_dLateRate = 14.6;
    c.m_account = SampleAccount();
    c.m_dateLedgerStart = CDate(2018, 4, 1);
    c.m_nLedgerStart = 2;
    c.m_nReserved3 = 9;
    c.m_dateReserved2 = CDate(2002, 2, 2);
    c.m_nMoveOut = 1;
    c.m_updating = SampleUpdating();
    c.m_settlement = SampleSettlement();
    c.m_strArrearsNote = "督促中";
    c.m_strTroubleNote = "騒音";
    c.m_strContractDate = kContractDate;
    c.m_strGarageDepositDate = "4月1日";
    c.m_strMobile = "090-1111-2222";
    c.m_strInsuranceEndText = "2020年3月";
    c.m_strMail = "yamada@example.jp";
    c.m_nGarageDeposit = 20000;
    c.m_nDebitResult = 12;
    c.m_dWaterUsage = 12.5;
    c.m_dElecUsage = 250.0;
    c.m_dGasUsage = 20.25;
    c.m_bInsurance = 0;
    c.m_strInsurer = "東和火災";
    c.m_dateInsuranceStart = CDate(2018, 3, 15);
    c.m_dateInsuranceEnd = CDate(2020, 3, 14);
    c.m_strInsurancePeriod = "1年";
    c.m_dateVacant = CDate(2017, 12, 1);
    c.m_strDebitConsignor = "12345";
    c.m_strAvailableDate = "即日";
    c.m_nWaterChargeA = 1500;
    c.m_nWaterChargeB = 1600;
    c.m_nSewerChargeA = 900;
    c.m_nSewerChargeB = 950;
    c.m_nInsurancePremium = 15000;
    c.m_strInsuranceKind = "家財保険";
    c.m_bAdvance = 1;
    c.m_bRecruiting = 1;
    c.m_nWaterAdjust = -150;
    c.m_strVideoUrl = "https://example.jp/v/1";
    c.m_strShortDescription = "駅近";
    c.m_nDiscount = 0;
    c.m_dwChangeBits = 0x11111;
    c.m_bPurifier = 1;
    c.m_strPurifierCourse = "Aコース";
    c.m_nCartridgeCycle = 2;
    c.m_dateCartridge = CDate(2019, 1, 10);
    c.m_strGuaranteeCompany = "東和保証";
    // Gives r1 to r4, the texts CustImage writes in the version 16 group.
    for (int i = 0; i < 4; ++i)
        c.m_strReserved16[i].Format("r%d", i + 1);
    c.m_bWaterHalfYear = 1;
    c.m_nWaterHalfMonth = 2;
    c.m_nWaterHalfAmount = 6000;
    c.m_nWaterCarry = -300;
    c.m_dateWaterHalf = CDate(2019, 6, 30);
    c.m_nPrevWaterCharge = 5500;
    c.m_nPrevHalfAmount = 5800;
    c.m_nPrevCarry = -200;
    c.m_datePrevWaterHalf = CDate(2018, 12, 31);
    c.m_bParkingHalfYear = 1;
    c.m_nParkingMonth = 3;
    c.m_nWaterScore = 55;
    c.m_nReserved17 = 8;
    c.m_dateReserved17 = CDate(2003, 3, 3);
    c.m_nYearlyMonth = 4;
    for (int i = 0; i < 4; ++i)
        c.m_nReserved17b[i] = i + 1;
}

std::string ImageOf(CCust& c) {
    return Store(c);
}

} // namespace

TEST(CustTest, ANewRecordHasTheValuesOfAnEmptyRoomAndStoresVersion15) {
    CCust c;
    EXPECT_EQ(15, c.m_nVersion);
    EXPECT_EQ(1u, c.m_nReserved1);
    EXPECT_EQ(1, c.m_bProRata);
    EXPECT_EQ(1, c.m_bNextMonthRent);
    EXPECT_EQ(6.0, c.m_dLateRate);
    EXPECT_EQ(CString("2年"), c.m_strInsurancePeriod);
    EXPECT_EQ(3, c.m_nCartridgeCycle);
    EXPECT_EQ(5, c.m_nWaterHalfMonth);
    EXPECT_EQ(6, c.m_nParkingMonth);
    EXPECT_EQ(2, c.m_updating.m_nVersion);

    // The expected bytes are spelled out once more here, without CustImage, so that the defaults
    // are checked independently of its unfilled groups.
    ArchiveBytes b;
    // The ten zero bytes are the ten empty texts from the management number to the reserved one;
    // the two zeros after them are the creation time and the stamp.
    b.Byte(15).Dword(0).Dword(0).Dword(1).Fill(10, '\0').Dword(0).Dword(0);
    b.Date(0, 0, 0).Date(0, 0, 0).Date(0, 0, 0).Str("");
    b.Raw(Bytes(COwner())).Raw(Bytes(CRes())).Raw(Bytes(CCorp()));
    b.Raw(Bytes(CComaker())).Raw(Bytes(CComaker())).Byte(0).Dword(0);
    // After the move-in date and the two flags, which start at 1, come four zero counts: bills,
    // fee slips, owner slips and receipts.
    b.Date(0, 0, 0).Long(1).Long(1).Dword(0).Dword(0).Dword(0).Dword(0);
    b.Long(0).Long(0).Long(0).Long(0).Long(0);
    for (int i = 0; i < 6; ++i)
        b.Double(0);
    b.Date(0, 0, 0).Date(0, 0, 0).Date(0, 0, 0).Date(0, 0, 0);
    b.Long(0).Long(0).Long(0).Long(0).Fill(4, '\0').Long(0).Double(6.0);
    b.Raw(Bytes(CAccount())).Date(0, 0, 0).Byte(0).Long(0).Date(0, 0, 0);
    b.Byte(0).Raw(Bytes(CUpdating())).Raw(Bytes(CSettlement()));
    b.Fill(7, '\0').Long(0).Long(0).Double(0).Double(0).Double(0);
    b.Long(0).Str("").Date(0, 0, 0).Date(0, 0, 0).Str("2年");
    b.Date(0, 0, 0).Str("").Str("");
    b.Long(0).Long(0).Long(0).Long(0).Long(0).Str("");
    b.Long(0).Long(0).Long(0).Str("").Str("").Long(0).Dword(0);
    // The version 15 group ends the image. Nothing of versions 16 and 17 is written while the
    // record stays at 15.
    b.Long(0).Str("").Long(3).Date(0, 0, 0);
    EXPECT_EQ(ToHex(b.bytes()), ToHex(ImageOf(c)));
}

TEST(CustTest, StoresEveryFieldInTheFileOrderWithoutTheModifiedBit) {
    CCust c;
    FillSample(c);
    // Storing writes the stamp the record holds in memory, so the expected image is built with the
    // same number.
    c.m_timeStamp = 1600000000;
    std::string image = ImageOf(c);
    // Hex text makes a failed comparison readable, which raw bytes would not be.
    EXPECT_EQ(ToHex(CustImage(17, 17, 1600000000)), ToHex(image));
    EXPECT_EQ(17, c.m_nVersion);
    // Storing clears the bit in memory too; the other bits stay.
    EXPECT_EQ(0x25000000u, c.m_dwFlags);
}

TEST(CustTest, ReadsEveryStoredVersion) {
    for (int v = 1; v <= 17; ++v) {
        SCOPED_TRACE(testing::Message() << "version " << v);
        CCust c;
        // The stored stamp 1234 is there to be ignored. A result of 0 means no byte was left over,
        // so the reader stopped exactly where this version ends.
        EXPECT_EQ(0u, Load(c, CustImage(v, v, 1234)));
        EXPECT_EQ(v, c.m_nVersion);
        EXPECT_EQ(0x1A2Bu, c.m_nCustId);
        EXPECT_EQ(0x25000000u, c.m_dwFlags);
        EXPECT_EQ(CString("山田太郎"), c.m_strName);
        EXPECT_EQ(CString("梅田ハイツ"), c.m_res.m_strBuildingName);
        EXPECT_EQ(CString("保証二"), c.m_comaker2.m_strName);
        ASSERT_EQ(1, c.m_arrRoommates.GetSize());
        EXPECT_EQ(CString("山田花子"), c.m_arrRoommates[0]->m_strName);
        ASSERT_EQ(2, c.m_arrBills.GetSize());
        EXPECT_EQ(55000, c.m_arrBills[1]->m_nTotal);
        ASSERT_EQ(1, c.m_arrOwnerSlips.GetSize());
        EXPECT_EQ(52000, c.m_arrOwnerSlips[0]->m_nTotal);
        // The lists only version 1 carries are read past and dropped.
        ASSERT_EQ(1, c.m_arrReceipts.GetSize());
        EXPECT_EQ(60000, c.m_arrReceipts[0]->m_nAmount);
        EXPECT_EQ(14.6, c.m_dLateRate);
        EXPECT_EQ(CString("なにわ500あ1234"), c.m_strCarNumber);
        // A group the file has holds its data; a later one keeps the new record's values.
        EXPECT_EQ(v >= 2 ? CString("なにわ信金") : CString(), c.m_account.m_strBankName);
        EXPECT_EQ(v >= 3 ? 1 : 0, c.m_updating.m_arrItems.GetSize());
        EXPECT_EQ(v >= 3 ? 1 : 0, c.m_settlement.m_arrItems.GetSize());
        EXPECT_EQ(v >= 4 ? CString("yamada@example.jp") : CString(), c.m_strMail);
        EXPECT_EQ(v >= 5 ? 20000 : 0, c.m_nGarageDeposit);
        EXPECT_EQ(v >= 6 ? 12 : 0, c.m_nDebitResult);
        // Exact comparison is right here: the number goes through the file as the same eight
        // bytes, without rounding.
        EXPECT_EQ(v >= 7 ? 20.25 : 0.0, c.m_dGasUsage);
        EXPECT_EQ(v >= 9 ? CString("即日") : CString(), c.m_strAvailableDate);
        EXPECT_EQ(v >= 10 ? CString("家財保険") : CString(), c.m_strInsuranceKind);
        EXPECT_EQ(v >= 11 ? 1 : 0, c.m_bRecruiting);
        EXPECT_EQ(v >= 12 ? -150 : 0, c.m_nWaterAdjust);
        EXPECT_EQ(v >= 13 ? CString("駅近") : CString(), c.m_strShortDescription);
        EXPECT_EQ(v >= 14 ? 0x11111u : 0u, c.m_dwChangeBits);
        EXPECT_EQ(v >= 15 ? 2 : 3, c.m_nCartridgeCycle);
        EXPECT_EQ(v >= 16 ? CString("r4") : CString(), c.m_strReserved16[3]);
        EXPECT_EQ(v >= 17 ? 3 : 6, c.m_nParkingMonth);
        EXPECT_EQ(v >= 17 ? 4 : 0, c.m_nReserved17b[3]);
        // Fire insurance: files before version 8 insure a confirmed contract from the
        // contract date (version 4 on) to the contract's end.
        if (v >= 8) {
            EXPECT_EQ(0, c.m_bInsurance);
            EXPECT_EQ(CString("東和火災"), c.m_strInsurer);
            EXPECT_TRUE(c.m_dateInsuranceStart.IsSame(CDate(2018, 3, 15)));
            EXPECT_TRUE(c.m_dateInsuranceEnd.IsSame(CDate(2020, 3, 14)));
            EXPECT_EQ(CString("1年"), c.m_strInsurancePeriod);
        } else {
            // The sample is a confirmed contract, m_bContracted being 1, so an old file loads as
            // insured although it has no insurance fields.
            EXPECT_EQ(1, c.m_bInsurance);
            EXPECT_EQ(CString(), c.m_strInsurer);
            // Versions 1 to 3 store no contract date, so the start of the insurance is left
            // unchecked for them.
            if (v >= 4) {
                EXPECT_TRUE(c.m_dateInsuranceStart.IsSame(CDate(2018, 3, 20)));
            }
            EXPECT_TRUE(c.m_dateInsuranceEnd.IsSame(CDate(2020, 3, 31)));
            EXPECT_EQ(CString("2年"), c.m_strInsurancePeriod);
        }
        // The stored stamp is never used: a memory stream has no file time.
        EXPECT_EQ(0u, c.m_timeStamp);
        EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
    }
}

TEST(CustTest, AnOlderRecordIsWrittenBackAsVersion14WithEveryGroup) {
    CCust c;
    Load(c, CustImage(13, 13));
    // Version 14 is the lowest one written for an older file, even if nothing was changed. The
    // added group holds zeros, which is why the content argument is 13.
    EXPECT_EQ(ToHex(CustImage(14, 13)), ToHex(ImageOf(c)));
    EXPECT_EQ(14, c.m_nVersion);
}

TEST(CustTest, TheVersionWrittenFollowsTheContentAndNeverGoesDown) {
    struct Case {
        const char* name;
        int nLoaded; // 0: a new record
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // can stay an ordinary array.
        void (*change)(CCust&);
        int nStored;
    } cases[] = {
        {"new record", 0, [](CCust&) {}, 15},
        {"version 14 as it was", 14, [](CCust&) {}, 14},
        {"purifier on a version 14", 14, [](CCust& c) { c.m_bPurifier = 1; }, 15},
        {"guarantee company", 14, [](CCust& c) { c.m_strGuaranteeCompany = "保証"; }, 16},
        {"half-year water", 14, [](CCust& c) { c.m_bWaterHalfYear = 1; }, 17},
        {"half-year parking", 14, [](CCust& c) { c.m_bParkingHalfYear = 1; }, 17},
        {"yearly month", 14, [](CCust& c) { c.m_nYearlyMonth = 12; }, 17},
        {"half-year date with only a year", 14, [](CCust& c) { c.m_dateWaterHalf.m_nYear = 2019; },
         17},
        {"version 17 with only a purifier", 17,
         [](CCust& c) {
             // Removes what would call for version 16 or 17. What remains would need 15, but the
             // record was read as 17 and must stay there, or the reserved fields it carries would
             // be lost.
             c.m_strGuaranteeCompany.Empty();
             c.m_bWaterHalfYear = c.m_bParkingHalfYear = 0;
             c.m_nYearlyMonth = 0;
             c.m_dateWaterHalf = CDate();
         },
         17},
        {"version 16 without a guarantee company", 16,
         [](CCust& c) { c.m_strGuaranteeCompany.Empty(); }, 16},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CCust c;
        if (k.nLoaded)
            Load(c, CustImage(k.nLoaded, k.nLoaded));
        k.change(c);
        std::string image = ImageOf(c);
        // The first byte of an image is its version, so the file and the record in memory are
        // checked against the same number.
        EXPECT_EQ(k.nStored, static_cast<BYTE>(image[0]));
        EXPECT_EQ(k.nStored, c.m_nVersion);
        // The record reads back whole from what it wrote, later fields included.
        CCust back;
        EXPECT_EQ(0u, Load(back, image));
        EXPECT_EQ(image, ImageOf(back));
        // The reserved text r1 came from the loaded file. It must still be written when the
        // guarantee company and the half-year fields are empty.
        if (k.nLoaded == 17) {
            EXPECT_EQ(CString("r1"), back.m_strReserved16[0]);
        }
    }
}

TEST(CustTest, ANewerProgramsRecordIsReadAsVersion17AndWrittenAs17) {
    std::string image = CustImage(17, 17);
    image[0] = 18;
    CCust c;
    // What a newer version adds follows the known fields and is not read.
    EXPECT_EQ(5u, Load(c, image + "extra"));
    // The higher number is kept in memory until the record is stored. The image below then says
    // 17, since it contains the version 17 fields and nothing newer.
    EXPECT_EQ(18, c.m_nVersion);
    EXPECT_EQ(4, c.m_nYearlyMonth);
    EXPECT_EQ(ToHex(CustImage(17, 17)), ToHex(ImageOf(c)));
}

TEST(CustTest, LoadingClearsTheModifiedBitAndKeepsTheOtherFlags) {
    std::string image = CustImage(17, 17);
    // Flag word at offset 5: an image holding the bit (no writer makes one) loads without it.
    image[8] = static_cast<char>(0x95);
    CCust c;
    Load(c, image);
    EXPECT_EQ(0x80000000u | 0x05000000u, c.m_dwFlags);
    EXPECT_TRUE(IsDeletedFlags(c.m_dwFlags));
}

TEST(CustTest, TheListingStateHasItsFourBitsAndIsStoredWithTheRecord) {
    EXPECT_EQ(0x1000u, static_cast<DWORD>(CCust::LISTED));
    EXPECT_EQ(0x2000u, static_cast<DWORD>(CCust::ADD));
    EXPECT_EQ(0x4000u, static_cast<DWORD>(CCust::EDIT));
    EXPECT_EQ(0x8000u, static_cast<DWORD>(CCust::REMOVE));
    // The elements of a braced list need one common type; adding 0u turns the single enumerator
    // into a number like the other two.
    for (DWORD bits : {CCust::LISTED | CCust::EDIT, CCust::REMOVE | CCust::EDIT, 0u + CCust::ADD}) {
        CCust c;
        // 0x10000000 is the modified bit. It is dropped on the way, so the loaded flags must equal
        // the listing bits alone.
        c.m_dwFlags = bits | 0x10000000;
        std::string image = ImageOf(c);
        CCust loaded;
        Load(loaded, image);
        EXPECT_EQ(bits, loaded.m_dwFlags) << std::hex << bits;
    }
}

TEST(CustTest, ADamagedImageFailsAndLeavesTheRecordAsItWas) {
    std::string image = CustImage(17, 17);
    CCust before;
    FillSample(before);
    before.m_strName = "前の入居者";
    // A second receipt, where the image has one, and another name make any partial load visible in
    // the comparison.
    before.m_arrReceipts.Add(NewReceipt(1));
    const std::string expected = ImageOf(before);
    // Each length below 200 is tried and then one in seven, which covers the fixed fields at the
    // start closely and the rest with fewer loads.
    for (size_t n = 0; n < image.size(); n += (n < 200 ? 1 : 7)) {
        CCust c;
        FillSample(c);
        c.m_strName = "前の入居者";
        c.m_arrReceipts.Add(NewReceipt(1));
        c.m_dwFlags |= RECORD_MODIFIED;
        EXPECT_EQ(CArchiveException::endOfFile,
                  ArchiveFailure([&] { Load(c, image.substr(0, n)); }))
            << "cut at " << n;
        // Checked before ImageOf, because storing clears the modified bit.
        EXPECT_EQ(RECORD_MODIFIED, c.m_dwFlags & RECORD_MODIFIED) << "cut at " << n;
        ASSERT_EQ(expected, ImageOf(c)) << "cut at " << n;
    }
    // A record that starts with version 0 is no record.
    std::string zero = image;
    zero[0] = 0;
    CCust c;
    EXPECT_EQ(CArchiveException::badClass, ArchiveFailure([&] { Load(c, zero); }));
    EXPECT_EQ(0u, c.m_nCustId);
}

TEST(CustTest, LoadingAgainReplacesTheListsOfTheFirstLoad) {
    CCust c;
    Load(c, CustImage(17, 17));
    Load(c, CustImage(17, 17));
    EXPECT_EQ(1, c.m_arrRoommates.GetSize());
    EXPECT_EQ(2, c.m_arrBills.GetSize());
    EXPECT_EQ(1, c.m_arrFeeSlips.GetSize());
    EXPECT_EQ(1, c.m_arrReceipts.GetSize());
    EXPECT_EQ(1, c.m_updating.m_arrItems.GetSize());
    EXPECT_EQ(1, c.m_settlement.m_arrItems.GetSize());
    // A version 2 file has no renewal or settlement: their items go with the old lists.
    Load(c, CustImage(2, 2));
    EXPECT_EQ(0, c.m_updating.m_arrItems.GetSize());
    EXPECT_EQ(0, c.m_settlement.m_arrItems.GetSize());
}

TEST(CustTest, AnUnreadableContractDateOfAnOldFileGoesToTheLoadLog) {
    std::string image = CustImage(7, 7);
    // The text is replaced together with its length prefix. Exchanging the characters alone would
    // leave a wrong length and damage the fields that follow.
    const std::string good = ArchiveBytes().Str(kContractDate).bytes();
    const std::string bad = ArchiveBytes().Str("三月吉日").bytes();
    size_t at = image.find(good);
    ASSERT_NE(std::string::npos, at);
    image.replace(at, good.size(), bad);

    CString log = "前の行";
    CCust c;
    // Goes through LoadImage because the log has to be passed to Load; the plain helper used
    // further down loads without one.
    LoadImage(image, [&](CArchive& ar) { c.Load(ar, &log); });
    EXPECT_EQ(CString("三月吉日"), c.m_strContractDate);
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
    // The text already in the log stays, and a separator is put before the new line.
    EXPECT_EQ(CString("前の行\n\r梅田ハイツ:202の契約日「三月吉日」: 日付の指定が不正です"), log);

    // Many records into one log, one line each, and still no box.
    for (int i = 0; i < 2; ++i) {
        CCust other;
        LoadImage(image, [&](CArchive& ar) { other.Load(ar, &log); });
    }
    // Replacing the separator with itself changes nothing but returns how often it occurs: one
    // from the first load and two from the loop.
    EXPECT_EQ(3, log.Replace("\n\r", "\n\r"));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());

    // Without a log the record says it in one box of its own.
    CCust alone;
    Load(alone, image);
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("梅田ハイツ:202の契約日「三月吉日」: 日付の指定が不正です"),
              AfxGetScriptedMessageBox().GetShown()[0].text);
}

TEST(CustTest, ACopySharesNothingWithItsSource) {
    CCust src;
    FillSample(src);
    src.m_bReadOnly = 1;
    src.m_arrOwnerSlips.Add(nullptr); // an empty slot stays empty in the copy
    src.m_arrOwnerSlips.Add(NewSlip("B3", 1));
    CCust dst;
    // The search text, the score and the billing month belong to the target and survive the
    // assignment. The old bill does not: the copied list replaces the target's.
    dst.m_strSearchText = "検索中";
    dst.m_nStatScore = 42;
    dst.m_dateBillMonth = CDate(2019, 1, 1);
    dst.m_arrBills.Add(NewSlip("OLD", 1));
    dst = src;

    EXPECT_EQ(1, dst.m_bReadOnly);
    EXPECT_EQ(CString("検索中"), dst.m_strSearchText);
    EXPECT_EQ(42, dst.m_nStatScore);
    EXPECT_TRUE(dst.m_dateBillMonth.IsSame(CDate(2019, 1, 1)));
    ASSERT_EQ(3, dst.m_arrOwnerSlips.GetSize());
    EXPECT_EQ(nullptr, dst.m_arrOwnerSlips[1]);
    // Different pointers show that the slip itself was copied. A shared one would change or vanish
    // together with the source.
    EXPECT_NE(src.m_arrOwnerSlips[2], dst.m_arrOwnerSlips[2]);
    EXPECT_EQ(2, dst.m_arrBills.GetSize());

    // Built from the sample again with slip B3 but without the empty slot, so it is the image a
    // correct copy should store.
    CCust expected;
    FillSample(expected);
    expected.m_arrOwnerSlips.Add(NewSlip("B3", 1));
    const std::string image = ImageOf(expected);
    // The source is emptied and changed before the copy is stored, so anything still shared would
    // show up in the copy's image.
    src.RemoveAllLists();
    src.m_res.m_strRoomNo = "999";
    src.m_owner.m_account.m_strBankName.Empty();
    // The empty slot is not written: the file has no form for one.
    EXPECT_EQ(image, ImageOf(dst));
    EXPECT_EQ(1, dst.m_updating.m_arrItems.GetSize());
}

TEST(CustTest, ClearingForTheNextTenantKeepsTheRoomAndEmptiesTheTenancy) {
    CCust c;
    FillSample(c);
    c.m_bReadOnly = 1;
    // FillSample leaves the version at 15, so 17 is set here to show that clearing does not reset
    // it.
    c.m_nVersion = 17;
    c.m_timeStamp = 1600000000;
    // A new record has 1 here; the 0 shows below that clearing puts the 1 back.
    c.m_nReserved1 = 0;
    c.ClearForNextTenant();

    // The room's data stays.
    EXPECT_EQ(17, c.m_nVersion);
    EXPECT_EQ(0x1A2Bu, c.m_nCustId);
    EXPECT_EQ(0x25000000u | RECORD_MODIFIED, c.m_dwFlags);
    EXPECT_EQ(CString("0101-01"), c.m_strMgmtNo);
    EXPECT_EQ(CString("予備"), c.m_strReserved);
    EXPECT_EQ(1500000000u, c.m_timeCreated);
    EXPECT_EQ(1600000000u, c.m_timeStamp);
    EXPECT_EQ(CString("家主一郎"), c.m_owner.m_strName);
    EXPECT_EQ(CString("202"), c.m_res.m_strRoomNo);
    // Kept at the sample's 0, although a new record starts with 1.
    EXPECT_EQ(0, c.m_bProRata);
    EXPECT_EQ(101.5, c.m_dWaterNow);
    EXPECT_EQ(290.75, c.m_dGasPrev);
    EXPECT_TRUE(c.m_dateGasRead.IsSame(CDate(2018, 5, 12)));
    EXPECT_EQ(CString("P-3"), c.m_strParkingNo);
    EXPECT_EQ(CString("2本 No.12"), c.m_strKeys);
    EXPECT_EQ(14.6, c.m_dLateRate);
    EXPECT_EQ(1, c.m_nMoveOut);
    // The settlement of the tenant who left is kept whole, while the renewal further down loses
    // its items.
    EXPECT_EQ(CString("山田太郎"), c.m_settlement.m_strName);
    EXPECT_EQ(1, c.m_settlement.m_arrItems.GetSize());
    EXPECT_TRUE(c.m_dateInsuranceEnd.IsSame(CDate(2020, 3, 14)));
    EXPECT_TRUE(c.m_dateVacant.IsSame(CDate(2017, 12, 1)));
    EXPECT_TRUE(c.m_dateCartridge.IsSame(CDate(2019, 1, 10)));

    // The tenancy is gone; the next one can start the day after the old contract ended.
    EXPECT_EQ(1u, c.m_nReserved1);
    // The old contract ended on 2020/3/31, so the move-in date becomes 2020/4/1. The end date
    // itself is cleared, so it must be used before it is emptied.
    EXPECT_TRUE(c.m_dateMoveIn.IsSame(CDate(2020, 4, 1)));
    EXPECT_TRUE(c.m_strName.IsEmpty());
    EXPECT_TRUE(c.m_strHistory.IsEmpty());
    EXPECT_TRUE(c.m_dateEnd.IsSame(CDate()));
    EXPECT_TRUE(c.m_strDomicile.IsEmpty());
    EXPECT_TRUE(c.m_corp.m_strName.IsEmpty());
    EXPECT_TRUE(c.m_comaker1.m_strName.IsEmpty());
    EXPECT_EQ(0, c.m_nContactComaker);
    // Sizes are not negative, so a sum of 0 means that all five lists are empty.
    EXPECT_EQ(0, c.m_arrRoommates.GetSize() + c.m_arrBills.GetSize() + c.m_arrFeeSlips.GetSize() +
                     c.m_arrOwnerSlips.GetSize() + c.m_arrReceipts.GetSize());
    EXPECT_EQ(0, c.m_nOwnerHeld);
    EXPECT_EQ(0, c.m_nGasCharge);
    EXPECT_TRUE(c.m_strCarNumber.IsEmpty());
    EXPECT_EQ(0, c.m_bContracted);
    EXPECT_TRUE(c.m_account.m_strBankName.IsEmpty());
    EXPECT_EQ(0, c.m_nLedgerStart);
    EXPECT_EQ(2, c.m_updating.m_nVersion);
    EXPECT_EQ(0, c.m_updating.m_arrItems.GetSize());
    // Clearing the renewal drops its items but leaves the notified flag as it was.
    EXPECT_EQ(1, c.m_updating.m_bNotified);
    EXPECT_TRUE(c.m_strContractDate.IsEmpty());
    EXPECT_EQ(CString("2年"), c.m_strInsurancePeriod);
    EXPECT_EQ(0, c.m_dWaterUsage);
    EXPECT_TRUE(c.m_strInsuranceKind.IsEmpty());
    EXPECT_EQ(0u, c.m_dwChangeBits);
    EXPECT_EQ(3, c.m_nCartridgeCycle);
    EXPECT_TRUE(c.m_strReserved16[2].IsEmpty());
    EXPECT_EQ(0, c.m_bReadOnly);

    // The half-year group is a new record's again, to the byte.
    CCust fresh;
    auto tail = [](CCust& r) {
        // Both records are put at version 17, since a lower one would be stored without the group
        // compared here.
        r.m_nVersion = 17;
        std::string s = Store(r);
        // The numbers are the field widths of the version 17 group in file order, with 7 for a
        // date, 2 for a month and 16 for the four reserved numbers. They add up to 81 bytes,
        // counted from the end of the image.
        return s.substr(s.size() - (4 + 2 + 8 + 7 + 12 + 7 + 4 + 2 + 8 + 7 + 4 + 16));
    };
    EXPECT_EQ(ToHex(tail(fresh)), ToHex(tail(c)));
}
