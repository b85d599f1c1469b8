#pragma once
// The tenancy the detail-table tests draw their tables from, and a reading of the table
// model that shows every cell with its alignment: "<" left, ">" right, "^" centred, cells
// joined by "|", rows ended by "\n".
#include "documents/ReplaceDoc.h"
#include "model/Cust.h"
#include "tests/support/agency/FakeAgency.h"

namespace DetailFixture {

inline CItem* Item(const char* pszName, int nAmount, BOOL bTax = FALSE, const char* pszMemo = "",
                   BYTE nKind = 0, BYTE nNature = 0) {
    CItem* p = new CItem(pszName);
    p->m_nAmount = nAmount;
    p->m_bAddTax = bTax;
    p->m_strMemo = pszMemo;
    p->m_nKind = nKind;
    p->m_nNature = nNature;
    return p;
}

inline CBill* Line(const char* pszName, int nAmount, int nTax = 0, const char* pszMemo = "",
                   BYTE nKind = CBill::kindMonthly) {
    CBill* p = new CBill;
    p->m_nKind = nKind;
    p->m_strName = pszName;
    p->m_nAmount = nAmount;
    p->m_nTax = nTax;
    p->m_strMemo = pszMemo;
    return p;
}

inline CBillMonth* Bill(const char* pszTitle, const CDate& month, const CDate& due, BYTE nState,
                        std::initializer_list<CBill*> lines, const char* pszNote = "") {
    CBillMonth* p = new CBillMonth;
    p->m_strTitle = pszTitle;
    p->m_dateMonth = month;
    p->m_dateDue = due;
    p->m_nState = nState;
    p->m_strNote = pszNote;
    for (CBill* pLine : lines)
        p->m_arrLines.Add(pLine);
    p->m_nTotal = p->GetTotal(CBillMonth::totalAll);
    return p;
}

// Moved in on 16 June 2025 with the first month pro-rated (15 of June's 30 days):
//   monthly  家賃 80,000; 共益費 5,000 taxed; 駐車場 10,000 taxed; 水道 by meter; インター
//            ネット 2,000 whose first month is free
//   move-in  敷金 160,000; 礼金 80,000; 仲介手数料 80,000 taxed
//   renewal  更新料 80,000; 更新事務手数料 10,000 taxed, memo 事務
//   renewal record (the rent after renewal) 家賃 82,000; 共益費 5,000 taxed; 駐車料 10,000
//            taxed (the parking item renamed)
//   move-out 敷金 +200,000; 日割家賃 +10,000; クリーニング代 -60,000 taxed; 鍵交換 -5,000
//            memo 玄関
//   bills    April (unpaid, due 31 March), May (paid), May again (unpaid, carrying April,
//            noted 督促済), June (unpaid, the month in view)
//   10,000 held for the tenant, 10,000 earnest money; no discount.
inline void Clear(CItemArray& items) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        delete items[i];
    items.RemoveAll();
}

inline void FillSmall(CCust& c) {
    // A new tenancy starts with the usual items at 0.
    Clear(c.m_res.m_arrMonthlyItems);
    Clear(c.m_res.m_arrMoveInItems);
    Clear(c.m_res.m_arrRenewalItems);
    Clear(c.m_updating.m_arrItems);
    Clear(c.m_settlement.m_arrItems);
    c.m_strName = "山田　太郎";
    c.m_dateMoveIn = CDate(2025, 6, 16);
    c.m_bProRata = TRUE;
    c.m_bNextMonthRent = FALSE;
    c.m_nEarnest = 10000;
    c.m_nDepositBalance = 10000;
    c.m_dateBillMonth = CDate(2025, 6, 1);
    CItemArray& monthly = c.m_res.m_arrMonthlyItems;
    monthly.Add(Item("家賃", 80000));
    monthly.Add(Item("共益費", 5000, TRUE));
    monthly.Add(Item("駐車場", 10000, TRUE));
    monthly.Add(Item("水道", 0, FALSE, "", CItem::kindWater));
    monthly.Add(Item("インターネット", 2000, FALSE, "", 0, CItem::natureNotOnContractBill));
    CItemArray& moveIn = c.m_res.m_arrMoveInItems;
    moveIn.Add(Item("敷金", 160000));
    moveIn.Add(Item("礼金", 80000));
    moveIn.Add(Item("仲介手数料", 80000, TRUE));
    c.m_res.m_arrRenewalItems.Add(Item("更新料", 80000));
    c.m_res.m_arrRenewalItems.Add(Item("更新事務手数料", 10000, TRUE, "事務"));
    c.m_updating.m_arrItems.Add(Item("家賃", 82000));
    c.m_updating.m_arrItems.Add(Item("共益費", 5000, TRUE));
    c.m_updating.m_arrItems.Add(Item("駐車料", 10000, TRUE));
    CItemArray& settle = c.m_settlement.m_arrItems;
    settle.Add(Item("敷金", 200000));
    settle.Add(Item("日割家賃", 10000));
    settle.Add(Item("クリーニング代", -60000, TRUE));
    settle.Add(Item("鍵交換", -5000, FALSE, "玄関"));
    c.m_arrBills.Add(Bill("2025年4月分家賃等として", CDate(2025, 4, 1), CDate(2025, 3, 31), 0,
                          {Line("家賃", 80000), Line("共益費", 5000, 500)}));
    c.m_arrBills.Add(Bill("2025年5月分家賃等として", CDate(2025, 5, 1), CDate(2025, 4, 30),
                          CBillMonth::statePaid, {Line("家賃", 80000)}));
    c.m_arrBills.Add(Bill("2025年5月分家賃等として", CDate(2025, 5, 1), CDate(2025, 4, 30), 0,
                          {Line("家賃", 80000), Line("滞納分", 85500, 0, "", CBill::kindArrears)},
                          "督促済"));
    c.m_arrBills.Add(Bill("2025年6月分家賃等", CDate(2025, 6, 1), CDate(2025, 5, 31), 0,
                          {Line("家賃", 80000), Line("共益費", 5000, 500, "6月分")}));
}

// Every cell of the table model as the provider left it.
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

// The phrase's value through the program's generator, for the tenancy, in the output kind.
inline CString Value(CCust& cust, const char* pszPhrase, int* pnResult = nullptr) {
    CReplaceDoc& doc = TestSupport::Agency().GetReplaceDoc();
    CString strValue;
    int n = doc.GetPlaceholderValue(pszPhrase, strValue, &cust, nullptr);
    if (pnResult)
        *pnResult = n;
    return strValue;
}

// The phrase's table, cell by cell; "" when the phrase drew none.
inline CString Table(CCust& cust, const char* pszPhrase) {
    CReplaceDoc& doc = TestSupport::Agency().GetReplaceDoc();
    doc.m_tableItem.Reset(doc.m_nOutputKind);
    if (Value(cust, pszPhrase).IsEmpty())
        return CString();
    return Dump(doc.m_tableItem);
}

// The twelve tables of FillSmall's tenancy, as Dump shows them.
struct ExpectedTable {
    const char* pszPhrase;
    const char* pszCells;
};

inline const ExpectedTable kSmallTables[] = {
    {"明細表の賃料のタイプ１", "^賃料内訳|^請求金額|^消費税|^備考\n"
                               "<家賃|>80,000円|>0円|<\n"
                               "<共益費|>5,000円|>500円|<6月分\n"
                               "^合　　計|>85,500円|^←消費税込み|<\n"},
    {"明細表の契約金のタイプ１", "^内訳|^請求金額|^消費税|^備考\n"
                                 "<敷金|>160,000円|<|<\n"
                                 "<礼金|>80,000円|<|<\n"
                                 "<仲介手数料|>80,000円|>8,000円|<\n"
                                 "<家賃|>40,000円|<|<令和7年6月分として\n"
                                 "<共益費|>2,500円|>250円|<令和7年6月分として\n"
                                 "<駐車場|>5,000円|>500円|<令和7年6月分として\n"
                                 "<手付金|>-10,000円|<|<\n"
                                 "<合計|>357,500円|>8,750円|<\n"},
    {"明細表の契約金のタイプ２", "<敷金|>160,000円|<共益費|>2,500円\n"
                                 "<礼金|>80,000円|<駐車場|>5,000円\n"
                                 "<仲介手数料|>88,000円|<手付金|>-10,000円\n"
                                 "<家賃|>40,000円|<合計|>365,500円\n"},
    {"明細表の更新料のタイプ１", "^更新料内訳|^請求金額|^消費税|^備考\n"
                                 "<更新料|>80,000円|<|<\n"
                                 "<更新事務手数料|>10,000円|>1,000円|<事務\n"
                                 "^合　　計|>91,000円|^←消費税込み|<\n"},
    {"明細表の更新料のタイプ２", "^更新料の内訳|^更新前賃料|^更新後賃料\n"
                                 "<家賃|>80,000円|>82,000円\n"
                                 "<共益費|>5,000円|>5,000円\n"
                                 "<駐車料|>10,000円|>10,000円\n"
                                 "^合　　計|>95,000円|>97,000円\n"},
    {"明細表の更新料のタイプ３", "<家賃|>82,000円\n"
                                 "<共益費|>5,000円\n"
                                 "<駐車料|>10,000円\n"},
    {"明細表の解約清算のタイプ１", "^内訳|^金額|^消費税|^備考\n"
                                   "<敷金|>200,000円|<|<\n"
                                   "<日割家賃|>10,000円|<|<\n"
                                   "<差引費用|<|<|<\n"
                                   "<　クリーニング代|>60,000円|>6,000円|<\n"
                                   "<　鍵交換|>5,000円|<|<玄関\n"
                                   "^合　　計|>139,000円|^←消費税込み|<\n"},
    {"明細表の解約清算のタイプ２", "^預り金|^金額（円）|^徴収金|^金額（円）\n"
                                   "<敷金|>200,000|<クリーニング代|>66,000\n"
                                   "<日割家賃|>10,000|<鍵交換玄関|>5,000\n"
                                   "<小計(A)|>210,000|<小計(B)|>71,000\n"
                                   "<|<|<払戻額(A-B)|>139,000\n"},
    {"明細表の解約清算のタイプ３", "<クリーニング代|>66,000|<|<\n"
                                   "<鍵交換|>5,000|<|<\n"
                                   "<|<|<|<\n"
                                   "<|<|<|<\n"},
    {"明細表の滞納のタイプ１", "^項目|^支払期日|^金額|^備考\n"
                               "<2025年4月分家賃等|<令和7年3月31日|>85,500円|<\n"
                               "<2025年5月分家賃等|<令和7年4月30日|>80,000円|<督促済\n"
                               "<2025年6月分家賃等|<令和7年5月31日|>85,500円|<\n"
                               "<預かり金|<|>-10,000円|<\n"
                               "^合　　計|<|>241,000円|<\n"},
    {"明細表の滞納のタイプ２", "^項目|^明細|^金額\n"
                               "<2025年4月分家賃等|<|>85,500円\n"
                               "<|^家賃|>80,000円\n"
                               "<|^共益費|>5,500円\n"
                               "<2025年5月分家賃等|<|>80,000円\n"
                               "<|^家賃|>80,000円\n"
                               "<2025年6月分家賃等|<|>85,500円\n"
                               "<|^家賃|>80,000円\n"
                               "<|^共益費|>5,500円\n"
                               "^合　　計|<|>251,000円\n"},
    {"明細表の更新通知のタイプ１", "^賃料内訳|^更新前賃料|^更新後賃料\n"
                                   "<家賃|>80,000円|>82,000円\n"
                                   "<共益費|>5,000円（税別）|>5,000円（税別）\n"
                                   "<駐車場|>10,000円（税別）|<\n"
                                   "<水道|>別途請求|<\n"
                                   "<インターネット|>2,000円|<\n"
                                   "<駐車料|<|>10,000円（税別）\n"
                                   "^合計|>97,000円|>97,000円\n"},
};

} // namespace DetailFixture
