/*
 * Drives the formula library dialog with scripted clicks and compares three views of the same
 * formulas: the rows of its grid, the rules in memory and the store file on disk. The fixture
 * fills the store in theApp with three rules and points it at a temporary folder. A test first
 * queues scripts for the editors, file choosers and questions in the order they will come up, then
 * opens the library with a script of its own. DoModal runs them, so what the grid shows is checked
 * inside the script and what was saved mostly after it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "app/TavelinApp.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ResourceSet.h"
#include "resources/tavelin/formula_ids.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestPrinters.h"
#include "tests/toolkit/ToolkitUiFixture.h"
#include "toolkit/CalcDetail.h"
#include "toolkit/CalcFile.h"
#include "toolkit/CalcHayami.h"
#include "water/SelectCalc.h"
#include "water/ViewCalc.h"

namespace {

// The line ends are CR LF, as in the edit control, because the tests compare the text exactly
// after it has been through the editor.
const char kWater[] = "int water(int u)\r\n{\r\n\treturn u * 100;\r\n}\r\n";

// Makes a plain formula, or with a non-zero dwQuick a quick table with the amounts 1000 and 1100.
// A table gets a source as well, so it can be turned back into a formula. The caller owns the rule
// until it is added to a store.
CCalcRule* NewRule(const char* pszName, const char* pszDescription, DWORD dwQuick = 0) {
    CCalcRule* pRule = new CCalcRule;
    pRule->m_strFuncName = pszName;
    pRule->m_strDescription = pszDescription;
    pRule->m_strSource = kWater;
    pRule->m_dwQuickTable = dwQuick;
    if (dwQuick) {
        pRule->m_arrQuickTable.Add(1000);
        pRule->m_arrQuickTable.Add(1100);
    }
    return pRule;
}

// The array holds plain pointers, so the rules are deleted one by one before it is emptied.
void DeleteRules(CCalcData& store) {
    for (INT_PTR i = 0; i < store.m_arrRules.GetSize(); ++i)
        delete store.m_arrRules[i];
    store.m_arrRules.RemoveAll();
}

// The tests share the store inside theApp, so SetUp fills it anew and TearDown empties it.
class ViewCalcTest : public ToolkitTest::UiFixture {
protected:
    void SetUp() override {
        ToolkitTest::UiFixture::SetUp();
        // In strict mode a dialog with no script waiting is a failure, which lets a test show that
        // a click opened nothing.
        AfxGetDialogDriver().SetStrict(TRUE);
        m_dir = TestSupport::MakeTempSubdir("viewcalc");
        m_folder = ProgramPath(m_dir);
        theApp.m_strOtherDir = m_folder;
        theApp.m_calcData.SetFolder(m_folder);
        // Far in the past, so any store file written during a test is newer than what this program
        // believes it has read.
        theApp.m_calcData.m_timeFile = CTime(1971, 1, 1, 0, 0, 0);
        theApp.m_dwModified = 0;
        Store().m_arrRules.Add(NewRule("water", "上水道 毎月"));
        Store().m_arrRules.Add(NewRule("table", "早見表", 1));
        Store().m_arrRules.Add(NewRule("gesui", "下水道"));
        AfxGetScriptedMessageBox().ClearShown();
    }
    void TearDown() override {
        // theApp outlives the test, so rules left here would turn up in the next one.
        DeleteRules(Store());
        theApp.m_calcData.SetFolder(CString());
        theApp.m_strOtherDir.Empty();
        theApp.m_dwModified = 0;
        ToolkitTest::UiFixture::TearDown();
    }
    static CCalcData& Store() { return theApp.m_calcData; }

    // Opens the library; the script is what the user does in it.
    INT_PTR Open(std::function<void(CViewCalc&)> script) {
        // The cast holds because the script is bound to the template of CViewCalc. It is
        // registered before DoModal, which runs it.
        AfxGetDialogDriver().OnDialog(IDD_VIEW_CALC,
                                      [script](CDialog& d) { script(static_cast<CViewCalc&>(d)); });
        CViewCalc dlg(&parent);
        return dlg.DoModal();
    }
    static void Click(CDialog& d, UINT nID) {
        auto* pButton = static_cast<CButton*>(d.GetDlgItem(static_cast<int>(nID)));
        // An ASSERT in a helper leaves only the helper; the calling script goes on after a missing
        // button.
        ASSERT_NE(nullptr, pButton) << nID;
        EXPECT_TRUE(pButton->Click()) << nID;
    }
    // A click on a row of the list (from 1), as the mouse gives it.
    static void ClickRow(CViewCalc& d, int nRow, bool bDouble = false) {
        CRect rc;
        // The tests count rows from 1, with row 0 as the heading, while the list control counts
        // its items from 0.
        ASSERT_TRUE(d.m_grid.GetItemRect(nRow - 1, &rc, LVIR_LABEL));
        const LPARAM lPoint = MAKELPARAM(rc.left + 5, rc.CenterPoint().y);
        d.m_grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
        d.m_grid.SendMessage(WM_LBUTTONUP, 0, lPoint);
        // The button messages carry the position of the mouse; the call after them reports the
        // click, or the double click, on the item.
        if (bDouble)
            d.m_grid.DoubleClickItem(nRow - 1);
        else
            d.m_grid.ClickItem(nRow - 1);
    }
    // The rows as "name|description|background".
    static std::vector<CString> Rows(CViewCalc& d) {
        std::vector<CString> rows;
        // Starts at 1 to leave out the heading row.
        for (int r = 1; r < d.m_grid.m_nRows; ++r) {
            CString row;
            for (int c = 0; c < 2; ++c) {
                // GetCell gives the cell at m_nRow and m_nCol, so reading moves the grid's current
                // position and leaves it on the last row.
                d.m_grid.m_nRow = r;
                d.m_grid.m_nCol = c;
                row += d.m_grid.GetCell()->m_strText + "|";
            }
            CString back;
            // A COLORREF holds blue, green, red from the high byte down, so C0C0FF is a light red
            // and FFFFFF is white. The colour is taken from the second column, the last one read.
            back.Format("%06X", static_cast<unsigned>(d.m_grid.GetCell()->m_crBack));
            rows.push_back(row + back);
        }
        return rows;
    }
    static std::vector<CString> Messages() {
        std::vector<CString> texts;
        for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(shown.text);
        return texts;
    }
    // The store as another reader finds it on disk: the function names in order.
    std::vector<CString> OnDisk() {
        // Loads through a store object of its own, so nothing in memory can hide a missing write.
        // An empty result means that there was nothing to load.
        CCalcData other;
        other.SetFolder(m_folder);
        std::vector<CString> names;
        if (!other.Load())
            return names;
        for (INT_PTR i = 0; i < other.m_arrRules.GetSize(); ++i)
            names.push_back(other.m_arrRules[i]->m_strFuncName + " " +
                            other.m_arrRules[i]->m_strDescription);
        return names;
    }
    // The same "name description" form as OnDisk, for comparing memory with the file.
    std::vector<CString> InMemory() {
        std::vector<CString> names;
        for (INT_PTR i = 0; i < Store().m_arrRules.GetSize(); ++i)
            names.push_back(Store().m_arrRules[i]->m_strFuncName + " " +
                            Store().m_arrRules[i]->m_strDescription);
        return names;
    }

    std::string m_dir;
    CString m_folder;
};

TEST_F(ViewCalcTest, ListsEveryFormulaWithQuickTablesOnTheirOwnColour) {
    Open([](CViewCalc& d) {
        EXPECT_EQ((std::vector<CString>{"water|上水道 毎月|FFFFFF", "table|早見表|C0C0FF",
                                        "gesui|下水道|FFFFFF"}),
                  Rows(d));
        EXPECT_EQ(1260u, d.m_grid.m_arrColWidth[0]);
        EXPECT_EQ(4000u, d.m_grid.m_arrColWidth[1]);
        EXPECT_TRUE(d.GetDlgItem(IDC_VIEWCALC_DOWNLOAD)->IsWindowEnabled());
        // Nothing clicked yet: edit and delete do nothing (the strict driver would fail on
        // any dialog, and no question is asked).
        Click(d, IDC_VIEWCALC_EDIT);
        Click(d, IDC_VIEWCALC_DELETE);
        Click(d, IDOK);
    });
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(OnDisk().empty()) << "nothing changed, nothing written";
}

// The two text editor scripts are used in the order they were queued: the first for row 1, the
// second, which cancels, for row 3. Row 2 is a table and opens the other editor.
TEST_F(ViewCalcTest, EditsTheClickedFormulaInItsOwnEditorAndSavesOnClose) {
    // 修正 on a formula: the text editor, with the texts taken back on OK.
    AfxGetDialogDriver().OnDialog(IDD_CALC_DETAIL, [](CDialog& e) {
        CString s;
        e.GetDlgItemText(IDC_CALC_SOURCE, s);
        EXPECT_EQ(CString(kWater), s);
        e.SetDlgItemText(IDC_CALC_DESCRIPTION, "上水道 港区 毎月");
        Click(e, IDOK);
    });
    // A double click on a quick table: the table editor, amounts taken back on close.
    AfxGetDialogDriver().OnDialog(IDD_CALC_HAYAMI, [](CDialog& e) {
        // The cast gives access to the amounts; a third one joins the two from NewRule, and the
        // count of 3 at the end shows that it was taken back.
        auto& h = static_cast<CCalcHayami&>(e);
        EXPECT_EQ(2, h.m_arrQuickTable.GetSize());
        h.m_arrQuickTable.Add(1200);
        Click(e, IDC_HAYAMI_CLOSE);
    });
    // Cancel in the editor changes nothing.
    AfxGetDialogDriver().OnDialog(IDD_CALC_DETAIL, [](CDialog& e) {
        e.SetDlgItemText(IDC_CALC_DESCRIPTION, "捨てる");
        Click(e, IDCANCEL);
    });
    Open([&](CViewCalc& d) {
        ClickRow(d, 1);
        Click(d, IDC_VIEWCALC_EDIT);
        ClickRow(d, 2, true);
        ClickRow(d, 3);
        Click(d, IDC_VIEWCALC_EDIT);
        EXPECT_EQ((std::vector<CString>{"water|上水道 港区 毎月|FFFFFF", "table|早見表|C0C0FF",
                                        "gesui|下水道|FFFFFF"}),
                  Rows(d));
        EXPECT_TRUE(OnDisk().empty()) << "written only on close";
        Click(d, IDOK);
    });
    EXPECT_EQ((std::vector<CString>{"water 上水道 港区 毎月", "table 早見表", "gesui 下水道"}),
              OnDisk());
    EXPECT_EQ(3, Store().m_arrRules[1]->m_arrQuickTable.GetSize());
}

// Rows 1 and 2 change places in kind: the formula comes back as a table and the table as a
// formula, each recoloured at once.
TEST_F(ViewCalcTest, EditorsTurnAFormulaIntoATableAndBack) {
    // The text editor's "早見表形式" hands back a table: the formula becomes that table.
    AfxGetDialogDriver().OnDialog(IDD_CALC_DETAIL, [](CDialog& e) {
        auto& detail = static_cast<CCalcDetail&>(e);
        detail.m_arrQuickTable.Add(0);
        detail.m_arrQuickTable.Add(100);
        // Ends the editor with the code of its button instead of clicking it, so what is tested is
        // how the library handles that result and the amounts left in the dialog.
        e.EndDialog(IDC_CALC_TO_HAYAMI);
    });
    // The table editor's "数式形式に戻す": the formula is its source again.
    AfxGetDialogDriver().OnDialog(IDD_CALC_HAYAMI, [](CDialog& e) {
        e.SetDlgItemText(IDC_CALC_DESCRIPTION, "数式に戻した");
        Click(e, IDC_HAYAMI_TO_FORMULA);
    });
    Open([&](CViewCalc& d) {
        ClickRow(d, 1, true);
        ClickRow(d, 2, true);
        EXPECT_EQ((std::vector<CString>{"water|上水道 毎月|C0C0FF", "table|数式に戻した|FFFFFF",
                                        "gesui|下水道|FFFFFF"}),
                  Rows(d));
        Click(d, IDOK);
    });
    const CCalcRule& water = *Store().m_arrRules[0];
    EXPECT_EQ(1u, water.m_dwQuickTable);
    ASSERT_EQ(2, water.m_arrQuickTable.GetSize());
    EXPECT_EQ(100u, water.m_arrQuickTable[1]);
    // The source survives the change, which is what makes the way back to a formula possible.
    EXPECT_EQ(CString(kWater), water.m_strSource) << "the source is kept";
    EXPECT_EQ(0u, Store().m_arrRules[1]->m_dwQuickTable);
    EXPECT_EQ(3u, OnDisk().size());
}

// After adding there are four rows, and row 3 is gesui. The first delete is answered No and
// changes nothing; the second is answered Yes and denki moves up to row 3. The third must not take
// denki, which now stands where the click was.
TEST_F(ViewCalcTest, AddsAndDeletesWithTheQuestionAndKeepsUnsavedChangesWhenClosedByTheBox) {
    AfxGetDialogDriver().OnDialog(IDD_CALC_DETAIL, [](CDialog& e) {
        CString s;
        e.GetDlgItemText(IDC_CALC_FUNCNAME, s);
        EXPECT_EQ(CString(), s) << "a new formula starts empty";
        e.SetDlgItemText(IDC_CALC_FUNCNAME, "denki");
        e.SetDlgItemText(IDC_CALC_DESCRIPTION, "電気");
        e.SetDlgItemText(IDC_CALC_SOURCE, "int denki(int u)\r\n{\r\n\treturn u * 30;\r\n}\r\n");
        Click(e, IDOK);
    });
    // Answers are used up in order, so they are queued before the library opens.
    AfxGetScriptedMessageBox().Answer(IDNO);
    AfxGetScriptedMessageBox().Answer(IDYES);
    Open([&](CViewCalc& d) {
        Click(d, IDC_VIEWCALC_ADD);
        ClickRow(d, 3);
        Click(d, IDC_VIEWCALC_DELETE); // No
        Click(d, IDC_VIEWCALC_DELETE); // Yes
        // The row clicked is gone: another 削除 asks nothing and takes nothing.
        Click(d, IDC_VIEWCALC_DELETE);
        EXPECT_EQ((std::vector<CString>{"water|上水道 毎月|FFFFFF", "table|早見表|C0C0FF",
                                        "denki|電気|FFFFFF"}),
                  Rows(d));
        d.SendMessage(WM_COMMAND, IDCANCEL, 0); // the close box
    });
    // Two questions for three presses of the button.
    EXPECT_EQ((std::vector<CString>{"gesuiを削除しても宜しいですか？",
                                    "gesuiを削除しても宜しいですか？"}),
              Messages());
    EXPECT_TRUE(OnDisk().empty()) << "the close box writes nothing";
    // Closing by the box skips only the writing; the changes stay in the store in memory.
    EXPECT_EQ((std::vector<CString>{"water 上水道 毎月", "table 早見表", "denki 電気"}),
              InMemory());
    EXPECT_EQ(CString("int denki(int u)\r\n{\r\n\treturn u * 30;\r\n}\r\n"),
              Store().m_arrRules[2]->m_strSource);
}

// Both cases warn and still accept the name: a new formula called water beside the old one, then
// gesui with its name removed. The four rules on disk are the three from SetUp and the added one.
TEST_F(ViewCalcTest, ANameUsedTwiceOrLeftEmptyIsToldAndKept) {
    AfxGetDialogDriver().OnDialog(IDD_CALC_DETAIL, [](CDialog& e) {
        e.SetDlgItemText(IDC_CALC_FUNCNAME, "water");
        Click(e, IDOK);
    });
    AfxGetDialogDriver().OnDialog(IDD_CALC_DETAIL, [](CDialog& e) {
        e.SetDlgItemText(IDC_CALC_FUNCNAME, "");
        Click(e, IDOK);
    });
    Open([&](CViewCalc& d) {
        Click(d, IDC_VIEWCALC_ADD);
        ClickRow(d, 3);
        Click(d, IDC_VIEWCALC_EDIT);
        Click(d, IDOK);
    });
    ASSERT_EQ(2u, Messages().size());
    EXPECT_EQ(0, Messages()[0].Find("関数名「water」の計算式が他にもあります。"));
    EXPECT_EQ(0, Messages()[1].Find("関数名がありません。"));
    EXPECT_EQ(4u, OnDisk().size());
}

TEST_F(ViewCalcTest, ImportedFileIsInstalledAndWrittenAtOnce) {
    // The lines are the function name, the description and then the amounts. The name gesui is in
    // the store already, so the import replaces that rule and the list stays at three rows, the
    // replaced one now in the table colour.
    TestSupport::WriteFileBytes(m_dir + "/tokyo.cal", "gesui\r\n東京都 下水道\r\n500\r\n560\r\n");
    TestSupport::WriteFileBytes(m_dir + "/bad.cal", "only one line");
    // Queues one file chooser that checks the filter, the folder and the name it opens with, then
    // picks the given file. The three choosers serve the three clicks below in turn: a good file,
    // a bad one and a cancel.
    auto choose = [this](const char* pszName) {
        AfxGetDialogDriver().OnDialog("CFileDialog", [this, pszName](CDialog& f) {
            auto& file = static_cast<CFileDialog&>(f);
            EXPECT_EQ(CString("計算式ファイル|*.cal"), file.GetFilterText());
            EXPECT_EQ(m_folder, file.GetInitialFolder());
            EXPECT_EQ(CString("*.cal"), file.GetInitialName());
            f.SetDlgItemText(IDC_FILE_NAME, pszName);
            f.SendMessage(WM_COMMAND, IDOK, 0);
        });
    };
    choose("tokyo.cal");
    choose("bad.cal");
    AfxGetDialogDriver().OnDialog("CFileDialog", [](CDialog& f) { Click(f, IDCANCEL); });
    Open([&](CViewCalc& d) {
        Click(d, IDC_VIEWCALC_FILE);
        EXPECT_EQ((std::vector<CString>{"water|上水道 毎月|FFFFFF", "table|早見表|C0C0FF",
                                        "gesui|東京都 下水道|C0C0FF"}),
                  Rows(d));
        EXPECT_EQ(3u, OnDisk().size()) << "written without waiting for 閉じる";
        // Only the formula bit is looked at; with it cleared, this change no longer waits to be
        // saved.
        EXPECT_EQ(0u, theApp.m_dwModified & kCalcDataModified) << "cleared once written";
        Click(d, IDC_VIEWCALC_FILE);
        Click(d, IDC_VIEWCALC_FILE);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    // One message for three choosers: it belongs to the bad file, as cancelling says nothing.
    EXPECT_EQ(std::vector<CString>{"計算式ファイルを読み込めませんでした"}, Messages());
    EXPECT_EQ((std::vector<CString>{"water 上水道 毎月", "table 早見表", "gesui 東京都 下水道"}),
              OnDisk());
    EXPECT_TRUE(ExactFileExists(m_folder + "\\tokyo.cal")) << "an imported file is kept";
}

// The store in theApp has the three rules of SetUp and a file time in 1971, so the file saved here
// is newer. The command must show the two rules from the file in place of those three.
TEST_F(ViewCalcTest, TheMenuCommandReadsTheStoreAgainWhenAnotherPcSavedIt) {
    // This PC saw the store with one formula; another PC saved two.
    CCalcData other;
    other.SetFolder(m_folder);
    other.m_arrRules.Add(NewRule("water", "上水道 他のPC"));
    other.m_arrRules.Add(NewRule("kyoto", "京都市 上水道"));
    ASSERT_TRUE(other.Save());
    AfxGetDialogDriver().OnDialog(IDD_VIEW_CALC, [](CDialog& d) {
        EXPECT_EQ(
            (std::vector<CString>{"water|上水道 他のPC|FFFFFF", "kyoto|京都市 上水道|FFFFFF"}),
            Rows(static_cast<CViewCalc&>(d)));
        Click(d, IDOK);
    });
    theApp.OnFormulas();
    // The checks on the rows are inside the script; if the window had never opened they would not
    // have run, and the script would still be waiting.
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
}

// The resource-id check of the program, for the library and the picker.
TEST_F(ViewCalcTest, LibraryAndPickerFindTheirTemplatesAndControls) {
    struct {
        const char* cls;
        UINT id;
        const char* caption;
    } dialogs[] = {{"CViewCalc", IDD_VIEW_CALC, "計算式"},
                   {"CSelectCalc", IDD_SELECT_CALC, "計算式の選択"}};
    for (const auto& e : dialogs) {
        const AFX_DIALOGCLASS* pClass = nullptr;
        // The dialog classes are searched by name, and the ASSERT after the loop stops the test if
        // a class was never registered.
        for (const AFX_DIALOGCLASS& c : AfxGetDialogClasses())
            if (CString(c.lpszClass) == e.cls)
                pClass = &c;
        ASSERT_NE(nullptr, pClass) << e.cls;
        std::vector<CString> faults = AfxCheckDialogClass(AfxGetResources(), *pClass);
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(faults.empty()) << faults.front();
        const CResDialog* pDialog = AfxGetResources().FindDialog(e.id);
        ASSERT_NE(nullptr, pDialog) << e.cls;
        EXPECT_EQ(CString(e.caption), pDialog->strCaption);
    }
}

} // namespace
