// The tenant's values over the fixture tenancies, asked through the generator as a template
// asks for them: the text, plain or markup, and whether the value starts a new person's
// block (the remembered manager and account are forgotten).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "documents/PlaceholderWord.h"
#include "documents/ReplaceDoc.h"
#include "documents/placeholders/TenantText.h"
#include "model/MaintMaster.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"
#include "platform/io/MemFile.h"
#include "tests/placeholders/TenantFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using namespace TenantFixture;

const int RTF = CReplaceDoc::kRtf;
const int DOCX = CReplaceDoc::kDocx;
const int XLSX = CReplaceDoc::kXlsx;
const int PLAIN = 1;
// Whether the value forgets the remembered manager and account.
const bool KEEPS = false;
const bool FORGETS = true;

struct Case {
    const char* name;
    Kind fixture;
    int kind;
    const char* expected;
    int result;
    bool forgets;
};

// The contract statements' money column after the amount.
#define COL "　  　　  　　　 "

const Case kCases[] = {
    // The person.
    {"賃借人", Current, RTF, "山田　太郎", PLAIN, FORGETS},
    {"賃借人の氏名", Current, RTF, "山田　太郎", PLAIN, FORGETS},
    {"賃借人の名前", Current, RTF, "山田　太郎　様", PLAIN, FORGETS},
    {"賃借人の氏名", Vacant, RTF, "　　　　　　　", PLAIN, FORGETS},
    {"賃借人", Vacant, RTF, "　　　　　　　", PLAIN, FORGETS},
    {"賃借人の名前", Vacant, RTF, "　　　　　　　　様", PLAIN, FORGETS},
    {"賃借人のよみ", Current, RTF, "やまだ　たろう", PLAIN, FORGETS},
    {"賃借人の住所", Current, RTF, "東京都青葉区1-2-3", PLAIN, FORGETS},
    {"賃借人の住所", Renewed, RTF, "大阪府緑市4-5-6", PLAIN, FORGETS},
    {"賃借人のビル名", Current, RTF, "青葉荘101", PLAIN, FORGETS},
    {"賃借人のビル名", Renewed, RTF, "緑マンション202", PLAIN, FORGETS},
    {"賃借人の郵便番号", Current, RTF, "123-4567", PLAIN, FORGETS},
    {"賃借人の郵便番号", Renewed, RTF, "987-6543", PLAIN, FORGETS},
    {"賃借人の生年月日", Current, RTF, "平成2年8月20日", PLAIN, FORGETS},
    {"賃借人の年齢", Current, RTF, "34", PLAIN, FORGETS},
    {"賃借人の年齢", Renewed, RTF, "", PLAIN, FORGETS},
    {"賃借人の勤務先", Current, RTF, "青葉商事", PLAIN, KEEPS},
    {"賃借人の職場電話", Current, RTF, "03-1111-2222", PLAIN, KEEPS},
    {"賃借人の携帯電話", Current, RTF, "090-1234-5678", PLAIN, KEEPS},
    {"賃借人の本籍地", Current, RTF, "東京都千代田区", PLAIN, FORGETS},
    {"賃借人の電話番号", Current, RTF, "03-3333-4444", PLAIN, FORGETS},
    {"賃借人の引落口座情報", Current, RTF, "青葉銀行 本店 普通 1234567 ヤマダ　タロウ", PLAIN,
     KEEPS},
    {"賃借人の引落口座情報", Renewed, RTF, "", PLAIN, KEEPS},
    {"賃借人の支払方法", Current, RTF, "口座引落", PLAIN, KEEPS},
    {"賃借人の支払方法", Renewed, RTF, "口座振込または持参", PLAIN, KEEPS},
    {"賃借人の支払日", Current, RTF, "27日", PLAIN, KEEPS},
    {"賃借人の鍵", Current, RTF, "2本", PLAIN, KEEPS},
    {"賃借人の車種", Current, RTF, "軽自動車", PLAIN, KEEPS},
    {"賃借人の車両番号", Current, RTF, "品川500あ1234", PLAIN, KEEPS},
    {"賃借人の駐車場", Current, RTF, "P-3", PLAIN, KEEPS},
    {"賃借人の契約日", Current, RTF, "令和6年3月15日", PLAIN, KEEPS},
    {"賃借人の契約日", Renewed, RTF, "令和7年6月20日", PLAIN, KEEPS},
    {"賃借人の預り金", Current, RTF, "133,000円", PLAIN, KEEPS},
    {"賃借人の預り金", Current, XLSX, "133000", PLAIN, KEEPS},
    {"賃借人の預り金", Renewed, RTF, "0円", PLAIN, KEEPS},
    {"賃借人の保険会社", Current, RTF, "青葉火災", PLAIN, KEEPS},
    {"賃借人の保険終了日", Current, RTF, "令和8年3月まで", PLAIN, KEEPS},
    {"賃借人の保険契約日", Current, RTF, "令和6年3月20日", PLAIN, KEEPS},
    {"賃借人の保険満了日", Current, RTF, "令和8年3月19日", PLAIN, KEEPS},

    // Contract dates: a current tenant, a renewal already entered, a moved-out tenant.
    {"賃借人の契約開始日", Current, RTF, "令和6年4月1日", PLAIN, KEEPS},
    {"賃借人の契約終了日", Current, RTF, "令和8年3月31日", PLAIN, KEEPS},
    {"賃借人の契約終了日", MovedOut, RTF, "令和7年3月31日", PLAIN, KEEPS},
    {"賃借人の契約終了日", MovedOutEarly, RTF, "令和6年9月15日", PLAIN, KEEPS},
    {"賃借人の契約期間", Current, RTF, "令和6年4月1日から令和8年3月31日まで（2年）", PLAIN,
     FORGETS},
    {"賃借人の契約期間", Renewed, RTF, "令和7年7月1日から令和9年6月30日まで（2年）", PLAIN,
     FORGETS},
    // Two whole years: the months, 0, are left out and "ヶ月" stays.
    {"賃借人の契約期間", MovedOut, RTF, "令和5年4月1日から令和7年3月31日まで（2年ヶ月）", PLAIN,
     FORGETS},
    {"賃借人の契約期間", MovedOutEarly, RTF, "令和5年4月1日から令和6年9月15日まで（1年6ヶ月）",
     PLAIN, FORGETS},
    {"賃借人の契約期間", Vacant, RTF, "からまで", PLAIN, FORGETS},
    {"賃借人の契約年数", Current, RTF, "2年", PLAIN, KEEPS},
    {"賃借人の契約終了一週間前", Current, RTF, "令和8年3月24日", PLAIN, KEEPS},
    {"賃借人の契約終了一週間前", YearEnd, RTF, "令和7年12月29日", PLAIN, KEEPS},
    {"賃借人の契約終了一週間前", Vacant, RTF, "", PLAIN, KEEPS},
    // From the day after the end a year before, to six months before (31 capped at 30).
    {"賃借人の通知期間", Current, RTF, "令和7年4月1日から令和7年9月30日まで", PLAIN, FORGETS},
    {"賃借人の通知期間", YearEnd, RTF, "令和7年1月6日から令和7年7月5日まで", PLAIN, FORGETS},
    {"賃借人の通知期間", Renewed, RTF, "令和8年7月1日から令和8年12月30日まで", PLAIN, FORGETS},
    {"賃借人の通知期間", Vacant, RTF, "", PLAIN, FORGETS},
    {"賃借人の新通知期間", Current, RTF, "令和9年4月1日から令和9年9月30日まで", PLAIN, FORGETS},
    {"賃借人の新通知期間", Renewed, RTF, "令和8年7月1日から令和8年12月30日まで", PLAIN, FORGETS},
    {"賃借人の新契約開始日", Current, RTF, "令和8年4月1日", PLAIN, FORGETS},
    {"賃借人の新契約開始日", Renewed, RTF, "令和7年7月1日", PLAIN, FORGETS},
    {"賃借人の新契約開始日", Vacant, RTF, "", PLAIN, FORGETS},
    {"賃借人の新契約終了日", Current, RTF, "令和10年3月31日", PLAIN, FORGETS},
    {"賃借人の新契約終了日", Renewed, RTF, "令和9年6月30日", PLAIN, FORGETS},
    {"賃借人の新契約期間", Current, RTF, "令和8年4月1日から令和10年3月31日まで（2年）", PLAIN,
     FORGETS},
    {"賃借人の新契約期間", Renewed, RTF, "令和7年7月1日から令和9年6月30日まで（2年）", PLAIN,
     FORGETS},
    // One whole period before the start, the period ending the day before it.
    {"賃借人の前契約開始日", Current, RTF, "令和4年4月1日", PLAIN, KEEPS},
    {"賃借人の前契約開始日", Renewed, RTF, "令和5年7月1日", PLAIN, KEEPS},
    {"賃借人の前契約開始日", Vacant, RTF, "", PLAIN, KEEPS},
    {"賃借人の前契約終了日", Current, RTF, "令和6年3月31日", PLAIN, KEEPS},
    {"賃借人の前契約終了日", Renewed, RTF, "令和7年6月30日", PLAIN, KEEPS},

    // Money over the contract.
    {"賃借人の期間賃料合計", Current, RTF, "0円", PLAIN, FORGETS},
    {"賃借人の期間賃料合計", Current, XLSX, "0", PLAIN, FORGETS},
    {"賃借人の期間賃料合計", MovedOut, RTF, "1,440,000円", PLAIN, FORGETS},
    {"賃借人の期間賃料合計", MovedOutEarly, RTF, "1,080,000円", PLAIN, FORGETS},
    // 74,000 × 24 months + 333,500 at move-in + 28,450 pro-rated.
    {"賃借人の一括支払金", Current, RTF, "2,137,950円", PLAIN, FORGETS},
    {"賃借人の一括支払金", Current, XLSX, "2137950", PLAIN, FORGETS},
    {"賃借人の一括支払金", Vacant, RTF, "0円", PLAIN, FORGETS},

    // First-month items: moved in on 20 March, 12 of 31 days pro-rated, April at contract.
    {"賃借人の契約時の月額の項目１の今月分の明細", Current, RTF, "3月分(日割12日分)", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の今月分の金額", Current, RTF, "  25,161〔20日～31日分〕", PLAIN,
     KEEPS},
    {"賃借人の契約時の月額の項目１の今月分の金額", Current, DOCX, "  25,161〔20日～31日分〕", PLAIN,
     KEEPS},
    {"賃借人の契約時の月額の項目１の今月分の金額", Current, XLSX, "25161", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の今月分の額", Current, RTF, "25,161", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の来月分の明細", Current, RTF, "4月分", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の来月分の金額", Current, RTF, "  65,000" COL, PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の来月分の金額", Current, XLSX, "65000", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の来月分の額", Current, RTF, "65,000", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目２の今月分の明細", Current, RTF, "3月分(日割12日分)", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目２の今月分の金額", Current, RTF, "   1,161〔20日～31日分〕", PLAIN,
     KEEPS},
    {"賃借人の契約時の月額の項目２の今月分の額", Current, RTF, "1,161", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目２の来月分の明細", Current, RTF, "4月分", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目２の来月分の金額", Current, RTF, "   3,000" COL, PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目２の来月分の額", Current, RTF, "3,000", PLAIN, KEEPS},
    // Taxed: the tax of the pro-rated 1,935 is 193.
    {"賃借人の契約時の月額の項目３の今月分の金額", Current, RTF, "   2,128〔20日～31日分〕", PLAIN,
     KEEPS},
    {"賃借人の契約時の月額の項目３の今月分の額", Current, RTF, "2,128", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目３の来月分の金額", Current, RTF, "   5,500" COL, PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目３の来月分の額", Current, RTF, "5,500", PLAIN, KEEPS},
    // Item 4 is never on the contract bill, item 5 is 0, item 6 does not exist.
    {"賃借人の契約時の月額の項目４の今月分の明細", Current, RTF, "", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目４の今月分の金額", Current, RTF, "", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目４の来月分の額", Current, RTF, "", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目５の今月分の額", Current, RTF, "", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目５の来月分の明細", Current, RTF, "", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の今月分の明細", Vacant, RTF, "", PLAIN, KEEPS},
    // Without pro-rata and without the next month at contract.
    {"賃借人の契約時の月額の項目１の今月分の明細", Renewed, RTF, "7月分", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の今月分の金額", Renewed, RTF, "  80,000" COL, PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の今月分の額", Renewed, RTF, "80,000", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の来月分の明細", Renewed, RTF, "", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の来月分の金額", Renewed, RTF, "", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の来月分の額", Renewed, RTF, "", PLAIN, KEEPS},
    // Half a year of parking from July up to October (offset 3): four months of 5,500.
    {"賃借人の契約時の月額の項目１の今月分の明細", Parking, RTF, "6月分(日割21日分)", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の今月分の金額", Parking, RTF, "   3,850〔10日～30日分〕", PLAIN,
     KEEPS},
    {"賃借人の契約時の月額の項目１の来月分の明細", Parking, RTF, "先払駐車料金", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の来月分の金額", Parking, RTF, "  22,000" COL, PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の来月分の金額", Parking, XLSX, "22000", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の来月分の額", Parking, RTF, "22,000", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目２の来月分の明細", Parking, RTF, "7月分", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目２の来月分の金額", Parking, RTF, "  50,000" COL, PLAIN, KEEPS},
    // A year up to March: July to March, nine months.
    {"賃借人の契約時の月額の項目１の来月分の明細", Prepaid, RTF, "先払い料金", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の来月分の金額", Prepaid, RTF, " 450,000" COL, PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の来月分の額", Prepaid, RTF, "", PLAIN, KEEPS},
    // Stored months no editor gives (parking 9, year 13) count as none.
    {"賃借人の契約時の月額の項目１の来月分の明細", BadMonths, RTF, "7月分", PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の来月分の金額", BadMonths, RTF, "  50,000" COL, PLAIN, KEEPS},
    {"賃借人の契約時の月額の項目１の来月分の額", BadMonths, RTF, "50,000", PLAIN, KEEPS},
    {"賃借人の契約時の月額の合計", Current, RTF, "101,950", PLAIN, KEEPS},
    {"賃借人の契約時の月額の合計", Current, XLSX, "101950", PLAIN, KEEPS},

    // Move-in items and the other items (never the first, no key money, no fee).
    {"賃借人の契約時の入居時１の科目", Current, RTF, "敷金", PLAIN, KEEPS},
    {"賃借人の契約時の入居時１の金額", Current, RTF, "130,000", PLAIN, KEEPS},
    {"賃借人の契約時の入居時３の科目", Current, RTF, "仲介手数料", PLAIN, KEEPS},
    {"賃借人の契約時の入居時３の金額", Current, RTF, "71,500", PLAIN, KEEPS},
    {"賃借人の契約時の入居時６の科目", Current, RTF, "保証会社保証料", PLAIN, KEEPS},
    {"賃借人の契約時の入居時７の科目", Current, RTF, "", PLAIN, KEEPS},
    {"賃借人の契約時の入居時９の金額", Current, RTF, "", PLAIN, KEEPS},
    {"賃借人の契約時のその他１の科目", Current, RTF, "火災保険料", PLAIN, KEEPS},
    {"賃借人の契約時のその他１の金額", Current, RTF, "15,000円", PLAIN, KEEPS},
    {"賃借人の契約時のその他１の金額", Current, XLSX, "15000", PLAIN, KEEPS},
    {"賃借人の契約時のその他２の科目", Current, RTF, "鍵交換費用", PLAIN, KEEPS},
    {"賃借人の契約時のその他２の金額", Current, RTF, "22,000円", PLAIN, KEEPS},
    {"賃借人の契約時のその他３の科目", Current, RTF, "保証会社保証料", PLAIN, KEEPS},
    {"賃借人の契約時のその他４の科目", Current, RTF, "", PLAIN, KEEPS},
    {"賃借人の契約時のその他５の金額", Current, RTF, "", PLAIN, KEEPS},

    // Contract-time totals: first month 101,950; move-in 333,500.
    {"賃借人の契約時の支払総額", Current, RTF, "435,450", PLAIN, KEEPS},
    {"賃借人の契約時の支払総額", Current, XLSX, "435450", PLAIN, KEEPS},
    {"賃借人の契約時の支払総額", Renewed, RTF, "80,000", PLAIN, KEEPS},
    {"賃借人の契約時の手付金", Current, RTF, "10,000", PLAIN, KEEPS},
    {"賃借人の契約時の値引", Current, RTF, "5,000", PLAIN, KEEPS},
    {"賃借人の契約時の残金", Current, RTF, "420,450", PLAIN, KEEPS},
    {"賃借人の契約時の家主分", Current, RTF, "296,950", PLAIN, KEEPS},
    {"賃借人の契約時の家賃敷金", Current, RTF, "231,950", PLAIN, KEEPS},
    {"賃借人の契約時の仲介業者分", Current, RTF, "138,500", PLAIN, KEEPS},
    {"賃借人の契約時の手数料他", Current, RTF, "203,500", PLAIN, KEEPS},
    {"賃借人の契約時の入居一時金", Current, RTF, "333,500", PLAIN, KEEPS},
    {"賃借人の契約時の業者分", Current, RTF, "67,000", PLAIN, KEEPS},
    {"賃借人の契約時の業者以外分", Current, RTF, "368,450", PLAIN, KEEPS},
    {"賃借人の契約時の合計保険以外", Current, RTF, "390,450", PLAIN, KEEPS},
    {"賃借人の契約時の合計保険のみ", Current, RTF, "45,000", PLAIN, KEEPS},
    {"賃借人の契約時の合計保険のみ", Renewed, RTF, "0", PLAIN, KEEPS},
    {"賃借人の契約時の小合計保険以外", Current, RTF, "93,500", PLAIN, KEEPS},

    // Arrears: two unpaid bills (carried arrears lines not counted again), receipts.
    {"賃借人の滞納額", Current, RTF, "148,000円", PLAIN, KEEPS},
    {"賃借人の滞納額", Renewed, RTF, "0円", PLAIN, KEEPS},
    {"賃借人の滞納開始日", Current, RTF, "令和7年5月1日", PLAIN, KEEPS},
    {"賃借人の滞納開始日", Renewed, RTF, "", PLAIN, KEEPS},
    {"賃借人の滞納明細", Current, RTF,
     "令和7年5月分金74,000円、令和7年6月分金74,000円、合計金148,000円", PLAIN, KEEPS},
    {"賃借人の滞納明細", Current, XLSX, "令和7年5月分金74000、令和7年6月分金74000、合計金148000",
     PLAIN, KEEPS},
    {"賃借人の滞納明細", Renewed, RTF, "合計金0円", PLAIN, KEEPS},
    {"賃借人の入金の日付", Current, RTF, "令和7年5月27日", PLAIN, KEEPS},
    {"賃借人の入金の金額", Current, RTF, "74,000", PLAIN, KEEPS},
    {"賃借人の入金の伝票番号", Current, RTF, "00000123", PLAIN, KEEPS},
    {"賃借人の入金の名称", Current, RTF, "家賃", PLAIN, KEEPS},
    {"賃借人の入金の日付", MovedOut, RTF, "", PLAIN, KEEPS},
    {"賃借人の入金の金額", MovedOut, RTF, "", PLAIN, KEEPS},
    {"賃借人の入金の伝票番号", MovedOut, RTF, "", PLAIN, KEEPS},
    {"賃借人の入金の名称", MovedOut, RTF, "", PLAIN, KEEPS},

    // The guarantee company from the vendor list: only a vendor of kind 家賃保証 counts.
    {"賃借人の保証会社の社名", Current, RTF, "青葉保証", PLAIN, KEEPS},
    {"賃借人の保証会社の郵便番号", Current, RTF, "160-0001", PLAIN, KEEPS},
    {"賃借人の保証会社の住所", Current, RTF, "東京都新宿区西新宿1-1", PLAIN, KEEPS},
    {"賃借人の保証会社の電話番号", Current, RTF, "03-5555-6666", PLAIN, KEEPS},
    {"賃借人の保証会社のファックス番号", Current, RTF, "03-5555-6667", PLAIN, KEEPS},
    {"賃借人の保証会社の社名", MovedOut, RTF, "緑保証", PLAIN, KEEPS},
    {"賃借人の保証会社の住所", MovedOut, RTF, "", PLAIN, KEEPS},
    // A tenancy naming no company is not matched to a vendor without a name.
    {"賃借人の保証会社の電話番号", Renewed, RTF, "", PLAIN, KEEPS},

    // A name of the category the provider does not know.
    {"賃借人の好きな色", Current, RTF, "", PLAIN, KEEPS},
};

#undef COL

// The vendors of the agency's list: the guarantee company of the fixtures, a cleaner with
// the moved-out tenant's company name, and a nameless guarantee company.
void WriteVendors() {
    CAgency& agency = TestSupport::Agency();
    agency.m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
    CTypedPtrArray<CObArray, COutSource*> vendors;
    auto add = [&](const char* pszName, const char* pszField, const char* pszPost,
                   const char* pszAddress, const char* pszTel, const char* pszFax) {
        COutSource* p = new COutSource;
        p->m_strName = pszName;
        p->m_strField = pszField;
        p->m_strPostCode = pszPost;
        p->m_strAddress = pszAddress;
        p->m_strTel = pszTel;
        p->m_strFax = pszFax;
        vendors.Add(p);
    };
    add("緑保証", "清掃", "100-0001", "東京都千代田区1-1", "03-0000-0001", "");
    add("", "家賃保証", "999-9999", "名無し", "00-0000-0000", "");
    add("青葉保証", "家賃保証", "160-0001", "東京都新宿区西新宿1-1", "03-5555-6666",
        "03-5555-6667");
    ASSERT_TRUE(CMaintMaster::WriteOutSources(agency.m_strOtherDir, vendors));
    CMaintMaster::DeleteOutSources(vendors);
}

std::string StoredBytes(CCust& cust) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        cust.Serialize(ar);
        ar.Close();
    }
    std::string bytes(static_cast<size_t>(mem.GetLength()), '\0');
    mem.SeekToBegin();
    mem.Read(&bytes[0], static_cast<UINT>(bytes.size()));
    return bytes;
}

std::vector<CString> TenantNames() {
    std::vector<CString> names{"賃借人"};
    for (const CString& name : GetPlaceholderNames())
        if (name.Find("賃借人") == 0)
            names.push_back(name);
    return names;
}

class TenantValuesTest : public ::testing::Test {
protected:
    void SetUp() override { WriteVendors(); }

    CReplaceDoc& Doc() { return TestSupport::Agency().GetReplaceDoc(); }

    // Asks the generator for the name as an engine does, with a manager and an account
    // remembered from an earlier value.
    int Ask(CCust* pCust, const CString& strName, int nKind, CString& strValue) {
        CReplaceDoc& doc = Doc();
        doc.m_nOutputKind = nKind;
        doc.m_nChiefIndex = 2;
        doc.m_nAccountIndex = 1;
        strValue = "left over";
        return doc.GetPlaceholderValue(strName, strValue, pCust, nullptr);
    }
};

TEST_F(TenantValuesTest, EveryNameOverTheFixtures) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(CStringToUtf8(CString(c.name)) + " of " + KindName(c.fixture) + " kind " +
                     std::to_string(c.kind));
        auto pCust = Make(c.fixture);
        CString strValue;
        EXPECT_EQ(c.result, Ask(pCust.get(), c.name, c.kind, strValue));
        EXPECT_EQ(CString(c.expected), strValue);
        EXPECT_EQ(c.forgets ? -1 : 2, Doc().m_nChiefIndex);
        EXPECT_EQ(c.forgets ? -1 : 1, Doc().m_nAccountIndex);
    }
}

// The code's own answers, not this file's table: every name of the category gives a text
// for at least one tenancy of the fixtures, which between them hold every kind of record
// (contracted, renewed, moved out, vacant, prepaying), with one more whose item lists are as
// long as the names count (five monthly items billed at contract, nine move-in items).
TEST_F(TenantValuesTest, EveryVocabularyNameIsAnswered) {
    std::vector<CString> names = TenantNames();
    ASSERT_EQ(129u, names.size());
    std::vector<std::unique_ptr<CCust>> tenancies;
    for (Kind kind :
         {Current, Renewed, MovedOut, MovedOutEarly, Vacant, YearEnd, Parking, Prepaid, BadMonths})
        tenancies.push_back(Make(kind));
    auto pFull = Make(Current);
    SetItems(pFull->m_res.m_arrMonthlyItems,
             {Item("賃料", 65000, CItem::natureToOwner), Item("共益費", 4000, CItem::natureToOwner),
              Item("駐車料金", 5000, CItem::natureToOwner, TRUE),
              Item("駐輪場", 500, CItem::natureToOwner),
              Item("水道定額", 2000, CItem::natureToOwner)});
    SetItems(pFull->m_res.m_arrMoveInItems,
             {Item("敷金", 130000, CItem::natureOwnerHeld),
              Item("礼金", 65000, CItem::natureToOwner),
              Item("仲介手数料", 65000, CItem::natureAgencySales, TRUE),
              Item("火災保険料", 15000, CItem::natureAgencyHeld),
              Item("鍵交換費用", 20000, CItem::natureAgencySales, TRUE),
              Item("保証会社保証料", 30000, CItem::natureAgencyHeld),
              Item("消毒料", 15000, CItem::natureAgencySales, TRUE),
              Item("書類作成料", 5000, CItem::natureAgencySales, TRUE),
              Item("町内会入会金", 3000, CItem::natureToOwner)});
    tenancies.push_back(std::move(pFull));
    for (const CString& name : names) {
        bool bAnswered = false;
        for (const auto& pCust : tenancies) {
            for (int nKind : {RTF, XLSX}) {
                CString strValue;
                Ask(pCust.get(), name, nKind, strValue);
                strValue.Trim();
                bAnswered = bAnswered || !strValue.IsEmpty();
            }
        }
        EXPECT_TRUE(bAnswered) << CStringToUtf8(name) << " is empty on every tenancy";
    }
}

TEST_F(TenantValuesTest, WithoutATenancyEveryValueIsEmptyText) {
    for (const CString& name : TenantNames()) {
        SCOPED_TRACE(CStringToUtf8(name));
        CString strValue;
        EXPECT_EQ(1, Ask(nullptr, name, RTF, strValue));
        EXPECT_EQ(CString(), strValue);
    }
}

TEST_F(TenantValuesTest, NothingChangesTheTenancy) {
    // Every name in the text kinds, on every fixture: the stored record is the same bytes
    // after, and the tenant is not added to an empty co-resident list.
    for (Kind kind : {Current, Renewed, MovedOut, MovedOutEarly, Vacant, YearEnd, Parking, Prepaid,
                      BadMonths}) {
        SCOPED_TRACE(KindName(kind));
        auto pCust = Make(kind);
        const std::string before = StoredBytes(*pCust);
        const INT_PTR nRoommates = pCust->m_arrRoommates.GetSize();
        for (int nKind : {RTF, DOCX})
            for (const CString& name : TenantNames()) {
                CString strValue;
                Ask(pCust.get(), name, nKind, strValue);
            }
        EXPECT_EQ(nRoommates, pCust->m_arrRoommates.GetSize());
        EXPECT_EQ(0u, pCust->m_dwFlags & 0x10000000u);
        EXPECT_EQ(before, StoredBytes(*pCust));
    }
}

// The money due at contract is one figure however a document asks for it: the tenant's total
// and the property's contract money (which takes the earnest money and the discount off).
TEST_F(TenantValuesTest, TheContractTotalsOfATenancyAgree) {
    // The prepaying tenancies (Parking, Prepaid) are not yet one figure: the tenant's total
    // counts the first month only where the contract money counts the months paid ahead.
    for (Kind kind : {Current, Renewed}) {
        SCOPED_TRACE(KindName(kind));
        auto pCust = Make(kind);
        CString strTotal, strContract;
        Ask(pCust.get(), "賃借人の契約時の支払総額", RTF, strTotal);
        Ask(pCust.get(), "物件の契約金合計", RTF, strContract);
        auto number = [](CString s) {
            s.Remove(',');
            return atol(s);
        };
        EXPECT_EQ(number(strTotal), number(strContract) + pCust->m_nEarnest + pCust->m_nDiscount)
            << CStringToUtf8(strTotal) << " / " << CStringToUtf8(strContract);
    }
}

// A receipt's 但し says what was paid for: the titles of the bills it settled, not the way
// the money came ("振込み").
TEST_F(TenantValuesTest, AReceiptNamesTheBillsItPaid) {
    auto pCust = Make(Current);
    CCust& cust = *pCust;
    const char* const kTitles[] = {"令和7年4月分家賃等として", "令和7年5月分家賃等として",
                                   "令和7年6月分家賃等として"};
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
        cust.m_arrBills[i]->m_strNumber.Format("B%03d", static_cast<int>(i + 1));
        cust.m_arrBills[i]->m_strTitle = kTitles[i];
    }
    const struct {
        const char* numbers;
        const char* content;
        const char* expected;
    } cases[] = {
        {"B002", "振込み", "令和7年5月分家賃等として"},
        {"B002,B003", "振込み", "令和7年5月分家賃等として、令和7年6月分家賃等として"},
        // A part payment splits a bill: its number and title are listed once.
        {"B003,B003", "持参", "令和7年6月分家賃等として"},
        // Money kept on account settled no bill: the receipt's own words.
        {"", "預り金", "預り金"},
        {"B999", "敷金等", "敷金等"},
    };
    for (const auto& c : cases) {
        CObvention& last = *cust.m_arrReceipts[cust.m_arrReceipts.GetSize() - 1];
        last.m_strBillNumbers = c.numbers;
        last.m_strContent = c.content;
        CString strValue;
        Ask(pCust.get(), "賃借人の入金の名称", RTF, strValue);
        EXPECT_EQ(CString(c.expected), strValue) << c.numbers;
    }

    // A bill titled with the paper's caption names what it charged: its month and its
    // charges, each once, without the arrears it carried.
    CBillMonth* pBill = new CBillMonth;
    pBill->m_strNumber = "B100";
    pBill->m_strTitle = "請求書";
    pBill->m_dateMonth = CDate(2025, 7, 1);
    for (const auto& line : {std::make_pair("家賃", 60000), std::make_pair("共益費", 3000),
                             std::make_pair("滞納分", 5000), std::make_pair("家賃", 1000)}) {
        CBill* pLine = new CBill;
        pLine->m_strName = line.first;
        pLine->m_nAmount = line.second;
        pLine->m_nKind = CString(line.first) == "滞納分" ? CBill::kindArrears : 0;
        pBill->m_arrLines.Add(pLine);
    }
    cust.m_arrBills.Add(pBill);
    CObvention& last = *cust.m_arrReceipts[cust.m_arrReceipts.GetSize() - 1];
    last.m_strBillNumbers = "B100";
    last.m_strContent = "振込み";
    CString strValue;
    Ask(pCust.get(), "賃借人の入金の名称", RTF, strValue);
    EXPECT_EQ(CString("令和7年7月分の家賃・共益費"), strValue);
}

// A birth date after today has no age: never "（-1歳）".
TEST_F(TenantValuesTest, ABirthDateAfterTodayHasNoAge) {
    auto pCust = Make(Current);
    pCust->m_dateBirth = CDate(2100, 1, 1);
    CString strValue;
    Ask(pCust.get(), "賃借人の年齢", RTF, strValue);
    EXPECT_EQ(CString(), strValue);
}

// A company is written to as its address label is: 御中; a person 様.
TEST_F(TenantValuesTest, ACompanyIsAddressedAsTheLabelsAddressIt) {
    const struct {
        const char* name;
        const char* addressed;
    } cases[] = {
        {"株式会社青葉商事", "株式会社青葉商事　御中"},
        {"（有）緑工務店", "（有）緑工務店　御中"},
        {"山田　太郎", "山田　太郎　様"},
    };
    for (const auto& c : cases) {
        auto pCust = Make(Current);
        pCust->m_strName = c.name;
        CString strValue;
        Ask(pCust.get(), "賃借人の名前", RTF, strValue);
        EXPECT_EQ(CString(c.addressed), strValue);
    }
}

TEST_F(TenantValuesTest, AnUnreadablePeriodIsToldOnceAndReckonedAsTwoYears) {
    auto pCust = Make(Current);
    pCust->m_res.m_strContractPeriod = "いつまでも";
    AfxGetScriptedMessageBox().ClearShown();
    CString strValue;
    Ask(pCust.get(), "賃借人の前契約開始日", RTF, strValue);
    EXPECT_EQ(CString("令和4年4月1日"), strValue);
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("契約期間(物件情報・基本情報)の入力が正しくありません。"),
              AfxGetScriptedMessageBox().GetShown()[0].text);
}

TEST(TenantPrepaidMonthsTest, CountsStopWithinAYearAndRefuseMonthsOutOfRange) {
    // Stored months out of range once made these walks go round for ever.
    struct Row {
        int nFirst, nMonth, nParking, nPrepaid;
    } rows[] = {
        {7, 3, 4, 9},  {7, 0, 1, 0},   {12, 5, 1, 6},  {1, 5, 6, 5},  {7, 7, 0, 1},
        {7, 6, 0, 12}, {1, 12, 0, 12}, {7, -1, 0, 0},  {7, 13, 0, 0}, {0, 3, 0, 0},
        {13, 3, 0, 0}, {-5, 1, 0, 0},  {7, 100, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.nFirst) + " to " + std::to_string(r.nMonth));
        EXPECT_EQ(r.nParking, ParkingPrepaidMonths(r.nFirst, r.nMonth));
        EXPECT_EQ(r.nPrepaid, PrepaidMonths(r.nFirst, r.nMonth));
    }
}

TEST(TenantPrepaidMonthsTest, OnlyStoredMonthsInRangeSwitchPrepaymentOn) {
    CCust cust;
    struct Row {
        BOOL bParking;
        short nParking;
        int nYearly, nOffset, nUntil;
    } rows[] = {
        {TRUE, 0, 1, 0, 1},    {TRUE, 5, 12, 5, 12},  {TRUE, 6, 0, -1, 0},
        {TRUE, -1, 13, -1, 0}, {FALSE, 3, -4, -1, 0},
    };
    for (const Row& r : rows) {
        cust.m_bParkingHalfYear = r.bParking;
        cust.m_nParkingMonth = r.nParking;
        cust.m_nYearlyMonth = r.nYearly;
        EXPECT_EQ(r.nOffset, ParkingCollectionOffset(cust)) << r.nParking;
        EXPECT_EQ(r.nUntil, PrepaidUntilMonth(cust)) << r.nYearly;
    }
}

TEST(TenantMonthStepsTest, StepsEndEvenFromDatesThatDoNotMove) {
    struct Row {
        CDate from, before;
        int n;
    } rows[] = {
        {CDate(2023, 4, 1), CDate(2025, 3, 31), 24},
        {CDate(2023, 4, 1), CDate(2025, 4, 1), 24},
        {CDate(2023, 4, 1), CDate(2025, 4, 2), 25},
        {CDate(2025, 1, 31), CDate(2025, 3, 1), 2},
        {CDate(2025, 4, 1), CDate(2025, 4, 1), 0},
        // An empty start once never moved on towards a move-out date.
        {CDate(), CDate(2025, 3, 31), 0},
        {CDate(2025, 0, 1), CDate(2025, 3, 31), 0},
        {CDate(2025, 13, 1), CDate(2026, 3, 31), 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.n, CountMonthSteps(r.from, r.before))
            << r.from.m_nYear << "-" << r.from.m_nMonth << "-" << r.from.m_nDay;
}

} // namespace
