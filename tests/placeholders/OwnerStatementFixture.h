#pragma once
// The building the owner-statement tests draw their tables from, worked out by hand, and a
// reading of the table model that shows every cell with its alignment: "<" left, ">" right,
// "^" centred, cells joined by "|", rows ended by "\n".
#include <initializer_list>

#include "documents/ReplaceDoc.h"
#include "model/Building.h"
#include "tests/support/agency/FakeAgency.h"

namespace OwnerStatementFixture {

inline CBill* Line(const char* pszName, int nAmount, int nTax = 0,
                   BYTE nKind = CBill::kindMonthly) {
    CBill* p = new CBill;
    p->m_nKind = nKind;
    p->m_strName = pszName;
    p->m_nAmount = nAmount;
    p->m_nTax = nTax;
    return p;
}

inline CBillMonth* Slip(const char* pszNumber, DWORD nCustId, BYTE nState,
                        std::initializer_list<CBill*> lines, const char* pszNote = "") {
    CBillMonth* p = new CBillMonth;
    p->m_strNumber = pszNumber;
    p->m_nCustNo = static_cast<int>(nCustId);
    p->m_nState = nState;
    p->m_strNote = pszNote;
    p->m_dateMonth = CDate(2025, 4, 1);
    for (CBill* pLine : lines)
        p->m_arrLines.Add(pLine);
    p->m_nTotal = p->GetTotal(CBillMonth::totalAll);
    return p;
}

// A room of the index and its tenancy in the cache, with the numbers of its bills.
inline CCust* AddRoom(CBuilding& b, DWORD nCustId, const char* pszRoomNo, const char* pszName,
                      std::initializer_list<const char*> billNumbers,
                      const char* pszMovedOutName = "") {
    CRoom* pRoom = new CRoom;
    pRoom->m_nCustId = nCustId;
    pRoom->m_strRoomNo = pszRoomNo;
    pRoom->m_strName = pszName;
    b.m_arrRooms.Add(pRoom);
    CCust* pCust = new CCust;
    pCust->m_nCustId = nCustId;
    pCust->m_strName = pszName;
    pCust->m_settlement.m_strName = pszMovedOutName;
    for (const char* pszNumber : billNumbers) {
        CBillMonth* pBill = new CBillMonth;
        pBill->m_strNumber = pszNumber;
        pCust->m_arrBills.Add(pBill);
    }
    b.m_arrTenants.Add(pCust);
    return pCust;
}

const BYTE kClosed = CBillMonth::statePaid;
const BYTE kMoveOut = CBill::kindMoveOut;
const BYTE kContract = CBill::kindContract;

// Four rooms and an April settlement:
//   101 山田　太郎   S1 家賃 60,000, 共益費 5,000+500, 駐車場 10,000+1,000, 管理手数料 -3,000
//                    S2 家賃 60,000, 共益費 5,000+500, noted 家主徴収
//   102 (moved out: 鈴木　花子)
//                    S3 家賃返還 -20,000 (move-out), 水道代 3,000, noted 4/15
//                    S4 家賃 60,000, 管理手数料 -3,000
//   103 vacant, no slip
//   201 佐藤　次郎   S5 家賃 70,000, closed
//                    S6 家賃 70,000, 礼金 70,000, 敷金 140,000, 鍵交換 15,000+1,500 (contract)
//   S7 家賃 50,000 of a tenancy no room holds any more (counted as the remittance tab counts
//   it); fee slips of S1-S6 that no owner
//   statement may count.
//   Deductions, open: 管理手数料 6,000, 管理手数料の消費税 600, 駐車場の管理手数料 500,
//   家主徴収分 65,500, 水道料（３月分） 4,000, 清掃費 8,000+800, 送金手数料 440; a second
//   open month with 電球交換 1,200+120; a closed month with 修繕費 50,000.
inline void FillBuilding(CBuilding& b) {
    b.m_nBuildingId = 0x5A;
    b.m_res.m_strBuildingName = "メゾン若葉";
    AddRoom(b, 0x101, "101", "山田　太郎", {"00000101", "00000102"});
    AddRoom(b, 0x102, "102", "", {"00000201", "00000202"}, "鈴木　花子");
    AddRoom(b, 0x103, "103", "", {});
    // A bill with no owner slip counts for nothing.
    AddRoom(b, 0x201, "201", "佐藤　次郎", {"00000301", "00000302", "00000399"});
    CBillMonthArray& owner = b.m_arrOwnerSlips;
    owner.Add(Slip("00000101", 0x101, 0,
                   {Line("家賃", 60000), Line("共益費", 5000, 500), Line("駐車場", 10000, 1000),
                    Line("管理手数料", -3000)}));
    owner.Add(
        Slip("00000102", 0x101, 0, {Line("家賃", 60000), Line("共益費", 5000, 500)}, "家主徴収"));
    owner.Add(Slip("00000201", 0x102, 0,
                   {Line("家賃返還", -20000, 0, kMoveOut), Line("水道代", 3000)}, "4/15"));
    owner.Add(Slip("00000202", 0x102, 0, {Line("家賃", 60000), Line("管理手数料", -3000)}));
    owner.Add(Slip("00000301", 0x201, kClosed, {Line("家賃", 70000)}));
    owner.Add(Slip("00000302", 0x201, 0,
                   {Line("家賃", 70000), Line("礼金", 70000, 0, kContract),
                    Line("敷金", 140000, 0, kContract), Line("鍵交換", 15000, 1500, kContract)}));
    owner.Add(Slip("00000901", 0x999, 0, {Line("家賃", 50000)}));
    for (const char* pszNumber : {"00000101", "00000102", "00000201", "00000202", "00000302"})
        b.m_arrFeeSlips.Add(Slip(pszNumber, 0, 0, {Line("仲介手数料", 99000)}));
    b.m_arrSettlements.Add(
        Slip("00000501", 0, 0,
             {Line("管理手数料", 6000), Line("管理手数料の消費税", 600),
              Line("駐車場の管理手数料", 500), Line("家主徴収分", 65500),
              Line("水道料（３月分）", 4000), Line("清掃費", 8000, 800), Line("送金手数料", 440)}));
    b.m_arrSettlements.Add(Slip("00000401", 0, kClosed, {Line("修繕費", 50000)}));
    b.m_arrSettlements.Add(Slip("00000502", 0, 0, {Line("電球交換", 1200, 120)}));
}

// Every cell of the table model as the block left it.
inline CString Dump(CTableItem& t) {
    CString s;
    for (int r = 0; r < t.m_nRows; ++r) {
        for (int c = 0; c < t.m_nCols; ++c) {
            const CCellItem& cell = *t.GetCell(c, r);
            if (c)
                s += "|";
            s += cell.m_nAlign == 1 ? ">" : cell.m_nAlign == 3 ? "^" : "<";
            s += cell.m_strText;
        }
        s += "\n";
    }
    return s;
}

// The phrase's value through the program's generator at building level.
inline CString Value(CBuilding& b, const char* pszPhrase, int* pnResult = nullptr) {
    CReplaceDoc& doc = TestSupport::Agency().GetReplaceDoc();
    doc.m_bBuildingLevel = 1;
    CString strValue;
    const int n = doc.GetPlaceholderValue(pszPhrase, strValue, nullptr, &b);
    if (pnResult)
        *pnResult = n;
    return strValue;
}

// The phrase's table, cell by cell; "" when the phrase drew none.
inline CString Table(CBuilding& b, const char* pszPhrase) {
    CReplaceDoc& doc = TestSupport::Agency().GetReplaceDoc();
    doc.m_tableItem.Reset(doc.m_nOutputKind);
    if (Value(b, pszPhrase).IsEmpty())
        return CString();
    return Dump(doc.m_tableItem);
}

// n empty cells of the default alignment, joined as Dump joins them.
inline CString Blank(int n) {
    CString s;
    for (int i = 0; i < n; ++i)
        s += i ? "|<" : "<";
    return s;
}

struct ExpectedTable {
    const char* pszPhrase;
    CString strCells;
};

// FillBuilding's tables with the refunds shown apart (the option off).
inline std::vector<ExpectedTable> BuildingTables() {
    CString strPayment = "^部屋|^入居者|<|<|<|<|^月々賃料等|<|<|^契約一時金|^費用等|^消費税|"
                         "^合計金額|^備　　考\n"
                         "<|<|^賃貸料|^共益費|^駐車場|^水道代|^その他|^敷金|^礼金|^その他|<|<|<|<\n"
                         ">101|<山田　太郎|>60,000|>5,500|>11,000|<|<|<|<|<|<|<|>76,500|<\n"
                         "<|<|>60,000|>5,500|<|<|<|<|<|<|<|<|>65,500|<家主徴収\n"
                         ">102|<空室|<|<|<|>3,000|<|<|<|<|<|<|>3,000|<4/15\n"
                         "<|<|>60,000|<|<|<|<|<|<|<|<|<|>60,000|<\n"
                         ">103|<空室|" +
                         Blank(12) +
                         "\n"
                         ">201|<佐藤　次郎|>70,000|<|<|<|<|>140,000|>70,000|>16,500|<|<|"
                         ">296,500|<\n"
                         // S7: money received all the same, and sent.
                         "<|<|>50,000|<|<|<|<|<|<|<|<|<|>50,000|<\n";
    // Seven rows are raised to nineteen.
    for (int r = 0; r < 12; ++r)
        strPayment += Blank(14) + "\n";
    // The remittance tab's figures: received 551,500, fee 12,500 (the slips' 6,000 and the
    // deduction slip's 6,500; the fee's tax is a deduction), the refund 20,000 of S3, and
    // 438,340 sent.
    strPayment += "<|^＊＊ 小　計 ＊＊|>300,000|>11,000|>11,000|>3,000|>0|>140,000|>70,000|"
                  ">16,500|<|<|>551,500|<\n"
                  "<|^【控除額】|" +
                  Blank(12) + "\n<|^管理手数料|" + Blank(8) + "|>12,500|>600|<|<\n<|<費用等|" +
                  Blank(8) + "|>78,700|>920|<|<\n<|<返還金|" + Blank(8) +
                  "|>20,000|<|<|<\n<|^＊控除額合計＊|" + Blank(8) +
                  "|>111,200|>1,520|<|<\n<|^振込手数料|" + Blank(8) +
                  "|>440|<|<|<\n<|^＊送金額合計＊|" + Blank(10) + "|>438,340|<\n";
    return {
        {"明細表の収支のタイプ１",
         "^徴収額|<－|^管理手数料|<－|^家主徴収分|<－|^役所請求水道料|<－|^その他合計|<＝|"
         "^家主の直接受取額\n"
         ">551,500|^|>12,500|^|>65,500|^|>4,000|^|>31,160|^|>438,340\n"},
        {"明細表の経費のタイプ１", "<管理手数料の消費税|>600\n"
                                   "<清掃費|>8,800\n"
                                   "<送金手数料|>440\n"
                                   "<電球交換|>1,320\n"
                                   "<家賃返還|>20,000\n"},
        {"明細表の支払のタイプ２", strPayment},
        {"明細表の収入明細",
         "^部屋№|^入居者名|^家賃|^礼金|^家賃返還|^共益費|^その他|^合計|^備　考\n"
         ">101|<山田　太郎|>60,000|>|>|>5,500|>11,000|>76,500|<\n"
         "<|<|>60,000|>|>|>5,500|>|>65,500|<家主徴収\n"
         ">102|<鈴木　花子|>|>|>-20,000|>|>3,000|>-17,000|<4/15\n"
         "<|<|>60,000|>|>|>|>|>60,000|<\n"
         ">103|<空室|<|<|<|<|<|<|<\n"
         ">201|<佐藤　次郎|>70,000|>70,000|>|>|>156,500|>296,500|<\n"
         // S7, after the rooms, as the payment statement shows it.
         ">|<|>50,000|>|>|>|>|>50,000|<\n"
         "<|^合　　計|>300,000|>70,000|>-20,000|>11,000|>170,500|>531,500|<\n"},
        {"明細表の収支明細", "<家賃|>300,000|<管理手数料|>12,500\n"
                             "<家賃返還|>-20,000|<管理手数料の消費税|>600\n"
                             "<駐車場|>11,000|<|>(小計  13,100)\n"
                             "<共益費|>11,000|<家主徴収分|>65,500\n"
                             "<その他|>229,500|<水道料（３月分）|>4,000\n"
                             "<|<|<清掃費|>8,800\n"
                             "<|<|<電球交換|>1,320\n"
                             "<|<|<|<\n"
                             "<|<|<|<\n"
                             "<|<|<送金手数料|>440\n"
                             "^合計（A)|>531,500|^合計（B)|>93,160\n"
                             "<|<|^お支払額(A-B)|>438,340\n"},
        {"明細表の収支内税", "<家賃|>300,000|<管理手数料|>7,100\n"
                             "<家賃返還|>-20,000|<管理手数料|>6,000\n"
                             "<駐車場|>11,000|<家主徴収分|>65,500\n"
                             "<共益費|>11,000|<水道料（３月分）|>4,000\n"
                             "<その他|>229,500|<清掃費|>8,800\n"
                             "<|<|<電球交換|>1,320\n"
                             "<|<|<|<\n"
                             "<|<|<送金手数料|>440\n"
                             "^合計（A)|>531,500|^合計（B)|>93,160\n"
                             "<|<|^お支払額(A-B)|>438,340\n"},
    };
}

} // namespace OwnerStatementFixture
