// The main view on the screen: a double click on a room row of the real window reaches the
// view's open operation with that row's tenancy (the room window itself comes with the room
// processing window's own tests).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "platform/io/File.h"
#include "platform/ui/CreateContext.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WinThread.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wx/WxFixture.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/ProcessDlg.h"

namespace {

// The program's view, noting what it is asked to open instead of opening it.
class COpeningView : public CTavelinView {
    DECLARE_DYNCREATE(COpeningView)
public:
    void OnOpenItem(CTreeItem* pItem) override {
        if (pItem && pItem->m_pParent)
            s_opened.push_back(static_cast<CCust*>(pItem->m_pData));
        else
            CTavelinView::OnOpenItem(pItem);
    }
    static std::vector<CCust*> s_opened;
};
IMPLEMENT_DYNCREATE(COpeningView, CTavelinView)
std::vector<CCust*> COpeningView::s_opened;

class MainViewScreenTest : public WxTest::WxFixture {
protected:
    void SetUp() override {
        WxTest::WxFixture::SetUp();
        AfxGetResources().Clear();
        std::string file = __FILE__;
        std::string rc = file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc";
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
        Wx().InstallHandlers();
        m_savedDataDir = theApp.m_strDataDir;
        theApp.m_strDataDir = ProgramPath(TestSupport::MakeTempSubdir("view-data"));
        CBuilding building;
        building.m_nBuildingId = 0x5E000010;
        building.m_strMgmtNo = "001";
        building.m_res.m_strBuildingName = "メゾン青葉";
        const char* rooms[][3] = {{"101", "山田太郎", "001-01"}, {"102", "佐藤花子", "001-02"}};
        for (int i = 0; i < 2; ++i) {
            CCust cust;
            cust.m_nCustId = 0x5E000011 + i;
            cust.m_res.m_strRoomNo = rooms[i][0];
            cust.m_strName = rooms[i][1];
            cust.m_strMgmtNo = rooms[i][2];
            cust.m_dwFlags = 0x3000000;
            ASSERT_TRUE(cust.SaveToFile());
            CRoom* pRoom = new CRoom;
            pRoom->m_nCustId = cust.m_nCustId;
            pRoom->m_strRoomNo = rooms[i][0];
            pRoom->m_strName = rooms[i][1];
            pRoom->m_strMgmtNo = rooms[i][2];
            building.m_arrRooms.Add(pRoom);
        }
        ASSERT_EQ(1, building.SaveToFile());
        COpeningView::s_opened.clear();
    }
    void TearDown() override {
        if (m_pFrame && m_pFrame->GetSafeHwnd())
            m_pFrame->DestroyWindow();
        delete m_pDoc;
        theApp.m_strDataDir = m_savedDataDir;
        WxTest::WxFixture::TearDown();
    }

    // The main window with the test view, its building opened: three rows, the
    // building's and its two rooms'.
    COpeningView* ShowMainView() {
        m_pDoc = new CTavelinDoc;
        m_pDoc->m_bAutoDelete = FALSE;
        m_pDoc->m_buildingStore.LoadAll();
        m_pFrame = new CMainFrame;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(COpeningView);
        context.m_pCurrentDoc = m_pDoc;
        if (!m_pFrame->LoadFrame(128 /* IDR_MAINFRAME */, WS_OVERLAPPEDWINDOW, nullptr, &context))
            return nullptr;
        m_pFrame->MoveWindow(0, 0, 900, 500);
        m_pFrame->InitialUpdateFrame(m_pDoc, TRUE);
        COpeningView* pView = DYNAMIC_DOWNCAST(COpeningView, m_pFrame->GetActiveView());
        if (!pView)
            return nullptr;
        pView->KillTimer(CTavelinView::kStartTimer);
        pView->OnToggleItem(pView->GetRowItem(0));
        Wx().Sync();
        // What the frame does once it shows comes from the event loop.
        Wx().Pump();
        Wx().Sync();
        EXPECT_TRUE(Wx().HasWidget(pView->GetSafeHwnd()));
        EXPECT_EQ(3, pView->GetListCtrl().GetItemCount());
        return pView;
    }

    CString m_savedDataDir;
    CTavelinDoc* m_pDoc = nullptr;
    CMainFrame* m_pFrame = nullptr;
};

TEST_F(MainViewScreenTest, ADoubleClickOnARoomRowOpensThatRoomsTenancy) {
    COpeningView* pView = ShowMainView();
    ASSERT_NE(nullptr, pView);
    HWND hView = pView->GetSafeHwnd();
    CListCtrl& list = pView->GetListCtrl();

    // A double click on the second room's row, on its tenant's name.
    CRect row;
    ASSERT_TRUE(list.GetItemRect(2, &row, LVIR_BOUNDS));
    CPoint pt(list.GetColumnWidth(0) + list.GetColumnWidth(1) + list.GetColumnWidth(2) + 30,
              row.CenterPoint().y);
    ASSERT_TRUE(Wx().ClickAt(hView, pt));
    ASSERT_TRUE(Wx().ClickAt(hView, pt));
    Wx().Sync();
    ASSERT_EQ(1u, COpeningView::s_opened.size());
    EXPECT_EQ(0x5E000012u, COpeningView::s_opened[0]->m_nCustId);
    EXPECT_EQ(CString("佐藤花子"), COpeningView::s_opened[0]->m_strName);
    EXPECT_EQ(2, pView->m_nCurRow);

    // Enter opens the current row as well.
    AfxSendKey(pView, VK_RETURN);
    ASSERT_EQ(2u, COpeningView::s_opened.size());
    EXPECT_EQ(COpeningView::s_opened[0], COpeningView::s_opened[1]);
}

// The keys on the real rows: the view's own keys (Enter opens the current row, the arrows
// move it) and the list's (Home and End move its selection) both arrive.
TEST_F(MainViewScreenTest, KeysPressedOnTheRowsReachTheViewAndTheList) {
    COpeningView* pView = ShowMainView();
    ASSERT_NE(nullptr, pView);
    HWND hView = pView->GetSafeHwnd();
    CListCtrl& list = pView->GetListCtrl();
    auto selected = [&list] {
        std::vector<int> rows;
        for (int n = list.GetNextItem(-1, LVNI_SELECTED); n >= 0;
             n = list.GetNextItem(n, LVNI_SELECTED))
            rows.push_back(n);
        return rows;
    };
    // The rows hold the keyboard as the window shows: Enter goes to the view from the
    // start, where no row is current yet.
    EXPECT_TRUE(Wx().HasScreenFocus(hView));
    ASSERT_TRUE(Wx().PressKeys("\r"));
    EXPECT_TRUE(COpeningView::s_opened.empty());
    CRect row;
    ASSERT_TRUE(list.GetItemRect(2, &row, LVIR_BOUNDS));
    ASSERT_TRUE(Wx().ClickAt(hView, CPoint(list.GetColumnWidth(0) + 30, row.CenterPoint().y)));
    ASSERT_EQ(2, pView->m_nCurRow);
    ASSERT_TRUE(COpeningView::s_opened.empty());

    ASSERT_TRUE(Wx().PressKey(hView, VK_RETURN));
    ASSERT_EQ(1u, COpeningView::s_opened.size());
    EXPECT_EQ(CString("佐藤花子"), COpeningView::s_opened[0]->m_strName);

    ASSERT_TRUE(Wx().PressKey(hView, VK_UP));
    EXPECT_EQ(1, pView->m_nCurRow);
    ASSERT_TRUE(Wx().PressKey(hView, VK_RETURN));
    ASSERT_EQ(2u, COpeningView::s_opened.size());
    EXPECT_EQ(CString("山田太郎"), COpeningView::s_opened[1]->m_strName);

    ASSERT_TRUE(Wx().PressKey(hView, VK_HOME));
    EXPECT_EQ(std::vector<int>{0}, selected());
    EXPECT_EQ(0, list.GetNextItem(-1, LVNI_FOCUSED));
    ASSERT_TRUE(Wx().PressKey(hView, VK_END));
    EXPECT_EQ(std::vector<int>{2}, selected());
    EXPECT_EQ(2, list.GetNextItem(-1, LVNI_FOCUSED));
    EXPECT_EQ(2u, COpeningView::s_opened.size()) << "moving opens nothing";
}

// The refresh on the screen: its box shows its text over a main window that takes no input,
// and a click on the box's Cancel stops it after the tenancy in hand.
struct RefreshWatch {
    CWxBackend* pWx = nullptr;
    CTavelinView* pView = nullptr;
    CWnd* pFrame = nullptr;
    int nUpdates = 0;
    CString strBoxText;
    BOOL bFrameEnabled = TRUE;
    BOOL bClicked = FALSE;
} g_watch;

int PressCancelOnTheFirst(CCust&) {
    if (++g_watch.nUpdates == 1) {
        CProcessDlg* pBox = g_watch.pView->GetRefreshBox();
        if (pBox) {
            g_watch.pWx->Sync();
            g_watch.strBoxText = g_watch.pWx->GetWidgetText(pBox->GetDlgItem(IDC_PROCESS_TEXT)->m_hWnd);
            g_watch.bFrameEnabled = g_watch.pFrame->IsWindowEnabled();
            g_watch.bClicked = g_watch.pWx->ClickButton(pBox->GetDlgItem(IDCANCEL)->m_hWnd);
        }
    }
    return 0;
}

TEST_F(MainViewScreenTest, TheRefreshBoxCanBeStoppedOnTheScreen) {
    m_pDoc = new CTavelinDoc;
    m_pDoc->m_bAutoDelete = FALSE;
    m_pDoc->m_buildingStore.LoadAll();
    m_pFrame = new CMainFrame;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(COpeningView);
    context.m_pCurrentDoc = m_pDoc;
    ASSERT_TRUE(m_pFrame->LoadFrame(128 /* IDR_MAINFRAME */, WS_OVERLAPPEDWINDOW, nullptr, &context));
    m_pFrame->MoveWindow(0, 0, 900, 500);
    m_pFrame->InitialUpdateFrame(m_pDoc, TRUE);
    CTavelinView* pView = DYNAMIC_DOWNCAST(CTavelinView, m_pFrame->GetActiveView());
    ASSERT_NE(nullptr, pView);
    Wx().Sync();
    g_watch = RefreshWatch();
    g_watch.pWx = &Wx();
    g_watch.pView = pView;
    g_watch.pFrame = m_pFrame;
    int (*pfnSaved)(CCust&) = CTavelinView::s_pfnDailyUpdate;
    CTavelinView::s_pfnDailyUpdate = PressCancelOnTheFirst;
    EXPECT_FALSE(pView->RefreshAllTenancies());
    CTavelinView::s_pfnDailyUpdate = pfnSaved;
    EXPECT_TRUE(g_watch.bClicked);
    EXPECT_EQ(1, g_watch.nUpdates) << "stopped after the first of two tenancies";
    // The label wraps its text to its width.
    g_watch.strBoxText.Remove('\n');
    EXPECT_EQ(CString("入居者データを更新中です。しばらくお待ちください…"), g_watch.strBoxText);
    EXPECT_FALSE(g_watch.bFrameEnabled);
    EXPECT_TRUE(m_pFrame->IsWindowEnabled());
    EXPECT_EQ(nullptr, pView->GetRefreshBox());
}

} // namespace
