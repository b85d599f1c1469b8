// What the screen shows and does for windows the program paints itself, pictures, style
// flags, the window menu and the input method: each looked at on the screen (the widget's
// own text, grabbed pixels, the toolkit's settings), never at the model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TavelinApp.h"
#include "model/Env.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/BitmapResource.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/LineBreak.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Ime.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/PropertyPage.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/Static.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WinApp.h"
#include "resources/tavelin/resource.h"
#include "resources/tavelin/toolkit_ids.h"
#include "tests/wx/WxFixture.h"
#include "tests/wx/resources/resource.h"
#include "toolkit/DateChoice.h"
#include "toolkit/KanjiEdit.h"
#include "toolkit/NumEdit.h"
#include "toolkit/ShortMessage.h"

namespace {

const uint32_t kRed = 0xFF0000;  // 0xRRGGBB as grabbed
const uint32_t kNavy = 0x000080; // the picked day of the calendar (a weekday)
const uint32_t kGrey = 0x808080; // the calendar's header

int Count(const CBitmap& shot, uint32_t rgb, CRect area = CRect(0, 0, 1 << 20, 1 << 20)) {
    int n = 0;
    for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(shot.Height(), area.bottom); ++y) {
        for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(shot.Width(), area.right);
             ++x)
            n += shot.GetPixel(x, y) == rgb;
    }
    return n;
}

class WxScreenTest : public WxTest::WxFixture {
protected:
    // The toolkit's dialogs come from the program's resources.
    void UseProgramResources() {
        AfxGetResources().Clear();
        std::string file = __FILE__;
        std::string rc = file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc";
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
    }

    // Ends a modal dialog a test left open, so that a failing run does not hang.
    void Guard(CDialog& dlg) {
        Wx().After(30000, [&dlg] {
            if (dlg.GetSafeHwnd() && !dlg.IsEnded())
                dlg.EndDialog(-2);
        });
    }

    // A model rectangle of a window as pixels of its grabbed image.
    CRect OnShot(HWND h, const CBitmap& shot, const CRect& r) {
        CRect whole;
        if (!Wx().GetWidgetRect(h, h, &whole) || whole.Width() <= 0 || whole.Height() <= 0)
            return CRect();
        auto x = [&](int v) { return (v - whole.left) * shot.Width() / whole.Width(); };
        auto y = [&](int v) { return (v - whole.top) * shot.Height() / whole.Height(); };
        return CRect(x(r.left), y(r.top), x(r.right), y(r.bottom));
    }
};

// The date picker paints its calendar on the screen through the model's painting, a click
// on a day picks that day (and the screen shows it picked), the year arrows are arrows
// that move the year, and the era list stays above the month list.
TEST_F(WxScreenTest, DatePickerShowsItsCalendarAndTakesClicks) {
    UseProgramResources();
    CDateChoice picker;
    picker.m_strDate = "令和7年7月16日"; // July 2025 begins on a Tuesday: the 16th is in
                                         // the third week row, a Wednesday
    struct Seen {
        int grey = -1, navyAt16 = -1, navyAt18 = -1, navyAt18After = -1, navyAt16After = -1;
        CString yearBefore, yearAfter;
        CRect era, months;
        int nMonthRows = -1;
    } seen;
    Guard(picker);
    Wx().After(300, [&] {
        HWND h = picker.GetSafeHwnd();
        Wx().Sync();
        CRect rc = picker.GetCalendarRect();
        int rowH = rc.Height() / 7, colW = rc.Width() / 7;
        auto cell = [&](int row, int col) {
            return CRect(rc.left + col * colW, rc.top + (row + 1) * rowH,
                         rc.left + (col + 1) * colW, rc.top + (row + 2) * rowH);
        };
        CBitmap shot;
        if (Wx().GrabWidget(h, &shot)) {
            seen.grey = Count(shot, kGrey, OnShot(h, shot, rc));
            seen.navyAt16 = Count(shot, kNavy, OnShot(h, shot, cell(2, 3)));
            seen.navyAt18 = Count(shot, kNavy, OnShot(h, shot, cell(2, 5)));
        }
        Wx().ClickAt(h, cell(2, 5).CenterPoint());
        Wx().Sync();
        CBitmap after;
        if (Wx().GrabWidget(h, &after)) {
            seen.navyAt18After = Count(after, kNavy, OnShot(h, after, cell(2, 5)));
            seen.navyAt16After = Count(after, kNavy, OnShot(h, after, cell(2, 3)));
        }
        HWND hYear = picker.GetDlgItem(IDC_DATE_YEAR)->GetSafeHwnd();
        HWND hSpin = picker.GetDlgItem(IDC_DATE_YEAR_SPIN)->GetSafeHwnd();
        seen.yearBefore = Wx().GetWidgetText(hYear);
        CRect spin;
        picker.GetDlgItem(IDC_DATE_YEAR_SPIN)->GetClientRect(&spin);
        Wx().ClickAt(hSpin, CPoint(spin.Width() / 2, 2));
        Wx().Sync();
        seen.yearAfter = Wx().GetWidgetText(hYear);
        Wx().GetWidgetRect(picker.GetDlgItem(IDC_DATE_ERA)->GetSafeHwnd(), h, &seen.era);
        Wx().GetWidgetRect(picker.GetDlgItem(IDC_DATE_MONTH)->GetSafeHwnd(), h, &seen.months);
        seen.nMonthRows = Wx().GetVisibleListRows(picker.GetDlgItem(IDC_DATE_MONTH)->GetSafeHwnd());
        picker.EndDialog(IDOK);
    });
    picker.DoModal();
    EXPECT_GT(seen.grey, 50) << "the calendar's header is on the screen";
    EXPECT_GT(seen.navyAt16, 0) << "the start day shows picked";
    EXPECT_EQ(seen.navyAt18, 0);
    EXPECT_EQ(picker.m_nPickedDay, 18) << "the click picked the day under it";
    EXPECT_GT(seen.navyAt18After, 0) << "the screen shows the new day picked";
    EXPECT_EQ(seen.navyAt16After, 0);
    EXPECT_EQ(seen.yearBefore, "7");
    EXPECT_EQ(seen.yearAfter, "8") << "the upper arrow moved the year on";
    EXPECT_LE(seen.era.bottom, seen.months.top) << "the era list ends above the months";
    EXPECT_EQ(seen.nMonthRows, 12) << "all twelve months show without scrolling";
}

// Any window with its own WM_PAINT is painted through CDC on the screen, repaints only
// the part it invalidated, and takes the mouse, the wheel and the keys as its messages.
class CPaintProbe : public CWnd {
public:
    std::vector<CRect> painted;
    std::vector<CPoint> clicks;
    std::vector<short> wheel;
    std::vector<UINT> keys;
    std::string chars;

protected:
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        painted.push_back(dc.m_ps.rcPaint);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(255, 0, 0));
    }
    afx_msg void OnLButtonDown(UINT, CPoint pt) { clicks.push_back(pt); }
    afx_msg BOOL OnMouseWheel(UINT, short zDelta, CPoint) {
        wheel.push_back(zDelta);
        return TRUE;
    }
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { keys.push_back(nChar); }
    afx_msg void OnChar(UINT nChar, UINT, UINT) { chars += static_cast<char>(nChar); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintProbe, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_CHAR()
END_MESSAGE_MAP()

TEST_F(WxScreenTest, SelfPaintingWindowIsPaintedAndTakesInput) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, "Test", "自前の描画", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                             CRect(0, 0, 300, 200), nullptr, 0));
    CPaintProbe probe, other; // two children: a frame stretches a single one over itself
    ASSERT_TRUE(probe.CreateEx(0, "TavelinProbe", "", WS_CHILD | WS_VISIBLE,
                               CRect(10, 10, 210, 160), &top, 1));
    ASSERT_TRUE(other.CreateEx(0, "TavelinProbe", "", WS_CHILD | WS_VISIBLE,
                               CRect(250, 10, 260, 20), &top, 2));
    Wx().Sync();
    Wx().Pump();
    HWND h = probe.GetSafeHwnd();
    CBitmap shot;
    ASSERT_TRUE(Wx().GrabWidget(h, &shot));
    EXPECT_GT(Count(shot, kRed), shot.Width() * shot.Height() * 9 / 10) << "painted through CDC";
    ASSERT_FALSE(probe.painted.empty());

    // A part invalidated is the part repainted.
    probe.painted.clear();
    CRect part(20, 30, 60, 50);
    probe.InvalidateRect(&part);
    Wx().Sync();
    Wx().Pump();
    ASSERT_FALSE(probe.painted.empty());
    CRect asked = probe.painted.back();
    EXPECT_TRUE(asked.left <= 20 && asked.top <= 30 && asked.right >= 60 && asked.bottom >= 50);
    EXPECT_LT(asked.Width() * asked.Height(), 200 * 150 / 4) << "not the whole window";

    ASSERT_TRUE(Wx().ClickAt(h, CPoint(40, 25)));
    ASSERT_FALSE(probe.clicks.empty());
    EXPECT_NEAR(probe.clicks.back().x, 40, 2);
    EXPECT_NEAR(probe.clicks.back().y, 25, 2);

    ASSERT_TRUE(Wx().TurnWheel(h, CPoint(40, 25), -1));
    EXPECT_EQ(std::vector<short>{-120}, probe.wheel);

    ASSERT_TRUE(Wx().PressKeys("ab"));
    EXPECT_TRUE(std::find(probe.keys.begin(), probe.keys.end(), static_cast<UINT>('A')) !=
                probe.keys.end());
    EXPECT_EQ(probe.chars, "ab");
    top.DestroyWindow();
    Wx().Sync();
}

// Style flags the user sees: ampersands with SS_NOPREFIX, text centred vertically with
// SS_CENTERIMAGE, lines that run on with ES_AUTOHSCROLL, tab stops, the title buttons.
TEST_F(WxScreenTest, StyleFlagsShowOnTheScreen) {
    CDialog dlg(IDD_WX_LOOKS);
    ASSERT_TRUE(dlg.Create(IDD_WX_LOOKS));
    int nStop = 16;
    dlg.GetDlgItem(IDC_WIDE_MEMO)->SendMessage(EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&nStop));
    dlg.ShowWindow(SW_SHOW);
    Wx().Sync();
    Wx().Pump();
    HWND h = dlg.GetSafeHwnd();
    EXPECT_EQ(Wx().GetWidgetText(dlg.GetDlgItem(IDC_PLAIN_LABEL)->GetSafeHwnd()), "BBハイツ");
    EXPECT_EQ(Wx().GetWidgetText(dlg.GetDlgItem(IDC_NOPREFIX_LABEL)->GetSafeHwnd()), "B&Bハイツ");

    CRect centred, box;
    HWND hCentred = dlg.GetDlgItem(IDC_CENTRED_LABEL)->GetSafeHwnd();
    ASSERT_TRUE(Wx().GetWidgetRect(hCentred, h, &centred));
    dlg.GetDlgItem(IDC_CENTRED_LABEL)->GetWindowRect(&box);
    dlg.ScreenToClient(&box);
    EXPECT_NEAR((centred.top + centred.bottom) / 2.0, (box.top + box.bottom) / 2.0, 3)
        << "the text sits in the middle of its box";
    EXPECT_LT(centred.Height(), box.Height() / 2);

    EXPECT_FALSE(Wx().IsWrapping(dlg.GetDlgItem(IDC_WIDE_MEMO)->GetSafeHwnd()));
    EXPECT_TRUE(Wx().IsWrapping(dlg.GetDlgItem(IDC_WRAP_MEMO)->GetSafeHwnd()));
    int nFirst = Wx().GetFirstTabStop(dlg.GetDlgItem(IDC_WIDE_MEMO)->GetSafeHwnd());
    EXPECT_GT(nFirst, 0);
    EXPECT_LT(nFirst, 64) << "16 dialog units, not the desktop's default of 8 spaces";

    UINT nButtons = Wx().GetTitleButtons(h);
    EXPECT_TRUE(nButtons & CWxBackend::TITLE_CLOSE);
    EXPECT_TRUE(nButtons & CWxBackend::TITLE_MINIMIZE);
    EXPECT_FALSE(nButtons & CWxBackend::TITLE_MAXIMIZE);
    CDialog bare(IDD_WX_BARE);
    ASSERT_TRUE(bare.Create(IDD_WX_BARE));
    bare.ShowWindow(SW_SHOW);
    Wx().Sync();
    EXPECT_FALSE(Wx().GetTitleButtons(bare.GetSafeHwnd()) & CWxBackend::TITLE_CLOSE)
        << "no close box without a system menu";
    bare.DestroyWindow();
    dlg.DestroyWindow();
    Wx().Sync();
}

// The amount field switches the input method off and the name field on as they get the
// focus: the desktop's input method is told the field's purpose. With option 0x40 the user
// switches it, and the fields leave the purpose free.
TEST_F(WxScreenTest, InputMethodIsToldTheFieldsPurpose) {
    struct {
        DWORD dwOptions;
        int nAmountPurpose;
        int nKanjiPurpose;
    } cases[] = {
        {0, 2, 6}, // GTK_INPUT_PURPOSE_NUMBER, GTK_INPUT_PURPOSE_NAME
        {ENV_KEEP_IME, 0, 0},
    };
    for (const auto& c : cases) {
        theApp.m_env = CEnv();
        theApp.m_env.m_dwOptions = c.dwOptions;
        CDialog dlg(IDD_WX_LOOKS);
        ASSERT_TRUE(dlg.Create(IDD_WX_LOOKS));
        CNumEdit amount;
        CKanjiEdit kanji;
        ASSERT_TRUE(amount.SubclassDlgItem(IDC_AMOUNT, &dlg));
        ASSERT_TRUE(kanji.SubclassDlgItem(IDC_KANJI, &dlg));
        dlg.ShowWindow(SW_SHOW);
        Wx().Sync();
        EXPECT_EQ(Wx().GetInputPurpose(amount.m_hWnd), 0) << "free form until the program says";
        amount.SetFocus();
        Wx().Sync();
        EXPECT_EQ(Wx().GetInputPurpose(amount.m_hWnd), c.nAmountPurpose) << c.dwOptions;
        kanji.SetFocus();
        Wx().Sync();
        EXPECT_EQ(Wx().GetInputPurpose(kanji.m_hWnd), c.nKanjiPurpose) << c.dwOptions;
        EXPECT_EQ(Wx().GetInputPurpose(amount.m_hWnd), c.nAmountPurpose)
            << "leaving the field keeps its purpose";
        dlg.DestroyWindow();
        Wx().Sync();
    }
    theApp.m_env = CEnv();
}

// Captions of BS_MULTILINE buttons, check boxes and radio buttons wrap to the control's
// width on the screen, losing no character; a caption without the style stays on one line.
TEST_F(WxScreenTest, MultiLineCaptionsWrapToTheControl) {
    CDialog dlg(IDD_WX_CAPTIONS);
    ASSERT_TRUE(dlg.Create(IDD_WX_CAPTIONS));
    dlg.ShowWindow(SW_SHOW);
    Wx().Sync();
    struct {
        int nID;
        int nMinLines;
    } cases[] = {
        {IDC_LONG_CHECK, 2},
        {IDC_LONG_RADIO, 2},
        {IDC_LONG_BUTTON, 2},
        {IDC_ONE_LINE_CHECK, 1},
    };
    for (const auto& c : cases) {
        CWnd* pCtrl = dlg.GetDlgItem(c.nID);
        ASSERT_NE(pCtrl, nullptr);
        CString model;
        pCtrl->GetWindowText(model);
        model.Replace("(&F)", "(F)");
        CString shown = Wx().GetWidgetText(pCtrl->GetSafeHwnd());
        int nLines = 1;
        for (int i = 0; i < shown.GetLength(); ++i)
            nLines += shown[i] == '\n';
        if (c.nMinLines > 1) {
            EXPECT_GE(nLines, c.nMinLines) << c.nID << ": " << shown;
            EXPECT_LE(nLines, 4) << c.nID << ": lines are filled, not cut short: " << shown;
        } else
            EXPECT_EQ(nLines, 1) << c.nID << ": " << shown;
        shown.Remove('\n');
        EXPECT_EQ(shown, model) << c.nID << ": every character shows, in order";
    }
    dlg.DestroyWindow();
    Wx().Sync();
}

// Icons: the About box's icon control shows the program's picture, and the window's
// icon set with SetIcon is the one the title bar gets.
TEST_F(WxScreenTest, IconControlsAndWindowIconsShowThePicture) {
    UseProgramResources();
    CDialog about(IDD_ABOUTBOX);
    ASSERT_TRUE(about.Create(IDD_ABOUTBOX));
    about.SetIcon(reinterpret_cast<HICON>(static_cast<UINT_PTR>(IDR_MAINFRAME)), TRUE);
    about.ShowWindow(SW_SHOW);
    Wx().Sync();
    Wx().Pump();
    HWND hIcon = nullptr;
    for (CWnd* p = about.GetWindow(GW_CHILD); p; p = p->GetWindow(GW_HWNDNEXT)) {
        if ((p->GetStyle() & SS_TYPEMASK) == SS_ICON && p->GetSafeHwnd()->IsClass("Static"))
            hIcon = p->GetSafeHwnd();
    }
    ASSERT_NE(hIcon, nullptr);
    // The house's roof, in the picture and on the screen.
    CBitmap picture;
    ASSERT_TRUE(AfxLoadBitmapResource(IDR_MAINFRAME, &picture));
    uint32_t roof = picture.GetPixel(picture.Width() / 2, picture.Height() / 4) & 0xFFFFFF;
    CBitmap shot;
    ASSERT_TRUE(Wx().GrabWidget(hIcon, &shot));
    EXPECT_GT(Count(shot, roof), 10) << "a picture, not an empty box";
    CBitmap title;
    ASSERT_TRUE(Wx().GetTitleIcon(about.GetSafeHwnd(), &title));
    EXPECT_GT(Count(title, roof), 10);
    about.DestroyWindow();
    Wx().Sync();
}

// A dialog shown inside another (the short message) has its own border and background, so
// it does not read as loose text over what is under it.
TEST_F(WxScreenTest, ChildDialogHasItsOwnBorderAndBackground) {
    UseProgramResources();
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, "Test", "親", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                             CRect(0, 0, 500, 300), nullptr, 0));
    CPaintProbe under; // red under the message
    ASSERT_TRUE(under.CreateEx(0, "TavelinProbe", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 300),
                               &top, 1));
    CShortMessage* pMessage = new CShortMessage(&top);
    pMessage->m_strText = "しばらくお待ちください";
    ASSERT_TRUE(pMessage->Create());
    HWND h = pMessage->GetSafeHwnd();
    Wx().Sync();
    Wx().Pump();
    CBitmap shot;
    ASSERT_TRUE(Wx().GrabWidget(h, &shot));
    EXPECT_EQ(Count(shot, kRed), 0) << "the parent's painting does not show through";
    uint32_t corner = shot.GetPixel(0, 0), inside = shot.GetPixel(shot.Width() / 2, 3);
    EXPECT_NE(corner, inside) << "a border around the message";
    top.DestroyWindow();
    Wx().Sync();
}

// What the program adds to a window menu is offered on the screen and chosen as
// WM_SYSCOMMAND.
class CMenuProbe : public CDialog {
public:
    CMenuProbe() : CDialog(IDD_WX_LOOKS) {}
    std::vector<UINT> commands;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CMenu* pMenu = GetSystemMenu(FALSE);
        pMenu->AppendMenu(MF_SEPARATOR);
        pMenu->AppendMenu(MF_STRING, 0x0010, "バージョン情報(&A)...");
        return TRUE;
    }
    LRESULT OnSysCommandMessage(WPARAM wParam, LPARAM) {
        commands.push_back(static_cast<UINT>(wParam));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuProbe, CDialog)
ON_MESSAGE(WM_SYSCOMMAND, OnSysCommandMessage)
END_MESSAGE_MAP()

TEST_F(WxScreenTest, WindowMenuOffersTheProgramsEntries) {
    CMenuProbe dlg;
    ASSERT_TRUE(dlg.Create(IDD_WX_LOOKS));
    dlg.ShowWindow(SW_SHOW);
    Wx().Sync();
    EXPECT_EQ(Wx().GetSystemMenuItems(dlg.GetSafeHwnd()), "バージョン情報(A)...\n");
    ASSERT_TRUE(Wx().ChooseSystemMenu(dlg.GetSafeHwnd(), 0x0010));
    EXPECT_EQ(std::vector<UINT>{0x0010}, dlg.commands);
    EXPECT_FALSE(Wx().ChooseSystemMenu(dlg.GetSafeHwnd(), 0x0020));
    dlg.DestroyWindow();
    Wx().Sync();
}

} // namespace

// A label too narrow for its text is broken into lines by the Japanese rules on the screen
// too: no closing mark, small kana or prolonged sound mark starts a line, no opening bracket
// ends one, and every character is still shown.
TEST_F(WxScreenTest, WrappedLabelsKeepTheJapaneseLineBreakRules) {
    CDialog dlg(IDD_WX_WRAP);
    ASSERT_TRUE(dlg.Create(IDD_WX_WRAP));
    const CString text =
        "ご入金を確認しました。「青葉荘」のシャッターは、来週の月曜日に交換します。";
    dlg.SetDlgItemText(IDC_WRAPPED_LABEL, text);
    dlg.ShowWindow(SW_SHOW);
    Wx().Sync();
    Wx().Pump();
    const CString shown = Wx().GetWidgetText(dlg.GetDlgItem(IDC_WRAPPED_LABEL)->GetSafeHwnd());
    CString joined = shown;
    joined.Remove('\n');
    EXPECT_EQ(text, joined) << "every character is shown";
    std::vector<CString> lines;
    for (int start = 0; start <= shown.GetLength();) {
        int end = shown.Find('\n', start);
        if (end < 0)
            end = shown.GetLength();
        lines.push_back(shown.Mid(start, end - start));
        start = end + 1;
    }
    EXPECT_GE(lines.size(), 3u) << shown;
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_FALSE(lines[i].IsEmpty()) << shown;
        EXPECT_FALSE(IsLineStartForbidden(lines[i], 0)) << "line " << i << ": " << lines[i];
        int last = lines[i].GetLength() - 1;
        if (last > 0 && IsDBCSLeadByte(static_cast<BYTE>(lines[i][last - 1])))
            --last;
        EXPECT_FALSE(IsLineEndForbidden(lines[i], last)) << "line " << i << ": " << lines[i];
    }
    dlg.DestroyWindow();
    Wx().Sync();
}

// Push-like check boxes and radio buttons are buttons that stay pressed on the screen: a
// click presses the clicked one and releases the rest of its group, a click on the pressed
// radio keeps it pressed, and the push-like check box goes up and down with each click.
TEST_F(WxScreenTest, PushLikeButtonsStayPressedAsTheModelHasThem) {
    CDialog dlg(IDD_WX_PUSHLIKE);
    ASSERT_TRUE(dlg.Create(IDD_WX_PUSHLIKE));
    dlg.CheckRadioButton(IDC_PUSH_FIRST, IDC_PUSH_THIRD, IDC_PUSH_FIRST);
    dlg.ShowWindow(SW_SHOW);
    Wx().Sync();
    auto hwnd = [&](int nID) { return dlg.GetDlgItem(nID)->GetSafeHwnd(); };
    auto shown = [&]() {
        CString s;
        for (int nID : {IDC_PUSH_FIRST, IDC_PUSH_SECOND, IDC_PUSH_THIRD, IDC_PUSH_CHECK})
            s += Wx().GetShownCheck(hwnd(nID)) == BST_CHECKED ? "1" : "0";
        return s;
    };
    for (int nID : {IDC_PUSH_FIRST, IDC_PUSH_SECOND, IDC_PUSH_THIRD, IDC_PUSH_CHECK}) {
        BOOL bPush = FALSE;
        Wx().GetShownCheck(hwnd(nID), &bPush);
        EXPECT_TRUE(bPush) << nID;
    }
    BOOL bPush = TRUE;
    EXPECT_GE(Wx().GetShownCheck(hwnd(IDC_PLAIN_RADIO), &bPush), 0);
    EXPECT_FALSE(bPush) << "a plain radio stays a radio";
    EXPECT_EQ(shown(), CString("1000"));

    const struct {
        int nClick;
        const char* pszShown;
    } steps[] = {
        {IDC_PUSH_SECOND, "0100"}, // the group follows the click
        {IDC_PUSH_SECOND, "0100"}, // the pressed radio stays pressed
        {IDC_PUSH_CHECK, "0101"},  // the check goes down ...
        {IDC_PUSH_THIRD, "0011"},
        {IDC_PUSH_CHECK, "0010"},  // ... and up again
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(Wx().ClickButton(hwnd(s.nClick)));
        Wx().Sync();
        EXPECT_EQ(shown(), CString(s.pszShown)) << "after a click on " << s.nClick;
    }
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_PUSH_FIRST, IDC_PUSH_THIRD), IDC_PUSH_THIRD);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_PUSH_CHECK), BST_UNCHECKED);
    // The model's own change reaches the screen.
    dlg.CheckRadioButton(IDC_PUSH_FIRST, IDC_PUSH_THIRD, IDC_PUSH_FIRST);
    Wx().Sync();
    EXPECT_EQ(shown(), CString("1000"));
    dlg.DestroyWindow();
    Wx().Sync();
}

// A property sheet places its pages below the captions of its tab strip as the toolkit
// draws it, so that no page covers them.
TEST_F(WxScreenTest, SheetPagesLieBelowTheCaptionsOfTheStrip) {
    CPropertySheet sheet("会社情報");
    CPropertyPage first(IDD_WX_SHEET_PAGE), second(IDD_WX_SHEET_PAGE);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    ASSERT_TRUE(sheet.Create());
    sheet.ShowWindow(SW_SHOW);
    Wx().Sync();
    HWND hTab = sheet.GetTabControl()->GetSafeHwnd();
    for (int nPage = 0; nPage < 2; ++nPage) {
        if (nPage == 1) {
            ASSERT_TRUE(Wx().SelectTab(hTab, 1));
            Wx().Sync();
        }
        CPropertyPage& page = nPage == 0 ? first : second;
        ASSERT_TRUE(page.GetSafeHwnd()) << nPage;
        CRect area, shownPage, label;
        ASSERT_TRUE(Wx().GetTabDisplayRect(hTab, sheet.GetSafeHwnd(), &area));
        ASSERT_TRUE(Wx().GetWidgetRect(page.GetSafeHwnd(), sheet.GetSafeHwnd(), &shownPage));
        ASSERT_TRUE(Wx().GetWidgetRect(page.GetDlgItem(IDC_PAGE_TOP_LABEL)->GetSafeHwnd(),
                                       sheet.GetSafeHwnd(), &label));
        EXPECT_GE(shownPage.top, area.top - 1) << nPage << ": the page starts below the captions";
        EXPECT_GE(label.top, area.top) << nPage;
        EXPECT_LE(shownPage.bottom, area.bottom + 4) << nPage << ": and ends inside the strip's frame";
        CString caption;
        EXPECT_EQ(Wx().GetShownTab(hTab, &caption), nPage);
        EXPECT_EQ(caption, CString("会社情報"));
    }
    sheet.DestroyWindow();
    Wx().Sync();
}

namespace {

// A label of a template that the dialog takes over to draw itself, as a guide line does.
class CRedLabel : public CStatic {
public:
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(255, 0, 0));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRedLabel, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace

// A "Static" of a template subclassed by a class that paints shows that painting on the
// screen; the labels beside it stay labels.
TEST_F(WxScreenTest, AStaticThatPaintsItselfShowsItsPainting) {
    CDialog dlg(IDD_WX_LOOKS);
    ASSERT_TRUE(dlg.Create(IDD_WX_LOOKS));
    CRedLabel red;
    ASSERT_TRUE(red.SubclassDlgItem(IDC_CENTRED_LABEL, &dlg));
    dlg.ShowWindow(SW_SHOW);
    Wx().Sync();
    Wx().Pump();
    CBitmap shot;
    ASSERT_TRUE(Wx().GrabWidget(red.GetSafeHwnd(), &shot));
    EXPECT_GT(Count(shot, kRed), shot.Width() * shot.Height() * 9 / 10);
    EXPECT_EQ(Wx().GetWidgetText(dlg.GetDlgItem(IDC_PLAIN_LABEL)->GetSafeHwnd()), CString("BBハイツ"));
    dlg.DestroyWindow();
    Wx().Sync();
}

// A drop-down combo box with an edit shows its text whether or not the text is one of its
// items, before and after the items change.
TEST_F(WxScreenTest, AnEditableComboShowsATextThatIsNoItem) {
    CDialog dlg(IDD_WX_COMBO);
    ASSERT_TRUE(dlg.Create(IDD_WX_COMBO));
    CComboBox* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_TYPED_COMBO));
    pCombo->AddString("北洋銀行");
    pCombo->AddString("ゆうちょ銀行");
    pCombo->SetWindowText("北海道信用金庫");
    dlg.ShowWindow(SW_SHOW);
    Wx().Sync();
    EXPECT_EQ(Wx().GetWidgetText(pCombo->GetSafeHwnd()), CString("北海道信用金庫"));
    pCombo->AddString("札幌信用金庫");
    Wx().Sync();
    EXPECT_EQ(Wx().GetWidgetText(pCombo->GetSafeHwnd()), CString("北海道信用金庫"));
    pCombo->SetCurSel(1);
    Wx().Sync();
    EXPECT_EQ(Wx().GetWidgetText(pCombo->GetSafeHwnd()), CString("ゆうちょ銀行"));
    pCombo->SetWindowText("旭川信用金庫");
    Wx().Sync();
    EXPECT_EQ(Wx().GetWidgetText(pCombo->GetSafeHwnd()), CString("旭川信用金庫"));
    dlg.DestroyWindow();
    Wx().Sync();
}
