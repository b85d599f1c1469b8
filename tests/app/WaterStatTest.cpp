// The two commands over all buildings that read the tenancies in memory: the water usage
// statistics (dialog 521, its figures, list colours, sorting and multi-selection) and the
// Sorvik export (password, file chooser, the file written or a message naming its path).
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/WaterStat.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "model/Room.h"
#include "model/TenancyWalk.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "print/SorvikWriter.h"
#include "resources/tavelin/dialogs_ids.h"
#include "resources/tavelin/selectdoc_ids.h"
#include "resources/tavelin/waterstat_ids.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Tests the water usage statistics and the Sorvik export as commands of a document whose two
// buildings are put together in memory. Tenant makes each contracted tenant with a previous
// reading of 1000 and a current one higher by the wanted usage, so 12 gives 1012; a tenant on the
// fixed charge also gets a date one month before the reading. The tests queue their dialog scripts
// before the command runs, then check the list, the messages or the written file. Two of them save
// tenancies and release them first, to see that the commands read them back and let them go again.
CCust* Tenant(const char* name, const char* layout, double dUsage, BOOL bFixed = FALSE) {
    CCust* pCust = new CCust;
    pCust->m_strName = name;
    pCust->m_bContracted = TRUE;
    pCust->m_res.m_strPropertyKind = "マンション";
    pCust->m_res.m_strLayoutType = layout;
    CItem* pWater = new CItem;
    pWater->m_strName = "水道料";
    pWater->m_nKind = 1;
    pCust->m_res.m_arrMonthlyItems.Add(pWater);
    pCust->m_dWaterPrev = 1000;
    pCust->m_dWaterNow = 1000 + dUsage;
    pCust->m_dateWaterRead = CDate(2025, 6, 10);
    pCust->m_bWaterHalfYear = bFixed;
    if (bFixed)
        pCust->m_dateReserved1 = CDate(2025, 5, 10);
    return pCust;
}

class WaterStatTest : public ::testing::Test {
protected:
    // Documents take their month from the clock, so the tests that check the month freeze it in
    // July 2025; TearDown puts the default time back.
    static void BillFixtureToday() { Clock::Freeze(CTime(2025, 7, 3, 10, 0, 0).GetTime()); }
    void SetUp() override {
        AfxResetUiState();
        AfxGetResources().Clear();
        // The resource script is found from this source's own path, whatever the working
        // directory: /src/tests/app/x.cpp gives /src/resources/tavelin/tavelin.rc. The search
        // takes the last "/tests/", so a checkout that itself lies below a folder of that name
        // still works.
        std::string file = __FILE__;
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(
            file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc", &error))
            << error;
        AfxGetScriptedMessageBox().ClearShown();
        // The order of buildings and tenants matters, because the tests reach them by index and
        // expect the unsorted list to follow it.
        CBuilding* pAoba = new CBuilding;
        pAoba->m_res.m_strBuildingName = "メゾン青葉";
        pAoba->m_res.m_strAddress = "仙台市青葉区1-1";
        pAoba->m_arrTenants.Add(Tenant("山田太郎", "１Ｋ", 12));
        pAoba->m_arrTenants.Add(Tenant("佐藤花子", "2LDK", 30, TRUE));
        CBuilding* pKeyaki = new CBuilding;
        pKeyaki->m_res.m_strBuildingName = "けやき荘";
        pKeyaki->m_arrTenants.Add(Tenant("鈴木一郎", "ワンルーム", 8));
        pKeyaki->m_arrTenants.Add(Tenant("田中次郎", "3DK", 0)); // used nothing
        pKeyaki->m_arrTenants.Add(Tenant("伊藤三郎", "1DK", 20));
        m_doc.m_buildingStore.m_arrBuildings.Add(pAoba);
        m_doc.m_buildingStore.m_arrBuildings.Add(pKeyaki);
    }
    // The clock and the resources are global, so they are reset for whichever test runs next.
    void TearDown() override {
        Clock::Freeze(TestSupport::DefaultNow());
        AfxGetResources().Clear();
    }
    static CString Text(CWnd& w, int nID) {
        CString s;
        w.GetDlgItemText(nID, s);
        return s;
    }
    // Reads the cells from the top row down, so the result shows the order the list has at that
    // moment, after a sort as well.
    static std::vector<CString> Column(CWaterStat& d, int nCol) {
        std::vector<CString> texts;
        for (int i = 0; i < d.m_list.GetItemCount(); ++i)
            texts.push_back(d.m_list.GetItemText(i, nCol));
        return texts;
    }
    // Runs the command with the script on dialog 521.
    void OpenStatistics(const std::function<void(CWaterStat&)>& script) {
        AfxGetDialogDriver().OnDialog(IDD_WATER_STAT, [script](CDialog& d) {
            script(static_cast<CWaterStat&>(d));
            // A script may have closed the dialog itself; if not, it is ended here so that the
            // command can return.
            if (!d.IsEnded())
                d.EndDialog(IDOK);
        });
        m_doc.OnWaterStatistics();
        EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
    }
    // A null password leaves the dialog without pressing OK, which counts as cancelling. Any other
    // text, even one the command will refuse, is typed in and confirmed.
    static void AnswerPassword(const char* password) {
        AfxGetDialogDriver().OnDialog(IDD_INPUT_BOX, [password](CDialog& d) {
            EXPECT_EQ(CString("パスワード(数字とアルファベットのみ）"), Text(d, IDC_INPUT_PROMPT));
            if (!password)
                return; // cancelled
            d.SetDlgItemText(IDC_INPUT_TEXT, password);
            ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDOK))->Click());
        });
    }
    // Answers the export's save dialog and checks on the way that it offers the right filter and
    // file name. It has no cancelling form; the test that needs one queues its own script.
    static void ChooseFile(const CString& path) {
        AfxGetDialogDriver().OnDialog("CFileDialog", [path](CDialog& d) {
            auto& dlg = static_cast<CFileDialog&>(d);
            EXPECT_FALSE(dlg.IsOpenDialog());
            EXPECT_EQ(CString("Sorvikファイル|*.tjx"), dlg.GetFilterText());
            EXPECT_EQ(CString("sorvik.tjx"), dlg.GetInitialName());
            d.SetDlgItemText(IDC_FILE_NAME, path);
            ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDOK))->Click());
        });
    }
    static std::vector<CString> Shown() {
        std::vector<CString> texts;
        for (const auto& box : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(box.text);
        return texts;
    }

    CTavelinDoc m_doc;
};

TEST_F(WaterStatTest, TheDialogShowsBothGroupsAndOneColouredRowPerCountedTenant) {
    OpenStatistics([](CWaterStat& d) {
        // Single: 12, 8, 20. Family: 30 over one month.
        const struct {
            int nID;
            const char* text;
        } figures[] = {
            {IDC_WSTAT_SINGLE_COUNT, "3"},    {IDC_WSTAT_SINGLE_TOTAL, "40"},
            {IDC_WSTAT_SINGLE_AVERAGE, "13"}, {IDC_WSTAT_SINGLE_MINIMUM, "8"},
            {IDC_WSTAT_SINGLE_MAXIMUM, "20"}, {IDC_WSTAT_FAMILY_COUNT, "1"},
            {IDC_WSTAT_FAMILY_TOTAL, "30"},   {IDC_WSTAT_FAMILY_AVERAGE, "30"},
            {IDC_WSTAT_FAMILY_MINIMUM, "30"}, {IDC_WSTAT_FAMILY_MAXIMUM, "30"},
        };
        // The single average is 40 / 3 = 13.33, shown as 13. Nobody else is in the family group,
        // so its total, average, minimum and maximum are all 30.
        for (const auto& f : figures)
            EXPECT_EQ(CString(f.text), Text(d, f.nID)) << f.nID;
        EXPECT_TRUE(d.GetDlgItem(IDC_WSTAT_DOCUMENT)->IsWindowEnabled());

        // Five tenants are in the store, but the one who used nothing is not counted and gets no
        // row.
        ASSERT_EQ(4, d.m_list.GetItemCount());
        EXPECT_EQ(4, d.m_nRowCount);
        const char* const kHeaders[] = {"アパート名", "入居者名", "使用量", "得点", "偏差値"};
        for (int c = 0; c < 5; ++c) {
            // The cell cursor counts the header as row 0, whereas GetItemText counts the data rows
            // from 0. That is why the colour check below adds 1 to its row.
            d.m_list.m_nRow = 0;
            d.m_list.m_nCol = c;
            EXPECT_EQ(CString(kHeaders[c]), d.m_list.GetCell()->m_strText);
        }
        EXPECT_EQ((std::vector<CString>{"メゾン青葉", "メゾン青葉", "けやき荘", "けやき荘"}),
                  Column(d, 0));
        EXPECT_EQ((std::vector<CString>{"山田太郎", "佐藤花子", "鈴木一郎", "伊藤三郎"}),
                  Column(d, 1));
        // Single 8..20: 12 -> 100 - 4 x 100 / 12 = 66; scores 66, 100, 0, mean 55.33, sd
        // 41.52: (66 - 55.33) / 41.52 x 10 = 2.57 -> 52; 10.76 -> 60; -13.33 -> 36.
        // The family member is alone: 100 and 50.
        EXPECT_EQ((std::vector<CString>{"12", "30", "8", "20"}), Column(d, 2));
        // The lowest usage of a group scores 100 and the highest 0, so among the singles 8 gets
        // 100 and 20 gets 0. The 66.67 for a usage of 12 is cut to 66, not rounded.
        EXPECT_EQ((std::vector<CString>{"66", "100", "100", "0"}), Column(d, 3));
        // The deviation value is 50 plus the scaled distance from the mean, with the fraction cut:
        // 50 - 13.33 = 36.67 gives 36, where rounding would give 37.
        EXPECT_EQ((std::vector<CString>{"52", "50", "60", "36"}), Column(d, 4));
        // Single rows darker unless on the fixed charge; the family row on the fixed charge.
        const COLORREF kColours[] = {0xFFDEDE & 0xAFAFAF, 0xDEDEFF, 0xFFDEDE & 0xAFAFAF,
                                     0xFFDEDE & 0xAFAFAF};
        // The mask turns 0xFFDEDE into 0xAF8E8E. COLORREF keeps blue in the high byte, so the
        // single rows are a darkened blue and the family row on the fixed charge, 0xDEDEFF, is a
        // light red.
        for (int r = 0; r < 4; ++r) {
            d.m_list.m_nRow = r + 1;
            d.m_list.m_nCol = 4;
            EXPECT_EQ(kColours[r], d.m_list.GetCell()->m_crBack) << r;
        }
        // A row map entry holds the building's index in the high word and the tenant's in the low
        // word. The last row is 0x10002 and not 0x10001, because the tenant at index 1 has no row.
        EXPECT_EQ(0x10000u, d.m_arrRowMap[2]); // building 1, room 0
        EXPECT_EQ(0x10002u, d.m_arrRowMap[3]);
    });
    // The deviation value stays with the tenancy, unsaved.
    const CCust& yamada = *m_doc.m_buildingStore.m_arrBuildings[0]->m_arrTenants[0];
    // The dialog is closed by now, so these values are read from the tenancy itself: 52 is the
    // deviation value, 66 the score and 12 the usage.
    EXPECT_EQ(52, yamada.m_nWaterScore);
    EXPECT_EQ(66, yamada.m_nStatScore);
    EXPECT_EQ(12, yamada.m_nStatUsage);
}

TEST_F(WaterStatTest, AHeaderClickSortsAndASecondReversesAndTheSelectionFollowsTheRows) {
    OpenStatistics([](CWaterStat& d) {
        ASSERT_TRUE(d.m_list.ClickColumn(2));
        // The posted messages are run before the column is read, since the new order is expected
        // only once they have been handled.
        d.PumpPosted();
        // The usages sort as numbers; as text, "8" would come after "30".
        EXPECT_EQ((std::vector<CString>{"8", "12", "20", "30"}), Column(d, 2));
        ASSERT_TRUE(d.m_list.ClickColumn(2));
        d.PumpPosted();
        EXPECT_EQ((std::vector<CString>{"30", "20", "12", "8"}), Column(d, 2));
        // Another column starts in ascending order again, although the column before it was left
        // reversed.
        ASSERT_TRUE(d.m_list.ClickColumn(1));
        d.PumpPosted();
        // CP932 order of the names: 伊藤, 佐藤, 山田, 鈴木.
        EXPECT_EQ((std::vector<CString>{"伊藤三郎", "佐藤花子", "山田太郎", "鈴木一郎"}),
                  Column(d, 1));

        ASSERT_TRUE(d.m_list.ClickItem(0));
        // The control key adds row 2 to the selection instead of replacing row 0. In the unsorted
        // list these rows were 山田太郎 and 鈴木一郎, so the names expected below prove that the selection
        // is resolved through the sorted order.
        ASSERT_TRUE(d.m_list.ClickItem(2, 0, MK_CONTROL));
        std::vector<std::pair<CBuilding*, CCust*>> chosen;
        d.GetSelectedTenancies(chosen);
        ASSERT_EQ(2u, chosen.size());
        EXPECT_EQ(CString("伊藤三郎"), chosen[0].second->m_strName);
        EXPECT_EQ(CString("けやき荘"), chosen[0].first->m_res.m_strBuildingName);
        EXPECT_EQ(CString("山田太郎"), chosen[1].second->m_strName);
    });
}

// 書類作成 asks for the documents of the chosen row, made for this month; with no row chosen
// it goes through every listed tenant and stops at the first that makes none.
TEST_F(WaterStatTest, DocumentsAreMadeForTheChosenRowsOrForEveryListedTenant) {
    BillFixtureToday();
    for (bool bChoose : {true, false}) {
        SCOPED_TRACE(bChoose ? "one row chosen" : "none chosen");
        // Both passes use the same document and message box, so the first pass's message must go
        // before the second is counted.
        AfxGetScriptedMessageBox().ClearShown();
        int nAsked = 0;
        OpenStatistics([&](CWaterStat& d) {
            if (bChoose)
                ASSERT_TRUE(d.m_list.ClickItem(1));
            // This script is queued while the statistics dialog is open, because the document
            // chooser opens on top of it when the button is clicked.
            AfxGetDialogDriver().OnDialog(IDD_SELECT_DOC, [&](CDialog& s) {
                ++nAsked;
                static_cast<CButton*>(s.GetDlgItem(IDCANCEL))->Click();
            });
            ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDC_WSTAT_DOCUMENT))->Click());
        });
        // With no row chosen there are four listed tenants to go through, yet the chooser opens
        // once: cancelling it for the first tenant ends the run.
        EXPECT_EQ(1, nAsked);
        ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
        EXPECT_EQ(CString("このボタンには、まだ書類が割り当てられていません。\n"),
                  AfxGetScriptedMessageBox().GetShown()[0].text);
        // Row 1 of the unsorted list is the second tenant of the first building. With no row
        // chosen, the first listed tenant is the one that was asked about.
        const CCust& chosen =
            *m_doc.m_buildingStore.m_arrBuildings[0]->m_arrTenants[bChoose ? 1 : 0];
        EXPECT_EQ(2025, chosen.m_dateBillMonth.m_nYear);
        EXPECT_EQ(7, chosen.m_dateBillMonth.m_nMonth);
    }
}

// The statistics over tenancies the start gave back: the list is the one the tenancies in
// memory give, nothing is held while it shows or after it, and a row's documents read its
// tenancy with the values the statistics gave it and give it back once made.
TEST_F(WaterStatTest, TheStatisticsReadWhatWasGivenBackAndKeepNone) {
    const CString strSavedDir = theApp.m_strDataDir;
    // The tenancies are saved into a folder of their own; the old folder is put back once the
    // command is done.
    theApp.m_strDataDir = ProgramPath(TestSupport::MakeTempSubdir("water-given-back"));
    CBuildingArray& buildings = m_doc.m_buildingStore.m_arrBuildings;
    DWORD nId = 0x700;
    for (INT_PTR b = 0; b < buildings.GetSize(); ++b) {
        CBuilding& building = *buildings[b];
        for (INT_PTR i = 0; i < building.m_arrTenants.GetSize(); ++i) {
            CCust& cust = *building.m_arrTenants[i];
            // The ids run on across both buildings, 0x700 to 0x704, so no two tenancies share one.
            // The room carries the same id, so it still names its tenancy after the release.
            cust.m_nCustId = nId++;
            CRoom* pRoom = new CRoom;
            pRoom->m_nCustId = cust.m_nCustId;
            building.m_arrRooms.Add(pRoom);
            ASSERT_TRUE(cust.SaveToFile());
        }
        // Released only when every tenancy of the building is on disk, since until then the values
        // exist in memory alone.
        ASSERT_TRUE(building.ReleaseTenants());
    }
    BillFixtureToday();
    int nAsked = 0;
    OpenStatistics([&](CWaterStat& d) {
        EXPECT_EQ((std::vector<CString>{"山田太郎", "佐藤花子", "鈴木一郎", "伊藤三郎"}),
                  Column(d, 1));
        EXPECT_EQ((std::vector<CString>{"52", "50", "60", "36"}), Column(d, 4));
        // The names and figures are already on show here, so the tenancies were read for the
        // calculation and released again before the script began.
        EXPECT_EQ(0, CountTenanciesHeld(buildings)) << "the list holds its rows only";
        ASSERT_TRUE(d.m_list.ClickItem(0));
        AfxGetDialogDriver().OnDialog(IDD_SELECT_DOC, [&](CDialog& s) {
            ++nAsked;
            // Raw looks at the stored pointer as it is, so the check itself does not bring the
            // tenancy into memory.
            const CCust* pYamada = buildings[0]->m_arrTenants.Raw()[0];
            EXPECT_NE(nullptr, pYamada) << "read for its documents";
            // The file was saved before the statistics ran and cannot hold this 52; the value has
            // to be set again on the tenancy that was read back.
            if (pYamada)
                EXPECT_EQ(52, pYamada->m_nWaterScore);
            static_cast<CButton*>(s.GetDlgItem(IDCANCEL))->Click();
        });
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDC_WSTAT_DOCUMENT))->Click());
    });
    theApp.m_strDataDir = strSavedDir;
    EXPECT_EQ(1, nAsked);
    // Making the documents must release the tenancy too, even though the chooser was cancelled.
    EXPECT_EQ(0, CountTenanciesHeld(buildings));
}

// Every tenant is moved to a family layout, which leaves the single group with nobody in it. Count
// and total can still be shown as 0, but the average, minimum and maximum have no value and appear
// as a dash.
TEST_F(WaterStatTest, AnEmptyGroupShowsNoFiguresToDivide) {
    for (INT_PTR i = 0; i < m_doc.m_buildingStore.m_arrBuildings.GetSize(); ++i) {
        CBuilding& building = *m_doc.m_buildingStore.m_arrBuildings[i];
        for (INT_PTR j = 0; j < building.m_arrTenants.GetSize(); ++j)
            building.m_arrTenants[j]->m_res.m_strLayoutType = "3LDK";
    }
    OpenStatistics([](CWaterStat& d) {
        EXPECT_EQ(CString("0"), Text(d, IDC_WSTAT_SINGLE_COUNT));
        EXPECT_EQ(CString("0"), Text(d, IDC_WSTAT_SINGLE_TOTAL));
        for (int nID :
             {IDC_WSTAT_SINGLE_AVERAGE, IDC_WSTAT_SINGLE_MINIMUM, IDC_WSTAT_SINGLE_MAXIMUM})
            EXPECT_EQ(CString("-"), Text(d, nID)) << nID;
        EXPECT_EQ(CString("4"), Text(d, IDC_WSTAT_FAMILY_COUNT));
        // 12 + 30 + 8 + 20 = 70; the tenant without usage is still left out of the count of 4.
        EXPECT_EQ(CString("70"), Text(d, IDC_WSTAT_FAMILY_TOTAL));
    });
}

TEST_F(WaterStatTest, TheExportAsksForAPasswordAndAFileAndWritesIt) {
    // On the last day of January the password holds until the end of February.
    __time64_t t = 0;
    ASSERT_TRUE(Clock::ParseLocal("2025-01-31 09:00", &t));
    Clock::Freeze(t);
    const std::string dir = TestSupport::MakeTempSubdir("sorvik-command");
    const CString path = ProgramPath(dir + "/out.tjx");
    // The password is asked for before the file, and the two answers are queued in that order.
    AnswerPassword("abc123");
    ChooseFile(path);
    m_doc.OnSorvikExport();
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
    EXPECT_TRUE(Shown().empty());
    const std::string text = TestSupport::ReadFileBytes(dir + "/out.tjx");
    // The part before the buildings is compared character by character, spacing included. Were the
    // buildings key absent, find would return npos, the whole text would be compared and the check
    // would fail.
    EXPECT_EQ(CString(std::string(text, 0, text.find(",\"buildings\"")).c_str()),
              CString("{\"manage\":{\"password\":\"") +
                  EncodeSorvikPassword("abc123", kSorvikDefaultAlphabet) +
                  "\", \"limit\":\"2025-02-28\"}");
    // けやき荘 has no address.
    EXPECT_NE(std::string::npos, text.find("\"name\":\"メゾン青葉\""));
    EXPECT_EQ(std::string::npos, text.find("けやき荘"));
}

// The export lists the tenancies the start gave back: they are read for it and given back
// once the file is made.
TEST_F(WaterStatTest, TheExportReadsWhatWasGivenBackAndGivesItBackAgain) {
    const CString strSavedDir = theApp.m_strDataDir;
    const std::string data = TestSupport::MakeTempSubdir("sorvik-data");
    theApp.m_strDataDir = ProgramPath(data);
    // Just the first building is saved and released; the second stays in memory, so the count
    // taken below is what must be found again after the export.
    CBuilding& aoba = *m_doc.m_buildingStore.m_arrBuildings[0];
    for (INT_PTR i = 0; i < aoba.m_arrTenants.GetSize(); ++i) {
        CCust& cust = *aoba.m_arrTenants[i];
        cust.m_nCustId = 0x600 + static_cast<DWORD>(i);
        CRoom* pRoom = new CRoom;
        pRoom->m_nCustId = cust.m_nCustId;
        aoba.m_arrRooms.Add(pRoom);
        ASSERT_TRUE(cust.SaveToFile());
    }
    ASSERT_TRUE(aoba.ReleaseTenants());
    const INT_PTR nHeld = CountTenanciesHeld(m_doc.m_buildingStore.m_arrBuildings);
    const std::string dir = TestSupport::MakeTempSubdir("sorvik-given-back");
    AnswerPassword("abc123");
    ChooseFile(ProgramPath(dir + "/out.tjx"));
    m_doc.OnSorvikExport();
    // The data folder is put back only after the export, which has to read the released tenancies
    // from it.
    theApp.m_strDataDir = strSavedDir;
    const std::string text = TestSupport::ReadFileBytes(dir + "/out.tjx");
    // Both names can come only from the files, because the tenancies were not in memory when the
    // command began.
    EXPECT_NE(std::string::npos, text.find("\"name\":\"山田太郎\""));
    EXPECT_NE(std::string::npos, text.find("\"name\":\"佐藤花子\""));
    // An equal count shows that the export neither kept what it had read nor released the building
    // that was in memory before.
    EXPECT_EQ(nHeld, CountTenanciesHeld(m_doc.m_buildingStore.m_arrBuildings));
    EXPECT_TRUE(aoba.m_arrTenants.IsReleased());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(WaterStatTest, TheProfileMayNameAnotherAlphabetAndABrokenOneIsIgnored) {
    // With this alphabet the password is written unchanged, which shows that the profile's setting
    // was really used. Ten digits alone do not make a usable alphabet, so that case expects the
    // same text as the default one.
    const char* const kPlain = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const std::string dir = TestSupport::MakeTempSubdir("sorvik-alphabet");
    const struct {
        const char* setting;
        CString password;
    } cases[] = {
        {kPlain, "abc123"},
        {"0123456789", EncodeSorvikPassword("abc123", kSorvikDefaultAlphabet)},
        {"", EncodeSorvikPassword("abc123", kSorvikDefaultAlphabet)},
    };
    for (const auto& test : cases) {
        // The setting is written before each export, so the command has to read the profile anew
        // each time it runs.
        ASSERT_TRUE(theApp.WriteProfileString("Sorvik", "PasswordAlphabet", test.setting));
        AnswerPassword("abc123");
        ChooseFile(ProgramPath(dir + "/out.tjx"));
        m_doc.OnSorvikExport();
        const std::string text = TestSupport::ReadFileBytes(dir + "/out.tjx");
        // Position 0 means that the file begins with this text; finding it further on would not be
        // enough.
        EXPECT_EQ(0u, text.find(std::string("{\"manage\":{\"password\":\"") +
                                static_cast<LPCSTR>(test.password) + "\""))
            << test.setting;
    }
}

TEST_F(WaterStatTest, ABadPasswordOrACancelWritesNothing) {
    const std::string dir = TestSupport::MakeTempSubdir("sorvik-refused");
    // A space and full-width letters are refused as well. No file dialog is queued in this loop,
    // since the message comes before a file would be asked for.
    for (const char* password : {"", "pass word", "ｐａｓｓ"}) {
        AfxGetScriptedMessageBox().ClearShown();
        AnswerPassword(password);
        m_doc.OnSorvikExport();
        EXPECT_EQ(std::vector<CString>{"使用できる文字は半角の数字とアルファベットのみです"},
                  Shown())
            << password;
    }
    AfxGetScriptedMessageBox().ClearShown();
    // Cancelling either dialog ends the command silently, unlike a refused password, which brings
    // a message.
    AnswerPassword(nullptr);
    m_doc.OnSorvikExport();
    AnswerPassword("abc");
    AfxGetDialogDriver().OnDialog("CFileDialog", [](CDialog&) {}); // cancelled
    m_doc.OnSorvikExport();
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
    EXPECT_TRUE(Shown().empty());
    int nFiles = 0;
    for (const char* name : {"sorvik.tjx", "sorvik.json"})
        nFiles += GetFileAttributes(ProgramPath(dir + "/" + name)) != INVALID_FILE_ATTRIBUTES;
    EXPECT_EQ(0, nFiles);
}

TEST_F(WaterStatTest, AFileThatCannotBeWrittenIsNamedInTheMessage) {
    const std::string dir = TestSupport::MakeTempSubdir("sorvik-taken");
    // A folder holds the name: nothing can be put in its place.
    const CString path = ProgramPath(dir + "/out.tjx");
    ASSERT_TRUE(CreateDirectory(path));
    AnswerPassword("abc");
    ChooseFile(path);
    m_doc.OnSorvikExport();
    // The message names the full path in the host's form, with forward slashes, and not the
    // program path that was typed into the dialog.
    EXPECT_EQ(std::vector<CString>{"ファイルが開けません。\n" + CString(dir.c_str()) + "/out.tjx"},
              Shown());
    // The mask leaves the directory bit alone, so other attributes do not matter; the folder must
    // still be there after the failed export.
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributes(path) & FILE_ATTRIBUTE_DIRECTORY);
    // No temporary file is left beside it.
    const auto entries = std::distance(std::filesystem::directory_iterator(dir),
                                       std::filesystem::directory_iterator());
    // The one entry is the folder that took the name.
    EXPECT_EQ(1, entries);
}

} // namespace
