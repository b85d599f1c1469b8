// The printer of direct printing on the real screen, with the print folder standing in for
// the printer: the paper and orientation chosen with the mouse arrive as the PDF's page
// size, and Cancel leaves the folder empty after its notice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <vector>

#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/shell/PageSetupDialog.h"
#include "platform/shell/PrintDialog.h"
#include "platform/shell/PrintTarget.h"
#include "platform/ui/ComboBox.h"
#include "print/PageSetupPrinter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wx/WxFixture.h"

namespace {

// The modal window on top: the last top-level window of the model that is a dialog.
CDialog* TopDialog() {
    const auto& windows = AfxGetUiState().topLevel;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* p = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(*it)))
            if (!p->IsEnded())
                return p;
    return nullptr;
}

// Keeps the texts of the message boxes while the screen's own box shows them.
class CSeenBoxes : public CMessageBoxHandler {
public:
    CSeenBoxes() : m_pScreen(AfxGetMessageBoxHandler()) { AfxSetMessageBoxHandler(this); }
    ~CSeenBoxes() override { AfxSetMessageBoxHandler(m_pScreen); }
    int Show(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) override {
        m_texts.push_back(lpszText);
        return m_pScreen ? m_pScreen->Show(lpszText, lpszCaption, nType) : IDOK;
    }
    std::vector<CString> m_texts;

private:
    CMessageBoxHandler* m_pScreen;
};

// "Page size:      728.5 x 515.91 pts ..." of the first page, in points.
bool PdfPageSize(const std::string& path, double* pWidth, double* pHeight) {
    std::string out;
    if (FILE* f = popen(("pdfinfo '" + path + "' 2>/dev/null").c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        pclose(f);
    }
    const size_t at = out.find("Page size:");
    return at != std::string::npos &&
           sscanf(out.c_str() + at, "Page size: %lf x %lf", pWidth, pHeight) == 2;
}

double Points(double mm) {
    return mm * 72.0 / 25.4;
}

class PageSetupScreenTest : public WxTest::WxFixture {
protected:
    void SetUp() override {
        WxTest::WxFixture::SetUp();
        m_out = TestSupport::MakeTempSubdir("print-folder");
        m_app->WriteProfileString(AFX_PRINT_SECTION, nullptr, nullptr);
        m_app->WriteProfileString(AFX_PRINT_SECTION, AFX_PRINT_FOLDER, ProgramPath(m_out));
        // Ends a dialog a failing test left open, so that the run does not hang.
        Wx().After(30000, [] {
            if (CDialog* p = TopDialog())
                p->EndDialog(-2);
        });
    }
    void TearDown() override {
        m_app->WriteProfileString(AFX_PRINT_SECTION, nullptr, nullptr);
        WxTest::WxFixture::TearDown();
    }
    std::vector<std::string> FilesIn(const std::string& dir) {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (struct dirent* e = readdir(d))
                if (e->d_name[0] != '.')
                    names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }
    void Shoot(CDialog* pDlg, const char* kind) {
        const std::string png = TestSupport::TempDir() + "/" + kind + ".png";
        if (Wx().SaveWindowPng(pDlg->GetSafeHwnd(), png))
            TestSupport::SaveArtifact(png, kind);
    }

    WxTest::CTestApp m_app;
    std::string m_out;
};

TEST_F(PageSetupScreenTest, PaperAndOrientationChosenOnTheScreenArriveInThePdf) {
    struct {
        CString caption, paper, paperAfter;
        BOOL bLandscape = FALSE;
    } seen;
    Wx().After(400, [&] {
        Wx().Sync();
        CDialog* pDlg = TopDialog();
        if (!pDlg)
            return;
        pDlg->GetWindowText(seen.caption);
        CWnd* pPaper = pDlg->GetDlgItem(IDC_PAGE_PAPER);
        seen.paper = Wx().GetWidgetText(pPaper->GetSafeHwnd());
        Shoot(pDlg, "page-setup");
        // A4, A3, B4, B5: three steps down the paper list with the arrow key.
        for (int i = 0; i < 3; ++i)
            Wx().PressKey(pPaper->GetSafeHwnd(), VK_DOWN);
        Wx().ClickButton(pDlg->GetDlgItem(IDC_PAGE_LANDSCAPE)->GetSafeHwnd());
        Wx().Sync();
        seen.paperAfter = Wx().GetWidgetText(pPaper->GetSafeHwnd());
        seen.bLandscape = pDlg->IsDlgButtonChecked(IDC_PAGE_LANDSCAPE);
        Shoot(pDlg, "page-setup-chosen");
        Wx().ClickButton(pDlg->GetDlgItem(IDOK)->GetSafeHwnd());
    });
    CPrinterDC* pDC = GetPageSetupPrinterDC();
    EXPECT_EQ(CString("ページ設定"), seen.caption);
    EXPECT_EQ(CString("A4 (210 x 297 mm)"), seen.paper);
    EXPECT_EQ(CString("B5 (182 x 257 mm)"), seen.paperAfter);
    EXPECT_TRUE(seen.bLandscape);
    ASSERT_NE(nullptr, pDC);
    ASSERT_GT(pDC->StartDoc("宛名ラベル"), 0);
    pDC->StartPage();
    pDC->SetMapMode(MM_LOENGLISH);
    pDC->Rectangle(50, -50, 950, -650);
    pDC->TextOut(100, -100, "仙台市青葉区一番町1-1 山田太郎 様");
    pDC->EndPage();
    EXPECT_GT(pDC->EndDoc(), 0);
    delete pDC;

    const std::vector<std::string> files = FilesIn(m_out);
    ASSERT_EQ(1u, files.size());
    const std::string pdf = m_out + "/" + files[0];
    EXPECT_EQ(CStringToUtf8("宛名ラベル") + ".pdf", files[0]);
    TestSupport::SaveArtifact(pdf, "labels");
    double w = 0, h = 0;
    ASSERT_TRUE(PdfPageSize(pdf, &w, &h));
    EXPECT_NEAR(Points(257), w, 1.0) << "B5 turned on its side";
    EXPECT_NEAR(Points(182), h, 1.0);
}

TEST_F(PageSetupScreenTest, CancelOnTheScreenPrintsNothing) {
    CSeenBoxes boxes;
    CString button;
    Wx().After(400, [&] {
        Wx().Sync();
        if (CDialog* pDlg = TopDialog())
            Wx().ClickButton(pDlg->GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    Wx().After(1200, [&] {
        button = Wx().GetMessageBoxButton(IDOK);
        Wx().AnswerMessageBox(IDOK);
    });
    EXPECT_EQ(nullptr, GetPageSetupPrinterDC());
    EXPECT_EQ(std::vector<CString>{"印刷を中止しました。"}, boxes.m_texts);
    EXPECT_EQ(CString("OK"), button);
    EXPECT_TRUE(FilesIn(m_out).empty());
}

} // namespace
