// The 管理 values of the management report over the fixture's buildings for January 2026,
// and the 収支 values of one building's yearly income statement.
#include <gtest/gtest.h>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/ManagementReport.h"
#include "model/BuildingArchive.h"
#include "model/BuildingStore.h"
#include "model/DateText.h"
#include "tests/placeholders/AgencyPersonFixture.h"
#include "tests/placeholders/ManagementFixture.h"
#include "tests/placeholders/OwnerStatementFixture.h"
#include "tests/support/TestPrinters.h"

namespace {

using ManagementFixture::Day;
using OwnerStatementFixture::Dump;
using TestSupport::Agency;
using TotalsFixture::Line;

CString D(int y, int m, int d) {
    return FormatDateText(Day(y, m, d), FALSE);
}

class ManagementValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TotalsFixture::SetToday(2026, 2, 3);
        Doc().m_script.m_pUi = &genUi;
        Doc().m_script.m_pStore = &store;
        Doc().m_bBuildingLevel = 1;
        Doc().m_nOutputKind = CReplaceDoc::kRtf;
        SetTerm(Day(2026, 1, 1), Day(2026, 1, 31));
        ManagementFixture::MakeStore(store);
    }
    void TearDown() override {
        Doc().m_script.m_pUi = nullptr;
        Doc().m_script.m_pStore = nullptr;
        Doc().m_bBuildingLevel = 0;
    }
    CReplaceDoc& Doc() { return Agency().GetReplaceDoc(); }
    void SetTerm(const CDate& from, const CDate& to) {
        Doc().m_script.m_dateFrom = from;
        Doc().m_script.m_dateTo = to;
    }
    CBuilding& Sakura() { return *store.m_arrBuildings[0]; }
    CBuilding& Park() { return *store.m_arrBuildings[2]; }
    TestSupport::GotValue Value(const char* pszName, CBuilding* pBuilding) {
        return TestSupport::ValueOf(pszName, nullptr, pBuilding);
    }
    CString Text(const char* pszName, CBuilding* pBuilding = nullptr) {
        const TestSupport::GotValue got = Value(pszName, pBuilding);
        EXPECT_EQ(got.nKind, 1) << pszName;
        return got.text;
    }
    // Keeps only the named buildings of the fixture (by index), in that order.
    void KeepBuildings(std::initializer_list<int> keep) {
        CBuildingArray kept;
        for (int i : keep)
            kept.Add(store.m_arrBuildings[i]);
        for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i) {
            bool bKept = false;
            for (int k : keep)
                bKept = bKept || k == i;
            if (!bKept)
                delete store.m_arrBuildings[i];
        }
        store.m_arrBuildings.RemoveAll();
        store.m_arrBuildings.Append(kept);
    }

    CBuildingStore store;
    TotalsFixture::ScriptedGenUi genUi;
};

TEST_F(ManagementValuesTest, PortfolioCountsAndRates) {
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"管理の物件数", "3"},
        {"管理のアパート数", "1"},
        // 101 and 103 (moving out later) of 101, 102, 103 and 202 still live there.
        {"管理の住居入居率", "50.0"},
        // Last year: 100,000 billed, the arrears line left out; 50,000 paid.
        {"管理の徴収率", "50.0"},
        {"管理の事務所数", "1"},
        {"管理の駐車場数", "1"},
        {"管理の家主数", "2"},
        {"管理の入居者数", "2"},
        // 102 on the last day, P1, 201 on the first day and 202.
        {"管理の退去件数", "4"},
        // The undated complaint counts whatever the period; December's does not.
        {"管理の苦情件数", "3"},
        {"管理の苦情完了件数", "1"},
        {"管理の苦情処理件数", "1"},
        {"管理の苦情未着手件数", "1"},
        {"管理の苦情社内件数", "2"},
        {"管理の苦情社外件数", "1"},
        {"管理の取替件数", "3"},
        // No settlement day chosen is no day.
        {"管理の締日", ""},
        {"管理の知らない名前", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.name, &Sakura()), c.value) << c.name;
    EXPECT_TRUE(genUi.termsAsked.empty());

    Doc().m_script.m_nSummaryDay = 25;
    EXPECT_EQ(Text("管理の締日"), "25");
    Doc().m_script.m_nSummaryDay = 0;
}

// A rate is shown as it is read, to one decimal place rounded half up.
TEST(ManagementRateTest, RatesHaveOneDecimalPlace) {
    const struct {
        long long part, whole;
        const char* text;
    } cases[] = {
        {8, 9, "88.9"},   {9, 9, "100.0"},
        {0, 7, "0.0"},    {1, 3, "33.3"},
        {2, 3, "66.7"},   {1, 8, "12.5"},
        {1, 16, "6.3"},   {1, 2000, "0.1"},
        {1, 2001, "0.0"}, {123456789, 123456790, "100.0"},
        {5, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.text), ManagementRateText(c.part, c.whole)) << c.part << "/" << c.whole;
}

TEST_F(ManagementValuesTest, RatesWithNothingToDivideByAreEmpty) {
    // The car park alone: no room, nothing billed.
    KeepBuildings({2});
    EXPECT_EQ(Text("管理の物件数"), "1");
    EXPECT_EQ(Text("管理の住居入居率"), "");
    EXPECT_EQ(Text("管理の徴収率"), "");
    // No building at all.
    KeepBuildings({});
    // A count of nothing is 0, never a gap in the form.
    EXPECT_EQ(Text("管理の物件数"), "0");
    EXPECT_EQ(Text("管理の住居入居率"), "");
    EXPECT_EQ(Text("管理の家主数"), "0");
}

TEST_F(ManagementValuesTest, PortfolioLists) {
    // Sorted by date, two to a line; the parking space is left out.
    EXPECT_EQ(Text("管理の退去明細"),
              "コーポ梅201(2026年1月)\tコーポ梅202(2026年1月)\r\nメゾン桜102(2026年1月)\t");
    EXPECT_EQ(Text("管理の苦情社内明細"), "騒音：2件（メゾン桜102:鈴木　花子，メゾン桜103）\r\n");
    EXPECT_EQ(Text("管理の苦情社外明細"),
              "メゾン桜(101)：水漏れ台所の蛇口配管を交換【水道工業】\r\n");
    EXPECT_EQ(Text("管理の取替明細"), "共用灯取り替え　1件\r\n"
                                      "メゾン桜101：給湯器(2025年12月)【ガス店】\r\n"
                                      "メゾン桜103：網戸(2026年1月)\r\n");
}

TEST_F(ManagementValuesTest, UpkeepOfTheBuildingInContext) {
    EXPECT_EQ(Text("管理の退去者", &Sakura()),
              "退去者：102号室 鈴木　花子\r\n　　　　P1号室 車山　四郎\r\n　　　　");
    EXPECT_EQ(Text("管理の清掃", &Sakura()),
              D(2026, 1, 15) + " 階段：掃き掃除(山本)次回清掃予定　" + D(2026, 2, 15) + "頃\r\n" +
                  D(2026, 2, 15) + "頃に階段の清掃を予定しています。\r\n");
    const CString strList = "①" + D(2026, 1, 10) + "，101号室：水漏れ台所の蛇口\r\n②" +
                            D(2026, 1, 20) + "，102号室：騒音夜間の音\r\n";
    const CString strSite = "①配管の破損\r\n②注意文書を配布\r\n";
    const CString strHandling = "①配管を交換" + D(2026, 1, 12) + "に処理完了(水道工業)\r\n";
    EXPECT_EQ(Text("管理のクレーム", &Sakura()),
              strList + "【現場状況】" + strSite + "【処理状況】" + strHandling);
    EXPECT_EQ(Text("管理の文句の内容", &Sakura()), strList);
    EXPECT_EQ(Text("管理の文句の現場状況", &Sakura()), strSite);
    EXPECT_EQ(Text("管理の文句の処理状況", &Sakura()), strHandling);
    const CString strExchanges = D(2026, 1, 5) + ", 共用灯 \r\n" + D(2025, 12, 20) +
                                 ", 給湯器 交換済み(佐藤工務)次回交換予定　" + D(2026, 2, 20) +
                                 "頃\r\n" + D(2026, 2, 20) +
                                 "頃に給湯器の交換を予定しています。\r\n";
    EXPECT_EQ(Text("管理の交換", &Sakura()), strExchanges);
    EXPECT_EQ(Text("管理の文句のその他", &Sakura()),
              strExchanges + "退去者：102号室 鈴木　花子\r\n　　　　P1号室 車山　四郎\r\n　　　　");

    // A period reaching past today finds the planned move-out too.
    SetTerm(Day(2026, 1, 1), Day(2026, 2, 28));
    EXPECT_EQ(Text("管理の退去者", &Sakura()),
              "退去者：102号室 鈴木　花子\r\n　　　　P1号室 車山　四郎\r\n　　　　"
              "退去者予定者：103号室 高橋　三郎\r\n　　　　　　　");
}

TEST_F(ManagementValuesTest, BuildingWithNothingToReport) {
    EXPECT_EQ(Text("管理の退去者", &Park()), "特に無し");
    EXPECT_EQ(Text("管理の交換", &Park()), "特に無し");
    EXPECT_EQ(Text("管理の清掃", &Park()), "");
    EXPECT_EQ(Text("管理のクレーム", &Park()), "【現場状況】【処理状況】");
    // Without a building in context the building's values are empty.
    EXPECT_EQ(Text("管理の退去者"), "");
    EXPECT_EQ(Text("管理の清掃"), "");
}

TEST_F(ManagementValuesTest, PeriodAskedOnceAndCancelEndsTheDocument) {
    SetTerm(CDate(), CDate());
    genUi.terms.push_back({TRUE, D(2026, 1, 1), D(2026, 1, 31)});
    EXPECT_EQ(Text("管理の退去件数"), "4");
    EXPECT_EQ(Text("管理の取替件数"), "3");
    ASSERT_EQ(genUi.termsAsked.size(), 1u);
    EXPECT_EQ(genUi.termsAsked[0].first, D(2026, 1, 3));
    EXPECT_EQ(genUi.termsAsked[0].second, D(2026, 2, 3));

    // Cancelled: a report of no period is no report; the period stays unset.
    SetTerm(CDate(), CDate());
    genUi.terms.push_back({FALSE, "", ""});
    EXPECT_THROW(Text("管理の退去件数"), CDocumentCancelled);
    EXPECT_EQ(genUi.termsAsked.size(), 2u);
    EXPECT_EQ(0, Doc().m_script.m_dateFrom.GetYear());
}

TEST_F(ManagementValuesTest, MonthlyRentTable) {
    KeepBuildings({0, 1});
    Doc().m_tableItem.Reset(Doc().m_nOutputKind);
    const TestSupport::GotValue got = Value("管理の家賃明細", &Sakura());
    EXPECT_EQ(got.nKind, 0);
    EXPECT_NE(got.text.Find("\\trowd"), -1);
    EXPECT_EQ(Dump(Doc().m_tableItem),
              CString("^|^アパート名|^新規契約分|^滞納分|^当月請求|^集金額|^立替充当|^新規立替|"
                      "^清算書|^送金予定額|^家主立替金|^管理手数料|^送金手数料|^売　上\n"
                      // 29 days late goes into the parentheses; the settled slips of the
                      // period likewise.
                      "^月末|<メゾン桜|>100,000|>50,000|>53,300|>60,000\r(40,000)|"
                      ">5,000\r(2,000)|>8,800\r(-1,500)|>56,000\r(30,000)|>49,960\r(27,670)|"
                      ">1,100\r(0)|>4,500\r(2,000)|>440\r(330)|>4,800\n"
                      "^25日|<コーポ梅|>0|>0|>0|>0|>|>|>0|>0|>0|>0|>0|>0\n"
                      // 新規立替 less what went to the deposit in time.
                      "^|^合　計|>100,000|>50,000|>53,300|>60,000|>5,000|>7,800|>56,000|"
                      ">49,960|>1,100|>4,500|>440|>4,800\n"));

    // No building: the captions and a row of zero totals.
    KeepBuildings({});
    Value("管理の家賃明細", nullptr);
    EXPECT_EQ(Doc().m_tableItem.m_nRows, 2);
    EXPECT_NE(Dump(Doc().m_tableItem).Find("\n^|^合　計|>0|>0|>0|>0|>0|>0|>0|>0|>0|>0|>0|>0\n"),
              -1);
}

// 収支: the statement is of the year its run counts (the yearly income tab's choice), else of
// last year, as its table is, whatever the month; the era comes from the toolkit's calendar,
// also across the change of era.
TEST(IncomeValuesTest, PeriodTextsInTheEraOfTheStatementYear) {
    struct Case {
        int y, m, d;
        int nRunYear; // 0: the run gives none
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {2026, 2, 3, 0, "令和 7年1月", "令和 7年12月"},
        {2026, 6, 1, 0, "令和 7年1月", "令和 7年12月"},
        {2025, 7, 10, 2025, "令和 7年1月", "令和 7年12月"},
        {2025, 7, 10, 2024, "令和 6年1月", "令和 6年12月"},
        {2018, 6, 1, 0, "平成29年1月", "平成29年12月"},
        {2020, 6, 10, 0, "平成31年1月", "令和 1年12月"},
        {2026, 2, 3, 2019, "平成31年1月", "令和 1年12月"},
    };
    CReplaceDoc& doc = TestSupport::Agency().GetReplaceDoc();
    for (const Case& c : cases) {
        TotalsFixture::SetToday(c.y, c.m, c.d);
        CDocumentRun run(doc);
        if (c.nRunYear)
            run.SetReportYear(c.nRunYear);
        EXPECT_EQ(TestSupport::ValueOf("収支の期間開始", nullptr).text, c.start) << c.y << c.m;
        EXPECT_EQ(TestSupport::ValueOf("収支の期間終了", nullptr).text, c.end) << c.y << c.m;
    }
}

CBillMonth* OwnerSlip(LPCSTR lpszNumber, int nMonth, std::initializer_list<CBill*> lines) {
    CBillMonth* p = TotalsFixture::Slip(2025, nMonth, lpszNumber, lines, CBillMonth::statePaid);
    p->m_strTitle.Format("%s分", lpszNumber);
    return p;
}

CObvention* Remittance(int nMonth, std::initializer_list<LPCSTR> numbers) {
    CObvention* p = ManagementFixture::Receipt(Day(2025, nMonth, 27), 1, 0);
    for (LPCSTR lpszNumber : numbers)
        p->AddClosedSlip(lpszNumber);
    return p;
}

TEST(IncomeValuesTest, YearTableFromTheBuildingAndTheArchive) {
    TotalsFixture::SetToday(2026, 2, 3);
    CReplaceDoc& doc = Agency().GetReplaceDoc();
    doc.m_nOutputKind = CReplaceDoc::kRtf;
    CBuilding building;
    building.m_nBuildingId = 7;
    // Two slips of January remitted together in February, their deduction slip once.
    building.m_arrOwnerSlips.Add(OwnerSlip(
        "00000101", 1, {Line("家賃", 50000), Line("礼金", 100000), Line("管理手数料", -2500)}));
    building.m_arrOwnerSlips.Add(OwnerSlip(
        "00000102", 1, {Line("家賃", 40000), Line("更新料", 40000), Line("管理手数料", -2000)}));
    // Not remitted yet.
    building.m_arrOwnerSlips.Add(OwnerSlip("00000103", 3, {Line("家賃", 50000)}));
    building.m_arrSettlements.Add(
        TotalsFixture::Slip(2025, 1, "D1",
                            {Line("管理手数料の消費税", 450), Line("送金手数料", 440),
                             Line("清掃費", 3000), Line("返金", -1000)}));
    building.m_arrSettlements.Add(TotalsFixture::Slip(2025, 2, "D2", {Line("送金手数料", 440)}));
    building.m_arrRemittances.Add(Remittance(2, {"00000101", "00000102"}));
    // A year before the table's: not counted.
    CObvention* pOld = Remittance(3, {"00000103"});
    pOld->m_dateReceived.m_nYear = 2024;
    building.m_arrRemittances.Add(pOld);

    CPayBuilding* pArchived = new CPayBuilding;
    pArchived->m_nBuildingId = 7;
    pArchived->m_arrOwnerSlips.Add(OwnerSlip(
        "00000201", 5, {Line("家賃", 60000), Line("敷金", 120000), Line("管理手数料", -3000)}));
    pArchived->m_arrSettlements.Add(TotalsFixture::Slip(2025, 5, "D3", {Line("送金手数料", 330)}));
    pArchived->m_arrRemittances.Add(Remittance(6, {"00000201"}));
    CBuildingArchive& archive = Agency().GetBuildingArchive();
    archive.m_arrBuildings.Add(pArchived);

    auto row = [](int nMonth, const char* pszFigures) {
        CString s;
        s.Format(pszFigures, nMonth);
        return s;
    };
    CString strExpected = "<|<|<|^賃　　料　　等|^月|<|<|<|^契　　約　　金　　等|^振込金額合計\n"
                          "^収入合計|^管理手数料|^振込手数料|^その他差引|^|^礼金|^敷金|^更新料|^"
                          "　|^\n";
    for (int m = 1; m <= 12; ++m) {
        if (m == 2)
            // 90,000 of rent, 4,950 of fee with its tax, the refund lowering the deductions.
            strExpected += ">90,000|>4,950|>440|>2,000|^2|>100,000|>0|>40,000|>|>222,610\n";
        else if (m == 6)
            strExpected += ">60,000|>3,000|>330|>0|^6|>0|>120,000|>0|>|>176,670\n";
        else
            strExpected += row(m, ">0|>0|>0|>0|^%d|>0|>0|>0|>|>0\n");
    }
    strExpected += ">150,000|>7,950|>770|>2,000|^合計|>100,000|>120,000|>40,000|^|>399,280\n";

    for (int nRun = 0; nRun < 2; ++nRun) {
        CString strValue;
        EXPECT_EQ(doc.GetPlaceholderValue("収支の明細表１", strValue, nullptr, &building), 0);
        EXPECT_EQ(Dump(doc.m_tableItem), strExpected) << "run " << nRun;
        // Counted slips keep their mark until the next table clears it.
        EXPECT_TRUE(building.m_arrOwnerSlips[0]->m_nState & 0x02);
        EXPECT_FALSE(building.m_arrOwnerSlips[2]->m_nState & 0x02);
        EXPECT_FALSE(building.m_arrSettlements[1]->m_nState & 0x02);
    }
    CString strNone;
    EXPECT_EQ(doc.GetPlaceholderValue("収支の明細表１", strNone, nullptr, nullptr), 0);
    EXPECT_EQ(strNone, "");
}

} // namespace
