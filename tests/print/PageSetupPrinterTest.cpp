// The printer of direct printing on the headless model: the profile's printer offered first
// and printed on, and a cancel that prints nothing. (The real dialog on the screen, with the
// paper checked in the PDF, is tests/wx/PageSetupScreenTest.cpp.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/shell/PrintDialog.h"
#include "platform/shell/PrintTarget.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WinApp.h"
#include "print/PageSetupPrinter.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Every test starts with fresh UI state, an empty print section and a PATH that puts the stub
// folder first, so a stubbed lp or lpstat is found before an installed one. TearDown undoes the
// same three things, so no setting reaches a later test.
class PageSetupPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        // A null key removes the whole section, so a printer or folder stored by another test
        // cannot decide what is offered here.
        App()->WriteProfileString(AFX_PRINT_SECTION, nullptr, nullptr);
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        m_oldPath = getenv("PATH") ? getenv("PATH") : "";
        m_bin = TestSupport::MakeTempSubdir("bin");
        m_out = TestSupport::MakeTempSubdir("out");
        // The system folders stay on the path because the lp stub itself runs cp.
        setenv("PATH", (m_bin + ":/usr/bin:/bin").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", m_oldPath.c_str(), 1);
        App()->WriteProfileString(AFX_PRINT_SECTION, nullptr, nullptr);
        AfxResetUiState();
    }
    // Creates an application only when none exists. The result is read from AfxGetApp again, so
    // this relies on the CWinApp constructor registering the new object.
    CWinApp* App() {
        if (!AfxGetApp())
            m_pOwnApp.reset(new CWinApp("PageSetupTest"));
        return AfxGetApp();
    }
    void Stub(const char* name, const std::string& body) {
        const std::string path = m_bin + "/" + name;
        TestSupport::WriteFileBytes(path, "#!/bin/sh\n" + body + "\n");
        chmod(path.c_str(), 0755);
    }
    // Two CUPS printers, "front" the default; lp keeps its arguments and the PDF.
    void StubCups() {
        Stub("lpstat", "case \"$1\" in -e) printf 'front\\noffice\\n';; "
                       "-d) echo 'system default destination: front';; esac");
        // Writes one argument per line so that the test can compare them. With five arguments the
        // eval line becomes last=${5}, the last argument, which is the file to copy.
        Stub("lp", "printf '%s\\n' \"$@\" > " + m_out +
                       "/lp.args\neval last=\\${$#}\ncp \"$last\" " + m_out + "/lp.pdf");
    }
    // Returns void because ASSERT_GT needs that; when it fails it leaves only this function, not
    // the test that called it.
    static void DrawPage(CDC* pDC) {
        ASSERT_GT(pDC->StartDoc("宛名ラベル"), 0);
        pDC->StartPage();
        // Units are hundredths of an inch with y pointing up, so (100, -100) lies one inch right
        // of the origin and one inch below it.
        pDC->SetMapMode(MM_LOENGLISH);
        pDC->TextOut(100, -100, "仙台市青葉区一番町1-1 山田太郎 様");
        pDC->EndPage();
        EXPECT_GT(pDC->EndDoc(), 0);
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

    std::unique_ptr<CWinApp> m_pOwnApp;
    std::string m_oldPath, m_bin, m_out;
};

// The printer chosen in the profile stands selected, and the job goes to it.
TEST_F(PageSetupPrinterTest, TheProfilesPrinterIsOfferedAndPrintedOn) {
    StubCups();
    // "front" is the default of the stubbed system, so seeing "office" selected shows that the
    // profile wins over it.
    App()->WriteProfileString(AFX_PRINT_SECTION, AFX_PRINT_PRINTER, "office");
    CString shown;
    // The handler runs inside GetPageSetupPrinterDC, while the dialog is up. With nothing
    // selected, shown stays empty and the comparison below fails.
    AfxGetDialogDriver().OnDialog("CPageSetupDialog", [&shown](CDialog& d) {
        CComboBox* pPrinter = static_cast<CComboBox*>(d.GetDlgItem(IDC_PRINT_PRINTER));
        if (pPrinter->GetCurSel() >= 0)
            pPrinter->GetLBText(pPrinter->GetCurSel(), shown);
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    CPrinterDC* pDC = GetPageSetupPrinterDC();
    ASSERT_NE(nullptr, pDC);
    EXPECT_EQ(CString("office"), shown);
    EXPECT_EQ(CString("office"), CString(pDC->GetDevMode().dmDeviceName));
    DrawPage(pDC);
    delete pDC;
    const std::string args = TestSupport::ReadFileBytes(m_out + "/lp.args");
    // Position 0 means the arguments begin with the printer and the title; those after them are
    // left open.
    EXPECT_EQ(0u, args.find("-d\noffice\n-t\n" + CStringToUtf8("宛名ラベル") + "\n")) << args;
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

// Cancel says so and gives no context; neither the printer nor the print folder gets
// anything.
TEST_F(PageSetupPrinterTest, CancelSaysSoAndPrintsNothing) {
    // The printer round comes first because the folder written in the second round stays in the
    // profile until TearDown.
    for (bool bFolder : {false, true}) {
        SCOPED_TRACE(bFolder ? "print folder" : "printer");
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        StubCups();
        if (bFolder)
            App()->WriteProfileString(AFX_PRINT_SECTION, AFX_PRINT_FOLDER, ProgramPath(m_out));
        AfxGetDialogDriver().OnDialog("CPageSetupDialog", [](CDialog& d) {
            static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
        });
        EXPECT_EQ(nullptr, GetPageSetupPrinterDC());
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(CString("印刷を中止しました。"), shown[0].text);
        // m_out is both where the lp stub writes and the print folder of the second round, so one
        // look covers both.
        EXPECT_TRUE(FilesIn(m_out).empty());
    }
}

} // namespace
