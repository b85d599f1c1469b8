// The strip that explains the main list's row colours: every colour a row can take has its
// one caption, and the strip wraps its entries whole when the frame is narrow.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/TavelinView.h"
#include "app/TavelinViewLegend.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "platform/gdi/RecordingDC.h"

namespace {

std::map<COLORREF, CString> LegendColours() {
    std::map<COLORREF, CString> colours;
    for (const CTavelinViewLegend::Entry& entry : CTavelinViewLegend::Entries())
        EXPECT_TRUE(colours.emplace(entry.crBack, entry.strText).second)
            << "two captions for one colour: " << entry.strText;
    return colours;
}

TEST(TavelinViewLegendTest, EveryColourARowCanTakeHasOneCaption) {
    const std::map<COLORREF, CString> legend = LegendColours();
    std::set<COLORREF> used;
    // Every stage, with and without an overdue bill, a renewal notice due, deleted.
    for (DWORD nStage = 0; nStage < 16; ++nStage)
        for (DWORD bits : {0x0u, 0x00100000u, 0x00040000u, 0x80000000u, 0x80140000u}) {
            CCust cust;
            cust.m_dwFlags = (nStage << 24) | bits;
            const COLORREF cr = cust.GetStateColor();
            used.insert(cr);
            EXPECT_TRUE(legend.count(cr)) << std::hex << cust.m_dwFlags << " gives " << cr;
        }
    for (BOOL bBrokerage : {FALSE, TRUE})
        for (DWORD dwFlags : {0x0u, 0x80000000u}) {
            CBuilding building;
            building.m_res.m_bBrokerageOnly = bBrokerage;
            building.m_dwFlags = dwFlags;
            const COLORREF cr = CTavelinView::GetBuildingColor(building);
            used.insert(cr);
            EXPECT_TRUE(legend.count(cr)) << "building " << bBrokerage << " " << dwFlags;
        }
    // And no caption for a colour no row takes.
    for (const auto& entry : legend)
        EXPECT_TRUE(used.count(entry.first)) << entry.second;
    EXPECT_EQ(CString("空室"), legend.at(0x00FFFF));
    EXPECT_EQ(CString("削除済み"), legend.at(0x808080));
}

TEST(TavelinViewLegendTest, EntriesWrapWholeOntoMoreLinesWhenNarrow) {
    const std::vector<CTavelinViewLegend::Entry> entries = CTavelinViewLegend::Entries();
    CTavelinViewLegend legend;
    CRecordingDC dc;
    legend.m_font.CreatePointFont(90, "ＭＳ Ｐゴシック");
    dc.SelectObject(&legend.m_font);
    struct Case {
        int nWidth;
        bool bOneLine;
    };
    for (const Case& c : {Case{3000, true}, Case{600, false}, Case{250, false}}) {
        int nLines = 0;
        const auto placed = CTavelinViewLegend::LayOut(&dc, entries, c.nWidth, nLines);
        ASSERT_EQ(entries.size(), placed.size());
        EXPECT_EQ(c.bOneLine, nLines == 1) << c.nWidth;
        const int nLine = CTavelinViewLegend::LineHeight(&dc);
        for (size_t i = 0; i < placed.size(); ++i) {
            const auto& p = placed[i];
            // Swatch and caption on one line, the caption to the swatch's right.
            EXPECT_EQ(p.rcSwatch.right + CTavelinViewLegend::kGap, p.rcText.left);
            EXPECT_LT(p.rcSwatch.top, p.rcText.bottom);
            EXPECT_LE(p.rcText.bottom, CTavelinViewLegend::kGap + nLines * nLine) << i;
            EXPECT_LE(p.rcText.right, c.nWidth - CTavelinViewLegend::kMargin)
                << c.nWidth << " " << entries[i].strText;
            if (i > 0) {
                const auto& q = placed[i - 1];
                const bool bSameLine = q.rcSwatch.top == p.rcSwatch.top;
                EXPECT_TRUE(bSameLine ? q.rcText.right < p.rcSwatch.left
                                      : p.rcSwatch.top > q.rcSwatch.bottom)
                    << i;
            }
        }
    }
}

TEST(TavelinViewLegendTest, EachSwatchIsFilledWithItsRowColourInADarkFrame) {
    CTavelinViewLegend legend;
    legend.m_font.CreatePointFont(90, "ＭＳ Ｐゴシック");
    CRecordingDC dc;
    legend.Paint(&dc);
    const auto entries = CTavelinViewLegend::Entries();
    std::vector<CGdiCall> fills = dc.GetCalls("FillSolidRect");
    std::vector<CGdiCall> texts = dc.GetCalls("TextOut");
    ASSERT_EQ(entries.size(), texts.size());
    // The ground, then a frame and its inside per entry.
    ASSERT_EQ(1 + 2 * entries.size(), fills.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const CGdiCall& frame = fills[1 + 2 * i];
        const CGdiCall& inside = fills[2 + 2 * i];
        EXPECT_EQ(0x404040u, frame.m_crFill);
        EXPECT_EQ(entries[i].crBack, inside.m_crFill) << entries[i].strText;
        CRect rc = frame.LogicalRect();
        rc.DeflateRect(1, 1);
        EXPECT_EQ(rc, inside.LogicalRect());
        EXPECT_EQ(entries[i].strText, texts[i].m_strText);
        ASSERT_FALSE(texts[i].m_logical.empty());
        EXPECT_GT(texts[i].m_logical[0].x, frame.LogicalRect().right);
    }
    // A strip its frame has not given a width yet asks for no line per caption: the frame
    // would squeeze the list for it.
    EXPECT_EQ(1, legend.m_nLines);
}

} // namespace
