// The statement tables drawn over the whole building store (the subrogation claim, the
// settlement summary and the payment details) and the monthly billing table of one
// building, against cells worked out by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <memory>

#include "documents/DocumentCancelled.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "model/BuildingStore.h"
#include "model/Item.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/OwnerStatementFixture.h"
#include "tests/placeholders/TotalsFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/PlaceholdersAgency.h"

namespace {

using OwnerStatementFixture::Dump;
using OwnerStatementFixture::Line;
using OwnerStatementFixture::Slip;

// The cast is unchecked, so the agency installed for the test program must really be a
// CPlaceholdersAgency. What a test writes through this reference outlives the test body, which is
// why the fixtures below put their settings back.
TestSupport::CPlaceholdersAgency& Agency() {
    return static_cast<TestSupport::CPlaceholdersAgency&>(TestSupport::Agency());
}

CReplaceDoc& Doc() {
    return Agency().GetReplaceDoc();
}

// The phrase's value at building level, and what the provider answered.
CString Value(const char* pszPhrase, CBuilding* pBuilding, int* pnResult = nullptr) {
    Doc().m_bBuildingLevel = 1;
    // Drops the cells of an earlier call, so a phrase that draws nothing cannot pass on an old
    // table. A table phrase leaves its cells in m_tableItem, where the callers dump them after
    // this returns. The output kind is read here, so a test has to set it before calling.
    Doc().m_tableItem.Reset(Doc().m_nOutputKind);
    CString strValue;
    const int n = Doc().GetPlaceholderValue(pszPhrase, strValue, nullptr, pBuilding);
    if (pnResult)
        *pnResult = n;
    return strValue;
}

// The store every test offers the agency, frozen on 16 June 2025.
class StoreTest : public ::testing::Test {
protected:
    // The clock is stopped before a phrase is evaluated; a table that asks for today's date would
    // otherwise change with the day of the run.
    StoreTest() {
        __time64_t now = 0;
        Clock::ParseLocal("2025-06-16 10:00", &now);
        Clock::Freeze(now);
        Agency().m_pStore = &store;
    }
    // The agency lets go of the store before the buildings are deleted, so it does not keep a
    // pointer to freed records. The output kind goes back to RTF because one test switches it to a
    // workbook. Deleting a null slot does nothing, so a test may leave one in the array.
    ~StoreTest() override {
        Agency().m_pStore = nullptr;
        Doc().m_bBuildingLevel = 0;
        Doc().m_nOutputKind = CReplaceDoc::kRtf;
        Clock::Release();
        for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i)
            delete store.m_arrBuildings[i];
        // Takes out the pointers just deleted, so the array holds no dangling entries when the
        // member store itself is destroyed.
        store.m_arrBuildings.RemoveAll();
    }
    // The store keeps the building and the fixture's destructor deletes it; a test uses the
    // returned pointer but must not delete it.
    CBuilding* AddBuilding(const char* pszNo, const char* pszName) {
        CBuilding* p = new CBuilding;
        p->m_strMgmtNo = pszNo;
        p->m_res.m_strBuildingName = pszName;
        store.m_arrBuildings.Add(p);
        return p;
    }
    CBuildingStore store;
    CBuilding context; // the building of the document; the store tables do not read it
};

// ---- 代弁請求 ----

struct Tenant {
    // Tenants are written as positional initialisers, so the order of the fields matters. To give
    // 105 its deposit balance of 1000, the state, month and contract flag before it must be
    // spelled out as 0, 6, TRUE.
    const char* pszRoom;
    const char* pszName;
    const char* pszCompany;
    BYTE nState = 0; // of the June bill
    int nMonth = 6;  // billing month of its bill
    BOOL bContracted = TRUE;
    int nDepositBalance = 0;
};

// Gives the tenancy one bill holding the passed lines and hangs it on the building. The management
// number is derived from the room, so room 101 becomes T-101, which the tables print beside the
// room or the building.
CCust* AddTenant(CBuilding& b, const Tenant& t, std::initializer_list<CBill*> lines) {
    CCust* pCust = new CCust;
    pCust->m_strMgmtNo.Format("T-%s", t.pszRoom);
    pCust->m_strName = t.pszName;
    pCust->m_res.m_strRoomNo = t.pszRoom;
    pCust->m_strGuaranteeCompany = t.pszCompany;
    pCust->m_bContracted = t.bContracted;
    pCust->m_nDepositBalance = t.nDepositBalance;
    CBillMonth* pBill = Slip("00000001", 0, t.nState, lines);
    // The bill is dated the first of its month and falls due on the 27th. With the default month
    // 6, layout one prints this pair as 202506 over 0627.
    pBill->m_dateMonth = CDate(2025, static_cast<short>(t.nMonth), 1);
    pBill->m_dateDue = CDate(2025, static_cast<short>(t.nMonth), 27);
    pCust->m_arrBills.Add(pBill);
    b.m_arrTenants.Add(pCust);
    return pCust;
}

class SubrogationTest : public StoreTest {
protected:
    // 青葉荘 (district 01): two tenancies claimed from ＡＢ保証, one from ＣＤ保証, and every
    // way of not being claimed; 若葉ハイツ (district 02): one more for ＡＢ保証.
    SubrogationTest() {
        CBuilding* pA = AddBuilding("B-01", "青葉荘");
        pA->m_res.m_strExtra11 = "01";
        // The one tenancy that exercises the sorting of lines: full and pro-rated rent share a
        // column, parking carries tax, two one-off lines go to the remaining column and are named
        // in the remarks, and the arrears and the discount stay out of the columns.
        AddTenant(*pA, {"101", "山田　太郎", "株式会社ＡＢ保証"},
                  {Line("家賃", 60000), Line("家賃（日割）", 10000), Line("共益費", 5000),
                   Line("駐車場", 8000, 800), Line("水道代", 3000), Line("礼金", 50000, 0, 0),
                   Line("更新料", 30000, 0, 2), Line("滞納分", 20000, 0, CBill::kindArrears),
                   Line("値引", -1000)});
        AddTenant(*pA, {"102", "佐藤　花子", "ＡＢ保証"},
                  {Line("家賃", 50000), Line("衛生費", 1000), Line("自振料", 220)});
        // An empty tenant slot must be stepped over without taking a row or a number.
        pA->m_arrTenants.Add(nullptr);
        // Most of the tenancies that must not be claimed are billed 1 yen, so a filter that lets
        // one through gives a count one too high and a total that is off by 1. In order they are
        // already paid, covered by a deposit, billed for May only, not contracted, without a
        // guarantor, with another guarantor, and without a name.
        AddTenant(*pA, {"104", "支払済", "ＡＢ保証", CBillMonth::statePaid}, {Line("家賃", 1)});
        AddTenant(*pA, {"105", "預り金あり", "ＡＢ保証", 0, 6, TRUE, 1000}, {Line("家賃", 1)});
        AddTenant(*pA, {"106", "先月のみ", "ＡＢ保証", 0, 5}, {Line("家賃", 1)});
        AddTenant(*pA, {"107", "未確定", "ＡＢ保証", 0, 6, FALSE}, {Line("家賃", 1)});
        AddTenant(*pA, {"108", "保証なし", "なし"}, {Line("家賃", 1)});
        AddTenant(*pA, {"109", "別会社", "ＣＤ保証"}, {Line("家賃", 70000)});
        AddTenant(*pA, {"110", "", "ＡＢ保証"}, {Line("家賃", 1)});
        CBuilding* pB = AddBuilding("B-02", "若葉ハイツ");
        pB->m_res.m_strExtra11 = "02";
        // The company type stands after the name here, before it for room 101 and is absent for
        // room 102. All three must answer to the plain name claimed below.
        AddTenant(*pB, {"201", "鈴木　一郎", "ＡＢ保証株式会社"},
                  {Line("家賃", 40000), Line("駐車代", 5000)});
        Claim("ＡＢ保証", "");
    }
    void Claim(const char* pszCompany, const char* pszDistrict) {
        Doc().m_strClaimCompany = pszCompany;
        Doc().m_strClaimDistrict = pszDistrict;
    }
    CString Table(const char* pszPhrase) {
        // An empty value means that no table was drawn, so the cells are not dumped and the
        // comparison fails on an empty string.
        return Value(pszPhrase, &context).IsEmpty() ? CString() : Dump(Doc().m_tableItem);
    }
};

// Rent is 60,000 + 10,000, parking 8,000 + 800 tax, and the remaining column 50,000 + 30,000. The
// row's sum is 70,000 + 5,000 + 8,800 + 3,000 + 80,000 = 166,800; the discount of 1,000 is not
// taken off here, although the claim's total does take it off.
const char kYamadaAmounts[] = ">70,000|>5,000|>8,800|>3,000|>0|>0|>80,000|>166,800|"
                              "<礼金 50,000\r\n更新料 30,000";
const char kSatoAmounts[] = ">50,000|>0|>0|>0|>1,000|>220|>0|>51,220|<";
const char kSuzukiAmounts[] = ">40,000|>0|>5,000|>0|>0|>0|>0|>45,000|<";

TEST_F(SubrogationTest, LayoutTwoNumbersEveryRowAndBreaksDownEachClaimedBill) {
    CString strExpected =
        "<No|^物件名|<部屋番号\r\ncode|^賃借人氏名|^家　賃|^共益費|^駐車料|^水 道 料|^衛生費|"
        "^自振手数料|^その他|^請求金額|^備　考\n";
    strExpected += CString("<1|<青葉荘|<101\r\nT-101|<山田　太郎|") + kYamadaAmounts + "\n";
    strExpected += CString("<2|<青葉荘|<102\r\nT-102|<佐藤　花子|") + kSatoAmounts + "\n";
    strExpected += CString("<3|<若葉ハイツ|<201\r\nT-201|<鈴木　一郎|") + kSuzukiAmounts + "\n";
    // The three claims fill rows 1 to 3 and the body is padded to ten. A padding row keeps its
    // number and has twelve empty, left-aligned cells after it, thirteen columns in all.
    for (int r = 4; r <= 10; ++r) {
        CString strRow;
        strRow.Format("<%d", r);
        for (int c = 1; c < 13; ++c)
            strRow += "|<";
        strExpected += strRow + "\n";
    }
    // The starting value of -1 shows that an answer was really written, since 0 is the answer
    // expected for a table.
    int nResult = -1;
    Value("明細表の代弁請求のタイプ２", &context, &nResult);
    EXPECT_EQ(0, nResult);
    EXPECT_EQ(strExpected, Dump(Doc().m_tableItem));
}

TEST_F(SubrogationTest, LayoutOneHasTwoCaptionRowsAndAtLeastTwelveBodyRows) {
    // The reference taken next stays valid when the table is drawn again, as the document redraws
    // the same object; the later checks on fifteen rows rely on this.
    const CString strDump = Table("明細表の代弁請求のタイプ１");
    CTableItem& t = Doc().m_tableItem;
    ASSERT_EQ(14, t.m_nRows);
    EXPECT_EQ(13, t.m_nCols);
    EXPECT_EQ(
        CString("<\r\n氏名|<物件名\r\nCODE|<\r\n部屋No|<請求月\r\n支払日|^請求明細|>|>|>|>|>|^|"
                "^合　計|^備　考\n"
                "<|<|<|<|^家　　賃|^共益費|^駐車料|^水道料|^衛生費|^自振手数料|^その他|^|^\n"
                "<山田　太郎|<青葉荘\r\nT-101|<101|^202506\r\n0627|") +
            kYamadaAmounts + "\n",
        strDump.Left(strDump.Find("\n<佐藤") + 1));
    // GetCell takes the column first and then the row. The caption over the billing details spans
    // columns 4 to 9 of row 0, while the columns outside it are joined downwards with row 1.
    EXPECT_TRUE(t.GetCell(4, 0)->m_bMerged && t.GetCell(9, 0)->m_bMerged);
    EXPECT_FALSE(t.GetCell(10, 0)->m_bMerged);
    EXPECT_TRUE(t.GetCell(0, 0)->m_bVMergeFirst && t.GetCell(0, 1)->m_bVMergeNext);
    EXPECT_TRUE(t.GetCell(12, 0)->m_bVMergeFirst && t.GetCell(12, 1)->m_bVMergeNext);
    EXPECT_EQ(80, t.GetCell(9, 1)->m_nScale);
    EXPECT_EQ(Doc().m_nGothicFont, t.GetCell(5, 7)->m_nFont) << "the empty rows too";

    // Thirteen claims leave no empty row.
    CBuilding* pB = store.m_arrBuildings[1];
    // Three claims from the fixture and ten more make thirteen, one above the minimum body, so the
    // table has 2 + 13 = 15 rows and the last added tenant stands in row 14. The repeated room
    // number does not merge them.
    for (int i = 0; i < 10; ++i)
        AddTenant(*pB, {"3xx", "追加", "ＡＢ保証"}, {Line("家賃", 1000)});
    Table("明細表の代弁請求のタイプ１");
    EXPECT_EQ(15, t.m_nRows);
    EXPECT_EQ(CString("追加"), t.GetCell(0, 14)->m_strText);
}

// Each company's claim, and a district narrowing it; the total is the bills' own (negative
// lines in, carried arrears out), not the sum of the tables' columns.
TEST_F(SubrogationTest, CountAndTotalForEachCompanyAndDistrict) {
    const struct {
        const char* pszCompany;
        const char* pszDistrict;
        const char* pszCount;
        const char* pszTotal;
    } cases[] = {
        {"ＡＢ保証", "", "3", "262,020"}, // 165,800 + 51,220 + 45,000
        {"ＡＢ保証", "01", "2", "217,020"},
        {"ＡＢ保証", "03", "0", "0"},
        {"ＣＤ保証", "", "1", "70,000"},
        {"株式会社ＡＢ保証", "", "0", "0"}, // the dialog lists names without the company type
    };
    // The figures answer 1 where the tables answer 0. District 03 has no building, and both
    // figures must then show a plain 0 and not an empty text. The last case claims a company
    // exactly as room 101 spells it and still finds nothing, because the type is dropped from the
    // tenancy's side only.
    for (const auto& c : cases) {
        Claim(c.pszCompany, c.pszDistrict);
        int nResult = -1;
        EXPECT_EQ(CString(c.pszCount), Value("明細表の代弁請求の件数", &context, &nResult))
            << c.pszCompany << c.pszDistrict;
        EXPECT_EQ(1, nResult);
        EXPECT_EQ(CString(c.pszTotal), Value("明細表の代弁請求の請求合計", &context, &nResult))
            << c.pszCompany << c.pszDistrict;
        EXPECT_EQ(1, nResult);
    }
}

TEST_F(SubrogationTest, WorkbookFiguresAreWholeDigits) {
    CBuilding* pB = store.m_arrBuildings[1];
    // 1,231 more claims on top of three give 1,234, the smallest kind of count that shows a
    // thousands separator. Their bills are for 0 yen, so a claim is counted by its bill and not by
    // its amount.
    for (int i = 0; i < 1231; ++i)
        AddTenant(*pB, {"3xx", "追加", "ＡＢ保証"}, {Line("家賃", 0)});
    EXPECT_EQ(CString("1,234"), Value("明細表の代弁請求の件数", &context));
    Doc().m_nOutputKind = CReplaceDoc::kXlsx;
    EXPECT_EQ(CString("1234"), Value("明細表の代弁請求の件数", &context));
}

TEST_F(SubrogationTest, AStoreSlotWithoutABuildingShowsNothing) {
    // A single empty slot blanks all four phrases even though the other buildings have claims. The
    // count and the total answer 0 here, not the 1 they give when they have a figure.
    store.m_arrBuildings.Add(nullptr);
    for (const char* pszPhrase : {"明細表の代弁請求のタイプ１", "明細表の代弁請求のタイプ２",
                                  "明細表の代弁請求の件数", "明細表の代弁請求の請求合計"}) {
        int nResult = -1;
        EXPECT_EQ(CString(), Value(pszPhrase, &context, &nResult)) << pszPhrase;
        EXPECT_EQ(0, nResult);
    }
}

// ---- 総括 and 支払明細 ----

class SettlementTablesTest : public StoreTest {
protected:
    // Two buildings paid on the 10th and settled on the 5th, one paid on the 25th, one only
    // brokered and one with no payment day.
    SettlementTablesTest() {
        CBuilding* pA = AddBuilding("B-01", "青葉荘");
        pA->m_res.m_strRemitDay = "10日";
        pA->m_res.m_strStatementDay = "5日";
        pA->m_res.m_bWaterItem = TRUE;
        pA->m_res.m_strExtra15c = "03 06 09";
        // The first slip feeds the separate subject columns; the key exchange has no column and
        // joins the remaining one. Its negative line is a management fee already withheld, so it
        // counts as 3,000 of fee and does not lower what was collected.
        pA->m_arrOwnerSlips.Add(
            Slip("00000101", 1, 0,
                 {Line("家賃", 60000), Line("共益費", 5000, 500), Line("駐車場", 10000),
                  Line("水道代", 3000), Line("敷金", 100000, 0, 0), Line("保証金", 20000, 0, 0),
                  Line("鍵交換", 15000, 0, 0), Line("管理手数料", -3000)}));
        // In the summary this whole slip, rent included, goes to the remaining column: 40,000 +
        // 40,000 + 15,000 for the key exchange = 95,000.
        pA->m_arrOwnerSlips.Add(
            Slip("00000102", 2, 0, {Line("家賃", 40000), Line("礼金", 40000, 0, 0)}, "家主徴収"));
        // A paid slip has to stay out of both tables. Its 99,999 would stand out in the rent, as
        // would the 1 yen of the paid settlement below in the expenses.
        pA->m_arrOwnerSlips.Add(Slip("00000103", 3, CBillMonth::statePaid, {Line("家賃", 99999)}));
        pA->m_arrSettlements.Add(
            Slip("00000501", 0, 0,
                 {Line("管理手数料", 6000), Line("管理手数料の消費税", 600),
                  Line("駐車場の管理手数料", 500), Line("清掃費", 8000, 800),
                  Line("浄水器レンタル", 2000), Line("送金手数料", 440),
                  Line("水道料（５月分）", -1000), Line("水道料（４月分）", 1500),
                  Line("修繕費", 12000), Line("日割賃料差引分", -4000)}));
        pA->m_arrSettlements.Add(Slip("00000401", 0, CBillMonth::statePaid, {Line("修繕費", 1)}));
        CBuilding* pB = AddBuilding("B-02", "若葉ハイツ");
        // The payment day is written without its suffix here and with it for the first building,
        // and both must be found by day 10.
        pB->m_res.m_strRemitDay = "10";
        pB->m_res.m_strStatementDay = "5日";
        pB->m_arrOwnerSlips.Add(Slip("00000201", 4, 0, {Line("家賃", 45000)}));
        CBuilding* pC = AddBuilding("B-03", "月末荘");
        pC->m_res.m_strRemitDay = "25日";
        pC->m_res.m_strStatementDay = "25日";
        pC->m_arrOwnerSlips.Add(Slip("00000301", 5, 0, {Line("家賃", 1)}));
        CBuilding* pD = AddBuilding("B-04", "仲介のみ");
        pD->m_res.m_strRemitDay = "10日";
        pD->m_res.m_strStatementDay = "5日";
        pD->m_res.m_bBrokerageOnly = TRUE;
        CBuilding* pE = AddBuilding("B-05", "支払日なし");
        pE->m_res.m_strRemitDay = "";
        pE->m_res.m_strStatementDay = "";
        Doc().m_script.m_dateReport = CDate(2025, 6, 16);
    }
    // The same field carries the day for both tables: the summary compares it with the payment
    // day, the payment details with the statement day.
    CString Table(const char* pszPhrase, int nDay) {
        Doc().m_script.m_nSummaryDay = nDay;
        return Value(pszPhrase, &context).IsEmpty() ? CString() : Dump(Doc().m_tableItem);
    }
    // Joins the cells with bars. The separator is left out while the text is still empty, so the
    // first cell has to be non-empty, which its alignment mark ensures. The text is copied at
    // once, so callers may pass temporaries that live only until the call's statement ends.
    static CString Row(std::initializer_list<const char*> cells) {
        CString s;
        for (const char* p : cells)
            s += (s.IsEmpty() ? "" : "|") + CString(p);
        return s + "\n";
    }
};

// 青葉荘: collected 60,000 + 5,500 + 10,000 + 3,000 + 100,000 + 20,000 + 15,000 + 40,000
// + 40,000 = 293,500; of it the owner took the 家主徴収 slip (80,000) himself.
TEST_F(SettlementTablesTest, SummaryOfThePaymentDayBySubject) {
    const CString strHeading = Row({"^ｺｰﾄﾞ", "<ビル名称", "^敷金", "^保証金", "^家　賃", "^共益費",
                                    ">駐車料", "^水道料", "^その他計", "^合計金額", "^特別送金",
                                    "^管理料項目", "^管理料", "^経費", "^送手", "^送金合計"});
    // Fee 3,000 (slip) + 6,000 + 500 + tax 600 = 10,100; expenses 8,800 + 2,000 - 1,000
    // + 1,500 + 12,000 - 4,000 = 19,300; special remittance the two credits, 5,000.
    const CString strA = Row({"^B-01", "<青葉荘", ">100,000", ">20,000", ">60,000", ">5,500",
                              ">10,000", ">3,000", ">95,000", ">293,500", ">5,000",
                              "<" + CString(store.m_arrBuildings[0]->FormatManagementFeeText()),
                              ">10,100", ">19,300", ">440", ">29,840"});
    // This building has collected rent but no settlement, so its deductions are 0 and so is the
    // last column. That column adds fee, expenses and transfer charge; for the first building
    // 10,100 + 19,300 + 440 = 29,840.
    const CString strB =
        Row({"^B-02", "<若葉ハイツ", ">0", ">0", ">45,000", ">0", ">0", ">0", ">0", ">45,000", ">0",
             "<" + CString(store.m_arrBuildings[1]->FormatManagementFeeText()), ">0", ">0", ">0",
             ">0"});
    // The fee description is text in the building rows, yet the total row shows 0 in that column.
    const CString strTotal =
        Row({"^", "<*** 小計 ***", ">100,000", ">20,000", ">105,000", ">5,500", ">10,000", ">3,000",
             ">95,000", ">338,500", ">5,000", ">0", ">10,100", ">19,300", ">440", ">29,840"});
    EXPECT_EQ(strHeading + strA + strB + strTotal, Table("明細表の総括のタイプ１", 10));
    CTableItem& t = Doc().m_tableItem;
    EXPECT_EQ(0, t.GetCell(3, 1)->m_nLeft);
    EXPECT_EQ(16, t.GetCell(11, 1)->m_nSize);

    // An empty payment day never matches, not even the day 0.
    EXPECT_EQ(strHeading + Row({"^", "<*** 小計 ***", ">0", ">0", ">0", ">0", ">0", ">0", ">0",
                                ">0", ">0", ">0", ">0", ">0", ">0", ">0"}),
              Table("明細表の総括のタイプ１", 0));
}

// 青葉荘: collected 293,500 raised by the two negative water and pro-rata credits (5,000)
// = 298,500; fee 3,000 + 7,100 = 10,100; cleaning 8,800; other 1,500 + 12,000 = 13,500;
// purifier 2,000; transfer 440; to pay 298,500 - 10,100 - 13,500 - 2,000 - 440 - 8,800.
TEST_F(SettlementTablesTest, PaymentDetailsOfTheSettlementDay) {
    // The water mark comes from the building's water flag and the cleaning mark from the report
    // month being among its listed months: 06 is in the list 03 06 09. The totals are 298,500 +
    // 45,000 = 343,500 collected and 263,660 + 45,000 = 308,660 to pay.
    const CString strExpected =
        Row({"^No", "^物　件　名", "^家賃預り金", "^管理手数料", "^清掃費", "^請求預り金",
             "^浄水器", "^振込手数料", "^支払金額", "^水道", "^清掃", "^備　考"}) +
        Row({">B-01", "^青葉荘", ">298,500", ">10,100", ">8,800", ">13,500", ">2,000", ">440",
             ">263,660", "^○", "^○", "<"}) +
        Row({">B-02", "^若葉ハイツ", ">45,000", ">0", ">0", ">0", ">0", ">0", ">45,000", "^", "^",
             "<"}) +
        Row({"^", "<＊＊＊＊ 合計 ＊＊＊＊", ">343,500", ">10,100", ">8,800", ">13,500", ">2,000",
             ">440", ">308,660", "<", "<", "<"});
    EXPECT_EQ(strExpected, Table("明細表の支払明細", 5));
    // A report month the building is not cleaned in.
    Doc().m_script.m_dateReport = CDate(2025, 7, 1);
    EXPECT_NE(-1, Table("明細表の支払明細", 5).Find("|^○|^|<\n"));
}

TEST_F(SettlementTablesTest, TheStoreTablesChangeNoBuilding) {
    // The tables read the live buildings, and the payment details raise the collected sum by the
    // credits. None of that may reach the slips, so their number, the first total and the flags
    // are compared after both tables were drawn.
    CBuilding& a = *store.m_arrBuildings[0];
    const INT_PTR nOwner = a.m_arrOwnerSlips.GetSize();
    const int nFirst = a.m_arrOwnerSlips[0]->m_nTotal;
    Table("明細表の支払明細", 5);
    Table("明細表の総括のタイプ１", 10);
    EXPECT_EQ(nOwner, a.m_arrOwnerSlips.GetSize());
    EXPECT_EQ(nFirst, a.m_arrOwnerSlips[0]->m_nTotal);
    EXPECT_EQ(0u, a.m_dwFlags & 0x10000000u) << "not marked modified";
}

// ---- 月別のタイプ１ ----

class MonthlyBillingTest : public StoreTest {
protected:
    MonthlyBillingTest() {
        Doc().m_script.m_pUi = &ui;
        // A zero month means that it has not been asked yet. Clearing it makes each test ask
        // through its own scripted answers and not reuse a month kept from an earlier one.
        Agency().m_values.m_nTotalsYear = 0;
        Agency().m_values.m_nTotalsMonth = 0;
        CItemArray& items = building.m_res.m_arrMonthlyItems;
        // Replaces whatever items the building starts with, so the item columns are exactly these
        // three, followed by two with blank captions.
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
            delete items[i];
        items.RemoveAll();
        for (const char* pszItem : {"賃料", "共益費", "駐車場"}) {
            CItem* pItem = new CItem;
            pItem->m_strName = pszItem;
            building.m_res.m_arrMonthlyItems.Add(pItem);
        }
    }
    // The scripted dialog is a member of this fixture, so the document must forget it before it is
    // destroyed.
    ~MonthlyBillingTest() override { Doc().m_script.m_pUi = nullptr; }

    CCust* AddRoom(const char* pszRoom, const char* pszName) {
        CCust* pCust = new CCust;
        pCust->m_strName = pszName;
        pCust->m_res.m_strRoomNo = pszRoom;
        building.m_arrTenants.Add(pCust);
        return pCust;
    }
    static void Bill(CCust* pCust, CDate date, std::initializer_list<CBill*> lines) {
        CBillMonth* pBill = Slip("00000001", 0, 0, lines);
        pBill->m_dateBill = date;
        pCust->m_arrBills.Add(pBill);
    }
    static CItem* Item(const char* pszName, BYTE nNature) {
        CItem* p = new CItem;
        p->m_strName = pszName;
        p->m_nNature = nNature;
        return p;
    }
    // One row as Dump shows it (the captions hold line breaks of their own).
    static CString Row(int nRow) {
        CTableItem& t = Doc().m_tableItem;
        CString s;
        for (int c = 0; c < t.m_nCols; ++c) {
            const CCellItem& cell = *t.GetCell(c, nRow);
            s += c ? "|" : "";
            s += cell.m_nAlign == 1 ? ">" : cell.m_nAlign == 3 ? "^" : "<";
            s += cell.m_strText;
        }
        return s;
    }

    CBuilding building;
    TotalsFixture::ScriptedGenUi ui;
};

// January 2024 lists the bills of December 2023, with the date in its own era; pro-rated
// lines go under their item, one-off lines by the nature of the tenancy's item.
TEST_F(MonthlyBillingTest, TheMonthBeforeTheChosenOneRoomByRoom) {
    CCust* pFirst = AddRoom("101", "山田　太郎");
    // The natures decide the one-off columns: with 0 the line goes to key money, with 2 to the
    // deposits. The key exchange matches no item of the tenancy and is counted with key money,
    // giving 60,000 + 15,000 = 75,000.
    pFirst->m_res.m_arrMoveInItems.Add(Item("礼金", 0));
    pFirst->m_res.m_arrMoveInItems.Add(Item("敷金", 2));
    // This bill and the one of January lie just outside December, and their 99,999 would show in
    // the rent. The bills dated the 1st and the 31st check that both ends of the month are
    // included.
    Bill(pFirst, CDate(2023, 11, 30), {Line("賃料", 99999)});
    Bill(pFirst, CDate(2023, 12, 1),
         {Line("日割賃料", 30000), Line("共益費", 3000, 300), Line("ゴミ処理費", 500),
          Line("礼金", 60000, 0, 0), Line("敷金", 120000, 0, 0), Line("鍵交換", 15000, 0, 0),
          Line("滞納分", 40000, 0, CBill::kindArrears), Line("事務手数料", 1000, 0, 5)});
    Bill(pFirst, CDate(2024, 1, 1), {Line("賃料", 99999)});
    // Unlike in the claim tables, an empty slot keeps its place here and leaves row 2 blank
    // between the two rooms.
    building.m_arrTenants.Add(nullptr);
    CCust* pThird = AddRoom("103", "佐藤　花子");
    Bill(pThird, CDate(2023, 12, 31), {Line("賃料", 60000), Line("駐車場", 8000)});
    ui.months.push_back({TRUE, 2024, 1});

    int nResult = -1;
    Doc().m_bBuildingLevel = 1;
    CString strValue;
    nResult = Doc().GetPlaceholderValue("明細表の月別のタイプ１", strValue, nullptr, &building);
    EXPECT_EQ(0, nResult);
    CTableItem& t = Doc().m_tableItem;
    // One caption row, thirty room rows and the total in row 31. The first room adds 30,000 +
    // 3,300 + 500 = 33,800, then 75,000 and 120,000, making 228,800; the arrears and the office
    // fee are left out.
    ASSERT_EQ(32, t.m_nRows);
    EXPECT_EQ(CString("^入居者氏名|^部屋番号|^請　求\n\r年月日|^賃料|^共益費|^駐車場|^|^|^その他|"
                      "^賃貸料\n\r合計金額|^礼金・\n\r更新料|^敷金・\n\r保証金|^請　求\n\r合計額"),
              Row(0));
    EXPECT_EQ(CString("<山田　太郎|<101|^R05.12.01|>30,000|>3,300|>|>|>|>500|>33,800|>75,000|"
                      ">120,000|>228,800"),
              Row(1));
    EXPECT_EQ(CString("<|<|^|>|>|>|>|>|>|>|>|>|>"), Row(2));
    EXPECT_EQ(CString("<佐藤　花子|<103|^R05.12.31|>60,000|>|>8,000|>|>|>|>68,000|>|>|>68,000"),
              Row(3));
    EXPECT_EQ(CString("<|<|^計|>90,000|>3,300|>8,000|>0|>0|>500|>101,800|>75,000|>120,000|"
                      ">296,800"),
              Row(31));
    EXPECT_EQ(90, t.GetCell(2, 1)->m_nScale);
    EXPECT_EQ(-286, t.m_arrRowHeight[1]);

    // The month is kept: the next monthly table of the run does not ask again.
    Value("明細表の月別のタイプ１", &building);
    EXPECT_EQ(1, ui.nMonthsAsked);
}

TEST_F(MonthlyBillingTest, EveryRoomPastTheThirtiethHasItsRowAndCountsInTheTotal) {
    // One room more than the thirty rows drawn at least, so the table grows to 1 + 31 + 1 = 33
    // rows. Bills of May match because June is chosen below.
    for (int i = 1; i <= 31; ++i) {
        CString strRoom;
        strRoom.Format("%d", 100 + i);
        Bill(AddRoom(strRoom, "入居者"), CDate(2025, 5, 10), {Line("賃料", 1000)});
    }
    ui.months.push_back({TRUE, 2025, 6});
    Value("明細表の月別のタイプ１", &building);
    CTableItem& t = Doc().m_tableItem;
    ASSERT_EQ(33, t.m_nRows);
    EXPECT_EQ(CString("131"), t.GetCell(1, 31)->m_strText);
    EXPECT_EQ(CString("31,000"), t.GetCell(3, 32)->m_strText);
    EXPECT_EQ(CString("31,000"), t.GetCell(12, 32)->m_strText);
}

// Leaving the month question ends the document: nothing is written and the month stays
// unasked, so the next document asks again.
TEST_F(MonthlyBillingTest, ACancelledMonthEndsTheDocumentWithNothingWritten) {
    Bill(AddRoom("101", "山田　太郎"), CDate(2025, 5, 10), {Line("賃料", 1000)});
    ui.months.push_back({FALSE, 0, 0});
    // The exception must reach the caller when a phrase is evaluated directly; Generate, called
    // further down, handles it and returns FALSE.
    EXPECT_THROW(Value("明細表の月別のタイプ１", &building), CDocumentCancelled);
    EXPECT_EQ(0, Agency().m_values.m_nTotalsMonth);

    const std::string osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
    const std::string osDoc = TestSupport::MakeTempSubdir("DOC");
    Agency().m_strTemplateDir = Utf8ToCString(osTemplate);
    Agency().m_strDocDir = Utf8ToCString(osDoc);
    TestSupport::WriteFileBytes(osTemplate + "/m.rtf",
                                "{\\rtf1\\ansi\\ansicpg932 " +
                                    std::string(EscapeRtfText("明細表の月別のタイプ１")) + "}");
    ScriptedDocShell shell;
    Doc().SetShell(&shell);
    Doc().m_strTemplate = "m.rtf";
    Doc().m_bBuildingLevel = 1;
    // A second cancelled answer for the second question. Had the first cancellation stored a
    // month, this one would not be used and the count at the end would be 1.
    ui.months.push_back({FALSE, 0, 0});
    AfxGetScriptedMessageBox().ClearShown();
    EXPECT_FALSE(Doc().Generate(&building, nullptr, 0));
    // The shell is a local object, so the document has to let go of it before the test returns.
    Doc().SetShell(nullptr);
    EXPECT_FALSE(std::ifstream(osDoc + "/m.rtf").good());
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty()) << "leaving a question is no fault";
    EXPECT_EQ(2, ui.nMonthsAsked);
}

} // namespace
