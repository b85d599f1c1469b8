/*
 * Tests how the .udc packages lying in the template folder are unpacked, registered and put away
 * by RegisterUdcFiles. A test writes package text there with Package, runs the registration, and
 * compares a Snapshot of the folder with what should be left, so stray temporary files show up as
 * well. Other results are read from the assignment lists, the scripted message box and the
 * scripted shell, which records recycle requests. A damaged package is refused as a whole and
 * stays where it is, yet the call still returns TRUE; a file that cannot be replaced makes it
 * return FALSE.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "documents/DocAssignList.h"
#include "documents/DocPackage.h"
#include "documents/ReplaceDoc.h"
#include "model/RecordList.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Every file of a folder with its content (links as "-> target").
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    // Kept sorted by name, so two snapshots compare equal whatever order readdir delivers. A
    // folder that cannot be opened gives an empty map.
    std::map<std::string, std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (struct dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            std::string path = dir + "/" + name;
            struct stat st;
            // lstat looks at the link itself; stat would follow it, and a link would be recorded
            // as the file it points to.
            lstat(path.c_str(), &st);
            if (S_ISLNK(st.st_mode)) {
                char buf[512] = "";
                buf[readlink(path.c_str(), buf, sizeof buf - 1)] = 0;
                out[name] = std::string("-> ") + buf;
            } else {
                out[name] = TestSupport::ReadFileBytes(path);
            }
        }
        closedir(d);
    }
    return out;
}

// The OS name of a file name of the program (literals are CP932).
std::string U(const char* name) {
    return CStringToUtf8(CString(name));
}

// Redirects the shared agency to fresh folders and a scripted shell for one test, then restores
// it.
class DocPackageTest : public ::testing::Test {
protected:
    DocPackageTest() {
        TestSupport::Agency().m_strOtherDir = ProgramPath(osOther);
        TestSupport::Agency().m_strTemplateDir = ProgramPath(osTemplate);
        TestSupport::Agency().m_dwModified = 0;
        TestSupport::Agency().GetReplaceDoc().SetShell(&shell);
        AfxGetScriptedMessageBox().ClearShown();
    }
    ~DocPackageTest() override {
        // The agency outlives this fixture and would otherwise keep a pointer to a destroyed
        // shell.
        TestSupport::Agency().GetReplaceDoc().SetShell(nullptr);
        TestSupport::Agency().m_strOtherDir = savedOther;
        TestSupport::Agency().m_strTemplateDir = savedTemplate;
        AfxGetScriptedMessageBox().ClearShown();
        DeleteRecords(rows);
    }
    void Package(const char* name, const std::string& text) {
        TestSupport::WriteFileBytes(osTemplate + "/" + U(name), text);
    }

    // These members are set before the constructor body runs, so the saved folders below hold the
    // settings from before the redirection.
    std::string osOther = TestSupport::MakeTempSubdir("other");
    std::string osTemplate = TestSupport::MakeTempSubdir("template");
    CString savedOther = TestSupport::Agency().m_strOtherDir;
    CString savedTemplate = TestSupport::Agency().m_strTemplateDir;
    ScriptedDocShell shell;
    CDocAssignList list;
    CGenItemArray rows;
};

// Three sections that exercise the format. Kind B is hex text, kind T is taken as it is, and a
// section without a kind is a definition whose first line is dropped. Blanks around the comma and
// a lower-case kind are accepted, and the empty line that ends a section does not get into the
// file.
const char kGoodPackage[] = "NAME 印.png,B\r\n"
                            "4D 5A 90 00\r\n"
                            "\r\n"
                            "NAME 更新案内.rtf , t\r\n"
                            "{\\rtf1 更新のご案内}\r\n"
                            "\r\n"
                            "NAME 更新案内.txt\r\n"
                            "使わない,欄\r\n"
                            "賃貸,更新のご案内,更新案内.rtf,更新の前に送る,1,0\r\n"
                            "#INPUT_STR \"宛名\",\"様\"\r\n";

} // namespace

TEST_F(DocPackageTest, APackageIsUnpackedRegisteredAndPutAway) {
    Package("更新.UDC", kGoodPackage);
    // A template of the same name is replaced, the old one going to the recycle bin.
    TestSupport::WriteFileBytes(osTemplate + "/" + U("更新案内.rtf"), "old");
    list.Add(new CGenItem);
    list[0]->m_strDocName = "更新のご案内"; // an earlier registration of the same document
    list[0]->m_strScreen = "他の画面";
    ASSERT_TRUE(
        RegisterUdcFiles(list, "処理/更新時処理/更新情報", "書類作成", nullptr, nullptr, 0));

    auto files = Snapshot(osTemplate);
    // The length is given because the expected bytes contain a zero, which would end a plain
    // string literal early.
    EXPECT_EQ(std::string("\x4D\x5A\x90\x00", 4), files[U("印.png")]);
    EXPECT_EQ(std::string("{\\rtf1 更新のご案内}\r\n"), files[U("更新案内.rtf")]);
    EXPECT_EQ(std::string("賃貸,更新のご案内,更新案内.rtf,更新の前に送る,1,0\r\n"
                          "#INPUT_STR \"宛名\",\"様\"\r\n"),
              files[U("更新案内.txt")]);
    EXPECT_EQ(0u, files.count(U("更新.UDC")));
    EXPECT_EQ(3u, files.size()) << "no temporary file is left";
    // One request for the replaced template and one for the used package.
    EXPECT_EQ((std::vector<std::string>{"recycle", "recycle"}), shell.Kinds());

    // Loaded into a fresh list, which proves that the registration reached the disk and not just
    // the list in memory.
    CDocAssignList saved;
    ASSERT_TRUE(saved.Load());
    // The earlier row had another screen but the same document name, so it is replaced and one row
    // remains.
    ASSERT_EQ(1, saved.GetSize());
    const CGenItem& e = *saved[0];
    EXPECT_EQ("処理/更新時処理/更新情報", e.m_strScreen);
    EXPECT_EQ("書類作成", e.m_strButton);
    EXPECT_EQ("更新のご案内", e.m_strDocName);
    // The definition's name comes from the NAME line; title, template and note come from the
    // second, third and fourth fields of the definition line.
    EXPECT_EQ("更新案内.txt", e.m_strDefFile);
    EXPECT_EQ("更新案内.rtf", e.m_strTemplate);
    EXPECT_EQ("*", e.m_strPattern);
    EXPECT_EQ("更新の前に送る", e.m_strNote);
    EXPECT_EQ(CGenItem::levelGlobal, e.m_nLevel);
    EXPECT_EQ(CGenItem::opAdd, e.m_nOperation);
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

TEST_F(DocPackageTest, BuildingAndRoomLevelsGoToTheirLists) {
    for (int nLevel : {1, 2}) {
        SCOPED_TRACE(nLevel);
        AfxGetScriptedMessageBox().ClearShown();
        Package("a.udc", kGoodPackage);
        // Without the list the definition is unpacked but not registered.
        ASSERT_TRUE(RegisterUdcFiles(list, "S", "B", nullptr, nullptr, nLevel));
        auto shown = AfxGetScriptedMessageBox().GetShown();
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(nLevel == 1 ? "建物が指定されていないため登録しません"
                              : "部屋が指定されていないため登録しません",
                  shown[0].text);

        DeleteRecords(rows);
        rows.Add(new CGenItem);
        rows[0]->m_strDocName = "更新のご案内";
        // Written anew, as a successful run puts the package away.
        Package("a.udc", kGoodPackage);
        ASSERT_TRUE(nLevel == 1 ? RegisterUdcFiles(list, "S", "B", &rows, nullptr, 1)
                                : RegisterUdcFiles(list, "S", "B", nullptr, &rows, 2));
        // The row with the same document name is replaced, not joined by a second one.
        ASSERT_EQ(1, rows.GetSize());
        EXPECT_EQ("S", rows[0]->m_strScreen);
        // The call's level is one below the row's: level 1 gives a row with 2, and level 2 a row
        // with 3.
        EXPECT_EQ(nLevel + 1, rows[0]->m_nLevel);
    }
    EXPECT_EQ(0, list.GetSize());
}

TEST_F(DocPackageTest, AHostilePackageIsRefusedWholeAndTheFolderIsUnchanged) {
    std::string line;
    for (int k = 0; k < 2048; ++k)
        line += "00 ";
    std::string big = "NAME big.png,B\r\n";
    // Each line stands for 2048 bytes, and the <= adds one line beyond the limit: were the limit
    // 4096, n would run over 0, 1 and 2 and give 6144 bytes.
    for (size_t n = 0; n <= kMaxPackageSectionBytes / 2048; ++n)
        big += line + "\r\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"parent folder", "NAME ..\\evil.rtf,T\r\nx\r\n"},
        {"parent folder, slash", "NAME ../evil.rtf,T\r\nx\r\n"},
        {"absolute", "NAME /tmp/evil.rtf,T\r\nx\r\n"},
        {"drive", "NAME C:\\evil.rtf,T\r\nx\r\n"},
        {"sub folder", "NAME sub\\evil.rtf,T\r\nx\r\n"},
        {"dot dot alone", "NAME ..,T\r\nx\r\n"},
        {"control character", "NAME ev\x01il.rtf,T\r\nx\r\n"},
        // A lead byte takes no "/" or "." as its second half: they stay what they are.
        {"slash behind a lead byte", "NAME \x81/escaped.txt,T\r\nx\r\n"},
        {"parent behind a lead byte", "NAME \x81/../escaped.txt,T\r\nx\r\n"},
        {"dots behind a lead byte", "NAME \x81..,T\r\nx\r\n"},
        {"lead byte at the end", "NAME escaped.txt\x81,T\r\nx\r\n"},
        {"a program", "NAME evil.sh,T\r\nrm -rf /\r\n"},
        {"unknown kind", "NAME evil.rtf,X\r\nx\r\n"},
        {"definition not a .txt", "NAME evil.rtf\r\na,b\r\n賃貸,題,evil.rtf,,0,0\r\n"},
        {"definition's template outside", "NAME d.txt\r\na,b\r\n賃貸,題,..\\DOC\\x.rtf,,0,0\r\n"},
        {"definition's template of no engine", "NAME d.txt\r\na,b\r\n賃貸,題,x.doc,,0,0\r\n"},
        {"definition without its line", "NAME d.txt\r\na,b\r\n"},
        {"no section", "hello\r\n"},
        {"oversize binary section", big},
        // A good section first: nothing of the package may be written.
        {"damage after a good section",
         "NAME ok.rtf,T\r\n{\\rtf1}\r\n\r\nNAME ../x.rtf,T\r\nx\r\n"},
        {"stray text between sections", "NAME ok.rtf,T\r\n{\\rtf1}\r\n\r\ngarbage\r\n"},
    };
    // A link standing in the folder under a package's name is not written through.
    ASSERT_EQ(0, symlink("/tmp/outside.rtf", (osTemplate + "/link.rtf").c_str()));
    TestSupport::WriteFileBytes(osTemplate + "/keep.rtf", "agency's own");
    // Taken after the link and keep.rtf are in place but before any package, as the state every
    // refusal has to leave behind.
    auto before = Snapshot(osTemplate);
    auto check = [&](const char* what, const std::string& text) {
        SCOPED_TRACE(what);
        AfxGetScriptedMessageBox().ClearShown();
        Package("bad.UDC", text);
        // A refused package stays in the folder unchanged, so it belongs to the expected content.
        auto expected = before;
        expected["bad.UDC"] = text;
        EXPECT_TRUE(RegisterUdcFiles(list, "S", "B", nullptr, nullptr, 0));
        EXPECT_EQ(expected, Snapshot(osTemplate));
        auto shown = AfxGetScriptedMessageBox().GetShown();
        ASSERT_EQ(1u, shown.size());
        EXPECT_NE(-1, shown[0].text.Find("bad.UDC")) << shown[0].text;
        EXPECT_NE(-1, shown[0].text.Find("壊れている")) << shown[0].text;
        unlink((osTemplate + "/bad.UDC").c_str());
    };
    for (const auto& c : cases)
        check(c.what, c.text);
    check("through a link", "NAME link.rtf,T\r\n{\\rtf1}\r\n");
    EXPECT_EQ(0, list.GetSize());
    // No request reached the shell: a refused package is not recycled, nor does it push an
    // existing file out.
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_NE(0, access("/tmp/outside.rtf", F_OK));
}

TEST_F(DocPackageTest, APackageOfTooManyFilesIsRefusedBeforeAnyIsWritten) {
    // Builds a package of nFiles tiny text sections named f0.txt, f1.txt and so on, so that the
    // number of files is what goes over the limit and not their size.
    auto tiny = [](size_t nFiles) {
        std::string text;
        for (size_t k = 0; k < nFiles; ++k)
            text += "NAME f" + std::to_string(k) + ".txt,T\r\nx\r\n\r\n";
        return text;
    };
    TestSupport::WriteFileBytes(osTemplate + "/keep.rtf", "agency's own");
    auto expected = Snapshot(osTemplate);
    const std::string many = tiny(kMaxPackageEntries + 1);
    Package("many.UDC", many);
    expected["many.UDC"] = many;
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(RegisterUdcFiles(list, "S", "B", nullptr, nullptr, 0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(expected, Snapshot(osTemplate));
    auto shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_NE(-1, shown[0].text.Find("many.UDC")) << shown[0].text;
    EXPECT_NE(-1, shown[0].text.Find(std::to_string(kMaxPackageEntries).c_str())) << shown[0].text;
    EXPECT_TRUE(shell.calls.empty());

    // A package of exactly the limit is taken.
    unlink((osTemplate + "/many.UDC").c_str());
    AfxGetScriptedMessageBox().ClearShown();
    Package("full.UDC", tiny(kMaxPackageEntries));
    EXPECT_TRUE(RegisterUdcFiles(list, "S", "B", nullptr, nullptr, 0));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
    auto files = Snapshot(osTemplate);
    EXPECT_EQ(kMaxPackageEntries + 1, files.size()); // with keep.rtf, the package put away
    EXPECT_EQ("x\r\n", files["f0.txt"]);
    EXPECT_EQ("x\r\n", files["f" + std::to_string(kMaxPackageEntries - 1) + ".txt"]);
}

TEST_F(DocPackageTest, BinarySectionsTakeTheLastTwoDigitsOfEachNumber) {
    // 4D, 5A and 90 are taken whole and 0 becomes 00; 1234 keeps 34, x is no number and is
    // skipped, and fff keeps FF. Comma, semicolon, blank and line end all separate numbers, giving
    // six bytes.
    Package("p.udc", "NAME b.bmp,b\r\n4D,5A;90 0\r\n1234 x fff\r\n\r\n");
    ASSERT_TRUE(RegisterUdcFiles(list, "S", "B", nullptr, nullptr, 0));
    EXPECT_EQ(std::string("\x4D\x5A\x90\x00\x34\xFF", 6),
              TestSupport::ReadFileBytes(osTemplate + "/b.bmp"));
    // DeleteUdcFiles puts every package away, whatever the case of its extension.
    Package("x.udc", "NAME a.txt,T\r\n\r\n");
    Package("y.UDC", "NAME a.txt,T\r\n\r\n");
    DeleteUdcFiles();
    auto files = Snapshot(osTemplate);
    // Just b.bmp is left: p.udc went with its registration, and DeleteUdcFiles removes packages
    // without unpacking them, so there is no a.txt.
    EXPECT_EQ(1u, files.size());
}

TEST_F(DocPackageTest, AFileThatCannotBeReplacedStopsTheRegistration) {
    TestSupport::WriteFileBytes(osTemplate + "/a.rtf", "agency's own");
    Package("1.udc", "NAME a.rtf,T\r\n{\\rtf1 new}\r\n");
    // Its b.rtf must not appear in the end, since the failure in 1.udc stops the run before this
    // package is unpacked.
    Package("2.udc", "NAME b.rtf,T\r\n{\\rtf1 b}\r\n");
    shell.recycleWorks = FALSE; // the old template is held open elsewhere
    EXPECT_FALSE(RegisterUdcFiles(list, "S", "B", nullptr, nullptr, 0));
    auto shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(0, shown[0].text.Find("ファイル")) << shown[0].text;
    EXPECT_NE(-1, shown[0].text.Find("a.rtfが書き込めませんでした(理由")) << shown[0].text;
    // The old template stays, no half-made file is left, and both packages wait for the
    // next registration.
    auto files = Snapshot(osTemplate);
    EXPECT_EQ((std::map<std::string, std::string>{{"1.udc", "NAME a.rtf,T\r\n{\\rtf1 new}\r\n"},
                                                  {"2.udc", "NAME b.rtf,T\r\n{\\rtf1 b}\r\n"},
                                                  {"a.rtf", "agency's own"}}),
              files);
}
