/*
 * Tests CDocAssignList without the dialogs: the layout of ASSIGN.LST, noticing another PC's write,
 * the refusal to save over a damaged file, completing rows without a definition, and the place of
 * added rows. Input files are put together byte by byte, so reading and writing are checked
 * against a fixed layout and not just against each other. Other PCs are played by a file renamed
 * into place or by forked processes working on the same file. The fixture points the shared agency
 * at temporary folders and puts its own folders back afterwards.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "documents/DocAssignList.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/store_ids.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// The row is allocated with new and handed straight to Add or AddGrouped. Mind the order of the
// defaults: template before definition, as in the file.
CGenItem* Row(const char* screen, const char* button, const char* doc, const char* tmpl = "a.rtf",
              const char* def = "a.txt") {
    CGenItem* p = new CGenItem;
    p->m_strScreen = screen;
    p->m_strButton = button;
    p->m_strDocName = doc;
    p->m_strTemplate = tmpl;
    p->m_strDefFile = def;
    p->m_nLevel = CGenItem::levelGlobal;
    p->m_nOperation = CGenItem::opAdd;
    return p;
}

// The stored form of one row, written without CArchive.
void RowBytes(ArchiveBytes& b, const char* screen, const char* doc, const char* tmpl,
              const char* def) {
    // The order of the calls is the file layout. The template is the fourth string, while the
    // definition stands behind the two single bytes and one more string.
    b.Byte(3)
        .Str(screen)
        .Str("書類作成")
        .Str(doc)
        .Str(tmpl)
        .Str("*")
        .Str("備考")
        .Byte(1)
        .Byte(2)
        .Str("")
        .Str(def)
        .Str("");
}

// The OS name of a file name of the program (literals are CP932).
std::string U(const char* name) {
    return CStringToUtf8(CString(name));
}

std::vector<CString> Docs(const CDocAssignList& list) {
    std::vector<CString> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i]->m_strDocName);
    return out;
}

class DocAssignListTest : public ::testing::Test {
protected:
    DocAssignListTest() {
        TestSupport::Agency().m_strOtherDir = ProgramPath(os);
        TestSupport::Agency().m_strTemplateDir = ProgramPath(osTemplate);
        TestSupport::Agency().m_dwModified = 0;
        AfxGetScriptedMessageBox().ClearShown();
    }
    ~DocAssignListTest() override {
        TestSupport::Agency().m_strOtherDir = savedOther;
        TestSupport::Agency().m_strTemplateDir = savedTemplate;
        TestSupport::Agency().m_dwModified = 0;
        AfxGetScriptedMessageBox().ClearShown();
    }
    std::string File() const { return os + "/ASSIGN.LST"; }

    std::string os = TestSupport::MakeTempSubdir("other");
    std::string osTemplate = TestSupport::MakeTempSubdir("template");
    // Member initializers run before the constructor body, so this holds the folder from before
    // the redirection.
    CString savedOther = TestSupport::Agency().m_strOtherDir;
    CString savedTemplate = TestSupport::Agency().m_strTemplateDir;
};

} // namespace

TEST_F(DocAssignListTest, TheFileIsACountAndTheRowsBothWays) {
    ArchiveBytes b;
    b.Dword(2);
    RowBytes(b, "処理/入居者情報/基本情報", "入居案内", "入居案内.docx", "入居案内.TXT");
    RowBytes(b, "ツールバー", "月報", "月報.rtf", "月報.txt");
    TestSupport::WriteFileBytes(File(), b.bytes());

    CDocAssignList list;
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(2, list.GetSize());
    EXPECT_EQ("入居案内", list[0]->m_strDocName);
    EXPECT_EQ("入居案内.docx", list[0]->m_strTemplate);
    EXPECT_EQ("入居案内.TXT", list[0]->m_strDefFile);
    EXPECT_EQ(CGenItem::opAdd, list[1]->m_nOperation);

    // Written back it is byte for byte what was read, and the change bit is cleared.
    TestSupport::WriteFileBytes(File(), "");
    // The value is 0x42 before the save and must be 0x2 after it: the list clears its own bit,
    // 0x40, and leaves the others alone.
    TestSupport::Agency().m_dwModified = 0x40 | 0x2;
    ASSERT_TRUE(list.Save());
    // The file was emptied above, so equal bytes can only come from this save.
    EXPECT_EQ(b.bytes(), TestSupport::ReadFileBytes(File()));
    EXPECT_EQ(0x2u, TestSupport::Agency().m_dwModified);
    TestSupport::SaveArtifact(File(), "assignlist");

    // An empty list is written too: it is how the last row's removal reaches other PCs.
    list.RemoveAllItems();
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(ArchiveBytes().Dword(0).bytes(), TestSupport::ReadFileBytes(File()));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

TEST_F(DocAssignListTest, AMissingFileIsQuietAndOurOwnSaveIsNotReadBack) {
    CDocAssignList list;
    EXPECT_FALSE(list.Load());
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());

    list.Add(Row("画面", "書類作成", "保存した"));
    ASSERT_TRUE(list.Save());
    // A change in memory only serves as a marker: reading the file again would wipe it out.
    list[0]->m_strNote = "まだ保存していない変更";
    list.ReloadIfChanged();
    EXPECT_EQ("まだ保存していない変更", list[0]->m_strNote);

    // Another PC's write is read, whatever the clock says of the file times.
    ArchiveBytes b;
    b.Dword(1);
    RowBytes(b, "画面", "他のPC", "x.rtf", "x.txt");
    TestSupport::WriteFileBytes(File() + ".new", b.bytes());
    // The rename puts a different file in place in one step, so a reader cannot meet a
    // half-written one.
    ASSERT_EQ(0, rename((File() + ".new").c_str(), File().c_str()));
    list.ReloadIfChanged();
    EXPECT_EQ(std::vector<CString>{"他のPC"}, Docs(list));
}

TEST_F(DocAssignListTest, ADamagedFileIsSaidAndNeverSavedOver) {
    ArchiveBytes b;
    b.Dword(3);
    RowBytes(b, "画面", "一", "1.rtf", "1.txt");
    RowBytes(b, "画面", "二", "2.rtf", "2.txt");
    // The count promises three rows, but after two complete ones only two bytes follow. The
    // explicit length makes the string exactly those two bytes.
    std::string damaged = b.bytes() + std::string("\x03\x10", 2); // the third row cut short
    TestSupport::WriteFileBytes(File(), damaged);

    CDocAssignList list;
    EXPECT_FALSE(list.Load());
    EXPECT_TRUE(list.IsDamaged());
    EXPECT_EQ((std::vector<CString>{"一", "二"}), Docs(list));
    auto shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_NE(-1, shown[0].text.Find("が壊れています")) << shown[0].text;
    EXPECT_NE(-1, shown[0].text.Find("ASSIGN.LST")) << shown[0].text;

    // Neither a save nor an addition writes the partial list over the agency's rows.
    TestSupport::Agency().m_dwModified = 0x40;
    EXPECT_FALSE(list.Save());
    EXPECT_FALSE(list.AddGrouped(Row("画面", "書類作成", "三")));
    EXPECT_EQ(damaged, TestSupport::ReadFileBytes(File()));
    // The change bit stays set because nothing was written.
    EXPECT_EQ(0x40u, TestSupport::Agency().m_dwModified);
    shown = AfxGetScriptedMessageBox().GetShown();
    // One message from Load, one from Save and one from AddGrouped.
    ASSERT_EQ(3u, shown.size());
    EXPECT_NE(-1, shown[1].text.Find("上書きしません")) << shown[1].text;

    // Once the damaged file is gone, the list may be saved again.
    ASSERT_EQ(0, unlink(File().c_str()));
    list.ReloadIfChanged();
    EXPECT_FALSE(list.IsDamaged());
    EXPECT_TRUE(list.Save());
    CDocAssignList again;
    ASSERT_TRUE(again.Load());
    // 三 is saved too: AddGrouped returned false, but the row stayed in the list, and the reload
    // with no file present kept the rows in memory.
    EXPECT_EQ((std::vector<CString>{"一", "二", "三"}), Docs(again));
}

TEST_F(DocAssignListTest, ARowWithoutDefinitionTakesTheTemplateOfItsDefinition) {
    TestSupport::WriteFileBytes(osTemplate + "/" + U("案内.txt"),
                                "賃貸,案内,案内.docx,備考,0,0\r\n");
    TestSupport::WriteFileBytes(osTemplate + "/" + U("表.txt"), "賃貸,表,表.xlsx\r\n");
    TestSupport::WriteFileBytes(osTemplate + "/" + U("外.txt"), "賃貸,外,..\\DOC\\x.rtf,,0,0\r\n");
    const struct {
        const char* tmpl;
        const char* def; // after the reload
        const char* tmplAfter;
    } cases[] = {
        {"案内.rtf", "案内.txt", "案内.docx"},
        {"表.docx", "表.txt", "表.xlsx"},
        {"無い.docx", "無い.txt", "無い.docx"}, // no definition: the row keeps its own template
        {"外.rtf", "外.txt", "外.rtf"},         // a template outside the folder is not taken
    };
    CDocAssignList list;
    for (const auto& c : cases)
        list.Add(Row("画面", "書類作成", c.tmpl, c.tmpl, ""));
    // No list file exists here, yet the rows are completed. For 表.docx the definition becomes
    // 表.txt, and the template named there, 表.xlsx, replaces the row's own.
    list.ReloadIfChanged();
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        EXPECT_EQ(cases[i].def, list[i]->m_strDefFile);
        EXPECT_EQ(cases[i].tmplAfter, list[i]->m_strTemplate);
    }
}

// A new row goes behind the last one with the same screen and button, else behind the last one of
// its screen, else to the end. A with z has no matching button, so it lands after A-y and before
// B-x.
TEST_F(DocAssignListTest, AddGroupedKeepsScreensAndButtonsTogether) {
    const struct {
        const char* screen;
        const char* button;
        std::vector<CString> order; // after adding "新"
    } cases[] = {
        {"A", "x", {"A-x", "A-x2", "新", "A-y", "B-x"}},
        {"A", "y", {"A-x", "A-x2", "A-y", "新", "B-x"}},
        {"A", "z", {"A-x", "A-x2", "A-y", "新", "B-x"}},
        {"B", "x", {"A-x", "A-x2", "A-y", "B-x", "新"}},
        {"C", "x", {"A-x", "A-x2", "A-y", "B-x", "新"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + c.button);
        CDocAssignList list;
        list.Add(Row("A", "x", "A-x"));
        list.Add(Row("A", "x", "A-x2"));
        list.Add(Row("A", "y", "A-y"));
        list.Add(Row("B", "x", "B-x"));
        // Replaces the file the previous round left, so each round starts from these four rows on
        // disk as well as in memory.
        ASSERT_TRUE(list.Save());
        ASSERT_TRUE(list.AddGrouped(Row(c.screen, c.button, "新")));
        EXPECT_EQ(c.order, Docs(list));
        CDocAssignList saved;
        ASSERT_TRUE(saved.Load());
        EXPECT_EQ(c.order, Docs(saved));
    }
}

TEST_F(DocAssignListTest, TwoPcsAddingAtOnceLoseNothing) {
    const int kEach = 12;
    std::vector<pid_t> pids;
    for (int nPc = 0; nPc < 2; ++nPc) {
        // The two children have separate memory but share the temporary folder, so they compete
        // for the same ASSIGN.LST.
        pid_t pid = fork();
        ASSERT_NE(-1, pid);
        if (pid == 0) {
            // The user of each PC answers the busy prompt with a retry, a moment after it
            // shows: the other PC's save, slow on a busy machine, is not outrun by the prompts.
            std::string root = __FILE__;
            root = root.substr(0, root.rfind("/tests/"));
            if (!AfxGetResources().ParseFile(root + "/resources/tavelin/tavelin.rc"))
                _exit(3);
            // Each script serves one prompt, so far more are queued than the twelve additions
            // should need.
            for (int i = 0; i < 10000; ++i)
                AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [](CDialog& d) {
                    usleep(1000);
                    d.EndDialog(IDOK);
                });
            CDocAssignList list;
            list.Load();
            for (int i = 0; i < kEach; ++i) {
                CString strName;
                strName.Format("PC%d-%d", nPc, i);
                if (!list.AddGrouped(Row(nPc ? "画面B" : "画面A", "書類作成", strName)))
                    _exit(2);
            }
            // _exit ends the child without returning into the test framework, which belongs to the
            // parent. The parent sees 0 for success, 2 for a failed addition and 3 for unreadable
            // resources.
            _exit(0);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status));
    }
    CDocAssignList list;
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(2 * kEach, list.GetSize());
    std::set<CString> names;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        names.insert(list[i]->m_strDocName);
    // The size check alone would miss a lost row made up for by a doubled one; 24 different names
    // rule that out.
    EXPECT_EQ(size_t(2 * kEach), names.size());
    // Each PC's rows stay together under their screen, in the order they were added.
    for (int nPc = 0; nPc < 2; ++nPc) {
        // Finds where the screen's rows begin; the twelve names must then follow without a gap.
        INT_PTR nFirst = -1;
        for (INT_PTR i = 0; i < list.GetSize() && nFirst < 0; ++i)
            if (list[i]->m_strScreen == (nPc ? "画面B" : "画面A"))
                nFirst = i;
        ASSERT_NE(-1, nFirst);
        for (int i = 0; i < kEach; ++i) {
            CString strName;
            strName.Format("PC%d-%d", nPc, i);
            EXPECT_EQ(strName, list[nFirst + i]->m_strDocName);
        }
    }
}
