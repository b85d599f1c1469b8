// The program's own dialogs in real windows: buttons with pictures and the table editor's
// grid, as a user meets them on the screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ResourceSet.h"
#include "resources/tavelin/formula_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "tests/wx/WxFixture.h"
#include "toolkit/CalcHayami.h"
#include "toolkit/GetTerm.h"

namespace {

class WxToolkitTest : public WxTest::WxFixture {
protected:
    void SetUp() override
    {
        WxTest::WxFixture::SetUp();
        AfxGetResources().Clear();
        std::string file = __FILE__;
        std::string rc = file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc";
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
    }

    // The pixels of a colour (0xRRGGBB) the screen shows in a window's widget.
    int CountOnScreen(HWND hWnd, uint32_t rgb)
    {
        CBitmap shot;
        if (!Wx().GrabWidget(hWnd, &shot))
            return -1;
        int n = 0;
        for (uint32_t px : shot.Pixels())
            n += px == rgb;
        return n;
    }

    // Ends a modal dialog a test left open, so that a failing run does not hang.
    void Guard(CDialog& dlg)
    {
        Wx().After(30000, [&dlg] {
            if (dlg.GetSafeHwnd() && !dlg.IsEnded())
                dlg.EndDialog(-2);
        });
    }
};

// The period dialog's calendar buttons show their picture in place of the "..." caption,
// and follow the program when it gives them another picture or takes it away.
TEST_F(WxToolkitTest, ButtonsShowTheirPictureInPlaceOfTheCaption)
{
    const uint32_t kCalendarRed = 0xCC2020; // the calendar's header: 40 pixels of it
    const uint32_t kBlue = 0x0000FF;
    CBitmap blue;
    ASSERT_TRUE(blue.CreateCompatibleBitmap(nullptr, 12, 10));
    for (uint32_t& px : blue.Pixels())
        px = kBlue;

    CGetTerm term;
    struct Shown {
        CString caption;
        int red = -1;
        int blue = -1;
    } calendar, other, none, untouched;
    Wx().After(300, [&] {
        CButton* pFrom = static_cast<CButton*>(term.GetDlgItem(IDC_TERM_FROM_BUTTON));
        HWND hFrom = pFrom->GetSafeHwnd(), hTo = term.GetDlgItem(IDC_TERM_TO_BUTTON)->GetSafeHwnd();
        auto look = [&](HWND h) {
            Wx().Sync();
            return Shown{Wx().GetWidgetText(h), CountOnScreen(h, kCalendarRed),
                         CountOnScreen(h, kBlue)};
        };
        calendar = look(hFrom);
        pFrom->SetBitmap(static_cast<HBITMAP>(blue.GetSafeHandle()));
        other = look(hFrom);
        pFrom->SetBitmap(nullptr);
        none = look(hFrom);
        untouched = look(hTo);
        Wx().ClickButton(term.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    Guard(term);
    EXPECT_EQ(IDOK, term.DoModal());
    EXPECT_EQ(CString(), calendar.caption);
    EXPECT_EQ(40, calendar.red) << "the whole picture, as it is";
    EXPECT_EQ(CString(), other.caption);
    EXPECT_EQ(0, other.red);
    EXPECT_EQ(12 * 10, other.blue);
    EXPECT_EQ(CString("..."), none.caption) << "without a picture the caption shows";
    EXPECT_EQ(0, none.red);
    EXPECT_EQ(0, none.blue);
    EXPECT_EQ(40, untouched.red);
}

// The table editor on the screen: its grid paints the rows; a click on an amount opens an
// edit over that cell, and what is typed there is stored with Enter, which moves on to the
// next amount.
TEST_F(WxToolkitTest, TableEditorEditsTheClickedAmountOnTheScreen)
{
    CCalcHayami hayami;
    hayami.m_arrQuickTable.Add(100);
    hayami.m_arrQuickTable.Add(1500);
    hayami.m_arrQuickTable.Add(300);
    CFlxGrid& grid = hayami.m_grid;

    // What the screen shows of the grid: the header (with its captions in dark text), a
    // row's cell, and the grid below the rows.
    struct Painted {
        COLORREF header = CLR_NONE, cell = CLR_NONE, below = CLR_NONE;
        int nDarkInHeader = 0;
    } painted, paintedAfterEnter;
    struct Editor {
        bool bShown = false;
        CRect rcWidget, rcCell;
        CString text;
    } first, next;
    CString afterRefused;
    Wx().After(300, [&] {
        HWND hGrid = grid.GetSafeHwnd();
        auto paint = [&](Painted& p) {
            // The grid's model pixels on its screen image.
            CBitmap shot;
            CRect rcShot;
            if (!Wx().GrabWidget(hGrid, &shot) || !Wx().GetWidgetRect(hGrid, hGrid, &rcShot))
                return;
            auto px = [&](int x, int y) {
                return shot.GetPixel((x - rcShot.left) * shot.Width() / rcShot.Width(),
                                     (y - rcShot.top) * shot.Height() / rcShot.Height());
            };
            auto at = [&](int x, int y) {
                uint32_t c = px(x, y);
                return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
            };
            CRect rc;
            grid.GetCellRect(3, 1, &rc);
            p.header = at(rc.left + 3, CListCtrl::kHeaderHeight / 2);
            p.cell = at(rc.left + 3, rc.CenterPoint().y);
            p.below = at(rc.left + 3, rc.bottom + 2 * rc.Height());
            for (int y = 2; y < CListCtrl::kHeaderHeight - 2; ++y) {
                for (int x = 2; x < rc.right - 2; ++x)
                    p.nDarkInHeader += (px(x, y) & 0xFF) < 0x60;
            }
        };
        paint(painted);
        auto look = [&](Editor& e, int nRow) {
            CWnd* pEdit = grid.GetDlgItem(IDC_HAYAMI_CELL_EDIT);
            if (!pEdit || !Wx().HasWidget(pEdit->GetSafeHwnd()))
                return;
            e.bShown = true;
            Wx().GetWidgetRect(pEdit->GetSafeHwnd(), hGrid, &e.rcWidget);
            grid.GetCellRect(nRow, 1, &e.rcCell);
            e.text = Wx().GetWidgetText(pEdit->GetSafeHwnd());
        };
        CRect rc;
        grid.GetCellRect(2, 1, &rc);
        Wx().ClickAt(hGrid, rc.CenterPoint());
        look(first, 2);
        if (first.bShown) {
            // Digits go after "1,500"; a letter does not.
            HWND hEdit = grid.GetDlgItem(IDC_HAYAMI_CELL_EDIT)->GetSafeHwnd();
            Wx().InsertText(hEdit, "0");
            Wx().InsertText(hEdit, "x");
            afterRefused = Wx().GetWidgetText(hEdit);
        }
        Wx().PressKeys("\r");
        look(next, 3);
        paint(paintedAfterEnter);
        Wx().PressKeys("2500\r");
        Wx().ClickButton(hayami.GetDlgItem(IDC_HAYAMI_CLOSE)->GetSafeHwnd());
    });
    Guard(hayami);
    EXPECT_EQ(IDOK, hayami.DoModal());

    for (const Painted* p : {&painted, &paintedAfterEnter}) {
        SCOPED_TRACE(p == &painted ? "opened" : "after Enter");
        EXPECT_EQ(RGB(240, 240, 240), p->header);
        EXPECT_EQ(RGB(255, 255, 255), p->cell) << "the owner painted the row";
        EXPECT_EQ(RGB(128, 128, 128), p->below) << "the grid's own colour below the rows";
        EXPECT_GT(p->nDarkInHeader, 10) << "the captions are written in the header";
    }
    for (const Editor* e : {&first, &next}) {
        SCOPED_TRACE(e == &first ? "clicked" : "after Enter");
        ASSERT_TRUE(e->bShown);
        EXPECT_NEAR(e->rcCell.left, e->rcWidget.left, 2);
        EXPECT_NEAR(e->rcCell.top, e->rcWidget.top, 2);
        EXPECT_NEAR(e->rcCell.right, e->rcWidget.right, 2);
        EXPECT_NEAR(e->rcCell.bottom, e->rcWidget.bottom, 2);
    }
    EXPECT_EQ(CString("1,500"), first.text);
    EXPECT_EQ(CString("1,5000"), afterRefused);
    EXPECT_EQ(CString("300"), next.text);
    ASSERT_EQ(3, hayami.m_arrQuickTable.GetSize());
    EXPECT_EQ(100u, hayami.m_arrQuickTable[0]);
    EXPECT_EQ(15000u, hayami.m_arrQuickTable[1]);
    EXPECT_EQ(2500u, hayami.m_arrQuickTable[2]);
}

} // namespace
