/*
 * Exercises document generation for a button: which documents are offered and chosen, what is
 * made, opened or printed, and which message reports a failure. A test writes definitions and
 * templates into a temporary template folder, scripts the choices and the shell's behaviour, then
 * calls the agency's shared CReplaceDoc. The results are read back from three recorders: the
 * choice UI, the shell and the scripted message box. The agency, its generator and its catalogue
 * outlive a test, so the fixture redirects them in its constructor and puts them back in its
 * destructor.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "documents/DocCatalog.h"
#include "documents/GenUi.h"
#include "documents/ReplaceDoc.h"
#include "documents/WholeFile.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordList.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Chooses documents from a script and records what it was offered.
class ChoosingUi : public IGenUi {
public:
    // One scripted answer: nEnd becomes the dialog's return value and rows become the chosen
    // indices into the offered names.
    struct Choice {
        int nEnd;
        std::vector<int> rows;
    };
    // The other questions are answered with FALSE, so the choice of documents is the one question
    // a test can steer.
    BOOL AskText(const CString&, const CString&, CString&) override { return FALSE; }
    BOOL AskNumber(const CString&, CString&) override { return FALSE; }
    BOOL AskChoice(const CString&, const CStringArray&, int&) override { return FALSE; }
    BOOL AskSeveral(const CString&, const CString&, CString&) override { return FALSE; }
    BOOL AskTerm(CString&, CString&) override { return FALSE; }
    BOOL AskDay(const std::vector<int>&, BOOL, int&) override { return FALSE; }
    BOOL AskMonth(const CString&, const CString&, CString&) override { return FALSE; }
    // The names are recorded before the script is consulted, so a call without a scripted answer
    // still counts as one offer.
    int ChooseDocuments(CDocSelection& sel) override {
        std::vector<CString> names;
        for (INT_PTR i = 0; i < sel.arrNames.GetSize(); ++i)
            names.push_back(sel.arrNames[i]);
        offered.push_back(names);
        // An exhausted script ends the choice with IDCANCEL and leaves sel.chosen untouched, so an
        // unexpected extra question makes nothing rather than repeating an earlier answer.
        if (choices.empty())
            return IDCANCEL;
        Choice c = choices.front();
        choices.pop_front();
        sel.chosen = c.rows;
        return c.nEnd;
    }
    BOOL IsControlHeld() override { return bControl; }

    std::deque<Choice> choices;
    std::vector<std::vector<CString>> offered;
    BOOL bControl = FALSE;
};

// Ignores its argument and returns at once. The fixture installs it as the pause hook for the
// length of a test and then puts the previous hook back.
void NoPause(DWORD) {}

class GenerateForButtonTest : public ::testing::Test {
protected:
    GenerateForButtonTest() {
        TestSupport::Agency().m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
        TestSupport::Agency().m_strTemplateDir = ProgramPath(osTemplate);
        TestSupport::Agency().m_strDocDir = ProgramPath(osDoc);
        TestSupport::Agency().m_env.m_dwOptions2 = 0;
        TestSupport::Agency().m_bMyPrint = 0;
        TestSupport::Agency().m_nTimeWait = 0;
        // gen belongs to the agency while shell and ui belong to this fixture, so both pointers
        // are lent for one test and must be withdrawn in the destructor.
        gen.SetShell(&shell);
        gen.m_script.m_pUi = &ui;
        // A selection kept by an earlier bulk run would answer the choice in its place, so both
        // the flag and the kept index start cleared.
        gen.m_bKeepSelection = 0;
        gen.m_nKeptSelection = -1;
        m_oldPause = SetDocumentPauseHook(NoPause);
        AfxGetScriptedMessageBox().ClearShown();
    }
    ~GenerateForButtonTest() override {
        SetDocumentPauseHook(m_oldPause);
        // The generator lives on after the fixture's members are destroyed. Without these two
        // resets it would hold pointers to a dead shell and a dead UI.
        gen.SetShell(nullptr);
        gen.m_script.m_pUi = nullptr;
        gen.m_bKeepSelection = 0;
        TestSupport::Agency().m_strOtherDir = savedOther;
        TestSupport::Agency().m_strTemplateDir = savedTemplate;
        TestSupport::Agency().m_strDocDir = savedDoc;
        // The options and the wait go back to fixed values, unlike the three folders, which return
        // to what was saved.
        TestSupport::Agency().m_env.m_dwOptions2 = 0;
        TestSupport::Agency().m_nTimeWait = 5;
        // The catalogue is shared as well, so it is emptied to keep the items built for this test
        // out of the next one.
        ClearDocItems(TestSupport::Agency().GetDocCatalog());
        AfxGetScriptedMessageBox().ClearShown();
    }
    // A definition naming its template, and the template holding its own name.
    void Document(const char* def, const char* title, const char* tmpl) {
        CString line;
        // Title and template are the second and third fields. For the calculation sheet the line
        // reads 賃貸,計算書,入居時計算書.rtf,備考,0,0.
        line.Format("賃貸,%s,%s,備考,0,0\r\n", title, tmpl);
        // The file name is converted to UTF-8 for the disk, but the content is written in the
        // CString's own bytes.
        TestSupport::WriteFileBytes(osTemplate + "/" + U(def), line.str());
        TestSupport::WriteFileBytes(osTemplate + "/" + U(tmpl),
                                    std::string("{\\rtf1 ") + tmpl + "}");
    }
    static std::string U(const char* name) { return CStringToUtf8(CString(name)); }
    // Returns the paths in call order. Calls of the kinds "myprint" and "pause" are left out, so
    // the size is the number of documents handed to the shell itself.
    std::vector<std::string> Opened() const {
        std::vector<std::string> out;
        for (const auto& c : shell.calls)
            if (c.what == "open" || c.what == "print")
                out.push_back(CStringToUtf8(CString(c.path.c_str())));
        return out;
    }
    std::string DocPath(const char* name) const { return osDoc + "/" + U(name); }
    // Texts since the last ClearShown, oldest first. Tests that loop over cases clear the box for
    // each case so that they can expect exactly one message.
    std::vector<CString> Shown() const {
        std::vector<CString> out;
        for (const auto& m : AfxGetScriptedMessageBox().GetShown())
            out.push_back(m.text);
        return out;
    }

    // Both folders are made by member initializers, which run before the constructor body that
    // hands them to the agency.
    std::string osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
    std::string osDoc = TestSupport::MakeTempSubdir("DOC");
    // Initialized before the constructor body overwrites the agency's folders, so these hold the
    // old values. Assigning them in the body after the redirection would save the temporary
    // folders instead.
    CString savedOther = TestSupport::Agency().m_strOtherDir,
            savedTemplate = TestSupport::Agency().m_strTemplateDir,
            savedDoc = TestSupport::Agency().m_strDocDir;
    CReplaceDoc& gen = TestSupport::Agency().GetReplaceDoc();
    ScriptedDocShell shell;
    ChoosingUi ui;
    DocumentPauseHook m_oldPause = nullptr;
};

const char kContract[] = "処理/契約時処理/契約書作成";
const char kTenant[] = "処理/入居者情報/基本情報";

} // namespace

TEST_F(GenerateForButtonTest, TheSecondOfTwoDocumentsOfOneNameIsTheOneMade) {
    Document("賃貸住宅標準契約書.txt", "普通契約", "賃貸住宅標準契約書.rtf");
    Document("定期賃貸住宅標準契約書.txt", "定期契約", "定期賃貸住宅標準契約書.rtf");
    // The second row goes first. Both rows show the same name, so a lookup by name would make the
    // same document twice; only the row index tells them apart.
    for (int nRow : {1, 0}) {
        SCOPED_TRACE(nRow);
        shell.calls.clear();
        ui.choices.push_back({IDOK, {nRow}});
        ASSERT_EQ(1,
                  gen.GenerateForButton(kContract, "書類作成", "*契約書*", nullptr, nullptr, 0, 0));
        // Rows 12 and 13 of the built-in table, both "国交省ガイドライン準拠".
        EXPECT_EQ(CString("国交省ガイドライン準拠"), ui.offered.back()[0]);
        EXPECT_EQ(CString("国交省ガイドライン準拠"), ui.offered.back()[1]);
        const char* made = nRow ? "定期賃貸住宅標準契約書.rtf" : "賃貸住宅標準契約書.rtf";
        EXPECT_EQ(std::vector<std::string>{U(
                      (TestSupport::Agency().m_strDocDir + "\\" + made).str().c_str())},
                  Opened());
        // The title comes from the definition file, so this proves that the matching definition
        // was loaded and not just the matching template.
        EXPECT_EQ(nRow ? "定期契約" : "普通契約", gen.m_script.m_strTitle);
    }
}

TEST_F(GenerateForButtonTest, ASingleDocumentSkipsTheChoiceUnlessCtrlIsHeld) {
    Document("入居時計算書.txt", "計算書", "入居時計算書.rtf");
    const struct {
        DWORD skipBit;
        BOOL ctrl;
        bool asked;
    } cases[] = {{1, FALSE, false}, {1, TRUE, true}, {0, FALSE, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.skipBit << c.ctrl);
        TestSupport::Agency().m_env.m_dwOptions2 = c.skipBit;
        ui.bControl = c.ctrl;
        ui.offered.clear();
        shell.calls.clear();
        // An answer is queued for every case, also the one that should not ask. There it stays
        // unused, which is why the script is cleared at the end of the pass.
        ui.choices.push_back({IDOK, {0}});
        EXPECT_EQ(1, gen.GenerateForButton("処理/契約時処理/入居金計算", "書類作成", "*計算書*",
                                           nullptr, nullptr, 0, 0));
        EXPECT_EQ(c.asked ? 1u : 0u, ui.offered.size());
        EXPECT_EQ(1u, Opened().size());
        ui.choices.clear();
    }
}

TEST_F(GenerateForButtonTest, AFailureInTheSecondOfThreeStopsTheRest) {
    Document("入居申込書.txt", "申込書", "入居申込書.rtf");
    Document("保証人承諾書.txt", "承諾書", "保証人承諾書.rtf");
    Document("契約時必要書類.txt", "必要書類", "契約時必要書類.rtf");
    // Only the template is removed. The definition stays, so the second document is still offered
    // and chosen and fails later, when its template is needed.
    ASSERT_EQ(0, unlink((osTemplate + "/" + U("保証人承諾書.rtf")).c_str()));
    CCust cust;
    cust.m_strHistory.Empty();
    ui.choices.push_back({IDOK, {0, 1, 2}});
    // The result is 0 although the first document was made and opened: one failure decides the
    // result of the whole call.
    EXPECT_EQ(0, gen.GenerateForButton(kTenant, "書類作成", "*.txt", nullptr, &cust, 0, 0));
    EXPECT_EQ(std::vector<std::string>{U(
                  (TestSupport::Agency().m_strDocDir + "\\入居申込書.rtf").str().c_str())},
              Opened());
    // A nonzero result from access means the file is absent, so the third document was not even
    // written, let alone opened.
    EXPECT_NE(0, access(DocPath("契約時必要書類.rtf").c_str(), F_OK));
    auto shown = Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(0, shown[0].Find("雛型文書'")) << shown[0];
    EXPECT_NE(-1, shown[0].Find("保証人承諾書.rtf'が存在していません")) << shown[0];
    // Only the document made is in the history.
    EXPECT_NE(-1, cust.m_strHistory.Find("書類作成(申込書)を作成しました"));
    EXPECT_EQ(-1, cust.m_strHistory.Find("承諾書)"));
}

TEST_F(GenerateForButtonTest, ABulkLoopChoosesOnceAndFindsTheChoiceInEveryRecordsCatalogue) {
    Document("賃貸住宅標準契約書.txt", "普通契約", "賃貸住宅標準契約書.rtf");
    Document("定期賃貸住宅標準契約書.txt", "定期契約", "定期賃貸住宅標準契約書.rtf");
    CCust custs[3];
    // The second room drops a document in front of the chosen one: the catalogue indices
    // move under the loop.
    CGenItem* pOwn = new CGenItem;
    // This item belongs to the second record alone and removes 入居申込書 from its catalogue, so a kept
    // row number would point at a different document there.
    pOwn->m_nOperation = CGenItem::opDelete;
    pOwn->m_strTargetDoc = "入居申込書";
    pOwn->m_strTargetDef = "入居申込書.TXT";
    custs[1].m_res.m_arrDocAssigns.Add(pOwn);

    // The bulk loop's run, as the program opens it.
    CDocumentRun run(gen, TRUE);
    // The first record's choice is cancelled: it makes nothing, and the next one asks again.
    ui.choices.push_back({IDCANCEL, {}});
    ui.choices.push_back({IDOK, {1}});
    // A cancelled choice must not be kept as the run's selection. The same first record is
    // therefore passed again in the loop below.
    EXPECT_EQ(0, gen.GenerateForButton(kContract, "書類作成", "*", nullptr, &custs[0], 1, 0));
    for (CCust& cust : custs)
        EXPECT_EQ(1, gen.GenerateForButton(kContract, "書類作成", "*", nullptr, &cust, 1, 0));
    // Four calls, two questions: the cancelled one and the first record's second attempt. The
    // other two records reuse that selection.
    EXPECT_EQ(2u, ui.offered.size());
    ASSERT_EQ(3u, Opened().size());
    for (const std::string& path : Opened())
        EXPECT_NE(std::string::npos, path.find(U("定期賃貸住宅標準契約書.rtf"))) << path;
    for (CCust& cust : custs)
        EXPECT_NE(-1, cust.m_strHistory.Find("書類作成(定期契約)を作成しました"));
    // The argument 1 after the record asks for printing, so no call of the kind "open" may appear.
    for (const auto& c : shell.calls)
        EXPECT_TRUE(c.what == "print" || c.what == "pause") << c.what;
}

TEST_F(GenerateForButtonTest, FourMebibytesFreeAsksAndOneByteMoreDoesNot) {
    Document("入居時計算書.txt", "計算書", "入居時計算書.rtf");
    // With this bit the single document is taken without a choice. The UI has no script here and
    // would otherwise cancel every case.
    TestSupport::Agency().m_env.m_dwOptions2 = 1;
    // The limit is 4 * 1024 * 1024 = 4194304 bytes, inclusive. The question is whether to stop, so
    // IDYES gives 0 and IDNO goes on to 1. When the free space is unknown, the 0 bytes are not
    // taken as a full disk.
    const struct {
        ULONGLONG free;
        BOOL known;
        int answer; // 0: not asked
        int result;
    } cases[] = {
        {4194304, TRUE, IDNO, 1},
        {4194304, TRUE, IDYES, 0},
        {4194305, TRUE, 0, 1},
        {0, FALSE, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.free);
        AfxGetScriptedMessageBox().ClearShown();
        shell.freeBytes = c.free;
        shell.freeKnown = c.known;
        // An answer is scripted only where a question is expected, so none is left over for a
        // later case.
        if (c.answer)
            AfxGetScriptedMessageBox().Answer(c.answer);
        EXPECT_EQ(c.result, gen.GenerateForButton("処理/契約時処理/入居金計算", "書類作成", "*",
                                                  nullptr, nullptr, 0, 0));
        auto shown = Shown();
        ASSERT_EQ(c.answer ? 1u : 0u, shown.size());
        if (c.answer)
            EXPECT_EQ("ハードディスクの空容量が足りないため印刷できない場合があります。\n"
                      "処理を中止しますか？",
                      shown[0]);
    }
}

TEST_F(GenerateForButtonTest, DefinitionsAndTemplatesAreCheckedBeforeAnythingIsMade) {
    TestSupport::WriteFileBytes(osTemplate + "/" + U("古い.txt"), "賃貸,古い,古い.doc,,0,0\r\n");
    // The template exists, so the refusal comes from its format and not from a missing file.
    TestSupport::WriteFileBytes(osTemplate + "/" + U("古い.doc"), "old word");
    // The template field climbs out of the template folder with "..", which must be refused
    // whether or not the target exists.
    TestSupport::WriteFileBytes(osTemplate + "/" + U("外.txt"), "賃貸,外,..\\DOC\\x.rtf,,0,0\r\n");
    TestSupport::WriteFileBytes(osTemplate + "/" + U("自分.rtf"), "{\\rtf1 self}");
    const struct {
        const char* def;
        BOOL ok;
        const char* message; // the start of the one message, or nullptr
        const char* title;
    } cases[] = {
        {"古い.txt", FALSE, "雛型文書'古い.doc'は，未対応です", nullptr},
        {"外.txt", FALSE, "雛型文書'..\\DOC\\x.rtf'はテンプレートフォルダの中", nullptr},
        {"..\\外.txt", FALSE, "定義ファイル'..\\外.txt'はテンプレートフォルダの中", nullptr},
        {"自分.txt", TRUE, nullptr, "自分"}, // no .txt: the RTF is its own definition
        {"無い.txt", FALSE, "テンプレートフォルダに[無い.txt]が存在しません", nullptr},
        {"定義.doc", FALSE, "定義ファイルとして使えないファイル形式です", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.def);
        AfxGetScriptedMessageBox().ClearShown();
        // Generate runs only when the definition has loaded. Either step may refuse, and in both
        // cases exactly one message is expected.
        BOOL ok = gen.LoadDefinition(c.def, nullptr, nullptr) && gen.Generate(nullptr, nullptr, 0);
        EXPECT_EQ(c.ok, ok);
        auto shown = Shown();
        ASSERT_EQ(c.message ? 1u : 0u, shown.size());
        if (c.message)
            EXPECT_EQ(0, shown[0].Find(c.message)) << shown[0];
        if (c.title)
            EXPECT_EQ(c.title, gen.m_script.m_strTitle);
    }
    // A template without a definition still reaches the document folder, here with its bytes
    // unchanged.
    EXPECT_EQ(std::string("{\\rtf1 self}"), TestSupport::ReadFileBytes(DocPath("自分.rtf")));
}

TEST_F(GenerateForButtonTest, PrintingGoesThroughMyPrintOrTheShellAndSaysWhatFailed) {
    CString path = TestSupport::Agency().m_strDocDir + "\\a.rtf";
    // MyPrint takes printing only.
    TestSupport::Agency().m_bMyPrint = 1;
    // The second argument is 0 to open and 1 to print. With MyPrint switched on, opening still
    // goes to the shell.
    EXPECT_TRUE(gen.OpenOrPrint(path, 0));
    EXPECT_TRUE(gen.OpenOrPrint(path, 1));
    EXPECT_EQ((std::vector<std::string>{"open", "myprint"}), shell.Kinds());
    shell.myPrintError = 2;
    EXPECT_FALSE(gen.OpenOrPrint(path, 1));
    auto shown = Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_NE(-1, shown[0].Find("MyPrint")) << shown[0];
    // Back to the shell for the rest of the test; the destructor does not reset this flag.
    TestSupport::Agency().m_bMyPrint = 0;

    // The shell prints, then the pause between prints (seconds).
    shell.calls.clear();
    TestSupport::Agency().m_nTimeWait = 3;
    EXPECT_TRUE(gen.OpenOrPrint(path, 1));
    // The first call is the print and the second the pause: 3 seconds are passed on as 3 * 1000 =
    // 3000 milliseconds.
    ASSERT_EQ(2u, shell.calls.size());
    EXPECT_EQ(3000u, shell.calls[1].ms);

    // A code selects a fixed message, but a reason given by the shell takes precedence, as the two
    // rows with code 31 show.
    const struct {
        int code;
        const char* reason;
        const char* message;
    } cases[] = {
        {2, "", "指定したファイルはありません"},
        {27, "", "文書を開くワープロソフトがインストールされていません"},
        {31, "", "RTFが編集できるワープロが存在しません"},
        {31, "LibreOffice が必要です", "LibreOffice が必要です"},
    };
    for (const auto& c : cases) {
        AfxGetScriptedMessageBox().ClearShown();
        shell.code = c.code;
        shell.reason = c.reason;
        EXPECT_FALSE(gen.OpenOrPrint(path, 0));
        shown = Shown();
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(c.message, shown[0]);
    }
}

TEST_F(GenerateForButtonTest, ABulkLoopStopsWhenMyPrintCannotBeStarted) {
    Document("入居時計算書.txt", "計算書", "入居時計算書.rtf");
    TestSupport::Agency().m_env.m_dwOptions2 = 1;
    TestSupport::Agency().m_bMyPrint = 1;
    shell.myPrintError = 2;
    CDocumentRun run(gen, TRUE);
    CCust cust;
    EXPECT_EQ(0, gen.GenerateForButton("処理/契約時処理/入居金計算", "書類作成", "*", nullptr,
                                       &cust, 1, 0));
    auto shown = Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_NE(-1, shown[0].Find("印刷プログラム MyPrint を起動できませんでした")) << shown[0];
    // The history must record a document only after printing has started, so a failed start leaves
    // no entry.
    EXPECT_EQ(-1, cust.m_strHistory.Find("作成しました"));
    TestSupport::Agency().m_bMyPrint = 0;
}

TEST_F(GenerateForButtonTest, AButtonWithoutDocumentsSaysSoAndStillOffersTheChoice) {
    EXPECT_EQ(0,
              gen.GenerateForButton("どこにもない画面", "書類作成", "*", nullptr, nullptr, 0, 0));
    auto shown = Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("このボタンには、まだ書類が割り当てられていません。\n", shown[0]);
    // The message does not end the call: the choice is still opened with an empty list. The
    // unscripted UI cancels it, which fits the result 0.
    ASSERT_EQ(1u, ui.offered.size());
    EXPECT_TRUE(ui.offered[0].empty());
}
