// The move-in money page: the statement for each pro-rata method and option, with the yen
// worked by hand in the comments, and what the page stores.
//
// The room, unless a case says otherwise: contract-time items 敷金 100,000, 仲介手数料
// 55,000 + tax, 鍵交換代 0 and 事務手数料 10,000 (kept off the contract bill, listed all the
// same); monthly items 賃貸料 50,000, 共益費 3,000 + tax, 駐車料 8,000, 振替手数料 200 (kept
// off the contract bill) and 町内会費 0. Tax 10 %, computed amounts cut to the yen.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/TavelinApp.h"
#include "editors/MoveInPage.h"
#include "model/DateText.h"
#include "tests/editors/ContractPageFixture.h"

namespace {

using namespace contracttest;
using ledgertest::MakeItem;

using Row = std::array<CString, 4>;

const DWORD kModified = 0x10000000;

class MoveInPageTest : public ContractFixture {
protected:
    void SetUp() override {
        ContractFixture::SetUp();
        CItemArray& moveIn = m_cust.m_res.m_arrMoveInItems;
        moveIn.Add(MakeItem("敷金", 100000, CItem::natureOwnerHeld));
        moveIn.Add(MakeItem("仲介手数料", 55000, CItem::natureAgencySales, 0, 0, 0, TRUE));
        moveIn.Add(MakeItem("鍵交換代", 0, CItem::natureAgencySales));
        moveIn.Add(MakeItem("事務手数料", 10000,
                            CItem::natureAgencySales | CItem::natureNotOnContractBill));
        CItemArray& monthly = m_cust.m_res.m_arrMonthlyItems;
        monthly[1]->m_bAddTax = TRUE; // 共益費
        monthly.Add(MakeItem("駐車料", 8000, CItem::natureToOwner));
        monthly.Add(
            MakeItem("振替手数料", 200, CItem::natureAgencySales | CItem::natureNotOnContractBill));
        monthly.Add(MakeItem("町内会費", 0, CItem::natureToOwner));
        m_cust.m_dateMoveIn = CDate(2025, 6, 16);
        m_cust.m_bProRata = TRUE;
        m_cust.m_bNextMonthRent = TRUE;
        m_cust.m_nEarnest = 0;
        m_cust.m_dwFlags = 2u << 24;
    }

    // The statement's rows with text, in order; the empty rows left at the bottom counted.
    struct Statement {
        std::vector<Row> rows;
        int nEmpty = 0;
        int nRows = 0;
    };
    static Statement Read(CMenuContractCalc& page) {
        Statement s;
        CFlxGrid& grid = page.m_grid;
        s.nRows = grid.m_nRows;
        for (int r = 0; r < grid.m_nRows; ++r) {
            Row row;
            bool bEmpty = true;
            for (int c = 0; c < 4; ++c) {
                grid.m_nRow = r;
                grid.m_nCol = c;
                row[c] = grid.GetCell()->m_strText;
                bEmpty = bEmpty && row[c].IsEmpty();
            }
            if (bEmpty)
                ++s.nEmpty;
            else
                s.rows.push_back(row);
        }
        return s;
    }
    // The rows of one section: from its heading to its subtotal, both included.
    static std::vector<Row> Section(const Statement& s, LPCSTR heading) {
        std::vector<Row> out;
        bool bIn = false;
        for (const Row& r : s.rows) {
            if (r[0] == heading)
                bIn = true;
            if (!bIn)
                continue;
            out.push_back(r);
            if (r[0] == "小合計")
                break;
        }
        return out;
    }
    static Row Last(const Statement& s) { return s.rows.back(); }

    Statement Open(std::function<void(CMenuContractCalc&)> change = nullptr) {
        Statement s;
        RunPage<CMenuContractCalc>(0, [&](CMenuContractCalc& page, CContractWindow&) {
            if (change)
                change(page);
            s = Read(page);
        });
        return s;
    }
};

TEST_F(MoveInPageTest, AFullStatementListsEverySectionWithItsSubtotalsAndTheTotal) {
    m_cust.m_nEarnest = 10000;
    const Statement s = Open();
    // Move-in 16 June under actual days over the month's length: 15 days of 30.
    const std::vector<Row> expected = {
        {"契約一時金", "金額", "消費税", "備考"},
        {"敷金", "100,000", "", ""},
        {"仲介手数料", "55,000", "5,500", ""},
        {"鍵交換代", "0", "", ""},
        {"事務手数料", "10,000", "", ""},
        {"小合計", "165,000", "5,500", "契約一時金として"},
        {"今月分", "金額", "消費税", "備考"},
        {"日割賃貸料", "25,000", "", ""},   // 15 × 50,000 ÷ 30
        {"日割共益費", "1,500", "150", ""}, // 15 × 3,000 ÷ 30, tax 150
        {"日割駐車料", "4,000", "", ""},    // 15 × 8,000 ÷ 30
        {"小合計", "30,500", "150", "2025年6月分として"},
        {"来月分", "金額", "消費税", "備考"},
        {"賃貸料", "50,000", "", ""},
        {"共益費", "3,000", "300", ""},
        {"駐車料", "8,000", "", ""},
        {"小合計", "61,000", "300", "2025年7月分として"},
        {"手付金", "▲10,000", "", ""},
        // 165,000 + 30,500 + 61,000 − 10,000; tax 5,500 + 150 + 300
        {"総合計", "246,500", "5,950", ""},
    };
    EXPECT_EQ(expected, s.rows);
    // M + K + 6 + K + 2 rows; the two monthly items not billed leave two empty rows in each
    // monthly section.
    EXPECT_EQ(4 + 5 + 6 + 5 + 2, s.nRows);
    EXPECT_EQ(4, s.nEmpty);
}

// This month's subtotal under each pro-rata method of the settings.
TEST_F(MoveInPageTest, EachProRataMethodGivesItsOwnFractionOfTheMonth) {
    struct Case {
        DWORD method;
        CDate moveIn;
        const char* amount;
        const char* tax;
    };
    const Case cases[] = {
        // Actual days over the month's length. 16 July: 16/31 → 25,806 + 1,548 + 4,129
        // (25,806.45, 1,548.38, 4,129.03 cut); tax 154.8 cut to 154.
        {0x100, CDate(2025, 7, 16), "31,483", "154"},
        // 15 February: 14/28, one half → 25,000 + 1,500 + 4,000.
        {0x100, CDate(2025, 2, 15), "30,500", "150"},
        // First day of the month: the whole month, 31/31.
        {0x100, CDate(2025, 7, 1), "61,000", "300"},
        // A 30-day month: (30 − 16 + 1)/30 = 15/30 even in July.
        {0x200, CDate(2025, 7, 16), "30,500", "150"},
        // In February too: 16/30 → 26,666 + 1,600 + 4,266 (26,666.67, 4,266.67 cut).
        {0x200, CDate(2025, 2, 15), "32,532", "160"},
        // 30 or the shorter month's length, counted against it: July 15/30, February 14/28.
        {0x300, CDate(2025, 7, 16), "30,500", "150"},
        {0x300, CDate(2025, 2, 15), "30,500", "150"},
        // The real days left over 30: July 16/30 → 32,532; February 14/30 → 23,333 + 1,400
        // + 3,733 (23,333.33, 3,733.33 cut), tax 140.
        {0x400, CDate(2025, 7, 16), "32,532", "160"},
        {0x400, CDate(2025, 2, 15), "28,466", "140"},
        // The real days left over 30 or the shorter length: July 16/30, February 14/28.
        {0x500, CDate(2025, 7, 16), "32,532", "160"},
        {0x500, CDate(2025, 2, 15), "30,500", "150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.method) + " " + std::to_string(c.moveIn.m_nMonth) + "/" +
                     std::to_string(c.moveIn.m_nDay));
        theApp.m_env.m_dwOptions = (theApp.m_env.m_dwOptions & ~ENV_PRORATA_MASK) | c.method;
        m_cust.m_dateMoveIn = c.moveIn;
        const std::vector<Row> month = Section(Open(), "今月分");
        ASSERT_FALSE(month.empty());
        EXPECT_EQ(c.amount, month.back()[1]);
        EXPECT_EQ(c.tax, month.back()[2]);
    }
}

// The next month's section by the room's collection terms, and without the options.
TEST_F(MoveInPageTest, TheNextMonthSectionFollowsTheCollectionTerms) {
    struct Case {
        const char* what;
        CDate moveIn;
        BOOL bParkingHalfYear;
        short nParkingMonth;
        int nYearlyMonth;
        std::vector<Row> next;
    };
    // clang-format off
    const Case cases[] = {
        {"whole months", CDate(2025, 6, 16), FALSE, 0, 0,
         {{"来月分", "金額", "消費税", "備考"},
          {"賃貸料", "50,000", "", ""},
          {"共益費", "3,000", "300", ""},
          {"駐車料", "8,000", "", ""},
          {"小合計", "61,000", "300", "2025年7月分として"}}},
        // December: the next month is January of the next year.
        {"december", CDate(2025, 12, 10), FALSE, 0, 0,
         {{"来月分", "金額", "消費税", "備考"},
          {"賃貸料", "50,000", "", ""},
          {"共益費", "3,000", "300", ""},
          {"駐車料", "8,000", "", ""},
          {"小合計", "61,000", "300", "2026年1月分として"}}},
        // Half-yearly parking from January and July: a March move-in prepays April to July,
        // 4 × 8,000, July being the first month with (m − 1) mod 6 = 0.
        {"half-yearly parking", CDate(2025, 3, 10), TRUE, 0, 0,
         {{"来月分", "金額", "消費税", "備考"},
          {"先払駐車料", "32,000", "", "4月分,5月分,6月分,7月分"},
          {"小合計", "32,000", "0", ""}}},
        // Collection in October: July to September prepaid, each month
        // 50,000 + 3,000 + 300 + 8,000 = 61,300, tax inside the amount.
        {"yearly in october", CDate(2025, 6, 16), FALSE, 0, 10,
         {{"来月分", "金額", "消費税", "備考"},
          {"先払料金", "183,900", "", "7月分,8月分,9月分"},
          {"小合計", "183,900", "0", ""}}},
        // Collection in the next month itself: nothing to prepay.
        {"yearly next month", CDate(2025, 6, 16), FALSE, 0, 7,
         {{"来月分", "金額", "消費税", "備考"},
          {"先払料金", "0", "", ""},
          {"小合計", "0", "0", ""}}},
        // Stored months the billing page never offers name no collection month: counted as
        // not set, the whole next month is listed (and the page does not hang).
        {"parking month out of range", CDate(2025, 6, 16), TRUE, 9, 0,
         {{"来月分", "金額", "消費税", "備考"},
          {"賃貸料", "50,000", "", ""},
          {"共益費", "3,000", "300", ""},
          {"駐車料", "8,000", "", ""},
          {"小合計", "61,000", "300", "2025年7月分として"}}},
        {"yearly month out of range", CDate(2025, 6, 16), FALSE, 0, 13,
         {{"来月分", "金額", "消費税", "備考"},
          {"賃貸料", "50,000", "", ""},
          {"共益費", "3,000", "300", ""},
          {"駐車料", "8,000", "", ""},
          {"小合計", "61,000", "300", "2025年7月分として"}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_cust.m_dateMoveIn = c.moveIn;
        m_cust.m_bParkingHalfYear = c.bParkingHalfYear;
        m_cust.m_nParkingMonth = c.nParkingMonth;
        m_cust.m_nYearlyMonth = c.nYearlyMonth;
        EXPECT_EQ(c.next, Section(Open(), "来月分"));
    }
}

TEST_F(MoveInPageTest, HalfYearlyParkingWithoutAParkingItemPrepaysNothing) {
    m_cust.m_res.m_arrMonthlyItems[2]->m_strName = "倉庫使用料";
    m_cust.m_dateMoveIn = CDate(2025, 3, 10);
    m_cust.m_bParkingHalfYear = TRUE;
    m_cust.m_nParkingMonth = 0;
    const std::vector<Row> expected = {{"来月分", "金額", "消費税", "備考"},
                                       {"小合計", "0", "0", ""}};
    EXPECT_EQ(expected, Section(Open(), "来月分"));
}

// A yearly collection month on a room without monthly items: the prepaid row still has its
// place, and the statement grows to hold it.
TEST_F(MoveInPageTest, AYearlyMonthWithoutMonthlyItemsStillOpensTheStatement) {
    DeleteRecords(m_cust.m_res.m_arrMonthlyItems);
    m_cust.m_nYearlyMonth = 10;
    const Statement s = Open();
    const std::vector<Row> expected = {{"来月分", "金額", "消費税", "備考"},
                                       {"先払料金", "0", "", "7月分,8月分,9月分"},
                                       {"小合計", "0", "0", ""}};
    EXPECT_EQ(expected, Section(s, "来月分"));
    ASSERT_FALSE(s.rows.empty());
    EXPECT_EQ(CString("総合計"), Last(s)[0]);
    EXPECT_EQ(0, s.nEmpty);
}

TEST_F(MoveInPageTest, TheOptionsChangeTheStatementAtOnce) {
    Statement whole, noNext;
    Open([&](CMenuContractCalc& page) {
        Click(page, IDC_CONTRACT_PRORATA); // off: this month whole
        whole = Read(page);
        Click(page, IDC_CONTRACT_NEXT_MONTH); // off: no next month
        noNext = Read(page);
    });
    const std::vector<Row> month = {{"今月分", "金額", "消費税", "備考"},
                                    {"賃貸料", "50,000", "", ""},
                                    {"共益費", "3,000", "300", ""},
                                    {"駐車料", "8,000", "", ""},
                                    {"小合計", "61,000", "300", "2025年6月分として"}};
    EXPECT_EQ(month, Section(whole, "今月分"));
    EXPECT_TRUE(Section(noNext, "来月分").empty());
    EXPECT_EQ(4 + 5 + 6, noNext.nRows);
    // 165,000 + 61,000 − 0
    EXPECT_EQ((Row{"総合計", "226,000", "5,800", ""}), Last(noNext));
}

TEST_F(MoveInPageTest, EarnestMoneyIsShownAsTypedAndSubtracted) {
    const Statement s = Open([](CMenuContractCalc& page) {
        Type(page, IDC_CONTRACT_EARNEST, "１０，０００円");
        page.GetDlgItem(IDC_CONTRACT_EARNEST)->SetFocus();
        page.GetDlgItem(IDC_CONTRACT_MOVEIN_DATE)->SetFocus(); // leaves the field
    });
    const size_t n = s.rows.size();
    ASSERT_GE(n, 2u);
    EXPECT_EQ((Row{"手付金", "▲１０，０００円", "", ""}), s.rows[n - 2]);
    // 165,000 + 30,500 + 61,000 − 10,000
    EXPECT_EQ((Row{"総合計", "246,500", "5,950", ""}), s.rows[n - 1]);
    EXPECT_EQ(10000, m_cust.m_nEarnest);
    EXPECT_TRUE(m_cust.m_dwFlags & kModified) << "the earnest money reaches the file";
}

TEST_F(MoveInPageTest, ANewTenancyStartsOnTodayWithBothOptionsAndNothingStoredUnlessChanged) {
    m_cust.m_dateMoveIn = CDate();
    CString strDate;
    const Statement s = Open([&](CMenuContractCalc& page) {
        strDate = Text(page, IDC_CONTRACT_MOVEIN_DATE);
        EXPECT_EQ(CString("15"), Text(page, IDC_CONTRACT_PRORATA_DAYS)); // 16 June: 15 of 30
        EXPECT_EQ(CString("0"), Text(page, IDC_CONTRACT_EARNEST));
    });
    EXPECT_EQ(CString(FormatDateText(CDate(2025, 6, 16), FALSE)), strDate);
    EXPECT_EQ(2025, m_cust.m_dateMoveIn.m_nYear);
    EXPECT_EQ(16, m_cust.m_dateMoveIn.m_nDay);
    EXPECT_FALSE(Section(s, "今月分").empty());
    EXPECT_FALSE(Section(s, "来月分").empty());
    EXPECT_EQ((Row{"手付金", "▲0", "", ""}), s.rows[s.rows.size() - 2]);
    EXPECT_FALSE(m_cust.m_dwFlags & kModified) << "nothing was changed on the page";
}

TEST_F(MoveInPageTest, ChangedInputsAreStoredAndMarkTheRecordModified) {
    struct Case {
        const char* what;
        std::function<void(CMenuContractCalc&)> change;
        std::function<bool(const CCust&)> stored;
    };
    const Case cases[] = {
        {"move-in date",
         [](CMenuContractCalc& page) { Type(page, IDC_CONTRACT_MOVEIN_DATE, "2025/7/1"); },
         [](const CCust& c) {
             return c.m_dateMoveIn.m_nYear == 2025 && c.m_dateMoveIn.m_nMonth == 7 &&
                    c.m_dateMoveIn.m_nDay == 1;
         }},
        {"pro-rata", [](CMenuContractCalc& page) { Click(page, IDC_CONTRACT_PRORATA); },
         [](const CCust& c) { return !c.m_bProRata; }},
        {"next month", [](CMenuContractCalc& page) { Click(page, IDC_CONTRACT_NEXT_MONTH); },
         [](const CCust& c) { return !c.m_bNextMonthRent; }},
        {"earnest", [](CMenuContractCalc& page) { Type(page, IDC_CONTRACT_EARNEST, "5,000"); },
         [](const CCust& c) { return c.m_nEarnest == 5000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_cust.m_dateMoveIn = CDate(2025, 6, 16);
        m_cust.m_bProRata = m_cust.m_bNextMonthRent = TRUE;
        m_cust.m_nEarnest = 0;
        m_cust.m_dwFlags = 2u << 24;
        Open(c.change);
        EXPECT_TRUE(c.stored(m_cust));
        EXPECT_TRUE(m_cust.m_dwFlags & kModified);
    }
}

TEST_F(MoveInPageTest, AnUnreadableDateIsReportedAndTodayStandsIn) {
    m_cust.m_dateMoveIn = CDate(2025, 8, 20);
    CString strAfter;
    Open([&](CMenuContractCalc& page) {
        Type(page, IDC_CONTRACT_MOVEIN_DATE, "あいう");
        Click(page, IDC_CONTRACT_PRORATA); // recalculates
        strAfter = Text(page, IDC_CONTRACT_MOVEIN_DATE);
    });
    EXPECT_EQ(CString(FormatDateText(CDate(2025, 6, 16), FALSE)), strAfter);
    bool bReported = false;
    for (const auto& shown : Shown())
        bReported = bReported || shown.text == "日付の指定が不正です";
    EXPECT_TRUE(bReported);
    EXPECT_EQ(6, m_cust.m_dateMoveIn.m_nMonth);
}

} // namespace
