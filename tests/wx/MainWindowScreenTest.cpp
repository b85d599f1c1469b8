// The program's main window on the screen: started on a data folder, its tree shows the
// buildings as rows the view paints itself, read back from the grabbed pixels.
#include <gtest/gtest.h>

#include <string>

#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/Building.h"
#include "platform/gdi/Bitmap.h"
#include "platform/io/File.h"
#include "platform/io/Profile.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ResourceSet.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wx/WxFixture.h"

namespace {

class MainWindowScreenTest : public WxTest::WxFixture {
protected:
    void SetUp() override {
        WxTest::WxFixture::SetUp();
        AfxGetResources().Clear();
        std::string file = __FILE__;
        std::string rc = file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc";
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
        Wx().InstallHandlers();
        std::string data = TestSupport::MakeTempSubdir("screen-data");
        CString folder = ProgramPath(data);
        m_savedDataDir = theApp.m_strDataDir;
        theApp.m_strDataDir = folder;
        MakeBuilding(0x5E000010, "メゾン青葉", "1");
        MakeBuilding(0x5E000020, "けやき荘", "2");
        std::string profile = CProfile::PathFor("VOR", "Tavelin");
        unlink(profile.c_str());
        CProfile p(profile);
        p.WriteInt("env", "VERSION", 2);
        p.WriteString("env", "DATA", folder);
        p.WriteString("env", "OTHER", folder);
    }
    void TearDown() override {
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        if (theApp.m_hMutex)
            theApp.ExitInstance();
        theApp.m_strDataDir = m_savedDataDir;
        WxTest::WxFixture::TearDown();
    }
    static void MakeBuilding(DWORD nId, const char* name, const char* mgmtNo) {
        CBuilding building;
        building.m_nBuildingId = nId;
        building.m_res.m_strBuildingName = name;
        building.m_strMgmtNo = mgmtNo;
        ASSERT_EQ(1, building.SaveToFile());
    }
    // The pixels of one row's first column as grabbed, as a count of dark (text) pixels and
    // a fingerprint of where they are.
    void ReadRow(const CBitmap& shot, const CRect& whole, const CRect& row, int* pnDark,
                 std::string* pPrint) {
        auto x = [&](int v) { return (v - whole.left) * shot.Width() / whole.Width(); };
        auto y = [&](int v) { return (v - whole.top) * shot.Height() / whole.Height(); };
        *pnDark = 0;
        pPrint->clear();
        for (int py = y(row.top); py < y(row.bottom) && py < shot.Height(); ++py)
            for (int px = x(row.left); px < x(row.right) && px < shot.Width(); ++px) {
                uint32_t c = shot.GetPixel(px, py) & 0xFFFFFF;
                bool dark = ((c >> 16) & 0xFF) < 96 && ((c >> 8) & 0xFF) < 96 && (c & 0xFF) < 96;
                *pnDark += dark;
                pPrint->push_back(dark ? '#' : '.');
            }
    }

    CString m_savedDataDir;
};

TEST_F(MainWindowScreenTest, TheStartedProgramShowsItsFirstBuildingOnTheScreen) {
    ASSERT_TRUE(theApp.InitInstance());
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
    CTavelinView* pView = static_cast<CTavelinView*>(pFrame->GetActiveView());
    ASSERT_NE(nullptr, pView);
    // The start-up refresh runs a second after the start with the window disabled under its
    // progress box; it runs to its end here first, as a user waits for it, so that the click
    // below never lands while the window is disabled.
    pView->KillTimer(CTavelinView::kStartTimer);
    pView->RefreshAllTenancies();
    Wx().Sync();
    HWND hView = pView->GetSafeHwnd();
    ASSERT_TRUE(Wx().HasWidget(hView));
    std::string png = TestSupport::MakeTempSubdir("shots") + "/main-window.png";
    if (Wx().SaveWindowPng(pFrame->GetSafeHwnd(), png))
        TestSupport::SaveArtifact(png, "main-window");

    CBitmap shot;
    ASSERT_TRUE(Wx().GrabWidget(hView, &shot));
    CRect whole;
    ASSERT_TRUE(Wx().GetWidgetRect(hView, hView, &whole));
    CListCtrl& list = pView->GetListCtrl();
    CRect row0, row1;
    ASSERT_TRUE(list.GetItemRect(0, &row0, LVIR_LABEL));
    ASSERT_TRUE(list.GetItemRect(1, &row1, LVIR_LABEL));
    int nDark0 = 0, nDark1 = 0;
    std::string print0, print1;
    ReadRow(shot, whole, row0, &nDark0, &print0);
    ReadRow(shot, whole, row1, &nDark1, &print1);
    // Each building's row carries its own text: dark strokes, not the same on both rows.
    EXPECT_GT(nDark0, 20);
    EXPECT_GT(nDark1, 20);
    EXPECT_NE(print0, print1);

    // A click on the first building selects it, and the screen shows it selected.
    ASSERT_TRUE(Wx().ClickAt(hView, CPoint(row0.right - 10, row0.top + 4)));
    Wx().Sync();
    EXPECT_TRUE(list.GetItemState(0, LVIS_SELECTED));
    CBitmap after;
    ASSERT_TRUE(Wx().GrabWidget(hView, &after));
    int nSelected = 0;
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x)
            nSelected += (after.GetPixel(x, y) & 0xFFFFFF) == 0x316AC5;
    EXPECT_GT(nSelected, 100) << "the selected row's colour";
}

} // namespace
