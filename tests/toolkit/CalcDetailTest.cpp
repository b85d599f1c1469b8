/*
 * Drives the formula editor and the dialogs it opens without a user: a test queues one script per
 * dialog template, then runs the editor modally, and the scripts type, click and check while their
 * dialog is open. Scripts and message box answers have to be queued before the click that leads to
 * them. A conversion goes from the editor's button to the range dialog, through one formula run
 * per usage, to the table dialog and then to a yes/no question; the editor ends with
 * IDC_CALC_TO_HAYAMI only after a yes. The dialog driver, message box log and resources are shared
 * state, so loops clear or difference them per case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ResourceSet.h"
#include "resources/tavelin/formula_ids.h"
#include "tests/toolkit/ToolkitUiFixture.h"
#include "toolkit/CalcDetail.h"
#include "toolkit/CalcHayami.h"
#include "toolkit/CalcTest.h"
#include "toolkit/HayamiAdd.h"
#include "toolkit/HayamiOption.h"

namespace {

// Formula texts keep CR LF line ends.
const char kPerUnit[] = "int water(int u, int d)\r\n{\r\n\treturn u * 100;\r\n}\r\n";

// Holds one editor object for tests that open it once. Tests that loop over cases build their own
// CCalcDetail per case, so that texts and tables handed back by one run do not become the input of
// the next.
class CalcDetailTest : public ToolkitTest::UiFixture {
protected:
    void SetUp() override {
        ToolkitTest::UiFixture::SetUp();
        // The resource set is shared, so it is emptied before the program's file is parsed; the
        // templates found afterwards come from that file alone. A failed parse ends the set-up
        // with the parser's message.
        AfxGetResources().Clear();
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(
            ToolkitTest::RepoRoot() + "/resources/tavelin/tavelin.rc", &error))
            << error;
        AfxGetDialogDriver().SetStrict(TRUE);
    }

    // Opens the formula editor on a rule; the script is what the user does in it.
    INT_PTR Open(LPCSTR lpszSource, std::function<void(CCalcDetail&)> script,
                 LPCSTR lpszFunc = "water") {
        // The script is captured by value because the driver keeps the lambda and runs it later,
        // inside DoModal. The cast holds as long as CCalcDetail is the class opened on this
        // template.
        AfxGetDialogDriver().OnDialog(
            IDD_CALC_DETAIL, [script](CDialog& d) { script(static_cast<CCalcDetail&>(d)); });
        // The members carry data both ways: they fill the controls when the dialog opens, and
        // after an OK or a conversion they hold what it handed back, which is where the tests read
        // the outcome.
        detail.m_strFuncName = lpszFunc;
        detail.m_strDescription = "上水道";
        detail.m_strSource = lpszSource;
        return detail.DoModal();
    }
    static void Click(CDialog& d, UINT nID) {
        // ASSERT_NE leaves only this helper, not the calling script, so a script goes on after a
        // button that was not found.
        auto* pButton = static_cast<CButton*>(d.GetDlgItem(static_cast<int>(nID)));
        ASSERT_NE(nullptr, pButton) << nID;
        EXPECT_TRUE(pButton->Click()) << nID;
    }
    // The cast is unchecked, so nID has to name an edit control of that dialog.
    static CEdit* Edit(CDialog& d, UINT nID) {
        return static_cast<CEdit*>(d.GetDlgItem(static_cast<int>(nID)));
    }
    static void Retype(CDialog& d, UINT nID, LPCSTR lpszText) {
        CEdit* pEdit = Edit(d, nID);
        // Selecting everything first makes the typed text replace the old one: typing 7 over 30
        // gives 7, not 307. An empty text clears the field. TypeText returns false when the
        // control refuses the input, which is why its result is checked.
        pEdit->SetSel(0, -1);
        EXPECT_TRUE(pEdit->TypeText(lpszText)) << lpszText;
    }
    static CString Text(CDialog& d, UINT nID) {
        CString s;
        d.GetDlgItemText(static_cast<int>(nID), s);
        return s;
    }
    // Returns the texts in the order they were shown, since the last ClearShown. Tests that expect
    // an exact count per case therefore clear the log at the start or end of each round.
    static std::vector<CString> Messages() {
        std::vector<CString> texts;
        for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(shown.text);
        return texts;
    }
    static int TimesOpened(UINT nIDTemplate) {
        int n = 0;
        // The comparison adds 1 or 0. The count covers all openings in the driver's log, not those
        // of one case.
        for (const auto& opened : AfxGetDialogDriver().GetOpened())
            n += opened.nIDTemplate == nIDTemplate;
        return n;
    }
    // The range dialog accepted as proposed, or with a last usage and diameter typed.
    static void AcceptRange(LPCSTR lpszLast = nullptr, LPCSTR lpszDiameter = nullptr) {
        // The capture copies the two pointers, not the strings behind them, so the arguments must
        // still exist when the dialog opens; the callers pass literals. A null argument leaves the
        // proposed value in its field.
        AfxGetDialogDriver().OnDialog(IDD_HAYAMI_OPTION, [=](CDialog& d) {
            EXPECT_EQ(CString("100"), Text(d, IDC_HAYAMI_LAST_USAGE));
            EXPECT_EQ(CString("13"), Text(d, IDC_CALC_DIAMETER));
            if (lpszLast)
                Retype(d, IDC_HAYAMI_LAST_USAGE, lpszLast);
            if (lpszDiameter)
                Retype(d, IDC_CALC_DIAMETER, lpszDiameter);
            Click(d, IDOK);
        });
    }

    CCalcDetail detail{&parent};
};

TEST_F(CalcDetailTest, OkHandsBackTheTextsAndCancelKeepsThem) {
    EXPECT_EQ(IDOK, Open(kPerUnit, [](CCalcDetail& d) {
                  EXPECT_EQ(CString("water"), Text(d, IDC_CALC_FUNCNAME));
                  EXPECT_EQ(CString(kPerUnit), Text(d, IDC_CALC_SOURCE));
                  // Without this style, Enter in the source field would press the dialog's default
                  // button instead of starting a new line.
                  EXPECT_TRUE(d.GetDlgItem(IDC_CALC_SOURCE)->GetStyle() & ES_WANTRETURN);
                  Retype(d, IDC_CALC_FUNCNAME, "gesui");
                  Retype(d, IDC_CALC_DESCRIPTION, "下水道");
                  Retype(d, IDC_CALC_SOURCE, "int gesui(int u)\r\n{\r\n\treturn u * 80;\r\n}\r\n");
                  Click(d, IDOK);
              }));
    EXPECT_EQ(CString("gesui"), detail.m_strFuncName);
    EXPECT_EQ(CString("下水道"), detail.m_strDescription);
    EXPECT_EQ(CString("int gesui(int u)\r\n{\r\n\treturn u * 80;\r\n}\r\n"), detail.m_strSource);
    // A plain OK leaves the table empty; in these tests only a conversion fills it.
    EXPECT_EQ(0, detail.m_arrQuickTable.GetSize());

    // A second object is needed because detail now holds the gesui texts.
    CCalcDetail again(&parent);
    again.m_strFuncName = "water";
    AfxGetDialogDriver().OnDialog(IDD_CALC_DETAIL, [](CDialog& d) {
        Retype(d, IDC_CALC_FUNCNAME, "other");
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, again.DoModal());
    EXPECT_EQ(CString("water"), again.m_strFuncName);
}

TEST_F(CalcDetailTest, CheckRunShowsTheAmountForTheUsageAndDiameterTyped) {
    // The large factor on the diameter keeps both inputs readable in one result: 30 * 50 + 13 *
    // 1000000 = 13,001,500. With diameter 0 only 1,500 remains, and usage 7 then gives 350.
    const char* source = "int water(int u, int d)\r\n{\r\n\treturn u * 50 + d * 1000000;\r\n}\r\n";
    Open(source, [](CCalcDetail& d) {
        Retype(d, IDC_CALC_FUNCNAME, "water");
        // Queued from inside the editor's script, ahead of the click on the check button further
        // down. That click returns only once this inner script has ended the check dialog.
        AfxGetDialogDriver().OnDialog(IDD_CALC_TEST, [](CDialog& t) {
            EXPECT_EQ(CString("30"), Text(t, IDC_CALC_TEST_USAGE));
            EXPECT_EQ(CString("13"), Text(t, IDC_CALC_DIAMETER));
            EXPECT_EQ(CString(""), Text(t, IDC_CALC_TEST_RESULT));
            Click(t, IDC_CALC_TEST_RUN);
            EXPECT_EQ(CString("13,001,500"), Text(t, IDC_CALC_TEST_RESULT));

            Retype(t, IDC_CALC_DIAMETER, "0");
            Click(t, IDC_CALC_TEST_RUN);
            EXPECT_EQ(CString("1,500"), Text(t, IDC_CALC_TEST_RESULT));
            Retype(t, IDC_CALC_TEST_USAGE, "7");
            // The refused letter leaves the 7 in place, so the next run still gives 7 * 50 = 350.
            EXPECT_FALSE(Edit(t, IDC_CALC_TEST_USAGE)->TypeText("x")) << "digits only";
            Click(t, IDC_CALC_TEST_RUN);
            EXPECT_EQ(CString("350"), Text(t, IDC_CALC_TEST_RESULT));
            EXPECT_EQ(CString("350"), static_cast<CCalcTest&>(t).m_strResult);
            t.EndDialog(IDCANCEL);
        });
        Click(d, IDC_CALC_CHECK);
        // Closing the check dialog returns to the editor, which must still be open.
        EXPECT_FALSE(d.IsEnded());
        Click(d, IDCANCEL);
    });
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(1, TimesOpened(IDD_CALC_TEST));
}

TEST_F(CalcDetailTest, CheckRunOfAFaultyFormulaShowsTheInterpretersErrorAndWhatTheRunLeft) {
    // Each row runs at the proposed usage of 30. -30 reads as 4,294,967,296 - 30 = 4,294,967,266.
    // In 40 + 30 / 0 the failed quotient counts as 0, so 40 is left beside the error. A function
    // name not in the source leaves 0. A null message means that no box may appear.
    struct {
        const char* source;
        const char* func;
        const char* result;
        const char* message;
    } cases[] = {
        // Past 2^31 the amount reads unsigned.
        {"int f(int u) { return -u; }", "f", "4,294,967,266", nullptr},
        {"int f(int u) { return 40 + u / 0; }", "f", "40", "error C812"},
        {"int f(int u) { return u; }", "g", "0", "g : 関数が見つかりません"},
    };
    for (const auto& c : cases) {
        AfxGetScriptedMessageBox().ClearShown();
        Open(
            c.source,
            [&](CCalcDetail& d) {
                // Capturing the case by reference is sound here because Open returns only after
                // both dialogs have ended, while c is still alive.
                AfxGetDialogDriver().OnDialog(IDD_CALC_TEST, [&](CDialog& t) {
                    Click(t, IDC_CALC_TEST_RUN);
                    EXPECT_EQ(CString(c.result), Text(t, IDC_CALC_TEST_RESULT)) << c.source;
                    t.EndDialog(IDCANCEL);
                });
                Click(d, IDC_CALC_CHECK);
                Click(d, IDCANCEL);
            },
            c.func);
        std::vector<CString> shown = Messages();
        if (!c.message) {
            EXPECT_TRUE(shown.empty()) << c.source;
            continue;
        }
        ASSERT_EQ(1u, shown.size()) << c.source;
        // Find gives -1 when the text does not occur. Only a part is compared, so the rest of the
        // interpreter's wording may change.
        EXPECT_NE(-1, shown[0].Find(c.message)) << ::testing::PrintToString(shown[0]);
    }
}

TEST_F(CalcDetailTest, CheckRunRefusesAnEmptyUsageWithoutRunning) {
    Open(kPerUnit, [](CCalcDetail& d) {
        AfxGetDialogDriver().OnDialog(IDD_CALC_TEST, [](CDialog& t) {
            // With the field empty the run is refused and the result stays blank. The retry with 2
            // shows that the dialog still works afterwards: 2 * 100 = 200.
            Retype(t, IDC_CALC_TEST_USAGE, "");
            Click(t, IDC_CALC_TEST_RUN);
            EXPECT_EQ(CString(""), Text(t, IDC_CALC_TEST_RESULT));
            Retype(t, IDC_CALC_TEST_USAGE, "2");
            Click(t, IDC_CALC_TEST_RUN);
            EXPECT_EQ(CString("200"), Text(t, IDC_CALC_TEST_RESULT));
            t.EndDialog(IDCANCEL);
        });
        Click(d, IDC_CALC_CHECK);
        Click(d, IDCANCEL);
    });
    std::vector<CString> shown = Messages();
    // One message in total: the refused run gave it and the good run added none.
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(CString("整数を入力してください。"), shown[0]);
}

TEST_F(CalcDetailTest, ConvertingWithTheDefaultsGivesOneRowPerUsageFromZeroToOneHundred) {
    // An empty source counts as a valid formula that yields 0 at every usage. A source holding
    // just a comment does not: the broken formula test below expects it to be refused.
    struct {
        const char* source;
        // The loop uses this only as a flag: nonzero expects u * 100 in each row, zero expects a
        // table of zeros.
        DWORD last;
    } cases[] = {{kPerUnit, 10000}, {"", 0}};
    for (const auto& c : cases) {
        AcceptRange();
        AfxGetDialogDriver().OnDialog(IDD_CALC_HAYAMI, [](CDialog& d) {
            auto& hayami = static_cast<CCalcHayami&>(d);
            EXPECT_EQ(CString("water"), Text(d, IDC_CALC_FUNCNAME));
            EXPECT_EQ(CString("上水道"), Text(d, IDC_CALC_DESCRIPTION));
            EXPECT_EQ(101, hayami.m_grid.GetItemCount());
            Click(d, IDC_HAYAMI_CLOSE);
        });
        // The answer is queued up front because the question is asked inside DoModal, after the
        // table dialog closes.
        AfxGetScriptedMessageBox().Answer(IDYES);
        CCalcDetail conv(&parent);
        conv.m_strFuncName = "water";
        conv.m_strDescription = "上水道";
        conv.m_strSource = c.source;
        AfxGetDialogDriver().OnDialog(IDD_CALC_DETAIL,
                                      [](CDialog& d) { Click(d, IDC_CALC_TO_HAYAMI); });
        // The editor ends with the button's own id, which lets the caller tell a conversion from a
        // plain IDOK.
        EXPECT_EQ(IDC_CALC_TO_HAYAMI, conv.DoModal()) << c.source;
        ASSERT_EQ(101, conv.m_arrQuickTable.GetSize());
        for (int u = 0; u <= 100; ++u)
            EXPECT_EQ(c.last ? DWORD(u * 100) : 0u, conv.m_arrQuickTable[u]);
        // The conversion fills the table beside the source and leaves the source text as it was.
        EXPECT_EQ(CString(c.source), conv.m_strSource);
        std::vector<CString> shown = Messages();
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(CString("早見表形式で保存しますか？"), shown[0]);
        EXPECT_EQ(MB_YESNO, AfxGetScriptedMessageBox().GetShown()[0].type & MB_TYPEMASK);
        AfxGetScriptedMessageBox().ClearShown();
    }
}

TEST_F(CalcDetailTest, ConversionRunsTheRangeAndDiameterTypedAndKeepsNamesEditedInTheTable) {
    // Last usage 3 gives the four rows 0 to 3. With diameter 25 the first is 0 * 1000 + 25 = 25
    // and the last 3 * 1000 + 25 = 3025.
    AcceptRange("3", "25");
    AfxGetDialogDriver().OnDialog(IDD_CALC_HAYAMI, [](CDialog& d) {
        Retype(d, IDC_CALC_FUNCNAME, "water2");
        Retype(d, IDC_CALC_DESCRIPTION, "上水道（新）");
        Click(d, IDC_HAYAMI_CLOSE);
    });
    AfxGetScriptedMessageBox().Answer(IDYES);
    EXPECT_EQ(IDC_CALC_TO_HAYAMI, Open("int water(int u, int d) { return u * 1000 + d; }",
                                       [](CCalcDetail& d) { Click(d, IDC_CALC_TO_HAYAMI); }));
    ASSERT_EQ(4, detail.m_arrQuickTable.GetSize());
    EXPECT_EQ(25u, detail.m_arrQuickTable[0]);
    EXPECT_EQ(3025u, detail.m_arrQuickTable[3]);
    // Names changed in the table dialog travel back through the editor into its own members,
    // replacing those it was opened with.
    EXPECT_EQ(CString("water2"), detail.m_strFuncName);
    EXPECT_EQ(CString("上水道（新）"), detail.m_strDescription);
}

TEST_F(CalcDetailTest, DecliningOrLeavingTheConversionKeepsTheFormulaEditorOpenAndUnchanged) {
    struct {
        const char* what;
        // Queues exactly what one way out uses up. Going back to the formula queues no answer,
        // since that button skips the save question, and closing the range dialog queues no table
        // script.
        std::function<void()> arrange;
        int hayamiOpened;
    } cases[] = {
        {"No to saving",
         [] {
             AcceptRange();
             AfxGetDialogDriver().OnDialog(IDD_CALC_HAYAMI,
                                           [](CDialog& d) { Click(d, IDC_HAYAMI_CLOSE); });
             AfxGetScriptedMessageBox().Answer(IDNO);
         },
         1},
        {"back to the formula form",
         [] {
             AcceptRange();
             AfxGetDialogDriver().OnDialog(IDD_CALC_HAYAMI,
                                           [](CDialog& d) { Click(d, IDC_HAYAMI_TO_FORMULA); });
         },
         1},
        {"range dialog closed",
         [] {
             AfxGetDialogDriver().OnDialog(IDD_HAYAMI_OPTION,
                                           [](CDialog& d) { d.SendMessage(WM_CLOSE); });
         },
         0},
    };
    for (const auto& c : cases) {
        // The driver's log runs on across the cases, so each case counts from its own starting
        // value.
        const int nBefore = TimesOpened(IDD_CALC_HAYAMI);
        c.arrange();
        CCalcDetail conv(&parent);
        conv.m_strFuncName = "water";
        conv.m_strSource = kPerUnit;
        AfxGetDialogDriver().OnDialog(IDD_CALC_DETAIL, [&](CDialog& d) {
            Click(d, IDC_CALC_TO_HAYAMI);
            EXPECT_FALSE(d.IsEnded()) << c.what;
            EXPECT_EQ(CString(kPerUnit), Text(d, IDC_CALC_SOURCE));
            // Ending with OK shows that the editor still works normally after the abandoned
            // conversion.
            Click(d, IDOK);
        });
        EXPECT_EQ(IDOK, conv.DoModal()) << c.what;
        EXPECT_EQ(0, conv.m_arrQuickTable.GetSize()) << c.what;
        EXPECT_EQ(c.hayamiOpened, TimesOpened(IDD_CALC_HAYAMI) - nBefore) << c.what;
        // Nothing may be left queued: a leftover script or answer would be used by the next case
        // and hide a step that never ran.
        EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts()) << c.what;
        EXPECT_EQ(0u, AfxGetScriptedMessageBox().PendingAnswers()) << c.what;
    }
}

TEST_F(CalcDetailTest, RangeOutsideWhatATableCanHoldIsRefusedWithTheFrameworksPrompt) {
    AfxGetDialogDriver().OnDialog(IDD_HAYAMI_OPTION, [](CDialog& d) {
        // The first two are whole numbers outside 0 to 99999 and get the range prompt; the last is
        // no number at all and gets the other one. Each refusal keeps the dialog open for the next
        // try.
        for (const char* text : {"100000", "-1", "abc"}) {
            Retype(d, IDC_HAYAMI_LAST_USAGE, text);
            Click(d, IDOK);
            EXPECT_FALSE(d.IsEnded()) << text;
        }
        Retype(d, IDC_HAYAMI_LAST_USAGE, "2");
        Click(d, IDOK);
    });
    AfxGetDialogDriver().OnDialog(IDD_CALC_HAYAMI, [](CDialog& d) {
        // The accepted 2 gives three rows, for usages 0, 1 and 2.
        EXPECT_EQ(3, static_cast<CCalcHayami&>(d).m_grid.GetItemCount());
        Click(d, IDC_HAYAMI_TO_FORMULA);
    });
    Open(kPerUnit, [](CCalcDetail& d) {
        Click(d, IDC_CALC_TO_HAYAMI);
        Click(d, IDCANCEL);
    });
    std::vector<CString> shown = Messages();
    // Exactly three messages, one per refused text; the accepted value adds none.
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ(CString("0 から 99999 までの整数を入力してください。"), shown[0]);
    EXPECT_EQ(CString("0 から 99999 までの整数を入力してください。"), shown[1]);
    EXPECT_EQ(CString("整数を入力してください。"), shown[2]);
}

// A formula that cannot run fails the same way for every usage: the user is told once and
// no table is made of whatever the failed runs left behind.
TEST_F(CalcDetailTest, ABrokenFormulaStopsTheConversionAtItsFirstFailure) {
    // The causes in order: a function name that differs from the source's, a body that is not
    // closed, a while without parentheses, a declaration with no body, and a source that is just a
    // comment.
    struct {
        const char* source;
        const char* func;
        const char* message;
    } cases[] = {
        {kPerUnit, "wtaer", "wtaer : 関数が見つかりません"},
        {"int water(int u) { return u * 100; ", "water", "error C"},
        {"int water(int u) { while u { } return 0; }", "water", "error C"},
        {"int water(int u);", "water", "water : 関数の宣言はありますが、本体がありません"},
        {"/* 空 */", "water", "water : 関数が見つかりません"},
    };
    for (const auto& c : cases) {
        AfxGetScriptedMessageBox().ClearShown();
        // Only the range dialog is scripted. No table script and no answer are queued, because a
        // failed run must end the conversion before either is reached.
        AcceptRange();
        CCalcDetail conv(&parent);
        conv.m_strFuncName = c.func;
        conv.m_strSource = c.source;
        AfxGetDialogDriver().OnDialog(IDD_CALC_DETAIL, [](CDialog& d) {
            Click(d, IDC_CALC_TO_HAYAMI);
            EXPECT_FALSE(d.IsEnded());
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, conv.DoModal()) << c.source;
        std::vector<CString> shown = Messages();
        // A single message although 101 usages were asked for: the loop over the usages stops at
        // the first failed run.
        ASSERT_EQ(1u, shown.size()) << c.source;
        EXPECT_NE(-1, shown[0].Find(c.message)) << ::testing::PrintToString(shown[0]);
        EXPECT_EQ(0, TimesOpened(IDD_CALC_HAYAMI)) << c.source;
        EXPECT_EQ(0, conv.m_arrQuickTable.GetSize());
    }
}

TEST_F(CalcDetailTest, RunsThatCompleteWithAMessageStillMakeTheTable) {
    // A division by zero reports an error but lets the run finish with the quotient taken as 0. So
    // 1000 / u + 5 gives 5 at usage 0, 1005 at 1 and 15 at 100, and 100 / (u - u) + u gives u
    // itself.
    struct {
        const char* source;
        DWORD at0, at1, at100;
    } cases[] = {
        // A division by zero at usage 0 only.
        {"int water(int u) { return 1000 / u + 5; }", 5, 1005, 15},
        // The same fault at every usage is told once, not a hundred and one times.
        {"int water(int u) { return 100 / (u - u) + u; }", 0, 1, 100},
    };
    for (const auto& c : cases) {
        AfxGetScriptedMessageBox().ClearShown();
        AcceptRange();
        AfxGetDialogDriver().OnDialog(IDD_CALC_HAYAMI, [](CDialog& d) {
            EXPECT_EQ(101, static_cast<CCalcHayami&>(d).m_grid.GetItemCount());
            Click(d, IDC_HAYAMI_CLOSE);
        });
        AfxGetScriptedMessageBox().Answer(IDYES);
        CCalcDetail conv(&parent);
        conv.m_strFuncName = "water";
        conv.m_strSource = c.source;
        AfxGetDialogDriver().OnDialog(IDD_CALC_DETAIL,
                                      [](CDialog& d) { Click(d, IDC_CALC_TO_HAYAMI); });
        EXPECT_EQ(IDC_CALC_TO_HAYAMI, conv.DoModal()) << c.source;
        ASSERT_EQ(101, conv.m_arrQuickTable.GetSize()) << c.source;
        EXPECT_EQ(c.at0, conv.m_arrQuickTable[0]) << c.source;
        EXPECT_EQ(c.at1, conv.m_arrQuickTable[1]) << c.source;
        EXPECT_EQ(c.at100, conv.m_arrQuickTable[100]) << c.source;
        std::vector<CString> shown = Messages();
        // One fault message and then the save question. In the second case the same fault occurs
        // at all 101 usages, so this count also shows that repeats are held back.
        ASSERT_EQ(2u, shown.size()) << c.source;
        EXPECT_NE(-1, shown[0].Find("error C812")) << ::testing::PrintToString(shown[0]);
        EXPECT_EQ(CString("早見表形式で保存しますか？"), shown[1]);
    }
}

TEST_F(CalcDetailTest, AFormulaThatFailsOnlyAtSomeUsagesIsStoppedThereToo) {
    CDWordArray table;
    // The table starts with an entry so that the failed call can be seen to empty it.
    table.Add(7);
    // At usage 3 the formula recurses without end, which the interpreter stops.
    const char* source = "int water(int u) { if (u == 3) { return water(u); } return u; }";
    // Usages 0 to 2 succeed before 3 fails, and even those rows are dropped: a failed build leaves
    // no partial table.
    EXPECT_FALSE(CCalcDetail::BuildQuickTable(source, "water", 100, 13, table));
    EXPECT_EQ(0, table.GetSize());
    EXPECT_EQ(1u, Messages().size());

    AfxGetScriptedMessageBox().ClearShown();
    // With 2 as the last usage the recursion at 3 is never reached, so the same source builds a
    // full table of three rows.
    EXPECT_TRUE(CCalcDetail::BuildQuickTable(source, "water", 2, 13, table));
    ASSERT_EQ(3, table.GetSize());
    EXPECT_EQ(2u, table[2]);
    EXPECT_TRUE(Messages().empty());
}

// The resource-id check of the program, for the editors' classes.
TEST_F(CalcDetailTest, EveryEditorFindsItsTemplateAndControls) {
    struct {
        const char* cls;
        UINT id;
        const char* caption;
    } editors[] = {
        {"CCalcDetail", IDD_CALC_DETAIL, "計算式の詳細"},
        {"CCalcTest", IDD_CALC_TEST, "検算"},
        {"CHayamiOption", IDD_HAYAMI_OPTION, "パラメータ指定"},
        {"CCalcHayami", IDD_CALC_HAYAMI, "計算式（早見表形式）"},
        {"CHayamiAdd", IDD_HAYAMI_ADD, "早見表の延長"},
    };
    for (const auto& e : editors) {
        const AFX_DIALOGCLASS* pClass = nullptr;
        // Bound by reference because the address of the matching entry is kept after the loop. It
        // stays null if no class of that name is registered.
        for (const AFX_DIALOGCLASS& c : AfxGetDialogClasses())
            if (CString(c.lpszClass) == e.cls)
                pClass = &c;
        ASSERT_NE(nullptr, pClass) << e.cls;
        EXPECT_EQ(CString("tavelin"), CString(pClass->lpszProgram));
        std::vector<CString> faults = AfxCheckDialogClass(AfxGetResources(), *pClass);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(faults.empty()) << faults.front();
        const CResDialog* pDialog = AfxGetResources().FindDialog(e.id);
        ASSERT_NE(nullptr, pDialog) << e.cls;
        EXPECT_EQ(CString(e.caption), pDialog->strCaption);
    }
    // The M and S of the font name are full-width letters; a half-width spelling would compare
    // unequal.
    EXPECT_EQ(CString("ＭＳ ゴシック"), AfxGetResources().FindDialog(IDD_CALC_DETAIL)->strFont);
}

} // namespace
