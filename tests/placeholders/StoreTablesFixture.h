#pragma once
// A store of three buildings for the tables over every building, worked out by hand: the
// receipts of a period that runs across a year end (some on its first and last day, three
// entered in the same second), and the owner and deduction slips of the payment summary.
#include <initializer_list>

#include "model/Bill.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Obvention.h"
#include "platform/core/Time.h"

namespace StoreTablesFixture {

inline CBill* Line(const char* pszName, int nAmount, BYTE nKind = CBill::kindMonthly) {
    CBill* p = new CBill;
    p->m_nKind = nKind;
    p->m_strName = pszName;
    p->m_nAmount = nAmount;
    p->m_nTax = 0;
    return p;
}

inline CBillMonth* Slip(const char* pszNumber, int nCustNo, BYTE nState,
                        std::initializer_list<CBill*> lines, const char* pszNote = "",
                        const char* pszTitle = "") {
    CBillMonth* p = new CBillMonth;
    p->m_strNumber = pszNumber;
    p->m_nCustNo = nCustNo;
    p->m_nState = nState;
    p->m_strNote = pszNote;
    p->m_strTitle = pszTitle;
    p->m_dateMonth = CDate(2026, 1, 1);
    for (CBill* pLine : lines)
        p->m_arrLines.Add(pLine);
    p->m_nTotal = p->GetTotal(CBillMonth::totalAll);
    return p;
}

struct ReceiptSpec {
    const char* pszBills;
    int nAmount;
    BYTE nMethod;
    int y, m, d;
    int nEnteredHour; // entered that day at this hour, or on 5 January at 9:00 when -1
    const char* pszMemo;
    const char* pszContent = "";
    int nAdvances = 0;
    int nToDeposit = 0;
    const char* pszStaff = "";
};

inline void Receive(CCust& cust, const ReceiptSpec& s) {
    CObvention* p = new CObvention;
    p->m_strBillNumbers = s.pszBills;
    p->m_nAmount = s.nAmount;
    p->m_nMethod = s.nMethod;
    p->m_dateReceived =
        CDate(static_cast<short>(s.y), static_cast<short>(s.m), static_cast<short>(s.d));
    p->m_timeEntered = s.nEnteredHour < 0 ? CTime(2026, 1, 5, 9, 0, 0)
                                          : CTime(s.y, s.m, s.d, s.nEnteredHour, 0, 0);
    p->m_strMemo = s.pszMemo;
    p->m_strContent = s.pszContent;
    p->m_nAppliedAdvances = s.nAdvances;
    p->m_nToDeposit = s.nToDeposit;
    p->m_strExtra = s.pszStaff;
    cust.m_arrReceipts.Add(p);
}

inline CCust* AddTenancy(CBuilding& b, DWORD nCustId, const char* pszNo, const char* pszRoom,
                         const char* pszName) {
    CRoom* pRoom = new CRoom;
    pRoom->m_nCustId = nCustId;
    pRoom->m_strRoomNo = pszRoom;
    pRoom->m_strName = pszName;
    b.m_arrRooms.Add(pRoom);
    CCust* p = new CCust;
    p->m_nCustId = nCustId;
    p->m_strMgmtNo = pszNo;
    p->m_strName = pszName;
    p->m_res.m_strBuildingName = b.m_res.m_strBuildingName;
    p->m_res.m_strRoomNo = pszRoom;
    b.m_arrTenants.Add(p);
    return p;
}

inline CBuilding* AddBuilding(CBuildingStore& store, const char* pszNo, const char* pszName,
                              const char* pszDay) {
    CBuilding* p = new CBuilding;
    p->m_strMgmtNo = pszNo;
    p->m_res.m_strBuildingName = pszName;
    p->m_res.m_strStatementDay = pszDay;
    store.m_arrBuildings.Add(p);
    return p;
}

const BYTE kClosed = CBillMonth::statePaid;

// Receipts (period 2025/12/21 to 2026/1/20):
//   メゾン北 101 山田: 12/20 10,000 (before), 12/21 53,000 持参 (December bill: rent and
//     common fee), 1/5 50,000 振込 (January rent), 1/20 0.
//   メゾン北 102 佐藤: 12/27 40,000 口座引落, 1/5 8,000 "持参 振込" with 5,000 to the
//     deposit, 1/21 9,999 (after).
//   コーポ南 201 鈴木: 1/5 12,000 振込 (deposit bill) with 2,000 to advances and 3,000
//     taken from the deposit, 12/30 7,000 代弁.
// The three receipts of 1/5 were entered in the same second.
inline void MakeStore(CBuildingStore& store) {
    CBuilding* pNorth = AddBuilding(store, "A-01", "メゾン北", "25");
    CCust* pYamada = AddTenancy(*pNorth, 0x11, "T001", "101", "山田　太郎");
    CBillMonth* pDecember =
        Slip("00000011", 0x11, kClosed, {Line("家賃", 50000), Line("共益費", 3000)});
    pDecember->m_dateMonth = CDate(2025, 12, 1);
    pYamada->m_arrBills.Add(pDecember);
    pYamada->m_arrBills.Add(Slip("00000012", 0x11, kClosed, {Line("家賃", 50000)}));
    Receive(*pYamada, {"", 10000, 1, 2025, 12, 20, 10, "持参"});
    Receive(*pYamada, {"00000011", 53000, 1, 2025, 12, 21, 10, "持参", "12月分", 0, 0, "田中"});
    Receive(*pYamada, {"00000012", 50000, 5, 2026, 1, 5, -1, "振込", "1月分"});
    Receive(*pYamada, {"", 0, 0, 2026, 1, 20, 11, ""});
    CCust* pSato = AddTenancy(*pNorth, 0x12, "T002", "102", "佐藤　花子");
    Receive(*pSato, {"", 40000, 2, 2025, 12, 27, 9, "口座引落"});
    Receive(*pSato, {"", 8000, 1, 2026, 1, 5, -1, "持参 振込", "", 0, 5000});
    Receive(*pSato, {"", 9999, 1, 2026, 1, 21, 9, "持参"});

    CBuilding* pSouth = AddBuilding(store, "B-02", "コーポ南", "25日");
    CCust* pSuzuki = AddTenancy(*pSouth, 0x21, "T003", "201", "鈴木　一郎");
    pSuzuki->m_arrBills.Add(
        Slip("00000031", 0x21, kClosed, {Line("敷金", 12000, CBill::kindContract)}));
    Receive(*pSuzuki, {"00000031", 12000, 5, 2026, 1, 5, -1, "振込", "", 2000, -3000});
    Receive(*pSuzuki, {"", 7000, 3, 2025, 12, 30, 15, ""});

    // The payment summary: メゾン北 and コーポ南 are settled on the 25th.
    pNorth->m_arrOwnerSlips.Add(
        Slip("00000011", 0x11, 0,
             {Line("家賃", 50000), Line("共益費", 3300), Line("管理手数料", -2500)}));
    pNorth->m_arrOwnerSlips.Add(Slip("00000013", 0x11, 0, {Line("家賃", 40000)}, "立替払い"));
    pNorth->m_arrOwnerSlips.Add(Slip("00000014", 0x12, 0, {Line("家賃", 60000)}, "家主徴収"));
    pNorth->m_arrOwnerSlips.Add(Slip("00000010", 0x12, kClosed, {Line("家賃", 99999)}));
    pNorth->m_arrSettlements.Add(
        Slip("00000501", 0, 0,
             {Line("管理手数料", 2500), Line("駐車場の管理手数料", 500),
              Line("管理手数料の消費税", 300), Line("送金手数料", 440), Line("清掃費", 8800)}));
    pNorth->m_arrSettlements.Add(Slip("00000500", 0, kClosed, {Line("修繕費", 50000)}));
    pSouth->m_arrOwnerSlips.Add(Slip(
        "00000031", 0x21, 0, {Line("家賃", 70000), Line("駐車料", 5000), Line("水道代", 2000)}));

    // Neither of these is settled on the 25th.
    CBuilding* pBrokered = AddBuilding(store, "C-03", "仲介ハイツ", "25");
    pBrokered->m_res.m_bBrokerageOnly = TRUE;
    pBrokered->m_arrOwnerSlips.Add(Slip("00000041", 0, 0, {Line("家賃", 30000)}));
    CBuilding* pNoDay = AddBuilding(store, "D-04", "日なし荘", "");
    pNoDay->m_arrOwnerSlips.Add(Slip("00000051", 0, 0, {Line("家賃", 30000)}));
}

} // namespace StoreTablesFixture
