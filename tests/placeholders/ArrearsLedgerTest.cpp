// The arrears and over-payment ledgers over the store, cell by cell for a small fixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/LedgerTable.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/store_ids.h"
#include "tests/placeholders/ArrearsFixture.h"
#include "tests/support/agency/PlaceholdersAgency.h"

namespace {

using namespace ArrearsFixture;

// Builds the arrears and over-payment tables from tenancies on disk and checks their cells, the
// bills saved on the way and the note about files in use. A test loads a LedgerStore, Make runs
// GetLedgerTable for one kind, and Cell, Row and Align then read the table left in the agency's
// replace document. The fixture does not own that document, so its table and output kind stay as
// they are until the next call. Constructing a LedgerStore sets the clock to 10 June 2025 again,
// so a test that moves the date does not disturb the next.
class ArrearsLedgerTest : public ::testing::Test {
protected:
    // The cast is unchecked: the agency of the test program must be a CPlaceholdersAgency.
    static CReplaceDoc& Doc() {
        return static_cast<TestSupport::CPlaceholdersAgency&>(TestSupport::Agency()).m_replaceDoc;
    }
    // The value starts as "old", so a call that writes nothing shows in the returned text. The
    // cells themselves are read from the document's table, not from this string.
    CString Make(const char* pszKind, int nOutputKind = CReplaceDoc::kRtf) {
        Doc().m_nOutputKind = nOutputKind;
        CString strValue = "old";
        GetLedgerTable(Doc(), strValue, pszKind);
        return strValue;
    }
    CString Cell(int nCol, int nRow) {
        CCellItem* p = Doc().m_tableItem.GetCell(nCol, nRow);
        return p ? p->m_strText : CString("<none>");
    }
    std::vector<CString> Row(int nRow) {
        std::vector<CString> v;
        for (int c = 0; c < 14; ++c)
            v.push_back(Cell(c, nRow));
        return v;
    }
    // The cell must exist, so assert the row count before calling this.
    BYTE Align(int nCol, int nRow) { return Doc().m_tableItem.GetCell(nCol, nRow)->m_nAlign; }
    int Rows() const { return Doc().m_tableItem.m_nRows; }

    LedgerStore m_store;
};

// A row needs a 滞納分 line in the bills, not just money open: 伊藤 owes 40,000 and 田中 gets a fresh
// June bill, yet neither is listed here.
TEST_F(ArrearsLedgerTest, ArrearsRowsCellByCell) {
    m_store.Load();
    const CString strRtf = Make("滞納分");
    ASSERT_EQ(5, Rows()) << "captions, 佐藤, 鈴木, 加藤, totals";
    EXPECT_EQ(14, Doc().m_tableItem.m_nCols);
    EXPECT_NE(-1, strRtf.Find("\\trowd"));

    const std::vector<CString> captions = {
        "ｺｰﾄﾞ",   "建物名称", "部屋No入居者名", "",       "家　賃", "共益費", "駐車料",
        "水道料", "衛生費",   "その他",         "合　計", "入金額", "入金日", "現在延滞額"};
    EXPECT_EQ(captions, Row(0));

    // Amount cells have four lines that match the labels in column 3: total, blank, carried over
    // (繰越), current month (当月). The date shown is that of the 30,000 received on 3 June, although
    // the 35,000 also includes the 5,000 of 8 June.
    const std::vector<CString> sato = {
        "A-101",
        "青葉荘\r\n自　：011-111-1111\r\n勤　：011-222-2222\r\n保１：011-333-3333\r\n"
        "保２：011-444-4444",
        "101   佐藤一郎\r\n携帯電　090-1111-1111\r\n勤務先　青葉商事\r\n保証人　佐藤父\r\n"
        "保証２　佐藤母",
        "\r\n\r\n繰越\r\n当月",
        "50,000\r\n\r\n\r\n50,000",
        "3,000\r\n\r\n\r\n3,000",
        "5,000\r\n\r\n\r\n5,000",
        "0\r\n\r\n\r\n0",
        "0\r\n\r\n\r\n0",
        "800\r\n\r\n\r\n800",
        "78,800\r\n\r\n20,000\r\n58,800",
        "35,000",
        "06/03",
        "43,800"};
    EXPECT_EQ(sato, Row(1));

    // Both June bills merge into one row: 40,000 + 3,000 + 300 + 10,000 = 53,300. The 10,000 has
    // the monthly kind, so it reaches the carried line by its name 滞納分. With nothing paid, the
    // amount column names the guarantee company, and the last column adds the bank and debit day
    // under the open sum.
    const std::vector<CString> suzuki = {"A-102",
                                         "青葉荘\r\n自　：\r\n勤　：\r\n保１：\r\n保２：",
                                         "102   鈴木花子\r\n携帯電　\r\n勤務先　\r\n保証人　\r\n"
                                         "保証２　",
                                         "\r\n\r\n繰越\r\n当月",
                                         "40,000\r\n\r\n\r\n40,000",
                                         "0\r\n\r\n\r\n0",
                                         "0\r\n\r\n\r\n0",
                                         "3,000\r\n\r\n\r\n3,000",
                                         "0\r\n\r\n\r\n0",
                                         "300\r\n\r\n\r\n300",
                                         "53,300\r\n\r\n10,000\r\n43,300",
                                         "\r\n\r\n\r\n全国保証",
                                         "",
                                         "53,300\r\n\r\n(青葉銀行:本店)\r\n支日(27日)"};
    EXPECT_EQ(suzuki, Row(2));

    // 加藤: rent 60,000 with 60,000 carried, nothing paid, no direct debit.
    EXPECT_EQ(CString("B-201"), Cell(0, 3));
    EXPECT_EQ(CString("120,000\r\n\r\n60,000\r\n60,000"), Cell(10, 3));
    EXPECT_EQ(CString("120,000\r\n\r\n"), Cell(13, 3));

    // Totals add the first line of each cell: 78,800 + 53,300 + 120,000 = 252,100 billed, less
    // 35,000 received, leaves 217,100. Column 9 is the tax of 佐藤 and 鈴木, 800 + 300.
    const std::vector<CString> totals = {"",        "",       "",      "",       "150,000",
                                         "3,000",   "5,000",  "3,000", "0",      "1,100",
                                         "252,100", "35,000", "",      "217,100"};
    EXPECT_EQ(totals, Row(4));

    // Alignments: code right, names left, labels centred, amounts right.
    EXPECT_EQ(1, Align(0, 1));
    EXPECT_EQ(0, Align(1, 1));
    EXPECT_EQ(3, Align(3, 1));
    EXPECT_EQ(1, Align(10, 1));
    EXPECT_EQ(3, Align(12, 1));
    // For 鈴木 column 11 holds a company name instead of an amount, hence left-aligned.
    EXPECT_EQ(0, Align(11, 2));
    EXPECT_EQ(1, Align(13, 2));
    EXPECT_EQ(21, Doc().m_tableItem.GetCell(5, 2)->m_nSize);
    EXPECT_EQ(2025, Doc().m_nClassifiedYear);
    EXPECT_EQ(6, Doc().m_nClassifiedMonth);
}

TEST_F(ArrearsLedgerTest, OverpaymentLedgerAndPlainDigitsInAWorkbook) {
    m_store.Load();
    Make("預り金");
    ASSERT_EQ(3, Rows());
    EXPECT_EQ(CString("A-104"), Cell(0, 1));
    EXPECT_EQ(CString("45,000\r\n\r\n\r\n45,000"), Cell(4, 1));
    EXPECT_EQ(CString("40,000\r\n\r\n-5,000\r\n45,000"), Cell(10, 1));
    EXPECT_EQ(CString("40,000\r\n\r\n"), Cell(13, 1));

    Doc().m_tableItem.SetNewBook();
    Doc().m_tableItem.Reset(CReplaceDoc::kXlsx);
    // The table is filled before a workbook would be written; only its cells are read here.
    Doc().m_nOutputKind = CReplaceDoc::kXlsx;
    CString strValue;
    Doc().m_tableItem.DiscardXlsxBook();
    // The same ledger again, now for a workbook: the digits lose their thousands separators, while
    // the line layout within a cell stays the same.
    GetLedgerTable(Doc(), strValue, "預り金");
    EXPECT_EQ(CString("45000\r\n\r\n\r\n45000"), Cell(4, 1));
    EXPECT_EQ(CString("40000\r\n\r\n-5000\r\n45000"), Cell(10, 1));
    EXPECT_EQ(CString("40000"), Cell(13, 2));
    Doc().m_nOutputKind = CReplaceDoc::kRtf;
}

TEST_F(ArrearsLedgerTest, MissingBillIsIssuedOnceAndSaved) {
    m_store.Load();
    // OnDisk reads a new copy from the file, so these checks see what was saved and not what the
    // store holds in memory.
    ASSERT_EQ(0, m_store.OnDisk(kTanaka)->m_arrBills.GetSize());
    Make("滞納分");
    Make("預り金");
    Make("滞納分");
    auto pTanaka = m_store.OnDisk(kTanaka);
    ASSERT_EQ(1, pTanaka->m_arrBills.GetSize()) << "issued once, however often the table is made";
    EXPECT_EQ(2025, pTanaka->m_arrBills[0]->m_dateMonth.m_nYear);
    EXPECT_EQ(6, pTanaka->m_arrBills[0]->m_dateMonth.m_nMonth);
    // The others already had their June bills.
    EXPECT_EQ(1, m_store.OnDisk(kSato)->m_arrBills.GetSize());
    EXPECT_EQ(2, m_store.OnDisk(kSuzuki)->m_arrBills.GetSize());
}

TEST_F(ArrearsLedgerTest, TargetMonthFollowsTheSixteenth) {
    // Up to the 15th the month's own bills count, from the 16th the next month's; the month
    // shows in the bill 田中 gets issued.
    const struct {
        int year, month, day;
        int billYear, billMonth;
    } cases[] = {{2025, 6, 15, 2025, 6}, {2025, 6, 16, 2025, 7}, {2025, 12, 16, 2026, 1}};
    m_store.Load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month * 100 + c.day);
        BillFixture::SetToday(c.year, c.month, c.day);
        Make("滞納分");
        auto pTanaka = m_store.OnDisk(kTanaka);
        ASSERT_LT(0, pTanaka->m_arrBills.GetSize());
        // The store is loaded once for all cases and issued bills pile up in 田中's file, so only
        // the last one belongs to the current case.
        const CBillMonth& last = *pTanaka->m_arrBills[pTanaka->m_arrBills.GetUpperBound()];
        EXPECT_EQ(c.billYear, last.m_dateMonth.m_nYear);
        EXPECT_EQ(c.billMonth, last.m_dateMonth.m_nMonth);
    }
}

TEST_F(ArrearsLedgerTest, TenancyHeldElsewhereAsTheBusyPromptIsAnswered) {
    AfxGetResources().Clear();
    const std::string file = __FILE__;
    CString error;
    // The busy prompt needs its real controls, so the program's resource script is parsed. Its
    // path is __FILE__ cut at the last "/tests/", with the resources folder appended.
    ASSERT_TRUE(AfxGetResources().ParseFile(
        file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc", &error))
        << error;
    const struct {
        const char* what;
        DWORD held;
        UINT button;
        std::vector<CString> codes; // column 0 of the rows between captions and totals
        const char* note;           // the row under the totals, NULL for none
    } cases[] = {
        {"given up", kKato, IDCANCEL, {"A-101", "A-102"}, "緑荘:201"},
        {"read as it stands", kKato, IDC_OPEN_READONLY, {"A-101", "A-102", "B-201"}, nullptr},
        {"tried again once the other let go", kKato, IDOK, {"A-101", "A-102", "B-201"}, nullptr},
        // A bill issued into a copy nobody writes would be a bill nobody keeps.
        {"read, but its bill is missing",
         kTanaka,
         IDC_OPEN_READONLY,
         {"A-101", "A-102", "B-201"},
         "青葉荘:103"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own data folder; otherwise the bill issued to 田中 in one case would
        // already be there in the next.
        LedgerStore store;
        // Forked before Load, so the child inherits no open record file. Declared after the store,
        // it is also destroyed first.
        OtherPc other(store.TenancyOsPath(c.held));
        ASSERT_TRUE(other.Holds());
        store.Load();
        int nAsked = 0;
        AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [&](CDialog& d) {
            ++nAsked;
            // The file must be free before the button is clicked, because the click starts the
            // second attempt. That attempt succeeds, so the prompt still comes only once.
            if (c.button == IDOK)
                other.LetGo();
            ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(c.button))->Click());
        });
        Make("滞納分");
        EXPECT_EQ(1, nAsked);
        const int nRows = static_cast<int>(c.codes.size());
        // Captions and totals make two rows, the note a third: "given up" gives 2 + 2 + 1 = 5. The
        // note therefore sits at index nRows + 2.
        ASSERT_EQ(nRows + 2 + (c.note ? 1 : 0), Rows());
        for (int i = 0; i < nRows; ++i)
            EXPECT_EQ(c.codes[static_cast<size_t>(i)], Cell(0, i + 1));
        if (c.note) {
            EXPECT_EQ(CString("※この表は不完全です。使用中で読めなかった部屋：") + c.note,
                      Cell(0, nRows + 2));
            EXPECT_EQ(1, Doc().m_tableItem.GetCell(12, nRows + 2)->m_bMerged);
        }
        // Ends the hold before the files are read back; after an earlier LetGo this does nothing.
        other.LetGo();
        // 田中 is issued a bill in every case except the one where his own file is held and could
        // only be read.
        EXPECT_EQ(c.held == kTanaka ? 0 : 1, store.OnDisk(kTanaka)->m_arrBills.GetSize());
        EXPECT_EQ(1, store.OnDisk(kKato)->m_arrBills.GetSize());
    }
    AfxGetResources().Clear();
}

// A kind that no bill line carries selects nobody. The sums then read "0" rather than blank, and
// the date column stays empty.
TEST_F(ArrearsLedgerTest, NoTenancySelectedGivesCaptionsAndZeroTotals) {
    m_store.Load();
    Make("存在しない科目");
    ASSERT_EQ(2, Rows());
    EXPECT_EQ(CString("0"), Cell(4, 1));
    EXPECT_EQ(CString("0"), Cell(13, 1));
    EXPECT_EQ(CString(""), Cell(12, 1));
}

} // namespace
