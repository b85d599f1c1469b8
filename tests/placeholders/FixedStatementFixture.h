#pragma once
// The buildings the fixed-layout statements and income lists are drawn from, and readings
// of the table model: every cell with its alignment ("<" left, ">" right, "^" centred,
// cells joined by "|", rows ended by "\n"), and single cells and amounts.
//
// The small building (today is 16 June 2025):
//   rooms      101 山田　太郎 (0001), moving out on 31 July 2025
//              102 佐藤　花子 (0002)
//              103 vacant (0003); 鈴木　一郎 moved out on 10 June 2025
//              105 vacant (0004), its tenancy not loaded
//   owner      101  June: 家賃 80,000; 共益費 5,000 + 500; 駐車場 10,000; 管理手数料 -4,000;
//   slips           町内会費 1,000
//              102  July: 家賃 90,000
//              102  入居契約金: 敷金 160,000; 礼金 80,000; 日割家賃 40,000
//              102  August: 家賃 90,000
//              101  May, collected by the owner (家主徴収): 家賃 70,000
//              103  退去清算: 日割家賃 20,000
//              101  settled: 家賃 99,999
//   deductions open: 清掃費 8,000 + 800; 水道料金の管理手数料 1,000; 管理手数料の消費税
//              400; 送金手数料 440; 修繕費返金 -3,000; settled: 清掃費 5,000
#include <cstdlib>
#include <string>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "model/Building.h"
#include "tests/support/agency/FakeAgency.h"

namespace FixedStatementFixture {

inline CBill* Line(const char* pszName, int nAmount, int nTax = 0,
                   BYTE nKind = CBill::kindMonthly) {
    CBill* p = new CBill;
    p->m_nKind = nKind;
    p->m_strName = pszName;
    p->m_nAmount = nAmount;
    p->m_nTax = nTax;
    return p;
}

inline CBillMonth* Slip(DWORD nCustNo, const char* pszTitle, const CDate& month,
                        std::initializer_list<CBill*> lines, BYTE nState = 0,
                        const char* pszNote = "") {
    CBillMonth* p = new CBillMonth;
    p->m_nCustNo = static_cast<int>(nCustNo);
    p->m_strTitle = pszTitle;
    p->m_dateMonth = month;
    p->m_nState = nState;
    p->m_strNote = pszNote;
    for (CBill* pLine : lines)
        p->m_arrLines.Add(pLine);
    p->m_nTotal = p->GetTotal(CBillMonth::totalAll);
    return p;
}

inline void AddRoom(CBuilding& b, DWORD nCustId, const char* pszRoom, const char* pszName,
                    const char* pszMgmtNo) {
    CRoom* pRoom = new CRoom;
    pRoom->m_nCustId = nCustId;
    pRoom->m_strRoomNo = pszRoom;
    pRoom->m_strName = pszName;
    pRoom->m_strMgmtNo = pszMgmtNo;
    b.m_arrRooms.Add(pRoom);
}

inline CCust* Tenancy(DWORD nCustId, const char* pszMovedOut, const CDate& moveOut) {
    CCust* p = new CCust;
    p->m_nCustId = nCustId;
    p->m_settlement.m_strName = pszMovedOut;
    p->m_settlement.m_dateMoveOut = moveOut;
    return p;
}

inline void FillSmall(CBuilding& b) {
    b.m_nBuildingId = 0x3C;
    b.m_res.m_strBuildingName = "テスト荘";
    AddRoom(b, 0x11, "101", "山田　太郎", "0001");
    AddRoom(b, 0x12, "102", "佐藤　花子", "0002");
    AddRoom(b, 0x13, "103", "", "0003");
    AddRoom(b, 0x14, "105", "", "0004");
    b.m_arrTenants.Add(Tenancy(0x11, "", CDate(2025, 7, 31)));
    b.m_arrTenants.Add(Tenancy(0x12, "", CDate()));
    b.m_arrTenants.Add(Tenancy(0x13, "鈴木　一郎", CDate(2025, 6, 10)));
    b.m_arrTenants.Add(nullptr);
    CBillMonthArray& owner = b.m_arrOwnerSlips;
    owner.Add(Slip(0x11, "2025年6月分家賃等", CDate(2025, 6, 1),
                   {Line("家賃", 80000), Line("共益費", 5000, 500), Line("駐車場", 10000),
                    Line("管理手数料", -4000), Line("町内会費", 1000)}));
    owner.Add(Slip(0x12, "2025年7月分家賃等", CDate(2025, 7, 1), {Line("家賃", 90000)}));
    owner.Add(Slip(0x12, "入居契約金", CDate(2025, 6, 1),
                   {Line("敷金", 160000, 0, CBill::kindContract),
                    Line("礼金", 80000, 0, CBill::kindContract),
                    Line("日割家賃", 40000, 0, CBill::kindContract)}));
    owner.Add(Slip(0x12, "2025年8月分家賃等", CDate(2025, 8, 1), {Line("家賃", 90000)}));
    owner.Add(
        Slip(0x11, "2025年5月分家賃等", CDate(2025, 5, 1), {Line("家賃", 70000)}, 0, "家主徴収"));
    owner.Add(Slip(0x13, "退去清算", CDate(2025, 6, 1),
                   {Line("日割家賃", 20000, 0, CBill::kindMoveOut)}));
    owner.Add(Slip(0x11, "2025年4月分家賃等", CDate(2025, 4, 1), {Line("家賃", 99999)},
                   CBillMonth::statePaid));
    b.m_arrDeductionSlips.Add(Slip(0, "2025年6月分", CDate(2025, 6, 1),
                                   {Line("清掃費", 8000, 800), Line("水道料金の管理手数料", 1000),
                                    Line("管理手数料の消費税", 400), Line("送金手数料", 440),
                                    Line("修繕費返金", -3000)}));
    b.m_arrDeductionSlips.Add(
        Slip(0, "2025年5月分", CDate(2025, 5, 1), {Line("清掃費", 5000)}, CBillMonth::statePaid));
}

// More of everything than any form has rows for: eight refunds, sixteen expenses, forty
// rooms of one slip each and a room of five slips.
inline void FillOverfull(CBuilding& b) {
    b.m_nBuildingId = 0x3D;
    CBillMonth* pDeductions = Slip(0, "2025年6月分", CDate(2025, 6, 1), {});
    for (int i = 1; i <= 16; ++i) {
        CString strName;
        strName.Format("修繕%d", i);
        pDeductions->m_arrLines.Add(Line(strName, 1000 * i));
    }
    for (int i = 1; i <= 8; ++i) {
        CString strName;
        strName.Format("返金%d", i);
        pDeductions->m_arrLines.Add(Line(strName, -100 * i));
    }
    pDeductions->m_nTotal = pDeductions->GetTotal(CBillMonth::totalAll);
    b.m_arrDeductionSlips.Add(pDeductions);
    for (int i = 0; i < 40; ++i) {
        const DWORD nCust = 0x100 + static_cast<DWORD>(i);
        CString strRoom, strName, strMgmt;
        strRoom.Format("%d", 201 + i);
        strName.Format("入居者%d", i + 1);
        strMgmt.Format("%04d", i + 1);
        AddRoom(b, nCust, strRoom, strName, strMgmt);
        b.m_arrTenants.Add(Tenancy(nCust, "", CDate()));
        b.m_arrOwnerSlips.Add(Slip(nCust, "2025年6月分家賃等", CDate(2025, 6, 1),
                                   {Line("家賃", 50000 + i), Line("雑費", 100)}));
    }
    for (int m = 0; m < 5; ++m)
        b.m_arrOwnerSlips.Add(Slip(0x100, "家賃等", CDate(2025, 1 + m, 1), {Line("家賃", 50000)}));
}

// --- readings -----------------------------------------------------------------------------

inline CString Dump(CTableItem& t, int nFirstRow = 0, int nEndRow = -1) {
    CString s;
    if (nEndRow < 0)
        nEndRow = t.m_nRows;
    for (int r = nFirstRow; r < nEndRow; ++r) {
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

inline CString Text(CTableItem& t, int nCol, int nRow) {
    return t.GetCell(nCol, nRow)->m_strText;
}

// The sum of the amounts a cell shows ("1,234", one per line); 0 for an empty cell.
inline long long Amount(CTableItem& t, int nCol, int nRow) {
    long long nSum = 0;
    std::string digits;
    const std::string text = t.GetCell(nCol, nRow)->m_strText.GetString();
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\n';
        if (c == ',')
            continue;
        if (c == '\r' || c == '\n') {
            if (!digits.empty())
                nSum += std::atoll(digits.c_str());
            digits.clear();
            continue;
        }
        digits += c;
    }
    return nSum;
}

// The building-level value of a phrase in the current output kind; the table stays in the
// generator's table model.
inline CString Value(CBuilding& b, const char* pszPhrase, int* pnResult = nullptr) {
    CReplaceDoc& doc = TestSupport::Agency().GetReplaceDoc();
    doc.m_bBuildingLevel = 1;
    CString strValue;
    const int n = doc.GetPlaceholderValue(pszPhrase, strValue, nullptr, &b);
    if (pnResult)
        *pnResult = n;
    return strValue;
}

inline const char* const kStatementNames[] = {"明細表の収支Ｂ５", "明細表の収支Ｃ５",
                                              "明細表の収支Ｄ５", "明細表の収支Ｅ５",
                                              "明細表の収支Ｆ５", "明細表の収支Ｇ５"};
inline const char* const kListNames[] = {"明細表の収入Ｂ４", "明細表の収入Ｅ４", "明細表の収入Ｃ４",
                                         "明細表の収入Ｆ４", "明細表の収入Ｆ５", "明細表の収入Ｄ４",
                                         "明細表の収入Ｇ４"};

} // namespace FixedStatementFixture
