// The generator's choice and day dialogs and the guarantee-company dialog on the headless
// model: what each lists, what OK and cancel hand back, and the program's answers to a
// definition's questions through them.
#include <gtest/gtest.h>

#include <vector>

#include "documents/GenUi.h"
#include "documents/GenUiDialogs.h"
#include "documents/MyScript.h"
#include "documents/ReplaceDoc.h"
#include "documents/SelectBox.h"
#include "documents/SelectHosho.h"
#include "documents/SelectShimebi.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/genchoice_ids.h"
#include "tests/support/agency/FakeAgency.h"
#include "tests/toolkit/ToolkitUiFixture.h"

namespace {

// Each test first registers a handler with the dialog driver under the dialog's class name and
// then calls DoModal, which runs that handler on the open dialog. The handler plays the user: it
// reads the controls into locals captured by reference, picks rows and clicks or ends the dialog.
// The checks after DoModal compare those locals, the dialog's result members and the scripted
// message boxes. The later fixture adds a building store, the agency's document generator and a
// recording user interface, so that the claim can be followed from the dialog into the run.
class DirectiveDialogsTest : public ToolkitTest::UiFixture {
protected:
    // The default ID serves all three dialogs, since the candidate, day and company lists share
    // IDC_SELECT_COMBO; only the district list needs its own ID passed in. The control is
    // dereferenced unchecked, so the dialog must have it.
    static CComboBox& Combo(CDialog& d, UINT nID = IDC_SELECT_COMBO) {
        return *static_cast<CComboBox*>(d.GetDlgItem(nID));
    }
    // Rows come back in list order with blank ones included, so comparing the result checks order,
    // duplicates and empty entries at once.
    static std::vector<CString> Items(CDialog& d, UINT nID = IDC_SELECT_COMBO) {
        std::vector<CString> items;
        CComboBox& combo = Combo(d, nID);
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString item;
            combo.GetLBText(i, item);
            items.push_back(item);
        }
        return items;
    }
    static CString Text(CDialog& d, UINT nID) {
        CString s;
        d.GetDlgItemText(nID, s);
        return s;
    }
    // A true Click means only that the button took the click: the dialog may still refuse and stay
    // open, which callers check with IsEnded. A failed ASSERT here leaves this helper alone, not
    // the handler that called it.
    static void ClickOk(CDialog& d) {
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDOK))->Click());
    }
    // Texts accumulate until ClearShown is called, so a test that expects an exact list a second
    // time has to clear it in between.
    static std::vector<CString> Messages() {
        std::vector<CString> texts;
        for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(shown.text);
        return texts;
    }
};

TEST_F(DirectiveDialogsTest, CandidatesAreListedMaskedAndChosenAsWritten) {
    struct {
        const char* candidates;
        std::vector<const char*> listed;
        int pick;
        const char* chosen;
    } cases[] = {
        // The first line only in the list; the value carries both, joined by CR LF.
        {"第一行\\n第二行|別案", {"第一行", "別案"}, 0, "第一行\r\n第二行"},
        // Half-width letters, digits and signs hidden; brackets, blanks and kana shown.
        {"ABC-12 (x)|ｱｲｳ 9|山田（様）", {"****** (*)", "ｱｲｳ *", "山田（様）"}, 1, "ｱｲｳ 9"},
        // A trailing bar gives no empty entry; two bars in a row give one.
        {"甲||乙|", {"甲", "", "乙"}, 1, ""},
        // "ポ" ends in the byte of "|": it is a character, not a separator.
        {"ポスト|ソファ", {"ポスト", "ソファ"}, 1, "ソファ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.candidates);
        CString prompt;
        // -2 is neither a row nor the -1 of an empty selection, so the later comparison with 0
        // also fails if the handler never ran.
        int nFirst = -2;
        AfxGetDialogDriver().OnDialog("CSelectBox", [&](CDialog& d) {
            prompt = Text(d, IDC_SELECT_PROMPT);
            std::vector<CString> want(c.listed.begin(), c.listed.end());
            EXPECT_EQ(want, Items(d));
            nFirst = Combo(d).GetCurSel();
            ASSERT_TRUE(Combo(d).SelectByUser(c.pick));
            ClickOk(d);
        });
        CSelectBox dlg(&parent);
        dlg.m_strPrompt = "どれにしますか？";
        dlg.m_strCandidates = c.candidates;
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(CString("どれにしますか？"), prompt);
        EXPECT_EQ(0, nFirst) << "the first entry is selected";
        // The index counts blank entries too: in "甲||乙|" row 1 is the empty candidate between the
        // bars, not "乙".
        EXPECT_EQ(c.pick, dlg.m_nChosen);
        // Masking touches the list only. The row shown as "ｱｲｳ *" must hand back "ｱｲｳ 9", so the
        // result has to come from the candidate text and not from the combo box.
        EXPECT_EQ(CString(c.chosen), dlg.m_strChosen);
        EXPECT_TRUE(dlg.m_strCandidates.IsEmpty()) << "used up";
    }
    // Only the text before the first line break is shown, and here that is empty, so nothing of
    // "abc" may appear.
    EXPECT_EQ(CString(""), MaskCandidateText("\r\nabc"));
    // The edges of the masked range: "a", "!", "~" and the control character 0x7F each become one
    // asterisk, while the full-width blank between them stays.
    EXPECT_EQ(CString("**　**"), MaskCandidateText("a!　~\x7f"));
}

TEST_F(DirectiveDialogsTest, ChoiceRefusesOkWithNothingChosenAndCancelKeepsTheOut) {
    int nTries = 0;
    AfxGetDialogDriver().OnDialog("CSelectBox", [&](CDialog& d) {
        // The dialog opens with its first row selected, so the selection has to be removed before
        // OK has anything to refuse.
        Combo(d).SetCurSel(-1);
        ClickOk(d);
        ++nTries;
        EXPECT_FALSE(d.IsEnded()) << "stays open";
        EXPECT_EQ((std::vector<CString>{"選択してください"}), Messages());
        ASSERT_TRUE(Combo(d).SelectByUser(1));
        ClickOk(d);
    });
    CSelectBox dlg(&parent);
    dlg.m_strCandidates = "一|二";
    ASSERT_EQ(IDOK, dlg.DoModal());
    // One run of the handler shows that the refused OK left the same dialog open rather than
    // closing and reopening it.
    EXPECT_EQ(1, nTries);
    EXPECT_EQ(CString("二"), dlg.m_strChosen);

    // An empty list has nothing to choose: OK says so, cancel leaves.
    AfxGetScriptedMessageBox().ClearShown();
    AfxGetDialogDriver().OnDialog("CSelectBox", [](CDialog& d) {
        EXPECT_EQ(0, Combo(d).GetCount());
        ClickOk(d);
        EXPECT_FALSE(d.IsEnded());
        // The refused OK leaves the dialog open, so the handler must end it itself.
        d.EndDialog(IDCANCEL);
    });
    CSelectBox empty(&parent);
    // A value set beforehand makes it visible that cancel leaves the output untouched rather than
    // emptying it.
    empty.m_strChosen = "前回";
    EXPECT_EQ(IDCANCEL, empty.DoModal());
    EXPECT_EQ(CString("前回"), empty.m_strChosen);
    EXPECT_EQ((std::vector<CString>{"選択してください"}), Messages());
}

TEST_F(DirectiveDialogsTest, DayDialogListsTheDaysAndAsksForSettlementOrPaymentDays) {
    struct {
        BYTE bPayment;
        const char* question;
        const char* label;
    } cases[] = {
        {0, "清算日が何日になっている建物を集計しますか？", "締日："},
        {1, "支払日が何日になっている建物を集計しますか？", "支払日："},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        int nFirst = -2;
        AfxGetDialogDriver().OnDialog("CSelectShimebi", [&](CDialog& d) {
            // GetWindowText fills an argument instead of returning the text, so a lambda called on
            // the spot turns it into a value to compare.
            EXPECT_EQ(CString("集計の日の指定"), [&] {
                CString s;
                d.GetWindowText(s);
                return s;
            }());
            EXPECT_EQ(CString(c.question), Text(d, IDC_SHIMEBI_QUESTION));
            EXPECT_EQ(CString(c.label), Text(d, IDC_SHIMEBI_LABEL));
            EXPECT_EQ((std::vector<CString>{"5", "10", "20", "31"}), Items(d));
            nFirst = Combo(d).GetCurSel();
            // Row 2 of 5, 10, 20, 31 is the 20 expected in m_nDay: the day itself is handed back,
            // not its row.
            ASSERT_TRUE(Combo(d).SelectByUser(2));
            ClickOk(d);
        });
        CSelectShimebi dlg(&parent);
        for (UINT day : {5u, 10u, 20u, 31u})
            dlg.m_arrDays.Add(day);
        dlg.m_bPaymentDay = c.bPayment;
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(0, nFirst) << "the smallest day first";
        EXPECT_EQ(20, dlg.m_nDay);
    }

    // OK at once takes the first day; leaving by the window's close keeps m_nDay.
    AfxGetDialogDriver().OnDialog("CSelectShimebi", [](CDialog& d) { ClickOk(d); });
    CSelectShimebi first(&parent);
    first.m_arrDays.Add(15);
    first.m_arrDays.Add(25);
    ASSERT_EQ(IDOK, first.DoModal());
    EXPECT_EQ(15, first.m_nDay);

    AfxGetDialogDriver().OnDialog("CSelectShimebi", [](CDialog& d) { d.EndDialog(IDCANCEL); });
    CSelectShimebi closed(&parent);
    closed.m_arrDays.Add(15);
    EXPECT_EQ(IDCANCEL, closed.DoModal());
    EXPECT_EQ(0, closed.m_nDay);

    // With no day OK gives up rather than answer a day nobody offered.
    AfxGetDialogDriver().OnDialog("CSelectShimebi", [](CDialog& d) { ClickOk(d); });
    CSelectShimebi none(&parent);
    // Unlike the candidate dialog, which stays open on an empty list, this one closes, and its OK
    // counts as a cancel.
    EXPECT_EQ(IDCANCEL, none.DoModal());
}

// The program's answers to #SELECT, #SEL_REPLACE and #CLOSE_DATE come from these dialogs.
TEST_F(DirectiveDialogsTest, DefinitionQuestionsAreAnsweredThroughTheDialogs) {
    CString prompt;
    std::vector<CString> listed;
    AfxGetDialogDriver().OnDialog("CSelectBox", [&](CDialog& d) {
        prompt = Text(d, IDC_SELECT_PROMPT);
        listed = Items(d);
        ASSERT_TRUE(Combo(d).SelectByUser(2));
        ClickOk(d);
    });
    CMyScript script;
    // ExecuteLine answers 1 when the question was answered and 0 when the user cancelled.
    ASSERT_EQ(1,
              script.ExecuteLine("#SELECT \"[敷金]\",\"敷金は何か月分？\",\"1か月|2か月|なし\""));
    EXPECT_EQ(CString("敷金は何か月分？"), prompt);
    // "1か月" and "2か月" look the same once masked, so only the row number can tell which candidate
    // was meant.
    EXPECT_EQ((std::vector<CString>{"*か月", "*か月", "なし"}), listed);
    ASSERT_EQ(1, script.m_arrReplaces.GetSize());
    EXPECT_EQ(CString("なし"), script.m_arrReplaces[0]->m_strReplace);

    // An empty last candidate stays a candidate of its own, with its own row.
    AfxGetDialogDriver().OnDialog("CSelectBox", [&](CDialog& d) {
        listed = Items(d);
        ASSERT_TRUE(Combo(d).SelectByUser(1));
        ClickOk(d);
    });
    // "普通||" gives two candidates, "普通" and an empty one, because the last bar adds no entry. The
    // values after "[注記]" are paired with the candidates by row, so row 1 puts an empty text in
    // "[種別]" and "空欄" in "[注記]".
    ASSERT_EQ(1, script.ExecuteLine(
                     "#SEL_REPLACE \"[種別]\",\"種別？\",\"普通||\",\"[注記]\",\"一般\",\"空欄\""));
    EXPECT_EQ((std::vector<CString>{"普通", ""}), listed);
    // Replacements pile up over the lines of one script: one from the first #SELECT and two from
    // this line, hence indexes 1 and 2 below.
    ASSERT_EQ(3, script.m_arrReplaces.GetSize());
    EXPECT_EQ(CString(""), script.m_arrReplaces[1]->m_strReplace);
    EXPECT_EQ(CString("空欄"), script.m_arrReplaces[2]->m_strReplace);

    // A candidate of two lines is listed by its first and taken whole.
    AfxGetDialogDriver().OnDialog("CSelectBox", [&](CDialog& d) {
        listed = Items(d);
        // No row is picked here, so OK takes the preselected first candidate.
        ClickOk(d);
    });
    ASSERT_EQ(1, script.ExecuteLine("#SELECT \"[宛名]\",\"宛名？\",\"山田様\\n御中|佐藤様\""));
    EXPECT_EQ((std::vector<CString>{"山田様", "佐藤様"}), listed);
    ASSERT_EQ(4, script.m_arrReplaces.GetSize());
    EXPECT_EQ(CString("山田様\r\n御中"), script.m_arrReplaces[3]->m_strReplace);

    AfxGetDialogDriver().OnDialog("CSelectBox", [](CDialog& d) { d.EndDialog(IDCANCEL); });
    EXPECT_EQ(0, script.ExecuteLine("#SELECT \"[a]\",\"?\",\"x|y\"")) << "cancel stops";

    CBuildingStore store;
    script.m_pStore = &store;
    // The days are stored out of order on purpose; the list must come out ascending as 10, 20, 25,
    // which makes row 1 the 20.
    for (const char* day : {"25", "10", "20"}) {
        CBuilding* p = new CBuilding;
        p->m_res.m_strBuildingName = "メゾン・ド・グランシャリオ";
        // Both day fields get the same value, so the list is the same for either kind of day and
        // the label alone shows which one was asked for.
        p->m_res.m_strStatementDay = day;
        p->m_res.m_strRemitDay = day;
        store.m_arrBuildings.Add(p);
    }
    CString label;
    AfxGetDialogDriver().OnDialog("CSelectShimebi", [&](CDialog& d) {
        listed = Items(d);
        label = Text(d, IDC_SHIMEBI_LABEL);
        ASSERT_TRUE(Combo(d).SelectByUser(1));
        ClickOk(d);
    });
    ASSERT_EQ(1, script.ExecuteLine("#SEND_DATE"));
    EXPECT_EQ((std::vector<CString>{"10", "20", "25"}), listed);
    EXPECT_EQ(CString("支払日："), label);
    EXPECT_EQ(20, script.m_nSummaryDay);

    AfxGetDialogDriver().OnDialog("CSelectShimebi", [](CDialog& d) { d.EndDialog(IDCANCEL); });
    EXPECT_EQ(0, script.ExecuteLine("#CLOSE_DATE"));
    // The cancelled question leaves the 20 chosen through #SEND_DATE in place.
    EXPECT_EQ(20, script.m_nSummaryDay);
}

// Records the documents offered under the claim's screen and button, and makes none.
class ClaimUi : public IGenUi {
public:
    BOOL AskText(const CString&, const CString&, CString&) override { return FALSE; }
    BOOL AskNumber(const CString&, CString&) override { return FALSE; }
    BOOL AskChoice(const CString&, const CStringArray&, int&) override { return FALSE; }
    BOOL AskSeveral(const CString&, const CString&, CString&) override { return FALSE; }
    BOOL AskTerm(CString&, CString&) override { return FALSE; }
    BOOL AskDay(const std::vector<int>&, BOOL, int&) override { return FALSE; }
    BOOL AskMonth(const CString&, const CString&, CString&) override { return FALSE; }
    // Stands in for the document choice: it notes screen, button and pattern as one string, then
    // cancels so that no document is made.
    int ChooseDocuments(CDocSelection& sel) override {
        offered.push_back(sel.strScreen + "/" + sel.strButton + "/" + sel.strPattern);
        // The claim as the run's documents see it.
        if (pGen) {
            // The claim has to be copied during the run, because the generator's fields are empty
            // again by the time DoModal returns.
            claimCompany = pGen->m_strClaimCompany;
            claimDistrict = pGen->m_strClaimDistrict;
        }
        return IDCANCEL;
    }
    BOOL IsControlHeld() override { return FALSE; }
    std::vector<CString> offered;
    CReplaceDoc* pGen = nullptr;
    CString claimCompany, claimDistrict;
};

class SelectHoshoTest : public DirectiveDialogsTest {
protected:
    // The generator belongs to the agency and is shared between tests, so its claim is emptied
    // here and its user interface pointed at this fixture's recorder.
    void SetUp() override {
        DirectiveDialogsTest::SetUp();
        TestSupport::FakeAgency().m_pStore = &store;
        gen.m_script.m_pUi = &ui;
        ui.pGen = &gen;
        gen.m_strClaimCompany.Empty();
        gen.m_strClaimDistrict.Empty();
    }
    // The agency and its generator outlive the fixture, so their pointers to the store and the
    // recorder are taken back before those members are destroyed.
    void TearDown() override {
        gen.m_script.m_pUi = nullptr;
        TestSupport::FakeAgency().m_pStore = nullptr;
        DirectiveDialogsTest::TearDown();
    }
    // A building of a district with tenancies whose guarantee companies are as written;
    // NULL leaves a room's tenancy unloaded.
    void Building(const char* district, std::vector<const char*> companies) {
        CBuilding* p = new CBuilding;
        // The district code is kept in m_strExtra11, which is where the dialog's district list
        // comes from.
        p->m_res.m_strExtra11 = district;
        for (const char* company : companies) {
            CCust* pCust = nullptr;
            if (company) {
                pCust = new CCust;
                pCust->m_strGuaranteeCompany = company;
            }
            // A null entry is added like any other, so the dialog has to step over rooms without a
            // tenancy.
            p->m_arrTenants.Add(pCust);
        }
        store.m_arrBuildings.Add(p);
    }

    CBuildingStore store;
    CReplaceDoc& gen = TestSupport::Agency().GetReplaceDoc();
    ClaimUi ui;
};

// Company names are compared without their legal form: "株式会社日本賃貸保証" and "日本賃貸保証" make one row, as
// do "全保連株式会社" and "全保連", and "(株)" is dropped too. "なし", blanks of either width and unloaded
// tenancies give no row. Both lists keep the order of first appearance, the districts after a
// leading "全て", with the empty code as a row of its own.
TEST_F(SelectHoshoTest, ListsEachCompanyAndDistrictOnceAndRunsTheCompanysClaimDocuments) {
    Building("A-1", {"株式会社日本賃貸保証", "なし", nullptr, "　"});
    Building("", {" ", "", "日本賃貸保証", "全保連株式会社"});
    Building("A-1", {"(株)ジェイリース"});
    Building("B-２", {"全保連"});
    struct {
        int nCompany, nDistrict;
        const char* company;
        const char* district;
    } cases[] = {
        {0, 0, "日本賃貸保証", ""}, // "全て"
        {1, 2, "全保連", ""},       // the empty code chosen as a code
        {2, 3, "ジェイリース", "B-２"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.company);
        std::vector<CString> companies, districts;
        BOOL bPrint = FALSE;
        AfxGetDialogDriver().OnDialog("CSelectHosho", [&](CDialog& d) {
            companies = Items(d, IDC_SELECT_COMBO);
            districts = Items(d, IDC_HOSHO_DISTRICT);
            EXPECT_EQ(0, Combo(d, IDC_SELECT_COMBO).GetCurSel());
            EXPECT_EQ(0, Combo(d, IDC_HOSHO_DISTRICT).GetCurSel());
            bPrint = d.GetDlgItem(IDOK)->IsWindowEnabled();
            ASSERT_TRUE(Combo(d, IDC_SELECT_COMBO).SelectByUser(c.nCompany));
            ASSERT_TRUE(Combo(d, IDC_HOSHO_DISTRICT).SelectByUser(c.nDistrict));
            ClickOk(d);
        });
        // Emptied each round, so the comparison below also proves that documents are offered
        // exactly once per OK.
        ui.offered.clear();
        CSelectHosho dlg(&parent);
        ASSERT_EQ(IDOK, dlg.DoModal()) << "closes with OK whatever the generator did";
        EXPECT_EQ((std::vector<CString>{"日本賃貸保証", "全保連", "ジェイリース"}), companies);
        EXPECT_EQ((std::vector<CString>{"全て", "A-1", "", "B-２"}), districts);
        EXPECT_TRUE(bPrint);
        EXPECT_EQ(CString(c.company), ui.claimCompany);
        EXPECT_EQ(CString(c.district), ui.claimDistrict);
        // The claim is the run's answer: nothing of it outlives the run.
        EXPECT_EQ(CString(), gen.m_strClaimCompany);
        EXPECT_EQ(CString(), gen.m_strClaimDistrict);
        // The company's short name serves as the button, so the second case expects
        // "代位弁済請求書/全保連/代位弁済*.*".
        EXPECT_EQ(std::vector<CString>{CString("代位弁済請求書/") + c.company + "/代位弁済*.*"},
                  ui.offered);
        EXPECT_EQ(1, gen.m_bBuildingLevel);
    }

    // Cancel hands nothing over and runs nothing.
    AfxGetDialogDriver().OnDialog("CSelectHosho", [](CDialog& d) {
        // A district is picked before cancelling so that there is a choice that could wrongly be
        // handed over.
        ASSERT_TRUE(Combo(d, IDC_HOSHO_DISTRICT).SelectByUser(1));
        d.EndDialog(IDCANCEL);
    });
    ui.offered.clear();
    CSelectHosho cancelled(&parent);
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
    EXPECT_TRUE(ui.offered.empty());
    EXPECT_EQ(CString(), gen.m_strClaimCompany) << "nothing handed over";
    EXPECT_EQ(CString(), gen.m_strClaimDistrict);
}

TEST_F(SelectHoshoTest, WithoutAnyCompanyPrintWaits) {
    // "株式会社" alone has no name left once the legal form is removed, so like "なし" it gives no
    // company.
    Building("C-3", {"なし", nullptr, "株式会社"});
    // Starts as TRUE so that only a handler that ran and found the button disabled can make the
    // later check pass.
    BOOL bPrint = TRUE;
    std::vector<CString> districts;
    AfxGetDialogDriver().OnDialog("CSelectHosho", [&](CDialog& d) {
        EXPECT_EQ(0, Combo(d, IDC_SELECT_COMBO).GetCount());
        districts = Items(d, IDC_HOSHO_DISTRICT);
        bPrint = d.GetDlgItem(IDOK)->IsWindowEnabled();
        d.SendMessage(WM_COMMAND, IDOK); // Enter, which a disabled button does not stop
        EXPECT_FALSE(d.IsEnded());
        d.EndDialog(IDCANCEL);
    });
    CSelectHosho dlg(&parent);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_FALSE(bPrint);
    // The district list does not depend on the companies: "C-3" is offered although its building
    // names none.
    EXPECT_EQ((std::vector<CString>{"全て", "C-3"}), districts);
    EXPECT_TRUE(ui.offered.empty());
    EXPECT_TRUE(gen.m_strClaimCompany.IsEmpty());
}

} // namespace
