// The main view on a data folder: the tree it builds from the buildings and their rooms,
// its filters, the start-up refresh, and what its commands leave in the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

#include "app/DemandCond.h"
#include "app/DlgMenu.h"
#include "app/DocDialogs.h"
#include "app/MainFrame.h"
#include "app/SendMail.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "ledger/BillDocuments.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/TenancyWalk.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/core/Clock.h"
#include "platform/core/Codepage.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/io/Profile.h"
#include "platform/io/UserPath.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ScreenPump.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/allbld_ids.h"
#include "resources/tavelin/main_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/selectdoc_ids.h"
#include "resources/tavelin/search_ids.h"
#include "resources/tavelin/store_ids.h"
#include "resources/tavelin/support_ids.h"
#include "search/SearchForm.h"
#include "tests/model/BuildingStoreFixture.h"
#include "toolkit/ProcessDlg.h"
#include "tools/fixture/DataFixture.h"

namespace {

// The stage of a tenancy or room entry sits in bits 24 to 27 of m_dwFlags, so stage 3 is 3 << 24 =
// 0x03000000 and the tests read it back with the mask 0x0F000000. A stage is a number, not a set
// of bits: a new one goes in after the old one is masked out.
const DWORD kStage0 = 0x0000000, kStage1 = 0x1000000, kStage2 = 0x2000000, kStage3 = 0x3000000,
            kStage4 = 0x4000000, kStage5 = 0x5000000;
// Lies outside the stage mask, so a stage can change and leave it standing. A room with it shows ◎
// in the check column, and ThreeBuildings expects △ on the building where one of several rooms has
// it.
const DWORD kCheck = 0x20000000;

// One room as a test describes it. Building() writes each of these twice, as a room entry inside
// the building file and as a tenancy file of its own, with the same number, name and flags in
// both.
struct Room {
    DWORD nCustId;
    const char* roomNo;
    const char* tenant;
    const char* mgmtNo;
    DWORD dwFlags;
};

// The profile must be written before Start() for the program to find it; tests that check what
// closing leaves behind read the same path afterwards.
std::string ProfilePath() {
    return CProfile::PathFor("VOR", "Tavelin");
}

// Each test first writes its files with Building(), then calls Start(), then works on the view
// through rows, commands and scripted dialogs. Results are checked twice where it matters: in the
// program's memory through Store() and Tenant(), and on disk through ReadTenancy() and
// RoomIdsOnDisk(), which load into objects of their own.
class TavelinViewTest : public StoreTest::Fixture {
protected:
    // The base fixture goes first because the profile below is filled from theApp.m_strDataDir.
    // The rest resets what outlives a test: the profile file, the static hooks of the view, the
    // messages shown, the settings and the message queue.
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        // Column widths or print conditions kept by an earlier test would otherwise be read at the
        // next start.
        unlink(ProfilePath().c_str());
        CProfile profile(ProfilePath());
        profile.WriteInt("env", "VERSION", 2);
        profile.WriteString("env", "DATA", theApp.m_strDataDir);
        profile.WriteString("env", "OTHER", theApp.m_strDataDir);
        // The hook is static and many tests put their own function there, so both SetUp and
        // TearDown put the tenancy's own daily update back.
        CTavelinView::s_pfnDailyUpdate = [](CCust& cust) { return cust.RunDailyUpdate(); };
        CTavelinView::s_pfnNewPropertyMenu = nullptr;
        AfxGetScriptedMessageBox().ClearShown();
        // The settings of a fresh folder: all rooms, by management number.
        theApp.m_env = CEnv();
        // A quit left by an earlier start would hold back the commands posted here.
        AfxGetUiState().queue.clear();
    }
    // The document is closed while the program still runs, then the program ends, then the base
    // fixture ends. Both steps are conditional because a test may not have started the program, or
    // may have closed the document itself.
    void TearDown() override {
        CTavelinView::s_pfnDailyUpdate = [](CCust& cust) { return cust.RunDailyUpdate(); };
        CTavelinView::s_pfnNewPropertyMenu = nullptr;
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        // The mutex handle tells that a start has taken place and has not been ended yet; without
        // it there is nothing for ExitInstance to undo.
        if (theApp.m_hMutex)
            theApp.ExitInstance();
        StoreTest::Fixture::TearDown();
    }

    // Writes one building and its tenancies straight to the data folder, without the program. An
    // ASSERT that fails in here leaves this helper but not the test that called it, so later lines
    // of the test still run.
    void Building(DWORD nId, const char* name, const char* mgmtNo, std::vector<Room> rooms,
                  DWORD dwFlags = 0, BOOL bBrokerage = FALSE, const char* address = "仙台市青葉区1-1") {
        CBuilding building;
        building.m_nBuildingId = nId;
        building.m_dwFlags = dwFlags;
        building.m_res.m_strBuildingName = name;
        building.m_res.m_strAddress = address;
        building.m_res.m_bBrokerageOnly = bBrokerage;
        building.m_strMgmtNo = mgmtNo;
        for (const Room& spec : rooms) {
            CRoom* pRoom = new CRoom;
            pRoom->m_nCustId = spec.nCustId;
            pRoom->m_strRoomNo = spec.roomNo;
            pRoom->m_strName = spec.tenant;
            pRoom->m_strMgmtNo = spec.mgmtNo;
            pRoom->m_dwFlags = spec.dwFlags;
            building.m_arrRooms.Add(pRoom);
            // The tenancy repeats the entry's name, number and flags, so a building row drawn from
            // the room entries and a room row drawn from the tenancy agree until a test changes
            // one of them.
            CCust cust;
            cust.m_nCustId = spec.nCustId;
            cust.m_res.m_strBuildingName = name;
            cust.m_res.m_strRoomNo = spec.roomNo;
            cust.m_strName = spec.tenant;
            cust.m_strMgmtNo = spec.mgmtNo;
            cust.m_dwFlags = spec.dwFlags;
            ASSERT_TRUE(cust.SaveToFile());
        }
        // The building file is written last, with its full list of room entries. Its SaveToFile
        // answers with a number, and 1 is the success that is asked for here.
        ASSERT_EQ(1, building.SaveToFile());
    }
    // Three buildings: one with rooms in every stage, one without rooms, one managed by
    // another agent.
    void ThreeBuildings() {
        // Rooms 101 to 105 cover what the filters must tell apart: let and checked (101), stage 0
        // without a name (102, 103), stage 0 with a name (104), and moving out with the tenant
        // still named (105).
        Building(0x100, "メゾン青葉", "001",
                 {{0x101, "101", "山田太郎", "001-01", kStage3 | kCheck},
                  {0x102, "102", "", "001-02", kStage0},
                  {0x103, "103", "", "001-03", kStage0},
                  {0x104, "104", "佐藤花子", "001-04", kStage0},
                  {0x105, "105", "鈴木一郎", "001-05", kStage5}});
        Building(0x200, "けやき荘", "002", {});
        Building(0x300, "旧館", "003", {{0x301, "201", "高橋", "003-01", kStage4}}, 0, TRUE);
    }
    // Uses EXPECT because an ASSERT cannot stand in a function that returns a value. A start
    // without a main window gives null, which is why callers assert on the result before they
    // touch the view.
    CTavelinView* Start() {
        EXPECT_TRUE(theApp.InitInstance());
        CFrameWnd* pFrame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
        return pFrame ? static_cast<CTavelinView*>(pFrame->GetActiveView()) : nullptr;
    }
    CBuildingStore& Store() { return theApp.GetTavelinDoc()->m_buildingStore; }
    // Searches by number, since the position in the store depends on what the folder holds.
    // Unknown numbers give null, and most callers use the result directly, so they must name a
    // building they have written.
    CBuilding* BuildingNumbered(DWORD nId) {
        for (INT_PTR i = 0; i < Store().m_arrBuildings.GetSize(); ++i)
            if (Store().m_arrBuildings[i]->m_nBuildingId == nId)
                return Store().m_arrBuildings[i];
        return nullptr;
    }
    // Rows as "level|col0|col1|col2|col3|col4".
    std::vector<std::string> Rows(CTavelinView* pView) {
        std::vector<std::string> rows;
        CListCtrl& list = pView->GetListCtrl();
        for (int i = 0; i < list.GetItemCount(); ++i) {
            CTreeItem* pItem = pView->GetRowItem(i);
            // Every cell adds its bar even when it is empty, so a building without check mark and
            // state reads "1|002|けやき荘||仙台市青葉区1-1|": two bars together for the check column and one
            // at the end for the state.
            std::string row = std::to_string(pItem->m_nLevel);
            for (int c = 0; c < 5; ++c)
                row += "|" + std::string(list.GetItemText(i, c));
            rows.push_back(row);
        }
        return rows;
    }
    // A row is known by the building or tenancy pointer it carries. The answer is negative when no
    // row carries it, and a pointer taken before a record was read again no longer finds its row.
    int RowOf(CTavelinView* pView, const void* pData) { return pView->FindRowByData(pData); }
    // Finds the tenancy in the program's memory by number; null means the building does not hold
    // that room. Indexing m_arrTenants can read a given-back building in again, so tests about
    // what is held use Raw(), IsReleased() or CountTenanciesHeld instead.
    CCust* Tenant(DWORD nBuilding, DWORD nCustId) {
        CBuilding* pBuilding = BuildingNumbered(nBuilding);
        for (INT_PTR i = 0; i < pBuilding->m_arrTenants.GetSize(); ++i)
            if (pBuilding->m_arrTenants[i] && pBuilding->m_arrTenants[i]->m_nCustId == nCustId)
                return pBuilding->m_arrTenants[i];
        return nullptr;
    }
    // Loads into a new object, so the result shows the file and not the copy the program holds. A
    // failed load is recorded as a test failure and still returns an object, with little more than
    // its number set.
    static std::unique_ptr<CCust> ReadTenancy(DWORD nCustId) {
        std::unique_ptr<CCust> pCust(new CCust);
        pCust->m_nCustId = nCustId;
        EXPECT_TRUE(pCust->LoadFromFile()) << std::hex << nCustId;
        return pCust;
    }
    // Reads the building file into a building of its own and sorts the numbers, so expected lists
    // are written in ascending order whatever the order of the entries in the file.
    static std::vector<DWORD> RoomIdsOnDisk(DWORD nBuildingId) {
        CBuilding building;
        building.m_nBuildingId = nBuildingId;
        EXPECT_EQ(1, building.Reload());
        std::vector<DWORD> ids;
        for (INT_PTR i = 0; i < building.m_arrRooms.GetSize(); ++i)
            ids.push_back(building.m_arrRooms[i]->m_nCustId);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // File names are the number in upper-case hex without leading zeros: 0x101 gives "101.TVL".
    // OsFile turns it into a path for the tests' own file access, unlike TenancyFilePath, which
    // gives the program's form of the path.
    std::string TenancyName(DWORD nCustId) {
        char name[32];
        snprintf(name, sizeof name, "%X.TVL", static_cast<unsigned>(nCustId));
        return OsFile(name);
    }
    std::string BuildingName(DWORD nId) {
        char name[32];
        snprintf(name, sizeof name, "%X.BLD", static_cast<unsigned>(nId));
        return OsFile(name);
    }
    // Clears the selection first, because commands on several rows take whatever is selected.
    // Every pointer given must have a row at this moment: a room's building has to be opened
    // before the room can be chosen.
    void SelectOnly(CTavelinView* pView, std::vector<const void*> data) {
        CListCtrl& list = pView->GetListCtrl();
        for (int i = 0; i < list.GetItemCount(); ++i)
            list.SetItemState(i, 0, LVIS_SELECTED);
        for (const void* p : data)
            list.SetItemState(RowOf(pView, p), LVIS_SELECTED, LVIS_SELECTED);
    }
    // Goes through the frame as a menu or tool bar choice does. SendMessage returns after the
    // command has run with its dialogs, so answers and dialog scripts have to be set up before
    // this call.
    void Command(CTavelinView* pView, UINT nID) {
        pView->GetParentFrame()->SendMessage(WM_COMMAND, nID, 0);
    }
};

TEST_F(TavelinViewTest, TheTreeShowsEachBuildingWithItsSummaryColourAndColumns) {
    // The profile stores 15 units per pixel, so 1200 becomes a width of 80. The key numbers do not
    // follow the column order: COL1 belongs to the third column, the one with the check mark.
    CProfile(ProfilePath()).WriteInt("pos", "COL1", 1200);
    ThreeBuildings();
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    CListCtrl& list = pView->GetListCtrl();
    ASSERT_EQ(5, list.GetColumnCount());
    const char* captions[] = {"管理番号", "建物名/部屋番号", "確認", "住所/入居者名", "状態"};
    // Just the 80 comes from the profile; the other three are the widths the view uses when the
    // profile has no entry for them.
    const int widths[] = {130, 360, 80, 360};
    for (int c = 0; c < 5; ++c) {
        LVCOLUMN col{};
        char text[64] = {};
        col.mask = LVCF_TEXT | LVCF_FMT;
        col.pszText = text;
        col.cchTextMax = sizeof text;
        ASSERT_TRUE(list.GetColumn(c, &col));
        EXPECT_EQ(CString(captions[c]), CString(text));
        // The two lowest bits of fmt hold the alignment in a list column; the mask keeps other
        // format bits out of the comparison.
        EXPECT_EQ(LVCFMT_CENTER, col.fmt & 0x3);
        if (c < 4) {
            EXPECT_EQ(widths[c], list.GetColumnWidth(c)) << c;
        }
    }

    EXPECT_EQ((std::vector<std::string>{
                  "1|001|メゾン青葉|△|仙台市青葉区1-1| 退去予定者1名 空室 3室",
                  "1|002|けやき荘||仙台市青葉区1-1|",
                  "1|003|旧館||仙台市青葉区1-1| 更新予定者1名",
              }),
              Rows(pView));
    CTreeItem* pAoba = pView->GetRowItem(0);
    // Image 0 is what the item itself holds and RowImage() what the row draws: 1 for this closed
    // building, while a room row draws 2.
    EXPECT_EQ(0, pAoba->m_nImage) << "a branch with an expand box";
    EXPECT_EQ(1, pAoba->RowImage());
    EXPECT_EQ(1, pAoba->m_nAlign[0]);
    EXPECT_EQ(4, pAoba->m_nAlign[2]);
    // A COLORREF is 0x00BBGGRR, so 0xFFC000 is blue 255, green 192, red 0. The third building
    // differs because it was written as brokerage only.
    EXPECT_EQ(0xFFC000u, pAoba->m_crBack);
    EXPECT_EQ(0xC0FF00u, pView->GetRowItem(2)->m_crBack);
    // Deleted in this run: grey, but another agent's building keeps its colour.
    BuildingNumbered(0x200)->m_dwFlags |= 0x80000000;
    BuildingNumbered(0x300)->m_dwFlags |= 0x80000000;
    // The flags were changed directly in memory, and a row takes its colour when the tree is
    // built, so the rows have to be made again before the new colours can be checked.
    pView->FillTree();
    EXPECT_EQ(0x808080u, pView->GetRowItem(1)->m_crBack);
    EXPECT_EQ(0xC0FF00u, pView->GetRowItem(2)->m_crBack);

    // The status bar says what a click on each kind of row does.
    pView->OnSelectItem(pView->GetRowItem(0));
    CMainFrame* pFrame = static_cast<CMainFrame*>(theApp.m_pMainWnd);
    CString text;
    pFrame->m_wndStatusBar.GetPaneText(0, text);
    EXPECT_EQ(CString("[メゾン青葉]ダブルクリックで展開/右クリックで建物メニュー"), text);
}

TEST_F(TavelinViewTest, TheColourLegendDocksBetweenTheListAndTheStatusBar) {
    ThreeBuildings();
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    CMainFrame* pFrame = static_cast<CMainFrame*>(theApp.m_pMainWnd);
    // The frame lays its bars out once it shows, as on the screen.
    pFrame->ShowWindow(SW_SHOW);
    pFrame->RecalcLayout();
    ASSERT_TRUE(pView->m_legend.GetSafeHwnd());
    EXPECT_TRUE(pView->m_legend.IsWindowVisible());
    CRect rcView, rcLegend, rcStatus, rcClient;
    pView->GetWindowRect(&rcView);
    pView->m_legend.GetWindowRect(&rcLegend);
    pFrame->m_wndStatusBar.GetWindowRect(&rcStatus);
    pFrame->GetClientRect(&rcClient);
    // The three windows must meet without gap or overlap: the view ends where the strip begins,
    // and the strip ends where the status bar begins.
    EXPECT_EQ(rcView.bottom, rcLegend.top);
    EXPECT_EQ(rcLegend.bottom, rcStatus.top);
    EXPECT_EQ(rcClient.Width(), rcLegend.Width());
    EXPECT_GT(rcLegend.Height(), CTavelinViewLegend::kSwatchHeight);
    // A frame too narrow for one line gives the strip a second once it has painted.
    const int nOneLine = rcLegend.Height();
    // 400 pixels are too few for all captions side by side. The height of one line is kept
    // beforehand, as rcLegend is overwritten below.
    pFrame->SetWindowPos(nullptr, 0, 0, 400, 600, SWP_NOMOVE | SWP_NOZORDER);
    // Painting is where the strip learns how many lines it needs. The new layout follows as a
    // posted message, so the queue has to be run before the window heights are read again.
    CRecordingDC dc;
    pView->m_legend.Paint(&dc);
    AfxDispatchPostedUntilQuit();
    pView->m_legend.GetWindowRect(&rcLegend);
    pView->GetWindowRect(&rcView);
    EXPECT_GT(rcLegend.Height(), nOneLine);
    // The added line is taken from the list: the view's lower edge has moved up to the strip's new
    // top.
    EXPECT_EQ(rcView.bottom, rcLegend.top);
}

TEST_F(TavelinViewTest, ABuildingOpenedByHandShowsEveryRoomInTheChosenOrder) {
    ThreeBuildings();
    // The order is set on both sides of Start(), so it holds for the start and for the toggles
    // below whatever the start leaves in m_env.
    theApp.m_env.m_dwOptions2 |= ENV2_SORT_BY_ROOM;
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    theApp.m_env.m_dwOptions2 |= ENV2_SORT_BY_ROOM;
    // Opening by hand adds one level 2 row per room under the building. The state text follows the
    // stage: 0 gives 物件登録中, 5 gives 退去手続中 and 3 nothing; a room without a tenant name shows 空室 in
    // its place.
    pView->OnToggleItem(pView->GetRowItem(0));
    EXPECT_EQ((std::vector<std::string>{
                  "1|001|メゾン青葉|△|仙台市青葉区1-1| 退去予定者1名 空室 3室",
                  "2|001-01|101|◎|山田太郎|",
                  "2|001-02|102||空室|物件登録中",
                  "2|001-03|103||空室|物件登録中",
                  "2|001-04|104||佐藤花子|物件登録中",
                  "2|001-05|105||鈴木一郎|退去手続中",
                  "1|002|けやき荘||仙台市青葉区1-1|",
                  "1|003|旧館||仙台市青葉区1-1| 更新予定者1名",
              }),
              Rows(pView));
    CTreeItem* p101 = pView->GetRowItem(1);
    EXPECT_EQ(2, p101->RowImage()) << "a leaf";
    // The first cell's alignment tells the two ways a room row comes about: 4 when the user opened
    // the building, 1 when a rebuild of the tree listed it.
    EXPECT_EQ(4, p101->m_nAlign[0]) << "opened by hand";
    EXPECT_EQ(1, p101->m_nAlign[4]);
    EXPECT_EQ(Tenant(0x100, 0x101)->GetStateColor(), p101->m_crBack);
    EXPECT_EQ(0x00FF00u, pView->GetRowItem(5)->m_crBack) << "moving out";
    // This bit in the building's flags remembers that it is open. FillTree makes new rows and goes
    // by the bit, which is why the rooms are still there after the rebuild below.
    EXPECT_TRUE(BuildingNumbered(0x100)->m_dwFlags & 0x40000000);

    // A rebuild keeps it open; its rooms then come through the list mode.
    pView->FillTree();
    EXPECT_EQ(8, pView->GetListCtrl().GetItemCount());
    EXPECT_EQ(1, pView->GetRowItem(1)->m_nAlign[0]);

    // Toggling works on the row it is given, but the current row is kept apart in m_nCurRow. It is
    // set here so the check below can show that closing does not move it.
    pView->m_nCurRow = 0;
    pView->OnToggleItem(pView->GetRowItem(0));
    EXPECT_EQ(3, pView->GetListCtrl().GetItemCount());
    EXPECT_FALSE(BuildingNumbered(0x100)->m_dwFlags & 0x40000000);
    EXPECT_EQ(0, pView->m_nCurRow) << "the building stays the current row";

    // By management number, the other order.
    theApp.m_env.m_dwOptions2 &= ~ENV2_SORT_BY_ROOM;
    pView->OnToggleItem(pView->GetRowItem(0));
    EXPECT_EQ(CString("001-01"), pView->GetListCtrl().GetItemText(1, 0));
}

TEST_F(TavelinViewTest, TheVacancyFilterOpensBuildingsWithVacantRoomsAndShowsOnlyThose) {
    ThreeBuildings();
    // A building whose one room is at stage 2 has nothing vacant. It must stay in the list as a
    // closed row, for the filter hides rooms and not buildings.
    Building(0x400, "駅前ハイツ", "004", {{0x401, "101", "伊藤", "004-01", kStage2}});
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    Command(pView, ID_SHOW_VACANT);
    // Bits 0x30 of m_dwOptions hold the list mode: 0 lists all, 0x10 vacancies, 0x20 arrears and
    // 0x30 search hits. They are compared as one value, since the search mode has both bits set.
    EXPECT_EQ(0x10u, theApp.m_env.m_dwOptions & 0x30);
    // Stage 0 with a tenant opens the building but is not listed; stage 5 and empty names
    // are.
    EXPECT_EQ((std::vector<std::string>{
                  "1|001|メゾン青葉|△|仙台市青葉区1-1| 退去予定者1名 空室 3室",
                  "2|001-02|102||空室|物件登録中",
                  "2|001-03|103||空室|物件登録中",
                  "2|001-05|105||鈴木一郎|退去手続中",
                  "1|002|けやき荘||仙台市青葉区1-1|",
                  "1|003|旧館||仙台市青葉区1-1| 更新予定者1名",
                  "1|004|駅前ハイツ||仙台市青葉区1-1|",
              }),
              Rows(pView));

    // Closed and opened by hand: all its rooms.
    pView->OnToggleItem(pView->GetRowItem(0));
    // The first toggle closes what the filter had opened, the second opens it by hand and so
    // ignores the filter: 4 buildings and the 5 rooms of the first make 9 rows.
    pView->OnToggleItem(pView->GetRowItem(0));
    EXPECT_EQ(9, pView->GetListCtrl().GetItemCount());

    Command(pView, ID_SHOW_ALL);
    EXPECT_EQ(0u, theApp.m_env.m_dwOptions & 0x30);
    EXPECT_EQ(4, pView->GetListCtrl().GetItemCount()) << "every building closed";
}

TEST_F(TavelinViewTest, ArrearsCountOnlyTheOldestUnpaidBillAgainstTheFilter) {
    CDate today;
    today.SetToday();
    // Adds a bill that fell due nDaysAgo days before today; a negative number puts the due date
    // ahead, so -1 is a bill due tomorrow. State 0x4 marks it paid.
    auto Bill = [&](CCust& cust, int nDaysAgo, BOOL bPaid) {
        CBillMonth* pBill = new CBillMonth;
        pBill->m_dateDue = *today.SubtractDays(nDaysAgo);
        pBill->m_nState = bPaid ? 0x4 : 0;
        cust.m_arrBills.Add(pBill);
    };
    // Each case is one tenancy with its bills in order and the filter it is tried against. The
    // order of the bills matters, as the first unpaid one decides.
    struct Case {
        const char* what;
        std::vector<std::pair<int, BOOL>> bills; // days overdue, paid
        BOOL bAutoDebit;
        const char* bank;
        BOOL bAdvance;
        CArrearsFilter filter;
        BOOL bExpected;
    };
    CArrearsFilter min10;
    min10.nMinDays = 10;
    // Copied from min10, so this filter asks for 10 to 20 days. The maximum belongs to the range:
    // 20 days match and 30 do not.
    CArrearsFilter max20 = min10;
    max20.nMaxDays = 20;
    CArrearsFilter debitAoba;
    debitAoba.nTarget = CArrearsFilter::TARGET_AUTO_DEBIT;
    // Part of the bank's name is enough: "青葉" finds "青葉銀行本店" and not "杜の都信金".
    debitAoba.strDebitBank = "青葉";
    CArrearsFilter noDebit;
    noDebit.nTarget = CArrearsFilter::TARGET_NO_AUTO_DEBIT;
    CArrearsFilter advanceOnly;
    advanceOnly.nAdvance = CArrearsFilter::ADVANCE_ONLY;
    CArrearsFilter noAdvance;
    noAdvance.nAdvance = CArrearsFilter::ADVANCE_NONE;
    // In the second case the paid bill of 40 days is passed over and the unpaid one of 5 days
    // decides; 5 is below 10, so the answer is no although a later bill is 40 days late. A bill
    // due today is not late yet, even for a filter without limits.
    const Case cases[] = {
        {"paid bills only", {{40, TRUE}}, FALSE, "", FALSE, min10, FALSE},
        {"oldest unpaid 5 days, later one 40", {{40, TRUE}, {5, FALSE}, {40, FALSE}}, FALSE, "",
         FALSE, min10, FALSE},
        {"oldest unpaid 12 days", {{12, FALSE}}, FALSE, "", FALSE, min10, TRUE},
        {"due today", {{0, FALSE}}, FALSE, "", FALSE, CArrearsFilter(), FALSE},
        {"due tomorrow", {{-1, FALSE}}, FALSE, "", FALSE, CArrearsFilter(), FALSE},
        {"beyond the maximum", {{30, FALSE}}, FALSE, "", FALSE, max20, FALSE},
        {"at the maximum", {{20, FALSE}}, FALSE, "", FALSE, max20, TRUE},
        {"debit at the bank", {{3, FALSE}}, TRUE, "青葉銀行本店", FALSE, debitAoba, TRUE},
        {"debit at another bank", {{3, FALSE}}, TRUE, "杜の都信金", FALSE, debitAoba, FALSE},
        {"no debit wanted", {{3, FALSE}}, TRUE, "", FALSE, noDebit, FALSE},
        {"advance wanted, has it", {{3, FALSE}}, FALSE, "", TRUE, advanceOnly, TRUE},
        {"advance wanted, lacks it", {{3, FALSE}}, FALSE, "", FALSE, advanceOnly, FALSE},
        {"no advance wanted, has it", {{3, FALSE}}, FALSE, "", TRUE, noAdvance, FALSE},
    };
    for (const Case& c : cases) {
        CCust cust;
        // Arrears need a confirmed contract. The tenancy after the loop has a bill unpaid for 30
        // days but leaves this unset, and is not counted.
        cust.m_bContracted = TRUE;
        for (const auto& bill : c.bills)
            Bill(cust, bill.first, bill.second);
        cust.m_res.m_bAutoDebit = c.bAutoDebit;
        cust.m_account.m_strBankName = c.bank;
        cust.m_bAdvance = c.bAdvance;
        EXPECT_EQ(c.bExpected, CTavelinView::IsInArrears(cust, c.filter, today)) << c.what;
    }
    CCust notConfirmed;
    Bill(notConfirmed, 30, FALSE);
    EXPECT_FALSE(CTavelinView::IsInArrears(notConfirmed, CArrearsFilter(), today));

    // The filter marks and opens; a building of another agent loses its marks.
    Building(0x100, "メゾン青葉", "001",
             {{0x101, "101", "山田太郎", "001-01", kStage3}, {0x102, "102", "佐藤", "001-02", kStage3}});
    // Room 301 starts with the arrears bit 0x00100000 already set, on a building that is brokerage
    // only, to show that the filter takes old marks away as well as setting new ones.
    Building(0x300, "旧館", "003", {{0x301, "201", "高橋", "003-01", kStage3 | 0x00100000}}, 0,
             TRUE);
    {
        // Gives 101 a contract and a bill 15 days late, past the minimum of 10, on file before the
        // program starts. Room 102 gets neither, so it must not be listed.
        std::unique_ptr<CCust> late = ReadTenancy(0x101);
        late->m_bContracted = TRUE;
        Bill(*late, 15, FALSE);
        ASSERT_TRUE(late->SaveToFile());
    }
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    // The return value counts the tenancies found, here 101 alone. The filter also sets the list
    // mode and rebuilds the rows, so the list can be read right after the call.
    EXPECT_EQ(1, pView->ApplyArrearsFilter(min10));
    EXPECT_EQ(0x20u, theApp.m_env.m_dwOptions & 0x30);
    EXPECT_EQ((std::vector<std::string>{
                  "1|001|メゾン青葉||仙台市青葉区1-1|",
                  "2|001-01|101||山田太郎|",
                  "1|003|旧館||仙台市青葉区1-1|",
              }),
              Rows(pView));
    // Read from memory, as the bit is a mark of the filter; the row of 旧館 above is closed for the
    // same reason.
    EXPECT_FALSE(Tenant(0x300, 0x301)->m_dwFlags & 0x00100000);
}

TEST_F(TavelinViewTest, RowMenusOfferTheirCommandsAndKeepUnbuiltOnesDisabled) {
    ThreeBuildings();
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    pView->OnToggleItem(pView->GetRowItem(0));
    CPopupMenuDriver& menus = AfxGetPopupMenuDriver();
    // Opens the menu on a row and returns the texts of the menu shown last. A greyed entry gets
    // "-" before its text, so the plain texts expected below also say that those entries can be
    // chosen; a separator is an empty text.
    auto Shown = [&](int nRow) {
        pView->m_nCurRow = nRow;
        pView->OnItemMenu(10, 10);
        std::vector<std::string> items;
        for (const auto& item : menus.GetShown().back().items)
            items.push_back((item.nFlags & MF_GRAYED ? "-" : "") + std::string(item.strText));
        return items;
    };
    EXPECT_EQ((std::vector<std::string>{"処理メニューを開く...", "サポートに送信...", "",
                                        "特殊な操作", "元に戻す", "ファイルのプロパティ...",
                                        "部屋の削除...", "部屋の追加...", "部屋の移動...",
                                        "自動バックアップから", "バックアップファイルから"}),
              Shown(1));
    EXPECT_EQ((std::vector<std::string>{"建物メニューを開く...", "サポートに送信...", "",
                                        "特殊な操作", "元に戻す", "ファイルのプロパティ...",
                                        "建物の削除...", "部屋の追加...", "建物ファイルの再構築",
                                        "バックアップファイルから"}),
              Shown(0));

    // A choice arrives as the view's command, for the row the menu was opened on.
    menus.Choose(ID_ADD_ROOM);
    // The menu acts on m_nCurRow, so the row is set before the menu opens. Building 0x200 has no
    // rooms, which makes the one added easy to count.
    pView->m_nCurRow = RowOf(pView, BuildingNumbered(0x200));
    pView->OnItemMenu(10, 10);
    // The choice is posted and not carried out inside OnItemMenu; until the queue has run, the
    // building file is unchanged.
    AfxDispatchPostedUntilQuit();
    EXPECT_EQ(1u, RoomIdsOnDisk(0x200).size());
    EXPECT_TRUE(Messages().empty());
}

// The support request takes the chosen rows in list order: a building with every tenancy
// file, a room with its building's files too; each picture once, the data files as often as
// they were chosen.
TEST_F(TavelinViewTest, SupportRequestsCarryTheChosenRowsFilesAndEachPictureOnce) {
    ThreeBuildings();
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    pView->OnToggleItem(pView->GetRowItem(0));
    CBuilding* pAoba = BuildingNumbered(0x100);
    // The tenancies have to be in memory before the picture paths are set. The paths are not saved
    // to any file, so the request below must take them from the records the program holds.
    pAoba->LoadTenants();
    pAoba->m_res.m_strExteriorPhoto = "C:\\写真\\外観.jpg";
    CCust* p101 = Tenant(0x100, 0x101);
    p101->m_res.m_strFloorPlanFile = "C:\\写真\\101.png";
    p101->m_res.m_arrPictureFiles.Add("C:\\写真\\台所.jpg");
    // Notes run parallel to picture files: the note at an index belongs to the file at the same
    // index, so both arrays grow together.
    p101->m_res.m_arrPictureNotes.Add("台所");
    Tenant(0x100, 0x104)->m_res.m_strFloorPlanFile = "C:\\写真\\104.png";

    // The menu was opened on a row; the rows chosen are the selected ones.
    pView->m_nCurRow = 0;
    // With nothing selected the command ends in a message, although a current row is set: the
    // support request goes by the selection and not by m_nCurRow.
    SelectOnly(pView, {});
    Command(pView, ID_SEND_TO_SUPPORT);
    EXPECT_EQ(std::vector<CString>{"サポート係に送信する部屋/建物が選択されていません"},
              Messages());

    std::vector<CString> attachments, photos, notes;
    CString strBody, strAttached;
    // The script runs later, inside the command, and fills the variables declared above. It copies
    // what it needs because the dialog is gone once the command returns, and it closes with Cancel
    // so that no request goes out.
    AfxGetDialogDriver().OnDialog(IDD_SEND_MAIL, [&](CDialog& d) {
        CSendMail& dlg = static_cast<CSendMail&>(d);
        for (INT_PTR i = 0; i < dlg.m_arrAttachments.GetSize(); ++i)
            attachments.push_back(dlg.m_arrAttachments[i]);
        for (INT_PTR i = 0; i < dlg.m_arrPhotoPaths.GetSize(); ++i) {
            photos.push_back(dlg.m_arrPhotoPaths[i]);
            notes.push_back(dlg.m_arrPhotoNotes[i]);
        }
        d.GetDlgItem(IDC_SUPPORT_BODY)->GetWindowText(strBody);
        d.GetDlgItem(IDC_SUPPORT_ATTACHED)->GetWindowText(strAttached);
        d.SendMessage(WM_COMMAND, IDCANCEL);
    });
    SelectOnly(pView, {pAoba, p101});
    Command(pView, ID_SEND_TO_SUPPORT);
    std::vector<CString> expected;
    // Two rows were chosen, the building and room 101, and each brings the whole set of 1 building
    // file and 5 tenancy files, so 12 names in all.
    for (int nTwice = 0; nTwice < 2; ++nTwice) {
        expected.push_back(BuildingFilePath(0x100));
        for (DWORD n = 0x101; n <= 0x105; ++n)
            expected.push_back(TenancyFilePath(n));
    }
    EXPECT_EQ(expected, attachments);
    EXPECT_EQ((std::vector<CString>{"C:\\写真\\外観.jpg", "C:\\写真\\101.png",
                                    "C:\\写真\\台所.jpg", "C:\\写真\\104.png"}),
              photos);
    // One caption per picture, in the order of the paths: the building's outside view first, then
    // room by room, the floor plan before the other pictures of a room.
    EXPECT_EQ((std::vector<CString>{"建物外観", "間取図", "台所", "間取図"}), notes);
    EXPECT_EQ(CString("ここに具体的な不具合の症状を記入してください。(メゾン青葉)(メゾン青葉 101)"),
              strBody);
    // The list shown to the user starts with the building file and the first tenancy, in the
    // user's form of the path and joined by commas. No backslash of the program's own form may
    // show in it.
    EXPECT_EQ(0, strAttached.Find(UserPath(BuildingFilePath(0x100)) + "," +
                                  UserPath(TenancyFilePath(0x101)) + ","));
    EXPECT_EQ(-1, strAttached.Find('\\'));
}

TEST_F(TavelinViewTest, DeleteMarksTheChosenFilesAndRefusesMixedChoices) {
    ThreeBuildings();
    Building(0x400, "駅前ハイツ", "004",
             {{0x401, "101", "伊藤", "004-01", kStage2}, {0x402, "102", "", "004-02", kStage1}});
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    pView->OnToggleItem(pView->GetRowItem(0));
    // Kept to prove later that deleting a single room changes its tenancy file and leaves the
    // building file byte for byte as it was.
    const std::string aobaBefore = Bytes(BuildingName(0x100));

    SelectOnly(pView, {});
    Command(pView, ID_DELETE_ROWS);
    // Rooms and a building in one selection are refused before any question is asked, so no answer
    // needs to be ready for either of these two commands.
    SelectOnly(pView, {Tenant(0x100, 0x101), Tenant(0x100, 0x102), BuildingNumbered(0x200)});
    Command(pView, ID_DELETE_ROWS);
    EXPECT_EQ((std::vector<CString>{"削除する部屋/建物が選択されていません",
                                    "同時に部屋と建物は消せません"}),
              Messages());

    // Two rooms: the first is kept on No.
    Box().ClearShown();
    // Answers are used up in the order they are given: No goes to room 101 and Yes to room 102,
    // one question per room. A No skips that room and the command goes on with the next.
    Box().Answer(IDNO);
    Box().Answer(IDYES);
    SelectOnly(pView, {Tenant(0x100, 0x101), Tenant(0x100, 0x102)});
    Command(pView, ID_DELETE_ROWS);
    EXPECT_EQ((std::vector<CString>{"101号室を削除してもよろしいですか？",
                                    "102号室を削除してもよろしいですか？"}),
              Messages());
    // The top bit of the flags marks a deleted record. The file stays in place, which is why it
    // can still be read here.
    EXPECT_FALSE(ReadTenancy(0x101)->m_dwFlags & 0x80000000);
    EXPECT_TRUE(ReadTenancy(0x102)->m_dwFlags & 0x80000000);
    EXPECT_EQ(aobaBefore, Bytes(BuildingName(0x100))) << "the building file is not touched";
    int nRow = RowOf(pView, Tenant(0x100, 0x102));
    ASSERT_GE(nRow, 0) << "the deleted room stays until its building is loaded again";
    EXPECT_EQ(0x808080u, pView->GetRowItem(nRow)->m_crBack);
    EXPECT_TRUE(LockIsFree("100.BLD")) << "no lock is left behind";

    // A building with its rooms.
    Box().ClearShown();
    // A single Yes covers the building and the rooms in it; no question per room follows.
    Box().Answer(IDYES);
    SelectOnly(pView, {BuildingNumbered(0x400)});
    Command(pView, ID_DELETE_ROWS);
    EXPECT_EQ((std::vector<CString>{"駅前ハイツに含まれる部屋も削除してもよろしいですか？"}),
              Messages());
    EXPECT_TRUE(ReadTenancy(0x401)->m_dwFlags & 0x80000000);
    EXPECT_TRUE(ReadTenancy(0x402)->m_dwFlags & 0x80000000);
    // Read from disk into a separate building, because the program's own copy would carry the mark
    // even if it had not been written.
    CBuilding onDisk;
    onDisk.m_nBuildingId = 0x400;
    ASSERT_EQ(1, onDisk.Reload());
    EXPECT_TRUE(onDisk.m_dwFlags & 0x80000000);
    EXPECT_TRUE(LockIsFree("400.BLD"));
    EXPECT_TRUE(LockIsFree("401.TVL"));
}

TEST_F(TavelinViewTest, TwoRoomsAddedInTheSameSecondGetTheirOwnFiles) {
    ThreeBuildings();
    {
        // Building() writes no owner, so the file is read, given one and saved again before the
        // start; the new rooms must take the owner over from the building.
        CBuilding owned;
        owned.m_nBuildingId = 0x200;
        ASSERT_EQ(1, owned.Reload());
        owned.m_owner.m_nOwnerId = 7;
        owned.m_owner.m_strName = "青葉台不動産管理株式会社";
        ASSERT_EQ(1, owned.SaveToFile());
    }
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    // A new room takes the clock's second as its number, so this value predicts the numbers below.
    // The test counts on the clock still giving the same second when the commands run.
    const DWORD now = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
    // A deleted room's file holds the first number the clock gives.
    Building(0x500, "別館", "005", {});
    // Occupies the number now with a tenancy file that no building lists. The first room must move
    // on to now + 1, and the second, finding that taken too, to now + 2.
    MakeTenancy(now, "別館", "999", "");
    const std::string oldFile = Bytes(TenancyName(now));

    CBuilding* pKeyaki = BuildingNumbered(0x200);
    pView->m_nCurRow = RowOf(pView, pKeyaki);
    Command(pView, ID_ADD_ROOM);
    pView->m_nCurRow = RowOf(pView, pKeyaki);
    Command(pView, ID_ADD_ROOM);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ((std::vector<DWORD>{now + 1, now + 2}), RoomIdsOnDisk(0x200));
    EXPECT_EQ(oldFile, Bytes(TenancyName(now))) << "the old file is left alone";
    for (DWORD nId : {now + 1, now + 2}) {
        std::unique_ptr<CCust> added = ReadTenancy(nId);
        // 0x1002000 is stage 1 (0x1000000) together with bit 0x2000, the flags a newly made room
        // starts with.
        EXPECT_EQ(0x1002000u, added->m_dwFlags);
        EXPECT_EQ(CString("けやき荘"), added->m_res.m_strBuildingName) << "the building's terms";
        EXPECT_EQ(7u, added->m_owner.m_nOwnerId) << "the building's owner";
        EXPECT_EQ(CString("青葉台不動産管理株式会社"), added->m_owner.m_strName);
        EXPECT_NE(-1, added->m_strHistory.Find("新規登録"));
        // Masks five bits, one in each of the lowest five hex digits, and wants every one of them
        // set.
        EXPECT_EQ(0x11111u, added->m_dwChangeBits & 0x11111);
    }
    EXPECT_EQ(2, pKeyaki->m_arrTenants.GetSize());
    EXPECT_TRUE(LockIsFree("200.BLD"));

    // From a room row: the room's building.
    pView->OnToggleItem(pView->GetRowItem(RowOf(pView, pKeyaki)));
    pView->m_nCurRow = RowOf(pView, pKeyaki->m_arrTenants[0]);
    Command(pView, ID_ADD_ROOM);
    EXPECT_EQ(3u, RoomIdsOnDisk(0x200).size());
}

TEST_F(TavelinViewTest, ANewPropertyTakesOnlyNumbersThatNoRoomAndNoFileHas) {
    ThreeBuildings();
    // The numbers a new property takes start here and count upward, so the files made next are
    // placed at offsets from it.
    const DWORD now = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
    // Rooms deleted long ago keep their files under two of the numbers a new property
    // would take; a loaded room holds a third.
    MakeTenancy(now + 1, "解体済み", "101", "");
    MakeTenancy(now + 3, "解体済み", "102", "");
    // Number now + 4 is held by a room the program has loaded, as opposed to the two files above
    // that no building lists. Both kinds must be passed over.
    Building(0x600, "離れ", "006", {{now + 4, "1", "", "006-01", kStage1}});
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    EXPECT_FALSE(CTavelinView::s_pfnNewPropertyMenu);

    // The building menu window: first left without a name, then filled.
    static int s_nRuns;
    // The hook is a plain function pointer, so its lambda cannot capture and counts in a static
    // instead. A static keeps its value between runs of the test in one process, hence the reset
    // here.
    s_nRuns = 0;
    // The first call answers OK with nothing filled in, which brings the message and opens the
    // menu a second time. The second call fills in 3 floors with 2 rooms each.
    CTavelinView::s_pfnNewPropertyMenu = [](CBuilding* pBuilding) -> INT_PTR {
        if (++s_nRuns == 1)
            return IDOK;
        pBuilding->m_res.m_strBuildingName = "グランドール北";
        pBuilding->m_res.m_strAddress = "仙台市泉区2-2";
        pBuilding->m_res.m_strFloor = "3";
        pBuilding->m_nRoomsPerFloor = 2;
        return IDOK;
    };
    Command(pView, ID_NEW_BUILDING);
    EXPECT_EQ(2, s_nRuns);
    EXPECT_EQ((std::vector<CString>{"物件名を入力してください"}), Messages());

    CBuilding* pNew = BuildingNumbered(now);
    ASSERT_NE(nullptr, pNew);
    // 3 floors of 2 rooms need 6 numbers. From now on, 1, 3 and 4 are taken, which leaves 0, 2, 5,
    // 6, 7 and 8. The building has the number now as well; that is no clash, since building and
    // tenancy files have different extensions.
    EXPECT_EQ((std::vector<DWORD>{now, now + 2, now + 5, now + 6, now + 7, now + 8}),
              RoomIdsOnDisk(now));
    const char* roomNos[] = {"101", "102", "201", "202", "301", "302"};
    std::vector<DWORD> ids = RoomIdsOnDisk(now);
    // The numbers are sorted, so they run in the order the rooms were made: floor by floor, and
    // within a floor by unit. The room number is floor then unit in two digits, so its first
    // character is the floor.
    for (size_t i = 0; i < ids.size(); ++i) {
        std::unique_ptr<CCust> room = ReadTenancy(ids[i]);
        EXPECT_EQ(CString(roomNos[i]), room->m_res.m_strRoomNo);
        EXPECT_EQ(CString(roomNos[i]).Left(1), room->m_res.m_strFloor);
        EXPECT_EQ(CString("グランドール北"), room->m_res.m_strBuildingName);
        EXPECT_EQ(0x01002000u, room->m_dwFlags);
    }
    EXPECT_EQ(CString("解体済み"), ReadTenancy(now + 1)->m_res.m_strBuildingName);
    EXPECT_EQ(CString("解体済み"), ReadTenancy(now + 3)->m_res.m_strBuildingName);
    EXPECT_GE(RowOf(pView, pNew), 0);

    // The checks, in their order.
    struct Case {
        const char* name;
        const char* address;
        const char* floors;
        int nUnits;
        const char* message;
    } cases[] = {
        {"", "", "", 0, "物件名を入力してください"},
        {"A", "", "", 0, "物件住所を入力してください"},
        {"A", "B", "", 1, "建物階数を入力してください"},
        {"A", "B", "2", 0, "各階の部屋の数を入力してください"},
        {"A", "B", "2", 100, "各階の部屋の数は99以下にしてください"},
        {"A", "B", "2", 99, ""},
    };
    for (const Case& c : cases) {
        CBuilding building;
        building.m_res.m_strBuildingName = c.name;
        building.m_res.m_strAddress = c.address;
        building.m_res.m_strFloor = c.floors;
        building.m_nRoomsPerFloor = c.nUnits;
        EXPECT_EQ(CString(c.message), CTavelinView::CheckNewProperty(building));
    }
}

TEST_F(TavelinViewTest, MovingARoomTakesItToTheBuildingOfItsManagementNumber) {
    // With 3 digits, "002-07" stands for building "002" and "009-01" for building "009". Set again
    // after Start() so that it holds when the command runs.
    theApp.m_env.m_nBuildingDigits = 3;
    Building(0x100, "メゾン青葉", "001",
             {{0x101, "101", "山田太郎", "002-07", kStage3}, {0x102, "102", "", "009-01", kStage1}});
    Building(0x200, "けやき荘", "002", {{0x201, "201", "鈴木", "002-01", kStage3}});
    // Has the same management number as けやき荘, to show which of two the room goes to.
    Building(0x210, "けやき荘別棟", "002", {});
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    theApp.m_env.m_nBuildingDigits = 3;
    pView->OnToggleItem(pView->GetRowItem(0));
    const std::string tenancyBefore = Bytes(TenancyName(0x101));

    // Two answers for two messages: OK to the explanation of how the target is found, Yes to the
    // building it found.
    Box().Answer(IDOK);
    Box().Answer(IDYES);
    pView->m_nCurRow = RowOf(pView, Tenant(0x100, 0x101));
    Command(pView, ID_MOVE_ROOM);
    EXPECT_EQ((std::vector<CString>{
                  "部屋の管理番号の上位3桁を建物の管理番号と見做し，その管理番号の建物にこの部屋を移動します。",
                  "選択した部屋を'けやき荘'に移動してもよろしいですか？"}),
              Messages());
    EXPECT_EQ((std::vector<DWORD>{0x102}), RoomIdsOnDisk(0x100));
    EXPECT_EQ((std::vector<DWORD>{0x101, 0x201}), RoomIdsOnDisk(0x200)) << "the first of two";
    EXPECT_TRUE(RoomIdsOnDisk(0x210).empty());
    // A move changes which building file lists the room. The tenancy keeps its number and its
    // file, so just the two building files are written.
    EXPECT_EQ(tenancyBefore, Bytes(TenancyName(0x101))) << "the tenancy file is not rewritten";
    EXPECT_NE(nullptr, Tenant(0x200, 0x101));
    EXPECT_EQ(nullptr, Tenant(0x100, 0x101));
    EXPECT_TRUE(LockIsFree("100.BLD"));
    EXPECT_TRUE(LockIsFree("200.BLD"));

    // No building of that number.
    Box().ClearShown();
    // One answer is enough here: the search fails after the explanation, and the question about
    // the move is not reached.
    Box().Answer(IDOK);
    pView->m_nCurRow = RowOf(pView, Tenant(0x100, 0x102));
    Command(pView, ID_MOVE_ROOM);
    EXPECT_EQ(CString("管理番号'009'の建物を探しましたが見つかりませんでした"), Messages().back());
    EXPECT_EQ((std::vector<DWORD>{0x102}), RoomIdsOnDisk(0x100));
}

// The start-up refresh with a daily update that changes every tenancy it is given whose
// tenant name is not empty.
int g_nUpdates = 0;
// The number of the call during which the user cancels; 0 means no cancel. Like g_nUpdates it
// outlives a test, so each test sets both before it starts a refresh.
int g_nCancelAt = 0;
// Stands in for the daily update. It answers 1 even when it left the tenancy alone, and the tests
// still find the files of unnamed rooms unchanged. The note 更新済 makes it act once per tenancy: a
// second call finds the note and changes nothing.
int ChangeNamedTenancies(CCust& cust) {
    ++g_nUpdates;
    if (g_nCancelAt && g_nUpdates == g_nCancelAt) {
        CTavelinView* pView = static_cast<CTavelinView*>(
            static_cast<CFrameWnd*>(theApp.m_pMainWnd)->GetActiveView());
        // The progress box exists while a refresh runs; the tests check that it is null again
        // afterwards.
        CProcessDlg* pBox = pView->GetRefreshBox();
        EXPECT_NE(nullptr, pBox);
        EXPECT_FALSE(theApp.m_pMainWnd->IsWindowEnabled()) << "no input while it runs";
        // The user presses Cancel; the box sees it the next time the screen is let through.
        if (pBox)
            pBox->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    if (!cust.m_strName.IsEmpty() && cust.m_strNote != "更新済") {
        cust.m_strNote = "更新済";
        // Takes the old stage out before it puts stage 4 in, since or-ing 4 into stage 3 would
        // give 7. RECORD_MODIFIED tells the refresh that this record has something to write.
        cust.m_dwFlags = (cust.m_dwFlags & ~0x0F000000u) | 0x4000000 | RECORD_MODIFIED;
    }
    return 1;
}

TEST_F(TavelinViewTest, TheStartUpRefreshWritesOnlyChangedTenanciesAndStopsWhole) {
    ThreeBuildings();
    Building(0x400, "駅前ハイツ", "004",
             {{0x401, "101", "伊藤", "004-01", kStage2}, {0x402, "102", "", "004-02", kStage1}});
    const DWORD all[] = {0x101, 0x102, 0x103, 0x104, 0x105, 0x301, 0x401, 0x402};
    // The files as they stand before the start, byte for byte; comparing against these finds a
    // write even if it changed nothing of interest to the checks.
    std::map<DWORD, std::string> before;
    for (DWORD nId : all)
        before[nId] = Bytes(TenancyName(nId));
    std::map<DWORD, std::string> buildingsBefore;
    for (DWORD nId : {0x100, 0x200, 0x300, 0x400})
        buildingsBefore[nId] = Bytes(BuildingName(nId));

    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    g_nUpdates = 0;
    // Calls come in the order of the rooms: 101, 102, 103, 104. The cancel is pressed during the
    // fourth, which still finishes and is written; 105 and the later buildings are not reached.
    g_nCancelAt = 4; // during 104 of the first building
    CTavelinView::s_pfnDailyUpdate = ChangeNamedTenancies;
    // The one-shot timer of the start.
    pView->SendMessage(WM_TIMER, CTavelinView::kStartTimer, 0);
    EXPECT_EQ(nullptr, pView->GetRefreshBox());
    EXPECT_TRUE(theApp.m_pMainWnd->IsWindowEnabled());
    std::vector<DWORD> written, untouched;
    for (DWORD nId : all)
        (Bytes(TenancyName(nId)) == before[nId] ? untouched : written).push_back(nId);
    // 102 and 103 were visited too but have no tenant name, so the update left them alone and
    // their files were not written.
    EXPECT_EQ((std::vector<DWORD>{0x101, 0x104}), written);
    EXPECT_EQ(CString("更新済"), ReadTenancy(0x104)->m_strNote);
    for (DWORD nId : all) {
        ReadTenancy(nId); // every file reads whole
        // A ".new" file would be the leaving of a write that stopped halfway; a cancel must not
        // produce one.
        EXPECT_FALSE(std::ifstream(TenancyName(nId) + ".new").good());
    }
    for (auto& b : buildingsBefore)
        EXPECT_EQ(b.second, Bytes(BuildingName(b.first))) << "building files are not written";
    // The room entries took what the tenancies hold now, and the tree shows it.
    EXPECT_EQ(0x4000000u, BuildingNumbered(0x100)->m_arrRooms[0]->m_dwFlags & 0x0F000000);
    EXPECT_NE(-1, pView->GetListCtrl().GetItemText(0, 4).Find("更新予定者2名"));
    for (const char* name : {"101.TVL", "104.TVL", "100.BLD"})
        EXPECT_TRUE(LockIsFree(name)) << name;

    // "最新の状態" later goes through every tenancy; what was updated stays as it is.
    g_nUpdates = 0;
    g_nCancelAt = 0;
    Command(pView, ID_REFRESH);
    // Five tenancies in the first building, one in 旧館 and two in 駅前ハイツ make 8 calls. None ran
    // twice, so a changed tenancy was not updated a second time under its lock.
    EXPECT_EQ(8, g_nUpdates) << "105, 301 and 401 changed (once each), 101 and 104 did not";
    for (DWORD nId : {0x105, 0x301, 0x401})
        EXPECT_EQ(CString("更新済"), ReadTenancy(nId)->m_strNote);
    EXPECT_EQ(before[0x102], Bytes(TenancyName(0x102)));
    EXPECT_EQ(before[0x402], Bytes(TenancyName(0x402)));

    // A tenancy another PC has open is left to that PC.
    g_nUpdates = 0;
    // Gives the unnamed 102 a name in memory alone, so the update now wants to change it. As its
    // file is locked, the change has to be dropped and memory set back to the empty name on file.
    Store().m_arrBuildings[0]->m_arrTenants[1]->m_strName = "新入居者";
    {
        // Holds the file as a second program would. The block ends the lock before the file is
        // compared.
        CFile held;
        ASSERT_TRUE(held.Open(theApp.m_strDataDir + "\\102.TVL", RECORD_OPEN_LOCK));
        Command(pView, ID_REFRESH);
    }
    EXPECT_EQ(before[0x102], Bytes(TenancyName(0x102)));
    EXPECT_EQ(CString(""), Tenant(0x100, 0x102)->m_strName) << "memory keeps what the file holds";
}

// A changed tenancy is updated once: its lock finds the file as the cached copy was read
// from it, and the copy is written as it stands. A file that another PC saved after the
// load is read again under the lock and updated there, and keeps what that PC wrote.
TEST_F(TavelinViewTest, TheRefreshUpdatesAChangedTenancyOnceUnlessAnotherPcSavedItSince) {
    ThreeBuildings();
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    // Reads every tenancy in before the file of 104 is saved from outside below, so the program's
    // copy of 104 is the one that has fallen behind.
    for (INT_PTR i = 0; i < Store().m_arrBuildings.GetSize(); ++i)
        Store().m_arrBuildings[i]->LoadTenantsAndRepair();
    {
        std::unique_ptr<CCust> pOther = ReadTenancy(0x104);
        pOther->m_strTel = "03-1111-2222";
        ASSERT_TRUE(pOther->SaveToFile());
    }
    g_nUpdates = 0;
    g_nCancelAt = 0;
    CTavelinView::s_pfnDailyUpdate = ChangeNamedTenancies;
    pView->SendMessage(WM_TIMER, CTavelinView::kStartTimer, 0);
    // Six tenancies, four of them changed; only 104 ran again under its lock.
    EXPECT_EQ(6 + 1, g_nUpdates);
    for (DWORD nId : {0x101, 0x104, 0x105, 0x301}) {
        std::unique_ptr<CCust> pRead = ReadTenancy(nId);
        EXPECT_EQ(CString("更新済"), pRead->m_strNote) << std::hex << nId;
        EXPECT_EQ(0x4000000u, pRead->m_dwFlags & 0x0F000000) << std::hex << nId;
    }
    EXPECT_EQ(CString("03-1111-2222"), ReadTenancy(0x104)->m_strTel);
    EXPECT_EQ(CString("03-1111-2222"), Tenant(0x100, 0x104)->m_strTel);
    // Each copy in "BACKUP" is the record as it was before its update.
    CCust backup;
    // The backup of 104 holds the telephone number but not the note: it is the record as the other
    // PC left it, taken after that save and before the update.
    ASSERT_TRUE(LoadBackupInto(theApp.m_strDataDir + "\\104.TVL", backup));
    EXPECT_EQ(CString("03-1111-2222"), backup.m_strTel);
    EXPECT_NE(CString("更新済"), backup.m_strNote);
    for (const char* name : {"101.TVL", "104.TVL"})
        EXPECT_TRUE(LockIsFree(name)) << name;
}

// Every file under the folder (BACKUP too) with its size and modification time.
std::map<std::string, std::pair<long long, long long>> FileTimes(const std::string& folder) {
    std::map<std::string, std::pair<long long, long long>> files;
    // Folders still to visit are kept in a list instead of calling the function again. "." and
    // ".." are passed over, as following them would lead round in circles or out of the folder.
    std::vector<std::string> todo = {folder};
    while (!todo.empty()) {
        const std::string dir = todo.back();
        todo.pop_back();
        DIR* d = opendir(dir.c_str());
        if (!d)
            continue;
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat st;
            if (stat((dir + "/" + name).c_str(), &st) != 0)
                continue;
            // The time is kept in nanoseconds, because a file written again with the same length
            // within the same second would otherwise look untouched. What cannot be opened or
            // examined is left out of the result.
            if (S_ISDIR(st.st_mode))
                todo.push_back(dir + "/" + name);
            else
                files[dir + "/" + name] = {
                    static_cast<long long>(st.st_size),
                    static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
        }
        closedir(d);
    }
    return files;
}

// A generated folder a year and a half after its data was made: many contracts have come
// to their end, some are a month from it. The first start brings every tenancy up to
// today, drawing one bill number per bill it makes; a second start on the same day finds
// each stage where the first left it and writes nothing.
TEST_F(TavelinViewTest, ASecondStartOnTheSameDayWritesNothing) {
    __time64_t now = 0;
    ASSERT_TRUE(Clock::ParseLocal("2026-12-15 09:00:00", &now));
    // The clock stands still from here on, so both starts fall on the same day and nothing that
    // goes by today's date can differ between them.
    Clock::Freeze(now);
    DataFixtureSize size;
    size.nBuildings = 10;
    size.nTenancies = 200;
    CString strError;
    ASSERT_TRUE(WriteDataFixture(theApp.m_strDataDir, size, &strError)) << strError;
    // Every bill as (tenancy, number): the fixture's own numbers may equal new ones.
    auto bills = [&]() {
        // Reads the bills from the files and not from memory. The tenancy number is part of the
        // key, so a new bill with a number that some other tenancy already has still counts as
        // new.
        std::set<std::pair<DWORD, long>> all;
        for (INT_PTR b = 0; b < Store().m_arrBuildings.GetSize(); ++b) {
            CBuilding* pBuilding = Store().m_arrBuildings[b];
            for (INT_PTR t = 0; t < pBuilding->m_arrRooms.GetSize(); ++t) {
                const DWORD nId = pBuilding->m_arrRooms[t]->m_nCustId;
                auto pCust = ReadTenancy(nId);
                for (INT_PTR i = 0; i < pCust->m_arrBills.GetSize(); ++i)
                    all.insert({nId, atol(pCust->m_arrBills[i]->m_strNumber)});
            }
        }
        return all;
    };
    auto stages = [&]() {
        // Takes the stages from the room entries in memory, which the refresh brings up to date,
        // so no tenancy has to be read for this.
        std::map<DWORD, DWORD> byRoom;
        for (INT_PTR b = 0; b < Store().m_arrBuildings.GetSize(); ++b) {
            CBuilding* pBuilding = Store().m_arrBuildings[b];
            for (INT_PTR t = 0; t < pBuilding->m_arrRooms.GetSize(); ++t)
                byRoom[pBuilding->m_arrRooms[t]->m_nCustId] =
                    pBuilding->m_arrRooms[t]->m_dwFlags & 0x0F000000;
        }
        return byRoom;
    };

    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    const auto before = bills();
    pView->SendMessage(WM_TIMER, CTavelinView::kStartTimer, 0);
    const auto afterFirst = bills();
    std::vector<long> made;
    // What is there after the refresh and was not there before it was made by the refresh. Sorting
    // then puts the numbers in a row for the check below.
    for (const auto& bill : afterFirst)
        if (!before.count(bill))
            made.push_back(bill.second);
    std::sort(made.begin(), made.end());
    EXPECT_GT(made.size(), 100u) << "the contracts past their end billed in the same start";
    // Stops here when nothing was made, as front() and back() must not be called on an empty
    // vector.
    ASSERT_FALSE(made.empty());
    // Numbers without a gap fill their range exactly: 41, 42, 43 give 43 - 41 + 1 = 3 bills. One
    // number drawn and not used would make the range longer than the count.
    EXPECT_EQ(static_cast<long>(made.size()), made.back() - made.front() + 1)
        << "one number drawn per bill, none left unused";
    const std::map<DWORD, DWORD> first = stages();
    // Stage 4 marks a tenancy in renewal. Some must be there, but fewer than half of the 200,
    // since most stages would look alike if the refresh moved everything to renewal.
    int nRenewing = 0;
    for (const auto& room : first)
        nRenewing += room.second == kStage4;
    EXPECT_GT(nRenewing, 0);
    EXPECT_LT(nRenewing, 100);
    const auto filesAfterFirst = FileTimes(m_osData);

    // The same day: "最新の状態", and a start of its own.
    Command(pView, ID_REFRESH);
    EXPECT_EQ(first, stages());
    // Closing the document and ending the program, then starting again, is the full second start;
    // the refresh before it covers the same day without one.
    theApp.GetTavelinDoc()->OnCloseDocument();
    theApp.ExitInstance();
    pView = Start();
    ASSERT_NE(nullptr, pView);
    pView->SendMessage(WM_TIMER, CTavelinView::kStartTimer, 0);
    EXPECT_EQ(first, stages());
    EXPECT_EQ(afterFirst, bills());
    const auto filesAfterSecond = FileTimes(m_osData);
    std::vector<std::string> written;
    for (const auto& f : filesAfterSecond) {
        auto it = filesAfterFirst.find(f.first);
        // A file counts as written when it was not there after the first start or when its size or
        // time differs. The data folder is cut from the name to keep the message short.
        if (it == filesAfterFirst.end() || it->second != f.second)
            written.push_back(f.first.substr(m_osData.size()));
    }
    EXPECT_TRUE(written.empty()) << written.size() << " files written, the first "
                                 << (written.empty() ? "" : written[0]);
}

// The building file keeps the stages of its last write; a reload of it (次の仕事 reads every
// building afresh, a room's save locks its building) must not blank what the refresh found.
TEST_F(TavelinViewTest, TheBuildingSummaryStaysCurrentAfterTheBuildingIsReadAgain) {
    ThreeBuildings();
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    g_nUpdates = 0;
    g_nCancelAt = 0;
    CTavelinView::s_pfnDailyUpdate = ChangeNamedTenancies;
    pView->SendMessage(WM_TIMER, CTavelinView::kStartTimer, 0);
    // The update moved the three named rooms 101, 104 and 105 to stage 4. The building file still
    // holds their old stages, because the refresh writes tenancies and not buildings.
    ASSERT_NE(-1, pView->GetListCtrl().GetItemText(0, 4).Find("更新予定者3名"));

    CBuilding* pBuilding = BuildingNumbered(0x100);
    ASSERT_NE(nullptr, pBuilding);
    // Empties the list so that no row points at a record while the building is read again.
    pView->DeleteAllItems();
    pBuilding->Reload();
    pView->FillTree();
    EXPECT_NE(-1, pView->GetListCtrl().GetItemText(0, 4).Find("更新予定者3名"))
        << CStringToUtf8(pView->GetListCtrl().GetItemText(0, 4));
    EXPECT_EQ(CString("△"), pView->GetListCtrl().GetItemText(0, 2));

    // Locking is the second way a building gets read again. RefreshBuildingRow then redraws this
    // one row, without a rebuild of the tree, and must come to the same summary.
    CBuilding* pLocked = Store().LockBuilding(Store().IndexOf(pBuilding), TRUE, TRUE);
    ASSERT_NE(nullptr, pLocked);
    pView->RefreshBuildingRow(pLocked);
    EXPECT_NE(-1, pView->GetListCtrl().GetItemText(0, 4).Find("更新予定者3名"));
    Store().UnlockBuilding(pLocked);
}

TEST_F(TavelinViewTest, ClosingKeepsTheWidthsOfTheFirstFourColumns) {
    ThreeBuildings();
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    CListCtrl& list = pView->GetListCtrl();
    list.SetColumnWidth(0, 100);
    list.SetColumnWidth(1, 200);
    list.SetColumnWidth(2, 50);
    list.SetColumnWidth(3, 300);
    // The widths are written when the document closes, so the profile is opened after that.
    theApp.GetTavelinDoc()->OnCloseDocument();
    CProfile profile(ProfilePath());
    // Each width is stored times 15: 100 becomes 1500, 200 becomes 3000, 50 becomes 750 and 300
    // becomes 4500. The first, second and third columns go to COL2, COL3 and COL1.
    EXPECT_EQ(1500, profile.GetInt("pos", "COL2", 0));
    EXPECT_EQ(3000, profile.GetInt("pos", "COL3", 0));
    EXPECT_EQ(750, profile.GetInt("pos", "COL1", 0));
    EXPECT_EQ(4500, profile.GetInt("pos", "COL4", 0));
    // The default -1 comes back, which shows that no entry was written for the last column.
    EXPECT_EQ(-1, profile.GetInt("pos", "COL5", -1));
}

TEST_F(TavelinViewTest, FilePropertiesLookForTheEightDigitName) {
    // A number with eight hex digits has the same name with and without padding, so its file is
    // found. The file of building 0x100 is called 100.BLD, and the dialog looks for 00000100.BLD.
    Building(0x5E001234, "メゾン青葉", "001", {{0x5E001235, "101", "山田", "001-01", kStage3}});
    Building(0x100, "けやき荘", "002", {});
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    std::vector<std::vector<CString>> shown;
    auto Record = [&](CDialog& dialog) {
        CFileProperty& dlg = static_cast<CFileProperty&>(dialog);
        shown.push_back({dlg.m_strName, dlg.m_strSize, dlg.m_strCreated, dlg.m_strModified,
                         dlg.m_strAccessed});
        dialog.EndDialog(IDOK);
    };
    // Set up twice because each script answers one dialog, and the command is given twice.
    AfxGetDialogDriver().OnDialog(IDD_FILE_PROPERTY, Record);
    AfxGetDialogDriver().OnDialog(IDD_FILE_PROPERTY, Record);
    SelectOnly(pView, {BuildingNumbered(0x5E001234)});
    Command(pView, ID_FILE_PROPERTY);
    SelectOnly(pView, {BuildingNumbered(0x100)});
    Command(pView, ID_FILE_PROPERTY);
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(CString("5E001234.BLD"), shown[0][0]);
    // The expected size and time come from the file itself, so the check does not depend on when
    // the test runs or how long the record is.
    struct stat st;
    ASSERT_EQ(0, stat(BuildingName(0x5E001234).c_str(), &st));
    CString size;
    size.Format("%sバイト", FormatMoney(st.st_size));
    EXPECT_EQ(size, shown[0][1]);
    CTime modified(st.st_mtime);
    CString when;
    when.Format("%d年%d月%d日 %02d:%02d:%02d", modified.GetYear(), modified.GetMonth(),
                modified.GetDay(), modified.GetHour(), modified.GetMinute(), modified.GetSecond());
    EXPECT_EQ(when, shown[0][3]);
    EXPECT_EQ((std::vector<CString>{"00000100.BLD", "ファイル情報にアクセスできません", "不明", "不明",
                                    "不明"}),
              shown[1]);
}

// The invoice generator as a script for 請求書: the rooms it printed.
class CRecordedBills : public CBillDocuments {
public:
    // Notes the room and reports success with 1, so the run goes on to mark the bill as issued
    // without a real printout.
    int PrintInvoices(CBuilding&, CCust& cust) override {
        printed.push_back(std::string(cust.m_res.m_strRoomNo));
        return 1;
    }
    std::vector<std::string> printed;
};

// 請求書 asks for the conditions, keeps them for next time, prints the buildings in range
// and names at the end the room another PC held.
TEST_F(TavelinViewTest, PrintBillsRunsOverTheChosenBuildingsAndNamesHeldRooms) {
    Building(0x100, "メゾン青葉", "1", {{0x101, "101", "山田太郎", "001-01", kStage3}});
    Building(0x200, "けやき荘", "2",
             {{0x201, "201", "佐藤花子", "002-01", kStage3},
              {0x202, "202", "鈴木一郎", "002-02", kStage3}});
    // Makes each tenancy one that has a bill to print: a confirmed contract since April 2024, a
    // monthly rent of 48000 and the settings for issue and debit day.
    for (DWORD nId : {0x101, 0x201, 0x202}) {
        CCust cust;
        cust.m_nCustId = nId;
        ASSERT_TRUE(cust.LoadFromFile());
        CItem* pRent = new CItem("賃貸料");
        pRent->m_nAmount = 48000;
        cust.m_res.m_arrMonthlyItems.Add(pRent);
        cust.m_bContracted = TRUE;
        cust.m_dateStart = CDate(2024, 4, 1);
        cust.m_res.m_nBillIssue = 2;
        cust.m_res.m_strDebitDay = "27日";
        ASSERT_TRUE(cust.SaveToFile());
    }
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    CRecordedBills bills;
    // The view keeps a plain pointer to this local object, so it is set back to null after the run
    // and before the object goes.
    CTavelinView::s_pBillDocuments = &bills;
    // Fills in a first building number of 2 and leaves the end empty, which is kept as 0 and sets
    // no upper limit: building 1 is left out and 2 is printed.
    AfxGetDialogDriver().OnDialog(IDD_DEMAND_COND, [](CDialog& d) {
        d.SetDlgItemText(IDC_DEMAND_START, "2");
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    CString asked;
    // Comes up for the room whose file is locked. Cancel gives the room up, so the run carries on
    // and names it in the closing message.
    AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [&asked](CDialog& d) {
        d.GetDlgItemText(IDC_CHECK_RETRY_NAME, asked);
        static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
    });
    {
        // The lock has to last for the whole run, hence the block around both; afterwards the file
        // is free for the checks below.
        CFile held; // another PC working on room 202
        ASSERT_TRUE(held.Open(theApp.m_strDataDir + "\\202.TVL", RECORD_OPEN_LOCK));
        pView->OnPrintBills();
    }
    CTavelinView::s_pBillDocuments = nullptr;
    EXPECT_EQ(std::vector<std::string>{"201"}, bills.printed);
    EXPECT_EQ(CString("けやき荘:202"), asked);
    const auto pPrinted = ReadTenancy(0x201);
    // July 2025 is the month this run bills. 201 gets a bill with the issued bit, while 101 (out
    // of range) and 202 (locked) must have none on file, not even an unissued one.
    const CBillMonth* pBill = pPrinted->FindBillOfMonth(CDate(2025, 7, 1));
    ASSERT_NE(nullptr, pBill);
    EXPECT_TRUE(pBill->m_nState & CBillMonth::stateIssued);
    EXPECT_EQ(nullptr, ReadTenancy(0x101)->FindBillOfMonth(CDate(2025, 7, 1)));
    EXPECT_EQ(nullptr, ReadTenancy(0x202)->FindBillOfMonth(CDate(2025, 7, 1)));
    const std::vector<CString> messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(-1, messages.back().Find("けやき荘:202"));
    EXPECT_TRUE(theApp.m_pMainWnd->IsWindowEnabled());
    for (const char* name : {"101.TVL", "201.TVL", "202.TVL"})
        EXPECT_TRUE(LockIsFree(name)) << name;
    // The conditions are offered again next time.
    CDemandCond cond;
    // A new object starts without the values typed above, so what it holds after loading must have
    // been kept by the run.
    cond.LoadConditions();
    EXPECT_EQ(2, cond.m_nStart);
    EXPECT_EQ(0, cond.m_nEnd);
}

} // namespace

TEST_F(TavelinViewTest, TheStartUpTimerReadsTheDocumentAssignments) {
    ThreeBuildings();
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    {
        // Another PC's list, as found at start-up.
        CDocAssignList other;
        CGenItem* pRow = new CGenItem;
        pRow->m_strDocName = "他のPCの割当";
        other.Add(pRow);
        ASSERT_TRUE(other.Save());
    }
    // Empties the list in memory, so the row found after the timer can have come from no place but
    // the file.
    theApp.m_docAssignList.RemoveAllItems();
    CTavelinView::s_pfnDailyUpdate = [](CCust&) { return 0; };
    pView->SendMessage(WM_TIMER, CTavelinView::kStartTimer, 0);
    ASSERT_EQ(1, theApp.m_docAssignList.GetSize());
    EXPECT_EQ(CString("他のPCの割当"), theApp.m_docAssignList[0]->m_strDocName);
    // theApp lives through all the tests, so the row is taken out again.
    theApp.m_docAssignList.RemoveAllItems();
}

// After the start-up refresh the program keeps only what its window shows: a closed
// building's tenancies go back to their files, and whatever walks over the buildings next
// reads them again and sees what it saw before.
TEST_F(TavelinViewTest, TheStartUpRefreshGivesBackTheTenanciesOfClosedBuildings) {
    ThreeBuildings();
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    // What the window shows and what walks find with every tenancy in memory.
    std::vector<std::string> rowsLoaded;
    std::vector<std::string> walkLoaded;
    // Lists number and name of every tenancy in store order, so two walks are equal only when they
    // meet the same records in the same order.
    auto Walk = [this]() {
        std::vector<std::string> seen;
        for (INT_PTR b = 0; b < Store().m_arrBuildings.GetSize(); ++b) {
            const CBuilding& building = *Store().m_arrBuildings[b];
            for (INT_PTR i = 0; i < building.m_arrTenants.GetSize(); ++i)
                if (const CCust* pCust = building.m_arrTenants[i])
                    seen.push_back(CStringToUtf8(pCust->m_strMgmtNo + " " + pCust->m_strName));
        }
        return seen;
    };
    CTavelinView::s_pfnDailyUpdate = [](CCust&) { return 0; };
    // Loads every building first to get a picture of rows and records with everything in memory,
    // against which the state after the refresh is compared.
    for (INT_PTR i = 0; i < Store().m_arrBuildings.GetSize(); ++i)
        Store().m_arrBuildings[i]->LoadTenantsAndRepair();
    pView->FillTree();
    rowsLoaded = Rows(pView);
    walkLoaded = Walk();
    ASSERT_EQ(6u, walkLoaded.size());

    // The pointer itself is kept: finding the same one after the refresh shows that the record
    // stayed in memory and was not given back and read anew.
    CCust* pHeld = Tenant(0x300, 0x301);
    BuildingNumbered(0x300)->m_dwFlags |= CBuilding::flagSearchMark; // opened in the tree
    pView->SendMessage(WM_TIMER, CTavelinView::kStartTimer, 0);
    CBuilding* pClosed = BuildingNumbered(0x100);
    EXPECT_TRUE(pClosed->m_arrTenants.IsReleased());
    EXPECT_FALSE(BuildingNumbered(0x300)->m_arrTenants.IsReleased());
    EXPECT_EQ(pHeld, BuildingNumbered(0x300)->m_arrTenants.Raw()[0]) << "its row shows it";
    // The building rows come from the room entries alone: nothing was read for them.
    std::vector<std::string> buildingRows;
    // Building rows have level 1, so the prefix "1|" picks them out; the row of the open
    // building's room is left aside, as rowsLoaded was taken with every building closed.
    for (const std::string& row : Rows(pView))
        if (row.compare(0, 2, "1|") == 0)
            buildingRows.push_back(row);
    EXPECT_TRUE(pClosed->m_arrTenants.IsReleased());
    EXPECT_EQ(rowsLoaded, buildingRows);
    EXPECT_EQ(4, pView->GetListCtrl().GetItemCount()) << "three buildings, one open room";

    // The tenancy index finds the building of a copy of a given-back tenancy, reading it.
    std::unique_ptr<CCust> copy = ReadTenancy(0x104);
    // The copy is a separate object, so a comparison of pointers could not find it; the search
    // must go by the record, and it reads the building in to do so.
    EXPECT_EQ(pClosed, theApp.FindBuildingOfCust(copy.get(), FALSE));
    EXPECT_FALSE(pClosed->m_arrTenants.IsReleased());
    EXPECT_EQ(walkLoaded, Walk());
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

// A dialog opened before the timer fired may hold a tenancy: the refresh then gives
// nothing back.
TEST_F(TavelinViewTest, TheStartUpRefreshUnderADialogKeepsEveryTenancy) {
    ThreeBuildings();
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    CTavelinView::s_pfnDailyUpdate = [](CCust&) { return 0; };
    // A disabled main window is how an open modal dialog looks to the refresh, so no real dialog
    // is needed.
    theApp.m_pMainWnd->EnableWindow(FALSE);
    pView->SendMessage(WM_TIMER, CTavelinView::kStartTimer, 0);
    theApp.m_pMainWnd->EnableWindow(TRUE);
    for (INT_PTR i = 0; i < Store().m_arrBuildings.GetSize(); ++i) {
        const CBuilding& building = *Store().m_arrBuildings[i];
        EXPECT_FALSE(building.m_arrTenants.IsReleased()) << i;
        // Raw() shows what is in memory without reading anything, so a tenancy that had been given
        // back would appear as null here.
        for (INT_PTR k = 0; k < building.m_arrRooms.GetSize(); ++k)
            EXPECT_NE(nullptr, building.m_arrTenants.Raw()[k]);
    }
    // "最新の状態" under a dialog gives nothing back either; once no dialog is open, it gives
    // back the tenancies of the closed buildings as the start does.
    theApp.m_pMainWnd->EnableWindow(FALSE);
    Command(pView, ID_REFRESH);
    theApp.m_pMainWnd->EnableWindow(TRUE);
    EXPECT_FALSE(BuildingNumbered(0x100)->m_arrTenants.IsReleased());
    // Taken for the failure message, to tell whether there was anything to give back before this
    // refresh.
    const INT_PTR nHeld = CountTenanciesHeld(Store().m_arrBuildings);
    Command(pView, ID_REFRESH);
    EXPECT_TRUE(BuildingNumbered(0x100)->m_arrTenants.IsReleased());
    EXPECT_EQ(0, CountTenanciesHeld(Store().m_arrBuildings)) << "held before: " << nHeld;
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

// The tool bar's management reports sum every tenancy through walks of their own that give
// back building by building: nothing is read ahead while the documents are chosen, and the
// program holds after the reports what it held before.
TEST_F(TavelinViewTest, TheManagementReportsReadNothingAheadAndHoldNothingAfter) {
    ThreeBuildings();
    CTavelinView* pView = Start();
    ASSERT_NE(nullptr, pView);
    CTavelinView::s_pfnDailyUpdate = [](CCust&) { return 0; };
    pView->SendMessage(WM_TIMER, CTavelinView::kStartTimer, 0);
    const INT_PTR nAfterStart = CountTenanciesHeld(Store().m_arrBuildings);
    // -1 is a count that cannot occur, so the comparison below also fails when the dialog did not
    // come up.
    INT_PTR nWhileChosen = -1;
    AfxGetDialogDriver().OnDialog(IDD_SELECT_DOC, [&](CDialog& d) {
        nWhileChosen = CountTenanciesHeld(Store().m_arrBuildings);
        static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
    });
    // CCust counts its reads from file. The difference over the command catches a tenancy that was
    // read and given back again, which the number held afterwards would not show.
    const long long nReadBefore = CCust::GetReadCount();
    theApp.GetTavelinDoc()->OnManagementReport();
    EXPECT_EQ(nAfterStart, nWhileChosen) << "nothing read ahead of the reports";
    EXPECT_EQ(0, CCust::GetReadCount() - nReadBefore);
    EXPECT_EQ(nAfterStart, CountTenanciesHeld(Store().m_arrBuildings));
}

// The search result after 最新の状態: the hits of "山田" in three buildings, one of them read
// in by a row the user used. The refresh moves 101 on to its renewal (its check done) and
// reads the name another PC gave 201 meanwhile.
namespace {

class TavelinViewSearchRefreshTest : public TavelinViewTest {
protected:
    // Leaves each test with the search already done and listed. The start-up refresh runs first
    // with an update that does nothing, so the closed buildings are given back and m_nAfterStart
    // is the number held at rest.
    void SetUp() override {
        TavelinViewTest::SetUp();
        Building(0x100, "メゾン青葉", "001",
                 {{0x101, "101", "山田太郎", "001-01", kStage3 | kCheck},
                  {0x102, "102", "山田花子", "001-02", kStage3},
                  {0x103, "103", "", "001-03", kStage1}});
        Building(0x200, "けやき荘", "002",
                 {{0x201, "201", "山田一郎", "002-01", kStage3},
                  {0x202, "202", "佐藤", "002-02", kStage3}});
        Building(0x300, "旧館", "003", {{0x301, "301", "山田次郎", "003-01", kStage2}});
        Building(0x400, "駅前ハイツ", "004", {{0x401, "401", "鈴木", "004-01", kStage3}});
        m_pView = Start();
        ASSERT_NE(nullptr, m_pView);
        CTavelinView::s_pfnDailyUpdate = [](CCust&) { return 0; };
        m_pView->SendMessage(WM_TIMER, CTavelinView::kStartTimer, 0);
        m_nAfterStart = CountTenanciesHeld(Store().m_arrBuildings);

        // Both dialogs open inside the one command below, the form first and the result after it,
        // so both scripts must be there beforehand. Scripts are found by dialog, not by the order
        // they were added.
        AfxGetDialogDriver().OnDialog(IDD_SEARCH_RESULT, [](CDialog& d) {
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        AfxGetDialogDriver().OnDialog(IDD_SEARCH_FORM, [](CDialog& d) {
            static_cast<CTabCtrl*>(d.GetDlgItem(IDC_SEARCH_TAB))->SelectByUser(1);
            static_cast<CSearchForm&>(d).GetPage()->SetDlgItemText(IDC_SEARCH_NAME, "山田");
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        Command(m_pView, ID_SEARCH);
        ASSERT_EQ(0u, AfxGetDialogDriver().PendingScripts());
        // The hits are 101, 102, 201 and 301. 駅前ハイツ has none and shows no room.
        ASSERT_EQ(4u, RoomRows().size());
    }
    // The refresh of the day: 101's renewal comes due.
    static int RenewalOf101(CCust& cust) {
        // Acts on stage 3 alone, so a later refresh finds stage 4 and does nothing. Stage and
        // check bit go out together: 0x23000000 becomes 0x04000000, with RECORD_MODIFIED added so
        // that it is written.
        if (cust.m_nCustId == 0x101 && (cust.m_dwFlags & 0x0F000000) == kStage3) {
            cust.m_dwFlags = (cust.m_dwFlags & ~(0x0F000000 | kCheck)) | kStage4 | RECORD_MODIFIED;
            return 1;
        }
        return 0;
    }
    // Room rows by room number.
    std::map<std::string, CTreeItem*> RoomRows() {
        // The key is the room number, which works because no two hits share one. The pointers hold
        // until the tree is built again, so the tests fetch the map anew after each command.
        std::map<std::string, CTreeItem*> rows;
        for (int i = 0; i < m_pView->GetListCtrl().GetItemCount(); ++i)
            if (CTreeItem* pItem = m_pView->GetRowItem(i); pItem->m_pParent)
                rows[std::string(pItem->m_strText[1])] = pItem;
        return rows;
    }

    CTavelinView* m_pView = nullptr;
    INT_PTR m_nAfterStart = 0;
};

} // namespace

TEST_F(TavelinViewSearchRefreshTest, TheRefreshGivesBackTheHitBuildingsAndTheRowsShowWhatItLeft) {
    // A row the user used reads its building in; the rows of the others carry their hits.
    CTreeItem* pUsed = RoomRows().at("102");
    ASSERT_NE(nullptr, m_pView->RowTenancy(pUsed));
    // Asking one row for its tenancy reads the whole building, and メゾン青葉 has 3 tenancies.
    ASSERT_EQ(m_nAfterStart + 3, CountTenanciesHeld(Store().m_arrBuildings));
    {
        // Changes the name on file while the list still shows the old hit. The new name no longer
        // contains 山田, but the row must stay: the refresh brings the hits up to date and does not
        // search again.
        std::unique_ptr<CCust> pOther = ReadTenancy(0x201);
        pOther->m_strName = "田中一郎";
        ASSERT_TRUE(pOther->SaveToFile());
    }
    CTavelinView::s_pfnDailyUpdate = RenewalOf101;
    Command(m_pView, ID_REFRESH);

    EXPECT_EQ(m_nAfterStart, CountTenanciesHeld(Store().m_arrBuildings));
    for (DWORD nId : {0x100, 0x200, 0x300})
        EXPECT_TRUE(HoldsNoTenancies(*BuildingNumbered(nId))) << std::hex << nId;
    EXPECT_EQ(kStage4, ReadTenancy(0x101)->m_dwFlags & 0x0F000000) << "the renewal was written";

    // What each row must show after the refresh, together with the number of the tenancy it has to
    // stand for.
    struct Case {
        const char* room;
        DWORD nCustId;
        const char* check;
        const char* name;
        const char* state;
        COLORREF crBack;
    };
    const Case cases[] = {
        {"101", 0x101, "", "山田太郎", "更新手続中", 0x80FF80}, // stage and check moved on
        {"102", 0x102, "", "山田花子", "", 0xFFFFFF},           // the row used before
        {"201", 0x201, "", "田中一郎", "", 0xFFFFFF},           // renamed on file meanwhile
        {"301", 0x301, "", "山田次郎", "契約手続中", 0x8080FF},
    };
    std::map<std::string, CTreeItem*> rows = RoomRows();
    ASSERT_EQ(std::size(cases), rows.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        CTreeItem* pRow = rows.at(c.room);
        EXPECT_EQ(CString(c.check), pRow->m_strText[2]);
        EXPECT_EQ(CString(c.name), pRow->m_strText[3]);
        EXPECT_EQ(CString(c.state), pRow->m_strText[4]);
        EXPECT_EQ(c.crBack, pRow->m_crBack);
    }
    // Looking at the rows has read nothing; the next loop asks for the tenancies themselves and
    // does read them.
    EXPECT_EQ(m_nAfterStart, CountTenanciesHeld(Store().m_arrBuildings)) << "drawn from hits";

    // Each row still stands for its own tenancy, read as the refresh left it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const CCust* pCust = m_pView->RowTenancy(RoomRows().at(c.room));
        ASSERT_NE(nullptr, pCust);
        EXPECT_EQ(c.nCustId, pCust->m_nCustId);
        EXPECT_EQ(CString(c.name), pCust->m_strName);
    }
    CCust* pOpened = nullptr;
    AfxGetDialogDriver().OnDialog(IDD_DLG_MENU, [&](CDialog& d) {
        // The script keeps the tenancy the menu was opened for, which proves that the row led to
        // the right record with the name read from file.
        pOpened = static_cast<CDlgMenu&>(d).m_pCust;
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    m_pView->OnOpenItem(RoomRows().at("201"));
    ASSERT_NE(nullptr, pOpened);
    EXPECT_EQ(0x201u, pOpened->m_nCustId);
    EXPECT_EQ(CString("田中一郎"), pOpened->m_strName);
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

// A building whose room is locked (a window over it) is refused: it keeps its records, and
// its row carries the record it holds. Once the lock is gone, the next refresh gives it
// back and the row carries its hit again.
TEST_F(TavelinViewSearchRefreshTest, ALockedHitBuildingKeepsItsRecordsThroughTheRefresh) {
    CBuilding* pHeld = BuildingNumbered(0x300);
    // Room 301 is the first and only room of the building, so index 0 locks it.
    CCust* pLocked = pHeld->LockTenant(0);
    ASSERT_NE(nullptr, pLocked);
    Command(m_pView, ID_REFRESH);
    EXPECT_FALSE(HoldsNoTenancies(*pHeld));
    // Just the locked tenancy is held on top of the usual number; the other hit buildings were
    // given back.
    EXPECT_EQ(m_nAfterStart + 1, CountTenanciesHeld(Store().m_arrBuildings));
    CTreeItem* pRow = RoomRows().at("301");
    // A row's m_pData may be the tenancy itself or a hit that stands for it. With the building
    // still in memory it is the very record that is locked, and RowTenancy returns it as it is.
    EXPECT_EQ(pLocked, pRow->m_pData);
    EXPECT_EQ(CString("山田次郎"), pRow->m_strText[3]);
    EXPECT_EQ(pLocked, m_pView->RowTenancy(pRow));

    // The lock must go before the second refresh, which then gives the building back.
    pHeld->UnlockTenant(pLocked);
    Command(m_pView, ID_REFRESH);
    EXPECT_EQ(m_nAfterStart, CountTenanciesHeld(Store().m_arrBuildings));
    pRow = RoomRows().at("301");
    // HitAt finds a hit behind m_pData, so the row no longer points at a record that has left
    // memory, and its name comes from the hit.
    EXPECT_NE(nullptr, m_pView->m_searchHits.HitAt(pRow->m_pData));
    EXPECT_EQ(CString("山田次郎"), pRow->m_strText[3]);
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}
