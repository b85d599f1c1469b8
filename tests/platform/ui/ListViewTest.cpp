/*
 * Checks that a list view and its list control are one window, that an owner-drawn view paints
 * through its own DrawItem, and that notifications reach the view before its parent frame. The
 * fixture has a frame create the view from its run-time class, then puts two rows in the list. The
 * view logs row indexes in vectors and the frame counts what gets through to it, so a test acts on
 * the list and then compares those records.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/RecordingDC.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ListView.h"
#include "platform/ui/PaintDC.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

// A list view that draws its own rows and hears its own right clicks and drags, the way the
// main view does; the frame hears only what the view leaves.
class CRowsView : public CListView {
    // The frame is handed just a run-time class and makes the view from it, so this class must
    // support dynamic creation.
    DECLARE_DYNCREATE(CRowsView)
public:
    std::vector<int> m_drawn;
    std::vector<int> m_rightClicks;
    std::vector<int> m_drags;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        // The styles have to go in before the window exists; with LVS_OWNERDRAWFIXED set, painting
        // a row ends in DrawItem below.
        cs.style |= LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS;
        return CListView::PreCreateWindow(cs);
    }
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        m_drawn.push_back(static_cast<int>(lpDIS->itemID));
        CDC* pDC = static_cast<CDC*>(lpDIS->hDC);
        CRect r(lpDIS->rcItem);
        pDC->DrawText(GetListCtrl().GetItemText(static_cast<int>(lpDIS->itemID), 0), &r,
                      DT_SINGLELINE | DT_NOPREFIX);
    }

protected:
    afx_msg void OnRClick(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // The notification structure begins with its NMHDR, so the pointer may be cast to the
        // larger type to read the row.
        m_rightClicks.push_back(reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem);
        *pResult = 0;
    }
    afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
    {
        m_drags.push_back(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iItem);
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CRowsView, CListView)
BEGIN_MESSAGE_MAP(CRowsView, CListView)
    ON_NOTIFY_REFLECT(NM_RCLICK, OnRClick)
    ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
END_MESSAGE_MAP()

class CRowsFrame : public CFrameWnd {
public:
    int m_nClicks = 0;
    int m_nRightClicks = 0;

protected:
    afx_msg void OnClick(NMHDR*, LRESULT* pResult) { ++m_nClicks; *pResult = 0; }
    afx_msg void OnRClick(NMHDR*, LRESULT* pResult) { ++m_nRightClicks; *pResult = 0; }
    DECLARE_MESSAGE_MAP()
};

// ON_NOTIFY matches the code and the control ID together; the view is the frame's first pane, so
// what it leaves unhandled arrives under AFX_IDW_PANE_FIRST.
BEGIN_MESSAGE_MAP(CRowsFrame, CFrameWnd)
    ON_NOTIFY(NM_CLICK, AFX_IDW_PANE_FIRST, OnClick)
    ON_NOTIFY(NM_RCLICK, AFX_IDW_PANE_FIRST, OnRClick)
END_MESSAGE_MAP()

class ListViewTest : public UiTest::UiFixture {
protected:
    void SetUp() override
    {
        UiTest::UiFixture::SetUp();
        // Made with new because a frame window deletes itself once destroyed; TearDown therefore
        // calls DestroyWindow and not delete.
        m_pFrame = new CRowsFrame;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CRowsView);
        ASSERT_TRUE(m_pFrame->Create(nullptr, "rows", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300),
                                     nullptr, nullptr, 0, &context));
        m_pFrame->ShowWindow(SW_SHOW);
        m_pView = DYNAMIC_DOWNCAST(CRowsView, m_pFrame->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
        CListCtrl& list = m_pView->GetListCtrl();
        list.InsertColumn(0, "物件", LVCFMT_LEFT, 200);
        list.InsertItem(0, "本町ハイツ");
        list.InsertItem(1, "101");
    }
    void TearDown() override
    {
        // A frame whose window was never created, or is already gone, is left alone.
        if (m_pFrame->GetSafeHwnd())
            m_pFrame->DestroyWindow();
        UiTest::UiFixture::TearDown();
    }
    CRowsFrame* m_pFrame = nullptr;
    CRowsView* m_pView = nullptr;
};

TEST_F(ListViewTest, TheViewIsItsListAndDrawsItsRows)
{
    CListCtrl& list = m_pView->GetListCtrl();
    EXPECT_EQ(list.GetSafeHwnd(), m_pView->GetSafeHwnd());
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_TRUE(m_pView->GetStyle() & LVS_OWNERDRAWFIXED);
    CRecordingDC dc;
    AfxPaintWindow(m_pView, &dc);
    EXPECT_EQ(m_pView->m_drawn, (std::vector<int>{0, 1}));
    auto texts = dc.GetCalls("DrawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].m_strText, "本町ハイツ");
}

TEST_F(ListViewTest, NotificationsComeBackToTheViewBeforeTheFrameSeesThem)
{
    CListCtrl& list = m_pView->GetListCtrl();
    EXPECT_TRUE(list.RightClickItem(1));
    EXPECT_TRUE(list.BeginDrag(0));
    EXPECT_TRUE(list.ClickItem(0));
    EXPECT_EQ(m_pView->m_rightClicks, std::vector<int>{1});
    EXPECT_EQ(m_pView->m_drags, std::vector<int>{0});
    // Both classes map NM_RCLICK, so a zero here shows that the reflected handler ends the
    // routing; NM_CLICK is mapped by the frame alone and goes on to it.
    EXPECT_EQ(m_pFrame->m_nRightClicks, 0) << "the view took it";
    EXPECT_EQ(m_pFrame->m_nClicks, 1) << "the view has no handler of its own for a click";
}

} // namespace
