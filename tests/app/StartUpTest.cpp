// The whole start of the program on a data folder, the application's commands and the
// services it offers the other subsystems.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/RecordClasses.h"
#include "app/Tantousha.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "documents/StarterTemplates.h"
#include "ledger/WaterFormula.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/TextFile.h"
#include "platform/io/File.h"
#include "platform/io/UserPath.h"
#include "platform/io/Profile.h"
#include "platform/io/RecordWrite.h"
#include "platform/ui/Button.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/app_ids.h"
#include "resources/tavelin/formula_ids.h"
#include "resources/tavelin/resource.h"
#include "tests/model/BuildingStoreFixture.h"

namespace {

// A building's number is also the name of its record file in hexadecimal, so 0x5E000010 is stored
// as 5E000010.BLD. The tenancies take numbers from the same range, so two records here must not
// share one.
const DWORD kAoba = 0x5E000010, kAoba101 = 0x5E000011, kAoba102 = 0x5E000012;
const DWORD kKeyaki = 0x5E000020, kKeyaki201 = 0x5E000021;

// The tests write this profile before a start and read it back afterwards, so it has to be the
// same path the application itself resolves.
std::string ProfilePath() {
    return CProfile::PathFor("VOR", "Tavelin");
}

// A PC whose profile points at a data folder of two buildings.
class StartUpTest : public StoreTest::Fixture {
protected:
    // Puts two buildings on disk and a profile that points at them, but does not start the
    // program. Each test calls InitInstance itself, so that it can first add profile keys or set a
    // command line for the start to see.
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        // Goes before the writes below: keys that single tests add, such as StartMax, ENABLE or
        // TEMPLATE, must not reach the start of the next test.
        unlink(ProfilePath().c_str());
        MakeBuilding(kAoba, "メゾン青葉", "1",
                     {{kAoba101, "101", "山田太郎"}, {kAoba102, "102", "佐藤花子"}});
        MakeBuilding(kKeyaki, "けやき荘", "2", {{kKeyaki201, "201", "鈴木一郎"}});
        CProfile profile(ProfilePath());
        profile.WriteInt("env", "VERSION", 2);
        // DATA and OTHER name the same folder. That is why the tests can look under m_osData for
        // files the program names through m_strOtherDir, such as SMTP.TXT and the menu pictures.
        profile.WriteString("env", "DATA", theApp.m_strDataDir);
        profile.WriteString("env", "OTHER", theApp.m_strDataDir);
    }
    // Ends the program if it still runs, the document first and then the application, and only
    // then takes down the store fixture whose folder they work on.
    void TearDown() override {
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        // ExitInstance leaves m_hMutex null, so this skips a second exit after a test that has
        // already ended the program itself.
        if (theApp.m_hMutex)
            theApp.ExitInstance();
        // theApp outlives the single test. A file name left on its command line would make the
        // next start open with no buildings loaded.
        const char* argv[] = {"tavelin"};
        theApp.SetCommandLine(1, argv);
        StoreTest::Fixture::TearDown();
    }

    CBuildingStore& Store() { return theApp.GetTavelinDoc()->m_buildingStore; }
    // Searches the loaded store from front to back and returns null when the number is not there.
    // The store keeps the object, so fetch it again after the store has been reloaded.
    CBuilding* BuildingNumbered(DWORD nId) {
        for (INT_PTR i = 0; i < Store().m_arrBuildings.GetSize(); ++i)
            if (Store().m_arrBuildings[i]->m_nBuildingId == nId)
                return Store().m_arrBuildings[i];
        return nullptr;
    }
    // Tells whether a menu command would be enabled, by running the update that a menu runs before
    // it opens.
    static BOOL Enabled(UINT nID) {
        CCmdUI ui;
        ui.m_nID = nID;
        // Only theApp is asked, not the frame, view or document. TRUE disables a command without a
        // handler, so an enabled result means that the application handles it.
        ui.DoUpdate(&theApp, TRUE);
        return ui.m_bEnabled;
    }
};

TEST_F(StartUpTest, APlainStartLoadsEveryBuildingAndShowsTheMainWindow) {
    ASSERT_TRUE(theApp.InitInstance());
    CTavelinDoc* pDoc = theApp.GetTavelinDoc();
    ASSERT_NE(nullptr, pDoc);
    // Both buildings from SetUp, read through the DATA key of the profile.
    EXPECT_EQ(2, Store().m_arrBuildings.GetSize());

    CFrameWnd* pFrame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
    ASSERT_NE(nullptr, pFrame);
    EXPECT_TRUE(pFrame->IsWindowVisible());
    // The profile has no StartMax key here; the test of that key expects the opposite.
    EXPECT_FALSE(pFrame->IsZoomed());
    EXPECT_TRUE(pFrame->GetActiveView()->IsKindOf(RUNTIME_CLASS(CTavelinView)));
    EXPECT_EQ(pDoc, pFrame->GetActiveDocument());

    CString text;
    CDocTemplate* pTemplate = pDoc->GetDocTemplate();
    EXPECT_EQ(static_cast<UINT>(IDR_MAINFRAME), pTemplate->GetResourceID());
    ASSERT_TRUE(pTemplate->GetDocString(text, CDocTemplate::windowTitle));
    EXPECT_EQ(CString("Velquist"), text);
    ASSERT_TRUE(pTemplate->GetDocString(text, CDocTemplate::filterName));
    EXPECT_EQ(CString("物件ファイル (*.tvl)"), text);
    ASSERT_TRUE(pTemplate->GetDocString(text, CDocTemplate::regFileTypeId));
    EXPECT_EQ(CString("Tavelin.Document"), text);
}

// A dangling link named like a starter document: the start installs every other starter,
// leaves the link as it is and says once, over the main window, which one it could not.
TEST_F(StartUpTest, AStarterThatCannotBeWrittenIsNamedOnceAndTheRestAreInstalled) {
    const std::string dir = TestSupport::MakeTempSubdir("TEMPLATE");
    const std::string link = dir + "/" + OsPath(g_starterFiles[4].pszName);
    // The target does not exist, so a check that follows the link finds nothing, and a plain write
    // through it would create the file "nowhere". Index 4 is the one starter document the start
    // must leave out.
    ASSERT_EQ(0, symlink((dir + "/nowhere").c_str(), link.c_str()));
    // Has to be in the profile before InitInstance, because the starter documents are installed
    // during the start.
    CProfile(ProfilePath()).WriteString("env", "TEMPLATE", ProgramPath(dir));
    AfxGetScriptedMessageBox().ClearShown();
    ASSERT_TRUE(theApp.InitInstance());
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    const CString text = AfxGetScriptedMessageBox().GetShown()[0].text;
    EXPECT_NE(-1, text.Find(g_starterFiles[4].pszName)) << text.GetString();
    EXPECT_NE(-1, text.Find("同じ名前のファイルまたはリンクがあります。")) << text.GetString();
    EXPECT_TRUE(theApp.m_pMainWnd->IsWindowVisible());
    // Index 4 is left out because access follows the link, whose target is still missing, and
    // would report failure for it.
    for (int i = 0; i < g_nStarterFiles; ++i) {
        if (i != 4) {
            EXPECT_EQ(0, access((dir + "/" + OsPath(g_starterFiles[i].pszName)).c_str(), F_OK))
                << g_starterFiles[i].pszName;
        }
    }
    // Nothing was written through the link, or its target would exist now.
    EXPECT_NE(0, access((dir + "/nowhere").c_str(), F_OK));
}

TEST_F(StartUpTest, StartMaxShowsTheMainWindowMaximised) {
    CProfile(ProfilePath()).WriteInt("env", "StartMax", 1);
    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_TRUE(theApp.m_pMainWnd->IsZoomed());
}

TEST_F(StartUpTest, AFileOnTheCommandLineOpensTheWindowWithoutLoadingBuildings) {
    // An empty file is enough: what counts is that a file name was given. DATA still points at the
    // two buildings, so an empty store shows that loading was skipped and not that there was
    // nothing to load.
    const std::string file = m_osData + "/list.tvl";
    TestSupport::WriteFileBytes(file, "");
    const char* argv[] = {"/opt/tavelin/bin/tavelin", file.c_str()};
    theApp.SetCommandLine(2, argv);
    ASSERT_TRUE(theApp.InitInstance());
    ASSERT_NE(nullptr, theApp.GetTavelinDoc());
    EXPECT_EQ(0, Store().m_arrBuildings.GetSize());
    EXPECT_TRUE(theApp.m_pMainWnd->IsWindowVisible());
}

TEST_F(StartUpTest, ExitEmptiesTheCatalogueAndTheDriveRecords) {
    ASSERT_TRUE(theApp.InitInstance());
    theApp.m_docCatalog.Add(new CGenItem);
    theApp.m_docCatalog.Add(nullptr); // empty entries are skipped
    theApp.m_arrDriveTypes.Add(new CDriveType);
    theApp.ExitInstance();
    EXPECT_EQ(0, theApp.m_docCatalog.GetSize());
    EXPECT_EQ(0, theApp.m_arrDriveTypes.GetSize());
    // The null handle is also what TearDown reads to know that the exit has already run.
    EXPECT_EQ(nullptr, theApp.m_hMutex);
}

TEST_F(StartUpTest, FindBuildingOfCustMatchesCachedTenanciesByNumber) {
    ASSERT_TRUE(theApp.InitInstance());
    CBuilding* pAoba = BuildingNumbered(kAoba);
    CBuilding* pKeyaki = BuildingNumbered(kKeyaki);
    ASSERT_TRUE(pAoba && pKeyaki);

    CCust probe;
    // Only the number is filled in, which is all the look-up needs from the record it is given.
    probe.m_nCustId = kKeyaki201;
    // Nothing cached yet: a building that only lists the tenancy in its rooms is no match.
    EXPECT_EQ(nullptr, theApp.FindBuildingOfCust(&probe, FALSE));

    // Fills the tenancy caches that the look-up relies on; the same question for 201 that just
    // returned null finds its building from here on.
    pAoba->LoadTenants();
    pKeyaki->LoadTenants();
    struct Case {
        DWORD nCustId;
        CBuilding* pExpected;
    } cases[] = {
        {kAoba101, pAoba}, {kAoba102, pAoba}, {kKeyaki201, pKeyaki}, {0x5E0000FF, nullptr}};
    // 0x5E0000FF belongs to no room of either building and has to give null, not the nearest or
    // the last match.
    for (const Case& c : cases) {
        probe.m_nCustId = c.nCustId; // a copy, not the cached record
        EXPECT_EQ(c.pExpected, theApp.FindBuildingOfCust(&probe, FALSE)) << std::hex << c.nCustId;
    }

    // Repeated look-ups of cached tenancies use the map as it stands.
    const int nRebuilds = theApp.m_custIndex.GetRebuildCount();
    // The count is read after the look-ups above, which may have built the map. The loop switches
    // between the two buildings, even turns asking for 201 and odd turns for 102, so a map that
    // held just the last building used would be rebuilt again and again.
    for (int i = 0; i < 100; ++i) {
        probe.m_nCustId = i % 2 ? kAoba102 : kKeyaki201;
        ASSERT_NE(nullptr, theApp.FindBuildingOfCust(&probe, FALSE));
    }
    EXPECT_EQ(nRebuilds, theApp.m_custIndex.GetRebuildCount());

    // A tenancy dropped from a cache is no longer found there; a store loaded anew is
    // indexed anew.
    delete pAoba->m_arrTenants[0];
    // The slot is cleared as well as the object deleted, so that the array keeps its length and no
    // later walk over it meets a freed pointer.
    pAoba->m_arrTenants[0] = nullptr;
    // The room list still names the tenancy. A null result therefore shows that the cached record
    // decides and that a stale map entry is not trusted.
    probe.m_nCustId = pAoba->m_arrRooms[0]->m_nCustId;
    EXPECT_EQ(nullptr, theApp.FindBuildingOfCust(&probe, FALSE));
    Store().LoadAll();
    for (INT_PTR i = 0; i < Store().m_arrBuildings.GetSize(); ++i)
        Store().m_arrBuildings[i]->LoadTenants();
    probe.m_nCustId = kKeyaki201;
    // The building is fetched by number again, since pKeyaki was taken before LoadAll.
    EXPECT_EQ(BuildingNumbered(kKeyaki), theApp.FindBuildingOfCust(&probe, FALSE));
}

// The start's refresh loads one building after another from files read ahead across all
// of them, and the ledger finds each tenancy's building as it goes: the index takes each
// building in as it loads instead of being built again from every building.
TEST_F(StartUpTest, TheIndexTakesInBuildingsLoadedOneAfterAnotherFromAReadAhead) {
    ASSERT_TRUE(theApp.InitInstance());
    CBuildingStore& store = Store();
    std::vector<CString> paths;
    for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i)
        store.m_arrBuildings[i]->AddTenancyFilesToRead(paths);
    // Two files for the rooms of the first building and one for the second, gathered before either
    // building is loaded.
    EXPECT_EQ(3u, paths.size());
    CRecordReadAhead ahead(paths, CBuilding::ParseTenancyAhead);
    // -1 stands for "not taken yet", as a real count is never negative.
    int nRebuilds = -1;
    for (DWORD nBuilding : {kAoba, kKeyaki}) {
        CBuilding* pBuilding = BuildingNumbered(nBuilding);
        ASSERT_NE(nullptr, pBuilding);
        pBuilding->LoadTenantsAndRepair(&ahead);
        for (INT_PTR t = 0; t < pBuilding->m_arrRooms.GetSize(); ++t) {
            CCust probe;
            probe.m_nCustId = pBuilding->m_arrRooms[t]->m_nCustId;
            EXPECT_EQ(pBuilding, theApp.FindBuildingOfCust(&probe, FALSE));
            // The baseline is taken after the very first look-up, which may still build the map.
            // The two look-ups left, 102 and then 201 from the building loaded later, must not add
            // to it.
            if (nRebuilds < 0)
                nRebuilds = theApp.m_custIndex.GetRebuildCount();
        }
    }
    EXPECT_EQ(nRebuilds, theApp.m_custIndex.GetRebuildCount());
}

TEST_F(StartUpTest, FindBuildingOfCustWithTheLockHoldsTheBuildingUntilItIsClosed) {
    ASSERT_TRUE(theApp.InitInstance());
    CBuilding* pAoba = BuildingNumbered(kAoba);
    pAoba->LoadTenants();
    CCust probe;
    probe.m_nCustId = kAoba102;
    // TRUE takes the lock on the building's file and reads the building again, where FALSE only
    // looks it up.
    CBuilding* pLocked = theApp.FindBuildingOfCust(&probe, TRUE);
    // The object stays the same through the reload, so pointers to the building that are held
    // elsewhere remain valid.
    ASSERT_EQ(pAoba, pLocked); // reloaded in place
    CString name;
    name.Format("%X.BLD", kAoba);
    EXPECT_FALSE(LockIsFree(name));
    pLocked->m_dwFlags |= 0x10000000;
    // This call gives the lock back. Whoever looks a building up with TRUE has to close it, or its
    // file stays locked for others.
    theApp.CloseBuildingInAllDocs(pLocked);
    EXPECT_TRUE(LockIsFree(name));
}

TEST_F(StartUpTest, OperatorDialogShowsTheRightsAndOkKeepsOnlyTheTickedBoxes) {
    // The stored value is 0x4020. The dialog has no box for 0x4000, so OK, which builds the rights
    // from the boxes alone, brings it down to 0x20.
    CProfile(ProfilePath()).WriteInt("env", "ENABLE", 0x20 | 0x4000); // a bit of no box
    CProfile(ProfilePath()).WriteString("env", "USER", "田中");
    ASSERT_TRUE(theApp.InitInstance());
    int nRights = 0;
    const OperationRight* pRights = GetOperationRights(&nRights);
    ASSERT_EQ(11, nRights);

    // Scripts are queued before the command: the dialog is modal, so the script runs inside the
    // SendMessage further down and the checks after that see its result.
    AfxGetDialogDriver().OnDialog(IDD_TANTOUSHA, [&](CDialog& d) {
        CString text;
        d.GetDlgItemText(IDC_TANTOU_NAME, text);
        EXPECT_EQ(CString("田中"), text);
        for (int i = 0; i < nRights; ++i) {
            CButton* pBox = static_cast<CButton*>(d.GetDlgItem(pRights[i].nIDC));
            ASSERT_NE(nullptr, pBox);
            pBox->GetWindowText(text);
            EXPECT_EQ(CString(pRights[i].pszCaption), text);
            EXPECT_EQ(pRights[i].nBit == 0x20 ? BST_CHECKED : BST_UNCHECKED, pBox->GetCheck())
                << pRights[i].pszCaption;
        }
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    theApp.m_pMainWnd->SendMessage(WM_COMMAND, 32814);
    EXPECT_EQ(0x20, theApp.m_nRights);
    EXPECT_EQ(0x20u, CProfile(ProfilePath()).GetInt("env", "ENABLE", 0));

    // Every box in turn: its bit and no other.
    for (int i = 0; i < nRights; ++i) {
        AfxGetDialogDriver().OnDialog(IDD_TANTOUSHA, [&](CDialog& d) {
            // Sets each box outright instead of ticking just one, because the dialog opens with
            // the box of the previous round still ticked.
            for (int j = 0; j < nRights; ++j)
                static_cast<CButton*>(d.GetDlgItem(pRights[j].nIDC))
                    ->SetCheck(i == j ? BST_CHECKED : BST_UNCHECKED);
            d.SetDlgItemText(IDC_TANTOU_NAME, "高橋");
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        theApp.m_pMainWnd->SendMessage(WM_COMMAND, 32814);
        EXPECT_EQ(pRights[i].nBit, theApp.m_nRights);
        EXPECT_EQ(static_cast<UINT>(pRights[i].nBit),
                  CProfile(ProfilePath()).GetInt("env", "ENABLE", 0));
        // A guarded command with its bit passes; any other bit says no and does nothing.
        AfxGetScriptedMessageBox().ClearShown();
        EXPECT_TRUE(CheckOperationRight(pRights[i].nBit));
        // The neighbouring right, wrapping round at the end: with 11 rights, i = 10 tests the bit
        // of row 0.
        EXPECT_FALSE(CheckOperationRight(pRights[(i + 1) % nRights].nBit));
        // Two checks and one message: the right that is held passes silently, and only the refused
        // one speaks.
        ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
        EXPECT_EQ(CString("操作許可がありません"), AfxGetScriptedMessageBox().GetShown()[0].text);
    }
    EXPECT_EQ(CString("高橋"), CProfile(ProfilePath()).GetString("env", "USER"));

    // Cancel changes nothing.
    AfxGetDialogDriver().OnDialog(IDD_TANTOUSHA, [&](CDialog& d) {
        static_cast<CButton*>(d.GetDlgItem(pRights[0].nIDC))->SetCheck(BST_CHECKED);
        static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
    });
    theApp.m_pMainWnd->SendMessage(WM_COMMAND, 32814);
    // The last round left just the bit of the last row. Had Cancel stored the box ticked above,
    // the bit of row 0 would have been added to it.
    EXPECT_EQ(pRights[nRights - 1].nBit, theApp.m_nRights);
}

TEST_F(StartUpTest, TheCommandsOfTheBuiltSubsystemsAreEnabled) {
    ASSERT_TRUE(theApp.InitInstance());
    // Among these, 32814 opens the operator dialog and 32844 switches the SMTP trace; other tests
    // here send both.
    for (UINT nID :
         {32803u, 32807u, 32814u, 32816u, 32818u, 32844u, static_cast<UINT>(ID_APP_ABOUT)})
        EXPECT_TRUE(Enabled(nID)) << nID;
}

// After start-up the formula library is a menu command away, and a room whose formula the
// store lacks asks through the picker instead of counting as cancelled.
TEST_F(StartUpTest, FormulaLibraryAndPickerAreInPlaceAfterStartUp) {
    ASSERT_TRUE(theApp.InitInstance());
    // This script records nothing. That the dialog opened at all is proved further down, where no
    // script may be left waiting.
    AfxGetDialogDriver().OnDialog(IDD_VIEW_CALC, [](CDialog& d) { d.EndDialog(IDOK); });
    theApp.m_pMainWnd->SendMessage(WM_COMMAND, ID_FORMULAS);
    CString strKind;
    AfxGetDialogDriver().OnDialog(IDD_SELECT_CALC, [&](CDialog& d) {
        d.GetDlgItemText(IDC_SELCALC_KIND, strKind);
        d.EndDialog(IDCANCEL);
    });
    // Null here comes from the Cancel in the script. A missing picker would give null as well, so
    // the kind read from the dialog is what tells the two apart.
    EXPECT_EQ(nullptr, PickCalcRule("上水道", "東京都港区", 0));
    EXPECT_EQ(CString("上水道"), strKind);
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
    // The picker is shared by the whole process. An empty one is put back so that later tests do
    // not open a dialog when a formula is missing.
    SetCalcRulePicker(CalcRulePicker());
}

TEST_F(StartUpTest, AboutBoxShowsOurVersion) {
    ASSERT_TRUE(theApp.InitInstance());
    // The caption is checked inside the script, which would never run if the dialog did not open;
    // the flag catches that case.
    bool bShown = false;
    AfxGetDialogDriver().OnDialog(IDD_ABOUTBOX, [&](CDialog& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(CString("バージョン情報"), caption);
        bShown = true;
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    theApp.m_pMainWnd->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    EXPECT_TRUE(bShown);
}

TEST_F(StartUpTest, SmtpTraceIsSwitchedOnAndOffFromTheMenu) {
    ASSERT_TRUE(theApp.InitInstance());
    const std::string log = m_osData + "/SMTP.TXT";
    // The old text serves twice: it must survive a write while tracing is off, and it must be gone
    // once tracing is switched on.
    TestSupport::WriteFileBytes(log, "old");
    theApp.WriteSmtpLog("not yet"); // off: nothing is written
    EXPECT_EQ("old", TestSupport::ReadFileBytes(log));

    theApp.m_pMainWnd->SendMessage(WM_COMMAND, 32844);
    EXPECT_TRUE(theApp.m_bSmtpLog);
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    // The path as this system spells it, not with backslashes shown as yen signs.
    const CString strShown = AfxGetScriptedMessageBox().GetShown()[0].text;
    EXPECT_EQ(UserPath(theApp.m_strOtherDir + "\\SMTP.TXT") + "にSMTPのログを記録します。",
              strShown);
    // The shown text begins with the path itself, so a slash at position 0 means an absolute path
    // in this system's spelling.
    EXPECT_EQ(0, strShown.Find('/'));
    EXPECT_EQ(-1, strShown.Find('\\'));
    EXPECT_EQ("", TestSupport::ReadFileBytes(log)); // emptied
    theApp.WriteSmtpLog("> HELO 192.168.1.5");
    const std::string traced = TestSupport::ReadFileBytes(log);
    // The searched text starts at the colon because the log puts something of its own in front of
    // it. Each entry ends in CR LF.
    EXPECT_NE(std::string::npos, traced.find(":> HELO 192.168.1.5\r\n")) << traced;

    // The mail client reaches the application through its host interface.
    CSmtpHost* pHost = &theApp;
    theApp.m_strLocalAddress = "172.20.0.7";
    EXPECT_EQ(CString("172.20.0.7"), pHost->GetSmtpLocalAddress());

    // With tracing on, the same command asks before it stops. Answers are queued ahead of the
    // command, and No leaves the trace running.
    AfxGetScriptedMessageBox().Answer(IDNO);
    theApp.m_pMainWnd->SendMessage(WM_COMMAND, 32844);
    EXPECT_TRUE(theApp.m_bSmtpLog);
    AfxGetScriptedMessageBox().Answer(IDYES);
    theApp.m_pMainWnd->SendMessage(WM_COMMAND, 32844);
    EXPECT_FALSE(theApp.m_bSmtpLog);
    EXPECT_EQ(traced, TestSupport::ReadFileBytes(log)); // the file stays

    // A settings folder that cannot hold the file leaves tracing off.
    theApp.m_strOtherDir += "\\missing";
    AfxGetScriptedMessageBox().ClearShown();
    theApp.m_pMainWnd->SendMessage(WM_COMMAND, 32844);
    EXPECT_FALSE(theApp.m_bSmtpLog);
    // The complaint comes second, after another message, so the index below matters as much as the
    // count.
    ASSERT_EQ(2u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("ログファイルが作成できません"),
              AfxGetScriptedMessageBox().GetShown()[1].text);
}

TEST_F(StartUpTest, OptionValuesRoundTripAndOkAppliesTheirChanges) {
    ASSERT_TRUE(theApp.InitInstance());
    // The value mixes bits that the option pages show with others they do not, so that the round
    // trip can prove the latter are carried over untouched.
    theApp.m_env.m_dwOptions = 0x30 | 0x300 | 0x400000 | 0x2000000 | 0x8000000 | 0x10000000 | 0x1;
    theApp.m_env.m_dwOptions2 = 0x40 | 0x8;
    COptionValues values;
    // Only copies the settings out. Nothing changes until ApplyOptionValues gets the values back,
    // which is what OK does.
    theApp.FillOptionValues(values);
    EXPECT_EQ(2, values.m_nProRataMethod);
    EXPECT_EQ(2, values.m_nRounding);
    EXPECT_EQ(1, values.m_nProRataFee);
    EXPECT_TRUE(values.m_bSettlePartial);
    EXPECT_EQ(1, values.m_nDateStyle);
    EXPECT_TRUE(values.m_bRoundTax);
    EXPECT_EQ(CString("16"), values.m_strViewPoint);

    // OK without changes keeps every bit, the view's list mode and bits no page shows.
    theApp.ApplyOptionValues(values);
    EXPECT_EQ(0x30u | 0x300 | 0x400000 | 0x2000000 | 0x8000000 | 0x10000000 | 0x1,
              theApp.m_env.m_dwOptions);
    EXPECT_EQ(0x40u | 0x8, theApp.m_env.m_dwOptions2);
    // Both folders are as before, so there is no request to restart.
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
    CProfile profile(ProfilePath());
    EXPECT_EQ(16u, profile.GetInt("env", "ViewPoint", 0)); // written whether changed or not

    // A new data folder replaces the store; a new settings folder asks for a restart.
    const std::string other = TestSupport::MakeTempSubdir("other");
    values.m_strDataDir = ProgramPath(other);
    values.m_strOtherDir = ProgramPath(other);
    values.m_nRounding = 0;
    values.m_nProRataMethod = -1;
    values.m_strGridPoint = "14";
    values.m_strImagePrefix = "AB";
    theApp.ApplyOptionValues(values);
    // The new folder holds no records, so the count falls from two to none at once, without a
    // restart.
    EXPECT_EQ(0, Store().m_arrBuildings.GetSize());
    EXPECT_EQ(ProgramPath(other), CProfile(ProfilePath()).GetString("env", "DATA"));
    EXPECT_EQ(ProgramPath(other), CProfile(ProfilePath()).GetString("env", "OTHER"));
    // Both folders changed but there is one message: the data folder is switched on the spot, and
    // just the settings folder needs the restart.
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("Velquist２をいったん終了して，再立ち上げしてください"),
              AfxGetScriptedMessageBox().GetShown()[0].text);
    // The first round left 0x400300 under this mask. Rounding 0 and method -1 must clear all of
    // it; the -1, which means no choice, must not spill into the bits as a negative number would.
    EXPECT_EQ(0u, theApp.m_env.m_dwOptions & 0x780700);
    EXPECT_EQ(14, theApp.m_nGridPoint);
    EXPECT_EQ(CString("AB"), theApp.m_strImagePrefix);
    // "VQ" is the default for a missing key. Had the new prefix been written by now, this would
    // return "AB", so the change is so far held in memory alone.
    EXPECT_EQ(CString("VQ"), CProfile(ProfilePath()).GetString("env", "IMAGE", "VQ")); // at exit
    EXPECT_TRUE(StoreTest::Fixture::Exists(other + "/user.env"));
}

TEST_F(StartUpTest, MenuPicturesAreTheFilesOfTheChosenSet) {
    ASSERT_TRUE(theApp.InitInstance());
    // Two names fit the set VQ. The third belongs to another set, and the fourth lacks the
    // underscore after the prefix, so a bare prefix match would wrongly take it in.
    for (const char* name : {"VQ_IMAGE1.jpg", "VQ_IMAGE2.png", "AB_IMAGE1.jpg", "VQIMAGE.jpg"})
        TestSupport::WriteFileBytes(m_osData + "/" + name, "x");
    // Called by hand because the pictures were written after the start.
    theApp.LoadMenuImages();
    std::vector<CString> found;
    for (INT_PTR i = 0; i < theApp.m_arrMenuImages.GetSize(); ++i)
        found.push_back(theApp.m_arrMenuImages[i]);
    // The order in which a folder lists its files is not fixed, so the names are sorted before
    // they are compared by position.
    std::sort(found.begin(), found.end());
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(theApp.m_strOtherDir + "\\VQ_IMAGE1.jpg", found[0]);
    EXPECT_EQ(theApp.m_strOtherDir + "\\VQ_IMAGE2.png", found[1]);
}

TEST(RecordClassesTest, EveryRecordClassIsRegisteredAndMakesItsOwnObjects) {
    int nCount = 0;
    CRuntimeClass* const* ppClasses = GetRecordClasses(&nCount);
    // A class added to the table or taken out of it has to change this number, and the first or
    // last name below if it lands at an end.
    EXPECT_EQ(49, nCount); // the other serialisable classes register from their own sources
    EXPECT_STREQ("CAccount", ppClasses[0]->m_lpszClassName);
    EXPECT_STREQ("CUpdating", ppClasses[nCount - 1]->m_lpszClassName);
    for (int i = 0; i < nCount; ++i) {
        // Looks the class up by its name, as reading an archive does. Comparing pointers catches
        // two classes registered under one name, where the look-up could return the wrong one.
        CRuntimeClass* pClass = CRuntimeClass::FromName(ppClasses[i]->m_lpszClassName);
        ASSERT_EQ(ppClasses[i], pClass) << ppClasses[i]->m_lpszClassName;
        EXPECT_NE(0xFFFFu, pClass->m_wSchema) << pClass->m_lpszClassName; // serialisable
        std::unique_ptr<CObject> object(pClass->CreateObject());
        ASSERT_NE(nullptr, object);
        // A class that lacks its own runtime declaration would report that of its base here, and
        // its records would be stored under the wrong name.
        EXPECT_EQ(pClass, object->GetRuntimeClass());
    }
}

} // namespace

namespace {

// The application's dialog classes name a template and controls its resources have.
TEST(AppDialogResourcesTest, TheOperatorDialogMatchesTheProgramsResources) {
    CResourceSet set;
    CString error;
    ASSERT_TRUE(set.ParseFile(StoreTest::RepoRoot() + "/resources/tavelin/tavelin.rc", &error))
        << error;
    bool found = false;
    for (const auto& c : AfxGetDialogClasses())
        found = found || CString(c.lpszClass) == "CTantousha";
    // Dialog classes enter the list by registering themselves. Without this check, a dialog that
    // never registered would produce no faults below and pass unnoticed.
    EXPECT_TRUE(found);
    // Reports each fault as a failure of its own, so that one run names them all instead of
    // stopping at the first.
    for (const CString& fault : AfxCheckDialogResources(set, "tavelin"))
        ADD_FAILURE() << fault;
}

} // namespace
