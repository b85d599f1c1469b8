// The pieces the building-level statements share: refunds folded into the items they pay
// back, the agency-collected totals, the income columns, the caption-and-total row, the
// slip finders and the report period.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/StatementTables.h"
#include "model/DateText.h"
#include "platform/core/Exception.h"
#include "tests/placeholders/AgencyPersonFixture.h"
#include "tests/placeholders/TotalsFixture.h"
#include "tests/support/TestPrinters.h"

namespace {

using TestSupport::Agency;
using TotalsFixture::Line;
using TotalsFixture::Slip;

// "name amount+tax" of each line, for comparing a slip at a glance.
std::string LinesOf(const CBillMonth* pSlip) {
    std::string out;
    for (INT_PTR i = 0; i < pSlip->m_arrLines.GetSize(); ++i) {
        const CBill* p = pSlip->m_arrLines[i];
        CString s;
        // Amount and tax print as signed numbers around a fixed plus sign, so a fee of -2000 with
        // tax -200 reads "-2000+-200".
        s.Format("%s%s %d+%d", i ? ", " : "", static_cast<LPCSTR>(p->m_strName), p->m_nAmount,
                 p->m_nTax);
        out += s.GetString();
    }
    return out;
}

// Gives both sides of an EXPECT_EQ the type CString, so the comparison is of texts and not of
// pointers.
CString U(const char* psz) {
    return CString(psz);
}

// GoogleTest builds a new fixture object for each test, so the building starts without the slips
// of the test before. The document is not a member: it is reached through Agency(), and what a
// test sets on it has to be put back or set again.
class StatementHelpersTest : public ::testing::Test {
protected:
    CReplaceDoc& Doc() { return Agency().GetReplaceDoc(); }
    CBillMonthArray& Owner() { return building.m_arrOwnerSlips; }
    CBuilding building;
};

// The move-out of tenancy 1 on 15 April: its settlement slip pays back 20,000 of the rent of
// its April slip and 1,100 of the management fee.
TEST_F(StatementHelpersTest, RefundsFoldIntoTheItemTheyPayBack) {
    Owner().Add(Slip(2025, 4, "00000001", {Line("家賃", 60000), Line("管理手数料", -3000, -300)}));
    // After the lines come the state (0, open), the tenancy (1) and the note. The move-out day is
    // read from the note "4/15".
    Owner().Add(Slip(2025, 4, "00000002",
                     {Line("家賃返還", -20000, 0, CBill::kindMoveOut),
                      Line("管理手数料戻し", 1000, 100, CBill::kindMoveOut)},
                     0, 1, "4/15"));

    MergeStatementRefunds(building);

    ASSERT_EQ(1, Owner().GetSize()); // the refunding slip had nothing else
    const CBillMonth* pApril = Owner()[0];
    // 60,000 - 20,000 leaves 40,000 rent, and the reduced rent gains the prefix "日割". The fee goes
    // from -3,000-300 to -2,000-200 and keeps its name.
    EXPECT_EQ(U("日割家賃 40000+0, 管理手数料 -2000+-200"), U(LinesOf(pApril).c_str()));
    // The slip's total has to follow its changed lines: 40,000 - 2,000 - 200 = 37,800.
    EXPECT_EQ(37800, pApril->m_nTotal);
    // The period ends on the day before the move-out day in the refunding slip's note, so "4/15"
    // gives 4/14.
    EXPECT_EQ(U("4/1～4/14"), pApril->m_strNote);
}

// The first row is the one that merges; each later row changes a single condition of it, so a
// failure points at the condition that is no longer checked.
TEST_F(StatementHelpersTest, RefundsStayWhereNothingMatches) {
    struct Case {
        const char* what;
        BYTE nOtherState;
        int nOtherCust;
        BYTE nRefundKind;
        const char* otherLine;
        bool merged;
    };
    const Case cases[] = {
        {"same tenancy, open", 0, 1, CBill::kindMoveOut, "駐車料", true},
        {"the other slip is closed", CBillMonth::statePaid, 1, CBill::kindMoveOut, "駐車料", false},
        {"another tenancy's slip", 0, 2, CBill::kindMoveOut, "駐車料", false},
        {"not a move-out line", 0, 1, CBill::kindMonthly, "駐車料", false},
        {"names differ (only exact names match)", 0, 1, CBill::kindMoveOut, "駐車料金", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A building of its own for each case keeps the slips of earlier cases from being matched.
        CBuilding b;
        b.m_arrOwnerSlips.Add(
            Slip(2025, 5, "00000010", {Line(c.otherLine, 8000)}, c.nOtherState, c.nOtherCust));
        // "日割" before the item is not part of the name searched for.
        b.m_arrOwnerSlips.Add(Slip(2025, 5, "00000011",
                                   {Line("日割駐車料返還", -3000, 0, c.nRefundKind),
                                    Line("修繕費", -5000, 0, CBill::kindMoveOut)},
                                   0, 1, "清算"));
        MergeStatementRefunds(b);
        ASSERT_EQ(2, b.m_arrOwnerSlips.GetSize());
        const CBillMonth* pOther = b.m_arrOwnerSlips[0];
        const CBillMonth* pRefunding = b.m_arrOwnerSlips[1];
        if (c.merged) {
            // 8,000 - 3,000 = 5,000. The refund "日割駐車料返還" is matched as "駐車料", without the prefix
            // and the ending.
            EXPECT_EQ(U("日割駐車料 5000+0"), U(LinesOf(pOther).c_str()));
            EXPECT_EQ(5000, pOther->m_nTotal);
            // The repair line has no counterpart, so it stays and keeps its slip alive, unlike the
            // first test, where the emptied slip is removed.
            EXPECT_EQ(U("修繕費 -5000+0"), U(LinesOf(pRefunding).c_str()));
            EXPECT_EQ(-5000, pRefunding->m_nTotal);
            EXPECT_EQ(U(""), pOther->m_strNote); // a note without "/" gives no period
        } else {
            // Without a match both slips keep their lines and the amount is not moved.
            EXPECT_EQ(1, pOther->m_arrLines.GetSize());
            EXPECT_EQ(8000, pOther->m_nTotal);
            EXPECT_EQ(2, pRefunding->m_arrLines.GetSize());
        }
    }
}

// Slip 23 drops out by its note "家主徴収" and slip 24 by its paid state. The other two count although
// they lie in different months and years.
TEST_F(StatementHelpersTest, AgencyCollectedTotalsLeaveOutClosedAndOwnerCollectedSlips) {
    Owner().Add(Slip(2025, 12, "00000021", {Line("家賃", 50000), Line("共益費", 3000, 300)}));
    Owner().Add(Slip(2026, 1, "00000022", {Line("家賃", 52000)}));
    Owner().Add(Slip(2026, 1, "00000023", {Line("家賃", 70000)}, 0, 2, "家主徴収"));
    Owner().Add(Slip(2025, 11, "00000024", {Line("家賃", 90000)}, CBillMonth::statePaid));

    // 50,000 + 52,000 = 102,000 from the two slips that count.
    EXPECT_EQ(102000, SumAgencyCollectedItems(&building, "家賃"));
    // Item names are separated by "|", and tax is included: 102,000 + 3,000 + 300 = 105,300.
    EXPECT_EQ(105300, SumAgencyCollectedItems(&building, "家賃|共益費"));
    EXPECT_EQ(0, SumAgencyCollectedItems(&building, "駐車料"));
    CBuilding empty;
    EXPECT_EQ(0, SumAgencyCollectedItems(&empty, "家賃"));
}

TEST_F(StatementHelpersTest, IncomeColumnsSplitThePositiveLines) {
    // This slip is added to no building, so the test itself holds and frees it. The names include
    // both spellings "日割" and "日割り", which land in the same kind of column, and a negative fee
    // that must stay out of every sum.
    std::unique_ptr<CBillMonth> slip(Slip(
        2025, 4, "00000031",
        {Line("敷金", 100000), Line("保証金", 200000), Line("礼金", 50000), Line("家賃", 60000),
         Line("日割り家賃", 12000), Line("共益費", 3000, 300), Line("日割共益費", 600, 60),
         Line("駐車場代", 5000, 500), Line("日割り駐車料", 1000, 100), Line("水道料", 2000, 200),
         Line("鍵交換", 15000, 1500), Line("管理手数料", -3000, -300)}));
    // Positive lines: 100,000 + 200,000 + 50,000 + 60,000 + 12,000 + 3,300 + 660 + 5,500
    // + 1,100 + 2,200 + 16,500 = 451,260.
    struct Case {
        BOOL bDepositWithGuarantee;
        // The last element is the total of the ten before it. The flag shifts the meaning of the
        // second column: 保証金 when FALSE, 礼金 when TRUE.
        int sums[11];
    };
    const Case cases[] = {
        // 礼金 and 鍵交換 are "other": 50,000 + 16,500.
        {FALSE, {100000, 200000, 60000, 12000, 3300, 660, 5500, 1100, 2200, 66500, 451260}},
        // 保証金 joins the deposit, 礼金 has a column of its own; 鍵交換 is left.
        {TRUE, {300000, 50000, 60000, 12000, 3300, 660, 5500, 1100, 2200, 16500, 451260}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bDepositWithGuarantee);
        int sums[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}; // added to, not overwritten
        // The returned value is the sum of this slip alone, without the 1 already standing in the
        // total column.
        EXPECT_EQ(451260, AddIncomeColumns(slip.get(), sums, c.bDepositWithGuarantee));
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(c.sums[i] + 1, sums[i]) << "column " << i;
    }
}

// The sum is 12,000 + 345 = 12,345; the 9,000 of the slip marked "家主徴収" is left out.
TEST_F(StatementHelpersTest, RowWithTotalWritesCaptionAndAgencyCollectedSum) {
    Owner().Add(Slip(2025, 6, "00000041", {Line("家賃", 12000), Line("共益費", 345)}));
    Owner().Add(Slip(2025, 6, "00000042", {Line("家賃", 9000)}, 0, 2, "家主徴収"));
    struct Case {
        int nKind;
        BOOL bNoSpacing;
        const char* money;
        int nLineSpacing;
    };
    // The spacing passed is 480 each time: it arrives in the cell negated, or as 0 when bNoSpacing
    // is TRUE. The spreadsheet kind gets plain digits, the other two a thousands separator.
    const Case cases[] = {
        {CReplaceDoc::kRtf, FALSE, "12,345", -480},
        {CReplaceDoc::kDocx, TRUE, "12,345", 0},
        {CReplaceDoc::kXlsx, FALSE, "12345", -480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nKind);
        Doc().m_nOutputKind = c.nKind;
        CTableItem& table = Doc().m_tableItem;
        table.Reset(c.nKind);
        // Two columns by three rows; GetCell likewise takes the column first, then the row, both
        // from 0.
        table.Create(2, 3);
        EXPECT_EQ(12345, FillRowWithTotal(Doc(), 1, "家賃・共益費", "家賃|共益費", &building,
                                          c.bNoSpacing, 480));
        const CCellItem* pCaption = table.GetCell(0, 1);
        EXPECT_EQ(U("家賃・共益費"), pCaption->m_strText);
        EXPECT_EQ(3, pCaption->m_nAlign);
        EXPECT_EQ(0x11, pCaption->m_nLeft);
        EXPECT_EQ(c.nLineSpacing, pCaption->m_nLineSpacing);
        const CCellItem* pMoney = table.GetCell(1, 1);
        EXPECT_EQ(U(c.money), pMoney->m_strText);
        EXPECT_EQ(1, pMoney->m_nAlign);
        EXPECT_EQ(1, pMoney->m_nValueType);
        // Row 0 stays empty, which shows that only the requested row was written.
        EXPECT_EQ(U(""), table.GetCell(0, 0)->m_strText);
    }
    // The output kind lives in the shared document, so the last case's spreadsheet kind must not
    // remain for later tests.
    Doc().m_nOutputKind = CReplaceDoc::kRtf;
}

TEST_F(StatementHelpersTest, RowOutsideTheTableFailsAsTheTableDoes) {
    CTableItem& table = Doc().m_tableItem;
    table.Reset(CReplaceDoc::kRtf);
    table.Create(2, 3);
    CString strError;
    try {
        // Row index 3 is one past the last row of the table, and the message counts from 1, hence
        // "4行目".
        FillRowWithTotal(Doc(), 3, "合計", "家賃", &building, TRUE, 0);
        ADD_FAILURE() << "no fault";
    } catch (CInvalidArgException* e) {
        // The exception is thrown as a pointer, so the handler has to release it. The text checked
        // below comes from the table, not from the exception.
        e->Delete();
        strError = table.GetError();
    }
    EXPECT_EQ(U("表のセル（4行目、1列目）は3行2列の表の外です。"), strError);
}

// Two owner slips share a number, and the earlier one wins. The fee slip with the same number
// shows that each finder searches only its own list.
TEST_F(StatementHelpersTest, SlipFindersTakeTheFirstEqualNumberOfTheirList) {
    CBillMonth* pFirst = Slip(2025, 6, "00000051", {Line("家賃", 1)});
    CBillMonth* pTwin = Slip(2025, 7, "00000051", {Line("家賃", 2)});
    CBillMonth* pPart = Slip(2025, 7, "00000051A", {Line("家賃", 3)});
    Owner().Add(pFirst);
    Owner().Add(pTwin);
    Owner().Add(pPart);
    CBillMonth* pFee = Slip(2025, 6, "00000051", {Line("管理手数料", -1)});
    building.m_arrFeeSlips.Add(pFee);

    EXPECT_EQ(pFirst, FindMonthItemByName(&building, "00000051"));
    EXPECT_EQ(pPart, FindMonthItemByName(&building, "00000051A"));
    // A leading part of a number is no match; the whole text has to be equal.
    EXPECT_EQ(nullptr, FindMonthItemByName(&building, "0000005"));
    EXPECT_EQ(pFee, FindFeeSlipByNumber(&building, "00000051"));
    EXPECT_EQ(nullptr, FindFeeSlipByNumber(&building, "00000051A"));
    CBuilding empty;
    EXPECT_EQ(nullptr, FindFeeSlipByNumber(&empty, "00000051"));
    EXPECT_EQ(nullptr, FindMonthItemByName(&empty, "00000051"));
}

class StatementTermTest : public StatementHelpersTest {
protected:
    // Both dates are set back to the unset CDate, because a period left by an earlier test would
    // keep the question from being asked.
    void SetUp() override {
        Doc().m_script.m_pUi = &ui;
        Doc().m_script.m_dateFrom = CDate();
        Doc().m_script.m_dateTo = CDate();
    }
    // The document keeps only a raw pointer to ui, a member of this fixture, so it is cleared
    // before ui is destroyed.
    void TearDown() override { Doc().m_script.m_pUi = nullptr; }
    TotalsFixture::ScriptedGenUi ui;
};

TEST_F(StatementTermTest, AsksFromTheMonthBeforeToTodayAndKeepsTheAnswer) {
    TotalsFixture::SetToday(2024, 3, 31); // a leap year: the start clamps to 29 February
    // The scripted answer starts on another day than the one offered, so the checks below can tell
    // the kept answer from the default.
    ui.terms.push_back({TRUE, "2024/2/1", "2024/2/29"});
    EnsureTermSelected(Doc());
    ASSERT_EQ(1u, ui.termsAsked.size());
    EXPECT_EQ(CString(FormatDateText(CDate(2024, 2, 29), FALSE)), ui.termsAsked[0].first);
    EXPECT_EQ(CString(FormatDateText(CDate(2024, 3, 31), FALSE)), ui.termsAsked[0].second);
    EXPECT_TRUE(Doc().m_script.m_dateFrom.IsSame(CDate(2024, 2, 1)));
    EXPECT_TRUE(Doc().m_script.m_dateTo.IsSame(CDate(2024, 2, 29)));

    EnsureTermSelected(Doc()); // a period set is not asked again
    EXPECT_EQ(1u, ui.termsAsked.size());
}

TEST_F(StatementTermTest, CancelEndsTheDocumentAndLeavesThePeriodUnset) {
    TotalsFixture::SetToday(2025, 1, 10);
    ui.terms.push_back({FALSE, "", ""});
    // The second answer is for the second call; the cancelled call uses up the first.
    ui.terms.push_back({TRUE, "2024/12/10", "2025/1/10"});
    EXPECT_THROW(EnsureTermSelected(Doc()), CDocumentCancelled);
    // Year 0 marks a date that is not set, which is what makes the next call ask again.
    EXPECT_EQ(0, Doc().m_script.m_dateFrom.GetYear());
    // The next document asks afresh.
    EnsureTermSelected(Doc());
    ASSERT_EQ(2u, ui.termsAsked.size());
    // One month before 10 January 2025 falls in the previous year.
    EXPECT_EQ(CString(FormatDateText(CDate(2024, 12, 10), FALSE)), ui.termsAsked[1].first);
    EXPECT_TRUE(Doc().m_script.m_dateFrom.IsSame(CDate(2024, 12, 10)));
    EXPECT_TRUE(Doc().m_script.m_dateTo.IsSame(CDate(2025, 1, 10)));
}

} // namespace
