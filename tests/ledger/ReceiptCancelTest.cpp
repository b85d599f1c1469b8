// Cancelling one receipt of a tenancy under its building's edit lock: every kind of payment,
// cancelled, leaves the tenancy and the building as they were before it, a split bill one
// bill again; remitted slips and a building another process holds refuse the cancel; and
// over seeded runs of payments and cancels the money received stays the settled bills plus
// the held balance. Two bills of 53,000 (May, due 2025-05-31; June, due 2025-06-30); the
// payments are dated 2025-06-16.
#include <string>

#include "ledger/CustSlips.h"
#include "model/BuildingStore.h"
#include "model/RecordFile.h"
#include "model/Room.h"
#include "platform/io/RecordWrite.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/store_ids.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/support/agency/FakeAgency.h"

using namespace ledgertest;

namespace {

const int M = CBill::kindMonthly;
const CDate kPayDay(2025, 6, 16);

// Every figure a payment or its cancel can touch, in list order, as one text.
std::string Snapshot(const CCust& c, const CBuilding& b) {
    std::string s = "balance " + std::to_string(c.m_nDepositBalance) + " held " +
                    std::to_string(c.m_nAgentHeld) + "/" + std::to_string(c.m_nOwnerHeld) +
                    " receipts " + std::to_string(c.m_arrReceipts.GetSize()) + "\n";
    const std::pair<const char*, const CBillMonthArray*> lists[] = {
        {"bill", &c.m_arrBills},
        {"owner", &c.m_arrOwnerSlips},
        {"fee", &c.m_arrFeeSlips},
        {"building owner", &b.m_arrOwnerSlips},
        {"building fee", &b.m_arrFeeSlips}};
    for (const auto& list : lists) {
        for (INT_PTR i = 0; i < list.second->GetSize(); ++i) {
            const CBillMonth* p = list.second->GetAt(i);
            s += std::string(list.first) + " " + Describe(p);
            for (INT_PTR n = 0; n < p->m_arrLines.GetSize(); ++n)
                s += " [" + CStringToUtf8(p->m_arrLines[n]->m_strMemo) + "]";
            s += "\n";
        }
    }
    return s;
}

class ReceiptCancelTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        AddMonth("00000101", 5, 31);
        AddMonth("00000102", 6, 30);
    }
    void Reset() {
        TearDown();
        m_cust.RemoveAllLists();
        m_cust.m_nDepositBalance = 0;
        DeleteRecords(m_building.m_arrOwnerSlips);
        DeleteRecords(m_building.m_arrFeeSlips);
        DeleteRecords(m_building.m_arrRemittances);
        SetUp();
        AfxGetScriptedMessageBox().ClearShown();
    }
};

struct ReceiptCase {
    const char* title;
    DWORD options;
    int amount;
    BYTE method;
    int heldBefore;
    std::vector<int> answers;
    const char* numbers; // what the receipt lists
    int bills;           // bills after the payment
};

// Each receipt, cancelled alone, gives back every bill, slip and yen; slips the settlement
// had moved into the building come back in month order.
TEST_F(ReceiptCancelTest, EachReceiptCancelledGivesEveryFigureBack) {
    const ReceiptCase cases[] = {
        {"exact", 0, 106000, 1, 0, {}, "00000101,00000102", 2},
        {"over", 0, 110000, 1, 0, {}, "00000101,00000102", 2},
        {"short", 0, 60000, 1, 0, {}, "00000101", 2},
        {"split from the last line up",
         ENV_SETTLE_PARTIAL,
         60000,
         5,
         0,
         {IDNO},
         "00000101,00000102",
         3},
        {"split from the first line down",
         ENV_SETTLE_PARTIAL | ENV_SETTLE_FROM_TOP,
         60000,
         0,
         0,
         {},
         "00000101,00000102",
         3},
        {"0 yen settled from the held balance", 0, 0, 0, 60000, {}, "00000101", 2},
        {"no bills: all held", 0, 20000, 1, 0, {}, "", 2},
    };
    for (const ReceiptCase& c : cases) {
        for (bool settled : {false, true}) {
            SCOPED_TRACE(std::string(c.title) + (settled ? ", slips in the building" : ""));
            Reset();
            TestSupport::Agency().m_env.m_dwOptions |= c.options;
            m_cust.m_nDepositBalance = c.heldBefore;
            for (int a : c.answers)
                AfxGetScriptedMessageBox().Answer(a);
            const std::string before = Snapshot(m_cust, m_building);

            m_cust.ApplyPayment(kPayDay, c.amount, c.method, "", "", FALSE);
            ASSERT_EQ(1, m_cust.m_arrReceipts.GetSize());
            EXPECT_EQ(CString(c.numbers), m_cust.m_arrReceipts[0]->m_strBillNumbers);
            EXPECT_EQ(c.bills, m_cust.m_arrBills.GetSize());
            if (settled)
                SettleIntoBuilding();
            const int nWrites = s_nWrites;

            EXPECT_TRUE(CancelReceiptOfTenancy(m_cust, 0));
            EXPECT_EQ(before, Snapshot(m_cust, m_building));
            EXPECT_EQ(0, s_nHeld);
            // The building is written only when slips left it.
            EXPECT_EQ(nWrites + (settled && c.numbers[0] ? 1 : 0), s_nWrites);
        }
    }
}

// A split is joined again only while its remainder is open: cancelling the first of two
// receipts leaves the remainder the second one paid as its own bill; cancelling the second
// first and then the first gives back June whole.
TEST_F(ReceiptCancelTest, ARemainderPaidLaterStaysApart) {
    for (bool bNewestFirst : {false, true}) {
        SCOPED_TRACE(bNewestFirst ? "newest first" : "oldest first");
        Reset();
        TestSupport::Agency().m_env.m_dwOptions |= ENV_SETTLE_PARTIAL;
        const std::string before = Snapshot(m_cust, m_building);
        m_cust.ApplyPayment(kPayDay, 60000, 0, "", "", FALSE); // May, 7,000 of June
        m_cust.ApplyPayment(kPayDay, 46000, 0, "", "", FALSE); // June's remainder
        ASSERT_EQ(CString("00000102A"), m_cust.m_arrReceipts[1]->m_strBillNumbers);
        SettleIntoBuilding();

        if (bNewestFirst) {
            EXPECT_TRUE(CancelReceiptOfTenancy(m_cust, 1));
            EXPECT_TRUE(CancelReceiptOfTenancy(m_cust, 0));
            EXPECT_EQ(before, Snapshot(m_cust, m_building));
            continue;
        }
        EXPECT_TRUE(CancelReceiptOfTenancy(m_cust, 0));
        ASSERT_EQ(3, m_cust.m_arrBills.GetSize());
        const CBillMonth& rest = *m_cust.m_arrBills[2];
        EXPECT_EQ(CString("00000102A"), rest.m_strNumber);
        EXPECT_TRUE(rest.m_nState & CBillMonth::statePaid);
        EXPECT_NE(nullptr, Numbered(m_building.m_arrOwnerSlips, "00000102A"));
        EXPECT_EQ(0, m_cust.m_nDepositBalance);
        EXPECT_EQ(46000, m_cust.m_arrReceipts[0]->m_nAmount);
    }
}

// The day's cancel brings May's slips back before June's, which never left the tenancy:
// the slip lists keep the order the bills were issued in.
TEST_F(ReceiptCancelTest, TheDaysCancelPutsSlipsBackInMonthOrder) {
    const std::string before = Snapshot(m_cust, m_building);
    m_cust.ApplyPayment(kPayDay, 60000, 1, "", "", FALSE);
    SettleIntoBuilding();
    ASSERT_EQ(CString("00000102"), m_cust.m_arrOwnerSlips[0]->m_strNumber);
    EXPECT_TRUE(m_cust.CancelReceiptsOfDate(kPayDay));
    EXPECT_EQ(before, Snapshot(m_cust, m_building));
}

// Money the owner has received, or a building the lock cannot have, refuses the cancel
// with a message, and nothing of the tenancy or the building changes.
TEST_F(ReceiptCancelTest, RefusalsChangeNothing) {
    m_cust.ApplyPayment(kPayDay, 53000, 1, "", "", FALSE);
    SettleIntoBuilding();
    const std::string paid = Snapshot(m_cust, m_building);

    s_bRefuse = true;
    EXPECT_FALSE(CancelReceiptOfTenancy(m_cust, 0));
    EXPECT_EQ(paid, Snapshot(m_cust, m_building));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("物件ファイルを編集できないため、入金を取り消せませんでした。"
                      "しばらくしてから、もう一度行ってください。"),
              Shown()[0].text);
    s_bRefuse = false;

    m_building.m_arrFeeSlips[0]->m_nState |= CBillMonth::statePaid; // remitted
    CObvention* pRemittance = new CObvention;
    pRemittance->m_strBillNumbers = "00000900";
    pRemittance->m_dateReceived = CDate(2025, 7, 10);
    pRemittance->AddClosedSlip("00000101");
    m_building.m_arrRemittances.Add(pRemittance);
    const std::string remitted = Snapshot(m_cust, m_building);
    EXPECT_FALSE(CancelReceiptOfTenancy(m_cust, 0));
    EXPECT_EQ(remitted, Snapshot(m_cust, m_building));
    ASSERT_EQ(2u, Shown().size());
    EXPECT_EQ(CString("伝票番号00000101は2025年7月10日の送金（00000900）で家主に支払済みのため、"
                      "取り消すことができません"),
              Shown()[1].text);
    EXPECT_EQ(0, s_nHeld);
    EXPECT_FALSE(CancelReceiptOfTenancy(m_cust, 1)); // no such receipt
    EXPECT_FALSE(CancelReceiptOfTenancy(m_cust, -1));
}

// The real lock: while a second process holds the building file, neither giving up at the
// busy prompt nor taking a read-only copy changes anything; once it lets go the cancel
// takes the slips out of the building file itself.
TEST_F(ReceiptCancelTest, ABuildingAnotherProcessHoldsIsLeftAlone) {
    AfxGetResources().Clear();
    CString error;
    ASSERT_TRUE(AfxGetResources().ParseFile(StoreTest::RepoRoot() + "/resources/tavelin/tavelin.rc",
                                            &error))
        << error;
    m_building.m_res.m_strBuildingName = "メゾン青葉";
    m_cust.ApplyPayment(kPayDay, 106000, 1, "", "", FALSE);
    SettleIntoBuilding();
    ASSERT_EQ(1, m_building.SaveToFile());
    static CBuildingStore* s_pStore;
    CBuildingStore store;
    store.LoadAll();
    ASSERT_EQ(1, store.m_arrBuildings.GetSize());
    s_pStore = &store;
    CCust::s_pfnFindBuilding = [](const CCust&) { return s_pStore->m_arrBuildings[0]; };
    CCust::s_pfnLockBuilding = [](const CCust&) { return s_pStore->LockBuilding(0, TRUE, TRUE); };
    CCust::s_pfnUnlockBuilding = [](CBuilding* p) { s_pStore->UnlockBuilding(p); };
    const CString strPath = BuildingFilePath(m_building.m_nBuildingId);
    const std::string paid = Snapshot(m_cust, *store.m_arrBuildings[0]);

    {
        StoreTest::CPeer peer([&](StoreTest::CPeer& self) {
            CFile file;
            if (!OpenRecordForWrite(file, strPath, RECORD_OPEN_LOCK))
                _exit(1);
            self.Tell('h');
            self.Hear();
            _exit(0);
        });
        ASSERT_EQ('h', peer.Hear());
        for (int nAnswer : {IDCANCEL, IDC_OPEN_READONLY}) {
            SCOPED_TRACE(nAnswer);
            AfxGetScriptedMessageBox().ClearShown();
            AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY,
                                          [=](CDialog& d) { d.EndDialog(nAnswer); });
            EXPECT_FALSE(CancelReceiptOfTenancy(m_cust, 0));
            EXPECT_EQ(paid, Snapshot(m_cust, *store.m_arrBuildings[0]));
            ASSERT_FALSE(Shown().empty());
            EXPECT_NE(-1, Shown().back().text.Find("入金を取り消せませんでした"));
        }
        EXPECT_EQ(0, peer.Exit());
    }

    EXPECT_TRUE(CancelReceiptOfTenancy(m_cust, 0));
    EXPECT_EQ(2, m_cust.m_arrOwnerSlips.GetSize());
    CBuildingStore reread;
    reread.LoadAll();
    ASSERT_EQ(1, reread.m_arrBuildings.GetSize());
    EXPECT_EQ(0, reread.m_arrBuildings[0]->m_arrOwnerSlips.GetSize());
    EXPECT_EQ(0, reread.m_arrBuildings[0]->m_arrFeeSlips.GetSize());
    AfxGetResources().Clear();
}

// Seeded runs of bills, payments, settlements into the building and cancels of any one
// receipt: the money received is always the settled bills plus the held balance, every bill
// has its one owner slip in exactly one place, and no unpaid bill's slip is with the owner.
TEST_F(ReceiptCancelTest, MoneyIsConservedOverPaymentsAndCancels) {
    int nCancels = 0, nJoined = 0, nReturned = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Reset();
        m_cust.RemoveAllLists();
        unsigned state = seed;
        auto next = [&state](unsigned n) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % n;
        };
        TestSupport::Agency().m_env.m_dwOptions |=
            (next(2) ? ENV_SETTLE_PARTIAL : 0) | (next(2) ? ENV_SETTLE_FROM_TOP : 0);
        int nMonth = 1, nDay = 1, nNumber = 1000;
        for (int step = 0; step < 40; ++step) {
            const CDate today(2025, static_cast<short>(nMonth), static_cast<short>(nDay));
            switch (next(5)) {
            case 0:
                if (nMonth < 12)
                    AddBill(std::to_string(++nNumber).c_str(),
                            CDate(2025, static_cast<short>(nMonth), 1),
                            CDate(2025, static_cast<short>(nMonth), 27),
                            {{M, "賃貸料", 30000 + static_cast<int>(next(5)) * 10000, 0},
                             {M, "共益費", 3000, 0},
                             {M, "値引", -static_cast<int>(next(3)) * 2000, 0}});
                break;
            case 1:
                m_cust.ApplyPayment(today, static_cast<int>(next(8)) * 10000 + 500,
                                    static_cast<BYTE>(next(6)), "", "", FALSE);
                break;
            case 2:
                if (m_cust.m_arrReceipts.GetSize() > 0) {
                    const INT_PTR nBills = m_cust.m_arrBills.GetSize();
                    const INT_PTR nInBuilding = m_building.m_arrOwnerSlips.GetSize();
                    nCancels += CancelReceiptOfTenancy(
                        m_cust, static_cast<INT_PTR>(
                                    next(static_cast<unsigned>(m_cust.m_arrReceipts.GetSize()))));
                    nJoined += m_cust.m_arrBills.GetSize() < nBills;
                    nReturned += m_building.m_arrOwnerSlips.GetSize() < nInBuilding;
                }
                break;
            default:
                SettleIntoBuilding();
                nDay += 9;
                if (nDay > 28) {
                    nDay -= 28;
                    ++nMonth;
                }
                break;
            }
            AfxGetScriptedMessageBox().ClearShown();
            ASSERT_EQ(0, s_nHeld);

            long received = 0, settled = 0;
            for (INT_PTR i = 0; i < m_cust.m_arrReceipts.GetSize(); ++i)
                received += m_cust.m_arrReceipts[i]->m_nAmount;
            for (INT_PTR i = 0; i < m_cust.m_arrBills.GetSize(); ++i) {
                const CBillMonth& bill = *m_cust.m_arrBills[i];
                const bool paid = (bill.m_nState & CBillMonth::statePaid) != 0;
                if (paid)
                    settled += bill.GetTotal(CBillMonth::totalWithoutArrears);
                int nOwnerSlips = 0;
                for (const CBillMonthArray* pList :
                     {&m_cust.m_arrOwnerSlips, &m_building.m_arrOwnerSlips})
                    for (INT_PTR s = 0; s < pList->GetSize(); ++s)
                        nOwnerSlips += pList->GetAt(s)->m_strNumber == bill.m_strNumber;
                ASSERT_EQ(1, nOwnerSlips) << "step " << step << " " << Describe(&bill);
                if (!paid) {
                    ASSERT_EQ(nullptr, Numbered(m_building.m_arrOwnerSlips, bill.m_strNumber))
                        << "step " << step << " " << Describe(&bill);
                }
            }
            ASSERT_EQ(received, settled + m_cust.m_nDepositBalance) << "step " << step;
        }
    }
    // The runs went through the paths that move money back.
    EXPECT_GT(nCancels, 0);
    EXPECT_GT(nJoined, 0);
    EXPECT_GT(nReturned, 0);
}

// A tenancy that pays in advance: the settlement leaves its own slip (marked) and puts an
// unmarked copy into the building. Over every run of settlements, payments and cancels,
// no list ever holds a number twice, the copy never comes back into the tenancy, and once
// everything is paid and settled each month stands once in the building and nowhere else.
TEST_F(ReceiptCancelTest, AnAdvancePayingTenancysSlipsStandOnceOverPaysCancelsAndSettlements) {
    struct Room {
        CBuilding& b;
        explicit Room(CBuilding& building, CCust& cust) : b(building) {
            b.m_arrRooms.Add(new CRoom);
            b.m_arrTenants.Add(&cust);
        }
        ~Room() { // the fixture owns the tenancy
            b.m_arrTenants.RemoveAll();
            DeleteRecords(b.m_arrRooms);
        }
    };
    auto expectOnce = [](const char* what, const CBillMonthArray& list, const std::string& step) {
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            for (INT_PTR j = i + 1; j < list.GetSize(); ++j)
                EXPECT_NE(list[i]->m_strNumber, list[j]->m_strNumber)
                    << what << " after " << step << ": " << Describe(list[i]);
    };
    const char ops[] = {'s', 'p', 'c'}; // settle, pay a month, cancel the newest receipt
    for (bool bBuildingAdvance : {true, false}) {
        for (int n = 0; n < 81; ++n) {
            std::string run;
            for (int k = 0, v = n; k < 4; ++k, v /= 3)
                run += ops[v % 3];
            SCOPED_TRACE(run + (bBuildingAdvance ? " (building advance)" : " (room advance)"));
            Reset();
            m_building.m_bAdvancePayment = bBuildingAdvance;
            m_cust.m_bAdvance = !bBuildingAdvance;
            Room room(m_building, m_cust);
            std::string done;
            for (char op : run + "s") {
                done += op;
                if (op == 's')
                    m_building.UpdateSettlement(FALSE);
                else if (op == 'p')
                    m_cust.ApplyPayment(kPayDay, 53000, 1, "", "", FALSE);
                else if (m_cust.m_arrReceipts.GetSize() > 0)
                    EXPECT_TRUE(CancelReceiptOfTenancy(m_cust, m_cust.m_arrReceipts.GetSize() - 1));
                expectOnce("tenancy owner", m_cust.m_arrOwnerSlips, done);
                expectOnce("tenancy fee", m_cust.m_arrFeeSlips, done);
                expectOnce("building owner", m_building.m_arrOwnerSlips, done);
                expectOnce("building fee", m_building.m_arrFeeSlips, done);
                if (testing::Test::HasFailure())
                    return;
            }
            // Paid up and settled: no slip is left in the tenancy for good.
            m_cust.ApplyPayment(kPayDay, 106000, 1, "", "", FALSE);
            m_building.UpdateSettlement(FALSE);
            EXPECT_EQ(0, m_cust.m_arrOwnerSlips.GetSize()) << Snapshot(m_cust, m_building);
            EXPECT_EQ(0, m_cust.m_arrFeeSlips.GetSize()) << Snapshot(m_cust, m_building);
            for (const char* number : {"00000101", "00000102"}) {
                EXPECT_NE(nullptr, Numbered(m_building.m_arrOwnerSlips, number)) << number;
                EXPECT_NE(nullptr, Numbered(m_building.m_arrFeeSlips, number)) << number;
            }
            expectOnce("building owner", m_building.m_arrOwnerSlips, "the last settlement");
            expectOnce("building fee", m_building.m_arrFeeSlips, "the last settlement");
        }
    }
}

// A receipt whose slips are in neither the tenancy nor the building (archived, or lost to an
// earlier fault) is not cancelled as it stands, or the reopened bills would have no slips:
// the slips are made again first and the user cancels once more. When they cannot be made,
// the user is asked whether to drop the receipt.
TEST_F(ReceiptCancelTest, ACancelWhoseSlipsAreGoneRepairsThemFirst) {
    auto countOf = [](const CBillMonthArray& list, const char* number) {
        int n = 0;
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            n += list[i]->m_strNumber == number;
        return n;
    };
    m_cust.ApplyPayment(kPayDay, 106000, 1, "", "", FALSE);
    SettleIntoBuilding();
    DeleteRecords(m_building.m_arrOwnerSlips);
    DeleteRecords(m_building.m_arrFeeSlips);
    ASSERT_EQ(0, m_cust.m_arrOwnerSlips.GetSize());

    EXPECT_FALSE(CancelReceiptOfTenancy(m_cust, 0));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("データを修復しました。もう一度取り消しを行ってください"), Shown()[0].text);
    ASSERT_EQ(1, m_cust.m_arrReceipts.GetSize());
    EXPECT_TRUE(m_cust.m_arrBills[0]->m_nState & CBillMonth::statePaid);
    EXPECT_EQ(0, m_cust.m_nDepositBalance);
    for (const char* number : {"00000101", "00000102"}) {
        EXPECT_EQ(1, countOf(m_cust.m_arrOwnerSlips, number)) << number;
        EXPECT_EQ(1, countOf(m_cust.m_arrFeeSlips, number)) << number;
    }
    EXPECT_EQ(0, s_nHeld);

    EXPECT_TRUE(CancelReceiptOfTenancy(m_cust, 0));
    EXPECT_EQ(0, m_cust.m_arrReceipts.GetSize());
    EXPECT_EQ(0, m_cust.m_nDepositBalance);
    for (INT_PTR i = 0; i < m_cust.m_arrBills.GetSize(); ++i) {
        const CBillMonth& bill = *m_cust.m_arrBills[i];
        EXPECT_FALSE(bill.m_nState & CBillMonth::statePaid);
        EXPECT_EQ(1, countOf(m_cust.m_arrOwnerSlips, bill.m_strNumber));
    }
    EXPECT_EQ(1u, Shown().size());

    // A bill whose lines no slip can be made of: the user decides.
    Reset();
    AddBill("00000103", CDate(2025, 6, 1), CDate(2025, 6, 30),
            {{CBill::kindMoveOut, "原状回復費", 20000, 0}});
    m_cust.ApplyPayment(kPayDay, 126000, 1, "", "", FALSE);
    ASSERT_EQ(CString("00000101,00000102,00000103"), m_cust.m_arrReceipts[0]->m_strBillNumbers);
    SettleIntoBuilding();
    DeleteRecords(m_building.m_arrOwnerSlips);
    DeleteRecords(m_building.m_arrFeeSlips);
    DeleteRecords(m_cust.m_arrOwnerSlips);
    DeleteRecords(m_cust.m_arrFeeSlips);
    const CString kQuestion("データは修復できませんでした。この伝票を取り消しますか？");
    AfxGetScriptedMessageBox().Answer(IDNO);
    EXPECT_FALSE(CancelReceiptOfTenancy(m_cust, 0));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(kQuestion, Shown()[0].text);
    EXPECT_EQ(1, m_cust.m_arrReceipts.GetSize());
    DeleteRecords(m_cust.m_arrOwnerSlips); // what the first attempt could make
    DeleteRecords(m_cust.m_arrFeeSlips);
    AfxGetScriptedMessageBox().Answer(IDYES);
    EXPECT_TRUE(CancelReceiptOfTenancy(m_cust, 0));
    ASSERT_EQ(2u, Shown().size());
    EXPECT_EQ(kQuestion, Shown()[1].text);
    EXPECT_EQ(0, m_cust.m_arrReceipts.GetSize());
    EXPECT_EQ(0, s_nHeld);
}

} // namespace
