/*
 * Builds small in-memory building stores and checks the report on tenants' direct debit contract
 * numbers. Fill turns rows of Tenant into the store's objects. BuildDebitContractReport returns
 * the findings as text, and CheckDebitContractNumbers shows them in the scripted message box, or a
 * fixed all-clear text when there are none.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bank/DebitContractCheck.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "platform/core/MessageBox.h"

namespace {

struct Tenant {
    const char* room;
    const char* name;
    bool debit;
    const char* number;
};

// A store of buildings, each with its tenancies in room order; a null name leaves the
// room's tenancy unloaded.
void Fill(CBuildingStore& store, const char* building, std::vector<Tenant> tenants) {
    CBuilding* pBuilding = new CBuilding;
    for (const Tenant& t : tenants) {
        if (!t.name) {
            // The null keeps its place in the array, so the check has to step over it.
            pBuilding->m_arrTenants.Add(nullptr);
            continue;
        }
        CCust* pCust = new CCust;
        // The building's name is set only on its tenancies, so the names in the report come from
        // there.
        pCust->m_res.m_strBuildingName = building;
        pCust->m_res.m_strRoomNo = t.room;
        pCust->m_strName = t.name;
        pCust->m_account.m_bDebit = t.debit ? 1 : 0;
        pCust->m_account.m_strCustomerNo = t.number;
        pBuilding->m_arrTenants.Add(pCust);
    }
    store.m_arrBuildings.Add(pBuilding);
}

TEST(DebitContractCheckTest, ReportsMissingNumbersThenEveryPairInStoreOrder) {
    CBuildingStore store;
    // Three debit tenants share 123 (101, 105 and 201), which gives three pairs, one within the
    // building and two across. 0123 in room 104 pairs with none of them: numbers compare as text.
    // Room 106 has 123 but no debit, so it is left out.
    Fill(store, "青葉荘",
         {{"101", "佐藤", true, "123"},
          {"102", "鈴木", true, ""},
          {"103", nullptr, false, ""},
          {"104", "高橋", true, "0123"},
          {"105", "田中", true, "123"},
          {"106", "伊藤", false, "123"}});
    // The blank numbers of 102 and 204 are reported as missing, not as a pair.
    Fill(store, "緑ハイツ",
         {{"201", "渡辺", true, "123"},
          {"202", "山本", false, ""},
          {"203", "中村", true, "777"},
          {"204", "小林", true, ""},
          {"205", "加藤", true, "777"}});
    EXPECT_EQ(CString("青葉荘(102)鈴木の契約者番号が未記入です\n"
                      "緑ハイツ(204)小林の契約者番号が未記入です\n"
                      "青葉荘(101):佐藤と青葉荘(105):田中の契約者番号123が同じ\n"
                      "青葉荘(101):佐藤と緑ハイツ(201):渡辺の契約者番号123が同じ\n"
                      "青葉荘(105):田中と緑ハイツ(201):渡辺の契約者番号123が同じ\n"
                      "緑ハイツ(203):中村と緑ハイツ(205):加藤の契約者番号777が同じ\n"),
              BuildDebitContractReport(store));

    CheckDebitContractNumbers(store);
    // One box in all: building the report above must show none.
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(BuildDebitContractReport(store), AfxGetScriptedMessageBox().GetShown()[0].text);
}

TEST(DebitContractCheckTest, SaysSoWhenAllIsWell) {
    const struct {
        const char* name;
        std::vector<Tenant> tenants;
    } cases[] = {
        {"no tenancy pays by direct debit", {{"1", "甲", false, ""}, {"2", "乙", false, ""}}},
        {"repeated numbers without direct debit",
         {{"1", "甲", false, "5"}, {"2", "乙", false, "5"}, {"3", "丙", true, "6"}}},
        {"no building at all", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBuildingStore store;
        // Without tenants the store stays empty, with not even a building in it.
        if (!c.tenants.empty())
            Fill(store, "荘", c.tenants);
        // Boxes shown for the previous case would otherwise add to the count below.
        AfxGetScriptedMessageBox().ClearShown();
        CheckDebitContractNumbers(store);
        ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
        EXPECT_EQ(CString("二重登録はありません"), AfxGetScriptedMessageBox().GetShown()[0].text);
    }
}

} // namespace
