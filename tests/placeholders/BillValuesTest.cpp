// The 請求 and 滞納 values of a tenancy, one table per category, and the bill-history table.
#include <gtest/gtest.h>

#include <string>

#include "documents/placeholders/PlaceholderValues.h"
#include "tests/placeholders/BillFixture.h"
#include "tests/support/agency/PlaceholdersAgency.h"

namespace {

using namespace BillFixture;

// The document belongs to the agency and not to the fixture, so its output kind, picked account
// and table do not start afresh with the fixture. Tests that call GetPlaceholderValue themselves
// set the fields they depend on first.
class BillValuesTest : public ::testing::Test {
protected:
    void SetUp() override { SetAgencyAccounts(3); }
    CReplaceDoc& Doc() { return TestSupport::Agency().GetReplaceDoc(); }
};

// Passed as the last field of a row to alter the tenancy. An empty month has to give empty text
// for both 請求の年月 and 請求の月.
void NoMonth(CCust& c) {
    c.m_dateBillMonth = CDate();
}
// Eleven lines: June's eight and three more.
void ElevenLines(CCust& c) {
    // Index 2 is June's bill, after April and May, so this fits only a tenancy with at least three
    // bills.
    CBillMonth& bill = *c.m_arrBills[2];
    bill.m_arrLines.Add(Line("町内会費", 500));
    bill.m_arrLines.Add(Line("鍵保管料", 300, 30));
    bill.m_arrLines.Add(Line("更新事務費", 1000, 100));
}

TEST_F(BillValuesTest, LinesAndTotals) {
    // A row gives the name, the tenancy, the output kind, the expected text, whether it is plain
    // text or markup, whether the picked account is kept, and an optional change to the tenancy.
    // June's total is 50,000 + 3,300 + 5,500 + 4,400 + 2,200 + 220 + 1,000 + 1,500 = 68,120, and
    // 請求の水道外 is that less 4,400 of water. A tax of 5,000 on the rent line leaves 請求の家賃 at 50,000
    // and appears in 請求の賃税額 alone. Counting gas as well adds its 1,800 to 5,500.
    const Row rows[] = {
        {"請求の年月", kPlain, kRtf, "令和7年6月", kPlainText, kKeeps},
        {"請求の月", kPlain, kRtf, "6", kPlainText, kKeeps},
        {"請求の年月", kPlain, kRtf, "", kPlainText, kKeeps, NoMonth},
        {"請求の月", kPlain, kRtf, "", kPlainText, kKeeps, NoMonth},
        {"請求の明細１の科目", kPlain, kRtf, "家賃", kPlainText, kForgets},
        {"請求の明細１の金額", kPlain, kRtf, "50,000", kPlainText, kForgets},
        {"請求の明細２の金額", kPlain, kRtf, "3,300", kPlainText, kForgets},
        {"請求の明細２の金額", kPlain, kXlsx, "3300", kPlainText, kForgets},
        {"請求の明細８の科目", kPlain, kRtf, "滞納分", kPlainText, kForgets},
        {"請求の明細９の科目", kPlain, kRtf, "", kPlainText, kForgets},
        {"請求の明細９の科目", kPlain, kRtf, "町内会費", kPlainText, kForgets, ElevenLines},
        {"請求の明細Ａの金額", kPlain, kRtf, "330", kPlainText, kForgets, ElevenLines},
        {"請求の明細Ｂの科目", kPlain, kRtf, "更新事務費", kPlainText, kForgets, ElevenLines},
        {"請求の明細Ｂの金額", kPlain, kDocx, "1,100", kPlainText, kForgets, ElevenLines},
        // Without a bill lines 1 to 4 are the monthly items as billed now; 5 on nothing.
        {"請求の明細１の科目", kMovedOut, kRtf, "家賃", kPlainText, kForgets},
        {"請求の明細２の金額", kMovedOut, kRtf, "3,300", kPlainText, kForgets},
        {"請求の明細３の科目", kMovedOut, kRtf, "水道代", kPlainText, kForgets},
        {"請求の明細３の金額", kMovedOut, kRtf, "5,610", kPlainText, kForgets},
        {"請求の明細４の金額", kMovedOut, kRtf, "2,500", kPlainText, kForgets},
        {"請求の明細５の科目", kMovedOut, kRtf, "", kPlainText, kForgets},
        {"請求の明細２の科目", kMovedOut, kRtf, "", kPlainText, kForgets,
         [](CCust& c) { DeleteRecords(c.m_res.m_arrMonthlyItems); }},
        {"請求の合計", kPlain, kRtf, "68,120", kPlainText, kForgets},
        {"請求の合計", kPlain, kXlsx, "68120", kPlainText, kForgets},
        {"請求の合計", kMovedOut, kRtf, "", kPlainText, kForgets},
        {"請求の支払期日", kPlain, kRtf, "令和7年5月31日", kPlainText, kKeeps},
        {"請求の支払月", kPlain, kRtf, "5", kPlainText, kKeeps},
        {"請求の支払日", kPlain, kRtf, "31", kPlainText, kKeeps},
        {"請求の支払期日", kDebit, kRtf, "令和7年5月31日", kPlainText, kKeeps},
        {"請求の支払月", kDebit, kRtf, "", kPlainText, kKeeps},
        {"請求の支払日", kDebit, kRtf, "", kPlainText, kKeeps},
        {"請求の支払期日", kMovedOut, kRtf, "", kPlainText, kKeeps},
        // Sums of lines by name.
        {"請求の滞納額", kPlain, kRtf, "1,500", kPlainText, kKeeps},
        {"請求の家賃", kPlain, kRtf, "50,000", kPlainText, kKeeps},
        {"請求の賃税額", kPlain, kRtf, "0", kPlainText, kKeeps},
        {"請求の家賃", kPlain, kRtf, "50,000", kPlainText, kKeeps,
         [](CCust& c) { c.m_arrBills[2]->m_arrLines[0]->m_nTax = 5000; }},
        {"請求の賃税額", kPlain, kRtf, "5,000", kPlainText, kKeeps,
         [](CCust& c) { c.m_arrBills[2]->m_arrLines[0]->m_nTax = 5000; }},
        {"請求の共益費", kPlain, kRtf, "3,300", kPlainText, kKeeps},
        {"請求の衛生費", kPlain, kRtf, "1,000", kPlainText, kKeeps},
        {"請求の駐車料金", kPlain, kRtf, "5,500", kPlainText, kKeeps},
        {"請求の自振", kPlain, kRtf, "220", kPlainText, kKeeps},
        {"請求の水道代", kPlain, kRtf, "4,400", kPlainText, kKeeps},
        {"請求の水道外", kPlain, kRtf, "63,720", kPlainText, kKeeps},
        {"請求の家賃", kProRata, kRtf, "0", kPlainText, kKeeps},
        {"請求の駐車料金", kProRata, kRtf, "5,500", kPlainText, kKeeps},
        {"請求の家賃", kMovedOut, kRtf, "", kPlainText, kKeeps},
        // Water 100 + electricity 34.25 are read; gas is not.
        {"請求の使用量合計", kPlain, kRtf, "134.25", kPlainText, kKeeps},
        {"請求の使用金額", kPlain, kRtf, "5,500", kPlainText, kKeeps},
        {"請求の使用金額", kPlain, kXlsx, "7300", kPlainText, kKeeps,
         [](CCust& c) { c.m_res.m_bGasItem = TRUE; }},
        {"請求の何か", kPlain, kRtf, "", kPlainText, kKeeps},
    };
    for (const Row& row : rows)
        CheckRow(row);
}

TEST_F(BillValuesTest, PaymentNotes) {
    // Notes １ to ４ all give this one text when the rent is debited, in place of the account
    // details that a tenant paying by transfer gets.
    const char* const kPrepare = "27日の前日までに御自分の口座に準備しておいて下さい。";
    // Note ３ lists the first two accounts with a line break between them, and note ４ lists those
    // after them with a break after each. With three accounts note ４ therefore has one line and
    // still ends in a break. A debit day of 5 has already passed on 16 June, so note ７ moves on to
    // 07/05.
    const Row rows[] = {
        {"請求の通信欄１", kDebit, kRtf, kPrepare, kPlainText, kKeeps},
        {"請求の通信欄２", kDebit, kRtf, kPrepare, kPlainText, kKeeps},
        {"請求の通信欄３", kDebit, kRtf, kPrepare, kPlainText, kKeeps},
        {"請求の通信欄４", kDebit, kRtf, kPrepare, kPlainText, kKeeps},
        {"請求の通信欄５", kDebit, kRtf,
         "　お客様は自動引落になっておりますので振替期日に指定口座より引落しさせていただきます"
         "\r\n(27日)",
         kPlainText, kKeeps},
        {"請求の通信欄６", kDebit, kRtf, "", kPlainText, kKeeps},
        // Today is 16 June 2025: the debit of the 27th is still to come this month.
        {"請求の通信欄７", kDebit, kRtf, "引落日(06/27)", kPlainText, kKeeps},
        {"請求の通信欄７", kDebit, kRtf, "引落日(07/05)", kPlainText, kKeeps,
         [](CCust& c) { c.m_res.m_strDebitDay = "5日"; }},
        {"請求の通信欄Ａ", kDebit, kRtf, "自動振替の方へ", kPlainText, kKeeps},
        {"請求の通信欄２", kPlain, kRtf, "", kPlainText, kKeeps},
        {"請求の通信欄３", kPlain, kRtf,
         "青葉銀行 本店 普通預金 1234567 アオバフドウサン\r\n"
         "港信用金庫 駅前支店 当座預金 7654321 アオバフドウサン",
         kPlainText, kKeeps},
        {"請求の通信欄４", kPlain, kRtf, "北郵便 東支店 普通預金 1111111 ヤマダ\r\n", kPlainText,
         kKeeps},
        {"請求の通信欄５", kPlain, kRtf, "", kPlainText, kKeeps},
        {"請求の通信欄６", kPlain, kRtf,
         "前日までにお支払いご指定口座にご入金下さいますようお願い申し上げます。\r\n", kPlainText,
         kKeeps},
        {"請求の通信欄７", kPlain, kRtf, "", kPlainText, kKeeps},
        {"請求の通信欄Ａ", kPlain, kRtf, "管理物件の方へ", kPlainText, kKeeps},
        {"請求の通信欄Ａ", kPlain, kRtf, "自社物件の方へ", kPlainText, kKeeps,
         [](CCust& c) { c.m_owner.m_strName = "青葉不動産"; }},
    };
    for (const Row& row : rows)
        CheckRow(row);

    // The fourth account joins the third in note ４, each on a line of its own.
    SetAgencyAccounts(4);
    CheckRow({"請求の通信欄４", kPlain, kRtf,
              "北郵便 東支店 普通預金 1111111 ヤマダ\r\n南銀行 西支店 普通預金 2222222 ヤマダ\r\n",
              kPlainText, kKeeps});
    // A single account leaves note ３ without a line break and note ４ empty.
    SetAgencyAccounts(1);
    CheckRow({"請求の通信欄３", kPlain, kRtf, "青葉銀行 本店 普通預金 1234567 アオバフドウサン",
              kPlainText, kKeeps});
    CheckRow({"請求の通信欄４", kPlain, kRtf, "", kPlainText, kKeeps});
    // Left until last because it takes away the accounts that the checks above rely on.
    SetAgencyAccounts(0);
    CheckRow({"請求の通信欄３", kPlain, kRtf, "", kPlainText, kKeeps});
    // No account: nothing to name and nobody asked.
    CheckRow({"請求の通信欄１", kPlain, kRtf, "", kPlainText, kKeeps});
}

// The note that names one account takes the account picked for the document: an account
// already picked is answered without asking, and a broken pick fails here.
TEST_F(BillValuesTest, NoteNamesThePickedAccount) {
    // The cast gives access to m_values, which the test asks for a pick directly before going
    // through the document.
    auto& agency = static_cast<TestSupport::CPlaceholdersAgency&>(TestSupport::Agency());
    SetAgencyAccounts(2);
    Doc().m_nAccountIndex = 0;
    // Fatal, since the rest of the test depends on a remembered pick being returned as it is.
    ASSERT_EQ(0, agency.m_values.PickAccount(Doc())) << "the account picked for the document";

    std::unique_ptr<CCust> pCust = Make(kPlain);
    CString strValue;
    // The two picks differ on purpose. If the note used the manager's index 0, it would name 青葉銀行
    // and the comparison below would fail.
    Doc().m_nChiefIndex = 0;
    Doc().m_nAccountIndex = 1;
    // The result 1 goes with plain text; the history table, which is finished markup, returns 0.
    EXPECT_EQ(1, Doc().GetPlaceholderValue("請求の通信欄１", strValue, pCust.get(), nullptr));
    // Note １ breaks the account over two lines, bank and branch first, where note ３ keeps each
    // account on one.
    EXPECT_EQ(CString("港信用金庫 駅前支店\r\n当座預金 7654321 アオバフドウサン"), strValue);
    EXPECT_EQ(1, Doc().m_nAccountIndex) << "the pick stays for the next account value";
    EXPECT_EQ(0, Doc().m_nChiefIndex) << "the manager pick is another";

    // A line name clears the pick: the next note asks again.
    Doc().GetPlaceholderValue("請求の明細１の科目", strValue, pCust.get(), nullptr);
    EXPECT_EQ(-1, Doc().m_nAccountIndex);

    // With the only account nothing is asked and nothing stays remembered.
    SetAgencyAccounts(1);
    // The index is already -1 at this point, so the check after it shows that naming the only
    // account does not store a pick.
    EXPECT_EQ(1, Doc().GetPlaceholderValue("請求の通信欄１", strValue, pCust.get(), nullptr));
    EXPECT_EQ(CString("青葉銀行 本店\r\n普通預金 1234567 アオバフドウサン"), strValue);
    EXPECT_EQ(-1, Doc().m_nAccountIndex);
}

TEST_F(BillValuesTest, ManagementAccountOfTheBuilding) {
    // Only 普通預金 is shortened, to (普) directly after the branch; another type is written out
    // between spaces. A building without an account gives empty text.
    const struct {
        const char* type; // NULL: the building keeps no account
        const char* expected;
    } rows[] = {
        {"普通預金", "みどり銀行 中央支店(普) 7777777"},
        {"当座預金", "みどり銀行 中央支店 当座預金 7777777"},
        {nullptr, ""},
    };
    for (const auto& r : rows) {
        // CheckRow is handed the kind of tenancy and not this object, so the building has to be
        // found through the agency's data. It is declared after the tenancy and destroyed before
        // it at the end of each pass, which is why the check after the loop finds no building.
        std::unique_ptr<CCust> pCust = Make(kPlain);
        BuildingOf building(*pCust, r.type);
        CheckRow({"請求の管理口座", kPlain, kRtf, r.expected, kPlainText, kKeeps});
    }
    // No building found for the tenancy.
    CheckRow({"請求の管理口座", kPlain, kRtf, "", kPlainText, kKeeps});
}

TEST_F(BillValuesTest, Arrears) {
    // June owes 66,620 and not the billed 68,120: the 1,500 carried in as 滞納分 is left out, so
    // older debt is not counted again. With nothing paid the total is 53,300 + 57,700 + 66,620 =
    // 177,620. Without arrears the list is empty but the total still reads 0円. An unknown name in
    // this category gives empty markup, where an unknown 請求 name gives empty plain text.
    const Row rows[] = {
        {"滞納の明細", kPlain, kRtf, "令和7年6月分66,620円", kPlainText, kKeeps},
        {"滞納の合計", kPlain, kRtf, "66,620円", kPlainText, kKeeps},
        {"滞納の合計", kPlain, kXlsx, "66620", kPlainText, kKeeps},
        {"滞納の明細", kAllUnpaid, kRtf,
         "令和7年4月分53,300円、令和7年5月分57,700円、令和7年6月分66,620円", kPlainText, kKeeps},
        {"滞納の合計", kAllUnpaid, kDocx, "177,620円", kPlainText, kKeeps},
        {"滞納の明細", kMovedOut, kRtf, "", kPlainText, kKeeps},
        {"滞納の合計", kMovedOut, kRtf, "0円", kPlainText, kKeeps},
        {"滞納の何か", kPlain, kRtf, "", kMarkup, kKeeps},
    };
    for (const Row& row : rows)
        CheckRow(row);
}

// The cells of the history table as the table model holds them after rendering.
std::string Cell(CReplaceDoc& doc, int nCol, int nRow) {
    // GetCell takes the column first, and both indexes count from 0. The table is that of the last
    // history rendered, so read it before asking for another.
    return doc.m_tableItem.GetCell(nCol, nRow)->m_strText.str();
}

TEST_F(BillValuesTest, HistoryRowsRunTheBalance) {
    std::unique_ptr<CCust> pCust = Make(kPlain);
    CString strValue;
    // GetPlaceholderValue is called here without Generate, so the output kind and the font have to
    // be set by hand.
    Doc().m_nOutputKind = kRtf;
    Doc().m_nDefaultFont = 1;
    Doc().m_nAccountIndex = 1;
    EXPECT_EQ(0, Doc().GetPlaceholderValue("請求の履歴", strValue, pCust.get(), nullptr));
    // Unlike a line name, the history leaves the picked account alone.
    EXPECT_EQ(1, Doc().m_nAccountIndex);
    EXPECT_EQ(0, strValue.Find("\\trowd ")) << strValue;
    // The document keeps the same markup that it returns.
    EXPECT_EQ(strValue, Doc().m_strTableText);

    CTableItem& t = Doc().m_tableItem;
    // Three bills: caption, opening balance, three bills and ten empty rows.
    ASSERT_EQ(13, t.m_nCols);
    // Both sizes are fatal checks, because the cells read below must exist.
    ASSERT_EQ(15, t.m_nRows);
    EXPECT_EQ(CString("年"), t.GetCell(0, 0)->m_strText);
    EXPECT_EQ(1, t.GetCell(0, 0)->m_nAlign);
    EXPECT_EQ(CString("備　　考"), t.GetCell(12, 0)->m_strText);
    EXPECT_EQ(3, t.GetCell(12, 0)->m_nAlign);
    EXPECT_EQ(20, t.GetCell(5, 7)->m_nSize);
    EXPECT_EQ(15300u, t.m_arrColRight[12]);
    // April carried 2,000 in.
    EXPECT_EQ("2,000", Cell(Doc(), 10, 1));
    EXPECT_EQ("", Cell(Doc(), 9, 1));

    // Column 7 is the month's charge, 8 the amount received, 9 their difference and 10 the running
    // balance. April: 53,300 - 55,300 = -2,000, which brings the opening 2,000 to 0. May adds 0.
    // June adds 66,620 with nothing received. June's 3,420 in column 6 is 2,200 + 220 + 1,000; the
    // 1,500 of 滞納分 is in no column, since the balance already carries old debt.
    const char* const expected[3][13] = {
        {" 4月", "0", "50,000", "3,300", "0", "0", "0", "53,300", "55,300", "-2,000", "0", "持参",
         "令和7年4月27日"},
        {" 5月", "0", "50,000", "3,300", "0", "4,400", "0", "57,700", "57,700", "0", "0", "振込",
         "令和7年5月26日"},
        {" 6月", "0", "50,000", "3,300", "5,500", "4,400", "3,420", "66,620", "0", "66,620",
         "66,620", "", ""},
    };
    // Bills begin at table row 2, below the caption and the opening balance.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 13; ++c)
            EXPECT_EQ(expected[r][c], Cell(Doc(), c, r + 2)) << "row " << r + 2 << " col " << c;
    // Column 11 is aligned differently in a row with a bill than in an empty one, where the loop
    // below expects 1.
    EXPECT_EQ(0, t.GetCell(11, 2)->m_nAlign);
    EXPECT_EQ(1, t.GetCell(7, 2)->m_nAlign);
    // Rows 5 to 14 are the empty ones that fill up the table after three bills.
    for (int r = 5; r < 15; ++r) {
        EXPECT_EQ("", Cell(Doc(), 0, r));
        EXPECT_EQ(1, t.GetCell(11, r)->m_nAlign);
        EXPECT_EQ(0, t.GetCell(12, r)->m_nAlign);
    }
}

TEST_F(BillValuesTest, HistoryCountsEachParkingLineOnce) {
    std::unique_ptr<CCust> pCust = Make(kProRata);
    CString strValue;
    // DOCX is used here, so the same table is also checked to come out as Word markup.
    Doc().m_nOutputKind = kDocx;
    EXPECT_EQ(0, Doc().GetPlaceholderValue("請求の履歴", strValue, pCust.get(), nullptr));
    EXPECT_EQ(0, strValue.Find("<w:tbl>")) << strValue;
    // "駐車場" is named twice among the parking names, yet its 5,500 is counted once.
    const char* const expected[] = {" 6月", "0", "25,000", "1,650", "5,500", "0", "0", "32,150"};
    // Row 2 is June, this tenancy's first bill: 25,000 + 1,650 + 5,500 = 32,150, where a second
    // count of the parking would give 37,650. The rent column holds 25,000 although 請求の家賃 is 0 for
    // the same tenancy, so the two do not sum the same lines.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(expected[c], Cell(Doc(), c, 2)) << "col " << c;
}

TEST_F(BillValuesTest, HistoryGrowsPastFourteenRows) {
    std::unique_ptr<CCust> pCust = Make(kPlain);
    // Six bills to December and nine more to September follow the three of kPlain. They are added
    // in month order, and the last row is expected to be the latest month.
    for (int m = 7; m <= 12; ++m)
        pCust->m_arrBills.Add(Bill(2025, m, "B", 0, {Line("家賃", 50000)}));
    for (int m = 1; m <= 9; ++m)
        pCust->m_arrBills.Add(Bill(2026, m, "C", 0, {Line("家賃", 50000)}));
    CString strValue;
    Doc().m_nOutputKind = kRtf;
    EXPECT_EQ(0, Doc().GetPlaceholderValue("請求の履歴", strValue, pCust.get(), nullptr));
    // 18 bills: caption, opening balance and a row each.
    EXPECT_EQ(20, Doc().m_tableItem.m_nRows);
    // Row 19 is the eighteenth bill, 2 + 17. With this many bills no empty rows follow, and none
    // of the bills is cut off.
    EXPECT_EQ(" 9月", Cell(Doc(), 0, 19));
}

} // namespace
