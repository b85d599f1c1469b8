/*
 * Works out what the billing list shows for one month: a state and a set of cells per building and
 * room, and the months to choose from. Fill walks the store and hands each building to
 * AddBuildingRows, which puts a building row before the rows of its rooms. For a room, FillRoomRow
 * looks first for a bill of the month, then for a move-out in it, and only then estimates next
 * month from the monthly items. Each row's dwEntry holds positions in the store's building array
 * and the building's room array, so rows must be made again when those arrays change order.
 */
#include "ledger/BillingRows.h"

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "model/TenancyWalk.h"

namespace {

const char kMoveInText[] = "契約金";
const char kMoveOutTitle[] = "退去清算";

// An empty period stands for the move-in bill throughout this code, so it is tested before any
// month arithmetic.
BOOL IsEmptyMonth(const CDate& d) {
    return d.m_nYear == 0 && d.m_nMonth == 0;
}

BOOL SameMonth(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth;
}

// The bill of the period; the move-in bill (no month) for the empty period.
const CBillMonth* PeriodBill(const CCust& cust, const CDate& period) {
    if (!IsEmptyMonth(period))
        return cust.FindBillOfMonth(period);
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i)
        if (IsEmptyMonth(cust.m_arrBills[i]->m_dateMonth))
            return cust.m_arrBills[i];
    return nullptr;
}

BOOL HasMeteredItem(const CCust& cust, BYTE nKind) {
    return cust.FindMonthlyItemByKind(nKind) != nullptr;
}

// Whether the charges of next month's bill are all in: the rooms billing a utility by use
// wait for its reading.
BOOL MetersReady(const CCust& cust, const CDate& next) {
    const CRes& res = cust.m_res;
    BOOL bWater;
    // A room without a water item and with a water mode of 0 or 1 has nothing to wait for. The
    // other rooms go by their cycle.
    if (!HasMeteredItem(cust, CItem::kindWater) && res.m_nWaterMode <= 1) {
        bWater = TRUE;
    } else {
        const BOOL bEven = next.m_nMonth % 2 == 0;
        // Cycle 1 needs the charge in even months and cycle 2 in odd ones. With cycle 1 and a
        // charge of 0, a next month of April is not ready but May is. A value of 3 is never ready.
        switch (res.m_nWaterCycle & 3) {
        case 0:
            bWater = cust.m_nWaterCharge != 0;
            break;
        case 1:
            bWater = !bEven || cust.m_nWaterCharge != 0;
            break;
        case 2:
            bWater = bEven || cust.m_nWaterCharge != 0;
            break;
        default:
            bWater = FALSE;
            break;
        }
    }
    // A charge of 0 counts as not entered yet. Electricity and gas have no cycle, so they are
    // needed each month as soon as the room has the item or mode 2 and up.
    const BOOL bElec = (!HasMeteredItem(cust, CItem::kindElectricity) && res.m_nElecMode < 2) ||
                       cust.m_nElecCharge != 0;
    const BOOL bGas =
        (!HasMeteredItem(cust, CItem::kindGas) && res.m_nGasMode < 2) || cust.m_nGasCharge != 0;
    return bWater && bElec && bGas;
}

int WithTax(int nAmount, BOOL bTax) {
    return nAmount + (bTax ? CalcConsumptionTax(nAmount) : 0);
}

// The "退去清算" owner slip of this tenancy in its building.
const CBillMonth* MoveOutSlip(const CCust& cust, const CBuilding* pBuilding) {
    if (!pBuilding)
        return nullptr;
    for (INT_PTR i = 0; i < pBuilding->m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth* pSlip = pBuilding->m_arrOwnerSlips[i];
        if (pSlip->m_strTitle == kMoveOutTitle &&
            static_cast<DWORD>(pSlip->m_nCustNo) == cust.m_nCustId)
            return pSlip;
    }
    return nullptr;
}

// Fills the owed amount (cell 2) and the due date (cell 3). pBill may be NULL: its total then
// counts as 0 and no date is written. The move-out case passes FALSE for bWithDue, which leaves
// cell 3 empty.
void FillOwedCells(CBillingRows::Row& row, const CCust& cust, const CBuilding* pBuilding,
                   const CBillMonth* pBill, const CDate& period, BOOL bWithDue) {
    const int nBillTotal = pBill ? pBill->GetTotal(CBillMonth::totalAll) : 0;
    // Money held beyond what is owed is credit, not a negative debt: nothing is owed.
    const int nUnpaid = cust.GetUnpaidTotal(period, pBuilding);
    if ((cust.m_nDepositBalance > 0 && cust.m_nDepositBalance > nBillTotal) || nUnpaid < 0)
        row.strCells[2] = "0";
    else
        row.strCells[2] = FormatMoney(nUnpaid);
    if (bWithDue && pBill)
        row.strCells[3] = FormatDateText(pBill->m_dateDue, FALSE);
}

// What next month's bill will ask, from the room's monthly items (nothing is changed).
void FillExpectedCells(CBillingRows::Row& row, const CCust& cust, const CDate& today) {
    // The figures are for the month after today, whatever period the list shows. Unpaid older
    // bills are not added in; only the deposit balance is taken off.
    const CDate next = CBillingRows::NextMonthOf(today);
    const CRes& res = cust.m_res;
    const int nCycle = res.m_nWaterCycle;
    // Cycle 1 counts water in even months and cycle 2 in odd ones, in step with MetersReady. Rooms
    // read bimonthly count it each month.
    const BOOL bWaterCounts = nCycle == 0 || res.m_bReadBimonthly ||
                              (nCycle == 1 && next.m_nMonth % 2 == 0) ||
                              (nCycle == 2 && next.m_nMonth % 2 == 1);
    int nFixed = 0, nMetered = 0;
    BOOL bMetered = FALSE;
    for (INT_PTR i = 0; i < res.m_arrMonthlyItems.GetSize(); ++i) {
        const CItem& item = *res.m_arrMonthlyItems[i];
        switch (item.m_nKind & 0x0F) {
        case CItem::kindWater:
            // This leaves the switch, not the loop. bMetered stays as it was, so a room whose only
            // metered item is water in an off month keeps cell 5 empty instead of showing 0.
            if (!bWaterCounts)
                break;
            nMetered += WithTax(cust.m_nWaterCharge + cust.m_nSewerCharge + cust.m_nWaterAdjust,
                                item.m_bAddTax);
            bMetered = TRUE;
            break;
        case CItem::kindElectricity:
            nMetered += WithTax(cust.m_nElecCharge, item.m_bAddTax);
            bMetered = TRUE;
            break;
        case CItem::kindGas:
            nMetered += WithTax(cust.m_nGasCharge, item.m_bAddTax);
            bMetered = TRUE;
            break;
        default:
            nFixed += WithTax(item.m_nAmount, item.m_bAddTax);
            break;
        }
    }
    // Example without tax: 60,000 fixed, 3,000 metered and 10,000 held give 53,000. A deposit
    // larger than the charges shows 0.
    const int nOwed = nFixed + nMetered - cust.m_nDepositBalance;
    row.strCells[2] = FormatMoney(nOwed < 0 ? 0 : nOwed);
    row.strCells[3] = FormatDateText(cust.GetDueDate(today), FALSE);
    row.strCells[4] = FormatMoney(nFixed);
    if (bMetered)
        row.strCells[5] = FormatMoney(nMetered);
}

// The first open step decides. A tenancy with both a paper invoice and direct debit shows
// stateInvoice until its bill is issued, then stateDebit until the debit is requested, then
// stateWaiting.
int BilledState(const CCust& cust, const CBillMonth& bill) {
    if (bill.m_nState & CBillMonth::statePaid)
        return CBillingRows::stateDone;
    if (cust.IsInvoiceIssued() && !(bill.m_nState & CBillMonth::stateIssued))
        return CBillingRows::stateInvoice;
    if (!(bill.m_nState & CBillMonth::stateDebitRequested) && cust.m_res.m_bAutoDebit)
        return CBillingRows::stateDebit;
    return CBillingRows::stateWaiting;
}

// Same order as BilledState, for a month that has no bill yet and so no issued or requested flags
// to look at.
int ReadyState(const CCust& cust) {
    if (cust.IsInvoiceIssued())
        return CBillingRows::stateInvoice;
    if (cust.m_res.m_bAutoDebit)
        return CBillingRows::stateDebit;
    return CBillingRows::stateWaiting;
}

} // namespace

COLORREF CBillingRows::ColorOf(int nState) {
    switch (nState) {
    case stateBuilding:
        return RGB(64, 255, 192);
    case stateMeterMissing:
        return RGB(255, 102, 102);
    case stateInvoice:
        return RGB(255, 255, 153);
    case stateDebit:
        return RGB(255, 204, 204);
    case stateWaiting:
        return RGB(153, 255, 255);
    case stateMoveOut:
        return RGB(255, 0, 255);
    default:
        return RGB(128, 128, 128);
    }
}

// Building rows and the move-out state have no legend and give "". The texts are literals, so the
// caller may keep the pointer and must not free it.
LPCSTR CBillingRows::LegendOf(int nState) {
    switch (nState) {
    case stateMeterMissing:
        return "水道の検針結果の入力が必要";
    case stateInvoice:
        return "請求書の発行が必要";
    case stateDone:
        return "処理済み";
    case stateDebit:
        return "引落データの作成が必要";
    case stateWaiting:
        return "入金待ち";
    default:
        return "";
    }
}

CDate CBillingRows::NextMonthOf(const CDate& today) {
    // Stepping from the 1st avoids passing through a day the next month lacks. From 31 January the
    // date becomes 1 February, and the day is then lowered to 28 or 29.
    CDate next(today.m_nYear, today.m_nMonth, 1);
    next.NextMonth();
    const int nDays = next.GetDaysInMonth();
    next.m_nDay = static_cast<short>(today.m_nDay > nDays ? nDays : today.m_nDay);
    return next;
}

CDate CBillingRows::DefaultPeriod(const CDate& today) {
    return today.m_nDay > 15 ? NextMonthOf(today) : today;
}

void CBillingRows::ListPeriods(CBuildingStore& store, const CDate& today,
                               CStringArray& arrTexts) {
    arrTexts.RemoveAll();
    // Compares texts rather than dates, so the same month owed by many rooms is listed once, at
    // the place where it was first found.
    auto add = [&arrTexts](const CString& strText) {
        for (INT_PTR i = 0; i < arrTexts.GetSize(); ++i)
            if (arrTexts[i] == strText)
                return;
        arrTexts.Add(strText);
    };
    ForEachBuildingThroughWalk(
        store.m_arrBuildings, CTenancyWalk::readGivenBack, [&](CBuilding& building) {
            for (INT_PTR r = 0; r < building.m_arrTenants.GetSize(); ++r) {
                const CCust* pCust = building.m_arrTenants[r];
                if (!pCust || pCust->m_strName.IsEmpty())
                    continue;
                for (INT_PTR i = 0; i < pCust->m_arrBills.GetSize(); ++i) {
                    const CBillMonth& bill = *pCust->m_arrBills[i];
                    if (bill.m_nState & CBillMonth::statePaid)
                        continue;
                    CString strText = IsEmptyMonth(bill.m_dateMonth)
                                          ? CString()
                                          : CString(FormatDateText(bill.m_dateMonth, TRUE));
                    add(strText.IsEmpty() ? CString(kMoveInText) : strText);
                }
            }
        });
    // Added last through the same check, so the list is never empty and next month does not appear
    // twice.
    add(FormatDateText(NextMonthOf(today), TRUE));
}

void CBillingRows::FillBuildingRow(Row& row, const CBuilding& building) {
    row.nState = stateBuilding;
    // AddBuildingRows reuses one Row object, so whatever an earlier row left in it has to be
    // cleared here and in FillRoomRow.
    for (CString& s : row.strCells)
        s.Empty();
    row.strCustNo.Empty();
    row.strReading.Empty();
    row.strCells[0] = building.m_strMgmtNo + " " + building.m_res.m_strBuildingName;
    row.strCells[1] = building.m_res.m_strAddress;
}

void CBillingRows::FillRoomRow(Row& row, const CCust* pCust, const CBuilding* pBuilding,
                               const CString& strRoomNo, const CDate& period,
                               const CDate& today) {
    for (CString& s : row.strCells)
        s.Empty();
    // stateDone is the answer for the early returns below: an empty slot, a vacant room, a
    // brokerage-only or uncontracted tenancy, and a month after the move-out.
    row.nState = stateDone;
    row.strCustNo.Empty();
    row.strReading.Empty();
    row.strCells[0] = pCust ? pCust->m_res.m_strRoomNo : strRoomNo;
    if (!pCust)
        return;
    const CCust& cust = *pCust;
    row.strCells[1] = cust.m_strName;
    row.strCustNo = cust.m_strMgmtNo;
    row.strReading = cust.m_strReading;
    if (cust.m_strName.IsEmpty() || cust.m_res.m_bBrokerageOnly || !cust.m_bContracted ||
        IsDeletedFlags(cust.m_dwFlags))
        return;

    if (const CBillMonth* pBill = PeriodBill(cust, period)) {
        row.nState = BilledState(cust, *pBill);
        FillOwedCells(row, cust, pBuilding, pBill, period, TRUE);
        return;
    }
    const CSettlement& settlement = cust.m_settlement;
    if (cust.IsMoveOutConfirmed() && settlement.m_bChargeProRata &&
        SameMonth(period, settlement.m_dateMoveOut) && !IsEmptyMonth(period)) {
        row.nState = stateMoveOut;
        // Without a slip in the building yet, the row still gets the move-out state, but its
        // amount stays empty.
        if (MoveOutSlip(cust, pBuilding))
            FillOwedCells(row, cust, pBuilding, MoveOutSlip(cust, pBuilding), period, FALSE);
        return;
    }
    // A month after the move-out is billed to nobody: nothing is due for it.
    const CDate& moveOut = settlement.m_dateMoveOut;
    // Moved out in March 2024 (24291), a period of April 2024 (24292) returns here with stateDone
    // and no amounts.
    if (cust.IsMoveOutConfirmed() && moveOut.m_nYear != 0 && !IsEmptyMonth(period) &&
        period.m_nYear * 12 + period.m_nMonth > moveOut.m_nYear * 12 + moveOut.m_nMonth)
        return;
    const CDate next = NextMonthOf(today);
    // Only next month can be waiting for a reading, an invoice or a debit. Another month without a
    // bill keeps stateDone, though its cells are still filled with next month's estimate.
    if (!IsEmptyMonth(period) && SameMonth(period, next))
        row.nState = MetersReady(cust, next) ? ReadyState(cust) : stateMeterMissing;
    FillExpectedCells(row, cust, today);
}

void CBillingRows::AddBuildingRows(std::vector<Row>& rows, const CBuilding& building,
                                   int nBuilding, const CDate& period, const CDate& today) {
    if (building.m_res.m_bBrokerageOnly)
        return;
    Row row;
    FillBuildingRow(row, building);
    row.dwEntry = static_cast<DWORD>(nBuilding);
    rows.push_back(row);
    const INT_PTR nRooms = building.m_arrRooms.GetSize();
    for (INT_PTR r = 0; r < nRooms; ++r) {
        // The tenancy array may be shorter than the room array. A room beyond its end is shown by
        // its room number alone.
        const CCust* pCust =
            r < building.m_arrTenants.GetSize() ? building.m_arrTenants[r] : nullptr;
        FillRoomRow(row, pCust, &building, building.m_arrRooms[r]->m_strRoomNo, period, today);
        // Room 2 of building 3 becomes 0x80020003. RoomEntry keeps 15 bits for the room and 16 for
        // the building, so larger indexes would be cut off.
        row.dwEntry = RoomEntry(nBuilding, static_cast<int>(r));
        rows.push_back(row);
    }
}

void CBillingRows::Fill(CBuildingStore& store, const CDate& period, const CDate& today) {
    m_rows.clear();
    // A row a building and one a room, counted from the rooms (nothing read): the rows are
    // made in place instead of copied as the list grows.
    size_t nRows = 0;
    // Must leave out the same buildings as AddBuildingRows. A different count would not change the
    // rows, only cost a regrowth or spare memory.
    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b)
        if (const CBuilding* pBuilding = store.m_arrBuildings[b])
            if (!pBuilding->m_res.m_bBrokerageOnly)
                nRows += 1 + static_cast<size_t>(pBuilding->m_arrRooms.GetSize());
    m_rows.reserve(nRows);
    INT_PTR b = -1;
    ForEachBuildingThroughWalk(
        store.m_arrBuildings, CTenancyWalk::readGivenBack, [&](CBuilding& building) {
            // The walk takes the buildings in the array's order and passes over none but NULL.
            while (store.m_arrBuildings[++b] != &building) {
            }
            AddBuildingRows(m_rows, building, static_cast<int>(b), period, today);
        });
}
