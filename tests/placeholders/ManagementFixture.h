#pragma once
// Buildings of a management report worked by hand: an apartment house with move-outs past,
// on the period's edges and planned, complaints and exchanges in and out of January 2026,
// an office building, and a car park without rooms.
#include "model/Bill.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Maintenance.h"
#include "model/Obvention.h"
#include "tests/placeholders/TotalsFixture.h"

namespace ManagementFixture {

using TotalsFixture::Line;

inline CDate Day(int y, int m, int d) {
    return CDate(static_cast<short>(y), static_cast<short>(m), static_cast<short>(d));
}

inline CCust* Tenancy(LPCSTR lpszRoom, LPCSTR lpszName, LPCSTR lpszKind, LPCSTR lpszBuilding) {
    CCust* p = new CCust;
    p->m_res.m_strRoomNo = lpszRoom;
    p->m_res.m_strBuildingName = lpszBuilding;
    p->m_res.m_strPropertyKind = lpszKind;
    p->m_strName = lpszName;
    p->m_bContracted = TRUE;
    return p;
}

inline void MoveOut(CCust* p, const CDate& date) {
    p->m_nMoveOut = 1;
    p->m_settlement.m_dateMoveOut = date;
}

// A bill of the billing month dated on its first day, its stored total the sum of its lines.
inline CBillMonth* Bill(const CDate& dated, int nMonthDay, std::initializer_list<CBill*> lines,
                        BYTE nState = 0) {
    CBillMonth* p = new CBillMonth;
    p->m_dateBill = dated;
    p->m_dateMonth = CDate(dated.m_nYear, dated.m_nMonth, static_cast<short>(nMonthDay));
    p->m_nState = nState;
    for (CBill* pLine : lines)
        p->m_arrLines.Add(pLine);
    p->m_nTotal = p->GetTotal(CBillMonth::totalAll);
    return p;
}

inline CObvention* Receipt(const CDate& date, int nAmount, int nDaysLate, int nAdvances = 0,
                           int nToDeposit = 0) {
    CObvention* p = new CObvention;
    p->m_dateReceived = date;
    p->m_nAmount = nAmount;
    p->m_nDaysLate = static_cast<short>(nDaysLate);
    p->m_nAppliedAdvances = nAdvances;
    p->m_nToDeposit = nToDeposit;
    p->m_nAppliedBills = nAmount - nAdvances - nToDeposit;
    return p;
}

inline CCleme* Complaint(const CDate& received, BYTE nState, LPCSTR lpszRoom, LPCSTR lpszTenant,
                         LPCSTR lpszSubject, LPCSTR lpszDetail, LPCSTR lpszSite,
                         LPCSTR lpszProgress, LPCSTR lpszVendor, const CDate& done = CDate()) {
    CCleme* p = new CCleme;
    p->m_dateReceived = received;
    p->m_nState = nState;
    p->m_strBuildingName = "メゾン桜";
    p->m_strRoomNo = lpszRoom;
    p->m_strTenantName = lpszTenant;
    p->m_strSubject = lpszSubject;
    p->m_strDetail = lpszDetail;
    p->m_strSiteState = lpszSite;
    p->m_strProgress = lpszProgress;
    p->m_strVendor = lpszVendor;
    p->m_dateDone = done;
    return p;
}

inline CChange* Exchange(const CDate& received, const CDate& changed, LPCSTR lpszRoom,
                         LPCSTR lpszItem, LPCSTR lpszVendor, LPCSTR lpszNote = "",
                         LPCSTR lpszInCharge = "", const CDate& next = CDate()) {
    CChange* p = new CChange;
    p->m_dateReceived = received;
    p->m_dateChanged = changed;
    p->m_strRoomNo = lpszRoom;
    p->m_strItem = lpszItem;
    p->m_strVendor = lpszVendor;
    p->m_strDescription = lpszNote;
    p->m_strInCharge = lpszInCharge;
    p->m_bNextPlanned = next.m_nYear != 0;
    p->m_dateNext = next;
    return p;
}

inline CCleaning* Cleaning(const CDate& date, LPCSTR lpszPlace, LPCSTR lpszNote, LPCSTR lpszCleaner,
                           const CDate& next = CDate()) {
    CCleaning* p = new CCleaning;
    p->m_dateCleaning = date;
    p->m_strPlace = lpszPlace;
    p->m_strDescription = lpszNote;
    p->m_strCleaner = lpszCleaner;
    p->m_bNextPlanned = next.m_nYear != 0;
    p->m_dateNext = next;
    return p;
}

// Today is 3 February 2026; the report is for January 2026.
//
// メゾン桜 (アパート): 101 佐藤 lives there; 102 鈴木 moved out on 31 January (the period's
// last day); 103 高橋 is to move out on 20 February; P1 is a parking space given up on 15
// January; one tenancy is not loaded.
// コーポ梅 (事務所・店舗): 201 moved out on 1 January (the first day), 202 on 20 January.
// 駐車場北 (月極駐車場): no rooms at all.
inline void MakeStore(CBuildingStore& store) {
    CBuilding* pSakura = new CBuilding;
    pSakura->m_res.m_strBuildingName = "メゾン桜";
    pSakura->m_res.m_strPropertyKind = "アパート";
    pSakura->m_res.m_strRemitDay = "月末";
    pSakura->m_owner.m_strName = "山田　太郎";

    CCust* p101 = Tenancy("101", "佐藤　一郎", "アパート", "メゾン桜");
    // Last year: 100,000 billed without the arrears line, 50,000 of it collected.
    p101->m_arrBills.Add(Bill(Day(2025, 11, 1), 31, {Line("家賃", 50000)}, CBillMonth::statePaid));
    p101->m_arrBills.Add(Bill(Day(2025, 12, 1), 31,
                              {Line("家賃", 50000), Line("滞納分", 7000, 0, CBill::kindArrears)}));
    // The period's bills: the contract bill (no day) and January's monthly bill; February's
    // is after the period.
    p101->m_arrBills.Add(Bill(Day(2026, 1, 5), 0, {Line("敷金", 100000, 0, CBill::kindContract)}));
    p101->m_arrBills.Add(Bill(Day(2026, 1, 25), 31,
                              {Line("家賃", 50000), Line("共益費", 3000, 300),
                               Line("滞納分", 50000, 0, CBill::kindArrears)}));
    p101->m_arrBills.Add(Bill(Day(2026, 2, 1), 28, {Line("家賃", 50000)}));
    // 28 days late is on time; 29 days late is late.
    p101->m_arrReceipts.Add(Receipt(Day(2025, 12, 27), 999999, 0));
    p101->m_arrReceipts.Add(Receipt(Day(2026, 1, 10), 60000, 28, 5000, 1000));
    p101->m_arrReceipts.Add(Receipt(Day(2026, 1, 30), 40000, 29, 2000, 500));
    p101->m_arrReceipts.Add(Receipt(Day(2026, 2, 2), 888888, 0));
    CBillMonth* pAdvance = Bill(Day(2026, 1, 25), 31, {Line("修繕立替", 8000, 800)});
    pAdvance->m_nState = CBillMonth::stateAdvanceSlip;
    p101->m_arrOwnerSlips.Add(pAdvance);
    pSakura->m_arrTenants.Add(p101);

    CCust* p102 = Tenancy("102", "鈴木　花子", "マンション", "メゾン桜");
    MoveOut(p102, Day(2026, 1, 31));
    pSakura->m_arrTenants.Add(p102);
    CCust* p103 = Tenancy("103", "高橋　三郎", "貸家", "メゾン桜");
    MoveOut(p103, Day(2026, 2, 20));
    pSakura->m_arrTenants.Add(p103);
    CCust* pParking = Tenancy("P1", "車山　四郎", "駐車場", "メゾン桜");
    MoveOut(pParking, Day(2026, 1, 15));
    pSakura->m_arrTenants.Add(pParking);
    pSakura->m_arrTenants.Add(nullptr);

    // Open owner slips: fee 4,000 taken, 56,000 to the statement; 52,000 to remit.
    pSakura->m_arrOwnerSlips.Add(
        Bill(Day(2026, 1, 25), 31,
             {Line("家賃", 50000), Line("共益費", 6000), Line("管理手数料", -4000)}));
    // Settled within the period: its figures go into the parentheses.
    pSakura->m_arrOwnerSlips.Add(Bill(Day(2026, 1, 3), 31,
                                      {Line("家賃", 30000), Line("管理手数料", -2000)},
                                      CBillMonth::statePaid));
    // Settled before the period: nowhere.
    pSakura->m_arrOwnerSlips.Add(
        Bill(Day(2025, 12, 3), 31, {Line("家賃", 77777)}, CBillMonth::statePaid));
    // The open deduction slip: tax 400, the water fee 100 and the transfer charge 440, 1,100
    // paid for the owner; its total 2,040 comes off the remittance.
    pSakura->m_arrSettlements.Add(
        Bill(Day(2026, 1, 31), 31,
             {Line("管理手数料の消費税", 400), Line("水道料金の管理手数料", 100),
              Line("送金手数料", 440), Line("電球交換", 1000, 100)}));
    pSakura->m_arrSettlements.Add(
        Bill(Day(2026, 1, 4), 31, {Line("送金手数料", 330)}, CBillMonth::statePaid));
    // The agency's income of the period: 3,300 received and a 1,500 agency slip.
    CObvention* pIncome = Receipt(Day(2026, 1, 31), 3300, 0);
    pSakura->m_arrSettlementReceipts.Add(pIncome);
    pSakura->m_arrSettlementReceipts.Add(Receipt(Day(2025, 12, 31), 9999, 0));
    pSakura->m_arrDeductionSlips.Add(Bill(Day(2026, 1, 20), 31, {Line("仲介料", 1500)}));

    CMaintenance& m = pSakura->m_maintenance;
    m.m_arrCleme.Add(Complaint(Day(2026, 1, 10), CCleme::stateDone, "101", "佐藤　一郎", "水漏れ",
                               "台所の蛇口", "配管の破損", "配管を交換", "水道工業",
                               Day(2026, 1, 12)));
    m.m_arrCleme.Add(Complaint(Day(2026, 1, 20), CCleme::stateOpen, "102", "鈴木　花子", "騒音",
                               "夜間の音", "", "注意文書を配布", ""));
    m.m_arrCleme.Add(
        Complaint(CDate(), CCleme::stateSiteChecked, "103", "", "騒音", "", "確認済み", "", ""));
    m.m_arrCleme.Add(Complaint(Day(2025, 12, 1), CCleme::stateVendorAsked, "101", "", "雨漏り", "",
                               "", "", "屋根屋"));
    m.m_arrChange.Add(Exchange(Day(2026, 1, 5), Day(2026, 1, 5), "", "共用灯", "電気店"));
    m.m_arrChange.Add(Exchange(Day(2025, 12, 20), Day(2026, 1, 8), "101", "給湯器", "ガス店",
                               "交換済み", "佐藤工務", Day(2026, 2, 20)));
    m.m_arrChange.Add(Exchange(Day(2026, 1, 2), CDate(), "103", "網戸", ""));
    m.m_arrChange.Add(Exchange(Day(2025, 11, 1), Day(2025, 11, 1), "102", "鍵", "鍵店"));
    m.m_arrCleaning.Add(Cleaning(Day(2026, 1, 15), "階段", "掃き掃除", "山本", Day(2026, 2, 15)));
    m.m_arrCleaning.Add(Cleaning(Day(2025, 12, 15), "廊下", "", ""));
    store.m_arrBuildings.Add(pSakura);

    CBuilding* pUme = new CBuilding;
    pUme->m_res.m_strBuildingName = "コーポ梅";
    pUme->m_res.m_strPropertyKind = "事務所・店舗";
    pUme->m_res.m_strRemitDay = "25日";
    pUme->m_owner.m_strName = "山田　太郎";
    CCust* p201 = Tenancy("201", "梅田商事", "事務所", "コーポ梅");
    MoveOut(p201, Day(2026, 1, 1));
    pUme->m_arrTenants.Add(p201);
    CCust* p202 = Tenancy("202", "梅川　五郎", "住居", "コーポ梅");
    MoveOut(p202, Day(2026, 1, 20));
    pUme->m_arrTenants.Add(p202);
    store.m_arrBuildings.Add(pUme);

    CBuilding* pPark = new CBuilding;
    pPark->m_res.m_strBuildingName = "駐車場北";
    pPark->m_res.m_strPropertyKind = "月極駐車場";
    pPark->m_owner.m_strName = "北野　六子";
    store.m_arrBuildings.Add(pPark);
}

} // namespace ManagementFixture
