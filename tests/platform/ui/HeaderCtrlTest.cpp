/*
 * Tests the header of a report list: its items mirror the list's columns, and its clicks travel
 * upwards. A click notifies the list first. A list with its own HDN_ITEMCLICK handler keeps it,
 * while a plain list turns it into LVN_COLUMNCLICK for its parent. CGridLike and CListHost record
 * what arrives at these two levels, and the fixture creates the host before a test adds lists to
 * it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/ListCtrl.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

// The host's message map and the creation of the lists share this id; if they differ, column
// clicks no longer reach OnColumnClick.
const UINT kList = 1013;

// The parent of the lists: records the column clicks the lists report.
class CListHost : public CWnd {
public:
    std::vector<int> m_columnClicks;
    BOOL Make() { return CreateEx(0, "Host", "host", WS_OVERLAPPED, CRect(0, 0, 400, 300), nullptr, 0); }

protected:
    afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // For this notification the column number is in iSubItem, not in iItem.
        m_columnClicks.push_back(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem);
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListHost, CWnd)
    ON_NOTIFY(LVN_COLUMNCLICK, kList, OnColumnClick)
END_MESSAGE_MAP()

// A list that takes its header's clicks itself, as the grid does.
class CGridLike : public CListCtrl {
public:
    struct Click {
        int nItem;
        int nButton;
    };
    std::vector<Click> m_clicks;

protected:
    afx_msg void OnHeaderClick(NMHDR* pNMHDR, LRESULT* pResult)
    {
        auto* p = reinterpret_cast<NMHEADER*>(pNMHDR);
        m_clicks.push_back({p->iItem, p->iButton});
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

// The header's notification goes to its parent, the list itself, and the header's control id there
// is 0.
BEGIN_MESSAGE_MAP(CGridLike, CListCtrl)
    ON_NOTIFY(HDN_ITEMCLICK, 0, OnHeaderClick)
END_MESSAGE_MAP()

class HeaderCtrlTest : public UiTest::UiFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since creating the host window depends on a prepared
        // environment.
        UiTest::UiFixture::SetUp();
        ASSERT_TRUE(m_host.Make());
    }
    template <class T> void MakeList(T& list)
    {
        // ASSERT leaves only this helper, so after a failure the test itself carries on with a
        // list that has no window.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &m_host, kList));
        list.InsertColumn(0, "部屋", LVCFMT_LEFT, 80);
        list.InsertColumn(1, "賃料", LVCFMT_RIGHT, 60);
        list.InsertColumn(2, "備考", LVCFMT_CENTER, 100);
    }
    // A fixture member outlives the local lists of a test, so the parent window's object is still
    // there when they are destroyed.
    CListHost m_host;
};

TEST_F(HeaderCtrlTest, HeaderShowsTheListsColumns)
{
    CListCtrl list;
    MakeList(list);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header, list.GetHeaderCtrl()) << "one header per list";
    EXPECT_EQ(header->GetItemCount(), 3);
    CRect r;
    ASSERT_TRUE(header->GetItemRect(1, &r));
    // Column 1 starts after the 80 pixels of column 0 and is 60 wide, hence 80 to 140.
    EXPECT_EQ(r, CRect(80, 0, 140, CListCtrl::kHeaderHeight));
    char text[16];
    // The caller supplies the text buffer and its size; the mask says which fields GetItem fills.
    HDITEM item{HDI_TEXT | HDI_WIDTH | HDI_FORMAT, 0, text, nullptr, sizeof(text), 0, 0, 0, 0};
    ASSERT_TRUE(header->GetItem(1, &item));
    EXPECT_STREQ(text, "賃料");
    EXPECT_EQ(item.cxy, 60);
    EXPECT_EQ(item.fmt & HDF_RIGHT, HDF_RIGHT);
    // Widths set through the header are the list's.
    item.mask = HDI_WIDTH;
    // With the mask cut down to the width, SetItem leaves the column's text and alignment alone.
    item.cxy = 140;
    ASSERT_TRUE(header->SetItem(1, &item));
    EXPECT_EQ(list.GetColumnWidth(1), 140);
    list.DeleteColumn(2);
    EXPECT_EQ(header->GetItemCount(), 2);
    // Two columns remain, so index 2 is out of range and the call fails.
    EXPECT_FALSE(header->GetItemRect(2, &r));
}

TEST_F(HeaderCtrlTest, HeaderClickReachesTheListOrItsParent)
{
    // A plain list passes the click on to its parent as LVN_COLUMNCLICK.
    CListCtrl plain;
    MakeList(plain);
    EXPECT_TRUE(plain.ClickColumn(2));
    EXPECT_EQ(m_host.m_columnClicks, std::vector<int>{2});
    // The list has columns 0 to 2; a click on column 3 is refused and notifies nobody.
    EXPECT_FALSE(plain.ClickColumn(3));

    // A list that handles HDN_ITEMCLICK gets it with the item and button; the parent hears
    // nothing more.
    m_host.m_columnClicks.clear();
    CGridLike grid;
    MakeList(grid);
    EXPECT_TRUE(grid.ClickColumn(1));
    // The second argument is the mouse button: 0 is the left one, as ClickColumn reports, and 1
    // the right one.
    EXPECT_TRUE(grid.GetHeaderCtrl()->ClickItem(0, 1));
    ASSERT_EQ(grid.m_clicks.size(), 2u);
    EXPECT_EQ(grid.m_clicks[0].nItem, 1);
    EXPECT_EQ(grid.m_clicks[0].nButton, 0);
    EXPECT_EQ(grid.m_clicks[1].nItem, 0);
    EXPECT_EQ(grid.m_clicks[1].nButton, 1);
    EXPECT_TRUE(m_host.m_columnClicks.empty());
}

} // namespace
