/*
 * Prepares and restores the shared program state for tests that show pages in real windows, and
 * gives them helpers to read, photograph and time-limit those windows. SetUp saves two settings of
 * theApp, loads the resource script afresh and points the other-data folder at a temporary one;
 * TearDown puts the settings back. The Guard timers end dialogs that would otherwise keep a modal
 * loop running.
 */
#include "tests/wx/PagesScreenFixture.h"

#include <algorithm>
#include <cstdint>

#include "app/TavelinApp.h"
#include "platform/gdi/Bitmap.h"
#include "platform/io/File.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/FlxGrid.h"

namespace WxTest {

void PagesScreenFixture::SetUp() {
    // Saved before anything can fail: a failed ASSERT below leaves SetUp early, yet TearDown still
    // runs and writes these values back.
    m_savedOther = theApp.m_strOtherDir;
    m_nSavedRights = theApp.m_nRights;
    WxFixture::SetUp();
    AfxGetResources().Clear();
    std::string file = __FILE__;
    std::string rc = file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc";
    CString error;
    ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
    Wx().InstallHandlers();
    theApp.m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
    theApp.m_arrMenuImages.RemoveAll();
}

void PagesScreenFixture::TearDown() {
    theApp.m_strOtherDir = m_savedOther;
    theApp.m_nRights = m_nSavedRights;
    WxFixture::TearDown();
}

CString PagesScreenFixture::Shown(CWnd& w, UINT nID) {
    return Wx().GetWidgetText(w.GetDlgItem(static_cast<int>(nID))->GetSafeHwnd());
}

void PagesScreenFixture::Shot(CWnd& w, const char* name) {
    std::string png = TestSupport::MakeTempSubdir("shots") + "/" + name + ".png";
    if (Wx().SaveWindowPng(w.GetSafeHwnd(), png))
        TestSupport::SaveArtifact(png, name);
}

void PagesScreenFixture::Guard(CDialog& dlg) {
    Wx().After(30000, [&dlg] {
        // The callback keeps a reference, so dlg must outlive the pending timer. The result -2
        // differs from IDOK and IDCANCEL, so a timed-out dialog can't pass for an answered one.
        if (dlg.GetSafeHwnd() && !dlg.IsEnded())
            dlg.EndDialog(-2);
    });
}

void PagesScreenFixture::Guard() {
    Wx().After(30000, [] {
        // Nested dialogs end from the top down; TopDialog skips ended ones, so each pass finds the
        // next.
        while (CDialog* p = TopDialog())
            p->EndDialog(-2);
    });
}

CDialog* PagesScreenFixture::TopDialog() {
    const auto& windows = AfxGetUiState().topLevel;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* p = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(*it)))
            if (!p->IsEnded())
                return p;
    return nullptr;
}

int PagesScreenFixture::DarkPixelsOfCell(CFlxGrid& grid, int nRow, int nCol) {
    CRect cell, whole;
    grid.GetCellRect(nRow, nCol, &cell);
    cell.DeflateRect(2, 2); // the grid lines are no text
    CBitmap shot;
    HWND hGrid = grid.GetSafeHwnd();
    if (!Wx().GrabWidget(hGrid, &shot) || !Wx().GetWidgetRect(hGrid, hGrid, &whole) ||
        whole.Width() <= 0 || whole.Height() <= 0)
        return -1;
    // Scales window units to grabbed pixels, multiplying first because the division is integral:
    // left 100 in a window 800 wide, grabbed 1600 wide, gives 200.
    const int x0 = cell.left * shot.Width() / whole.Width();
    const int y0 = cell.top * shot.Height() / whole.Height();
    const int x1 = cell.right * shot.Width() / whole.Width();
    const int y1 = cell.bottom * shot.Height() / whole.Height();
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(shot.Height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(shot.Width(), x1); ++x) {
            const uint32_t c = shot.GetPixel(x, y) & 0xFFFFFF;
            n += ((c >> 16) & 0xFF) < 96 && ((c >> 8) & 0xFF) < 96 && (c & 0xFF) < 96;
        }
    return n;
}

} // namespace WxTest
