// The rows of the monthly billing list: one table of tenancies in every billing state with
// the colour and cells each gets, the periods offered, and the whole list of a small store
// (the clock stands at 2025-06-16 10:00, so next month is July 2025, an odd month).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ledger/BillingRows.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/RecordFile.h"
#include "model/RecordList.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Builds a monthly item for the caller to put straight into a tenancy's list. Tax is off unless
// asked for, so only the electricity cases, which pass TRUE, expect a charge that grows by the 10
// % rate; the water cases expect the plain sum.
CItem* Item(const char* name, int amount, BYTE kind = CItem::kindPlain, BOOL tax = FALSE) {
    CItem* p = new CItem(name);
    p->m_nAmount = amount;
    p->m_nKind = kind;
    p->m_bAddTax = tax;
    p->m_nNature = CItem::natureToOwner;
    return p;
}

// Adds the bill to the tenancy itself, so callers can ignore the returned pointer. The total is
// set by hand to the amount of the single line and must stay equal to it. The due date is 27 June
// whatever the month, which lets a case tell a date read from a bill from the 30 June expected
// where there is no bill and no direct debit.
CBillMonth* Bill(CCust& cust, CDate month, int amount, BYTE state) {
    CBillMonth* p = new CBillMonth;
    p->m_strNumber = "100";
    p->m_dateMonth = month;
    p->m_dateDue = CDate(2025, 6, 27);
    p->m_nState = state;
    CBill* pLine = new CBill;
    pLine->m_nKind = CBill::kindMonthly;
    pLine->m_strName = "賃貸料";
    pLine->m_nAmount = amount;
    p->m_arrLines.Add(pLine);
    p->m_nTotal = amount;
    cust.m_arrBills.Add(p);
    return p;
}

// Writes the fields without padding, so 16 July 2025 reads "2025/7/16". Comparing texts keeps the
// day visible when a check of the default period fails.
std::string Text(const CDate& d) {
    return std::to_string(d.m_nYear) + "/" + std::to_string(d.m_nMonth) + "/" +
           std::to_string(d.m_nDay);
}

// Periods are given as the first day of their month, the same form the bills get in m_dateMonth.
const CDate kJuly(2025, 7, 1);
const CDate kJune(2025, 6, 1);

// Each test starts from the same options and the same today. Running supplies a tenancy with
// nothing unusual about it, and a test then changes only the fields its case is about before
// asking CBillingRows for the row.
class BillingRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The agency object is shared with other tests, so its whole environment is copied before
        // the first change and put back in TearDown.
        m_savedEnv = TestSupport::Agency().m_env;
        // With this rate an electricity charge of 3,000 is expected as 3,300 in the metered cell.
        TestSupport::Agency().m_env.m_nTaxRate = 10;
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
        TestSupport::Agency().m_env.m_dwOptions2 = 0;
        // Read once per test and passed to each call that needs today. The table's "next month"
        // cases hold only while this falls in June 2025.
        m_today.SetToday();
    }
    void TearDown() override { TestSupport::Agency().m_env = m_savedEnv; }
    // A running tenancy: rent 50,000, contract confirmed, no paper invoice, paid by transfer.
    static void Running(CCust& c) {
        // The move-out slip in a later test carries this same number in m_nCustNo; change both
        // together.
        c.m_nCustId = 0x31;
        c.m_strName = "山田太郎";
        c.m_res.m_strRoomNo = "101";
        c.m_bContracted = TRUE;
        c.m_dateStart = CDate(2024, 4, 1);
        c.m_dateEnd = CDate(2026, 3, 31);
        // Shows up as a due date only under direct debit: the water case with m_bAutoDebit expects
        // 27 June without any bill, while the other cases without a bill expect 30 June.
        c.m_res.m_strDebitDay = "27日";
        // The only fixed item, and so the source of "50,000" in the fixed column of the cases
        // without a bill.
        c.m_res.m_arrMonthlyItems.Add(Item("賃貸料", 50000));
    }
    CEnv m_savedEnv;
    CDate m_today;
};

// One row of the table. The setup runs on a tenancy already filled by Running, so it states only
// the difference. cells[0] is compared with column 2; columns 0 and 1 are checked against the
// tenancy itself.
struct Case {
    const char* what;
    std::function<void(CCust&)> setup;
    CDate period;
    int state;
    // Cells 2 to 5: unpaid or expected amount, due date, fixed, metered.
    const char* cells[4];
};

TEST_F(BillingRowsTest, EachBillingStateHasItsColourAndCells) {
    using R = CBillingRows;
    const Case cases[] = {
        {"vacant room", [](CCust& c) { c.m_strName.Empty(); }, kJuly, R::stateDone,
         {"", "", "", ""}},
        {"contract not confirmed", [](CCust& c) { c.m_bContracted = FALSE; }, kJuly,
         R::stateDone, {"", "", "", ""}},
        {"brokerage only", [](CCust& c) { c.m_res.m_bBrokerageOnly = TRUE; }, kJuly,
         R::stateDone, {"", "", "", ""}},
        {"deleted", [](CCust& c) { c.m_dwFlags |= RECORD_DELETED; }, kJuly, R::stateDone,
         {"", "", "", ""}},
        {"paid bill", [](CCust& c) { Bill(c, kJuly, 50000, CBillMonth::statePaid | 1); }, kJuly,
         R::stateDone, {"0", "2025年6月27日", "", ""}},
        {"paper invoice not issued",
         [](CCust& c) {
             // Together with a bill that lacks stateIssued this gives stateInvoice. Without this
             // setting, an unissued bill is merely waited for, as in the deposit cases.
             c.m_res.m_nBillIssue = 2;
             Bill(c, kJuly, 50000, 0);
         },
         kJuly, R::stateInvoice, {"50,000", "2025年6月27日", "", ""}},
        {"direct debit without its data",
         [](CCust& c) {
             c.m_res.m_bAutoDebit = TRUE;
             Bill(c, kJuly, 50000, CBillMonth::stateIssued);
         },
         kJuly, R::stateDebit, {"50,000", "2025年6月27日", "", ""}},
        {"debit data made",
         [](CCust& c) {
             c.m_res.m_bAutoDebit = TRUE;
             // The only difference from the case before is the stateDebitRequested bit, which
             // moves the row from stateDebit to stateWaiting.
             Bill(c, kJuly, 50000, CBillMonth::stateIssued | CBillMonth::stateDebitRequested);
         },
         kJuly, R::stateWaiting, {"50,000", "2025年6月27日", "", ""}},
        {"deposit larger than the bill",
         [](CCust& c) {
             // 40,000 − 50,000 would be −10,000; the cell must read "0", and the unpaid bill still
             // counts as waiting, not done.
             c.m_nDepositBalance = 50000;
             Bill(c, kJuly, 40000, 0);
         },
         kJuly, R::stateWaiting, {"0", "2025年6月27日", "", ""}},
        {"next month, electricity by use not read",
         [](CCust& c) {
             // The item's own amount is 0 because the charge comes from the reading. With
             // m_nElecCharge left unset the row is stateMeterMissing, and the expected amount
             // covers the rent alone.
             c.m_res.m_arrMonthlyItems.Add(Item("電気代", 0, CItem::kindElectricity, TRUE));
             c.m_res.m_nElecMode = 2;
         },
         kJuly, R::stateMeterMissing, {"50,000", "2025年6月30日", "50,000", "0"}},
        {"next month, electricity read",
         [](CCust& c) {
             c.m_res.m_arrMonthlyItems.Add(Item("電気代", 0, CItem::kindElectricity, TRUE));
             c.m_res.m_nElecMode = 2;
             // 3,000 plus 10 % is 3,300 in the metered cell, and 50,000 + 3,300 = 53,300 in the
             // expected amount.
             c.m_nElecCharge = 3000;
         },
         kJuly, R::stateWaiting, {"53,300", "2025年6月30日", "50,000", "3,300"}},
        {"next month, water billed in odd months, not read",
         [](CCust& c) {
             c.m_res.m_arrMonthlyItems.Add(Item("水道代", 0, CItem::kindWater));
             c.m_res.m_nWaterMode = 2;
             // Cycle 2 makes July a billing month, so the missing reading holds the row back and
             // the metered cell shows "0".
             c.m_res.m_nWaterCycle = 2;
         },
         kJuly, R::stateMeterMissing, {"50,000", "2025年6月30日", "50,000", "0"}},
        {"next month, water billed in even months: July waits for nothing",
         [](CCust& c) {
             c.m_res.m_arrMonthlyItems.Add(Item("水道代", 0, CItem::kindWater));
             c.m_res.m_nWaterMode = 2;
             // Cycle 1 leaves July out: the metered cell is blank, not "0", and the missing
             // reading does not matter.
             c.m_res.m_nWaterCycle = 1;
             // Asking for a paper invoice gives the row a state of its own, stateInvoice, which
             // shows that the check went past the meter.
             c.m_res.m_nBillIssue = 2;
         },
         kJuly, R::stateInvoice, {"50,000", "2025年6月30日", "50,000", ""}},
        {"next month, water read with sewer and adjustment",
         [](CCust& c) {
             c.m_res.m_arrMonthlyItems.Add(Item("水道代", 0, CItem::kindWater));
             c.m_res.m_nWaterMode = 2;
             // The three parts add up without tax: 2,000 + 1,000 + 100 = 3,100, and with the rent
             // 53,100.
             c.m_nWaterCharge = 2000;
             c.m_nSewerCharge = 1000;
             c.m_nWaterAdjust = 100;
             c.m_res.m_bAutoDebit = TRUE;
         },
         kJuly, R::stateDebit, {"53,100", "2025年6月27日", "50,000", "3,100"}},
        // Credit is shown as nothing owed, never as a negative amount.
        {"paid bill and as much again held",
         [](CCust& c) {
             c.m_nDepositBalance = 88000;
             Bill(c, kJuly, 88000, CBillMonth::statePaid | 1);
         },
         kJuly, R::stateDone, {"0", "2025年6月27日", "", ""}},
        {"paid bill and less held than it",
         [](CCust& c) {
             // Nothing is owed on the paid bill, so even this small deposit would take the amount
             // to −1,000 if it were not held at 0.
             c.m_nDepositBalance = 1000;
             Bill(c, kJuly, 88000, CBillMonth::statePaid | 1);
         },
         kJuly, R::stateDone, {"0", "2025年6月27日", "", ""}},
        {"deposit as large as the bill",
         [](CCust& c) {
             // The boundary: 40,000 − 40,000 is exactly 0, yet the row stays stateWaiting because
             // the bill has not been marked paid.
             c.m_nDepositBalance = 40000;
             Bill(c, kJuly, 40000, 0);
         },
         kJuly, R::stateWaiting, {"0", "2025年6月27日", "", ""}},
        {"deposit covers next month",
         [](CCust& c) { c.m_nDepositBalance = 60000; }, kJuly, R::stateWaiting,
         {"0", "2025年6月30日", "50,000", ""}},
        {"a month without a bill that is not next month", [](CCust&) {}, kJune, R::stateDone,
         {"50,000", "2025年6月30日", "50,000", ""}},
        {"move-out month settled by the move-out slip",
         [](CCust& c) {
             c.m_nMoveOut = 1;
             // No building is passed in this table, so there is no slip to read and the cells stay
             // blank; the next test supplies one.
             c.m_settlement.m_bChargeProRata = TRUE;
             c.m_settlement.m_dateMoveOut = CDate(2025, 7, 20);
         },
         kJuly, R::stateMoveOut, {"", "", "", ""}},
        // No bill comes after the move-out month, so nothing is due for it, however the
        // settlement stands and whoever it goes to.
        {"the month after a confirmed move-out",
         [](CCust& c) {
             c.m_nMoveOut = 1;
             c.m_settlement.m_strName = "鈴木一郎";
             c.m_settlement.m_dateMoveOut = CDate(2025, 6, 20);
         },
         kJuly, R::stateDone, {"", "", "", ""}},
        {"the month after a paid move-out whose flag an earlier version cleared",
         [](CCust& c) {
             // m_nMoveOut is deliberately not set here. The paid settlement and its date of 30
             // June, the last day before the period, must be enough to end billing.
             c.m_settlement.m_bPaid = TRUE;
             c.m_settlement.m_dateMoveOut = CDate(2025, 6, 30);
             c.m_settlement.m_arrItems.Add(Item("敷金", 100000, 0));
         },
         kJuly, R::stateDone, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCust cust;
        // Must come before the case's setup, which overrides some of these fields; the vacant
        // case, for one, empties the name set here.
        Running(cust);
        c.setup(cust);
        CBillingRows::Row row;
        CBillingRows::FillRoomRow(row, &cust, nullptr, "", c.period, m_today);
        EXPECT_EQ(c.state, row.nState);
        EXPECT_EQ(cust.m_res.m_strRoomNo, row.strCells[0]);
        EXPECT_EQ(cust.m_strName, row.strCells[1]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(CString(c.cells[i]), row.strCells[i + 2]) << "column " << i + 2;
    }
    // The first six are the states the table above reaches; stateBuilding belongs to the heading
    // rows of the whole list.
    EXPECT_EQ(RGB(255, 102, 102), CBillingRows::ColorOf(CBillingRows::stateMeterMissing));
    EXPECT_EQ(RGB(255, 255, 153), CBillingRows::ColorOf(CBillingRows::stateInvoice));
    EXPECT_EQ(RGB(128, 128, 128), CBillingRows::ColorOf(CBillingRows::stateDone));
    EXPECT_EQ(RGB(255, 204, 204), CBillingRows::ColorOf(CBillingRows::stateDebit));
    EXPECT_EQ(RGB(153, 255, 255), CBillingRows::ColorOf(CBillingRows::stateWaiting));
    EXPECT_EQ(RGB(255, 0, 255), CBillingRows::ColorOf(CBillingRows::stateMoveOut));
    EXPECT_EQ(RGB(64, 255, 192), CBillingRows::ColorOf(CBillingRows::stateBuilding));
}

// The same tenancy as the table's move-out case, now with a building that holds its slip. The
// amount cell is filled as a result, while the due date stays blank.
TEST_F(BillingRowsTest, TheMoveOutRowShowsWhatItsSlipLeavesUnpaid) {
    CBuilding building;
    CCust cust;
    Running(cust);
    cust.m_nMoveOut = 1;
    cust.m_settlement.m_bChargeProRata = TRUE;
    cust.m_settlement.m_dateMoveOut = CDate(2025, 7, 20);
    CBillMonth* pSlip = new CBillMonth;
    pSlip->m_strTitle = "退去清算";
    // Ties the slip to the tenancy through the id that Running sets.
    pSlip->m_nCustNo = 0x31;
    building.m_arrOwnerSlips.Add(pSlip);
    CBillingRows::Row row;
    CBillingRows::FillRoomRow(row, &cust, &building, "", kJuly, m_today);
    EXPECT_EQ(CBillingRows::stateMoveOut, row.nState);
    // The slip has no lines, so only the presence of an amount is checked, not its value.
    EXPECT_FALSE(row.strCells[2].IsEmpty());
    EXPECT_TRUE(row.strCells[3].IsEmpty());
}

// The 15th still gives the current month and the 16th the next. The day is kept where the next
// month has it and cut to the month's last day otherwise, so 31 January gives 28 February; 20
// December crosses into the new year.
TEST_F(BillingRowsTest, TheDefaultPeriodTurnsToNextMonthAfterThe15th) {
    EXPECT_EQ("2025/6/15", Text(CBillingRows::DefaultPeriod(CDate(2025, 6, 15))));
    EXPECT_EQ("2025/7/16", Text(CBillingRows::DefaultPeriod(CDate(2025, 6, 16))));
    EXPECT_EQ("2026/2/28", Text(CBillingRows::DefaultPeriod(CDate(2026, 1, 31))));
    EXPECT_EQ("2026/1/20", Text(CBillingRows::DefaultPeriod(CDate(2025, 12, 20))));
}

TEST_F(BillingRowsTest, ThePeriodListNamesUnpaidMonthsThenNextMonth) {
    CBuildingStore store;
    CStringArray texts;
    // Next month is offered even when the store holds no bills at all.
    CBillingRows::ListPeriods(store, m_today, texts);
    ASSERT_EQ(1, texts.GetSize());
    EXPECT_EQ(CString("2025年7月"), texts[0]);

    CBuilding* pBuilding = new CBuilding;
    store.m_arrBuildings.Add(pBuilding);
    CCust* pCust = new CCust;
    Running(*pCust);
    Bill(*pCust, CDate(2025, 5, 1), 1000, 0);
    // An empty month marks the move-in bill, which is listed as 契約金 instead of a year and month.
    Bill(*pCust, CDate(), 1000, 0);
    // Paid, so April must not appear in the list.
    Bill(*pCust, CDate(2025, 4, 1), 1000, CBillMonth::statePaid);
    // Open and also next month: July must be listed once, not twice.
    Bill(*pCust, CDate(2025, 7, 1), 1000, 0);
    CCust* pVacant = new CCust;
    // Running is not applied to this tenancy, so its open March bill must not add a period.
    Bill(*pVacant, CDate(2025, 3, 1), 1000, 0);
    pBuilding->m_arrTenants.Add(pCust);
    pBuilding->m_arrTenants.Add(pVacant);
    // The array still holds the text from the first call; three entries in all show that the list
    // is refilled, not appended to.
    CBillingRows::ListPeriods(store, m_today, texts);
    ASSERT_EQ(3, texts.GetSize());
    EXPECT_EQ(CString("2025年5月"), texts[0]);
    EXPECT_EQ(CString("契約金"), texts[1]);
    EXPECT_EQ(CString("2025年7月"), texts[2]);

    // The move-in bill is the row's bill of the empty period.
    CBillingRows::Row row;
    CBillingRows::FillRoomRow(row, pCust, pBuilding, "", CDate(), m_today);
    EXPECT_EQ(CBillingRows::stateWaiting, row.nState);
    EXPECT_EQ(CString("2025年6月27日"), row.strCells[3]);
}

TEST_F(BillingRowsTest, TheListHasABuildingRowAndOneRowPerRoomInStoreOrder) {
    CBuildingStore store;
    auto addBuilding = [&store](const char* no, const char* name, BOOL bBrokerage) {
        CBuilding* p = new CBuilding;
        p->m_strMgmtNo = no;
        p->m_res.m_strBuildingName = name;
        p->m_res.m_strAddress = "東京都新宿区西新宿２－８－１";
        // The second building sets this and must get no row, though it keeps its place in the
        // store.
        p->m_res.m_bBrokerageOnly = bBrokerage;
        store.m_arrBuildings.Add(p);
        return p;
    };
    CBuilding* pFirst = addBuilding("A1", "グランメゾン西新宿", FALSE);
    addBuilding("B2", "仲介だけの建物", TRUE);
    CBuilding* pThird = addBuilding("C3", "コーポ桜", FALSE);
    for (const char* no : {"101", "102"}) {
        CRoom* pRoom = new CRoom;
        pRoom->m_strRoomNo = no;
        pFirst->m_arrRooms.Add(pRoom);
    }
    CCust* pCust = new CCust;
    // Gives the tenancy room number 101. Tenancies pair with rooms by index, so it must go into
    // slot 0, beside room 101.
    Running(*pCust);
    pFirst->m_arrTenants.Add(pCust);
    pFirst->m_arrTenants.Add(nullptr); // a slot not loaded: an empty tenancy
    // This building gets a room but no tenancy slot at all, and the room must still have its row.
    CRoom* pRoom = new CRoom;
    pRoom->m_strRoomNo = "201";
    pThird->m_arrRooms.Add(pRoom);

    CBillingRows rows;
    rows.Fill(store, kJuly, m_today);
    // Heading plus two rooms for the first building, none for the second, heading plus one room
    // for the third: 3 + 0 + 2 = 5.
    ASSERT_EQ(5u, rows.m_rows.size());
    EXPECT_EQ(CBillingRows::stateBuilding, rows.m_rows[0].nState);
    EXPECT_EQ(CString("A1 グランメゾン西新宿"), rows.m_rows[0].strCells[0]);
    EXPECT_EQ(CString("東京都新宿区西新宿２－８－１"), rows.m_rows[0].strCells[1]);
    EXPECT_EQ(0u, rows.m_rows[0].dwEntry);
    EXPECT_EQ(CBillingRows::stateWaiting, rows.m_rows[1].nState);
    EXPECT_EQ(CBillingRows::RoomEntry(0, 0), rows.m_rows[1].dwEntry);
    // There is no tenancy in this slot, so the number can come only from the room itself.
    EXPECT_EQ(CString("102"), rows.m_rows[2].strCells[0]);
    EXPECT_EQ(CBillingRows::stateDone, rows.m_rows[2].nState);
    // Entries carry the index in the store, not the position among the listed buildings: the third
    // building is 2 although it is the second one shown.
    EXPECT_EQ(2u, rows.m_rows[3].dwEntry);
    const DWORD dwLast = rows.m_rows[4].dwEntry;
    // The room entry must give back both of its parts, building 2 and room 0, so that a row leads
    // to the right record despite the skipped building.
    EXPECT_TRUE(CBillingRows::IsRoomEntry(dwLast));
    EXPECT_EQ(2, CBillingRows::BuildingOf(dwLast));
    EXPECT_EQ(0, CBillingRows::RoomOf(dwLast));
    EXPECT_EQ(CString("201"), rows.m_rows[4].strCells[0]);
}

} // namespace
