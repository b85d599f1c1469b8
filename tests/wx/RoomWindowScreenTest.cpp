// The room processing window and the building menu window on the screen: what their
// category buttons, tab strips and close buttons show, and that clicks on the screen change
// the category and the tab of the model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "editors/BldMenu.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/ResourceSet.h"
#include "resources/tavelin/menu_ids.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wx/WxFixture.h"

namespace {

// Opens the room and building windows modally and drives them by clicks from a script that
// Wx().After runs inside DoModal. After a click the tests compare two sources: the widgets as
// shown, and the model behind them, such as GetCurrentTab and m_nCategory. SetUp loads the dialog
// resources and a fresh OTHER folder, and TearDown puts the former folder back. A script must call
// Sync between a click and the reading that depends on it, and end with OK so that DoModal
// returns.
class RoomWindowScreenTest : public WxTest::WxFixture {
protected:
    void SetUp() override {
        WxTest::WxFixture::SetUp();
        // Emptied first, so the dialogs come from the .rc parsed here and not from resources an
        // earlier test loaded.
        AfxGetResources().Clear();
        std::string file = __FILE__;
        // The root is what stands before the last "/tests/": "/src/tests/wx/a.cpp" gives
        // "/src/resources/tavelin/tavelin.rc". Without that part in __FILE__ the whole name is
        // kept, ParseFile fails and the ASSERT stops the test. The build must therefore pass a
        // path with a directory before tests.
        std::string rc = file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc";
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
        Wx().InstallHandlers();
        // No picture set: the picture stays empty.
        m_savedOther = theApp.m_strOtherDir;
        theApp.m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
        theApp.m_arrMenuImages.RemoveAll();
    }
    void TearDown() override {
        theApp.m_strOtherDir = m_savedOther;
        WxTest::WxFixture::TearDown();
    }
    // Asks the widget for its text and not the CWnd, so a caption that did not reach the screen is
    // noticed. The control must exist in d.
    CString Shown(CWnd& d, UINT nID) {
        return Wx().GetWidgetText(d.GetDlgItem(static_cast<int>(nID))->GetSafeHwnd());
    }
    void Shot(CWnd& d, const char* name) {
        std::string png = TestSupport::MakeTempSubdir("shots") + "/" + name + ".png";
        // A shot that cannot be saved is skipped without failing the test, as the pictures are
        // just an aid for the reader.
        if (Wx().SaveWindowPng(d.GetSafeHwnd(), png))
            TestSupport::SaveArtifact(png, name);
    }
    // Ends a window the test could not close, so that the run does not hang.
    void Guard(CDialog& dlg) {
        Wx().After(30000, [&dlg] {
            // The result -2 differs from IDOK, so the caller's check of DoModal fails. A dialog
            // already closed or ended is left alone, which keeps its own result.
            if (dlg.GetSafeHwnd() && !dlg.IsEnded())
                dlg.EndDialog(-2);
        });
    }

    CString m_savedOther;
};

TEST_F(RoomWindowScreenTest, TheRoomWindowShowsItsCategoriesAndTabsAndFollowsClicks) {
    CCust cust;
    cust.m_res.m_strBuildingName = "グランドメゾン札幌北二十四条駅前";
    cust.m_res.m_strRoomNo = "１２０３";
    cust.m_res.m_strAddress = "札幌市北区北二十四条西５丁目１－１";
    cust.m_strName = "佐々木　由美子";
    cust.m_dwFlags = 1u << 24; // vacant: the window opens on the tenant
    CDlgMenu dlg;
    dlg.m_pCust = &cust;
    std::vector<CString> buttons;
    CString close, check, firstTab, contractTab, thirdTab;
    int nFirst = -1, nShownAfterClick = -1, nModelTab = -1, nCategory = -1;
    int nPushLike = 0;
    CString pressed;
    CRect strip, page;
    bool bRan = false;
    Wx().After(300, [&] {
        bRan = true;
        // The order here is the order of the captions compared after DoModal.
        for (UINT nID :
             {IDC_MENU_CAT_PROPERTY, IDC_MENU_CAT_TENANT, IDC_MENU_CAT_CONTRACT, IDC_MENU_CAT_RENT,
              IDC_MENU_CAT_RENEWAL, IDC_MENU_CAT_MOVEOUT, IDC_MENU_CAT_TROUBLE, IDC_MENU_CAT_ETC})
            buttons.push_back(Shown(dlg, nID));
        close = Shown(dlg, IDOK);
        check = Shown(dlg, IDC_MENU_CHECK);
        HWND hTab = dlg.m_pHost->m_tab.GetSafeHwnd();
        nFirst = Wx().GetShownTab(hTab, &firstTab);
        // The categories are buttons that stay pressed: the tenant's one is.
        for (UINT nID : {IDC_MENU_CAT_PROPERTY, IDC_MENU_CAT_TENANT, IDC_MENU_CAT_CONTRACT}) {
            BOOL bPush = FALSE;
            const int nShown = Wx().GetShownCheck(dlg.GetDlgItem(nID)->GetSafeHwnd(), &bPush);
            // Two facts are gathered per button: whether it is of the push-like kind, and whether
            // it is down. The second builds a string in the order property, tenant, contract, so
            // "010" means that the tenant's button alone is pressed.
            nPushLike += bPush ? 1 : 0;
            pressed += nShown == BST_CHECKED ? "1" : "0";
        }
        // The page lies below the captions of the strip.
        Wx().GetTabDisplayRect(hTab, dlg.m_pHost->GetSafeHwnd(), &strip);
        // Both rectangles are taken relative to the host, so their tops can be compared. The
        // placeholder stands in when no page is visible.
        Wx().GetWidgetRect(dlg.m_pHost->GetVisiblePage()
                               ? dlg.m_pHost->GetVisiblePage()->GetSafeHwnd()
                               : dlg.m_pHost->GetDlgItem(IDC_MENU_PLACE)->GetSafeHwnd(),
                           dlg.m_pHost->GetSafeHwnd(), &page);
        Shot(dlg, "room-window");
        // A click on the third tab of the strip shows the page of that tab.
        Wx().SelectTab(hTab, 2);
        Wx().Sync();
        // Read from the strip and then from the host, since a click could move the one without the
        // other.
        nShownAfterClick = Wx().GetShownTab(hTab, &thirdTab);
        nModelTab = dlg.m_pHost->GetCurrentTab();
        // A click on the contract button builds the contract host.
        Wx().ClickButton(dlg.GetDlgItem(IDC_MENU_CAT_CONTRACT)->GetSafeHwnd());
        Wx().Sync();
        nCategory = dlg.m_nCategory;
        // The strip is fetched again through m_pHost, because hTab belongs to the host of the
        // former category.
        Wx().GetShownTab(dlg.m_pHost->m_tab.GetSafeHwnd(), &contractTab);
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    Guard(dlg);
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_TRUE(bRan);
    EXPECT_EQ((std::vector<CString>{"物件情報", "入居者情報", "契約時処理", "家賃管理", "更新処理",
                                    "退去処理", "紛争処理", "その他"}),
              buttons);
    EXPECT_EQ(CString("閉じる"), close);
    EXPECT_EQ(CString("◎を付ける"), check);
    EXPECT_EQ(0, nFirst);
    EXPECT_EQ(CString("基本情報"), firstTab);
    EXPECT_EQ(3, nPushLike);
    EXPECT_EQ(CString("010"), pressed);
    // With a strip area starting at 30, the page may start from 29 to 34. Less would cover the
    // captions and more would leave a visible gap.
    EXPECT_GE(page.top, strip.top - 1) << "the page starts below the captions";
    EXPECT_LE(page.top, strip.top + 4) << "with no band between them";
    EXPECT_EQ(2, nShownAfterClick);
    EXPECT_EQ(CString("同居人"), thirdTab);
    EXPECT_EQ(2, nModelTab);
    // The category is read before OK, while the host built by the click is still there.
    EXPECT_EQ(CDlgMenu::CAT_CONTRACT, nCategory);
    EXPECT_EQ(CString("入居金計算"), contractTab);
}

TEST_F(RoomWindowScreenTest, TheBuildingWindowShowsItsSevenTabsAndTheTickedCheck) {
    CBuilding building;
    building.m_res.m_strBuildingName = "グランドメゾン札幌北二十四条駅前";
    CBldMenu dlg;
    dlg.m_pBuilding = &building;
    std::vector<CString> tabs;
    CString property;
    int nShown = -1;
    bool bRan = false;
    Wx().After(300, [&] {
        bRan = true;
        property = Shown(dlg, IDC_MENU_CAT_PROPERTY);
        HWND hTab = dlg.m_pHost->m_tab.GetSafeHwnd();
        for (int i = 0; i < 7; ++i) {
            Wx().SelectTab(hTab, i);
            // Each caption is read after its own click has been handled. Without this the list
            // could repeat the caption of the tab before.
            Wx().Sync();
            CString caption;
            Wx().GetShownTab(hTab, &caption);
            tabs.push_back(caption);
        }
        // The loop ends on index 6, which the model must report as well.
        nShown = dlg.m_pHost->GetCurrentTab();
        Wx().ClickButton(dlg.GetDlgItem(IDC_MENU_CHECK)->GetSafeHwnd());
        Wx().Sync();
        Shot(dlg, "building-window");
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    Guard(dlg);
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_TRUE(bRan);
    EXPECT_EQ(CString("物件情報"), property);
    EXPECT_EQ((std::vector<CString>{"基本情報", "賃料・条件", "設備・備品", "請求・振込日",
                                    "差引費用", "電気・水道・ガス", "建物外観写真"}),
              tabs);
    EXPECT_EQ(6, nShown);
    // Looked at after OK, when the window has written its state back. The mask is bit 29 of the
    // flags.
    EXPECT_TRUE(building.m_dwFlags & 0x20000000) << "the check ticked on the screen is stored";
}

} // namespace
