// 条件を満たした入居者 on a data folder: the form answered, the hits counted and told, the
// tree in its search-result mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/Env.h"
#include "model/TenancyWalk.h"
#include "platform/core/MessageBox.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/ListBox.h"
#include "resources/tavelin/printout_ids.h"
#include "platform/io/Profile.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/main_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/search_ids.h"
#include "search/SearchForm.h"
#include "tests/model/BuildingStoreFixture.h"

namespace {

class TavelinViewSearchTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        std::string profilePath = CProfile::PathFor("VOR", "Tavelin");
        unlink(profilePath.c_str());
        CProfile profile(profilePath);
        profile.WriteInt("env", "VERSION", 2);
        profile.WriteString("env", "DATA", theApp.m_strDataDir);
        profile.WriteString("env", "OTHER", theApp.m_strDataDir);
        AfxGetScriptedMessageBox().ClearShown();
        theApp.m_env = CEnv();
        AfxGetUiState().queue.clear();
        MakeBuilding(0x100, "メゾン青葉", "001", {{0x101, "101", "山田太郎"}, {0x102, "102", ""}});
        MakeBuilding(0x200, "けやき荘", "002", {{0x201, "201", "佐藤花子"}});
        ASSERT_TRUE(theApp.InitInstance());
        m_pView =
            static_cast<CTavelinView*>(static_cast<CFrameWnd*>(theApp.m_pMainWnd)->GetActiveView());
        ASSERT_NE(nullptr, m_pView);
    }
    // The program ended and started again on the folder as it stands now.
    void Restart() {
        theApp.GetTavelinDoc()->OnCloseDocument();
        theApp.ExitInstance();
        ASSERT_TRUE(theApp.InitInstance());
        m_pView =
            static_cast<CTavelinView*>(static_cast<CFrameWnd*>(theApp.m_pMainWnd)->GetActiveView());
        ASSERT_NE(nullptr, m_pView);
    }
    CBuildingStore& Store() { return theApp.GetTavelinDoc()->m_buildingStore; }
    void TearDown() override {
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        if (theApp.m_hMutex)
            theApp.ExitInstance();
        StoreTest::Fixture::TearDown();
    }

    // Runs the command with the form filled on tab nTab by fill (or closed when fill is null);
    // with bResult the result dialog is expected, its count text kept in m_told and closed.
    void Search(int nTab, const std::function<void(CDialog& page)>& fill, bool bResult = true) {
        if (fill && bResult)
            AfxGetDialogDriver().OnDialog(IDD_SEARCH_RESULT, [this](CDialog& d) {
                CString str;
                d.GetDlgItemText(IDC_RESULT_MESSAGE, str);
                m_results.push_back(str);
                static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
            });
        AfxGetDialogDriver().OnDialog(IDD_SEARCH_FORM, [&](CDialog& d) {
            if (!fill) {
                d.EndDialog(IDCANCEL);
                return;
            }
            if (nTab > 0)
                static_cast<CTabCtrl*>(d.GetDlgItem(IDC_SEARCH_TAB))->SelectByUser(nTab);
            fill(*static_cast<CSearchForm&>(d).GetPage());
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        m_pView->GetParentFrame()->SendMessage(WM_COMMAND, ID_SEARCH, 0);
    }
    // "level|name" of each row, and whether it is selected.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        CListCtrl& list = m_pView->GetListCtrl();
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.push_back(std::to_string(m_pView->GetRowItem(i)->m_nLevel) + "|" +
                           std::string(list.GetItemText(i, 1)) +
                           (list.GetItemState(i, LVIS_SELECTED) ? "|selected" : ""));
        return rows;
    }
    std::vector<CString> Told() {
        std::vector<CString> texts;
        for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(shown.text);
        return texts;
    }

    CTavelinView* m_pView = nullptr;
    std::vector<CString> m_results; // the count text of each result dialog
};

} // namespace

TEST_F(TavelinViewSearchTest, TheHitsAreToldAndListedUnderTheirBuildings) {
    Search(1, [](CDialog& page) { page.SetDlgItemText(IDC_SEARCH_NAME, "山田"); });
    EXPECT_EQ(0x30u, theApp.m_env.m_dwOptions & 0x30);
    EXPECT_TRUE(Told().empty());
    EXPECT_EQ((std::vector<CString>{"1 件のデータがマッチしました"}), m_results);
    EXPECT_EQ((std::vector<std::string>{"1|メゾン青葉", "2|101", "1|けやき荘"}), Rows());

    // A building search selects what it found and keeps the rooms of the search before.
    AfxGetScriptedMessageBox().ClearShown();
    Search(2, [](CDialog& page) { page.SetDlgItemText(IDC_SEARCH_NAME, "けやき"); });
    // The page asks first about the owner list the folder does not have yet.
    EXPECT_EQ(
        (std::vector<CString>{"家主リストOOYA.LSTが存在しません。物件データから作成しますか？"}),
        Told());
    EXPECT_EQ(2u, m_results.size());
    EXPECT_EQ((std::vector<std::string>{"1|メゾン青葉", "2|101", "1|けやき荘|selected"}), Rows());

    // Vacant rooms of every type.
    AfxGetScriptedMessageBox().ClearShown();
    Search(0, [](CDialog& page) {
        static_cast<CComboBox*>(page.GetDlgItem(IDC_SEARCH_TYPE))->SetCurSel(0);
    });
    EXPECT_TRUE(Told().empty());
    EXPECT_EQ(3u, m_results.size());
    EXPECT_EQ(CString("1 件のデータがマッチしました"), m_results.back());
    EXPECT_EQ((std::vector<std::string>{"1|メゾン青葉", "2|102", "1|けやき荘"}), Rows());
}

TEST_F(TavelinViewSearchTest, AClosedFormOrAnUnreadableMoveInDateChangesNothing) {
    Search(0, nullptr);
    EXPECT_EQ(0u, theApp.m_env.m_dwOptions & 0x30);
    EXPECT_TRUE(Told().empty());

    // The date reader tells; the list mode is set, but no hit bit and no row changes.
    const std::vector<std::string> before = Rows();
    Search(
        0, [](CDialog& page) { page.SetDlgItemText(IDC_SEARCH_MOVE_IN, "いつか"); }, false);
    EXPECT_EQ(0x30u, theApp.m_env.m_dwOptions & 0x30);
    ASSERT_EQ(1u, Told().size());
    EXPECT_EQ(before, Rows());
}

TEST_F(TavelinViewSearchTest, ATenantSearchSeesWhatAnotherPcSavedSince) {
    Search(1, [](CDialog& page) { page.SetDlgItemText(IDC_SEARCH_NAME, "山田"); });
    ASSERT_EQ((std::vector<std::string>{"1|メゾン青葉", "2|101", "1|けやき荘"}), Rows());

    // This PC holds an unsaved change of 佐藤花子's record (read again: the search gave back
    // the building it found nothing in); another PC then renames both tenants.
    CBuilding* pKeyaki = theApp.GetTavelinDoc()->m_buildingStore.m_arrBuildings[1];
    pKeyaki->m_arrTenants[0]->m_dwFlags |= RECORD_MODIFIED;
    MakeTenancy(0x101, "メゾン青葉", "101", "鈴木次郎");
    MakeTenancy(0x201, "けやき荘", "201", "鈴木三郎");
    AfxGetScriptedMessageBox().ClearShown();
    Search(1, [](CDialog& page) { page.SetDlgItemText(IDC_SEARCH_NAME, "鈴木"); });
    EXPECT_EQ(CString("1 件のデータがマッチしました"), m_results.back());
    EXPECT_EQ((std::vector<std::string>{"1|メゾン青葉", "2|101", "1|けやき荘"}), Rows());
    EXPECT_EQ(CString("佐藤花子"), pKeyaki->m_arrTenants[0]->m_strName);
}

// The result dialog of a tenant search writes the hits as a file: the chooser, the save
// dialog, and the rows of the hits only, read back from the hit bits of the store.
TEST_F(TavelinViewSearchTest, TheResultDialogWritesTheHitsToAFile) {
    const std::string path = m_osData + "/hits.csv";
    AfxGetDialogDriver().OnDialog(IDD_SEARCH_RESULT, [&](CDialog& d) {
        AfxGetDialogDriver().OnDialog(IDD_SELECT_PRINT_ITEM, [](CDialog& s) {
            CListBox* pList = static_cast<CListBox*>(s.GetDlgItem(IDC_SELITEM_LIST));
            pList->ClickItem(4); // 物件名
            pList->ClickItem(8); // 入居者
            static_cast<CButton*>(s.GetDlgItem(IDOK))->Click();
        });
        AfxGetDialogDriver().OnDialog("CFileDialog", [&](CDialog& f) {
            f.SetDlgItemText(IDC_FILE_NAME, ProgramPath(path));
            static_cast<CButton*>(f.GetDlgItem(IDOK))->Click();
        });
        static_cast<CButton*>(d.GetDlgItem(IDC_RESULT_FILE))->Click();
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    Search(
        1, [](CDialog& page) { page.SetDlgItemText(IDC_SEARCH_NAME, "佐藤"); }, false);
    EXPECT_EQ(std::string(static_cast<LPCSTR>(
                  CString("\"物件名\",\"入居者\"\r\n\" けやき荘 \",\" 佐藤花子 \"\r\n"))),
              Bytes(path));
    // The row was read again for the file and let go: nothing stays in memory.
    EXPECT_EQ(0, CountTenanciesHeld(Store().m_arrBuildings));
    EXPECT_TRUE(Told().empty());
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
}

// A search that finds most buildings keeps only its rows: afterwards the program holds the
// tenancies of the building the user has open and no others, and each row still names its
// tenant and opens its own tenancy, read again then.
TEST_F(TavelinViewSearchTest, ASearchFindingMostBuildingsHoldsOnlyWhatIsOpen) {
    MakeBuilding(
        0x300, "コーポ桜", "003",
        {{0x301, "301", "山田花子"}, {0x302, "302", "鈴木健太"}, {0x303, "303", "山田一郎"}});
    MakeBuilding(0x400, "ハイツ若葉", "004",
                 {{0x401, "401", "山田翔"}, {0x402, "402", "加藤陽子"}});
    Restart();
    ASSERT_EQ(0, CountTenanciesHeld(Store().m_arrBuildings));
    CBuilding* pOpen = nullptr;
    for (INT_PTR i = 0; i < Store().m_arrBuildings.GetSize(); ++i)
        if (Store().m_arrBuildings[i]->m_nBuildingId == 0x400)
            pOpen = Store().m_arrBuildings[i];
    ASSERT_NE(nullptr, pOpen);
    m_pView->OnOpenItem(m_pView->GetRowItem(m_pView->FindRowByData(pOpen)));
    ASSERT_EQ(2, CountTenanciesHeld(Store().m_arrBuildings));

    Search(1, [](CDialog& page) { page.SetDlgItemText(IDC_SEARCH_NAME, "山田"); });
    EXPECT_EQ((std::vector<CString>{"4 件のデータがマッチしました"}), m_results);
    EXPECT_TRUE(Told().empty());
    EXPECT_EQ(2, CountTenanciesHeld(Store().m_arrBuildings)) << "only the open building's";
    // Each row names its room and tenant, and stands for that tenancy.
    struct Shown {
        std::string room;
        std::string name;
        DWORD nCustId;
    };
    const std::vector<Shown> expected = {{"101", "山田太郎", 0x101},
                                         {"301", "山田花子", 0x301},
                                         {"303", "山田一郎", 0x303},
                                         {"401", "山田翔", 0x401}};
    auto roomRows = [this] {
        std::vector<CTreeItem*> found;
        for (int i = 0; i < m_pView->GetListCtrl().GetItemCount(); ++i)
            if (m_pView->GetRowItem(i)->m_pParent)
                found.push_back(m_pView->GetRowItem(i));
        return found;
    };
    std::vector<CTreeItem*> rows = roomRows();
    ASSERT_EQ(expected.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].room);
        EXPECT_EQ(expected[i].room, std::string(rows[i]->m_strText[1]));
        EXPECT_EQ(expected[i].name, std::string(rows[i]->m_strText[3]));
    }
    // The open building's row carries its record as it stands; opening any row opens its
    // own tenancy, and only then is its building read.
    EXPECT_EQ(pOpen->m_arrTenants.Raw()[0], rows[3]->m_pData);
    CCust* pOpened = nullptr;
    AfxGetDialogDriver().OnDialog(IDD_DLG_MENU, [&](CDialog& d) {
        pOpened = static_cast<CDlgMenu&>(d).m_pCust;
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    m_pView->OnOpenItem(rows[2]);
    // The closed menu may have rebuilt the tree.
    rows = roomRows();
    ASSERT_EQ(expected.size(), rows.size());
    ASSERT_NE(nullptr, pOpened);
    EXPECT_EQ(0x303u, pOpened->m_nCustId);
    EXPECT_EQ(CString("山田一郎"), pOpened->m_strName);
    EXPECT_EQ(pOpened, rows[2]->m_pData);
    EXPECT_EQ(5, CountTenanciesHeld(Store().m_arrBuildings)) << "and the opened room's building";
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].room);
        const CCust* pCust = m_pView->RowTenancy(rows[i]);
        ASSERT_NE(nullptr, pCust);
        EXPECT_EQ(expected[i].nCustId, pCust->m_nCustId);
        EXPECT_EQ(CString(expected[i].name.c_str()), pCust->m_strName);
    }
    EXPECT_TRUE(Told().empty());
}
