// The values of the persons around a tenancy: the tenant who moved out, the owner, the
// guarantors and a co-resident. One table per category; each row is the name, a change to
// the moved-out tenancy of the fixture, the output kind, the value, plain text or markup,
// and whether the remembered manager and account picks are forgotten.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/Building.h"
#include "tests/placeholders/AgencyPersonFixture.h"

namespace {

using TestSupport::Agency;
using TestSupport::NewItem;
using TestSupport::ValueOf;

using Change = std::function<void(CCust&)>;

// Asks the placeholder generator for person values of a moved-out tenancy and compares the answers
// with tables of expected rows. For each row Check builds a fresh tenancy, applies the row's
// change, gives the agency's generator an output kind and two known picks, and asks for the value
// through ValueOf. It compares the text and kind of the answer, then reads the picks back from the
// generator to see whether they were reset to -1. The rows share one generator, so its fields must
// be set again before each question. Two further tests work without a table, because one needs a
// building and the other no tenancy at all.
struct Row {
    const char* name;
    // Runs after the tenancy is filled and before the value is asked. It must hold a callable, as
    // Check calls it without testing it.
    Change change;
    int nOutputKind;
    // Must not be null, since it is appended to a std::string for the trace; a row that expects no
    // text gives "".
    const char* expected;
    int nKind;     // 1 plain text, 0 markup
    // True expects -1 in both picks; false expects the 1 and 2 that Check put there.
    bool bForgets; // else both picks stay
};

// The change that changes nothing. An empty std::function would throw when Check calls it, so
// unchanged rows need this one.
const Change kAsIs = [](CCust&) {};
const int kRtf = CReplaceDoc::kRtf;
const int kDocx = CReplaceDoc::kDocx;
// The kind affects how amounts are written: the rent is "80,000" for kRtf but "80000" for kXlsx.
const int kXlsx = CReplaceDoc::kXlsx;

// Leaves the settlement with just the given items, so a row's total and write-off follow from them
// alone. The pointers themselves go into the list, so callers make the items inside the change,
// where each row that runs it gets its own.
void SetItems(CCust& cust, std::initializer_list<CItem*> items) {
    cust.m_settlement.RemoveAllItems();
    for (CItem* p : items)
        cust.m_settlement.m_arrItems.Add(p);
}

class PersonValuesTest : public ::testing::Test {
protected:
    // The settlement total depends on this rate: a taxed charge of 30,000 counts as 33,000 in the
    // expected 65,500.
    void SetUp() override { Agency().m_env.m_nTaxRate = 10; }

    // Takes the table by reference so that its length is deduced; a row added to a table is
    // checked without a count to keep in step.
    template <size_t N> void Check(const Row (&rows)[N]) {
        for (const Row& row : rows) {
            // All rows fail at the same EXPECT lines below, so the trace is what tells which row
            // it was.
            SCOPED_TRACE(std::string(row.name) + " -> " + row.expected);
            // A new tenancy for each row keeps one row's change from reaching the next.
            CCust cust;
            TestSupport::SetMovedOutTenancy(cust);
            // Must follow the filling of the tenancy, which would otherwise write over the fields
            // the change has set.
            row.change(cust);
            // A reference to the agency's own generator, not a copy: what ValueOf does to the
            // picks is visible here afterwards.
            CReplaceDoc& doc = Agency().GetReplaceDoc();
            doc.m_nOutputKind = row.nOutputKind;
            // The two picks get different values, neither of them -1, so a reset, a swap or an
            // untouched pick can be told apart.
            doc.m_nChiefIndex = 1;
            doc.m_nAccountIndex = 2;
            TestSupport::GotValue got = ValueOf(row.name, &cust);
            EXPECT_EQ(CString(row.expected), got.text);
            EXPECT_EQ(row.nKind, got.nKind);
            // Read only after ValueOf has run, since asking for the value is what may reset the
            // picks.
            EXPECT_EQ(row.bForgets ? -1 : 1, doc.m_nChiefIndex);
            EXPECT_EQ(row.bForgets ? -1 : 2, doc.m_nAccountIndex);
        }
    }
};

// Covers which record a value comes from: the settlement's own figures and address, or the tenancy
// when the settlement has none. Most changes therefore blank one side or make the two sides
// differ.
TEST_F(PersonValuesTest, MovedOutTenant) {
    // Leaves the settlement's building name in place on purpose. The expected name still changes
    // from 梅田コーポ303 to 中野ハイツ101, which shows that the address decides where the building name is
    // read.
    auto noSettlementAddress = [](CCust& c) {
        CSettlement& s = c.m_settlement;
        s.m_strAddress.Empty();
        s.m_strPostCode.Empty();
        s.m_strTel.Empty();
    };
    // One refund and no deposit write-off: the total becomes 8,000 to pay back, the two rates show
    // blanks before the percent sign and the two deposit amounts are empty.
    auto noWriteOff = [](CCust& c) { SetItems(c, {NewItem("日割家賃返還", 8000)}); };
    // A write-off item that is present but takes nothing differs from a missing one: the returned
    // share is 100% and the whole 200,000 is paid back, while the amount written off stays empty.
    auto writeOffOfNone = [](CCust& c) { SetItems(c, {NewItem("敷金の償却(0%)", 0)}); };
    // Clears the figures held by the settlement and gives the tenancy others, so the expected text
    // shows which of the two was read.
    auto noSnapshot = [](CCust& c) {
        CSettlement& s = c.m_settlement;
        // With these at zero and the date below unset, the settlement has no figures of its own to
        // offer.
        s.m_nRent = s.m_nDeposit = s.m_nCommonFee = s.m_nParkingFee = 0;
        s.m_dateMovedIn = CDate();
        // Ten days into April, where the unchanged fixture gives 1 April, so the two sources
        // cannot be confused.
        c.m_dateMoveIn = CDate(2015, 4, 10);
        // The list holds raw pointers, so the old items are deleted before the list drops them.
        for (INT_PTR i = 0; i < c.m_res.m_arrMonthlyItems.GetSize(); ++i)
            delete c.m_res.m_arrMonthlyItems[i];
        c.m_res.m_arrMonthlyItems.RemoveAll();
        // The rent goes first because the expected 73,000 is read from the first monthly item.
        // There is no parking item, which is why the parking fee is expected as "0".
        c.m_res.m_arrMonthlyItems.Add(new CItem("賃料"));
        c.m_res.m_arrMonthlyItems[0]->m_nAmount = 73000;
        c.m_res.m_arrMonthlyItems.Add(new CItem("共益費"));
        c.m_res.m_arrMonthlyItems[1]->m_nAmount = 5000;
    };
    // Takes away the bills behind both the last billing date and the last payment date, so both
    // are expected empty.
    auto noBills = [](CCust& c) {
        for (INT_PTR i = 0; i < c.m_arrBills.GetSize(); ++i)
            delete c.m_arrBills[i];
        c.m_arrBills.RemoveAll();
    };
    // Two figures worth tracing: a 30% write-off of the 200,000 deposit is 60,000, which leaves
    // 140,000 to return. Moving out on 30 March 2018 counts to the 31st, one day short of three
    // years from 1 April 2015, so it gives 2年11ヶ月.
    const Row rows[] = {
        {"退去者", kAsIs, kRtf, "山田　太郎", 1, false},
        {"退去者の氏名",
         [](CCust& c) {
             // With no name in the settlement the tenancy's is used; it is changed as well, so the
             // expected text can only come from there.
             c.m_settlement.m_strName.Empty();
             c.m_strName = "中野　太郎";
         },
         kRtf, "中野　太郎", 1, false},
        // The leaver is the tenant: a forwarding contact (a parent, say) only receives the
        // settlement at its address; once the record is emptied only the contact is left.
        {"退去者", [](CCust& c) { c.m_settlement.m_strName = "山田　一郎"; }, kRtf, "山田　太郎", 1,
         false},
        {"退去者の氏名", [](CCust& c) { c.m_settlement.m_strName = "山田　一郎"; }, kDocx,
         "山田　太郎", 1, false},
        {"退去者の氏名",
         [](CCust& c) {
             c.m_settlement.m_strName = "山田　一郎";
             c.m_strName.Empty();
         },
         kRtf, "山田　一郎", 1, false},
        {"退去者の住所", kAsIs, kRtf, "大阪府大阪市北区梅田2-2-2", 1, true},
        {"退去者の住所", noSettlementAddress, kDocx, "東京都中野区中央1-1-1", 1, true},
        {"退去者のビル名", kAsIs, kRtf, "梅田コーポ303", 1, true},
        // The building name goes with the address it belongs to.
        {"退去者のビル名", noSettlementAddress, kRtf, "中野ハイツ101", 1, true},
        {"退去者の郵便番号", kAsIs, kRtf, "530-0001", 1, true},
        {"退去者の郵便番号", noSettlementAddress, kRtf, "164-0011", 1, true},
        // An address typed without its postal code gets none of the tenancy's old one.
        {"退去者の郵便番号", [](CCust& c) { c.m_settlement.m_strPostCode.Empty(); }, kRtf, "", 1,
         true},
        {"退去者の電話番号", kAsIs, kXlsx, "06-6666-0002", 1, true},
        {"退去者の電話番号", noSettlementAddress, kRtf, "03-5555-0001", 1, true},
        {"退去者の携帯電話", kAsIs, kRtf, "090-1111-2222", 1, false},
        {"退去者の職場電話", kAsIs, kRtf, "06-7777-0003", 1, false},
        // -60,000 + 8,000 - 500 - (30,000 + 10 % tax) + 20,000
        {"退去者の解約精算金合計", kAsIs, kRtf, "65,500円（請求額）", 1, false},
        {"退去者の解約精算金合計", kAsIs, kXlsx, "65500円（請求額）", 1, false},
        {"退去者の解約精算金合計", [](CCust& c) { SetItems(c, {NewItem("修繕費", -12000)}); }, kRtf,
         "12,000円（請求額）", 1, false},
        {"退去者の解約精算金合計",
         [](CCust& c) {
             // 5,000 less 5,000 is exactly zero, which is worded as a refund and not as a claim.
             // An empty list gives the same text.
             SetItems(c, {NewItem("返金", 5000), NewItem("修繕費", -5000)});
         },
         kRtf, "0円（払戻し額）", 1, false},
        {"退去者の解約精算金合計", [](CCust& c) { SetItems(c, {}); }, kDocx, "0円（払戻し額）", 1,
         false},
        {"退去者の解約精算金合計", noWriteOff, kRtf, "8,000円（払戻し額）", 1, false},
        {"退去者の退去予告日", kAsIs, kRtf, "平成30年2月15日", 1, false},
        {"退去者の退去日", kAsIs, kRtf, "平成30年3月31日", 1, false},
        {"退去者の入居日", kAsIs, kRtf, "平成27年4月1日", 1, false},
        {"退去者の立会日", kAsIs, kRtf, "3月31日 10時", 1, false},
        // A move-out whose figures were never taken reads the tenancy as it stands, every
        // figure from it: the rent account's held deposit, the first monthly item, the
        // move-in date.
        {"退去者の敷金", noSnapshot, kRtf, "200,000", 1, false},
        {"退去者の家賃", noSnapshot, kRtf, "73,000", 1, false},
        {"退去者の共益費", noSnapshot, kRtf, "5,000", 1, false},
        {"退去者の駐車料", noSnapshot, kRtf, "0", 1, false},
        {"退去者の入居日", noSnapshot, kRtf, "平成27年4月10日", 1, false},
        {"退去者の払戻敷金額", noSnapshot, kRtf, "140,000", 1, false},
        {"退去者の立会日", [](CCust& c) { c.m_settlement.m_strInspectionDate = "2025/07/21"; },
         kRtf, "令和7年7月21日", 1, false},
        // Counted to the day after the move-out: 1 April 2018.
        {"退去者の利用年数", kAsIs, kRtf, "3年", 1, false},
        {"退去者の利用年数", [](CCust& c) { c.m_settlement.m_dateMoveOut = CDate(2018, 3, 30); },
         kRtf, "2年11ヶ月", 1, false},
        {"退去者の利用年数",
         [](CCust& c) {
             // Counted to 11 April 2018, the last month since 15 March is not complete, so it is 2
             // years and 11 months although the calendar years differ by three.
             c.m_settlement.m_dateMovedIn = CDate(2015, 4, 15);
             c.m_settlement.m_dateMoveOut = CDate(2018, 4, 10);
         },
         kRtf, "2年11ヶ月", 1, false},
        {"退去者の利用年数", [](CCust& c) { c.m_settlement.m_dateMovedIn = CDate(); }, kRtf, "", 1,
         false},
        {"退去者の家賃", kAsIs, kRtf, "80,000", 1, false},
        {"退去者の家賃", kAsIs, kXlsx, "80000", 1, false},
        {"退去者の共益費", kAsIs, kRtf, "5,000", 1, false},
        {"退去者の駐車料", kAsIs, kRtf, "10,000", 1, false},
        {"退去者の敷金", kAsIs, kDocx, "200,000", 1, false},
        {"退去者の償却敷金率", kAsIs, kRtf, "30%", 1, false},
        {"退去者の返還敷金", kAsIs, kRtf, "70%", 1, false},
        {"退去者の償却敷金額", kAsIs, kRtf, "60,000", 1, false},
        {"退去者の払戻敷金額", kAsIs, kRtf, "140,000", 1, false},
        {"退去者の償却敷金率", noWriteOff, kRtf, "  %", 1, false},
        {"退去者の返還敷金", noWriteOff, kRtf, "  %", 1, false},
        {"退去者の償却敷金額", noWriteOff, kRtf, "", 1, false},
        {"退去者の払戻敷金額", noWriteOff, kRtf, "", 1, false},
        {"退去者の償却敷金率", writeOffOfNone, kRtf, "%", 1, false},
        {"退去者の返還敷金", writeOffOfNone, kRtf, "100%", 1, false},
        {"退去者の償却敷金額", writeOffOfNone, kRtf, "", 1, false},
        {"退去者の払戻敷金額", writeOffOfNone, kRtf, "200,000", 1, false},
        {"退去者の返還家賃", kAsIs, kRtf, "8,000", 1, false},
        {"退去者の徴収家賃", kAsIs, kRtf, "500", 1, false},
        {"退去者の徴収家賃", noWriteOff, kRtf, "", 1, false},
        {"退去者の車庫証明有無", kAsIs, kRtf, "有", 1, false},
        {"退去者の車庫証明有無", noWriteOff, kRtf, "無", 1, false},
        {"退去者の家主預り金", kAsIs, kRtf, "150,000", 1, false},
        {"退去者の業者預り金", kAsIs, kRtf, "53,000", 1, false},
        {"退去者の車庫保証金", kAsIs, kXlsx, "20000", 1, false},
        {"退去者の最終請求日", kAsIs, kRtf, "平成30年3月25日", 1, false},
        // No bill: no date, not a half-written "R 年 月 日".
        {"退去者の最終請求日", noBills, kRtf, "", 1, false},
        // The newest receipt names no bill; the one before pays the last bill.
        {"退去者の最終入金日", kAsIs, kRtf, "平成30年3月28日", 1, false},
        {"退去者の最終入金日",
         [](CCust& c) { c.m_arrBills[c.m_arrBills.GetSize() - 1]->m_strNumber = "B0199"; }, kRtf,
         "", 1, false},
        {"退去者の最終入金日", noBills, kRtf, "", 1, false},
        {"退去者の知らない語", kAsIs, kRtf, "", 1, false},
    };
    Check(rows);
}

// Covers the owner's contact, bank account and photo values. Asking for the name, address,
// telephone or account resets the picks; the birth date, the mobile number and the photos leave
// them alone.
TEST_F(PersonValuesTest, Owner) {
    // The path names no file. The text stays empty as it does without a photo, but the kind turns
    // from plain text to markup.
    auto photo = [](CCust& c) { c.m_owner.m_strPhotoFile = "/nonexistent/owner.jpg"; };
    const Row rows[] = {
        {"家主", kAsIs, kRtf, "大家　三郎", 1, true},
        {"家主の氏名", kAsIs, kRtf, "大家　三郎", 1, true},
        {"家主のよみ", kAsIs, kRtf, "おおや　さぶろう", 1, true},
        {"家主の住所", kAsIs, kDocx, "東京都三鷹市井の頭4-4-4", 1, true},
        {"家主のビル名", kAsIs, kRtf, "井の頭レジデンス", 1, true},
        {"家主の郵便番号", kAsIs, kRtf, "181-0001", 1, true},
        {"家主の電話番号", kAsIs, kXlsx, "0422-44-4444", 1, true},
        {"家主の口座", kAsIs, kRtf, "港銀行吉祥寺支店 普通 2222222 オオヤ　サブロウ", 1, true},
        {"家主の口座の銀行名", kAsIs, kRtf, "港銀行", 1, true},
        {"家主の口座の支店名", kAsIs, kRtf, "吉祥寺支店", 1, true},
        {"家主の口座の種別", kAsIs, kRtf, "普通", 1, true},
        {"家主の口座の番号", kAsIs, kRtf, "2222222", 1, true},
        {"家主の口座の名義", kAsIs, kRtf, "オオヤ　サブロウ", 1, true},
        {"家主の生年月日", kAsIs, kRtf, "昭和25年5月5日", 1, false},
        {"家主の携帯電話", kAsIs, kRtf, "090-4444-4444", 1, false},
        {"家主の顔写真小", kAsIs, kRtf, "", 1, false},
        {"家主の顔写真大", kAsIs, kXlsx, "", 1, false},
        // A photo is a picture in every kind; a file that is not there draws none.
        {"家主の顔写真小", photo, kRtf, "", 0, false},
        {"家主の顔写真中", photo, kDocx, "", 0, false},
        {"家主の顔写真大", photo, kXlsx, "", 0, false},
        {"家主の知らない語", kAsIs, kRtf, "", 1, false},
    };
    Check(rows);
}

// Covers the guarantors by number and the unnumbered one, which follows m_nContactComaker.
// Numbered names keep the picks, while the unnumbered name, address, telephone and birth date
// reset them.
TEST_F(PersonValuesTest, Guarantors) {
    auto contactFirst = [](CCust& c) { c.m_nContactComaker = 0; };
    // Neither 0 nor 1, to show that a value outside the two guarantors still gives the second one.
    auto contactOther = [](CCust& c) { c.m_nContactComaker = 2; };
    // The bare 連帯保証人 gives the contact's name, but the bare 連帯保証人１ gives nothing: a numbered
    // guarantor needs the part that says what is wanted.
    const Row rows[] = {
        {"連帯保証人１の氏名", kAsIs, kRtf, "保証　一郎", 1, false},
        {"連帯保証人１のよみ", kAsIs, kRtf, "ほしょう　いちろう", 1, false},
        {"連帯保証人１の住所", kAsIs, kRtf, "埼玉県さいたま市浦和区1-1", 1, false},
        {"連帯保証人１のビル名", kAsIs, kRtf, "浦和マンション101", 1, false},
        {"連帯保証人１の郵便番号", kAsIs, kRtf, "330-0001", 1, false},
        {"連帯保証人１の電話番号", kAsIs, kRtf, "048-111-1111", 1, false},
        {"連帯保証人１の生年月日", kAsIs, kDocx, "昭和35年1月10日", 1, false},
        {"連帯保証人１の携帯電話", kAsIs, kRtf, "080-1111-1111", 1, false},
        {"連帯保証人１の勤務先", kAsIs, kRtf, "浦和商事株式会社", 1, false},
        {"連帯保証人１の職場電話", kAsIs, kXlsx, "048-999-1111", 1, false},
        {"連帯保証人１の続柄", kAsIs, kRtf, "父", 1, false},
        {"連帯保証人２の氏名", kAsIs, kRtf, "保証　二郎", 1, false},
        {"連帯保証人２の続柄", kAsIs, kRtf, "兄", 1, false},
        {"連帯保証人２の職場電話", kAsIs, kRtf, "043-999-2222", 1, false},
        {"連帯保証人１", kAsIs, kRtf, "", 1, false},
        {"連帯保証人１の知らない語", kAsIs, kRtf, "", 1, false},
        // The unnamed guarantor is the contact one: here the second.
        {"連帯保証人", kAsIs, kRtf, "保証　二郎", 1, true},
        {"連帯保証人の氏名", kAsIs, kRtf, "保証　二郎", 1, true},
        {"連帯保証人の氏名", contactFirst, kRtf, "保証　一郎", 1, true},
        {"連帯保証人の氏名", contactOther, kRtf, "保証　二郎", 1, true},
        {"連帯保証人のよみ", kAsIs, kRtf, "ほしょう　じろう", 1, true},
        {"連帯保証人の住所", contactFirst, kRtf, "埼玉県さいたま市浦和区1-1", 1, true},
        {"連帯保証人のビル名", kAsIs, kRtf, "千葉コート202", 1, true},
        {"連帯保証人の郵便番号", kAsIs, kRtf, "260-0002", 1, true},
        {"連帯保証人の電話番号", kAsIs, kRtf, "043-222-2222", 1, true},
        {"連帯保証人の生年月日", kAsIs, kRtf, "昭和40年2月20日", 1, true},
        {"連帯保証人の携帯電話", kAsIs, kRtf, "080-2222-2222", 1, false},
        {"連帯保証人の勤務先", kAsIs, kRtf, "千葉工業株式会社", 1, false},
        {"連帯保証人の職場電話", contactFirst, kRtf, "048-999-1111", 1, false},
        {"連帯保証人の続柄", kAsIs, kRtf, "兄", 1, false},
        {"連帯保証人の続柄", contactFirst, kRtf, "父", 1, false},
        {"連帯保証人の知らない語", kAsIs, kRtf, "", 1, false},
    };
    Check(rows);
}

// Covers the co-resident values, with and without a co-resident beside the tenant.
TEST_F(PersonValuesTest, Roommate) {
    auto onlyTheTenant = [](CCust& c) {
        // Starts at 1 to keep the tenant's own entry, so the list is not empty and the value must
        // still come out empty.
        for (INT_PTR i = 1; i < c.m_arrRoommates.GetSize(); ++i)
            delete c.m_arrRoommates[i];
        // Cuts off the pointers deleted above; left in the list they would dangle.
        c.m_arrRoommates.SetSize(1);
    };
    // The workplace joins the company and its telephone in brackets; when the telephone is emptied
    // the brackets go too.
    const Row rows[] = {
        // The tenant listed first is passed over.
        {"同居人の氏名", kAsIs, kRtf, "山田　花子", 1, false},
        {"同居人の年齢", kAsIs, kXlsx, "34", 1, false},
        {"同居人の続柄", kAsIs, kRtf, "妻", 1, false},
        {"同居人の勤務先", kAsIs, kDocx, "花子音楽教室(03-5555-0009)", 1, false},
        {"同居人の勤務先", [](CCust& c) { c.m_arrRoommates[1]->m_corp.m_strTel.Empty(); }, kRtf,
         "花子音楽教室", 1, false},
        {"同居人の備考", kAsIs, kRtf, "ピアノ教室講師", 1, false},
        {"同居人の氏名", onlyTheTenant, kRtf, "", 1, false},
        {"同居人の年齢", onlyTheTenant, kRtf, "", 1, false},
        {"同居人の続柄", onlyTheTenant, kRtf, "", 1, false},
        {"同居人の勤務先", onlyTheTenant, kRtf, "", 1, false},
        {"同居人の備考", onlyTheTenant, kRtf, "", 1, false},
    };
    Check(rows);
}

// Asks the same name twice with the same tenancy and building, so that m_bBuildingLevel alone
// decides between the building's owner and the tenancy's.
TEST_F(PersonValuesTest, BuildingDocumentNamesTheBuildingsOwner) {
    CCust cust;
    TestSupport::SetMovedOutTenancy(cust);
    CBuilding building;
    building.m_owner.m_strName = "建物　持主";
    CReplaceDoc& doc = Agency().GetReplaceDoc();
    doc.m_bBuildingLevel = 1;
    EXPECT_EQ(CString("建物　持主"), ValueOf("家主の氏名", &cust, &building).text);
    // Also puts the shared generator back to the room level. The check above is an EXPECT, so this
    // line is reached even when that check fails.
    doc.m_bBuildingLevel = 0;
    EXPECT_EQ(CString("大家　三郎"), ValueOf("家主の氏名", &cust, &building).text);
}

// A null tenancy must give an empty plain text. One name is asked for each category, as each may
// reach the tenancy by its own way.
TEST_F(PersonValuesTest, NoTenancyGivesEmptyTexts) {
    for (const char* name : {"家主の氏名", "連帯保証人の氏名", "同居人の氏名", "退去者の住所"}) {
        TestSupport::GotValue got = ValueOf(name, nullptr);
        // The name is added to the message because the loop runs every name through the same two
        // checks.
        EXPECT_EQ(CString(), got.text) << name;
        EXPECT_EQ(1, got.nKind) << name;
    }
}

} // namespace
