// Envelopes and postcards through an RTF template: the document of each address (names
// replaced, values escaped), read back by LibreOffice, and the label dialog's template route
// with its printing, its wait and the templates it cannot use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "documents/Atena.h"
#include "documents/AtenaRtf.h"
#include "documents/PaperDefine.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "print/Address.h"
#include "print/Label.h"
#include "resources/tavelin/printout_ids.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/support/ProgramResources.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

std::string U8(const CString& s) {
    return CStringToUtf8(s);
}

CString Esc(const char* text) {
    return EscapeRtfText(text);
}

CAddress Address(const char* post, const char* address, const char* building, const char* name) {
    CAddress row;
    row.m_strPostCode = post;
    row.m_strAddress1 = address;
    row.m_strAddress2 = building;
    row.m_strName = name;
    return row;
}

// A template as a word processor saves one: a Mincho font table, Japanese as escapes, one
// placeholder right after a control word and every name of the address in the body.
CString EnvelopeTemplate() {
    CString t = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 ";
    t += Esc("ＭＳ 明朝");
    t += ";}}\r\n\\pard\\f0\\fs24 {\\b";
    t += Esc("郵便番号");
    t += "}\\par\r\n";
    for (const char* line :
         {"住所", "建物名", "社名 支店名 敬称", "担当者", "横書住所", "横書建物名"}) {
        t += Esc(line);
        t += "\\par\r\n";
    }
    t += "}\r\n";
    return t;
}

// Records each printed document's text as it was when it was printed.
class CapturingShell : public ScriptedDocShell {
public:
    int Execute(BOOL bPrint, LPCSTR lpszPath, CString& strReason) override {
        documents.push_back(TestSupport::ReadFileBytes(OsPath(lpszPath)));
        return ScriptedDocShell::Execute(bPrint, lpszPath, strReason);
    }
    std::vector<std::string> documents;
};

// The filled document, byte for byte: the postal code without its hyphen and apart from the
// control word before it, full-width forms, braces and backslashes escaped, empty names
// gone, and a value holding a name ("社名ビル") left as it is.
TEST(AtenaTemplateTest, EachPlaceholderIsReplacedByItsEscapedValue) {
    struct Case {
        CAddress row;
        const char* body;
    } cases[] = {
        {Address("980-0811", "宮城県仙台市青葉区一番町1-1", "青葉ハイツ{101}", "山田太郎"),
         "9800811|宮城県仙台市青葉区一番町一－一|青葉ハイツ｛一〇一｝|山田太郎  様||"
         "宮城県仙台市青葉区一番町1-1|青葉ハイツ{101}"},
        {Address("1000001", "東京都千代田区千代田2", "社名ビル\\B", "株式会社ベルクイスト"),
         "1000001|東京都千代田区千代田二|社名ビル￥Ｂ|株式会社ベルクイスト  御中||"
         "東京都千代田区千代田2|社名ビル\\B"},
    };
    for (const Case& c : cases) {
        CString text = EnvelopeTemplate();
        FillAtenaTemplate(text, c.row);
        // The line breaks of the markup are gone; the lines are compared one by one.
        std::vector<std::string> lines;
        std::string s = text.str();
        EXPECT_GT(s.find("\r\n"), s.rfind("\\par")) << s;
        size_t from = s.find("\\b ");
        ASSERT_NE(std::string::npos, from) << s;
        from += 3;
        for (size_t to; (to = s.find("\\par", from)) != std::string::npos; from = to + 4) {
            std::string line = s.substr(from, to - from);
            if (!line.empty() && line[0] == ' ')
                line.erase(0, 1);
            if (lines.empty() && !line.empty() && line.back() == '}')
                line.pop_back();
            lines.push_back(line);
        }
        std::vector<std::string> want;
        CString strBody = c.body;
        for (int i = 0; i >= 0;) {
            int bar = strBody.Find('|', i);
            CString part = bar < 0 ? strBody.Mid(i) : strBody.Mid(i, bar - i);
            want.push_back(Esc(part).str());
            i = bar < 0 ? -1 : bar + 1;
        }
        EXPECT_EQ(want, lines) << c.row.m_strName;
    }
}

bool HaveSoffice() {
    return std::system("command -v soffice >/dev/null 2>&1") == 0;
}

// Converts the files of the folder with LibreOffice (a profile of the test's own, a time
// limit); the output lands beside them.
bool Convert(const std::string& dir, const std::string& files, const char* filter) {
    const std::string cmd =
        "cd '" + dir + "' && timeout 240 soffice -env:UserInstallation=file://" +
        TestSupport::TempDir() + "/lo-profile --headless --norestore --convert-to '" + filter +
        "' --outdir '" + dir + "'" + files + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// The documents of three addresses as a word processor reads them: every address, building
// and name where the template put it, braces and a backslash as typed. One template is
// written as Word writes Japanese, the other saved by LibreOffice (Unicode escapes, runs).
TEST(AtenaTemplateTest, LibreOfficeReadsEveryAddressOfTheFilledDocuments) {
    if (!HaveSoffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string dir = TestSupport::MakeTempSubdir("atena-lo");
    std::string body;
    for (const char* line :
         {"〒郵便番号", "住所", "建物名", "社名 支店名 敬称", "担当者", "横書住所", "横書建物名"})
        body += U8(line) + "\n";
    TestSupport::WriteFileBytes(dir + "/saved.txt", body);
    ASSERT_TRUE(Convert(dir, " saved.txt", "rtf"));
    const CString saved(TestSupport::ReadFileBytes(dir + "/saved.rtf"));
    ASSERT_EQ(std::string::npos, saved.str().find(Esc("郵便番号").str())) << "escaped otherwise";

    const CAddress rows[] = {
        Address("980-0811", "宮城県仙台市青葉区一番町1-1", "青葉ハイツ{101}", "山田太郎"),
        Address("100-0001", "東京都千代田区千代田2", "社名ビル\\B", "株式会社ベルクイスト"),
        Address("530-0001", "大阪府大阪市北区梅田３丁目", "", "佐藤花子"),
    };
    const std::pair<const char*, CString> templates[] = {{"word", EnvelopeTemplate()},
                                                         {"office", saved}};
    std::string files;
    for (const auto& t : templates) {
        for (int i = 0; i < 3; ++i) {
            CString text = t.second;
            FillAtenaTemplate(text, rows[i]);
            const std::string name = t.first + std::to_string(i);
            TestSupport::WriteFileBytes(dir + "/" + name + ".rtf", text.str());
            TestSupport::SaveArtifact(dir + "/" + name + ".rtf", name.c_str());
            files += " " + name + ".rtf";
        }
    }
    ASSERT_TRUE(Convert(dir, files, "txt:Text (encoded):UTF8"));
    const std::vector<std::vector<const char*>> seen = {
        {"9800811", "宮城県仙台市青葉区一番町一－一", "青葉ハイツ｛一〇一｝", "山田太郎", "様",
         "宮城県仙台市青葉区一番町1-1", "青葉ハイツ{101}"},
        {"1000001", "東京都千代田区千代田二", "社名ビル", "株式会社ベルクイスト", "御中",
         "東京都千代田区千代田2", "社名ビル\\B"},
        {"5300001", "大阪府大阪市北区梅田三丁目", "佐藤花子", "様"},
    };
    for (const auto& t : templates) {
        for (int i = 0; i < 3; ++i) {
            const std::string text =
                TestSupport::ReadFileBytes(dir + "/" + t.first + std::to_string(i) + ".txt");
            for (const char* part : seen[i])
                EXPECT_NE(std::string::npos, text.find(U8(part))) << t.first << ": " << part << "\n"
                                                                  << text;
            for (const char* name : {"郵便番号", "横書", "敬称", "担当者"})
                EXPECT_EQ(std::string::npos, text.find(U8(name))) << t.first << "\n" << text;
        }
    }
}

class AtenaTemplateRouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        m_savedOther = TestSupport::Agency().m_strOtherDir;
        m_savedTemplate = TestSupport::Agency().m_strTemplateDir;
        TestSupport::Agency().m_strOtherDir =
            ProgramPath(TestSupport::MakeTempSubdir("atena-other"));
        m_osTemplate = TestSupport::MakeTempSubdir("atena-template");
        TestSupport::Agency().m_strTemplateDir = ProgramPath(m_osTemplate);
        TestSupport::Agency().GetReplaceDoc().SetShell(&m_shell);
        TestSupport::WriteFileBytes(m_osTemplate + "/" + U8("封筒.rtf"), EnvelopeTemplate().str());
        m_rows.push_back(Address("980-0811", "宮城県仙台市青葉区一番町1-1", "", "山田太郎"));
        m_rows.push_back(Address("100-0001", "東京都千代田区千代田2", "", "株式会社ベルクイスト"));
        m_rows.push_back(Address("530-0001", "大阪府大阪市北区梅田3", "", "佐藤花子"));
        for (CAddress& row : m_rows)
            m_array.Add(&row);
    }
    void TearDown() override {
        TestSupport::Agency().GetReplaceDoc().SetShell(nullptr);
        TestSupport::Agency().m_strOtherDir = m_savedOther;
        TestSupport::Agency().m_strTemplateDir = m_savedTemplate;
        AfxGetResources().Clear();
        m_array.RemoveAll();
    }
    // One template paper in "PAPER.LST".
    void SavePaper(const char* pszTemplate, LONG nWait = 0) {
        CPaperList papers;
        CLabel* p = new CLabel;
        p->m_strName = "長形3号封筒";
        p->m_nMethod = CLabel::methodTemplate;
        p->m_strTemplate = pszTemplate;
        p->m_nWaitSeconds = nWait;
        papers.m_arrPapers.Add(p);
        ASSERT_TRUE(papers.Save());
    }
    // Runs the dialog with rows 0 and 2 chosen and 印刷開始 clicked: whether it closed.
    bool PrintRowsZeroAndTwo() {
        bool bEnded = false;
        AfxGetDialogDriver().OnDialog(IDD_ATENA, [&](CDialog& d) {
            auto* pList = static_cast<CListBox*>(d.GetDlgItem(IDC_ATENA_LIST));
            pList->SetSel(0, TRUE);
            pList->SetSel(2, TRUE);
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
            bEnded = d.IsEnded();
            if (!bEnded)
                static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
        });
        CAtena dlg(&m_array, "選択", "未利用", "未利用", TRUE);
        dlg.DoModal();
        return bEnded;
    }
    static std::vector<CString> Messages() {
        std::vector<CString> texts;
        for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(shown.text);
        return texts;
    }

    CString m_savedOther, m_savedTemplate;
    std::string m_osTemplate;
    CapturingShell m_shell;
    std::vector<CAddress> m_rows;
    CAddressArray m_array;
};

// Each chosen address in list order: filled into "ATENA.RTF" of the template folder, printed
// by the desktop, then the paper's wait; the dialog closes.
TEST_F(AtenaTemplateRouteTest, EachChosenAddressIsPrintedFromAtenaRtfWithThePapersWait) {
    SavePaper("封筒.rtf", 3);
    EXPECT_TRUE(PrintRowsZeroAndTwo());
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ((std::vector<std::string>{"print", "pause", "print", "pause"}), m_shell.Kinds());
    EXPECT_EQ(CString(TestSupport::Agency().m_strTemplateDir + "\\ATENA.RTF"),
              CString(m_shell.calls[0].path.c_str()));
    EXPECT_EQ(3000u, m_shell.calls[1].ms);
    ASSERT_EQ(2u, m_shell.documents.size());
    EXPECT_NE(std::string::npos, m_shell.documents[0].find(Esc("山田太郎").str()));
    EXPECT_NE(std::string::npos, m_shell.documents[0].find("9800811"));
    EXPECT_NE(std::string::npos, m_shell.documents[1].find(Esc("佐藤花子").str()));
    EXPECT_EQ(std::string::npos, m_shell.documents[1].find(Esc("山田太郎").str()));
    EXPECT_EQ(m_shell.documents[1], TestSupport::ReadFileBytes(m_osTemplate + "/ATENA.RTF"));
}

// Templates that cannot be had, a desktop that cannot print and a full disk: the messages,
// nothing printed past the failure, and the dialog kept open with its choice.
TEST_F(AtenaTemplateRouteTest, WhatCannotBePrintedIsSaidAndStopsThePrinting) {
    const std::string big = U8("大きい.rtf");
    const std::string folder = U8("箱.rtf");
    const char* kMissing = "ﾃﾝﾌﾟﾚｰﾄが見つかりません。環境設定で確認してください";
    const ULONGLONG kPlenty = 1ull << 40;
    struct Case {
        const char* pszTemplate;
        int nCode;       // the desktop's answer to the print
        ULONGLONG nFree; // bytes free for temporary files
        const char* pszMessage;
        bool bReadError; // the message is followed by the read error naming the path
        size_t nPrints;
    } cases[] = {
        {"", 42, kPlenty, kMissing, true, 0},
        {"ない.rtf", 42, kPlenty, kMissing, true, 0},
        {"箱.rtf", 42, kPlenty, kMissing, true, 0},
        {"大きい.rtf", 42, kPlenty, "ﾒﾓﾘｰが足りなくて印刷できません", true, 0},
        {"../封筒.rtf", 42, kPlenty,
         "雛形のRTFファイル名「../封筒.rtf」はテンプレートフォルダの中のファイル名ではないため"
         "使えません",
         true, 0},
        {"封筒.rtf", 31, kPlenty, "ワードの起動に失敗しました。(31)\nLibreOffice がありません",
         false, 1},
        {"封筒.rtf", 42, 1000,
         "ハードディスクの空容量が足りないため印刷できない場合があります。\n処理を中止しますか？",
         false, 0},
        // Last: the program finds "ATENA.RTF" under this name too, as Windows would.
        {"atena.rtf", 42, kPlenty, "ATENA.RTFは印刷のたびに書き換えられるため雛形にはできません",
         true, 0},
    };
    mkdir((m_osTemplate + "/" + folder).c_str(), 0700);
    TestSupport::WriteFileBytes(m_osTemplate + "/" + big, "");
    ASSERT_EQ(0, truncate((m_osTemplate + "/" + big).c_str(), 33ll * 1024 * 1024));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszTemplate);
        AfxGetScriptedMessageBox().ClearShown();
        m_shell.calls.clear();
        m_shell.code = c.nCode;
        m_shell.reason = c.nCode == 31 ? "LibreOffice がありません" : "";
        m_shell.freeBytes = c.nFree;
        unlink((m_osTemplate + "/ATENA.RTF").c_str());
        if (std::string(c.pszTemplate) == "atena.rtf")
            TestSupport::WriteFileBytes(m_osTemplate + "/atena.rtf", EnvelopeTemplate().str());
        SavePaper(c.pszTemplate);
        EXPECT_FALSE(PrintRowsZeroAndTwo());
        const std::vector<CString> shown = Messages();
        ASSERT_EQ(c.bReadError ? 2u : 1u, shown.size());
        EXPECT_EQ(CString(c.pszMessage), shown[0]);
        if (c.bReadError) {
            const CString strEnd = "を読み込めません";
            EXPECT_EQ(0, shown[1].Find("RTFファイル")) << shown[1];
            EXPECT_EQ(shown[1].GetLength() - strEnd.GetLength(), shown[1].Find(strEnd)) << shown[1];
        }
        EXPECT_EQ(c.nPrints, m_shell.Kinds().size());
        EXPECT_EQ(c.nPrints != 0, access((m_osTemplate + "/ATENA.RTF").c_str(), F_OK) == 0);
    }
}

// ラベル用紙定義 offers the template route; a template paper needs no label sizes, and its
// template is a file name of the template folder, neither a path nor the printed document's.
TEST_F(AtenaTemplateRouteTest, PaperDefinitionTakesATemplatePaper) {
    CString kept;
    AfxGetDialogDriver().OnDialog(IDD_PAPER_DEFINE, [&](CDialog& d) {
        EXPECT_TRUE(d.GetDlgItem(IDC_PAPER_TEMPLATE_ROUTE)->IsWindowEnabled());
        d.SetDlgItemText(IDC_PAPER_NAME, "長形3号封筒");
        static_cast<CButton*>(d.GetDlgItem(IDC_PAPER_TEMPLATE_ROUTE))->Click();
        for (const char* pszTyped : {"atena.rtf", "/home/user/封筒.rtf"}) {
            d.SetDlgItemText(IDC_PAPER_TEMPLATE, pszTyped);
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
            EXPECT_FALSE(d.IsEnded()) << pszTyped;
        }
        d.GetDlgItemText(IDC_PAPER_TEMPLATE, kept);
        d.SetDlgItemText(IDC_PAPER_TEMPLATE, "封筒.rtf");
        d.SetDlgItemText(IDC_PAPER_WAIT, "5");
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        EXPECT_TRUE(d.IsEnded());
    });
    CPaperDefine dlg;
    ASSERT_EQ(IDOK, dlg.DoModal());
    CLabel paper;
    dlg.ToLabel(paper);
    EXPECT_EQ(CString("/home/user/封筒.rtf"), kept);
    EXPECT_EQ(CLabel::methodTemplate, paper.m_nMethod);
    EXPECT_EQ(CString("封筒.rtf"), paper.m_strTemplate);
    EXPECT_EQ(5, paper.m_nWaitSeconds);
    const std::vector<CString> expected = {
        "ATENA.RTFは印刷のたびに書き換えられるため雛形にはできません",
        "雛形にするRTFファイルはテンプレートフォルダの中のファイル名だけで指定してください"};
    EXPECT_EQ(expected, Messages());
}

} // namespace
