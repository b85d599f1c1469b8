// The generator's choice and day dialogs and the guarantee-company dialog on the real
// screen: a definition's questions asked by the program's own dialogs, answered with the
// arrow keys and a click, and the claim dialog handing its choice to the generator.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/TavelinApp.h"
#include "documents/DocShell.h"
#include "documents/GenUi.h"
#include "documents/MyScript.h"
#include "documents/ReplaceDoc.h"
#include "documents/SelectBox.h"
#include "documents/SelectHosho.h"
#include "documents/SelectShimebi.h"
#include "documents/RtfText.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/genchoice_ids.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wx/PagesScreenFixture.h"

namespace {

// The newest dialog of the class still open on the screen.
template <class T> T* OpenDialog() {
    const auto& top = AfxGetUiState().topLevel;
    // Walked from the back, where the newest window stands, so a dialog opened over another of its
    // class is found first.
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
        auto* pDlg = dynamic_cast<T*>(CWnd::FromHandle(*it));
        // An ended dialog can still be listed while its modal loop unwinds; keys sent to it would
        // be lost on the test.
        if (pDlg && !pDlg->IsEnded())
            return pDlg;
    }
    return nullptr;
}

// Helpers for steps that run from timers inside a dialog's own modal loop. They press real keys
// and buttons rather than setting selections, so the dialogs' handlers take part.
class DirectiveDialogsScreenTest : public WxTest::PagesScreenFixture {
protected:
    CString Caption(CWnd& w) {
        CString s;
        w.GetWindowText(s);
        return s;
    }
    // Moves nTimes entries on from the current one: two presses from the first entry reach the
    // third. The closing Sync lets the caller read the box straight away.
    void Down(CWnd& dlg, UINT nID, int nTimes) {
        for (int i = 0; i < nTimes; ++i)
            Wx().PressKey(dlg.GetDlgItem(static_cast<int>(nID))->GetSafeHwnd(), VK_DOWN);
        Wx().Sync();
    }
    void ClickOk(CWnd& dlg) { Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd()); }
    // Runs fn on the dialog of the class once it is on the screen (looked for every 200 ms
    // for ten seconds): for questions that open one after another.
    template <class T> void WhenOpen(std::function<void(T&)> fn, int nTries = 50) {
        // The callback holds its own copy of fn, since the parameter is gone when the timer fires.
        // Each failed look queues another with one try less, so 50 tries mean 51 looks. Once the
        // dialog is found nothing more is queued and fn runs a single time; when the tries run out
        // it stops silently, and the test notices by the values fn never set.
        Wx().After(200, [this, fn, nTries] {
            Wx().Sync();
            if (T* pDlg = OpenDialog<T>())
                fn(*pDlg);
            else if (nTries > 0)
                WhenOpen<T>(fn, nTries - 1);
        });
    }
};

TEST_F(DirectiveDialogsScreenTest, ChoiceShowsTheFirstLinesAndTakesTheCandidateWhole) {
    struct {
        CString caption, prompt, first, second;
    } seen;
    // Queued first because ExecuteLine blocks in the dialog until it is answered.
    Wx().After(300, [&] {
        Wx().Sync();
        CSelectBox* pDlg = OpenDialog<CSelectBox>();
        // Leaving here keeps the texts in seen empty, so the checks after the dialog report the
        // failure.
        if (!pDlg)
            return;
        seen.caption = Caption(*pDlg);
        seen.prompt = Shown(*pDlg, IDC_SELECT_PROMPT);
        seen.first = Shown(*pDlg, IDC_SELECT_COMBO);
        Down(*pDlg, IDC_SELECT_COMBO, 1);
        seen.second = Shown(*pDlg, IDC_SELECT_COMBO);
        Shot(*pDlg, "select-box");
        ClickOk(*pDlg);
    });
    Guard();
    CMyScript script;
    // Candidates are separated by a bar, and \\n in this literal is a backslash and an n in the
    // directive. The second candidate therefore has two lines: the combo shows the first, while
    // the replacement gets both, joined by CR LF.
    ASSERT_EQ(
        1, script.ExecuteLine("#SELECT \"[契約種別]\",\"契約の種別を選んでください"
                              "（定期借家の場合は期間も確認）\",\"普通建物賃貸借契約（更新あり）|"
                              "定期建物賃貸借契約\\n期間満了により終了|Type-A 2LDK\""));
    EXPECT_EQ(CString("選択"), seen.caption);
    EXPECT_EQ(CString("契約の種別を選んでください（定期借家の場合は期間も確認）"), seen.prompt);
    EXPECT_EQ(CString("普通建物賃貸借契約（更新あり）"), seen.first);
    EXPECT_EQ(CString("定期建物賃貸借契約"), seen.second) << "the first line only";
    // Must hold before element 0 is read below, hence ASSERT.
    ASSERT_EQ(1, script.m_arrReplaces.GetSize());
    EXPECT_EQ(CString("定期建物賃貸借契約\r\n期間満了により終了"),
              script.m_arrReplaces[0]->m_strReplace);
}

TEST_F(DirectiveDialogsScreenTest, DayDialogOffersThePaymentDaysSmallestFirst) {
    struct {
        CString caption, question, label, first, chosen;
    } seen;
    Wx().After(300, [&] {
        Wx().Sync();
        CSelectShimebi* pDlg = OpenDialog<CSelectShimebi>();
        if (!pDlg)
            return;
        seen.caption = Caption(*pDlg);
        seen.question = Shown(*pDlg, IDC_SHIMEBI_QUESTION);
        seen.label = Shown(*pDlg, IDC_SHIMEBI_LABEL);
        seen.first = Shown(*pDlg, IDC_SELECT_COMBO);
        // The days sort to 5, 15, 25, 31, so two steps down from 5 reach 25.
        Down(*pDlg, IDC_SELECT_COMBO, 2);
        seen.chosen = Shown(*pDlg, IDC_SELECT_COMBO);
        Shot(*pDlg, "select-shimebi");
        ClickOk(*pDlg);
    });
    Guard();
    CBuildingStore store;
    // Added out of order on purpose of the check: sorted as text, 15 would come first and 5 last,
    // so a 5 at the top shows that the days are compared as numbers.
    for (const char* day : {"25", "5", "31", "15"}) {
        CBuilding* p = new CBuilding;
        p->m_res.m_strBuildingName = "グランドメゾン新宿御苑";
        p->m_res.m_strStatementDay = day;
        // Both days get the same value, so the list offered is the same whichever of the two is
        // read.
        p->m_res.m_strRemitDay = day;
        store.m_arrBuildings.Add(p);
    }
    CMyScript script;
    // The days offered are gathered from this store's buildings.
    script.m_pStore = &store;
    ASSERT_EQ(1, script.ExecuteLine("#SEND_DATE"));
    EXPECT_EQ(CString("集計の日の指定"), seen.caption);
    EXPECT_EQ(CString("支払日が何日になっている建物を集計しますか？"), seen.question);
    EXPECT_EQ(CString("支払日："), seen.label);
    EXPECT_EQ(CString("5"), seen.first);
    EXPECT_EQ(CString("25"), seen.chosen);
    EXPECT_EQ(25, script.m_nSummaryDay);
}

// The program's agency with a building store of the test's own: the claim dialog reads the
// store of the active document, which these window tests have none of.
class CStoreAgency : public CAgency {
public:
    // The folders are copied, so a test can point this agency at other folders without touching
    // those of theApp.
    explicit CStoreAgency(CBuildingStore* pStore) : m_pStore(pStore) {
        m_strDataDir = theApp.m_strDataDir;
        m_strOtherDir = theApp.m_strOtherDir;
        m_strTemplateDir = theApp.m_strTemplateDir;
        m_strDocDir = theApp.m_strDocDir;
    }
    CBuildingStore* GetBuildingStore() override { return m_pStore; }
    CBuilding* FindBuildingOfCust(const CCust*, BOOL) override { return nullptr; }
    void CloseBuildingInAllDocs(CBuilding*) override {}
    // From here on calls go to theApp and hand out its own objects, so a change made through this
    // agency stays in the program's data after the test.
    COwnerList& GetOwnerList() override { return theApp.GetOwnerList(); }
    CBankInfo& GetBankInfo() override { return theApp.GetBankInfo(); }
    CCalcData& GetCalcData() override { return theApp.GetCalcData(); }
    CFurikomiList& GetFurikomiList() override { return theApp.GetFurikomiList(); }
    CManagePayOutSource& GetPayOutSource() override { return theApp.GetPayOutSource(); }
    CMaintMaster& GetMaintMaster() override { return theApp.GetMaintMaster(); }
    CInsureList& GetInsureList() override { return theApp.GetInsureList(); }
    CBuildingArchive& GetBuildingArchive() override { return theApp.GetBuildingArchive(); }
    CCustArchive& GetCustArchive() override { return theApp.GetCustArchive(); }
    CPostCodeBook& GetPostCodeBook() override { return theApp.GetPostCodeBook(); }
    const CStringArray& GetMenuImages() override { return theApp.GetMenuImages(); }
    CReplaceDoc& GetReplaceDoc() override { return theApp.GetReplaceDoc(); }
    int GetDocOutputKind() const override { return theApp.GetDocOutputKind(); }
    CDocCatalog& GetDocCatalog() override { return theApp.GetDocCatalog(); }
    CDocAssignList& GetDocAssignList() override { return theApp.GetDocAssignList(); }
    void LoadDocCatalog(CBuilding* pBuilding, CCust* pCust) override {
        theApp.LoadDocCatalog(pBuilding, pCust);
    }

private:
    // Not owned. The store has to outlive the agency, so the tests declare it first.
    CBuildingStore* m_pStore;
};

// Notes the documents the claim offers, and makes none.
class CClaimUi : public IGenUi {
public:
    BOOL AskText(const CString&, const CString&, CString&) override { return FALSE; }
    BOOL AskNumber(const CString&, CString&) override { return FALSE; }
    BOOL AskChoice(const CString&, const CStringArray&, int&) override { return FALSE; }
    BOOL AskSeveral(const CString&, const CString&, CString&) override { return FALSE; }
    BOOL AskTerm(CString&, CString&) override { return FALSE; }
    BOOL AskDay(const std::vector<int>&, BOOL, int&) override { return FALSE; }
    BOOL AskMonth(const CString&, const CString&, CString&) override { return FALSE; }
    // Runs while the claim dialog is still working. Returning IDCANCEL leaves the choice of
    // documents, so nothing is generated, yet the selection offered has been noted.
    int ChooseDocuments(CDocSelection& sel) override {
        offered.push_back(sel.strScreen + "/" + sel.strButton + "/" + sel.strPattern);
        // The claim as the run's documents see it.
        if (pGen) {
            // Copied at this moment because the generator's claim company is empty again once the
            // run is over.
            claimCompany = pGen->m_strClaimCompany;
            claimDistrict = pGen->m_strClaimDistrict;
        }
        return IDCANCEL;
    }
    BOOL IsControlHeld() override { return FALSE; }
    std::vector<CString> offered;
    // May stay null; then only the offered selection is noted.
    CReplaceDoc* pGen = nullptr;
    CString claimCompany, claimDistrict;
};

TEST_F(DirectiveDialogsScreenTest, ClaimDialogHandsTheCompanyAndDistrictToTheGenerator) {
    CBuildingStore store;
    struct {
        const char* district;
        // The six names must shrink to three entries: the 株式会社 prefix is dropped, so the first
        // company of both buildings is one entry, and なし and the full-width space are left out.
        // That puts ジャパンレントギャランティ third; had なし been kept, two steps down would stop one company
        // earlier.
        std::vector<const char*> companies;
    } buildings[] = {
        {"西新宿１丁目", {"株式会社日本セーフティー保証", "なし", "全保連株式会社"}},
        {"恵比寿南２丁目", {"日本セーフティー保証", "　", "株式会社ジャパンレントギャランティ"}},
    };
    for (const auto& b : buildings) {
        CBuilding* p = new CBuilding;
        // The claim dialog takes its districts from this field.
        p->m_res.m_strExtra11 = b.district;
        for (const char* company : b.companies) {
            CCust* pCust = new CCust;
            pCust->m_strGuaranteeCompany = company;
            p->m_arrTenants.Add(pCust);
        }
        store.m_arrBuildings.Add(p);
    }
    CStoreAgency agency(&store);
    // The previous agency is kept because the one set here is a local of the test.
    CAgency* pSaved = SetAgency(&agency);
    // The program's one generator, shared with other tests, so whatever is set on it below must be
    // undone.
    CReplaceDoc& gen = theApp.GetReplaceDoc();
    CClaimUi ui;
    ui.pGen = &gen;
    gen.m_script.m_pUi = &ui;
    // The generator's own note that no document is assigned yet is not what is tested here.
    CMessageBoxHandler* pSavedBox = AfxSetMessageBoxHandler(&AfxGetScriptedMessageBox());

    struct {
        CString caption, company, district, companyChosen, districtChosen;
        BOOL bPrint = FALSE;
    } seen;
    Wx().After(300, [&] {
        Wx().Sync();
        CSelectHosho* pDlg = OpenDialog<CSelectHosho>();
        if (!pDlg)
            return;
        seen.caption = Caption(*pDlg);
        seen.company = Shown(*pDlg, IDC_SELECT_COMBO);
        seen.district = Shown(*pDlg, IDC_HOSHO_DISTRICT);
        // Read before any key is pressed: the opening selection alone must be enough to enable OK.
        seen.bPrint = pDlg->GetDlgItem(IDOK)->IsWindowEnabled();
        Shot(*pDlg, "select-hosho-opened");
        Down(*pDlg, IDC_SELECT_COMBO, 2);
        // The district list starts with 全て, followed by the two districts in building order, so
        // two steps down reach 恵比寿南２丁目.
        Down(*pDlg, IDC_HOSHO_DISTRICT, 2);
        seen.companyChosen = Shown(*pDlg, IDC_SELECT_COMBO);
        seen.districtChosen = Shown(*pDlg, IDC_HOSHO_DISTRICT);
        Shot(*pDlg, "select-hosho");
        ClickOk(*pDlg);
    });
    Guard();
    CSelectHosho dlg;
    // The generator's run takes place inside this call, so ui has its notes when it returns. The
    // dialog still ends with IDOK although the choice of documents was cancelled.
    int nEnd = dlg.DoModal();

    // Everything pointing at locals of this test is taken back before the first check.
    gen.m_script.m_pUi = nullptr;
    AfxSetMessageBoxHandler(pSavedBox);
    SetAgency(pSaved);
    EXPECT_EQ(IDOK, nEnd);
    EXPECT_EQ(CString("家賃保証会社選択"), seen.caption);
    EXPECT_EQ(CString("日本セーフティー保証"), seen.company);
    EXPECT_EQ(CString("全て"), seen.district);
    EXPECT_TRUE(seen.bPrint);
    EXPECT_EQ(CString("ジャパンレントギャランティ"), seen.companyChosen);
    EXPECT_EQ(CString("恵比寿南２丁目"), seen.districtChosen);
    EXPECT_EQ(CString("ジャパンレントギャランティ"), ui.claimCompany);
    EXPECT_EQ(CString("恵比寿南２丁目"), ui.claimDistrict);
    // The claim is the run's answer: nothing of it outlives the run.
    EXPECT_EQ(CString(), gen.m_strClaimCompany);
    // One run, one offer: the chosen company stands in the button's place, between the screen and
    // the file pattern.
    EXPECT_EQ(std::vector<CString>{"代位弁済請求書/ジャパンレントギャランティ/代位弁済*.*"},
              ui.offered);
    // Keeps a claim from reaching later tests through the shared generator even when a check above
    // has failed.
    gen.m_strClaimCompany.Empty();
    gen.m_strClaimDistrict.Empty();
}

// The desktop of the generator, noting what it opens instead of opening it.
class CNotingShell : public IDocShell {
public:
    // Starts nothing: the path is noted for the test to count, and a fixed result is returned.
    int Execute(BOOL, LPCSTR lpszPath, CString&) override {
        opened.push_back(lpszPath);
        return 42;
    }
    int RunMyPrint(LPCSTR) override { return 0; }
    BOOL MoveToRecycleBin(LPCSTR) override { return FALSE; }
    BOOL GetFreeBytes(LPCSTR, ULONGLONG& nFree) override {
        // Reports 2 to the 40th bytes free, ample room for the small document made here.
        nFree = 1ull << 40;
        return TRUE;
    }
    void Pause(DWORD) override {}
    std::vector<CString> opened;
};

// A definition's #SELECT and #CLOSE_DATE run by the generator with the program's dialogs:
// the answers given on the screen are in the document written to the DOC folder.
TEST_F(DirectiveDialogsScreenTest, DefinitionQuestionsAnsweredOnTheScreenFillTheDocument) {
    std::string osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
    // A folder apart from the templates, because the document made has the same file name as its
    // template, KAKUNIN.rtf.
    std::string osDoc = TestSupport::MakeTempSubdir("DOC");
    // The first line names the template; the directives follow, one to a line, and their questions
    // come up in this order.
    CString def = "賃貸,重要事項確認書,KAKUNIN.rtf,備考,0,0\r\n"
                  "#SELECT \"[契約種別]\",\"契約の種別を選んでください\","
                  "\"普通建物賃貸借|定期建物賃貸借\\n期間満了により終了\"\r\n"
                  "#CLOSE_DATE\r\n";
    TestSupport::WriteFileBytes(osTemplate + "/KAKUNIN.TXT", std::string(def, def.GetLength()));
    // The bracketed name is the one #SELECT fills, and the only bracket in the template, which is
    // what lets the last check look for a bare "[".
    TestSupport::WriteFileBytes(osTemplate + "/KAKUNIN.rtf",
                                std::string("{\\rtf1 ") + EscapeRtfText("契約種別：[契約種別]") +
                                    "}");
    CBuildingStore store;
    for (const char* day : {"25", "10", "20"}) {
        CBuilding* p = new CBuilding;
        p->m_res.m_strBuildingName = "パークハイツ代々木参宮橋";
        p->m_res.m_strStatementDay = day;
        store.m_arrBuildings.Add(p);
    }
    CStoreAgency agency(&store);
    // Only this agency's copies change; theApp keeps its own folders.
    agency.m_strTemplateDir = ProgramPath(osTemplate);
    agency.m_strDocDir = ProgramPath(osDoc);
    CAgency* pSaved = SetAgency(&agency);
    CReplaceDoc& gen = theApp.GetReplaceDoc();
    CNotingShell shell;
    gen.SetShell(&shell);

    CString kind, days;
    // Both watchers are set before the generator starts, since it blocks in each question. Each
    // looks for its own dialog class, so the second goes on polling while the first question is
    // still open.
    WhenOpen<CSelectBox>([&](CSelectBox& dlg) {
        Down(dlg, IDC_SELECT_COMBO, 1);
        kind = Shown(dlg, IDC_SELECT_COMBO);
        ClickOk(dlg);
    });
    WhenOpen<CSelectShimebi>([&](CSelectShimebi& dlg) {
        days = Shown(dlg, IDC_SELECT_COMBO);
        Down(dlg, IDC_SELECT_COMBO, 2);
        // Joins the day shown at first and the day chosen: 10, 20, 25 in order, two steps down,
        // gives 10→25.
        days += "→" + Shown(dlg, IDC_SELECT_COMBO);
        ClickOk(dlg);
    });
    Guard();
    BOOL bLoaded = gen.LoadDefinition("KAKUNIN.TXT", nullptr, nullptr);
    // Generate is tried only on a loaded definition. The results are kept in variables and
    // asserted further down.
    BOOL bMade = bLoaded && gen.Generate(nullptr, nullptr, 0);
    int nDay = gen.m_script.m_nSummaryDay;
    // The shell and agency are undone ahead of the ASSERTs, which leave the function when they
    // fail and would otherwise leave the program pointing at destroyed locals.
    gen.SetShell(nullptr);
    SetAgency(pSaved);

    ASSERT_TRUE(bLoaded);
    ASSERT_TRUE(bMade);
    EXPECT_EQ(CString("定期建物賃貸借"), kind);
    EXPECT_EQ(CString("10→25"), days);
    EXPECT_EQ(25, nDay);
    ASSERT_EQ(1u, shell.opened.size());
    std::string out = TestSupport::ReadFileBytes(osDoc + "/KAKUNIN.rtf");
    TestSupport::SaveArtifact(osDoc + "/KAKUNIN.rtf", "definition-choice.document");
    // Searched in escaped form, since that is how Japanese text stands in the RTF file.
    EXPECT_NE(std::string::npos, out.find(EscapeRtfText("定期建物賃貸借"))) << out;
    // The candidate's second line, which the combo did not show, must be in the document too.
    EXPECT_NE(std::string::npos, out.find(EscapeRtfText("期間満了により終了"))) << out;
    EXPECT_EQ(std::string::npos, out.find("[")) << "the name is replaced: " << out;
}

} // namespace
