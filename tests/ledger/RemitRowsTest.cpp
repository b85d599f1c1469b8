// The rows of the remittance tab over a hand-worked settlement: the figures in yen, the
// colour of each stage of the month's settlement, the closing-day text, and the filters
// (the clock stands at 2025-06-16).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ledger/RemitRows.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Env.h"
#include "model/Item.h"
#include "model/RecordFile.h"
#include "model/Room.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

const CDate kMay(2025, 5, 1), kJun(2025, 6, 1);
const BYTE kClosed = CBillMonth::statePaid;
const BYTE kEntered = CBillMonth::stateSlipPaid;
const BYTE kStatements = CBillMonth::stateStatementsMade;
const BYTE kRemitted = CBillMonth::stateRemitted;

struct Line {
    const char* name;
    int amount;
    int tax;
};

CBillMonth* Slip(CDate month, BYTE state, std::vector<Line> lines) {
    CBillMonth* p = new CBillMonth;
    p->m_strTitle = "5月分";
    p->m_dateMonth = month;
    p->m_dateDue = CDate(2025, 6, 10);
    p->m_nState = state;
    for (const Line& l : lines) {
        CBill* pLine = new CBill;
        pLine->m_nKind = 1;
        pLine->m_strName = l.name;
        pLine->m_nAmount = l.amount;
        pLine->m_nTax = l.tax;
        p->m_arrLines.Add(pLine);
    }
    p->m_nTotal = p->GetTotal(CBillMonth::totalAll);
    return p;
}

// A room with a tenant in processing step 3, and June's bill in the given state (none when
// nBill is -1).
void AddTenant(CBuilding& b, int nBill) {
    CRoom* pRoom = new CRoom;
    pRoom->m_nCustId = 0x101;
    pRoom->m_strRoomNo = "101";
    pRoom->m_strName = "山田太郎";
    pRoom->m_dwFlags = 3u << 24;
    b.m_arrRooms.Add(pRoom);
    CCust* pCust = new CCust;
    pCust->m_nCustId = 0x101;
    pCust->m_strName = "山田太郎";
    if (nBill >= 0) {
        CBillMonth* pBill = new CBillMonth;
        pBill->m_dateMonth = kJun;
        pBill->m_nState = static_cast<BYTE>(nBill);
        pCust->m_arrBills.Add(pBill);
    }
    b.m_arrTenants.Add(pCust);
}

// May: rent 60,000 and water 2,400 received, fee 3,000 in the slip; the deduction slip
// charges cleaning 2,000 + tax 200 and the fixed fee 1,000.
void FillMay(CBuilding& b, BYTE ownerState, BYTE deductionState) {
    b.m_arrOwnerSlips.Add(Slip(
        kMay, ownerState, {{"家賃", 60000, 0}, {"水道代", 2400, 0}, {"管理手数料", -3000, 0}}));
    b.m_arrOwnerSlips.Add(Slip(CDate(2025, 4, 1), kClosed, {{"家賃", 60000, 0}}));
    b.m_arrSettlements.Add(
        Slip(kMay, deductionState, {{"清掃費", 2000, 200}, {"管理手数料", 1000, 0}}));
}

class RemitRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedEnv = TestSupport::Agency().m_env;
        m_savedDir = TestSupport::Agency().m_strDataDir;
        TestSupport::Agency().m_strDataDir = ProgramPath(TestSupport::MakeTempSubdir("remit-rows"));
        TestSupport::Agency().m_env.m_nBillNo = 1;
        TestSupport::Agency().m_env.m_nTaxRate = 10;
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
        m_today.SetToday();
    }
    void TearDown() override {
        TestSupport::Agency().m_env = m_savedEnv;
        TestSupport::Agency().m_strDataDir = m_savedDir;
    }
    CEnv m_savedEnv;
    CString m_savedDir;
    CDate m_today;
};

TEST_F(RemitRowsTest, EachStageOfTheMonthHasItsColour) {
    struct Case {
        const char* what;
        std::function<void(CBuilding&)> fill;
        int state;
        COLORREF colour;
    };
    const Case cases[] = {
        {"brokerage only, even with slips",
         [](CBuilding& b) {
             b.m_res.m_bBrokerageOnly = TRUE;
             FillMay(b, 0, 0);
         },
         CRemitRows::stateOff, RGB(128, 128, 128)},
        {"deleted", [](CBuilding& b) { b.m_dwFlags = RECORD_DELETED; }, CRemitRows::stateOff,
         RGB(128, 128, 128)},
        {"a tenant without June's bill",
         [](CBuilding& b) {
             AddTenant(b, -1);
             FillMay(b, 0, kEntered);
         },
         CRemitRows::stateUnpaid, RGB(128, 255, 128)},
        {"a tenant with June's bill unpaid",
         [](CBuilding& b) {
             AddTenant(b, CBillMonth::stateIssued);
             FillMay(b, 0, kEntered);
         },
         CRemitRows::stateUnpaid, RGB(128, 255, 128)},
        {"a tenant in step 2 does not count",
         [](CBuilding& b) {
             AddTenant(b, -1);
             b.m_arrRooms[0]->m_dwFlags = 2u << 24;
         },
         CRemitRows::stateRemitted, RGB(128, 128, 128)},
        {"paid and nothing open", [](CBuilding& b) { AddTenant(b, kClosed); },
         CRemitRows::stateRemitted, RGB(128, 128, 128)},
        {"open slips marked remitted", [](CBuilding& b) { FillMay(b, kRemitted, 0); },
         CRemitRows::stateRemitted, RGB(128, 128, 128)},
        {"deductions not entered", [](CBuilding& b) { FillMay(b, kStatements, 0); },
         CRemitRows::stateDeductions, RGB(255, 102, 102)},
        {"deductions entered, statements made",
         [](CBuilding& b) { FillMay(b, kStatements, kEntered); }, CRemitRows::stateToRemit,
         RGB(153, 255, 255)},
        {"deductions entered, statements not made", [](CBuilding& b) { FillMay(b, 0, kEntered); },
         CRemitRows::stateStatements, RGB(255, 255, 153)},
        {"a closed deduction slip counts as entered", [](CBuilding& b) { FillMay(b, 0, kClosed); },
         CRemitRows::stateStatements, RGB(255, 255, 153)},
    };
    for (const Case& c : cases) {
        CBuilding b;
        c.fill(b);
        const int nState = CRemitRows::StateOf(b, m_today);
        EXPECT_EQ(c.state, nState) << c.what;
        EXPECT_EQ(c.colour, CRemitRows::ColorOf(nState)) << c.what;
    }
}

TEST_F(RemitRowsTest, ARowShowsTheOpenSlipsInYen) {
    CBuilding b;
    b.m_strMgmtNo = "A-12";
    b.m_res.m_strBuildingName = "メゾン桜ヶ丘";
    b.m_res.m_strStatementDay = "25";
    b.m_owner.m_strName = "桜井一郎";
    FillMay(b, 0, kEntered);
    CRemitRows::Row row;
    CRemitRows::FillRow(row, b, 7, m_today);
    // Received 62,400 (the closed April slip counts nowhere); fee 3,000 + 1,000; deductions
    // cleaning 2,200; to remit 62,400 − 4,000 − 2,200 = 56,200.
    EXPECT_EQ(7u, row.nIndex);
    EXPECT_EQ(62400, row.nReceived);
    EXPECT_EQ(4000, row.nFee);
    EXPECT_EQ(2200, row.nDeductions);
    EXPECT_EQ(56200, row.nToRemit);
    const char* cells[] = {"25日",   "A-12",  "メゾン桜ヶ丘", "桜井一郎",
                           "62,400", "4,000", "2,200",        "56,200"};
    for (int c = 0; c < CRemitRows::kCols; ++c)
        EXPECT_EQ(CString(cells[c]), row.strCells[c]) << c;

    // Deductions above what came in leave a debt to the owner, shown with its sign.
    b.m_arrSettlements[0]->m_arrLines[0]->m_nAmount = 70000;
    CRemitRows::FillRow(row, b, 7, m_today);
    EXPECT_EQ(CString("-11,800"), row.strCells[7]);

    for (const char* day : {"25", "25日"})
        EXPECT_EQ(CString("25日"), CRemitRows::ClosingDayText(day)) << day;
    EXPECT_EQ(CString("日"), CRemitRows::ClosingDayText(""));
}

// The owner's statements take their figures from FiguresOf: the row's, a water fee line not
// yet brought up to date counted at its due amount, a refund to the tenant on an owner slip
// among the deductions (the remittance takes it off too), and the building left as it was
// (a statement changes nothing it writes).
TEST_F(RemitRowsTest, TheStatementsFiguresAreTheRowsAndChangeNothing) {
    CBuilding b;
    CItem* pWaterFee = new CItem;
    pWaterFee->m_strName = "水道料金の管理手数料";
    pWaterFee->m_nFeeMode = 1;
    pWaterFee->m_dRatio = 10.0;
    b.m_arrItems.Add(pWaterFee);
    b.m_arrOwnerSlips.Add(Slip(kMay, 0,
                               {{"家賃", 60000, 0},
                                {"水道代", 3000, 0},
                                {"管理手数料", -3000, 0},
                                {"日割家賃返還", -20000, 0}}));
    b.m_arrSettlements.Add(Slip(kMay, kEntered,
                                {{"水道料金の管理手数料", 999, 0},
                                 {"管理手数料の消費税", 330, 0},
                                 {"清掃費", 2000, 200}}));
    const CRemitRows::Figures f = CRemitRows::FiguresOf(b);
    // Received 63,000; fee 3,000 + 10 % of the water 3,000 = 3,300; deductions 330 + 2,200
    // and the refund 20,000.
    EXPECT_EQ(63000, f.nReceived);
    EXPECT_EQ(3300, f.nFee);
    EXPECT_EQ(20000, f.nRefunds);
    EXPECT_EQ(22530, f.nDeductions);
    EXPECT_EQ(63000 - 3300 - 22530, f.nToRemit);
    EXPECT_EQ(999, b.m_arrSettlements[0]->m_arrLines[0]->m_nAmount) << "the building unchanged";

    CRemitRows::Row row;
    CRemitRows::FillRow(row, b, 0, m_today);
    EXPECT_EQ(f.nReceived, row.nReceived);
    EXPECT_EQ(f.nFee, row.nFee);
    EXPECT_EQ(f.nDeductions, row.nDeductions);
    EXPECT_EQ(f.nToRemit, row.nToRemit);
    // The tab brings the line up to date in memory, for its next save.
    EXPECT_EQ(300, b.m_arrSettlements[0]->m_arrLines[0]->m_nAmount);
    const CRemitRows::Figures again = CRemitRows::FiguresOf(b);
    EXPECT_EQ(f.nToRemit, again.nToRemit);

    // What 送金処理 books for the owner is the same amount.
    b.CreateOwnerTransfer(CDate(2025, 6, 10), FALSE, FALSE);
    ASSERT_EQ(1, b.m_arrRemittances.GetSize());
    EXPECT_EQ(f.nToRemit, b.m_arrRemittances[0]->m_nAmount);
}

TEST_F(RemitRowsTest, FiltersListTheSettledBuildingsAndChooseTheRows) {
    CBuildingStore store;
    struct Spec {
        const char* name;
        const char* day;
        const char* area;
        BOOL brokerage;
    } specs[] = {{"北棟", "25日", "A01", FALSE},
                 {"南棟", "10", "B02", FALSE},
                 {"仲介棟", "5", "C03", TRUE},
                 {"東棟", "25", "A01", FALSE}};
    DWORD nId = 0x10;
    for (const Spec& s : specs) {
        CBuilding* p = new CBuilding;
        p->m_nBuildingId = nId++;
        p->m_res.m_strBuildingName = s.name;
        p->m_res.m_strStatementDay = s.day;
        p->m_res.m_strExtra11 = s.area;
        p->m_res.m_bBrokerageOnly = s.brokerage;
        store.m_arrBuildings.Add(p);
    }
    // 東棟 has this month's deduction slip already; the others get one in memory.
    store.m_arrBuildings[3]->m_arrSettlements.Add(Slip(kJun, 0, {}));

    CUIntArray days;
    CStringArray areas;
    CRemitRows::ListFilters(store, m_today, days, areas);
    ASSERT_EQ(3, days.GetSize());
    EXPECT_EQ(0u, days[0]);
    EXPECT_EQ(10u, days[1]);
    EXPECT_EQ(25u, days[2]);
    ASSERT_EQ(3, areas.GetSize());
    EXPECT_EQ(CString("全て"), areas[0]);
    EXPECT_EQ(CString("A01"), areas[1]);
    EXPECT_EQ(CString("B02"), areas[2]);
    const INT_PTR slips[] = {1, 1, 0, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(slips[i], store.m_arrBuildings[i]->m_arrSettlements.GetSize()) << i;
    EXPECT_EQ(CString("2025年6月分の差引費用"),
              store.m_arrBuildings[0]->m_arrSettlements[0]->m_strTitle);

    struct Case {
        int day;
        const char* area;
        std::vector<UINT> rows;
    } cases[] = {{0, "全て", {0, 1, 2, 3}},
                 {25, "全て", {0, 3}},
                 {0, "B02", {1}},
                 {10, "A01", {}},
                 {5, "C03", {2}}};
    for (const Case& c : cases) {
        CRemitRows rows;
        rows.Fill(store, c.day, c.area, m_today);
        std::vector<UINT> got;
        for (const auto& r : rows.m_rows)
            got.push_back(r.nIndex);
        EXPECT_EQ(c.rows, got) << c.day << " " << c.area;
    }
}

} // namespace
