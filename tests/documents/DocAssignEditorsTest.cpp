/*
 * Drives the assignment table, the document and definition dialogs and the own-list functions of a
 * building and a room, then compares the catalogue, ASSIGN.LST and the definition files with
 * expected text. A test queues its dialog scripts and message box answers first and opens a dialog
 * modally afterwards; inside the table, the script clicks a row and a button, and the dialog this
 * opens takes the next queued script. Catalogue entries are flattened to strings, so an expected
 * catalogue is the earlier one with a row changed, added or erased. The agency, its lists and the
 * dialog driver are shared by the whole process, so the fixture resets what it uses and checks for
 * unused scripts at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "documents/DocAssignEdit.h"
#include "documents/DocAssignList.h"
#include "documents/DocAssignTable.h"
#include "documents/DocCatalog.h"
#include "documents/EditDefFile.h"
#include "documents/ReplaceData.h"
#include "documents/ReplaceDataSp.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/TextFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/FileSystem.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiState.h"
#include "tests/support/ProgramResources.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/DocumentsAgency.h"

namespace {

const char kTenant[] = "処理/入居者情報/基本情報";

// The cast is unchecked: it holds only while the agency installed for this test program really is
// a CDocumentsAgency.
TestSupport::CDocumentsAgency& Docs() {
    return static_cast<TestSupport::CDocumentsAgency&>(TestSupport::Agency());
}

// Texts stay CP932 bytes, as the literals they are compared with.
std::string U(const CString& s) {
    return std::string(static_cast<LPCSTR>(s));
}

// A file name as the file system spells it (the literals are CP932).
std::string Os(const char* name) {
    return CStringToUtf8(CString(name));
}

// One catalogue entry as the editors' tests compare it.
std::string Describe(const CGenItem& e) {
    // The level comes first, so the first character of a row is its level digit. The bars let a
    // search for "|入居申込書|" match a whole field and not part of a longer name; the remark has no
    // bar after it and can't be found that way.
    return std::to_string(e.m_nLevel) + "|" + U(e.m_strScreen) + "|" + U(e.m_strButton) + "|" +
           U(e.m_strDocName) + "|" + U(e.m_strDefFile) + "|" + U(e.m_strTemplate) + "|" +
           U(e.m_strNote);
}

// Reloads the shared catalogue and copies it into strings that outlive the next reload. The reload
// is a side effect tests depend on: afterwards GetDocCatalog() holds the entries for this building
// and customer, in the same order as the returned rows.
std::vector<std::string> Catalogue(CBuilding* pBuilding = nullptr, CCust* pCust = nullptr) {
    Docs().LoadDocCatalog(pBuilding, pCust);
    std::vector<std::string> rows;
    const CDocCatalog& catalog = Docs().GetDocCatalog();
    for (INT_PTR i = 0; i < catalog.GetSize(); ++i)
        rows.push_back(Describe(*catalog[i]));
    return rows;
}

// Gives the first row containing the text, or -1. The result is also the catalogue index, and most
// callers check it before they use it as a subscript.
int IndexOf(const std::vector<std::string>& rows, const std::string& part) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].find(part) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}

class DocAssignEditorsTest : public ::testing::Test {
protected:
    // Messages() returns whatever has been shown since the last clearing, so earlier texts have to
    // go here. osTemplate is already set when this body runs, because member initializers come
    // first.
    DocAssignEditorsTest() {
        EXPECT_TRUE(TestSupport::LoadProgramResources());
        AfxGetDialogDriver().SetStrict(TRUE);
        Docs().m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
        Docs().m_strTemplateDir = ProgramPath(osTemplate);
        Docs().m_dwModified = 0;
        AfxGetScriptedMessageBox().ClearShown();
    }
    // A leftover script means an expected dialog did not open, and a leftover answer means a
    // question was not asked. Either one fails the test that queued it.
    ~DocAssignEditorsTest() override {
        EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
        EXPECT_EQ(0u, AfxGetScriptedMessageBox().PendingAnswers());
    }

    // Only the file name is converted to the file system's spelling; the content is written as the
    // literal's bytes. The first line gets its CRLF here, while the script is appended exactly as
    // given, so a test can choose its line ends.
    void Definition(const char* name, const char* firstLine, const char* script = "") {
        TestSupport::WriteFileBytes(osTemplate + "/" + Os(name),
                                    std::string(firstLine) + "\r\n" + script);
    }
    std::string Read(const char* name) {
        return TestSupport::ReadFileBytes(osTemplate + "/" + Os(name));
    }

    // The table as the user meets it: the script clicks a grid row, then a button.
    void InTable(std::function<void(CDocAssignTable&)> script) {
        // The script has to be queued before DoModal, which returns only after the dialog ends;
        // EndDialog after the caller's clicks is what lets it return. The downcast relies on this
        // dialog ID being opened by CDocAssignTable.
        AfxGetDialogDriver().OnDialog(IDD_DOC_ASSIGN_TABLE, [script](CDialog& d) {
            script(static_cast<CDocAssignTable&>(d));
            d.EndDialog(IDOK);
        });
        // Loads the catalogue without a building or customer, the one whose indexes Catalogue()
        // gives by default, so a row number found there fits the table.
        Docs().LoadDocCatalog(nullptr, nullptr);
        CDocAssignTable table;
        table.DoModal();
    }
    // The document dialog: what the user types, then OK.
    static void AnswerDocument(const char* doc, const char* file, const char* remark) {
        // Runs only when the dialog opens, so it has to be queued before InTable. The capture
        // copies the pointers and not the text, which is enough for the string literals passed
        // here.
        AfxGetDialogDriver().OnDialog(IDD_REPLACE_DATA, [=](CDialog& d) {
            d.SetDlgItemText(IDC_REPDATA_DOC_NAME, doc);
            d.SetDlgItemText(IDC_REPDATA_FILE_NAME, file);
            d.SetDlgItemText(IDC_REPDATA_REMARK, remark);
            Click(d, IDOK);
        });
    }
    // A missing button leaves only this function, because ASSERT_NE returns from the function it
    // stands in; the calling script goes on with its next step. A click the button refuses is
    // reported with the control's ID.
    static void Click(CWnd& d, UINT nID) {
        auto* pButton = static_cast<CButton*>(d.GetDlgItem(static_cast<int>(nID)));
        ASSERT_NE(nullptr, pButton);
        EXPECT_TRUE(pButton->Click()) << nID;
    }
    static void ClickRow(CDocAssignTable& t, int nCatalogIndex, UINT nButton) {
        // Grid row 0 is the heading, so catalogue entry 0 stands in grid row 1. An index of -1
        // therefore selects the heading, which tests use for "no document selected".
        t.m_grid.m_nMouseRow = nCatalogIndex + 1;
        Click(t, nButton);
    }
    static std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& m : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(U(m.text));
        return texts;
    }
    // ASSIGN.LST as a fresh reader (another PC) finds it.
    static std::vector<std::string> SavedRows() {
        // Reading through a new list shows what was really saved and not what the agency's list
        // holds in memory. The result of Load is ignored, so a file that does not exist gives an
        // empty vector.
        CDocAssignList fresh;
        fresh.Load();
        std::vector<std::string> rows;
        // A row reads operation, colon, the described entry, then the name and definition file of
        // the document it targets.
        for (INT_PTR i = 0; i < fresh.GetSize(); ++i)
            rows.push_back(std::to_string(fresh[i]->m_nOperation) + ":" + Describe(*fresh[i]) +
                           "|" + U(fresh[i]->m_strTargetDoc) + "|" + U(fresh[i]->m_strTargetDef));
        return rows;
    }

    std::string osTemplate = TestSupport::MakeTempSubdir("template");
};

} // namespace

// ---- the table of every property's documents (level 1) ----------------------------------------

TEST_F(DocAssignEditorsTest, ModifyingABuiltInDocumentChangesExactlyItsEntryAndThenItsOwnRow) {
    // The definition has to exist before the table runs: the template expected below, 申込書改.docx,
    // is the third field of this line and is not typed in the dialog.
    Definition("申込書改.txt", "賃貸,申込書改,申込書改.docx,新しい申込書,0,0");
    const std::vector<std::string> before = Catalogue();
    const int nRow = IndexOf(before, "|入居申込書|入居申込書.txt|");
    ASSERT_GE(nRow, 0);

    AnswerDocument("申込書（改）", "申込書改.txt", "新しい申込書");
    InTable([&](CDocAssignTable& t) { ClickRow(t, nRow, IDC_ASSIGN_MODIFY); });

    std::vector<std::string> expected = before;
    expected[nRow] = std::string("1|") + kTenant +
                     "|書類作成|申込書（改）|申込書改.txt|申込書改.docx|新しい申込書";
    EXPECT_EQ(expected, Catalogue());
    // The saved row names its target by the built-in document's old name and definition file. That
    // is how it still finds the entry to replace once its own name differs.
    EXPECT_EQ((std::vector<std::string>{"1:" + expected[nRow] + "|入居申込書|入居申込書.txt"}),
              SavedRows());

    // The entry now shows the user's row: modifying it again changes that row in place.
    AnswerDocument("申込書（第三版）", "申込書改.txt", "新しい申込書");
    InTable([&](CDocAssignTable& t) { ClickRow(t, nRow, IDC_ASSIGN_MODIFY); });
    expected[nRow] = std::string("1|") + kTenant +
                     "|書類作成|申込書（第三版）|申込書改.txt|申込書改.docx|新しい申込書";
    EXPECT_EQ(expected, Catalogue());
    // A second modify row on top of the first would make this 2.
    EXPECT_EQ(1u, SavedRows().size());
}

// Both rows share the button, the definition and the template, and differ in screen, name and
// remark. A lookup by template or definition alone would hit 先の書類, which comes first in the list,
// and change the wrong row.
TEST_F(DocAssignEditorsTest, ModifyingAUserRowChangesThatRowNotAnotherButtonsWithTheSameTemplate) {
    Definition("共通.txt", "賃貸,共通,共通.rtf,共通の書類,0,0");
    CDocAssignList& list = Docs().GetDocAssignList();
    CGenItem entry;
    entry.m_strScreen = kTenant;
    entry.m_strButton = "書類作成";
    AddToAgencyList(list, entry, CDocChoice{"先の書類", "共通.txt", "共通.rtf", "先"});
    // The button set above is kept; only the screen changes for the second row.
    entry.m_strScreen = "処理/契約時処理/入居金計算";
    AddToAgencyList(list, entry, CDocChoice{"後の書類", "共通.txt", "共通.rtf", "後"});
    ASSERT_TRUE(list.Save());
    const std::vector<std::string> before = Catalogue();
    const int nLater = IndexOf(before, "|後の書類|");
    ASSERT_GE(nLater, 0);

    AnswerDocument("後の書類（改）", "共通.txt", "後");
    InTable([&](CDocAssignTable& t) { ClickRow(t, nLater, IDC_ASSIGN_MODIFY); });

    std::vector<std::string> expected = before;
    expected[nLater] = "1|処理/契約時処理/入居金計算|書類作成|後の書類（改）|共通.txt|共通.rtf|後";
    EXPECT_EQ(expected, Catalogue());
}

TEST_F(DocAssignEditorsTest, AddingTakesTheTemplateTheDefinitionNamesAndTheClickedButton) {
    struct Case {
        const char* pszFirstLine;
        const char* pszTemplate;
    } cases[] = {{"賃貸,通知,通知.docx,通知書,0,0", "通知.docx"},
                 {"賃貸,通知,通知.xlsx,通知書,0,0", "通知.xlsx"},
                 {nullptr, "通知.rtf"}}; // no definition yet: the base name's RTF
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszTemplate);
        if (c.pszFirstLine)
            Definition("通知.txt", c.pszFirstLine);
        else
            unlink((osTemplate + "/" + Os("通知.txt")).c_str());
        // Each round starts from an empty saved list. Otherwise the 通知書 row of the round before
        // would still be there, and the search below could find that one.
        Docs().GetDocAssignList().RemoveAllItems();
        ASSERT_TRUE(Docs().GetDocAssignList().Save());
        const std::vector<std::string> before = Catalogue();
        const int nRow = IndexOf(before, "|入居申込書|");

        AnswerDocument("通知書", "通知.txt", "通知書");
        InTable([&](CDocAssignTable& t) { ClickRow(t, nRow, IDC_ASSIGN_ADD); });

        std::vector<std::string> after = Catalogue();
        ASSERT_EQ(before.size() + 1, after.size());
        const int nNew = IndexOf(after, "|通知書|");
        ASSERT_GE(nNew, 0);
        EXPECT_EQ(std::string("1|") + kTenant + "|書類作成|通知書|通知.txt|" + c.pszTemplate +
                      "|通知書",
                  after[nNew]);
        // Without the new row the catalogue must equal the earlier one, which shows that the other
        // entries kept both their content and their order.
        after.erase(after.begin() + nNew);
        EXPECT_EQ(before, after);
    }
}

// Deleting works in two ways. For a built-in document it stores a delete row that hides the entry;
// for an entry that shows a user's modify row it removes that row, and the built-in document
// appears again.
TEST_F(DocAssignEditorsTest, DeletingABuiltInHidesItAndDeletingTheUserRowBringsItBack) {
    const std::vector<std::string> builtIn = Catalogue();
    const int nRow = IndexOf(builtIn, "|保証人承諾書|");
    ASSERT_GE(nRow, 0);

    // The table asks before it deletes, so the answer has to be queued before the click.
    AfxGetScriptedMessageBox().Answer(IDYES);
    InTable([&](CDocAssignTable& t) { ClickRow(t, nRow, IDC_ASSIGN_DELETE); });
    std::vector<std::string> expected = builtIn;
    expected.erase(expected.begin() + nRow);
    EXPECT_EQ(expected, Catalogue());
    EXPECT_EQ(std::vector<std::string>{"書類'保証人承諾書'を削除しますか"}, Messages());

    // A modify row removed again: the built-in document comes back unchanged.
    AnswerDocument("承諾書（改）", "保証人承諾書.txt", "改");
    // The entry just above the erased one has kept its index, so nRow - 1 still points at it. This
    // needs 保証人承諾書 not to be the first catalogue entry.
    InTable([&](CDocAssignTable& t) { ClickRow(t, nRow - 1, IDC_ASSIGN_MODIFY); });
    const int nOther = IndexOf(Catalogue(), "|承諾書（改）|");
    ASSERT_GE(nOther, 0);
    AfxGetScriptedMessageBox().Answer(IDYES);
    InTable([&](CDocAssignTable& t) { ClickRow(t, nOther, IDC_ASSIGN_DELETE); });
    EXPECT_EQ(expected, Catalogue());
    EXPECT_EQ(1u, SavedRows().size()); // the delete row of the built-in document only
}

TEST_F(DocAssignEditorsTest, NothingChangesWithoutARowOrWithoutAChange) {
    const std::vector<std::string> before = Catalogue();
    const int nRow = IndexOf(before, "|入居申込書|");
    // One document dialog is queued, for the modify click. Adding from the heading row must stop
    // at its notice and open no second one.
    AfxGetDialogDriver().OnDialog(IDD_REPLACE_DATA, [](CDialog& d) { Click(d, IDOK); });
    // Answers are used in the order of the clicks: OK for the notice about adding, OK for the
    // notice about deleting, No for the question. The unchanged modify shows no message and takes
    // none.
    for (int nAnswer : {IDOK, IDOK, IDNO})
        AfxGetScriptedMessageBox().Answer(nAnswer);
    InTable([&](CDocAssignTable& t) {
        ClickRow(t, nRow, IDC_ASSIGN_MODIFY); // OK as shown
        ClickRow(t, -1, IDC_ASSIGN_ADD);      // the heading row
        ClickRow(t, -1, IDC_ASSIGN_DELETE);
        ClickRow(t, nRow, IDC_ASSIGN_DELETE); // answered No
    });
    EXPECT_EQ(before, Catalogue());
    EXPECT_TRUE(SavedRows().empty());
    EXPECT_EQ((std::vector<std::string>{
                  "追加したい書類と同じ画面・ボタン名を選択してから追加ボタンを押してください",
                  "削除したい行を選択してください", "書類'入居申込書'を削除しますか"}),
              Messages());
}

TEST_F(DocAssignEditorsTest, ACommaInTheNameOrRemarkIsRefusedAndTheDialogStaysOpen) {
    const std::vector<std::string> before = Catalogue();
    const int nRow = IndexOf(before, "|入居申込書|");
    // One script covers three button clicks in the same open dialog. The name is corrected before
    // the remark gets its comma, so the second refusal can come only from the remark.
    AfxGetDialogDriver().OnDialog(IDD_REPLACE_DATA, [](CDialog& d) {
        d.SetDlgItemText(IDC_REPDATA_DOC_NAME, "申込書,改");
        d.SetDlgItemText(IDC_REPDATA_FILE_NAME, "申込.txt");
        Click(d, IDOK);
        d.SetDlgItemText(IDC_REPDATA_DOC_NAME, "申込書改");
        d.SetDlgItemText(IDC_REPDATA_REMARK, "備考,あり");
        Click(d, IDOK);
        // Still open after both: the user gives up.
        Click(d, IDCANCEL);
    });
    InTable([&](CDocAssignTable& t) { ClickRow(t, nRow, IDC_ASSIGN_ADD); });
    EXPECT_EQ(before, Catalogue());
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(2u, shown.size());
    // A position of 0 means that the message begins with this text; what follows it is left open.
    EXPECT_EQ(0u, shown[0].find("書類の名称にカンマ（,）は使えません。"));
    EXPECT_EQ(0u, shown[1].find("備考にカンマ（,）は使えません。"));
}

TEST_F(DocAssignEditorsTest, ASpecialAddServesAButtonNoScreenShows) {
    Definition("仮想.txt", "賃貸,仮想,仮想.docx,仮想の書類,0,0");
    // Answers the warning that comes before the dialog. This button needs no selected row, since
    // the screen and button names are typed in.
    AfxGetScriptedMessageBox().Answer(IDOK);
    AfxGetDialogDriver().OnDialog(IDD_REPLACE_DATA_SP, [](CDialog& d) {
        d.SetDlgItemText(IDC_REPDATA_SCREEN, "特別/画面");
        d.SetDlgItemText(IDC_REPDATA_BUTTON, "特別ボタン");
        d.SetDlgItemText(IDC_REPDATA_DOC_NAME, "仮想の書類");
        d.SetDlgItemText(IDC_REPDATA_FILE_NAME, "仮想.txt");
        d.SetDlgItemText(IDC_REPDATA_REMARK, "備考");
        Click(d, IDOK);
    });
    InTable([](CDocAssignTable& t) { Click(t, IDC_ASSIGN_SPECIAL_ADD); });
    EXPECT_EQ(std::vector<std::string>{"画面上には存在しない仮想のボタンへの書類の割り当てを行いま"
                                       "す。一般の方は利用しないでください。"},
              Messages());
    CDocAssignList& list = Docs().GetDocAssignList();
    ASSERT_EQ(1, list.GetSize());
    EXPECT_EQ("1|特別/画面|特別ボタン|仮想の書類|仮想.txt|仮想.docx|備考", Describe(*list[0]));
    // The pattern is the typed screen name with "*.*" appended.
    EXPECT_EQ(CString("特別/画面*.*"), list[0]->m_strPattern);
    EXPECT_EQ(CGenItem::opAdd, list[0]->m_nOperation);
}

TEST_F(DocAssignEditorsTest, TwoPcsChangingTheListAtOnceLoseNothing) {
    // The other PC read the list before this PC's change and changes it afterwards.
    CDocAssignList other;
    // Nothing has been saved yet, so there may be no file to read and the result is not checked.
    // What matters is that this copy is older than the change made below.
    other.Load();
    const std::vector<std::string> builtIn = Catalogue();
    const int nRow = IndexOf(builtIn, "|入居申込書|");

    AnswerDocument("この PC の書類", "a.txt", "a");
    InTable([&](CDocAssignTable& t) { ClickRow(t, nRow, IDC_ASSIGN_ADD); });

    // The copy held by other still lacks この PC の書類. That row is found again after other.Save(), so
    // the change begun here must have taken it in from the file before writing.
    ASSERT_TRUE(other.BeginChange());
    CGenItem entry;
    entry.m_strScreen = kTenant;
    entry.m_strButton = "書類作成";
    AddToAgencyList(other, entry, CDocChoice{"他の PC の書類", "b.txt", "b.rtf", "b"});
    ASSERT_TRUE(other.Save());
    other.EndChange();

    // And this PC deletes its row after the other PC's save: the other's row stays.
    const int nMine = IndexOf(Catalogue(), "|この PC の書類|");
    ASSERT_GE(nMine, 0);
    AfxGetScriptedMessageBox().Answer(IDYES);
    // The agency's list was last saved before the other PC's row existed. Writing it back as it
    // stood would lose that row, and the checks below would find none.
    InTable([&](CDocAssignTable& t) { ClickRow(t, nMine, IDC_ASSIGN_DELETE); });

    const std::vector<std::string> saved = SavedRows();
    ASSERT_EQ(1u, saved.size());
    EXPECT_NE(std::string::npos, saved[0].find("|他の PC の書類|"));
    EXPECT_GE(IndexOf(Catalogue(), "|他の PC の書類|"), 0);
    TestSupport::SaveArtifact(OsPathExisting(CDocAssignList::GetPath()), "assignlist");
}

// ---- a building's and a room's own lists (levels 2 and 3) --------------------------------------

TEST_F(DocAssignEditorsTest, OwnListsModifyAddAndDeleteAtTheirLevel) {
    CBuilding building;
    CCust cust;
    const std::vector<std::string> builtIn = Catalogue(&building, &cust);
    const int nRow = IndexOf(builtIn, "|入居申込書|");
    // Taken by value, because the later Catalogue() calls reload the catalogue this entry comes
    // from.
    const CGenItem entry0 = *Docs().GetDocCatalog()[nRow];
    const CDocChoice mine{"建物の申込書", "建物.txt", "建物.docx", "建物用"};
    // References to the arrays the catalogue is built from, so a change made through them shows at
    // the next Catalogue() call.
    CGenItemArray& bld = building.m_res.m_arrDocAssigns;
    CGenItemArray& room = cust.m_res.m_arrDocAssigns;

    // Building level: a modify row for the built-in entry, then changed in place.
    EXPECT_EQ(ownChanged, ModifyInOwnList(bld, CGenItem::levelBuilding, entry0, mine));
    std::vector<std::string> expected = builtIn;
    expected[nRow] =
        std::string("2|") + kTenant + "|書類作成|建物の申込書|建物.txt|建物.docx|建物用";
    EXPECT_EQ(expected, Catalogue(&building, &cust));
    EXPECT_EQ(builtIn, Catalogue()); // every other building sees the built-in one
    // The check above loaded the catalogue without a building. It has to be loaded again with one,
    // or the next line would copy the built-in entry instead of the building's row.
    Catalogue(&building, &cust);
    const CGenItem entry2 = *Docs().GetDocCatalog()[nRow];
    EXPECT_EQ(ownChanged,
              ModifyInOwnList(bld, CGenItem::levelBuilding, entry2,
                              CDocChoice{"建物の申込書2", "建物.txt", "建物.docx", "建物用"}));
    EXPECT_EQ(1, bld.GetSize());
    // The choice is compared with the entry before the row is looked up: this gives ownUnchanged
    // although the row entry2 describes has already been renamed. A different template alone does
    // not count as a change.
    EXPECT_EQ(ownUnchanged, ModifyInOwnList(bld, CGenItem::levelBuilding, entry2,
                                            CDocChoice{entry2.m_strDocName, entry2.m_strDefFile,
                                                       "x.rtf", entry2.m_strNote}));
    // entry2 names the row as it first was: that row is gone.
    EXPECT_EQ(ownMissing, ModifyInOwnList(bld, CGenItem::levelBuilding, entry2,
                                          CDocChoice{"別", "別.txt", "別.rtf", "別"}));

    // Room level: the building's row gets a room modify row; a room row is removed again.
    Catalogue(&building, &cust);
    const CGenItem bldEntry = *Docs().GetDocCatalog()[nRow];
    EXPECT_EQ(ownChanged,
              ModifyInOwnList(room, CGenItem::levelRoom, bldEntry,
                              CDocChoice{"部屋の申込書", "部屋.txt", "部屋.rtf", "部屋用"}));
    std::vector<std::string> withRoom = Catalogue(&building, &cust);
    EXPECT_EQ(std::string("3|") + kTenant + "|書類作成|部屋の申込書|部屋.txt|部屋.rtf|部屋用",
              withRoom[nRow]);
    const CGenItem roomEntry = *Docs().GetDocCatalog()[nRow];
    // The building page leaves a room's row alone.
    EXPECT_FALSE(DeleteFromOwnList(bld, CGenItem::levelBuilding, roomEntry, nullptr));
    // With the room's row gone, the building's row shows again at the same place: the room level
    // only covers it.
    EXPECT_TRUE(DeleteFromOwnList(room, CGenItem::levelRoom, roomEntry, nullptr));
    EXPECT_EQ(0, room.GetSize());
    EXPECT_EQ(std::string("2|") + kTenant + "|書類作成|建物の申込書2|建物.txt|建物.docx|建物用",
              Catalogue(&building, &cust)[nRow]);

    // Adding on the room page puts a level-3 row beside the clicked one.
    AddToOwnList(room, CGenItem::levelRoom, bldEntry,
                 CDocChoice{"部屋だけの書類", "部屋2.txt", "部屋2.rtf", "部屋"});
    std::vector<std::string> added = Catalogue(&building, &cust);
    const int nAdded = IndexOf(added, "|部屋だけの書類|");
    ASSERT_GE(nAdded, 0);
    EXPECT_EQ('3', added[nAdded][0]);
    // One more than the built-in count: the building's modify row replaces an entry, and only the
    // room's added row makes the catalogue longer.
    EXPECT_EQ(builtIn.size() + 1, added.size());

    // Deleting a built-in document for the building only.
    const int nOther = IndexOf(builtIn, "|保証人承諾書|");
    // The index comes from added, which matches the catalogue loaded last. An index from builtIn
    // could be off by one because of the added row.
    const CGenItem builtInOther = *Docs().GetDocCatalog()[IndexOf(added, "|保証人承諾書|")];
    EXPECT_TRUE(DeleteFromOwnList(bld, CGenItem::levelBuilding, builtInOther, nullptr));
    EXPECT_EQ(-1, IndexOf(Catalogue(&building, &cust), "|保証人承諾書|"));
    EXPECT_EQ(nOther, IndexOf(Catalogue(), "|保証人承諾書|"));
}

// ---- the document dialog's files --------------------------------------------------------------

TEST_F(DocAssignEditorsTest, BrowsingToATemplateMakesItsDefinitionOnce) {
    // Queues the file dialog that the browse button opens, for one use. The name is captured by
    // value, since the script runs after this lambda has returned.
    auto chooseFile = [this](const char* name) {
        AfxGetDialogDriver().OnDialog("CFileDialog", [=](CDialog& d) {
            d.SetDlgItemText(IDC_FILE_NAME, ProgramPath(osTemplate + "/" + Os(name)));
            Click(d, IDOK);
        });
    };
    TestSupport::WriteFileBytes(osTemplate + "/" + Os("請求書.docx"), "PK");
    chooseFile("請求書.docx");
    AfxGetDialogDriver().OnDialog(IDD_REPLACE_DATA, [](CDialog& d) {
        Click(d, IDC_REPDATA_BROWSE);
        CString s;
        d.GetDlgItemText(IDC_REPDATA_FILE_NAME, s);
        EXPECT_EQ(CString("請求書.txt"), s);
        d.GetDlgItemText(IDC_REPDATA_REMARK, s);
        EXPECT_EQ(CString("請求書"), s);
        Click(d, IDOK);
    });
    CReplaceData dlg;
    ASSERT_EQ(IDOK, dlg.DoModal());
    // The title and the remark both come from the base name 請求書, and no script follows the first
    // line.
    EXPECT_EQ("賃貸,請求書,請求書.docx,請求書,0,0\r\n", Read("請求書.txt"));
    // The template the new definition names, not "<base>.rtf".
    EXPECT_EQ(CString("請求書.docx"), dlg.m_strTemplate);

    // A definition already there is left as it is.
    Definition("請求書.txt", "総務,請求,請求書.docx,手作業,1,0", "#script\r\n");
    chooseFile("請求書.docx");
    AfxGetDialogDriver().OnDialog(IDD_REPLACE_DATA,
                                  [](CDialog& d) { Click(d, IDC_REPDATA_BROWSE); });
    CReplaceData again;
    again.DoModal();
    EXPECT_EQ("総務,請求,請求書.docx,手作業,1,0\r\n#script\r\n", Read("請求書.txt"));
}

TEST_F(DocAssignEditorsTest, TheDefinitionIsEditedBesideATemplateAndWrittenWithCrLf) {
    // The script mixes a bare LF, a CRLF and a last line without an end. The dialog must receive
    // CRLF after each of the three lines.
    Definition("案内.txt", "賃貸,案内,案内.rtf,案内状,0,0", "一行目\n二行目\r\n三行目");
    AfxGetDialogDriver().OnDialog(IDD_EDIT_DEF_FILE, [](CDialog& d) {
        auto& e = static_cast<CEditDefFile&>(d);
        EXPECT_EQ(CString("案内.txt"), e.m_strDefFile);
        EXPECT_EQ(CString("一行目\r\n二行目\r\n三行目\r\n"), e.m_strScript);
        d.SetDlgItemText(IDC_DEFFILE_CATEGORY, "総務");
        d.SetDlgItemText(IDC_DEFFILE_TITLE, "案内,改"); // refused, the dialog stays open
        Click(d, IDOK);
        d.SetDlgItemText(IDC_DEFFILE_TITLE, "案内改");
        // Shows up as the last field of the first line, which goes from 0 to 1 in the file checked
        // below.
        d.CheckDlgButton(IDC_DEFFILE_VERTICAL, 1);
        Click(d, IDOK);
    });
    AfxGetDialogDriver().OnDialog(IDD_REPLACE_DATA, [](CDialog& d) {
        // The file name names the template: its definition of the same base name is edited.
        d.SetDlgItemText(IDC_REPDATA_FILE_NAME, "案内.rtf");
        // Opens the definition dialog inside this one, which uses the script queued above. The
        // later Cancel does not undo the edit, because OK in the inner dialog has already written
        // the file.
        Click(d, IDC_REPDATA_EDIT_DEF);
        CString s;
        d.GetDlgItemText(IDC_REPDATA_FILE_NAME, s);
        EXPECT_EQ(CString("案内.rtf"), s);
        Click(d, IDCANCEL);
    });
    CReplaceData dlg;
    dlg.DoModal();
    EXPECT_EQ("総務,案内改,案内.rtf,案内状,0,1\r\n一行目\r\n二行目\r\n三行目\r\n",
              Read("案内.txt"));
    TestSupport::SaveArtifact(osTemplate + "/" + Os("案内.txt"), "definition");
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ(0u, Messages()[0].find("書類名（タイトル）にカンマ（,）は使えません。"));
}

TEST_F(DocAssignEditorsTest, AMissingDefinitionIsSaidAndAFirstLineAloneStaysAlone) {
    // No definition dialog is queued here: for a missing file the message must appear in its
    // place.
    AfxGetDialogDriver().OnDialog(IDD_REPLACE_DATA, [](CDialog& d) {
        d.SetDlgItemText(IDC_REPDATA_FILE_NAME, "無い.txt");
        Click(d, IDC_REPDATA_EDIT_DEF);
        Click(d, IDCANCEL);
    });
    CReplaceData missing;
    missing.DoModal();
    EXPECT_EQ(std::vector<std::string>{"定義ファイルが存在しません"}, Messages());

    Definition("一行.txt", "賃貸,一行,一行.rtf,一行だけ,0,0");
    AfxGetDialogDriver().OnDialog(IDD_EDIT_DEF_FILE, [](CDialog& d) {
        EXPECT_TRUE(static_cast<CEditDefFile&>(d).m_strScript.IsEmpty());
        Click(d, IDOK);
    });
    AfxGetDialogDriver().OnDialog(IDD_REPLACE_DATA, [](CDialog& d) {
        d.SetDlgItemText(IDC_REPDATA_FILE_NAME, "一行.txt");
        Click(d, IDC_REPDATA_EDIT_DEF);
        Click(d, IDCANCEL);
    });
    CReplaceData one;
    one.DoModal();
    // Saving an empty script must not add an empty line after the first one.
    EXPECT_EQ("賃貸,一行,一行.rtf,一行だけ,0,0\r\n", Read("一行.txt"));
}
