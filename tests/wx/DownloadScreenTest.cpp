// The download lists and notices in real windows: the reserved template's row on its own
// light yellow, the chosen filters shown in their choices, a row taken with the mouse, and
// the notices' "中止" pressed on the screen.
#include <gtest/gtest.h>

#include <string>

#include "app/TavelinApp.h"
#include "net/ConnectServer.h"
#include "net/ConnectShorui.h"
#include "net/DownloadCalcKv.h"
#include "net/Downloadable.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ResourceSet.h"
#include "resources/tavelin/download_ids.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wx/WxFixture.h"

namespace {

// Checks the two download dialogs and the two connection notices by running them as real windows.
// DoModal blocks, so each test first schedules a callback with Wx().After; it runs inside the
// dialog's own loop, copies what the widgets show into locals and then presses a button that ends
// the dialog. The assertions follow once DoModal has returned. Guard must be set before DoModal
// for the same reason: it is the way out when the callback never closes the dialog.
class DownloadScreenTest : public WxTest::WxFixture {
protected:
    void SetUp() override {
        WxTest::WxFixture::SetUp();
        AfxGetResources().Clear();
        // The resource script is found from this source's own path, cut at the last "/tests/":
        // /x/tests/wx/a.cpp leads to /x/resources/tavelin/tavelin.rc. The resources are cleared
        // first, so the dialogs are built from this parse alone.
        std::string file = __FILE__;
        std::string rc = file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc";
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
    }
    void Shot(CWnd& d, const char* name) {
        std::string png = TestSupport::MakeTempSubdir("shots") + "/" + name + ".png";
        if (Wx().SaveWindowPng(d.GetSafeHwnd(), png))
            TestSupport::SaveArtifact(png, name);
    }
    // After 30 seconds a dialog still open is ended with -2, which is not the IDOK the list tests
    // expect, so a stuck dialog becomes a failed assertion and not a hung run.
    void Guard(CDialog& dlg) {
        Wx().After(30000, [&dlg] {
            if (dlg.GetSafeHwnd() && !dlg.IsEnded())
                dlg.EndDialog(-2);
        });
    }
    // A click with the mouse on a row of a drawn list, then on インストール; a row the click
    // did not select ends the dialog instead (a message box would hold the test).
    void ClickRowThenInstall(CDialog& dlg, CFlxGrid& grid, int nRow) {
        // The click lands 20 pixels in from the row's left edge and at half its height: a row from
        // y 40 to y 60 is clicked at y 50. When no rectangle is given, nothing is clicked and the
        // selection test below decides.
        CRect rc;
        if (grid.GetItemRect(nRow, &rc, LVIR_BOUNDS))
            Wx().ClickAt(grid.GetSafeHwnd(), CPoint(rc.left + 20, rc.CenterPoint().y));
        // The click has to be worked through before the selection state is read, or the row would
        // still look unselected.
        Wx().Sync();
        if (grid.GetItemState(nRow, LVIS_SELECTED) & LVIS_SELECTED)
            Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
        else
            dlg.EndDialog(IDCANCEL);
    }
    // A notice over a dialog (its owner), shown, photographed and stopped with its button.
    template <class TNotice> void ShowNotice(const char* shot, CString& stop, BOOL& bStopped) {
        // The notice is modeless, so an owner dialog is run modally to give it a message loop and
        // a parent window.
        CDialog owner(IDD_DOWNLOADABLE);
        // Cleared on entry because the caller passes one variable to several calls; a notice that
        // fails to open must not inherit the last TRUE.
        bStopped = FALSE;
        Wx().After(300, [&] {
            TNotice* pNotice = new TNotice(&owner);
            // A notice without a window is deleted here by hand, and the owner is cancelled so
            // that ShowNotice can return.
            if (!pNotice->Create(pNotice->m_nTemplateID, &owner)) {
                delete pNotice;
                owner.EndDialog(IDCANCEL);
                return;
            }
            Wx().Sync();
            Shot(*pNotice, shot);
            stop = Wx().GetWidgetText(pNotice->GetDlgItem(IDC_CONNECT_STOP)->GetSafeHwnd());
            Wx().ClickButton(pNotice->GetDlgItem(IDC_CONNECT_STOP)->GetSafeHwnd());
            Wx().Sync();
            // Read while the notice still has its window, before DestroyWindow.
            bStopped = pNotice->IsStopped();
            pNotice->DestroyWindow();
            owner.EndDialog(IDCANCEL);
        });
        Guard(owner);
        owner.DoModal();
    }
    // Pixels of the colour (0xRRGGBB) the screen shows in a window's widget; -1 unseen.
    int CountPixels(HWND h, uint32_t rgb) {
        CBitmap shot;
        if (!Wx().GrabWidget(h, &shot))
            return -1;
        int n = 0;
        // The mask drops the top byte, so 0xFFFFFF80 and 0x00FFFF80 both count as 0xFFFF80. Each
        // comparison adds 0 or 1.
        for (uint32_t px : shot.Pixels())
            n += (px & 0xFFFFFF) == rgb;
        return n;
    }
};

CKouho* Offer(LPCSTR name, LPCSTR screen, LPCSTR button, int price, LPCSTR remark, BYTE flag) {
    CKouho* p = new CKouho;
    p->m_strName = name;
    p->m_strScreen = screen;
    p->m_strButton = button;
    p->m_nPrice = price;
    p->m_strDate = "2026/12/01";
    p->m_strRemark = remark;
    p->m_bFlag = flag;
    return p;
}

TEST_F(DownloadScreenTest, TemplateListShowsItsFiltersAndTakesARowClicked) {
    CDownloadable dlg;
    dlg.m_arrKouho.Add(Offer("定期建物賃貸借契約書（令和７年改正対応版）", "入居者の登録", "契約書",
                             0, "事業用にも使えます", 0));
    dlg.m_arrKouho.Add(Offer("更新契約書", "入居者の登録", "契約書", 12000, "", CKouho::kReserved));
    dlg.m_arrKouho.Add(Offer("重要事項説明書", "入居者の登録", "重要事項", 1500, "", 0));
    dlg.m_arrKouho.Add(Offer("管理委託契約書", "物件の登録", "契約書", 800, "", 0));
    // With these two filters offers 0 and 1 remain: offer 2 differs in its button and offer 3 in
    // its screen. Row 1 is therefore the reserved 更新契約書, which is also offer 1.
    dlg.m_strScreen = "入居者の登録";
    dlg.m_strButton = "契約書";
    CString screen, button;
    int nYellow = -1, nRows = -1;
    Wx().After(300, [&] {
        Wx().Sync();
        Shot(dlg, "download-templates");
        screen = Wx().GetWidgetText(dlg.m_cboScreen.GetSafeHwnd());
        button = Wx().GetWidgetText(dlg.m_cboButton.GetSafeHwnd());
        // The reserved row is the very row clicked below, so its yellow is counted first, before a
        // selection can change how it is drawn.
        nYellow = CountPixels(dlg.m_grid.GetSafeHwnd(), 0xFFFF80);
        nRows = dlg.m_grid.GetItemCount();
        ClickRowThenInstall(dlg, dlg.m_grid, 1);
    });
    Guard(dlg);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("入居者の登録"), screen);
    EXPECT_EQ(CString("契約書"), button);
    EXPECT_EQ(2, nRows);
    EXPECT_GT(nYellow, 500) << "the reserved template's row";
    // An assertion that stops the test, since the next line reads element 0.
    ASSERT_EQ(1, dlg.m_nSelected);
    EXPECT_EQ(1u, dlg.m_arrSelected[0]);
}

TEST_F(DownloadScreenTest, FormulaListShowsTheOwnersPrefectureAndTakesARowClicked) {
    CTypedPtrArray<CObArray, CKouhoCalc*> offers;
    const char* names[] = {"tokyo23_w", "hachioji_w", "osaka_w"};
    const char* prefs[] = {"東京都", "東京都", "大阪府"};
    for (int i = 0; i < 3; ++i) {
        CKouhoCalc* p = new CKouhoCalc;
        p->m_nDocId = i + 1;
        p->m_strPref = prefs[i];
        p->m_strFuncName = names[i];
        // All three descriptions name 東京都, even that of osaka_w, so only m_strPref can keep the
        // third offer out of the list.
        p->m_strDescription = "東京都２３区 上水道 隔月（口径20mm、令和７年４月改定）";
        p->m_nPrice = i * 1200;
        offers.Add(p);
    }
    CDownloadCalcKv dlg;
    // Append copies the pointers; the test keeps its own in offers and deletes the objects through
    // them at the end.
    dlg.m_arrKouho.Append(offers);
    dlg.m_strPref = "東京都";
    CString kind, pref;
    int nRows = -1;
    Wx().After(300, [&] {
        Wx().Sync();
        Shot(dlg, "download-formulas");
        kind = Wx().GetWidgetText(dlg.m_cboKind.GetSafeHwnd());
        pref = Wx().GetWidgetText(dlg.m_cboPref.GetSafeHwnd());
        nRows = dlg.m_grid.GetItemCount();
        ClickRowThenInstall(dlg, dlg.m_grid, 1);
    });
    Guard(dlg);
    EXPECT_EQ(IDOK, dlg.DoModal());
    // The test never sets a kind: the dialog has to arrive at 上水道 by itself.
    EXPECT_EQ(CString("上水道"), kind);
    EXPECT_EQ(CString("東京都"), pref);
    EXPECT_EQ(2, nRows);
    ASSERT_EQ(1, dlg.m_nSelected);
    EXPECT_EQ(1u, dlg.m_arrSelected[0]);
    for (INT_PTR i = 0; i < offers.GetSize(); ++i)
        delete offers[i];
}

TEST_F(DownloadScreenTest, NoticesShowAndStopWithTheirButton) {
    CString stop;
    BOOL bStopped = FALSE;
    ShowNotice<CConnectShorui>("notice-templates", stop, bStopped);
    EXPECT_EQ(CString("中止"), stop);
    EXPECT_TRUE(bStopped);
    ShowNotice<CConnectServer>("notice-formulas", stop, bStopped);
    EXPECT_EQ(CString("中止"), stop);
    EXPECT_TRUE(bStopped);
}

} // namespace
