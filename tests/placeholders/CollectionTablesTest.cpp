// The monthly collection statements (types 3 and 4) of a small building worked out by hand,
// and the words of the direct-debit banks kept in the settings folder.
#include <gtest/gtest.h>

#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/DebitLabels.h"
#include "model/Agency.h"
#include "model/Item.h"
#include "model/PenaltyFee.h"
#include "tests/placeholders/BillFixture.h"
#include "tests/placeholders/OwnerStatementFixture.h"
#include "platform/io/File.h"
#include "tests/support/TestEnvironment.h"

namespace {

using BillFixture::Bill;
using BillFixture::Line;
using OwnerStatementFixture::Dump;
using OwnerStatementFixture::Slip;
using OwnerStatementFixture::Value;

CItem* OwnerItem(const char* pszName) {
    CItem* p = BillFixture::Item(pszName, 0);
    p->m_nNature = CItem::natureToOwner;
    return p;
}

CCust* AddRoom(CBuilding& b, DWORD nId, const char* pszRoom, const char* pszName) {
    CRoom* pRoom = new CRoom;
    pRoom->m_nCustId = nId;
    pRoom->m_strRoomNo = pszRoom;
    pRoom->m_strName = pszName;
    b.m_arrRooms.Add(pRoom);
    CCust* p = new CCust;
    p->m_nCustId = nId;
    p->m_strName = pszName;
    p->m_res.m_strRoomNo = pszRoom;
    for (const char* pszItem : {"家賃", "共益費", "駐車場", "水道代"})
        p->m_res.m_arrMonthlyItems.Add(OwnerItem(pszItem));
    b.m_arrTenants.Add(p);
    return p;
}

void AddOwnerSlip(CBuilding& b, const char* pszNumber, const char* pszTitle,
                  std::initializer_list<CBill*> lines) {
    CBillMonth* p = Slip(pszNumber, 0, 0, lines);
    p->m_strTitle = pszTitle;
    b.m_arrOwnerSlips.Add(p);
}

CObvention* Receipt(CCust& cust, const char* pszNumbers, int nAmount, BYTE nMethod,
                    const char* pszMemo = "") {
    CObvention* p = new CObvention;
    p->m_strBillNumbers = pszNumbers;
    p->m_nAmount = nAmount;
    p->m_nMethod = nMethod;
    p->m_strMemo = pszMemo;
    cust.m_arrReceipts.Add(p);
    return p;
}

// Today is 10 June 2025.
//   101 山田: May's 00000510 unpaid without owner slip (家賃 50,000 to the owner, 振替手数料
//       200 to the agency); May's 00000520 with its owner slip open (30,000); June's 00000601
//       (owner slip open, 61,000) followed by its remainder 00000601A (家賃 10,000), paid by
//       debit. Water 100.4 → 120.9, adjustment −100.
//   102 佐藤: the move-in bill 00000301 of March (owner slip "入居契約金" open, 190,000)
//       followed by the pro-rated 00000302 (日割家賃 20,000, owner slip open), paid in person
//       by a receipt that names the second bill only.
//   103 vacant.
//   104 鈴木: June's 00000604 (家賃 45,000) due 31 May with nothing collected; the owner
//       collected it himself; a late fee of 1,000 from the first day.
class CollectionTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        BillFixture::SetToday(2025, 6, 10);
        CCust* p = AddRoom(b, 0x101, "101", "山田　太郎");
        p->m_arrBills.Add(
            Bill(2025, 5, "00000510", 0, {Line("家賃", 50000), Line("振替手数料", 200)}));
        p->m_arrBills.Add(Bill(2025, 5, "00000520", 0, {Line("家賃", 30000)}));
        p->m_arrBills.Add(
            Bill(2025, 6, "00000601", 0,
                 {Line("家賃", 50000), Line("共益費", 3000, 300), Line("駐車場", 5000, 500),
                  Line("水道代", 2000, 200), Line("振替手数料", 200, 20),
                  Line("滞納分", 80000, 0, CBill::kindArrears)}));
        p->m_arrBills.Add(Bill(2025, 6, "00000601A", 0, {Line("家賃", 10000)}));
        p->m_dWaterPrev = 100.4;
        p->m_dWaterNow = 120.9;
        p->m_nWaterAdjust = -100;
        p->m_account.m_strBankCode = "0001";
        Receipt(*p, "00000599,00000601", 61000, CObvention::methodDebit, "口座引落");
        AddOwnerSlip(b, "00000520", "家賃等", {Line("家賃", 30000)});
        AddOwnerSlip(b, "00000601", "家賃等",
                     {Line("家賃", 50000), Line("共益費", 3000, 300), Line("駐車場", 5000, 500),
                      Line("水道代", 2000, 200)});

        p = AddRoom(b, 0x102, "102", "佐藤　花子");
        for (const char* pszItem : {"敷金", "礼金"})
            p->m_res.m_arrMoveInItems.Add(OwnerItem(pszItem));
        p->m_arrBills.Add(Bill(2025, 3, "00000301", 0,
                               {Line("敷金", 100000), Line("礼金", 50000), Line("家賃", 40000)}));
        p->m_arrBills.Add(Bill(2025, 3, "00000302", 0, {Line("日割家賃", 20000)}));
        Receipt(*p, "00000302", 210000, CObvention::methodInPerson);
        AddOwnerSlip(b, "00000301", "入居契約金",
                     {Line("敷金", 100000), Line("礼金", 50000), Line("家賃", 40000)});
        AddOwnerSlip(b, "00000302", "家賃等", {Line("日割家賃", 20000)});

        AddRoom(b, 0x103, "103", "");

        p = AddRoom(b, 0x104, "104", "鈴木　一郎");
        CBillMonth* pJune = Bill(2025, 6, "00000604", 0, {Line("家賃", 45000)});
        pJune->m_dateDue = CDate(2025, 5, 31);
        p->m_arrBills.Add(pJune);
        CPenaltyFee* pRule = new CPenaltyFee;
        pRule->m_nDays = 1;
        pRule->m_nFee = 1000;
        p->m_res.m_arrPenaltyFees.Add(pRule);
        Receipt(*p, "00000604", 45000, CObvention::methodByOwner);
    }
    static CReplaceDoc& Doc() { return TestSupport::Agency().GetReplaceDoc(); }
    std::vector<CString> Rows(const char* pszPhrase) {
        Value(b, pszPhrase);
        const CString s = Dump(Doc().m_tableItem);
        std::vector<CString> rows;
        for (int nStart = 0; nStart < s.GetLength();) {
            const int nEnd = s.Find("\n", nStart);
            rows.push_back(s.Mid(nStart, nEnd - nStart));
            nStart = nEnd + 1;
        }
        return rows;
    }
    static CString Blanks(int n) {
        CString s;
        for (int i = 0; i < n; ++i)
            s += "|<";
        return s;
    }
    // Puts the agency's list of debit words into a settings folder of its own.
    void WriteDebitLabels(const char* pszBytes) {
        const std::string osDir = TestSupport::MakeTempSubdir("OTHER");
        TestSupport::Agency().m_strOtherDir = ProgramPath(osDir);
        if (pszBytes)
            TestSupport::WriteFileBytes(osDir + "/DEBITLABEL.TXT", pszBytes);
    }
    CBuilding b;
};

TEST_F(CollectionTablesTest, Type3RoomByRoom) {
    WriteDebitLabels("0001,みどり銀自振\r\n");
    const std::vector<CString> rows = Rows("明細表の支払のタイプ３");
    ASSERT_EQ(7u, rows.size()) << "two caption rows, one row per room, totals";
    EXPECT_EQ(18, Doc().m_tableItem.m_nCols);
    EXPECT_EQ(CString("^番号|<契約者名|^先月未納額|^家賃|^共益費|^駐車料金|^前回指針|^今回指針|"
                      "^使用量|^水道料金|^調整額|^[合計]|^敷金|^礼金|^今月請求額|^徴収額|"
                      "^今月未納額|^入金区分"),
              rows[1]);
    // Prior 50,000 + 30,000; the remainder's 10,000 joins the rent; billed are the owner's
    // items 71,000 and the prior; collected the open slips 30,000 + 61,000.
    EXPECT_EQ(CString("^101|<山田　太郎|>80,000|>60,000|>3,300|>5,500|>100|>120|>20|>2,200|"
                      ">-100|>2,100|<|<|>151,000|>91,000|>60,000|^みどり銀自振"),
              rows[2]);
    // One row for both bills of the move-in; the receipt naming the second one is found.
    EXPECT_EQ(CString("^102|<佐藤　花子|>0|>60,000") + Blanks(8) +
                  "|>100,000|>50,000|>210,000|>210,000|>0|^振込持参",
              rows[3]);
    EXPECT_EQ(CString("^103|<空室") + Blanks(16), rows[4]);
    // Nothing collected and nothing prior: 未清算分, which a receipt the owner took keeps.
    EXPECT_EQ(CString("^104|<鈴木　一郎|>0|>45,000") + Blanks(10) + "|>45,000|>0|>45,000|^未清算分",
              rows[5]);
    EXPECT_EQ(CString("<|>[合計]|>80,000|>165,000|>3,300|>5,500|>|>|>20|>2,200|>-100|>2,100|"
                      ">100,000|>50,000|>406,000|>301,000|>105,000|>"),
              rows[6]);
    CTableItem& t = Doc().m_tableItem;
    EXPECT_EQ(CString("＜－－－－－－－－－　水　道　料　金　－－－－－－－－－＞"),
              t.GetCell(6, 0)->m_strText);
    for (int c = 6; c <= 10; ++c)
        EXPECT_TRUE(t.GetCell(c, 0)->m_bMerged) << c;
    EXPECT_EQ(18, t.GetCell(17, 2)->m_nSize);
    EXPECT_EQ(16, t.GetCell(0, 2)->m_nSize);
}

TEST_F(CollectionTablesTest, Type4AddsLateFeesAndTheOwnersAndAdvancedMoney) {
    WriteDebitLabels(nullptr);
    const std::vector<CString> rows = Rows("明細表の支払のタイプ４");
    ASSERT_EQ(7u, rows.size());
    EXPECT_EQ(26, Doc().m_tableItem.m_nCols);
    // The agency's 200 of May is a late fee carried; billed adds every line and both
    // carried amounts. Without a word for bank 0001 the receipt's memo shows.
    EXPECT_EQ(CString("^101|<山田　太郎|>80,000|>200|>60,000|<|>3,300|>5,500|<|>220|<|>100|"
                      ">120|>20|>2,200|>-100|>2,100|<|<|>151,420|>91,000|>200|>0|>60,420|>0|"
                      "^口座引落"),
              rows[2]);
    EXPECT_EQ(CString("^102|<佐藤　花子|>0|>0|>60,000") + Blanks(12) +
                  "|>100,000|>50,000|>210,000|>210,000|>0|>0|>0|>0|^振込持参",
              rows[3]);
    EXPECT_EQ(CString("^103|<空室") + Blanks(24), rows[4]);
    // Today's late fee 1,000 shows as this month's 遅延料; the owner took the 45,000.
    EXPECT_EQ(CString("^104|<鈴木　一郎|>0|>0|>45,000") + Blanks(5) + "|>1,000" + Blanks(8) +
                  "|>45,000|>0|>0|>45,000|>45,000|>0|^家主徴収",
              rows[5]);
    EXPECT_EQ(CString("<|>[合計]|>80,000|>200|>165,000|>0|>3,300|>5,500|>0|>220|>1,000|>|>|"
                      ">20|>2,200|>-100|>2,100|>100,000|>50,000|>406,420|>301,000|>200|"
                      ">45,000|>105,420|>0|>"),
              rows[6]);

    // The late fee lived on a copy: the loaded tenancy has no such line and nothing to save.
    const CCust& suzuki = *b.m_arrTenants[3];
    EXPECT_EQ(1, suzuki.m_arrBills[0]->m_arrLines.GetSize());
    EXPECT_EQ(0, suzuki.m_arrFeeSlips.GetSize());
    EXPECT_EQ(0u, suzuki.m_dwFlags & RECORD_MODIFIED);
}

TEST_F(CollectionTablesTest, AnAdvanceOnBehalfAndAnUnmatchedRemainder) {
    WriteDebitLabels(nullptr);
    CCust& suzuki = *b.m_arrTenants[3];
    suzuki.m_arrReceipts[0]->m_nMethod = CObvention::methodOnBehalf;
    // A remainder that follows no row bill of its month is an unpaid bill of its own.
    suzuki.m_arrBills.InsertAt(0, Bill(2025, 6, "00000590A", 0, {Line("家賃", 7000)}));
    std::vector<CString> rows = Rows("明細表の支払のタイプ４");
    ASSERT_EQ(7u, rows.size());
    EXPECT_EQ(CString("^104|<鈴木　一郎|>7,000|>0|>45,000") + Blanks(5) + "|>1,000" + Blanks(8) +
                  "|>52,000|>0|>0|>0|>52,000|>45,000|^代弁",
              rows[5]);
    rows = Rows("明細表の支払のタイプ３");
    // Type 3 knows no advance: nothing collected against a prior amount reads empty.
    EXPECT_EQ(CString("^104|<鈴木　一郎|>7,000|>45,000") + Blanks(10) + "|>52,000|>0|>52,000|^",
              rows[5]);
}

TEST_F(CollectionTablesTest, DebitWordsComeFromTheSettingsList) {
    const struct {
        const char* file; // nullptr: no list
        const char* code;
        const char* word;
    } cases[] = {
        {nullptr, "9900", "郵便自振"},
        {nullptr, "0187", ""},
        {"0187,ひまわり自振\r\n 0188 , あおぞら自振 \r\n", "0188", "あおぞら自振"},
        {"0187,ひまわり自振\r\n", "9900", ""},
        {"0187,ひまわり自振\r\n", "018", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        WriteDebitLabels(c.file);
        EXPECT_EQ(CString(c.word), GetDebitLabel(c.code));
    }
}

} // namespace
