// The 振替 names from a bank debit file, a postal one, and without either.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "bank/BankInfo.h"
#include "bank/FbFile.h"
#include "bank/FbYubinFile.h"
#include "documents/ReplaceDoc.h"
#include "model/Money.h"
#include "tests/placeholders/ArrearsFixture.h"
#include "tests/support/agency/PlaceholdersAgency.h"

namespace {

using namespace ArrearsFixture;

// Checks the text that the 振替 names give when the current record is a bank debit file, a postal
// one, nothing, or a record of another kind. Each test fills a file object on its stack, makes it
// current through a CDocRecordScope and asks the replace document for names through Value. Plain
// names return 1 with their text in strValue. With a debit file current, 明細表 returns 0 and its
// cells are read back from the document's shared m_tableItem. SetUp must load the options, the
// bank master and the bills before a file is filled.
TestSupport::CPlaceholdersAgency& Agency() {
    return static_cast<TestSupport::CPlaceholdersAgency&>(TestSupport::Agency());
}

int Value(const char* pszName, CString& strValue) {
    // Starting from "old" means that an expected empty text proves the call cleared the value and
    // did not merely leave it alone.
    strValue = "old";
    return Agency().m_replaceDoc.GetPlaceholderValue(pszName, strValue, nullptr, nullptr);
}

// Two tenancies with June bills, debited on 27 June 2025.
class TransferValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
        // The S lines name no bank, so they must follow the M line they belong to.
        Agency().m_bankInfo.ParseLine("M,青葉銀行,ｱｵﾊﾞ,0123");
        Agency().m_bankInfo.ParseLine("S,本店,ﾎﾝﾃﾝ,001");
        Agency().m_bankInfo.ParseLine("S,駅前,ｴｷﾏｴ,002");
        m_a.m_strMgmtNo = "A-101";
        m_a.m_res.m_strBuildingName = "青葉荘";
        m_b.m_strMgmtNo = "A-102";
        m_b.m_res.m_strBuildingName = "緑荘";
        // 家賃（6月分） 50,000, common 3,300, parking 5,500, water 4,400, sanitation 1,000,
        // debit fee 110, 延滞金 500 and 2,000 carried: 66,810 debited.
        m_billA.reset(Bill(2025, 6, "B61", 0,
                           {Line("家賃（6月分）", 50000), Line("共益費", 3000, 300),
                            Line("駐車場", 5000, 500), Line("水道料", 4000, 400),
                            Line("衛生費", 1000), Line("自振手数料", 100, 10), Line("延滞金", 500),
                            Line("滞納分", 2000, 0, CBill::kindArrears)}));
        // This line's 20,000 is expected in the 家賃 column although its name is not plain 家賃, and
        // it equals the debited amount, so nothing is left for その他.
        m_billB.reset(Bill(2025, 6, "B62", 0, {Line("日割り家賃", 20000)}));
    }
    // The files live on the tests' stacks, so the shared agency must not keep a pointer to one
    // after the test.
    void TearDown() override { Agency().m_pDocRecord = nullptr; }

    void FillBank(CFbFile& f) {
        f.m_header.m_strRequesterCode = "1234567890";
        f.m_header.m_strRequesterName = "ｱｵﾊﾞﾌﾄﾞｳｻﾝ";
        f.m_header.m_date = CDate(2025, 6, 27);
        f.m_header.m_strBankCode = "0123";
        f.m_header.m_strBankName = "ｱｵﾊﾞｷﾞﾝｺｳ";
        // The header's branch 002 differs from the records' 001, so a value read from the wrong
        // place shows up as a mismatch.
        f.m_header.m_strBranchCode = "002";
        f.m_header.m_strBranchName = "ｴｷﾏｴ";
        f.m_header.m_nAccountType = 1;
        f.m_header.m_strAccountNumber = "7654321";
        // The trailer is set by hand and has to agree with the records below: 66,810 + 20,000 +
        // 10,000 = 96,810 over three records.
        f.m_trailer.m_nCount = 3;
        f.m_trailer.m_nTotal = 96810;
        AddBank(f, "ﾔﾏﾀﾞ ﾀﾛｳ", 1, 66810, m_billA.get(), &m_a);
        AddBank(f, "ｽｽﾞｷ ﾊﾅｺ", 2, 20000, m_billB.get(), &m_b);
        AddBank(f, "ｻﾄｳ", 1, 10000, nullptr, &m_a);
    }
    void AddBank(CFbFile& f, const char* name, BYTE type, int amount, CBillMonth* pBill,
                 CCust* pCust) {
        CFbDataRecord* p = new CFbDataRecord;
        p->m_strBankCode = "0123";
        p->m_strBranchCode = "001";
        p->m_strBranchName = "ﾎﾝﾃﾝ";
        p->m_nAccountType = type;
        p->m_strAccountNumber = "1111111";
        p->m_strName = name;
        p->m_nAmount = amount;
        p->m_facts = Facts(pBill, *pCust);
        f.m_arrRecords.Add(p);
    }
    // What the run copies of a record's tenancy and bill (a tenancy without its bill: the
    // list shows its names and no parts).
    static CDebitFacts Facts(const CBillMonth* pBill, const CCust& cust) {
        CDebitFacts facts;
        if (pBill) {
            facts.Take(1, cust, *pBill, FALSE);
        } else {
            // Without a bill Take is not called and only the two names are set, so the list has no
            // parts to split the amount into.
            facts.strMgmtNo = cust.m_strMgmtNo;
            facts.strBuildingName = cust.m_res.m_strBuildingName;
        }
        return facts;
    }
    void FillPostal(CFbYubinFile& f, int nRecords) {
        f.m_header.m_strRequesterCode = "00012345";
        f.m_header.m_strRequesterName = "ｱｵﾊﾞﾌﾄﾞｳｻﾝ";
        f.m_header.m_dateDebit = CDate(2025, 6, 27);
        f.m_header.m_strBankCode = "9900";
        f.m_header.m_strBankName = "ﾕｳﾁﾖ";
        f.m_header.m_strSymbol = "12345";
        f.m_header.m_strNumber = "7777777";
        f.m_trailer.m_nCount = nRecords;
        // The LL suffix makes the product 64 bits wide before it is stored.
        f.m_trailer.m_nTotal = 1000LL * nRecords;
        for (int i = 0; i < nRecords; ++i) {
            CFbYubinDataRecord* p = new CFbYubinDataRecord;
            p->m_strSymbol = "14010";
            p->m_strNumber.Format("%08d", i + 1);
            p->m_strName = "ﾕｳﾋﾞﾝ";
            p->m_nAmount = 1000;
            p->m_facts = Facts(m_billB.get(), m_b);
            f.m_arrRecords.Add(p);
        }
    }

    CCust m_a, m_b;
    // The fixture owns the bills and does not add them to the tenancies; Facts gets each one by
    // pointer.
    std::unique_ptr<CBillMonth> m_billA, m_billB;
};

TEST_F(TransferValuesTest, EveryNameForBankAndPostalFiles) {
    CFbFile bank;
    FillBank(bank);
    CFbYubinFile postal;
    // With no records the trailer holds zeros: 件数 is then expected empty, but 合計 is "0".
    FillPostal(postal, 0);
    // The bank header holds only kana names and codes, so 青葉銀行 and 駅前 have to come from the master
    // lines of SetUp, looked up by 0123 and 002. No line there has 9900, hence the empty postal
    // 銀行名. An unknown name still returns 1, with empty text.
    const struct {
        const char* name;
        const char* bank;
        const char* postal;
    } cases[] = {
        {"振替のギンコウメイ", "ｱｵﾊﾞｷﾞﾝｺｳ", "ﾕｳﾁﾖ"},
        {"振替の銀行名", "青葉銀行", ""},
        {"振替の銀行コード", "0123", "9900"},
        {"振替の支店名", "駅前", ""},
        {"振替のシテンメイ", "ｴｷﾏｴ", ""},
        {"振替の支店コード", "002", ""},
        {"振替の引落日", "2025年6月27日", "2025年6月27日"},
        {"振替の種別", "普通", ""},
        {"振替の番号", "7654321", "7777777"},
        {"振替の名義", "ｱｵﾊﾞﾌﾄﾞｳｻﾝ", "ｱｵﾊﾞﾌﾄﾞｳｻﾝ"},
        {"振替の委託コード", "1234567890", "00012345"},
        {"振替の件数", "3", ""},
        {"振替の合計", "96,810", "0"},
        {"振替の未知", "", ""},
    };
    for (int nKind = 0; nKind < 2; ++nKind) {
        // Casting to void* gives both arms one type but loses the file's class, so the kind must
        // match the object passed.
        CDocRecordScope scope(&Agency(), nKind ? docRecordPostalDebitFile : docRecordDebitFile,
                              nKind ? static_cast<void*>(&postal) : static_cast<void*>(&bank));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (nKind ? " postal" : " bank"));
            CString strValue;
            EXPECT_EQ(1, Value(c.name, strValue));
            EXPECT_EQ(CString(nKind ? c.postal : c.bank), strValue);
        }
    }
    // The scope gets the file by pointer, so a change made in place is seen by the next lookup:
    // type 1 gave 普通, type 2 gives 当座.
    bank.m_header.m_nAccountType = 2;
    CDocRecordScope scope(&Agency(), docRecordDebitFile, &bank);
    CString strValue;
    Value("振替の種別", strValue);
    EXPECT_EQ(CString("当座"), strValue);
}

TEST_F(TransferValuesTest, NoRecordOrAnotherKindGivesEmptyText) {
    CFbFile bank;
    FillBank(bank);
    for (BYTE nKind : {BYTE(docRecordNone), BYTE(docRecordComplaint)}) {
        // The complaint kind comes with a filled bank file, so empty text there shows that the
        // kind decides and not just a null pointer. Even 明細表 returns 1 here, not 0.
        CDocRecordScope scope(&Agency(), nKind, nKind ? &bank : nullptr);
        for (const char* name : {"振替の名義", "振替の合計", "振替の明細表", "振替の未知"}) {
            SCOPED_TRACE(name);
            CString strValue;
            EXPECT_EQ(1, Value(name, strValue));
            EXPECT_EQ(CString(""), strValue);
        }
    }
}

TEST_F(TransferValuesTest, BankDebitListRowByRow) {
    CFbFile bank;
    FillBank(bank);
    CDocRecordScope scope(&Agency(), docRecordDebitFile, &bank);
    CString strValue;
    EXPECT_EQ(0, Value("振替の明細表", strValue));
    EXPECT_NE(-1, strValue.Find("\\trowd"));
    EXPECT_EQ(-1, strValue.Find("\\page")) << "one page";
    CTableItem& t = Agency().m_replaceDoc.m_tableItem;
    ASSERT_EQ(17, t.m_nRows);
    ASSERT_EQ(15, t.m_nCols);
    auto row = [&](int r) {
        std::vector<CString> v;
        // GetCell takes the column first, then the row.
        for (int c = 0; c < 15; ++c)
            v.push_back(t.GetCell(c, r)->m_strText);
        return v;
    };
    // The totals add up by column: その他 is 2,500 + 0 + 10,000 = 12,500, and the seven parts
    // together give 96,810 again. The last column shows the 2,000 of the carried line, which is
    // already inside その他, and has no total.
    const std::vector<std::vector<CString>> expected = {
        {"コード", "口座名義人", "銀行ｺｰﾄﾞ", "支店名", "種", "口座番号", "依頼金額", "家賃",
         "共益費", "駐車料", "水道料", "衛生費", "自振", "その他", "(延滞金)"},
        // Other: 66,810 less the six families (64,310) = 2,500 (延滞金 and the carried).
        {"A-101", "ﾔﾏﾀﾞ ﾀﾛｳ\r\n青葉荘", "0123001", "ﾎﾝﾃﾝ", "(普)", "1111111", "66,810", "50,000",
         "3,300", "5,500", "4,400", "1,000", "110", "2,500", "2,000"},
        {"A-102", "ｽｽﾞｷ ﾊﾅｺ\r\n緑荘", "0123001", "ﾎﾝﾃﾝ", "(当)", "1111111", "20,000", "20,000", "0",
         "0", "0", "0", "0", "0", "0"},
        // No linked bill: the whole amount under その他.
        {"A-101", "ｻﾄｳ\r\n青葉荘", "0123001", "ﾎﾝﾃﾝ", "(普)", "1111111", "10,000", "0", "0", "0",
         "0", "0", "0", "10,000", "0"},
        {"", "", "", "合計件数", "3", "合計金額", "96,810", "70,000", "3,300", "5,500", "4,400",
         "1,000", "110", "12,500", ""},
        {"", "\r\n", "", "", "", "", "", "", "", "", "", "", "", "", ""},
    };
    // Only the first six of the 17 rows are compared: heading, three records, totals and one blank
    // row.
    for (size_t r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(expected[r], row(static_cast<int>(r)));
    }
    // Rules: single above the first data row, dotted between rows, none on blank rows.
    EXPECT_EQ(1, t.GetCell(3, 1)->m_nTop);
    EXPECT_EQ(5, t.GetCell(3, 2)->m_nTop);
    EXPECT_EQ(5, t.GetCell(3, 4)->m_nBottom);
    EXPECT_EQ(0, t.GetCell(3, 6)->m_nTop);
    EXPECT_EQ(0, t.GetCell(3, 6)->m_nLeft);
    EXPECT_EQ(-240, t.GetCell(1, 1)->m_nLineSpacing);
    EXPECT_EQ(20, t.GetCell(7, 1)->m_nSize);
}

TEST_F(TransferValuesTest, PostalListPagesAndTotals) {
    // A page has 16 rows under its heading. With 16 records they are all taken, so the totals land
    // in row 1 of a fresh table, and no \page is expected. With 17, one break comes first, the
    // last record is in row 1 and the totals are in row 2.
    const struct {
        int records;
        int breaks;
        int totalsRow; // on the last page
        const char* symbol;
    } cases[] = {{0, 0, 1, ""}, {16, 0, 1, "14010"}, {17, 1, 2, "14010"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        CFbYubinFile postal;
        FillPostal(postal, c.records);
        CDocRecordScope scope(&Agency(), docRecordPostalDebitFile, &postal);
        CString strValue;
        EXPECT_EQ(0, Value("振替の明細表", strValue));
        int nBreaks = 0;
        // The trailing space keeps longer control words that begin with \page out of the count.
        for (int at = strValue.Find("\\page "); at >= 0; at = strValue.Find("\\page ", at + 1))
            ++nBreaks;
        EXPECT_EQ(c.breaks, nBreaks);
        CTableItem& t = Agency().m_replaceDoc.m_tableItem;
        EXPECT_EQ(CString("合計件数"), t.GetCell(3, c.totalsRow)->m_strText);
        EXPECT_EQ(CString(c.records ? FormatMoney(1000LL * c.records) : "0"),
                  t.GetCell(6, c.totalsRow)->m_strText);
        EXPECT_EQ(CString(c.records ? std::to_string(c.records).c_str() : ""),
                  t.GetCell(4, c.totalsRow)->m_strText);
        // Only the 17-record case gets here; in the others the row above the totals is the
        // heading.
        if (c.totalsRow > 1) {
            EXPECT_EQ(CString(""), t.GetCell(3, c.totalsRow - 1)->m_strText) << "no branch";
            EXPECT_EQ(CString(""), t.GetCell(4, c.totalsRow - 1)->m_strText) << "no type";
            EXPECT_EQ(CString(c.symbol), t.GetCell(2, c.totalsRow - 1)->m_strText);
        }
    }
}

} // namespace
