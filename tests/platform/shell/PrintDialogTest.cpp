/*
 * Follows a print job from the dialogs to its end, either as a PDF in a chosen folder or through
 * the lp command to a printer. The fixture clears the stored print settings and puts a private
 * folder first on PATH; UseFolder then selects the folder route, while StubLp prepares the printer
 * route. Most steps run in one order: store settings, register the dialog's answer, call DoModal,
 * draw on the context, then inspect the files. Page set-up is checked through the page size its
 * context reports.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/shell/PageSetupDialog.h"
#include "platform/shell/PrintDialog.h"
#include "platform/shell/PrintTarget.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

class PrintDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxResetUiState();
        m_app.SetRegistryKey("VOR");
        // The profile outlives a test; each starts without a printer or folder chosen.
        m_app.WriteProfileString(AFX_PRINT_SECTION, nullptr, nullptr);
        // Copied into a string, since the pointer from getenv may not outlive the setenv below.
        m_oldPath = getenv("PATH") ? getenv("PATH") : "";
        m_bin = TestSupport::MakeTempSubdir("bin");
        m_out = TestSupport::MakeTempSubdir("out");
        // The private folder comes first so that a stub lp is found before an installed one; the
        // system folders stay for the shell's cp and for pdftotext.
        setenv("PATH", (m_bin + ":/usr/bin:/bin").c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", m_oldPath.c_str(), 1);
        AfxResetUiState();
    }

    void UseFolder()
    {
        m_app.WriteProfileString(AFX_PRINT_SECTION, AFX_PRINT_FOLDER, ProgramPath(m_out));
    }

    // A stand-in lp that keeps its arguments and a copy of the file it was given.
    void StubLp(const std::string& lines)
    {
        std::string path = m_bin + "/lp";
        // The script writes one argument per line, then uses eval to pick the last one: with seven
        // arguments it reads ${7}, the PDF's path. The file is copied because the caller may
        // delete it afterwards. The given lines come last, so they decide the exit status.
        TestSupport::WriteFileBytes(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + m_out +
                                              "/lp.args\n" + "eval last=\\${$#}\n" +
                                              "cp \"$last\" " + m_out + "/lp.pdf\n" + lines + "\n");
        chmod(path.c_str(), 0755);
    }

    static void Draw(HDC hDC)
    {
        // The handle is a pointer to the CDC itself here, so a cast is enough to draw on it.
        CDC* pDC = static_cast<CDC*>(hDC);
        // A failed ASSERT leaves only Draw, not the test that called it.
        ASSERT_TRUE(pDC->IsPrinting());
        ASSERT_GT(pDC->StartDoc("振替結果"), 0);
        pDC->StartPage();
        // Units are 0.1 mm with y growing upwards, so the text at (200, -200) starts 20 mm from
        // the left and 20 mm down.
        pDC->SetMapMode(MM_LOMETRIC);
        CFont font;
        font.CreatePointFont(120, "ＭＳ 明朝", pDC);
        CFont* pOld = pDC->SelectObject(&font);
        pDC->TextOut(200, -200, "口座振替結果 ページ 1");
        // The old font goes back before the local one is destroyed at the end of this function.
        pDC->SelectObject(pOld);
        pDC->EndPage();
        EXPECT_GT(pDC->EndDoc(), 0);
    }

    static std::string PdfText(const std::string& path)
    {
        // The final "-" sends the text to standard output, where popen reads it. If the command
        // cannot run, the result is empty and a search in it fails.
        std::string cmd = "pdftotext -q '" + path + "' -";
        std::string text;
        if (FILE* f = popen(cmd.c_str(), "r")) {
            char buf[512];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, f)) > 0)
                text.append(buf, n);
            pclose(f);
        }
        return text;
    }

    std::vector<std::string> FilesIn(const std::string& dir)
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (struct dirent* e = readdir(d)) {
                // Skips "." and ".." together with all hidden names.
                if (e->d_name[0] != '.')
                    names.push_back(e->d_name);
            }
            closedir(d);
        }
        return names;
    }

    CWinApp m_app{"PrintTest"};
    std::string m_oldPath, m_bin, m_out;
};

TEST_F(PrintDialogTest, PrintFolderTakesTheJobAsAPdf)
{
    UseFolder();
    AfxGetDialogDriver().OnDialog("CPrintDialog", [](CDialog& d) {
        CComboBox* pPrinter = static_cast<CComboBox*>(d.GetDlgItem(IDC_PRINT_PRINTER));
        // With a print folder set there is no printer to choose: the list has a single entry and
        // is disabled.
        EXPECT_FALSE(pPrinter->IsWindowEnabled());
        EXPECT_EQ(pPrinter->GetCount(), 1);
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION |
                                PD_HIDEPRINTTOFILE);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_NE(dlg.GetPrinterDC(), nullptr);
    Draw(dlg.GetPrinterDC());
    // The title given to StartDoc becomes the file name, converted to UTF-8 for the file system.
    std::string pdf = m_out + "/" + CStringToUtf8("振替結果") + ".pdf";
    TestSupport::SaveArtifact(pdf, "print");
    EXPECT_NE(PdfText(pdf).find(CStringToUtf8("口座振替結果 ページ 1")), std::string::npos);
    EXPECT_EQ(FilesIn(m_out).size(), 1u);
}

// A print folder is shared: its PDFs get the permissions the user's new files get there.
TEST_F(PrintDialogTest, PrintFolderFilesAreReadableAsTheUsersOtherFiles)
{
    UseFolder();
    // Masks 022, 002 and 077 must give the modes 0644, 0664 and 0600.
    for (mode_t mask : {022, 002, 077}) {
        const mode_t old = umask(mask);
        CPrintDialog dlg(FALSE, PD_RETURNDC);
        AfxGetDialogDriver().OnDialog("CPrintDialog", [](CDialog& d) {
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        Draw(dlg.GetPrinterDC());
        // The mask belongs to the whole process, so it is put back once the PDF is written.
        umask(old);
        std::vector<std::string> files = FilesIn(m_out);
        ASSERT_EQ(files.size(), 1u);
        struct stat st;
        ASSERT_EQ(stat((m_out + "/" + files[0]).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
        // Leaves the folder empty for the next mask, which again expects exactly one file.
        unlink((m_out + "/" + files[0]).c_str());
    }
}

TEST_F(PrintDialogTest, PrinterJobGoesToLpWithNameTitleAndCopies)
{
    m_app.WriteProfileString(AFX_PRINT_SECTION, AFX_PRINT_PRINTER, "office");
    StubLp("exit 0");
    AfxGetDialogDriver().OnDialog("CPrintDialog", [](CDialog& d) {
        d.SetDlgItemText(IDC_PRINT_COPIES, "2");
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    CPrintDialog dlg(FALSE, PD_RETURNDC);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetCopies(), 2);
    Draw(dlg.GetPrinterDC());
    std::string args = TestSupport::ReadFileBytes(m_out + "/lp.args");
    // The last argument is a temporary path that cannot be known beforehand, so it is cut off.
    // Starting at size - 2 skips the final newline, and rfind then stops at the one before the
    // last argument.
    EXPECT_EQ(args.substr(0, args.rfind('\n', args.size() - 2) + 1),
              "-d\noffice\n-t\n" + CStringToUtf8("振替結果") + "\n-n\n2\n");
    EXPECT_NE(PdfText(m_out + "/lp.pdf").find(CStringToUtf8("口座振替結果")), std::string::npos);
    // The temporary PDF is gone once the spooler has it.
    std::string tmp = args.substr(args.rfind('\n', args.size() - 2) + 1);
    // Drops the newline that printf added, leaving the bare path.
    tmp.pop_back();
    EXPECT_NE(access(tmp.c_str(), F_OK), 0);
}

TEST_F(PrintDialogTest, FailedPrinterKeepsThePdfAndSaysWhere)
{
    StubLp("exit 1");
    CPrintDialog dlg(FALSE);
    // The context is made without showing the dialog, and the test deletes it itself at the end.
    HDC hDC = dlg.CreatePrinterDC();
    CDC* pDC = static_cast<CDC*>(hDC);
    pDC->StartDoc("x");
    pDC->StartPage();
    pDC->TextOut(0, 0, "a");
    pDC->EndPage();
    // The stub's exit status 1 must come back as SP_ERROR, along with one message box.
    EXPECT_EQ(pDC->EndDoc(), SP_ERROR);
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(shown.size(), 1u);
    int at = shown[0].text.Find("「");
    ASSERT_GE(at, 0);
    // The path stands between the corner brackets. The opening one takes two bytes in the
    // program's code page, hence the 2.
    CString kept = shown[0].text.Mid(at + 2);
    kept = kept.Left(kept.Find("」"));
    EXPECT_EQ(access(OsPath(kept).c_str(), F_OK), 0) << kept;
    // The PDF is kept on purpose after a failure, so the test has to remove it.
    unlink(OsPath(kept).c_str());
    EXPECT_TRUE(DeleteDC(hDC));
}

TEST_F(PrintDialogTest, CancelAndBadCopiesGiveNoContext)
{
    UseFolder();
    AfxGetDialogDriver().OnDialog("CPrintDialog", [](CDialog& d) {
        d.SetDlgItemText(IDC_PRINT_COPIES, "0");
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        // Zero copies is refused with a message box and the dialog stays open, so Cancel is needed
        // to end it.
        EXPECT_FALSE(d.IsEnded());
        static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
    });
    CPrintDialog dlg(FALSE, PD_RETURNDC);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // PD_RETURNDC was asked for, but a cancelled dialog hands out no context.
    EXPECT_EQ(dlg.GetPrinterDC(), nullptr);
    ASSERT_EQ(AfxGetScriptedMessageBox().GetShown().size(), 1u);
}

// Paper and orientation chosen in the page set-up reach the context's page size.
TEST_F(PrintDialogTest, PageSetupChoosesPaperAndOrientation)
{
    UseFolder();
    AfxGetDialogDriver().OnDialog("CPageSetupDialog", [](CDialog& d) {
        CComboBox* pPaper = static_cast<CComboBox*>(d.GetDlgItem(IDC_PAGE_PAPER));
        // The search from -1 covers the list from its first entry.
        pPaper->SelectByUser(pPaper->FindString(-1, "B5"));
        static_cast<CButton*>(d.GetDlgItem(IDC_PAGE_LANDSCAPE))->Click();
        d.SetDlgItemText(IDC_PAGE_LEFT, "15");
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    CPageSetupDialog dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetDevMode()->dmPaperSize, DMPAPER_B5);
    EXPECT_EQ(dlg.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
    // In hundredths of a millimetre: B5 is 182 x 257 mm, and landscape swaps the sides to 25700 x
    // 18200.
    EXPECT_EQ(dlg.GetPaperSize(), CSize(25700, 18200));
    CRect margins;
    dlg.GetMargins(&margins, nullptr);
    // The 15 typed as millimetres comes back as 1500 hundredths.
    EXPECT_EQ(margins.left, 1500);
    HDC hDC = dlg.CreatePrinterDC();
    CDC* pDC = static_cast<CDC*>(hDC);
    // Landscape B5 less the 4 mm the printer cannot reach on each side.
    EXPECT_EQ(pDC->GetDeviceCaps(HORZSIZE), 249);
    // 257 - 2 * 4 = 249 for the width above, and 182 - 2 * 4 = 174 for the height.
    EXPECT_EQ(pDC->GetDeviceCaps(VERTSIZE), 174);
    EXPECT_TRUE(DeleteDC(hDC));
}

} // namespace
