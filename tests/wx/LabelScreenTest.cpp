// The address labels on the real screen: 宛名印刷 with its paper and rows, ラベル用紙定義
// opened from 詳細..., and the labels printed through the page set-up dialog into the print
// folder, read back from the PDF with pdftotext; envelopes of a template paper printed by
// LibreOffice into the print folder, one PDF an address.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <vector>

#include "app/TavelinApp.h"
#include "documents/Atena.h"
#include "documents/RtfText.h"
#include "platform/core/Codepage.h"
#include "platform/io/File.h"
#include "platform/shell/PrintTarget.h"
#include "platform/ui/Button.h"
#include "platform/ui/ResourceSet.h"
#include "print/Address.h"
#include "print/Label.h"
#include "resources/tavelin/printout_ids.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wx/WxFixture.h"

namespace {

// Prints addresses from the 宛名印刷 dialog into a temporary folder and reads the PDFs back as text.
// The fixture points the program's folders at temporary ones and holds the address rows; a test
// saves a paper definition, opens CAtena and drives it by nested timers. Each timer is set before
// the click that opens the next dialog, since that dialog runs its own loop. TopDialog finds
// whichever dialog is then in front, and gives null when none is open.
CDialog* TopDialog() {
    const auto& windows = AfxGetUiState().topLevel;
    // The newest windows stand at the end, so the walk goes backwards. Ended dialogs are passed
    // over because they can still be listed.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* p = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(*it)))
            if (!p->IsEnded())
                return p;
    return nullptr;
}

// Only the standard output comes back; the exit status is dropped, and a command that cannot be
// started gives an empty string. pclose waits for the command to end, so files it writes are
// complete on return.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        pclose(f);
    }
    return out;
}

class LabelScreenTest : public WxTest::WxFixture {
protected:
    void SetUp() override {
        WxTest::WxFixture::SetUp();
        AfxGetResources().Clear();
        std::string file = __FILE__;
        std::string rc = file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc";
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
        Wx().InstallHandlers();
        // Kept before the folder is replaced, so that TearDown can put it back for later tests.
        m_savedOther = theApp.m_strOtherDir;
        theApp.m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("label-other"));
        m_out = TestSupport::MakeTempSubdir("label-prints");
        // Prints go to m_out through this profile entry. TearDown removes the whole section by
        // passing a null entry.
        theApp.WriteProfileString(AFX_PRINT_SECTION, AFX_PRINT_FOLDER, ProgramPath(m_out));
        // After a minute every dialog still open is ended, newest first. The loop comes to an end
        // because TopDialog skips a dialog that has been ended, so each round finds an older one.
        Wx().After(60000, [] {
            while (CDialog* p = TopDialog())
                p->EndDialog(-2);
        });
    }
    void TearDown() override {
        theApp.WriteProfileString(AFX_PRINT_SECTION, nullptr, nullptr);
        theApp.m_strOtherDir = m_savedOther;
        // The same pointers stand in m_rows and m_owned; they are freed only through m_owned, so
        // no address is deleted twice.
        for (CAddress* p : m_owned)
            delete p;
        WxTest::WxFixture::TearDown();
    }
    void Shoot(CDialog* pDlg, const char* kind) {
        const std::string png = TestSupport::TempDir() + "/" + kind + ".png";
        if (Wx().SaveWindowPng(pDlg->GetSafeHwnd(), png))
            TestSupport::SaveArtifact(png, kind);
    }
    std::vector<std::string> PrintedFiles() {
        std::vector<std::string> files;
        if (DIR* d = opendir(m_out.c_str())) {
            // Skips "." and ".." as well as hidden files.
            while (struct dirent* e = readdir(d))
                if (e->d_name[0] != '.')
                    files.push_back(e->d_name);
            closedir(d);
        }
        // The folder names a second print of one name "ATENA (2).pdf": shorter names first.
        std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
            // By plain order "ATENA (2).pdf" would come first, as a blank sorts before a dot. By
            // length "ATENA.pdf" with 9 characters precedes it with 13, so the files follow the
            // order of printing.
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        return files;
    }
    // The order of the calls is the order of the rows in the dialog, and the envelope test matches
    // its PDFs to them by position.
    void AddRow(const char* post, const char* address, const char* building, const char* name) {
        CAddress* p = new CAddress;
        p->m_strPostCode = post;
        p->m_strAddress1 = address;
        p->m_strAddress2 = building;
        p->m_strName = name;
        m_owned.push_back(p);
        m_rows.Add(p);
    }

    CString m_savedOther;
    std::string m_out;
    CAddressArray m_rows;
    std::vector<CAddress*> m_owned;
};

TEST_F(LabelScreenTest, LabelsChosenOnTheScreenArePrintedIntoThePdf) {
    {
        // The list is saved and gone before the dialog opens, so the paper seen there comes from
        // what was saved.
        CPaperList papers;
        CLabel* p = new CLabel;
        p->m_strName = "A4 12面 タックシール";
        p->m_strBottomText = "ベルクイスト不動産";
        papers.m_arrPapers.Add(p);
        ASSERT_TRUE(papers.Save());
    }
    // The three names cover the forms of address: a person gets 様, a company gets 御中 and has 株式会社
    // shortened to (株), and a name that already ends in 様 gets nothing more.
    AddRow("980-0811", "宮城県仙台市青葉区一番町1-1-1", "青葉ハイツ101", "山田太郎");
    AddRow("100-0001", "東京都千代田区千代田一丁目一番一号皇居前広場東側公園", "",
           "株式会社千代田中央商事販売流通部門関西営業本部");
    AddRow("530-0001", "大阪府大阪市北区梅田1-1", "梅田ビル3F", "佐藤花子様");

    CAtena dlg(&m_rows, "選択", "未利用", "未利用", TRUE);
    struct {
        CString caption, paper, type1, defineCaption, width, bottom;
    } seen;
    Wx().After(500, [&] {
        Wx().Sync();
        dlg.GetWindowText(seen.caption);
        seen.paper = Wx().GetWidgetText(dlg.GetDlgItem(IDC_ATENA_PAPER)->GetSafeHwnd());
        seen.type1 = Wx().GetWidgetText(dlg.GetDlgItem(IDC_ATENA_TYPE1)->GetSafeHwnd());
        Shoot(&dlg, "atena");
        // Set before 詳細... is clicked below, so that it fires while the definition dialog is open.
        Wx().After(500, [&] {
            Wx().Sync();
            CDialog* pDefine = TopDialog();
            // If the definition did not open, the dialog in front is 宛名印刷 itself; returning here
            // avoids reading the wrong window and cancelling it.
            if (!pDefine || pDefine == &dlg)
                return;
            pDefine->GetWindowText(seen.defineCaption);
            seen.width = Wx().GetWidgetText(pDefine->GetDlgItem(IDC_PAPER_WIDTH)->GetSafeHwnd());
            seen.bottom =
                Wx().GetWidgetText(pDefine->GetDlgItem(IDC_PAPER_BOTTOM_TEXT)->GetSafeHwnd());
            Shoot(pDefine, "paper-define");
            Wx().ClickButton(pDefine->GetDlgItem(IDCANCEL)->GetSafeHwnd());
        });
        Wx().ClickButton(dlg.GetDlgItem(IDC_ATENA_DETAILS)->GetSafeHwnd());
        // Counted from the same moment as the 500 ms timer above, so it comes about a second after
        // the definition dialog was read and cancelled.
        Wx().After(1500, [&] {
            Wx().ClickButton(dlg.GetDlgItem(IDC_ATENA_SELECT_ALL)->GetSafeHwnd());
            Wx().Sync();
            Shoot(&dlg, "atena-all-chosen");
            // The page set-up dialog appears only after the OK below, so its answer has to be
            // scheduled first.
            Wx().After(600, [&] {
                Wx().Sync();
                if (CDialog* pSetup = TopDialog())
                    if (pSetup != &dlg)
                        Wx().ClickButton(pSetup->GetDlgItem(IDOK)->GetSafeHwnd());
            });
            Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
        });
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("宛名印刷"), seen.caption);
    EXPECT_EQ(CString("A4 12面 タックシール"), seen.paper);
    EXPECT_EQ(CString("選択"), seen.type1);
    EXPECT_EQ(CString("ラベル用紙定義"), seen.defineCaption);
    // The test gives the paper no width, so this is the value a label has when none is set.
    EXPECT_EQ(CString("83.8"), seen.width);
    EXPECT_EQ(CString("ベルクイスト不動産"), seen.bottom);

    std::vector<std::string> files;
    if (DIR* d = opendir(m_out.c_str())) {
        while (struct dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                files.push_back(e->d_name);
        closedir(d);
    }
    // Three labels share one sheet and so one file. The test stops here otherwise, as files[0] is
    // used next.
    ASSERT_EQ(1u, files.size());
    const std::string pdf = m_out + "/" + files[0];
    TestSupport::SaveArtifact(pdf, "labels");
    // The "-" sends the text to standard output. Error messages are thrown away, so a missing
    // pdftotext shows as empty text, and the searches below fail.
    const std::string text = Shell("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    for (const char* part :
         {"980-0811", "宮城県仙台市青葉区一番町1-1-1", "青葉ハイツ101", "山田太郎 様", "100-0001",
          "千代田区千代田一丁目一番一号皇居前広場東側公園",
          "(株)千代田中央商事販売流通部門関西営業本部", "御中", "530-0001", "梅田ビル3F",
          "佐藤花子様", "ベルクイスト不動産"})
        EXPECT_NE(std::string::npos, text.find(CStringToUtf8(part))) << part << "\n" << text;
    EXPECT_EQ(std::string::npos, text.find(CStringToUtf8("佐藤花子様 様")));
    const std::string png = TestSupport::TempDir() + "/labels-page";
    // Renders the first page only. pdftoppm adds the page number to the name it is given, hence
    // "-1.png" below.
    Shell("pdftoppm -png -r 60 -f 1 -l 1 '" + pdf + "' '" + png + "'");
    TestSupport::SaveArtifact(png + "-1.png", "labels-page");
}

// A template paper: 詳細... shows the template route chosen with its template, and 印刷開始
// fills the template for each chosen address and prints it through LibreOffice, which the
// print folder takes as one PDF an address.
TEST_F(LabelScreenTest, EnvelopesOfATemplatePaperArePrintedOneAnAddress) {
    // Checked before any folder is changed, so a skipped test leaves nothing of its own to
    // restore.
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreOffice is not installed";
    const CString savedTemplate = theApp.m_strTemplateDir;
    const std::string osTemplate = TestSupport::MakeTempSubdir("label-template");
    theApp.m_strTemplateDir = ProgramPath(osTemplate);
    // A small RTF file is put together by hand: code page 932, one Japanese font, and \fs28, which
    // is 14 points because RTF counts in half points.
    CString strTemplate = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 ";
    strTemplate += EscapeRtfText("ＭＳ 明朝");
    strTemplate += ";}}\r\n\\pard\\f0\\fs28 ";
    // The words are fields that printing replaces: 〒郵便番号 becomes 〒9800811 without the hyphen, 横書住所
    // the address, 横書建物名 the building, and 社名 敬称 the name with 様 or 御中. The empty string leaves a
    // blank line.
    for (const char* line : {"〒郵便番号", "横書住所", "横書建物名", "", "社名 敬称"}) {
        strTemplate += EscapeRtfText(line);
        strTemplate += "\\par\r\n";
    }
    strTemplate += "}\r\n";
    TestSupport::WriteFileBytes(osTemplate + "/" + CStringToUtf8("封筒.rtf"), strTemplate.str());
    {
        CPaperList papers;
        CLabel* p = new CLabel;
        p->m_strName = "長形3号封筒";
        p->m_nMethod = CLabel::methodTemplate;
        p->m_strTemplate = "封筒.rtf";
        papers.m_arrPapers.Add(p);
        ASSERT_TRUE(papers.Save());
    }
    AddRow("980-0811", "宮城県仙台市青葉区一番町1-1-1", "青葉ハイツ101", "山田太郎");
    // Braces open and close groups in RTF. Unless they are escaped when the template is filled,
    // {本館} would not print with its braces.
    AddRow("100-0001", "東京都千代田区千代田2-2", "{本館}", "株式会社ベルクイスト");

    CAtena dlg(&m_rows, "選択", "未利用", "未利用", TRUE);
    struct {
        CString paper, templateName;
        // -1 is neither BST_CHECKED nor BST_UNCHECKED, so a definition dialog that was never read
        // cannot pass for an unchecked button.
        int nRoute = -1, nDirect = -1;
        bool bRouteEnabled = false;
    } seen;
    Wx().After(500, [&] {
        Wx().Sync();
        seen.paper = Wx().GetWidgetText(dlg.GetDlgItem(IDC_ATENA_PAPER)->GetSafeHwnd());
        Wx().After(500, [&] {
            Wx().Sync();
            CDialog* pDefine = TopDialog();
            if (!pDefine || pDefine == &dlg)
                return;
            seen.templateName =
                Wx().GetWidgetText(pDefine->GetDlgItem(IDC_PAPER_TEMPLATE)->GetSafeHwnd());
            CWnd* pRoute = pDefine->GetDlgItem(IDC_PAPER_TEMPLATE_ROUTE);
            seen.nRoute = Wx().GetShownCheck(pRoute->GetSafeHwnd());
            seen.nDirect = Wx().GetShownCheck(pDefine->GetDlgItem(IDC_PAPER_DIRECT)->GetSafeHwnd());
            seen.bRouteEnabled = pRoute->IsWindowEnabled();
            Shoot(pDefine, "paper-define-template");
            Wx().ClickButton(pDefine->GetDlgItem(IDCANCEL)->GetSafeHwnd());
        });
        Wx().ClickButton(dlg.GetDlgItem(IDC_ATENA_DETAILS)->GetSafeHwnd());
        Wx().After(1500, [&] {
            Wx().ClickButton(dlg.GetDlgItem(IDC_ATENA_SELECT_ALL)->GetSafeHwnd());
            Wx().Sync();
            Shoot(&dlg, "atena-template-chosen");
            // Unlike the label test, no timer answers a page set-up dialog here; OK alone has to
            // lead to the prints.
            Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
        });
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    // Restored right after the dialog and ahead of the ASSERT below, which can leave the test
    // early; TearDown does not look after this folder.
    theApp.m_strTemplateDir = savedTemplate;
    EXPECT_EQ(CString("長形3号封筒"), seen.paper);
    EXPECT_EQ(CString("封筒.rtf"), seen.templateName);
    EXPECT_EQ(BST_CHECKED, seen.nRoute);
    EXPECT_EQ(BST_UNCHECKED, seen.nDirect);
    EXPECT_TRUE(seen.bRouteEnabled);

    const std::vector<std::string> files = PrintedFiles();
    ASSERT_EQ(2u, files.size());
    // In the order of the AddRow calls, because file i is compared with entry i. Name and title
    // are searched for separately, as the template sets a blank between them.
    const std::vector<std::vector<const char*>> expected = {
        {"〒9800811", "宮城県仙台市青葉区一番町1-1-1", "青葉ハイツ101", "山田太郎", "様"},
        {"〒1000001", "東京都千代田区千代田2-2", "{本館}", "株式会社ベルクイスト", "御中"},
    };
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string pdf = m_out + "/" + files[i];
        TestSupport::SaveArtifact(pdf, i ? "envelope2" : "envelope1");
        // The PDF sets a blank where a run of Latin glyphs meets Japanese ones: blanks are
        // left out of the comparison.
        std::string text = Shell("pdftotext '" + pdf + "' - 2>/dev/null");
        // Removing single bytes is harmless to the Japanese text: in UTF-8 every byte of such a
        // character is 0x80 or higher, so none equals a blank.
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        for (const char* part : expected[i])
            EXPECT_NE(std::string::npos, text.find(CStringToUtf8(part))) << part << "\n" << text;
    }
    const std::string png = TestSupport::TempDir() + "/envelope-page";
    Shell("pdftoppm -png -r 60 -f 1 -l 1 '" + m_out + "/" + files[0] + "' '" + png + "'");
    TestSupport::SaveArtifact(png + "-1.png", "envelope-page");
}

} // namespace
