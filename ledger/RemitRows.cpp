/*
 * Works out what a building's owner is to be sent from the open slips and lays it out as rows with
 * a state and formatted cells. Fill walks the store, drops buildings outside the chosen day and
 * area and hands the others to FillRow, which takes the progress from StateOf and the money from
 * FiguresOf. ListFilters gathers the choices and may add deductions to buildings in memory, so
 * figures worked out afterwards can include them. A slip counts as open while its paid bit is
 * clear.
 */
#include "ledger/RemitRows.h"

#include <algorithm>
#include <cstdlib>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "model/TenancyWalk.h"

namespace {

const char kAll[] = "全て";

bool IsOpen(const CBillMonth* p) {
    return (p->m_nState & CBillMonth::statePaid) == 0;
}

// Some named room of the building has no paid bill of this month.
bool SomeTenantUnpaid(const CBuilding& building, const CDate& today) {
    for (INT_PTR r = 0; r < building.m_arrRooms.GetSize(); ++r) {
        const CRoom& room = *building.m_arrRooms[r];
        // Bits 24 to 27 give a step from 0 to 15: 0x03000000 gives 3, the lowest that counts here,
        // while 0x02000000 gives 2 and the room is passed over.
        const DWORD nStep = (room.m_dwFlags >> 24) & 0x0F;
        if (nStep <= 2 || room.m_strName.IsEmpty())
            continue;
        // Tenants share the rooms' index, but their array may be shorter; a room past its end has
        // no tenant and cannot make the building unpaid.
        const CCust* pCust =
            r < building.m_arrTenants.GetSize() ? building.m_arrTenants[r] : nullptr;
        if (!pCust || pCust->m_res.m_bBrokerageOnly || IsDeletedFlags(pCust->m_dwFlags))
            continue;
        const CBillMonth* pBill = pCust->FindBillOfMonth(today);
        if (!pBill || !(pBill->m_nState & CBillMonth::statePaid))
            return true;
    }
    return false;
}

// With no open slip the loop meets no exception and the answer is true; a caller that needs an
// open slip to exist must rule that case out first.
bool EveryOpenOwnerSlipHas(const CBuilding& building, BYTE nBit) {
    for (INT_PTR i = 0; i < building.m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth* p = building.m_arrOwnerSlips[i];
        if (IsOpen(p) && !(p->m_nState & nBit))
            return false;
    }
    return true;
}

// Either bit is enough for a slip, and a building without settlement slips passes.
bool DeductionsEntered(const CBuilding& building) {
    for (INT_PTR i = 0; i < building.m_arrSettlements.GetSize(); ++i)
        if (!(building.m_arrSettlements[i]->m_nState &
              (CBillMonth::statePaid | CBillMonth::stateSlipPaid)))
            return false;
    return true;
}

bool HasOpenDeductionSlip(const CBuilding& building) {
    for (INT_PTR i = 0; i < building.m_arrSettlements.GetSize(); ++i)
        if (IsOpen(building.m_arrSettlements[i]))
            return true;
    return false;
}

bool IsSettled(const CBuilding& building) {
    return !building.m_res.m_bBrokerageOnly;
}

} // namespace

bool CRemitRows::IsRefundLine(const CString& strName) {
    return strName.Find("返還") >= 0 || strName.Find("戻") >= 0;
}

CRemitRows::Figures CRemitRows::FiguresOf(const CBuilding& building) {
    Figures f;
    f.nReceived = building.GetOpenReceiptsTotal();
    f.nFee = building.GetManagementFee();
    for (INT_PTR i = 0; i < building.m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth* pSlip = building.m_arrOwnerSlips[i];
        if (!IsOpen(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            const CBill& line = *pSlip->m_arrLines[k];
            // The name alone is not enough: the line must also be negative. Subtracting its value
            // turns the refund positive, so a line of -20,000 raises nRefunds by 20,000.
            if (line.m_nAmount < 0 && IsRefundLine(line.m_strName))
                f.nRefunds -= line.GetValue();
        }
    }
    // Refunds are folded into the deductions here and must not be taken off again: 100,000
    // received, a 5,000 fee, 8,000 of deduction slips and 20,000 of refunds give 28,000 deducted
    // and 67,000 to remit.
    f.nDeductions = building.GetDeductionTotal() + f.nRefunds;
    f.nToRemit = f.nReceived - f.nFee - f.nDeductions;
    return f;
}

COLORREF CRemitRows::ColorOf(int nState) {
    switch (nState) {
    case stateUnpaid:
        return RGB(128, 255, 128);
    case stateDeductions:
        return RGB(255, 102, 102);
    case stateToRemit:
        return RGB(153, 255, 255);
    case stateStatements:
        return RGB(255, 255, 153);
    // stateOff and stateRemitted both end here and share the grey.
    default:
        return RGB(128, 128, 128);
    }
}

// The order of the tests decides the state, as several can hold at once. An unpaid tenant outranks
// everything but a deleted or brokerage-only building, and remitted slips are recognised before
// the deductions are looked at, so outstanding deductions do not reopen a remitted building.
int CRemitRows::StateOf(const CBuilding& building, const CDate& today) {
    if (IsDeletedFlags(building.m_dwFlags) || building.m_res.m_bBrokerageOnly)
        return stateOff;
    if (SomeTenantUnpaid(building, today))
        return stateUnpaid;
    if (EveryOpenOwnerSlipHas(building, CBillMonth::stateRemitted))
        return stateRemitted;
    if (!DeductionsEntered(building))
        return stateDeductions;
    // At least one slip is open here, since a building with none has already returned
    // stateRemitted; a true answer therefore means statements were really made.
    if (EveryOpenOwnerSlipHas(building, CBillMonth::stateStatementsMade))
        return stateToRemit;
    return stateStatements;
}

CString CRemitRows::ClosingDayText(const CString& strDay) {
    const int n = strDay.GetLength();
    if (n >= 2 && strDay.Right(2) == "日")
        return strDay;
    return strDay + "日";
}

int CRemitRows::ClosingDayOf(const CBuilding& building) {
    // atoi stops at the first character that is no digit, so "25日" and "25" both give 25.
    return std::atoi(building.m_res.m_strStatementDay);
}

CString CRemitRows::AreaOf(const CBuilding& building) {
    return building.m_res.m_strExtra11;
}

void CRemitRows::ListFilters(CBuildingStore& store, const CDate& today, CUIntArray& arrDays,
                             CStringArray& arrAreas) {
    std::vector<UINT> days;
    arrAreas.RemoveAll();
    arrAreas.Add(kAll);
    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
        CBuilding& building = *store.m_arrBuildings[b];
        if (!IsSettled(building))
            continue;
        const UINT nDay = static_cast<UINT>(std::max(0, ClosingDayOf(building)));
        if (std::find(days.begin(), days.end(), nDay) == days.end())
            days.push_back(nDay);
        // Made only when no open one exists, so that listing the filters again does not add a
        // second set while the first is still open.
        if (!HasOpenDeductionSlip(building))
            building.MakeDeductions(today, today);
        const CString strArea = AreaOf(building);
        bool bSeen = false;
        for (INT_PTR i = 0; i < arrAreas.GetSize() && !bSeen; ++i)
            bSeen = arrAreas[i] == strArea;
        if (!bSeen)
            arrAreas.Add(strArea);
    }
    std::sort(days.begin(), days.end());
    arrDays.RemoveAll();
    // The leading 0 is added after the sort, as Fill reads day 0 as no restriction.
    arrDays.Add(0);
    for (UINT nDay : days)
        arrDays.Add(nDay);
}

void CRemitRows::FillRow(Row& row, CBuilding& building, UINT nIndex, const CDate& today) {
    row.nIndex = nIndex;
    row.nState = StateOf(building, today);
    // The water fee line brought up to date in memory (the tab's next save stores it).
    building.CalcManagementFee(FALSE);
    // Must follow CalcManagementFee, because the fee and the amount to remit are taken from the
    // building as that call leaves it.
    const Figures figures = FiguresOf(building);
    row.nReceived = figures.nReceived;
    row.nFee = figures.nFee;
    row.nDeductions = figures.nDeductions;
    row.nToRemit = figures.nToRemit;
    row.strCells[0] = ClosingDayText(building.m_res.m_strStatementDay);
    row.strCells[1] = building.m_strMgmtNo;
    row.strCells[2] = building.m_res.m_strBuildingName;
    row.strCells[3] = building.m_owner.m_strName;
    row.strCells[4] = FormatMoney(row.nReceived);
    row.strCells[5] = FormatMoney(row.nFee);
    row.strCells[6] = FormatMoney(row.nDeductions);
    row.strCells[7] = FormatMoney(row.nToRemit);
}

void CRemitRows::Fill(CBuildingStore& store, int nDay, const CString& strArea, const CDate& today) {
    m_rows.clear();
    m_rows.reserve(static_cast<size_t>(store.m_arrBuildings.GetSize()));
    const bool bAllAreas = strArea == kAll;
    // Whether a tenant is unpaid is read from the tenancies, through one walk that gives each
    // building's back once past it: a row keeps its figures and cells only.
    INT_PTR b = -1;
    ForEachBuildingThroughWalk(
        store.m_arrBuildings, CTenancyWalk::readGivenBack, [&](CBuilding& building) {
            // The walk takes the buildings in the array's order and passes over none but NULL.
            while (store.m_arrBuildings[++b] != &building) {
            }
            if (!bAllAreas && AreaOf(building) != strArea)
                return;
            if (nDay != 0 && ClosingDayOf(building) != nDay)
                return;
            m_rows.emplace_back();
            FillRow(m_rows.back(), building, static_cast<UINT>(b), today);
        });
}
