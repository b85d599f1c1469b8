// The complaint, estimate, vendor and bank-transfer values: each name over its record, the
// detail tables cell by cell with their lines, and nothing at all when the record handed
// over is missing or of another kind.
#include <gtest/gtest.h>

#include <string>

#include "documents/ReplaceDoc.h"
#include "model/Agency.h"
#include "tests/placeholders/ComplaintFixture.h"

namespace {

using namespace ComplaintFixture;

// Asks the shared generator for one placeholder at a time and checks the returned text, its kind
// and, for detail tables, the cells left in m_tableItem. A test fills a record, keeps a
// CDocRecordScope alive while it asks, and reads Rows, Cell and CellAt only after the lookup that
// drew the table. The vendor tests take another way in and pass their vendor straight to the
// provider. The constants here are the line codes expected on cell edges, where 0 means no line.
const BYTE kThin = 0x01, kThick = 0x11, kDotted = 0x05;

struct NameValue {
    const char *name, *value;
};

// The helpers are static because they work on the agency's one generator. What a test sets on it
// directly stays set for the next test unless it is put back.
class ComplaintValuesTest : public ::testing::Test {
protected:
    static CReplaceDoc& Doc() { return Agency().m_replaceDoc; }
    // The value the generator gives the name, and its kind (1 text, 0 markup).
    static CString Value(const char* pszName, int* pKind = nullptr) {
        CString strValue;
        // The two nulls leave out the tenancy and the other optional argument, so the values
        // checked here have to come from the record handed over.
        const int nKind = Doc().GetPlaceholderValue(pszName, strValue, nullptr, nullptr);
        if (pKind)
            *pKind = nKind;
        return strValue;
    }
    // Column comes first, then row. The cell pointer is used at once, so tests assert the row
    // count before they read cells.
    static CString Cell(int nCol, int nRow) {
        return Doc().m_tableItem.GetCell(nCol, nRow)->m_strText;
    }
    static const CCellItem& CellAt(int nCol, int nRow) {
        return *Doc().m_tableItem.GetCell(nCol, nRow);
    }
    static int Rows() { return Doc().m_tableItem.m_nRows; }
};

// --- クレーム ---------------------------------------------------------------------------

TEST_F(ComplaintValuesTest, ComplaintNamesReadTheComplaintHandedOver) {
    CCleme cleme;
    SetComplaint(cleme);
    CDocRecordScope record(&Agency(), docRecordComplaint, &cleme);
    const NameValue rows[] = {
        {"クレームの受付日", "令和7年6月2日"},
        {"クレームの受付者", "受付　花子"},
        {"クレームの完了日", "令和7年6月10日"},
        {"クレームの内容", "水漏れ"},
        {"クレームの詳細内容", "浴室の天井から水が落ちる"},
        {"クレームの現場状況", "上階の配管から漏水"},
        {"クレームの現場確認者", "現場　太郎"},
        {"クレームの作業委託業者", "山田設備"},
        {"クレームの建物名", "青葉荘"},
        {"クレームの部屋番号", "201"},
        {"クレームの入居者", "入居　一郎"},
        {"クレームの電話番号", "022-111-2222"},
        {"クレームの携帯電話", "090-3333-4444"},
        {"クレームの処理状況", "配管交換済み"},
        {"クレームの費用", ""}, // not a complaint name: no value
    };
    for (const NameValue& row : rows) {
        // -1 is neither kind, so the check below can pass only on what the lookup returned.
        int nKind = -1;
        EXPECT_EQ(CString(row.value), Value(row.name, &nKind)) << row.name;
        EXPECT_EQ(1, nKind) << row.name;
    }
}

// The fault mended: a provider never reads a record of another kind as its own.
TEST_F(ComplaintValuesTest, NoRecordOrAnotherKindGivesEveryCategoryNothing) {
    CCleme cleme;
    SetComplaint(cleme);
    CDemand demand;
    SetEstimate(demand, 2);
    TransferList transfers;
    COutSource vendor;
    SetVendor(vendor);
    const char* const names[] = {"クレームの受付日", "クレームの内容",   "見積の番号",
                                 "見積の宛名",       "見積の明細",       "見積の何か",
                                 "振込の指定日",     "振込の口座の番号", "振込のデータ一覧"};
    // Each record fills its own category only (prefix "" for none).
    struct Handed {
        // The last entry hands over the transfer file under the debit file's kind. The pointer is
        // a real record, yet nothing may be read from it, which shows that the kind decides and
        // not the pointer.
        const char* fills;
        BYTE kind;
        void* record;
    } handed[] = {{"", docRecordNone, nullptr},
                  {"クレーム", docRecordComplaint, &cleme},
                  {"見積", docRecordEstimate, &demand},
                  {"", docRecordDebitFile, &transfers.m_file}};
    for (const Handed& h : handed) {
        // The scope is made anew on each pass, so one record's handover ends before the next
        // begins.
        CDocRecordScope record(&Agency(), h.kind, h.record);
        for (const char* pszName : names) {
            // Skips the names the record may rightly fill: two for the complaint and four for the
            // estimate. The first test keeps an entry without a prefix from skipping names, so all
            // nine are checked for it.
            if (*h.fills && CString(pszName).Find(h.fills) == 0)
                continue;
            EXPECT_EQ(CString(), Value(pszName)) << int(h.kind) << " " << pszName;
        }
    }
    // The generator's untyped pointer is no way in either.
    Doc().m_pTransferData = &transfers.m_file;
    // No scope is alive at this point, so the pointer set above is the only route by which a value
    // could arrive.
    EXPECT_EQ(CString(), Value("振込の口座の番号"));
    // The generator outlives the local transfers, so the pointer must be cleared before the test
    // returns.
    Doc().m_pTransferData = nullptr;
}

// --- 見積 -------------------------------------------------------------------------------

TEST_F(ComplaintValuesTest, EstimateNamesReadTheEstimateHandedOver) {
    CDemand demand;
    // Two lines of 30,000 and 15,000 make the 45,000 expected below. The 49,500 is a separate
    // figure of the record and not the sum of the lines.
    SetEstimate(demand, 2);
    CDocRecordScope record(&Agency(), docRecordEstimate, &demand);
    const NameValue rows[] = {
        {"見積の番号", "00000042"},
        {"見積の宛名", "株式会社青葉管理 御中"},
        {"見積の納入期日", "令和7年7月末日"},
        {"見積の納入場所", "青葉荘201号室"},
        {"見積の有効期限", "発行後30日"},
        {"見積の取引条件", "工事完了後現金払い"},
        {"見積の担当者", "営業　次郎"},
        {"見積の税込額", "49,500"}, // as typed in the dialog
        {"見積の金額", "45,000"},   // the sum of the lines
        {"見積の備考", "---"},
    };
    for (const NameValue& row : rows) {
        int nKind = -1;
        EXPECT_EQ(CString(row.value), Value(row.name, &nKind)) << row.name;
        EXPECT_EQ(1, nKind) << row.name;
    }
}

// A company, bank branch or centre gets 御中 and a person gets 様. The company mark counts at the
// front or the end, in half-width or full-width brackets, and an empty name still gets the blank
// and 様.
TEST_F(ComplaintValuesTest, AddresseeEndsAsABodyOrAPerson) {
    const NameValue rows[] = {
        {"株式会社山田", "株式会社山田 御中"},
        {"山田太郎", "山田太郎 様"},
        {"", " 様"},
        {"青葉銀行仙台支店", "青葉銀行仙台支店 御中"},
        {"山田工業(株)", "山田工業(株) 御中"},
        {"山田工業（有）", "山田工業（有） 御中"},
        {"青葉興産", "青葉興産 御中"},
        {"市民センター", "市民センター 御中"},
    };
    for (const NameValue& row : rows) {
        CDemand demand;
        // The addressee does not depend on the lines, so none are added; the last argument
        // replaces the fixture's usual name.
        SetEstimate(demand, 0, row.name);
        CDocRecordScope record(&Agency(), docRecordEstimate, &demand);
        EXPECT_EQ(CString(row.value), Value("見積の宛名")) << row.name;
    }
}

// The row count is one caption, the lines padded to at least five, and one subtotal: 2 lines give
// 1 + 5 + 1 = 7, 7 lines give 1 + 7 + 1 = 9, and no lines again give 7.
TEST_F(ComplaintValuesTest, EstimateTableHasFiveLineRowsAtLeastAndASubtotal) {
    const struct {
        int lines, rows;
        const char* subtotal;
    } cases[] = {{2, 7, "45,000"}, {7, 9, "64,000"}, {0, 7, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        CDemand demand;
        SetEstimate(demand, c.lines);
        CDocRecordScope record(&Agency(), docRecordEstimate, &demand);
        // Both names must draw a table. The cell checks after the loop see the one drawn by the
        // second name.
        for (const char* pszName : {"見積の明細", "見積の支払明細"}) {
            int nKind = -1;
            const CString strTable = Value(pszName, &nKind);
            EXPECT_EQ(0, nKind) << pszName;
            EXPECT_NE(-1, strTable.Find("\\trowd")) << pszName;
        }
        ASSERT_EQ(c.rows, Rows());
        const int nLast = c.rows - 1;
        EXPECT_EQ(CString("品名・仕様"), Cell(0, 0));
        EXPECT_EQ(CString("摘　　　　要"), Cell(5, 0));
        EXPECT_EQ(3, CellAt(1, 0).m_nAlign) << "captions but the first are centred";
        // Row 2 is the second estimate line, so it is there to check only with two lines or more.
        // Its amount is 3 × 5,000 = 15,000.
        if (c.lines >= 2) {
            EXPECT_EQ(CString("天井補修"), Cell(0, 2));
            EXPECT_EQ(CString("3"), Cell(1, 2));
            EXPECT_EQ(CString("㎡"), Cell(2, 2));
            EXPECT_EQ(CString("5,000"), Cell(3, 2));
            EXPECT_EQ(CString("15,000"), Cell(4, 2));
            EXPECT_EQ(CString("浴室"), Cell(5, 2));
            // Alignment 1 is right and 3 is centred, so amounts line up at the right edge.
            EXPECT_EQ(1, CellAt(4, 2).m_nAlign);
        }
        // With 2 lines the fillers are rows 3 to 5. With 7 lines the loop would start at row 8,
        // which is already the subtotal, so it does not run.
        for (int r = c.lines + 1; r < nLast; ++r)
            for (int col = 0; col < 6; ++col)
                EXPECT_EQ(CString(), Cell(col, r)) << "filler row " << r;
        EXPECT_EQ(CString("小合計"), Cell(0, nLast));
        EXPECT_EQ(CString(c.subtotal), Cell(4, nLast));
        // Thick lines frame the caption and the subtotal; no outer edge, thin lines between.
        EXPECT_EQ(kThick, CellAt(2, 0).m_nTop);
        // Neighbouring cells each carry their own code for the edge they share, so the caption's
        // bottom and the top of row 1 are checked separately and must agree.
        EXPECT_EQ(kThick, CellAt(2, 0).m_nBottom);
        EXPECT_EQ(kThick, CellAt(2, 1).m_nTop);
        EXPECT_EQ(kThin, CellAt(2, 1).m_nBottom);
        EXPECT_EQ(kThick, CellAt(2, nLast).m_nTop);
        EXPECT_EQ(kThick, CellAt(2, nLast).m_nBottom);
        for (int r = 0; r < c.rows; ++r) {
            EXPECT_EQ(0, CellAt(0, r).m_nLeft);
            EXPECT_EQ(0, CellAt(5, r).m_nRight);
            EXPECT_EQ(kThin, CellAt(3, r).m_nLeft);
        }
    }
}

// --- 業者 -------------------------------------------------------------------------------

class VendorValuesTest : public ComplaintValuesTest {
protected:
    // Passes the vendor member directly, so neither the vendor name on the generator nor the
    // vendor list in the settings folder plays a part.
    CString VendorValue(const char* pszName, int* pKind = nullptr) {
        CString strValue;
        const int nKind = Agency().m_values.GetVendorValue(Doc(), pszName, strValue, &vendor);
        if (pKind)
            *pKind = nKind;
        return strValue;
    }
    // Members are built before SetUp runs, so the month's payments are already there when the
    // vendor is filled. Each test gets both afresh.
    void SetUp() override { SetVendor(vendor); }
    COutSource vendor;
    VendorMonth month;
};

TEST_F(VendorValuesTest, NamesReadTheVendorAndItsOpenPayments) {
    // The 3,600 adds up the 当社 column alone, not the 36,000 of the 御社 column. The last name has no
    // value but still counts as text, so its kind is 1.
    const NameValue rows[] = {
        {"業者の名称", "山田設備"},
        {"業者の郵便番号", "980-0811"},
        {"業者の住所", "仙台市青葉区一番町4-5-6"},
        {"業者の電話番号", "022-222-3333"},
        {"業者のファックス番号", "022-222-3334"},
        {"業者の担当者", "山田　健"},
        {"業者の携帯電話", "080-5555-6666"},
        {"業者の口座の銀行名", "七十七銀行"},
        {"業者の口座の支店名", "本店"},
        {"業者の口座の種別", "普通"},
        {"業者の口座の番号", "1122334"},
        {"業者の口座の名義", "ヤマダセツビ"},
        // 3,000 + 500 + 100: the paid one and ㈱山田設備's are not this statement's.
        {"業者の領収額", "3,600"},
        {"業者の備考", ""},
    };
    for (const NameValue& row : rows) {
        int nKind = -1;
        EXPECT_EQ(CString(row.value), VendorValue(row.name, &nKind)) << row.name;
        EXPECT_EQ(1, nKind) << row.name;
    }
}

TEST_F(VendorValuesTest, StatementListsOpenPaymentsAndNumbersTwentyRows) {
    int nKind = -1;
    EXPECT_NE(-1, VendorValue("業者の支払明細", &nKind).Find("\\trowd"));
    EXPECT_EQ(0, nKind);
    ASSERT_EQ(22, Rows());
    // A payment lacking a building or owner keeps its row with those cells blank. The rows do not
    // follow month and day: 12月20日 stands before 6月6日. Row 4 is the first filler and carries only
    // its number.
    const char* const expected[][8] = {
        {"№", "請求年月日", "物　件　名", "部屋番号", "家　主　名", "御社", "当社", "合計額"},
        {"1", "6月3日", "青葉荘", "201", "大家　一郎", "30,000", "3,000", "33,000"},
        {"2", "12月20日", "若葉ハイツ", "共用部", "大家　二郎", "5,000", "500", "5,500"},
        {"3", "6月6日", "", "101", "", "1,000", "100", "1,100"},
        {"4", "", "", "", "", "", "", ""},
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(CString(expected[r][c]), Cell(c, r)) << r << "," << c;
    // The numbering runs through the fillers up to 20, which puts the totals in row 21.
    EXPECT_EQ(CString("20"), Cell(0, 20));
    EXPECT_EQ(CString("合　　計"), Cell(2, 21));
    EXPECT_EQ(CString("36,000"), Cell(5, 21));
    EXPECT_EQ(CString("3,600"), Cell(6, 21));
    // The last column adds up downwards as well as across: 33,000 + 5,500 + 1,100 equals 36,000 +
    // 3,600.
    EXPECT_EQ(CString("39,600"), Cell(7, 21));
    EXPECT_EQ(CString(), Cell(0, 21));
    // A thick frame and a thick-framed totals row; thin under the caption.
    EXPECT_EQ(kThick, CellAt(0, 0).m_nTop);
    EXPECT_EQ(kThin, CellAt(0, 0).m_nBottom);
    EXPECT_EQ(kThick, CellAt(0, 5).m_nLeft);
    EXPECT_EQ(kThin, CellAt(0, 5).m_nRight);
    EXPECT_EQ(kThick, CellAt(7, 5).m_nRight);
    EXPECT_EQ(kThick, CellAt(4, 21).m_nTop);
    EXPECT_EQ(kThick, CellAt(4, 21).m_nBottom);
    // The last numbered row has the thick line on its lower edge too, matching the top of the
    // totals row.
    EXPECT_EQ(kThick, CellAt(4, 20).m_nBottom);
}

TEST_F(VendorValuesTest, ManyPaymentsNeedNoFillerAndAnUnknownVendorHasNone) {
    // Above twenty payments the table grows instead of being cut: 25 payments with the captions
    // and totals make 27 rows.
    month.AddPayments(22); // 25 open in all
    VendorValue("業者の支払明細");
    ASSERT_EQ(27, Rows());
    EXPECT_EQ(CString("25"), Cell(0, 25));
    EXPECT_EQ(CString("若葉ハイツ"), Cell(2, 25));
    EXPECT_EQ(CString("合　　計"), Cell(2, 26));

    // Payments are matched by vendor name, so renaming the vendor leaves it with none although the
    // month still holds all of them.
    vendor.m_strName = "鈴木工務店";
    EXPECT_EQ(CString("0"), VendorValue("業者の領収額"));
    VendorValue("業者の支払明細");
    // The table is drawn anew for each lookup: it falls back from 27 rows to the minimum of 22,
    // with twenty numbered but empty rows.
    ASSERT_EQ(22, Rows());
    EXPECT_EQ(CString("1"), Cell(0, 1));
    EXPECT_EQ(CString(), Cell(2, 1));
    EXPECT_EQ(CString("0"), Cell(5, 21));
}

// --- 振込 -------------------------------------------------------------------------------

TEST_F(ComplaintValuesTest, TransferNamesReadTheHeaderAndTheBankMaster) {
    TransferList transfers;
    CDocRecordScope record(&Agency(), docRecordTransferList, &transfers.m_file);
    // The two spellings of the consignor code name give the same value, and a name the category
    // does not know gives empty text of kind 1.
    const NameValue rows[] = {
        {"振込の指定日", "令和7年6月25日"},
        {"振込の口座の銀行コード", "0125"},
        {"振込の口座の銀行名", "七十七銀行"},
        {"振込の口座の銀行読み", "ｼﾁｼﾞﾕｳｼﾁ"},
        {"振込の口座の支店コード", "101"},
        {"振込の口座の支店名", "本店"},
        {"振込の口座の支店読み", "ﾎﾝﾃﾝ"},
        {"振込の口座の種別", "普通"},
        {"振込の口座の番号", "7777777"},
        {"振込の口座の名義", "ｱｵﾊﾞﾌﾄﾞｳｻﾝ(ｶ"},
        {"振込の口座の委託者コード", "0012345678"},
        {"振込の口座の委託コード", "0012345678"},
        {"振込の手数料", ""},
    };
    for (const NameValue& row : rows) {
        int nKind = -1;
        EXPECT_EQ(CString(row.value), Value(row.name, &nKind)) << row.name;
        EXPECT_EQ(1, nKind) << row.name;
    }
    // Changed while the scope is already open, so this also shows that the header is read at each
    // lookup and not copied at handover.
    transfers.m_file.m_header.m_nAccountType = 2;
    EXPECT_EQ(CString("当座"), Value("振込の口座の種別"));
}

TEST_F(ComplaintValuesTest, TransferListShowsEveryTransferWithOwnersAndBanks) {
    TransferList transfers;
    CDocRecordScope record(&Agency(), docRecordTransferList, &transfers.m_file);
    int nKind = -1;
    EXPECT_NE(-1, Value("振込のデータ一覧", &nKind).Find("\\trowd"));
    EXPECT_EQ(0, nKind);
    // One caption row, four transfers and the totals.
    ASSERT_EQ(6, Rows());
    // What cannot be found stays blank and the transfer is still listed: the third has no owner or
    // branch name, the fourth has its owner number but no owner, bank or branch name. Both count
    // in the totals, giving 4 and 120,000 + 80,500 + 1,000 + 2 = 201,502.
    const char* const expected[][8] = {
        {"オーナー", "", "銀　行", "支　店", "種別", "口座番号", "口座名義人", "振込金額"},
        {"12", "大家　一郎", "七十七銀行", "本店", "普通", "1234567", "ｵｵﾔ ｲﾁﾛｳ", "120,000"},
        {"7", "大家　二郎", "仙台銀行", "北支店", "当座", "7654321", "ｵｵﾔ ｼﾞﾛｳ", "80,500"},
        {"", "", "七十七銀行", "", "普通", "5555555", "ﾀﾞﾚｶ", "1,000"},
        {"55", "", "", "", "普通", "4444444", "ﾐﾄｳﾛｸ", "2"},
        {"", "", "", "** 合計件数 **", "", "4", "** 合計金額 **", "201,502"},
    };
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(CString(expected[r][c]), Cell(c, r)) << r << "," << c;
    // The same column is right-aligned for account numbers, while the totals row centres its
    // caption.
    EXPECT_EQ(1, CellAt(5, 1).m_nAlign);
    EXPECT_EQ(3, CellAt(6, 5).m_nAlign);
    // Thick round the caption and the transfers, dotted between them, none under the
    // totals, none upright.
    const BYTE above[] = {kThick, kThick, kDotted, kDotted, kDotted, kThick};
    // Each entry of the array is the top edge of the row with that index, so the dotted lines
    // start at row 2, between the first two transfers.
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(above[r], CellAt(2, r).m_nTop) << r;
        EXPECT_EQ(0, CellAt(2, r).m_nLeft) << r;
        EXPECT_EQ(0, CellAt(7, r).m_nRight) << r;
    }
    EXPECT_EQ(0, CellAt(2, 5).m_nBottom);
}

TEST_F(ComplaintValuesTest, TransferListOfOneOrNoTransfer) {
    {
        // A single transfer is both first and last, so it has thick lines above and below and no
        // dotted one. The block closes this scope before the empty list is handed over.
        TransferList one(1);
        CDocRecordScope record(&Agency(), docRecordTransferList, &one.m_file);
        Value("振込のデータ一覧");
        ASSERT_EQ(3, Rows());
        EXPECT_EQ(kThick, CellAt(0, 1).m_nTop);
        EXPECT_EQ(kThick, CellAt(0, 1).m_nBottom);
    }
    TransferList none(0);
    CDocRecordScope record(&Agency(), docRecordTransferList, &none.m_file);
    Value("振込のデータ一覧");
    // Without transfers the totals follow the captions directly in row 1, and count and sum show 0
    // rather than blanks.
    ASSERT_EQ(2, Rows());
    EXPECT_EQ(CString("** 合計件数 **"), Cell(3, 1));
    EXPECT_EQ(CString("0"), Cell(5, 1));
    EXPECT_EQ(CString("0"), Cell(7, 1));
}

} // namespace
