#pragma once
// A move-out taken as the move-out page takes it, for the tests that read what documents make
// of a confirmed one.
#include <gtest/gtest.h>

#include <functional>

#include "ledger/MoveOutStatement.h"
#include "model/BillMonth.h"
#include "model/Cust.h"

// The bills numbered and titled as issued bills are (the unpaid ones become rows); the date
// typed, so the statement is built with the rent charged pro rata and 30 % of the deposit
// (39,000) written off; a cleaning cost of 30,000 added (with tax when bCleaningTaxed); then
// fnBeforeConfirm types the forwarding contact, and the confirmation takes the tenancy's figures.
inline void MoveOutThroughThePage(CCust& cust, const CDate& dateMoveOut, const CDate& dateNotice,
                                  const CDate& dateToday, BOOL bCleaningTaxed,
                                  const std::function<void(CSettlement&)>& fnBeforeConfirm) {
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
        CBillMonth& bill = *cust.m_arrBills[i];
        bill.m_strNumber.Format("%08d", static_cast<int>(500 + i));
        bill.m_strTitle.Format("%d月分家賃", bill.m_dateMonth.GetMonth());
    }
    CSettlement& s = cust.m_settlement;
    s.m_dateMoveOut = dateMoveOut;
    s.m_dateNotice = dateNotice;
    s.m_strInspectionDate.Format("%d月%d日 10時", dateMoveOut.GetMonth(), dateMoveOut.GetDay());
    MOVEOUT_TERMS terms;
    terms.dateMoveOut = s.m_dateMoveOut;
    terms.bChargeProRata = TRUE;
    terms.bWriteOff = TRUE;
    terms.strWriteOffPercent = "30";
    terms.nWriteOff = 39000;
    CMoveOutStatement statement(cust);
    ASSERT_TRUE(statement.BuildRows(terms, dateToday));
    CStringArray costs;
    costs.Add("クリーニング代");
    statement.AddCostItems(costs);
    CItem* pCleaning = statement.FindItem("クリーニング代");
    ASSERT_NE(nullptr, pCleaning);
    pCleaning->m_nAmount = -30000;
    if (bCleaningTaxed)
        pCleaning->m_bAddTax = TRUE;
    fnBeforeConfirm(s);
    statement.TakeSnapshot();
    cust.m_nMoveOut = 1;
}
