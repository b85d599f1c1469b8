// The road of one room edit from the main view of a started program on a data folder: the
// tenancy lock with its busy prompt, the room processing window and its rules, and the save
// road that writes the tenancy, then the building.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/io/Profile.h"
#include "platform/ui/Button.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/store_ids.h"
#include "tests/model/BuildingStoreFixture.h"

namespace {

using StoreTest::CAnswering;
using StoreTest::CPeer;
using StoreTest::CWriteLimit;

// The record file names used below are derived from these ids through TenancyFileName and
// BuildingFileName, so the same ids must be used to make a folder and to look into it.
const DWORD kBuilding = 0x5E000030;
const DWORD kRoom101 = 0x5E000031;
const DWORD kRoom102 = 0x5E000032;
// The bit that the window's check button toggles. It is bit 29 and lies above the four stage bits,
// so setting it does not disturb Stage.
const DWORD kCheckFlag = 0x20000000;

// The stage of a room sits in bits 24 to 27 of its flags. For 0x23000000, stage 3 with the check
// flag, the shift gives 0x23 and the mask leaves 3.
DWORD Stage(DWORD dwFlags) {
    return (dwFlags >> 24) & 0xF;
}

class DlgMenuTest : public StoreTest::Fixture {
protected:
    // The profile has to name the data folder before Start runs InitInstance, so it is written
    // here and not in the tests.
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        std::string profile = CProfile::PathFor("VOR", "Tavelin");
        // The old profile goes first, so that no entry left by an earlier run mixes with the ones
        // written below.
        unlink(profile.c_str());
        CProfile p(profile);
        p.WriteInt("env", "VERSION", 2);
        p.WriteString("env", "DATA", theApp.m_strDataDir);
        p.WriteString("env", "OTHER", theApp.m_strDataDir);
        // The window's rules are tried on the stages the fixture gives; the ledger's own
        // tests take the daily update through its cases.
        m_pfnDailyUpdate = CTavelinView::s_pfnDailyUpdate;
        // The hook is a static pointer shared by the whole process, which is why its old value was
        // kept just above for TearDown. A lambda without captures converts to the plain function
        // pointer; this one returns 0 and leaves the tenancy untouched.
        CTavelinView::s_pfnDailyUpdate = [](CCust&) { return 0; };
    }
    // Undoes SetUp and Start in reverse: the document is closed before the instance ends, and the
    // base fixture goes last.
    void TearDown() override {
        CTavelinView::s_pfnDailyUpdate = m_pfnDailyUpdate;
        // The document can be missing when a test stopped before or within Start, so it is looked
        // up and tested here, not taken for granted.
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        if (theApp.m_hMutex)
            theApp.ExitInstance();
        StoreTest::Fixture::TearDown();
    }

    int (*m_pfnDailyUpdate)(CCust&) = nullptr;

    // A building of two rooms whose property data is complete, in the given stages.
    void MakeFolder(DWORD dwFlags101 = 1u << 24, const char* address = "札幌市北区北一条1-1") {
        // Room 101 has a tenant's name and comes first in the building, so it is m_arrRooms[0];
        // room 102 has no name.
        MakeBuilding(kBuilding, "メゾン青葉", "1",
                     {{kRoom101, "101", "山田太郎"}, {kRoom102, "102", ""}});
        // The tenancy files just made are loaded, completed and saved again. An empty address is
        // how a test gets a room whose property data is incomplete.
        for (DWORD nId : {kRoom101, kRoom102}) {
            CCust cust;
            cust.m_nCustId = nId;
            ASSERT_TRUE(cust.LoadFromFile());
            cust.m_res.m_strAddress = address;
            cust.m_strMgmtNo = nId == kRoom101 ? "A-101" : "A-102";
            // The caller's flags go to room 101 alone; room 102 stays in stage 1 whatever is
            // passed.
            cust.m_dwFlags = nId == kRoom101 ? dwFlags101 : (1u << 24);
            ASSERT_TRUE(cust.SaveToFile());
        }
    }
    // Runs the program's real start on the folder, so MakeFolder must come first. Afterwards
    // m_pView and m_pBuilding point at the program's own objects.
    void Start() {
        ASSERT_TRUE(theApp.InitInstance());
        CFrameWnd* pFrame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
        m_pView = static_cast<CTavelinView*>(pFrame->GetActiveView());
        ASSERT_NE(nullptr, m_pView);
        // MakeFolder makes a single building, so the first entry of the store is the one under
        // test.
        m_pBuilding = theApp.GetTavelinDoc()->m_buildingStore.m_arrBuildings[0];
        // Cached searches the building's tenant array, so the tenancies must be loaded before a
        // test asks for one.
        m_pBuilding->LoadTenants();
    }
    // Gives the program's own object in memory, not a copy: a change made through it is seen by
    // the open window. Empty slots of the array are skipped, and an unknown id gives null. Compare
    // OnDisk, which goes to the file.
    CCust* Cached(DWORD nId) {
        for (INT_PTR i = 0; i < m_pBuilding->m_arrTenants.GetSize(); ++i)
            if (m_pBuilding->m_arrTenants[i] && m_pBuilding->m_arrTenants[i]->m_nCustId == nId)
                return m_pBuilding->m_arrTenants[i];
        return nullptr;
    }
    // Opens room 101 from the view with a script for its window.
    void Open(std::function<void(CDlgMenu&)> script) {
        // The script must be registered before the room is opened, because the window runs and
        // ends inside OpenRoomMenu. It is captured by value, so the stored handler does not depend
        // on the parameter's lifetime.
        AfxGetDialogDriver().OnDialog(IDD_DLG_MENU, [script](CDialog& d) {
            script(static_cast<CDlgMenu&>(d));
            EXPECT_TRUE(d.IsEnded()) << "the script closes the window itself";
        });
        m_pView->OpenRoomMenu(Cached(kRoom101));
    }
    // Static, so that scripts without captures can call it too. The press itself has to succeed; a
    // refused one fails the test here instead of at some later check.
    static void Click(CDialog& d, UINT nID) {
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(static_cast<int>(nID)))->Click());
    }
    // The close box: the window's cancel.
    static void Close(CDialog& d) { d.SendMessage(WM_CLOSE); }
    // Reads the tenancy into a fresh object, so the result shows what was written and not what the
    // program still has in memory. The caller owns it.
    std::unique_ptr<CCust> OnDisk(DWORD nId = kRoom101) {
        auto cust = std::make_unique<CCust>();
        cust->m_nCustId = nId;
        EXPECT_TRUE(cust->LoadFromFile());
        return cust;
    }
    // The room entry of 101 as the building file holds it.
    CRoom RoomOnDisk() {
        // The entry is returned by copy because this building, read from the file for the
        // occasion, ends with the function.
        CBuilding building;
        building.m_nBuildingId = kBuilding;
        EXPECT_EQ(1, building.Reload());
        for (INT_PTR i = 0; i < building.m_arrRooms.GetSize(); ++i)
            if (building.m_arrRooms[i]->m_nCustId == kRoom101)
                return *building.m_arrRooms[i];
        // Reached when room 101 is no longer in the file: the caller gets a default entry, not an
        // error.
        return CRoom();
    }
    // The raw bytes of the file. Comparing them before and after an edit catches a change in any
    // field, not just in the flags.
    std::string File101() { return Bytes(OsFile(TenancyFileName(kRoom101))); }
    std::string FileBuilding() { return Bytes(OsFile(BuildingFileName(kBuilding))); }
    // Counts over the driver's whole record of opened dialogs, so the number grows through a test
    // and does not restart with each Open.
    int WindowsOpened(UINT nID) {
        int n = 0;
        for (const auto& opened : AfxGetDialogDriver().GetOpened())
            n += opened.nIDTemplate == nID;
        return n;
    }

    // Both pointers are borrowed from the running program: they are set by Start and must not be
    // used once the document is closed.
    CTavelinView* m_pView = nullptr;
    CBuilding* m_pBuilding = nullptr;
};

TEST_F(DlgMenuTest, TheCheckFlagAloneIsWrittenWithTheRoomEntryAndBothFilesAreReleased) {
    MakeFolder();
    Start();
    CString title;
    Open([&](CDlgMenu& d) {
        d.GetWindowText(title);
        // While the window is open the tenancy is held, the building is not.
        EXPECT_FALSE(LockIsFree(TenancyFileName(kRoom101)));
        EXPECT_TRUE(LockIsFree(BuildingFileName(kBuilding)));
        Click(d, IDC_MENU_CHECK);
        Click(d, IDOK);
    });
    // The title is made of the building's name, the room number and the tenant's name in brackets.
    EXPECT_EQ(CString("処理メニュー メゾン青葉 101(山田太郎)"), title);
    EXPECT_TRUE(OnDisk()->m_dwFlags & kCheckFlag);
    EXPECT_TRUE(RoomOnDisk().m_dwFlags & kCheckFlag);
    // The modified mark must be gone from both objects in memory after a good save. When a write
    // fails it stays on the tenancy, as the test of the failed write shows.
    EXPECT_FALSE(Cached(kRoom101)->m_dwFlags & RECORD_MODIFIED);
    EXPECT_FALSE(m_pBuilding->m_dwFlags & RECORD_MODIFIED);
    EXPECT_TRUE(LockIsFree(TenancyFileName(kRoom101)));
    EXPECT_TRUE(LockIsFree(BuildingFileName(kBuilding)));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DlgMenuTest, TheRowOfAnExpandedRoomIsRewrittenFromTheSavedTenancy) {
    MakeFolder();
    Start();
    // The row is found by the object it stands for, so the building's pointer serves as the key.
    CTreeItem* pBuildingItem = m_pView->GetRowItem(m_pView->FindRowByData(m_pBuilding));
    ASSERT_NE(nullptr, pBuildingItem);
    // The open operation of a building row toggles it; of a room row it opens the room.
    m_pView->OnOpenItem(pBuildingItem);
    ASSERT_TRUE(pBuildingItem->m_bExpanded);
    // A room has a row only while its building is expanded. The index is checked first because a
    // negative one means the room was not found.
    ASSERT_GE(m_pView->FindRowByData(Cached(kRoom101)), 0);
    // The item is fetched before the edit and read after it, so the save has to refresh this same
    // item in place.
    CTreeItem* pRow = m_pView->GetRowItem(m_pView->FindRowByData(Cached(kRoom101)));
    // Registered directly and not through Open, because here the window is opened from the tree
    // row by OnOpenItem.
    AfxGetDialogDriver().OnDialog(IDD_DLG_MENU, [](CDialog& d) {
        Click(d, IDC_MENU_CHECK);
        Click(d, IDOK);
    });
    m_pView->OnOpenItem(pRow);
    EXPECT_EQ(1, WindowsOpened(IDD_DLG_MENU));
    EXPECT_EQ(CString("A-101"), pRow->m_strText[0]);
    EXPECT_EQ(CString("101"), pRow->m_strText[1]);
    EXPECT_EQ(CString("◎"), pRow->m_strText[2]);
    EXPECT_EQ(CString("山田太郎"), pRow->m_strText[3]);
    // The state column follows the stage in the flags, not the name: the room has a tenant's name
    // but is in stage 1, whose text is 空室.
    EXPECT_EQ(CString("空室"), pRow->m_strText[4]);
    EXPECT_EQ(4, pRow->m_nAlign[3]);
    EXPECT_EQ(Cached(kRoom101)->GetStateColor(), pRow->m_crBack);
}

// Another PC holds the building as the room is saved.
TEST_F(DlgMenuTest, ABuildingAnotherPcHoldsLeavesTheRoomEntryButTheTenancyIsWritten) {
    MakeFolder();
    const CString path = theApp.m_strDataDir + "\\" + BuildingFileName(kBuilding);
    // The peer keeps the building's file open under lock until Hear returns and the lambda ends,
    // which closes the file. If it cannot get the lock it leaves at once through _exit with code
    // 2, without running the test program's own exit handlers.
    CPeer peer([path](CPeer& p) {
        CFile file;
        if (!file.Open(path, RECORD_OPEN_LOCK))
            _exit(2);
        p.Tell('L');
        p.Hear();
    });
    // Waiting for the letter makes sure the lock is held before the program starts; without it the
    // order of the two would be left to chance.
    ASSERT_EQ('L', peer.Hear());
    Start();
    // Taken after Start, so that anything the start itself writes is not mistaken for a write of
    // the save.
    const std::string building = FileBuilding();
    // The first pass sets the check flag in the tenancy and the second click takes it out again.
    // Each pass therefore changes the tenancy file, and a skipped write would show in either.
    for (UINT nAnswer : {UINT(IDC_OPEN_READONLY), UINT(IDCANCEL)}) {
        AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY,
                                      [nAnswer](CDialog& d) { Click(d, nAnswer); });
        Open([&](CDlgMenu& d) {
            Click(d, IDC_MENU_CHECK);
            Click(d, IDOK);
        });
        EXPECT_EQ(building, FileBuilding()) << nAnswer;
        // The entry in memory has to stay as it was too, or it would differ from the file that
        // could not be written.
        EXPECT_FALSE(m_pBuilding->m_arrRooms[0]->m_dwFlags & kCheckFlag) << nAnswer;
        // The tenancy is written and released either way; the next run clears the flag.
        EXPECT_EQ(nAnswer == IDC_OPEN_READONLY, (OnDisk()->m_dwFlags & kCheckFlag) != 0);
        EXPECT_TRUE(LockIsFree(TenancyFileName(kRoom101)));
    }
    // An exit code of 0 confirms that the peer had its lock; a failed open would give 2.
    EXPECT_EQ(0, peer.Exit());
}

TEST_F(DlgMenuTest, CancelWritesNothingButWhatACategoryChangeStoredReachesTheTenancyAlone) {
    MakeFolder();
    Start();
    const std::string tenancy = File101(), building = FileBuilding();
    Open([&](CDlgMenu& d) {
        Click(d, IDC_MENU_CHECK);
        Close(d);
    });
    EXPECT_EQ(tenancy, File101());
    EXPECT_EQ(building, FileBuilding());

    Open([&](CDlgMenu& d) {
        // The cancelled click above left nothing behind, so this one sets the flag again and does
        // not clear it.
        Click(d, IDC_MENU_CHECK);
        Click(d, IDC_MENU_CAT_CONTRACT); // stores the page in front and the flag
        EXPECT_EQ(CDlgMenu::CAT_CONTRACT, d.m_nCategory);
        // Ends the window without a button: Open expects it to be closed when the script returns.
        // What the category change had stored is still written to the tenancy.
        d.SendMessage(0x0218 /* WM_POWERBROADCAST */, 4, 0);
    });
    EXPECT_TRUE(OnDisk()->m_dwFlags & kCheckFlag);
    EXPECT_EQ(building, FileBuilding()) << "the building and its room entry keep their old texts";
    // Only the OK road goes on to the building, so here the tenancy and its room entry differ.
    EXPECT_FALSE(RoomOnDisk().m_dwFlags & kCheckFlag);
    EXPECT_TRUE(LockIsFree(TenancyFileName(kRoom101)));
}

TEST_F(DlgMenuTest, AnIncompleteRoomIsPutBackToRegistrationAndOffersOnlyItsPropertyData) {
    // Stage 3 with an empty address: opening finds the property data incomplete and takes the room
    // from 3 back to 0.
    MakeFolder(3u << 24, "");
    Start();
    BOOL enabled[CDlgMenu::CAT_COUNT] = {};
    int nFirst = -1;
    Open([&](CDlgMenu& d) {
        for (int i = 0; i < CDlgMenu::CAT_COUNT; ++i)
            enabled[i] = d.IsCategoryEnabled(i);
        nFirst = d.m_nCategory;
        Click(d, IDOK);
    });
    EXPECT_TRUE(enabled[CDlgMenu::CAT_PROPERTY]);
    // The loop relies on the order of the category constants: those from tenant to trouble must
    // stay together, with property and etc. outside the range.
    for (int i = CDlgMenu::CAT_TENANT; i <= CDlgMenu::CAT_TROUBLE; ++i)
        EXPECT_FALSE(enabled[i]) << i;
    EXPECT_TRUE(enabled[CDlgMenu::CAT_ETC]) << "the room's documents are always offered";
    EXPECT_EQ(CDlgMenu::CAT_PROPERTY, nFirst);
    // The new stage is saved by a plain OK with nothing typed, in the tenancy and in the room
    // entry alike.
    EXPECT_EQ(0u, Stage(OnDisk()->m_dwFlags));
    EXPECT_EQ(0u, Stage(RoomOnDisk().m_dwFlags));
}

TEST_F(DlgMenuTest, ACompleteRoomInRegistrationOpensOnItsTenantAsVacant) {
    // The reverse of the incomplete room: stage 0 with complete property data is raised to 1 when
    // the window opens.
    MakeFolder(0);
    Start();
    int nFirst = -1;
    BOOL bTenant = FALSE, bRent = FALSE;
    std::vector<CString> tabs;
    Open([&](CDlgMenu& d) {
        nFirst = d.m_nCategory;
        bTenant = d.IsCategoryEnabled(CDlgMenu::CAT_TENANT);
        bRent = d.IsCategoryEnabled(CDlgMenu::CAT_RENT);
        // The tabs belong to the host of the category in front, so they are read while the window
        // is open and compared later.
        for (int i = 0; i < d.m_pHost->m_tab.GetItemCount(); ++i)
            tabs.push_back(d.m_pHost->m_tab.GetItemText(i));
        Click(d, IDOK);
    });
    EXPECT_EQ(CDlgMenu::CAT_TENANT, nFirst);
    EXPECT_TRUE(bTenant);
    // Enabled like the tenant's; entering it is refused until the contract starts.
    EXPECT_TRUE(bRent);
    EXPECT_EQ((std::vector<CString>{"基本情報", "連帯保証人", "同居人"}), tabs);
    EXPECT_EQ(1u, Stage(OnDisk()->m_dwFlags));
    EXPECT_EQ(1u, Stage(RoomOnDisk().m_dwFlags));
    // The rewritten row of the room, when the building is expanded, shows the stage text.
    EXPECT_EQ(CString("空室"), CTavelinView::GetStateText(1u << 24));
}

TEST_F(DlgMenuTest, ACategoryIsRefusedWithItsReasonAndTheContractFillsTheBillingAddress) {
    // A row prepares a tenancy and names the text expected for a category; an empty text means
    // that the category may be entered.
    struct Case {
        int nCategory;
        std::function<void(CCust&)> setup;
        const char* refusal;
    } const cases[] = {
        {CDlgMenu::CAT_TENANT,
         [](CCust& c) {
             // The array holds plain pointers, and RemoveAll would only drop them, so the items
             // are deleted first.
             for (INT_PTR i = 0; i < c.m_res.m_arrMonthlyItems.GetSize(); ++i)
                 delete c.m_res.m_arrMonthlyItems[i];
             c.m_res.m_arrMonthlyItems.RemoveAll();
         },
         "家賃等の設定が行われていません"},
        {CDlgMenu::CAT_CONTRACT, [](CCust& c) { c.m_strName.Empty(); },
         "入居者の名前が入力されていません"},
        {CDlgMenu::CAT_RENT, [](CCust&) {}, "契約がまだ開始されていません"},
        {CDlgMenu::CAT_RENEWAL, [](CCust&) {}, "契約がまだ開始されていません"},
        {CDlgMenu::CAT_TROUBLE, [](CCust&) {}, "契約がまだ開始されていません"},
        {CDlgMenu::CAT_MOVEOUT, [](CCust&) {},
         "契約が開始されていないか、退去清算が終わっています"},
        // The emptied record of a move-out still to be paid: the page has it to show; a
        // forwarding contact's name alone says nothing.
        {CDlgMenu::CAT_MOVEOUT, [](CCust& c) { c.m_nMoveOut = 1; }, ""},
        {CDlgMenu::CAT_MOVEOUT, [](CCust& c) { c.m_settlement.m_strName = "山田正雄"; },
         "契約が開始されていないか、退去清算が終わっています"},
        {CDlgMenu::CAT_RENT, [](CCust& c) { c.m_bContracted = 1; }, ""},
        {CDlgMenu::CAT_ETC, [](CCust& c) { c.m_strName.Empty(); }, ""},
    };
    for (const Case& c : cases) {
        CCust one;
        // Every case starts from a new tenancy with a name, so a refusal comes from what the case
        // changes or from the contract not having started. No window or folder is needed for this
        // part.
        one.m_strName = "山田太郎";
        c.setup(one);
        EXPECT_EQ(CString(c.refusal), CDlgMenu::CategoryRefusal(one, c.nCategory)) << c.nCategory;
    }

    MakeFolder();
    Start();
    Cached(kRoom101)->m_strName.Empty();
    Open([&](CDlgMenu& d) {
        Cached(kRoom101)->m_strName.Empty(); // the lock read the file again
        Click(d, IDC_MENU_CAT_CONTRACT);
        EXPECT_EQ(CDlgMenu::CAT_TENANT, d.m_nCategory) << "refused: the old category stays";
        EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(IDC_MENU_CAT_TENANT));
        EXPECT_TRUE(d.m_pHost->IsKindOf(RUNTIME_CLASS(CMenuCust)));
        // With the name back the same click passes, which shows that the refusal is worked out
        // anew at each press.
        Cached(kRoom101)->m_strName = "山田太郎";
        Click(d, IDC_MENU_CAT_CONTRACT);
        EXPECT_EQ(CDlgMenu::CAT_CONTRACT, d.m_nCategory);
        EXPECT_TRUE(d.m_pHost->IsKindOf(RUNTIME_CLASS(CMenuContract)));
        Close(d);
    });
    // One message for two presses: the refused one spoke, the accepted one was silent.
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ(CString("入居者の名前が入力されていません"), Messages()[0]);
    CCust* pCust = Cached(kRoom101);
    // Entering the contract fills an empty billing address from the room: the property's address,
    // then the building's name and the room number joined by a space.
    EXPECT_EQ(CString("札幌市北区北一条1-1"), pCust->m_strBillAddress);
    EXPECT_EQ(CString("メゾン青葉 101"), pCust->m_strBillBuilding);

    // A billing address of its own is kept.
    Open([&](CDlgMenu& d) {
        // Set inside the script for the same reason as the name above: a value put in before the
        // window opens would be overwritten by the one from the file.
        Cached(kRoom101)->m_strBillAddress = "東京都港区1-2-3";
        Click(d, IDC_MENU_CAT_CONTRACT);
        Close(d);
    });
    EXPECT_EQ(CString("東京都港区1-2-3"), Cached(kRoom101)->m_strBillAddress);
}

// Another PC holds the tenancy: the busy prompt's three answers.
TEST_F(DlgMenuTest, ARoomAnotherPcHoldsIsRetriedCancelledOrOpenedReadOnlyThatWritesNothing) {
    MakeFolder();
    const CString path = theApp.m_strDataDir + "\\" + TenancyFileName(kRoom101);
    // The peer takes the lock, reports it and then waits for orders. U makes it close the file,
    // and a zero from Hear ends the loop.
    auto hold = [path](CPeer& peer) {
        CFile file;
        if (!file.Open(path, RECORD_OPEN_LOCK))
            _exit(2);
        peer.Tell('L');
        while (char c = peer.Hear()) {
            if (c == 'U') {
                file.Close();
                // Sent only after the file is closed, so whoever hears the answer knows that the
                // lock is gone.
                peer.Tell('u');
            }
        }
    };
    CPeer peer(hold);
    ASSERT_EQ('L', peer.Hear());
    Start();
    const std::string tenancy = File101(), building = FileBuilding();

    // Cancel: nothing opens.
    AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [](CDialog& d) { Click(d, IDCANCEL); });
    // Called directly because Open would register a script for a window that must not appear here.
    m_pView->OpenRoomMenu(Cached(kRoom101));
    EXPECT_EQ(0, WindowsOpened(IDD_DLG_MENU));

    // Read-only: the window opens, and what was typed is neither written nor kept.
    AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [](CDialog& d) { Click(d, IDC_OPEN_READONLY); });
    Open([&](CDlgMenu& d) {
        Click(d, IDC_MENU_CHECK);
        Click(d, IDC_MENU_CAT_TENANT);
        Click(d, IDOK);
    });
    EXPECT_EQ(1, WindowsOpened(IDD_DLG_MENU));
    EXPECT_EQ(tenancy, File101());
    EXPECT_EQ(building, FileBuilding());
    // The category change stored the flag in the cached tenancy, so leaving a read-only window has
    // to put the old state back in memory as well.
    EXPECT_FALSE(Cached(kRoom101)->m_dwFlags & kCheckFlag);
    // The read-only mark belongs to one opening. If it stayed on the cached object, it would carry
    // over to later ones.
    EXPECT_FALSE(Cached(kRoom101)->m_bReadOnly);
    // The same on Cancel after a category change stored the flag.
    AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [](CDialog& d) { Click(d, IDC_OPEN_READONLY); });
    Open([&](CDlgMenu& d) {
        Click(d, IDC_MENU_CHECK);
        Click(d, IDC_MENU_CAT_TENANT);
        Close(d);
    });
    EXPECT_EQ(tenancy, File101());
    EXPECT_FALSE(Cached(kRoom101)->m_dwFlags & kCheckFlag);

    // Retry once the other PC has let go: the room opens and saves as usual.
    AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [&](CDialog& d) {
        peer.Tell('U');
        ASSERT_EQ('u', peer.Hear());
        Click(d, IDOK);
    });
    Open([&](CDlgMenu& d) {
        Click(d, IDC_MENU_CHECK);
        Click(d, IDOK);
    });
    EXPECT_TRUE(OnDisk()->m_dwFlags & kCheckFlag);
    EXPECT_TRUE(RoomOnDisk().m_dwFlags & kCheckFlag);
    EXPECT_EQ(0, peer.Exit());
}

TEST_F(DlgMenuTest, AFailedWriteIsReportedLosesNothingAndARetryWritesBothFiles) {
    MakeFolder();
    Start();
    const std::string tenancy = File101(), building = FileBuilding();
    {
        // Declared outside the script so that it can start there, after the window has opened, and
        // last through the whole save. Only the writes of OK meet the limit.
        std::unique_ptr<CWriteLimit> limit;
        // The answers are used in the order the boxes appear; cancelling both gives up the save.
        CAnswering box({{IDCANCEL, nullptr}, {IDCANCEL, nullptr}});
        Open([&](CDlgMenu& d) {
            Click(d, IDC_MENU_CHECK);
            limit.reset(new CWriteLimit(64));
            Click(d, IDOK);
        });
        // Lifted before the checks and the second attempt, which need normal writing again.
        limit.reset();
        ASSERT_EQ(2u, box.m_shown.size());
        // Find returning 0 means that the message starts with the building and room; for the
        // second message the phrase may stand anywhere.
        EXPECT_EQ(0, box.m_shown[0].first.Find("メゾン青葉:101のファイルに書き込めませんでした。"))
            << box.m_shown[0].first;
        EXPECT_NE(-1, box.m_shown[1].first.Find("書き込めませんでした")) << box.m_shown[1].first;
    }
    EXPECT_EQ(tenancy, File101());
    EXPECT_EQ(building, FileBuilding());
    EXPECT_TRUE(Cached(kRoom101)->m_dwFlags & RECORD_MODIFIED) << "the edit is still in memory";
    EXPECT_TRUE(LockIsFree(TenancyFileName(kRoom101)));
    EXPECT_TRUE(LockIsFree(BuildingFileName(kBuilding)));

    {
        std::unique_ptr<CWriteLimit> limit;
        // The limit is lifted at the moment Retry is answered, so the repeated write succeeds. The
        // second answer is a spare, and the count of one box below shows that it was not needed.
        CAnswering box({{IDRETRY, [&] { limit.reset(); }}, {IDRETRY, nullptr}});
        Open([&](CDlgMenu& d) {
            // Opening read the tenancy from its file again, so this click sets the flag anew. Had
            // the failed edit still been there, the click would have cleared it and the checks
            // below would fail.
            Click(d, IDC_MENU_CHECK);
            limit.reset(new CWriteLimit(64));
            Click(d, IDOK);
        });
        EXPECT_EQ(1u, box.m_shown.size());
    }
    EXPECT_TRUE(OnDisk()->m_dwFlags & kCheckFlag);
    EXPECT_TRUE(RoomOnDisk().m_dwFlags & kCheckFlag);
}

TEST_F(DlgMenuTest, ARoomRemovedOnAnotherPcIsToldAndOnlyTheTenancyIsWritten) {
    MakeFolder();
    Start();
    std::string building;
    Open([&](CDlgMenu& d) {
        // The other PC takes room 101 out of the building meanwhile.
        CBuilding other;
        other.m_nBuildingId = kBuilding;
        ASSERT_EQ(1, other.Reload());
        for (INT_PTR i = 0; i < other.m_arrRooms.GetSize(); ++i) {
            if (other.m_arrRooms[i]->m_nCustId == kRoom101) {
                // The entry is deleted before its slot is removed, since the array holds only the
                // pointer. The loop then stops, because the later indexes have moved.
                delete other.m_arrRooms[i];
                other.m_arrRooms.RemoveAt(i);
                break;
            }
        }
        ASSERT_EQ(1, other.SaveToFile());
        // Taken after the other side's save: this is the state that OK must leave alone.
        building = FileBuilding();
        Click(d, IDC_MENU_CHECK);
        Click(d, IDOK);
    });
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ(CString("他のＰＣでこの部屋が削除された可能性があります。"), Messages()[0]);
    EXPECT_TRUE(OnDisk()->m_dwFlags & kCheckFlag);
    EXPECT_EQ(building, FileBuilding());
    EXPECT_TRUE(LockIsFree(BuildingFileName(kBuilding)));
}

TEST_F(DlgMenuTest, ADeletedRoomOpensOnlyWhenTheUserUndeletesIt) {
    MakeFolder(RECORD_DELETED | (1u << 24));
    Start();
    const std::string tenancy = File101();
    // With No the window does not open, the file keeps its bytes and the tenancy's lock is given
    // back.
    Box().Answer(IDNO);
    m_pView->OpenRoomMenu(Cached(kRoom101));
    EXPECT_EQ(0, WindowsOpened(IDD_DLG_MENU));
    EXPECT_EQ(tenancy, File101());
    EXPECT_TRUE(LockIsFree(TenancyFileName(kRoom101)));

    Box().Answer(IDYES);
    Open([&](CDlgMenu& d) { Click(d, IDOK); });
    // The question came up once in each attempt and the list of messages runs on, so the second
    // one is at index 1.
    ASSERT_EQ(2u, Messages().size());
    EXPECT_EQ(CString("この部屋は削除されています。削除を取り消しますか？"), Messages()[1]);
    EXPECT_FALSE(IsDeletedFlags(OnDisk()->m_dwFlags));
    EXPECT_FALSE(IsDeletedFlags(RoomOnDisk().m_dwFlags));
}

} // namespace

TEST_F(DlgMenuTest, OkWritesTheChangedDocumentAssignmentsAndCancelLeavesThem) {
    MakeFolder();
    Start();
    // Cancel runs first, so the missing file can be checked before OK creates it.
    for (bool bOk : {false, true}) {
        SCOPED_TRACE(bOk);
        Open([&](CDlgMenu& d) {
            // What a page does when the user changes the room's document assignments.
            CGenItem* pRow = new CGenItem;
            pRow->m_strDocName = bOk ? "OKで保存" : "取消";
            theApp.m_docAssignList.Add(pRow);
            // The bit marks the assignments as changed. OK clears it once they are written; Cancel
            // leaves it set, and the row stays in memory.
            theApp.m_dwModified |= 0x40;
            bOk ? Click(d, IDOK) : Close(d);
        });
        // The stream is good only if the file could be opened, so this tells whether the list was
        // written at all.
        std::ifstream file(OsFile("ASSIGN.LST"));
        EXPECT_EQ(bOk, file.good());
        EXPECT_EQ(bOk ? 0u : 0x40u, theApp.m_dwModified & 0x40);
    }
    CDocAssignList saved;
    ASSERT_TRUE(saved.Load());
    // The cancelled row was still in the shared list when OK saved it, so the file holds both: 取消
    // at index 0 and OKで保存 at index 1.
    ASSERT_EQ(2, saved.GetSize());
    EXPECT_EQ(CString("OKで保存"), saved[1]->m_strDocName);
    // theApp outlives the test, so its list is emptied here to keep these rows out of the next
    // one.
    theApp.m_docAssignList.RemoveAllItems();
}
