// The utilities pages "電気・水道・ガス" of the building and of the room, in their real windows:
// what they show, what they store and how the building page teaches the shared list
// "LIFE.LST" of utility companies.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "editors/BldLifePage.h"
#include "editors/BldMenu.h"
#include "editors/LifePage.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/LifeCorp.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/life_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A name and its telephone form one entry, which is what lets the page's two lists pick each other
// by index.
CLifeLine* NewLine(const char* name, const char* tel) {
    CLifeLine* p = new CLifeLine;
    p->m_strName = name;
    p->m_strTel = tel;
    return p;
}

// The pages read global state: the folder and rights in theApp and the building lookup of CCust.
// SetUp saves and replaces these, and TearDown puts them back, so later tests see the
// application's own values. RunBuilding and RunRoom open the real menu windows on the utilities
// tab and hand the page to a script.
class LifePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        AfxGetResources().Clear();
        // The resource script is found from this source's own path: the part before the last
        // "/tests/" is the root, to which the resource path is added. The path must therefore
        // contain "/tests/".
        std::string file = __FILE__;
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(
            file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc", &error))
            << error;
        m_savedOther = theApp.m_strOtherDir;
        m_savedRights = theApp.m_nRights;
        // LIFE.LST is read and written in a folder of the test's own, so what one test teaches the
        // list does not reach real data.
        m_other = TestSupport::MakeTempSubdir("life");
        theApp.m_strOtherDir = ProgramPath(m_other);
        // 1023 has the ten lowest bits set. The tests on missing rights clear bit 0x1 from it.
        theApp.m_nRights = 1023;

        CRes& res = m_building.m_res;
        res.m_strBuildingName = "メゾン青葉";
        res.m_strElecCompany = "東和電力 北支店";
        res.m_strElecPhone = "0120-000-111";
        res.m_strElecNo = "E-1";
        res.m_strWaterOffice = "市水道局";
        res.m_strWaterPhone = "011-1";
        res.m_strGasCompany = "北ガス";
        res.m_strGasPhone = "011-3";
        res.m_strGarbageBurnable = "火曜日・金曜日";
        res.m_strGarbageNonBurnable = "第2水曜日";
        // The lookup is a plain function pointer, so the lambda below cannot capture the fixture.
        // The building is passed through this static member instead.
        s_pBuilding = &m_building;
        m_pfnFindBuilding = CCust::s_pfnFindBuilding;
        CCust::s_pfnFindBuilding = [](const CCust&) { return s_pBuilding; };

        m_cust.m_nCustId = 0x31;
        m_cust.m_res.m_strBuildingName = "メゾン青葉";
        // The room gets numbers of its own but no company names, so any company shown on its page
        // must have come from the building.
        m_cust.m_res.m_strRoomNo = "101";
        m_cust.m_res.m_strElecNo = "E-101";
        m_cust.m_res.m_strWaterNo = "W-101";
        m_cust.m_res.m_strMeterNo = "M-101";
    }
    void TearDown() override {
        CCust::s_pfnFindBuilding = m_pfnFindBuilding; // the application's own lookup
        // The building dies with the fixture, so the static pointer must not outlive it.
        s_pBuilding = nullptr;
        theApp.m_strOtherDir = m_savedOther;
        theApp.m_nRights = m_savedRights;
        AfxGetResources().Clear();
    }

    // The master with three gas companies, two electricity companies and one water office.
    void WriteMaster() {
        // The order of the entries is what the tests select by: index 2 of the gas list is プロパン商会
        // with 011-5, and index 1 of the electricity list is the south branch.
        CLifeCorp list;
        list.m_arrElec.Add(NewLine("東和電力 北支店", "0120-000-111"));
        list.m_arrElec.Add(NewLine("東和電力 南支店", "0120-000-222"));
        list.m_arrWater.Add(NewLine("市水道局", "011-1"));
        list.m_arrGas.Add(NewLine("北ガス", "011-3"));
        list.m_arrGas.Add(NewLine("西ガス", "011-4"));
        list.m_arrGas.Add(NewLine("プロパン商会", "011-5"));
        ASSERT_TRUE(list.Save());
    }
    // Returns the list it was given, so that a check can follow in the same expression and the
    // list can still be used afterwards.
    static CLifeCorp& Reread(CLifeCorp& list) {
        list.Load();
        return list;
    }

    // The building menu window on the utilities tab.
    void RunBuilding(std::function<void(CBldMenu&, CMenuBldLife&)> script) {
        CBldMenu dlg;
        dlg.m_pBuilding = &m_building;
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            auto& menu = static_cast<CBldMenu&>(d);
            // The window opens on another page; the utilities tab has index 5 and is chosen as the
            // user would choose it.
            ASSERT_TRUE(menu.m_pHost->m_tab.SelectByUser(5));
            // Leaving the basic page first may have told of a missing right: only this
            // page's own messages count.
            AfxGetScriptedMessageBox().ClearShown();
            // The cast gives null if some other page is showing, which ends the script here
            // instead of calling into the wrong class.
            auto* pPage = dynamic_cast<CMenuBldLife*>(menu.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(menu, *pPage);
            // A script that ended the window itself, with IDCANCEL, leaves the building unstored.
            // After any other script OK is sent, so a script that only types is stored.
            if (!d.IsEnded())
                d.SendMessage(WM_COMMAND, IDOK, 0); // "閉じる" stores the page
        });
        dlg.DoModal();
        // Copied out because the window is local and gone when the test makes its checks.
        m_dwChangeBits = dlg.m_dwChangeBits;
        m_bChanged = dlg.m_bChanged;
    }
    // The room processing window on the utilities tab; closed with "閉じる", which stores.
    void RunRoom(std::function<void(CMenuResLife&)> script) {
        CDlgMenu dlg;
        dlg.m_pCust = &m_cust;
        // The start tab is given in advance, so the window opens on the utilities page and no tab
        // has to be selected.
        dlg.m_bStartGiven = TRUE;
        dlg.m_nStartCategory = 0;
        dlg.m_nStartTab = 5;
        AfxGetDialogDriver().OnDialog(IDD_DLG_MENU, [&](CDialog& d) {
            auto& menu = static_cast<CMenuWindow&>(d);
            auto* pPage = dynamic_cast<CMenuResLife*>(menu.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(*pPage);
            // OK is sent without asking whether the window has ended, so a room script must not
            // close it.
            d.SendMessage(WM_COMMAND, IDOK, 0);
        });
        dlg.DoModal();
    }
    static CString Text(CWnd& w, UINT nID) {
        CString s;
        w.GetDlgItemText(static_cast<int>(nID), s);
        return s;
    }
    // The id must be that of a combo box present on the page, as neither the pointer nor its type
    // is checked.
    static CComboBox& Combo(CWnd& w, UINT nID) {
        return *static_cast<CComboBox*>(w.GetDlgItem(static_cast<int>(nID)));
    }

    static CBuilding* s_pBuilding;
    CBuilding* (*m_pfnFindBuilding)(const CCust&) = nullptr;
    CBuilding m_building;
    CCust m_cust;
    std::string m_other;
    CString m_savedOther;
    int m_savedRights = 0;
    // This value and the -1 below differ from the results of an unchanged building, 0 and 0, so a
    // run that failed to copy them would show.
    DWORD m_dwChangeBits = 0xFFFF;
    int m_bChanged = -1;
};
CBuilding* LifePageTest::s_pBuilding = nullptr;

TEST_F(LifePageTest, TheBuildingPageShowsTheBuildingAndOffersTheMastersCompaniesInPairs) {
    WriteMaster();
    CString guide;
    RunBuilding([&](CBldMenu& menu, CMenuBldLife& page) {
        guide = menu.m_guide.m_strText;
        EXPECT_EQ(CString("東和電力 北支店"), Text(page, IDC_LIFE_ELEC_COMPANY));
        EXPECT_EQ(CString("0120-000-111"), Text(page, IDC_LIFE_ELEC_PHONE));
        EXPECT_EQ(CString("E-1"), Text(page, IDC_LIFE_ELEC_NO));
        EXPECT_EQ(CString("第2水曜日"), Text(page, IDC_LIFE_NON_BURNABLE));
        // The master alone sets these counts: two electricity companies and one water office. The
        // telephone lists are filled from the same entries as the name lists.
        EXPECT_EQ(2, Combo(page, IDC_LIFE_ELEC_COMPANY).GetCount());
        EXPECT_EQ(1, Combo(page, IDC_LIFE_WATER_PHONE).GetCount());
        EXPECT_EQ(3, Combo(page, IDC_LIFE_GAS_KIND).GetCount()) << "未指定, 都市ガス, プロパン";

        // The third gas telephone picks the third gas company with it, and the name list
        // the telephone of its entry.
        ASSERT_TRUE(Combo(page, IDC_LIFE_GAS_PHONE).SelectByUser(2));
        EXPECT_EQ(CString("プロパン商会"), Text(page, IDC_LIFE_GAS_COMPANY));
        EXPECT_EQ(CString("011-5"), Text(page, IDC_LIFE_GAS_PHONE));
        // Index 1 is the south branch, so the telephone must change from 0120-000-111 to
        // 0120-000-222.
        ASSERT_TRUE(Combo(page, IDC_LIFE_ELEC_COMPANY).SelectByUser(1));
        EXPECT_EQ(CString("0120-000-222"), Text(page, IDC_LIFE_ELEC_PHONE));
        // Cancelling skips the store, so the gas company picked above must not reach the building.
        menu.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(CString("物件の電気会社やガス会社・水道会社等の情報を入力してください"), guide);
    EXPECT_EQ(CString("北ガス"), m_building.m_res.m_strGasCompany) << "cancelled";
}

TEST_F(LifePageTest, TheRefuseDaysAreTheSelectedWeekdaysInListOrder) {
    // Index 0 is Monday and 6 is Sunday. The weekdays are found inside the stored text whatever
    // joins them, so と works as well as ・, and a text that names no weekday selects nothing.
    struct Case {
        const char* stored;
        std::vector<int> shown; // the weekdays selected on opening
    } const cases[] = {
        {"火曜日・金曜日", {1, 4}},
        {"月曜日と木曜日", {0, 3}},
        {"毎週", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        m_building.m_res.m_strGarbageBurnable = c.stored;
        RunBuilding([&](CBldMenu& menu, CMenuBldLife& page) {
            std::vector<int> selected;
            // Only a positive result counts as selected; a list box answers a bad index with -1,
            // which a plain truth test would accept.
            for (int i = 0; i < 7; ++i)
                if (page.m_lstBurnable.GetSel(i) > 0)
                    selected.push_back(i);
            EXPECT_EQ(c.shown, selected);
            // Closed without storing, so the page does not rewrite the text under test.
            menu.EndDialog(IDCANCEL);
        });
    }
    // Sunday and Monday chosen: stored in list order, Monday first.
    m_building.m_res.m_strGarbageBurnable = "";
    RunBuilding([&](CBldMenu&, CMenuBldLife& page) {
        page.m_lstBurnable.SetSel(6, TRUE);
        page.m_lstBurnable.SetSel(0, TRUE);
    });
    EXPECT_EQ(CString("月曜日・日曜日"), m_building.m_res.m_strGarbageBurnable);
    EXPECT_EQ(BLD_CHANGE_UTILITIES, m_dwChangeBits);
    EXPECT_EQ(1, m_bChanged);
}

TEST_F(LifePageTest, StoringTeachesTheMasterEachNewNameWithItsTelephoneOnce) {
    // The steps build on one another, because LIFE.LST stays between them. An entry is known by
    // name and telephone together: the same pair adds nothing, while the same name with 052-2
    // makes a second entry. A name without a telephone is not added, so the count stays at 2.
    struct Step {
        const char* name;
        const char* tel;
        int elecEntries; // in LIFE.LST afterwards
    } const steps[] = {
        {"中部電力 本店", "052-1", 1},
        {"中部電力 本店", "052-1", 1}, // the same pair again
        {"中部電力 本店", "052-2", 2}, // another telephone
        {"四国電力", "", 2},           // no telephone: kept in the building only
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.name) + " " + s.tel);
        // The flags start from zero in each step, so a mark left by the previous store plays no
        // part.
        m_building.m_dwFlags = 0;
        RunBuilding([&](CBldMenu&, CMenuBldLife& page) {
            page.SetDlgItemText(IDC_LIFE_ELEC_COMPANY, s.name);
            page.SetDlgItemText(IDC_LIFE_ELEC_PHONE, s.tel);
        });
        EXPECT_EQ(CString(s.name), m_building.m_res.m_strElecCompany);
        EXPECT_EQ(CString(s.tel), m_building.m_res.m_strElecPhone);
        // A new list is loaded in each step, so the count comes from the file and not from memory.
        CLifeCorp list;
        EXPECT_EQ(s.elecEntries, Reread(list).m_arrElec.GetSize());
    }
    // The building's water office and gas company, known with their telephones, were taught
    // with the first store.
    CLifeCorp list;
    // Four stores offered the same water office and gas company, yet each is in the list once.
    EXPECT_EQ(1, Reread(list).m_arrWater.GetSize());
    EXPECT_EQ(1, list.m_arrGas.GetSize());
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

TEST_F(LifePageTest, AnUnchangedBuildingIsNotMarkedAndWithoutTheRightNothingIsStored) {
    // The script does nothing, but OK is still sent: storing values equal to the old ones must not
    // count as a change.
    RunBuilding([&](CBldMenu&, CMenuBldLife&) {});
    EXPECT_EQ(0u, m_dwChangeBits);
    EXPECT_EQ(0, m_bChanged);
    EXPECT_FALSE(m_building.m_dwFlags & RECORD_MODIFIED);

    // Removes any list the first run has written, so that a file found at the end can only come
    // from the run without the right.
    unlink((m_other + "/LIFE.LST").c_str());
    theApp.m_nRights = 1023 & ~0x1;
    RunBuilding([&](CBldMenu&, CMenuBldLife& page) {
        page.SetDlgItemText(IDC_LIFE_GAS_COMPANY, "南ガス");
        page.SetDlgItemText(IDC_LIFE_GAS_PHONE, "011-9");
    });
    EXPECT_EQ(CString("北ガス"), m_building.m_res.m_strGasCompany);
    EXPECT_EQ(0u, m_dwChangeBits);
    // access returns 0 when the file exists, so any other result means that no list was created.
    EXPECT_NE(0, access((m_other + "/LIFE.LST").c_str(), F_OK)) << "the master is untouched";
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty()) << "silently";
}

TEST_F(LifePageTest, TheRoomPageShowsTheBuildingsCompaniesAndStoresOnlyTheRoomsNumbers) {
    CString guide;
    BOOL bReadOnly = FALSE;
    RunRoom([&](CMenuResLife& page) {
        guide = page.m_pHost->m_pWindow->m_guide.m_strText;
        EXPECT_EQ(CString("東和電力 北支店"), Text(page, IDC_LIFE_ELEC_COMPANY));
        EXPECT_EQ(CString("011-3"), Text(page, IDC_LIFE_GAS_PHONE));
        EXPECT_EQ(CString("E-101"), Text(page, IDC_LIFE_ELEC_NO));
        EXPECT_EQ(CString("M-101"), Text(page, IDC_LIFE_WATER_METER));
        // The room page shows the building's water office in an edit with the read-only style, so
        // it cannot be changed from here.
        bReadOnly = (page.GetDlgItem(IDC_LIFE_WATER_OFFICE)->GetStyle() & ES_READONLY) != 0;
        page.SetDlgItemText(IDC_LIFE_WATER_METER, "M-202");
    });
    EXPECT_EQ(CString("物件の電気番号・水道番号等の情報を入力してください"), guide);
    EXPECT_TRUE(bReadOnly);
    EXPECT_EQ(CString("M-202"), m_cust.m_res.m_strMeterNo);
    EXPECT_EQ(CString("E-101"), m_cust.m_res.m_strElecNo);
    EXPECT_TRUE(m_cust.m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(0u, m_cust.m_dwFlags & 0xF000) << "no listing change";
    // The company was on the screen while the room was stored, yet the room's own field must
    // remain empty.
    EXPECT_EQ(CString(""), m_cust.m_res.m_strElecCompany) << "the building's stay the building's";

    // Unchanged: not marked. Without the right: nothing kept.
    m_cust.m_dwFlags = 0;
    RunRoom([&](CMenuResLife&) {});
    EXPECT_FALSE(m_cust.m_dwFlags & RECORD_MODIFIED);
    theApp.m_nRights = 1023 & ~0x1;
    m_cust.m_dwFlags = 0;
    RunRoom([&](CMenuResLife& page) { page.SetDlgItemText(IDC_LIFE_ELEC_NO, "E-999"); });
    EXPECT_EQ(CString("E-101"), m_cust.m_res.m_strElecNo);
    EXPECT_FALSE(m_cust.m_dwFlags & RECORD_MODIFIED);
}

// A tenancy whose building is not loaded shows empty company texts; its own numbers still
// edit.
TEST_F(LifePageTest, TheRoomPageWithoutItsBuildingShowsNoCompanies) {
    // The lookup set up in SetUp now returns null, as it would for a building that is not loaded.
    s_pBuilding = nullptr;
    RunRoom([&](CMenuResLife& page) {
        EXPECT_EQ(CString(""), Text(page, IDC_LIFE_ELEC_COMPANY));
        EXPECT_EQ(CString(""), Text(page, IDC_LIFE_WATER_PHONE));
        EXPECT_EQ(CString("W-101"), Text(page, IDC_LIFE_WATER_NO));
        page.SetDlgItemText(IDC_LIFE_WATER_NO, "W-102");
    });
    EXPECT_EQ(CString("W-102"), m_cust.m_res.m_strWaterNo);
}

} // namespace
