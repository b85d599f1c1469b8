// The building menu window and the tab-host pattern every editor page lives in: which page
// is stored when, what a tab of a page not built yet does, the check flag, and the ways the
// window closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/BldMenu.h"
#include "model/Building.h"
#include "model/RecordFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/menu_ids.h"
#include "tests/support/ProgramResources.h"

namespace {

// Keeps what stands before the last "/tests/" in the compile-time path of this source; a path
// without that part is returned whole.
std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// The bit of m_dwFlags behind the check box IDC_MENU_CHECK. It shares the word with
// RECORD_MODIFIED, so the tests compare the whole word and would notice a stray bit.
const DWORD kCheckFlag = 0x20000000;

// Shared by both halves of the tests: the building window with its own pages, and a small window
// whose pages just record being stored. The resources are loaded for each test and cleared after
// it, as both kinds of window are built from the program's dialog templates.
class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        m_building.m_res.m_strBuildingName = "メゾン青葉";
    }
    void TearDown() override { AfxGetResources().Clear(); }

    static BOOL Click(CDialog& d, UINT nID) {
        return static_cast<CButton*>(d.GetDlgItem(static_cast<int>(nID)))->Click();
    }
    // The assertions leave this helper but not the script that called it, so a script goes on
    // after a failed tab change.
    static void PickTab(CMenuHost* pHost, int nTab) {
        ASSERT_NE(nullptr, pHost);
        ASSERT_TRUE(pHost->m_tab.SelectByUser(nTab));
    }

    CBuilding m_building;
};

// ---- the building menu window -------------------------------------------------------------

class BldMenuTest : public MenuFixture {
protected:
    // The script has to close the window itself, by a button or a message; the check after it
    // reports one that forgets. The results are copied out here because the window is a local and
    // is gone once Run returns.
    INT_PTR Run(std::function<void(CBldMenu&)> script) {
        CBldMenu dlg;
        dlg.m_pBuilding = &m_building;
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            script(static_cast<CBldMenu&>(d));
            EXPECT_TRUE(d.IsEnded()) << "the script closes the window itself";
        });
        INT_PTR nResult = dlg.DoModal();
        m_bChanged = dlg.m_bChanged;
        m_dwChangeBits = dlg.m_dwChangeBits;
        return nResult;
    }
    int m_bChanged = -1;
    // Starts, like m_bChanged, with a value that no test expects, so that a result not copied from
    // the window cannot pass for 0.
    DWORD m_dwChangeBits = 0xFFFF;
};

TEST_F(BldMenuTest, OpensOnTheBuildingTabsWithOnlyTheBuiltCategoryEnabled) {
    CString title;
    // Filled while the window is open and compared after it has closed, when the window and its
    // host no longer exist.
    std::vector<CString> tabs;
    BOOL bPageShown = TRUE;
    BOOL enabled[4] = {}, built[4] = {};
    EXPECT_EQ(IDOK, Run([&](CBldMenu& d) {
                  d.GetWindowText(title);
                  ASSERT_NE(nullptr, d.m_pHost);
                  EXPECT_TRUE(d.m_pHost->IsKindOf(RUNTIME_CLASS(CMenuBld)));
                  for (int i = 0; i < d.m_pHost->m_tab.GetItemCount(); ++i)
                      tabs.push_back(d.m_pHost->m_tab.GetItemText(i));
                  bPageShown = d.m_pHost->GetVisiblePage() != nullptr;
                  for (int i = 0; i < 4; ++i) {
                      enabled[i] = d.IsCategoryEnabled(i);
                      built[i] = d.IsCategoryBuilt(i);
                  }
                  EXPECT_EQ(0, d.m_nCategory);
                  EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(IDC_MENU_CAT_PROPERTY));
                  // The pages are placed inside the host, over its placeholder.
                  CRect host, place;
                  d.m_pHost->GetWindowRect(&host);
                  d.GetDlgItem(IDC_MENU_PLACE)->GetWindowRect(&place);
                  EXPECT_EQ(place, host);
                  Click(d, IDOK);
              }));
    EXPECT_EQ(CString("建物メニュー（メゾン青葉）"), title);
    // The order matters as well as the names: the billing page test picks its tab by index, 3 for
    // 請求・振込日.
    const std::vector<CString> kTabs = {"基本情報",     "賃料・条件", "設備・備品",
                                        "請求・振込日", "差引費用",   "電気・水道・ガス",
                                        "建物外観写真"};
    EXPECT_EQ(kTabs, tabs);
    EXPECT_TRUE(bPageShown) << "the basic page";
    EXPECT_TRUE(enabled[0]);
    // A category joins the window with the subsystem that builds its host (printouts,
    // maintenance); until then it stays disabled.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(built[i], enabled[i]) << i;
    EXPECT_TRUE(built[3]) << "the documents category";
    // Nothing edited: no change, and the building is not marked for writing.
    EXPECT_EQ(0, m_bChanged);
    EXPECT_EQ(0u, m_dwChangeBits);
    EXPECT_FALSE(m_building.m_dwFlags & RECORD_MODIFIED);
}

TEST_F(BldMenuTest, TheCheckFlagIsStoredWithTheModifiedBitOnlyByCloseAndOnlyWhenItChanged) {
    // The click toggles the box, so bTick on a building that has the flag clears it: kCheckFlag
    // before, RECORD_MODIFIED alone after. Untouched, the word keeps kCheckFlag without gaining
    // the modified bit.
    struct Case {
        const char* name;
        DWORD dwBefore;
        bool bTick; // the user clicks the box
        UINT nClose;
        DWORD dwAfter;
    } const cases[] = {
        {"ticked and closed", 0, true, IDOK, kCheckFlag | RECORD_MODIFIED},
        {"cleared and closed", kCheckFlag, true, IDOK, RECORD_MODIFIED},
        {"untouched and closed", kCheckFlag, false, IDOK, kCheckFlag},
        {"ticked and cancelled", 0, true, IDCANCEL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_building.m_dwFlags = c.dwBefore;
        Run([&](CBldMenu& d) {
            EXPECT_EQ(c.dwBefore ? BST_CHECKED : BST_UNCHECKED,
                      d.IsDlgButtonChecked(IDC_MENU_CHECK));
            if (c.bTick)
                Click(d, IDC_MENU_CHECK);
            if (c.nClose == IDOK)
                Click(d, IDOK);
            else
                d.SendMessage(WM_CLOSE); // the close box
        });
        EXPECT_EQ(c.dwAfter, m_building.m_dwFlags);
        EXPECT_EQ(0, m_bChanged) << "the flag is no term of the rooms";
    }
}

TEST_F(BldMenuTest, ASuspendNoticeCancelsWithoutStoringTheCheck) {
    EXPECT_EQ(IDCANCEL, Run([&](CBldMenu& d) {
                  PickTab(d.m_pHost, d.m_pHost->GetTabCount() - 1);
                  Click(d, IDC_MENU_CHECK);
                  // 10 is PBT_APMPOWERSTATUSCHANGE, a notice that must leave the window open; 4,
                  // sent below, is PBT_APMSUSPEND and ends it with IDCANCEL.
                  d.SendMessage(0x0218 /* WM_POWERBROADCAST */, 10, 0); // not a suspend
                  EXPECT_FALSE(d.IsEnded());
                  d.SendMessage(0x0218, 4, 0);
              }));
    EXPECT_EQ(0u, m_building.m_dwFlags) << "cancelled: the check box is not stored";
}

// ---- the tab-host pattern, with pages of its own -------------------------------------------

// A page that counts its store routine and the pages alive.
class CCountingPage : public CMenuPage {
public:
    explicit CCountingPage(CMenuHost* pHost) : CMenuPage(IDD_MENU_PAGE_NOT_YET, pHost) {
        ++s_nAlive;
    }
    ~CCountingPage() override { --s_nAlive; }
    // The base class goes first. The guide text set after it is what a test reads back from the
    // window, as proof that the page reached the window around its host.
    BOOL OnInitDialog() override {
        CMenuPage::OnInitDialog();
        SetGuide("テストページの案内");
        return TRUE;
    }
    // Notes the tab the host reports at this moment. The expected lists therefore also demand that
    // the host stores the old page before it moves its current tab on.
    void SaveData() override { s_stored.push_back(m_pHost->GetCurrentTab()); }

    // Static because the host creates and destroys the pages through the factories in the tab
    // table, so a test has no page object of its own to ask. MenuHostTest resets both members
    // before each test.
    static int s_nAlive;
    static std::vector<int> s_stored;
};
int CCountingPage::s_nAlive = 0;
std::vector<int> CCountingPage::s_stored;

// Covers the three kinds of tab: indexes 0 and 1 have a page that is stored on leaving, 2 has no
// factory and so no page, and 3 has a page whose rule is to store nothing. The expected lists
// below are made of these indexes.
const MENU_TAB kTestTabs[] = {
    {"一", IDD_MENU_PAGE_NOT_YET, CreateMenuPage<CCountingPage>, MENU_STORE_PAGE},
    {"二", IDD_MENU_PAGE_NOT_YET, CreateMenuPage<CCountingPage>, MENU_STORE_PAGE},
    {"三", IDD_MENU_PAGE_NOT_YET, nullptr, MENU_STORE_PAGE},
    {"四", IDD_MENU_PAGE_NOT_YET, CreateMenuPage<CCountingPage>, MENU_STORE_NONE},
};

class CTestHost : public CMenuHost {
public:
    // The 4 is the length of kTestTabs and has to follow it when a tab is added or removed.
    explicit CTestHost(CMenuWindow* pWindow) : CMenuHost(IDD_MENU_BLD, pWindow, kTestTabs, 4) {}
};

// A window of two categories over the building, both hosts of the test tabs.
class CTestWindow : public CMenuWindow {
public:
    CTestWindow() : CMenuWindow(IDD_BLD_MENU, nullptr, s_categories, 2) {}
    // Calls the OnInitDialog of CDialog directly and then does the steps this window needs. The
    // second category is enabled because tests click it. The start tab must be set before the host
    // is created, as the host is built with it.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        InitGuideAndPicture();
        EnableCategory(1, TRUE);
        m_nHostStartTab = m_nFirstTab;
        CreateCategoryHost();
        return TRUE;
    }
    // The index is ignored: one host exists at a time, and its visible page is the one to store.
    // Without a host there is nothing to do.
    void SaveCurrentPage(int) override {
        if (m_pHost)
            m_pHost->SaveVisiblePage();
    }
    int m_nFirstTab = 0;

protected:
    // The order counts. The page is stored while the old host is alive and m_nCategory still names
    // the old category; UpdateData then reads the radio buttons, so that the host created last
    // belongs to the category just picked. The old host goes before the new one takes its place in
    // m_pHost.
    void OnCategoryChange() override {
        SaveCurrentPage(m_nCategory);
        UpdateData(TRUE);
        DestroyCategoryHost();
        CreateCategoryHost();
    }
    // The counting pages use no record, so the window has no building or customer to offer.
    CBuilding* GetHostBuilding() override { return nullptr; }
    CCust* GetHostCust() override { return nullptr; }

    static const MENU_CATEGORY s_categories[2];
};
// Both entries build the same class of host, so whatever differs after a category change comes
// from the change and not from the pages.
const MENU_CATEGORY CTestWindow::s_categories[2] = {
    {IDC_MENU_CAT_PROPERTY, CreateMenuHost<CTestHost>},
    {IDC_BLDMENU_CAT_PRINT, CreateMenuHost<CTestHost>},
};

class MenuHostTest : public MenuFixture {
protected:
    // The page counters outlive a test, so they start again from nothing; otherwise the stores of
    // one test would show up in the list of the next.
    void SetUp() override {
        MenuFixture::SetUp();
        CCountingPage::s_stored.clear();
        CCountingPage::s_nAlive = 0;
    }
    // A start tab other than 0 must reach the window before DoModal, since OnInitDialog already
    // uses it.
    INT_PTR Run(std::function<void(CTestWindow&)> script, int nFirstTab = 0) {
        CTestWindow dlg;
        dlg.m_nFirstTab = nFirstTab;
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            script(static_cast<CTestWindow&>(d));
            EXPECT_TRUE(d.IsEnded()) << "the script closes the window itself";
        });
        return dlg.DoModal();
    }
};

TEST_F(MenuHostTest, ThePageLeftIsStoredOnEveryTabChangeAndThePageInFrontOnClose) {
    CString guide;
    EXPECT_EQ(IDOK, Run([&](CTestWindow& d) {
                  EXPECT_EQ(1, CCountingPage::s_nAlive);
                  guide = d.m_guide.m_strText;
                  PickTab(d.m_pHost, 1);            // stores tab 0
                  // Called directly rather than through PickTab, which would assert that the tab
                  // change succeeds.
                  d.m_pHost->m_tab.SelectByUser(1); // the same tab: nothing
                  PickTab(d.m_pHost, 2);            // stores tab 1; the placeholder has no page
                  EXPECT_EQ(nullptr, d.m_pHost->GetVisiblePage());
                  EXPECT_EQ(0, CCountingPage::s_nAlive);
                  PickTab(d.m_pHost, 3); // the placeholder stores nothing
                  PickTab(d.m_pHost, 0); // tab 3's rule: nothing
                  EXPECT_EQ(1, CCountingPage::s_nAlive);
                  Click(d, IDOK); // stores tab 0
              }));
    EXPECT_EQ(CString("テストページの案内"), guide);
    // Five tab changes and one close give three stores: 0 on leaving the first tab, 1 on leaving
    // the second, then 0 again at OK. Picking the same tab, leaving the placeholder and leaving
    // index 3 add nothing.
    EXPECT_EQ((std::vector<int>{0, 1, 0}), CCountingPage::s_stored);
    EXPECT_EQ(0, CCountingPage::s_nAlive) << "closing destroys the page";
}

TEST_F(MenuHostTest, EscStoresNothingButACategoryChangeStoresAndBuildsTheNewHostFresh) {
    EXPECT_EQ(IDCANCEL, Run([&](CTestWindow& d) {
                  PickTab(d.m_pHost, 1);
                  Click(d, IDC_BLDMENU_CAT_PRINT);
                  EXPECT_EQ(1, d.m_nCategory);
                  EXPECT_EQ(0, d.m_pHost->GetCurrentTab()) << "a new host opens on its first tab";
                  // Enter and Esc inside a host do nothing.
                  d.m_pHost->SendMessage(WM_COMMAND, IDCANCEL);
                  EXPECT_FALSE(d.IsEnded());
                  // The cancel button is hidden; Esc is its command.
                  EXPECT_FALSE(Click(d, IDCANCEL));
                  d.SendMessage(WM_COMMAND, IDCANCEL);
              }));
    // 0 is stored by the tab change and 1 by the category change. The page of the new host would
    // have added another 0, but Esc closes without storing it.
    EXPECT_EQ((std::vector<int>{0, 1}), CCountingPage::s_stored);
    EXPECT_EQ(0, CCountingPage::s_nAlive);
}

TEST_F(MenuHostTest, AGivenStartTabReplacesTheFirstPageOnceAndOnlyInTheFirstHost) {
    EXPECT_EQ(IDOK, Run(
                        [&](CTestWindow& d) {
                            EXPECT_EQ(1, d.m_pHost->GetCurrentTab());
                            EXPECT_EQ(1, d.m_pHost->m_tab.GetCurSel());
                            Click(d, IDC_BLDMENU_CAT_PRINT);
                            // The start tab is used up by the first host, so the second opens on 0
                            // again.
                            EXPECT_EQ(0, d.m_pHost->GetCurrentTab());
                            Click(d, IDOK);
                        },
                        1));
    // The first page built is stored as it is replaced (an untouched page copies nothing).
    EXPECT_EQ((std::vector<int>{0, 1, 0}), CCountingPage::s_stored);
}

} // namespace
