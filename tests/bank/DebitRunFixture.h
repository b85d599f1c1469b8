#pragma once
// A data folder of buildings whose tenancies pay by direct debit, loaded into a store the
// way the program has it before a bulk run; the ledger finds each tenancy's building there.
// The clock stands at 2025-06-16 10:00; the June bills fall due on 2025-06-27.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bank/FbRecords.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/Item.h"
#include "model/RecordList.h"
#include "platform/core/MessageBox.h"
#include "platform/io/RecordWrite.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace BankRun {

struct Debtor {
    DWORD id;
    const char* room;
    const char* name;
    const char* kana;     // holder reading of the debit account
    const char* bank;     // bank code as stored
    const char* contract; // contract number (customer number of the account)
    int rent;
    int deposit = 0;   // deposit balance
    bool debit = true; // pays by direct debit
};

class Fixture : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        m_savedEnv = TestSupport::Agency().m_env;
        TestSupport::Agency().m_env.m_nTaxRate = 10;
        TestSupport::Agency().m_env.m_nBillNo = 100;
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
        TestSupport::Agency().m_env.m_dwOptions2 = 0;
        TestSupport::Agency().m_env.m_nFbCodeSet = 0;
        TestSupport::Agency().m_env.m_nFbMaxRecords = 1000;
        s_pStore = &m_store;
        CCust::s_pfnFindBuilding = [](const CCust& cust) -> CBuilding* {
            for (INT_PTR b = 0; b < s_pStore->m_arrBuildings.GetSize(); ++b) {
                CBuilding* pBuilding = s_pStore->m_arrBuildings[b];
                for (INT_PTR r = 0; r < pBuilding->m_arrRooms.GetSize(); ++r)
                    if (pBuilding->m_arrRooms[r]->m_nCustId == cust.m_nCustId)
                        return pBuilding;
            }
            return nullptr;
        };
        AfxGetScriptedMessageBox().ClearShown();
    }
    void TearDown() override {
        CCust::s_pfnFindBuilding = nullptr;
        s_pStore = nullptr;
        TestSupport::Agency().m_env = m_savedEnv;
        StoreTest::Fixture::TearDown();
    }

    static CItem* Item(const char* name, int amount, BYTE nature) {
        CItem* p = new CItem;
        p->m_strName = name;
        p->m_nAmount = amount;
        p->m_nNature = nature;
        return p;
    }

    // A bill of the month with its slips, from the room's monthly items.
    static CBillMonth* AddBill(CCust& cust, const char* number, CDate month, CDate due,
                               BYTE state = CBillMonth::stateIssued) {
        CBillMonth* p = new CBillMonth;
        p->m_strNumber = number;
        p->m_strTitle = CString(std::to_string(month.m_nMonth).c_str()) + "月分の家賃等";
        p->m_dateMonth = month;
        p->m_dateDue = due;
        p->m_dateBill = CDate(month.m_nYear, month.m_nMonth, 1);
        p->m_nState = state;
        p->m_nCustNo = static_cast<int>(cust.m_nCustId);
        for (INT_PTR i = 0; i < cust.m_res.m_arrMonthlyItems.GetSize(); ++i) {
            const CItem& item = *cust.m_res.m_arrMonthlyItems[i];
            CBill* pLine = new CBill;
            pLine->m_nKind = CBill::kindMonthly;
            pLine->m_strName = item.m_strName;
            pLine->m_nAmount = item.m_nAmount;
            p->m_arrLines.Add(pLine);
        }
        p->m_nTotal = p->GetTotal(CBillMonth::totalWithoutArrears);
        cust.m_arrBills.Add(p);
        CBillMonth* pOwner = new CBillMonth;
        CBillMonth* pFee = new CBillMonth;
        cust.BuildSlipsOfBill(p, pOwner, pFee);
        cust.m_arrOwnerSlips.Add(pOwner);
        cust.m_arrFeeSlips.Add(pFee);
        return p;
    }

    // The tenancy as the debit run expects it: June's bill issued, not yet debited. edit
    // changes it before it is written.
    void WriteDebtor(const char* building, const Debtor& d,
                     const std::function<void(CCust&)>& edit = nullptr) {
        CCust cust;
        cust.m_nCustId = d.id;
        cust.m_res.m_strBuildingName = building;
        cust.m_res.m_strRoomNo = d.room;
        cust.m_res.m_bAutoDebit = d.debit ? 1 : 0;
        cust.m_res.m_strRemitDay = "10日";
        cust.m_res.m_strBillIssueDay = "1日";
        cust.m_res.m_strDebitDay = "27日";
        DeleteRecords(cust.m_res.m_arrMonthlyItems);
        cust.m_res.m_arrMonthlyItems.Add(Item("賃貸料", d.rent, CItem::natureToOwner));
        cust.m_strName = d.name;
        cust.m_bContracted = TRUE;
        cust.m_dateStart = CDate(2024, 4, 1);
        cust.m_dateEnd = CDate(2026, 3, 31);
        cust.m_dateMoveIn = CDate(2024, 4, 1);
        cust.m_nDepositBalance = d.deposit;
        CAccount& a = cust.m_account;
        a.m_bDebit = d.debit ? 1 : 0;
        a.m_strBankCode = d.bank;
        a.m_strBankName = "三菱銀行";
        a.m_strBankKana = "ﾐﾂﾋﾞｼ";
        a.m_strBranchCode = "001";
        a.m_strBranchName = "本店";
        a.m_strBranchKana = "ﾎﾝﾃﾝ";
        a.m_strAccountType = "普通";
        a.m_strAccountNo.Format("%07lu", static_cast<unsigned long>(d.id & 0xFFFFF));
        a.m_strHolder = d.name;
        a.m_strHolderKana = d.kana;
        a.m_strCustomerNo = d.contract;
        CString strNumber;
        strNumber.Format("B%07lX", static_cast<unsigned long>(d.id));
        AddBill(cust, strNumber, CDate(2025, 6, 1), CDate(2025, 6, 27));
        if (edit)
            edit(cust);
        ASSERT_TRUE(cust.SaveToFile());
    }

    void WriteBuilding(DWORD nId, const char* name, const std::vector<Debtor>& debtors,
                       const std::function<void(CCust&)>& edit = nullptr) {
        CBuilding building;
        building.m_nBuildingId = nId;
        building.m_res.m_strBuildingName = name;
        building.m_res.m_strRemitDay = "10日";
        for (const Debtor& d : debtors) {
            CRoom* pRoom = new CRoom;
            pRoom->m_nCustId = d.id;
            pRoom->m_strRoomNo = d.room;
            pRoom->m_strName = d.name;
            pRoom->m_dwFlags = 0x03000000;
            building.m_arrRooms.Add(pRoom);
            WriteDebtor(name, d, edit);
        }
        ASSERT_EQ(1, building.SaveToFile());
    }

    // Reads the folder into the store with every tenancy cached.
    void LoadStore() {
        m_store.LoadAll();
        for (INT_PTR b = 0; b < m_store.m_arrBuildings.GetSize(); ++b)
            ASSERT_NE(nullptr, m_store.LockBuilding(b, FALSE, FALSE));
    }

    CCust* Tenancy(DWORD nId) const {
        for (INT_PTR b = 0; b < m_store.m_arrBuildings.GetSize(); ++b) {
            CBuilding* pBuilding = m_store.m_arrBuildings[b];
            for (INT_PTR t = 0; t < pBuilding->m_arrTenants.GetSize(); ++t)
                if (pBuilding->m_arrTenants[t] && pBuilding->m_arrTenants[t]->m_nCustId == nId)
                    return pBuilding->m_arrTenants[t];
        }
        return nullptr;
    }
    // The tenancy as its file holds it.
    std::unique_ptr<CCust> OnDisk(DWORD nId) const {
        auto cust = std::make_unique<CCust>();
        cust->m_nCustId = nId;
        EXPECT_TRUE(cust->LoadFromFile());
        return cust;
    }

    std::vector<CString> Shown() const {
        std::vector<CString> texts;
        for (const auto& s : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(s.text);
        return texts;
    }

    static CBuildingStore* s_pStore;
    CBuildingStore m_store;
    CEnv m_savedEnv;
};

inline CBuildingStore* Fixture::s_pStore = nullptr;

// Holds a record file open for writing as another PC's edit lock would, until destroyed.
class CHeldByOther {
public:
    explicit CHeldByOther(const CString& strPath) {
        CFileException error;
        m_bHeld = OpenRecordForWrite(m_file, strPath, RECORD_OPEN_LOCK, &error);
    }
    ~CHeldByOther() {
        if (m_bHeld)
            m_file.Abort();
    }
    BOOL m_bHeld;
    CFile m_file;
};

// The header of the agency's direct-debit result from bank 0005, dated as given.
inline void SetDebitResultHeader(CFbHeaderRecord& h, const CDate& date) {
    h.m_nTypeCode = CFbHeaderRecord::kDirectDebit;
    h.m_strRequesterCode = "1234567890";
    h.m_strRequesterName = "ﾀﾍﾞﾘﾝﾌﾄﾞｳｻﾝ";
    h.m_strBankCode = "0005";
    h.m_strBankName = "ﾐﾂﾋﾞｼ";
    h.m_strBranchCode = "001";
    h.m_strBranchName = "ﾎﾝﾃﾝ";
    h.m_nAccountType = 1;
    h.m_strAccountNumber = "7654321";
    h.m_date = date;
}

// For the tests that stop a run at every write: the data folder lives in memory, since a
// killed process loses nothing that reached the page cache and so shows the same outcomes as
// on a disk, without the disk's syncs; the bank's files go to a folder of their own.
class KillFixture : public Fixture {
protected:
    explicit KillFixture(const char* pszName) : m_osName(pszName) {}
    void SetUp() override {
        Fixture::SetUp();
        std::string shm = "/dev/shm/tavelin-" + m_osName + "-XXXXXX";
        if (access("/dev/shm", W_OK) == 0 && mkdtemp(shm.data())) {
            m_osShm = shm;
            m_osData = m_osShm + "/data";
            TestSupport::Agency().m_strDataDir = ProgramPath(m_osData);
        }
        m_osFb = TestSupport::MakeTempSubdir(m_osName.c_str());
    }
    void TearDown() override {
        g_pfnRecordWriteStep = nullptr;
        if (!m_osShm.empty())
            std::filesystem::remove_all(m_osShm);
        Fixture::TearDown();
    }

    std::string m_osShm, m_osFb;

private:
    std::string m_osName;
};

// A busy prompt without a script ends as Cancel: the run gives that record up.

} // namespace BankRun
