// The document's own commands on a data folder, and the main window's menu, tool bar and
// update handlers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "app/DocDialogs.h"
#include "app/MainFrame.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/MaintMaster.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Profile.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/resource.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The tenancies take the numbers just above their building's: 0x5E000010 owns ...11 and ...12,
// 0x5E000020 owns ...21. A test that adds a building needs ids outside these, as the Ctrl+N case
// does with ...30 and ...31.
const DWORD kAoba = 0x5E000010, kAoba101 = 0x5E000011, kAoba102 = 0x5E000012;
const DWORD kKeyaki = 0x5E000020, kKeyaki201 = 0x5E000021;

// Builds a tenancy in memory, without any file. An empty tenant name makes the room vacant for the
// count, and bOtherAgent sets the brokerage flag on the room itself rather than on its building.
CCust* Unit(const char* kind, const char* tenant, BOOL bOtherAgent = FALSE) {
    CCust* pCust = new CCust;
    pCust->m_res.m_strPropertyKind = kind;
    pCust->m_strName = tenant;
    pCust->m_res.m_bBrokerageOnly = bOtherAgent;
    return pCust;
}

// Eight entries go into our building, but the null one and the other agent's room drop out, so six
// units are counted. The two are left out without stopping the walk over the rest.
TEST(KanriCountsTest, UnitsAreCountedByKindAndOtherAgentsAreLeftOut) {
    CBuildingStore store;
    CBuilding* pOurs = new CBuilding;
    pOurs->m_arrTenants.Add(Unit("アパート", "山田"));
    pOurs->m_arrTenants.Add(Unit("アパート・駐車場付", "")); // apartment words come first
    pOurs->m_arrTenants.Add(Unit("貸家", "鈴木"));
    pOurs->m_arrTenants.Add(Unit("店舗", ""));
    pOurs->m_arrTenants.Add(Unit("月極駐車場", "佐藤"));
    pOurs->m_arrTenants.Add(Unit("", "田中"));
    pOurs->m_arrTenants.Add(Unit("マンション", "", TRUE)); // the room is another agent's
    pOurs->m_arrTenants.Add(nullptr);
    CBuilding* pTheirs = new CBuilding;
    // The unit inside carries no flag of its own, so the flag on the building alone must keep out
    // both the building and its vacant apartment. Otherwise nBuildings would be 2 and the
    // apartments 3.
    pTheirs->m_res.m_bBrokerageOnly = TRUE;
    pTheirs->m_arrTenants.Add(Unit("アパート", ""));
    store.m_arrBuildings.Add(pOurs);
    store.m_arrBuildings.Add(pTheirs);

    CKanriCounts counts;
    counts.Count(store);
    EXPECT_EQ(1, counts.nBuildings);
    // Indexed by kind. Slot 0 is the apartments: two units, of which the one with parking has no
    // tenant. Slot 2 is the shop, which is vacant. The unit with an empty kind is still counted,
    // in a slot of its own, so the units add up to six.
    const int kUnits[] = {2, 1, 1, 1, 1}, kVacant[] = {1, 0, 1, 0, 0};
    for (int k = 0; k < CKanriCounts::KINDS; ++k) {
        EXPECT_EQ(kUnits[k], counts.nUnits[k]) << k;
        // The rate leaves out the vacant shop: two apartments and one house make 3 units, one is
        // vacant, and 2 / 3 gives 66.67.
        EXPECT_EQ(kVacant[k], counts.nVacant[k]) << k;
    }
    // Housing: 3 units, 1 vacant.
    EXPECT_EQ(CString("66.67"), counts.OccupancyText());
}

// With no housing there is nothing to divide by, so the text is a dash. Housing that is wholly
// vacant is a different case and gives 0.00.
TEST(KanriCountsTest, OccupancyIsADashWithoutHousingAndRoundsAtTheThirdPlace) {
    CKanriCounts counts;
    EXPECT_EQ(CString("-"), counts.OccupancyText());
    counts.nUnits[CKanriCounts::PARKING] = 4;
    EXPECT_EQ(CString("-"), counts.OccupancyText()) << "parking is not housing";
    counts.nUnits[CKanriCounts::HOUSE] = 8;
    counts.nVacant[CKanriCounts::HOUSE] = 1;
    // 7 of 8 houses are let, which is 87.50. The four parking spaces set above are still in the
    // counts; were they housing, 11 of 12 would give 91.67.
    EXPECT_EQ(CString("87.50"), counts.OccupancyText());
    // The houses are cleared so that the three vacant apartments are all the housing left. Seven
    // let houses would otherwise lift the rate above zero.
    counts.nUnits[CKanriCounts::HOUSE] = 0;
    counts.nVacant[CKanriCounts::HOUSE] = 0;
    counts.nUnits[CKanriCounts::APARTMENT] = 3;
    counts.nVacant[CKanriCounts::APARTMENT] = 3;
    EXPECT_EQ(CString("0.00"), counts.OccupancyText());
}

// The return value says whether the folder text was found. Each call changes one occurrence, so a
// path that holds the text twice needs two calls, and the third returns FALSE because no "PIC"
// remains. An empty path is also FALSE.
TEST(ReplaceFolderTextTest, OnlyTheFirstOccurrenceIsReplaced) {
    CString text = "C:\\PIC\\PIC\\a.jpg";
    EXPECT_TRUE(ReplaceFolderText(text, "PIC", "IMG"));
    EXPECT_EQ(CString("C:\\IMG\\PIC\\a.jpg"), text);
    EXPECT_TRUE(ReplaceFolderText(text, "PIC", "IMG"));
    EXPECT_EQ(CString("C:\\IMG\\IMG\\a.jpg"), text);
    EXPECT_FALSE(ReplaceFolderText(text, "PIC", "IMG"));
    CString empty;
    EXPECT_FALSE(ReplaceFolderText(empty, "PIC", "IMG"));
}

// A started program on a data folder of two buildings.
class TavelinDocTest : public StoreTest::Fixture {
protected:
    // The order matters: the building files and the profile must be on disk before InitInstance,
    // which loads the buildings and takes its folders from the profile. VERSION 2 marks the
    // profile as already written, so the start reads DATA and OTHER instead of choosing first-run
    // defaults.
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        std::string profile = CProfile::PathFor("VOR", "Tavelin");
        unlink(profile.c_str());
        MakeBuilding(kAoba, "メゾン青葉", "1",
                     {{kAoba101, "101", "山田太郎"}, {kAoba102, "102", ""}});
        MakeBuilding(kKeyaki, "けやき荘", "2", {{kKeyaki201, "201", "鈴木一郎"}});
        CProfile p(profile);
        p.WriteInt("env", "VERSION", 2);
        p.WriteString("env", "DATA", theApp.m_strDataDir);
        p.WriteString("env", "OTHER", theApp.m_strDataDir);
        ASSERT_TRUE(theApp.InitInstance());
    }
    // Runs even when SetUp stopped at a failed assertion, hence the checks for a missing document
    // and mutex. The document closes before the program exits, and the base fixture is torn down
    // last, once the program has ended.
    void TearDown() override {
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        if (theApp.m_hMutex)
            theApp.ExitInstance();
        StoreTest::Fixture::TearDown();
    }
    CTavelinDoc* Doc() { return theApp.GetTavelinDoc(); }
    // Loading the store does not give a test its tenancies; each building reads its own through
    // LoadTenants. Call this before locking a tenant or sending a command whose result depends on
    // the rooms.
    void LoadTenancies() {
        for (INT_PTR i = 0; i < Doc()->m_buildingStore.m_arrBuildings.GetSize(); ++i)
            Doc()->m_buildingStore.m_arrBuildings[i]->LoadTenants();
    }
    // The cast is unchecked and the pointer comes from the main window, so this is valid only
    // after InitInstance has succeeded.
    CMainFrame* Frame() { return static_cast<CMainFrame*>(theApp.m_pMainWnd); }
    // Goes through the window's message handling as a menu choice would, so the routing to the
    // handler is tested too. SendMessage returns after the handler has finished; a dialog script
    // or message box answer must therefore be set up beforehand.
    void Command(UINT nID) { Frame()->SendMessage(WM_COMMAND, nID, 0); }
    // What the frame's update handlers say of a command: enabled, checked.
    std::pair<BOOL, int> State(UINT nID) {
        CCmdUI ui;
        ui.m_nID = nID;
        // TRUE asks for a command without a handler to be disabled. That is what lets an "enabled"
        // result prove that somebody handles the command.
        ui.DoUpdate(Frame(), TRUE);
        return {ui.m_bEnabled, ui.m_nCheck};
    }
};

TEST_F(TavelinDocTest, TheStoreIsLoadedInNumberOrderAndTheViewShowsIt) {
    ASSERT_EQ(2, Doc()->m_buildingStore.m_arrBuildings.GetSize());
    EXPECT_EQ(CString("1"), Doc()->m_buildingStore.m_arrBuildings[0]->m_strMgmtNo);
    CTavelinView* pView = static_cast<CTavelinView*>(Frame()->GetActiveView());
    CListCtrl& list = pView->GetListCtrl();
    ASSERT_EQ(2, list.GetItemCount());
    EXPECT_EQ(CString("1"), list.GetItemText(0, 0));
    EXPECT_EQ(CString("メゾン青葉"), list.GetItemText(0, 1));
    EXPECT_EQ(CString("けやき荘"), list.GetItemText(1, 1));
    CString title;
    Frame()->GetWindowText(title);
    EXPECT_EQ(CString("VelquistKv"), title);
}

TEST_F(TavelinDocTest, ManagementStatusFillsTheDialogAndShowsADashWithoutHousing) {
    CString buildings, total, vacant, rate;
    // The script is registered before the command because the dialog is modal. It copies the texts
    // out while the controls exist, and EndDialog lets the command return so that the checks can
    // follow.
    AfxGetDialogDriver().OnDialog(IDD_KANRI_INFO, [&](CDialog& d) {
        d.GetDlgItemText(IDC_KANRI_BUILDINGS, buildings);
        d.GetDlgItemText(IDC_KANRI_TOTAL, total);
        d.GetDlgItemText(IDC_VACANT_TOTAL, vacant);
        d.GetDlgItemText(IDC_OCCUPANCY, rate);
        d.EndDialog(IDOK);
    });
    // The view's start-up work loads the tenancies the count walks.
    LoadTenancies();
    Command(ID_MGMT_STATUS);
    EXPECT_EQ(CString("2"), buildings);
    // Two rooms in the first building and one in the second. The vacant one is room 102, which the
    // fixture made with an empty tenant name.
    EXPECT_EQ(CString("3"), total);
    EXPECT_EQ(CString("1"), vacant);
    EXPECT_EQ(CString("-"), rate) << "the fixture's rooms have no kind, so no housing";
}

// Covers three places that hold picture paths: a single field of the building, its list of
// pictures and a field of a tenancy. The paths are first saved through the store, then changed by
// the command and read back from disk.
TEST_F(TavelinDocTest, ReplaceImageFolderRewritesBuildingsAndTenancies) {
    LoadTenancies();
    {
        CBuildingStore& store = Doc()->m_buildingStore;
        // The tenancy is locked and unlocked inside the building's lock, and the changes are made
        // while the locks are held. Both objects get their flag bit before they are unlocked, and
        // UnlockBuilding must report success or the command would have no saved paths to work on.
        CBuilding* pBuilding = store.LockBuilding(0, TRUE, FALSE);
        ASSERT_NE(nullptr, pBuilding);
        pBuilding->m_res.m_strExteriorPhoto = "D:\\写真\\外観.jpg";
        pBuilding->m_res.m_arrPictureFiles.Add("D:\\写真\\1.jpg");
        CCust* pCust = pBuilding->LockTenant(0);
        ASSERT_NE(nullptr, pCust);
        pCust->m_res.m_strFloorPlanFile = "D:\\写真\\間取.png";
        pCust->m_dwFlags |= 0x10000000;
        pBuilding->UnlockTenant(pCust);
        pBuilding->m_dwFlags |= 0x10000000;
        ASSERT_TRUE(store.UnlockBuilding(pBuilding));
    }
    // Equal texts and an empty "before" are refused with their messages.
    const struct {
        const char* before;
        const char* after;
        const char* message;
    } kRefused[] = {{"X", "X", "置換前と後が同じです"},
                    {"", "E:\\", "置換前は，空欄は指定できません"}};
    // The list of shown messages grows through the whole test, so each case compares with the
    // count taken just before its command: one refusal, one new message.
    for (const auto& c : kRefused) {
        AfxGetDialogDriver().OnDialog(IDD_REP_FOLDER, [&](CDialog& d) {
            d.SetDlgItemText(IDC_FOLDER_BEFORE, c.before);
            d.SetDlgItemText(IDC_FOLDER_AFTER, c.after);
            d.SendMessage(WM_COMMAND, IDOK, 0);
        });
        size_t nShown = AfxGetScriptedMessageBox().GetShown().size();
        Command(ID_REPLACE_IMAGE_FOLDER);
        ASSERT_EQ(nShown + 1, AfxGetScriptedMessageBox().GetShown().size());
        EXPECT_EQ(CString(c.message), AfxGetScriptedMessageBox().GetShown().back().text);
    }
    // The text to replace has no closing backslash, so the separator after it survives:
    // "D:\写真\1.jpg" becomes "\\nas\pic\1.jpg".
    AfxGetDialogDriver().OnDialog(IDD_REP_FOLDER, [&](CDialog& d) {
        d.SetDlgItemText(IDC_FOLDER_BEFORE, "D:\\写真");
        d.SetDlgItemText(IDC_FOLDER_AFTER, "\\\\nas\\pic");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    size_t nShown = AfxGetScriptedMessageBox().GetShown().size();
    Command(ID_REPLACE_IMAGE_FOLDER);
    EXPECT_EQ(nShown, AfxGetScriptedMessageBox().GetShown().size()) << "no message at the end";

    // A new store reads the files again, so the checks fail if the command changed only the
    // objects in memory. Sorting puts building 1 at index 0, and its tenancies must be loaded
    // before LockTenant(0).
    CBuildingStore fresh;
    fresh.LoadAll();
    fresh.SortByNumber();
    fresh.m_arrBuildings[0]->LoadTenants();
    CBuilding* pBuilding = fresh.m_arrBuildings[0];
    EXPECT_EQ(CString("\\\\nas\\pic\\外観.jpg"), pBuilding->m_res.m_strExteriorPhoto);
    EXPECT_EQ(CString("\\\\nas\\pic\\1.jpg"), pBuilding->m_res.m_arrPictureFiles[0]);
    CCust* pCust = pBuilding->LockTenant(0);
    ASSERT_NE(nullptr, pCust);
    EXPECT_EQ(CString("\\\\nas\\pic\\間取.png"), pCust->m_res.m_strFloorPlanFile);
    pBuilding->UnlockTenant(pCust);
}

// The owners are set only in the loaded buildings, so a list holding this name must have been
// built from the document's store and not from the building files. Two buildings sharing owner id
// 7 give one entry.
TEST_F(TavelinDocTest, AMissingOwnerListIsBuiltFromTheBuildingsOwners) {
    for (INT_PTR i = 0; i < Doc()->m_buildingStore.m_arrBuildings.GetSize(); ++i) {
        COwner& owner = Doc()->m_buildingStore.m_arrBuildings[i]->m_owner;
        owner.m_nOwnerId = 7; // both buildings have one owner
        owner.m_strName = "青葉不動産";
    }
    const std::string list = m_osData + "/OOYA.LST";
    unlink(list.c_str());
    theApp.m_ownerList.RemoveAll();
    // Load asks before it builds the missing list, so the answer has to be waiting. Accepting also
    // writes the list file, which was removed above.
    AfxGetScriptedMessageBox().Answer(IDYES);
    theApp.m_ownerList.Load();
    ASSERT_EQ(1, theApp.m_ownerList.GetSize());
    EXPECT_EQ(CString("青葉不動産"), theApp.m_ownerList[0]->m_strName);
    EXPECT_TRUE(Exists(list));
}

// The third building is written after the program has started, so a count of 3 shows that
// answering No goes on to reload the data folder rather than cancelling the command.
TEST_F(TavelinDocTest, CtrlNAsksForTheUpdateAndNoReloadsEveryBuilding) {
    MakeBuilding(0x5E000030, "さくら館", "3", {{0x5E000031, "301", "高橋"}});
    AfxSetKeyDown(VK_CONTROL, TRUE);
    AfxGetScriptedMessageBox().Answer(IDNO);
    size_t nShown = AfxGetScriptedMessageBox().GetShown().size();
    Command(ID_FILE_NEW);
    // Released before the assertions: a failed ASSERT leaves the test at once and would keep Ctrl
    // down for whatever runs next.
    AfxSetKeyDown(VK_CONTROL, FALSE);
    ASSERT_EQ(nShown + 1, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("バージョンアップ版をダウンロードしますか？"),
              AfxGetScriptedMessageBox().GetShown().back().text);
    ASSERT_NE(nullptr, Doc());
    EXPECT_EQ(3, Doc()->m_buildingStore.m_arrBuildings.GetSize());
    EXPECT_TRUE(Frame()->IsWindowVisible());
}

TEST_F(TavelinDocTest, LoadingTheBuildingsReadsTheCleaningPlacesToo) {
    CMaintMaster other;
    other.m_arrCleanItems.Add("共用廊下");
    other.m_arrCleanItems.Add("駐輪場");
    ASSERT_TRUE(other.SaveCleanItems(theApp.m_strOtherDir));
    // Emptied so that the two places can come only from the file just saved. Ctrl is not down
    // here, so the command goes straight to the reload.
    theApp.m_maintMaster.m_arrCleanItems.RemoveAll();
    Command(ID_FILE_NEW);
    ASSERT_EQ(2, theApp.m_maintMaster.m_arrCleanItems.GetSize());
    EXPECT_EQ(CString("駐輪場"), theApp.m_maintMaster.m_arrCleanItems[1]);
}

// One bit serves both menu items: set means room order, clear means tenant order. Each command
// must therefore move the tick from one item to the other, leaving exactly one ticked.
TEST_F(TavelinDocTest, RoomOrderIsTickedFromTheSettingsBit) {
    Command(ID_SORT_BY_ROOM);
    EXPECT_TRUE(theApp.m_env.m_dwOptions2 & ENV2_SORT_BY_ROOM);
    EXPECT_EQ(1, State(ID_SORT_BY_ROOM).second);
    EXPECT_EQ(0, State(ID_SORT_BY_TENANT).second);
    Command(ID_SORT_BY_TENANT);
    EXPECT_FALSE(theApp.m_env.m_dwOptions2 & ENV2_SORT_BY_ROOM);
    EXPECT_EQ(0, State(ID_SORT_BY_ROOM).second);
    EXPECT_EQ(1, State(ID_SORT_BY_TENANT).second);
}

// Another PC saved its settings after this one read them: the room order changes only its
// own bit of what the file holds now, so neither PC's change is lost.
TEST_F(TavelinDocTest, TheRoomOrderKeepsWhatAnotherPcSavedSince) {
    // Puts a settings file on disk for the other PC to start from. After its save this program
    // still holds the old values in memory, so writing them all back would lose the 25 days and
    // the company name.
    ASSERT_TRUE(theApp.m_env.Save());
    CEnv other;
    ASSERT_TRUE(other.Load());
    other.m_nArrearsDays = 25;
    other.m_strCompany = "他のＰＣの会社名";
    ASSERT_TRUE(other.Save());

    Command(ID_SORT_BY_ROOM);
    CEnv onDisk;
    ASSERT_TRUE(onDisk.Load());
    EXPECT_TRUE(onDisk.m_dwOptions2 & ENV2_SORT_BY_ROOM);
    EXPECT_EQ(25, onDisk.m_nArrearsDays);
    EXPECT_EQ(CString("他のＰＣの会社名"), onDisk.m_strCompany);
    EXPECT_TRUE(theApp.m_env.m_dwOptions2 & ENV2_SORT_BY_ROOM);
    EXPECT_EQ(25, theApp.m_env.m_nArrearsDays) << "this PC reads what it wrote";

    // The other PC now puts the order back by tenant number and changes a setting again.
    ASSERT_TRUE(other.Load());
    // The other PC has just loaded the file, so its save carries the room bit along with 30. The
    // next command must clear that bit and leave the 30 alone, although this PC last read 25.
    other.m_nArrearsDays = 30;
    ASSERT_TRUE(other.Save());
    Command(ID_SORT_BY_TENANT);
    ASSERT_TRUE(onDisk.Load());
    EXPECT_FALSE(onDisk.m_dwOptions2 & ENV2_SORT_BY_ROOM);
    EXPECT_EQ(30, onDisk.m_nArrearsDays);
}

TEST_F(TavelinDocTest, TheProgramsCommandsAreEnabled) {
    for (UINT nID : {ID_PRINT_BILLS,
                     ID_MGMT_REPORT,
                     ID_PRINT_SUBROGATION,
                     ID_BACKUP,
                     ID_NEXT_JOB,
                     ID_COMPANY_INFO,
                     ID_MGMT_STATUS,
                     ID_REPLACE_IMAGE_FOLDER,
                     ID_SORT_BY_ROOM,
                     ID_SORT_BY_TENANT,
                     ID_HELP_CONTENTS,
                     ID_OPERATOR,
                     ID_SHOW_ALL,
                     ID_SHOW_VACANT,
                     ID_REFRESH,
                     ID_FILE_PROPERTY,
                     ID_NEW_BUILDING,
                     0xE140,
                     ID_JUMP,
                     ID_SHOW_ARREARS,
                     ID_ARREARS_FEE,
                     ID_CANCEL_RECEIPTS,
                     ID_CANCEL_BILLS,
                     ID_RENAME_ITEMS,
                     ID_CLEAN_SLIPS,
                     ID_CHECK_DEBIT_NUMBERS,
                     ID_CHECK_UPDATE,
                     ID_AUTO_UPDATE,
                     ID_BATCH,
                     ID_SEARCH,
                     ID_WATER_TOTALS,
                     ID_MOBILE_EXPORT,
                     ID_COMPLAINTS,
                     ID_METER_TERMINAL,
                     ID_MAIL,
                     ID_LISTING_SEND})
        EXPECT_TRUE(State(nID).first) << nID;
}

// ヘルプ → 目次 opens the manual's page the profile names ([Server] ManualAddress); unset, it
// says which setting to write and opens nothing.
TEST_F(TavelinDocTest, HelpContentsOpensTheManualTheProfileNamesOrSaysWhatIsMissing) {
    const std::string bin = TestSupport::MakeTempSubdir("help-bin");
    const std::string log = bin + "/xdg-open.args";
    TestSupport::WriteFileBytes(bin + "/xdg-open", "#!/bin/sh\necho \"$@\" > '" + log +
                                                       ".new' && mv '" + log + ".new' '" + log +
                                                       "'\n");
    chmod((bin + "/xdg-open").c_str(), 0755);
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    CProfile profile(theApp.GetProfilePath());
    AfxGetScriptedMessageBox().ClearShown();

    Command(ID_HELP_CONTENTS);
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_GE(shown[0].text.Find("[Server] ManualAddress"), 0) << shown[0].text;
    EXPECT_GE(shown[0].text.Find("設定されていません"), 0) << shown[0].text;

    profile.WriteString("Server", "ManualAddress", "https://manual.example.jp/tavelin/");
    Command(ID_HELP_CONTENTS);
    // The opener may still be running when the command returns, so the test waits for its log: at
    // most 100 times 50 ms, about 5 seconds.
    for (int i = 0; i < 100 && access(log.c_str(), F_OK) != 0; ++i)
        usleep(50000);
    setenv("PATH", oldPath.c_str(), 1);
    // The profile's address ends in a slash and the opened one does not, so the program drops it.
    // The newline comes from echo in the script.
    EXPECT_EQ("https://manual.example.jp/tavelin\n", TestSupport::ReadFileBytes(log));
    EXPECT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    profile.WriteString("Server", "ManualAddress", nullptr);
}

TEST_F(TavelinDocTest, TheToolBarHasFourteenButtonsWithTheirTipsAndImages) {
    CToolBar& bar = Frame()->m_wndToolBar;
    // A 0 stands for a separator, which takes an index in the bar like a button. The 19 entries
    // are 14 buttons and 5 separators, so the jump button is at index 4 and the complaints button
    // at 18.
    const UINT kOrder[] = {ID_NEXT_JOB,
                           0,
                           ID_NEW_BUILDING,
                           0,
                           ID_JUMP,
                           0,
                           ID_SHOW_ALL,
                           ID_SEARCH,
                           ID_SHOW_VACANT,
                           ID_SHOW_ARREARS,
                           0,
                           ID_BATCH,
                           ID_MGMT_REPORT,
                           0,
                           ID_BACKUP,
                           ID_LISTING_SEND,
                           ID_MAIL,
                           ID_METER_TERMINAL,
                           ID_COMPLAINTS};
    ASSERT_EQ(static_cast<int>(sizeof kOrder / sizeof kOrder[0]), bar.GetCount());
    for (int i = 0; i < bar.GetCount(); ++i)
        EXPECT_EQ(kOrder[i], bar.GetItemID(i)) << i;
    EXPECT_EQ(CString("次の仕事"), bar.GetButtonTip(0));
    EXPECT_EQ(CString(""), bar.GetButtonTip(4));
    EXPECT_EQ(CString("入居者にジャンプします"), bar.GetButtonStatusText(4));
    EXPECT_EQ(CString("クレーム管理"), bar.GetButtonTip(18));
    for (CImageList* pList :
         {&Frame()->m_imageList, &Frame()->m_imageListHot, &Frame()->m_imageListDisabled}) {
        // Separators have no picture, so each list holds 14 images and not 19.
        EXPECT_EQ(14, pList->GetImageCount());
        // The grey background takes the colour of button faces.
        EXPECT_EQ(GetSysColor(COLOR_BTNFACE), pList->GetPixel(0, 1, 1));
    }
}

TEST_F(TavelinDocTest, TheMenuBarListsTheProgramsFunctions) {
    CMenu* pMenu = Frame()->GetMenu();
    ASSERT_NE(nullptr, pMenu);
    const char* kTitles[] = {"ファイル(&F)", "編集(&E)", "表示(&V)", "補助", "ヘルプ(&H)"};
    ASSERT_EQ(5, pMenu->GetMenuItemCount());
    for (int i = 0; i < 5; ++i) {
        CString text;
        pMenu->GetMenuString(i, text, MF_BYPOSITION);
        EXPECT_EQ(CString(kTitles[i]), text);
    }
    // Separators count as items here, so adding or removing one in the resources changes these
    // numbers as much as a command does.
    const int kItems[] = {6, 6, 8, 11, 8};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(kItems[i], pMenu->GetSubMenu(i)->GetMenuItemCount()) << kTitles[i];
    CString text;
    pMenu->GetSubMenu(4)->GetMenuString(ID_MGMT_STATUS, text, MF_BYCOMMAND);
    EXPECT_EQ(CString("管理状況..."), text);
}

} // namespace
