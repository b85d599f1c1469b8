// The invoice run over a data folder written in code: each tenancy on paper invoices with a
// rent of 50,000 and a debit day of the 27th, printed through a scripted generator, read back
// from its file afterwards. The clock stands at 2025-06-16, so a run on that day bills July.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ledger/BillDocuments.h"
#include "ledger/BillPrintRun.h"
#include "model/BuildingStore.h"
#include "model/Item.h"
#include "model/TenancyWalk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/store_ids.h"
#include "tests/model/BuildingStoreFixture.h"
#include "toolkit/JobProgress.h"

namespace {

const CDate kToday(2025, 6, 16);

std::string Ymd(const CDate& d) {
    return std::to_string(d.m_nYear) + "/" + std::to_string(d.m_nMonth) + "/" +
           std::to_string(d.m_nDay);
}
const CDate kJuly(2025, 7, 16);

// The generator as a script: what it was asked to print, and its answers in turn (1 once
// they run out).
class CScriptedDocuments : public CBillDocuments {
public:
    void BeginRun() override { ++m_nBegun; }
    void EndRun() override { ++m_nEnded; }
    int PrintInvoices(CBuilding& building, CCust& cust) override {
        m_printed.push_back(std::string(cust.m_res.m_strRoomNo));
        m_months.push_back(cust.m_dateBillMonth);
        EXPECT_EQ(CString(building.m_res.m_strBuildingName), cust.m_res.m_strBuildingName);
        // The tenancy is printed under its lock, with its bill made.
        EXPECT_NE(nullptr, cust.FindBillOfMonth(cust.m_dateBillMonth));
        cust.AddHistory("請求書を印刷しました");
        if (m_answers.empty())
            return 1;
        const int n = m_answers.front();
        m_answers.erase(m_answers.begin());
        return n;
    }
    std::vector<int> m_answers;
    std::vector<std::string> m_printed;
    std::vector<CDate> m_months;
    int m_nBegun = 0, m_nEnded = 0;
};

class CStopAfter : public CJobProgress {
public:
    explicit CStopAfter(int nSteps) : m_nStopAt(nSteps) {}
    void Begin(int nSteps) override { m_nBegin = nSteps; }
    void Step(int nPos) override { m_nPos = nPos; }
    BOOL IsCancelled() const override { return m_nStopAt > 0 && m_nPos >= m_nStopAt; }
    int m_nStopAt;
    int m_nBegin = -1, m_nPos = 0;
};

CBillMonth* MonthBill(CDate month, BYTE state, int rent) {
    CBillMonth* p = new CBillMonth;
    p->m_strNumber = "00000077";
    p->m_dateMonth = month;
    p->m_dateBill = kToday;
    p->m_nState = state;
    if (rent) {
        CBill* pLine = new CBill;
        pLine->m_nKind = CBill::kindMonthly;
        pLine->m_strName = "賃貸料";
        pLine->m_nAmount = rent;
        p->m_arrLines.Add(pLine);
    }
    p->m_nTotal = rent;
    return p;
}

class BillPrintRunTest : public StoreTest::Fixture {
protected:
    // A building of one tenancy per room, each billed on paper; the room number is the key
    // of the tenancy in the tests.
    void AddBuilding(DWORD nId, const char* name, const char* mgmtNo,
                     std::initializer_list<StoreTest::RoomSpec> rooms) {
        MakeBuilding(nId, name, mgmtNo, rooms);
        EditBuilding(nId, [](CBuilding& b) { b.m_res.m_strAddress = "仙台市青葉区一番町1-1"; });
        for (const StoreTest::RoomSpec& room : rooms)
            EditTenancy(room.nCustId, [](CCust& c) {
                for (INT_PTR i = 0; i < c.m_res.m_arrMonthlyItems.GetSize(); ++i)
                    delete c.m_res.m_arrMonthlyItems[i];
                c.m_res.m_arrMonthlyItems.RemoveAll();
                CItem* pRent = new CItem("賃貸料");
                pRent->m_nAmount = 50000;
                pRent->m_nNature = 1;
                c.m_res.m_arrMonthlyItems.Add(pRent);
                c.m_bContracted = TRUE;
                c.m_strContractDate = "2024/3/20";
                c.m_dateStart = CDate(2024, 4, 1);
                c.m_dateEnd = CDate(2026, 3, 31);
                c.m_res.m_nBillIssue = 2;
                c.m_res.m_strDebitDay = "27日";
                c.m_res.m_strBillIssueDay = "1日";
            });
    }
    void Load() {
        m_store.RemoveAll();
        m_store.LoadAll();
        m_store.SortByNumber();
    }
    BOOL Run(CBillPrintRun& run) {
        Load();
        return run.Run();
    }
    // The bill of the month as the tenancy's file holds it: "-" none, "open", "issued".
    std::string BillState(DWORD nId, const CDate& month) {
        const auto pCust = Tenancy(nId);
        const CBillMonth* pBill = pCust->FindBillOfMonth(month);
        if (!pBill)
            return "-";
        return (pBill->m_nState & CBillMonth::stateIssued) ? "issued" : "open";
    }

    CBuildingStore m_store;
    CScriptedDocuments m_documents;
};

TEST_F(BillPrintRunTest, BillingMonthIsNextMonthWithTheDayKeptWithinIt) {
    const struct {
        CDate today;
        CDate month;
    } kCases[] = {
        {CDate(2025, 1, 31), CDate(2025, 2, 28)},  {CDate(2024, 1, 31), CDate(2024, 2, 29)},
        {CDate(2025, 12, 15), CDate(2026, 1, 15)}, {CDate(2025, 3, 31), CDate(2025, 4, 30)},
        {CDate(2025, 6, 16), CDate(2025, 7, 16)},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Ymd(c.month), Ymd(CBillPrintRun::BillingMonthOf(c.today))) << Ymd(c.today);
}

// A run on the last day of January makes, prints and issues February's bill, and the next
// job waits for the debit day after it.
TEST_F(BillPrintRunTest, RunOnTheLastOfJanuaryPrintsFebruaryAndSetsTheNextJob) {
    AddBuilding(0x5E000010, "メゾン青葉", "100", {{0x5E000011, "101", "山田太郎"}});
    CBillPrintRun run(m_store, m_documents, CDate(2025, 1, 31));
    ASSERT_TRUE(Run(run));
    ASSERT_EQ(std::vector<std::string>{"101"}, m_documents.m_printed);
    EXPECT_EQ("2025/2/28", Ymd(m_documents.m_months[0]));
    auto pCust = Tenancy(0x5E000011);
    const CBillMonth* pBill = pCust->FindBillOfMonth(CDate(2025, 2, 1));
    ASSERT_NE(nullptr, pBill);
    EXPECT_EQ(50000, pBill->GetTotal(2));
    EXPECT_EQ(CBillMonth::stateIssued, pBill->m_nState & CBillMonth::stateIssued);
    EXPECT_EQ(3, pCust->m_nLedgerStart);
    EXPECT_EQ("2025/3/27", Ymd(pCust->m_dateLedgerStart));
    EXPECT_NE(-1, pCust->m_strHistory.Find("請求書を印刷しました"));
    EXPECT_EQ(1, run.m_nPrinted);
    EXPECT_EQ(1, m_documents.m_nBegun);
    EXPECT_EQ(1, m_documents.m_nEnded);
}

// The building number is the management number's leading digits; text without any is 0.
TEST_F(BillPrintRunTest, BuildingBoundsReadTheManagementNumberAsADecimalNumber) {
    AddBuilding(0x5E000010, "北荘", "99", {{0x5E000011, "99-1", "一"}});
    AddBuilding(0x5E000020, "東荘", "100", {{0x5E000021, "100-1", "二"}});
    AddBuilding(0x5E000030, "南荘", "120号", {{0x5E000031, "120-1", "三"}});
    AddBuilding(0x5E000040, "西荘", "250", {{0x5E000041, "250-1", "四"}});
    AddBuilding(0x5E000050, "中荘", "A-7", {{0x5E000051, "A-1", "五"}});
    const struct {
        int first, last;
        std::set<std::string> printed;
    } kCases[] = {
        {0, 0, {"99-1", "100-1", "120-1", "250-1", "A-1"}},
        {100, 0, {"100-1", "120-1", "250-1"}},
        {0, 100, {"99-1", "100-1", "A-1"}},
        {100, 200, {"100-1", "120-1"}},
        {300, 0, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.first) + " - " + std::to_string(c.last));
        // Each case from unbilled tenancies.
        for (DWORD nId : {0x5E000011u, 0x5E000021u, 0x5E000031u, 0x5E000041u, 0x5E000051u})
            EditTenancy(nId, [](CCust& c) {
                for (INT_PTR i = 0; i < c.m_arrBills.GetSize(); ++i)
                    delete c.m_arrBills[i];
                c.m_arrBills.RemoveAll();
            });
        m_documents.m_printed.clear();
        CBillPrintRun run(m_store, m_documents, kToday);
        run.m_nFirst = c.first;
        run.m_nLast = c.last;
        Load();
        EXPECT_EQ(static_cast<int>(c.printed.size()), run.CountTenancies());
        ASSERT_TRUE(run.Run());
        EXPECT_EQ(c.printed, std::set<std::string>(m_documents.m_printed.begin(),
                                                   m_documents.m_printed.end()));
        // A building out of range gets no bill either.
        EXPECT_EQ(c.printed.count("A-1") ? "issued" : "-", BillState(0x5E000051, kJuly));
    }
}

// Which tenancies of a building the run prints, and what each is left with.
TEST_F(BillPrintRunTest, EachTenancyIsPrintedOrPassedOverByItsBillAndTerms) {
    AddBuilding(0x5E000010, "メゾン青葉", "1",
                {{0x5E000011, "101", "未請求"},
                 {0x5E000012, "102", "請求済"},
                 {0x5E000013, "103", "入金済"},
                 {0x5E000014, "104", "ゼロ円"},
                 {0x5E000015, "105", ""},
                 {0x5E000016, "106", "口座振替"},
                 {0x5E000017, "107", "仲介のみ"},
                 {0x5E000018, "108", "未確定"}});
    EditTenancy(0x5E000012, [](CCust& c) { c.m_arrBills.Add(MonthBill(kJuly, 0, 52000)); });
    EditTenancy(0x5E000013,
                [](CCust& c) { c.m_arrBills.Add(MonthBill(kJuly, CBillMonth::statePaid, 50000)); });
    EditTenancy(0x5E000014, [](CCust& c) { c.m_arrBills.Add(MonthBill(kJuly, 0, 0)); });
    EditTenancy(0x5E000016, [](CCust& c) { c.m_res.m_nBillIssue = 0; });
    EditTenancy(0x5E000017, [](CCust& c) { c.m_res.m_bBrokerageOnly = TRUE; });
    EditTenancy(0x5E000018, [](CCust& c) { c.m_bContracted = FALSE; });
    const std::string paidBefore = Bytes(OsFile("5E000013.TVL"));

    CBillPrintRun run(m_store, m_documents, kToday);
    Load();
    EXPECT_EQ(3, run.CountTenancies());
    ASSERT_TRUE(run.Run());
    EXPECT_EQ((std::vector<std::string>{"101", "102"}), m_documents.m_printed);
    EXPECT_EQ(2, run.m_nPrinted);
    EXPECT_EQ(1, run.m_nIssuedWithout);

    const struct {
        DWORD nId;
        const char* bill;
        int stage;
    } kExpected[] = {
        {0x5E000011, "issued", 3}, // made first, then printed
        {0x5E000012, "issued", 3}, // printed as it was made before
        {0x5E000013, "open", 0},   // paid: neither counted nor printed (its state stays)
        {0x5E000014, "issued", 3}, // a total of 0: issued without printing
        {0x5E000015, "-", 0},      {0x5E000016, "-", 0}, {0x5E000017, "-", 0}, {0x5E000018, "-", 0},
    };
    for (const auto& e : kExpected) {
        SCOPED_TRACE(std::to_string(e.nId & 0xF));
        EXPECT_EQ(e.bill, BillState(e.nId, kJuly));
        EXPECT_EQ(e.stage, Tenancy(e.nId)->m_nLedgerStart);
    }
    EXPECT_EQ(52000, Tenancy(0x5E000012)->FindBillOfMonth(kJuly)->GetTotal(2));
    EXPECT_EQ(1, Tenancy(0x5E000012)->m_arrBills.GetSize());
    EXPECT_EQ(paidBefore, Bytes(OsFile("5E000013.TVL")));
}

// A confirmed move-out before the run's month: no bill is made for it, nothing is printed
// and the tenancy is left as it was; the move-out month itself is still billed.
TEST_F(BillPrintRunTest, AConfirmedMoveOutIsBilledNoMonthAfterItsMonth) {
    AddBuilding(0x5E000020, "メゾン青葉", "1",
                {{0x5E000021, "101", "未請求"}, {0x5E000022, "102", "未請求"}});
    CDate june = kJuly;
    june.PrevMonth();
    EditTenancy(0x5E000021, [&](CCust& c) {
        c.m_nMoveOut = 1;
        c.m_settlement.m_dateMoveOut = CDate(june.m_nYear, june.m_nMonth, 20);
    });
    EditTenancy(0x5E000022, [](CCust& c) {
        c.m_nMoveOut = 1;
        c.m_settlement.m_dateMoveOut = CDate(kJuly.m_nYear, kJuly.m_nMonth, 20);
    });
    CBillPrintRun run(m_store, m_documents, kToday);
    Load();
    ASSERT_TRUE(run.Run());
    EXPECT_EQ((std::vector<std::string>{"102"}), m_documents.m_printed);
    EXPECT_EQ("-", BillState(0x5E000021, kJuly));
    EXPECT_EQ(0, Tenancy(0x5E000021)->m_nLedgerStart);
    EXPECT_EQ("issued", BillState(0x5E000022, kJuly));
}

TEST_F(BillPrintRunTest, SendToChoiceComparesTheMailingAddressWithTheBuildings) {
    AddBuilding(
        0x5E000010, "メゾン青葉", "1",
        {{0x5E000011, "101", "空欄"}, {0x5E000012, "102", "同じ"}, {0x5E000013, "103", "違う"}});
    EditTenancy(0x5E000012, [](CCust& c) { c.m_strBillAddress = "仙台市青葉区一番町1-1"; });
    EditTenancy(0x5E000013, [](CCust& c) { c.m_strBillAddress = "東京都千代田区丸の内2-2"; });
    const struct {
        int sendTo;
        std::vector<std::string> printed;
    } kCases[] = {
        {CBillPrintRun::sendAll, {"101", "102", "103"}},
        {CBillPrintRun::sendToBuilding, {"101", "102"}},
        {CBillPrintRun::sendElsewhere, {"103"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.sendTo);
        CBillPrintRun run(m_store, m_documents, kToday);
        run.m_nSendTo = c.sendTo;
        Load();
        EXPECT_EQ(static_cast<int>(c.printed.size()), run.CountTenancies());
        // Only whether each counts: the run itself would issue them for the next case.
        std::vector<std::string> counted;
        CBuilding& building = *m_store.m_arrBuildings[0];
        for (INT_PTR r = 0; r < building.m_arrTenants.GetSize(); ++r)
            if (run.Counts(*building.m_arrTenants[r], building))
                counted.push_back(std::string(building.m_arrTenants[r]->m_res.m_strRoomNo));
        EXPECT_EQ(c.printed, counted);
    }
}

// Printing that fails or is cancelled, and Cancel on the progress box, end the run: what was
// printed before keeps its issued bill, the tenancy in hand keeps its bill unissued, and
// the rest is left as it was.
TEST_F(BillPrintRunTest, AFailedPrintingOrCancelStopsTheRunKeepingWhatWasDone) {
    AddBuilding(0x5E000010, "メゾン青葉", "1",
                {{0x5E000011, "101", "一"}, {0x5E000012, "102", "二"}, {0x5E000013, "103", "三"}});
    const struct {
        const char* title;
        std::vector<int> answers;
        int stopAfter;
        std::vector<std::string> printed;
        const char* states[3];
    } kCases[] = {
        {"printing fails at the second", {1, 0}, 0, {"101", "102"}, {"issued", "open", "-"}},
        {"cancel after the first", {}, 1, {"101"}, {"issued", "-", "-"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.title);
        for (DWORD nId : {0x5E000011u, 0x5E000012u, 0x5E000013u})
            EditTenancy(nId, [](CCust& t) {
                for (INT_PTR i = 0; i < t.m_arrBills.GetSize(); ++i)
                    delete t.m_arrBills[i];
                t.m_arrBills.RemoveAll();
                t.m_nLedgerStart = 0;
            });
        CScriptedDocuments documents;
        documents.m_answers = c.answers;
        CStopAfter progress(c.stopAfter);
        CBillPrintRun run(m_store, documents, kToday, &progress);
        EXPECT_FALSE(Run(run));
        EXPECT_TRUE(run.m_bStopped);
        EXPECT_EQ(3, progress.m_nBegin);
        EXPECT_EQ(c.printed, documents.m_printed);
        EXPECT_EQ(1, documents.m_nEnded);
        const DWORD ids[] = {0x5E000011, 0x5E000012, 0x5E000013};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.states[i], BillState(ids[i], kJuly)) << i;
            EXPECT_EQ(std::string(c.states[i]) == "issued" ? 3 : 0, Tenancy(ids[i])->m_nLedgerStart)
                << i;
        }
    }
}

TEST_F(BillPrintRunTest, ATenancyAnotherProcessHoldsIsPassedOverAndNamed) {
    AddBuilding(0x5E000010, "メゾン青葉", "1",
                {{0x5E000011, "101", "山田太郎"}, {0x5E000012, "102", "佐藤花子"}});
    AddBuilding(0x5E000020, "けやき荘", "2", {{0x5E000021, "201", "鈴木一郎"}});
    StoreTest::CPeer peer([](StoreTest::CPeer& self) {
        CBuildingStore store;
        store.LoadAll();
        store.SortByNumber();
        CBuilding* pBuilding = store.m_arrBuildings.GetSize() ? store.m_arrBuildings[0] : nullptr;
        int nRoom = -1;
        for (INT_PTR i = 0; pBuilding && i < pBuilding->m_arrRooms.GetSize(); ++i)
            if (pBuilding->m_arrRooms[i]->m_nCustId == 0x5E000012)
                nRoom = static_cast<int>(i);
        if (pBuilding)
            pBuilding->LoadTenants();
        self.Tell(pBuilding && nRoom >= 0 && pBuilding->LockTenant(nRoom) ? 'L' : 'F');
        self.Hear();
    });
    ASSERT_EQ('L', peer.Hear());
    const std::string held = Bytes(OsFile("5E000012.TVL"));

    std::vector<CString> asked;
    AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [&asked](CDialog& d) {
        CString name;
        d.GetDlgItemText(IDC_CHECK_RETRY_NAME, name);
        asked.push_back(name);
        static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
    });
    CBillPrintRun run(m_store, m_documents, kToday);
    ASSERT_TRUE(Run(run));
    EXPECT_EQ(std::vector<CString>{"メゾン青葉:102"}, asked);
    EXPECT_EQ((std::vector<std::string>{"101", "201"}), m_documents.m_printed);
    ASSERT_EQ(1, run.m_arrSkipped.GetSize());
    EXPECT_EQ(CString("メゾン青葉:102"), run.m_arrSkipped[0]);
    EXPECT_NE(-1, run.GetSkippedText().Find("メゾン青葉:102"));
    EXPECT_EQ(held, Bytes(OsFile("5E000012.TVL")));
    EXPECT_EQ("issued", BillState(0x5E000021, kJuly));
}

// The run reads the tenancies the start gave back and gives them back: after a run that prints
// and after one with nothing due, only what an open building held before is held, the same
// records.
TEST_F(BillPrintRunTest, TheRunGivesBackWhatItReadAndKeepsWhatAnOpenBuildingHeld) {
    AddBuilding(0x5E000010, "メゾン青葉", "1",
                {{0x5E000011, "101", "山田太郎"}, {0x5E000012, "102", "佐藤花子"}});
    AddBuilding(0x5E000020, "けやき荘", "2", {{0x5E000021, "201", "鈴木一郎"}});
    EditTenancy(0x5E000012,
                [](CCust& c) { c.m_arrBills.Add(MonthBill(kJuly, CBillMonth::statePaid, 50000)); });
    Load();
    CBuilding& keyaki = *m_store.m_arrBuildings[1];
    keyaki.LoadTenants();
    CCust* pOpen = keyaki.m_arrTenants.Raw()[0];
    ASSERT_NE(nullptr, pOpen);
    ASSERT_EQ(1, CountTenanciesHeld(m_store.m_arrBuildings));
    const long long nLive = CCust::GetLiveCount();
    const struct {
        const char* what;
        int nSendTo;
        std::vector<std::string> printed;
    } kRuns[] = {
        {"prints 101 and 201", CBillPrintRun::sendAll, {"101", "201"}},
        // Every invoice goes to its building: all read and counted, none due.
        {"nothing due", CBillPrintRun::sendElsewhere, {}},
    };
    for (const auto& r : kRuns) {
        SCOPED_TRACE(r.what);
        m_documents.m_printed.clear();
        CBillPrintRun run(m_store, m_documents, kToday);
        run.m_nSendTo = r.nSendTo;
        ASSERT_TRUE(run.Run());
        EXPECT_EQ(r.printed, m_documents.m_printed);
        EXPECT_EQ(1, CountTenanciesHeld(m_store.m_arrBuildings));
        EXPECT_EQ(pOpen, keyaki.m_arrTenants.Raw()[0]);
        EXPECT_TRUE(m_store.m_arrBuildings[0]->m_arrTenants.IsReleased());
        EXPECT_EQ(nLive, CCust::GetLiveCount()) << "no record kept anywhere else";
    }
    EXPECT_EQ("issued", BillState(0x5E000011, kJuly));
    EXPECT_EQ("issued", BillState(0x5E000021, kJuly));
}

} // namespace
