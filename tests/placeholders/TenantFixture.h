#pragma once
// Tenancies for the tests of the tenant's values, built in code. The clock stands at
// 2025-06-16, so:
//  - Current: a tenant in the middle of a two-year contract (2024-04-01 to 2026-03-31) who
//    moved in on 2024-03-20 with the first month pro-rated and the next month's rent paid at
//    contract, by direct debit; two unpaid bills and two receipts; no co-residents.
//  - Renewed: the renewal is already entered (2025-07-01 to 2027-06-30 still ahead), an own
//    address, two co-residents, no pro-rata, no next month at contract.
//  - MovedOut: the tenant moved out on the contract's last day, 2025-03-31, after exactly
//    two years; no receipts; a guarantee company listed only as a cleaner.
//  - MovedOutEarly: the same tenant gone on 2024-09-15, a year and a half in.
//  - Vacant: a room without a tenant.
//  - YearEnd: Current with the contract ending on 5 January 2026.
//  - Parking, Prepaid: item 1 collected ahead at contract (half a year of parking up to the
//    collection month, or a whole year up to a month).
//  - BadMonths: both prepayments switched on with stored months no editor gives.
#include <memory>

#include "model/BillMonth.h"
#include "model/Cust.h"
#include "model/Obvention.h"

namespace TenantFixture {

enum Kind {
    Current,
    Renewed,
    MovedOut,
    MovedOutEarly,
    Vacant,
    YearEnd,
    Parking,
    Prepaid,
    BadMonths
};

inline const char* KindName(Kind kind) {
    static const char* const kNames[] = {"Current",       "Renewed", "MovedOut",
                                         "MovedOutEarly", "Vacant",  "YearEnd",
                                         "Parking",       "Prepaid", "BadMonths"};
    return kNames[kind];
}

inline CItem* Item(const char* pszName, int nAmount, BYTE nNature, BOOL bTax = FALSE) {
    CItem* pItem = new CItem(pszName);
    pItem->m_nAmount = nAmount;
    pItem->m_nNature = nNature;
    pItem->m_bAddTax = bTax;
    return pItem;
}

inline void SetItems(CItemArray& arr, std::initializer_list<CItem*> items) {
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        delete arr[i];
    arr.RemoveAll();
    for (CItem* pItem : items)
        arr.Add(pItem);
}

inline CBillMonth* Bill(CDate month, CDate due, BYTE nState, int nAmount) {
    CBillMonth* pBill = new CBillMonth;
    pBill->m_dateMonth = month;
    pBill->m_dateDue = due;
    pBill->m_nState = nState;
    CBill* pLine = new CBill;
    pLine->m_nKind = CBill::kindMonthly;
    pLine->m_strName = "賃料";
    pLine->m_nAmount = nAmount;
    pBill->m_arrLines.Add(pLine);
    // Arrears carried from an earlier bill are not counted again.
    CBill* pCarried = new CBill;
    pCarried->m_nKind = CBill::kindArrears;
    pCarried->m_strName = "滞納分";
    pCarried->m_nAmount = 99999;
    pBill->m_arrLines.Add(pCarried);
    return pBill;
}

inline CObvention* Receipt(const char* pszNumber, const char* pszContent, BYTE nMethod, CDate date,
                           int nAmount, const char* pszMemo = "") {
    CObvention* p = new CObvention;
    p->m_strBillNumbers = pszNumber;
    p->m_strContent = pszContent;
    p->m_nMethod = nMethod;
    p->m_dateReceived = date;
    p->m_nAmount = nAmount;
    p->m_strMemo = pszMemo;
    return p;
}

inline CRoommate* Roommate(const char* pszName, const char* pszRelation, CDate birth,
                           const char* pszWork, const char* pszMobile) {
    CRoommate* p = new CRoommate;
    p->m_strName = pszName;
    p->m_strRelation = pszRelation;
    p->m_dateBirth = birth;
    p->m_corp.m_strName = pszWork;
    p->m_strMobile = pszMobile;
    return p;
}

// The room: the property's address and the contract's terms.
inline void SetRoom(CCust& cust) {
    CRes& res = cust.m_res;
    res.m_strPostCode = "123-4567";
    res.m_strAddress = "東京都青葉区1-2-3";
    res.m_strBuildingName = "青葉荘";
    res.m_strRoomNo = "101";
    res.m_strContractPeriod = "2年";
    res.m_strDebitDay = "27日";
}

inline void SetCurrent(CCust& cust) {
    cust.m_strName = "山田　太郎";
    cust.m_strReading = "やまだ　たろう";
    cust.m_strTel = "03-3333-4444";
    cust.m_strMobile = "090-1234-5678";
    cust.m_strDomicile = "東京都千代田区";
    cust.m_dateBirth = CDate(1990, 8, 20);
    cust.m_corp.m_strName = "青葉商事";
    cust.m_corp.m_strTel = "03-1111-2222";
    cust.m_dateStart = CDate(2024, 4, 1);
    cust.m_dateEnd = CDate(2026, 3, 31);
    cust.m_dateMoveIn = CDate(2024, 3, 20);
    cust.m_bProRata = TRUE;
    cust.m_bNextMonthRent = TRUE;
    cust.m_res.m_bAutoDebit = TRUE;
    cust.m_account.m_strBankName = "青葉銀行";
    cust.m_account.m_strBranchName = "本店";
    cust.m_account.m_strAccountType = "普通";
    cust.m_account.m_strAccountNo = "1234567";
    cust.m_account.m_strHolder = "ヤマダ　タロウ";
    cust.m_strKeys = "2本";
    cust.m_strCarType = "軽自動車";
    cust.m_strCarNumber = "品川500あ1234";
    cust.m_strParkingNo = "P-3";
    cust.m_strContractDate = "令和6年3月15日";
    cust.m_nDepositBalance = 1000;
    cust.m_nAgentHeld = 2000;
    cust.m_nOwnerHeld = 130000;
    cust.m_nEarnest = 10000;
    cust.m_nDiscount = 5000;
    cust.m_strInsurer = "青葉火災";
    cust.m_strInsuranceEndText = "令和8年3月まで";
    cust.m_dateInsuranceStart = CDate(2024, 3, 20);
    cust.m_dateInsuranceEnd = CDate(2026, 3, 19);
    cust.m_strGuaranteeCompany = "青葉保証";
    SetItems(cust.m_res.m_arrMonthlyItems,
             {Item("賃料", 65000, CItem::natureToOwner), Item("共益費", 3000, CItem::natureToOwner),
              Item("駐車料金", 5000, CItem::natureToOwner, TRUE),
              // Billed monthly, never on the contract bill.
              Item("町内会費", 500, CItem::natureNotOnContractBill | CItem::natureToOwner),
              Item("予備", 0, CItem::natureToOwner)});
    SetItems(cust.m_res.m_arrMoveInItems,
             {Item("敷金", 130000, CItem::natureOwnerHeld),
              Item("礼金", 65000, CItem::natureToOwner),
              Item("仲介手数料", 65000, CItem::natureAgencySales, TRUE),
              Item("火災保険料", 15000, CItem::natureAgencyHeld),
              Item("鍵交換費用", 20000, CItem::natureAgencySales, TRUE),
              Item("保証会社保証料", 30000, CItem::natureAgencyHeld)});
    cust.m_arrBills.Add(Bill(CDate(2025, 4, 30), CDate(2025, 3, 31), CBillMonth::statePaid, 74000));
    cust.m_arrBills.Add(Bill(CDate(2025, 5, 31), CDate(2025, 4, 30), 0, 74000));
    cust.m_arrBills.Add(
        Bill(CDate(2025, 6, 30), CDate(2025, 5, 31), CBillMonth::stateIssued, 74000));
    cust.m_arrReceipts.Add(Receipt("00000100", "敷金等", CObvention::methodInPerson,
                                   CDate(2024, 3, 15), 435450, "現金"));
    cust.m_arrReceipts.Add(
        Receipt("00000123", "家賃", CObvention::methodTransfer, CDate(2025, 5, 27), 74000, "振込"));
}

inline std::unique_ptr<CCust> Make(Kind kind) {
    auto pCust = std::make_unique<CCust>();
    CCust& cust = *pCust;
    cust.m_nCustId = 0x101;
    SetRoom(cust);
    switch (kind) {
    case Current:
        SetCurrent(cust);
        break;
    case YearEnd:
        SetCurrent(cust);
        cust.m_dateEnd = CDate(2026, 1, 5);
        break;
    case Renewed:
        cust.m_strName = "佐藤　花子";
        cust.m_strBillPostCode = "987-6543";
        cust.m_strBillAddress = "大阪府緑市4-5-6";
        cust.m_strBillBuilding = "緑マンション202";
        cust.m_dateStart = CDate(2025, 7, 1);
        cust.m_dateEnd = CDate(2027, 6, 30);
        cust.m_dateMoveIn = CDate(2023, 7, 1);
        // Typed with slashes on the contract page.
        cust.m_strContractDate = "2025/06/20";
        cust.m_bProRata = FALSE;
        cust.m_bNextMonthRent = FALSE;
        SetItems(cust.m_res.m_arrMonthlyItems, {Item("賃料", 80000, CItem::natureToOwner)});
        SetItems(cust.m_res.m_arrMoveInItems, {});
        cust.m_arrRoommates.Add(
            Roommate("佐藤　一郎", "夫", CDate(1985, 1, 10), "緑工業", "080-1111-2222"));
        // Turns ten the day after the clock's day.
        cust.m_arrRoommates.Add(Roommate("佐藤　桜", "長女", CDate(2015, 6, 17), "", ""));
        break;
    case MovedOut:
    case MovedOutEarly:
        cust.m_strName = "鈴木　一郎";
        cust.m_strReading = "すずき　いちろう";
        cust.m_dateBirth = CDate(1970, 2, 1);
        cust.m_settlement.m_strName = "鈴木　一郎";
        cust.m_nMoveOut = 1; // the move-out confirmed
        cust.m_settlement.m_dateMoveOut =
            kind == MovedOut ? CDate(2025, 3, 31) : CDate(2024, 9, 15);
        cust.m_dateStart = CDate(2023, 4, 1);
        cust.m_dateEnd = CDate(2025, 3, 31);
        cust.m_dateMoveIn = CDate(2023, 4, 1);
        cust.m_strGuaranteeCompany = "緑保証";
        SetItems(cust.m_res.m_arrMonthlyItems, {Item("賃料", 60000, CItem::natureToOwner)});
        break;
    case Vacant:
        break;
    case Parking:
    case Prepaid:
    case BadMonths:
        cust.m_strName = "高橋　次郎";
        cust.m_dateStart = CDate(2025, 6, 10);
        cust.m_dateEnd = CDate(2027, 6, 9);
        cust.m_dateMoveIn = CDate(2025, 6, 10);
        cust.m_bProRata = TRUE;
        cust.m_bNextMonthRent = TRUE;
        if (kind == Parking) {
            SetItems(cust.m_res.m_arrMonthlyItems,
                     {Item("駐車料金", 5000, CItem::natureToOwner, TRUE),
                      Item("賃料", 50000, CItem::natureToOwner)});
            cust.m_bParkingHalfYear = TRUE;
            cust.m_nParkingMonth = 3; // April and October
        } else {
            SetItems(cust.m_res.m_arrMonthlyItems, {Item("賃料", 50000, CItem::natureToOwner)});
            cust.m_nYearlyMonth = 3; // up to March
        }
        if (kind == BadMonths) {
            cust.m_bParkingHalfYear = TRUE;
            cust.m_nParkingMonth = 9;
            cust.m_nYearlyMonth = 13;
        }
        break;
    }
    return pCust;
}

} // namespace TenantFixture
