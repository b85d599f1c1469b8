/*
 * Checks the status box that reveals its hint a character at a time and draws the visible part
 * centred. The first test sets a text and fires the timer by hand, so no real time passes; the
 * second sets the fields directly and inspects the recorded drawing calls. Both read m_nShown, the
 * number of bytes revealed so far.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/gdi/DC.h"
#include "platform/gdi/RecordingBackend.h"
#include "tests/toolkit/ToolkitUiFixture.h"
#include "toolkit/StatusBox.h"

namespace {

class StatusBoxTest : public ToolkitTest::UiFixture {
protected:
    void SetUp() override
    {
        // The base must run first: it resets the UI state and creates the parent this box is
        // placed in.
        ToolkitTest::UiFixture::SetUp();
        ASSERT_TRUE(box.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 30), &parent, 320));
    }
    std::vector<CGdiCall> Paint()
    {
        auto backend = std::make_unique<CRecordingBackend>();
        // The backend moves into the CDC, so a plain pointer is kept to read the calls. The result
        // is built before dc, and the backend with it, is destroyed.
        CRecordingBackend* pRec = backend.get();
        CDC dc(std::move(backend));
        box.Paint(&dc);
        return pRec->Calls();
    }
    CStatusBox box;
};

const char kHint[] = "物件を選択してください";

TEST_F(StatusBoxTest, RevealsOneCharacterPerTickAndStops)
{
    const char* text = "建物を一覧から選ぶ。"; // 10 double-byte characters, 20 bytes
    box.SetStatusText(text);
    EXPECT_TRUE(box.HasTimer(CStatusBox::kTimerId));
    EXPECT_EQ(100u, box.GetTimerElapse(CStatusBox::kTimerId));
    for (int tick = 1; tick <= 10; ++tick) {
        ASSERT_TRUE(box.FireTimer(CStatusBox::kTimerId)) << tick;
        EXPECT_EQ(2 * tick, box.m_nShown);
    }
    EXPECT_FALSE(box.m_bDone);
    // The tenth tick shows the last character but does not finish; only this eleventh one sets
    // m_bDone and stops the timer.
    box.FireTimer(CStatusBox::kTimerId);
    EXPECT_TRUE(box.m_bDone);
    EXPECT_FALSE(box.HasTimer(CStatusBox::kTimerId));
    EXPECT_FALSE(box.m_bTimer);

    box.SetStatusText(text);
    EXPECT_FALSE(box.HasTimer(CStatusBox::kTimerId)) << "the same hint does not restart";
    EXPECT_TRUE(box.m_bDone);

    box.SetStatusText(kHint);
    EXPECT_EQ(0, box.m_nShown);
    EXPECT_FALSE(box.m_bDone);
    box.DestroyWindow();
    EXPECT_FALSE(box.m_bTimer);
}

TEST_F(StatusBoxTest, PaintsThePartShownInItsFinalCentredPlace)
{
    box.m_strText = "ABCD案内";
    box.m_nShown = 3;
    auto calls = Paint();
    const CGdiCall* text = nullptr;
    const CGdiCall* fill = nullptr;
    const CGdiCall* frame = nullptr;
    for (const auto& c : calls) {
        if (c.m_strName == "TextOut")
            text = &c;
        if (c.m_strName == "FillSolidRect")
            fill = &c;
        if (c.m_strName == "Draw3dRect")
            frame = &c;
    }
    ASSERT_TRUE(text && fill && frame);
    EXPECT_EQ(CString("ABC"), text->m_strText);
    EXPECT_EQ(0x0000FFu, text->m_crText);
    EXPECT_EQ(CString("ＭＳ 明朝"), text->m_strFace);
    // The start position comes from the width of the whole text, not of "ABC", so the text does
    // not shift as more of it appears.
    CSize whole = CRecordingBackend::HeadlessExtent("ABCD案内", text->m_nFontPixels);
    EXPECT_EQ((400 - whole.cx) / 2, text->m_logical[0].x);
    EXPECT_EQ(CRect(1, 1, 399, 29), fill->LogicalRect());
    EXPECT_EQ(0u, fill->m_crFill);
    EXPECT_EQ(0x808080u, frame->m_crFill);
    EXPECT_EQ(0xFFFFFFu, frame->m_crFill2);
    EXPECT_TRUE(box.HasTimer(CStatusBox::kTimerId)) << "the first paint starts the reveal";

    // Five bytes are four ASCII letters and the first half of a double-byte character, so only
    // "ABCD" may be drawn.
    box.m_nShown = 5; // never half a character
    calls = Paint();
    for (const auto& c : calls)
        if (c.m_strName == "TextOut") {
            EXPECT_EQ(CString("ABCD"), c.m_strText);
        }

    box.m_strText = "";
    box.m_nShown = 0;
    calls = Paint();
    for (const auto& c : calls)
        EXPECT_NE(CString("TextOut"), c.m_strName);
}

} // namespace
