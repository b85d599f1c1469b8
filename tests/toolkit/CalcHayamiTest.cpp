/*
 * Drives the table editor, a grid with one amount per usage and an edit box that opens inside the
 * grid, and the dialog that extends the table. Each test opens the editor on a list of amounts and
 * acts through simulated clicks and keys. Typed text reaches the table on Enter, on a click on
 * another amount or on the close button; Esc, the window's close box and the switch to the formula
 * form drop it. The tax rate and grid font size are shared settings that a test sets before
 * opening the editor and that have to be put back afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/WinThread.h"
#include "resources/tavelin/formula_ids.h"
#include "tests/support/agency/FakeAgency.h"
#include "tests/toolkit/ToolkitUiFixture.h"
#include "toolkit/CalcHayami.h"
#include "toolkit/HayamiAdd.h"

namespace {

// Keeps the dialog of the latest run in pHayami, so a test can read the table after the dialog has
// closed and until the next Open replaces it.
class CalcHayamiTest : public ToolkitTest::UiFixture {
protected:
    void SetUp() override {
        ToolkitTest::UiFixture::SetUp();
        AfxGetResources().Clear();
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(
            ToolkitTest::RepoRoot() + "/resources/tavelin/tavelin.rc", &error))
            << error;
        AfxGetDialogDriver().SetStrict(TRUE);
        TestSupport::Agency().m_env = CEnv();
        // With no tax the stored amounts and their net values are the same, so a test that does
        // not set a rate can work with plain differences.
        TestSupport::Agency().m_env.m_nTaxRate = 0;
    }
    void TearDown() override {
        // The settings are shared, so a tax rate set by one test must not reach the next. This
        // runs before the base class is torn down.
        TestSupport::Agency().m_env = CEnv();
        ToolkitTest::UiFixture::TearDown();
    }

    // Opens the table editor on the amounts given; the script is what the user does in it.
    INT_PTR Open(std::vector<DWORD> amounts, std::function<void(CCalcHayami&)> script) {
        AfxGetDialogDriver().OnDialog(
            IDD_CALC_HAYAMI, [script](CDialog& d) { script(static_cast<CCalcHayami&>(d)); });
        // One dialog object per run, as its callers build it.
        pHayami = std::make_unique<CCalcHayami>(&parent);
        pHayami->m_strFuncName = "water";
        pHayami->m_strDescription = "上水道";
        // The position in the list is the usage: the first amount belongs to usage 0.
        for (DWORD a : amounts)
            pHayami->m_arrQuickTable.Add(a);
        return pHayami->DoModal();
    }
    static void Click(CDialog& d, UINT nID) {
        auto* pButton = static_cast<CButton*>(d.GetDlgItem(static_cast<int>(nID)));
        ASSERT_NE(nullptr, pButton) << nID;
        EXPECT_TRUE(pButton->Click()) << nID;
    }
    // A left click on a grid cell (row from 1), as the list reports it to the dialog.
    static void ClickCell(CCalcHayami& d, int nRow, int nCol) {
        CRect rc;
        d.m_grid.GetItemRect(0, &rc, LVIR_LABEL);
        int x = nCol == 0 ? rc.left + 5 : rc.right + 5;
        int y = rc.top + (nRow - 1) * rc.Height() + rc.Height() / 2;
        d.m_grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        d.m_grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        // A row below the last one is reported as item -1, the way a list reports a click on its
        // empty area.
        d.m_grid.ClickItem(nRow <= d.m_grid.GetItemCount() ? nRow - 1 : -1, nCol);
    }
    static CEdit* CellEdit(CCalcHayami& d) {
        // The editor is looked up in the grid, not the dialog, because it is a child of the grid.
        // The result is null when no editor is open.
        return static_cast<CEdit*>(d.m_grid.GetDlgItem(IDC_HAYAMI_CELL_EDIT));
    }
    static CString Cell(CCalcHayami& d, int nRow, int nCol) {
        // Makes this the grid's current cell and leaves it so. Callers rely on that, reading
        // alignment or selection through GetCell() straight afterwards. Row 0 is the heading, so
        // usage u is in row u + 1.
        d.m_grid.m_nRow = nRow;
        d.m_grid.m_nCol = nCol;
        return d.m_grid.GetCell()->m_strText;
    }
    // Types an amount over the open editor's text.
    static void TypeAmount(CCalcHayami& d, LPCSTR lpszText) {
        CEdit* pEdit = CellEdit(d);
        ASSERT_NE(nullptr, pEdit);
        int nStart = 0, nEnd = 0;
        // The selection is only read, not set: an editor that opens must have its whole amount
        // selected already, so that typing replaces it.
        pEdit->GetSel(nStart, nEnd);
        CString text;
        pEdit->GetWindowText(text);
        EXPECT_EQ(0, nStart);
        EXPECT_EQ(text.GetLength(), nEnd) << "the whole amount is selected";
        EXPECT_TRUE(pEdit->TypeText(lpszText));
    }

    std::unique_ptr<CCalcHayami> pHayami;
};

TEST_F(CalcHayamiTest, GridShowsOneRowPerUsageWithSignedAmounts) {
    TestSupport::Agency().m_nGridPoint = 14;
    // The third amount has all 32 bits set and is shown as -1, since the grid reads entries as
    // signed numbers.
    Open({0, 1500, 0xFFFFFFFFu, 1234567}, [](CCalcHayami& d) {
        CFlxGrid& g = d.m_grid;
        EXPECT_EQ(2, g.m_nCols);
        // Four amounts and the heading row. The item count on the next line leaves the heading
        // out.
        EXPECT_EQ(5, g.m_nRows);
        EXPECT_EQ(4, g.GetItemCount());
        EXPECT_EQ(0, g.m_nSelMode);
        EXPECT_EQ(RGB(128, 128, 128), g.GetBkColor());
        EXPECT_EQ(100, g.GetColumnWidth(0));
        EXPECT_EQ(133, g.GetColumnWidth(1));
        EXPECT_TRUE(g.m_bFontSet);
        EXPECT_EQ(-14, g.m_font.LogFont().lfHeight);
        struct {
            int row;
            const char* usage;
            const char* amount;
        } rows[] = {{0, "使用量", "金額(円)"},
                    {1, "0", "0"},
                    {2, "1", "1,500"},
                    {3, "2", "-1"},
                    {4, "3", "1,234,567"}};
        for (const auto& r : rows) {
            const int nAlign = r.row ? 7 : 4;
            EXPECT_EQ(CString(r.usage), Cell(d, r.row, 0));
            EXPECT_EQ(nAlign, g.GetCell()->m_nAlign);
            EXPECT_EQ(CString(r.amount), Cell(d, r.row, 1));
            EXPECT_EQ(nAlign, g.GetCell()->m_nAlign);
        }
        // Items are counted without the heading, so item 1 is grid row 2, the amount for usage 1.
        EXPECT_EQ(CString("1,500"), g.GetItemText(1, 1));
        EXPECT_EQ(CString("water"), [&] {
            CString s;
            d.GetDlgItemText(IDC_CALC_FUNCNAME, s);
            return s;
        }());
        Click(d, IDC_HAYAMI_CLOSE);
    });
    // Put back by hand, because TearDown resets m_env but not this value.
    TestSupport::Agency().m_nGridPoint = 12;
}

TEST_F(CalcHayamiTest, EnterStoresTheAmountAndMovesTheEditorDownToTheLastRow) {
    EXPECT_EQ(IDOK, Open({100, 200, 300}, [](CCalcHayami& d) {
                  ClickCell(d, 2, 1);
                  CEdit* pEdit = CellEdit(d);
                  ASSERT_NE(nullptr, pEdit) << "the editor is a child of the grid";
                  EXPECT_EQ(pEdit, d.m_pCellEdit);
                  EXPECT_EQ(CWnd::GetFocus(), pEdit);
                  EXPECT_TRUE(pEdit->GetStyle() & ES_NUMBER);
                  EXPECT_TRUE(pEdit->GetStyle() & ES_RIGHT);
                  CString text;
                  pEdit->GetWindowText(text);
                  EXPECT_EQ(CString("200"), text);
                  EXPECT_FALSE(pEdit->TypeText("a")) << "digits only";

                  TypeAmount(d, "2500");
                  AfxSendKey(pEdit, VK_RETURN);
                  EXPECT_FALSE(d.IsEnded());
                  EXPECT_EQ(2500u, d.m_arrQuickTable[1]);
                  EXPECT_EQ(CString("2,500"), Cell(d, 2, 1));
                  EXPECT_EQ(3, d.m_grid.m_nMouseRow);
                  // Called only to make row 3 the current cell for the check that follows.
                  Cell(d, 3, 1);
                  EXPECT_EQ(1, d.m_grid.GetCell()->m_bSelected) << "the next amount is highlighted";
                  Cell(d, 2, 1);
                  EXPECT_EQ(0, d.m_grid.GetCell()->m_bSelected);
                  // Items count from 0, so item 2 is the row 3 that the editor moved to.
                  EXPECT_TRUE(d.m_grid.GetItemState(2, LVIS_SELECTED));
                  EXPECT_EQ(3, d.m_nEditRow);
                  ASSERT_NE(nullptr, CellEdit(d));
                  // The editor is fetched again after Enter instead of using pEdit, which was the
                  // one opened on row 2.
                  CellEdit(d)->GetWindowText(text);
                  EXPECT_EQ(CString("300"), text);

                  TypeAmount(d, "3800");
                  // Enter on the last row stores the amount and closes the editor, as there is no
                  // row to move to; m_nEditRow then goes back to -1.
                  AfxSendKey(CellEdit(d), VK_RETURN);
                  EXPECT_EQ(3800u, d.m_arrQuickTable[2]);
                  EXPECT_EQ(nullptr, CellEdit(d)) << "no row below the last";
                  EXPECT_EQ(nullptr, d.m_pCellEdit);
                  EXPECT_EQ(-1, d.m_nEditRow);

                  AfxSendKey(&d.m_grid, VK_RETURN);
                  EXPECT_FALSE(d.IsEnded()) << "Enter without an editor ends nothing";
                  Click(d, IDC_HAYAMI_CLOSE);
              }));
    ASSERT_EQ(3, pHayami->m_arrQuickTable.GetSize());
    EXPECT_EQ(100u, pHayami->m_arrQuickTable[0]);
    EXPECT_EQ(2500u, pHayami->m_arrQuickTable[1]);
    EXPECT_EQ(3800u, pHayami->m_arrQuickTable[2]);
}

TEST_F(CalcHayamiTest, EscAndTheCloseBoxDropTheTypedTextAndNeverEndTheDialog) {
    EXPECT_EQ(IDOK, Open({100, 200}, [](CCalcHayami& d) {
                  ClickCell(d, 1, 1);
                  TypeAmount(d, "999");
                  AfxSendKey(CellEdit(d), VK_ESCAPE);
                  EXPECT_EQ(nullptr, CellEdit(d));
                  EXPECT_EQ(100u, d.m_arrQuickTable[0]);
                  EXPECT_EQ(CString("100"), Cell(d, 1, 1));
                  EXPECT_FALSE(d.IsEnded());

                  ClickCell(d, 2, 1);
                  TypeAmount(d, "888");
                  // While an editor is open the close box acts like Esc: it drops the 888 and
                  // leaves the dialog running.
                  d.SendMessage(WM_CLOSE);
                  EXPECT_EQ(nullptr, CellEdit(d));
                  EXPECT_EQ(200u, d.m_arrQuickTable[1]);
                  // With no editor open, Esc ends nothing either. The close button is what gives
                  // the IDOK expected above.
                  AfxSendKey(&d, VK_ESCAPE);
                  EXPECT_FALSE(d.IsEnded());
                  Click(d, IDC_HAYAMI_CLOSE);
              }));
    EXPECT_EQ(100u, pHayami->m_arrQuickTable[0]);
    EXPECT_EQ(200u, pHayami->m_arrQuickTable[1]);
}

TEST_F(CalcHayamiTest, OnlyAClickOnAnAmountOpensTheEditorAndANewClickCommitsTheOpenOne) {
    Open({100, 200, 300}, [](CCalcHayami& d) {
        ClickCell(d, 2, 0);
        EXPECT_EQ(nullptr, CellEdit(d)) << "usage column";
        ClickCell(d, 1, 1);
        ASSERT_NE(nullptr, CellEdit(d));
        // The window handle is kept rather than the CEdit pointer, because a handle can still be
        // tested with IsWindow after its window is gone.
        HWND hFirst = CellEdit(d)->GetSafeHwnd();
        TypeAmount(d, "150");
        // Row 5 of a three-row table reports item -1. Such a click, like one in the usage column,
        // neither commits nor closes the open editor.
        ClickCell(d, 5, 1);
        EXPECT_EQ(1, d.m_nEditRow) << "a click below the rows leaves the editor";
        ClickCell(d, 3, 0);
        EXPECT_EQ(1, d.m_nEditRow);

        ClickCell(d, 3, 1);
        EXPECT_EQ(150u, d.m_arrQuickTable[0]) << "the open editor was committed first";
        EXPECT_EQ(CString("150"), Cell(d, 1, 1));
        EXPECT_EQ(3, d.m_nEditRow);
        EXPECT_FALSE(IsWindow(hFirst)) << "one editor at a time";
        Click(d, IDC_HAYAMI_CLOSE);
    });
}

TEST_F(CalcHayamiTest, ClosingCommitsTheOpenEditorAndTakesTheTextsBack) {
    EXPECT_EQ(IDOK, Open({100, 200}, [](CCalcHayami& d) {
                  d.SetDlgItemText(IDC_CALC_DESCRIPTION, "上水道（改定）");
                  ClickCell(d, 2, 1);
                  TypeAmount(d, "1234");
                  Click(d, IDC_HAYAMI_CLOSE);
              }));
    EXPECT_EQ(1234u, pHayami->m_arrQuickTable[1]);
    EXPECT_EQ(CString("上水道（改定）"), pHayami->m_strDescription);

    // Leaving for the formula form does not commit: the typed 1 is lost and the amount stays 200.
    EXPECT_EQ(IDC_HAYAMI_TO_FORMULA, Open({100, 200}, [](CCalcHayami& d) {
                  ClickCell(d, 2, 1);
                  TypeAmount(d, "1");
                  Click(d, IDC_HAYAMI_TO_FORMULA);
              }));
    EXPECT_EQ(200u, pHayami->m_arrQuickTable[1]);

    // Ended from outside with the editor still open: it goes with the window.
    EXPECT_EQ(IDOK, Open({100, 200}, [](CCalcHayami& d) {
                  ClickCell(d, 1, 1);
                  d.EndDialog(IDOK);
              }));
    EXPECT_EQ(100u, pHayami->m_arrQuickTable[0]);
    // Destroys the dialog here, inside the test, after a run that ended with its editor still
    // open.
    pHayami.reset();
}

// Extending a table: the proposal, and what the unit price appends.
TEST_F(CalcHayamiTest, AddContinuesTheTableAtTheUnitPriceWithoutTax) {
    // An amount is divided by 1 + rate and cut to a whole number; the price is the difference of
    // the last two. At 8 percent 2160 gives 1999 and 1080 gives 1000, so the price is 999. Usage 2
    // is then 1999 + 999 = 2998 plus tax 239. An end at or below the last usage adds nothing. In
    // the last row 4294967295 / 1.1 is cut to 3904515722, as a signed number -390451574; with tax
    // -39045157 that makes -429496731, stored as 3865470565.
    struct {
        int taxRate;
        std::vector<DWORD> table;
        UINT proposedEnd;
        int proposedPrice;
        const char* endTyped;
        const char* priceTyped; // NULL: keep the previous unit price
        std::vector<DWORD> appended;
    } cases[] = {
        {0, {0, 1000, 2000}, 2, 1000, "5", nullptr, {3000, 4000, 5000}},
        // 2160 / 1.08 falls just below 2000: the price is 999 and the base 1999.
        {8, {1080, 2160}, 1, 999, "3", nullptr, {2998 + 239, 3997 + 319}},
        {8, {1080, 2160}, 1, 999, "2", "500", {2499 + 199}},
        {0, {1000, 2000}, 1, 1000, "1", nullptr, {}},
        {0, {1000, 2000}, 1, 1000, "0", nullptr, {}},
        // Amounts past 2^31 wrap as the 32-bit entries do, without overflowing.
        {10, {0xFFFFFFFFu, 0xFFFFFFFFu}, 1, 0, "2", nullptr, {3865470565u}},
    };
    for (const auto& c : cases) {
        TestSupport::Agency().m_env.m_nTaxRate = c.taxRate;
        AfxGetDialogDriver().OnDialog(IDD_HAYAMI_ADD, [&](CDialog& dlg) {
            auto& add = static_cast<CHayamiAdd&>(dlg);
            EXPECT_EQ(c.proposedEnd, add.m_nEndUsage);
            EXPECT_EQ(c.proposedPrice, add.m_nNewPrice);
            CString text;
            dlg.GetDlgItemText(IDC_HAYAMI_LAST_USAGE, text);
            EXPECT_EQ(CString(std::to_string(c.proposedEnd).c_str()), text);
            auto* pKeep = static_cast<CButton*>(dlg.GetDlgItem(IDC_HAYAMI_KEEP_PRICE));
            EXPECT_EQ(BST_CHECKED, pKeep->GetCheck());
            CWnd* pPrice = dlg.GetDlgItem(IDC_HAYAMI_NEW_PRICE);
            EXPECT_FALSE(pPrice->IsWindowEnabled());
            dlg.SetDlgItemText(IDC_HAYAMI_LAST_USAGE, c.endTyped);
            if (c.priceTyped) {
                // The price field is disabled while the keep box is checked, so the box is cleared
                // before a price is entered.
                pKeep->Click();
                EXPECT_TRUE(pPrice->IsWindowEnabled());
                dlg.SetDlgItemText(IDC_HAYAMI_NEW_PRICE, c.priceTyped);
            }
            Click(dlg, IDOK);
        });
        Open(c.table, [&](CCalcHayami& d) {
            Click(d, IDC_HAYAMI_ADD);
            const int nOld = static_cast<int>(c.table.size());
            ASSERT_EQ(nOld + static_cast<int>(c.appended.size()), d.m_arrQuickTable.GetSize());
            for (size_t i = 0; i < c.appended.size(); ++i) {
                // The first new entry sits at index nOld, since indexes are usages and the old
                // table ends at nOld - 1.
                EXPECT_EQ(c.appended[i], d.m_arrQuickTable[nOld + static_cast<int>(i)])
                    << c.taxRate << " " << i;
            }
            EXPECT_EQ(d.m_arrQuickTable.GetSize(), d.m_grid.GetItemCount()) << "grid refilled";
            Click(d, IDC_HAYAMI_CLOSE);
        });
    }
}

TEST_F(CalcHayamiTest, AddDoesNothingOnATableOfOneEntryOrWhenCancelled) {
    // One entry has no previous amount to take a unit price from, so the button opens nothing and
    // no script is queued for it.
    Open({500}, [](CCalcHayami& d) {
        Click(d, IDC_HAYAMI_ADD);
        EXPECT_EQ(1, d.m_arrQuickTable.GetSize());
        Click(d, IDC_HAYAMI_CLOSE);
    });
    AfxGetDialogDriver().OnDialog(IDD_HAYAMI_ADD, [](CDialog& dlg) {
        dlg.SetDlgItemText(IDC_HAYAMI_LAST_USAGE, "9");
        Click(dlg, IDCANCEL);
    });
    Open({500, 600}, [](CCalcHayami& d) {
        Click(d, IDC_HAYAMI_ADD);
        EXPECT_EQ(2, d.m_arrQuickTable.GetSize());
        Click(d, IDC_HAYAMI_CLOSE);
    });
    int nAddOpened = 0;
    for (const auto& opened : AfxGetDialogDriver().GetOpened())
        nAddOpened += opened.nIDTemplate == IDD_HAYAMI_ADD;
    // One opening in total: the cancelled one. The click on the table of one entry opened no
    // dialog.
    EXPECT_EQ(1, nAddOpened);
}

TEST_F(CalcHayamiTest, AddRefusesAnEndUsageOrPriceThatIsNoWholeNumberAndStaysOpen) {
    AfxGetDialogDriver().OnDialog(IDD_HAYAMI_ADD, [](CDialog& dlg) {
        struct {
            const char* end;
            const char* price;
            const char* message;
        } refused[] = {
            {"", "100", "正の整数を入力してください。"},
            {"100000", "100", "0 から 99999 までの整数を入力してください。"},
            {"5", "abc", "整数を入力してください。"},
        };
        for (const auto& r : refused) {
            AfxGetScriptedMessageBox().ClearShown();
            dlg.SetDlgItemText(IDC_HAYAMI_LAST_USAGE, r.end);
            // The price is checked even while the keep box is checked: abc is refused although the
            // field is disabled.
            dlg.SetDlgItemText(IDC_HAYAMI_NEW_PRICE, r.price);
            Click(dlg, IDOK);
            EXPECT_FALSE(dlg.IsEnded()) << r.end << " " << r.price;
            ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
            EXPECT_EQ(CString(r.message), AfxGetScriptedMessageBox().GetShown()[0].text);
        }
        dlg.SetDlgItemText(IDC_HAYAMI_LAST_USAGE, "2");
        // The keep box is still checked, so this 0 is accepted but not used: the new entry is 2000
        // + 1000 = 3000, not 2000.
        dlg.SetDlgItemText(IDC_HAYAMI_NEW_PRICE, "0");
        Click(dlg, IDOK);
    });
    Open({1000, 2000}, [](CCalcHayami& d) {
        Click(d, IDC_HAYAMI_ADD);
        ASSERT_EQ(3, d.m_arrQuickTable.GetSize());
        EXPECT_EQ(3000u, d.m_arrQuickTable[2]);
        Click(d, IDC_HAYAMI_CLOSE);
    });
}

} // namespace
