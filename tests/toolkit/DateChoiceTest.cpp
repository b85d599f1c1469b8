/*
 * Checks the date picker and the period dialog by running them modally with scripted user actions.
 * A script is registered for a dialog ID first, then DoModal runs it against the live dialog,
 * where it reads members, operates controls and ends the dialog. Results come back by two routes:
 * expectations inside the script see the picker's working state, and the text left in m_strDate
 * shows what the caller receives. Painting goes to a recording backend, so the calendar is judged
 * by its drawing calls and clicks are aimed at cells computed from the calendar rectangle.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/RecordingBackend.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "resources/tavelin/toolkit_ids.h"
#include "tests/support/agency/FakeAgency.h"
#include "tests/toolkit/ToolkitUiFixture.h"
#include "toolkit/DateChoice.h"
#include "toolkit/GetTerm.h"

namespace {

// Today in every test: 2025-06-16 (a Monday).
class DateChoiceTest : public ToolkitTest::UiFixture {
protected:
    // Opens the picker on a start text, lets the script act, and returns the end code.
    INT_PTR Open(LPCSTR lpszStart, std::function<void(CDateChoice&)> script, CString* pOut = nullptr)
    {
        // Registration has to come before DoModal, which does not return until the dialog has
        // ended. The script is captured by value, so the stored handler keeps its own copy.
        AfxGetDialogDriver().OnDialog(IDD_DATE_CHOICE, [script](CDialog& d) {
            script(static_cast<CDateChoice&>(d));
        });
        CDateChoice picker(&parent);
        picker.m_strDate = lpszStart;
        INT_PTR result = picker.DoModal();
        // The text is copied out for any end code, which lets a test prove that cancelling left it
        // alone.
        if (pOut)
            *pOut = picker.m_strDate;
        return result;
    }
    static void ChooseEra(CDateChoice& d, int nEra)
    {
        // ASSERT_TRUE needs a function returning void, and a failure leaves this helper, not the
        // calling script.
        ASSERT_TRUE(static_cast<CComboBox*>(d.GetDlgItem(IDC_DATE_ERA))->SelectByUser(nEra));
    }
    // Reads the edit control instead of m_nEraYear, so a test can tell when the screen and the
    // member disagree.
    static int YearShown(CDateChoice& d) { return static_cast<int>(d.GetDlgItemInt(IDC_DATE_YEAR)); }
    static std::vector<CGdiCall> Paint(CDateChoice& d)
    {
        // The DC takes ownership of the backend, so the raw pointer is fetched before the move. It
        // is valid as long as dc lives; the calls are returned by value, before dc is destroyed.
        auto backend = std::make_unique<CRecordingBackend>();
        CRecordingBackend* pRec = backend.get();
        CDC dc(std::move(backend));
        d.PaintCalendar(&dc);
        return pRec->Calls();
    }
    // The centre of the cell of a week row (0 = first) and weekday column.
    static CPoint CellCentre(CDateChoice& d, int row, int col)
    {
        // The rectangle is divided into seven rows, a weekday header and six weeks, hence row + 1.
        // With a 140 by 140 rectangle at 0,0 the cells are 20 by 20, and row 2, column 3 gives the
        // point 70,70.
        CRect rc = d.GetCalendarRect();
        int h = rc.Height() / 7, w = rc.Width() / 7;
        return CPoint(rc.left + col * w + w / 2, rc.top + (row + 1) * h + h / 2);
    }
};

// The values serve as combo box positions, as m_nEra and as indexes into CDateChoice::kEras, so
// the order here must match all three.
enum { kWestern = 0, kReiwa, kHeisei, kShowa, kTaisho, kMeiji };

// Parts of the text that cannot be read fall back to today's, one by one. H30/13/5 keeps its year
// and its day 5, while month 13 is refused and becomes June. 平成 alone would make 2025 the year 37,
// which is cut to 31, the last of that era.
TEST_F(DateChoiceTest, ReadsAsMuchOfTheStartTextAsItUnderstands)
{
    // Months are written 1 to 12 here, but m_nMonthIndex counts from 0, so the check below
    // subtracts one.
    struct {
        const char* text;
        int era, year, month, day;
    } cases[] = {
        {"平成30年4月16日", kHeisei, 30, 4, 16},
        {"H30/4/16", kHeisei, 30, 4, 16},
        {"2018-04-16", kWestern, 2018, 4, 16},
        {"2018年4月16日", kWestern, 2018, 4, 16},
        {"２０１８年四月一日", kWestern, 2018, 4, 1},
        {"H30.4.16", kHeisei, 30, 6, 16},     // a full stop is no separator
        {"'18年4月16日", kWestern, 2025, 6, 16}, // the two-digit style has no year here
        {"H30/13/5", kHeisei, 30, 6, 5},
        {"昭和64年1月7日", kShowa, 64, 1, 7},
        {"T15/12/24", kTaisho, 15, 12, 24},
        {"M45-7-29", kMeiji, 45, 7, 29},
        {"令和7年6月16日", kReiwa, 7, 6, 16},
        {"R1/5/1", kReiwa, 1, 5, 1},
        {"令和元年5月1日", kReiwa, 1, 5, 1},
        {"平成", kHeisei, 31, 6, 16},          // no year: today's, as far as the era reaches
        {"令和", kReiwa, 7, 6, 16},
    };
    for (const auto& c : cases) {
        // The checks run inside the script because the picker is a local of Open and is gone once
        // Open returns. Capturing c by reference is fine for the same reason: the script runs
        // during the call.
        Open(c.text, [&](CDateChoice& d) {
            EXPECT_EQ(c.era, d.m_nEra) << CString(c.text);
            EXPECT_EQ(c.year, d.m_nEraYear) << CString(c.text);
            EXPECT_EQ(c.month - 1, d.m_nMonthIndex) << CString(c.text);
            EXPECT_EQ(c.day, d.m_nPickedDay) << CString(c.text);
            EXPECT_EQ(c.year, YearShown(d));
            d.EndDialog(IDCANCEL);
        });
    }
}

// With no start text the date is today's, and the option bits decide between era and western year:
// 2025 appears as 令和7 or as 2025.
TEST_F(DateChoiceTest, EmptyStartTextOpensOnTodayInTheUsersDateStyle)
{
    struct {
        DWORD style;
        int era, year;
    } cases[] = {
        {ENV_DATE_ERA, kReiwa, 7},
        {ENV_DATE_YEAR4, kWestern, 2025},
        {ENV_DATE_YEAR2, kWestern, 2025}, // the two-digit text has no year: today's
    };
    // A reference to the shared settings, not a copy, so that the picker sees the change.
    CEnv& env = TestSupport::Agency().m_env;
    const DWORD saved = env.m_dwOptions;
    for (const auto& c : cases) {
        // Clears the style bits before setting one, as two styles must not be set together; the
        // other options keep their values.
        env.m_dwOptions = (saved & ~ENV_DATE_STYLE_MASK) | c.style;
        Open("", [&](CDateChoice& d) {
            EXPECT_EQ(c.era, d.m_nEra) << c.style;
            EXPECT_EQ(c.year, d.m_nEraYear) << c.style;
            // Index 5 is June, since months count from 0.
            EXPECT_EQ(5, d.m_nMonthIndex) << c.style;
            EXPECT_EQ(16, d.m_nPickedDay) << c.style;
            d.EndDialog(IDCANCEL);
        });
    }
    // Puts the shared options back, so that the last style tried does not carry over into other
    // tests.
    env.m_dwOptions = saved;
}

TEST_F(DateChoiceTest, OkHandsBackTheEraText)
{
    CString out;
    EXPECT_EQ(IDOK, Open("平成31年4月30日", [](CDateChoice& d) { d.SendMessage(WM_COMMAND, IDOK); },
                         &out));
    EXPECT_EQ(CString("平成31年4月30日"), out);

    // Changing the era converts the year instead of keeping its number: 平成31 is 1988 + 31 = 2019,
    // and OK then writes the text without an era name.
    EXPECT_EQ(IDOK, Open("平成31年4月30日",
                         [](CDateChoice& d) {
                             ChooseEra(d, kWestern);
                             EXPECT_EQ(2019, YearShown(d));
                             d.SendMessage(WM_COMMAND, IDOK);
                         },
                         &out));
    EXPECT_EQ(CString("2019年4月30日"), out);

    // The era change reaches the picker's members, but m_strDate must not follow it unless OK is
    // pressed.
    EXPECT_EQ(IDCANCEL, Open("平成31年4月30日", [](CDateChoice& d) { ChooseEra(d, kWestern); }, &out));
    EXPECT_EQ(CString("平成31年4月30日"), out) << "cancel keeps the text";
}

// The year is converted through the western calendar and then limited to the new era. 2019 lies
// past the end of 大正 and gives 15; 平成30 is 2018, which would be 令和0 and is raised to 1; 昭和50 is
// 1925 + 50 = 1975. 令和81 and 2099 are the same year, the upper end of both ranges.
TEST_F(DateChoiceTest, EraChangesKeepTheWesternYearWithinTheEra)
{
    struct {
        const char* start;
        int era;
        int year;
        int maxYear;
    } cases[] = {
        {"2019年5月1日", kTaisho, 15, 15},  {"2019年5月1日", kMeiji, 45, 45},
        {"2019年5月1日", kShowa, 64, 64},   {"2019年5月1日", kReiwa, 1, 81},
        {"2019年4月30日", kHeisei, 31, 31}, {"令和2年1月1日", kHeisei, 31, 31},
        {"平成30年1月1日", kReiwa, 1, 81},   {"昭和50年1月1日", kWestern, 1975, 2099},
        {"令和81年1月1日", kWestern, 2099, 2099},
    };
    for (const auto& c : cases) {
        CString out;
        Open(c.start,
             [&](CDateChoice& d) {
                 ChooseEra(d, c.era);
                 EXPECT_EQ(c.year, d.m_nEraYear) << CString(c.start) << " " << c.era;
                 EXPECT_EQ(c.year, YearShown(d));
                 int lower = 0, upper = 0;
                 // The spin range has to move with the era, or the arrows could step to a year the
                 // era does not have.
                 d.m_spinYear.GetRange32(lower, upper);
                 EXPECT_EQ(1, lower);
                 EXPECT_EQ(c.maxYear, upper);
                 d.SendMessage(WM_COMMAND, IDOK);
             },
             &out);
        CString expected;
        // Builds the era and year part alone, with no name for a western year. The comparison
        // stops at its length, so month and day are not judged here.
        expected.Format("%s%d年", c.era > 0 ? CDateChoice::kEras[c.era].name : "", c.year);
        EXPECT_EQ(expected, out.Left(expected.GetLength()));
    }
}

TEST_F(DateChoiceTest, YearAndMonthFollowTheControls)
{
    CString out;
    Open("2018年4月16日",
         [](CDateChoice& d) {
             // Setting the text must update m_nEraYear at once, without waiting for OK or a loss
             // of focus.
             static_cast<CEdit*>(d.GetDlgItem(IDC_DATE_YEAR))->SetWindowText("2020");
             EXPECT_EQ(2020, d.m_nEraYear);
             // Item 1 is February, as the list counts from 0.
             ASSERT_TRUE(d.m_lstMonth.ClickItem(1));
             EXPECT_EQ(1, d.m_nMonthIndex);
             // Stepping goes on from the typed 2020 and not from the opening 2018, so it reaches
             // 2021. The day 16 is untouched throughout.
             d.m_spinYear.ClickUp();
             EXPECT_EQ(2021, d.m_nEraYear);
             d.SendMessage(WM_COMMAND, IDOK);
         },
         &out);
    EXPECT_EQ(CString("2021年2月16日"), out);
}

// September 2019 begins on a Sunday, the case where the 1st is put in the second week row and the
// first is left blank.
TEST_F(DateChoiceTest, CalendarOfAMonthThatBeginsOnSunday)
{
    Open("2019年9月16日", [](CDateChoice& d) {
        auto calls = Paint(d);
        CRect rc = d.GetCalendarRect();
        int h = rc.Height() / 7, w = rc.Width() / 7;
        std::vector<const CGdiCall*> days;
        // Day numbers are padded to two characters, and a weekday kanji also has length 2 in
        // bytes. Length alone cannot separate them, so the seven names are excluded by their text.
        for (const auto& c : calls)
            if (c.m_strName == "DrawText" && c.m_strText.GetLength() == 2 && c.m_strText != "日" &&
                c.m_strText != "月" && c.m_strText != "火" && c.m_strText != "水" &&
                c.m_strText != "木" && c.m_strText != "金" && c.m_strText != "土")
                days.push_back(&c);
        ASSERT_EQ(30u, days.size());
        EXPECT_EQ(CString(" 1"), days[0]->m_strText);
        // Two rows lie above the 1st: the weekday header and the blank week.
        EXPECT_EQ(rc.top + 2 * h, days[0]->LogicalRect().top) << "the first week row stays empty";
        EXPECT_EQ(rc.left, days[0]->LogicalRect().left);
        // A COLORREF holds red in its low byte, so 0x0000FF is red and 0xFF0000 is blue. The 16th
        // and 23rd are Mondays, so their colours cannot come from the weekday: the 23rd is red as
        // a holiday, while on the 16th the white on dark red of the chosen day wins over the
        // holiday red.
        struct {
            int day;
            COLORREF text, back;
        } colours[] = {
            {1, 0x0000FF, 0xFFFFFF},  // Sunday
            {7, 0xFF0000, 0xFFFFFF},  // Saturday
            {16, 0xFFFFFF, 0x000080}, // 敬老の日, chosen
            {23, 0x0000FF, 0xFFFFFF}, // 秋分の日
            {24, 0x000000, 0xFFFFFF},
        };
        for (const auto& c : colours) {
            // Indexing by day - 1 relies on the days being drawn in date order, one call for each.
            EXPECT_EQ(c.text, days[c.day - 1]->m_crText) << c.day;
            EXPECT_EQ(c.back, days[c.day - 1]->m_crBack) << c.day;
        }

        // Header and empty cells change nothing; a day's cell picks it.
        d.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + w / 2, rc.top + h / 2));
        // Row 0 is the blank week of this month, so the chosen day must stay 16.
        CPoint empty = CellCentre(d, 0, 3);
        d.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(empty.x, empty.y));
        EXPECT_EQ(16, d.m_nPickedDay);
        // Row 1 holds 1 to 7, so row 4 begins with 22 and its column 2, a Tuesday, is the 24th.
        CPoint day24 = CellCentre(d, 4, 2);
        d.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(day24.x, day24.y));
        EXPECT_EQ(24, d.m_nPickedDay);
        EXPECT_TRUE(d.IsWindowVisible()) << "a click does not close the picker";
        d.EndDialog(IDCANCEL);
    });
}

// The day a paint shows in the cell under a point, 0 for none.
int DayPaintedAt(const std::vector<CGdiCall>& calls, CPoint point)
{
    for (const auto& c : calls) {
        // atoi skips the padding space of " 1" and gives 0 for a weekday name, which keeps the
        // header cells out.
        int day = atoi(c.m_strText);
        if (c.m_strName == "DrawText" && day > 0 && c.LogicalRect().PtInRect(point))
            return day;
    }
    return 0;
}

// Guards against a stale calendar: after a change, the area must be marked for redrawing, and a
// click must be resolved against the new month, not the one shown before.
TEST_F(DateChoiceTest, EveryChangeRedrawsTheCalendarAndAClickTakesTheDayShown)
{
    struct {
        const char* what;
        std::function<void(CDateChoice&)> change;
        const char* out;
    } cases[] = {
        {"year typed",
         [](CDateChoice& d) {
             static_cast<CEdit*>(d.GetDlgItem(IDC_DATE_YEAR))->SetWindowText("2020");
         },
         "2020年9月"},
        {"year stepped up", [](CDateChoice& d) { d.m_spinYear.ClickUp(); }, "2020年9月"},
        {"year stepped down", [](CDateChoice& d) { d.m_spinYear.ClickDown(); }, "2018年9月"},
        {"month chosen", [](CDateChoice& d) { ASSERT_TRUE(d.m_lstMonth.ClickItem(1)); }, "2019年2月"},
        {"era chosen", [](CDateChoice& d) { ChooseEra(d, kTaisho); }, "大正15年9月"},
        // 大正1 is 1912; 昭和 keeps the number 1 but moves the calendar to 1926.
        {"era chosen, same year number",
         [](CDateChoice& d) {
             ChooseEra(d, kTaisho);
             static_cast<CEdit*>(d.GetDlgItem(IDC_DATE_YEAR))->SetWindowText("1");
             // Brings the screen up to date first, so the redraw demanded later must come from the
             // switch to 昭和 and not from the steps before it.
             d.UpdateWindow();
             ChooseEra(d, kShowa);
         },
         "昭和1年9月"},
    };
    for (const auto& c : cases) {
        CString out;
        Open("2019年9月16日",
             [&](CDateChoice& d) {
                 d.UpdateWindow(); // the screen shows September 2019
                 // Without a clean start, the invalid state checked after the change would prove
                 // nothing.
                 ASSERT_FALSE(d.IsInvalid());
                 c.change(d);
                 // The overlap of the dirty area with the calendar must be the whole calendar, so
                 // redrawing some cells is not enough. An empty dirty rectangle is accepted too,
                 // provided the window is marked invalid.
                 CRect rc = d.GetCalendarRect(), dirty = d.m_hWnd->rcInvalid, both;
                 both.IntersectRect(&dirty, &rc);
                 EXPECT_TRUE(d.IsInvalid()) << c.what;
                 EXPECT_TRUE(dirty.IsRectEmpty() || both == rc) << c.what;

                 // Each cell of the third week row is clicked: the day taken is the one
                 // the new paint shows there.
                 auto calls = Paint(d);
                 // The third week row lies well inside a month, so all seven cells should hold a
                 // day; under a blank first row it runs from 8 to 14.
                 for (int col = 0; col < 7; ++col) {
                     CPoint at = CellCentre(d, 2, col);
                     int shown = DayPaintedAt(calls, at);
                     ASSERT_GT(shown, 0) << c.what << " " << col;
                     d.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
                     EXPECT_EQ(shown, d.m_nPickedDay) << c.what << " " << col;
                 }
                 d.SendMessage(WM_COMMAND, IDOK);
             },
             &out);
        // Find returning 0 means the text starts with the expected year and month. The day is left
        // out, as it comes from the last cell clicked.
        EXPECT_EQ(0, out.Find(c.out)) << c.what << " " << out;
    }
}

TEST_F(DateChoiceTest, PeriodDialogButtonsShowTheCalendarPicture)
{
    AfxGetDialogDriver().OnDialog(IDD_GET_TERM, [](CDialog& d) {
        for (UINT nID : {IDC_TERM_FROM_BUTTON, IDC_TERM_TO_BUTTON}) {
            CButton* pButton = static_cast<CButton*>(d.GetDlgItem(nID));
            // The button returns a bitmap handle, which is taken here as the address of a
            // CGdiObject. The void pointer is turned back into that base type before the step down
            // to CBitmap.
            const CBitmap* pBitmap = static_cast<const CBitmap*>(
                static_cast<CGdiObject*>(static_cast<void*>(pButton->GetBitmap())));
            ASSERT_NE(nullptr, pBitmap) << nID;
            EXPECT_EQ(CSize(16, 16), pBitmap->GetSize());
        }
        d.EndDialog(IDCANCEL);
    });
    CGetTerm term(&parent);
    term.DoModal();

    // The pixels are read from a separately loaded copy of the resource. With red in the low byte,
    // 0x2020CC is a strong red with a little green and blue.
    CBitmap bitmap;
    ASSERT_TRUE(AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &bitmap));
    EXPECT_EQ(0xFFFFFFu, bitmap.GetPixelColor(7, 12)) << "a white page";
    EXPECT_EQ(0x2020CCu, bitmap.GetPixelColor(7, 4)) << "under a red header";
}

TEST_F(DateChoiceTest, PeriodDialogFillsItsFieldsFromThePicker)
{
    // The outer script clicks both buttons, and each click runs a picker modally inside this
    // dialog. The order of the clicks decides which picker script below is used first.
    AfxGetDialogDriver().OnDialog(IDD_GET_TERM, [](CDialog& d) {
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDC_TERM_FROM_BUTTON))->Click());
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDC_TERM_TO_BUTTON))->Click());
        d.SendMessage(WM_COMMAND, IDOK);
    });
    // Two scripts are registered for the same dialog ID and are used up in order: this one serves
    // the From button, the next one the To button.
    AfxGetDialogDriver().OnDialog(IDD_DATE_CHOICE, [](CDialog& d) {
        CDateChoice& picker = static_cast<CDateChoice&>(d);
        EXPECT_EQ(CString("令和7年4月1日"), picker.m_strDate);
        d.SendMessage(WM_COMMAND, IDOK);
    });
    AfxGetDialogDriver().OnDialog(IDD_DATE_CHOICE, [](CDialog& d) {
        CDateChoice& picker = static_cast<CDateChoice&>(d);
        // The field's text reaches the picker as it stands, even when it is no date.
        EXPECT_EQ(CString("まだ"), picker.m_strDate);
        d.EndDialog(IDCANCEL);
    });
    CGetTerm term(&parent);
    term.m_strFrom = "令和7年4月1日";
    term.m_strTo = "まだ";
    ASSERT_EQ(IDOK, term.DoModal());
    EXPECT_EQ(CString("令和7年4月1日"), term.m_strFrom);
    EXPECT_EQ(CString("まだ"), term.m_strTo) << "a cancelled picker leaves the field";
    // No script left over proves that both buttons really opened a picker; otherwise the unchanged
    // fields would pass by themselves.
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
}

} // namespace
