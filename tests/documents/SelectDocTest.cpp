/*
 * Runs the selection of documents as a user would: a script registered for the dialog clicks rows
 * and buttons while DoModal is running, and the test then looks at files, records and messages. A
 * test enters either through GenerateForButton, which collects the documents and opens the dialog
 * if needed, or through a dialog that Fill has prepared from the same catalogue. The agency, its
 * generator and the drivers for dialogs, menus and messages are shared by the whole program, so
 * the fixture sets them up anew and takes its own hooks out again. Answers to nested dialogs,
 * menus and questions must be queued before the click that brings them up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

#include "documents/DocAssignList.h"
#include "documents/DocCatalog.h"
#include "documents/EditDefFile.h"
#include "documents/GenUiDialogs.h"
#include "documents/ReplaceDoc.h"
#include "documents/SelectDoc.h"
#include "documents/WholeFile.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/FileSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UiState.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/support/ProgramResources.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/DocumentsAgency.h"

namespace {

// The two screens stand for the two situations the tests need: the tenant page has three built-in
// documents for its button, the move-in page has one.
const char kTenant[] = "処理/入居者情報/基本情報";
const char kMoveIn[] = "処理/契約時処理/入居金計算";

TestSupport::CDocumentsAgency& Docs() {
    return static_cast<TestSupport::CDocumentsAgency&>(TestSupport::Agency());
}

// Put in place of the program's wait, so the tests do not sleep.
void NoPause(DWORD) {}

std::string U(const CString& s) {
    return CStringToUtf8(s);
}

// The selection with the template search and the definition editor answered from a script.
class ScriptedSelectDoc : public CSelectDoc {
public:
    // Taken from the front, one for each opening of the editor. When none is left, the editor
    // counts as cancelled.
    std::vector<CDefinitionText> edits; // what the user leaves the editor with, in turn
    // A copy made before the scripted edit is applied, so it shows what the selection handed over.
    std::vector<CDefinitionText> shown; // what the editor was opened with
    CSearchAnswer search;
    INT_PTR nSearchEnd = IDOK;

protected:
    // With both answers true the selection goes through the two functions below, so neither real
    // dialog opens.
    BOOL HasSearchDialog() const override { return TRUE; }
    BOOL HasDefinitionEditor() const override { return TRUE; }
    INT_PTR ShowSearchDialog(CSearchAnswer& answer) override {
        answer = search;
        return nSearchEnd;
    }
    BOOL ShowDefinitionEditor(CDefinitionText& def) override {
        // Noted before the check for an empty script, so an opening that ends in Cancel is
        // recorded too.
        shown.push_back(def);
        if (edits.empty())
            return FALSE;
        def = edits.front();
        edits.erase(edits.begin());
        return TRUE;
    }
};

// Each test gets fresh OTHER, TEMPLATE and DOC folders. Templates are read from TEMPLATE and the
// documents made from them are expected in DOC.
class SelectDocTest : public ::testing::Test {
protected:
    SelectDocTest() {
        EXPECT_TRUE(TestSupport::LoadProgramResources());
        AfxGetDialogDriver().SetStrict(TRUE);
        Docs().m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
        Docs().m_strTemplateDir = ProgramPath(osTemplate);
        Docs().m_strDocDir = ProgramPath(osDoc);
        // Bit 0 of these options is the check box for skipping the list when there is a single
        // document. Cleared here, so the list appears unless a test sets it.
        Docs().m_env.m_dwOptions2 = 0;
        Docs().m_bMyPrint = 0;
        Docs().m_nTimeWait = 0;
        Docs().m_dwModified = 0;
        gen.SetShell(&shell);
        gen.m_script.m_pUi = nullptr; // the program's own dialogs
        m_oldPause = SetDocumentPauseHook(NoPause);
    }
    // The hook, the shell and the state of the Ctrl key belong to the program and not to the test.
    // Ctrl left down would make the list appear in later tests that expect none.
    ~SelectDocTest() override {
        SetDocumentPauseHook(m_oldPause);
        gen.SetShell(nullptr);
        AfxSetKeyDown(VK_CONTROL, FALSE);
    }

    // A definition naming its template, and an RTF template.
    void Document(const char* def, const char* title, const char* tmpl) {
        // The title is kept different from the file name, 申込書 against 入居申込書, so a test can tell
        // whether a row shows the title or the catalogue's name.
        CString line;
        line.Format("賃貸,%s,%s,備考,0,0\r\n", title, tmpl);
        TestSupport::WriteFileBytes(osTemplate + "/" + U(def), line.str());
        TestSupport::WriteFileBytes(osTemplate + "/" + U(tmpl),
                                    std::string("{\\rtf1 ") + tmpl + "}");
    }
    // The three documents of the tenant page.
    void TenantDocuments() {
        Document("入居申込書.TXT", "申込書", "入居申込書.rtf");
        Document("保証人承諾書.TXT", "承諾書", "保証人承諾書.rtf");
        Document("契約時必要書類.TXT", "必要書類", "契約時必要書類.rtf");
    }
    // The selection as the user meets it: the script acts in the open dialog.
    void OnSelection(std::function<void(CSelectDoc&)> script) {
        AfxGetDialogDriver().OnDialog(
            IDD_SELECT_DOC, [script](CDialog& d) { script(static_cast<CSelectDoc&>(d)); });
    }
    static void Click(CDialog& d, UINT nID) {
        auto* pButton = static_cast<CButton*>(d.GetDlgItem(static_cast<int>(nID)));
        ASSERT_NE(nullptr, pButton);
        EXPECT_TRUE(pButton->Click()) << nID;
    }
    static CListBox& List(CDialog& d) {
        return *static_cast<CListBox*>(d.GetDlgItem(IDC_SELDOC_LIST));
    }
    static std::vector<CString> Rows(CDialog& d) {
        std::vector<CString> rows;
        for (int i = 0; i < List(d).GetCount(); ++i) {
            CString s;
            List(d).GetText(i, s);
            rows.push_back(s);
        }
        return rows;
    }
    // Filters the shell's record down to the files opened, in the order of the calls, so a
    // comparison checks number, paths and order together.
    std::vector<std::string> Opened() const {
        std::vector<std::string> out;
        for (const auto& c : shell.calls)
            if (c.what == "open")
                out.push_back(CStringToUtf8(CString(c.path.c_str())));
        return out;
    }
    // A backslash joins the path, because the shell is given the program's own form of it.
    std::string Made(const char* name) const { return U(Docs().m_strDocDir + "\\" + name); }
    static std::vector<CString> Shown() {
        std::vector<CString> out;
        for (const auto& m : AfxGetScriptedMessageBox().GetShown())
            out.push_back(m.text);
        return out;
    }
    // A dialog on the button's documents as the generator collected them.
    void Fill(CSelectDoc& dlg, LPCSTR lpszScreen, CBuilding* pBuilding = nullptr,
              CCust* pCust = nullptr) {
        // The catalogue comes first, since collecting picks from it the entries for this screen
        // and button. Names and catalogue indexes are copied as a pair: position n in both arrays
        // means the same row.
        Docs().LoadDocCatalog(pBuilding, pCust);
        gen.CollectAssignedDocs(lpszScreen, "書類作成");
        dlg.m_strScreen = lpszScreen;
        dlg.m_strButton = "書類作成";
        dlg.m_strPattern = "*.txt";
        dlg.m_pBuilding = pBuilding;
        dlg.m_pCust = pCust;
        dlg.m_arrNames.Copy(gen.m_arrAssignedNames);
        dlg.m_arrCatalogIndex.Copy(gen.m_arrAssignedIndex);
    }
    // The catalogue entry a row stands for, given its template name.
    void PointRowAt(CSelectDoc& dlg, int nRow, LPCSTR lpszTemplate) {
        // Changes the catalogue's entry itself, not the dialog. It needs Fill to have run, because
        // the row is translated through the indexes copied there.
        Docs().GetDocCatalog()[dlg.m_arrCatalogIndex[nRow]]->m_strTemplate = lpszTemplate;
    }

    std::string osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
    std::string osDoc = TestSupport::MakeTempSubdir("DOC");
    CReplaceDoc& gen = Docs().GetReplaceDoc();
    ScriptedDocShell shell;
    DocumentPauseHook m_oldPause = nullptr;
};

} // namespace

TEST_F(SelectDocTest, TheChosenRowsAreMadeInListOrderAndTheCheckBoxComesBackHoweverItEnds) {
    TenantDocuments();
    // Documents are made in list order whatever the order of the clicks: 2 then 0 gives rows 0 and
    // 2. The result is 1 whenever something was made, here for two documents as well as for one,
    // so it is no count.
    const struct {
        const char* what;
        std::vector<int> clicks; // rows clicked, each click toggling its row
        UINT nEnd;               // IDOK, IDCANCEL, or the menu's re-normalising command
        BOOL bTick;
        int nResult;
        std::vector<const char*> made;
        BOOL bSkipAfter;
        BOOL bForce;
    } cases[] = {
        {"two of three, clicked out of order",
         {2, 0},
         IDOK,
         FALSE,
         1,
         {"入居申込書.rtf", "契約時必要書類.rtf"},
         FALSE,
         FALSE},
        {"a row clicked twice is not chosen",
         {1, 0, 1},
         IDOK,
         TRUE,
         1,
         {"入居申込書.rtf"},
         TRUE,
         FALSE},
        {"nothing chosen makes nothing", {}, IDOK, FALSE, 0, {}, FALSE, FALSE},
        {"cancel after ticking keeps the tick", {0}, IDCANCEL, TRUE, 0, {}, TRUE, FALSE},
        {"the menu's command re-normalises and leaves the check box",
         {1},
         IDC_SELDOC_RENORMALISE,
         TRUE,
         1,
         {"保証人承諾書.rtf"},
         FALSE,
         TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The shell, the option and the check box carry over between the cases, so each starts
        // from an empty record and a cleared bit.
        shell.calls.clear();
        Docs().m_env.m_dwOptions2 = 0;
        OnSelection([&](CSelectDoc& d) {
            // The title is fetched by a lambda called on the spot, so that it can stand inside the
            // expectation.
            EXPECT_EQ(CString("書類の選択"), [&] {
                CString s;
                d.GetWindowText(s);
                return s;
            }());
            EXPECT_EQ((std::vector<CString>{"入居申込書", "保証人承諾書", "契約時必要書類"}),
                      Rows(d));
            for (int nRow : c.clicks)
                List(d).ClickItem(nRow);
            if (c.bTick)
                static_cast<CButton*>(d.GetDlgItem(IDC_SELDOC_SKIP_SINGLE))->Click();
            if (c.nEnd == IDC_SELDOC_RENORMALISE) {
                // The menu's answer has to be set first, because the menu opens and closes within
                // the click on the next line.
                AfxGetPopupMenuDriver().Choose(IDC_SELDOC_RENORMALISE);
                Click(d, IDC_SELDOC_MORE);
            } else {
                Click(d, c.nEnd);
            }
        });
        CCust cust;
        EXPECT_EQ(c.nResult,
                  gen.GenerateForButton(kTenant, "書類作成", "*.txt", nullptr, &cust, 0, 0));
        std::vector<std::string> want;
        for (const char* name : c.made)
            want.push_back(Made(name));
        EXPECT_EQ(want, Opened());
        // OK and Cancel both save the check box. The menu's command does not: the box was ticked
        // in that case and the bit stays clear.
        EXPECT_EQ(c.bSkipAfter, (Docs().m_env.m_dwOptions2 & 1) != 0);
        // The flag is read after each run, and it is set only by the menu's command; the other
        // cases must find it cleared.
        EXPECT_EQ(c.bForce, gen.m_bForceNormalise);
        // Nothing pending means that the selection really opened and ran its script.
        EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
    }
}

TEST_F(SelectDocTest, TheMenuOffersOneCommandAtTheFootOfOK) {
    TenantDocuments();
    OnSelection([&](CSelectDoc& d) {
        // Zero stands for a menu closed without a choice; the dialog stays open and is cancelled
        // below.
        AfxGetPopupMenuDriver().Choose(0);
        Click(d, IDC_SELDOC_MORE);
        ASSERT_FALSE(AfxGetPopupMenuDriver().GetShown().empty());
        const auto& menu = AfxGetPopupMenuDriver().GetShown().back();
        ASSERT_EQ(1u, menu.items.size());
        EXPECT_EQ(CString("置換文字列を再検索して開く"), menu.items[0].strText);
        // The menu hangs from the lower left corner of the OK button, both in screen coordinates.
        CRect rc;
        d.GetDlgItem(IDOK)->GetWindowRect(&rc);
        EXPECT_EQ(rc.left, menu.pt.x);
        EXPECT_EQ(rc.bottom, menu.pt.y);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(0, gen.GenerateForButton(kTenant, "書類作成", "*.txt", nullptr, nullptr, 0, 0));
}

TEST_F(SelectDocTest, ASingleDocumentIsMadeWithoutTheListUnlessCtrlIsHeld) {
    Document("入居時計算書.TXT", "計算書", "入居時計算書.rtf");
    // Sets the bit for skipping the list. With one document for the button it is made at once, and
    // no dialog opens.
    Docs().m_env.m_dwOptions2 = 1;
    EXPECT_EQ(1, gen.GenerateForButton(kMoveIn, "書類作成", "*計算書*", nullptr, nullptr, 0, 0));
    EXPECT_EQ(std::vector<std::string>{Made("入居時計算書.rtf")}, Opened());
    EXPECT_TRUE(AfxGetDialogDriver().GetOpened().empty());

    // Ctrl shows it, ticked as the setting says; untick and close: the setting follows.
    AfxSetKeyDown(VK_CONTROL, TRUE);
    OnSelection([&](CSelectDoc& d) {
        auto* pCheck = static_cast<CButton*>(d.GetDlgItem(IDC_SELDOC_SKIP_SINGLE));
        EXPECT_EQ(BST_CHECKED, pCheck->GetCheck());
        pCheck->Click();
        Click(d, IDCANCEL);
    });
    // The result is 0 because nothing was made, but unticking the box is saved even though the
    // dialog was cancelled.
    EXPECT_EQ(0, gen.GenerateForButton(kMoveIn, "書類作成", "*計算書*", nullptr, nullptr, 0, 0));
    EXPECT_EQ(1u, AfxGetDialogDriver().GetOpened().size());
    EXPECT_EQ(0u, Docs().m_env.m_dwOptions2 & 1);
}

TEST_F(SelectDocTest, OKReportsAtMostNinetyNineRowsInListOrder) {
    CSelectDoc dlg;
    // The rows refer to no catalogue entry, which -1 stands for here; this test needs only their
    // number and order.
    for (int i = 0; i < 120; ++i) {
        CString s;
        s.Format("書類%03d", i);
        dlg.m_arrNames.Add(s);
        dlg.m_arrCatalogIndex.Add(static_cast<UINT>(-1));
    }
    OnSelection([&](CSelectDoc& d) {
        // Selected from the last row up, so an order taken from the clicks would report 119 first.
        // Rows 0 to 98 are expected, and the 21 rows from 99 on are left out.
        for (int i = 119; i >= 0; --i)
            List(d).ClickItem(i);
        Click(d, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    // Stops the test if the count is wrong, before the array is read by it.
    ASSERT_EQ(99, dlg.m_nSelCount);
    for (int i = 0; i < 99; ++i)
        EXPECT_EQ(i, dlg.m_nSelRows[i]);
}

TEST_F(SelectDocTest, RegisterIsOnAndTheDefinitionOpensItsEditor) {
    TenantDocuments();
    CSelectDoc dlg;
    Fill(dlg, kTenant);
    // The program's real editor opens here, not the scripted one. Only the remark is changed; the
    // other fields come back as the editor loaded them.
    AfxGetDialogDriver().OnDialog(IDD_EDIT_DEF_FILE, [](CDialog& d) {
        d.SetDlgItemText(IDC_DEFFILE_REMARK, "書き直した備考");
        Click(d, IDOK);
    });
    OnSelection([&](CSelectDoc& d) {
        EXPECT_TRUE(d.GetDlgItem(IDC_SELDOC_REGISTER)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(IDC_SELDOC_EDIT_DEF)->IsWindowEnabled());
        List(d).ClickItem(0);
        Click(d, IDC_SELDOC_EDIT_DEF);
        EXPECT_TRUE(d.GetDlgItem(IDC_SELDOC_EDIT_TEMPLATE)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(IDC_SELDOC_DELETE)->IsWindowEnabled());
        // The command to normalise again is reached through the menu, so its control is not seen
        // in the dialog.
        EXPECT_FALSE(d.GetDlgItem(IDC_SELDOC_RENORMALISE)->IsWindowVisible());
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // The whole first line is written again with just the fourth field changed. Closing the
    // selection with Cancel does not undo an edit already confirmed in the editor.
    EXPECT_EQ(std::string(CString("賃貸,申込書,入居申込書.rtf,書き直した備考,0,0\r\n")),
              TestSupport::ReadFileBytes(osTemplate + "/" + U("入居申込書.TXT")));
}

TEST_F(SelectDocTest, OnlyWordProcessorAndSpreadsheetTemplatesAreOpenedAndNeverThroughAShell) {
    TenantDocuments();
    // Capitals in the extension must not matter. The three definitions further down lead to a
    // refused kind, to a spreadsheet and to a template that is not in the folder.
    TestSupport::WriteFileBytes(osTemplate + "/mail.DOCX", "PK");
    TestSupport::WriteFileBytes(osTemplate + "/calc.Xlsx", "PK");
    TestSupport::WriteFileBytes(osTemplate + "/run.sh", "#!/bin/sh\ntouch /tmp/owned\n");
    TestSupport::WriteFileBytes(osTemplate + "/app.desktop", "[Desktop Entry]\n");
    TestSupport::WriteFileBytes(osTemplate + "/script.TXT", "賃貸,悪い,run.sh,備考,0,0\r\n");
    TestSupport::WriteFileBytes(osTemplate + "/good.txt", "賃貸,良い,calc.Xlsx,備考,0,0\r\n");
    TestSupport::WriteFileBytes(osTemplate + "/gone.txt", "賃貸,無い,nothing.rtf,備考,0,0\r\n");
    // An entry may name a template or a definition. For a definition one more step is taken, and
    // the kind is checked on the template it names: good.txt opens calc.Xlsx, while script.TXT is
    // refused because of run.sh.
    const struct {
        const char* tmpl; // the entry's template; NULL: no row selected
        const char* opened;
        const char* said;
    } cases[] = {
        {nullptr, nullptr, "雛型を修正したい書類を選択してください"},
        {"入居申込書.rtf", "入居申込書.rtf", nullptr},
        {"mail.DOCX", "mail.DOCX", nullptr},
        {"calc.Xlsx", "calc.Xlsx", nullptr},
        {"good.txt", "calc.Xlsx", nullptr},
        {"run.sh", nullptr, "は開けない種類のファイルです"},
        {"app.desktop", nullptr, "は開けない種類のファイルです"},
        {"script.TXT", nullptr, "は開けない種類のファイルです"},
        {"missing.txt", nullptr, "定義ファイルが開けません"},
        {"gone.txt", nullptr, "nothing.rtfがありません"},
        {"../入居申込書.rtf", nullptr, "テンプレートフォルダの中のファイル名ではない"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmpl ? c.tmpl : "(none)");
        shell.calls.clear();
        AfxGetScriptedMessageBox().ClearShown();
        CSelectDoc dlg;
        // Fill loads the catalogue anew for each case, so an entry changed for the case before
        // does not carry over.
        Fill(dlg, kTenant);
        if (c.tmpl)
            PointRowAt(dlg, 1, c.tmpl);
        OnSelection([&](CSelectDoc& d) {
            if (c.tmpl) {
                // Row 2 still has its proper template. Had the order of the clicks counted, that
                // one would be opened and not the template put on row 1.
                List(d).ClickItem(2);
                List(d).ClickItem(1); // the first selected row in list order counts
            }
            Click(d, IDC_SELDOC_EDIT_TEMPLATE);
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        std::vector<std::string> want;
        // The template itself is opened from its own folder, not a copy in DOC.
        if (c.opened)
            want.push_back(U(Docs().m_strTemplateDir + "\\" + c.opened));
        EXPECT_EQ(want, Opened());
        auto shown = Shown();
        ASSERT_EQ(c.said ? 1u : 0u, shown.size());
        if (c.said)
            EXPECT_NE(-1, shown[0].Find(c.said)) << shown[0];
    }
    // Had the script been run, it would have left this file behind.
    EXPECT_NE(0, access("/tmp/owned", F_OK));
}

TEST_F(SelectDocTest, RemovingTakesTheMostParticularRowFirst) {
    TenantDocuments();
    CBuilding building;
    CCust cust;
    // Makes a row as a user's own registration would leave it. It is allocated here and handed to
    // the record whose array takes it.
    auto own = [](LPCSTR lpszName, BYTE nLevel) {
        auto* p = new CGenItem;
        p->m_strScreen = kTenant;
        p->m_strButton = "書類作成";
        p->m_strDocName = lpszName;
        p->m_strTemplate = "入居申込書.rtf";
        p->m_strDefFile = "入居申込書.TXT";
        p->m_nLevel = nLevel;
        p->m_nOperation = CGenItem::opAdd;
        return p;
    };
    // The same document is registered for the building and for the room. The two rows look alike
    // in the list, so which one goes first can be told only from the records.
    building.m_res.m_arrDocAssigns.Add(own("鍵の預かり証", CGenItem::levelBuilding));
    cust.m_res.m_arrDocAssigns.Add(own("鍵の預かり証", CGenItem::levelRoom));
    // Cleared after the rows are added, so that a mark found later comes from the removal.
    building.m_dwFlags = 0;
    cust.m_dwFlags = 0;

    CSelectDoc dlg;
    Fill(dlg, kTenant, &building, &cust);
    // Three built-in documents and the two rows added above.
    ASSERT_EQ(5, dlg.m_arrNames.GetSize());
    OnSelection([&](CSelectDoc& d) {
        // One confirmation for the room's row: the building's row stays listed.
        const auto before = Rows(d);
        // Finds the first of the two rows with this name by its start; its place in the list is
        // not taken for granted.
        const auto at = std::find_if(before.begin(), before.end(),
                                     [](const CString& s) { return s.Find("鍵の預かり証") == 0; });
        ASSERT_NE(before.end(), at);
        List(d).ClickItem(static_cast<int>(at - before.begin()));
        // The answer is queued first, because the question comes up inside the click.
        AfxGetScriptedMessageBox().Answer(IDYES);
        Click(d, IDC_SELDOC_DELETE);
        EXPECT_EQ(
            (std::vector<CString>{"入居申込書", "保証人承諾書", "鍵の預かり証", "契約時必要書類"}),
            Rows(d));
        // A built-in document, then No at the second question: the first stays removed.
        List(d).ClickItem(0);
        // The row at index 2 is the building's 鍵の預かり証. The selected rows are asked about in list
        // order, so the Yes is for 入居申込書 and the No for this one.
        List(d).ClickItem(2);
        AfxGetScriptedMessageBox().Answer(IDYES);
        AfxGetScriptedMessageBox().Answer(IDNO);
        Click(d, IDC_SELDOC_DELETE);
        EXPECT_EQ((std::vector<CString>{"保証人承諾書", "鍵の預かり証", "契約時必要書類"}),
                  Rows(d));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // The row registered for the room is simply taken out of its record, and that record is marked
    // as changed. The building's row survives because its question was answered with No.
    EXPECT_EQ(0, cust.m_res.m_arrDocAssigns.GetSize());
    EXPECT_NE(0u, cust.m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(1, building.m_res.m_arrDocAssigns.GetSize());
    EXPECT_EQ(0u, building.m_dwFlags & RECORD_MODIFIED);
    auto shown = Shown();
    // One question for each removal tried: one in the first round, two in the second.
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ(CString("書類[鍵の預かり証]を候補から削除してもよろしいですか？"), shown[0]);
    EXPECT_EQ(CString("書類[入居申込書]を候補から削除してもよろしいですか？"), shown[1]);

    // The delete row is in ASSIGN.LST on disk: another PC's catalogue loses the document too.
    CDocAssignList other;
    ASSERT_TRUE(other.Load());
    ASSERT_EQ(1, other.GetSize());
    // A built-in document has no row that could be taken out, so its removal is stored as a row of
    // its own that names the document to leave out.
    EXPECT_EQ(CGenItem::opDelete, other[0]->m_nOperation);
    EXPECT_EQ(CString("入居申込書"), other[0]->m_strTargetDoc);
    // The target's definition ends in .txt, although the file written by this test ends in .TXT;
    // the stored name is not copied from the folder.
    EXPECT_EQ(CString("入居申込書.txt"), other[0]->m_strTargetDef);
    EXPECT_EQ(0u, Docs().m_dwModified & 0x40);
    // The row left in the building was allocated by this test and is deleted by it.
    for (INT_PTR i = 0; i < building.m_res.m_arrDocAssigns.GetSize(); ++i)
        delete building.m_res.m_arrDocAssigns[i];
    building.m_res.m_arrDocAssigns.RemoveAll();
    // The catalogue was loaded with both local records; it is loaded again without them before
    // they go out of scope.
    Docs().LoadDocCatalog(nullptr, nullptr);
}

TEST_F(SelectDocTest, NothingSelectedForARemovalIsSaid) {
    TenantDocuments();
    CSelectDoc dlg;
    Fill(dlg, kTenant);
    OnSelection([&](CSelectDoc& d) {
        // Without a selection no question is asked; the dialog says what to do and stays open for
        // the Cancel below.
        Click(d, IDC_SELDOC_DELETE);
        Click(d, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(std::vector<CString>{"削除したい文書名を選択してください"}, Shown());
}

TEST_F(SelectDocTest, ARegisteredDocumentGoesToTheLevelChosenOrToAllWhenThereIsNoSuchRecord) {
    TenantDocuments();
    Document("鍵の預かり証.txt", "預かり証", "鍵の預かり証.rtf");
    CCust cust;
    cust.m_dwFlags = 0;
    // Level 2 asks for the room. With a tenant record the row goes there; without one the user is
    // told and the row goes to the agency's list. The room count stays 1 in the second case
    // because the record is shared and still holds the first case's row.
    const struct {
        int nLevel;
        BOOL bCust;
        const char* said;
        int nRoomRows;
        int nListRows;
    } cases[] = {
        {2, TRUE, nullptr, 1, 0},
        {2, FALSE, "この書類は部屋だけまたは建物だけの設定ができません。全体に割り当てます", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLevel);
        AfxGetScriptedMessageBox().ClearShown();
        ScriptedSelectDoc dlg;
        Fill(dlg, kTenant, nullptr, c.bCust ? &cust : nullptr);
        dlg.search.nLevel = c.nLevel;
        // The answer names two buttons, but the stored row has only 書類作成, the button the selection
        // was opened for.
        dlg.search.strButton = "書類作成|印刷";
        dlg.search.strDocName = "鍵の預かり証";
        dlg.search.strDefFile = "鍵の預かり証.txt";
        dlg.search.strRemark = "鍵";
        dlg.search.strTemplate = "鍵の預かり証.rtf";
        OnSelection([&](CSelectDoc& d) {
            EXPECT_TRUE(d.GetDlgItem(IDC_SELDOC_REGISTER)->IsWindowEnabled());
            Click(d, IDC_SELDOC_REGISTER);
            // Four rows in both cases: three built-in and the new one. In the second case the
            // room's row from the first does not appear, as the dialog is filled without the
            // tenant.
            const auto rows = Rows(d);
            EXPECT_EQ(4u, rows.size());
            EXPECT_EQ(1, std::count(rows.begin(), rows.end(), CString("鍵の預かり証")));
            Click(d, IDCANCEL);
        });
        dlg.DoModal();
        EXPECT_TRUE(dlg.m_bCatalogChanged);
        EXPECT_EQ(c.said ? std::vector<CString>{c.said} : std::vector<CString>{}, Shown());
        EXPECT_EQ(c.nRoomRows, cust.m_res.m_arrDocAssigns.GetSize());
        EXPECT_EQ(c.nListRows, Docs().m_docAssignList.GetSize());
        const CGenItem* pRow = cust.m_res.m_arrDocAssigns[0];
        EXPECT_EQ(CString("書類作成"), pRow->m_strButton);
        EXPECT_EQ(CGenItem::levelRoom, pRow->m_nLevel);
        EXPECT_EQ(CGenItem::opAdd, pRow->m_nOperation);
        // The pattern comes from the selection that was open, since the search's answer does not
        // set one here.
        EXPECT_EQ(CString("*.txt"), pRow->m_strPattern);
    }
    EXPECT_NE(0u, cust.m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(CGenItem::levelGlobal, Docs().m_docAssignList[0]->m_nLevel);
}

TEST_F(SelectDocTest, EditingADefinitionMakesItsFirstLineAndRefusesCommas) {
    // Only the template exists, so opening the editor has to create the definition first.
    TestSupport::WriteFileBytes(osTemplate + "/" + U("入居時計算書.rtf"), "{\\rtf1 x}");
    const std::string osDef = osTemplate + "/" + U("入居時計算書.txt");
    ScriptedSelectDoc dlg;
    Fill(dlg, kMoveIn);
    CDefinitionText typed;
    typed.strCategory = "賃貸";
    typed.strTitle = "入居時の計算書, 控え付き";
    typed.strTemplate = "入居時計算書.rtf";
    typed.strRemark = "控え";
    typed.nFullWidth = 1;
    typed.strScript = "#REPLACE,a,b\n#REPLACE,c,d";
    // A copy goes into the script, so the title can be changed for the second opening. The first
    // has a comma and is refused, the second uses brackets in its place.
    dlg.edits.push_back(typed);
    typed.strTitle = "入居時の計算書（控え付き）";
    dlg.edits.push_back(typed);
    OnSelection([&](CSelectDoc& d) {
        List(d).ClickItem(0);
        Click(d, IDC_SELDOC_EDIT_DEF);
        // By now both openings of the editor are over, and the row in the list already has the new
        // title.
        EXPECT_EQ(std::vector<CString>{"入居時の計算書（控え付き）"}, Rows(d));
        Click(d, IDCANCEL);
    });
    dlg.DoModal();
    // The stub first, as the editor was opened on it; the comma was refused, what was typed
    // came back into the editor.
    ASSERT_EQ(2u, dlg.shown.size());
    EXPECT_EQ(CString("入居時計算書.txt"), dlg.shown[0].strFileName);
    EXPECT_EQ(CString("賃貸"), dlg.shown[0].strCategory);
    EXPECT_EQ(CString("入居時計算書"), dlg.shown[0].strTitle);
    EXPECT_EQ(CString("入居時計算書.rtf"), dlg.shown[0].strTemplate);
    EXPECT_EQ(CString("入居時の計算書, 控え付き"), dlg.shown[1].strTitle);
    auto shown = Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_NE(-1, shown[0].Find("カンマ")) << shown[0];
    // The full width of 1 lands in the fifth field. The script's single line feeds become CR and
    // LF, and none is added after its last line.
    EXPECT_EQ(CString("賃貸,入居時の計算書（控え付き）,入居時計算書.rtf,控え,1,0\r\n"
                      "#REPLACE,a,b\r\n#REPLACE,c,d")
                  .str(),
              TestSupport::ReadFileBytes(osDef));
    // The document is built in, so its new title is kept as a row of changes: the target fields
    // hold the name and definition to look for, the document name holds the new title.
    ASSERT_EQ(1, Docs().m_docAssignList.GetSize());
    const CGenItem* pRow = Docs().m_docAssignList[0];
    EXPECT_EQ(CGenItem::opModify, pRow->m_nOperation);
    EXPECT_EQ(CGenItem::levelGlobal, pRow->m_nLevel);
    EXPECT_EQ(CString("入居時計算書"), pRow->m_strTargetDoc);
    EXPECT_EQ(CString("入居時の計算書（控え付き）"), pRow->m_strDocName);
    EXPECT_EQ(CString("入居時計算書.txt"), pRow->m_strTargetDef);
}

TEST_F(SelectDocTest, ADocumentNameWithACommaGetsNoDefinitionStub) {
    TestSupport::WriteFileBytes(osTemplate + "/" + U("入居時計算書.rtf"), "{\\rtf1 x}");
    ScriptedSelectDoc dlg;
    Fill(dlg, kMoveIn);
    // The comma is put into the entry's note, which would become the remark field of the new first
    // line. The message accordingly speaks of the remark.
    Docs().GetDocCatalog()[dlg.m_arrCatalogIndex[0]]->m_strNote = "敷金,礼金";
    OnSelection([&](CSelectDoc& d) {
        List(d).ClickItem(0);
        Click(d, IDC_SELDOC_EDIT_DEF);
        Click(d, IDCANCEL);
    });
    dlg.DoModal();
    // Refused before the editor opens, and no half-made definition stays in the folder.
    EXPECT_TRUE(dlg.shown.empty());
    EXPECT_NE(0, access((osTemplate + "/" + U("入居時計算書.txt")).c_str(), F_OK));
    auto shown = Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_NE(-1, shown[0].Find("備考にカンマ")) << shown[0];
}

TEST_F(SelectDocTest, TheCategoryGuessIsTheFirstDefinitionOfTheButtonThatOpens) {
    // The template's name serves as document name too, as the guess needs only the button and the
    // template.
    auto row = [](LPCSTR lpszButton, LPCSTR lpszTemplate) {
        auto* p = new CGenItem;
        p->m_strScreen = kTenant;
        p->m_strButton = lpszButton;
        p->m_strDocName = lpszTemplate;
        p->m_strTemplate = lpszTemplate;
        p->m_nLevel = CGenItem::levelGlobal;
        p->m_nOperation = CGenItem::opAdd;
        return p;
    };
    CSelectDoc dlg;
    dlg.m_strScreen = kTenant;
    dlg.m_strButton = "書類作成";
    // With no rows in the list there is nothing to go by, and その他 is the answer.
    EXPECT_EQ(CString("その他"), dlg.GuessCategory());
    // The first row has a definition that opens but belongs to another button, the second has the
    // right button but no definition. The third meets both conditions, so its first field, 案内, is
    // the guess, and not 督促 from the first.
    Docs().m_docAssignList.Add(row("印刷", "他.rtf"));
    Docs().m_docAssignList.Add(row("書類作成", "無い.rtf"));
    Docs().m_docAssignList.Add(row("書類作成", "案内.rtf"));
    TestSupport::WriteFileBytes(osTemplate + "/" + U("他.txt"), "督促,他,他.rtf,,0,0\r\n");
    TestSupport::WriteFileBytes(osTemplate + "/" + U("案内.txt"), "案内,案内,案内.rtf,,0,0\r\n");
    // The same dialog object gives a new answer, so the guess is worked out at each call and not
    // kept from the first.
    EXPECT_EQ(CString("案内"), dlg.GuessCategory());
}
