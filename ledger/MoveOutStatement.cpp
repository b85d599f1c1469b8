/*
 * Builds the settlement rows of a tenancy that is being given up, and reads them back as a
 * printable table and a net sum. The rows live in the tenancy's own settlement, where a positive
 * amount goes back to the tenant and a negative or zero one counts as a cost. BuildRows finds its
 * earlier rows by name, or bills by nature and memo, so it can run again without doubling them.
 * GetRows and GetNetTotal only read what is there. Confirming copies the account into the
 * settlement, and withdrawing takes it back from there before the settlement is cleared.
 */
#include "ledger/MoveOutStatement.h"

#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/RecordFile.h"

namespace {

const char kWriteOffHead[] = "敷金の償却";
const BYTE kNatureAgency = 0;
const BYTE kNatureOwner = 1;
const BYTE kNatureUnpaidBill = 5;

// Compares bytes, not characters. The length is checked first so that memcmp never reads past a
// string shorter than the head.
BOOL StartsWith(const CString& str, LPCSTR lpszHead) {
    const int n = static_cast<int>(strlen(lpszHead));
    return str.GetLength() >= n && memcmp(static_cast<LPCSTR>(str), lpszHead, n) == 0;
}

BOOL IsWriteOffName(const CString& strName) {
    return StartsWith(strName, kWriteOffHead);
}
BOOL IsRefundName(const CString& strName) {
    return strName.Find("返還") >= 0;
}
// Charge rows begin with "日割り", while refund rows are named "日割" + item + "返還". A refund such as
// "日割家賃返還" therefore does not match here, and dropping one kind leaves the other in place.
BOOL IsChargeName(const CString& strName) {
    return StartsWith(strName, "日割り");
}

// Copies how the fee is reckoned, not the amount, so a derived row is charged on the same terms as
// the monthly item it came from.
void TakeFee(CItem& row, const CItem& from) {
    row.m_nFeeMode = from.m_nFeeMode;
    row.m_dRatio = from.m_dRatio;
    row.m_nFixedFee = from.m_nFixedFee;
}

// A monthly item shares the month with a pro-rata row unless its nature keeps it out, or it
// charges nothing: a spare item of 0 yen would only print "日割り予備 0円" to the tenant.
BOOL TakesProRata(const CItem& from) {
    return !(from.m_nNature & 0x30) && from.m_nAmount != 0;
}

// The array holds bare pointers and its rows are deleted by hand on removal, so the returned row
// belongs to the array and the caller only fills it in.
CItem* AppendRow(CItemArray& items, LPCSTR lpszName, LPCSTR lpszMemo = "") {
    CItem* p = new CItem(lpszName);
    p->m_strMemo = lpszMemo;
    items.Add(p);
    return p;
}

} // namespace

CMoveOutStatement::CMoveOutStatement(CCust& cust) : m_cust(cust) {}

// Returns the first row whose whole name matches. *pnIndex is written only on a hit, so a caller
// that needs it must set a start value.
CItem* CMoveOutStatement::FindItem(LPCSTR lpszName, int* pnIndex) const {
    const CItemArray& items = m_cust.m_settlement.m_arrItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        if (items[i]->m_strName == lpszName) {
            if (pnIndex)
                *pnIndex = static_cast<int>(i);
            return items[i];
        }
    }
    return nullptr;
}

// Searches by the head of the name because the percentage is part of it: after a change from 30 to
// 50 the row "敷金の償却(30%)" must still be found, to be renamed rather than doubled.
CItem* CMoveOutStatement::FindWriteOffRow(int* pnIndex) const {
    const CItemArray& items = m_cust.m_settlement.m_arrItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        if (IsWriteOffName(items[i]->m_strName)) {
            if (pnIndex)
                *pnIndex = static_cast<int>(i);
            return items[i];
        }
    }
    return nullptr;
}

// A bill's row is known by its nature together with the bill number in its memo. PutBillRow sets
// both, and if either is changed the row is no longer recognised as that bill's.
CItem* CMoveOutStatement::FindBillRow(const CBillMonth& bill, int* pnIndex) const {
    const CItemArray& items = m_cust.m_settlement.m_arrItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        if (item.m_nNature == kNatureUnpaidBill && item.m_strMemo == bill.m_strNumber) {
            if (pnIndex)
                *pnIndex = static_cast<int>(i);
            return items[i];
        }
    }
    return nullptr;
}

void CMoveOutStatement::RemoveWhere(BOOL (*pfnMatch)(const CString& strName)) {
    CItemArray& items = m_cust.m_settlement.m_arrItems;
    // Runs from the end so that a removal shifts only rows already tested. The row is deleted
    // first, since RemoveAt would drop the last pointer to it.
    for (INT_PTR i = items.GetSize() - 1; i >= 0; --i) {
        if (pfnMatch(items[i]->m_strName)) {
            delete items[i];
            items.RemoveAt(i);
        }
    }
}

void CMoveOutStatement::PutBillRow(const CBillMonth& bill) {
    CItem* pRow = FindBillRow(bill);
    if (!pRow)
        pRow = AppendRow(m_cust.m_settlement.m_arrItems, bill.m_strTitle, bill.m_strNumber);
    // Negative because the tenant owes it. Arrears are left out of the total, as earlier unpaid
    // bills get rows of their own and would otherwise count twice.
    pRow->m_nAmount = -bill.GetTotal(CBillMonth::totalWithoutArrears);
    pRow->m_nNature = kNatureUnpaidBill;
}

void CMoveOutStatement::RemoveBillRow(const CBillMonth& bill) {
    int nIndex = -1;
    if (CItem* pRow = FindBillRow(bill, &nIndex)) {
        delete pRow;
        m_cust.m_settlement.m_arrItems.RemoveAt(nIndex);
    }
}

// Returns FALSE before touching any row when the move-out date is unset or already past; today
// itself is accepted. Otherwise each block finds its row or creates it and then sets the amount
// afresh, except the utility rows at the end, which are left alone once they exist.
BOOL CMoveOutStatement::BuildRows(const MOVEOUT_TERMS& terms, const CDate& today) {
    const CDate& moveOut = terms.dateMoveOut;
    if (moveOut.m_nYear == 0 || moveOut.IsBefore(today))
        return FALSE;
    CItemArray& items = m_cust.m_settlement.m_arrItems;

    CItem* pDeposit = FindItem("敷金");
    if (!pDeposit)
        pDeposit = AppendRow(items, "敷金");
    pDeposit->m_nAmount = m_cust.m_nOwnerHeld;
    pDeposit->m_nNature = kNatureOwner;
    const int nHeld = m_cust.m_nAgentHeld + m_cust.m_nDepositBalance;
    if (nHeld != 0) {
        CItem* p = FindItem("預り金");
        if (!p)
            p = AppendRow(items, "預り金");
        p->m_nAmount = nHeld;
        p->m_nNature = kNatureAgency;
    }
    if (m_cust.m_nGarageDeposit != 0) {
        CItem* p = FindItem("車庫保証金");
        if (!p)
            p = AppendRow(items, "車庫保証金");
        p->m_nAmount = m_cust.m_nGarageDeposit;
        p->m_nNature = kNatureAgency;
    }

    if (terms.bWriteOff) {
        CItem* p = FindWriteOffRow();
        if (!p) {
            p = new CItem;
            // A new write-off row goes to the top of the list, which moves the index of every
            // other row up by one.
            items.InsertAt(0, p);
        }
        p->m_strName = CString(kWriteOffHead) + "(" + terms.strWriteOffPercent + "%)";
        p->m_nAmount = -terms.nWriteOff;
        p->m_nNature = kNatureOwner;
        p->m_nFeeMode = 0;
        p->m_nFixedFee = 0;
    } else {
        RemoveWhere(IsWriteOffName);
    }

    const int nDay = moveOut.GetDay();
    const int nMonth = moveOut.GetMonth();
    int nDays = 0, nDivisor = 1;
    GetProRataDays(moveOut, &nDays, &nDivisor);
    // The divisor is divided by below, so without a positive one the real length of the move-out
    // month is used.
    if (nDivisor <= 0)
        nDivisor = moveOut.GetDaysInMonth();
    const CItemArray& monthly = m_cust.m_res.m_arrMonthlyItems;
    auto baseOf = [](const CItem& from, const CItem& row) {
        return from.m_nAmount + (row.m_bAddTax ? CalcConsumptionTax(from.m_nAmount) : 0);
    };
    if (terms.bRefundProRata) {
        // The refund runs from the day after the move-out; after the month's last day that
        // is the 1st of the next month.
        int nFromMonth = nMonth, nFromDay = nDay + 1;
        if (nDay >= moveOut.GetDaysInMonth()) {
            // The remainder wraps December to January: a move-out on 12/31 gives 12 % 12 + 1 = 1
            // and the memo "1/1～1/末", while one on 4/10 gives "4/11～4/末".
            nFromMonth = nMonth % 12 + 1;
            nFromDay = 1;
        }
        for (INT_PTR i = 0; i < monthly.GetSize(); ++i) {
            const CItem& from = *monthly[i];
            if (!TakesProRata(from))
                continue;
            const CString strName = "日割" + from.m_strName + "返還";
            CItem* p = FindItem(strName);
            if (!p) {
                CString strMemo;
                strMemo.Format("%d/%d～%d/末", nFromMonth, nFromDay, nFromMonth);
                p = AppendRow(items, strName, strMemo);
            }
            const int nA = baseOf(from, *p);
            // The refund is the full amount less the rounded share of the days lived in, not a
            // rounded share of its own, so refund and charge of the same base add up to it
            // exactly. With 60000 yen, day 10 and a divisor of 30 the share is 20000 and the
            // refund 40000. From the divisor's day on nothing is refunded.
            p->m_nAmount =
                nDay < nDivisor ? nA - RoundAmount(static_cast<double>(nDay) * nA / nDivisor) : 0;
            p->m_nNature = kNatureOwner;
            TakeFee(*p, from);
        }
    } else {
        RemoveWhere(IsRefundName);
    }
    if (terms.bChargeProRata) {
        for (INT_PTR i = 0; i < monthly.GetSize(); ++i) {
            const CItem& from = *monthly[i];
            if (!TakesProRata(from))
                continue;
            const CString strName = "日割り" + from.m_strName;
            CItem* p = FindItem(strName);
            if (!p) {
                CString strMemo;
                strMemo.Format("%d/1～%d/%d", nMonth, nMonth, nDay);
                p = AppendRow(items, strName, strMemo);
            }
            int nA = baseOf(from, *p);
            // A day at or beyond the divisor charges the full amount: day 31 with a divisor of 30
            // must not come to 31/30 of it.
            if (nDay < nDivisor)
                nA = RoundAmount(static_cast<double>(nDay) * nA / nDivisor);
            p->m_nAmount = -nA;
            p->m_nNature = kNatureOwner;
            TakeFee(*p, from);
        }
    } else {
        RemoveWhere(IsChargeName);
    }

    // The bill of the contract's last month is charged unless its rent is charged pro rata.
    const CDate& end = m_cust.m_dateEnd;
    // The closing bill is picked out first because the loop after this one must pass over it. It
    // is matched by the month of the contract's end, not by the move-out date.
    const CBillMonth* pClosing = nullptr;
    for (INT_PTR i = 0; i < m_cust.m_arrBills.GetSize(); ++i) {
        const CBillMonth* pBill = m_cust.m_arrBills[i];
        if (pBill->m_dateMonth.m_nYear == end.m_nYear &&
            pBill->m_dateMonth.m_nMonth == end.m_nMonth)
            pClosing = pBill;
    }
    for (INT_PTR i = 0; i < m_cust.m_arrBills.GetSize(); ++i) {
        const CBillMonth* pBill = m_cust.m_arrBills[i];
        if (pBill != pClosing && !(pBill->m_nState & CBillMonth::statePaid))
            PutBillRow(*pBill);
    }
    if (pClosing) {
        const BOOL bUnpaid = !(pClosing->m_nState & CBillMonth::statePaid);
        // With a refund the whole month is charged here and the unused part handed back by the
        // refund rows. With only a pro-rata charge those rows already cover the month, so the
        // bill's row is taken out, as it also is once the bill is paid.
        if (bUnpaid && (terms.bRefundProRata || !terms.bChargeProRata))
            PutBillRow(*pClosing);
        else
            RemoveBillRow(*pClosing);
    }

    struct Utility {
        BOOL bOn;
        LPCSTR lpszName;
        BYTE nKind;
        BOOL bNatureOfItem;
    };
    const CRes& res = m_cust.m_res;
    // Both water entries share one name, so when both apply the first makes the row and the second
    // finds it and is skipped. The order matters: the first keeps the owner's nature, the second
    // would take that of the monthly water item.
    const Utility utilities[] = {
        {res.m_nWaterSupply >= 2, "水道料金（最終月分）", CItem::kindWater, FALSE},
        {res.m_nWaterMode >= 2, "水道料金（最終月分）", CItem::kindWater, TRUE},
        {res.m_nElecMode >= 2, "電気料金（最終月分）", CItem::kindElectricity, TRUE},
        {res.m_nGasMode >= 2, "ガス料金（最終月分）", CItem::kindGas, TRUE},
    };
    for (const Utility& u : utilities) {
        // An existing row is passed over whole, so an amount entered in place of the initial 0
        // survives another run.
        if (!u.bOn || FindItem(u.lpszName))
            continue;
        CItem* p = AppendRow(items, u.lpszName);
        p->m_nAmount = 0;
        p->m_nNature = kNatureOwner;
        if (const CItem* pFrom = m_cust.FindMonthlyItemByKind(u.nKind)) {
            TakeFee(*p, *pFrom);
            if (u.bNatureOfItem)
                p->m_nNature = pFrom->m_nNature;
        }
    }
    m_cust.m_dwFlags |= RECORD_MODIFIED;
    return TRUE;
}

void CMoveOutStatement::AddCostItems(const CStringArray& arrNames) {
    for (INT_PTR i = 0; i < arrNames.GetSize(); ++i) {
        // The rows just added are searched too, so a name given twice in the list still makes one
        // row.
        if (arrNames[i].IsEmpty() || FindItem(arrNames[i]))
            continue;
        CItem* p = AppendRow(m_cust.m_settlement.m_arrItems, arrNames[i]);
        p->m_nAmount = 0;
        p->m_nNature = kNatureAgency;
    }
}

// The tax is reckoned on the amount without its sign and is never turned negative here;
// GetNetTotal puts the sign back.
int CMoveOutStatement::RowTax(const CItem& item) {
    if (!item.m_bAddTax)
        return 0;
    return CalcConsumptionTax(item.m_nAmount > 0 ? item.m_nAmount : -item.m_nAmount);
}

// The table runs header, refunds, section line, costs, total. Item rows carry their index in the
// settlement's list, the others -1; the indexes hold only until a row is added or removed.
std::vector<CMoveOutStatement::Row> CMoveOutStatement::GetRows() const {
    const CItemArray& items = m_cust.m_settlement.m_arrItems;
    std::vector<Row> rows;
    rows.push_back({rowHeader, "預り金", "金額", "消費税", "備考", -1, FALSE});
    auto addItems = [&](bool bRefund) {
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            const CItem& item = *items[i];
            // An amount of 0 falls among the costs, which is where the utility and cost rows still
            // waiting for a figure appear.
            if ((item.m_nAmount > 0) != bRefund)
                continue;
            Row row{rowItem,          item.m_strName, "", "", item.m_strMemo, static_cast<int>(i),
                    item.m_nKind != 0};
            // Costs are printed without their minus sign, since the section they stand in already
            // tells the direction.
            row.strAmount = FormatMoney(bRefund ? item.m_nAmount : -item.m_nAmount);
            if (item.m_bAddTax)
                row.strTax = FormatMoney(RowTax(item));
            rows.push_back(row);
        }
    };
    addItems(true);
    rows.push_back({rowSection, "解約費用", "金額", "消費税", "備考", -1, FALSE});
    addItems(false);
    rows.push_back({rowTotal, "差引金額（税込）", FormatMoney(GetNetTotal()), "0", "", -1, FALSE});
    return rows;
}

int CMoveOutStatement::GetNetTotal() const {
    const CItemArray& items = m_cust.m_settlement.m_arrItems;
    int nTotal = 0;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        const int nTax = RowTax(item);
        // Tax moves the total in the direction of its row. A deposit of 100000 without tax and a
        // cost of -30000 bearing 3000 tax give 100000 - 33000 = 67000. A negative total means that
        // the tenant still has to pay.
        nTotal += item.m_nAmount + (item.m_nAmount > 0 ? nTax : -nTax);
    }
    return nTotal;
}

int CMoveOutStatement::WriteOffPercent(const CString& strName) {
    // The extra byte is the opening bracket BuildRows puts after the head: "敷金の償却(50%)" leaves
    // "50%)", which reads as 50. A name that ends at the bracket or sooner gives 0.
    const int nHead = static_cast<int>(strlen(kWriteOffHead)) + 1;
    if (!IsWriteOffName(strName) || strName.GetLength() <= nHead)
        return 0;
    CString strRest = strName.Mid(nHead);
    const int n = TakeLeadingNumber(strRest);
    return n < 0 ? 0 : n;
}

int CMoveOutStatement::WriteOffAmount(double dPercent) const {
    // The cast drops the fraction of a yen instead of rounding: 12.5 percent of 99999 is 12499.875
    // and gives 12499.
    return static_cast<int>(dPercent * (m_cust.m_nOwnerHeld + m_cust.m_nAgentHeld) / 100);
}

void CMoveOutStatement::TakeSnapshot() {
    CSettlement& s = m_cust.m_settlement;
    // What the clerk typed of the forwarding contact stays; only what is empty is taken from
    // the tenancy. The address block goes as one, so that a typed address never gets the
    // tenancy's postal code or building beside it.
    auto fill = [](CString& strField, const CString& strFrom) {
        if (strField.IsEmpty())
            strField = strFrom;
    };
    fill(s.m_strName, m_cust.m_strName);
    if (s.m_strAddress.IsEmpty()) {
        s.m_strAddress = m_cust.m_strBillAddress;
        fill(s.m_strBuilding, m_cust.m_strBillBuilding);
        fill(s.m_strPostCode, m_cust.m_strBillPostCode);
    }
    fill(s.m_strTel, m_cust.m_strTel);
    fill(s.m_strMobile, m_cust.m_strMobile);
    // The tenancy's figures as they stand on the day of the confirmation: every move-out
    // document reads them from here, whatever the tenancy holds later.
    s.m_dateMovedIn = m_cust.m_dateMoveIn.m_nYear != 0 ? m_cust.m_dateMoveIn : m_cust.m_dateStart;
    const CItemArray& monthly = m_cust.m_res.m_arrMonthlyItems;
    // The rent is taken by position, as the first monthly item whatever its name; the fees below
    // are found by name.
    s.m_nRent = monthly.GetSize() > 0 ? monthly[0]->m_nAmount : 0;
    s.m_nDeposit = m_cust.m_nOwnerHeld + m_cust.m_nAgentHeld;
    // Reset first, so that a repeated snapshot does not keep a fee the tenancy no longer has. The
    // first item in list order whose name matches supplies the figure.
    s.m_nCommonFee = 0;
    for (INT_PTR i = 0; i < monthly.GetSize(); ++i) {
        if (monthly[i]->m_strName.Find("共益") >= 0 || monthly[i]->m_strName.Find("管理") >= 0) {
            s.m_nCommonFee = monthly[i]->m_nAmount;
            break;
        }
    }
    s.m_nParkingFee = 0;
    for (INT_PTR i = 0; i < monthly.GetSize(); ++i) {
        if (monthly[i]->m_strName.Find("駐車") >= 0) {
            s.m_nParkingFee = monthly[i]->m_nAmount;
            break;
        }
    }
    s.m_corp = m_cust.m_corp;
    s.m_nVersion = 6;
    m_cust.m_bRecruiting = 1;
    m_cust.m_dwFlags |= RECORD_MODIFIED;
}

void CMoveOutStatement::ConfirmCancellation() {
    CCust& c = m_cust;
    // This sentence also opens the text written below, and finding it keeps a second confirmation
    // from copying the tenant's details again. The two wordings must stay alike.
    if (c.m_strNote.Find("入居者の情報を転記します") < 0) {
        CString strNote = "入居者の情報を転記します。この情報は次の入居者が決まると消えます\r\n";
        CString strLine;
        strLine.Format("%s(%s)\r\n", static_cast<LPCSTR>(c.m_strName),
                       static_cast<LPCSTR>(c.m_strReading));
        strNote += strLine;
        strNote += "本籍地：" + c.m_strDomicile + "\r\n";
        const CAccount& a = c.m_account;
        strNote += "口座情報：" + a.m_strBankName + " " + a.m_strBranchName + " " +
                   a.m_strAccountType + " " + a.m_strAccountNo + " " + a.m_strHolder + "\r\n";
        strNote += "連帯保証人：" + c.m_comaker1.m_strName + " (" + c.m_comaker1.m_strTel + ")\r\n";
        if (!c.m_comaker2.m_strName.IsEmpty())
            strNote +=
                "連帯保証人：" + c.m_comaker2.m_strName + " (" + c.m_comaker2.m_strTel + ")\r\n";
        // The details go in front of the existing note, which is kept whole behind them.
        c.m_strNote = strNote + c.m_strNote;
    }
    // WithdrawCancellation restores the tenancy's account from this copy.
    c.m_settlement.m_account = c.m_account;
    c.m_dwFlags |= RECORD_MODIFIED;
    c.CreateMoveOutSettlement();
    // The room is vacant from the day after the move-out the page holds.
    if (c.m_settlement.m_dateMoveOut.m_nYear != 0)
        c.m_dateVacant = *c.m_settlement.m_dateMoveOut.AddDays(1);
}

void CMoveOutStatement::WithdrawCancellation() {
    // Must come before Clear, which empties the settlement holding the copy. It relies on
    // ConfirmCancellation having filled that copy, because the tenancy's account is overwritten
    // without a check.
    m_cust.m_account = m_cust.m_settlement.m_account;
    // The slips go while the statement that made them is still there: the building's
    // deduction lines are found again by it.
    m_cust.RemoveMoveOutSlips();
    m_cust.m_settlement.Clear();
    m_cust.m_nMoveOut = 0;
    m_cust.m_dwFlags |= RECORD_MODIFIED;
}

void CMoveOutStatement::CompletePayment() {
    m_cust.CompleteSettlement();
    // Paid, the move-out stays confirmed: the room is still emptied the day after it, and
    // the tenant billed no further.
    m_cust.m_dwFlags |= RECORD_MODIFIED;
}
