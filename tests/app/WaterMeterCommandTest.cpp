// "水道検針端末" (32812) on a data folder of one metered tenant: dialog 466, the file made in
// the settings folder (terminal) or where the save dialog says (app), and the file read back
// from the settings folder or from the open dialog's choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "app/PocketDir.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "model/Env.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/meter_ids.h"
#include "tests/model/BuildingStoreFixture.h"

namespace {

// Runs the document's water meter command from end to end over a store of one building with one
// contracted tenant. Each test queues the answers to the dialogs first, in the order in which the
// command opens them; Run then executes the command and checks that no answer is left. Between
// making the file and reading it back, a Python script fills in what the terminal or the app would
// answer. Results are taken from disk, by looking for the file and loading the tenancy again, and
// from the messages shown.
const DWORD kAoba = 0x5E000010, kAoba101 = 0x5E000011;

class WaterMeterCommandTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        m_savedEnv = theApp.m_env;
        m_savedOther = theApp.m_strOtherDir;
        mkdir((m_osData + "/OTHER").c_str(), 0700);
        theApp.m_strOtherDir = theApp.m_strDataDir + "\\OTHER";
        // With the option bits clear the command uses the terminal's way; the app test sets its
        // own bit after this.
        theApp.m_env.m_dwOptions2 = 0;
        MakeBuilding(kAoba, "メゾン青葉", "1", {{kAoba101, "101", "山田太郎"}});
        CCust cust;
        cust.m_nCustId = kAoba101;
        ASSERT_TRUE(cust.LoadFromFile());
        cust.m_bContracted = TRUE;
        CItem* pWater = new CItem("水道料");
        pWater->m_nKind = 1;
        cust.m_res.m_arrMonthlyItems.Add(pWater);
        cust.m_dWaterNow = 1234;
        cust.m_dWaterPrev = 1211;
        ASSERT_TRUE(cust.SaveToFile());
        // The store is loaded only after the tenancy is saved, so that it picks up the contract,
        // the water item and the readings from disk.
        m_doc.m_buildingStore.LoadAll();
        Box().ClearShown();
    }
    // theApp outlives the fixture, so the options and the settings folder are put back for the
    // tests that follow.
    void TearDown() override {
        theApp.m_env = m_savedEnv;
        theApp.m_strOtherDir = m_savedOther;
        StoreTest::Fixture::TearDown();
    }
    // Dialog 466 answered with the choice, or cancelled (-1).
    static void Choose(int nChoice) {
        AfxGetDialogDriver().OnDialog(IDD_POCKET_DIR, [nChoice](CDialog& d) {
            EXPECT_EQ(CString("PCと検針端末間のデータコピー"), [&] {
                CString s;
                d.GetWindowText(s);
                return s;
            }());
            EXPECT_EQ(BST_CHECKED,
                      static_cast<CButton*>(d.GetDlgItem(IDC_POCKET_CREATE))->GetCheck());
            if (nChoice < 0) {
                d.EndDialog(IDCANCEL);
                return;
            }
            // The dialog opens with creating checked, so 0 needs just OK, while 1 has to click
            // reading first.
            if (nChoice == 1)
                ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDC_POCKET_READ))->Click());
            ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDOK))->Click());
        });
    }
    // The file dialog of the app layout: the path typed, or cancelled with NULL.
    static void ChooseFile(bool bOpen, const char* osPath) {
        const bool bCancel = osPath == nullptr;
        const CString path = bCancel ? CString() : ProgramPath(osPath);
        AfxGetDialogDriver().OnDialog("CFileDialog", [bOpen, bCancel, path](CDialog& d) {
            auto& dlg = static_cast<CFileDialog&>(d);
            EXPECT_EQ(bOpen, dlg.IsOpenDialog() != FALSE);
            EXPECT_EQ(CString("検針データ|*.DAT"), dlg.GetFilterText());
            EXPECT_EQ(CString("MERROW.DAT"), dlg.GetInitialName());
            if (bCancel) {
                d.EndDialog(IDCANCEL);
                return;
            }
            d.SetDlgItemText(IDC_FILE_NAME, path);
            ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDOK))->Click());
        });
    }
    // An answer still queued afterwards would mean that an expected dialog never opened.
    void Run() {
        m_doc.OnWaterMeter();
        EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
    }
    // The path is passed twice, so the answered file takes the place of the one just made. The
    // result is the status of the run as text, "0" when the script succeeded.
    std::string Answer(const char* layout, const std::string& path) {
        const std::string codec = StoreTest::RepoRoot() + "/tests/ledger/merrow_codec.py";
        return std::to_string(std::system(
            ("/usr/bin/python3 " + codec + " answer " + layout + " " + path + " " + path).c_str()));
    }
    // Loads the tenancy anew, so a reading changed in memory but not saved would not pass.
    double Reading() {
        CCust cust;
        cust.m_nCustId = kAoba101;
        EXPECT_TRUE(cust.LoadFromFile());
        return cust.m_dWaterNow;
    }

    CTavelinDoc m_doc;
    CEnv m_savedEnv;
    CString m_savedOther;
};

TEST_F(WaterMeterCommandTest, CancellingTheChoiceDoesNothing) {
    Choose(-1);
    Run();
    EXPECT_FALSE(Exists(m_osData + "/OTHER/MERROW.DAT"));
    EXPECT_TRUE(Messages().empty());
}

// The terminal's file lies in the settings folder both ways.
TEST_F(WaterMeterCommandTest, TerminalFileIsMadeAndReadBackInTheSettingsFolder) {
    Choose(0);
    Run();
    const std::string path = m_osData + "/OTHER/MERROW.DAT";
    ASSERT_TRUE(Exists(path));
    EXPECT_EQ(std::vector<CString>{"水道検針用のデータを作成しました（1棟）"}, Messages());
    ASSERT_EQ("0", Answer("terminal", path));

    Box().ClearShown();
    Choose(1);
    Run();
    EXPECT_EQ(std::vector<CString>{"検針結果を読み込みました（2件）"}, Messages());
    // 1251 comes from the script's answer; the tenancy still held 1234 when the file was made.
    EXPECT_EQ(1251.0, Reading());
}

// The app's file goes where the save dialog says and comes from where the open dialog says;
// a cancelled dialog writes or reads nothing.
TEST_F(WaterMeterCommandTest, AppFileGoesThroughTheFileDialogs) {
    theApp.m_env.m_dwOptions2 = ENV2_WATER_ANDROID;
    const std::string path = m_osData + "/rounds.DAT";
    Choose(0);
    ChooseFile(false, nullptr);
    Run();
    EXPECT_FALSE(Exists(path));
    // A cancelled save dialog must not fall back on the settings folder.
    EXPECT_FALSE(Exists(m_osData + "/OTHER/MERROW.DAT"));

    Choose(0);
    ChooseFile(false, path.c_str());
    Run();
    ASSERT_TRUE(Exists(path));
    ASSERT_EQ("0", Answer("app", path));

    Box().ClearShown();
    Choose(1);
    ChooseFile(true, nullptr);
    Run();
    // The answered file lies ready with 1251, so 1234 shows that the cancelled dialog read
    // nothing.
    EXPECT_EQ(1234.0, Reading());
    EXPECT_TRUE(Messages().empty());

    Choose(1);
    ChooseFile(true, path.c_str());
    Run();
    EXPECT_EQ(1251.0, Reading());
    EXPECT_EQ(std::vector<CString>{"検針結果を読み込みました（2件）"}, Messages());
}

} // namespace
