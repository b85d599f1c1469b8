// The bulk-processing window over a data folder on disk: its tabs, the billing tab's bill
// states set by hand on selected rooms while a second process holds one room, forced
// receipts with their date asked once, and one room's bill opened from its row (the clock
// stands at 2025-06-16 10:00, so the tab shows July 2025).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/BulkMenu.h"
#include "app/DefaultNyukin.h"
#include "app/Menu1Detail.h"
#include "app/MenuAccountsDetail.h"
#include "app/MenuPage1.h"
#include "app/MenuPage2.h"
#include "app/MenuPage3.h"
#include "app/TavelinApp.h"
#include "documents/GenUi.h"
#include "documents/ReplaceDoc.h"
#include "documents/WholeFile.h"
#include "ledger/BillingRows.h"
#include "model/BuildingStore.h"
#include "model/Env.h"
#include "model/PenaltyFee.h"
#include "model/RecordList.h"
#include "model/TenancyWalk.h"
#include "platform/core/Codepage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/bill_ids.h"
#include "resources/tavelin/bulk_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/remit_ids.h"
#include "resources/tavelin/selectdoc_ids.h"
#include "resources/tavelin/store_ids.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/ProcessDlg.h"

// Writes one building and three tenancies to record files, opens the real window modally under a
// dialog driver that runs a script inside it, and afterwards judges the result by reading the
// files again. A test may first change a record or let a child process lock one, then loads
// m_store, registers handlers for the dialogs it expects and calls Run, which installs the
// building hooks and hands the billing page to the script. Scripts act as an operator would,
// through selections, commands and notifications sent to the page. Two derived fixtures reuse
// this: one counts the tenancies held in memory, the other puts its own document chooser and
// printer behind the invoice button. Application settings live in the global theApp, so whatever a
// fixture changes there it also puts back.
extern CTavelinApp theApp;

namespace {

using StoreTest::CPeer;

class CStoreHooks;
// The ledger's callbacks are plain function pointers and cannot carry an object, so the lambdas
// below capture nothing and reach the current hooks through this pointer. It holds one object, so
// two CStoreHooks must not be alive together.
CStoreHooks* g_pHooks = nullptr;

// The ledger's way to its building, through this test's store.
class CStoreHooks {
public:
    // The initializer list saves the earlier callbacks before the body overwrites them; the
    // destructor needs those values.
    explicit CStoreHooks(CBuildingStore& store)
        : m_store(store), m_pfnFind(CCust::s_pfnFindBuilding), m_pfnLock(CCust::s_pfnLockBuilding),
          m_pfnUnlock(CCust::s_pfnUnlockBuilding) {
        g_pHooks = this;
        CCust::s_pfnFindBuilding = [](const CCust& cust) { return g_pHooks->Find(cust); };
        // The building is looked up first, and a tenancy that belongs to none gives null without
        // asking the store for an index or a lock.
        CCust::s_pfnLockBuilding = [](const CCust& cust) -> CBuilding* {
            CBuilding* p = g_pHooks->Find(cust);
            return p ? g_pHooks->m_store.LockBuilding(g_pHooks->m_store.IndexOf(p), TRUE, TRUE)
                     : nullptr;
        };
        CCust::s_pfnUnlockBuilding = [](CBuilding* p) { g_pHooks->m_store.UnlockBuilding(p); };
    }
    // Puts the saved callbacks back before clearing g_pHooks, so none of the lambdas stays
    // installed with a null pointer behind it.
    ~CStoreHooks() {
        CCust::s_pfnFindBuilding = m_pfnFind;
        CCust::s_pfnLockBuilding = m_pfnLock;
        CCust::s_pfnUnlockBuilding = m_pfnUnlock;
        g_pHooks = nullptr;
    }
    // Searches by tenancy id through the room list of each building. It does not touch
    // m_arrTenants, so the answer is the same whether or not the building's tenancies are in
    // memory. Returns null when no room carries the id.
    CBuilding* Find(const CCust& cust) const {
        for (INT_PTR b = 0; b < m_store.m_arrBuildings.GetSize(); ++b) {
            CBuilding* p = m_store.m_arrBuildings[b];
            for (INT_PTR r = 0; r < p->m_arrRooms.GetSize(); ++r)
                if (p->m_arrRooms[r]->m_nCustId == cust.m_nCustId)
                    return p;
        }
        return nullptr;
    }
    CBuildingStore& m_store;

private:
    CBuilding* (*m_pfnFind)(const CCust&);
    CBuilding* (*m_pfnLock)(const CCust&);
    void (*m_pfnUnlock)(CBuilding*);
};

// Makes a July 2025 bill with a single rent line. The total is set by hand and has to equal the
// line's 50,000. The caller owns the bill until it adds it to a tenancy; state may combine several
// CBillMonth flags.
CBillMonth* JulyBill(const char* number, BYTE state) {
    CBillMonth* p = new CBillMonth;
    p->m_strNumber = number;
    p->m_strTitle = "7月分の家賃等";
    p->m_dateMonth = CDate(2025, 7, 1);
    p->m_dateBill = CDate(2025, 6, 1);
    // Due after the clock's 16 June, so this bill is unpaid but not yet overdue; the arrears test
    // moves the date back for that reason.
    p->m_dateDue = CDate(2025, 6, 30);
    p->m_nState = state;
    CBill* pLine = new CBill;
    pLine->m_nKind = CBill::kindMonthly;
    pLine->m_strName = "賃貸料";
    pLine->m_nAmount = 50000;
    p->m_arrLines.Add(pLine);
    p->m_nTotal = 50000;
    return p;
}

// Holds the record files, the store and the helpers that drive the window. After SetUp the data is
// only on disk; m_store stays empty until a test calls LoadStore.
class BulkMenuTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        AfxGetDialogDriver().SetStrict(TRUE);
        // theApp outlives the single test, so its settings and rights are copied here and given
        // back in TearDown.
        m_savedEnv = theApp.m_env;
        m_nRights = theApp.m_nRights;
        theApp.m_env.m_nBillNo = 500;
        theApp.m_env.m_nTaxRate = 10;
        theApp.m_env.m_dwOptions = ENV_DATE_YEAR4;
        theApp.m_env.m_dwOptions2 = 0;
        // 1023 has all ten low bits set, which lets the commands through; the last test clears one
        // of them, 0x20, and is refused.
        theApp.m_nRights = 1023;
        CBuilding building;
        // Ids are given in hexadecimal because the record files are named that way: building 0x10
        // is 10.BLD and tenancy 0x101 is 101.TVL.
        building.m_nBuildingId = 0x10;
        building.m_strMgmtNo = "A10";
        building.m_res.m_strBuildingName = "コーポ桜";
        struct {
            DWORD id;
            const char* room;
            const char* tenant;
        } rooms[] = {
            {0x101, "101", "山田太郎"}, {0x102, "102", "佐藤花子"}, {0x103, "103", "鈴木一郎"}};
        // Each entry becomes a room in the building and a tenancy record of its own, joined by the
        // same id. The order fixes the grid rows used throughout: row 0 is the header, row 1 the
        // building, and rows 2, 3 and 4 are rooms 101, 102 and 103.
        for (const auto& r : rooms) {
            CRoom* pRoom = new CRoom;
            pRoom->m_nCustId = r.id;
            pRoom->m_strRoomNo = r.room;
            pRoom->m_strName = r.tenant;
            building.m_arrRooms.Add(pRoom);
            CCust cust;
            cust.m_nCustId = r.id;
            cust.m_strName = r.tenant;
            cust.m_res.m_strBuildingName = "コーポ桜";
            cust.m_res.m_strRoomNo = r.room;
            cust.m_bContracted = TRUE;
            cust.m_strContractDate = "2024/3/20";
            cust.m_dateStart = CDate(2024, 4, 1);
            cust.m_dateEnd = CDate(2026, 3, 31);
            cust.m_res.m_strRemitDay = "10日";
            CItem* pRent = new CItem("賃貸料");
            pRent->m_nAmount = 50000;
            pRent->m_nNature = CItem::natureToOwner;
            cust.m_res.m_arrMonthlyItems.Add(pRent);
            // The three rooms cover the three cases the commands tell apart: 101 has an issued,
            // unpaid July bill with both slips, 102 has a paid one without slips, and 103 has no
            // bill at all, only its monthly rent of 50,000.
            if (r.id == 0x101) {
                CBillMonth* pBill = JulyBill("B101", CBillMonth::stateIssued);
                CBillMonth* pOwner = new CBillMonth;
                CBillMonth* pFee = new CBillMonth;
                // The slips start empty and are filled from the bill, so the bill has to be
                // complete before this call.
                cust.BuildSlipsOfBill(pBill, pOwner, pFee);
                cust.m_arrBills.Add(pBill);
                cust.m_arrOwnerSlips.Add(pOwner);
                cust.m_arrFeeSlips.Add(pFee);
            } else if (r.id == 0x102) {
                cust.m_arrBills.Add(
                    JulyBill("B102", CBillMonth::stateIssued | CBillMonth::statePaid));
            }
            ASSERT_TRUE(cust.SaveToFile());
        }
        ASSERT_EQ(1, building.SaveToFile());
    }
    void TearDown() override {
        theApp.m_env = m_savedEnv;
        theApp.m_nRights = m_nRights;
        // A test that ends early while it holds Control down would otherwise leave the key pressed
        // for the tests after it.
        AfxSetKeyDown(VK_CONTROL, FALSE);
        StoreTest::Fixture::TearDown();
    }
    // Kept out of SetUp so that a test can first rewrite a record or have another process lock
    // one. It also loads the tenancies of each building, so they are in memory when the window
    // opens unless the test releases them.
    void LoadStore() {
        m_store.LoadAll();
        for (INT_PTR i = 0; i < m_store.m_arrBuildings.GetSize(); ++i)
            m_store.m_arrBuildings[i]->LoadTenants();
    }
    // Runs the window; the script works on its billing tab.
    void Run(const std::function<void(CBulkMenu&, CMenuPage1&)>& script) {
        // Declared before the window and therefore destroyed after it, so the building callbacks
        // are still in place while the window is torn down.
        CStoreHooks hooks(m_store);
        CBulkMenu dlg(&m_store);
        // The handler has to be registered before DoModal, because it runs inside that call. It
        // captures by reference, which holds because DoModal returns before Run does.
        AfxGetDialogDriver().OnDialog(IDD_BULK_MENU, [&](CDialog& d) {
            auto& bulk = static_cast<CBulkMenu&>(d);
            auto* pPage = dynamic_cast<CMenuPage1*>(bulk.GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(bulk, *pPage);
            // Leaves by the OK button, so the window's own closing steps run too; the tests on the
            // kept place and on given-back tenancies depend on them.
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        dlg.DoModal();
    }
    // Takes grid rows, where 0 is the header, while the list items behind them count from the
    // first data row: row 2, room 101, is item 1. The old selection is dropped first, so an empty
    // list leaves nothing selected.
    static void Select(CMenuPage1& page, std::initializer_list<int> rows) {
        page.m_grid.ClearSelection();
        for (int r : rows)
            page.m_grid.SetItemState(r - 1, LVIS_SELECTED, LVIS_SELECTED);
    }
    // The grid hands out the cell at its current position, so reading a cell moves m_nRow and
    // m_nCol and leaves them there. Row 0 is the header.
    static CString Cell(CMenuPage1& page, int nRow, int nCol) {
        page.m_grid.m_nRow = nRow;
        page.m_grid.m_nCol = nCol;
        return page.m_grid.GetCell()->m_strText;
    }
    // Reads the background of the first column, and moves the grid's current cell just as Cell
    // does.
    static COLORREF Colour(CMenuPage1& page, int nRow) {
        page.m_grid.m_nRow = nRow;
        page.m_grid.m_nCol = 0;
        return page.m_grid.GetCell()->m_crBack;
    }
    // The notification carries only the window, the control id and the code. The row clicked is
    // therefore set in m_nMouseRow first; without that the page would work on whatever row was
    // there before.
    static void DoubleClick(CMenuPage1& page, int nRow) {
        page.m_grid.m_nMouseRow = nRow;
        NMHDR nm{page.m_grid.GetSafeHwnd(), IDC_PAGE1_GRID, static_cast<UINT>(NM_DBLCLK)};
        page.SendMessage(WM_NOTIFY, IDC_PAGE1_GRID, reinterpret_cast<LPARAM>(&nm));
    }
    // Loads a new copy from disk, so the checks see what was really written and not what the store
    // still has in memory. The id must be set before loading, as it is all that tells which record
    // is wanted.
    std::unique_ptr<CCust> Read(DWORD nId) {
        std::unique_ptr<CCust> pCust(new CCust);
        pCust->m_nCustId = nId;
        EXPECT_TRUE(pCust->LoadFromFile());
        return pCust;
    }
    // Copies the message texts in the order they were shown; tests use both the order and the
    // count, and an empty result means the operator was told nothing.
    std::vector<CString> Shown() const {
        std::vector<CString> v;
        for (const auto& s : AfxGetScriptedMessageBox().GetShown())
            v.push_back(s.text);
        return v;
    }
    // The other PC holds the tenancy file of room 103 until the test lets go.
    std::unique_ptr<CPeer> HoldRoom103() {
        // The callback runs in the other process. It opens the tenancy file with the record lock,
        // reports 'L', and then blocks in Hear, which keeps the file open and the lock held.
        std::unique_ptr<CPeer> peer(new CPeer([](CPeer& self) {
            CFile file;
            // If the file cannot be opened the child leaves at once with _exit, running none of
            // the exit handlers it shares with the test program. No 'L' is sent then, and the
            // check in the parent fails.
            if (!file.Open(theApp.m_strDataDir + "\\103.TVL", RECORD_OPEN_LOCK))
                _exit(2);
            self.Tell('L');
            self.Hear();
        }));
        // Waits for the child's word, so the lock is certain to be held before the test goes on.
        // The returned peer must be kept in a variable: the lock lasts only as long as it does.
        EXPECT_EQ('L', peer->Hear());
        return peer;
    }
    // Gives up the prompt that appears when a record is in use. Trying again would be pointless,
    // as the test keeps the lock throughout the command.
    static void RefuseBusyPrompt() {
        AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [](CDialog& d) { d.EndDialog(IDCANCEL); });
    }

    // Both the hooks and the window refer to this store, so it has to outlive each Run; as a
    // member of the fixture it does.
    CBuildingStore m_store;
    CEnv m_savedEnv;
    int m_nRights = 0;
};

TEST_F(BulkMenuTest, TheWindowShowsTheBillingTabAndOpensTheYearlyTab) {
    LoadStore();
    Run([](CBulkMenu& bulk, CMenuPage1& page) {
        ASSERT_EQ(3, bulk.GetTabCount());
        EXPECT_EQ(CString("2025年7月"), page.m_arrPeriods[0]);
        EXPECT_EQ(CString("その他"), page.m_arrPeriods[1]);
        // Five rows are the header, the building and its three rooms.
        ASSERT_EQ(5, page.m_grid.m_nRows);
        EXPECT_EQ(CString("A10 コーポ桜"), Cell(page, 1, 0));
        EXPECT_EQ(RGB(64, 255, 192), Colour(page, 1));
        EXPECT_EQ(CString("101"), Cell(page, 2, 0));
        EXPECT_EQ(RGB(153, 255, 255), Colour(page, 2));
        EXPECT_EQ(CString("50,000"), Cell(page, 2, 2));
        // Row 3 is room 102, whose July bill is paid.
        EXPECT_EQ(RGB(128, 128, 128), Colour(page, 3));
        EXPECT_TRUE(page.GetDlgItem(IDC_PAGE1_INVOICES)->IsWindowEnabled());
        EXPECT_TRUE(page.GetDlgItem(IDC_PAGE1_DEBIT_DATA)->IsWindowEnabled());
        EXPECT_TRUE(page.GetDlgItem(IDC_PAGE1_RECONCILE)->IsWindowEnabled());
        // A wider and taller window gives the grid all of it; the buttons keep to the right.
        auto rectOf = [&page](UINT nID) {
            CRect rc;
            page.GetDlgItem(nID)->GetWindowRect(&rc);
            return rc;
        };
        // Positions are taken before the window grows, because the checks below compare against
        // them.
        const CRect grid = rectOf(IDC_PAGE1_GRID), button = rectOf(IDC_PAGE1_RECONCILE);
        CRect rc;
        bulk.GetWindowRect(&rc);
        bulk.MoveWindow(rc.left, rc.top, rc.Width() + 200, rc.Height() + 100, TRUE);
        CRect pageRect;
        page.GetWindowRect(&pageRect);
        // The grid must gain at least the 200 pixels added to the window. It may gain more, since
        // its edges are then tied to the page, 8 pixels in from the right and the bottom.
        EXPECT_GE(rectOf(IDC_PAGE1_GRID).Width(), grid.Width() + 200);
        EXPECT_EQ(pageRect.right - 8, rectOf(IDC_PAGE1_GRID).right);
        EXPECT_EQ(pageRect.bottom - 8, rectOf(IDC_PAGE1_GRID).bottom);
        // The button moves by exactly the added width, so its distance from the right edge stays
        // as it was.
        EXPECT_EQ(button.left + 200, rectOf(IDC_PAGE1_RECONCILE).left);
        bulk.m_tab.SetCurSel(2);
        // SetCurSel on a tab control sends no notification, so the test sends TCN_SELCHANGE
        // itself; otherwise the page shown would not change.
        NMHDR nm{bulk.m_tab.GetSafeHwnd(), IDC_MENU_TAB, static_cast<UINT>(TCN_SELCHANGE)};
        bulk.SendMessage(WM_NOTIFY, IDC_MENU_TAB, reinterpret_cast<LPARAM>(&nm));
        EXPECT_NE(nullptr, dynamic_cast<CMenuPage3*>(bulk.GetVisiblePage()));
        bulk.m_tab.SetCurSel(0);
        bulk.SendMessage(WM_NOTIFY, IDC_MENU_TAB, reinterpret_cast<LPARAM>(&nm));
        EXPECT_NE(nullptr, dynamic_cast<CMenuPage1*>(bulk.GetVisiblePage()));
    });
}

// The window opens on the desktop less 16 pixels at the sides and top and 48 at the bottom,
// unless an earlier close kept a place; Shift held ignores the kept place.
TEST_F(BulkMenuTest, TheWindowOpensOnTheDesktopLessItsMarginsUnlessAPlaceWasKept) {
    LoadStore();
    AfxGetUiState().rcWorkArea = {0, 0, 1366, 740};
    // For a work area of 1366 by 740 the margins give a right edge of 1366 - 16 = 1350 and a
    // bottom of 740 - 48 = 692. The kept place differs on all four sides, so the two cannot be
    // confused.
    const CRect desktop(16, 16, 1350, 692), kept(40, 30, 1300, 720);
    struct {
        const char* what;
        BOOL bKept;
        BOOL bShift;
        CRect expected;
    } cases[] = {
        {"first start", FALSE, FALSE, desktop},
        {"a kept place", TRUE, FALSE, kept},
        {"a kept place with Shift held", TRUE, TRUE, desktop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A LEFT of -1 means that no place was kept. The other three values are written in every
        // case, so LEFT alone decides. All four are written anew each time round because the
        // previous close stored its own.
        theApp.WriteProfileInt("MENU", "LEFT", c.bKept ? kept.left : -1);
        theApp.WriteProfileInt("MENU", "TOP", kept.top);
        theApp.WriteProfileInt("MENU", "RIGHT", kept.right);
        theApp.WriteProfileInt("MENU", "BOTTOM", kept.bottom);
        // Shift has to be down before the window opens, since that is when the place is chosen.
        AfxSetKeyDown(VK_SHIFT, c.bShift);
        CRect shown;
        // The rectangle is read inside the script, while the window still exists.
        Run([&](CBulkMenu& bulk, CMenuPage1&) { bulk.GetWindowRect(&shown); });
        AfxSetKeyDown(VK_SHIFT, FALSE);
        // Compared as vectors so that a failure prints all four numbers at once.
        EXPECT_EQ((std::vector<LONG>{c.expected.left, c.expected.top, c.expected.right,
                                     c.expected.bottom}),
                  (std::vector<LONG>{shown.left, shown.top, shown.right, shown.bottom}));
        // The close keeps the place it had.
        EXPECT_EQ(shown.left, static_cast<int>(theApp.GetProfileInt("MENU", "LEFT", -1)));
        EXPECT_EQ(shown.bottom, static_cast<int>(theApp.GetProfileInt("MENU", "BOTTOM", -1)));
    }
    // The work area outlives the test's reset: the next tests run without a screen again.
    AfxGetUiState().rcWorkArea = {0, 0, 0, 0};
}

TEST_F(BulkMenuTest, UnissuingRemovesUnpaidBillsWithTheirSlipsRefusesPaidOnesAndNamesBusyRooms) {
    // The lock is taken before the window runs and lasts to the end of the test, which is why only
    // 101 and 102 are read back below.
    auto peer = HoldRoom103();
    LoadStore();
    RefuseBusyPrompt();
    Run([&](CBulkMenu&, CMenuPage1& page) {
        // All four data rows are selected, the building's own row among them, so a single command
        // meets an unpaid, a paid and a busy room.
        Select(page, {1, 2, 3, 4});
        page.SendMessage(WM_COMMAND, ID_PAGE1_SET_UNISSUED);
    });
    const auto pFirst = Read(0x101);
    const CCust& first = *pFirst;
    EXPECT_EQ(0, first.m_arrBills.GetSize());
    EXPECT_EQ(0, first.m_arrOwnerSlips.GetSize());
    EXPECT_EQ(0, first.m_arrFeeSlips.GetSize());
    const auto pSecond = Read(0x102);
    const CCust& second = *pSecond;
    ASSERT_EQ(1, second.m_arrBills.GetSize());
    const std::vector<CString> shown = Shown();
    // One message for each reason, the busy rooms before the paid ones. Room 103 has no bill to
    // take back and is still named, because its record could not be had.
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(CString("次の部屋は他のパソコンで使用中のため、処理をスキップしました。\n"
                      "コーポ桜 103号室（鈴木一郎）"),
              shown[0]);
    EXPECT_EQ(CString("入金済みの請求書は未発行にできません。先に入金を取り消してください。\n"
                      "コーポ桜 102号室（佐藤花子）"),
              shown[1]);
}

TEST_F(BulkMenuTest, SettingIssuedAndDebitNotMadeWritesOnlyTheRoomsTheyChange) {
    LoadStore();
    const std::string before102 = Bytes(OsFile("102.TVL"));
    Run([&](CBulkMenu&, CMenuPage1& page) {
        // Rows 3 and 4 are 102, already issued, and 103, which has no July bill and gets one made
        // and issued by this command.
        Select(page, {3, 4});
        page.SendMessage(WM_COMMAND, ID_PAGE1_SET_ISSUED);
        // Selects 101 and 102, neither of which has debit data to undo. Room 102 is thus in both
        // commands and must come through both unchanged.
        Select(page, {2, 3});
        page.SendMessage(WM_COMMAND, ID_PAGE1_SET_DEBIT_NOT_MADE);
    });
    // 102 was issued already and had no debit data: nothing to write.
    EXPECT_EQ(before102, Bytes(OsFile("102.TVL")));
    const auto pThird = Read(0x103);
    const CCust& third = *pThird;
    ASSERT_EQ(1, third.m_arrBills.GetSize());
    EXPECT_EQ(7, third.m_arrBills[0]->m_dateMonth.m_nMonth);
    EXPECT_TRUE(third.m_arrBills[0]->m_nState & CBillMonth::stateIssued);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(BulkMenuTest, AForcedReceiptAsksTheDateOnceAndRefusesAnUnreadableOne) {
    LoadStore();
    AfxGetDialogDriver().OnDialog(IDD_DEFAULT_NYUKIN, [](CDialog& d) {
        auto& dlg = static_cast<CDefaultNyukin&>(d);
        // The box opens with the clock's own date.
        EXPECT_EQ(CString("2025年6月16日"), [&] {
            CString s;
            d.GetDlgItem(IDC_NYUKIN_DATE)->GetWindowText(s);
            return s;
        }());
        // Four kinds of bad input: a full-width digit with a stray character, a month of 13, 30
        // February, and text without a number. After each one the box must stay open, so the next
        // can be typed into the same window.
        for (const char* bad : {"2025年1３月あ日", "2025/13/40", "2025/2/30", "あいう"}) {
            d.GetDlgItem(IDC_NYUKIN_DATE)->SetWindowText(bad);
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
            EXPECT_FALSE(dlg.IsEnded()) << bad;
        }
        d.GetDlgItem(IDC_NYUKIN_DATE)->SetWindowText("2025/6/20");
        // Both buttons are set by hand, because SetCheck on one radio button does not clear the
        // other. The chosen method must come out as code 1.
        static_cast<CButton*>(d.GetDlgItem(IDC_NYUKIN_BRING))->SetCheck(BST_CHECKED);
        static_cast<CButton*>(d.GetDlgItem(IDC_NYUKIN_TRANSFER))->SetCheck(BST_UNCHECKED);
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        EXPECT_EQ(1, dlg.m_nMethodCode);
    });
    Run([&](CBulkMenu&, CMenuPage1& page) {
        Select(page, {2});
        page.SendMessage(WM_COMMAND, ID_PAGE1_SET_PAID);
        // The second receipt of the tab takes the same date and method without asking.
        AfxSetKeyDown(VK_CONTROL, TRUE);
        // With Control held, a double click on row 4 records a receipt for room 103 instead of
        // opening its bill. The date box has its handler from the first receipt and is not
        // expected again.
        DoubleClick(page, 4);
        AfxSetKeyDown(VK_CONTROL, FALSE);
    });
    // One message for each of the four bad dates. The size is a lower bound and only the first
    // four texts are looked at, so later messages do not disturb the check.
    ASSERT_GE(Shown().size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(-1, Shown()[i].Find("入金日が読み取れません")) << i;
    for (DWORD nId : {0x101u, 0x103u}) {
        SCOPED_TRACE(nId);
        const auto pCust = Read(nId);
        const CCust& cust = *pCust;
        ASSERT_EQ(1, cust.m_arrReceipts.GetSize());
        // Room 103 had no bill beforehand, yet its receipt is for the full 50,000 of its monthly
        // rent, the same as for 101.
        EXPECT_EQ(50000, cust.m_arrReceipts[0]->m_nAmount);
        EXPECT_EQ(2025, cust.m_arrReceipts[0]->m_dateReceived.m_nYear);
        EXPECT_EQ(20, cust.m_arrReceipts[0]->m_dateReceived.m_nDay);
        EXPECT_EQ(12, cust.m_nDebitResult);
        EXPECT_NE(-1, cust.m_strHistory.Find("入金確認をした"));
    }
}

// 103 owes May (50,000, due 27 May) and pays a late fee of 1,000 by its rules. The forced
// receipt pays May and then July's bill, made after it: one receipt of 100,000, every bill
// paid, July without an arrears line or a fee for the months this receipt paid, nothing
// held or owed, and the row shows the room done.
TEST_F(BulkMenuTest, AForcedReceiptOnARoomInArrearsSettlesEveryBillItPays) {
    {
        // Works on its own copy of the record and lets go of it at the closing brace, after
        // saving, so that LoadStore then reads the changed file.
        const auto pCust = Read(0x103);
        CBillMonth* pMay = JulyBill("B103M", CBillMonth::stateIssued);
        pMay->m_strTitle = "5月分の家賃等";
        pMay->m_dateMonth = CDate(2025, 5, 1);
        pMay->m_dateBill = CDate(2025, 4, 1);
        // Due 27 May, which is 20 days before the clock's 16 June and well past the single day in
        // the rule below, so a late fee would be due if this receipt did not settle the month.
        pMay->m_dateDue = CDate(2025, 5, 27);
        CBillMonth* pOwner = new CBillMonth;
        CBillMonth* pFee = new CBillMonth;
        // Called only after the month and dates were changed, so that the slips are built from the
        // May bill and not from the July values it began with.
        pCust->BuildSlipsOfBill(pMay, pOwner, pFee);
        pCust->m_arrBills.Add(pMay);
        pCust->m_arrOwnerSlips.Add(pOwner);
        pCust->m_arrFeeSlips.Add(pFee);
        CPenaltyFee* pRule = new CPenaltyFee;
        pRule->m_nDays = 1;
        pRule->m_nFee = 1000;
        pCust->m_res.m_arrPenaltyFees.Add(pRule);
        ASSERT_TRUE(pCust->SaveToFile());
    }
    LoadStore();
    // Accepts the box as it opens, with its date and method untouched.
    AfxGetDialogDriver().OnDialog(
        IDD_DEFAULT_NYUKIN, [](CDialog& d) { static_cast<CButton*>(d.GetDlgItem(IDOK))->Click(); });
    Run([&](CBulkMenu&, CMenuPage1& page) {
        Select(page, {4});
        page.SendMessage(WM_COMMAND, ID_PAGE1_SET_PAID);
        EXPECT_EQ(CString("0"), Cell(page, 4, 2));
        EXPECT_EQ(CBillingRows::ColorOf(CBillingRows::stateDone), Colour(page, 4));
    });
    const auto pCust = Read(0x103);
    const CCust& cust = *pCust;
    ASSERT_EQ(1, cust.m_arrReceipts.GetSize());
    // 100,000 is 50,000 for May and 50,000 for July; a late fee would have made it 101,000.
    EXPECT_EQ(100000, cust.m_arrReceipts[0]->m_nAmount);
    // July's bill is made during the command and gets its number there, so the number is looked up
    // and not written out. The order matters: May, the older debt, comes first.
    EXPECT_EQ(CString("B103M,") + cust.FindBillOfMonth(CDate(2025, 7, 1))->m_strNumber,
              cust.m_arrReceipts[0]->m_strBillNumbers);
    ASSERT_EQ(2, cust.m_arrBills.GetSize());
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
        const CBillMonth& bill = *cust.m_arrBills[i];
        SCOPED_TRACE(static_cast<LPCSTR>(bill.m_strNumber));
        EXPECT_TRUE(bill.m_nState & CBillMonth::statePaid);
        for (INT_PTR n = 0; n < bill.m_arrLines.GetSize(); ++n) {
            // Neither the arrears nor the fee may appear on a bill: July is made after May has
            // been paid by the same receipt, so nothing is left to carry over.
            EXPECT_NE(CBill::kindArrears, bill.m_arrLines[n]->m_nKind);
            EXPECT_NE(CBill::kindOfficeFee, bill.m_arrLines[n]->m_nKind);
        }
    }
    EXPECT_EQ(0, cust.m_nDepositBalance);
    EXPECT_EQ(0, cust.GetUnpaidTotal(CDate(2025, 7, 1), nullptr));
}

TEST_F(BulkMenuTest, TheBillDetailWindowWritesTheTenancyOnlyWhenItChanged) {
    LoadStore();
    const std::string before = Bytes(OsFile("101.TVL"));
    AfxGetDialogDriver().OnDialog(IDD_MENU1_DETAIL, [&](CDialog& d) {
        auto& dlg = static_cast<CMenu1Detail&>(d);
        // The page inside the window must exist before its fields can be reached.
        ASSERT_NE(nullptr, dlg.GetPage());
        CString strTitle;
        d.GetWindowText(strTitle);
        EXPECT_EQ(CString("請求の明細（コーポ桜 山田太郎）"), strTitle);
        // The room is held while the window is open.
        EXPECT_FALSE(LockIsFree("101.TVL"));
        // A close request alone must leave the window standing; it goes away through its OK
        // button.
        d.SendMessage(WM_CLOSE);
        EXPECT_TRUE(d.GetSafeHwnd() != nullptr);
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    Run([&](CBulkMenu&, CMenuPage1& page) { DoubleClick(page, 2); });
    // With nothing edited the file has to stay the same to the last byte, and the lock has to be
    // gone again.
    EXPECT_EQ(before, Bytes(OsFile("101.TVL")));
    EXPECT_TRUE(LockIsFree("101.TVL"));

    // A due date typed into the page is stored and written.
    AfxGetDialogDriver().OnDialog(IDD_MENU1_DETAIL, [&](CDialog& d) {
        auto& dlg = static_cast<CMenu1Detail&>(d);
        // Replaces the due date of 30 June, so the day read back below must be 5 and not 30.
        dlg.GetPage()->GetDlgItem(IDC_ACC_DUE)->SetWindowText("2025/7/5");
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    Run([&](CBulkMenu&, CMenuPage1& page) { DoubleClick(page, 2); });
    const auto pCust = Read(0x101);
    const CCust& cust = *pCust;
    ASSERT_EQ(1, cust.m_arrBills.GetSize());
    EXPECT_EQ(5, cust.m_arrBills[0]->m_dateDue.m_nDay);
}

// The window opened from the state after the start (every tenancy given back) reads through
// the walk and keeps copies: no tab, period list, command or room opened from its row leaves
// a tenancy in memory, and the rows show what the records hold. A building open in the tree
// keeps its records, the same ones, through all of it.
class BulkMenuGiveBackTest : public BulkMenuTest,
                             public ::testing::WithParamInterface<bool> {};

// Runs once with the building open in the tree, where all three tenancies stay in memory
// throughout, and once with them released, where the count has to return to 0 after each step. The
// steps follow each other in one window, so a tenancy left behind shows at the first check after
// the step that kept it.
TEST_P(BulkMenuGiveBackTest, NoTabNorCommandKeepsATenancyTheMainWindowDidNotHold) {
    const struct {
        bool bOpenInTree;
        INT_PTR nHeld; // tenancies in memory all along
    } c = {GetParam(), GetParam() ? 3 : 0};
    {
        LoadStore();
        CBuilding& building = *m_store.m_arrBuildings[0];
        // Remembered only for its address. When the tenancies are released the object may be gone,
        // so the pointer is compared at the end only for the building that stayed open.
        const CCust* pFirst = building.m_arrTenants.Raw()[0];
        if (c.bOpenInTree)
            building.m_dwFlags |= CBuilding::flagSearchMark;
        else
            ASSERT_TRUE(building.ReleaseTenants());
        // Counts afresh at each call, over all buildings of the store.
        auto held = [this] { return CountTenanciesHeld(m_store.m_arrBuildings); };
        // While a room's bill is open the count is 3 in both variants: the whole building is read,
        // not just the one room.
        AfxGetDialogDriver().OnDialog(IDD_MENU1_DETAIL, [&](CDialog& d) {
            EXPECT_EQ(3, held()) << "the room's building is read while its bill is open";
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        Run([&](CBulkMenu& bulk, CMenuPage1& page) {
            EXPECT_EQ(c.nHeld, held()) << "the billing tab opened";
            // The names and amounts must be there even when no tenancy is in memory, which shows
            // that the rows keep copies of their own.
            EXPECT_EQ(CString("山田太郎"), Cell(page, 2, 1));
            EXPECT_EQ(CString("50,000"), Cell(page, 2, 2));
            // Room 103 has no bill yet, so this 50,000 is the estimate for it; the cell is checked
            // again after the bill is issued.
            EXPECT_EQ(CString("50,000"), Cell(page, 4, 4));
            // Selects a tab and sends the notification that SetCurSel leaves out. Tab 0 is
            // billing, 1 remittance and 2 the yearly tab. The page has to be fetched again
            // afterwards with GetVisiblePage.
            auto showTab = [&bulk](int nTab) {
                bulk.m_tab.SetCurSel(nTab);
                NMHDR nm{bulk.m_tab.GetSafeHwnd(), IDC_MENU_TAB, static_cast<UINT>(TCN_SELCHANGE)};
                bulk.SendMessage(WM_NOTIFY, IDC_MENU_TAB, reinterpret_cast<LPARAM>(&nm));
            };
            showTab(1);
            auto* pRemit = dynamic_cast<CMenuPage2*>(bulk.GetVisiblePage());
            ASSERT_NE(nullptr, pRemit);
            EXPECT_EQ(c.nHeld, held()) << "the remittance tab";
            // The building's deductions opened from its row, and a command on the selection.
            AfxGetDialogDriver().OnDialog(IDD_MENU2_DETAIL, [&](CDialog& d) {
                EXPECT_EQ(3, held()) << "the building is read while its deductions are open";
                d.EndDialog(IDCANCEL);
            });
            // Row 1 is the building's own row, here chosen by mouse position; the selection below
            // names the same row as item 0.
            pRemit->m_grid.m_nMouseRow = 1;
            NMHDR nmRemit{pRemit->m_grid.GetSafeHwnd(), IDC_PAGE2_GRID,
                          static_cast<UINT>(NM_DBLCLK)};
            pRemit->SendMessage(WM_NOTIFY, IDC_PAGE2_GRID, reinterpret_cast<LPARAM>(&nmRemit));
            EXPECT_EQ(c.nHeld, held()) << "the deductions closed";
            pRemit->m_grid.ClearSelection();
            pRemit->m_grid.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            pRemit->SendMessage(WM_COMMAND, ID_PAGE2_PAST_REMITTED);
            EXPECT_EQ(c.nHeld, held()) << "先月分以前は送金済みにする";
            // 書類作成 over the selection reads the building for its documents (the choice is
            // asked at the first one, here given up) and gives it back once past it.
            int nChoices = 0;
            // Shared by the two document buttons. It counts the questions, so the total of 2
            // further down proves that both buttons really got as far as asking; without it an
            // early return would pass for a clean give-back.
            auto chooseNothing = [&](CDialog& d) {
                ++nChoices;
                EXPECT_EQ(3, held()) << "the building is read while its documents are chosen";
                d.EndDialog(IDCANCEL);
            };
            AfxGetDialogDriver().OnDialog(IDD_SELECT_DOC, chooseNothing);
            pRemit->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE2_DOCUMENTS, BN_CLICKED), 0);
            EXPECT_EQ(c.nHeld, held()) << "書類作成 of the remittance tab";
            showTab(2);
            auto* pYearly = dynamic_cast<CMenuPage3*>(bulk.GetVisiblePage());
            ASSERT_NE(nullptr, pYearly);
            EXPECT_EQ(c.nHeld, held()) << "the yearly tab";
            pYearly->m_grid.ClearSelection();
            pYearly->m_grid.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            AfxGetDialogDriver().OnDialog(IDD_SELECT_DOC, chooseNothing);
            pYearly->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE3_DOCUMENTS, BN_CLICKED), 0);
            EXPECT_EQ(c.nHeld, held()) << "書類作成 of the yearly tab";
            EXPECT_EQ(2, nChoices);
            showTab(0);
            auto* pBilling = dynamic_cast<CMenuPage1*>(bulk.GetVisiblePage());
            ASSERT_NE(nullptr, pBilling);
            EXPECT_EQ(c.nHeld, held()) << "the billing tab again";

            pBilling->m_period.SetCurSel(1); // "その他": the unpaid months of every tenancy
            // Choosing in the list by code sends nothing, so the page is told by the notification
            // that a closing drop-down list sends.
            pBilling->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE1_PERIOD, CBN_CLOSEUP),
                                  reinterpret_cast<LPARAM>(pBilling->m_period.GetSafeHwnd()));
            // Choosing the other entry must not reorder the list: July stays first, and index 0
            // brings it back below.
            EXPECT_EQ(CString("2025年7月"), pBilling->m_arrPeriods[0]);
            EXPECT_EQ(c.nHeld, held()) << "the period list";
            pBilling->m_period.SetCurSel(0);
            pBilling->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE1_PERIOD, CBN_CLOSEUP),
                                  reinterpret_cast<LPARAM>(pBilling->m_period.GetSafeHwnd()));

            // 103 is billed: its row shows the written bill, no longer next month's estimate.
            Select(*pBilling, {4});
            pBilling->SendMessage(WM_COMMAND, ID_PAGE1_SET_ISSUED);
            // The estimate disappears as soon as a written bill takes its place, so the row was
            // rebuilt from the record after the command.
            EXPECT_EQ(CString(""), Cell(*pBilling, 4, 4));
            EXPECT_EQ(c.nHeld, held()) << "a bill state set by hand";
            DoubleClick(*pBilling, 2);
            EXPECT_EQ(c.nHeld, held()) << "a room's bill opened from its row";
            // What something read by the way while the window is open goes back at its close.
            building.LoadTenants();
            // The building is read here behind the window's back. In the released variant these
            // three must be gone once the window has closed, as the check after Run demands.
            EXPECT_EQ(3, held());
        });
        EXPECT_EQ(c.nHeld, held()) << "the window closed";
        if (c.bOpenInTree) {
            // The same address shows that the open building kept its very records and was not
            // given back and read again in between.
            EXPECT_EQ(pFirst, building.m_arrTenants.Raw()[0]);
        }
        const auto pThird = Read(0x103);
        ASSERT_EQ(1, pThird->m_arrBills.GetSize());
        EXPECT_TRUE(pThird->m_arrBills[0]->m_nState & CBillMonth::stateIssued);
        EXPECT_TRUE(Shown().empty());
    }
}

// Bool() supplies false and true, so each test of the suite runs in both variants.
INSTANTIATE_TEST_SUITE_P(AfterTheStartOrOpenInTheTree, BulkMenuGiveBackTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Gives the two runs readable names. Google Test accepts only
                             // letters, digits and underscores here, hence no spaces.
                             return std::string(info.param ? "OpenInTheTree" : "GivenBack");
                         });

// ---- 請求書作成 ------------------------------------------------------------------------------

// Chooses the one invoice document, or cancels the choice, and counts how often it was asked.
class CInvoiceUi : public IGenUi {
public:
    // This question and the others that return FALSE count as given up, so a document that needed
    // any answer beyond the choice itself would not get one.
    BOOL AskText(const CString&, const CString&, CString&) override { return FALSE; }
    BOOL AskNumber(const CString&, CString&) override { return FALSE; }
    BOOL AskChoice(const CString&, const CStringArray&, int&) override { return FALSE; }
    BOOL AskSeveral(const CString&, const CString&, CString&) override { return FALSE; }
    BOOL AskTerm(CString&, CString&) override { return FALSE; }
    BOOL AskDay(const std::vector<int>&, BOOL, int&) override { return FALSE; }
    BOOL AskMonth(const CString&, const CString&, CString&) override { return FALSE; }
    // Counts the question and notes the names on offer before it decides, so a cancelled choice is
    // recorded too. The names pile up over several runs.
    int ChooseDocuments(CDocSelection& sel) override {
        ++nAsked;
        for (INT_PTR i = 0; i < sel.arrNames.GetSize(); ++i)
            offered.push_back(sel.arrNames[i]);
        if (!bChoose)
            return IDCANCEL;
        // Picks by position: 0 is the first name on offer, and the template folder of these tests
        // holds just one.
        sel.chosen = {0};
        return IDOK;
    }
    BOOL IsControlHeld() override { return FALSE; }

    int nAsked = 0;
    BOOL bChoose = TRUE;
    std::vector<CString> offered;
};

// The printer: keeps each document as it was handed over; may press the progress box's
// Cancel while the first one prints.
class CInvoicePrinter : public ScriptedDocShell {
public:
    // Reads the document at the moment it is handed over and keeps the text, so the checks do not
    // depend on the file still being there later. The base class then records the call, which is
    // what Kinds() reports.
    int Execute(BOOL bPrint, LPCSTR lpszPath, CString& strReason) override {
        printed.push_back(Unescaped(TestSupport::ReadFileBytes(OsPath(lpszPath))));
        // Numbered by the count so far, invoice1, invoice2 and so on, so the saved copies of one
        // test do not overwrite each other.
        const std::string kind = "invoice" + std::to_string(printed.size());
        TestSupport::SaveArtifact(OsPath(lpszPath), kind.c_str());
        // Looks for the progress box among the open top-level windows. Cancel is posted, not sent,
        // so it waits in the queue until the run next handles messages, and the document being
        // printed is finished first.
        if (bCancelBox)
            for (HWND hWnd : AfxGetUiState().topLevel)
                if (auto* pBox = dynamic_cast<CProcessDlg*>(CWnd::FromHandlePermanent(hWnd)))
                    pBox->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                      reinterpret_cast<LPARAM>(pBox->GetDlgItem(IDCANCEL)->m_hWnd));
        return ScriptedDocShell::Execute(bPrint, lpszPath, strReason);
    }
    // How many documents name the text.
    int Naming(const char* text) const {
        // Counts documents and not occurrences: a name found twice in one invoice still gives 1.
        int n = 0;
        for (const std::string& doc : printed)
            n += doc.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    std::vector<std::string> printed; // the text, RTF's \'hh bytes made plain
    BOOL bCancelBox = FALSE;

private:
    // Turns each RTF escape of the form \'hh into the byte it names, so Japanese text can be found
    // by a plain search. For \'41 the digits give 0x41, the letter A; i moves on by 3 here and by
    // 1 in the loop, past all four characters. An escape cut short at the end of the text is
    // copied as it is.
    static std::string Unescaped(const std::string& rtf) {
        std::string out;
        for (size_t i = 0; i < rtf.size(); ++i) {
            if (rtf.compare(i, 2, "\\'") == 0 && i + 3 < rtf.size()) {
                out += static_cast<char>(std::stoi(rtf.substr(i + 2, 2), nullptr, 16));
                i += 3;
            } else {
                out += rtf[i];
            }
        }
        return out;
    }
};

// Takes the place of the wait between documents, so the tests do not spend real time on it.
void NoPause(DWORD) {}

// 101 (July billed, unpaid) and 103 (no July bill) receive paper invoices; 102's July is paid.
// The TEMPLATE folder holds the invoice the button is assigned, with the tenant and the total.
class BulkInvoicesTest : public BulkMenuTest {
protected:
    void SetUp() override {
        // The base class writes the three records first; the loop below reads them back and adds
        // what the invoice run needs.
        BulkMenuTest::SetUp();
        for (DWORD nId : {0x101u, 0x102u, 0x103u}) {
            auto pCust = Read(nId);
            pCust->m_res.m_nBillIssue = 2;
            // The day the first test looks for again in the ledger's start date, 27 July 2025.
            pCust->m_res.m_strDebitDay = "27日";
            ASSERT_TRUE(pCust->SaveToFile());
        }
        m_saved[0] = theApp.m_strTemplateDir;
        m_saved[1] = theApp.m_strDocDir;
        m_saved[2] = theApp.m_strOtherDir;
        m_nTimeWait = theApp.m_nTimeWait;
        m_bMyPrint = theApp.m_bMyPrint;
        // The folder is needed in two forms: the plain path to write the files with, and the
        // program's own form of it for theApp.
        const std::string osTemplates = TestSupport::MakeTempSubdir("TEMPLATE");
        theApp.m_strTemplateDir = ProgramPath(osTemplates);
        theApp.m_strDocDir = ProgramPath(TestSupport::MakeTempSubdir("DOC"));
        theApp.m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
        theApp.m_nTimeWait = 0;
        theApp.m_bMyPrint = 0;
        // The catalogue entry for the document. It names the .rtf file written next, so the two
        // names must match, and the title in it is the one offered in the choice.
        TestSupport::WriteFileBytes(osTemplates + "/" + CStringToUtf8("家賃請求書.TXT"),
                                    std::string("賃貸,家賃請求書,家賃請求書.rtf,請求書,0,0\r\n"));
        // Two placeholders, the tenant's name and the bill's total, stand between fixed text. For
        // room 101 they become 山田太郎様 50,000円, where 様 and 円 come from the template.
        TestSupport::WriteFileBytes(osTemplates + "/" + CStringToUtf8("家賃請求書.rtf"),
                                    std::string("{\\rtf1 賃借人の氏名様 請求の合計円\\par}"));
        CReplaceDoc& gen = theApp.GetReplaceDoc();
        // The document generator belongs to theApp and lives on after the test, while the printer
        // and the chooser are members of this fixture. TearDown therefore has to detach both
        // before they are destroyed.
        gen.SetShell(&m_printer);
        gen.m_script.m_pUi = &m_ui;
        // Setting the hook returns the one that was there, which TearDown needs in order to put it
        // back.
        m_pfnPause = SetDocumentPauseHook(NoPause);
    }
    void TearDown() override {
        CReplaceDoc& gen = theApp.GetReplaceDoc();
        gen.SetShell(nullptr);
        gen.m_script.m_pUi = nullptr;
        SetDocumentPauseHook(m_pfnPause);
        theApp.m_strTemplateDir = m_saved[0];
        theApp.m_strDocDir = m_saved[1];
        theApp.m_strOtherDir = m_saved[2];
        theApp.m_nTimeWait = m_nTimeWait;
        theApp.m_bMyPrint = m_bMyPrint;
        // Comes after the folders are restored, so that the catalogue is not loaded again while
        // theApp still points at this test's templates.
        theApp.LoadDocCatalog(nullptr, nullptr);
        BulkMenuTest::TearDown();
    }
    // Opens a window, selects the rows, presses the button and closes again, so each call is a
    // complete run. An empty list leaves nothing selected, which makes the button run over every
    // room.
    void PressInvoices(std::initializer_list<int> rows) {
        Run([&](CBulkMenu&, CMenuPage1& page) {
            Select(page, rows);
            static_cast<CButton*>(page.GetDlgItem(IDC_PAGE1_INVOICES))->Click();
        });
    }
    // Goes by the month number alone, which is enough as all bills here are of 2025. A result of 2
    // would mean that a room was billed twice for July.
    static int JulyBills(const CCust& cust) {
        int n = 0;
        for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i)
            n += cust.m_arrBills[i]->m_dateMonth.m_nMonth == 7 ? 1 : 0;
        return n;
    }

    CInvoiceUi m_ui;
    CInvoicePrinter m_printer;
    CString m_saved[3];
    int m_nTimeWait = 0;
    BYTE m_bMyPrint = 0;
    DocumentPauseHook m_pfnPause = nullptr;
};

// The documents are chosen once for the run; each room without a July bill gets one, each
// unpaid room one invoice; the paid room is left alone. A second run prints again and
// makes no second bill.
TEST_F(BulkInvoicesTest, ARunOverSelectedRoomsIssuesEachMissingBillOnceAndPrintsOneInvoiceEach) {
    LoadStore();
    const std::string before102 = Bytes(OsFile("102.TVL"));
    // Rows 2, 3 and 4 are an unpaid, a paid and an unbilled room, so three rooms give two
    // invoices.
    PressInvoices({2, 3, 4});
    EXPECT_EQ(1, m_ui.nAsked);
    EXPECT_EQ(std::vector<CString>{"家賃請求書"}, m_ui.offered);
    ASSERT_EQ(2u, m_printer.printed.size());
    EXPECT_EQ((std::vector<std::string>{"print", "print"}), m_printer.Kinds());
    EXPECT_EQ(1, m_printer.Naming("山田太郎様 50,000円"));
    EXPECT_EQ(1, m_printer.Naming("鈴木一郎様 50,000円"));
    // No document may still show the start of a placeholder; both must have been replaced.
    EXPECT_EQ(0, m_printer.Naming("賃借人の"));
    EXPECT_EQ(before102, Bytes(OsFile("102.TVL")));
    for (DWORD nId : {0x101u, 0x103u}) {
        SCOPED_TRACE(nId);
        const auto pCust = Read(nId);
        ASSERT_EQ(1, JulyBills(*pCust));
        const CBillMonth& bill = *pCust->FindBillOfMonth(CDate(2025, 7, 1));
        EXPECT_TRUE(bill.m_nState & CBillMonth::stateIssued);
        EXPECT_FALSE(bill.m_nState & CBillMonth::statePaid);
        EXPECT_EQ(50000, bill.GetTotal(CBillMonth::totalAll));
        // This value and the date below are what a completed invoice leaves in the record. The
        // stopped run further down uses the same field to tell whether a room was finished.
        EXPECT_EQ(3, pCust->m_nLedgerStart);
        EXPECT_TRUE(pCust->m_dateLedgerStart.IsSame(CDate(2025, 7, 27)));
        EXPECT_NE(-1, pCust->m_strHistory.Find("請求書(家賃請求書)を作成しました"));
    }
    // The choice holds for the rooms of one run only, so the flag has to be off again when the run
    // ends; the second run below relies on that to be asked anew.
    EXPECT_FALSE(theApp.GetReplaceDoc().m_bKeepSelection);
    EXPECT_TRUE(Shown().empty());

    PressInvoices({2, 3, 4});
    EXPECT_EQ(2, m_ui.nAsked) << "a new run chooses its documents afresh";
    // Two more documents on top of the first two, while 103 still has the single bill from the
    // first run.
    EXPECT_EQ(4u, m_printer.printed.size());
    EXPECT_EQ(1, JulyBills(*Read(0x103)));
    EXPECT_EQ(before102, Bytes(OsFile("102.TVL")));
}

// Rooms of which none takes an invoice (102's July is paid) make nothing, and the run says
// why instead of nothing at all; no document is chosen.
TEST_F(BulkInvoicesTest, RoomsThatTakeNoInvoiceAreToldAndNothingIsMade) {
    LoadStore();
    const std::string before102 = Bytes(OsFile("102.TVL"));
    PressInvoices({3});
    EXPECT_EQ(0, m_ui.nAsked);
    EXPECT_TRUE(m_printer.printed.empty());
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("選択された部屋には、請求書を作成する部屋がありません。紙の請求書を"
                      "送る部屋で、この月の請求が未入金のものが対象です。"),
              Shown()[0]);
    EXPECT_EQ(before102, Bytes(OsFile("102.TVL")));
}

// Without a selection every room of every building is run; a room another PC holds is
// passed over and named, the others are invoiced.
TEST_F(BulkInvoicesTest, ARoomHeldByAnotherProcessIsSkippedAndNamed) {
    auto peer = HoldRoom103();
    LoadStore();
    RefuseBusyPrompt();
    PressInvoices({});
    // Only 101 is left to print: 102 is paid and 103 is held by the other process.
    EXPECT_EQ(1u, m_printer.printed.size());
    EXPECT_EQ(1, m_printer.Naming("山田太郎様"));
    // Ends the other process and with it the lock, so that 103 can be read back.
    peer.reset();
    EXPECT_EQ(0, JulyBills(*Read(0x103)));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("次の部屋は他のパソコンで使用中のため、請求書を作成していません。\n"
                      "コーポ桜 103号室（鈴木一郎）"),
              Shown()[0]);
}

TEST_F(BulkInvoicesTest, ABuildingAnotherProcessHoldsIsNamedWhenEveryRoomIsRun) {
    // Here the building's own file is held and the tenancy files are free. The run then passes
    // over the whole building and names it once, without listing its rooms, and 103 can be read
    // while the lock is still on.
    CPeer peer([](CPeer& self) {
        CFile file;
        if (!file.Open(theApp.m_strDataDir + "\\10.BLD", RECORD_OPEN_LOCK))
            _exit(2);
        self.Tell('L');
        self.Hear();
    });
    ASSERT_EQ('L', peer.Hear());
    LoadStore();
    RefuseBusyPrompt();
    PressInvoices({});
    EXPECT_TRUE(m_printer.printed.empty());
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("コーポ桜は使用中です。後で請求書を作成してください"), Shown()[0]);
    EXPECT_EQ(0, JulyBills(*Read(0x103)));
}

// Stopping, by leaving the choice of documents or by the progress box's Cancel, ends the run
// where it is: a bill made for the room at hand stays unissued, later rooms are not billed.
TEST_F(BulkInvoicesTest, AStoppedRunLeavesTheBillUnissuedAndTheLaterRoomsAlone) {
    LoadStore();
    // Kept to undo the first half of the test, which leaves a July bill in the record.
    const std::string fresh103 = Bytes(OsFile("103.TVL"));
    m_ui.bChoose = FALSE;
    PressInvoices({4});
    EXPECT_TRUE(m_printer.printed.empty());
    {
        const auto pCust = Read(0x103);
        ASSERT_EQ(1, JulyBills(*pCust));
        // The bill is made before the documents are chosen, so giving up the choice leaves it in
        // the record, but without the issued flag and without the ledger start a finished invoice
        // sets.
        EXPECT_FALSE(pCust->FindBillOfMonth(CDate(2025, 7, 1))->m_nState & CBillMonth::stateIssued);
        EXPECT_NE(3, pCust->m_nLedgerStart);
    }
    EXPECT_FALSE(theApp.GetReplaceDoc().m_bKeepSelection);

    // 103 as it was, without a July bill, for the box's Cancel.
    PutBytes(OsFile("103.TVL"), fresh103);
    m_ui.bChoose = TRUE;
    m_printer.bCancelBox = TRUE;
    // 101 prints and the Cancel posted during that printing stops the run before 103, which
    // therefore gets neither an invoice nor a bill.
    PressInvoices({2, 4});
    EXPECT_EQ(1u, m_printer.printed.size());
    EXPECT_EQ(1, m_printer.Naming("山田太郎様"));
    EXPECT_EQ(0, JulyBills(*Read(0x103)));
    // The room that was printing when Cancel came is still completed, its ledger start included.
    EXPECT_EQ(3, Read(0x101)->m_nLedgerStart);
}

TEST_F(BulkInvoicesTest, AnOperatorWithoutTheBillingRightIsRefused) {
    LoadStore();
    // Leaves every right but the one with the value 0x20: 1023 - 32 = 991. The refusal must come
    // before anything else, so there is a single message, no choice of documents and no bill.
    theApp.m_nRights = 1023 & ~0x20;
    PressInvoices({2, 4});
    EXPECT_EQ(std::vector<CString>{"操作許可がありません"}, Shown());
    EXPECT_EQ(0, m_ui.nAsked);
    EXPECT_EQ(0, JulyBills(*Read(0x103)));
}

} // namespace
