/*
 * Fills a CDebitFacts from one tenancy and one bill, asking the bill for an amount per name list
 * and for the arrears separately.
 */
#include "bank/DebitFacts.h"

#include "model/BillMonth.h"
#include "model/Cust.h"

// A list's position is its index in anParts, so reordering them would move the amounts: the water
// names fill anParts[3].
const char* const kDebitPartNames[CDebitFacts::kParts] = {
    "賃料|賃貸料|家賃|日割賃料|日割賃貸料|日割家賃|日割り賃料|日割り賃貸料|日割り家賃",
    "共益費|日割共益費|日割り共益費",
    "駐車場|駐車代|駐車場代|駐車料|駐車料金|駐車場料金|日割駐車場|日割駐車代|日割駐車場代|"
    "日割駐車料|日割駐車料金|日割り駐車場|日割駐車場料金|日割り駐車代|日割り駐車場代|"
    "日割り駐車料|日割り駐車料金",
    "水道代|水道料|水道料金|日割水道代|日割水道料|日割水道料金",
    "衛生費|日割衛生費",
    "自振|自振り|振替手数料|自振手数料"};

void CDebitFacts::Take(DWORD nBuilding, const CCust& cust, const CBillMonth& bill, BOOL bSlip) {
    nBuildingId = nBuilding;
    nCustId = cust.m_nCustId;
    month = bill.m_dateMonth;
    bMoveOutSlip = bSlip;
    strMgmtNo = cust.m_strMgmtNo;
    strBuildingName = cust.m_res.m_strBuildingName;
    for (int k = 0; k < kParts; ++k)
        anParts[k] = bill.GetTotalOfNamesText(kDebitPartNames[k]);
    nArrears = bill.GetTotal(CBillMonth::totalArrears);
}
