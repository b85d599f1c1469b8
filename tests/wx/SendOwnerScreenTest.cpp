// The remittance dialog on the real screen: its texts are what the user reads, nothing of a
// label is cut off, the calendar button shows its picture, and a click on the first radio
// with a typed date comes back to the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ledger/SendOwner.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/ResourceSet.h"
#include "resources/tavelin/settle_ids.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wx/WxFixture.h"

namespace {

// Pixels darker than mid grey: text and lines.
int DarkPixels(const CBitmap& shot, int xFrom, int xTo) {
    int n = 0;
    // The columns are cut to the bitmap's own range, so a range that lies outside it counts
    // nothing.
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = std::max(0, xFrom); x < std::min(shot.Width(), xTo); ++x) {
            uint32_t rgb = shot.GetPixel(x, y);
            // The three channels are added and compared with 3 * 0x60 = 288: a grey of 0x5F in
            // each gives 285 and counts, 0x60 in each gives 288 and does not.
            int sum = ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
            n += sum < 3 * 0x60;
        }
    return n;
}

class SendOwnerScreenTest : public WxTest::WxFixture {
protected:
    void SetUp() override {
        WxTest::WxFixture::SetUp();
        // What the resource set already holds is dropped first, so the dialog is built from
        // tavelin.rc alone.
        AfxGetResources().Clear();
        std::string file = __FILE__;
        // A source path /src/tests/wx/X.cpp becomes /src/resources/tavelin/tavelin.rc, so the
        // compiler must be given a path with a folder before tests and with forward slashes.
        std::string rc = file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc";
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
    }
};

TEST_F(SendOwnerScreenTest, ShowsItsTextsWholeAndTakesTheChoice) {
    WxTest::CTestApp app;
    CSendOwner dlg;
    dlg.m_strDate = "令和10年12月31日"; // the widest date of the era style
    // The opposite of the choice clicked later, so targetAll at the end can only come from the
    // screen.
    dlg.m_nTarget = CSendOwner::targetSelected;
    // The counts start at -1 because 0 is a wanted result for the edges: a picture that could not
    // be grabbed fails its check instead of passing as clear.
    struct Seen {
        CString all, selected, ok, cancel, date;
        int labelEdge = -1, labelInk = -1, selectedEdge = -1, selectedInk = -1;
        int calendarInk = -1;
        CRect edit, button;
    } seen;
    // Ends a dialog that nobody closed, so DoModal returns -2 and the test fails instead of
    // hanging.
    Wx().After(30000, [&dlg] {
        if (dlg.GetSafeHwnd() && !dlg.IsEnded())
            dlg.EndDialog(-2);
    });
    // DoModal blocks until the dialog ends, so everything done to the open dialog is scheduled
    // before it and runs inside its loop.
    Wx().After(300, [&] {
        Wx().Sync();
        HWND h = dlg.GetSafeHwnd();
        auto widget = [&](UINT nID) { return dlg.GetDlgItem(nID)->GetSafeHwnd(); };
        seen.all = Wx().GetWidgetText(widget(IDC_SEND_ALL));
        seen.selected = Wx().GetWidgetText(widget(IDC_SEND_SELECTED));
        seen.ok = Wx().GetWidgetText(widget(IDOK));
        seen.cancel = Wx().GetWidgetText(widget(IDCANCEL));
        seen.date = Wx().GetWidgetText(widget(IDC_SEND_DATE));
        // A label cut off at its right edge has ink up to that edge.
        CWnd* pLabel = nullptr;
        // The label is found by its caption among the dialog's children; if the caption is
        // missing, both label counts stay at -1.
        for (CWnd* p = dlg.GetWindow(GW_CHILD); p; p = p->GetWindow(GW_HWNDNEXT)) {
            CString text;
            p->GetWindowText(text);
            if (text == "送金日：")
                pLabel = p;
        }
        CBitmap shot;
        if (pLabel && Wx().GrabWidget(pLabel->GetSafeHwnd(), &shot)) {
            seen.labelInk = DarkPixels(shot, 0, shot.Width());
            seen.labelEdge = DarkPixels(shot, shot.Width() - 2, shot.Width());
        }
        CBitmap radio;
        if (Wx().GrabWidget(widget(IDC_SEND_SELECTED), &radio)) {
            seen.selectedInk = DarkPixels(radio, 0, radio.Width());
            seen.selectedEdge = DarkPixels(radio, radio.Width() - 2, radio.Width());
        }
        CBitmap calendar;
        // Three columns at either side are left out, so a dark button border there is not taken
        // for the picture.
        if (Wx().GrabWidget(widget(IDC_SEND_DATE_CHOICE), &calendar))
            seen.calendarInk = DarkPixels(calendar, 3, calendar.Width() - 3);
        std::string png = TestSupport::TempDir() + "/send-owner.png";
        if (Wx().SaveWindowPng(h, png))
            TestSupport::SaveArtifact(png, "screen");
        // Both rectangles are taken relative to the dialog, which makes their tops and heights
        // comparable.
        Wx().GetWidgetRect(widget(IDC_SEND_DATE), h, &seen.edit);
        Wx().GetWidgetRect(widget(IDC_SEND_DATE_CHOICE), h, &seen.button);

        Wx().ClickButton(widget(IDC_SEND_ALL));
        Wx().Sync();
        Wx().ClickButton(widget(IDOK));
    });
    // After a timeout the comparisons below are skipped.
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("全ての物件"), seen.all);
    EXPECT_EQ(CString("一覧で選択状態になっている物件"), seen.selected);
    EXPECT_EQ(CString("OK"), seen.ok);
    EXPECT_EQ(CString("キャンセル"), seen.cancel);
    EXPECT_EQ(CString("令和10年12月31日"), seen.date);
    EXPECT_GT(seen.labelInk, 20) << "the date label is drawn";
    EXPECT_EQ(0, seen.labelEdge) << "the date label is not cut off";
    EXPECT_GT(seen.selectedInk, 20);
    EXPECT_EQ(0, seen.selectedEdge) << "the long radio caption is not cut off";
    EXPECT_GT(seen.calendarInk, 0) << "the calendar button shows its picture";
    EXPECT_EQ(seen.edit.top, seen.button.top) << "field and button share their row";
    EXPECT_EQ(seen.edit.Height(), seen.button.Height());
    EXPECT_EQ(CSendOwner::targetAll, dlg.m_nTarget);
    EXPECT_EQ(CString("令和10年12月31日"), dlg.m_strDate);
}

} // namespace
