// The contract page: what it shows and stores, and the contract confirmation building the
// tenancy's ledger through the ledger's own operations, the owner's side of each past month
// made in the building under its edit lock. The clock stands at 2025-06-16 10:00.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TavelinApp.h"
#include "editors/ContractPage.h"
#include "model/DateText.h"
#include "model/RecordFile.h"
#include "tests/editors/ContractPageFixture.h"

namespace {

using namespace contracttest;

// Ticks and clears the confirmation box on the real contract page and checks the ledger that
// results. Confirm opens the page, types a date, clicks the box and returns what the page then
// shows; closing the window stores the page, so the tests look at m_cust afterwards. The fixture
// puts its own functions into the building lock hooks of CCust, and their static counters show how
// often the building was locked, written and released. The clock divides the cases: a contract of
// this month or later leaves the building alone, while an earlier one needs its lock and has its
// past bills set paid.
const DWORD kModified = 0x10000000;
const char kPastRent[] =
    "契約日から今日までの家賃は支払済みとして扱います。\n滞納がある場合は、家賃管理・発行済請求書"
    "画面で，滞納額変更ボタンを押して，実際の滞納額に合わせてください。";

class ContractPageTest : public ContractFixture {
protected:
    // The base SetUp runs first, because it makes the tenancy that the lines below turn back into
    // an unconfirmed one.
    void SetUp() override {
        ContractFixture::SetUp();
        // A tenancy about to be confirmed: no ledger yet, contract date typed on the page.
        m_cust.m_bContracted = FALSE;
        m_cust.m_strContractDate.Empty();
        m_cust.m_dateStart = CDate();
        m_cust.m_dateEnd = CDate();
        m_cust.m_bNextMonthRent = FALSE;
        m_cust.m_bProRata = FALSE;
        // The end date is worked out from this period: a start of 2025/6/5 gives 2027/6/4.
        m_cust.m_res.m_strContractPeriod = "2年";
        // The base SetUp emptied the move-in items, so this deposit is the one item in that list.
        m_cust.m_res.m_arrMoveInItems.Add(
            ledgertest::MakeItem("敷金", 100000, CItem::natureOwnerHeld));
        // The counters are static and would otherwise carry their values from one test into the
        // next.
        s_nLocks = s_nHeld = s_nWrites = 0;
        s_remittancesAtUnlock.clear();
        s_bRefuse = false;
        // The hook is a plain function pointer, so the lambda cannot capture the fixture and works
        // on static members. A refusal returns null before counting, so s_nLocks counts granted
        // locks.
        CCust::s_pfnLockBuilding = [](const CCust&) -> CBuilding* {
            if (s_bRefuse)
                return nullptr;
            ++s_nLocks;
            ++s_nHeld;
            return s_pBuilding;
        };
        CCust::s_pfnUnlockBuilding = [](CBuilding* p) {
            --s_nHeld;
            s_remittancesAtUnlock.push_back(static_cast<int>(p->m_arrRemittances.GetSize()));
            // A modified building counts as one write, and the flag is then cleared as a save
            // would do. The next unlock therefore counts a write only for changes made since this
            // one.
            if (p->m_dwFlags & RECORD_MODIFIED)
                ++s_nWrites;
            p->m_dwFlags &= ~RECORD_MODIFIED;
        };
    }
    // The check for a held lock covers every test of this fixture. The hooks are then emptied, so
    // that later tests do not call these functions.
    void TearDown() override {
        EXPECT_EQ(0, s_nHeld) << "a building lock was left held";
        CCust::s_pfnLockBuilding = nullptr;
        CCust::s_pfnUnlockBuilding = nullptr;
        ContractFixture::TearDown();
    }

    // Types the contract date and ticks "契約確定"; returns the page's texts afterwards.
    struct After {
        // These defaults describe an unconfirmed page, so a test that expects a confirmation
        // cannot pass if the script never ran.
        BOOL bChecked = FALSE;
        BOOL bDateEnabled = TRUE;
        CString strStart;
        CString strEnd;
    };
    // The optional step runs after the click and before the texts are read. The readings are taken
    // while the page is open, and the page is stored by the time Confirm returns.
    After Confirm(LPCSTR lpszDate, std::function<void(CMenuContractPrint&)> more = nullptr) {
        After after;
        RunPage<CMenuContractPrint>(1, [&](CMenuContractPrint& page, CContractWindow&) {
            Type(page, IDC_CONTRACT_DATE, lpszDate);
            Click(page, IDC_CONTRACT_CONFIRMED);
            if (more)
                more(page);
            after.bChecked = page.IsDlgButtonChecked(IDC_CONTRACT_CONFIRMED);
            after.bDateEnabled = Enabled(page, IDC_CONTRACT_DATE);
            after.strStart = Text(page, IDC_CONTRACT_START);
            after.strEnd = Text(page, IDC_CONTRACT_END);
        });
        return after;
    }
    std::vector<int> BillMonths() const {
        std::vector<int> months;
        for (INT_PTR i = 0; i < m_cust.m_arrBills.GetSize(); ++i) {
            const CDate& m = m_cust.m_arrBills[i]->m_dateMonth;
            // A month becomes one number, so June 2025 is 202506. The move-in bill has no month;
            // its year is 0 and it is listed as 0.
            months.push_back(m.m_nYear == 0 ? 0 : m.m_nYear * 100 + m.m_nMonth);
        }
        return months;
    }
    bool WasShown(LPCSTR lpszText) const {
        for (const auto& shown : Shown())
            if (shown.text == lpszText)
                return true;
        return false;
    }
    // Every bill due before today is paid with one receipt "自動で計算"; the rest are open.
    void ExpectPastBillsPaid() const {
        CDate today;
        today.SetToday();
        int nPaid = 0;
        for (INT_PTR i = 0; i < m_cust.m_arrBills.GetSize(); ++i) {
            const CBillMonth& bill = *m_cust.m_arrBills[i];
            // The move-in bill counts as past whatever its due date, so this helper suits
            // contracts of past months.
            const bool bPast = bill.m_dateDue.IsBefore(today) || bill.m_dateMonth.m_nYear == 0;
            SCOPED_TRACE(ledgertest::Describe(&bill));
            EXPECT_EQ(bPast, (bill.m_nState & CBillMonth::statePaid) != 0);
            nPaid += bPast;
        }
        // As many receipts as paid bills are expected, and each must carry the automatic memo.
        EXPECT_EQ(nPaid, m_cust.m_arrReceipts.GetSize());
        for (INT_PTR i = 0; i < m_cust.m_arrReceipts.GetSize(); ++i)
            EXPECT_EQ(CString("自動で計算"), m_cust.m_arrReceipts[i]->m_strMemo);
    }

    // Locks granted, locks still held, and unlocks that found the building modified.
    static int s_nLocks, s_nHeld, s_nWrites;
    static bool s_bRefuse;
    static std::vector<int> s_remittancesAtUnlock;
};
int ContractPageTest::s_nLocks = 0;
int ContractPageTest::s_nHeld = 0;
int ContractPageTest::s_nWrites = 0;
bool ContractPageTest::s_bRefuse = false;
std::vector<int> ContractPageTest::s_remittancesAtUnlock;

TEST_F(ContractPageTest, ConfirmingThisMonthBillsTheMoveInTheMonthAndTheNextAndSetsNothingPaid) {
    m_cust.m_bNextMonthRent = TRUE;
    const After after = Confirm("2025/6/5");
    EXPECT_TRUE(after.bChecked);
    EXPECT_FALSE(after.bDateEnabled);
    EXPECT_EQ((std::vector<int>{0, 202506, 202507}), BillMonths());
    EXPECT_EQ(CString("入居契約金"), m_cust.m_arrBills[0]->m_strTitle);
    for (INT_PTR i = 0; i < m_cust.m_arrBills.GetSize(); ++i)
        EXPECT_FALSE(m_cust.m_arrBills[i]->m_nState & CBillMonth::statePaid);
    EXPECT_EQ(0, m_cust.m_arrReceipts.GetSize());
    EXPECT_FALSE(WasShown(kPastRent));
    EXPECT_EQ(0, s_nLocks) << "no building is touched for a contract of this month";

    EXPECT_TRUE(m_cust.m_bContracted);
    // The four bits from bit 24 upward hold a state that the fixture starts at 2. Confirming moves
    // it to 3, and clearing the confirmation brings it back to 2.
    EXPECT_EQ(3u, (m_cust.m_dwFlags >> 24) & 0xF);
    EXPECT_TRUE(m_cust.m_dwFlags & kModified);
    EXPECT_EQ(CString("2025/6/5"), m_cust.m_strContractDate);
    EXPECT_TRUE(m_cust.m_dateStart.IsSame(CDate(2025, 6, 5)));
    EXPECT_TRUE(m_cust.m_dateEnd.IsSame(CDate(2027, 6, 4))) << "two years, to the day before";
    EXPECT_EQ(CString(FormatDateText(CDate(2025, 6, 5), FALSE)), after.strStart);
    EXPECT_EQ(CString(FormatDateText(CDate(2027, 6, 4), FALSE)), after.strEnd);
}

// Contract months in the past: every month to this one billed and set paid, and the owner's
// deduction and remittance of each made in the building, each under the building's lock.
TEST_F(ContractPageTest, ConfirmingInThePastBuildsEachMonthUpToThisOneUnderTheBuildingLock) {
    struct Case {
        const char* what;
        BOOL bNextMonth;
        std::vector<int> months;
        int nTransfers; // once for the contract date, once per month of the loop
    };
    const Case cases[] = {
        // March to June: the loop runs four times; March's bill is the contract month's.
        {"next month off", FALSE, {0, 202503, 202504, 202505, 202506}, 1 + 4},
        // The loop starts one month later: April to June, three times.
        {"next month on", TRUE, {0, 202503, 202504, 202505, 202506}, 1 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp is not repeated between the passes, so the ledger and the building's records are
        // emptied here. Leftover bills and remittances of the first pass would spoil the counts of
        // the second.
        DeleteRecords(m_cust.m_arrBills);
        DeleteRecords(m_cust.m_arrFeeSlips);
        DeleteRecords(m_cust.m_arrOwnerSlips);
        DeleteRecords(m_cust.m_arrReceipts);
        DeleteRecords(m_building.m_arrRemittances);
        DeleteRecords(m_building.m_arrSettlements);
        m_cust.m_bContracted = FALSE;
        m_cust.m_bNextMonthRent = c.bNextMonth;
        // s_nHeld is left out of this reset, so a lock kept by the first pass would still be seen.
        s_nLocks = s_nWrites = 0;
        s_remittancesAtUnlock.clear();
        AfxGetScriptedMessageBox().ClearShown();

        const After after = Confirm("2025/3/20");
        EXPECT_TRUE(after.bChecked);
        EXPECT_EQ(c.months, BillMonths());
        ExpectPastBillsPaid();
        EXPECT_TRUE(WasShown(kPastRent));
        EXPECT_EQ(c.nTransfers, m_building.m_arrRemittances.GetSize());
        EXPECT_EQ(c.nTransfers, m_building.m_arrSettlements.GetSize())
            << "a deduction slip per month of the transfers";
        // The building changed only while it was held: its last change was written by the
        // last unlock, and each transfer came under a lock of its own.
        ASSERT_FALSE(s_remittancesAtUnlock.empty());
        EXPECT_EQ(c.nTransfers, s_remittancesAtUnlock.back());
        // This is a lower bound: an unlock may also write a change to the building that is not a
        // transfer.
        EXPECT_GE(s_nWrites, c.nTransfers);
        EXPECT_EQ(0, s_nHeld);
    }
}

TEST_F(ContractPageTest, MonthEndAndLateInvoiceDaysAreThoseOfTheBilledMonth) {
    // A day that some months lack: the bill must then fall on the last day of its own month and
    // not roll over into the next.
    m_cust.m_res.m_strBillIssueDay = "31日";
    Confirm("2025/1/15");
    // January is the contract month's bill; February to June take the room's invoice day,
    // which February and April do not have.
    const int days[] = {28, 31, 30, 31, 30};
    // The table starts at February, so month m reads days[m - 2]; April, for example, reads
    // days[2], which is 30.
    for (int m = 2; m <= 6; ++m) {
        const CBillMonth* pBill = m_cust.FindBillOfMonth(CDate(2025, static_cast<short>(m), 1));
        ASSERT_NE(nullptr, pBill) << m;
        EXPECT_EQ(m, pBill->m_dateBill.m_nMonth);
        EXPECT_EQ(days[m - 2], pBill->m_dateBill.m_nDay) << m;
    }
    m_cust.m_res.m_strBillIssueDay = "月末";
    // The second confirmation needs an empty ledger and an unconfirmed tenancy, or the bills made
    // for the 31st would still be there.
    DeleteRecords(m_cust.m_arrBills);
    DeleteRecords(m_cust.m_arrFeeSlips);
    DeleteRecords(m_cust.m_arrOwnerSlips);
    DeleteRecords(m_cust.m_arrReceipts);
    m_cust.m_bContracted = FALSE;
    Confirm("2025/1/15");
    const CBillMonth* pFebruary = m_cust.FindBillOfMonth(CDate(2025, 2, 1));
    ASSERT_NE(nullptr, pFebruary);
    EXPECT_EQ(28, pFebruary->m_dateBill.m_nDay) << "month end of February, not of June";
}

TEST_F(ContractPageTest, AContractMonthOfALaterYearIsNotInThePast) {
    // January is a lower month number than June, so comparing months without the year would
    // wrongly take 2026/1 for the past.
    Confirm("2026/1/10");
    EXPECT_EQ((std::vector<int>{0, 202601}), BillMonths());
    EXPECT_FALSE(WasShown(kPastRent));
    EXPECT_EQ(0, s_nLocks);
}

TEST_F(ContractPageTest, AYearlyCollectionMonthLeavesTheNextMonthToTheBillBuilder) {
    // With both settings on, July could be billed twice, once as the next month and once by the
    // bill builder. The expected list has it once.
    m_cust.m_bNextMonthRent = TRUE;
    m_cust.m_nYearlyMonth = 10; // the bill builder prepays to September itself
    Confirm("2025/6/5");
    // June's bill brings the months before October with it.
    EXPECT_EQ((std::vector<int>{0, 202506, 202507, 202508, 202509}), BillMonths());
    EXPECT_EQ(0, s_nLocks);
}

// Past months need the building: without its lock (or without the building at all) nothing
// is confirmed, with one message, and the ledger stays empty.
TEST_F(ContractPageTest, APastContractIsNotConfirmedWithoutTheBuildingsLock) {
    // Nothing is cleaned between the passes, because the first must already have left the ledger
    // empty and the tenancy unconfirmed.
    for (bool bFound : {true, false}) {
        SCOPED_TRACE(bFound ? "lock refused" : "no building");
        AfxGetScriptedMessageBox().ClearShown();
        s_bRefuse = true;
        // The base TearDown puts the application's own building lookup back.
        if (!bFound)
            CCust::s_pfnFindBuilding = [](const CCust&) -> CBuilding* { return nullptr; };
        const After after = Confirm("2025/3/20");
        // Exactly one message: the notice about past rent must not follow the refusal.
        ASSERT_EQ(1u, Shown().size());
        EXPECT_EQ(CString("物件ファイルを編集できないため、契約を確定できませんでした。"
                          "しばらくしてから、もう一度行ってください。"),
                  Shown()[0].text);
        EXPECT_FALSE(after.bChecked);
        EXPECT_TRUE(after.bDateEnabled);
        // An empty ledger shows that the refusal came before any bill was made, so nothing is left
        // half built.
        EXPECT_EQ(0, m_cust.m_arrBills.GetSize());
        EXPECT_EQ(0, m_cust.m_arrReceipts.GetSize());
        EXPECT_FALSE(m_cust.m_bContracted);
        EXPECT_EQ(2u, (m_cust.m_dwFlags >> 24) & 0xF);
        EXPECT_EQ(0, m_building.m_arrOwnerSlips.GetSize());
    }
}

TEST_F(ContractPageTest, AConfirmationIsRefusedWithoutATenantOrAReadableDate) {
    struct Case {
        const char* what;
        const char* name;
        const char* date;
        const char* message;
    };
    const Case cases[] = {
        {"no tenant", "", "2025/6/5", "入居者の名前が登録されていません"},
        // Without a year the past months would be counted from the year 0.
        {"no year", "山田太郎", "6月5日", "日付の指定が不正です"},
        {"unreadable", "山田太郎", "けいやく", "日付の指定が不正です"},
        {"empty", "山田太郎", "", "日付の指定が不正です"},
        // Read as the year 18, it would bill two thousand years of months.
        {"two-digit year", "山田太郎", "18/1/10", "日付の指定が不正です"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AfxGetScriptedMessageBox().ClearShown();
        // Name and state are set anew in each pass, so the checks below speak for this case alone.
        // The first case has a valid date, which leaves the missing name as the reason for its
        // refusal.
        m_cust.m_strName = c.name;
        m_cust.m_dwFlags = 2u << 24;
        const After after = Confirm(c.date);
        EXPECT_TRUE(WasShown(c.message));
        EXPECT_FALSE(after.bChecked);
        EXPECT_TRUE(after.bDateEnabled);
        EXPECT_EQ(0, m_cust.m_arrBills.GetSize());
        EXPECT_FALSE(m_cust.m_bContracted);
        EXPECT_EQ(2u, (m_cust.m_dwFlags >> 24) & 0xF);
    }
}

// A contract more than three years back says how many months it will bill and asks first.
TEST_F(ContractPageTest, ManyPastMonthsAreBilledOnlyWhenTheUserAgrees) {
    // The answer is prepared beforehand, because the question appears inside the click that
    // Confirm makes.
    AfxGetScriptedMessageBox().Answer(IDNO);
    const After after = Confirm("2020/1/10");
    ASSERT_FALSE(Shown().empty());
    // January 2020 to June 2025, both included: five full years make 60 months, and January to
    // June add 6.
    EXPECT_EQ(CString("契約日から今月まで66か月分の請求を作成し、支払済みとして扱います。"
                      "よろしいですか？"),
              Shown()[0].text);
    EXPECT_EQ(1u, Shown().size());
    EXPECT_FALSE(after.bChecked);
    EXPECT_TRUE(after.bDateEnabled);
    EXPECT_EQ(0, m_cust.m_arrBills.GetSize());
    EXPECT_FALSE(m_cust.m_bContracted);
    EXPECT_EQ(0, s_nLocks);

    // Three years are billed without a question.
    AfxGetScriptedMessageBox().ClearShown();
    // June 2022 to June 2025 is 37 months with both ends counted, and this must still pass without
    // the question.
    Confirm("2022/6/10");
    EXPECT_TRUE(m_cust.m_bContracted);
    EXPECT_FALSE(WasShown("契約日から今月まで37か月分の請求を作成し、支払済みとして扱います。"
                          "よろしいですか？"));
    // One move-in bill plus the 37 monthly bills.
    EXPECT_EQ(1 + 37, m_cust.m_arrBills.GetSize());
    ExpectPastBillsPaid();
}

TEST_F(ContractPageTest, UncheckingAsksOnlyWhenPaymentsWereRecordedAndNoKeepsTheLedger) {
    // A past contract is used because its bills are set paid, which leaves the receipts that make
    // the page ask.
    Confirm("2025/3/20");
    ASSERT_GT(m_cust.m_arrReceipts.GetSize(), 0);
    const INT_PTR nBills = m_cust.m_arrBills.GetSize();

    // Messages from the confirmation are dropped, so that the check below sees what this click
    // showed.
    AfxGetScriptedMessageBox().ClearShown();
    AfxGetScriptedMessageBox().Answer(IDNO);
    BOOL bChecked = FALSE, bDateEnabled = TRUE;
    // The page is opened anew on the confirmed tenancy. After the answer No it is still closed
    // with OK, so storing the page must not undo the contract either.
    RunPage<CMenuContractPrint>(1, [&](CMenuContractPrint& page, CContractWindow&) {
        EXPECT_FALSE(Enabled(page, IDC_CONTRACT_DATE));
        Click(page, IDC_CONTRACT_CONFIRMED);
        bChecked = page.IsDlgButtonChecked(IDC_CONTRACT_CONFIRMED);
        bDateEnabled = Enabled(page, IDC_CONTRACT_DATE);
    });
    EXPECT_TRUE(WasShown("この操作を行うと、過去の入出金の履歴が消去されます。\n処理を行いますか"));
    EXPECT_TRUE(bChecked);
    EXPECT_FALSE(bDateEnabled);
    EXPECT_EQ(nBills, m_cust.m_arrBills.GetSize());
    EXPECT_TRUE(m_cust.m_bContracted);

    AfxGetScriptedMessageBox().Answer(IDYES);
    RunPage<CMenuContractPrint>(1, [&](CMenuContractPrint& page, CContractWindow&) {
        Click(page, IDC_CONTRACT_CONFIRMED);
    });
    EXPECT_EQ(0, m_cust.m_arrBills.GetSize());
    EXPECT_EQ(0, m_cust.m_arrReceipts.GetSize());
    EXPECT_FALSE(m_cust.m_bContracted) << "stored as the page is left";
    EXPECT_EQ(2u, (m_cust.m_dwFlags >> 24) & 0xF);
}

TEST_F(ContractPageTest, UncheckingWithoutPaymentsClearsTheLedgerWithoutAsking) {
    // A contract of this month has bills but no receipts, so there is no payment history to lose
    // and no reason to ask.
    Confirm("2025/6/5");
    ASSERT_GT(m_cust.m_arrBills.GetSize(), 0);
    AfxGetScriptedMessageBox().ClearShown();
    RunPage<CMenuContractPrint>(1, [&](CMenuContractPrint& page, CContractWindow&) {
        Click(page, IDC_CONTRACT_CONFIRMED);
    });
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(0, m_cust.m_arrBills.GetSize());
    EXPECT_FALSE(m_cust.m_bContracted);
}

TEST_F(ContractPageTest, WithoutTheContractRightNothingIsConfirmedOrStored) {
    // Leaves the lowest ten right bits set except 0x8, which gives 1015.
    theApp.m_nRights = 1023 & ~0x8;
    RunPage<CMenuContractPrint>(1, [&](CMenuContractPrint& page, CContractWindow&) {
        // The keys are typed to show that storing is refused as well, not just the confirmation.
        Type(page, IDC_CONTRACT_KEYS, "3本 No.12");
        Click(page, IDC_CONTRACT_CONFIRMED);
        EXPECT_FALSE(page.IsDlgButtonChecked(IDC_CONTRACT_CONFIRMED));
    });
    EXPECT_TRUE(WasShown("操作許可がありません"));
    EXPECT_EQ(0, m_cust.m_arrBills.GetSize());
    EXPECT_TRUE(m_cust.m_strKeys.IsEmpty());
    EXPECT_FALSE(m_cust.m_dwFlags & kModified);
}

TEST_F(ContractPageTest, TheFieldsOpenFromTheRecordEnabledByTheRoomAndStoreWhatDiffers) {
    // SetUp left the contract date empty, which is what lets this date appear in its field.
    m_cust.m_dateMoveIn = CDate(2025, 7, 1);
    m_cust.m_res.m_bParking = FALSE;
    m_cust.m_res.m_bNoGarageCert = TRUE;
    m_cust.m_res.m_nWaterMode = 2;
    m_cust.m_res.m_bElecItem = FALSE;
    m_cust.m_res.m_bGasItem = TRUE;
    m_cust.m_nGarageDeposit = 0;
    m_cust.m_dWaterPrev = 123.5;
    // The modified bit is off at the start, so finding it set at the end shows that this page
    // stored something.
    m_cust.m_dwFlags = 2u << 24;
    RunPage<CMenuContractPrint>(1, [&](CMenuContractPrint& page, CContractWindow& window) {
        EXPECT_EQ(CString("契約書等を作成します"), window.m_guide.m_strText);
        EXPECT_EQ(CString(FormatDateText(CDate(2025, 7, 1), FALSE)), Text(page, IDC_CONTRACT_DATE))
            << "the planned move-in date stands in for an empty contract date";
        // A deposit of 0 is shown as an empty field, not as the digit 0.
        EXPECT_EQ(CString(""), Text(page, IDC_CONTRACT_GARAGE_DEPOSIT));
        EXPECT_EQ(CString("123.5"), Text(page, IDC_CONTRACT_WATER));
        EXPECT_FALSE(Enabled(page, IDC_CONTRACT_CAR_MODEL));
        EXPECT_FALSE(Enabled(page, IDC_CONTRACT_PARKING_NO));
        EXPECT_FALSE(Enabled(page, IDC_CONTRACT_GARAGE_DEPOSIT));
        EXPECT_FALSE(Enabled(page, IDC_CONTRACT_DEPOSIT_BUTTON));
        EXPECT_TRUE(Enabled(page, IDC_CONTRACT_WATER));
        EXPECT_FALSE(Enabled(page, IDC_CONTRACT_ELECTRIC));
        EXPECT_TRUE(Enabled(page, IDC_CONTRACT_GAS));
        EXPECT_TRUE(Enabled(page, IDC_CONTRACT_DATE));
        EXPECT_TRUE(Enabled(page, IDC_CONTRACT_DOCUMENTS));

        Type(page, IDC_CONTRACT_KEYS, "3本 No.12");
        Type(page, IDC_CONTRACT_GAS, "12.25");
        Type(page, IDC_CONTRACT_START, "2025/7/1");
        Type(page, IDC_CONTRACT_END, "2027/6/30");
    });
    EXPECT_EQ(CString("3本 No.12"), m_cust.m_strKeys);
    EXPECT_DOUBLE_EQ(12.25, m_cust.m_dGasPrev);
    // The water reading was not typed over, so it must come back from its text unchanged.
    EXPECT_DOUBLE_EQ(123.5, m_cust.m_dWaterPrev);
    // Nobody typed the contract date; the move-in date shown in its place is stored as the
    // contract date when the page closes.
    EXPECT_EQ(CString(FormatDateText(CDate(2025, 7, 1), FALSE)), m_cust.m_strContractDate);
    EXPECT_TRUE(m_cust.m_dateStart.IsSame(CDate(2025, 7, 1)));
    EXPECT_TRUE(m_cust.m_dateEnd.IsSame(CDate(2027, 6, 30)));
    EXPECT_TRUE(m_cust.m_dwFlags & kModified);
    EXPECT_FALSE(m_cust.m_dwFlags & 0x4000) << "no listing change";
}

TEST_F(ContractPageTest, AnEmptyStartLeavesItAndFillsAMissingEndFromTheContractPeriod) {
    m_cust.m_dateStart = CDate(2025, 4, 1);
    m_cust.m_dateEnd = CDate();
    m_cust.m_nGarageDeposit = 20000;
    RunPage<CMenuContractPrint>(1, [&](CMenuContractPrint& page, CContractWindow&) {
        EXPECT_EQ(CString("20,000"), Text(page, IDC_CONTRACT_GARAGE_DEPOSIT));
        // The two emptied fields are treated differently: an empty start keeps the stored date,
        // while an empty deposit is stored as 0.
        Type(page, IDC_CONTRACT_START, "");
        Type(page, IDC_CONTRACT_GARAGE_DEPOSIT, "");
    });
    EXPECT_TRUE(m_cust.m_dateStart.IsSame(CDate(2025, 4, 1)));
    // The missing end is counted from the kept start: two years from 2025/4/1, less one day, is
    // 2027/3/31.
    EXPECT_TRUE(m_cust.m_dateEnd.IsSame(CDate(2027, 3, 31)));
    EXPECT_EQ(0, m_cust.m_nGarageDeposit);
}

} // namespace
