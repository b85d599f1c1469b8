// The その他 category's document page inside its host, over a building and a tenancy in
// memory: the catalogue as that building or room sees it, and its own list edited through the
// document dialog, the right-click menu and the hidden add and delete buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/TavelinApp.h"
#include "documents/DocCatalog.h"
#include "documents/ReplaceData.h"
#include "editors/MenuEtc.h"
#include "editors/MenuEtcDoc.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/io/FileSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/menu_ids.h"
#include "tests/support/TestEnvironment.h"

// Each test opens a modal window holding one category page and runs its whole script from inside
// that window's dialog handler, so page, window and records are all live while it checks them.
// Edits go in through button clicks or a right-click command, and results are read back both from
// the record's own list and from the grid's text and colour. Answers to nested dialogs, menus and
// message boxes must be registered before the action that raises them. The drivers, the resources
// and the application's directories are global, so the fixture sets them up and puts them back
// around each test.
extern CTavelinApp theApp;

namespace {

// A processing window with the その他 category only, at building or at room level.
class CEtcTestWindow : public CMenuWindow {
public:
    explicit CEtcTestWindow(BOOL bBuilding)
        : CMenuWindow(IDD_BLD_MENU, nullptr, bBuilding ? s_building : s_room, 1) {}
    // Goes straight to CDialog's version, bypassing CMenuWindow's, and then builds only the guide
    // and the category host.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        InitGuideAndPicture();
        CreateCategoryHost();
        return TRUE;
    }
    void SaveCurrentPage(int) override {}
    // Neither record is owned. Run points them at the fixture's records before DoModal, and
    // m_pCust stays null at building level.
    CBuilding* m_pBuilding = nullptr;
    CCust* m_pCust = nullptr;

protected:
    void OnCategoryChange() override {}
    CBuilding* GetHostBuilding() override { return m_pBuilding; }
    CCust* GetHostCust() override { return m_pCust; }
    static const MENU_CATEGORY s_building[1];
    static const MENU_CATEGORY s_room[1];
};
const MENU_CATEGORY CEtcTestWindow::s_building[1] = {
    {IDC_MENU_CAT_PROPERTY, CMenuEtc::CreateForBuilding}};
const MENU_CATEGORY CEtcTestWindow::s_room[1] = {{IDC_MENU_CAT_PROPERTY, CMenuEtc::CreateForRoom}};

class MenuEtcTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        AfxGetResources().Clear();
        // The source root is whatever precedes the last "/tests/" in this file's path, so
        // /a/tests/app/MenuEtcTest.cpp gives /a/resources/tavelin/tavelin.rc. A path without that
        // part makes the parse fail and stops the test here.
        std::string file = __FILE__;
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(
            file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc", &error))
            << error;
        AfxGetDialogDriver().SetStrict(TRUE);
        m_savedOther = theApp.m_strOtherDir;
        m_savedTemplate = theApp.m_strTemplateDir;
        theApp.m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("OTHER"));
        theApp.m_strTemplateDir = ProgramPath(TestSupport::MakeTempSubdir("TEMPLATE"));
        // This list belongs to the application and outlives a test, so entries left in it would
        // otherwise show up in the next one.
        theApp.GetDocAssignList().RemoveAllItems();
    }
    void TearDown() override {
        theApp.m_strOtherDir = m_savedOther;
        theApp.m_strTemplateDir = m_savedTemplate;
        AfxGetResources().Clear();
        AfxResetUiState();
    }
    // The handler is registered first because DoModal returns only after the script has run and
    // EndDialog was called. The window lives on this stack frame, so a script must not keep its
    // references.
    void Run(BOOL bBuilding, const std::function<void(CMenuEtcDoc&, CEtcTestWindow&)>& script) {
        CEtcTestWindow dlg(bBuilding);
        dlg.m_pBuilding = &m_building;
        dlg.m_pCust = bBuilding ? nullptr : &m_cust;
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            auto& w = static_cast<CEtcTestWindow&>(d);
            ASSERT_NE(nullptr, w.m_pHost);
            EXPECT_EQ(CString("書類作成"), CString(w.m_pHost->GetTab(0).pszCaption));
            auto* pPage = dynamic_cast<CMenuEtcDoc*>(w.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(*pPage, w);
            d.EndDialog(IDOK);
        });
        dlg.DoModal();
    }
    static void Click(CWnd& d, UINT nID) {
        auto* pButton = static_cast<CButton*>(d.GetDlgItem(static_cast<int>(nID)));
        ASSERT_NE(nullptr, pButton);
        pButton->Click();
    }
    // The row of the page's grid, the heading being row 0.
    static CString Cell(CMenuEtcDoc& p, int nRow, int nCol, COLORREF* pcrText = nullptr) {
        // GetCell takes no position and reads the grid's current cell, so reading moves that cell.
        // The row a command acts on is m_nMouseRow, which stays as the test set it.
        p.m_grid.m_nRow = nRow;
        p.m_grid.m_nCol = nCol;
        CFlxCellItem* pCell = p.m_grid.GetCell();
        if (pcrText)
            *pcrText = pCell->m_crText;
        return pCell->m_strText;
    }
    // Call before the click that opens the dialog. The handler keeps only the pointer, so the name
    // must outlive it, as a literal does.
    static void Rename(const char* name) {
        AfxGetDialogDriver().OnDialog(IDD_REPLACE_DATA, [name](CDialog& d) {
            d.SetDlgItemText(IDC_REPDATA_DOC_NAME, name);
            Click(d, IDOK);
        });
    }

    CBuilding m_building;
    CCust m_cust;
    CString m_savedOther, m_savedTemplate;
};

} // namespace

TEST_F(MenuEtcTest, TheBuildingPageModifiesABuiltInDocumentForThisBuildingAndDeletesItAgain) {
    Run(TRUE, [&](CMenuEtcDoc& p, CEtcTestWindow& w) {
        EXPECT_EQ(CString("建物単位の文書生成の割当表です"), w.m_guide.m_strText);
        COLORREF crText = 0;
        EXPECT_EQ(CString("入居申込書"), Cell(p, 2, 2, &crText));
        EXPECT_EQ(RGB(128, 128, 128), crText) << "built in: grey";

        // The heading clicked: 修正 and 削除 do nothing.
        p.m_grid.m_nMouseRow = 0;
        Click(p, IDC_ETCDOC_MODIFY);
        Click(p, IDC_ASSIGN_DELETE);
        EXPECT_EQ(0, m_building.m_res.m_arrDocAssigns.GetSize());

        p.m_grid.m_nMouseRow = 2;
        Rename("当ビル用申込書");
        Click(p, IDC_ETCDOC_MODIFY);
        ASSERT_EQ(1, m_building.m_res.m_arrDocAssigns.GetSize());
        // Refers to an entry of the list, so it must not be read after the deletion below.
        const CGenItem& row = *m_building.m_res.m_arrDocAssigns[0];
        EXPECT_EQ(CGenItem::levelBuilding, row.m_nLevel);
        EXPECT_EQ(CGenItem::opModify, row.m_nOperation);
        // The row keeps the built-in name as its target while the grid shows the new one, which is
        // why deleting the row brings 入居申込書 back.
        EXPECT_EQ(CString("入居申込書"), row.m_strTargetDoc);
        EXPECT_TRUE(m_building.m_dwFlags & RECORD_MODIFIED);
        EXPECT_EQ(CString("当ビル用申込書"), Cell(p, 2, 2, &crText));
        EXPECT_EQ(RGB(0, 0, 255), crText) << "the building's own row";

        // Through the right-click menu: 削除, answered はい.
        AfxGetPopupMenuDriver().Choose(IDC_ASSIGN_DELETE);
        AfxGetScriptedMessageBox().Answer(IDYES);
        p.SendMessage(WM_COMMAND, FLXGRID_CMD_RCLICK, 0);
        w.PumpPosted();
        EXPECT_EQ(0, m_building.m_res.m_arrDocAssigns.GetSize());
        EXPECT_EQ(CString("入居申込書"), Cell(p, 2, 2));
    });
    ASSERT_FALSE(AfxGetPopupMenuDriver().GetShown().empty());
    std::vector<CString> items;
    for (const auto& item : AfxGetPopupMenuDriver().GetShown()[0].items)
        items.push_back(item.strText);
    EXPECT_EQ((std::vector<CString>{"修正...", "追加...", "削除"}), items);
    // The question names the document as the building renamed it, not by its built-in name.
    EXPECT_EQ(CString("書類名当ビル用申込書を削除しますか？"),
              AfxGetScriptedMessageBox().GetShown().back().text);
}

TEST_F(MenuEtcTest, TheRoomPageAddsARowOfItsOwnShownInGreen) {
    Run(FALSE, [&](CMenuEtcDoc& p, CEtcTestWindow& w) {
        EXPECT_EQ(CString("部屋単位の文書生成の割当表です"), w.m_guide.m_strText);
        // Counts the heading too, which does not matter as only the growth by one is compared.
        const int nBefore = p.m_grid.m_nRows;
        p.m_grid.m_nMouseRow = 2;
        AfxGetDialogDriver().OnDialog(IDD_REPLACE_DATA, [](CDialog& d) {
            d.SetDlgItemText(IDC_REPDATA_DOC_NAME, "この部屋の書類");
            d.SetDlgItemText(IDC_REPDATA_FILE_NAME, "部屋.txt");
            Click(d, IDOK);
        });
        AfxGetPopupMenuDriver().Choose(IDC_ASSIGN_ADD);
        p.SendMessage(WM_COMMAND, FLXGRID_CMD_RCLICK, 0);
        w.PumpPosted();
        ASSERT_EQ(1, m_cust.m_res.m_arrDocAssigns.GetSize());
        EXPECT_EQ(CGenItem::levelRoom, m_cust.m_res.m_arrDocAssigns[0]->m_nLevel);
        EXPECT_EQ(CGenItem::opAdd, m_cust.m_res.m_arrDocAssigns[0]->m_nOperation);
        EXPECT_TRUE(m_cust.m_dwFlags & RECORD_MODIFIED);
        // Adding at room level must mark the room's record alone.
        EXPECT_FALSE(m_building.m_dwFlags & RECORD_MODIFIED);
        EXPECT_EQ(nBefore + 1, p.m_grid.m_nRows);
        // The new row is looked for by name, since its position is not assumed. The flag stays
        // false if the row is missing or has another colour, so one check covers both.
        bool bGreen = false;
        for (int r = 1; r < p.m_grid.m_nRows; ++r) {
            COLORREF cr = 0;
            if (Cell(p, r, 2, &cr) == "この部屋の書類")
                bGreen = cr == RGB(0, 128, 0);
        }
        EXPECT_TRUE(bGreen);
    });
}
