#include <gtest/gtest.h>

#include "platform/gdi/Font.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/PaintDC.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

const COLORREF kSelected = RGB(0x31, 0x6A, 0xC5);
const COLORREF kPlain = RGB(255, 255, 255);

// An owner-drawn list that paints each row: its fill, then every column's text.
class CDrawnList : public CListCtrl {
public:
    int m_nDrawn = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        ++m_nDrawn;
        EXPECT_EQ(lpDIS->CtlType, static_cast<UINT>(ODT_LISTVIEW));
        CDC* pDC = static_cast<CDC*>(lpDIS->hDC);
        CRect row(lpDIS->rcItem);
        bool selected = (lpDIS->itemState & ODS_SELECTED) != 0;
        pDC->FillSolidRect(&row, selected ? kSelected : kPlain);
        pDC->SetTextColor(selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
        int x = row.left;
        for (int c = 0; c < GetColumnCount(); ++c) {
            CRect cell(x, row.top, x + GetColumnWidth(c), row.bottom);
            pDC->DrawText(GetItemText(static_cast<int>(lpDIS->itemID), c), &cell,
                          DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
            x = cell.right;
        }
    }
};

class ListCtrlDrawTest : public UiTest::UiFixture {
protected:
    void SetUp() override
    {
        UiTest::UiFixture::SetUp();
        ASSERT_TRUE(m_host.CreateEx(0, "Host", "host", WS_OVERLAPPED, CRect(0, 0, 400, 300),
                                    nullptr, 0));
        m_host.ShowWindow(SW_SHOW);
        // Room for the header and three rows of 18 pixels.
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED,
                                  CRect(0, 0, 200, CListCtrl::kHeaderHeight + 3 * 18), &m_host, 1013));
        m_list.InsertColumn(0, "部屋", LVCFMT_LEFT, 60);
        m_list.InsertColumn(1, "入居者", LVCFMT_LEFT, 100);
        const char* rooms[] = {"101", "102", "103", "104", "105"};
        const char* names[] = {"青木", "井上", "上田", "江口", "大野"};
        for (int i = 0; i < 5; ++i) {
            m_list.InsertItem(i, rooms[i]);
            m_list.SetItemText(i, 1, names[i]);
        }
        m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    }
    CWnd m_host;
    CDrawnList m_list;
};

TEST_F(ListCtrlDrawTest, EachVisibleRowIsPaintedByItsOwner)
{
    CRecordingDC dc;
    AfxPaintWindow(&m_list, &dc);
    EXPECT_EQ(m_list.m_nDrawn, 3) << "rows below the client area are not drawn";
    auto fills = dc.GetCalls("FillSolidRect");
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].DeviceRect(), CRect(0, 20, 160, 38));
    EXPECT_EQ(fills[0].m_crFill, kPlain);
    EXPECT_EQ(fills[1].m_crFill, kSelected);
    EXPECT_EQ(fills[2].DeviceRect(), CRect(0, 56, 160, 74));
    auto texts = dc.GetCalls("DrawText");
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[2].m_strText, "102");
    EXPECT_EQ(texts[3].m_strText, "井上");
    EXPECT_EQ(texts[3].m_crText, RGB(255, 255, 255));
    EXPECT_EQ(texts[3].LogicalRect(), CRect(60, 38, 160, 56));
    EXPECT_FALSE(m_list.IsInvalid());
}

TEST_F(ListCtrlDrawTest, ScrollingAndTheRowHeightOfTheImageListDecideWhatIsPainted)
{
    m_list.EnsureVisible(4, FALSE);
    CRecordingDC dc;
    AfxPaintWindow(&m_list, &dc);
    auto texts = dc.GetCalls("DrawText");
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0].m_strText, "103");

    // A small image list of 1 x 30 images makes every row 30 pixels high, as the grid sets it.
    CImageList rows;
    ASSERT_TRUE(rows.Create(1, 30, ILC_COLOR, 0, 1));
    m_list.SetImageList(&rows, LVSIL_SMALL);
    m_list.EnsureVisible(0, FALSE);
    m_list.SetWindowPos(nullptr, 0, 0, 200, CListCtrl::kHeaderHeight + 60, SWP_NOZORDER);
    dc.ClearCalls();
    m_list.m_nDrawn = 0;
    AfxPaintWindow(&m_list, &dc);
    EXPECT_EQ(m_list.m_nDrawn, 2);
    EXPECT_EQ(dc.GetCalls("FillSolidRect")[1].DeviceRect(), CRect(0, 50, 160, 80));
    CRect r;
    m_list.GetItemRect(1, &r, LVIR_BOUNDS);
    EXPECT_EQ(r.top, 50);
    m_list.SetImageList(nullptr, LVSIL_SMALL);

    // Painted headless without a target the owner still runs; nothing lands anywhere.
    m_list.m_nDrawn = 0;
    m_list.Invalidate();
    m_list.UpdateWindow();
    EXPECT_EQ(m_list.m_nDrawn, 4) << "three whole rows and the partly visible fourth";
}

} // namespace

namespace {

// A list given a font makes its rows and header tall enough for a line of it as the screen
// shows it (the font's height times the screen's text scale), never lower than its own
// 18-pixel rows, 20-pixel header or the small image list's height.
TEST_F(ListCtrlDrawTest, RowsAndHeaderHoldALineOfTheListsFont)
{
    struct Case {
        int nFont;      // lfHeight, 0 for no font of the list's own
        double dScale;  // the screen's text scale
        int nImage;     // height of the small image list, 0 for none
        int nRow;
        int nHeader;
    };
    const Case cases[] = {
        {0, 2.0, 0, 18, 20},    // no font: the list's own heights
        {-12, 1.0, 0, 18, 20},  // a small font fits the plain rows
        {-12, 1.0, 20, 20, 20}, // the image list's rows hold it
        {-12, 1.5, 0, 20, 24},  // 18 pixels on the screen: a pixel above and below
        {-12, 2.0, 20, 26, 30}, // taller than the image list asks
        {16, 1.25, 0, 22, 26},  // a cell height counts as the line
    };
    CImageList images;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "font " << c.nFont << " scale " << c.dScale << " image " << c.nImage);
        CFont font;
        if (c.nFont)
            font.CreateFont(c.nFont, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, 0, 0, 0,
                            0, "ＭＳ ゴシック");
        m_list.SetFont(c.nFont ? &font : nullptr, FALSE);
        images.DeleteImageList();
        if (c.nImage)
            images.Create(1, c.nImage, ILC_COLOR, 0, 1);
        m_list.SetImageList(c.nImage ? &images : nullptr, LVSIL_SMALL);
        m_list.SetTextScale(c.dScale);
        EXPECT_EQ(c.nRow, m_list.GetRowHeight());
        EXPECT_EQ(c.nHeader, m_list.GetHeaderHeight());
        CRect second;
        ASSERT_TRUE(m_list.GetItemRect(1, &second, LVIR_BOUNDS));
        EXPECT_EQ(CRect(0, c.nHeader + c.nRow, 160, c.nHeader + 2 * c.nRow), second);
        LVHITTESTINFO hit{CPoint(70, c.nHeader + c.nRow + 1), 0, -1, -1};
        EXPECT_EQ(1, m_list.SubItemHitTest(&hit)) << "the mouse finds the row where it is drawn";
        CRecordingDC dc;
        AfxPaintWindow(&m_list, &dc);
        auto fills = dc.GetCalls("FillSolidRect");
        ASSERT_FALSE(fills.empty());
        EXPECT_EQ(CRect(0, c.nHeader, 160, c.nHeader + c.nRow), fills[0].DeviceRect());
        m_list.SetFont(nullptr, FALSE);
        m_list.SetImageList(nullptr, LVSIL_SMALL);
        m_list.SetTextScale(1.0);
    }
}

// The whole text of a cell that shows only part of it, measured with the list's font: the
// cells are 60 and 100 pixels wide, 6 pixels kept clear at each side.
TEST_F(ListCtrlDrawTest, CutCellsTellTheirWholeTextAndCellsThatFitNothing)
{
    CFont font; // 6 pixels a single-byte character, 12 a double-byte one
    font.CreateFont(-12, 6, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                    "ＭＳ ゴシック");
    m_list.SetFont(&font, FALSE);
    m_list.SetItemText(0, 0, "12345678");       // 48 of 48
    m_list.SetItemText(1, 0, "123456789");      // 54 of 48
    m_list.SetItemText(0, 1, "青葉台ハイツ");   // 72 of 88
    m_list.SetItemText(1, 1, "青葉台ハイツ二号棟"); // 108 of 88
    m_list.SetItemText(2, 1, "");
    struct Case {
        CPoint at;
        const char* pszTip; // nullptr: no tip
    };
    const Case cases[] = {
        {CPoint(10, 25), nullptr},
        {CPoint(10, 45), "123456789"},
        {CPoint(100, 25), nullptr},
        {CPoint(150, 45), "青葉台ハイツ二号棟"},
        {CPoint(100, 60), nullptr},  // an empty cell
        {CPoint(100, 10), nullptr},  // the header
        {CPoint(180, 45), nullptr},  // right of the columns
    };
    CRecordingDC dc;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        CString tip = "unchanged";
        EXPECT_EQ(c.pszTip != nullptr, m_list.GetCutCellText(&dc, c.at, tip) != FALSE);
        EXPECT_EQ(CString(c.pszTip ? c.pszTip : "unchanged"), tip);
    }
    CString none;
    EXPECT_FALSE(m_list.GetCutCellText(nullptr, CPoint(10, 45), none)) << "no context, no measure";
    m_list.SetFont(nullptr, FALSE);
}

} // namespace
