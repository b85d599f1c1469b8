#pragma once
// A building of four rooms for the monthly collection statements, worked out by hand: the
// comments give the figures the tests expect back.
#include <initializer_list>

#include "model/Building.h"
#include "model/Item.h"
#include "model/PenaltyFee.h"
#include "tests/placeholders/BillFixture.h"
#include "tests/placeholders/OwnerStatementFixture.h"

namespace CollectionFixture {

using BillFixture::Bill;
using BillFixture::Line;
using OwnerStatementFixture::Slip;

inline CItem* OwnerItem(const char* pszName) {
    CItem* p = BillFixture::Item(pszName, 0);
    p->m_nNature = CItem::natureToOwner;
    return p;
}

inline CCust* AddRoom(CBuilding& b, DWORD nId, const char* pszRoom, const char* pszName) {
    CRoom* pRoom = new CRoom;
    pRoom->m_nCustId = nId;
    pRoom->m_strRoomNo = pszRoom;
    pRoom->m_strName = pszName;
    b.m_arrRooms.Add(pRoom);
    CCust* p = new CCust;
    p->m_nCustId = nId;
    p->m_strName = pszName;
    p->m_res.m_strRoomNo = pszRoom;
    for (const char* pszItem : {"家賃", "共益費", "駐車場", "水道代"})
        p->m_res.m_arrMonthlyItems.Add(OwnerItem(pszItem));
    b.m_arrTenants.Add(p);
    return p;
}

inline void AddOwnerSlip(CBuilding& b, const char* pszNumber, const char* pszTitle,
                         std::initializer_list<CBill*> lines) {
    CBillMonth* p = Slip(pszNumber, 0, 0, lines);
    p->m_strTitle = pszTitle;
    b.m_arrOwnerSlips.Add(p);
}

inline CObvention* Receipt(CCust& cust, const char* pszNumbers, int nAmount, BYTE nMethod,
                           const char* pszMemo = "") {
    CObvention* p = new CObvention;
    p->m_strBillNumbers = pszNumbers;
    p->m_nAmount = nAmount;
    p->m_nMethod = nMethod;
    p->m_strMemo = pszMemo;
    cust.m_arrReceipts.Add(p);
    return p;
}

// Today is 10 June 2025.
//   101 山田: May's 00000510 unpaid without owner slip (家賃 50,000 to the owner, 振替手数料
//       200 to the agency); May's 00000520 with its owner slip open (30,000); June's 00000601
//       (owner slip open, 61,000) followed by its remainder 00000601A (家賃 10,000), paid by
//       debit. Water 100.4 → 120.9, adjustment −100.
//   102 佐藤: the move-in bill 00000301 of March (owner slip "入居契約金" open, 190,000)
//       followed by the pro-rated 00000302 (日割家賃 20,000, owner slip open), paid in person
//       by a receipt that names the second bill only.
//   103 vacant.
//   104 鈴木: June's 00000604 (家賃 45,000) due 31 May with nothing collected; the owner
//       collected it himself; a late fee of 1,000 from the first day.

// Today is 10 June 2025.
//   101 山田: May's 00000510 unpaid without owner slip (家賃 50,000 to the owner, 振替手数料
//       200 to the agency); May's 00000520 with its owner slip open (30,000); June's 00000601
//       (owner slip open, 61,000) followed by its remainder 00000601A (家賃 10,000), paid by
//       debit. Water 100.4 → 120.9, adjustment −100.
//   102 佐藤: the move-in bill 00000301 of March (owner slip "入居契約金" open, 190,000)
//       followed by the pro-rated 00000302 (日割家賃 20,000, owner slip open), paid in person
//       by a receipt that names the second bill only.
//   103 vacant.
//   104 鈴木: June's 00000604 (家賃 45,000) due 31 May with nothing collected; the owner
//       collected it himself; a late fee of 1,000 from the first day.
inline void FillCollectionBuilding(CBuilding& b) {
    BillFixture::SetToday(2025, 6, 10);
    CCust* p = AddRoom(b, 0x101, "101", "山田　太郎");
    p->m_arrBills.Add(Bill(2025, 5, "00000510", 0, {Line("家賃", 50000), Line("振替手数料", 200)}));
    p->m_arrBills.Add(Bill(2025, 5, "00000520", 0, {Line("家賃", 30000)}));
    p->m_arrBills.Add(
        Bill(2025, 6, "00000601", 0,
             {Line("家賃", 50000), Line("共益費", 3000, 300), Line("駐車場", 5000, 500),
              Line("水道代", 2000, 200), Line("振替手数料", 200, 20),
              Line("滞納分", 80000, 0, CBill::kindArrears)}));
    p->m_arrBills.Add(Bill(2025, 6, "00000601A", 0, {Line("家賃", 10000)}));
    p->m_dWaterPrev = 100.4;
    p->m_dWaterNow = 120.9;
    p->m_nWaterAdjust = -100;
    p->m_account.m_strBankCode = "0001";
    Receipt(*p, "00000599,00000601", 61000, CObvention::methodDebit, "口座引落");
    AddOwnerSlip(b, "00000520", "家賃等", {Line("家賃", 30000)});
    AddOwnerSlip(b, "00000601", "家賃等",
                 {Line("家賃", 50000), Line("共益費", 3000, 300), Line("駐車場", 5000, 500),
                  Line("水道代", 2000, 200)});

    p = AddRoom(b, 0x102, "102", "佐藤　花子");
    for (const char* pszItem : {"敷金", "礼金"})
        p->m_res.m_arrMoveInItems.Add(OwnerItem(pszItem));
    p->m_arrBills.Add(Bill(2025, 3, "00000301", 0,
                           {Line("敷金", 100000), Line("礼金", 50000), Line("家賃", 40000)}));
    p->m_arrBills.Add(Bill(2025, 3, "00000302", 0, {Line("日割家賃", 20000)}));
    Receipt(*p, "00000302", 210000, CObvention::methodInPerson);
    AddOwnerSlip(b, "00000301", "入居契約金",
                 {Line("敷金", 100000), Line("礼金", 50000), Line("家賃", 40000)});
    AddOwnerSlip(b, "00000302", "家賃等", {Line("日割家賃", 20000)});

    AddRoom(b, 0x103, "103", "");

    p = AddRoom(b, 0x104, "104", "鈴木　一郎");
    CBillMonth* pJune = Bill(2025, 6, "00000604", 0, {Line("家賃", 45000)});
    pJune->m_dateDue = CDate(2025, 5, 31);
    p->m_arrBills.Add(pJune);
    CPenaltyFee* pRule = new CPenaltyFee;
    pRule->m_nDays = 1;
    pRule->m_nFee = 1000;
    p->m_res.m_arrPenaltyFees.Add(pRule);
    Receipt(*p, "00000604", 45000, CObvention::methodByOwner);
}

} // namespace CollectionFixture
