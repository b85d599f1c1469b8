// The result outputs over a store held in memory: メゾン青葉 with room 101 (let, every field
// filled, a name with a quote, a comma and a line break) and 102 (vacant, 40㎡), today
// 2025-06-16. Every column's cell in the file and in the list, the file read back, the
// printed list on a recording context, and the label rows.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "model/Bill.h"
#include "model/BuildingStore.h"
#include "model/Env.h"
#include "model/Item.h"
#include "model/Room.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/io/UserPath.h"
#include "platform/shell/FileDialog.h"
#include "platform/shell/PrinterDC.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "resources/tavelin/printout_ids.h"
#include "resources/tavelin/search_ids.h"
#include "search/SearchEval.h"
#include "search/SearchResult.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// The name that runs through the whole fixture. Its quote has to be doubled in the file, and its
// comma and CR LF must stay inside one field. Tests compare its bytes directly, so a change here
// also changes the expected texts that spell the name out.
const char kName[] = "山田\"太郎\", 二郎\r\n様";

// Makes a priced line on the heap. The caller hands the pointer to an item array, and whoever
// takes an item out of that array deletes it, as SetUp does with the default items.
CItem* Item(const char* name, int amount) {
    CItem* p = new CItem;
    p->m_strName = name;
    p->m_nAmount = amount;
    return p;
}

// Makes a 2025 bill dated the first of its month, with one rent line for the full amount so that
// the total and the lines agree. With the default state 0 the bill counts as unpaid in these
// tests; only March is made with statePaid.
CBillMonth* Bill(const char* title, int month, int amount, BYTE state = 0) {
    CBillMonth* p = new CBillMonth;
    p->m_strTitle = title;
    p->m_dateMonth = CDate(2025, static_cast<short>(month), 1);
    p->m_nState = state;
    p->m_nTotal = amount;
    CBill* pLine = new CBill;
    pLine->m_strName = "賃貸料";
    pLine->m_nAmount = amount;
    p->m_arrLines.Add(pLine);
    return p;
}

// Makes a receipt dated in 2025. The day and month decide whether it counts as this month's: of
// 5,000 on 30 May and 10,000 on 5 June, the column 当月入金 shows only 10,000.
CObvention* Receipt(int month, int day, int amount) {
    CObvention* p = new CObvention;
    p->m_dateReceived = CDate(2025, static_cast<short>(month), static_cast<short>(day));
    p->m_nAmount = amount;
    return p;
}

// Reads one cell as if it stood alone in its row. GetColumnText spends m_nCarry on the month
// columns, so the balance is put back before each call; otherwise a cell would depend on the cells
// asked for earlier. The call also leaves m_nAlign and m_nValue in the dialog, where tests read
// them straight after.
CString Cell(CSearchResult& dlg, const char* column, const CCust& cust, const CBuilding* pB) {
    dlg.m_nCarry = cust.m_nDepositBalance;
    CString str;
    dlg.GetColumnText(column, str, cust, pB);
    return str;
}

// Finds a column by its text, not by pointer, because the month names are made at run time. The
// walk stops at the null entry that closes m_columns, and an unknown name gives -1. A month is
// found only under the name that RelabelMonthColumns gave it.
int ColumnIndex(const CSearchResult& dlg, const char* name) {
    for (int i = 0; dlg.m_columns[i]; ++i)
        if (CString(dlg.m_columns[i]) == name)
            return i;
    return -1;
}

// Builds the store anew for each test and points the dialog at it. Tests change rooms through
// Let() and Vacant(), choose what the outputs see with MarkHits(), and then ask the dialog for
// cells, a file, a printout or label rows.
class SearchResultTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        AfxGetScriptedMessageBox().ClearShown();
        // The agency's settings are shared by the whole process, so they are kept here and put
        // back in TearDown.
        m_savedEnv = TestSupport::Agency().m_env;
        // The old date style bits are cleared before the four-digit year is set, since a leftover
        // bit would mix two styles. The expected texts, such as 2025年6月30日, rest on this.
        TestSupport::Agency().m_env.m_dwOptions =
            (TestSupport::Agency().m_env.m_dwOptions & ~ENV_DATE_STYLE_MASK) | ENV_DATE_YEAR4;
        // Names the month columns from June 2025: 2025年4月分以前, 2025年5月分以前, 2025年5月分, 2025年6月分 and
        // 2025年7月分. It has to run before a test looks one of them up by name.
        m_dlg.RelabelMonthColumns(CDate(2025, 6, 16));

        m_pBuilding = new CBuilding;
        CBuilding& b = *m_pBuilding;
        b.m_strMgmtNo = "0012";
        b.m_res.m_strBuildingName = "メゾン青葉";
        b.m_res.m_strExtra11 = "A-3";
        b.m_res.m_strStaff = "鈴木";
        // The floors of the building. With the let room's own floor 1 it gives the cell 1/5.
        b.m_res.m_strFloor = "5";
        // The building's owner has another postcode and address than the rooms, so a label row
        // shows which of the two it was taken from.
        b.m_owner.m_strPostCode = "980-0002";
        b.m_owner.m_strAddress = "仙台市青葉区本町2-2";
        b.m_owner.m_strAddress2 = "本町ビル3F";
        b.m_owner.m_strName = "青葉不動産";
        // The order matters: 101 becomes index 0 and 102 index 1 in both the room and the tenant
        // array, and Let() and Vacant() depend on those positions.
        for (const char* roomNo : {"101", "102"}) {
            CRoom* pRoom = new CRoom;
            pRoom->m_strRoomNo = roomNo;
            b.m_arrRooms.Add(pRoom);
            CCust* pCust = new CCust;
            CRes& r = pCust->m_res;
            r.m_strPostCode = "980-0001";
            r.m_strAddress = "仙台市青葉区中央1-1";
            r.m_strBuildingName = "メゾン青葉";
            r.m_strRoomNo = roomNo;
            r.m_strContractPeriod = "2年";
            // A new tenancy's terms come with default items and equipment: start bare.
            for (CItemArray* pItems : {&r.m_arrMonthlyItems, &r.m_arrMoveInItems}) {
                // The array holds plain pointers, so the items are deleted first and the slots
                // cleared afterwards. Defaults left in place would add to the monthly sum and the
                // deposit.
                for (INT_PTR i = 0; i < pItems->GetSize(); ++i)
                    delete pItems->GetAt(i);
                pItems->RemoveAll();
            }
            // With these four off, the equipment cell holds just what the let room sets below: 浴槽,
            // オートロック and the free text 宅配ボックス.
            r.m_bHotWater = r.m_bWasherSpace = r.m_bHeating = r.m_bCooling = FALSE;
            b.m_arrTenants.Add(pCust);
        }
        CCust& let = *b.m_arrTenants[0];
        let.m_strMgmtNo = "T-101";
        let.m_strName = kName;
        let.m_strReading = "ヤマダタロウ";
        let.m_strTel = "022-111-2222";
        let.m_strMobile = "090-1111-2222";
        let.m_corp.m_strName = "東北商事";
        let.m_corp.m_strTel = "022-333-4444";
        // The birthday falls on the day after the test's today, so the age is still 34, not 35.
        // This catches a count that subtracts only the years.
        let.m_dateBirth = CDate(1990, 6, 17);
        let.m_dateStart = CDate(2024, 4, 1);
        let.m_dateEnd = CDate(2026, 3, 31);
        let.m_dateMoveIn = CDate(2024, 4, 1);
        // From 1 June to 16 June makes 16 days of vacancy, with both end days counted.
        let.m_dateVacant = CDate(2025, 6, 1);
        // Without a contract the arrears cell stays empty, as the vacant room shows.
        let.m_bContracted = 1;
        // Money held in advance. The unpaid bills below come to 20,000 + 20,000 + 15,000 = 55,000,
        // so 25,000 remains owed after it.
        let.m_nDepositBalance = 30000;
        let.m_arrBills.Add(Bill("3月分", 3, 20000, CBillMonth::statePaid));
        let.m_arrBills.Add(Bill("4月分", 4, 20000));
        let.m_arrBills.Add(Bill("5月分", 5, 20000));
        let.m_arrBills.Add(Bill("6月分", 6, 15000));
        // Falls in the month before, and so must stay out of 当月入金.
        let.m_arrReceipts.Add(Receipt(5, 30, 5000));
        let.m_arrReceipts.Add(Receipt(6, 5, 10000));
        let.m_account.m_strBankName = "七十七銀行";
        let.m_account.m_strBranchName = "本店";
        let.m_account.m_strAccountType = "普通";
        let.m_account.m_strAccountNo = "1234567";
        let.m_account.m_strHolder = "ヤマダタロウ";
        let.m_owner.m_strName = "青葉不動産";
        let.m_owner.m_strAddress = "仙台市青葉区本町2-2";
        let.m_owner.m_strTel = "022-555-6666";
        let.m_owner.m_strMobile = "080-5555-6666";
        COwner& o = let.m_owner;
        o.m_account.m_strBankName = "仙台銀行";
        o.m_account.m_strBankKana = "ｾﾝﾀﾞｲ";
        o.m_account.m_strBankCode = "0512";
        o.m_account.m_strBranchName = "駅前";
        o.m_account.m_strBranchKana = "ｴｷﾏｴ";
        o.m_account.m_strBranchCode = "101";
        o.m_account.m_strAccountType = "当座";
        o.m_account.m_strAccountNo = "7654321";
        o.m_account.m_strHolder = "アオバフドウサン";
        o.m_account.m_strHolderKana = "ｱｵﾊﾞﾌﾄﾞｳｻﾝ";
        let.m_strGuaranteeCompany = "保証協会";
        let.m_strInsurer = "東西火災";
        let.m_dateInsuranceEnd = CDate(2026, 3, 31);
        let.m_nInsurancePremium = 15000;
        let.m_strInsuranceKind = "家財";
        let.m_comaker1.m_strName = "山田一郎";
        let.m_comaker1.m_strReading = "ヤマダイチロウ";
        let.m_comaker1.m_strTel = "022-777-8888";
        let.m_comaker1.m_strMobile = "090-7777-8888";
        let.m_comaker2.m_strName = "山田花子";
        let.m_comaker2.m_strReading = "ヤマダハナコ";
        let.m_comaker2.m_strTel = "022-999-0000";
        let.m_comaker2.m_strMobile = "090-9999-0000";
        CRes& r = let.m_res;
        // Full-width digits with the unit 坪: the cell reads 20, and the price per 坪 is 65,000 / 20
        // = 3,250.
        r.m_strArea = "２０坪";
        // The three monthly items add up to 73,000, the value of 月額. Their order counts too: a
        // later test reaches the parking fee as index 2.
        r.m_arrMonthlyItems.Add(Item("賃貸料", 65000));
        r.m_arrMonthlyItems.Add(Item("共益費", 3000));
        r.m_arrMonthlyItems.Add(Item("駐車場代", 5000));
        r.m_arrMoveInItems.Add(Item("敷金", 130000));
        r.m_arrMoveInItems.Add(Item("礼金", 65000));
        r.m_bParking = TRUE;
        r.m_strParkingNote = "屋根付";
        r.m_bAutoDebit = TRUE;
        r.m_strLayoutType = "1LDK";
        r.m_strLayoutDetail = "洋6 LDK10";
        r.m_strPropertyKind = "マンション";
        r.m_strStructure = "RC";
        r.m_strStation = "中央";
        r.m_strWalkMinutes = "5分";
        r.m_strBuilt = "2010年3月";
        r.m_strFloor = "1";
        r.m_bBathtub = TRUE;
        r.m_bAutoLock = TRUE;
        r.m_strOtherEquipment = "宅配ボックス";
        r.m_strSalesPoint = "駅近";
        r.m_strCatchCopy = "新築同様";

        CCust& vacant = *b.m_arrTenants[1];
        // An area in ㎡ is turned into 坪 by dividing by 3.3: 40 / 3.3 = 12.1212. The rent of 58,000
        // over that area gives 4,785 per 坪.
        vacant.m_res.m_strArea = "40㎡";
        vacant.m_res.m_arrMonthlyItems.Add(Item("賃貸料", 58000));

        m_store.m_arrBuildings.Add(m_pBuilding);
        m_dlg.m_pStore = &m_store;
    }
    void TearDown() override {
        // Put back before the base fixture is taken down, so that the next test starts from the
        // settings this one found.
        TestSupport::Agency().m_env = m_savedEnv;
        StoreTest::Fixture::TearDown();
    }
    CCust& Let() { return *m_pBuilding->m_arrTenants[0]; }
    CCust& Vacant() { return *m_pBuilding->m_arrTenants[1]; }
    // Sets which of the two tenants count as found. The flags are assigned, not added, so a call
    // replaces any earlier marking, and FALSE takes a tenant out of the results.
    void MarkHits(bool bLet, bool bVacant) {
        Let().m_dwFlags = bLet ? DWORD(hitTenant) : 0;
        Vacant().m_dwFlags = bVacant ? DWORD(hitTenant) : 0;
    }
    // Writes the hits to result.csv in the test's data directory with the named columns, in the
    // order given, and returns the path. A second call in the same test replaces the file under
    // the same path. It leaves m_bCsv set, so a test that wants the list's text afterwards has to
    // clear it. The check is an EXPECT because an ASSERT cannot be used in a function that returns
    // a value.
    std::string WriteCsv(std::initializer_list<const char*> names) {
        std::vector<int> columns;
        for (const char* name : names)
            columns.push_back(ColumnIndex(m_dlg, name));
        m_dlg.m_bCsv = TRUE;
        const std::string path = m_osData + "/result.csv";
        EXPECT_TRUE(
            m_dlg.WriteCsv(ProgramPath(path), columns.data(), static_cast<int>(columns.size())));
        return path;
    }

    CEnv m_savedEnv;
    CBuildingStore m_store;
    // Points at the building that SetUp adds to m_store, so that tests can change it in place.
    CBuilding* m_pBuilding = nullptr;
    // Declared after m_store and so destroyed before it, because the dialog keeps a pointer to the
    // store.
    CSearchResult m_dlg;
};

} // namespace

// Every column of the table for the let room: the file's text, the list's text (when it
// differs), the alignment and the number behind an amount.
TEST_F(SearchResultTest, EveryColumnOfALetRoomInTheFileAndInTheList) {
    struct Case {
        const char* column;
        const char* csv;
        const char* list; // nullptr: as in the file
        // The cell's placing: 3 centres it, and 1 goes with the amounts and the area. It is the
        // same in the file and in the list.
        int nAlign;
        // What the column adds to a totals line. The area and the price per 坪 are shown as numbers
        // but leave 0 here, since a sum of them would mean nothing.
        int nValue;
    } cases[] = {
        {"郵便番号", " 980-0001 ", nullptr, 0, 0},
        {"地区コード", " A-3 ", nullptr, 0, 0},
        {"担当者", " 鈴木 ", nullptr, 0, 0},
        {"住所", " 仙台市青葉区中央1-1 ", nullptr, 0, 0},
        {"物件名", " メゾン青葉 ", nullptr, 0, 0},
        {"物件番号", " 0012 ", nullptr, 0, 0},
        {"室番号", " 101 ", nullptr, 3, 0},
        {"入居者番号", " T-101 ", nullptr, 3, 0},
        {"入居者", " 山田\"太郎\", 二郎\r\n様 ", nullptr, 0, 0},
        {"読み", " ヤマダタロウ ", nullptr, 0, 0},
        {"電話番号", " 022-111-2222 ", nullptr, 0, 0},
        {"携帯電話", " 090-1111-2222 ", nullptr, 0, 0},
        {"勤務先", " 東北商事 ", nullptr, 0, 0},
        {"勤務先電話番号", " 022-333-4444 ", nullptr, 0, 0},
        {"生年月日", " 1990年6月17日 ", nullptr, 0, 0},
        {"年齢", " 34 ", nullptr, 0, 0},
        {"契約日", " 2024年4月1日 ", nullptr, 0, 0},
        {"口座", "七十七銀行 本店 普通 1234567 ヤマダタロウ ", nullptr, 0, 0},
        {"更新日", " 2026年3月31日 ", nullptr, 0, 0},
        {"退去日", "", nullptr, 0, 0},
        {"空室日数", "16", nullptr, 0, 0},
        {"賃料", "65000", " 65,000円 ", 1, 65000},
        {"敷金", "130000", " 130,000円 ", 1, 130000},
        {"月額", "73000", " 73,000円 ", 1, 73000},
        {"面積", "20", " 20", 1, 0},
        {"坪単価", "3250", " 3,250円 ", 1, 0},
        // Unpaid 20,000 (April), 20,000 (May), 15,000 (June); 30,000 held in advance.
        {"2025年4月分以前", "", " 0円 ", 1, 0},
        {"2025年5月分以前", "10000", " 10,000円 ", 1, 10000},
        {"2025年5月分", "", " 0円 ", 1, 0},
        {"2025年6月分", "", " 0円 ", 1, 0},
        {"2025年7月分", "", " 0円 ", 1, 0},
        {"当月入金", "10000", " 10,000円", 0, 10000},
        {"滞納額合計", "25000", " 25,000円 ", 1, 25000},
        {"未収額", "25000", " 25,000円 ", 1, 25000},
        {"未収明細", " 4月分（預り金:30,000円）,5月分,6月分 ", nullptr, 0, 0},
        {"未処理入金", "30000", " 30,000円 ", 1, 30000},
        {"共益費", "3000", " 3,000円 ", 1, 3000},
        {"衛生費", "", " 0円 ", 1, 0},
        {"駐車場", "5000", " 5,000円 ", 1, 5000},
        {"駐車場補足", " 屋根付 ", nullptr, 0, 0},
        {"支払方法", "自振 ", nullptr, 3, 0},
        {"タイプ", " 1LDK ", nullptr, 3, 0},
        {"家主名", " 青葉不動産 ", nullptr, 0, 0},
        {"家主住所", " 仙台市青葉区本町2-2 ", nullptr, 0, 0},
        {"家主電話", " 022-555-6666 ", nullptr, 0, 0},
        {"家主携帯", " 080-5555-6666 ", nullptr, 0, 0},
        {"家賃保証", " 保証協会 ", nullptr, 0, 0},
        {"火災保険会社名", " 東西火災 ", nullptr, 0, 0},
        {"保険満了日", " 2026年3月31日 ", nullptr, 0, 0},
        {"保険額", "15,000", nullptr, 0, 0},
        {"保険種類", " 家財 ", nullptr, 0, 0},
        {"空室日", " 2025年6月1日 ", nullptr, 0, 0},
        {"保証人１氏名", " 山田一郎 ", nullptr, 0, 0},
        {"保証人１読み", " ヤマダイチロウ ", nullptr, 0, 0},
        {"保証人１電話番号", " 022-777-8888 ", nullptr, 0, 0},
        {"保証人１携帯電話", " 090-7777-8888 ", nullptr, 0, 0},
        {"保証人２氏名", " 山田花子 ", nullptr, 0, 0},
        {"保証人２読み", " ヤマダハナコ ", nullptr, 0, 0},
        {"保証人２電話番号", " 022-999-0000 ", nullptr, 0, 0},
        {"保証人２携帯電話", " 090-9999-0000 ", nullptr, 0, 0},
        {"種別", " マンション ", nullptr, 0, 0},
        {"構造", " RC ", nullptr, 0, 0},
        {"バス停", " 中央 ", nullptr, 0, 0},
        {"徒歩", " 5分 ", nullptr, 0, 0},
        {"築年月", " 2010年3月 ", nullptr, 0, 0},
        {"階数", " 1/5 ", nullptr, 0, 0},
        {"間取り", " 洋6 LDK10 ", nullptr, 0, 0},
        {"設備", "浴槽 オートロック 宅配ボックス", nullptr, 0, 0},
        {"入居可能日", " 2024年4月1日 ", nullptr, 0, 0},
        {"礼金", " 65000 ", nullptr, 0, 0},
        {"保証金", " 130000 ", nullptr, 0, 0},
        {"取引様態", " 管理 ", nullptr, 0, 0},
        {"セールスポイント", " 駅近 ", nullptr, 0, 0},
        {"キャッチ", " 新築同様 ", nullptr, 0, 0},
        {"契約期間", " 2年 ", nullptr, 0, 0},
        {"備考", "　　　　　　　　　　", nullptr, 0, 0},
        {"戸数", " 2 ", nullptr, 0, 0},
        {"家主口座銀行名", " 仙台銀行 ", nullptr, 0, 0},
        {"家主口座銀行読み", " ｾﾝﾀﾞｲ ", nullptr, 0, 0},
        {"家主口座銀行コード", " 0512 ", nullptr, 0, 0},
        {"家主口座支店名", " 駅前 ", nullptr, 0, 0},
        {"家主口座支店読み", " ｴｷﾏｴ ", nullptr, 0, 0},
        {"家主口座支店コード", " 101 ", nullptr, 0, 0},
        {"家主口座種別", " 当座 ", nullptr, 0, 0},
        {"家主口座番号", " 7654321 ", nullptr, 0, 0},
        {"家主口座名", " アオバフドウサン ", nullptr, 0, 0},
        {"家主口座読み", " ｱｵﾊﾞﾌﾄﾞｳｻﾝ ", nullptr, 0, 0},
        {"請求郵便番号", " 980-0001 ", nullptr, 0, 0},
        {"請求住所", " 仙台市青葉区中央1-1 ", nullptr, 0, 0},
        {"請求建物名", " メゾン青葉 101 ", nullptr, 0, 0},
        {"口座銀行名", " 七十七銀行  ", nullptr, 0, 0},
        {"口座支店名", " 本店  ", nullptr, 0, 0},
        {"口座種別", " 普通  ", nullptr, 0, 0},
        {"口座番号", " 1234567  ", nullptr, 0, 0},
        {"口座名義", " ヤマダタロウ ", nullptr, 0, 0},
    };
    // The table above covers the whole column list, in its order.
    ASSERT_EQ(static_cast<size_t>(CSearchResult::kColumnCount), std::size(cases));
    // Names are compared position by position, so a column that is added, renamed or moved in the
    // dialog has to be changed in this table as well.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(CString(cases[i].column), CString(m_dlg.m_columns[i])) << i;
    // The null entry right after the last column is what ends the search in ColumnIndex.
    EXPECT_EQ(nullptr, m_dlg.m_columns[CSearchResult::kColumnCount]);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        for (BOOL bCsv : {TRUE, FALSE}) {
            m_dlg.m_bCsv = bCsv;
            // The condition groups as (bCsv || !c.list): the file's text serves for the file, and
            // also for the list where no other text is given.
            EXPECT_EQ(CString(bCsv || !c.list ? c.csv : c.list),
                      Cell(m_dlg, c.column, Let(), m_pBuilding))
                << (bCsv ? "file" : "list");
            EXPECT_EQ(c.nAlign, m_dlg.m_nAlign);
            EXPECT_EQ(c.nValue, m_dlg.m_nValue);
        }
    }
    // Starts filled, so the empty result proves that the call clears the string for an unknown
    // name. 賃貸料 is the name of a rent item; the column is called 賃料.
    CString str = "x";
    m_dlg.GetColumnText("賃貸料", str, Let(), m_pBuilding);
    EXPECT_EQ(CString(), str) << "a name that is not a column";
}

// The columns whose value depends on the state of the room: vacant, moving out, parking
// that comes with the rent, a billing address, a brokerage-only room.
TEST_F(SearchResultTest, ColumnsThatFollowTheRoomsState) {
    CCust& let = Let();
    CCust& vacant = Vacant();
    m_dlg.m_bCsv = FALSE;
    EXPECT_EQ(CString(" 即入居可 "), Cell(m_dlg, "入居可能日", vacant, m_pBuilding));
    // A date text typed for the room takes the place of the words for "at once".
    vacant.m_strAvailableDate = "7月上旬";
    EXPECT_EQ(CString(" 7月上旬 "), Cell(m_dlg, "入居可能日", vacant, m_pBuilding));
    // The list drops the fraction and shows 12; the file, further down, keeps 12.1212.
    EXPECT_EQ(CString(" 12"), Cell(m_dlg, "面積", vacant, m_pBuilding));
    EXPECT_EQ(CString(" 4,785円 "), Cell(m_dlg, "坪単価", vacant, m_pBuilding));
    EXPECT_EQ(CString(), Cell(m_dlg, "未収額", vacant, m_pBuilding)) << "no contract";
    // The alignment is set even when the cell is empty.
    EXPECT_EQ(1, m_dlg.m_nAlign);
    m_dlg.m_bCsv = TRUE;
    EXPECT_EQ(CString("12.1212"), Cell(m_dlg, "面積", vacant, m_pBuilding));
    // Without an area there is nothing to divide the rent by, so both columns show dashes.
    vacant.m_res.m_strArea.Empty();
    EXPECT_EQ(CString(" --- "), Cell(m_dlg, "面積", vacant, m_pBuilding));
    EXPECT_EQ(CString(" --- "), Cell(m_dlg, "坪単価", vacant, m_pBuilding));

    // Moving out: the move-out day instead of the renewal, no days of vacancy; the
    // confirmed settlement gives the day the room is free, whoever it is sent to.
    let.m_nMoveOut = 1;
    // Two separate days: 30 June feeds 退去日 and 10 July feeds 入居可能日, so a mix-up of the two would
    // show.
    let.m_settlement.m_dateMoveOut = CDate(2025, 6, 30);
    let.m_settlement.m_dateAvailable = CDate(2025, 7, 10);
    // The settlement is addressed to the tenant, then to somebody else, then to nobody, and the
    // cells must come out alike.
    for (const char* contact : {kName, "鈴木一郎", ""}) {
        let.m_settlement.m_strName = contact;
        EXPECT_EQ(CString(), Cell(m_dlg, "更新日", let, m_pBuilding)) << contact;
        EXPECT_EQ(CString(" 2025年6月30日 "), Cell(m_dlg, "退去日", let, m_pBuilding));
        EXPECT_EQ(CString("0"), Cell(m_dlg, "空室日数", let, m_pBuilding));
        EXPECT_EQ(CString(" 2025年7月10日 "), Cell(m_dlg, "入居可能日", let, m_pBuilding))
            << contact;
    }
    let.m_settlement.m_strName = kName;

    // Parking in the rent, for two cars: no amount, centred.
    let.m_res.m_arrMonthlyItems[2]->m_nAmount = 0;
    // Index 2 is the parking fee, now 0. The amount and the two flags together choose the text: 0
    // for two cars gives 2台付, 6,000 for two cars gives the amount with （２台）, and no parking gives
    // an empty cell even though the 6,000 is still in the item.
    let.m_res.m_bParkingTwo = TRUE;
    EXPECT_EQ(CString(" 2台付 "), Cell(m_dlg, "駐車場", let, m_pBuilding));
    EXPECT_EQ(3, m_dlg.m_nAlign);
    let.m_res.m_arrMonthlyItems[2]->m_nAmount = 6000;
    // From here on the cells are read as the list shows them, with commas and 円.
    m_dlg.m_bCsv = FALSE;
    EXPECT_EQ(CString(" 6,000円 （２台）"), Cell(m_dlg, "駐車場", let, m_pBuilding));
    let.m_res.m_bParking = let.m_res.m_bParkingTwo = FALSE;
    EXPECT_EQ(CString(), Cell(m_dlg, "駐車場", let, m_pBuilding));

    // A billing address of the tenant's own wins over the room's. The three cells showed the
    // room's postcode, address, and building with room number as long as these fields were empty.
    let.m_strBillPostCode = "100-0001";
    let.m_strBillAddress = "東京都千代田区1-1";
    let.m_strBillBuilding = "千代田ハイツ";
    EXPECT_EQ(CString(" 100-0001 "), Cell(m_dlg, "請求郵便番号", let, m_pBuilding));
    EXPECT_EQ(CString(" 東京都千代田区1-1 "), Cell(m_dlg, "請求住所", let, m_pBuilding));
    EXPECT_EQ(CString(" 千代田ハイツ "), Cell(m_dlg, "請求建物名", let, m_pBuilding));

    let.m_res.m_bBrokerageOnly = TRUE;
    let.m_res.m_bAutoDebit = FALSE;
    // A floor that already holds a slash is shown as it stands, without the building's 5 added.
    let.m_res.m_strFloor = "3/10";
    // A negative balance is a debt: the detail cell then names 5,000 as 滞納分, where a positive one
    // is shown as 預り金.
    let.m_nDepositBalance = -5000;
    EXPECT_EQ(CString(" 一般 "), Cell(m_dlg, "取引様態", let, m_pBuilding));
    EXPECT_EQ(CString("自振以外 "), Cell(m_dlg, "支払方法", let, m_pBuilding));
    EXPECT_EQ(CString(" 3/10 "), Cell(m_dlg, "階数", let, m_pBuilding));
    EXPECT_EQ(CString(" 4月分(滞納分:5,000円）,5月分,6月分 "),
              Cell(m_dlg, "未収明細", let, m_pBuilding));
}

// Money held in advance pays the month columns of a row from the left: 30,000 against
// 20,000 two months ago and 20,000 last month leaves 10,000 of last month, and this month in
// full.
TEST_F(SearchResultTest, AdvanceMoneyIsCarriedAcrossTheMonthColumnsOfARow) {
    // Without the paid March bill: April, May and June unpaid.
    delete Let().m_arrBills.GetAt(0);
    // The bill was deleted just above, so its slot has to go before anything reads the array
    // again.
    Let().m_arrBills.RemoveAt(0);
    MarkHits(true, false);
    const char* months[] = {"2025年4月分以前", "2025年5月分", "2025年6月分"};
    for (BOOL bCsv : {TRUE, FALSE}) {
        m_dlg.m_bCsv = bCsv;
        // Set once for the row and not through Cell(), which would refill the balance for each
        // month. Traced: 30,000 - 20,000 leaves 10,000 after April, May owes 20,000 - 10,000 =
        // 10,000, and June owes its full 15,000. With a refill, all three would come out as
        // nothing owed.
        m_dlg.m_nCarry = Let().m_nDepositBalance;
        std::vector<CString> cells;
        for (const char* month : months) {
            CString str;
            m_dlg.GetColumnText(month, str, Let(), m_pBuilding);
            cells.push_back(str);
        }
        const std::vector<CString> expected =
            bCsv ? std::vector<CString>{"", "10000", "15000"}
                 : std::vector<CString>{" 0円 ", " 10,000円 ", " 15,000円 "};
        EXPECT_EQ(expected, cells);
    }
    // The file computes the row from its own balance, and totals what it wrote.
    const std::string path = WriteCsv({"2025年4月分以前", "2025年5月分", "2025年6月分"});
    // The label 合計 stands in the first column's place, and the other two columns are summed from
    // this single row.
    EXPECT_EQ("\"" + std::string(months[0]) + "\",\"" + months[1] + "\",\"" + months[2] +
                  "\"\r\n,10000,15000\r\n\"合計\",10000,15000\r\n",
              Bytes(path));
}

// The file: header in quotes, text cells quoted with inner quotes doubled (a name with a
// quote, a comma and a line break reads back whole), amounts bare, an empty cell as nothing
// between its commas, and a totals line of the totalled columns.
TEST_F(SearchResultTest, TheFileQuotesTextAndTotalsTheAmounts) {
    MarkHits(true, true);
    // The first column is empty for both rooms, so each line begins with a comma, and the label of
    // the totals line has a place to stand.
    const std::string path = WriteCsv({"衛生費", "入居者", "賃料", "面積", "室番号"});
    // The spaces around a text cell are part of it and stay inside the quotes. The rents add up to
    // 65,000 + 58,000 = 123,000; the area has cells but no total, so its place in the last line is
    // empty.
    const std::string expected = std::string(
        static_cast<LPCSTR>(CString("\"衛生費\",\"入居者\",\"賃料\",\"面積\",\"室番号\"\r\n"
                                    ",\" 山田\"\"太郎\"\", 二郎\r\n様 \",65000,20,\" 101 \"\r\n"
                                    ",,58000,12.1212,\" 102 \"\r\n"
                                    "\"合計\",,123000,,\r\n")));
    EXPECT_EQ(expected, Bytes(path));
    TestSupport::SaveArtifact(path, "csv");

    // Python's csv reader finds five fields on every line and the name whole.
    const std::string script =
        "import csv,sys\n"
        "rows=list(csv.reader(open(sys.argv[1],encoding='cp932',newline='')))\n"
        "print(len(rows),*[len(r) for r in rows]);print(rows[1][1].encode('cp932').hex())\n";
    // The script opens the file with newline='' so that Python leaves the CR LF inside the name
    // alone. It prints the name as hex, which keeps the line break and the Japanese bytes from
    // disturbing the output that is read back.
    const std::string scriptPath = m_osData + "/read.py";
    PutBytes(scriptPath, script);
    FILE* pipe = popen(("/usr/bin/python3 " + scriptPath + " " + path).c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    char buffer[512] = {};
    std::string out;
    // The pipe is read to its end before it is closed; a line longer than the buffer simply
    // arrives in several pieces.
    while (fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    // pclose returns the script's exit status, so a Python error, such as bytes that are not valid
    // cp932, fails here.
    ASSERT_EQ(0, pclose(pipe)) << out;
    std::string hex;
    // The bytes are taken as unsigned; as signed values those above 0x7f would be widened and
    // print as more than two digits. The comparison holds only if the string literals here are
    // compiled as cp932, the encoding the script uses.
    for (unsigned char ch : std::string(" ") + kName + " ") {
        char two[3];
        snprintf(two, sizeof two, "%02x", ch);
        hex += two;
    }
    // Four records, the header, two rooms and the totals, with five fields each. The line break in
    // the name has not made a fifth record.
    EXPECT_EQ("4 5 5 5 5\n" + hex + "\n", out);

    // Without a number among the chosen columns there is no totals line.
    WriteCsv({"室番号"});
    // The same path has been written again, so nothing of the longer first file may be left.
    EXPECT_EQ("\"室番号\"\r\n\" 101 \"\r\n\" 102 \"\r\n", Bytes(path));
}

TEST_F(SearchResultTest, AFileThatCannotBeMadeIsToldAndNothingWritten) {
    MarkHits(true, false);
    const int columns[] = {ColumnIndex(m_dlg, "入居者")};
    m_dlg.m_bCsv = TRUE;
    // The directory "none" does not exist, so the file cannot be created. The dialog is called
    // directly because the fixture's helper expects success.
    const CString path = ProgramPath(m_osData + "/none/result.csv");
    EXPECT_FALSE(m_dlg.WriteCsv(path, columns, 1));
    // Comparing the whole vector also checks that just one message was shown.
    EXPECT_EQ(
        std::vector<CString>{"ファイルが作成できません\n" + UserPath(path) +
                             "\nファイルは書きこまれていません。元のファイルは変更されていません"},
        Messages());
}

// A disk that fills while the file is written: told once, and the list exported before
// stays byte for byte, with nothing left beside it.
TEST_F(SearchResultTest, AFailedWriteIsToldAndKeepsTheOldFile) {
    MarkHits(true, true);
    const int columns[] = {ColumnIndex(m_dlg, "入居者"), ColumnIndex(m_dlg, "住所")};
    // Built in the same encoding as the file, so its size is the number of bytes the header takes
    // there.
    const std::string header = static_cast<LPCSTR>(CString("\"入居者\",\"住所\"\r\n"));
    // The earlier export, with another column, so its bytes cannot be mistaken for those of the
    // failed one.
    const std::string path = WriteCsv({"室番号"});
    const std::string old = Bytes(path);
    m_dlg.m_bCsv = TRUE;
    {
        // Room for the header and ten more bytes: the write begins well and breaks off inside the
        // first row. The limit holds for this block only, so the checks after it are not affected.
        StoreTest::CWriteLimit limit(header.size() + 10);
        EXPECT_FALSE(m_dlg.WriteCsv(ProgramPath(path), columns, 2));
    }
    EXPECT_EQ(
        std::vector<CString>{"データが書きこめません\n" + UserPath(ProgramPath(path)) +
                             "\nファイルは書きこまれていません。元のファイルは変更されていません"},
        Messages());
    EXPECT_EQ(old, Bytes(path));
    // Counts names that hold "result.csv." with the final dot, so the export itself is not
    // counted, only a file named after it with something added.
    int nBeside = 0;
    if (DIR* dir = opendir(m_osData.c_str())) {
        while (dirent* entry = readdir(dir))
            nBeside += std::string(entry->d_name).find("result.csv.") != std::string::npos;
        closedir(dir);
    }
    EXPECT_EQ(0, nBeside) << "no temporary file left";
}

// The list on an A4 page: the names centred in a header row, one row per hit, and a totals
// row with "合　計" under the first column and the totals of the amounts.
TEST_F(SearchResultTest, TheListPrintsTheHitsWithTotals) {
    MarkHits(true, true);
    m_dlg.m_bCsv = FALSE;
    const int columns[] = {ColumnIndex(m_dlg, "室番号"), ColumnIndex(m_dlg, "入居者"),
                           ColumnIndex(m_dlg, "賃料"), ColumnIndex(m_dlg, "面積")};
    CRecordingDC dc(PaperCaps(AfxPaperFormat(DMPAPER_A4, DMORIENT_PORTRAIT)));
    ASSERT_TRUE(m_dlg.PrintList(&dc, columns, 4));
    std::vector<CString> texts;
    // Only the drawn strings are gathered; lines and page calls are looked at separately.
    for (const CGdiCall& call : dc.GetOutput("String"))
        texts.push_back(call.m_strText);
    // The texts are compared whole, with their spaces: the cells are " 65,000円 " and " 58,000円 ",
    // while their total, "123,000円 ", has no space in front.
    for (const char* text : {"室番号", "入居者", "賃料", "面積", " 101 ", " 102 ", " 65,000円 ",
                             " 58,000円 ", " 20", " 12", "合　計", "123,000円 "})
        EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), CString(text))) << text;
    // If the area were treated as an amount, its unset total would be drawn as this zero.
    EXPECT_EQ(texts.end(), std::find(texts.begin(), texts.end(), CString("0円 ")))
        << "the area is no sum";
    EXPECT_EQ(1u, dc.GetCalls("StartPage").size());
    ASSERT_EQ(1u, dc.GetCalls("StartDoc").size());
    EXPECT_EQ(CString("Velquist：一覧印刷"), dc.GetCalls("StartDoc")[0].m_strText);
}

// Twenty wide columns on B5: the font shrinks and every cell stays on the paper.
TEST_F(SearchResultTest, TwentyColumnsOnNarrowPaperShrinkToFit) {
    MarkHits(true, true);
    m_dlg.m_bCsv = FALSE;
    std::vector<int> columns;
    // The first twenty columns of the table, from the postcode on, which include the long address
    // and bank account cells.
    for (int i = 0; i < 20; ++i)
        columns.push_back(i);
    CRecordingDC dc(PaperCaps(AfxPaperFormat(DMPAPER_B5, DMORIENT_PORTRAIT)));
    ASSERT_TRUE(m_dlg.PrintList(&dc, columns.data(), 20));
    // The limit is the full width of the sheet, not just its printable part.
    const int nWidth = dc.GetDeviceCaps(PHYSICALWIDTH);
    int nRight = 0, nStrings = 0;
    for (const CGdiCall& call : dc.GetOutput("String")) {
        ++nStrings;
        // The second device point is the right end of a string, so nRight ends as the furthest
        // point that text reaches.
        nRight = std::max(nRight, static_cast<int>(call.m_device[1].x));
    }
    // Guards the next check: with nothing drawn, nRight would stay 0 and pass. The header alone
    // gives twenty strings.
    EXPECT_GE(nStrings, 40);
    EXPECT_LE(nRight, nWidth);
    int nLines = 0;
    // Counts the lines with both ends on the sheet; the number must equal that of all the lines
    // drawn.
    for (const CGdiCall& call : dc.GetOutput("Line"))
        nLines += call.m_device[0].x <= nWidth && call.m_device[1].x <= nWidth;
    EXPECT_EQ(dc.GetOutput("Line").size(), static_cast<size_t>(nLines));
}

// Label rows: a tenant search gives the billing address, or the room's address with the
// building name and the room number run together; a building search gives the owners.
TEST_F(SearchResultTest, LabelRowsOfTenantsAndOfOwners) {
    MarkHits(true, true);
    // Only the vacant room gets a billing address, so one run covers both the address of its own
    // and the fallback to the room's.
    Vacant().m_strBillPostCode = "100-0001";
    Vacant().m_strBillAddress = "東京都千代田区1-1";
    Vacant().m_strBillBuilding = "千代田ハイツ";
    CAddressArray rows;
    m_dlg.CollectAddresses(rows);
    ASSERT_EQ(2, rows.GetSize());
    // Takes the array by reference, so after the array is emptied and filled again the same helper
    // reads the new rows.
    auto row = [&](int i) {
        return std::vector<CString>{rows[i]->m_strPostCode, rows[i]->m_strAddress1,
                                    rows[i]->m_strAddress2, rows[i]->m_strName};
    };
    // The extra parentheses are needed because the preprocessor would split the macro's arguments
    // at the commas inside the braces. Here building and room run together as メゾン青葉101; the
    // billing column of the file puts a space between them.
    EXPECT_EQ((std::vector<CString>{"980-0001", "仙台市青葉区中央1-1", "メゾン青葉101", kName}),
              row(0));
    EXPECT_EQ((std::vector<CString>{"100-0001", "東京都千代田区1-1", "千代田ハイツ", ""}), row(1));
    EXPECT_EQ(0, rows[0]->m_byType);
    // The rows belong to the caller: they are deleted here, and the array is emptied before the
    // next collection so that the count starts from nothing.
    for (INT_PTR i = 0; i < rows.GetSize(); ++i)
        delete rows[i];
    rows.RemoveAll();

    // The tenants' hit flags stay set, yet only one row comes back, because a building search goes
    // by the building's own flag.
    m_dlg.m_bBuildingSearch = TRUE;
    m_pBuilding->m_dwFlags = hitBuilding;
    m_dlg.CollectAddresses(rows);
    ASSERT_EQ(1, rows.GetSize());
    EXPECT_EQ((std::vector<CString>{"980-0002", "仙台市青葉区本町2-2", "本町ビル3F", "青葉不動産"}),
              row(0));
    delete rows[0];
    rows.RemoveAll();
    // The file of a building search has the first room's row for each hit building.
    EXPECT_EQ(1u, m_dlg.CollectRows().size());
    // The row refers to the tenant in the store itself, not to a copy.
    EXPECT_EQ(&Let(), m_dlg.CollectRows()[0].pCust);
}

// The dialog's buttons: 宛名印刷 opens the label dialog on the hits; ファイル出力 runs the
// chooser (its month columns named after today) and the save dialog offering result.csv.
TEST_F(SearchResultTest, TheButtonsOpenTheLabelsAndTheFile) {
    MarkHits(true, true);
    m_dlg.m_strMessage = "2 件のデータがマッチしました";
    const std::string path = m_osData + "/out.csv";
    // Starts at -1, so a label dialog that never opened can be told from one with an empty list.
    int nLabelRows = -1;
    CString message, monthName;
    // The script runs while DoModal has the dialog open, so it is registered first. The same holds
    // inside it: a click opens the next dialog and returns only when that one has closed, so the
    // script for it has to be in place before the click.
    AfxGetDialogDriver().OnDialog(IDD_SEARCH_RESULT, [&](CDialog& d) {
        d.GetDlgItemText(IDC_RESULT_MESSAGE, message);
        AfxGetDialogDriver().OnDialog(IDD_ATENA, [&](CDialog& a) {
            nLabelRows = static_cast<CListBox*>(a.GetDlgItem(IDC_ATENA_LIST))->GetCount();
            // Cancelled once the rows are counted, so no labels are printed.
            a.EndDialog(IDCANCEL);
        });
        static_cast<CButton*>(d.GetDlgItem(IDC_RESULT_LABELS))->Click();
        // One click on the file button opens two dialogs in turn, this chooser and then the save
        // dialog, so both scripts are set before it.
        AfxGetDialogDriver().OnDialog(IDD_SELECT_PRINT_ITEM, [&](CDialog& s) {
            CListBox* pList = static_cast<CListBox*>(s.GetDlgItem(IDC_SELITEM_LIST));
            // The chooser lists the columns in table order. Offset 3 from the first month column
            // passes 4月分以前, 5月分以前 and 5月分 and lands on the current month.
            pList->GetText(CSearchResult::kFirstMonthColumn + 3, monthName);
            // Index 8 is 入居者, counted from 0 at 郵便番号, and becomes the only column of the file.
            pList->ClickItem(8);
            static_cast<CButton*>(s.GetDlgItem(IDOK))->Click();
        });
        AfxGetDialogDriver().OnDialog("CFileDialog", [&](CDialog& f) {
            EXPECT_EQ(CString("result.csv"), static_cast<CFileDialog&>(f).GetInitialName());
            // The offered name is checked first and then replaced by the test's own path, which is
            // the one read back below.
            f.SetDlgItemText(IDC_FILE_NAME, ProgramPath(path));
            static_cast<CButton*>(f.GetDlgItem(IDOK))->Click();
        });
        static_cast<CButton*>(d.GetDlgItem(IDC_RESULT_FILE))->Click();
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    EXPECT_EQ(IDOK, m_dlg.DoModal());
    EXPECT_EQ(CString("2 件のデータがマッチしました"), message);
    EXPECT_EQ(2, nLabelRows);
    EXPECT_EQ(CString("2025年6月分"), monthName);
    // In the file's encoding the three characters take six bytes; with two quotes and CR LF the
    // header is ten bytes long.
    EXPECT_EQ(std::string(static_cast<LPCSTR>(CString("\"入居者\"\r\n"))),
              Bytes(path).substr(0, 10));
    // A script still waiting would mean that one of the dialogs was never opened.
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
}
