// The invoice or estimate of a job without its window: which record a slip number opens,
// new records and their numbers, lines edited on a copy, the total with tax in yen under
// both roundings, and Cancel leaving the building's record byte for byte as it was.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "maintenance/DemandEdit.h"
#include "model/Building.h"
#include "model/RecordFile.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// A line as the line dialog gives it (records are not copyable; the pointer is).
std::unique_ptr<CDemandItem> Line(const char* name, int nQuantity, int nPrice, int nAmount) {
    // Quantity, price and amount are set independently and nothing here multiplies them, so a test
    // can give a lump sum such as quantity 0, price 0, amount 3000.
    auto item = std::make_unique<CDemandItem>();
    item->m_strProduct = name;
    item->m_nQuantity = nQuantity;
    item->m_strUnit = "個";
    item->m_nUnitPrice = nPrice;
    item->m_nAmount = nAmount;
    return item;
}

// Returns a raw pointer that the caller hands straight to a building's record array. The optional
// line is 2 x 500 = 1000 yen. The total is not set here, so the tests read it only after an edit
// has worked it out.
CDemand* Demand(const char* number, bool bWithLine = false) {
    CDemand* p = new CDemand;
    p->m_strNumber = number;
    p->m_strAddressee = "メゾン青葉台管理組合";
    if (bWithLine)
        p->m_arrItems.Add(Line("蛇口パッキン", 2, 500, 1000).release());
    return p;
}

// The record's serialized form as a string, so that one comparison covers every field that is
// stored.
std::string Image(CDemand& demand) {
    return StoreImage([&](CArchive& ar) { demand.Serialize(ar); });
}

// Product names in line order, which lets a single comparison check both the content and the
// effect of moving and deleting lines.
std::vector<std::string> Products(const CDemandEdit& edit) {
    std::vector<std::string> v;
    for (int i = 0; i < edit.GetLineCount(); ++i)
        v.push_back(static_cast<LPCSTR>(edit.GetLine(i).m_strProduct));
    return v;
}

class DemandEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The agency's settings outlive a single test, so they are kept here and put back in
        // TearDown; otherwise a tax rate set by one test would leak into the next.
        m_savedEnv = TestSupport::Agency().m_env;
        // Every test starts from 8 % with the fraction of a yen cut; the totals expected below
        // rest on this unless a test sets its own rate.
        TestSupport::Agency().m_env.m_nTaxRate = 8;
        TestSupport::Agency().m_env.m_dwOptions2 &= ~ENV2_TAX_ROUND_HALF;
        // Record 0 has one line of 1000 yen, record 1 has none.
        m_building.m_arrDemands.Add(Demand("00000007", true));
        m_building.m_arrDemands.Add(Demand("00000012"));
    }
    void TearDown() override { TestSupport::Agency().m_env = m_savedEnv; }

    // Stands in for the source of slip numbers. It gives the same number on each call and counts
    // the calls in m_nDrawn, which shows whether a number was used up. The function holds a
    // pointer to the fixture, so it must not outlive the test.
    std::function<int()> Counter(int nNext) {
        return [this, nNext]() {
            ++m_nDrawn;
            return nNext;
        };
    }

    CEnv m_savedEnv;
    CBuilding m_building;
    int m_nDrawn = 0;
};

// Slip numbers are compared by value: "7" finds "00000007". A number drawn for a new record is
// padded to eight digits, so 101 becomes "00000101". A slip whose record is gone gets a new record
// under a new number, not under the old one.
TEST_F(DemandEditTest, ASlipNumberOpensItsRecordByValueOrMakesANewOne) {
    struct Case {
        const char* slip;
        int nCounter;
        CDemandEdit::OpenResult result;
        const char* number; // of the record edited
        int nDemands;       // in the building afterwards
    } cases[] = {
        {"00000007", 99, CDemandEdit::openedExisting, "00000007", 2},
        {"7", 99, CDemandEdit::openedExisting, "00000007", 2},
        {"12", 99, CDemandEdit::openedExisting, "00000012", 2},
        {"", 101, CDemandEdit::openedNew, "00000101", 3},
        {"00000050", 102, CDemandEdit::openedLost, "00000102", 3},
        {"", 0, CDemandEdit::openFailed, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("slip '") + c.slip + "'");
        // Each case gets its own building, because opening a new record adds it to the array and
        // would shift the counts of later cases.
        CBuilding building;
        building.m_arrDemands.Add(Demand("00000007"));
        building.m_arrDemands.Add(Demand("00000012"));
        m_nDrawn = 0;
        CDemandEdit edit;
        EXPECT_EQ(c.result, edit.Open(building, c.slip, "山田太郎様", Counter(c.nCounter)));
        EXPECT_EQ(c.nDemands, building.m_arrDemands.GetSize());
        // A lost slip ends like an empty one, with a fresh record; only the result code tells the
        // two apart.
        const bool bNew = c.result == CDemandEdit::openedNew || c.result == CDemandEdit::openedLost;
        // The failed case also counts one draw: the counter is asked, answers 0, and no record is
        // made from that.
        EXPECT_EQ(c.result == CDemandEdit::openedExisting ? 0 : 1, m_nDrawn)
            << "a number is drawn only for a new record";
        if (c.result == CDemandEdit::openFailed)
            continue;
        EXPECT_EQ(CString(c.number), edit.m_work.m_strNumber);
        // A new record marks the building as modified as soon as it is opened, before any Commit;
        // opening an existing one leaves the flag alone.
        EXPECT_EQ(bNew, (building.m_dwFlags & RECORD_MODIFIED) != 0);
        if (bNew) {
            // The new record goes to the end, behind the two already there, and takes its
            // addressee from the third argument of Open.
            EXPECT_EQ(CString("山田太郎様"), building.m_arrDemands[2]->m_strAddressee);
        }
    }
}

// The tax is worked out on the sum, not line by line. With 1234 + 1 = 1235 yen at 8 % the tax is
// 98.8, giving 1333 when cut and 1334 when rounded.
TEST_F(DemandEditTest, TheTotalIsTheLinesWithTaxInWholeYenUnderBothRoundings) {
    struct Case {
        int nRate;
        bool bRoundHalf;
        std::vector<int> amounts;
        LONGLONG nSum, nTotal;
    } cases[] = {
        {8, false, {1000, 2000}, 3000, 3240},
        {8, true, {1000, 2000}, 3000, 3240},
        {8, false, {1234, 1}, 1235, 1333}, // 98.8 cut
        {8, true, {1234, 1}, 1235, 1334},  // 98.8 rounded
        {10, false, {995}, 995, 1094},     // 99.5 cut
        {10, true, {995}, 995, 1095},      // 99.5 rounded up
        {10, true, {-995}, -995, -1095},   // a discount rounds away from zero too
        {10, false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rate " + std::to_string(c.nRate) + (c.bRoundHalf ? " rounded" : " cut"));
        TestSupport::Agency().m_env.m_nTaxRate = c.nRate;
        // The option has to be set or cleared in each case, since the settings carry over from the
        // case before.
        if (c.bRoundHalf)
            TestSupport::Agency().m_env.m_dwOptions2 |= ENV2_TAX_ROUND_HALF;
        else
            TestSupport::Agency().m_env.m_dwOptions2 &= ~ENV2_TAX_ROUND_HALF;
        CBuilding building;
        CDemandEdit edit;
        ASSERT_EQ(CDemandEdit::openedNew, edit.Open(building, "", "", Counter(1)));
        for (int nAmount : c.amounts)
            ASSERT_TRUE(edit.AddLine(*Line("作業", 1, nAmount, nAmount)));
        EXPECT_EQ(c.nSum, edit.Sum());
        EXPECT_EQ(c.nTotal, edit.TotalWithTax());
        // The working copy already carries the total before Commit; the building's record receives
        // it below.
        EXPECT_EQ(c.nTotal, edit.m_work.m_nTotal);
        edit.Commit();
        EXPECT_EQ(c.nTotal, building.m_arrDemands[0]->m_nTotal);
    }
}

TEST_F(DemandEditTest, LinesAreEditedOnACopyThatCancelDropsAndOkKeeps) {
    CDemand& record = *m_building.m_arrDemands[0];
    // Taken once, before both rounds. It still serves the second round only because Cancel runs
    // first and leaves the record as it was; with the order turned round, the committed lines
    // would break the comparison.
    const std::string before = Image(record);
    for (const bool bOk : {false, true}) {
        SCOPED_TRACE(bOk ? "OK" : "Cancel");
        CDemandEdit edit;
        ASSERT_EQ(CDemandEdit::openedExisting, edit.Open(m_building, "00000007", "", Counter(1)));
        ASSERT_TRUE(edit.AddLine(*Line("網戸張替え", 3, 4500, 13500)));
        ASSERT_TRUE(edit.AddLine(*Line("出張費", 0, 0, 3000)));
        ASSERT_TRUE(edit.ModifyLine(0, *Line("蛇口パッキン", 3, 500, 1500)));
        // The third line, 出張費, changes places with the second. With three lines the valid indexes
        // are 0 to 2, so the next three calls step over an edge and must be refused without
        // changing the order.
        ASSERT_TRUE(edit.MoveLineUp(2));
        EXPECT_FALSE(edit.MoveLineUp(0));
        EXPECT_FALSE(edit.MoveLineDown(2));
        EXPECT_FALSE(edit.DeleteLine(3));
        EXPECT_EQ((std::vector<std::string>{"蛇口パッキン", "出張費", "網戸張替え"}),
                  Products(edit));
        // 出張費 goes down to the front swap: the first two lines change places, then the last one,
        // 網戸張替え, is deleted.
        ASSERT_TRUE(edit.MoveLineDown(0));
        ASSERT_TRUE(edit.DeleteLine(2));
        EXPECT_EQ((std::vector<std::string>{"出張費", "蛇口パッキン"}), Products(edit));
        // 3000 for 出張費 and 1500 for the modified 蛇口パッキン.
        EXPECT_EQ(4500, edit.Sum());
        // The record itself has not moved yet.
        EXPECT_EQ(ToHex(before), ToHex(Image(record)));
        if (!bOk) {
            edit.Cancel();
            EXPECT_EQ(ToHex(before), ToHex(Image(record)));
            EXPECT_EQ(2, m_building.m_arrDemands.GetSize());
            EXPECT_EQ(0u, m_building.m_dwFlags & RECORD_MODIFIED);
        } else {
            edit.Commit();
            // The reference taken at the start is still used here, so Commit has to write into the
            // existing record and not put another in its place.
            ASSERT_EQ(2, record.m_arrItems.GetSize());
            EXPECT_EQ(CString("出張費"), record.m_arrItems[0]->m_strProduct);
            // 4500 plus 8 % tax of 360.
            EXPECT_EQ(4860, record.m_nTotal);
            EXPECT_NE(0u, m_building.m_dwFlags & RECORD_MODIFIED);
        }
    }
}

TEST_F(DemandEditTest, CancelTakesANewRecordOutAgainButItsNumberStaysUsed) {
    CDemandEdit edit;
    ASSERT_EQ(CDemandEdit::openedNew, edit.Open(m_building, "", "", Counter(13)));
    ASSERT_EQ(3, m_building.m_arrDemands.GetSize());
    ASSERT_TRUE(edit.AddLine(*Line("鍵交換", 1, 15000, 15000)));
    edit.Cancel();
    EXPECT_EQ(2, m_building.m_arrDemands.GetSize());
    // The record numbered 13 is gone, and the two older ones keep their places.
    EXPECT_EQ(CString("00000012"), m_building.m_arrDemands[1]->m_strNumber);
    EXPECT_EQ(1, m_nDrawn);
}

TEST_F(DemandEditTest, ALineThatWouldCarryTheTotalBeyondAYenAmountIsRefused) {
    CDemandEdit edit;
    ASSERT_EQ(CDemandEdit::openedExisting, edit.Open(m_building, "7", "", Counter(1)));
    // 1,000 yen is listed; with 8 % tax the total must stay within an int.
    EXPECT_FALSE(edit.AddLine(*Line("高額", 1, INT_MAX - 1000, INT_MAX - 1000)));
    // The check also covers replacing a line: here the old 1000 yen drop out, yet INT_MAX plus tax
    // is still too much.
    EXPECT_FALSE(edit.ModifyLine(0, *Line("高額", 1, INT_MAX, INT_MAX)));
    // 1,900,001,000 yen plus 8 % is 2,052,001,080, still below INT_MAX (2,147,483,647).
    EXPECT_TRUE(edit.AddLine(*Line("高額", 1, 1900000000, 1900000000)));
    EXPECT_EQ(1, edit.GetLineCount() - 1);
    // The two refused calls have left no trace: the sum holds just the original 1000 yen and the
    // accepted line.
    EXPECT_EQ(1900001000LL, edit.Sum());
    EXPECT_EQ(CString("蛇口パッキン"), edit.GetLine(0).m_strProduct);
}

} // namespace
