// The billing list by room: the bill of the report month of every room by subject, in pages
// of ten rooms, worked out by hand.
#include <gtest/gtest.h>

#include "documents/ReplaceDoc.h"
#include "tests/placeholders/BillFixture.h"
#include "tests/placeholders/OwnerStatementFixture.h"

namespace {

using BillFixture::Bill;
using BillFixture::Line;
using OwnerStatementFixture::Value;

// Puts the room and its tenant at the same index of their two arrays, so a later test that adds a
// room by hand must add a tenant slot as well. The bill is for June 2025, the report month SetUp
// chooses. The returned tenant already belongs to the building's array; callers only fill in
// telephone numbers.
CCust* AddBilledRoom(CBuilding& b, const char* pszRoom, const char* pszName,
                     std::initializer_list<CBill*> lines) {
    CRoom* pRoom = new CRoom;
    pRoom->m_strRoomNo = pszRoom;
    b.m_arrRooms.Add(pRoom);
    CCust* p = new CCust;
    p->m_strMgmtNo = CString("K-") + pszRoom;
    p->m_strName = pszName;
    p->m_res.m_strRoomNo = pszRoom;
    p->m_bContracted = TRUE;
    p->m_arrBills.Add(Bill(2025, 6, "00000001", 0, lines));
    b.m_arrTenants.Add(p);
    return p;
}

// Ten rooms, one page:
//   101 every subject and 町内会費 500 left over: billed 61,720 (without 滞納分), total 71,720
//   102 家賃 40,000 and five lines no subject names: 500, 300 in their own columns, the rest
//       (1,100 + 200 + 800) as "他3件"; billed and total 42,900
//   103-110 家賃 30,000 each: 240,000
class BillingByRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        Doc().m_script.m_dateReport = CDate(2025, 6, 1);
        CCust* p = AddBilledRoom(b, "101", "水野　一郎",
                                 {Line("家賃", 50000), Line("共益費", 3000, 300),
                                  Line("駐車料", 5000, 500), Line("水道代", 2000, 200),
                                  Line("振替手数料", 200, 20), Line("町内会費", 500),
                                  Line("滞納分", 10000, 0, CBill::kindArrears)});
        // Four different numbers show which one is picked: the expected cell has 011-1, 011-2 and
        // 011-3, so 011-4 of the second co-maker must not appear while m_nContactComaker keeps its
        // default.
        p->m_strTel = "011-1";
        p->m_corp.m_strTel = "011-2";
        p->m_comaker1.m_strTel = "011-3";
        p->m_comaker2.m_strTel = "011-4";
        p = AddBilledRoom(b, "102", "川上　二郎",
                          {Line("町内会費", 500), Line("家賃", 40000), Line("鍵保管料", 300),
                           Line("消毒料", 1000, 100), Line("自治会費", 200), Line("灯油代", 800)});
        // Contact 1 selects m_comaker2, so (保) shows 011-9 while the home and work lines stay
        // blank.
        p->m_nContactComaker = 1;
        p->m_comaker2.m_strTel = "011-9";
        // These eight rents bring the rent column to 50,000 + 40,000 + 240,000 = 330,000.
        for (int r = 103; r <= 110; ++r) {
            CString strRoom;
            strRoom.Format("%d", r);
            AddBilledRoom(b, strRoom, "入居者", {Line("家賃", 30000)});
        }
        // A bill of another month is not this month's.
        b.m_arrTenants[2]->m_arrBills.Add(Bill(2025, 5, "00000000", 0, {Line("家賃", 1)}));
    }
    static CReplaceDoc& Doc() { return TestSupport::Agency().GetReplaceDoc(); }
    // One row as Dump shows it (cells hold line breaks, so the dump is not split by lines).
    CString Row(int nRow) {
        // The table item is what the last fill left in the shared document, so Value must run
        // before Row.
        CTableItem& t = Doc().m_tableItem;
        CString s;
        for (int c = 0; c < t.m_nCols; ++c) {
            const CCellItem& cell = *t.GetCell(c, nRow);
            s += c ? "|" : "";
            // Codes 1 and 3 have their own marks; every other alignment code shows as "<".
            s += cell.m_nAlign == 1 ? ">" : cell.m_nAlign == 3 ? "^" : "<";
            s += cell.m_strText;
        }
        return s;
    }
    CBuilding b;
};

// Shared by two tests, since an empty eleventh room must not change the totals. Billed is 61,720 +
// 42,900 + 240,000 = 344,620, and the 10,000 of arrears makes 354,620.
const char kTotals[] = "^|^|^＊　合計　＊|^|>10,000|>330,000|>3,300|>5,500|>2,200|>0|>220|>1,000|"
                       ">300|>2,100|>344,620|>354,620|>";

TEST_F(BillingByRoomTest, TenRoomsMakeOnePageCellByCell) {
    const CString strValue = Value(b, "明細表の請求のタイプ２");
    // Ten rooms are the most one page takes, so this is the boundary where no break may appear
    // yet.
    EXPECT_EQ(-1, strValue.Find("\\page"));
    CTableItem& t = Doc().m_tableItem;
    ASSERT_EQ(12, t.m_nRows) << "captions, ten rooms, totals";
    ASSERT_EQ(17, t.m_nCols);
    EXPECT_EQ(CString("^ｺｰﾄﾞ|^NO|<入居者名|<電話番号|>滞納分|>家賃|>共益費|>駐車料|>水道料|"
                      ">区費班費|>振替手数料|>|>|>|>当月請求|>＊合計＊|>"),
              Row(0));
    EXPECT_EQ(80, t.GetCell(10, 0)->m_nScale);
    // Amounts include their tax, as in 3,000 + 300 = 3,300. Billed is 50,000 + 3,300 + 5,500 +
    // 2,200 + 220 + 500 = 61,720.
    EXPECT_EQ(CString("^K-101|^101|<水野　一郎|<(自)011-1\r\n(勤)011-2\r\n(保)011-3|>10,000|"
                      ">50,000|>3,300|>5,500|>2,200|>0\r\n\r\n|>220|>500\r\n町内会費|>|>|"
                      ">61,720|>71,720|>"),
              Row(1));
    // The free columns fill in bill order, even though 町内会費 stands before the rent on the bill. A
    // zero in a subject column is followed by two line breaks, unlike the plain zeros of the
    // totals row.
    EXPECT_EQ(CString("^K-102|^102|<川上　二郎|<(自)\r\n(勤)\r\n(保)011-9|>0\r\n\r\n|>40,000|"
                      ">0\r\n\r\n|>0\r\n\r\n|>0\r\n\r\n|>0\r\n\r\n|>0\r\n\r\n|>500\r\n町内会費|"
                      ">300\r\n鍵保管料|>2,100\r\n他3件|>42,900|>42,900|>"),
              Row(2));
    EXPECT_EQ(CString(kTotals), Row(11));
    EXPECT_EQ(18, t.GetCell(0, 1)->m_nSize);
    EXPECT_EQ(1, t.GetCell(5, 1)->m_nVAlign) << "amounts stand at the top of their cell";
    for (int c = 0; c < 17; ++c)
        EXPECT_EQ(0, t.GetCell(c, 1)->m_nLeft + t.GetCell(c, 1)->m_nRight) << c;
}

TEST_F(BillingByRoomTest, AnEleventhRoomStartsASecondPageAndTheTotalsCoverBoth) {
    // The eleventh slot holds no record: its row stays, empty.
    CRoom* pRoom = new CRoom;
    b.m_arrRooms.Add(pRoom);
    // The null tenant keeps both arrays at eleven entries.
    b.m_arrTenants.Add(nullptr);
    const CString strValue = Value(b, "明細表の請求のタイプ２");
    const int nBreak = strValue.Find("\\page");
    ASSERT_NE(-1, nBreak);
    EXPECT_EQ(-1, strValue.Find("\\page", nBreak + 1)) << "two pages";
    CTableItem& t = Doc().m_tableItem;
    // After a fill of several pages the table item holds the last page, so there are three rows
    // here and not twelve.
    ASSERT_EQ(3, t.m_nRows) << "captions, one room, totals";
    EXPECT_EQ(CString("^|^|<|<(自)\r\n(勤)\r\n(保)|>0\r\n\r\n|>0\r\n\r\n|>0\r\n\r\n|>0\r\n\r\n|"
                      ">0\r\n\r\n|>0\r\n\r\n|>0\r\n\r\n|>|>|>|>0|>0|>"),
              Row(1));
    EXPECT_EQ(CString(kTotals), Row(2));
}

TEST_F(BillingByRoomTest, ABuildingWithoutRoomsGetsCaptionsAndZeroTotals) {
    CBuilding empty;
    Value(empty, "明細表の請求のタイプ２");
    CTableItem& t = Doc().m_tableItem;
    // With no rooms the totals row follows the captions directly, and its amounts read 0 rather
    // than blank.
    ASSERT_EQ(2, t.m_nRows);
    EXPECT_EQ(CString("^|^|^＊　合計　＊|^|>0|>0|>0|>0|>0|>0|>0|>0|>0|>0|>0|>0|>"), Row(1));
}

} // namespace
