// The water values of a building: its stored bill total and unit price, and the meter-reading
// table worked out by hand for a small building.
#include <gtest/gtest.h>

#include "documents/ReplaceDoc.h"
#include "model/Agency.h"
#include "model/DateText.h"
#include "model/Env.h"
#include "model/Item.h"
#include "tests/placeholders/BillFixture.h"
#include "tests/placeholders/OwnerStatementFixture.h"

namespace {

using OwnerStatementFixture::Table;
using OwnerStatementFixture::Value;

// A room of the index with its tenancy in the cache, billed for water every month.
CCust* AddWaterRoom(CBuilding& b, DWORD nId, const char* pszCode, const char* pszRoom,
                    const char* pszName, double dPrev, double dNow, CDate read) {
    CRoom* pRoom = new CRoom;
    pRoom->m_nCustId = nId;
    pRoom->m_strRoomNo = pszRoom;
    b.m_arrRooms.Add(pRoom);
    CCust* p = new CCust;
    p->m_nCustId = nId;
    p->m_strMgmtNo = pszCode;
    p->m_strName = pszName;
    p->m_res.m_strRoomNo = pszRoom;
    p->m_res.m_nWaterCycle = 0;
    p->m_bContracted = TRUE;
    p->m_dWaterPrev = dPrev;
    p->m_dWaterNow = dNow;
    p->m_dateWaterRead = read;
    // The tenancy goes to the same position as its room in the other array, and the two must stay
    // in step.
    b.m_arrTenants.Add(p);
    return p;
}

class WaterTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The era style gives the two 2019 readings different eras: 30 April is H31.04.30 and the
        // next day R01.05.01.
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_ERA;
        b.m_nWaterTotal = 123456;
        b.m_nWaterUnitPrice = 250;
        // 101: 1,200.5 to 1,234.9, usage 34; 3,000 + 1,500 − 200 = 4,300 plus 10% tax 430.
        CCust* p = AddWaterRoom(b, 0x101, "W-101", "101", "水野　一郎", 1200.5, 1234.9,
                                CDate(2019, 4, 30));
        // The item's own amount is 0, so the 4,730 expected in the table comes from the tenancy's
        // charges, and the TRUE here is what sets this item apart from the untaxed ones.
        p->m_res.m_arrMonthlyItems.Add(BillFixture::Item("水道料", 0, CItem::kindWater, TRUE));
        p->m_nWaterCharge = 3000;
        p->m_nSewerCharge = 1500;
        p->m_nWaterAdjust = -200;
        // 102: not under contract: readings only.
        p = AddWaterRoom(b, 0x102, "W-102", "102", "川上　二郎", 10, 25, CDate(2019, 5, 1));
        p->m_res.m_arrMonthlyItems.Add(BillFixture::Item("水道料", 0, CItem::kindWater));
        // Has to follow AddWaterRoom, which sets the flag to TRUE. The 9,999 below must then
        // appear neither in the row nor in the total.
        p->m_bContracted = FALSE;
        p->m_nWaterCharge = 9999;
        // A slot whose tenancy is not loaded gives no row.
        CRoom* pRoom = new CRoom;
        pRoom->m_nCustId = 0x103;
        b.m_arrRooms.Add(pRoom);
        // The null keeps the tenancies lined up with the rooms, so that 104 and 105 still meet
        // their own slots.
        b.m_arrTenants.Add(nullptr);
        // 104: a meter that rolled over from 9,990 to 5: usage 15, 2,000 without tax.
        p = AddWaterRoom(b, 0x104, "W-104", "104", "海野　三子", 9990, 5, CDate(2025, 6, 2));
        p->m_res.m_arrMonthlyItems.Add(BillFixture::Item("水道料", 0, CItem::kindWater));
        // The usage of 15 counts across the rollover of a four-digit meter: 10,000 − 9,990 + 5.
        p->m_nWaterCharge = 2000;
        // 105: no water item in its terms: shown, never charged.
        p = AddWaterRoom(b, 0x105, "W-105", "105", "池田　四郎", 0, 0, CDate());
        p->m_nWaterCharge = 500;
    }
    CBuilding b;
};

TEST_F(WaterTablesTest, StoredTotalAndUnitPriceArePlainMoneyTexts) {
    int n = -1;
    // The stored total is printed as it stands; the rooms' own charges come to only 6,730.
    EXPECT_EQ(CString("123,456"), Value(b, "明細表の水道料金合計", &n));
    EXPECT_EQ(1, n);
    EXPECT_EQ(CString("250"), Value(b, "明細表の水道単価", &n));
    EXPECT_EQ(1, n);
}

TEST_F(WaterTablesTest, MeterReadingTableCellByCell) {
    // Readings and usage lose their decimals: 1,200.5 shows as 1200, and a usage of 34.4 as 34.
    // The totals take only the charged rooms: 34 + 15 = 49 and 4,730 + 2,000 = 6,730.
    const CString strTable = Table(b, "明細表の水道検針");
    EXPECT_EQ(CString("^コード|^ルーム№|<入居者名|>前回指針|>今回指針|>使用量|^検針日|>水道料金|^\n"
                      "^W-101|^101|<水野　一郎|>1200|>1234|>34|^H31.04.30|>4,730|^\n"
                      "^W-102|^102|<川上　二郎|>10|>25|>|^R01.05.01|>|^\n"
                      "^W-104|^104|<海野　三子|>9990|>5|>15|^R07.06.02|>2,000|^\n"
                      "^W-105|^105|<池田　四郎|>0|>0|>|^|>|^\n"
                      "^|^|^＊　合計　＊|^|>|>49|>|>6,730|>\n"
                      "<|<|<|<|<|<|<|<|<\n"),
              strTable);
    CTableItem& t = TestSupport::Agency().GetReplaceDoc().m_tableItem;
    EXPECT_EQ(9, t.m_nCols);
    // Five slots, a heading and a totals row make 7. The slot without a tenancy is passed over, so
    // the spare row ends up blank at the bottom.
    EXPECT_EQ(7, t.m_nRows) << "every slot + heading + totals, the empty slot left blank";
    EXPECT_EQ(18, t.GetCell(0, 1)->m_nSize);
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(0, t.GetCell(c, 1)->m_nLeft) << c;
        EXPECT_EQ(0, t.GetCell(c, 1)->m_nRight) << c;
    }
}

TEST_F(WaterTablesTest, ReadingDateFollowsTheDateStyle) {
    TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
    // The returned text is not needed; the call is made to fill the shared table read next.
    Table(b, "明細表の水道検針");
    CTableItem& t = TestSupport::Agency().GetReplaceDoc().m_tableItem;
    // Column 6 of row 1 is the reading date of room 101.
    EXPECT_EQ(CString(FormatDateText(CDate(2019, 4, 30), FALSE)), t.GetCell(6, 1)->m_strText);
}

TEST_F(WaterTablesTest, OtherNamesAndNoBuildingLeaveNothing) {
    // A name that is only the beginning of known ones must not match them.
    EXPECT_EQ(CString(), Value(b, "明細表の水道"));
    CReplaceDoc& doc = TestSupport::Agency().GetReplaceDoc();
    doc.m_bBuildingLevel = 1;
    CString strValue = "old";
    // Both pointers are null while the document is at building level, so the name has no building
    // to read and "old" has to be cleared.
    doc.GetPlaceholderValue("明細表の水道単価", strValue, nullptr, nullptr);
    EXPECT_TRUE(strValue.IsEmpty());
}

} // namespace
