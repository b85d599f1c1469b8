// "書類の追加": the definitions of the TEMPLATE folder that fit a button, a file named
// directly, and the maker's server over https (a local fake of it serving the list, files
// and hostile rows): nothing it names lands outside the TEMPLATE folder.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "documents/DocAssignList.h"
#include "documents/ReplaceDoc.h"
#include "documents/SearchDoc.h"
#include "documents/SelectDoc.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "net/ConnectShorui.h"
#include "net/Downloadable.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Profile.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ScreenPump.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/download_ids.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/platform/net/LocalHttpServer.h"
#include "tests/support/ProgramResources.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/DocumentsAgency.h"

namespace {

// The cast is unchecked, so the test program must have installed a CDocumentsAgency as its agency.
// It is one object for the whole program, which is why the fixture resets the fields it depends on
// before each test.
TestSupport::CDocumentsAgency& Docs() {
    return static_cast<TestSupport::CDocumentsAgency&>(TestSupport::Agency());
}

std::string U(const CString& s) {
    return CStringToUtf8(s);
}

// The ASSERT leaves only this helper when the control is not there; the calling script runs on.
// The failure shows the control's number, as the line reported is the one in here.
void Click(CDialog& d, UINT nID) {
    auto* pButton = static_cast<CButton*>(d.GetDlgItem(static_cast<int>(nID)));
    ASSERT_NE(nullptr, pButton) << nID;
    EXPECT_TRUE(pButton->Click()) << nID;
}

// The dialog must be an open search dialog, since the control is dereferenced without a check.
CListBox& List(CDialog& d) {
    return *static_cast<CListBox*>(d.GetDlgItem(IDC_SEARCHDOC_LIST));
}

std::vector<CString> Rows(CDialog& d) {
    std::vector<CString> rows;
    for (int i = 0; i < List(d).GetCount(); ++i) {
        CString s;
        List(d).GetText(i, s);
        rows.push_back(s);
    }
    return rows;
}

// The texts of the message boxes since the last ClearShown, in the order they came up. Tests with
// a table of cases clear the record at the start of each case, or the messages of the case before
// would be counted again.
std::vector<CString> Shown() {
    std::vector<CString> out;
    for (const auto& m : AfxGetScriptedMessageBox().GetShown())
        out.push_back(m.text);
    return out;
}

// Every file under a folder, by its path below it, with its content.
void Walk(const std::string& root, const std::string& below,
          std::map<std::string, std::string>& out) {
    DIR* d = opendir((root + below).c_str());
    // A folder that cannot be opened adds nothing to the map and is no failure here; a test
    // notices it by the entries it expects.
    if (!d)
        return;
    while (struct dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // Without this the walk would go into the folder itself and its parent again and again.
        if (name == "." || name == "..")
            continue;
        const std::string rel = below + "/" + name;
        struct stat st;
        // lstat and not stat: a symbolic link to a folder is noted as an entry of its own and not
        // followed, so the walk stays below the root.
        if (lstat((root + rel).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            Walk(root, rel, out);
        else
            out[rel] = TestSupport::ReadFileBytes(root + rel);
    }
    closedir(d);
}

// The keys start with a slash, because the walk begins with an empty path below the root: a file
// x.rtf directly in the root is "/x.rtf", one in the template folder "/TEMPLATE/x.rtf".
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> out;
    Walk(root, "", out);
    return out;
}

// Takes two parts off this source file's path: tests/documents/SearchDocTest.cpp becomes
// tests/documents, then tests, and the script is tests/net/maker_server.py. The path is the one
// the compiler was given, so the sources must still be there when the test runs.
std::string MakerScript() {
    std::string s = __FILE__;
    s = s.substr(0, s.rfind('/'));
    return s.substr(0, s.rfind('/')) + "/net/maker_server.py";
}

// TEMPLATE and OTHER lie side by side under one temporary root. A name that climbs one level out
// of TEMPLATE therefore lands in osRoot, where a snapshot of the root finds it.
class SearchDocTest : public ::testing::Test {
protected:
    SearchDocTest() {
        EXPECT_TRUE(TestSupport::LoadProgramResources());
        AfxGetDialogDriver().SetStrict(TRUE);
        // The message box record outlives a test, so what an earlier one showed is dropped first.
        AfxGetScriptedMessageBox().ClearShown();
        // Only the root exists so far. Both folders must be made before a test writes definitions
        // into one or the program keeps its lists in the other.
        mkdir(osTemplate.c_str(), 0700);
        mkdir(osOther.c_str(), 0700);
        Docs().m_strOtherDir = ProgramPath(osOther);
        Docs().m_strTemplateDir = ProgramPath(osTemplate);
        Docs().m_dwModified = 0;
        gen.SetShell(&shell);
    }
    // The generator belongs to the agency and lives on, while the shell is a member of this
    // fixture; the pointer must be taken back before the shell is destroyed.
    ~SearchDocTest() override { gen.SetShell(nullptr); }

    // Only the name is converted, to UTF-8 for the file system; the bytes are written as given.
    // The caller decides on the encoding of the content, and Definition takes it from a CString.
    void Write(const char* name, const std::string& bytes) {
        TestSupport::WriteFileBytes(osTemplate + "/" + U(name), bytes);
    }
    std::string Read(const char* name) const {
        return TestSupport::ReadFileBytes(osTemplate + "/" + U(name));
    }
    BOOL Exists(const char* name) const {
        struct stat st;
        return stat((osTemplate + "/" + U(name)).c_str(), &st) == 0;
    }
    // Writes a definition's first line with its six fields, for example 賃貸,鍵の預かり証,鍵.docx,鍵,0,0.
    // Nothing is quoted, so a comma in an argument would shift the fields after it. The template
    // named is not created; a test that needs it writes it itself.
    void Definition(const char* name, const char* title, const char* tmpl,
                    const char* remark = "備考") {
        CString line;
        line.Format("賃貸,%s,%s,%s,0,0\r\n", title, tmpl, remark);
        Write(name, line.str());
    }
    // The row is handed to the agency's list and not deleted here. Its definition file name is
    // what ties it to a file of the folder; the document name differs from that file's title on
    // purpose of the test, so a match by title would not hide it.
    void Assigned(const char* defFile) {
        auto* p = new CGenItem;
        p->m_strDefFile = defFile;
        p->m_strDocName = "既に登録済み";
        Docs().m_docAssignList.Add(p);
    }
    // Opens the search for the pattern; the script acts in the open dialog.
    INT_PTR Open(CSearchDoc& dlg, LPCSTR lpszPattern, std::function<void(CSearchDoc&)> script) {
        dlg.m_strScreen = "処理/入居者情報/基本情報";
        dlg.m_strButton = "書類作成";
        dlg.m_strPattern = lpszPattern;
        // The script has to be registered before DoModal, which returns only when the dialog has
        // ended. It is captured by value, so the driver's handler does not hang on this function's
        // parameter.
        AfxGetDialogDriver().OnDialog(
            IDD_SEARCH_DOC, [script](CDialog& d) { script(static_cast<CSearchDoc&>(d)); });
        return dlg.DoModal();
    }
    // The direct choice answers with this file of the TEMPLATE folder; the filter it offered
    // is kept.
    void ChooseFile(const char* name) {
        // The file dialog is registered by its class name, the search by its resource number. The
        // name is captured as a bare pointer and must live until the dialog opens; the callers
        // pass string literals.
        AfxGetDialogDriver().OnDialog("CFileDialog", [this, name](CDialog& d) {
            // Read before OK, while the dialog still exists.
            m_strFilter = static_cast<CFileDialog&>(d).GetFilterText();
            d.SetDlgItemText(IDC_FILE_NAME, ProgramPath(osTemplate + "/" + U(name)));
            Click(d, IDOK);
        });
    }

    // The order of these members matters: osTemplate and osOther are built from osRoot, and the
    // constructor of the derived fixture finds all of them ready.
    std::string osRoot = TestSupport::MakeTempSubdir("agency");
    std::string osTemplate = osRoot + "/TEMPLATE";
    std::string osOther = osRoot + "/OTHER";
    CReplaceDoc& gen = Docs().GetReplaceDoc();
    ScriptedDocShell shell;
    CString m_strFilter;
};

} // namespace

// ---- the TEMPLATE folder ----------------------------------------------------------------------

TEST_F(SearchDocTest, TheFolderOffersTheUnregisteredDefinitionsOfTheButtonsPatterns) {
    // Two files fit 水道料金* and are offered, one ending in .TXT and one in .txt. Three more fit the
    // pattern and must stay out, each for its own reason: one is already registered, one is a
    // template and not a definition, and one has a first line without the fields of a definition.
    Definition("水道料金請求書.TXT", "水道料金の請求", "水道料金請求書.rtf");
    Definition("水道料金明細.txt", "水道の明細", "水道料金明細.rtf", "毎月");
    Definition("水道料金登録済.TXT", "登録済み", "x.rtf");
    Definition("水道料金.rtf", "テンプレートは定義ではない", "x.rtf");
    Write("水道料金壊れ.TXT", "一行だけ\r\n");
    Definition("家賃通知.TXT", "家賃の通知", "家賃通知.rtf");
    Definition("更新案内.TXT", "更新の案内", "更新案内.rtf");
    Assigned("水道料金登録済.TXT");
    // A row reads as the title with the file name in brackets. A bar separates patterns, and the
    // bar at the end of "家賃*|" adds no empty pattern that would let further files in. A pattern
    // that fits nothing gives an empty list and no failure.
    const struct {
        const char* pattern;
        std::vector<CString> rows; // in any order: the file system gives the order
    } cases[] = {
        {"水道料金*", {"水道の明細 (水道料金明細.txt)", "水道料金の請求 (水道料金請求書.TXT)"}},
        {"家賃*|更新*", {"家賃の通知 (家賃通知.TXT)", "更新の案内 (更新案内.TXT)"}},
        {"家賃*|", {"家賃の通知 (家賃通知.TXT)"}},
        {"該当なし*", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        CSearchDoc dlg;
        Open(dlg, c.pattern, [&](CSearchDoc& d) {
            auto rows = Rows(d);
            // Both sides are sorted by their UTF-8 bytes, so the comparison does not depend on the
            // order in which the folder is read.
            std::sort(rows.begin(), rows.end(),
                      [](const CString& a, const CString& b) { return U(a) < U(b); });
            auto want = c.rows;
            std::sort(want.begin(), want.end(),
                      [](const CString& a, const CString& b) { return U(a) < U(b); });
            EXPECT_EQ(want, rows);
            // The array behind the list must hold one entry for each row, as a chosen row is
            // looked up there.
            EXPECT_EQ(static_cast<INT_PTR>(c.rows.size()), d.m_arrTemplates.GetSize());
            Click(d, IDCANCEL);
        });
    }
}

TEST_F(SearchDocTest, OkTakesTheChosenRowAndLevelAndRefusesNoRow) {
    // A single definition, so row 0 is certain to be this one. Its name ends in .TXT and is found
    // by "*.txt": the pattern does not mind the case.
    Definition("鍵の預かり証.TXT", "鍵の預かり証", "鍵.docx", "鍵");
    CSearchDoc dlg;
    const INT_PTR nEnd = Open(dlg, "*.txt", [](CSearchDoc& d) {
        // OK without a selection gives the message and leaves the dialog open; the clicks that
        // follow in this script depend on that.
        Click(d, IDOK);
        EXPECT_EQ(std::vector<CString>{"選択されていません。"}, Shown());
        List(d).ClickItem(0);
        static_cast<CComboBox*>(d.GetDlgItem(IDC_SEARCHDOC_LEVEL))->SetCurSel(2);
        Click(d, IDOK);
    });
    EXPECT_EQ(IDOK, nEnd);
    // The answer is read from the dialog object after its window has closed. Title, template and
    // remark come from the definition's first line, the level is the index chosen in the combo
    // box.
    EXPECT_EQ(CString("鍵の預かり証.TXT"), dlg.m_strDefFile);
    EXPECT_EQ(CString("鍵の預かり証"), dlg.m_strTitle);
    EXPECT_EQ(CString("鍵"), dlg.m_strRemark);
    EXPECT_EQ(CString("鍵.docx"), dlg.m_strTemplate);
    EXPECT_EQ(2, dlg.m_nLevel);
}

// ---- a file named directly --------------------------------------------------------------------

TEST_F(SearchDocTest, TheFileFilterOffersEachPatternThenEveryKind) {
    // The filter alternates label and pattern, and the fixed kinds close it with a double bar.
    const CString kinds =
        "全ての定義ファイル|*.txt|RTFファイル|*.rtf|ワード文書|*.docx|エクセル文書|*.xlsx||";
    // The recommended patterns stand before the fixed kinds. One pattern without a bar has a label
    // without a number. As soon as there is a bar the labels count from 1, even in "家賃*|", where
    // only one pattern remains. An empty pattern leaves just the kinds.
    const struct {
        const char* pattern;
        CString filter;
    } cases[] = {
        {"水道料金*", "推奨定義ファイル|水道料金*|" + kinds},
        {"家賃*|更新*", "推奨定義ファイル1|家賃*|推奨定義ファイル2|更新*|" + kinds},
        {"家賃*|", "推奨定義ファイル1|家賃*|" + kinds},
        {"", kinds},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.filter, CSearchDoc::MakeFileFilter(c.pattern)) << c.pattern;
}

TEST_F(SearchDocTest, AFileNamedDirectlyIsRegisteredWithItsDefinition) {
    // Four situations: a template with its definition, a template alone, a definition chosen
    // itself, and a name with a comma. The comma matters because the name becomes a field of a
    // comma-separated first line.
    Write("契約書.rtf", "{\\rtf1}");
    Definition("契約書.txt", "賃貸借契約書", "契約書.rtf", "本契約");
    Write("督促状.docx", "PK");
    Definition("標準書式.TXT", "標準", "標準書式.rtf", "自作");
    Write("a,b.rtf", "{\\rtf1}");
    // For a chosen template the answer's title is the file's base name and the remark is empty,
    // even where the definition says otherwise: 契約書.rtf answers 契約書, although its definition is
    // titled 賃貸借契約書. For a chosen definition the remark is the one written in it, here 自作.
    const struct {
        const char* chosen;
        INT_PTR nEnd;
        const char *defFile, *title, *remark, *tmpl;
        const char* said;
    } cases[] = {
        // A template beside its definition keeps that definition.
        {"契約書.rtf", IDOK, "契約書.txt", "契約書", "", "契約書.rtf", nullptr},
        // A template without one gets one of a single first line.
        {"督促状.docx", IDOK, "督促状.txt", "督促状", "", "督促状.docx", nullptr},
        // A definition titled 標準 goes under its file's name.
        {"標準書式.TXT", IDOK, "標準書式.TXT", "標準書式", "自作", "標準書式.rtf", nullptr},
        {"a,b.rtf", IDCANCEL, "", "", "", "",
         "ファイル名にカンマ（,）が含まれているファイルは登録できません。\n"
         "ファイル名を変更してから登録してください。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        AfxGetScriptedMessageBox().ClearShown();
        ChooseFile(c.chosen);
        CSearchDoc dlg;
        // The pattern only shapes the filter of the file dialog. 標準書式.TXT fits neither part of it
        // and is accepted all the same.
        const INT_PTR nEnd = Open(dlg, "契約*|督促*", [&](CSearchDoc& d) {
            Click(d, IDC_SEARCHDOC_SPECIFY);
            // A file that is taken ends the search itself with IDOK. After a refusal the search is
            // still open and the script has to close it.
            if (c.nEnd != IDOK)
                Click(d, IDCANCEL);
        });
        EXPECT_EQ(c.nEnd, nEnd);
        EXPECT_EQ(CString(c.defFile), dlg.m_strDefFile);
        EXPECT_EQ(CString(c.title), dlg.m_strTitle);
        EXPECT_EQ(CString(c.remark), dlg.m_strRemark);
        EXPECT_EQ(CString(c.tmpl), dlg.m_strTemplate);
        EXPECT_EQ(c.said ? std::vector<CString>{c.said} : std::vector<CString>{}, Shown());
    }
    // The definition that was there before has kept its bytes; choosing its template did not write
    // a new one over it.
    EXPECT_EQ(std::string(CString("賃貸,賃貸借契約書,契約書.rtf,本契約,0,0\r\n")),
              Read("契約書.txt"));
    // The new definition uses the base name 督促状 as title and again as remark, with 賃貸 as category
    // and zeros in the last two fields.
    EXPECT_EQ(std::string(CString("賃貸,督促状,督促状.docx,督促状,0,0\r\n")), Read("督促状.txt"));
    TestSupport::SaveArtifact(osTemplate + "/" + U("督促状.txt"), "definition");
    // The filter kept is that of the last case; the pattern was the same in all four. As the file
    // dialog gives it back, the double bar at the end is gone.
    EXPECT_EQ(CString("推奨定義ファイル1|契約*|推奨定義ファイル2|督促*|全ての定義ファイル|*.txt|"
                      "RTFファイル|*.rtf|ワード文書|*.docx|エクセル文書|*.xlsx"),
              m_strFilter);
}

// ---- the maker's server -----------------------------------------------------------------------

// The fake of the maker's server, speaking https with a certificate the client is told to
// trust, and the agency pointed at it.
class ServerSearchTest : public SearchDocTest {
protected:
    // The order counts. The name for the certificate and the folders are in place before the
    // server starts, the certificate's path is set after that, and the address can be built only
    // once the server has a port.
    ServerSearchTest() {
        TestSupport::WriteFileBytes(osSite + "/tls-name", "127.0.0.1");
        // mkdir makes one level at a time, so the folders are made from the outside in.
        mkdir((osSite + "/www").c_str(), 0700);
        mkdir((osSite + "/www/tavelin_kv").c_str(), 0700);
        mkdir(osFiles.c_str(), 0700);
        m_server.reset(new CLocalHttpServer(osSite, MakerScript()));
        m_ca.reset(new TestSupport::ScopedEnv("SSL_CERT_FILE", (osSite + "/cert.pem").c_str()));
        const std::string base = "https://127.0.0.1:" + std::to_string(m_server->Port());
        m_web.reset(new TestSupport::ScopedEnv("TAVELIN_WEB_SERVER", base.c_str()));
        // The number is sent with the request for the list and is looked for in the server's log
        // as A=4321.
        Docs().m_env.m_nCustomerNo = 4321;
    }
    // The list is served in the bytes a CString holds, as Definition does for files on disk.
    // ServerFile, in contrast, passes its bytes on unchanged.
    void ServeList(const std::string& text) {
        TestSupport::WriteFileBytes(osSite + "/www/tavelin_kv/shorui.php",
                                    CString(text.c_str()).str());
    }
    void ServerFile(const char* name, const std::string& bytes) {
        TestSupport::WriteFileBytes(osFiles + "/" + name, bytes);
    }
    std::string Requests() const { return TestSupport::ReadFileBytes(osSite + "/requests.log"); }
    // Presses ダウンロード; the server's list, when it comes, picks the rows given (from 0)
    // and installs them. What the list showed is kept.
    INT_PTR Download(std::vector<int> rows, int nLevel = 0, CBuilding* pBuilding = nullptr,
                     CCust* pCust = nullptr) {
        // This handler runs only if the list arrives. When fetching it fails, m_offered and
        // m_filter keep what they held before.
        AfxGetDialogDriver().OnDialog(IDD_DOWNLOADABLE, [this, rows](CDialog& dlg) {
            auto& d = static_cast<CDownloadable&>(dlg);
            m_offered.clear();
            // The grid's order need not be that of the candidates, so each row is translated with
            // RowToCandidate. m_offered thus lists the files as the user sees them.
            for (int i = 0; i < d.m_grid.GetItemCount(); ++i)
                m_offered.push_back(d.m_arrKouho[d.RowToCandidate(i)]->m_strFile);
            m_filter = {d.m_strScreen, d.m_strButton};
            // The first click selects its row alone; the later ones hold Ctrl, or each would
            // replace the selection before it.
            for (size_t i = 0; i < rows.size(); ++i)
                d.m_grid.ClickItem(rows[i], 0, i ? MK_CONTROL : 0);
            // No rows given means the list is cancelled, which lets a test look at the offer
            // without fetching a file.
            Click(d, rows.empty() ? IDCANCEL : IDOK);
        });
        CSearchDoc dlg;
        dlg.m_pBuilding = pBuilding;
        dlg.m_pCust = pCust;
        return Open(dlg, "*.txt", [&](CSearchDoc& d) {
            static_cast<CComboBox*>(d.GetDlgItem(IDC_SEARCHDOC_LEVEL))->SetCurSel(nLevel);
            Click(d, IDC_SEARCHDOC_DOWNLOAD);
            // Staying open means three things at once: the search has not ended, its notice of the
            // transfer is gone, and its window takes input again. After a download that went
            // through, the search has ended by itself, and a click on Cancel would come too late.
            m_bStayed = !d.IsEnded() && !d.m_pNotice && d.IsWindowEnabled();
            if (m_bStayed)
                Click(d, IDCANCEL);
        });
    }

    std::string osSite = TestSupport::MakeTempSubdir("maker");
    std::string osFiles = osSite + "/www/tavelin_kv/shorui";
    // Members go in the reverse of this order: both environment variables are put back first, then
    // the server is destroyed.
    std::unique_ptr<CLocalHttpServer> m_server;
    std::unique_ptr<TestSupport::ScopedEnv> m_ca, m_web;
    std::vector<CString> m_offered;
    std::vector<CString> m_filter;
    BOOL m_bStayed = FALSE;
};

// Each part begins with a NAME line and the blank line separates the two. The first part is
// expected on disk as its one text line with the line end, without the NAME line and without the
// blank line.
const char kPackage[] = "NAME 更新案内.rtf,T\r\n"
                        "{\\rtf1 更新のご案内}\r\n"
                        "\r\n"
                        "NAME 更新案内.txt\r\n"
                        "使わない,欄\r\n"
                        "賃貸,更新のご案内,更新案内.rtf,更新の前に送る,0,0\r\n";

TEST_F(ServerSearchTest, ChosenFilesAreFetchedIntoTheFolderAndThePackageRegistered) {
    // Hostile rows between good ones: each refused, none asked for, none offered.
    ServeList(
        "11,更新のご案内,0,,renew.UDC,処理/入居者情報/基本情報,書類作成,,,2026/04/01,,,案内\r\n"
        "12,上の階へ,0,,../x.rtf,処理/入居者情報/基本情報,書類作成,,,,,,\r\n"
        "13,Windowsの上へ,0,,..\\x.rtf,処理/入居者情報/基本情報,書類作成,,,,,,\r\n"
        "14,絶対名,0,,/tmp/abs.rtf,処理/入居者情報/基本情報,書類作成,,,,,,\r\n"
        "15,フォルダ付き,0,,sub/x.rtf,処理/入居者情報/基本情報,書類作成,,,,,,\r\n"
        "16,プログラム,0,,evil.sh,処理/入居者情報/基本情報,書類作成,,,,,,\r\n"
        "17,督促状,1500,,tokusoku.rtf,処理/入居者情報/基本情報,書類作成,,,2026/05/01,,,\r\n"
        "18,別の画面の書類,0,,other.rtf,処理/物件,書類作成,,,,,,\r\n");
    // The list above has eight rows and three outcomes: two are offered, five are refused for
    // their file names, and the last has a proper name but belongs to another screen and is left
    // out of the offer.
    ServerFile("renew.UDC", kPackage);
    ServerFile("tokusoku.rtf", "{\\rtf1 督促}");
    Write("old.UDC", "an earlier download left behind");

    // The rows are those of the grid after filtering: row 1 is tokusoku.rtf, although it stands
    // seventh in the served list. A finished download ends the search with the button's own
    // number.
    EXPECT_EQ(IDC_SEARCHDOC_DOWNLOAD, Download({0, 1}));

    EXPECT_EQ((std::vector<CString>{"renew.UDC", "tokusoku.rtf"}), m_offered);
    EXPECT_EQ((std::vector<CString>{"処理/入居者情報/基本情報", "書類作成"}), m_filter);
    const auto shown = Shown();
    // The refused names are told together in a single message and not one box for each.
    ASSERT_EQ(1u, shown.size());
    for (const char* name : {"../x.rtf", "..\\x.rtf", "/tmp/abs.rtf", "sub/x.rtf", "evil.sh"})
        EXPECT_NE(-1, shown[0].Find(name)) << name;
    const std::string log = Requests();
    // The line end in the text searched for makes sure that nothing follows the customer number or
    // the file name in the request.
    EXPECT_NE(std::string::npos, log.find("GET /tavelin_kv/shorui.php?A=4321\n")) << log;
    EXPECT_NE(std::string::npos, log.find("GET /tavelin_kv/shorui/renew.UDC\n")) << log;
    EXPECT_NE(std::string::npos, log.find("GET /tavelin_kv/shorui/tokusoku.rtf\n")) << log;
    // This one text covers three of the refused names, as ../x.rtf, ..\x.rtf and sub/x.rtf all end
    // in it.
    EXPECT_EQ(std::string::npos, log.find("x.rtf")) << log;
    EXPECT_EQ(std::string::npos, log.find("abs.rtf")) << log;

    // Only the folder's own files changed: the list in OTHER, the files in TEMPLATE.
    auto after = Snapshot(osRoot);
    EXPECT_EQ(std::string("{\\rtf1 督促}"), after["/TEMPLATE/tokusoku.rtf"]);
    EXPECT_EQ(std::string(CString("{\\rtf1 更新のご案内}\r\n").str()),
              after["/TEMPLATE/" + U("更新案内.rtf")]);
    EXPECT_EQ(0u, after.count("/TEMPLATE/renew.UDC")) << "the package is put away";
    EXPECT_EQ(0u, after.count("/TEMPLATE/old.UDC")) << "an old package goes before a download";
    // rfind with position 0 asks whether the path starts with the folder's name. A file placed
    // directly in the root would have the key "/x.rtf" and fail here.
    for (const auto& f : after)
        EXPECT_TRUE(f.first.rfind("/TEMPLATE/", 0) == 0 || f.first.rfind("/OTHER/", 0) == 0)
            << f.first;
    // The list is kept in OTHER under a name of its own, not as the shorui.php it was fetched
    // from.
    EXPECT_EQ(1u, after.count("/OTHER/shorui.csv"));
    struct stat st;
    // This path lies outside the root, where the snapshot does not look, so it is asked for
    // separately.
    EXPECT_NE(0, stat("/tmp/abs.rtf", &st));
    EXPECT_NE(0, stat((osRoot + "/x.rtf").c_str(), &st));

    const CDocAssignList& list = Docs().m_docAssignList;
    // Two files were fetched but one row is registered: the package brings a definition, while
    // tokusoku.rtf is a bare template that is just put into the folder.
    ASSERT_EQ(1, list.GetSize());
    EXPECT_EQ(CString("更新のご案内"), list[0]->m_strDocName);
    EXPECT_EQ(CString("処理/入居者情報/基本情報"), list[0]->m_strScreen);
    EXPECT_EQ(CString("書類作成"), list[0]->m_strButton);
    EXPECT_EQ(CString("更新案内.txt"), list[0]->m_strDefFile);
    TestSupport::SaveArtifact(OsPathExisting(CDocAssignList::GetPath()), "assignlist");
}

TEST_F(ServerSearchTest, APackageGoesToTheLevelChosen) {
    ServeList("11,更新のご案内,0,,renew.UDC,処理/入居者情報/基本情報,書類作成,,,,,,\r\n");
    ServerFile("renew.UDC", kPackage);
    // Both records are offered to the search, so the test shows that level 2 picks the tenant's
    // and leaves the building's alone. They must outlive Download, which passes on pointers to
    // them.
    CBuilding building;
    CCust cust;
    EXPECT_EQ(IDC_SEARCHDOC_DOWNLOAD, Download({0}, 2, &building, &cust));
    EXPECT_EQ(0, Docs().m_docAssignList.GetSize());
    EXPECT_EQ(0, building.m_res.m_arrDocAssigns.GetSize());
    ASSERT_EQ(1, cust.m_res.m_arrDocAssigns.GetSize());
    EXPECT_EQ(CGenItem::levelRoom, cust.m_res.m_arrDocAssigns[0]->m_nLevel);
    // The mark belongs to the record that got the row, and to no other: the building received
    // nothing and stays unmarked.
    EXPECT_TRUE(cust.m_dwFlags & RECORD_MODIFIED);
    EXPECT_FALSE(building.m_dwFlags & RECORD_MODIFIED);
}

TEST_F(ServerSearchTest, EveryFailureIsToldAndLeavesTheDialogOpen) {
    // A list of three lines and an empty one: what follows the empty line is not read.
    const std::string kList =
        "1,大きすぎる書類,0,,huge.rtf,処理/入居者情報/基本情報,書類作成,,,,,,\r\n"
        "2,壊れた書類,0,,broken.UDC,処理/入居者情報/基本情報,書類作成,,,,,,\r\n"
        "3,ない書類,0,,missing.rtf,処理/入居者情報/基本情報,書類作成,,,,,,\r\n"
        "\r\n"
        "4,空行の後,0,,after.rtf,処理/入居者情報/基本情報,書類作成,,,,,,\r\n";
    ServeList(kList);
    // A file far larger than any template: given up at the size limit, nothing kept.
    ServerFile("huge.rtf", "");
    // The empty file is stretched to 104,857,600 bytes without writing them, so the test is quick
    // to set up and the size limit is still passed.
    ASSERT_EQ(0, truncate((osFiles + "/huge.rtf").c_str(), 100ll * 1024 * 1024));
    // The package itself arrives whole; what is wrong is the name inside it, which points to the
    // folder above TEMPLATE.
    ServerFile("broken.UDC", "NAME ../escaped.rtf,T\r\nx\r\n");

    // A variable of its own, because the cases below keep only pointers to its text; it has to
    // live as long as they do.
    const CString failed = "ダウンロードに失敗しました(理由80004005)";
    // The broken package differs from the other failures: its transfer succeeded, so the search
    // ends with the download's number and the refusal comes as a message. The failed transfers
    // leave the search open.
    const struct {
        const char* what;
        std::vector<int> rows;
        INT_PTR nEnd;
        std::vector<const char*> said; // the start of each message
    } cases[] = {
        {"too large", {0}, IDCANCEL, {failed}},
        {"not on the server", {2}, IDCANCEL, {failed}},
        {"broken package, refused whole", {1}, IDC_SEARCHDOC_DOWNLOAD, {"書類パッケージ"}},
        {"nothing chosen", {}, IDCANCEL, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AfxGetScriptedMessageBox().ClearShown();
        EXPECT_EQ(c.nEnd, Download(c.rows));
        EXPECT_EQ(3u, m_offered.size());
        // The two ends exclude each other: either the search ended itself with the download's
        // number, or it was still open and the script cancelled it.
        EXPECT_EQ(c.nEnd != IDC_SEARCHDOC_DOWNLOAD, m_bStayed);
        const auto shown = Shown();
        ASSERT_EQ(c.said.size(), shown.size());
        // Position 0 means that the message starts with the expected text; what follows it is left
        // open.
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(0, shown[i].Find(c.said[i])) << U(shown[i]);
    }
    EXPECT_FALSE(Exists("huge.rtf"));
    EXPECT_FALSE(Exists("missing.rtf"));
    EXPECT_FALSE(Exists("escaped.rtf"));
    EXPECT_EQ(0, Docs().m_docAssignList.GetSize());
    struct stat st;
    // Where ../escaped.rtf would have landed, one level above TEMPLATE.
    EXPECT_NE(0, stat((osRoot + "/escaped.rtf").c_str(), &st));
}

TEST_F(ServerSearchTest, TheListItselfFailingIsToldAndNothingIsOffered) {
    // The cases run in order on one fixture and each change to the address stays until the next
    // one. Only the first uses the https address from the constructor, where the server answers
    // but has no list to give.
    const struct {
        const char* what;
        std::function<void()> setUp;
        const char* said;
    } cases[] = {
        {"no list on the server", [] {}, "情報の取得に失敗しました。"},
        {"no server set",
         [this] {
             m_web.reset(); // the earlier value back before the new one is set
             m_web.reset(new TestSupport::ScopedEnv("TAVELIN_WEB_SERVER", ""));
         },
         "Tavelin.ini の [Server] WebServer"},
        {"plain http is not taken",
         [this] {
             // The reset comes first for a reason: a single reset with a new object builds that
             // object before it destroys the old one, and the old one would then put the earlier
             // value back over the new address.
             m_web.reset();
             m_web.reset(new TestSupport::ScopedEnv(
                 "TAVELIN_WEB_SERVER",
                 ("http://127.0.0.1:" + std::to_string(m_server->Port())).c_str()));
         },
         "Tavelin.ini の [Server] WebServer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AfxGetScriptedMessageBox().ClearShown();
        c.setUp();
        // The list's handler does not run in these cases, so what is found here afterwards can
        // only be an empty vector if nothing was offered.
        m_offered.clear();
        EXPECT_EQ(IDCANCEL, Download({0}));
        EXPECT_TRUE(m_offered.empty());
        EXPECT_TRUE(m_bStayed);
        const auto shown = Shown();
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(0, shown[0].Find(c.said)) << U(shown[0]);
    }
}

TEST_F(ServerSearchTest, AnAgencyWithoutACustomerNumberAsksWithAnEmptyKey) {
    // Zero stands for no number: the request must end in "A=" and not in "A=0". The line end in
    // the text searched for tells the two apart.
    Docs().m_env.m_nCustomerNo = 0;
    ServeList("1,書類,0,,a.rtf,処理/入居者情報/基本情報,書類作成,,,,,,\r\n");
    Download({});
    EXPECT_NE(std::string::npos, Requests().find("GET /tavelin_kv/shorui.php?A=\n"));
}

// Presses "中止" of the search's notice on the first breath the transfer takes.
class CStopPump : public CScreenPump {
public:
    void PumpScreen() override {
        // This pump takes the place of the usual one during the transfer, so it has to deliver the
        // posted messages itself.
        AfxDispatchPostedUntilQuit();
        // Both pointers can be null: the search is set only once its dialog is open, and the
        // notice exists only while a transfer runs.
        CConnectShorui* pNotice = m_pSearch ? m_pSearch->m_pNotice : nullptr;
        // The pump may run again before the transfer has noticed the stop. The check keeps it to
        // one press for a notice, which the test counts.
        if (pNotice && !pNotice->IsStopped()) {
            ++m_nStops;
            Click(*pNotice, IDC_CONNECT_STOP);
        }
    }
    CSearchDoc* m_pSearch = nullptr;
    int m_nStops = 0;
};

TEST_F(SearchDocTest, StopEndsAListTheServerDripsWithoutAWord) {
    // The shared test server drips this list a byte at a time (plain http, allowed to this
    // machine for the test only).
    const std::string site = TestSupport::MakeTempSubdir("drip");
    mkdir((site + "/tavelin_kv").c_str(), 0700);
    // The content does not matter, as the list is never read to its end. The file beside it with
    // .hostile added tells the server how to send this one.
    TestSupport::WriteFileBytes(site + "/tavelin_kv/shorui.php", "x");
    TestSupport::WriteFileBytes(site + "/tavelin_kv/shorui.php.hostile", "drip");
    CLocalHttpServer server(site);
    TestSupport::ScopedEnv web("TAVELIN_WEB_SERVER", server.Base().c_str());
    const std::string ini = CProfile::PathFor("VOR", "Tavelin");
    mkdir(ini.substr(0, ini.rfind('/')).c_str(), 0700);
    CProfile(ini).WriteString("Server", "AllowLocalHttp", "1");

    CStopPump pump;
    // The old pump is put back below, before this local one goes out of scope.
    CScreenPump* pOld = AfxSetScreenPump(&pump);
    const time_t tStart = time(nullptr);
    CSearchDoc dlg;
    BOOL bStayed = FALSE;
    Open(dlg, "*.txt", [&](CSearchDoc& d) {
        // The pump learns of the dialog only now, so nothing is pressed before the download is
        // started.
        pump.m_pSearch = &d;
        Click(d, IDC_SEARCHDOC_DOWNLOAD);
        bStayed = !d.IsEnded() && !d.m_pNotice && d.IsWindowEnabled();
        Click(d, IDCANCEL);
    });
    AfxSetScreenPump(pOld);
    // Null for key and value takes the setting out again. Left in, it would allow plain http in
    // later tests, among them the one that expects it to be refused.
    CProfile(ini).WriteString("Server", nullptr, nullptr);
    EXPECT_EQ(1, pump.m_nStops);
    // Stopping is the user's own wish, so the search stays open and, as the last check says, no
    // message about a failure appears.
    EXPECT_TRUE(bStayed);
    EXPECT_LT(time(nullptr) - tStart, 10) << "the whole list takes 500 seconds";
    EXPECT_EQ(std::vector<CString>{}, Shown());
}

// Thirteen columns, counted from 0: the number, name and price are 0 to 2, file, screen and button
// 4 to 6, the date 9, preview and remark 11 and 12. The others hold marker texts, so that reading
// one column too far left or right shows at once. The quotes around the name are not part of it.
TEST(ServerListTest, ColumnsAreReadAsTheMakerWritesThem) {
    const std::string path = TestSupport::MakeTempSubdir("list") + "/shorui.csv";
    TestSupport::WriteFileBytes(
        path, CString("17,\"督促状\",1500,x,tokusoku.rtf,画面,ボタン,七,八,2026/05/01,十,"
                      "http://maker.example/p.pdf,備考\r\n"
                      "x,名前だけ\r\n")
                  .str());
    CKouhoArray offers;
    CStringArray refused;
    // A refused row does not make the reading fail: the result is still true, and the row goes to
    // the second array.
    ASSERT_TRUE(CSearchDoc::ReadServerList(ProgramPath(path), offers, refused));
    ASSERT_EQ(1, offers.GetSize());
    const CKouho& k = *offers[0];
    EXPECT_EQ(17, k.m_nDocId);
    EXPECT_EQ(CString("督促状"), k.m_strName);
    EXPECT_EQ(1500, k.m_nPrice);
    EXPECT_EQ(CString("tokusoku.rtf"), k.m_strFile);
    EXPECT_EQ(CString("画面"), k.m_strScreen);
    EXPECT_EQ(CString("ボタン"), k.m_strButton);
    EXPECT_EQ(CString("2026/05/01"), k.m_strDate);
    EXPECT_EQ(CString("http://maker.example/p.pdf"), k.m_strPreview);
    EXPECT_EQ(CString("備考"), k.m_strRemark);
    EXPECT_EQ(0, k.m_bFlag);
    // A row without a file name has nothing to fetch.
    ASSERT_EQ(1, refused.GetSize());
    // A refused row is told as its name with the file name in brackets, which are empty here.
    EXPECT_EQ(CString("名前だけ（）"), refused[0]);
    // The array holds bare pointers, so the caller deletes the offers. ReadServerList gives false
    // when the file is not there.
    delete offers[0];
    EXPECT_FALSE(CSearchDoc::ReadServerList(ProgramPath(path + ".none"), offers, refused));
}

TEST(ServerListTest, OnlyPlainNamesOfTheDocumentKindsMayComeFromTheServer) {
    // The end of the name decides the kind, in capitals or small letters. Both kinds of slash are
    // refused wherever they stand, although Linux would take a backslash as an ordinary character
    // of a file name.
    const struct {
        const char* name;
        BOOL bTaken;
    } cases[] = {
        {"renew.UDC", TRUE},
        {"tokusoku.rtf", TRUE},
        {"契約書.DOCX", TRUE},
        {"一覧.xlsx", TRUE},
        {"定義.txt", TRUE},
        {"印.png", TRUE},
        // Both halves of ソ and 表 end in the byte of a backslash: still one plain name.
        {"ソ表.rtf", TRUE},
        {"../x.rtf", FALSE},
        {"..\\x.rtf", FALSE},
        {"/tmp/abs.rtf", FALSE},
        {"C:\\abs.rtf", FALSE},
        {"sub/x.rtf", FALSE},
        {"..", FALSE},
        {"", FALSE},
        {"evil.sh", FALSE},
        {"evil.exe", FALSE},
        {"noext", FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bTaken, CSearchDoc::IsServerFileName(c.name)) << c.name;
}

// ---- from the selection dialog ----------------------------------------------------------------

TEST_F(SearchDocTest, TheSelectionsRegisterCommandAddsWhatTheSearchChose) {
    Definition("鍵の預かり証.TXT", "鍵の預かり証", "鍵.rtf", "鍵");
    Write("鍵.rtf", "{\\rtf1}");
    // The catalogue must be loaded before the selection opens, as registering adds to it.
    Docs().LoadDocCatalog(nullptr, nullptr);
    // Registered ahead of the selection, because this search opens inside the click on the
    // register button below. That click returns only after the search has ended.
    AfxGetDialogDriver().OnDialog(IDD_SEARCH_DOC, [](CDialog& d) {
        List(d).ClickItem(0);
        Click(d, IDOK);
    });
    CSelectDoc dlg;
    dlg.m_strScreen = "処理/入居者情報/基本情報";
    dlg.m_strButton = "書類作成";
    dlg.m_strPattern = "*.txt";
    AfxGetDialogDriver().OnDialog(IDD_SELECT_DOC, [](CDialog& d) {
        EXPECT_TRUE(d.GetDlgItem(IDC_SELDOC_REGISTER)->IsWindowEnabled());
        Click(d, IDC_SELDOC_REGISTER);
        Click(d, IDCANCEL);
    });
    dlg.DoModal();
    // The selection was closed with Cancel and the registration stands all the same; this flag
    // tells the caller that the catalogue is no longer the one it collected.
    EXPECT_TRUE(dlg.m_bCatalogChanged);
    ASSERT_EQ(1, Docs().m_docAssignList.GetSize());
    const CGenItem& row = *Docs().m_docAssignList[0];
    EXPECT_EQ(CString("鍵の預かり証"), row.m_strDocName);
    EXPECT_EQ(CString("鍵の預かり証.TXT"), row.m_strDefFile);
    EXPECT_EQ(CString("鍵.rtf"), row.m_strTemplate);
    // The pattern is the selection's own, not something the search answered. The level is global
    // because the script left the combo box as it was.
    EXPECT_EQ(CString("*.txt"), row.m_strPattern);
    EXPECT_EQ(CGenItem::levelGlobal, row.m_nLevel);
}
