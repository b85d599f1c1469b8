#pragma once
// One building of six rooms for the billing ledgers and lists, written to a fresh data
// folder and loaded into the store the agency offers. Today and the report date are 10 June
// 2025, so every table reads the bills of June. The comments give the figures the tests
// expect back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "model/RecordList.h"
#include "model/Room.h"
#include "tests/placeholders/BillFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace BillingFixture {

using BillFixture::Bill;
using BillFixture::Item;
using BillFixture::Line;

enum : DWORD {
    kSato = 0x301,      // 101: rent 60,000 less 5,000 held
    kSuzuki = 0x302,    // 102: moved in this month, pro-rated lines, key money and office fee
    kTanaka = 0x303,    // 103: under contract, no June bill yet (45,000 rent)
    kTakahashi = 0x304, // 104: moved out, not under contract, no bill
    kVacant = 0x305,    // 105: never let
    kWatanabe = 0x306,  // 106: arrears 10,000 with a 500 office fee, direct debit
};

inline void Shape(CCust& c, DWORD id) {
    c.m_bContracted = TRUE;
    c.m_dateStart = CDate(2024, 4, 1);
    c.m_dateEnd = CDate(2026, 3, 31);
    c.m_strContractDate = "2024/3/20";
    c.m_res.m_nBillIssue = 2;
    c.m_res.m_arrMonthlyItems.Add(Item("賃貸料", 45000));
    switch (id) {
    case kSato:
        c.m_strMgmtNo = "A-101";
        c.m_strName = "佐藤一郎";
        c.m_strTel = "011-111-1111";
        c.m_corp.m_strName = "青葉商事";
        c.m_corp.m_strTel = "011-222-2222";
        c.m_comaker1.m_strTel = "011-333-3333";
        c.m_comaker2.m_strTel = "011-444-4444";
        c.m_nContactComaker = 1;
        c.m_arrBills.Add(Bill(2025, 6, "B71", 0,
                              {Line("家賃", 60000), Line("預り金", -5000, 0, CBill::kindArrears)}));
        break;
    case kSuzuki:
        // Moved in on 16 June: rent 30,000 and common charge 1,500 + 150 for half a month,
        // key money 60,000 and the office fee 10,000 + 1,000. Month 102,650.
        c.m_strMgmtNo = "A-102";
        c.m_strName = "鈴木花子";
        c.m_strContractDate = "2025/6/5";
        c.m_arrBills.Add(Bill(2025, 6, "B72", 0,
                              {Line("日割り家賃", 30000), Line("日割共益費", 1500, 150),
                               Line("礼金", 60000, 0, CBill::kindContract),
                               Line("事務手数料", 10000, 1000, CBill::kindOfficeFee)}));
        break;
    case kTanaka:
        c.m_strMgmtNo = "A-103";
        c.m_strName = "田中次郎";
        break;
    case kTakahashi:
        c.m_bContracted = FALSE;
        c.m_strMgmtNo = "A-104";
        c.m_settlement.m_strName = "高橋退去";
        break;
    case kVacant:
        c.m_bContracted = FALSE;
        break;
    case kWatanabe:
        // Rent 50,000, parking 5,000 + 500, the office fee 500 and 10,000 carried.
        c.m_strMgmtNo = "12-3";
        c.m_strName = "渡辺五郎";
        c.m_res.m_bAutoDebit = TRUE;
        c.m_account.m_strBankName = "北洋銀行";
        c.m_arrBills.Add(Bill(2025, 6, "B76", 0,
                              {Line("賃貸料", 50000), Line("駐車料", 5000, 500),
                               Line("事務手数料", 500, 0, CBill::kindOfficeFee),
                               Line("滞納分", 10000, 0, CBill::kindArrears)}));
        break;
    }
}

// The data folder, the store and the report date, undone when the test ends.
class BillingStore {
public:
    BillingStore() {
        CAgency& agency = TestSupport::Agency();
        m_strSavedDir = agency.m_strDataDir;
        m_savedEnv = agency.m_env;
        agency.m_strDataDir = ProgramPath(TestSupport::MakeTempSubdir("DATA"));
        agency.m_env.m_dwOptions = ENV_DATE_YEAR4;
        BillFixture::SetToday(2025, 6, 10);
        CBuilding b;
        b.m_nBuildingId = 0x30;
        b.m_res.m_strBuildingName = "桜荘";
        b.m_strMgmtNo = "S-30";
        DeleteRecords(b.m_res.m_arrMonthlyItems);
        b.m_res.m_arrMonthlyItems.Add(Item("賃貸料", 45000));
        b.m_res.m_arrMonthlyItems.Add(Item("駐車料", 5000));
        const struct {
            DWORD id;
            const char* room;
        } rooms[] = {{kSato, "101"},      {kSuzuki, "102"}, {kTanaka, "103"},
                     {kTakahashi, "104"}, {kVacant, "105"}, {kWatanabe, "106"}};
        for (const auto& r : rooms) {
            CRoom* pRoom = new CRoom;
            pRoom->m_nCustId = r.id;
            pRoom->m_strRoomNo = r.room;
            b.m_arrRooms.Add(pRoom);
            CCust cust;
            cust.m_nCustId = r.id;
            cust.m_res.m_strBuildingName = "桜荘";
            cust.m_res.m_strRoomNo = r.room;
            DeleteRecords(cust.m_res.m_arrMonthlyItems);
            Shape(cust, r.id);
            EXPECT_TRUE(cust.SaveToFile());
        }
        EXPECT_EQ(1, b.SaveToFile());
    }
    ~BillingStore() {
        TestSupport::FakeAgency().m_pStore = nullptr;
        m_pStore.reset();
        TestSupport::Agency().m_strDataDir = m_strSavedDir;
        TestSupport::Agency().m_env = m_savedEnv;
    }
    CBuilding* Load() {
        m_pStore = std::make_unique<CBuildingStore>();
        m_pStore->LoadAll();
        m_pStore->LoadTenantsOfAll();
        TestSupport::FakeAgency().m_pStore = m_pStore.get();
        return m_pStore->m_arrBuildings[0];
    }
    std::unique_ptr<CCust> OnDisk(DWORD id) const {
        auto p = std::make_unique<CCust>();
        p->m_nCustId = id;
        EXPECT_TRUE(p->LoadFromFile());
        return p;
    }
    std::string TenancyOsPath(DWORD id) const {
        char name[32];
        snprintf(name, sizeof name, "/%X.TVL", static_cast<unsigned>(id));
        return ::OsPath(TestSupport::Agency().m_strDataDir) + name;
    }

private:
    std::unique_ptr<CBuildingStore> m_pStore;
    CString m_strSavedDir;
    CEnv m_savedEnv;
};

} // namespace BillingFixture
