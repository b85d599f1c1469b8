// The 集計 values of a building-level document: totals of the open owner and deduction slips
// in yen, the closing and remittance dates, the totals month with its era, the agency's debit
// account, the latest debit date and the table of debit results, and the receipts made from
// the template's cut-out block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Obvention.h"
#include "platform/core/MessageBox.h"
#include "tests/placeholders/AgencyPersonFixture.h"
#include "tests/placeholders/TotalsFixture.h"
#include "tests/support/TestPrinters.h"

namespace {

using TestSupport::Agency;
using TestSupport::GotValue;
using TotalsFixture::Line;
using TotalsFixture::Slip;

CString Date(int y, int m, int d) {
    return FormatDateText(
        CDate(static_cast<short>(y), static_cast<short>(m), static_cast<short>(d)), FALSE);
}

class TotalsValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::SetAgencySettings(Agency().m_env, 1, 3);
        CAccount& first = *Agency().m_env.m_arrAccounts[0];
        first.m_strBankCode = "0123";
        first.m_strCustomerNo = "0000456";
        CAccount& second = *Agency().m_env.m_arrAccounts[1];
        second.m_strBankCode = "1234";
        second.m_strCustomerNo = "789";
        TestSupport::PlaceholdersAgency().m_values.SetUi(&valuesUi);
        Doc().m_script.m_pUi = &genUi;
        Doc().m_bBuildingLevel = 1;
        Doc().m_nOutputKind = CReplaceDoc::kRtf;
        Doc().m_nAccountIndex = 0;
        TotalsFixture::SetToday(2026, 2, 3);
        Doc().m_script.m_dateReport = CDate(2026, 2, 3);
        TotalsFixture::MakeStore(store);
        TestSupport::FakeAgency().m_pStore = &store;
        AfxGetScriptedMessageBox().ClearShown();
    }
    void TearDown() override {
        TestSupport::FakeAgency().m_pStore = nullptr;
        Doc().m_script.m_pUi = nullptr;
        Doc().m_bBuildingLevel = 0;
        Doc().m_nOutputKind = CReplaceDoc::kRtf;
    }
    CReplaceDoc& Doc() { return Agency().GetReplaceDoc(); }
    CBuilding& Main() { return *store.m_arrBuildings[0]; }
    GotValue Value(const char* pszName, CBuilding* pBuilding) {
        return TestSupport::ValueOf(pszName, nullptr, pBuilding);
    }
    GotValue Value(const char* pszName) { return Value(pszName, &Main()); }

    CBuildingStore store;
    TestSupport::ScriptedValuesUi valuesUi;
    TotalsFixture::ScriptedGenUi genUi;
};

TEST_F(TotalsValuesTest, AmountsOfTheOpenSlipsInYen) {
    // The owner slips take 4,400 + 4,400 + 330 = 9,130 from the owner; the deduction slips'
    // lines of 0 or less come to 2,000 (返金). Fee lines: 2,200 + 330 = 2,530.
    struct Case {
        const char* name;
        const char* rtf;
        const char* xlsx;
    };
    const Case cases[] = {
        {"集計の管理手数料", "13,660", "13660"},     // 9,130 + 2,000 + 2,530
        {"集計の税込管理手数料", "11,810", "11810"}, // 9,130 + 2,530 + 150
        {"集計の消費税", "150", "150"},
        {"集計の支払額", "149,530", "149530"}, // 81,100 + 86,270 − 9,040 − 8,800
        // Every line of a positive amount: 2,200 + 150 + 660 + 5,500 + 1,200 + 330 + 1,000 +
        // 8,800.
        {"集計の収入合計", "19,840", "19840"},
        // All but the fee, its tax and the remittance fee: 5,500 + 1,200 + 330 + 1,000 −
        // 2,000 + 8,800.
        {"集計の立替金", "14,830", "14830"},
        {"集計の送金手数料", "660", "660"},
        // 9,130 + the positive lines that are not advances: 19,840 − 1,200.
        {"集計の管理売上額", "27,770", "27770"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().m_nOutputKind = CReplaceDoc::kRtf;
        GotValue got = Value(c.name);
        EXPECT_EQ(CString(c.rtf), got.text);
        EXPECT_EQ(1, got.nKind);
        Doc().m_nOutputKind = CReplaceDoc::kXlsx;
        EXPECT_EQ(CString(c.xlsx), Value(c.name).text);
    }
}

TEST_F(TotalsValuesTest, SlipsAllClosedOrNoneGiveZero) {
    CBuilding empty;
    CBuilding closed;
    closed.m_arrOwnerSlips.Add(Slip(2026, 1, "1", {Line("家賃", 50000), Line("管理手数料", -2500)},
                                    CBillMonth::statePaid));
    closed.m_arrSettlements.Add(
        Slip(2026, 1, "2", {Line("管理手数料", 2500)}, CBillMonth::statePaid));
    for (CBuilding* pBuilding : {&empty, &closed}) {
        for (const char* name :
             {"集計の管理手数料", "集計の支払額", "集計の立替金", "集計の管理売上額"})
            EXPECT_EQ(CString("0"), Value(name, pBuilding).text) << name;
        EXPECT_EQ(CString(""), Value("集計の管理売上明細", pBuilding).text);
        Doc().m_strSubTemplate = "{x}";
        GotValue receipts = Value("集計の領収書タイプ１", pBuilding);
        EXPECT_EQ(CString(""), receipts.text);
        EXPECT_EQ(0, receipts.nKind);
    }
    Doc().m_strSubTemplate.Empty();
}

TEST_F(TotalsValuesTest, SalesListNamesTheFeeThenEachPositiveLine) {
    EXPECT_EQ(CString("管理手数料・管理手数料・管理手数料の消費税・送金手数料・清掃費・"
                      "水道料金の管理手数料・管理手数料（追加）・草刈り"),
              Value("集計の管理売上明細").text);
}

TEST_F(TotalsValuesTest, ReceiptsFillOneCopyOfTheBlockPerItem) {
    std::string block;
    for (const char* name : {"領収摘要", "領収金額", "物件の名称", "家主の氏名", "集計の計算日",
                             "利用者の会社名", "日付の今日"}) {
        block += EscapeRtfText(name);
        block += "/";
    }
    block += "\\par ";
    Doc().m_strSubTemplate = block.c_str();
    GotValue got = Value("集計の領収書タイプ１");
    EXPECT_EQ(0, got.nKind);
    // The fee: 9,130 + every deduction line that names it (2,200 + 150 + 330 + 1,000),
    // dated by the last open owner slip (January); then 送金手数料, 清掃費 (without its tax)
    // and 草刈り, each with its own slip's month.
    std::string expected;
    for (const auto& receipt :
         std::vector<std::pair<const char*, const char*>>{{"2026年1月分　管理手数料", "12,810"},
                                                          {"2025年12月分 送金手数料", "660"},
                                                          {"2025年12月分 清掃費", "5,000"},
                                                          {"2026年1月分 草刈り", "8,000"}}) {
        for (const char* value :
             {receipt.first, receipt.second, "グランドメゾン新宿御苑", "大家　三郎",
              "2026年02月25日", "青葉不動産株式会社", "2026年02月03日"}) {
            expected += EscapeRtfText(value);
            expected += "/";
        }
        expected += "\\par ";
    }
    EXPECT_EQ(CString(expected.c_str()), got.text);

    Doc().m_strSubTemplate.Empty();
    got = Value("集計の領収書タイプ１");
    EXPECT_EQ(CString("雛形がありません"), got.text);
    EXPECT_EQ(1, got.nKind);
}

TEST_F(TotalsValuesTest, ClosingAndRemittanceDatesAcrossMonthAndYearEnds) {
    struct Case {
        int y, m, d; // report date
        const char* closingDay;
        const char* remitDay;
        CString calc, send, close;
    };
    const Case cases[] = {
        {2026, 2, 3, "25", "月末", Date(2026, 2, 25), Date(2026, 2, 28), "25日"},
        // The 25th is past on the 31st: next month's; the 5th past on 28 December: January's.
        // The money is sent on the first remittance day from the calculation on, never
        // before it: the 10th after 25 February is in March.
        {2026, 1, 31, "25", "10日", Date(2026, 2, 25), Date(2026, 3, 10), "25日"},
        {2025, 12, 28, "5日", "5", Date(2026, 1, 5), Date(2026, 1, 5), "5日"},
        {2025, 12, 1, "月末", "1", Date(2025, 12, 31), Date(2026, 1, 1), "月末日"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closingDay);
        Doc().m_script.m_dateReport =
            CDate(static_cast<short>(c.y), static_cast<short>(c.m), static_cast<short>(c.d));
        Main().m_res.m_strStatementDay = c.closingDay;
        Main().m_res.m_strRemitDay = c.remitDay;
        EXPECT_EQ(c.calc, Value("集計の計算日").text);
        EXPECT_EQ(c.send, Value("集計の送金日").text);
        EXPECT_EQ(CString(c.close), Value("集計の清算日").text);
    }
    EXPECT_EQ(CString(FormatDateText(CDate(2025, 12, 1), TRUE)), Value("集計の年月").text);

    // A day a directive chose holds for both, building or none.
    Doc().m_script.m_nSummaryDay = 5;
    EXPECT_EQ(CString(" 5日"), Value("集計の送金日").text);
    EXPECT_EQ(CString(" 5日"), Value("集計の清算日", nullptr).text);
    Doc().m_script.m_nSummaryDay = 0;
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());

    EXPECT_EQ(CString(""), Value("集計の送金日", nullptr).text);
    EXPECT_EQ(CString(""), Value("集計の清算日", nullptr).text);
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(CString("集計の送金日を置き換えることができません。#SEND_DATEを指定してください。"),
              shown[0].text);
    EXPECT_EQ(CString("集計の清算日を置き換えることができません。#CLOSE_DATEを指定してください。"),
              shown[1].text);
}

TEST_F(TotalsValuesTest, WaterMonthsByTheMeterCycle) {
    // Today is 3 February: last month January, the one before December of last year.
    Main().m_res.m_nWaterCycle = 0;
    EXPECT_EQ(CString("12,1月"), Value("集計の水道月").text);
    Main().m_res.m_nWaterCycle = 1;
    EXPECT_EQ(CString("1月"), Value("集計の水道月").text);
}

TEST_F(TotalsValuesTest, TotalsMonthIsAskedOnceAndNamedByItsRealEra) {
    CPlaceholderValues& values = TestSupport::PlaceholdersAgency().m_values;
    // Cancelled: the document ends, and the next one asks again.
    genUi.months.push_back({FALSE, 0, 0});
    EXPECT_THROW(Value("集計の集計年"), CDocumentCancelled);
    genUi.months.push_back({TRUE, 2018, 12});
    EXPECT_EQ(CString("平成30年"), Value("集計の集計年").text);
    EXPECT_EQ(CString("12月"), Value("集計の集計月").text);
    EXPECT_EQ(2, genUi.nMonthsAsked) << "kept after the first answer";

    struct Case {
        int y, m;
        const char *year, *month;
    };
    const Case cases[] = {
        {2019, 4, "平成31年", "4月"},
        {2019, 5, "令和01年", "5月"},
        {2020, 1, "令和02年", "1月"},
    };
    for (const Case& c : cases) {
        values.m_nTotalsYear = c.y;
        values.m_nTotalsMonth = c.m;
        EXPECT_EQ(CString(c.year), Value("集計の集計年", nullptr).text);
        EXPECT_EQ(CString(c.month), Value("集計の集計月", nullptr).text);
    }
    EXPECT_EQ(2, genUi.nMonthsAsked);
}

TEST_F(TotalsValuesTest, PeriodIsAskedWhenTheDefinitionSetNone) {
    Doc().m_script.m_dateFrom = CDate();
    Doc().m_script.m_bMonthAsked = 0;
    genUi.terms.push_back({FALSE, "", ""});
    EXPECT_THROW(Value("集計の期間"), CDocumentCancelled);
    genUi.terms.push_back({TRUE, "2025/12/21", "2026/1/20"});
    EXPECT_EQ(Date(2025, 12, 21) + "～" + Date(2026, 1, 20), Value("集計の期間").text);
    EXPECT_EQ(Date(2025, 12, 21) + "～" + Date(2026, 1, 20), Value("集計の期間").text);
    EXPECT_EQ(2u, genUi.termsAsked.size());

    // A statement of a month its place gives (the remittance tab's) covers that month and
    // asks nothing; a period chosen in the run still holds.
    Doc().m_script.m_dateFrom = CDate();
    Doc().m_script.SetReportMonth(CDate(2026, 2, 3));
    EXPECT_EQ(Date(2026, 2, 1) + "～" + Date(2026, 2, 28), Value("集計の期間").text);
    EXPECT_EQ(2u, genUi.termsAsked.size());
    Doc().m_script.m_dateFrom = CDate(2025, 12, 21);
    Doc().m_script.m_dateTo = CDate(2026, 1, 20);
    EXPECT_EQ(Date(2025, 12, 21) + "～" + Date(2026, 1, 20), Value("集計の期間").text);
    Doc().m_script.m_bMonthAsked = 0;
    Doc().m_script.m_dateFrom = CDate();
}

TEST_F(TotalsValuesTest, AccountIsPickedOnceForAllItsNames) {
    Doc().m_nAccountIndex = -1;
    valuesUi.answers = {1};
    EXPECT_EQ(CString("若葉信用金庫"), Value("集計の口座の銀行名").text);
    EXPECT_EQ(CString("中野支店"), Value("集計の口座の支店名").text);
    EXPECT_EQ(CString("当座"), Value("集計の口座の種別").text);
    EXPECT_EQ(CString("7654321"), Value("集計の口座の番号").text);
    EXPECT_EQ(CString("アオバフドウサン（カ"), Value("集計の口座の名義").text);
    EXPECT_EQ(Date(2026, 2, 27), Value("集計の振替日").text);
    EXPECT_EQ(1u, valuesUi.asked.size());

    // Cancelled: the document ends; a new run asks afresh.
    Doc().m_nAccountIndex = Doc().m_nRunAccount = -1;
    valuesUi.answers = {-1, -1};
    EXPECT_THROW(Value("集計の口座の銀行名"), CDocumentCancelled);
    EXPECT_THROW(Value("集計の振替日"), CDocumentCancelled);
    EXPECT_EQ(3u, valuesUi.asked.size());
    // The first account's debits: the latest of its tenancies' last receipts by debit.
    Doc().m_nAccountIndex = 0;
    EXPECT_EQ(Date(2026, 1, 27), Value("集計の振替日").text);
    Doc().m_nAccountIndex = 2; // no tenancy debits through this one
    EXPECT_EQ(CString("データがありません"), Value("集計の振替日").text);

    TestSupport::SetAgencySettings(Agency().m_env, 1, 0);
    EXPECT_EQ(CString(""), Value("集計の口座の番号").text);
    EXPECT_EQ(CString("データがありません"), Value("集計の振替日").text);
}

TEST_F(TotalsValuesTest, DebitResultsPerBuildingWithTheirOtherItems) {
    valuesUi.answers = {0};
    Doc().m_nAccountIndex = 0; // asked even so
    GotValue got = Value("集計の振替結果詳細");
    EXPECT_EQ(0, got.nKind);
    EXPECT_FALSE(got.text.IsEmpty());
    EXPECT_EQ(1u, valuesUi.asked.size());
    CTableItem& table = Doc().m_tableItem;
    ASSERT_EQ(4, table.m_nRows);
    ASSERT_EQ(6, table.m_nCols);
    auto row = [&](int r) {
        std::vector<CString> cells;
        for (int c = 0; c < 6; ++c)
            cells.push_back(table.GetCell(c, r)->m_strText);
        return cells;
    };
    EXPECT_EQ((std::vector<CString>{"物件", "", "振替金額", "[家共水駐]計", "その他明細", ""}),
              row(0));
    // 69,800 + 52,000 debited; rent-like lines 68,800 + 52,200; the 500 over and 700 short
    // are held as 預り金 −200.
    EXPECT_EQ((std::vector<CString>{"B-012", "グランドメゾン新宿御苑", "121,800", "121,000",
                                    "町内会費\r\n預り金", "1,000\r\n-200"}),
              row(1));
    EXPECT_EQ(
        (std::vector<CString>{"B-020", "コーポ荻窪", "71,000", "70,000", "鍵保管料", "1,000"}),
        row(2));
    EXPECT_EQ((std::vector<CString>{"TOTAL", "合計", "192,800", "191,000",
                                    "町内会費\r\n預り金\r\n鍵保管料", "1,000\r\n-200\r\n1,000"}),
              row(3));
    // Single lines around the header and the totals and above the store's first building,
    // dotted between buildings (a line is shared by the rows it parts, so the totals' line
    // above them wins over the dotted one below building 1, which is not the store's last);
    // no side lines.
    struct Borders {
        int r;
        BYTE top, bottom;
    };
    for (const Borders& b :
         {Borders{0, 1, 1}, Borders{1, 1, 5}, Borders{2, 5, 1}, Borders{3, 1, 1}}) {
        for (int c = 0; c < 6; ++c) {
            const CCellItem* p = table.GetCell(c, b.r);
            EXPECT_EQ(b.top, p->m_nTop) << b.r << "," << c;
            EXPECT_EQ(b.bottom, p->m_nBottom) << b.r << "," << c;
            EXPECT_EQ(0, p->m_nLeft);
            EXPECT_EQ(0, p->m_nRight);
            EXPECT_EQ(20, p->m_nSize);
        }
    }
    EXPECT_EQ(1, table.GetCell(0, 1)->m_nAlign);
    EXPECT_EQ(0, table.GetCell(1, 1)->m_nAlign);
    EXPECT_EQ(0, table.GetCell(4, 3)->m_nAlign);
    EXPECT_EQ(1, table.GetCell(5, 3)->m_nAlign);

    // Cancelled: the document ends.
    valuesUi.answers = {-1};
    EXPECT_THROW(Value("集計の振替結果詳細"), CDocumentCancelled);
}

TEST_F(TotalsValuesTest, NoDebitOnTheAccountGivesHeaderAndZeroTotals) {
    valuesUi.answers = {2};
    Value("集計の振替結果詳細");
    CTableItem& table = Doc().m_tableItem;
    ASSERT_EQ(2, table.m_nRows);
    EXPECT_EQ(CString("TOTAL"), table.GetCell(0, 1)->m_strText);
    EXPECT_EQ(CString("0"), table.GetCell(2, 1)->m_strText);
    EXPECT_EQ(CString(""), table.GetCell(4, 1)->m_strText);
}

TEST_F(TotalsValuesTest, WithoutBuildingOrForUnknownNamesNothingIsSaid) {
    for (const char* name : {"集計の管理手数料", "集計の支払額", "集計の水道月", "集計の計算日",
                             "集計の管理売上明細", "集計の領収書タイプ１"}) {
        GotValue got = Value(name, nullptr);
        EXPECT_EQ(CString(""), got.text) << name;
        EXPECT_EQ(1, got.nKind) << name;
    }
    GotValue unknown = Value("集計の知らない語");
    EXPECT_EQ(CString(""), unknown.text);
    EXPECT_EQ(0, unknown.nKind);
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

} // namespace
