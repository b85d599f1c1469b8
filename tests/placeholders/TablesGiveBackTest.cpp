// The values and tables over every building (and a building's tables as a bulk run makes them
// building after building) read the tenancies the program gave back after its start, give
// them back once made, and show the same figures as when every tenancy is in memory. The
// billing ledger made for every building in turn reads each tenancy once and, when nothing
// changes, writes nothing, not even a copy into "BACKUP".
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/TenancyWalk.h"
#include "platform/core/MessageBox.h"
#include "platform/io/RecordWrite.h"
#include "tests/placeholders/BillFixture.h"
#include "tests/placeholders/StoreTablesFixture.h"
#include "tests/placeholders/TotalsFixture.h"
#include "tests/support/FolderTree.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using StoreTablesFixture::Line;
using StoreTablesFixture::Slip;

// The three buildings of the store tables, their tenancies written to a data folder of the
// test's own, and a rent-guarantee claim and a bill of this month for the claim and ledgers.
class TablesGiveBackTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_strSavedDir = TestSupport::Agency().m_strDataDir;
        m_osDir = TestSupport::MakeTempSubdir("DATA");
        mkdir((m_osDir + "/BACKUP").c_str(), 0700);
        TestSupport::Agency().m_strDataDir = ProgramPath(m_osDir);
        BillFixture::SetToday(2026, 1, 20);
        StoreTablesFixture::MakeStore(store);
        // 佐藤 is under contract with a guarantee company and has not paid January's bill; 山田
        // is under contract and has no bill of February yet (the ledgers issue it).
        CCust& sato = *Building(0).m_arrTenants[1];
        sato.m_bContracted = TRUE;
        sato.m_strGuaranteeCompany = "日本保証";
        CBillMonth* pJanuary =
            Slip("00000015", 0x12, 0, {Line("家賃", 60000), Line("滞納分", 4000)});
        pJanuary->m_dateDue = CDate(2026, 1, 27);
        sato.m_arrBills.Add(pJanuary);
        Building(0).m_arrTenants[0]->m_bContracted = TRUE;
        for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b)
            for (INT_PTR r = 0; r < Building(b).m_arrTenants.GetSize(); ++r)
                ASSERT_TRUE(Building(b).m_arrTenants[r]->SaveToFile());
        TestSupport::FakeAgency().m_pStore = &store;
        Doc().m_script.m_pStore = &store;
        Doc().m_script.m_pUi = &genUi;
        Doc().m_script.m_dateFrom = CDate(2025, 12, 21);
        Doc().m_script.m_dateTo = CDate(2026, 1, 20);
        Doc().m_script.m_dateReport = CDate(2026, 1, 20);
        Doc().m_script.m_nSummaryDay = 25;
        Doc().m_strClaimCompany = "日本保証";
        Doc().m_nOutputKind = CReplaceDoc::kRtf;
        Doc().m_bBuildingLevel = 1;
        AfxGetScriptedMessageBox().ClearShown();
    }
    void TearDown() override {
        TestSupport::FakeAgency().m_pStore = nullptr;
        Doc().m_script.m_pStore = nullptr;
        Doc().m_script.m_pUi = nullptr;
        Doc().m_script.m_dateFrom = CDate();
        Doc().m_script.m_dateTo = CDate();
        Doc().m_script.m_nSummaryDay = 0;
        Doc().m_strClaimCompany.Empty();
        Doc().m_bBuildingLevel = 0;
        store.RemoveAll();
        TestSupport::Agency().m_strDataDir = m_strSavedDir;
    }
    static CReplaceDoc& Doc() { return TestSupport::Agency().GetReplaceDoc(); }
    CBuilding& Building(INT_PTR b) { return *store.m_arrBuildings[b]; }

    // Every tenancy in memory, as an open building holds its own.
    void HoldAll() {
        for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b)
            Building(b).LoadTenants();
    }
    // Every tenancy given back, as the start leaves the buildings nobody opened.
    void GiveBackAll() {
        for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b)
            ASSERT_TRUE(Building(b).ReleaseTenants());
        ASSERT_EQ(0, CountTenanciesHeld(store.m_arrBuildings));
    }
    // What the management report's rates and move-outs need: homes, one of them empty, and a
    // move-out within the period (鈴木 left コーポ南 on 10 January).
    void GiveTheReportItsFigures() {
        for (INT_PTR b = 0; b < 2; ++b)
            for (INT_PTR r = 0; r < Building(b).m_arrTenants.GetSize(); ++r) {
                CCust& cust = *Building(b).m_arrTenants[r];
                cust.m_res.m_strPropertyKind = "アパート";
                ASSERT_TRUE(cust.SaveToFile());
            }
        CCust& suzuki = *Building(1).m_arrTenants[0];
        suzuki.m_nMoveOut = 1;
        suzuki.m_settlement.m_dateMoveOut = CDate(2026, 1, 10);
        ASSERT_TRUE(suzuki.SaveToFile());
        HoldAll();
        EXPECT_EQ(CString("66.7"), Value("管理の住居入居率", 0)) << "山田 and 佐藤 of three homes";
        EXPECT_EQ(CString("コーポ南201(2026年1月)\t"), Value("管理の退去明細", 0));
        EXPECT_EQ(CString("100.0"), Value("管理の徴収率", 0)) << "山田's paid December";
    }
    CString Value(const char* pszPhrase, INT_PTR nBuilding) {
        Doc().m_tableItem.Reset(Doc().m_nOutputKind);
        CString strValue;
        Doc().GetPlaceholderValue(pszPhrase, strValue, nullptr, &Building(nBuilding));
        return strValue;
    }
    std::map<std::string, std::string> Files() const {
        return TestSupport::ReadFolderTree(m_osDir);
    }

    CBuildingStore store;
    TotalsFixture::ScriptedGenUi genUi;
    std::string m_osDir;
    CString m_strSavedDir;
};

TEST_F(TablesGiveBackTest, EveryTableOverTheBuildingsGivesBackWhatItReadAndShowsTheSameFigures) {
    // The phrase and the building in context: the store's first for the tables over every
    // building, which do not read it; a building's own for its tables.
    GiveTheReportItsFigures();
    const struct {
        const char* pszPhrase;
        INT_PTR nBuilding;
    } cases[] = {
        {"明細表の入金のタイプ１", 0},
        {"明細表の入金のタイプ２", 0},
        {"明細表の入金のタイプ３", 0},
        {"明細表の入金のタイプ４", 0},
        {"明細表の支払のタイプ１", 0},
        {"明細表の請求建物のタイプ１", 0},
        {"明細表の代弁請求のタイプ２", 0},
        {"明細表の代弁請求の件数", 0},
        {"明細表の延滞のタイプ１", 0},
        {"管理の家賃明細", 0},
        {"管理の入居者数", 0},
        {"管理の住居入居率", 0},
        {"管理の徴収率", 0},
        {"管理の退去件数", 0},
        {"管理の退去明細", 0},
        {"管理の退去者", 1},
        {"明細表の請求台帳", 0},
        {"明細表の請求台帳", 1},
        {"明細表の請求のタイプ１", 0},
        {"明細表の請求のタイプ３", 1},
        {"明細表の請求のタイプ４", 0},
        {"明細表の収支のタイプ１", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszPhrase);
        SCOPED_TRACE(c.nBuilding);
        HoldAll();
        const CString strHeld = Value(c.pszPhrase, c.nBuilding);
        EXPECT_FALSE(strHeld.IsEmpty()) << "a figure to compare";
        GiveBackAll();
        const long long nLive = CCust::GetLiveCount();
        EXPECT_EQ(strHeld, Value(c.pszPhrase, c.nBuilding)) << "the same figures";
        EXPECT_EQ(0, CountTenanciesHeld(store.m_arrBuildings)) << "every tenancy given back";
        EXPECT_EQ(nLive, CCust::GetLiveCount()) << "no record kept anywhere else";
    }
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

// A building open in the tree keeps what it shows: a table over every building gives back
// only what it read itself.
TEST_F(TablesGiveBackTest, AnOpenBuildingKeepsItsTenanciesThroughATable) {
    GiveBackAll();
    Building(1).LoadTenants();
    CCust* pOpen = Building(1).m_arrTenants.Raw()[0];
    ASSERT_NE(nullptr, pOpen);
    Value("明細表の入金のタイプ１", 0);
    EXPECT_EQ(pOpen, Building(1).m_arrTenants.Raw()[0]);
    EXPECT_EQ(1, CountTenanciesHeld(store.m_arrBuildings));
}

// 請求台帳 for every building in turn, as a bulk run makes it: the first run issues the
// missing bill and writes it; a run that changes nothing reads each tenancy once, writes
// nothing (no record, no copy into BACKUP) and keeps nothing.
TEST_F(TablesGiveBackTest, TheLedgerOfEveryBuildingInTurnReadsEachTenancyOnceAndWritesNothing) {
    GiveBackAll();
    static int s_nWriteSteps;
    s_nWriteSteps = 0;
    g_pfnRecordWriteStep = [](LPCSTR, int) { ++s_nWriteSteps; };
    auto ledgers = [&] {
        for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b)
            Value("明細表の請求台帳", b);
    };
    ledgers();
    EXPECT_LT(0, s_nWriteSteps) << "山田's February bill issued and saved";
    const auto before = Files();
    s_nWriteSteps = 0;
    const long long nReadBefore = CCust::GetReadCount();
    ledgers();
    const long long nRead = CCust::GetReadCount() - nReadBefore;
    g_pfnRecordWriteStep = nullptr;
    EXPECT_EQ(0, s_nWriteSteps);
    EXPECT_TRUE(before == Files()) << "no record written, no copy in BACKUP";
    EXPECT_EQ(3, nRead) << "each of the three tenancies read once";
    EXPECT_EQ(0, CountTenanciesHeld(store.m_arrBuildings));
}

// In a document run the ledgers hand what they read to the run's reaper: each building holds
// nothing once its table is made, the figures are those made outside a run, and no record
// outlives the run.
TEST_F(TablesGiveBackTest, ARunsLedgersGiveTheirTenanciesToTheRunAndNoneOutliveIt) {
    GiveBackAll();
    std::vector<CString> outside;
    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b)
        outside.push_back(Value("明細表の請求台帳", b));
    const long long nLive = CCust::GetLiveCount();
    {
        CDocumentRun run(Doc());
        ASSERT_NE(nullptr, Doc().RunReaper());
        for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
            EXPECT_EQ(outside[static_cast<size_t>(b)], Value("明細表の請求台帳", b)) << b;
            EXPECT_EQ(0, CountTenanciesHeld(store.m_arrBuildings)) << b;
        }
        EXPECT_EQ(3u, Doc().RunReaper()->GetGivenCount()) << "the three tenancies, to the run";
    }
    EXPECT_EQ(nullptr, Doc().RunReaper()) << "no run, no reaper";
    EXPECT_EQ(nLive, CCust::GetLiveCount()) << "every record read in the run deleted by its end";
}

} // namespace
