// The maintenance category of the building menu window: its three tabs over the building's
// upkeep log, the rows newest first, add / edit / delete through the editors on each page,
// and the changes written with the building when its lock ends, even after Cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/BldMenu.h"
#include "maintenance/MenuMaintPage.h"
#include "maintenance/MenuMaintenance.h"
#include "model/Building.h"
#include "model/DateText.h"
#include "model/RecordFile.h"
#include "resources/tavelin/maintenance_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "tests/maintenance/MaintJobFixture.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using MaintTest::Fixture;

class MenuMaintenanceTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        m_savedEnv = TestSupport::Agency().m_env;
        TestSupport::Agency().m_env.m_dwOptions &= ~static_cast<DWORD>(ENV_DATE_STYLE_MASK);
    }
    void TearDown() override {
        TestSupport::Agency().m_env = m_savedEnv;
        Fixture::TearDown();
    }
    // Runs the building menu window; the script plays the user on the maintenance category.
    int RunWindow(const std::function<void(CBldMenu&)>& script, int nEnd = IDOK) {
        CBldMenu dlg;
        dlg.m_pBuilding = m_pBuilding;
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            CBldMenu& w = static_cast<CBldMenu&>(d);
            EXPECT_TRUE(w.IsCategoryEnabled(CBldMenu::CAT_MAINTENANCE));
            Click(w, IDC_BLDMENU_CAT_MAINTENANCE);
            script(w);
            // Cancel is Esc: the window's cancel button is hidden.
            if (!d.IsEnded() && nEnd == IDOK)
                Click(w, IDOK);
            else if (!d.IsEnded())
                w.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        return static_cast<int>(dlg.DoModal());
    }
    static CMenuMaintPage& Page(CBldMenu& w) {
        return *static_cast<CMenuMaintPage*>(w.m_pHost->GetVisiblePage());
    }
    // The page's rows below the header, cells joined by "|".
    static std::vector<std::string> Rows(CMenuMaintPage& page) {
        std::vector<std::string> rows;
        CFlxGrid& grid = page.m_grid;
        for (int i = 0; i < grid.GetItemCount(); ++i) {
            std::string row;
            for (int c = 0; c < grid.m_nCols; ++c)
                row += std::string(c ? "|" : "") + static_cast<LPCSTR>(grid.GetItemText(i, c));
            rows.push_back(row);
        }
        return rows;
    }
    static void DblClk(CMenuMaintPage& page, int nRow) {
        page.m_grid.m_nMouseRow = nRow;
        NMHDR nm{page.m_grid.GetSafeHwnd(), IDC_MAINT_LIST, static_cast<UINT>(NM_DBLCLK)};
        page.SendMessage(WM_NOTIFY, IDC_MAINT_LIST, reinterpret_cast<LPARAM>(&nm));
    }
    static void SelectRow(CMenuMaintPage& page, int nRow) { page.m_grid.m_nMouseRow = nRow; }
    // A cleaning job added through 追加... with its date and place.
    static void AddCleaning(CMenuMaintPage& page, const char* date, const char* place) {
        OnDialog(IDD_CLEANING_DETAIL, [=](CDialog& d) {
            Type(d, IDC_CLND_DATE, date);
            Type(d, IDC_CLND_PLACE, place);
            Click(d, IDOK);
        });
        Click(page, IDC_MAINT_ADD);
    }

    CEnv m_savedEnv;
};

TEST_F(MenuMaintenanceTest, TheCleaningPageListsNewestFirstAndEditsTheClickedRow) {
    CString guide;
    const int nResult = RunWindow([&](CBldMenu& w) {
        ASSERT_TRUE(w.m_pHost);
        ASSERT_TRUE(w.m_pHost->IsKindOf(RUNTIME_CLASS(CMenuMaintenance)));
        ASSERT_EQ(3, w.m_pHost->m_tab.GetItemCount());
        EXPECT_EQ(CString("清掃"), w.m_pHost->m_tab.GetItemText(0));
        EXPECT_EQ(CString("クレーム"), w.m_pHost->m_tab.GetItemText(1));
        EXPECT_EQ(CString("設備・備品交換"), w.m_pHost->m_tab.GetItemText(2));
        guide = w.m_guide.m_strText;
        CMenuMaintPage& page = Page(w);
        EXPECT_TRUE(Rows(page).empty());
        EXPECT_FALSE(Enabled(page, IDC_MAINT_PRINT));
        // Nothing chosen: 修正 and 削除 do nothing.
        Click(page, IDC_MAINT_MODIFY);
        Click(page, IDC_MAINT_DELETE);

        AddCleaning(page, "2025/4/1", "A 共用廊下");
        AddCleaning(page, "2025/5/1", "B 階段");
        AddCleaning(page, "2025/6/1", "C 駐輪場");
        EXPECT_EQ((std::vector<std::string>{"令和7年6月1日|C 駐輪場|||", "令和7年5月1日|B 階段|||",
                                            "令和7年4月1日|A 共用廊下|||"}),
                  Rows(page));

        // The second row is B; checking its next date shows it in the list.
        OnDialog(IDD_CLEANING_DETAIL, [](CDialog& d) {
            EXPECT_EQ(CString("B 階段"), Text(d, IDC_CLND_PLACE));
            Click(d, IDC_CLND_NEXT_CHECK);
            Type(d, IDC_CLND_NEXT, "2025/8/1");
            Type(d, IDC_CLND_NOTE, "手すりも拭く");
            Click(d, IDOK);
        });
        DblClk(page, 2);
        EXPECT_EQ("令和7年5月1日|B 階段||令和7年8月1日|手すりも拭く", Rows(page)[1]);
        // With the box cleared the stored date no longer shows.
        OnDialog(IDD_CLEANING_DETAIL, [](CDialog& d) {
            Click(d, IDC_CLND_NEXT_CHECK);
            Click(d, IDOK);
        });
        SelectRow(page, 2);
        Click(page, IDC_MAINT_MODIFY);
        EXPECT_EQ("令和7年5月1日|B 階段|||手すりも拭く", Rows(page)[1]);

        // Delete asks by the place; No keeps the job.
        SelectRow(page, 1);
        Box().Answer(IDNO);
        Click(page, IDC_MAINT_DELETE);
        EXPECT_EQ(3u, Rows(page).size());
        Box().Answer(IDYES);
        Click(page, IDC_MAINT_DELETE);
        EXPECT_EQ((std::vector<std::string>{"令和7年5月1日|B 階段|||手すりも拭く",
                                            "令和7年4月1日|A 共用廊下|||"}),
                  Rows(page));
        // Enter and Esc inside the page close nothing.
        page.OnOK();
        page.OnCancel();
        EXPECT_FALSE(w.IsEnded());
    });
    EXPECT_EQ(IDOK, nResult);
    EXPECT_EQ(CString("この建物の清掃の履歴を登録します。"), guide);
    EXPECT_EQ((std::vector<CString>{"C 駐輪場を削除してもよろしいですか",
                                    "C 駐輪場を削除してもよろしいですか"}),
              Messages());
    const CCleaningArray& jobs = m_pBuilding->m_maintenance.m_arrCleaning;
    ASSERT_EQ(2, jobs.GetSize());
    EXPECT_EQ(CString("A 共用廊下"), jobs[0]->m_strPlace);
    EXPECT_EQ(CString("B 階段"), jobs[1]->m_strPlace);
    EXPECT_FALSE(jobs[1]->m_bNextPlanned);
}

// Complaints and exchanges on their tabs; a tab left and chosen again is built anew from
// the building; Cancel of the window keeps every change, written when the lock ends.
TEST_F(MenuMaintenanceTest, ComplaintsAndChangesAreWrittenWithTheBuildingAfterCancel) {
    const int nResult = RunWindow(
        [&](CBldMenu& w) {
            ASSERT_TRUE(w.m_pHost->m_tab.SelectByUser(1));
            CMenuMaintPage& cleme = Page(w);
            EXPECT_EQ(CString("この建物のクレームの履歴を登録します。"), w.m_guide.m_strText);
            OnDialog(IDD_CLEME_DETAIL, [](CDialog& d) {
                Pick(d, IDC_CLMD_ROOM, 0);
                Type(d, IDC_CLMD_CONTENT, "水漏れ");
                Type(d, IDC_CLMD_VENDOR, "青葉設備工業");
                Click(d, IDOK);
            });
            Click(cleme, IDC_MAINT_ADD);
            EXPECT_EQ((std::vector<std::string>{"令和7年6月16日|101|山田太郎|業者依頼|水漏れ"}),
                      Rows(cleme));
            OnDialog(IDD_CLEME_DETAIL, [](CDialog& d) {
                Type(d, IDC_CLMD_DONE, "2025/6/20");
                Click(d, IDOK);
            });
            DblClk(cleme, 1);
            EXPECT_EQ("令和7年6月16日|101|山田太郎|処理済|水漏れ", Rows(cleme)[0]);

            ASSERT_TRUE(w.m_pHost->m_tab.SelectByUser(2));
            CMenuMaintPage& change = Page(w);
            EXPECT_EQ(CString("この建物の交換品の履歴を登録します。"), w.m_guide.m_strText);
            for (const char* item : {"給湯器", "換気扇"}) {
                OnDialog(IDD_CHANGE_DETAIL, [item](CDialog& d) {
                    Type(d, IDC_CHGD_CHANGED, "2025/6/5");
                    Type(d, IDC_CHGD_ITEM, item);
                    Type(d, IDC_CHGD_NOTE, "浴室");
                    Click(d, IDOK);
                });
                Click(change, IDC_MAINT_ADD);
            }
            EXPECT_EQ((std::vector<std::string>{"令和7年6月5日|換気扇|浴室|",
                                                "令和7年6月5日|給湯器|浴室|"}),
                      Rows(change));
            SelectRow(change, 2);
            Box().Answer(IDYES);
            Click(change, IDC_MAINT_DELETE);
            EXPECT_EQ((std::vector<std::string>{"令和7年6月5日|換気扇|浴室|"}), Rows(change));

            // Back on the complaints: the page shows the building as it now is.
            m_pBuilding->m_maintenance.m_arrCleme[0]->m_strTenantName = "山田花子";
            ASSERT_TRUE(w.m_pHost->m_tab.SelectByUser(1));
            EXPECT_EQ("令和7年6月16日|101|山田花子|処理済|水漏れ", Rows(Page(w))[0]);
        },
        IDCANCEL);
    EXPECT_EQ(IDCANCEL, nResult);
    EXPECT_EQ((std::vector<CString>{"給湯器を削除してもよろしいですか"}), Messages());

    ASSERT_TRUE(m_store.UnlockBuilding(m_pBuilding));
    m_pBuilding = nullptr;
    CBuilding reread;
    reread.m_nBuildingId = MaintTest::kSakura;
    ASSERT_EQ(1, reread.Reload());
    ASSERT_EQ(1, reread.m_maintenance.m_arrCleme.GetSize());
    EXPECT_EQ(CString("水漏れ"), reread.m_maintenance.m_arrCleme[0]->m_strSubject);
    EXPECT_EQ(CCleme::stateDone, reread.m_maintenance.m_arrCleme[0]->m_nState);
    ASSERT_EQ(1, reread.m_maintenance.m_arrChange.GetSize());
    EXPECT_EQ(CString("換気扇"), reread.m_maintenance.m_arrChange[0]->m_strItem);
}

} // namespace
