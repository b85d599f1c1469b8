#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/FontFaces.h"
#include "platform/ui/Button.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/ScreenPump.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WinApp.h"
#include "platform/wx/WxBackend.h"
#include "platform/wx/WxBackendImpl.h"
#include "platform/wx/WxDCBackend.h"
#include "tests/wx/WxFixture.h"
#include "tests/wx/resources/resource.h"

namespace {

class WxBackendTest : public WxTest::WxFixture {};

class CPersonDialog : public CDialog {
public:
    CPersonDialog() : CDialog(IDD_WX_PERSON) {}

    CString m_strName;
    CString m_strMemo;
    int m_bMember = 0;
    int m_nClears = 0;
    int m_nTicks = 0;

protected:
    BOOL OnInitDialog() override {
        CComboBox* pCity = static_cast<CComboBox*>(GetDlgItem(IDC_CITY));
        pCity->AddString("東京");
        pCity->AddString("大阪");
        pCity->SetCurSel(1);
        CDialog::OnInitDialog();
        SetTimer(7, 20);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_NAME, m_strName);
        DDX_Text(pDX, IDC_MEMO, m_strMemo);
        DDX_Check(pDX, IDC_MEMBER, m_bMember);
    }
    afx_msg void OnClear() {
        ++m_nClears;
        SetDlgItemText(IDC_NAME, "");
        SetDlgItemText(IDC_COUNT, "消去しました");
    }
    afx_msg void OnTimer(UINT_PTR nIDEvent) {
        if (nIDEvent == 7)
            ++m_nTicks;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPersonDialog, CDialog)
ON_BN_CLICKED(IDC_CLEAR, OnClear)
ON_WM_TIMER()
END_MESSAGE_MAP()

// A user types into a real edit (ASCII through the keyboard, Japanese through the widget's
// input, as an input method delivers it) and clicks OK: the model holds the text.
TEST_F(WxBackendTest, TypedTextReachesTheModelAndOkEndsTheDialog) {
    CPersonDialog dlg;
    CString shownName, shownCity;
    bool bRan = false;
    Wx().After(200, [&] {
        bRan = true;
        HWND hName = dlg.GetDlgItem(IDC_NAME)->GetSafeHwnd();
        ASSERT_TRUE(Wx().HasWidget(hName));
        shownCity = Wx().GetWidgetText(dlg.GetDlgItem(IDC_CITY)->GetSafeHwnd());
        Wx().TypeKeys(hName, "Sato");
        Wx().InsertText(hName, " 花子");
        Wx().InsertText(dlg.GetDlgItem(IDC_MEMO)->GetSafeHwnd(), "角部屋希望");
        shownName = Wx().GetWidgetText(hName);
        Wx().ClickButton(dlg.GetDlgItem(IDC_MEMBER)->GetSafeHwnd());
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    Wx().After(20000, [&] {
        if (dlg.GetSafeHwnd() && !dlg.IsEnded())
            dlg.EndDialog(-2); // the run hangs otherwise
    });
    INT_PTR result = dlg.DoModal();
    EXPECT_TRUE(bRan);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shownCity, "大阪");
    EXPECT_EQ(shownName, "Sato 花子");
    EXPECT_EQ(dlg.m_strName, "Sato 花子");
    EXPECT_EQ(dlg.m_strMemo, "角部屋希望");
    EXPECT_EQ(dlg.m_bMember, 1);
    EXPECT_GT(dlg.m_nTicks, 0); // the model's timer ran in the event loop
}

// The person dialog that hears its edits lose and take the keyboard.
class CFocusDialog : public CPersonDialog {
public:
    std::vector<std::string> m_events;

protected:
    afx_msg void OnNameKill() { m_events.push_back("name-left"); }
    afx_msg void OnMemoSet() { m_events.push_back("memo-entered"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFocusDialog, CPersonDialog)
ON_EN_KILLFOCUS(IDC_NAME, OnNameKill)
ON_EN_SETFOCUS(IDC_MEMO, OnMemoSet)
END_MESSAGE_MAP()

// A click into another field moves the model's focus with the screen's, so the field left
// runs its leaving logic; a click on a button the dialog's code never touched reaches it.
TEST_F(WxBackendTest, TheModelsFocusFollowsClicksAndUntouchedButtonsTakeClicks) {
    CFocusDialog dlg;
    bool bMemoFocused = false;
    Wx().After(200, [&] {
        HWND hName = dlg.GetDlgItem(IDC_NAME)->GetSafeHwnd();
        HWND hMemo = dlg.GetDlgItem(IDC_MEMO)->GetSafeHwnd();
        ASSERT_TRUE(Wx().ClickAt(hName, CPoint(10, 5)));
        dlg.m_events.clear();
        ASSERT_TRUE(Wx().ClickAt(hMemo, CPoint(10, 5)));
        bMemoFocused = AfxGetUiState().hFocus == hMemo;
        CRect r;
        ASSERT_TRUE(
            Wx().GetWidgetRect(dlg.GetDlgItem(IDC_CLEAR)->GetSafeHwnd(), dlg.GetSafeHwnd(), &r));
        ASSERT_TRUE(Wx().ClickAt(dlg.GetSafeHwnd(), r.CenterPoint()));
        Wx().ClickButton(dlg.GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    Wx().After(20000, [&] {
        if (dlg.GetSafeHwnd() && !dlg.IsEnded())
            dlg.EndDialog(-2);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(bMemoFocused);
    EXPECT_EQ(dlg.m_events, (std::vector<std::string>{"name-left", "memo-entered"}));
    EXPECT_EQ(dlg.m_nClears, 1);
}

// What the dialog's code changes in the model shows on the screen; Cancel ends it.
TEST_F(WxBackendTest, ModelChangesShowAndCancelEnds) {
    CPersonDialog dlg;
    dlg.m_strName = "山田";
    CString before, after, label;
    Wx().After(200, [&] {
        HWND hName = dlg.GetDlgItem(IDC_NAME)->GetSafeHwnd();
        before = Wx().GetWidgetText(hName);
        Wx().ClickButton(dlg.GetDlgItem(IDC_CLEAR)->GetSafeHwnd());
        Wx().Pump();
        after = Wx().GetWidgetText(hName);
        label = Wx().GetWidgetText(dlg.GetDlgItem(IDC_COUNT)->GetSafeHwnd());
        Wx().ClickButton(dlg.GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    Wx().After(20000, [&] {
        if (dlg.GetSafeHwnd() && !dlg.IsEnded())
            dlg.EndDialog(-2);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(before, "山田");
    EXPECT_EQ(dlg.m_nClears, 1);
    EXPECT_EQ(after, "");
    EXPECT_EQ(label, "消去しました");
    EXPECT_EQ(dlg.m_strName, "山田"); // Cancel takes nothing from the controls
}

// A modeless dialog appears when the model shows it and goes when the model destroys it.
TEST_F(WxBackendTest, ModelessDialogFollowsTheModel) {
    CPersonDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_WX_PERSON));
    Wx().Sync();
    EXPECT_FALSE(Wx().HasWidget(dlg.GetSafeHwnd())); // not visible yet
    dlg.ShowWindow(SW_SHOW);
    Wx().Sync();
    ASSERT_TRUE(Wx().HasWidget(dlg.GetSafeHwnd()));
    HWND hName = dlg.GetDlgItem(IDC_NAME)->GetSafeHwnd();
    dlg.SetDlgItemText(IDC_NAME, "更新");
    Wx().Sync();
    EXPECT_EQ(Wx().GetWidgetText(hName), "更新");
    HWND h = dlg.GetSafeHwnd();
    dlg.DestroyWindow();
    Wx().Sync();
    EXPECT_FALSE(Wx().HasWidget(h));
    EXPECT_FALSE(Wx().HasWidget(hName));
    Wx().Pump();
}

} // namespace

namespace {

// A dialog whose edit spans its width, as the program's sizable windows lay out their lists.
class CSizingDialog : public CDialog {
public:
    CSizingDialog() : CDialog(IDD_WX_SIZING) {}
    int m_nSizes = 0;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy) {
        CDialog::OnSize(nType, cx, cy);
        ++m_nSizes;
        if (CWnd* pName = GetDlgItem(IDC_NAME))
            pName->MoveWindow(14, 14, cx - 28, 24);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSizingDialog, CDialog)
ON_WM_SIZE()
END_MESSAGE_MAP()

// The user drags a sizable dialog's border: the model gets the size in its own pixels, lays
// its controls out again, and the screen shows them where the model put them; a dialog only
// shown is not told of a size it already has.
TEST_F(WxBackendTest, AResizedDialogLaysItsControlsOutAgain) {
    CSizingDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_WX_SIZING));
    dlg.ShowWindow(SW_SHOW);
    Wx().Sync();
    Wx().Pump();
    const int nShownSizes = dlg.m_nSizes;
    HWND h = dlg.GetSafeHwnd();
    auto resize = [&](int cx, int cy) {
        EXPECT_TRUE(Wx().ResizeTop(h, cx, cy));
        Wx().Sync();
        Wx().Pump();
        CRect r;
        dlg.GetClientRect(&r);
        return r;
    };
    CRect first = resize(600, 300);
    // Half as wide again and twice as tall on the screen: so in the model.
    CRect second = resize(900, 600);
    EXPECT_NEAR(first.Width() * 3 / 2, second.Width(), 2);
    EXPECT_NEAR(first.Height() * 2, second.Height(), 2);
    HWND hName = dlg.GetDlgItem(IDC_NAME)->GetSafeHwnd();
    CRect name;
    ASSERT_TRUE(Wx().GetWidgetRect(hName, h, &name));
    EXPECT_NEAR(second.Width() - 28, name.Width(), 2);
    EXPECT_EQ(nShownSizes + 2, dlg.m_nSizes) << "one layout a drag";
    dlg.DestroyWindow();
    Wx().Sync();
}

// Message boxes show the program's question with Japanese buttons and answer with the
// button the user clicked.
TEST_F(WxBackendTest, MessageBoxHasJapaneseButtonsAndAnswersTheClick) {
    CString yes, no, cancel, ok;
    Wx().After(200, [&] {
        yes = Wx().GetMessageBoxButton(IDYES);
        no = Wx().GetMessageBoxButton(IDNO);
        cancel = Wx().GetMessageBoxButton(IDCANCEL);
        ok = Wx().GetMessageBoxButton(IDOK);
        Wx().AnswerMessageBox(IDNO);
    });
    Wx().After(20000, [&] { Wx().AnswerMessageBox(IDCANCEL); });
    EXPECT_EQ(AfxMessageBox("変更を保存しますか？", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(yes, "はい(&Y)");
    EXPECT_EQ(no, "いいえ(&N)");
    EXPECT_EQ(cancel, "キャンセル");
    EXPECT_EQ(ok, "");
}

// The letter of a button answers the box alone, as a Windows clerk types it: N for いいえ,
// Y for はい; a letter no button carries does nothing.
TEST_F(WxBackendTest, MessageBoxAnswersTheLetterOfAButton) {
    const struct {
        const char* keys;
        int nAnswer;
    } cases[] = {{"n", IDNO}, {"Y", IDYES}, {"qn", IDNO}};
    for (const auto& c : cases) {
        Wx().After(300, [&] { Wx().PressKeys(c.keys); });
        Wx().After(20000, [&] { Wx().AnswerMessageBox(IDCANCEL); });
        EXPECT_EQ(c.nAnswer,
                  AfxMessageBox("変更を保存しますか？", MB_YESNOCANCEL | MB_ICONQUESTION))
            << c.keys;
        Wx().CancelAfter();
    }
}

// Lines with tabs line up as a table (the result file's 記載/実際 counts), the other lines
// stay text: the counts of a column end at one right edge, right of the row names.
TEST_F(WxBackendTest, MessageBoxLinesUpTheColumnsOfTabbedLines) {
    std::map<std::string, wxRect> cells;
    Wx().After(300, [&] {
        for (wxWindow* pTop : wxTopLevelWindows)
            if (pTop->IsShown())
                for (wxWindow* p : pTop->GetChildren())
                    if (auto* pText = dynamic_cast<wxStaticText*>(p))
                        cells[pText->GetLabel().utf8_string()] = pText->GetRect();
        Wx().AnswerMessageBox(IDOK);
    });
    Wx().After(20000, [&] { Wx().AnswerMessageBox(IDOK); });
    AfxMessageBox(
        "矛盾があります。\n\t記載\t実際\n件数\t1200\t8\n成功\t7\t10000\n再取得してください。",
        MB_OK | MB_ICONEXCLAMATION);
    Wx().CancelAfter();
    // The labels are the screen's UTF-8, the literals the program's CP932.
    auto at = [&cells](const char* name) { return cells[ToWx(CString(name)).utf8_string()]; };
    for (const char* name : {"矛盾があります。", "記載", "実際", "件数", "成功", "1200", "8", "7",
                             "10000", "再取得してください。"})
        ASSERT_TRUE(cells.count(ToWx(CString(name)).utf8_string())) << CString(name);
    EXPECT_EQ(at("記載").GetRight(), at("1200").GetRight());
    EXPECT_EQ(at("記載").GetRight(), at("7").GetRight());
    EXPECT_EQ(at("実際").GetRight(), at("8").GetRight());
    EXPECT_EQ(at("実際").GetRight(), at("10000").GetRight());
    EXPECT_LT(at("件数").GetRight(), at("7").GetLeft());
    EXPECT_LT(at("1200").GetRight(), at("10000").GetLeft());
    EXPECT_EQ(at("件数").GetLeft(), at("成功").GetLeft());
}

// A long job's pump brings the screen up to date and runs what was posted, but leaves the
// quit message to the main loop.
TEST_F(WxBackendTest, ScreenPumpDispatchesButKeepsTheQuit) {
    CPersonDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_WX_PERSON));
    dlg.ShowWindow(SW_SHOW);
    dlg.PostMessage(WM_COMMAND, MAKEWPARAM(IDC_CLEAR, BN_CLICKED));
    PostQuitMessage(5);
    AfxPumpScreen();
    EXPECT_EQ(dlg.m_nClears, 1);
    EXPECT_EQ(Wx().GetWidgetText(dlg.GetDlgItem(IDC_COUNT)->GetSafeHwnd()), "消去しました");
    ASSERT_EQ(AfxGetUiState().queue.size(), 1u);
    EXPECT_EQ(AfxGetUiState().queue.front().message, static_cast<UINT>(WM_QUIT));
    dlg.DestroyWindow();
    Wx().Sync();
}

class CTestFrame : public CFrameWnd {
public:
    int m_nBills = 0;
    CStatusBar m_wndStatusBar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        static const UINT kPanes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        if (CFrameWnd::OnCreate(lpcs) == -1 || !m_wndStatusBar.Create(this) ||
            !m_wndStatusBar.SetIndicators(kPanes, 2))
            return -1;
        return 0;
    }
    afx_msg void OnBills() {
        ++m_nBills;
        SetMessageText("請求書を印刷しました");
        PostQuitMessage(3);
    }
    afx_msg void OnUpdateBills(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nBills > 0); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_PRINT_BILLS, OnBills)
ON_UPDATE_COMMAND_UI(ID_PRINT_BILLS, OnUpdateBills)
END_MESSAGE_MAP()

// The main frame gets its menu from the resources; a chosen item runs the model's command,
// the status line follows the model, and the model's quit message ends the loop.
TEST_F(WxBackendTest, MainFrameMenuRunsCommandsUntilQuit) {
    WxTest::CTestApp app;
    CTestFrame* pFrame = new CTestFrame;
    ASSERT_TRUE(pFrame->LoadFrame(IDR_WX_MAIN));
    app->m_pMainWnd = pFrame;
    pFrame->ShowWindow(SW_SHOW);
    HWND hFrame = pFrame->GetSafeHwnd();
    BOOL bChosen = FALSE, bUnknown = TRUE;
    CString status;
    Wx().After(200, [&] {
        bUnknown = Wx().ChooseMenu(hFrame, 4242);
        bChosen = Wx().ChooseMenu(hFrame, ID_PRINT_BILLS);
        Wx().Sync();
        status = Wx().GetStatusText(hFrame);
    });
    Wx().After(20000, [] { PostQuitMessage(-2); });
    EXPECT_EQ(Wx().Run(), 3);
    EXPECT_FALSE(bUnknown);
    EXPECT_TRUE(bChosen);
    EXPECT_EQ(pFrame->m_nBills, 1);
    EXPECT_EQ(status, "請求書を印刷しました");
    app->m_pMainWnd = nullptr;
    pFrame->DestroyWindow();
    Wx().Sync();
    EXPECT_FALSE(Wx().HasWidget(hFrame));
}

// A frame with no kept place opens at three quarters of the work area (the main list's
// columns are wider than the model's first size), never below what it asks, never past
// the work area.
TEST(WxFirstFrameSizeTest, ThreeQuartersOfTheWorkAreaWithinTheAskedAndTheScreen) {
    struct Case {
        wxSize asked, work, expected;
    } cases[] = {
        {{1024, 768}, {1920, 1200}, {1440, 900}},
        {{1024, 768}, {1280, 1024}, {1024, 768}},
        {{1024, 768}, {800, 600}, {800, 600}},
        {{1024, 768}, {0, 0}, {1024, 768}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWxBackend::Impl::FirstFrameSize(c.asked, c.work), c.expected)
            << c.work.x << "x" << c.work.y;
}

// The screen surface draws what the device context asks for: fills, lines and Japanese
// text where the mapping puts them, and measures text with the real font.
TEST(WxDCBackendTest, DrawsFillsLinesAndTextWhereAsked) {
    CBitmap bitmap;
    CSize extent;
    TEXTMETRIC tm{};
    ASSERT_TRUE(AfxWxDrawToBitmap(
        200, 100,
        [&](CDC* pDC) {
            pDC->FillSolidRect(10, 10, 30, 20, RGB(255, 0, 0));
            CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
            CPen* pOldPen = pDC->SelectObject(&pen);
            pDC->MoveTo(0, 50);
            pDC->LineTo(200, 50);
            pDC->SelectObject(pOldPen);
            CFont font;
            font.CreatePointFont(120, "ＭＳ ゴシック", pDC);
            CFont* pOld = pDC->SelectObject(&font);
            pDC->SetBkMode(TRANSPARENT);
            pDC->TextOut(60, 60, "賃料");
            extent = pDC->GetTextExtent("賃料");
            pDC->GetTextMetrics(&tm);
            pDC->SelectObject(pOld);
        },
        &bitmap));
    EXPECT_EQ(bitmap.GetPixelColor(20, 20), RGB(255, 0, 0));
    EXPECT_EQ(bitmap.GetPixelColor(9, 9), RGB(255, 255, 255));
    EXPECT_EQ(bitmap.GetPixelColor(40, 30), RGB(255, 255, 255)); // right and bottom excluded
    EXPECT_EQ(bitmap.GetPixelColor(100, 50), RGB(0, 0, 255));
    // 12 points at 96 dpi: 16 pixels a character, two full-width characters.
    EXPECT_NEAR(extent.cx, 32, 3);
    EXPECT_GT(tm.tmHeight, 12);
    int dark = 0, outside = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            bool bInk = (bitmap.GetPixel(x, y) & 0xFF) < 0x80 && y != 50 &&
                        !(x >= 10 && x < 40 && y >= 10 && y < 30);
            bool bInBox = x >= 60 && x < 60 + extent.cx && y >= 60 && y < 60 + extent.cy;
            if (bInk && bInBox)
                ++dark;
            else if (bInk)
                ++outside;
        }
    }
    EXPECT_GT(dark, 20);
    EXPECT_EQ(outside, 0);
}

// Fonts and their metrics are made once per surface, yet every text is measured in the font
// it asks for: when other drawing on the same surface set a font of its own meanwhile (the
// list's captions do), and when the texts change fonts.
TEST(WxDCBackendTest, TextIsMeasuredInItsOwnFontWhateverTheSurfaceHeldBefore) {
    wxBitmap bitmap(200, 100, 24);
    wxMemoryDC mem(bitmap);
    CWxDCBackend surface(&mem);
    CDeviceFont big, small;
    big.strFamily = small.strFamily = MapFontFace("ＭＳ ゴシック");
    big.nHeight = 32;
    small.nHeight = 12;
    const CString text("賃料");
    const CSize bigText = surface.MeasureString(text, big);
    TEXTMETRIC bigMetrics{}, smallMetrics{}, again{};
    surface.GetFontMetrics(big, &bigMetrics);
    EXPECT_NEAR(bigText.cx, 64, 4);

    mem.SetFont(wxFontInfo(wxSize(0, 10)));
    EXPECT_EQ(surface.MeasureString(text, big), bigText);

    EXPECT_LT(surface.MeasureString(text, small).cx, bigText.cx / 2);
    surface.GetFontMetrics(small, &smallMetrics);
    EXPECT_LT(smallMetrics.tmHeight, bigMetrics.tmHeight);
    EXPECT_LT(smallMetrics.tmMaxCharWidth, bigMetrics.tmMaxCharWidth);
    big.nWeight = FW_BOLD;
    surface.GetFontMetrics(big, &again);
    EXPECT_EQ(again.tmHeight, bigMetrics.tmHeight);
    EXPECT_EQ(again.tmWeight, FW_BOLD);
}

} // namespace
