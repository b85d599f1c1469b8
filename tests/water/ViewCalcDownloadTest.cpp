// The formula library's download against a fake of the maker's server: the list fetched,
// the chosen formula fetched, installed, reported and written; every failure said; "中止"
// ending a transfer the server holds back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/ConnectServer.h"
#include "net/DownloadCalcKv.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/Profile.h"
#include "platform/ui/Button.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ScreenPump.h"
#include "resources/tavelin/download_ids.h"
#include "resources/tavelin/formula_ids.h"
#include "tests/platform/net/LocalHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestPrinters.h"
#include "tests/support/agency/FakeAgency.h"
#include "tests/toolkit/ToolkitUiFixture.h"
#include "toolkit/CalcData.h"
#include "water/ViewCalc.h"

namespace {

// SetUp empties the scripted box's record, so these texts belong to the current test alone, or to
// the current case where a test calls SetUp again for each case.
std::vector<CString> Messages() {
    std::vector<CString> texts;
    for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
        texts.push_back(shown.text);
    return texts;
}

// Returns void because ASSERT_NE needs it. A missing button ends only this helper and not the
// caller, whose later steps still run. The id is streamed into both checks to tell one failed
// press from another.
void Click(CDialog& d, UINT nID) {
    auto* pButton = static_cast<CButton*>(d.GetDlgItem(static_cast<int>(nID)));
    ASSERT_NE(nullptr, pButton) << nID;
    EXPECT_TRUE(pButton->Click()) << nID;
}

// Cuts the file name off this source's own path and puts the script's name in its place:
// /src/tests/water/ViewCalcDownloadTest.cpp gives /src/tests/water/calc_server.py. The script
// therefore has to stay beside this source.
std::string ScriptPath() {
    std::string s = __FILE__;
    return s.substr(0, s.rfind('/')) + "/calc_server.py";
}

// Presses "中止" of the library's notice on the first breath the transfer takes.
class CStopPump : public CScreenPump {
public:
    // Posted messages are dispatched first, then the notice is looked up afresh on each call,
    // since there is none before the view is known or while no notice is up. Asking IsStopped()
    // keeps a later breath from pressing a notice that has already been stopped, so m_nStops
    // counts notices stopped rather than breaths taken.
    void PumpScreen() override {
        AfxDispatchPostedUntilQuit();
        CConnectServer* pNotice = m_pView ? m_pView->GetNotice() : nullptr;
        if (pNotice && !pNotice->IsStopped()) {
            ++m_nStops;
            Click(*pNotice, IDC_CONNECT_STOP);
        }
    }
    // Download's script fills this in just before it presses the download button. It points at a
    // local of Download, so it is good only while that call runs.
    CViewCalc* m_pView = nullptr;
    int m_nStops = 0;
};

// Keeps two temporary folders apart: m_dir, where the formula store lives, and m_site, which the
// local server serves and where it finds the files that steer its answers. The agency and its
// store are shared by the tests, so SetUp gives them known values and TearDown empties them again.
// The tests themselves go through Download, then compare the messages, the store in memory, the
// store on disk and the request log.
class FormulaDownloadTest : public ToolkitTest::UiFixture {
protected:
    void SetUp() override {
        ToolkitTest::UiFixture::SetUp();
        AfxGetDialogDriver().SetStrict(TRUE);
        AfxGetScriptedMessageBox().ClearShown();
        m_dir = TestSupport::MakeTempSubdir("other");
        m_site = TestSupport::MakeTempSubdir("site");
        // The agency and the store both take the folder in this form. m_dir keeps the plain path
        // for the POSIX calls.
        m_folder = ProgramPath(m_dir);
        TestSupport::Agency().m_strOtherDir = m_folder;
        TestSupport::Agency().GetCalcData().SetFolder(m_folder);
        TestSupport::Agency().GetCalcData().m_timeFile = CTime(1971, 1, 1, 0, 0, 0);
        TestSupport::Agency().m_dwModified = 0;
        TestSupport::Agency().m_env = CEnv();
        // Comes back as A=123 in each of the three requests the first test expects.
        TestSupport::Agency().m_env.m_nCustomerNo = 123;
        TestSupport::Agency().m_env.m_strAddress = "東京都千代田区丸の内１－１";
        // Two of the rows are for 東京都, the prefecture of the address above, and one is for 大阪府.
        // Row 0, the one the tests pick, is tokyo_w with server number 7.
        TestSupport::WriteFileBytes(m_site + "/calc.csv",
                                    "7,東京都,0,tokyo_w,東京都 上水道 毎月,1,0,tokyo_w.cal,,\r\n"
                                    "8,東京都,1,tokyo_s,東京都 下水道,1,1200,tokyo_s.cal,,\r\n"
                                    "9,大阪府,0,osaka_w,大阪府 上水道,1,0,osaka_w.cal,,\r\n");
        // Only the first formula of the list has a file on the site. A test that picks another row
        // must write that row's file first.
        TestSupport::WriteFileBytes(m_site + "/tokyo_w.cal",
                                    "tokyo_w\r\n東京都 上水道 毎月\r\nint tokyo_w(int u)\r\n");
        m_server.reset(new CLocalHttpServer(m_site, ScriptPath()));
        // Has to follow the server's start, because the address comes from Base().
        setenv("TAVELIN_WEB_SERVER", m_server->Base().c_str(), 1);
        Profile().WriteString("Server", "AllowLocalHttp", "1");
    }
    // Also runs between the cases of the failure test, where the variable may already be unset and
    // the server already gone. Both steps do no harm when repeated.
    void TearDown() override {
        Profile().WriteString("Server", nullptr, nullptr);
        unsetenv("TAVELIN_WEB_SERVER");
        m_server.reset();
        CCalcData& store = TestSupport::Agency().GetCalcData();
        // The array holds plain pointers, so the rules are deleted one by one before RemoveAll
        // drops the pointers. Without this the next test would start with the formulas installed
        // by this one.
        for (INT_PTR i = 0; i < store.m_arrRules.GetSize(); ++i)
            delete store.m_arrRules[i];
        store.m_arrRules.RemoveAll();
        store.SetFolder(CString());
        TestSupport::Agency().m_strOtherDir.Empty();
        TestSupport::Agency().m_dwModified = 0;
        TestSupport::Agency().m_env = CEnv();
        ToolkitTest::UiFixture::TearDown();
    }
    // Makes the profile's folder first, open to the owner alone. The result of mkdir is not looked
    // at, since the folder is usually there already. Only the last level of the path is made.
    static CProfile Profile() {
        const std::string path = CProfile::PathFor("VOR", "Tavelin");
        mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
        return CProfile(path);
    }
    // Opens the library and presses ダウンロード; the list dialog, when it comes, picks the
    // rows given (from 0) and installs them.
    BOOL Download(std::vector<int> rows, std::function<void(CViewCalc&)> after = nullptr,
                  CStopPump* pPump = nullptr) {
        // Stays FALSE when the list dialog never opens, which is how a caller learns that the
        // download ended before the list came.
        BOOL bListed = FALSE;
        // Both scripts are registered before DoModal below, because the list opens inside the
        // library's button press and DoModal does not return until the library has closed.
        AfxGetDialogDriver().OnDialog(IDD_DOWNLOAD_CALC, [&bListed, rows](CDialog& dlg) {
            auto& d = static_cast<CDownloadCalcKv&>(dlg);
            bListed = TRUE;
            // The first row gets a plain click and the later ones a Ctrl-click, so {0, 2} clicks
            // row 0 alone and then row 2 with Ctrl held. No rows at all means the list is
            // cancelled.
            for (size_t i = 0; i < rows.size(); ++i)
                d.m_grid.ClickItem(rows[i], 0, i ? MK_CONTROL : 0);
            Click(d, rows.empty() ? IDCANCEL : IDOK);
        });
        AfxGetDialogDriver().OnDialog(IDD_VIEW_CALC, [after, pPump](CDialog& dlg) {
            auto& d = static_cast<CViewCalc&>(dlg);
            // Set before the press, since the transfer runs inside it and the pump needs the view
            // to find the notice.
            if (pPump)
                pPump->m_pView = &d;
            Click(d, IDC_VIEWCALC_DOWNLOAD);
            EXPECT_TRUE(d.IsWindowEnabled()) << "the library takes input again";
            // A caller that passes its own step must end the dialog in that step; otherwise
            // DoModal would not return.
            if (after)
                after(d);
            else
                d.EndDialog(IDCANCEL);
        });
        CViewCalc view(&parent);
        view.DoModal();
        return bListed;
    }
    // The log lies in the served folder, so each SetUp, with its new site folder, begins a new
    // one.
    std::string Requests() { return TestSupport::ReadFileBytes(m_site + "/requests.log"); }
    std::vector<CString> Names(CCalcData& data) {
        std::vector<CString> names;
        for (INT_PTR i = 0; i < data.m_arrRules.GetSize(); ++i)
            names.push_back(data.m_arrRules[i]->m_strFuncName);
        return names;
    }
    // Loads the folder into a separate store, so what is only in the agency's memory cannot pass
    // for something written.
    std::vector<CString> OnDisk() {
        CCalcData other;
        other.SetFolder(m_folder);
        other.Load();
        return Names(other);
    }

public:
    // Public because the failure cases reach these members through a FormulaDownloadTest&. C++
    // denies a derived test class that route to protected members.
    std::string m_dir, m_site;
    CString m_folder;
    std::unique_ptr<CLocalHttpServer> m_server;
};

TEST_F(FormulaDownloadTest, InstallsTheChosenFormulaReportsItAndWritesTheStore) {
    EXPECT_TRUE(Download({0}));
    // The streamed text is evaluated only when the expectation fails, so the index is never taken
    // on an empty list.
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
    EXPECT_EQ((std::vector<CString>{"tokyo_w"}), Names(TestSupport::Agency().GetCalcData()));
    // The 7 is the first column of the chosen row in calc.csv, and the report below sends it back
    // as DocID=7.
    EXPECT_EQ(7u, TestSupport::Agency().GetCalcData().m_arrRules[0]->m_dwServerNo);
    EXPECT_EQ((std::vector<CString>{"tokyo_w"}), OnDisk());
    // The order counts: the list, then the formula's file, then the report. A report sent before
    // the file had arrived would change this text.
    EXPECT_EQ("GET /tavelin_kv/calc.php?A=123 \n"
              "GET /tavelin_kv/tokyo_w.cal?A=123 \n"
              "POST /tavelin_kv/download_calc.php A=123 DocID=7\n",
              Requests());
    EXPECT_NE(0, access((m_dir + "/tokyo_w.cal").c_str(), F_OK)) << "the download is removed";
}

// The first three cases fail before a formula is installed, so the store stays empty. The last two
// fail at the report, when tokyo_w is already in memory but not yet on disk.
TEST_F(FormulaDownloadTest, FailuresSayWhyAndKeepWhatWasInstalled) {
    struct Case {
        const char* what;
        // Runs after SetUp and before the library opens, so it can spoil a site that is otherwise
        // complete.
        std::function<void(FormulaDownloadTest&)> arrange;
        const char* message; // the start of the message shown
        bool bInMemory;      // tokyo_w is in the store in memory afterwards
    };
    const Case cases[] = {
        {"no server", [](FormulaDownloadTest&) { unsetenv("TAVELIN_WEB_SERVER"); }, "Tavelin.ini",
         false},
        {"server gone", [](FormulaDownloadTest& t) { t.m_server.reset(); },
         "情報の取得に失敗しました。", false},
        {"formula file missing",
         [](FormulaDownloadTest& t) { unlink((t.m_site + "/tokyo_w.cal").c_str()); },
         "ダウンロードに失敗しました", false},
        {"report refused",
         [](FormulaDownloadTest& t) {
             TestSupport::WriteFileBytes(t.m_site + "/report-status", "500");
         },
         "サーバーと通信ができません(500)", true},
        {"report answered",
         [](FormulaDownloadTest& t) {
             TestSupport::WriteFileBytes(t.m_site + "/report.txt", "ok-but-not-empty");
         },
         "ok-but-not-empty", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest has already run SetUp once, so each case first takes that state down and then
        // builds a new one. With five cases there are six of each, the last TearDown being gtest's
        // own.
        TearDown();
        SetUp();
        c.arrange(*this);
        BOOL bModified = FALSE;
        // The flag is read while the dialog is still open, because the view is a local of Download
        // and is gone when that returns.
        Download({0}, [&bModified](CViewCalc& d) {
            bModified = d.m_bModified;
            d.EndDialog(IDCANCEL);
        });
        const std::vector<CString> shown = Messages();
        ASSERT_EQ(1u, shown.size());
        // Find gives 0 only when the message begins with the expected text, so whatever follows it
        // is left free.
        EXPECT_EQ(0, shown[0].Find(c.message)) << shown[0];
        EXPECT_EQ(c.bInMemory ? std::vector<CString>{"tokyo_w"} : std::vector<CString>{},
                  Names(TestSupport::Agency().GetCalcData()));
        // Not written by the command; 閉じる would write what it installed.
        EXPECT_TRUE(OnDisk().empty());
        // The flag must agree with memory: set when a formula was installed but not written, clear
        // when nothing was installed.
        EXPECT_EQ(c.bInMemory, bModified != FALSE);
    }
}

TEST_F(FormulaDownloadTest, StopEndsAWaitingTransferWithoutAWord) {
    // The file's presence is what counts here; it makes the server hold its answer back.
    TestSupport::WriteFileBytes(m_site + "/stall", "");
    CStopPump pump;
    // The pump is a local, so the old one is put back before any expectation is checked, and no
    // ASSERT stands between the two calls.
    CScreenPump* pOld = AfxSetScreenPump(&pump);
    const time_t tStart = time(nullptr);
    const BOOL bListed = Download({0}, nullptr, &pump);
    AfxSetScreenPump(pOld);
    // The transfer stopped was the list's own, so the list dialog never opened and its script was
    // not run.
    EXPECT_FALSE(bListed);
    EXPECT_EQ(1, pump.m_nStops);
    EXPECT_LT(time(nullptr) - tStart, 10) << "the server would have kept it 30 seconds";
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
    EXPECT_TRUE(Names(TestSupport::Agency().GetCalcData()).empty());
}

} // namespace
