// A building's water readings of the month over a data folder on disk: the billing month,
// the window a building asks for, every charge, total and adjustment of a table of buildings
// in yen, readings refused with nothing written, a tenancy held by a second process, the
// run that prints the coming month's bills and the bill the readings land on (the clock
// stands at 2025-06-16 10:00, so readings typed now are for July 2025).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ledger/WaterEntry.h"
#include "model/BuildingStore.h"
#include "model/Env.h"
#include "model/RecordList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "resources/tavelin/store_ids.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/support/TestPrinters.h"
#include "tests/support/agency/FakeAgency.h"
#include "toolkit/CalcData.h"
#include "toolkit/CalcRule.h"

namespace {

using StoreTest::CPeer;

const DWORD kBuildingId = 0x20;

CCalcRule* Formula(const char* name, const char* source, const char* description) {
    CCalcRule* p = new CCalcRule;
    p->m_strFuncName = name;
    p->m_strSource = source;
    p->m_strDescription = description;
    return p;
}

// 10 yen a unit for usages 0 to 40.
CCalcRule* QuickTable(const char* name) {
    CCalcRule* p = new CCalcRule;
    p->m_strFuncName = name;
    p->m_strDescription = "早見表";
    p->m_dwQuickTable = 1;
    for (int i = 0; i <= 40; ++i)
        p->m_arrQuickTable.Add(static_cast<DWORD>(i * 10));
    return p;
}

// One room of a fixture building and how its tenancy stands.
struct Room {
    DWORD id;
    const char* number;
    double prev, now;
    const char* water; // formula names; "" for none
    const char* sewer;
    BOOL taxed; // the water item adds consumption tax
    BOOL contracted;
    int waterCharge, sewerCharge, adjust;
};

class WaterEntryTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        AfxGetDialogDriver().SetStrict(TRUE);
        m_savedEnv = TestSupport::Agency().m_env;
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
        TestSupport::Agency().m_env.m_dwOptions2 = 0;
        TestSupport::Agency().m_env.m_nTaxRate = 10;
        TestSupport::Agency().m_env.m_nBillNo = 700;
        TestSupport::Agency().GetCalcData().SetFolder("");
        AddRule(Formula("w", "int w(int u, int d) { return u * 100 + d; }", "従量制"));
        AddRule(Formula("s", "int s(int u, int d) { return u * 50; }", "下水従量"));
        AddRule(Formula("flat", "int flat(int u, int d) { return u * 100; }", "一律"));
        AddRule(QuickTable("qt"));
        AfxGetScriptedMessageBox().ClearShown();
    }
    void TearDown() override {
        Close();
        for (CCalcRule* p : m_rules) {
            auto& rules = TestSupport::Agency().GetCalcData().m_arrRules;
            for (INT_PTR i = rules.GetSize() - 1; i >= 0; --i)
                if (rules[i] == p)
                    rules.RemoveAt(i);
            delete p;
        }
        TestSupport::Agency().m_env = m_savedEnv;
        StoreTest::Fixture::TearDown();
    }
    void AddRule(CCalcRule* p) {
        m_rules.push_back(p);
        TestSupport::Agency().GetCalcData().m_arrRules.Add(p);
    }

    // Writes the building and its tenancies; shape changes each tenancy before it is saved,
    // building the building record.
    void MakeBuilding(const std::vector<Room>& rooms,
                      const std::function<void(CBuilding&)>& building = nullptr,
                      const std::function<void(CCust&)>& shape = nullptr) {
        CBuilding b;
        b.m_nBuildingId = kBuildingId;
        b.m_res.m_strBuildingName = "水道荘";
        if (building)
            building(b);
        for (const Room& r : rooms) {
            CRoom* pRoom = new CRoom;
            pRoom->m_nCustId = r.id;
            pRoom->m_strRoomNo = r.number;
            pRoom->m_strName = "入居者";
            b.m_arrRooms.Add(pRoom);
            CCust cust;
            cust.m_nCustId = r.id;
            cust.m_strName = CString("入居者") + r.number;
            cust.m_res.m_strBuildingName = "水道荘";
            cust.m_res.m_strRoomNo = r.number;
            cust.m_res.m_strWaterFormula = r.water;
            cust.m_res.m_strSewerFormula = r.sewer;
            cust.m_res.m_nBillIssue = 2;
            cust.m_res.m_strDebitDay = "27日";
            cust.m_bContracted = r.contracted;
            cust.m_strContractDate = "2024/3/20";
            cust.m_dateStart = CDate(2024, 4, 1);
            cust.m_dateEnd = CDate(2026, 3, 31);
            cust.m_dWaterPrev = r.prev;
            cust.m_dWaterNow = r.now;
            cust.m_dateWaterRead = CDate(2025, 6, 10);
            cust.m_nWaterCharge = r.waterCharge;
            cust.m_nSewerCharge = r.sewerCharge;
            cust.m_nWaterAdjust = r.adjust;
            CItem* pRent = new CItem("賃貸料");
            pRent->m_nAmount = 50000;
            pRent->m_nNature = CItem::natureToOwner;
            cust.m_res.m_arrMonthlyItems.Add(pRent);
            CItem* pWater = new CItem("水道料");
            pWater->m_nKind = CItem::kindWater;
            pWater->m_bAddTax = r.taxed;
            cust.m_res.m_arrMonthlyItems.Add(pWater);
            if (shape)
                shape(cust);
            ASSERT_TRUE(cust.SaveToFile());
        }
        ASSERT_EQ(1, b.SaveToFile());
    }
    // Opens the entry as the billing tab does: the building locked with every tenancy.
    CWaterEntry& Open(CWaterEntry::Kind nKind) {
        Close();
        m_pStore.reset(new CBuildingStore);
        m_pStore->LoadAll();
        m_pBuilding = m_pStore->LockBuilding(0, TRUE, TRUE);
        EXPECT_NE(nullptr, m_pBuilding);
        m_pBuilding->LoadTenants();
        CDate today;
        today.SetToday();
        m_pEntry.reset(new CWaterEntry(*m_pBuilding, nKind, today));
        return *m_pEntry;
    }
    // Ends the entry and the building's lock, as the window's end does.
    void Close() {
        m_pEntry.reset();
        if (m_pBuilding)
            m_pStore->UnlockBuilding(m_pBuilding);
        m_pBuilding = nullptr;
    }
    int RowOf(const char* number) const {
        for (INT_PTR i = 0; i < m_pBuilding->m_arrRooms.GetSize(); ++i)
            if (m_pBuilding->m_arrRooms[i]->m_strRoomNo == number)
                return static_cast<int>(i) + 1;
        ADD_FAILURE() << number;
        return 0;
    }
    // Types one reading as a user does: a click on the cell, the text, the commit.
    BOOL Type(const char* number, int nCol, const char* text, const char* date = "") {
        EXPECT_EQ(CWaterEntry::beginEditing, m_pEntry->Begin(RowOf(number), nCol)) << number;
        return m_pEntry->Commit(text, date);
    }
    std::unique_ptr<CCust> OnDisk(DWORD id) {
        auto p = std::make_unique<CCust>();
        p->m_nCustId = id;
        EXPECT_TRUE(p->LoadFromFile());
        return p;
    }
    std::vector<CString> Texts(const CStringArray& a) {
        std::vector<CString> v;
        for (INT_PTR i = 0; i < a.GetSize(); ++i)
            v.push_back(a[i]);
        return v;
    }
    std::vector<CString> RowTexts(const char* number) {
        CStringArray a;
        m_pEntry->GetRowTexts(*m_pEntry->TenancyOfRow(RowOf(number)), a);
        return Texts(a);
    }
    std::vector<CString> TotalTexts() {
        CStringArray a;
        m_pEntry->GetTotalTexts(a);
        return Texts(a);
    }
    std::vector<CString> Shown() const {
        std::vector<CString> v;
        for (const auto& s : AfxGetScriptedMessageBox().GetShown())
            v.push_back(s.text);
        return v;
    }
    std::string FileBytes(DWORD id) {
        char name[32];
        snprintf(name, sizeof name, "%X.TVL", static_cast<unsigned>(id));
        return Bytes(OsFile(name));
    }

    std::unique_ptr<CBuildingStore> m_pStore;
    CBuilding* m_pBuilding = nullptr;
    std::unique_ptr<CWaterEntry> m_pEntry;
    CEnv m_savedEnv;
    std::vector<CCalcRule*> m_rules;
};

TEST(WaterEntryMonth, ReadingsAreForTheComingMonthWithTheDayKeptInIt) {
    struct Case {
        CDate today, month;
    } cases[] = {{CDate(2025, 6, 16), CDate(2025, 7, 16)},
                 {CDate(2025, 1, 31), CDate(2025, 2, 28)},
                 {CDate(2024, 1, 31), CDate(2024, 2, 29)},
                 {CDate(2025, 12, 5), CDate(2026, 1, 5)}};
    for (const Case& c : cases)
        EXPECT_TRUE(CWaterEntry::BillingMonth(c.today).IsSame(c.month))
            << c.today.m_nYear << "/" << c.today.m_nMonth << "/" << c.today.m_nDay;
}

TEST_F(WaterEntryTest, TheBuildingsTermsChooseTheWindow) {
    struct Case {
        const char* what;
        short waterMode;
        BOOL bimonthly;
        BOOL fixedRoom;
        CWaterEntry::Kind kind;
    } cases[] = {{"allocated bill first", 3, TRUE, TRUE, CWaterEntry::kindAllocated},
                 {"two-month reading", 0, TRUE, TRUE, CWaterEntry::kindBimonthly},
                 {"a room with a fixed charge", 0, FALSE, TRUE, CWaterEntry::kindFixed},
                 {"monthly", 2, FALSE, FALSE, CWaterEntry::kindMonthly}};
    for (const Case& c : cases) {
        CBuilding b;
        b.m_res.m_nWaterMode = c.waterMode;
        b.m_res.m_bReadBimonthly = c.bimonthly;
        CCust* pCust = new CCust;
        pCust->m_bWaterHalfYear = c.fixedRoom;
        b.m_arrRooms.Add(new CRoom);
        b.m_arrTenants.Add(pCust);
        EXPECT_EQ(c.kind, CWaterEntry::KindOf(b)) << c.what;
    }
}

// Quick-table and formula rooms read every month: each current reading typed is charged and
// written at once; the row totals tax the charges of a taxed water item; the totals row adds
// every room, also the one without a contract.
TEST_F(WaterEntryTest, MonthlyRoomsAreChargedByQuickTableOrFormulaAndWrittenAtOnce) {
    MakeBuilding({{0x201, "101", 100, 100, "qt", "", TRUE, TRUE, 0, 0, 0},
                  {0x202, "102", 1200, 1200, "w", "s", FALSE, TRUE, 0, 0, 0},
                  {0x203, "103", 50, 60, "w", "s", FALSE, FALSE, 300, 200, 0}},
                 nullptr, [](CCust& c) { c.m_res.m_nWaterBore = 20; });
    CWaterEntry& entry = Open(CWaterEntry::kindMonthly);
    ASSERT_EQ(9, entry.GetColumnCount());
    EXPECT_STREQ("水道料合計", entry.GetColumnCaption(8));

    ASSERT_TRUE(Type("101", CWaterEntry::colNow, "112"));
    ASSERT_TRUE(Type("102", CWaterEntry::colNow, "１２３４", "2025/6/15"));

    // 12 units by the table: 120 yen + 12 tax; 34 units: 3400 + diameter 20, sewer 1700.
    EXPECT_EQ((std::vector<CString>{"101", "入居者101", "2025年6月16日", "100", "112", "12", "120",
                                    "0", "132"}),
              RowTexts("101"));
    EXPECT_EQ((std::vector<CString>{"102", "入居者102", "2025年6月15日", "1200", "1234", "34",
                                    "3,420", "1,700", "5,120"}),
              RowTexts("102"));
    EXPECT_EQ((std::vector<CString>{"", "合計", "", "", "", "56", "3,840", "1,900", "5,752"}),
              TotalTexts());
    auto p102 = OnDisk(0x202);
    EXPECT_EQ(3420, p102->m_nWaterCharge);
    EXPECT_EQ(1700, p102->m_nSewerCharge);
    EXPECT_EQ(1234, p102->m_dWaterNow);
    EXPECT_TRUE(p102->m_dateWaterRead.IsSame(CDate(2025, 6, 15)));
    EXPECT_EQ(CString("従量制 / 下水従量"), entry.m_strFormula);

    // A room without a contract opens no cell; a new previous reading charges nothing yet.
    EXPECT_EQ(CWaterEntry::beginNotBillable, entry.Begin(RowOf("103"), CWaterEntry::colNow));
    ASSERT_TRUE(Type("102", CWaterEntry::colPrev, "1220"));
    EXPECT_EQ(1220, OnDisk(0x202)->m_dWaterPrev);
    EXPECT_EQ(3420, OnDisk(0x202)->m_nWaterCharge);
    EXPECT_TRUE(Shown().empty());
}

// Two-month readings: a usage of 15 is billed 8 units in the first month and 7 in the
// second, each month's total taxed on its own.
TEST_F(WaterEntryTest, ATwoMonthReadingIsChargedInTwoTaxedHalves) {
    MakeBuilding(
        {{0x211, "201", 500, 500, "flat", "s", TRUE, TRUE, 0, 0, 0}},
        [](CBuilding& b) { b.m_res.m_bReadBimonthly = TRUE; },
        [](CCust& c) {
            c.m_res.m_bReadBimonthly = TRUE;
            c.m_res.m_nWaterCycle = 1;
        });
    // July is an odd month: a room billed in even months is not read for it.
    CWaterEntry& entry = Open(CWaterEntry::kindBimonthly);
    EXPECT_EQ(CWaterEntry::beginNotBillable, entry.Begin(1, CWaterEntry::colNow));
    EXPECT_EQ(CString("今月は水道料金の検針がありません"), entry.m_strFormula);
    entry.SetReadingCycle(2);
    ASSERT_TRUE(Type("201", CWaterEntry::colNow, "515"));
    EXPECT_EQ((std::vector<CString>{"201", "入居者201", "2025年6月16日", "500", "515", "15", "800",
                                    "400", "1,320", "700", "350", "1,155"}),
              RowTexts("201"));
    EXPECT_EQ((std::vector<CString>{"", "合計", "", "", "", "15", "800", "400", "1,320", "700",
                                    "350", "1,155"}),
              TotalTexts());
    auto p = OnDisk(0x211);
    EXPECT_EQ(2, p->m_res.m_nWaterCycle);
    EXPECT_EQ(800, p->m_nWaterChargeA);
    EXPECT_EQ(350, p->m_nSewerChargeB);
}

// One bill allocated at one unit price: 10000 yen over usages 7 and 5 is 833 a unit; a
// usage of 4.9 counts as 4; a room not read this month gets no usage but is charged.
TEST_F(WaterEntryTest, OneBuildingBillIsAllocatedByTruncatedUsage) {
    MakeBuilding({{0x221, "301", 10, 17, "", "", FALSE, TRUE, 0, 99, 0},
                  {0x222, "302", 20, 25, "", "", FALSE, TRUE, 0, 0, 0},
                  {0x223, "303", 0, 0, "", "", FALSE, FALSE, 0, 0, 0}},
                 [](CBuilding& b) { b.m_res.m_nWaterMode = 3; });
    CWaterEntry& entry = Open(CWaterEntry::kindAllocated);
    ASSERT_EQ(7, entry.GetColumnCount());
    int nUnit = 0;
    ASSERT_TRUE(entry.AllocateBill("\\10,000円", nUnit));
    EXPECT_EQ(833, nUnit);
    EXPECT_EQ(5831, OnDisk(0x221)->m_nWaterCharge);
    EXPECT_EQ(0, OnDisk(0x221)->m_nSewerCharge);
    EXPECT_EQ(4165, OnDisk(0x222)->m_nWaterCharge);
    EXPECT_EQ(10000, m_pBuilding->m_nWaterTotal);
    EXPECT_EQ(833, m_pBuilding->m_nWaterUnitPrice);
    EXPECT_EQ((std::vector<CString>{"303", "入居者303", "2025年6月10日", "0", "0", "", ""}),
              RowTexts("303"));
    EXPECT_EQ((std::vector<CString>{"", "合計", "", "", "", "12", "9,996"}), TotalTexts());

    // A reading charges nothing until the next "計算".
    ASSERT_TRUE(Type("302", CWaterEntry::colNow, "24.9"));
    EXPECT_EQ(4165, OnDisk(0x222)->m_nWaterCharge);
    ASSERT_TRUE(entry.AllocateBill("10000", nUnit));
    EXPECT_EQ(909, nUnit); // 10000 / (7 + 4)
    EXPECT_EQ(3636, OnDisk(0x222)->m_nWaterCharge);

    for (const char* total : {"0", "", "円"})
        EXPECT_FALSE(entry.AllocateBill(total, nUnit)) << total;
    EXPECT_EQ(std::vector<CString>(3, "水道料金の合計額が入力されていません"), Shown());
}

TEST_F(WaterEntryTest, AllocationWithoutUsageIsRefused) {
    MakeBuilding({{0x231, "401", 10, 10, "", "", FALSE, TRUE, 500, 0, 0}},
                 [](CBuilding& b) { b.m_res.m_nWaterMode = 3; });
    CWaterEntry& entry = Open(CWaterEntry::kindAllocated);
    int nUnit = 0;
    EXPECT_FALSE(entry.AllocateBill("8000", nUnit));
    EXPECT_EQ(std::vector<CString>{"使用量の合計が0なので単価が計算できません"}, Shown());
    EXPECT_EQ(500, OnDisk(0x231)->m_nWaterCharge);
}

// A parent meter's bill shared by usage over the rooms read this month: shares truncated
// toward zero, the rest to the largest user, rooms not read keeping their old adjustment,
// and the grid's row total adding the adjustment after the tax.
TEST_F(WaterEntryTest, TheParentMetersBillIsSharedByUsage) {
    struct Case {
        const char* what;
        int bill;
        double usage[3];
        int adjust[3];
    } cases[] = {
        {"exact shares", 10000, {10, 7, 3}, {1250, 875, 375}},
        {"the cut yen goes to the largest", 10000, {10, 7, 4}, {1191, 833, 476}},
        // 7500 - 7500 + ... : a bill 29 yen short, shares -14.5, -10.15, -4.35.
        {"a lower bill gives negative shares", 7471, {10, 7, 3}, {-15, -10, -4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeBuilding({{0x241, "501", 0, c.usage[0], "", "", FALSE, TRUE, 3000, 0, 0},
                      {0x242, "502", 0, c.usage[1], "", "", FALSE, TRUE, 2500, 0, 0},
                      {0x243, "503", 0, c.usage[2], "", "", FALSE, TRUE, 2000, 0, 0},
                      {0x244, "504", 0, 9, "", "", FALSE, FALSE, 100, 0, 77}},
                     [](CBuilding& b) { b.m_res.m_nFlag13h = 1; });
        CWaterEntry& entry = Open(CWaterEntry::kindMonthly);
        ASSERT_TRUE(CWaterEntry::ShareParentBill(*m_pBuilding, entry.m_dateMonth, c.bill));
        const DWORD ids[] = {0x241, 0x242, 0x243};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.adjust[i], OnDisk(ids[i])->m_nWaterAdjust) << i;
        EXPECT_EQ(77, OnDisk(0x244)->m_nWaterAdjust);
        EXPECT_EQ(10, entry.GetColumnCount());
        EXPECT_EQ(CString("調整金"), CString(entry.GetColumnCaption(8)));
        Close();
    }
}

// Another PC entered 512's reading (7 → 17, charge 4,000) after the window read the rooms.
// The shares are computed from the readings they are written to, so the charges and the
// adjustments add up to the parent meter's bill; a room held elsewhere refuses the whole
// sharing with a message and nothing is written.
TEST_F(WaterEntryTest, TheParentMetersShareIsTakenFromTheReadingItIsWrittenTo) {
    MakeBuilding({{0x2A1, "511", 0, 10, "", "", FALSE, TRUE, 3000, 0, 0},
                  {0x2A2, "512", 0, 7, "", "", FALSE, TRUE, 2500, 0, 0},
                  {0x2A3, "513", 0, 3, "", "", FALSE, TRUE, 2000, 0, 0}},
                 [](CBuilding& b) { b.m_res.m_nFlag13h = 1; });
    CWaterEntry& entry = Open(CWaterEntry::kindMonthly);
    {
        auto p = OnDisk(0x2A2);
        p->m_dWaterNow = 17;
        p->m_nWaterCharge = 4000;
        ASSERT_TRUE(p->SaveToFile());
    }
    // 12,500 − 9,000 = 3,500 by 10 : 17 : 3 of 30 → 1,166, 1,983 + the cut yen, 350.
    ASSERT_TRUE(CWaterEntry::ShareParentBill(*m_pBuilding, entry.m_dateMonth, 12500));
    long total = 0;
    const std::pair<DWORD, int> expected[] = {{0x2A1, 1166}, {0x2A2, 1984}, {0x2A3, 350}};
    for (const auto& e : expected) {
        auto p = OnDisk(e.first);
        EXPECT_EQ(e.second, p->m_nWaterAdjust) << std::hex << e.first;
        total += p->m_nWaterCharge + p->m_nWaterAdjust;
    }
    EXPECT_EQ(12500, total);
    EXPECT_TRUE(Shown().empty());

    CPeer peer([](CPeer& self) {
        CFile file;
        if (!file.Open(TestSupport::Agency().m_strDataDir + "\\2A3.TVL", RECORD_OPEN_LOCK))
            _exit(2);
        self.Tell('L');
        self.Hear();
    });
    ASSERT_EQ('L', peer.Hear());
    std::vector<std::string> before;
    for (const auto& e : expected)
        before.push_back(FileBytes(e.first));
    EXPECT_FALSE(CWaterEntry::ShareParentBill(*m_pBuilding, entry.m_dateMonth, 20000));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("513号室が他のパソコンで使用中のため、調整金を計算できません。\n"
                      "調整金は変更していません。"),
              Shown()[0]);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i], FileBytes(expected[i].first)) << i;
    peer.Exit();
}

TEST_F(WaterEntryTest, TheAdjustmentIsTaxFreeAndNeedsSomeUsage) {
    MakeBuilding({{0x251, "601", 10, 10, "", "", TRUE, TRUE, 1000, 0, -30}},
                 [](CBuilding& b) { b.m_res.m_nFlag13h = 1; });
    CWaterEntry& entry = Open(CWaterEntry::kindMonthly);
    EXPECT_EQ((std::vector<CString>{"601", "入居者601", "2025年6月10日", "10", "10", "0", "1,000",
                                    "0", "-30", "1,070"}),
              RowTexts("601"));
    const std::string before = FileBytes(0x251);
    EXPECT_FALSE(CWaterEntry::ShareParentBill(*m_pBuilding, entry.m_dateMonth, 5000));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_GE(Shown()[0].Find("使用量の合計が0"), 0) << Shown()[0];
    EXPECT_EQ(before, FileBytes(0x251));
}

// Bad input is refused with a Japanese message and nothing is written: letters, an
// unreadable date, a current reading below the previous one that the user does not take
// for a meter that went round. Taken for one, it is charged as such (9990 to 10: 20 units).
TEST_F(WaterEntryTest, ReadingsThatCannotBeRightChangeNothing) {
    MakeBuilding({{0x261, "701", 9990, 9990, "flat", "", FALSE, TRUE, 400, 0, 0}});
    CWaterEntry& entry = Open(CWaterEntry::kindMonthly);
    const std::string before = FileBytes(0x261);
    struct Case {
        const char* what;
        const char* text;
        const char* date;
        int answer; // to the question about a meter that went round; 0 when none is asked
        const char* message;
    } cases[] = {{"letters", "12a4", "", 0, "数字ではありません"},
                 {"two points", "1.2.3", "", 0, "数字ではありません"},
                 {"empty", "", "", 0, "数字ではありません"},
                 {"unreadable date", "9995", "あいう", 0, "日付の指定が不正です"},
                 {"below the previous, refused", "10", "", IDNO, "前回指針（9990）より小さく"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AfxGetScriptedMessageBox().ClearShown();
        if (c.answer)
            AfxGetScriptedMessageBox().Answer(c.answer);
        EXPECT_FALSE(Type("701", CWaterEntry::colNow, c.text, c.date));
        ASSERT_EQ(1u, Shown().size());
        EXPECT_GE(Shown()[0].Find(c.message), 0) << Shown()[0];
        EXPECT_EQ(before, FileBytes(0x261));
        EXPECT_FALSE(entry.IsEditing());
    }
    AfxGetScriptedMessageBox().Answer(IDYES);
    EXPECT_TRUE(Type("701", CWaterEntry::colNow, "10"));
    EXPECT_EQ(2000, OnDisk(0x261)->m_nWaterCharge);
}

// A 前回指針 above the 今回指針 (a next reading typed into the wrong cell, 138 → 150 over
// 144) is asked about as a current reading below the previous one is; いいえ keeps the
// reading as it was, and a previous reading never charges anything by itself.
TEST_F(WaterEntryTest, APreviousReadingAboveTheCurrentOneIsAskedAboutFirst) {
    MakeBuilding({{0x262, "702", 138, 144, "flat", "", FALSE, TRUE, 600, 0, 0}});
    Open(CWaterEntry::kindMonthly);
    struct Case {
        const char* what;
        const char* text;
        int answer; // 0: no question is asked
        BOOL bStored;
        double dPrevAfter;
    } cases[] = {{"above, refused", "150", IDNO, FALSE, 138},
                 {"below the current reading", "140", 0, TRUE, 140},
                 {"equal to the current reading", "144", 0, TRUE, 144},
                 {"above, confirmed as a meter that went round", "150", IDYES, TRUE, 150},
                 {"the same again", "150", 0, TRUE, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AfxGetScriptedMessageBox().ClearShown();
        const std::string before = FileBytes(0x262);
        if (c.answer)
            AfxGetScriptedMessageBox().Answer(c.answer);
        EXPECT_EQ(c.bStored, Type("702", CWaterEntry::colPrev, c.text));
        EXPECT_FALSE(m_pEntry->IsEditing());
        if (c.answer) {
            ASSERT_EQ(1u, Shown().size());
            EXPECT_GE(Shown()[0].Find("702号室の前回指針（150）が今回指針（144）より大きく"), 0)
                << Shown()[0];
        } else {
            EXPECT_TRUE(Shown().empty());
        }
        if (!c.bStored)
            EXPECT_EQ(before, FileBytes(0x262));
        auto onDisk = OnDisk(0x262);
        EXPECT_EQ(c.dPrevAfter, onDisk->m_dWaterPrev);
        EXPECT_EQ(144, onDisk->m_dWaterNow);
        EXPECT_EQ(600, onDisk->m_nWaterCharge);
    }
}

// Enter passes a room by, and a window closes over an open cell: the text the cell opened
// with stores nothing, so a room not read this period is not dated today nor charged.
TEST_F(WaterEntryTest, ACellLeftAsItOpenedChangesNothing) {
    MakeBuilding({{0x263, "703", 138, 138, "flat", "", FALSE, TRUE, 0, 0, 0}}, nullptr,
                 [](CCust& c) { c.m_dateWaterRead = CDate(); });
    Open(CWaterEntry::kindMonthly);
    const std::string before = FileBytes(0x263);
    for (int nCol : {CWaterEntry::colNow, CWaterEntry::colPrev}) {
        SCOPED_TRACE(nCol);
        ASSERT_EQ(CWaterEntry::beginEditing, m_pEntry->Begin(RowOf("703"), nCol));
        EXPECT_TRUE(m_pEntry->Commit(m_pEntry->GetEditText(), ""));
        EXPECT_FALSE(m_pEntry->IsEditing());
        EXPECT_EQ(before, FileBytes(0x263));
    }
    EXPECT_TRUE(OnDisk(0x263)->m_dateWaterRead.IsSame(CDate()));
    EXPECT_TRUE(Shown().empty());
}

// The cell's tenancy is locked from the click to the commit; while a second process holds
// it the busy prompt offers retry, cancel and read-only, and only the retry writes.
TEST_F(WaterEntryTest, ACellOfATenancyHeldElsewhereIsWrittenOnlyAfterARetry) {
    MakeBuilding({{0x271, "801", 100, 100, "flat", "", FALSE, TRUE, 0, 0, 0}});
    struct Case {
        const char* what;
        UINT button;
        CWaterEntry::BeginResult result;
        int charge;
    } cases[] = {{"cancel", IDCANCEL, CWaterEntry::beginLockFailed, 0},
                 {"read-only", IDC_OPEN_READONLY, CWaterEntry::beginLockFailed, 0},
                 {"retry after the other let go", IDOK, CWaterEntry::beginEditing, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AfxGetScriptedMessageBox().ClearShown();
        std::unique_ptr<CPeer> peer(new CPeer([](CPeer& self) {
            CFile file;
            if (!file.Open(TestSupport::Agency().m_strDataDir + "\\271.TVL", RECORD_OPEN_LOCK))
                _exit(2);
            self.Tell('L');
            self.Hear();
        }));
        ASSERT_EQ('L', peer->Hear());
        CWaterEntry& entry = Open(CWaterEntry::kindMonthly);
        const std::string before = FileBytes(0x271);
        AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [&](CDialog& d) {
            if (c.button == IDOK)
                peer->Exit();
            ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(c.button))->Click());
        });
        EXPECT_EQ(c.result, entry.Begin(1, CWaterEntry::colNow));
        if (c.result == CWaterEntry::beginEditing) {
            EXPECT_TRUE(entry.Commit("105", ""));
            EXPECT_EQ(c.charge, OnDisk(0x271)->m_nWaterCharge);
        } else {
            EXPECT_FALSE(entry.Commit("105", ""));
            EXPECT_EQ(before, FileBytes(0x271));
            EXPECT_EQ(c.button == IDC_OPEN_READONLY ? 1u : 0u, Shown().size());
        }
        peer->Exit();
        Close();
    }
}

// Readings typed this month land on the coming month's bill, which the water entry prints:
// the bill made now carries them, while a bill made now for a room whose reading is older
// (already on this month's bill) carries no water, so nothing is billed twice.
TEST_F(WaterEntryTest, ReadingsTypedNowLandOnTheComingMonthsBill) {
    MakeBuilding({{0x281, "901", 100, 100, "flat", "", FALSE, TRUE, 0, 0, 0},
                  {0x282, "902", 0, 30, "flat", "", FALSE, TRUE, 3000, 0, 0}},
                 nullptr, [](CCust& c) {
                     if (c.m_nCustId == 0x282)
                         c.m_dateWaterRead = CDate(2025, 5, 20);
                 });
    CWaterEntry& entry = Open(CWaterEntry::kindMonthly);
    ASSERT_TRUE(Type("901", CWaterEntry::colNow, "112"));
    CDate today;
    today.SetToday();
    EXPECT_EQ(2, entry.PrintBills(today, [](CBuilding&, CCust&) { return 1; }));
    int nWater = 0;
    auto p901 = OnDisk(0x281);
    ASSERT_NE(nullptr, p901->FindBillOfMonth(CDate(2025, 7, 1)));
    p901->FindBillOfMonth(CDate(2025, 7, 1))->FindBillByNames("水道料", nWater);
    EXPECT_EQ(1200, nWater);
    auto p902 = OnDisk(0x282);
    nWater = -1;
    p902->FindBillOfMonth(CDate(2025, 7, 1))->FindBillByNames("水道料", nWater);
    EXPECT_EQ(0, nWater);
}

// Closing the reading period: the current reading becomes the previous one and the charges
// go; the monthly window keeps the reading date as the previous one and clears the
// adjustment, the two-month window keeps its halves, the allocated one its adjustment.
TEST_F(WaterEntryTest, ClearingThePeriodMovesTheReadingOnByTheWindowsRules) {
    struct Case {
        CWaterEntry::Kind kind;
        bool prevDate;
        int adjust;
        int halfA;
    } cases[] = {{CWaterEntry::kindMonthly, true, 0, 300},
                 {CWaterEntry::kindBimonthly, false, 0, 300},
                 {CWaterEntry::kindAllocated, true, 45, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        MakeBuilding(
            {{0x2B1, "11", 100, 130, "flat", "", FALSE, TRUE, 3000, 200, 45}},
            [](CBuilding& b) {
                b.m_dWaterPrev = 1000;
                b.m_dWaterNow = 1250;
            },
            [](CCust& c) { c.m_nWaterChargeA = 300; });
        CWaterEntry& entry = Open(c.kind);
        entry.Clear();
        auto p = OnDisk(0x2B1);
        EXPECT_EQ(130, p->m_dWaterPrev);
        EXPECT_EQ(30, p->m_dWaterUsage);
        EXPECT_EQ(0, p->m_dateWaterRead.m_nYear);
        EXPECT_EQ(c.prevDate, p->m_dateReserved1.IsSame(CDate(2025, 6, 10)));
        EXPECT_EQ(0, p->m_nWaterCharge);
        EXPECT_EQ(0, p->m_nSewerCharge);
        EXPECT_EQ(c.adjust, p->m_nWaterAdjust);
        EXPECT_EQ(c.halfA, p->m_nWaterChargeA);
        EXPECT_EQ(1250, m_pBuilding->m_dWaterPrev);
        EXPECT_EQ(250, m_pBuilding->m_dWaterUsage);
        Close();
    }
}

// The printing run marks a bill issued, with the debit as the next job, only when it was
// printed or asks for nothing; a cancelled or failed print stops the run there.
TEST_F(WaterEntryTest, BillsAreMarkedIssuedOnlyWhenPrinted) {
    MakeBuilding({{0x291, "1", 0, 0, "", "", FALSE, TRUE, 0, 0, 0},
                  {0x292, "2", 0, 0, "", "", FALSE, TRUE, 0, 0, 0},
                  {0x293, "3", 0, 0, "", "", FALSE, TRUE, 0, 0, 0},
                  {0x294, "4", 0, 0, "", "", FALSE, TRUE, 0, 0, 0}},
                 nullptr, [](CCust& c) {
                     // Room 2 owes nothing this month.
                     if (c.m_nCustId == 0x292)
                         for (INT_PTR i = 0; i < c.m_res.m_arrMonthlyItems.GetSize(); ++i)
                             c.m_res.m_arrMonthlyItems[i]->m_nAmount = 0;
                 });
    struct Run {
        const char* what;
        std::vector<int> results; // of the prints in room order
        std::vector<CString> printed;
        int marked;
        bool issued[4];
        bool made[4];
    } runs[] = {
        // Room 2's print is cancelled, but its bill asks for nothing: marked, and the run
        // stops there all the same.
        {"cancel on a bill of nothing",
         {1, 0},
         {"1", "2"},
         2,
         {true, true, false, false},
         {true, true, false, false}},
        // Printed again from the start; room 3's print fails: its new bill stays unissued.
        {"failure on a bill with money",
         {1, 1, 0},
         {"1", "2", "3"},
         2,
         {true, true, false, false},
         {true, true, true, false}},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        CWaterEntry& entry = Open(CWaterEntry::kindMonthly);
        std::vector<CString> printed;
        size_t nCall = 0;
        CDate today;
        today.SetToday();
        const int nMarked = entry.PrintBills(today, [&](CBuilding&, CCust& cust) {
            printed.push_back(cust.m_res.m_strRoomNo);
            EXPECT_TRUE(cust.m_dateBillMonth.IsSame(CDate(2025, 7, 16)));
            return nCall < r.results.size() ? r.results[nCall++] : 1;
        });
        EXPECT_EQ(r.marked, nMarked);
        EXPECT_EQ(r.printed, printed);
        const DWORD ids[] = {0x291, 0x292, 0x293, 0x294};
        for (int i = 0; i < 4; ++i) {
            auto p = OnDisk(ids[i]);
            const CBillMonth* pBill = p->FindBillOfMonth(CDate(2025, 7, 1));
            ASSERT_EQ(r.made[i], pBill != nullptr) << i;
            EXPECT_EQ(r.issued[i], pBill && (pBill->m_nState & CBillMonth::stateIssued) != 0) << i;
            EXPECT_EQ(r.issued[i] ? 3 : 0, p->m_nLedgerStart) << i;
            if (r.issued[i])
                EXPECT_TRUE(p->m_dateLedgerStart.IsSame(CDate(2025, 7, 27))) << i;
        }
    }
}

} // namespace
