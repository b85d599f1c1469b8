// The monthly collection statements (types 3 and 4) of a small building worked out by hand,
// and the words of the direct-debit banks kept in the settings folder.
#include <gtest/gtest.h>

#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/DebitLabels.h"
#include "model/Agency.h"
#include "model/Env.h"
#include "tests/placeholders/CollectionFixture.h"
#include "platform/io/File.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace CollectionFixture;
using BillFixture::Bill;
using BillFixture::Line;
using OwnerStatementFixture::Dump;
using OwnerStatementFixture::Value;

class CollectionTablesTest : public ::testing::Test {
protected:
    void SetUp() override { FillCollectionBuilding(b); }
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
    EXPECT_EQ(CString("＜－－－　水　道　料　金　－－－＞"), t.GetCell(6, 0)->m_strText);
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

// With "日割家賃を徴収したことにする", a move-out refund on an open owner slip is folded into
// the rent it pays back: 101's June slip counts 50,000 − 20,000 as collected. The building's
// slips are as loaded afterwards.
TEST_F(CollectionTablesTest, RefundsFoldIntoTheRentCollectedOnlyForTheTable) {
    WriteDebitLabels(nullptr);
    for (INT_PTR i = 0; i < b.m_arrOwnerSlips.GetSize(); ++i)
        b.m_arrOwnerSlips[i]->m_nCustNo = i < 2 ? 0x101 : 0x102;
    CBillMonth& may = *b.m_arrOwnerSlips[0];
    may.m_arrLines.Add(Line("家賃返還", -20000, 0, CBill::kindMoveOut));
    may.m_nTotal = may.GetTotal(CBillMonth::totalAll);
    TestSupport::Agency().m_env.m_dwOptions |= ENV_PRORATA_COLLECTED;

    std::vector<CString> rows = Rows("明細表の支払のタイプ３");
    EXPECT_EQ(CString("^101|<山田　太郎|>80,000|>60,000|>3,300|>5,500|>100|>120|>20|>2,200|"
                      ">-100|>2,100|<|<|>151,000|>71,000|>80,000|^口座引落"),
              rows[2]);
    EXPECT_EQ(2, may.m_arrLines.GetSize());
    EXPECT_EQ(CString("家賃"), b.m_arrOwnerSlips[1]->m_arrLines[0]->m_strName);
    EXPECT_EQ(50000, b.m_arrOwnerSlips[1]->m_arrLines[0]->m_nAmount);

    TestSupport::Agency().m_env.m_dwOptions &= ~ENV_PRORATA_COLLECTED;
    rows = Rows("明細表の支払のタイプ３");
    EXPECT_NE(-1, rows[2].Find("|>91,000|")) << "without the option the slip counts whole";
}

} // namespace
