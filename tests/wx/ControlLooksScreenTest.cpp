// How controls look beside each other on the screen: the header of a drawn grid (its
// captions placed as the columns' formats say, in the colours the grid gives its header
// row), combo boxes as high as the edit fields of their row, and radio groups that hold
// together however the template mixes other controls between their buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editors/ItemGrid.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ResourceSet.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wx/WxFixture.h"
#include "tests/wx/resources/looks_ids.h"
#include "toolkit/FlxGrid.h"

namespace {

class ControlLooksScreenTest : public WxTest::WxFixture {
protected:
    void SetUp() override {
        WxTest::WxFixture::SetUp();
        std::string file = __FILE__;
        std::string rc = file.substr(0, file.rfind('/')) + "/resources/looks.rc";
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
    }

    void Shot(CWnd& d, const char* name) {
        std::string png = TestSupport::MakeTempSubdir("shots") + "/" + name + ".png";
        if (Wx().SaveWindowPng(d.GetSafeHwnd(), png))
            TestSupport::SaveArtifact(png, name);
    }

    // The header strip of a drawn grid as grabbed, with the grab's pixels per model pixel.
    struct Header {
        CBitmap shot;
        double sx = 1, sy = 1;
        int nBottom = 0; // the header's lower edge in the grab
    };
    bool GrabHeader(CListCtrl& grid, Header& header) {
        CRect whole;
        HWND h = grid.GetSafeHwnd();
        if (!Wx().GrabWidget(h, &header.shot) || !Wx().GetWidgetRect(h, h, &whole) ||
            whole.Width() <= 0 || whole.Height() <= 0)
            return false;
        header.sx = static_cast<double>(header.shot.Width()) / whole.Width();
        header.sy = static_cast<double>(header.shot.Height()) / whole.Height();
        header.nBottom = static_cast<int>(grid.GetHeaderHeight() * header.sy);
        return true;
    }
    // Where a column's caption is drawn: the leftmost and rightmost dark pixel inside the
    // column's part of the header (-1 when none), and the pixels of a given ground beside
    // it (a caption as large as the rows' text fills most of a narrow column's height, so
    // the cell's ground is told from what its caption leaves free).
    struct Caption {
        int nLeft = -1, nRight = -1;
        int nGround = 0, nTotal = 0;
    };
    Caption ReadCaption(const Header& header, int nFrom, int nTo, COLORREF crGround) {
        Caption c;
        const int x0 = std::max(0, static_cast<int>(nFrom * header.sx) + 3);
        const int x1 = std::min(header.shot.Width(), static_cast<int>(nTo * header.sx) - 3);
        const int y1 = std::min(header.shot.Height(), header.nBottom - 3);
        for (int y = 3; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const COLORREF px = header.shot.GetPixelColor(x, y);
                if (GetRValue(px) < 96 && GetGValue(px) < 96 && GetBValue(px) < 96) {
                    c.nLeft = c.nLeft < 0 ? x : std::min(c.nLeft, x);
                    c.nRight = std::max(c.nRight, x);
                }
            }
        for (int y = 3; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // The caption's own edges are blended into the ground.
                if (c.nLeft >= 0 && x >= c.nLeft - 2 && x <= c.nRight + 2)
                    continue;
                ++c.nTotal;
                c.nGround += header.shot.GetPixelColor(x, y) == crGround;
            }
        return c;
    }
    // Captions of three columns of the given width, formatted left, centred and right.
    void ExpectLeftCentreRight(const std::vector<Caption>& captions, double colW) {
        ASSERT_EQ(3u, captions.size());
        auto offset = [&](int c, int x) { return x - c * colW; };
        EXPECT_LT(offset(0, captions[0].nLeft), colW / 6) << "the left caption starts at the left";
        const double centre = (offset(1, captions[1].nLeft) + offset(1, captions[1].nRight)) / 2;
        EXPECT_NEAR(colW / 2, centre, colW / 12) << "the centred caption stands in the middle";
        EXPECT_GT(offset(2, captions[2].nRight), colW * 5 / 6)
            << "the right caption ends at the right";
        EXPECT_GT(offset(2, captions[2].nLeft), colW / 2);
    }
};

// A plain grid whose header cells keep their white ground shows the header's own grey, with
// each caption where its column's format puts it; the charge-item grid shows its header row
// green with the captions centred, as it paints its section rows; a report list the toolkit
// draws follows its columns' formats as well.
TEST_F(ControlLooksScreenTest, GridHeadersShowTheColumnsFormatAndTheHeaderRowsColours) {
    CDialog dlg(IDD_LOOKS_GRIDS);
    ASSERT_TRUE(dlg.Create(IDD_LOOKS_GRIDS));
    CFlxGrid plain;
    ASSERT_TRUE(plain.SubclassDlgItem(IDC_LOOKS_PLAIN_GRID, &dlg));
    const CFlxColumn columns[] = {{2700, "左"}, {2700, "中央"}, {2700, "右"}};
    plain.SetRedraw(FALSE);
    plain.SetCols(3);
    plain.SetRows(2);
    plain.ValidateCells();
    plain.SetRowHeight(12);
    plain.SetHeaderColumns(columns, 3);
    const BYTE codes[] = {1, 4, 7};
    for (int c = 0; c < 3; ++c) {
        plain.m_nRow = plain.m_nRowSel = 0;
        plain.m_nCol = plain.m_nColSel = c;
        plain.SetColAlignment(codes[c]);
    }
    for (int c = 0; c < 3; ++c) {
        plain.m_nRow = plain.m_nRowSel = 1;
        plain.m_nCol = plain.m_nColSel = c;
        plain.SetColAlignment(codes[c]);
        plain.SetText("1");
    }
    plain.SetRedraw(TRUE);

    CItemGrid items;
    ASSERT_TRUE(items.SubclassDlgItem(IDC_LOOKS_ITEM_GRID, &dlg));
    const UINT twips[] = {2400, 1500, 900, 3300};
    items.SetUp(twips, "月額");
    items.SetRows(2);
    CItem rent("賃貸料");
    rent.m_nAmount = 65000;
    items.SetItemRow(1, rent);

    auto* pReport = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_LOOKS_REPORT));
    const int formats[] = {LVCFMT_LEFT, LVCFMT_CENTER, LVCFMT_RIGHT};
    for (int c = 0; c < 3; ++c)
        pReport->InsertColumn(c, columns[c].pszCaption, formats[c], 180);

    dlg.ShowWindow(SW_SHOW);
    Wx().Sync();
    Wx().Pump();

    Shot(dlg, "grid-headers");
    Header header;
    ASSERT_TRUE(GrabHeader(plain, header));
    const COLORREF crHeader = RGB(240, 240, 240);
    std::vector<Caption> captions;
    for (int c = 0; c < 3; ++c)
        captions.push_back(ReadCaption(header, c * 180, (c + 1) * 180, crHeader));
    for (int c = 0; c < 3; ++c) {
        ASSERT_GE(captions[c].nLeft, 0) << "caption " << c << " is drawn";
        EXPECT_GT(captions[c].nGround * 2, captions[c].nTotal)
            << "a white header cell keeps the header's own ground";
    }
    ExpectLeftCentreRight(captions, 180 * header.sx);

    Header green;
    ASSERT_TRUE(GrabHeader(items, green));
    int x = 0;
    for (int c = 0; c < 4; ++c) {
        const int cx = static_cast<int>(twips[c] / 15);
        Caption caption = ReadCaption(green, x, x + cx, ITEMGRID_HEADER);
        EXPECT_GT(caption.nGround * 2, caption.nTotal) << "header cell " << c << " is green";
        ASSERT_GE(caption.nLeft, 0) << "with its caption";
        const double mid = (caption.nLeft + caption.nRight) / 2.0 - x * green.sx;
        EXPECT_NEAR(cx * green.sx / 2, mid, cx * green.sx / 8) << "centred";
        x += cx;
    }

    // A report list the toolkit draws places its captions by the columns' formats too.
    Header top;
    ASSERT_TRUE(Wx().GrabWidget(pReport->GetSafeHwnd(), &top.shot));
    top.nBottom = top.shot.Height();
    std::vector<Caption> reportCaptions;
    for (int c = 0; c < 3; ++c)
        reportCaptions.push_back(ReadCaption(top, c * 180, (c + 1) * 180, RGB(255, 255, 255)));
    for (const Caption& caption : reportCaptions)
        ASSERT_GE(caption.nLeft, 0) << "every caption is drawn";
    ExpectLeftCentreRight(reportCaptions, 180);
    dlg.DestroyWindow();
    Wx().Sync();
}

// The grid's captions are written as large as its rows' text, and on the screen its rows
// and header are at least as tall as a line of that text (the screen draws a grid's text
// larger than the grid's own pixels).
TEST_F(ControlLooksScreenTest, GridHeaderAndRowsHoldTheirTextAsTheScreenDrawsIt) {
    CDialog dlg(IDD_LOOKS_GRIDS);
    ASSERT_TRUE(dlg.Create(IDD_LOOKS_GRIDS));
    CFlxGrid grid;
    ASSERT_TRUE(grid.SubclassDlgItem(IDC_LOOKS_PLAIN_GRID, &dlg));
    const CFlxColumn columns[] = {{2700, "建物名"}, {2700, "入居者名"}};
    grid.SetRedraw(FALSE);
    grid.SetCols(2);
    grid.SetRows(3);
    grid.ValidateCells();
    grid.SetRowHeight(12);
    grid.SetHeaderColumns(columns, 2);
    for (int r = 1; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            grid.m_nRow = grid.m_nRowSel = r;
            grid.m_nCol = grid.m_nColSel = c;
            grid.SetColAlignment(4);
            grid.SetText(c == 0 ? "青葉台" : "山田太郎");
        }
    grid.SetRedraw(TRUE);
    dlg.ShowWindow(SW_SHOW);
    Wx().Sync();
    // Once the grid is on the screen its heights are those it is painted with, before any
    // paint: a click that comes first lands on the row drawn under the mouse.
    const int nRowShown = grid.GetRowHeight(), nHeaderShown = grid.GetHeaderHeight();
    EXPECT_GT(grid.GetTextScale(), 1.0) << "the screen's text size is known before any paint";
    Wx().Pump();
    Wx().Sync();
    Wx().Pump();
    Shot(dlg, "grid-text-sizes");
    EXPECT_EQ(nRowShown, grid.GetRowHeight()) << "the rows keep their height when painted";
    EXPECT_EQ(nHeaderShown, grid.GetHeaderHeight()) << "the header keeps its height when painted";

    Header header;
    ASSERT_TRUE(GrabHeader(grid, header));
    // The rows of a grab that hold dark pixels (text) between two heights.
    auto inkHeight = [&](int y0, int y1) {
        int first = -1, last = -1;
        for (int y = std::max(0, y0); y < std::min(header.shot.Height(), y1); ++y)
            for (int x = 4; x < static_cast<int>(2 * 180 * header.sx) - 4; ++x) {
                const COLORREF px = header.shot.GetPixelColor(x, y);
                if (GetRValue(px) < 96 && GetGValue(px) < 96 && GetBValue(px) < 96 &&
                    x % static_cast<int>(180 * header.sx) > 3) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
            }
        return first < 0 ? 0 : last - first + 1;
    };
    const int nRow = static_cast<int>(grid.GetRowHeight() * header.sy);
    const int nCaption = inkHeight(2, header.nBottom - 1);
    const int nText = inkHeight(header.nBottom + 2, header.nBottom + nRow - 2);
    ASSERT_GT(nText, 6) << "the first row's text is drawn";
    EXPECT_GE(nCaption, nText - 1) << "captions as large as the rows' text";
    EXPECT_GE(nRow, nText + 2) << "a row holds its text with room above and below";
    EXPECT_GE(header.nBottom, nCaption + 2) << "the header holds its captions";
}

// A drop-down list and a drop-down combo in the row of an edit field stand as high as the
// field and level with it.
TEST_F(ControlLooksScreenTest, CombosStandAsHighAsTheEditFieldOfTheirRow) {
    CDialog dlg(IDD_LOOKS_ROW);
    ASSERT_TRUE(dlg.Create(IDD_LOOKS_ROW));
    dlg.ShowWindow(SW_SHOW);
    Wx().Sync();
    Wx().Pump();
    Shot(dlg, "combo-row");
    CBitmap edit, list, typed;
    ASSERT_TRUE(Wx().GrabWidget(dlg.GetDlgItem(IDC_LOOKS_EDIT)->GetSafeHwnd(), &edit));
    ASSERT_TRUE(Wx().GrabWidget(dlg.GetDlgItem(IDC_LOOKS_LIST)->GetSafeHwnd(), &list));
    ASSERT_TRUE(Wx().GrabWidget(dlg.GetDlgItem(IDC_LOOKS_TYPED)->GetSafeHwnd(), &typed));
    EXPECT_EQ(edit.Height(), list.Height()) << "the drop-down list";
    EXPECT_EQ(edit.Height(), typed.Height()) << "the combo with its own field";
    CRect rEdit, rList, rTyped;
    HWND hDlg = dlg.GetSafeHwnd();
    ASSERT_TRUE(Wx().GetWidgetRect(dlg.GetDlgItem(IDC_LOOKS_EDIT)->GetSafeHwnd(), hDlg, &rEdit));
    ASSERT_TRUE(Wx().GetWidgetRect(dlg.GetDlgItem(IDC_LOOKS_LIST)->GetSafeHwnd(), hDlg, &rList));
    ASSERT_TRUE(Wx().GetWidgetRect(dlg.GetDlgItem(IDC_LOOKS_TYPED)->GetSafeHwnd(), hDlg, &rTyped));
    EXPECT_NEAR(rEdit.top, rList.top, 1);
    EXPECT_NEAR(rEdit.top, rTyped.top, 1);
    dlg.DestroyWindow();
    Wx().Sync();
}

// A radio group runs from its WS_GROUP button to the next WS_GROUP control in the
// template, with an edit and a group box between its buttons: on the screen one button of
// it is checked at a time, a click releases the others of its group and no other, and the
// model follows the clicks.
TEST_F(ControlLooksScreenTest, RadioGroupsHoldTogetherAcrossTheControlsBetweenTheirButtons) {
    CDialog dlg(IDD_LOOKS_RADIOS);
    ASSERT_TRUE(dlg.Create(IDD_LOOKS_RADIOS));
    dlg.CheckRadioButton(IDC_LOOKS_MONTHLY, IDC_LOOKS_YEARLY, IDC_LOOKS_MONTHLY);
    dlg.CheckRadioButton(IDC_LOOKS_CUT, IDC_LOOKS_ROUND, IDC_LOOKS_CUT);
    dlg.ShowWindow(SW_SHOW);
    Wx().Sync();
    const UINT ids[] = {IDC_LOOKS_MONTHLY, IDC_LOOKS_DAILY, IDC_LOOKS_YEARLY, IDC_LOOKS_CUT,
                        IDC_LOOKS_ROUND};
    // Each button as "1" (checked) or "0", on the screen and in the model.
    auto shown = [&] {
        std::string s;
        for (UINT nID : ids)
            s += Wx().GetShownCheck(dlg.GetDlgItem(nID)->GetSafeHwnd()) == BST_CHECKED ? '1' : '0';
        return s;
    };
    auto model = [&] {
        std::string s;
        for (UINT nID : ids)
            s += dlg.IsDlgButtonChecked(nID) == BST_CHECKED ? '1' : '0';
        return s;
    };
    EXPECT_EQ("10010", shown());
    Shot(dlg, "radio-groups");
    const struct {
        UINT nClick;
        const char* pszAfter;
    } steps[] = {
        {IDC_LOOKS_DAILY, "01010"}, // past the edit and the group box
        {IDC_LOOKS_YEARLY, "00110"},
        {IDC_LOOKS_ROUND, "00101"}, // the next group leaves the first alone
        {IDC_LOOKS_MONTHLY, "10001"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(Wx().ClickButton(dlg.GetDlgItem(step.nClick)->GetSafeHwnd()));
        Wx().Sync();
        EXPECT_EQ(step.pszAfter, shown()) << "on the screen after clicking " << step.nClick;
        EXPECT_EQ(step.pszAfter, model()) << "in the model after clicking " << step.nClick;
    }
    dlg.DestroyWindow();
    Wx().Sync();
}

} // namespace
