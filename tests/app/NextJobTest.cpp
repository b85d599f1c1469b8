// The next-job codes and the runner's questions over the buildings of a started program.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/NextJob.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/Item.h"
#include "platform/core/Clock.h"
#include "platform/core/Time.h"
#include "platform/io/Profile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/backup_ids.h"
#include "tests/model/BuildingStoreFixture.h"

namespace {

// Noon JST of a day, for the settlement dates.
__time64_t Noon(int y, int m, int d) {
    // Midday leaves hours on both sides, so a small shift in time cannot turn it into a
    // neighbouring date.
    return CTime(y, m, d, 12, 0, 0).GetTime();
}

// An owner id alone does not settle the owner step: GetNextSetupJob then asks for the account.
// This fills the account in so that the step is done.
void CompleteAccount(CAccount& a) {
    a.m_strBankCode = "0001";
    a.m_strBankName = "みずほ";
    a.m_strBankKana = "ﾐｽﾞﾎ";
    a.m_strBranchCode = "001";
    a.m_strBranchName = "本店";
    a.m_strBranchKana = "ﾎﾝﾃﾝ";
    a.m_strAccountType = "普通";
    a.m_strHolder = "青葉太郎";
    a.m_strHolderKana = "ｱｵﾊﾞﾀﾛｳ";
    a.m_strAccountNo = "1234567";
}

// A building with everything set up: owner with account, rent, no metered utilities.
void SetUpComplete(CBuilding& b) {
    // An owner id other than 0 counts as an owner chosen; the value itself does not matter here.
    b.m_owner.m_nOwnerId = 1;
    CompleteAccount(b.m_owner.m_account);
    if (b.m_res.m_arrMonthlyItems.GetSize() == 0)
        b.m_res.m_arrMonthlyItems.Add(new CItem);
    b.m_res.m_arrMonthlyItems[0]->m_nAmount = 50000;
    // Mode 0 asks for no formula. In the set-up test below modes 2 and 3 do, while mode 1 does
    // not.
    b.m_res.m_nWaterMode = 0;
    b.m_res.m_nGasMode = 0;
    b.m_res.m_nElecMode = 0;
}

TEST(NextJobCodesTest, TenancyJobsWalkEachCategorysStepsThenTheNextCategory) {
    const struct {
        UINT from, next;
    } cases[] = {
        {0x00000, 0x00001}, {0x00003, 0x00004}, {0x00004, 0x10000}, {0x10003, 0x20000},
        {0x20002, 0x30000}, {0x30003, 0x40000}, {0x40001, 0x50000}, {0x50001, 0x60000},
        {0x60000, 0x60001}, {0x60001, NEXT_JOB_NONE},           {0x70001, NEXT_JOB_NONE},
        {0x80000, NEXT_JOB_NONE}, {NEXT_JOB_NONE, NEXT_JOB_NONE}, {0x10002, 0x10003},
    };
    // The upper half of a code is the category and the lower half the step. 0x00004 is the last
    // step of category 0, so 0x10000 follows; 0x60001 ends the walk, and codes of categories 7 and
    // 8 lead nowhere.
    for (const auto& c : cases)
        EXPECT_EQ(c.next, NextTenancyJobPosition(c.from)) << std::hex << c.from;
}

TEST(NextJobCodesTest, SetUpJobsAreFoundFromTheStartStepOn) {
    CBuilding b;
    for (INT_PTR i = 0; i < b.m_res.m_arrMonthlyItems.GetSize(); ++i)
        delete b.m_res.m_arrMonthlyItems[i];
    // The items were deleted one by one above, because this only drops the pointers.
    b.m_res.m_arrMonthlyItems.RemoveAll();
    b.m_res.m_nWaterMode = 2;
    b.m_res.m_strWaterFormula = "水道A";
    CString text;
    // The second argument is the step to begin at, and the answer is the first open step from
    // there. Beginning at 1 passes over the missing owner; beginning at 3 or in another category
    // finds nothing.
    EXPECT_EQ(0x0u, b.GetNextSetupJob(text, 0));
    EXPECT_EQ(CString("家主の設定"), text);
    EXPECT_EQ(0x1u, b.GetNextSetupJob(text, 1));
    EXPECT_EQ(CString("家賃等の設定"), text);
    EXPECT_EQ(0x2u, b.GetNextSetupJob(text, 2));
    EXPECT_EQ(CString("水道料金の計算式の設定"), text) << "the sewer formula is missing";
    EXPECT_EQ(NEXT_JOB_NONE, b.GetNextSetupJob(text, 3));
    EXPECT_EQ(NEXT_JOB_NONE, b.GetNextSetupJob(text, 0x10000));

    // The same step 0 now asks for something else: the owner is known, the account is not.
    b.m_owner.m_nOwnerId = 4;
    EXPECT_EQ(0x0u, b.GetNextSetupJob(text, 0));
    EXPECT_EQ(CString("家主の口座情報の設定"), text);
    CompleteAccount(b.m_owner.m_account);
    // Step 1 also has two texts: one for no monthly item at all, and this one for a rent item
    // whose amount is 0.
    CItem* pRent = new CItem;
    b.m_res.m_arrMonthlyItems.Add(pRent);
    EXPECT_EQ(0x1u, b.GetNextSetupJob(text, 0));
    EXPECT_EQ(CString("家賃の設定が行われていません。"), text);
    pRent->m_nAmount = 60000;
    // Step 2 covers the formulas but names one at a time. With water and sewer filled in, gas
    // comes up, and electricity only after gas.
    b.m_res.m_strSewerFormula = "下水A";
    b.m_res.m_nGasMode = 2;
    EXPECT_EQ(0x2u, b.GetNextSetupJob(text, 0));
    EXPECT_EQ(CString("ガス料金の計算式の設定"), text);
    b.m_res.m_strGasFormula = "ガスA";
    b.m_res.m_nElecMode = 3;
    EXPECT_EQ(0x2u, b.GetNextSetupJob(text, 0));
    EXPECT_EQ(CString("電気料金の計算式の設定"), text);
    b.m_res.m_nElecMode = 1; // a fixed charge needs no formula
    EXPECT_EQ(NEXT_JOB_NONE, b.GetNextSetupJob(text, 0));
}

// Days are counted from the frozen date. 29 May is two days before the month end, so the job is
// due; 9 June is four days after the 5th, so it is not. On 2 June the month end meant is that of
// June, no longer the one two days ago.
TEST(NextJobCodesTest, MonthlyJobsFallDueWithinThreeDaysOfTheirDay) {
    const struct {
        const char* label;
        __time64_t now;
        const char* statementDay;
        const char* remitDay;
        // The value grows with the work in the cases: 0x08 with the deductions entered, 0x28 with
        // the statements made too, 0x68 once remitted. The first part still missing decides the
        // code.
        BYTE state; // of today's settlement month; 0xFF: none
        UINT code;
    } cases[] = {
        {"month end, two days before", Noon(2025, 5, 29), "月末", "10日", 0xFF, 0xB0000},
        {"deductions entered", Noon(2025, 5, 29), "月末", "10日", 0x08, NEXT_JOB_NONE},
        {"the next month's 2nd", Noon(2025, 6, 2), "月末", "10日", 0xFF, NEXT_JOB_NONE},
        {"on the statement day", Noon(2025, 6, 5), "5日", "10日", 0x08, 0xB0001},
        {"statements made", Noon(2025, 6, 6), "5日", "10日", 0x28, NEXT_JOB_NONE},
        {"four days after", Noon(2025, 6, 9), "5日", "20日", 0x08, NEXT_JOB_NONE},
        {"remittance due", Noon(2025, 6, 12), "5日", "10日", 0x28, 0xB0003},
        {"remitted", Noon(2025, 6, 12), "5日", "10日", 0x68, NEXT_JOB_NONE},
        {"remit day before the statement day is next month's", Noon(2025, 6, 4), "5日", "3日",
         0x28, NEXT_JOB_NONE},
        {"unreadable statement day", Noon(2025, 6, 5), "随時", "10日", 0xFF, NEXT_JOB_NONE},
        {"unreadable remittance day", Noon(2025, 6, 12), "5日", "随時", 0x28, NEXT_JOB_NONE},
    };
    for (const auto& c : cases) {
        // Must come before SetToday and GetNextMonthlyJob, which both go by this date.
        Clock::Freeze(c.now);
        CBuilding b;
        b.m_res.m_strStatementDay = c.statementDay;
        b.m_res.m_strRemitDay = c.remitDay;
        if (c.state != 0xFF) {
            CDate today;
            today.SetToday();
            CBillMonth* pMonth = new CBillMonth;
            // The settlement is filed under the first of the frozen month, so the case's state
            // belongs to the month being asked about.
            pMonth->m_dateMonth = CDate(today.m_nYear, today.m_nMonth, 1);
            pMonth->m_nState = c.state;
            b.m_arrSettlements.Add(pMonth);
        }
        CString text;
        EXPECT_EQ(c.code, b.GetNextMonthlyJob(text)) << c.label;
    }
}

class NextJobTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        std::string profile = CProfile::PathFor("VOR", "Tavelin");
        unlink(profile.c_str());
        // The buildings are written before InitInstance, so the program finds them in the data
        // folder the profile names. The second room has no tenant.
        MakeBuilding(0x5E000010, "メゾン青葉", "1", {{0x5E000011, "101", "山田太郎"}});
        MakeBuilding(0x5E000020, "けやき荘", "2", {{0x5E000021, "201", ""}});
        CProfile p(profile);
        p.WriteInt("env", "VERSION", 2);
        p.WriteString("env", "DATA", theApp.m_strDataDir);
        p.WriteString("env", "OTHER", theApp.m_strDataDir);
        ASSERT_TRUE(theApp.InitInstance());
    }
    void TearDown() override {
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        if (theApp.m_hMutex)
            theApp.ExitInstance();
        StoreTest::Fixture::TearDown();
    }
    // Usable only once InitInstance has made the main window.
    CTavelinView* View() {
        return static_cast<CTavelinView*>(
            static_cast<CMainFrame*>(theApp.m_pMainWnd)->GetActiveView());
    }
    // Gives the program's own loaded object, not a copy, so a change made through it is seen by
    // the running program even before it is saved.
    CBuilding* Building(int i) {
        return theApp.GetTavelinDoc()->m_buildingStore.m_arrBuildings[i];
    }
    // Saves a building as set up by the function; the runner reads it from its file.
    void Save(int i, void (*setUp)(CBuilding&)) {
        setUp(*Building(i));
        ASSERT_EQ(1, Building(i)->SaveToFile());
    }
    // Saves the building's first tenancy with its room set up as the building is, and no
    // tenant yet: nothing is missing for it.
    void SaveTenancyComplete(int i) {
        CBuilding* b = Building(i);
        // The tenancy array is filled by this call, so it comes before the array is looked at.
        b->LoadTenants();
        ASSERT_LT(0, b->m_arrTenants.GetSize());
        CCust* c = b->m_arrTenants[0];
        ASSERT_NE(nullptr, c);
        // The tenancy carries an owner and room settings of its own; completing the building does
        // not complete these.
        c->m_owner.m_nOwnerId = 1;
        CompleteAccount(c->m_owner.m_account);
        if (c->m_res.m_arrMonthlyItems.GetSize() == 0)
            c->m_res.m_arrMonthlyItems.Add(new CItem);
        c->m_res.m_arrMonthlyItems[0]->m_nAmount = 50000;
        c->m_res.m_nWaterMode = c->m_res.m_nGasMode = c->m_res.m_nElecMode = 0;
        c->m_strName.Empty();
        ASSERT_TRUE(c->SaveToFile());
    }
    // Runs the command, answering each question in turn; the questions asked.
    std::vector<CString> RunAnswering(std::deque<INT_PTR> answers) {
        // Shared between this function and the queued scripts, so the list stays alive for as long
        // as either holds it.
        auto pQuestions = std::make_shared<std::vector<CString>>();
        // One script for each expected question. Each takes its own copy of k, because the loop is
        // over before the first script runs.
        for (size_t k = 0; k < answers.size(); ++k)
            AfxGetDialogDriver().OnDialog(IDD_SHOW_NEXT_JOB, [pQuestions, answers, k](CDialog& d) {
                CString prompt;
                d.GetDlgItemText(IDC_NEXT_JOB_PROMPT, prompt);
                pQuestions->push_back(prompt);
                EXPECT_FALSE(d.GetDlgItem(IDC_NEXT_JOB_SKIP_KIND)->IsWindowVisible());
                // Sending the button's id as a command stands for pressing Yes, No or Cancel.
                d.SendMessage(WM_COMMAND, static_cast<WPARAM>(answers[k]));
            });
        View()->OnNextJob();
        // A script left over means that fewer questions came than answers were given.
        EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
        return *pQuestions;
    }
};

TEST_F(NextJobTest, NoWalksASetUpJobsStepsThenTheNextBuildingAndCancelEndsTheRun) {
    Save(0, [](CBuilding& b) {
        for (INT_PTR i = 0; i < b.m_res.m_arrMonthlyItems.GetSize(); ++i)
            delete b.m_res.m_arrMonthlyItems[i];
        b.m_res.m_arrMonthlyItems.RemoveAll();
        // Only water is metered, so the third step has one formula question to ask.
        b.m_res.m_nWaterMode = 2; // metered water, no formulas
        b.m_res.m_strWaterFormula.Empty();
        b.m_res.m_nGasMode = 0;
        b.m_res.m_nElecMode = 0;
    });
    // Three times No passes the owner, the rent and the water formula of the first building. The
    // fourth question already belongs to the second building, and Cancel stops there.
    const std::vector<CString> asked = RunAnswering({IDNO, IDNO, IDNO, IDCANCEL});
    // A question is the building's name, の, the job text and を行いますか？ simply joined. A job text
    // that is a full sentence therefore gives the odd second question.
    EXPECT_EQ((std::vector<CString>{"メゾン青葉の家主の設定を行いますか？",
                                    // reading adds the metered water item, with no amount
                                    "メゾン青葉の家賃の設定が行われていません。を行いますか？",
                                    "メゾン青葉の水道料金の計算式の設定を行いますか？",
                                    "けやき荘の家主の設定を行いますか？"}),
              asked);
    EXPECT_TRUE(Messages().empty()) << "Cancel ends the run without a closing word";
}

TEST_F(NextJobTest, YesOpensTheBuildingUnderItsLockAndEndsTheRun) {
    // A single answer is enough: after Yes the second building, which is not set up either, is not
    // asked about.
    const std::vector<CString> asked = RunAnswering({IDYES});
    ASSERT_EQ(1u, asked.size());
    EXPECT_TRUE(Messages().empty());
    // The lock file carries the building's id in hexadecimal, here 0x5E000010.
    EXPECT_TRUE(LockIsFree("5E000010.BLD")) << "unlocked after the building menu";
    EXPECT_TRUE(theApp.GetTavelinDoc()->m_buildingStore.m_strLockPath.IsEmpty());
}

TEST_F(NextJobTest, ARunWithNothingPendingSaysSo) {
    Save(0, SetUpComplete);
    Save(1, SetUpComplete);
    // Buildings and tenancies are both completed, since an open step in either would bring a
    // question.
    SaveTenancyComplete(0);
    SaveTenancyComplete(1);
    // No answers are queued, so no question may come up.
    EXPECT_TRUE(RunAnswering({}).empty());
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ(CString("特にありません"), Messages()[0]);
}

TEST_F(NextJobTest, AMonthlyStepDueTodayIsAskedAfterTheSetUp) {
    Clock::Freeze(Noon(2025, 6, 5));
    Save(0, SetUpComplete);
    Save(1, SetUpComplete);
    SaveTenancyComplete(0);
    SaveTenancyComplete(1);
    // One question for each building: No to the first moves on to the second.
    const std::vector<CString> asked = RunAnswering({IDNO, IDNO});
    EXPECT_EQ((std::vector<CString>{"メゾン青葉の差引費用の入力を行いますか？",
                                    "けやき荘の差引費用の入力を行いますか？"}),
              asked);
    ASSERT_FALSE(Messages().empty());
    // The closing word comes although both jobs were only put off: it tells that the run reached
    // its end.
    EXPECT_EQ(CString("特にありません"), Messages().back());
}

} // namespace
