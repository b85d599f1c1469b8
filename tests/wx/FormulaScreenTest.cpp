// The formula library and the formula picker in real windows: the library's quick tables
// on their own colour, and the picker's proposal taken or changed with the keyboard.
#include <gtest/gtest.h>

#include <string>

#include "app/TavelinApp.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ResourceSet.h"
#include "resources/tavelin/formula_ids.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wx/WxFixture.h"
#include "water/SelectCalc.h"
#include "water/ViewCalc.h"

namespace {

// Runs the formula library and the formula picker on four rules placed in the global
// theApp.m_calcData. SetUp adds them and TearDown deletes them and empties the array. Each test
// schedules its callback before DoModal, reads the window from inside the dialog's loop, closes it
// and then compares the values it kept.
class FormulaScreenTest : public WxTest::WxFixture {
protected:
    void SetUp() override {
        WxTest::WxFixture::SetUp();
        AfxGetResources().Clear();
        std::string file = __FILE__;
        std::string rc = file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc";
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
        theApp.m_calcData.SetFolder(CString());
        // The order of these four is part of the tests: matsudo2 has index 2 and gesui1 index 3,
        // which the picker test counts on. Only matsudo2 has a quick table, so the library has a
        // single row in the other colour.
        Add("chiba1", "千葉市 上水道 毎月", 0);
        Add("matsudo1", "松戸市 上水道 毎月", 0);
        Add("matsudo2", "松戸市 上水道 隔月", 1);
        Add("gesui1", "松戸市 下水道 毎月（令和７年４月改定の料金表による）", 0);
    }
    void TearDown() override {
        for (INT_PTR i = 0; i < theApp.m_calcData.m_arrRules.GetSize(); ++i)
            delete theApp.m_calcData.m_arrRules[i];
        theApp.m_calcData.m_arrRules.RemoveAll();
        WxTest::WxFixture::TearDown();
    }
    // The rule belongs to the fixture from here on and is freed in TearDown, so a test must not
    // delete it.
    static void Add(const char* name, const char* description, DWORD dwQuick) {
        CCalcRule* p = new CCalcRule;
        p->m_strFuncName = name;
        p->m_strDescription = description;
        p->m_dwQuickTable = dwQuick;
        theApp.m_calcData.m_arrRules.Add(p);
    }
    void Shot(CWnd& d, const char* name) {
        std::string png = TestSupport::MakeTempSubdir("shots") + "/" + name + ".png";
        if (Wx().SaveWindowPng(d.GetSafeHwnd(), png))
            TestSupport::SaveArtifact(png, name);
    }
    void Guard(CDialog& dlg) {
        // The -2 differs from the picker's expected IDOK, so a dialog that had to be closed here
        // fails that test.
        Wx().After(30000, [&dlg] {
            if (dlg.GetSafeHwnd() && !dlg.IsEnded())
                dlg.EndDialog(-2);
        });
    }
};

TEST_F(FormulaScreenTest, LibraryShowsQuickTablesOnTheirOwnColour) {
    CViewCalc dlg;
    int nQuick = -1, nWhite = -1;
    CString download;
    BOOL bDownloadShown = TRUE;
    Wx().After(300, [&] {
        Wx().Sync();
        Shot(dlg, "formula-library");
        CBitmap shot;
        if (Wx().GrabWidget(dlg.m_grid.GetSafeHwnd(), &shot)) {
            // The counts leave -1 only when the picture was taken, so a failed grab can be told
            // from a colour that is absent.
            nQuick = nWhite = 0;
            for (uint32_t px : shot.Pixels()) {
                // Pixels are compared whole here, so a pixel matches only if its top byte is 0.
                nQuick += px == 0xFFC0C0;
                nWhite += px == 0xFFFFFF;
            }
        }
        // This takes whether the button is enabled, not whether it is visible.
        bDownloadShown = dlg.GetDlgItem(IDC_VIEWCALC_DOWNLOAD)->IsWindowEnabled();
        download = Wx().GetWidgetText(dlg.GetDlgItem(IDC_VIEWCALC_DOWNLOAD)->GetSafeHwnd());
        dlg.EndDialog(IDCANCEL);
    });
    Guard(dlg);
    dlg.DoModal();
    EXPECT_GT(nQuick, 500) << "the quick table's row";
    EXPECT_GT(nWhite, 500) << "the formulas' rows";
    EXPECT_TRUE(bDownloadShown);
    EXPECT_EQ(CString("ダウンロード"), download);
}

TEST_F(FormulaScreenTest, PickerShowsItsProposalAndTakesTheLineChosenWithTheKeyboard) {
    CSelectCalc dlg;
    // Cycle 1 is shown as 隔月. Together with the kind 上水道 and 松戸市 in the address, only matsudo2
    // fits: chiba1 is another city, matsudo1 is 毎月 and gesui1 is 下水道.
    dlg.m_nCycle = 1;
    dlg.m_strKind = "上水道";
    dlg.m_strAddress = "千葉県松戸市松戸1-2-3 メゾン松戸５０１号";
    // No earlier choice is given, so the row the list starts on is the dialog's own proposal.
    dlg.m_nSelect = -1;
    CString kind, address, billing;
    int nRows = -1;
    Wx().After(300, [&] {
        Wx().Sync();
        Shot(dlg, "formula-picker");
        kind = Wx().GetWidgetText(dlg.GetDlgItem(IDC_SELCALC_KIND)->GetSafeHwnd());
        address = Wx().GetWidgetText(dlg.GetDlgItem(IDC_SELCALC_ADDRESS)->GetSafeHwnd());
        billing = Wx().GetWidgetText(dlg.GetDlgItem(IDC_SELCALC_BILLING)->GetSafeHwnd());
        nRows = Wx().GetVisibleListRows(dlg.m_list.GetSafeHwnd());
        // One line down from the proposal, and Enter for OK.
        Wx().PressKey(dlg.m_list.GetSafeHwnd(), VK_DOWN);
        Wx().PressKeys("\r");
    });
    Guard(dlg);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("上水道"), kind);
    EXPECT_EQ(CString("千葉県松戸市松戸1-2-3 メゾン松戸５０１号"), address);
    EXPECT_EQ(CString("隔月"), billing);
    EXPECT_EQ(4, nRows) << "every formula in sight";
    // The proposal is row 2 and one key down makes 3, gesui1. The list offers formulas that do not
    // fit as well, and the user may take one.
    EXPECT_EQ(3, dlg.m_nSelect) << "the line below the proposed matsudo2";
}

} // namespace
