#pragma once
// A data folder of two buildings for the arrears ledgers, written to disk and loaded into a
// store the agency offers, and a second process that holds one tenancy's file. Today is
// 10 June 2025, so the ledgers read the bills of June. The comments give the sums the tests
// expect back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "model/RecordFile.h"
#include "model/RecordList.h"
#include "model/Room.h"
#include "platform/core/Codepage.h"
#include "platform/io/File.h"
#include "tests/placeholders/BillFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace ArrearsFixture {

using BillFixture::Bill;
using BillFixture::Item;
using BillFixture::Line;

enum : DWORD {
    kSato = 0x201,   // 青葉荘 101: arrears carried, paid in part
    kSuzuki = 0x202, // 青葉荘 102: two June bills, direct debit, nothing paid
    kTanaka = 0x203, // 青葉荘 103: contract confirmed, no June bill yet
    kIto = 0x204,    // 青葉荘 104: money held ("預り金")
    kKato = 0x205,   // 緑荘 201: arrears, its file held by another PC in the lock tests
};

inline CObvention* Receipt(LPCSTR lpszNumbers, int nAmount, CDate date, LPCSTR lpszMemo = "") {
    CObvention* p = new CObvention;
    p->m_strBillNumbers = lpszNumbers;
    p->m_nAmount = nAmount;
    p->m_dateReceived = date;
    p->m_strMemo = lpszMemo;
    return p;
}

inline void Shape(CCust& c, DWORD id) {
    c.m_bContracted = TRUE;
    c.m_dateStart = CDate(2024, 4, 1);
    c.m_dateEnd = CDate(2026, 3, 31);
    c.m_strContractDate = "2024/3/20";
    c.m_res.m_strDebitDay = "27日";
    c.m_res.m_nBillIssue = 2;
    CItem* pRent = Item("家賃", 45000);
    pRent->m_nNature = CItem::natureToOwner;
    c.m_res.m_arrMonthlyItems.Add(pRent);
    switch (id) {
    case kSato:
        // June: rent 50,000, common 3,000 + 300, parking 5,000 + 500, carried 20,000:
        // other 800, current 58,800, grand 78,800. Paid 30,000 on 3 June and 5,000 in part
        // on 8 June (the 7,000 of 30 May is May's): 35,000, open 43,800.
        c.m_strMgmtNo = "A-101";
        c.m_strName = "佐藤一郎";
        c.m_strTel = "011-111-1111";
        c.m_strMobile = "090-1111-1111";
        c.m_corp.m_strName = "青葉商事";
        c.m_corp.m_strTel = "011-222-2222";
        c.m_comaker1.m_strName = "佐藤父";
        c.m_comaker1.m_strTel = "011-333-3333";
        c.m_comaker2.m_strName = "佐藤母";
        c.m_comaker2.m_strTel = "011-444-4444";
        c.m_arrBills.Add(
            Bill(2025, 6, "B61", 0,
                 {Line("家賃", 50000), Line("共益費", 3000, 300), Line("駐車料", 5000, 500),
                  Line("滞納分", 20000, 0, CBill::kindArrears)}));
        c.m_arrReceipts.Add(Receipt("", 7000, CDate(2025, 5, 30)));
        c.m_arrReceipts.Add(Receipt("B60,B61", 30000, CDate(2025, 6, 3)));
        c.m_arrReceipts.Add(Receipt("", 5000, CDate(2025, 6, 8)));
        break;
    case kSuzuki: {
        // Older June bill: rent 40,000, water 3,000 + 300; newer: 滞納分 10,000 as a
        // monthly line. Other 300, carried 10,000, current 43,300, grand 53,300.
        c.m_strMgmtNo = "A-102";
        c.m_strName = "鈴木花子";
        c.m_strGuaranteeCompany = "全国保証";
        c.m_res.m_bAutoDebit = TRUE;
        c.m_account.m_strBankName = "青葉銀行";
        c.m_account.m_strBranchName = "本店";
        CBillMonth* pOld =
            Bill(2025, 6, "B62a", 0, {Line("家賃", 40000), Line("水道料", 3000, 300)});
        pOld->m_dateDue = CDate(2025, 5, 31);
        c.m_arrBills.Add(pOld);
        CBillMonth* pNew = Bill(2025, 6, "B62b", 0, {Line("滞納分", 10000)});
        pNew->m_dateDue = CDate(2025, 6, 30);
        c.m_arrBills.Add(pNew);
        break;
    }
    case kTanaka:
        c.m_strMgmtNo = "A-103";
        c.m_strName = "田中次郎";
        break;
    case kIto:
        // Rent 45,000 less 5,000 held: grand 40,000.
        c.m_strMgmtNo = "A-104";
        c.m_strName = "伊藤三郎";
        c.m_arrBills.Add(Bill(2025, 6, "B64", 0, {Line("家賃", 45000), Line("預り金", -5000)}));
        break;
    case kKato:
        c.m_strMgmtNo = "B-201";
        c.m_strName = "加藤四郎";
        c.m_arrBills.Add(Bill(2025, 6, "B65", 0,
                              {Line("家賃", 60000), Line("滞納分", 60000, 0, CBill::kindArrears)}));
        break;
    }
}

// Writes both buildings and their tenancies into a fresh data folder, loads the store with
// every tenancy and offers it through the agency.
class LedgerStore {
public:
    LedgerStore() {
        CAgency& agency = TestSupport::Agency();
        m_strSavedDir = agency.m_strDataDir;
        m_savedEnv = agency.m_env;
        agency.m_strDataDir = ProgramPath(TestSupport::MakeTempSubdir("DATA"));
        agency.m_env.m_dwOptions = ENV_DATE_YEAR4;
        BillFixture::SetToday(2025, 6, 10);
        Write(0x10, "青葉荘", {{kSato, "101"}, {kSuzuki, "102"}, {kTanaka, "103"}, {kIto, "104"}});
        Write(0x11, "緑荘", {{kKato, "201"}});
    }
    ~LedgerStore() {
        TestSupport::FakeAgency().m_pStore = nullptr;
        m_pStore.reset();
        TestSupport::Agency().m_strDataDir = m_strSavedDir;
        TestSupport::Agency().m_env = m_savedEnv;
    }
    void Load() {
        m_pStore = std::make_unique<CBuildingStore>();
        m_pStore->LoadAll();
        m_pStore->SortByNumber();
        m_pStore->LoadTenantsOfAll();
        TestSupport::FakeAgency().m_pStore = m_pStore.get();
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
    struct Room {
        DWORD id;
        const char* number;
    };
    void Write(DWORD nBuildingId, LPCSTR lpszName, std::initializer_list<Room> rooms) {
        CBuilding b;
        b.m_nBuildingId = nBuildingId;
        b.m_res.m_strBuildingName = lpszName;
        b.m_strMgmtNo.Format("%X", static_cast<unsigned>(nBuildingId));
        for (const Room& r : rooms) {
            CRoom* pRoom = new CRoom;
            pRoom->m_nCustId = r.id;
            pRoom->m_strRoomNo = r.number;
            b.m_arrRooms.Add(pRoom);
            CCust cust;
            cust.m_nCustId = r.id;
            cust.m_res.m_strBuildingName = lpszName;
            cust.m_res.m_strRoomNo = r.number;
            DeleteRecords(cust.m_res.m_arrMonthlyItems);
            Shape(cust, r.id);
            ASSERT_TRUE(cust.SaveToFile());
        }
        ASSERT_EQ(1, b.SaveToFile());
    }

    std::unique_ptr<CBuildingStore> m_pStore;
    CString m_strSavedDir;
    CEnv m_savedEnv;
};

// Another PC: a forked process that holds a tenancy's file open for writing until it is
// let go. Made before the test opens any record file, so that it shares no open file.
class OtherPc {
public:
    explicit OtherPc(const std::string& osPath) {
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0)
            abort();
        fflush(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            close(up[0]);
            close(down[1]);
            CFile file;
            char c = file.Open(Utf8ToCString(osPath), RECORD_OPEN_LOCK) ? 'L' : 'F';
            if (write(up[1], &c, 1) != 1)
                _exit(3);
            while (read(down[0], &c, 1) < 0 && errno == EINTR) {
            }
            _exit(0);
        }
        close(up[1]);
        close(down[0]);
        m_in = up[0];
        m_out = down[1];
        char c = 0;
        m_bHeld = read(m_in, &c, 1) == 1 && c == 'L';
    }
    ~OtherPc() { LetGo(); }
    OtherPc(const OtherPc&) = delete;
    OtherPc& operator=(const OtherPc&) = delete;
    bool Holds() const { return m_bHeld; }
    void LetGo() {
        if (m_pid <= 0)
            return;
        close(m_out);
        close(m_in);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
    bool m_bHeld = false;
};

} // namespace ArrearsFixture
