/*
 * Turns a date text into era, year, month and day, lets the user change them, and formats them as
 * text again. ReadStartText parses the text when the dialog opens; from then on the change
 * handlers move the controls' values into the members and invalidate the calendar. Painting and
 * mouse clicks both go through GetCalendarRect and DayOfCell, so a click finds the day that was
 * drawn there. Years are held as counted in the chosen era, and WesternYear converts them for the
 * calendar arithmetic.
 */
#include "toolkit/DateChoice.h"

#include <cstring>

#include "model/Date.h"
#include "model/DateText.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PaintDC.h"
#include "resources/tavelin/toolkit_ids.h"

BEGIN_MESSAGE_MAP(CDateChoice, CDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_CBN_CLOSEUP(IDC_DATE_ERA, OnEraCloseUp)
    ON_EN_CHANGE(IDC_DATE_YEAR, OnYearChange)
    ON_LBN_SELCHANGE(IDC_DATE_MONTH, OnMonthChange)
END_MESSAGE_MAP()

IMPLEMENT_DIALOG_RESOURCES(CDateChoice, "tavelin")

// 令和 joins the eras the picker offers; 平成 ends with its last year, and 令和 runs to the
// same last year as the Western calendar.
const CDateChoice::Era CDateChoice::kEras[] = {
    {"西暦", "", 0, 1, 2099},     {"令和", "R", 2018, 1, 81}, {"平成", "H", 1988, 1, 31},
    {"昭和", "S", 1925, 1, 64},   {"大正", "T", 1911, 1, 15}, {"明治", "M", 1867, 1, 45},
};
const int CDateChoice::kEraCount = sizeof(kEras) / sizeof(kEras[0]);

namespace {

const char* const kMonthTexts[12] = {"１月", "２月", "３月", "４月", "５月", "６月",
                                     "７月", "８月", "９月", "10月", "11月", "12月"};
const char* const kWeekdays[7] = {"日", "月", "火", "水", "木", "金", "土"};
// Days of a common year; DayOfCell adds 29 February itself.
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

BOOL StartsWith(const CString& text, int pos, const char* prefix)
{
    size_t n = std::strlen(prefix);
    // The length test keeps memcmp inside the text; an empty prefix never matches.
    return n > 0 && text.GetLength() - pos >= static_cast<int>(n) &&
           std::memcmp((LPCSTR)text + pos, prefix, n) == 0;
}

// The digit a character at pos stands for (half-width, full-width or kanji numeral), with
// its length in bytes; -1 when it is none.
int DigitAt(const CString& text, int pos, int* pLen)
{
    static const char* const kFull[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    static const char* const kKanji[10] = {nullptr, "一", "二", "三", "四",
                                           "五",    "六", "七", "八", "九"};
    if (pos >= text.GetLength())
        return -1;
    char c = text[pos];
    if (c >= '0' && c <= '9') {
        *pLen = 1;
        return c - '0';
    }
    // Full-width and kanji digits take two bytes in CP932. Zero has no kanji entry, hence the null
    // test before the second comparison.
    for (int d = 0; d < 10; ++d) {
        if (StartsWith(text, pos, kFull[d]) || (kKanji[d] && StartsWith(text, pos, kKanji[d]))) {
            *pLen = 2;
            return d;
        }
    }
    return -1;
}

// Reads a number at pos after white space; 0 when there is none. Large values stop
// growing rather than overflow.
int ReadNumber(const CString& text, int& pos)
{
    while (pos < text.GetLength()) {
        if (text[pos] == ' ' || text[pos] == '\t')
            ++pos;
        else if (StartsWith(text, pos, "　"))
            pos += 2;
        else
            break;
    }
    int value = 0, len = 0, d;
    while ((d = DigitAt(text, pos, &len)) >= 0) {
        // Below 100000000 one more digit still fits an int, giving 999999999 at most. Further
        // digits are skipped but still consumed, so pos ends behind the whole number: 1234567890
        // gives 123456789.
        if (value < 100000000)
            value = value * 10 + d;
        pos += len;
    }
    return value;
}

// Steps over the given two-byte kanji or a single / or -, so 2024年3月5日 and 2024/3/5 are read
// alike. On FALSE pos has not moved.
BOOL TakeSeparator(const CString& text, int& pos, const char* kanji)
{
    if (StartsWith(text, pos, kanji)) {
        pos += 2;
        return TRUE;
    }
    if (pos < text.GetLength() && (text[pos] == '/' || text[pos] == '-')) {
        ++pos;
        return TRUE;
    }
    return FALSE;
}

BOOL IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Rounds down where C++ division rounds toward zero: FloorDiv(-1, 4) is -((1 + 3) / 4) = -1, not
// 0. b must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

CDateChoice::CDateChoice(CWnd* pParent)
    : CDialog(IDD_DATE_CHOICE, pParent), m_nEra(0), m_bInit(FALSE)
{
    // Today is the fallback for the month and day that ReadStartText does not find in the text.
    CDate today;
    today.SetToday();
    m_nEraYear = today.GetYear();
    m_nMonthIndex = today.GetMonth() - 1;
    m_nPickedDay = today.GetDay();
}

void CDateChoice::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DATE_MONTH, m_lstMonth);
    DDX_Control(pDX, IDC_DATE_YEAR_SPIN, m_spinYear);
    DDX_CBIndex(pDX, IDC_DATE_ERA, m_nEra);
    DDX_Text(pDX, IDC_DATE_YEAR, m_nEraYear);
    DDX_LBIndex(pDX, IDC_DATE_MONTH, m_nMonthIndex);
}

void CDateChoice::ReadStartText()
{
    m_nEra = 0;
    CDate today;
    today.SetToday();
    CString text = m_strDate;
    // An empty field opens on today, written as the user's date style would write it.
    if (text.IsEmpty())
        text = FormatDateText(today, FALSE);

    int pos = 0;
    // Starts behind the Western entry: a text that names no era keeps m_nEra at 0 and its year is
    // taken as Western.
    for (int e = 1; e < kEraCount; ++e) {
        if (StartsWith(text, pos, kEras[e].name)) {
            m_nEra = e;
            pos += static_cast<int>(std::strlen(kEras[e].name));
            break;
        }
        if (StartsWith(text, pos, kEras[e].initial)) {
            m_nEra = e;
            pos += 1;
            break;
        }
    }
    if (m_nEra > 0 && StartsWith(text, pos, "元")) {
        // The first year of an era is written 元年.
        m_nEraYear = 1;
        pos += 2;
    } else {
        m_nEraYear = ReadNumber(text, pos);
    }
    if (m_nEraYear < 1) {
        // No readable year: today's year, in the era the text named.
        const Era& era = kEras[m_nEra];
        // Clamped because today may lie outside the named era: 平成 without a year, opened in 2024,
        // gives 2024 - 1988 = 36 and becomes 31.
        m_nEraYear = std::min(std::max(today.GetYear() - era.offset, era.minYear), era.maxYear);
    }
    // Without a separator the parse ends here, and month and day keep the values they had, today's
    // from the constructor.
    if (!TakeSeparator(text, pos, "年"))
        return;
    int month = ReadNumber(text, pos);
    // A missing month reads as 0 and is replaced by the current one, as is anything above 12.
    m_nMonthIndex = month >= 1 && month <= 12 ? month - 1 : today.GetMonth() - 1;
    if (!TakeSeparator(text, pos, "月"))
        return;
    int day = ReadNumber(text, pos);
    m_nPickedDay = day >= 1 && day <= 31 ? day : today.GetDay();
}

void CDateChoice::SetYearRange()
{
    m_spinYear.SetRange32(kEras[m_nEra].minYear, kEras[m_nEra].maxYear);
}

BOOL CDateChoice::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Comes after the base class call, which attaches the controls, and before SetYearRange, which
    // needs the era found here.
    ReadStartText();
    if (CComboBox* pEra = static_cast<CComboBox*>(GetDlgItem(IDC_DATE_ERA))) {
        pEra->ResetContent();
        for (int e = 0; e < kEraCount; ++e)
            pEra->AddString(kEras[e].name);
    }
    m_spinYear.SetBuddy(GetDlgItem(IDC_DATE_YEAR));
    SetYearRange();
    m_lstMonth.ResetContent();
    for (const char* month : kMonthTexts)
        m_lstMonth.AddString(month);
    // Needed again although the base class has already exchanged data: the members have changed
    // since, and the era and month lists had no entries to select then.
    UpdateData(FALSE);
    // Set last, so that change messages from the year box during the setup do not make
    // OnYearChange read half-filled controls back over the parsed date.
    m_bInit = TRUE;
    return TRUE;
}

// The offset is the year before the era's first: 令和 6 is 6 + 2018 = 2024.
int CDateChoice::WesternYear() const { return m_nEraYear + kEras[m_nEra].offset; }

// The control IDC_DATE_CALENDAR marks the place. The 2 pixels taken off here are added again by
// PaintCalendar and InvalidateCalendar, so the three must change together.
CRect CDateChoice::GetCalendarRect() const
{
    CRect rc(0, 0, 0, 0);
    if (CWnd* pFrame = GetDlgItem(IDC_DATE_CALENDAR)) {
        pFrame->GetWindowRect(&rc);
        ScreenToClient(&rc);
    }
    rc.DeflateRect(2, 2);
    return rc;
}

// Finds the weekday of the 1st, then counts on from the Sunday of row 0. March 2024: n = 423,
// before = 60, and w = 60 + 1 + 154395 + 105 - 4 + 1 = 154558, which is 5 modulo 7, a Friday.
// start is then -4, and row 0, column 5 holds day 1.
int CDateChoice::DayOfCell(int nRow, int nCol, int* pLastDay) const
{
    int y = WesternYear();
    // A list without a selection gives index -1, which counts as January here.
    int month = std::min(std::max(m_nMonthIndex, 0), 11);
    int last = kMonthDays[month] + (month == 1 && IsLeapYear(y) ? 1 : 0);
    int before = 0;
    for (int m = 0; m < month; ++m)
        before += kMonthDays[m] + (m == 1 && IsLeapYear(y) ? 1 : 0);
    // 1 January 1601 was a Monday; floor divisions keep years before it in the same
    // calendar.
    int n = y - 1601;
    int w = before + FloorDiv(n, 400) + n * 365 + FloorDiv(n, 4) - FloorDiv(n, 100) + 1;
    // The remainder is negative for a negative w; adding 7 brings it into 0 (Sunday) to 6.
    w = ((w % 7) + 7) % 7;
    // A month that begins on a Sunday starts at -6, which leaves row 0 blank and puts the 1st in
    // row 1. Six rows still suffice, as row 5 then begins with 29.
    int start = w > 0 ? 1 - w : -6;
    if (pLastDay)
        *pLastDay = last;
    return start + nRow * 7 + nCol;
}

void CDateChoice::PaintCalendar(CDC* pDC)
{
    CFont font;
    font.CreatePointFont(90, "ＭＳ Ｐゴシック", pDC);
    CFont* pOldFont = pDC->SelectObject(&font);

    CRect rc = GetCalendarRect();
    CRect edge = rc;
    edge.InflateRect(2, 2);
    pDC->DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
    // Seven equal rows: the weekday header and up to six weeks. OnLButtonDown divides the
    // rectangle the same way.
    int rowH = rc.Height() / 7, colW = rc.Width() / 7;

    CRect header(rc.left, rc.top, rc.right, rc.top + rowH);
    pDC->FillSolidRect(&header, 0x808080);
    CRect body(rc.left, rc.top + rowH, rc.right, rc.bottom);
    pDC->FillSolidRect(&body, 0xFFFFFF);
    pDC->SetBkColor(0x808080);
    for (int c = 0; c < 7; ++c) {
        // Colours are 0xBBGGRR, so 0x0000FF is red and 0xFF0000 blue.
        pDC->SetTextColor(c == 0 ? 0x0000FF : c == 6 ? 0xFF0000 : 0x000000);
        CRect cell(rc.left + c * colW, rc.top, rc.left + (c + 1) * colW, rc.top + rowH);
        pDC->DrawText(kWeekdays[c], -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }

    int y = WesternYear();
    int last = 0;
    // Opaque text fills its background with the colour from SetBkColor; this is what marks the
    // picked day.
    int oldMode = pDC->SetBkMode(OPAQUE);
    // Ends at the first week whose Sunday lies past the end of the month.
    for (int row = 0; row < 6 && DayOfCell(row, 0, &last) <= last; ++row) {
        for (int c = 0; c < 7; ++c) {
            int d = DayOfCell(row, c, &last);
            if (d < 1 || d > last)
                continue;
            CDate date(static_cast<short>(y), static_cast<short>(m_nMonthIndex + 1), static_cast<short>(d));
            int weekday = date.GetDayNumber() % 7;
            // Red goes before blue: a public holiday on a Saturday is red.
            BOOL bRed = weekday == 0 || date.IsHoliday();
            BOOL bBlue = !bRed && weekday == 6;
            COLORREF text, back;
            if (d == m_nPickedDay) {
                text = 0xFFFFFF;
                // The picked day is white on dark red if it is a Sunday or holiday, otherwise on
                // dark blue.
                back = bRed ? 0x000080 : 0x800000;
            } else {
                text = bRed ? 0x0000FF : bBlue ? 0xFF0000 : 0x000000;
                back = 0xFFFFFF;
            }
            pDC->SetTextColor(text);
            pDC->SetBkColor(back);
            CString digits;
            digits.Format("%2d", d);
            CRect cell(rc.left + c * colW, rc.top + (row + 1) * rowH, rc.left + (c + 1) * colW,
                       rc.top + (row + 2) * rowH);
            pDC->DrawText(digits, &cell, DT_CENTER | DT_TOP | DT_SINGLELINE);
        }
    }
    pDC->SetBkMode(oldMode);
    // The font must be out of the device context before its object is destroyed at the end of the
    // method.
    pDC->SelectObject(pOldFont);
}

void CDateChoice::OnPaint()
{
    CPaintDC dc(this);
    PaintCalendar(&dc);
}

void CDateChoice::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect rc = GetCalendarRect();
    int rowH = rc.Height() / 7, colW = rc.Width() / 7;
    // The size test prevents a division by zero, and the test on y leaves out the weekday header.
    if (rowH > 0 && colW > 0 && point.x >= rc.left && point.y >= rc.top + rowH) {
        // With rc.top 10 and rowH 20, a click at y = 55 gives 45 / 20 - 1 = 1, the second week
        // row.
        int c = (point.x - rc.left) / colW, row = (point.y - rc.top) / rowH - 1;
        if (c < 7 && row < 6) {
            int last = 0;
            int d = DayOfCell(row, c, &last);
            if (d >= 1 && d <= last) {
                m_nPickedDay = d;
                InvalidateCalendar();
            }
        }
    }
    // The message goes on to the default handling whether or not it hit a day.
    Default();
}

void CDateChoice::InvalidateCalendar()
{
    // The sunken edge is redrawn with the grid.
    CRect rc = GetCalendarRect();
    rc.InflateRect(2, 2);
    InvalidateRect(&rc, TRUE);
}

void CDateChoice::OnYearChange()
{
    if (!m_bInit)
        return;
    UpdateData(TRUE);
    InvalidateCalendar();
}

void CDateChoice::OnMonthChange()
{
    UpdateData(TRUE);
    InvalidateCalendar();
}

void CDateChoice::OnEraCloseUp()
{
    // Must be taken before UpdateData replaces m_nEra, since the old year only has a meaning with
    // the old era.
    int western = WesternYear();
    if (!UpdateData(TRUE))
        return;
    const Era& era = kEras[m_nEra];
    // Keeps the Western year where the new era has it: 平成 1 (1989) becomes 昭和 64. 令和 6 (2024)
    // would be 昭和 99 and is clamped to 64.
    m_nEraYear = std::min(std::max(western - era.offset, era.minYear), era.maxYear);
    SetYearRange();
    UpdateData(FALSE);
    // The year's text may stay as it was (a year clamped to the same number) while the
    // Western year moved: the grid is redrawn in any case.
    InvalidateCalendar();
}

// Formats from the members without reading the controls again, since the change handlers have
// already stored era, year and month. Numbers are not padded: 令和6年3月5日.
void CDateChoice::OnOK()
{
    // Western years carry no era name.
    m_strDate.Format("%s%d年%d月%d日", m_nEra > 0 ? kEras[m_nEra].name : "", m_nEraYear,
                     m_nMonthIndex + 1,
                     m_nPickedDay);
    EndDialog(IDOK);
}

INT_PTR RunDateChoice(CDialog* pDialog, CString& strDate)
{
    // Brings the caller's members up to date first, or UpdateData(FALSE) after the pick would put
    // old values over what the user has typed in other fields. If the exchange fails, the picker
    // does not open.
    if (!pDialog->UpdateData(TRUE))
        return IDCANCEL;
    CDateChoice picker(pDialog);
    picker.m_strDate = strDate;
    INT_PTR result = picker.DoModal();
    if (result == IDOK) {
        strDate = picker.m_strDate;
        pDialog->UpdateData(FALSE);
    }
    return result;
}
