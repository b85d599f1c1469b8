#pragma once
// Records for the tests of the complaint, estimate, vendor and bank-transfer values: a
// complaint, an estimate with lines, a vendor with a month of payments over two buildings,
// and a transfer file to owners at several banks with the bank master and owner list that
// name them.
#include <initializer_list>
#include <memory>
#include <string>

#include "bank/BankInfo.h"
#include "bank/FbFile.h"
#include "bank/ManagePayOutSource.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cleme.h"
#include "model/Demand.h"
#include "model/OutSource.h"
#include "model/Owner.h"
#include "platform/core/Codepage.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/PlaceholdersAgency.h"

namespace ComplaintFixture {

inline TestSupport::CPlaceholdersAgency& Agency() {
    return static_cast<TestSupport::CPlaceholdersAgency&>(TestSupport::Agency());
}

inline void SetComplaint(CCleme& c) {
    c.m_dateReceived = CDate(2025, 6, 2);
    c.m_strReceivedBy = "受付　花子";
    c.m_dateDone = CDate(2025, 6, 10);
    c.m_strSubject = "水漏れ";
    c.m_strDetail = "浴室の天井から水が落ちる";
    c.m_strSiteState = "上階の配管から漏水";
    c.m_strSiteChecker = "現場　太郎";
    c.m_strVendor = "山田設備";
    c.m_strBuildingName = "青葉荘";
    c.m_strRoomNo = "201";
    c.m_strTenantName = "入居　一郎";
    c.m_strTel = "022-111-2222";
    c.m_strMobile = "090-3333-4444";
    c.m_strProgress = "配管交換済み";
}

struct Line {
    const char *product, *unit, *memo;
    int quantity, unitPrice;
};
inline const Line kLines[] = {
    {"配管交換", "式", "上階", 1, 30000}, {"天井補修", "㎡", "浴室", 3, 5000},
    {"養生", "式", "", 1, 2000},          {"廃材処分", "式", "", 1, 3000},
    {"出張費", "回", "", 2, 1500},        {"防水処理", "㎡", "", 4, 2500},
    {"清掃", "式", "", 1, 1000},
};

// An estimate of the first nLines lines; its total with tax is typed, not computed.
inline void SetEstimate(CDemand& d, int nLines, LPCSTR lpszAddressee = "株式会社青葉管理") {
    d.RemoveAllItems();
    d.m_strNumber = "00000042";
    d.m_strAddressee = lpszAddressee;
    d.m_strDeliveryDate = "令和7年7月末日";
    d.m_strDeliveryPlace = "青葉荘201号室";
    d.m_strValidUntil = "発行後30日";
    d.m_strTerms = "工事完了後現金払い";
    d.m_strInCharge = "営業　次郎";
    d.m_nTotal = 49500;
    for (int i = 0; i < nLines; ++i) {
        CDemandItem* p = new CDemandItem;
        p->m_strProduct = kLines[i].product;
        p->m_strUnit = kLines[i].unit;
        p->m_strMemo = kLines[i].memo;
        p->m_nQuantity = kLines[i].quantity;
        p->m_nUnitPrice = kLines[i].unitPrice;
        p->m_nAmount = kLines[i].quantity * kLines[i].unitPrice;
        d.m_arrItems.Add(p);
    }
}

inline void SetVendor(COutSource& v) {
    v.m_strName = "山田設備";
    v.m_strPostCode = "980-0811";
    v.m_strAddress = "仙台市青葉区一番町4-5-6";
    v.m_strTel = "022-222-3333";
    v.m_strFax = "022-222-3334";
    v.m_strContact = "山田　健";
    v.m_strMobile = "080-5555-6666";
    v.m_account.m_strBankName = "七十七銀行";
    v.m_account.m_strBranchName = "本店";
    v.m_account.m_strAccountType = "普通";
    v.m_account.m_strAccountNo = "1122334";
    v.m_account.m_strHolder = "ヤマダセツビ";
}

struct Payment {
    const char* vendor;
    BYTE state;
    CDate bill;
    DWORD building;
    const char* place;
    int owner, fee, vendorAmount;
};
// Three of 山田設備's payments are open (one of them in a building no store holds); one is
// paid, one belongs to a vendor of a longer name.
inline const Payment kPayments[] = {
    {"山田設備", 0, CDate(2025, 6, 3), 1, "201", 33000, 3000, 30000},
    {"山田設備", CManagePayOutSource::statePaid, CDate(2025, 6, 4), 1, "202", 11000, 1000, 10000},
    {"㈱山田設備", 0, CDate(2025, 6, 5), 1, "203", 22000, 2000, 20000},
    {"山田設備", CManagePayOutSource::stateDocumented, CDate(2024, 12, 20), 2, "共用部", 5500, 500,
     5000},
    {"山田設備", 0, CDate(2025, 6, 6), 99, "101", 1100, 100, 1000},
};

// The pending list of the vendor payment book holds the payments; the store holds
// buildings 1 and 2 with their owners.
class VendorMonth {
public:
    VendorMonth() {
        for (const Payment& p : kPayments) {
            CPayOutSource* pPay = new CPayOutSource;
            pPay->m_strVendor = p.vendor;
            pPay->m_nState = p.state;
            pPay->m_dateBill = p.bill;
            pPay->m_nBuildingId = p.building;
            pPay->m_strPlace = p.place;
            pPay->m_nOwnerAmount = p.owner;
            pPay->m_nReferralFee = p.fee;
            pPay->m_nVendorAmount = p.vendorAmount;
            Agency().m_payOutSource.m_arrPending.Add(pPay);
        }
        AddBuilding(1, "青葉荘", "大家　一郎");
        AddBuilding(2, "若葉ハイツ", "大家　二郎");
        Agency().m_pStore = &m_store;
    }
    ~VendorMonth() {
        Agency().m_pStore = nullptr;
        CPayOutSourceArray& pending = Agency().m_payOutSource.m_arrPending;
        for (INT_PTR i = 0; i < pending.GetSize(); ++i)
            delete pending[i];
        pending.RemoveAll();
    }
    void AddPayments(int nCount) {
        for (int i = 0; i < nCount; ++i) {
            CPayOutSource* pPay = new CPayOutSource;
            pPay->m_strVendor = "山田設備";
            pPay->m_dateBill = CDate(2025, 6, 7);
            pPay->m_nBuildingId = 2;
            pPay->m_nOwnerAmount = 110;
            pPay->m_nReferralFee = 10;
            pPay->m_nVendorAmount = 100;
            Agency().m_payOutSource.m_arrPending.Add(pPay);
        }
    }

private:
    void AddBuilding(DWORD nId, LPCSTR lpszName, LPCSTR lpszOwner) {
        CBuilding* p = new CBuilding;
        p->m_nBuildingId = nId;
        p->m_res.m_strBuildingName = lpszName;
        p->m_owner.m_strName = lpszOwner;
        m_store.m_arrBuildings.Add(p);
    }
    CBuildingStore m_store;
};

struct Transfer {
    const char *owner, *bank, *branch;
    BYTE type;
    const char *number, *holder;
    int amount;
};
// Owners 12 and 7 are listed; 0 is no owner, 55 is unknown; bank 0009 is not in the master.
inline const Transfer kTransfers[] = {
    {"0000000012", "0125", "101", 1, "1234567", "ｵｵﾔ ｲﾁﾛｳ", 120000},
    {"0000000007", "0129", "201", 2, "7654321", "ｵｵﾔ ｼﾞﾛｳ", 80500},
    {"0000000000", "0125", "999", 1, "5555555", "ﾀﾞﾚｶ", 1000},
    {"0000000055", "0009", "001", 1, "4444444", "ﾐﾄｳﾛｸ", 2},
};

inline void SetHeader(CFbHeaderRecord& h) {
    h.m_nTypeCode = CFbHeaderRecord::kTransfer;
    h.m_strRequesterCode = "0012345678";
    h.m_strRequesterName = "ｱｵﾊﾞﾌﾄﾞｳｻﾝ(ｶ";
    h.m_date = CDate(2025, 6, 25);
    h.m_strBankCode = "0125";
    h.m_strBankName = "ｼﾁｼﾞﾕｳｼﾁ";
    h.m_strBranchCode = "101";
    h.m_strBranchName = "ﾎﾝﾃﾝ";
    h.m_nAccountType = 1;
    h.m_strAccountNumber = "7777777";
}

// A transfer file of the first nCount transfers; the master names banks 0125 and 0129, the
// owner list (saved in a settings folder of its own) owners 12 and 7.
class TransferList {
public:
    explicit TransferList(int nCount = 4) {
        SetHeader(m_file.m_header);
        for (int i = 0; i < nCount; ++i) {
            const Transfer& t = kTransfers[i];
            CFbDataRecord* p = new CFbDataRecord;
            p->m_strCustomerCode1 = t.owner;
            p->m_strBankCode = t.bank;
            p->m_strBranchCode = t.branch;
            p->m_nAccountType = t.type;
            p->m_strAccountNumber = t.number;
            p->m_strName = t.holder;
            p->m_nAmount = t.amount;
            m_file.m_arrRecords.Add(p);
        }
        CBankInfo& banks = Agency().m_bankInfo;
        banks.RemoveAll();
        AddBranch(AddBank(banks, "七十七銀行", "0125"), "本店", "101");
        AddBranch(AddBank(banks, "仙台銀行", "0129"), "北支店", "201");
        Agency().m_strOtherDir = Utf8ToCString(TestSupport::MakeTempSubdir("OTHER"));
        COwnerList& owners = Agency().m_ownerList;
        AddOwner(owners, "12", "大家　一郎");
        AddOwner(owners, "7", "大家　二郎");
        owners.Save();
    }
    CFbFile m_file; // owns its records

private:
    static CBankItem* AddBank(CBankInfo& info, LPCSTR lpszName, LPCSTR lpszCode) {
        CBankItem* b = new CBankItem;
        b->m_strName = lpszName;
        b->m_strCode = lpszCode;
        info.m_arrBanks.Add(b);
        return b;
    }
    static void AddBranch(CBankItem* pBank, LPCSTR lpszName, LPCSTR lpszCode) {
        CBranchItem* s = new CBranchItem;
        s->m_strName = lpszName;
        s->m_strCode = lpszCode;
        pBank->m_arrBranches.Add(s);
    }
    static void AddOwner(COwnerList& owners, LPCSTR lpszNo, LPCSTR lpszName) {
        COwner* p = new COwner;
        p->m_strMgmtNo = lpszNo;
        p->m_strName = lpszName;
        owners.Add(p);
    }
};

} // namespace ComplaintFixture
