// The 賃借人 values: the tenant of the tenancy in view, the contract's dates and money, arrears,
// receipts, the rent-guarantee company and three small tables. Nothing here changes the
// tenancy.
#include <algorithm>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "documents/placeholders/TenantText.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/OutSource.h"
#include "model/WidthFold.h"

namespace {

// Seven ideographic spaces: room to write the name in by hand.
const char kNoName[] = "　　　　　　　";
// The money column of the contract statements, as wide as the pro-rata note beside it.
const char kAmountColumn[] = "%8s　  　　  　　　 ";

// Entry i holds the digit i + 1, so callers index it with N - 1. The item loops below depend on
// this order to turn the full-width digit in a placeholder name into a position.
const char* const kFullDigits[] = {"１", "２", "３", "４", "５", "６", "７", "８", "９"};

// The values that begin a new person's block in a document: the next agency account or
// manager value asks again.
const char* const kForgetting[] = {"賃借人",
                                   "賃借人の氏名",
                                   "賃借人の名前",
                                   "賃借人のよみ",
                                   "賃借人の住所",
                                   "賃借人のビル名",
                                   "賃借人の郵便番号",
                                   "賃借人の生年月日",
                                   "賃借人の年齢",
                                   "賃借人の本籍地",
                                   "賃借人の電話番号",
                                   "賃借人の契約期間",
                                   "賃借人の通知期間",
                                   "賃借人の新通知期間",
                                   "賃借人の新契約開始日",
                                   "賃借人の新契約終了日",
                                   "賃借人の新契約期間",
                                   "賃借人の期間賃料合計",
                                   "賃借人の一括支払金"};

// The whole name has to match. "賃借人の勤務先" begins with the first entry of the table but is not in
// it, so it does not reset the picks.
bool ForgetsPicks(const CString& strName) {
    for (const char* pszName : kForgetting)
        if (strName == pszName)
            return true;
    return false;
}

// An unreal date becomes an empty text, so callers can join the result with "から" and "まで" without
// testing the date first.
CString DateText(const CDate& date) {
    return IsRealDate(date) ? CString(FormatDateText(date, FALSE)) : CString();
}

CDate Today() {
    CDate today;
    today.SetToday();
    return today;
}

// The tenant still lives there: a name, and no confirmed move-out.
bool IsCurrentTenant(const CCust& cust) {
    return !cust.m_strName.IsEmpty() && !cust.IsTenantLeaving();
}

// The stored dates already describe the next contract: both still lie ahead.
bool IsRenewalRecorded(const CCust& cust) {
    // Today itself counts as ahead: a contract that starts today is still taken as the next one,
    // and from tomorrow the same dates are read as the running contract.
    CDate today = Today();
    return today.IsBeforeOrSame(cust.m_dateStart) && today.IsBeforeOrSame(cust.m_dateEnd);
}

// An unreal date is not counted from but answered with a default CDate. The result is a copy, so
// the tenancy's own date is left as it was.
CDate DayAfter(const CDate& date) {
    return IsRealDate(date) ? *date.AddDays(1) : CDate();
}

// AddPeriod changes the date it is called on, hence the copy of start. Callers take the result as
// the last day of the period: the contract after it begins on the following day.
CDate PeriodEnd(const CDate& start, const CString& strPeriod) {
    if (!IsRealDate(start))
        return CDate();
    CDate end = start;
    end.AddPeriod(strPeriod);
    return end;
}

// The end of the contract after this one.
CDate NextContractEnd(const CCust& cust) {
    return PeriodEnd(DayAfter(cust.m_dateEnd), cust.m_res.m_strContractPeriod);
}

// Notice may be given from a year before the end up to six months before it.
CString NoticePeriodText(const CDate& end) {
    if (!IsRealDate(end))
        return CString();
    // The first day of notice is the day after the same date one year earlier, so the day may run
    // past the month and is carried by hand. An end of 2026-03-31 gives March 32 of 2025, which
    // becomes 2025-04-01.
    int y = end.m_nYear - 1, m = end.m_nMonth, d = end.m_nDay + 1;
    // The month length is asked for the earlier year, which also settles leap days: an end of
    // 2024-02-29 gives day 30 in February 2023, which has 28, and so becomes 2023-03-01.
    if (d > CDate(static_cast<short>(y), static_cast<short>(m), 1).GetDaysInMonth()) {
        d = 1;
        // An end of December 31 carries twice: month 13 turns into January and the year goes back
        // up, so 2025-12-31 starts its notice on 2025-01-01.
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    CDate from(static_cast<short>(y), static_cast<short>(m), static_cast<short>(d));
    y = end.m_nYear;
    // For an end in January to June the subtraction gives 0 or less, which is moved into the year
    // before: March gives -3, then 9.
    m = end.m_nMonth - 6;
    if (m < 1) {
        m += 12;
        --y;
    }
    // The target month can be shorter than the end's month, so the day is held to its last one.
    // For an end of 2026-03-31 the last day of notice is 2025-09-30. The month must already be
    // back within 1 to 12 here.
    int nLast = CDate(static_cast<short>(y), static_cast<short>(m), 1).GetDaysInMonth();
    CDate to(static_cast<short>(y), static_cast<short>(m),
             static_cast<short>(std::min<int>(end.m_nDay, nLast)));
    return DateText(from) + "から" + DateText(to) + "まで";
}

// Seven days before the end, across a month's or a year's turn.
CString WeekBeforeText(const CDate& end) {
    if (!IsRealDate(end))
        return CString();
    int y = end.m_nYear, m = end.m_nMonth, d = end.m_nDay - 7;
    // Day 0 borrows too: an end on the 7th falls on the last day of the month before.
    if (d <= 0) {
        if (--m < 1) {
            m = 12;
            --y;
        }
        // The month is stepped back before its length is asked, since the days borrowed belong to
        // the earlier month. For 2026-01-05 the day is -2, the month becomes December 2025, and -2
        // + 31 gives 2025-12-29.
        d += CDate(static_cast<short>(y), static_cast<short>(m), 1).GetDaysInMonth();
    }
    return DateText(CDate(static_cast<short>(y), static_cast<short>(m), static_cast<short>(d)));
}

// The start of the contract before this one: the latest day from which one contract period
// ends on the day before this start. Periods of months differ by a day or two with the
// months they cover, so the days around one period's length are tried.
CDate PreviousContractStart(const CDate& start, const CString& strPeriod) {
    if (!IsRealDate(start))
        return CDate();
    // This first reckoning goes forward from the known start and serves only to estimate the
    // length in days. The search below then corrects the estimate for the months that really lie
    // before the start.
    CDate end = PeriodEnd(start, strPeriod);
    // An unreadable period was told once above and reckoned as the usual two years.
    const CString strReadable = IsValidPeriodText(strPeriod) ? strPeriod : CString("2年");
    // Both end days are counted. If two years from 2026-04-01 end on 2028-03-31, the length is 731
    // because of the leap day in 2028, while the two years before that start have 730, which the
    // search reaches at n = 730.
    const int nLength = end.DaysBetween(start) + 1;
    const CDate dayBefore = *start.SubtractDays(1);
    // n grows, so the candidates run from later to earlier days and the first match is the latest
    // one. The lower bound of 1 keeps the candidate before the start when the period is only a few
    // days long.
    for (int n = std::max(1, nLength - 4); n <= nLength + 4; ++n) {
        CDate candidate = *start.SubtractDays(n);
        if (PeriodEnd(candidate, strReadable).IsSame(dayBefore))
            return candidate;
    }
    // No day within four of the estimate fitted, so the start is moved back by the plain distance.
    // The bound of 0 keeps the result from landing after the start.
    return *start.SubtractDays(std::max(0, nLength - 1));
}

// "から" … "まで" with the period after it; Y年Mヶ月 leaves out a figure that is 0.
CString ContractPeriodText(const CCust& cust) {
    CString strText = DateText(cust.m_dateStart) + "から";
    // A current tenant gets the contract's end and the period as it was typed. For others, a
    // tenancy without a name included, the move-out date closes the text and the length is counted
    // from the dates.
    if (IsCurrentTenant(cust))
        return strText + DateText(cust.m_dateEnd) + "まで（" + cust.m_res.m_strContractPeriod +
               "）";
    const CDate& moveOut = cust.m_settlement.m_dateMoveOut;
    strText += DateText(moveOut) + "まで";
    // Without a move-out later than the start there is no length to tell, so the bracket is left
    // off.
    if (cust.m_dateStart.IsBefore(moveOut)) {
        // The steps are split into years and months: 27 steps give 2 and 3, hence 2年3ヶ月.
        int n = CountMonthSteps(cust.m_dateStart, moveOut);
        strText += "（" + CString(FormatIntOrEmpty(n / 12, FALSE)) + "年" +
                   CString(FormatIntOrEmpty(n % 12, FALSE)) + "ヶ月）";
    }
    return strText;
}

BOOL IsXlsx(const CReplaceDoc& doc) {
    return doc.m_nOutputKind == CReplaceDoc::kXlsx;
}

// An amount in the contract statements' money column; a workbook takes the bare number.
CString AmountColumn(const CReplaceDoc& doc, LONGLONG nValue) {
    if (IsXlsx(doc))
        return FormatMoney(nValue);
    CString strText;
    // The amount is padded on the left to eight characters so that the figures line up at their
    // right edge. A longer amount is not cut but pushes the rest of the line on.
    strText.Format(kAmountColumn, FormatMoney(nValue));
    return strText;
}

// 賃借人の契約時の月額の項目k の今月分／来月分.
bool MonthlyItemValue(const CReplaceDoc& doc, const CCust& cust, const CString& strName,
                      CString& strValue) {
    const CString strHead = "賃借人の契約時の月額の項目";
    // Returning false passes the name on to the next handler. Once the name is recognised the
    // result is true even when there is nothing to print, and strValue is then left as it came in.
    if (strName.Find(strHead) != 0)
        return false;
    int k = 0;
    CString strRest;
    // Item numbers 1 to 5 are accepted, though the digit table goes on to 9. A higher number
    // leaves k at 0 and the name is not taken.
    for (int i = 0; i < 5 && !k; ++i) {
        CString strDigit = strHead + kFullDigits[i];
        if (strName.Find(strDigit) == 0) {
            k = i + 1;
            strRest = strName.Mid(strDigit.GetLength());
        }
    }
    static const char* const kParts[] = {"の今月分の明細", "の今月分の金額", "の今月分の額",
                                         "の来月分の明細", "の来月分の金額", "の来月分の額"};
    // The position in kParts is what the code below works with: 0 to 2 are this month, 3 to 5 next
    // month, each in the order 明細, 金額, 額. Reordering the table would change what the switch
    // prints.
    int nPart = -1;
    for (int i = 0; i < 6; ++i)
        if (strRest == kParts[i])
            nPart = i;
    if (!k || nPart < 0)
        return false;

    const CItemArray& items = cust.m_res.m_arrMonthlyItems;
    // The name is valid but the tenancy has no such item, or one that is not charged monthly: the
    // value stays empty. The size is tested first because the second test reads the item.
    if (items.GetSize() < k || !IsCountableMonthlyItem(*items[k - 1]))
        return true;
    const CItem& item = *items[k - 1];
    const CDate& moveIn = cust.m_dateMoveIn;
    const bool bMoveIn = IsRealDate(moveIn);
    const bool bProRata = cust.m_bProRata && bMoveIn;
    // The share of the month is taken from the amount before tax, and the tax is then reckoned on
    // that share.
    const int nProRated = TaxedAmount(item, ProRatedAmount(cust, item.m_nAmount));
    const int nFull = TaxedAmount(item, item.m_nAmount);

    switch (nPart) {
    // With a move-in in June and 14 days counted this reads "6月分(日割14日分)". Without a real move-in
    // date there is no month to name and the text stays empty.
    case 0:
        if (bMoveIn) {
            strValue.Format("%d月分", moveIn.m_nMonth);
            if (bProRata)
                strValue.AppendFormat("(日割%d日分)", ProRataDays(cust));
        }
        return true;
    // The column form: a full month is padded by AmountColumn, while a part month has its days
    // written in that space, for a move-in on June 17 "〔17日～30日分〕". A workbook cell gets just the
    // number in both cases.
    case 1:
        if (!bProRata)
            strValue = AmountColumn(doc, nFull);
        else if (IsXlsx(doc))
            strValue = FormatMoney(nProRated);
        else
            strValue.Format("%8s〔%d日～%d日分〕", FormatMoney(nProRated), moveIn.m_nDay,
                            moveIn.GetDaysInMonth());
        return true;
    // The bare amount, without column padding or a note of the days.
    case 2:
        strValue = FormatMoney(nProRated);
        return true;
    // Parts 3 to 5 leave the switch here and are handled below as next month's charge.
    default:
        break;
    }

    // Next month's charge, collected at contract only when the tenancy says so.
    if (!cust.m_bNextMonthRent)
        return true;
    // The remainder turns December into January: 12 % 12 + 1 is 1, while June gives 7. A tenancy
    // without a real move-in date has month 0.
    const int nNextMonth = bMoveIn ? moveIn.m_nMonth % 12 + 1 : 0;
    const int nOffset = ParkingCollectionOffset(cust);
    const int nUntil = PrepaidUntilMonth(cust);
    // Prepayment concerns the first item alone; items 2 to 5 go straight to the ordinary month
    // below. An offset of 0 or more switches the parking rule on, and it is asked before the
    // general prepayment, so it wins where both are set.
    if (k == 1 && nOffset >= 0) {
        // Half a year's parking is collected up to the month of its collection.
        if (!NameContains(item.m_strName, "駐車"))
            return true;
        // With 0 months the label 先払駐車料金 is still printed but both amounts stay empty.
        const int nMonths = ParkingPrepaidMonths(nNextMonth, nOffset);
        // The amount is widened before it is multiplied, so several months' charges cannot
        // overflow an int.
        const LONGLONG nAmount = static_cast<LONGLONG>(item.GetAmountWithTax()) * nMonths;
        if (nPart == 3)
            strValue = "先払駐車料金";
        else if (nMonths)
            strValue = nPart == 4 ? AmountColumn(doc, nAmount) : CString(FormatMoney(nAmount));
        return true;
    }
    // A month other than 0 means the first item is paid ahead up to that month. The label does not
    // depend on the number of months; the amount in the column is left out when that number is 0.
    if (k == 1 && nUntil) {
        const int nMonths = PrepaidMonths(nNextMonth, nUntil);
        if (nPart == 3)
            strValue = "先払い料金";
        else if (nPart == 4 && nMonths)
            strValue = AmountColumn(doc, static_cast<LONGLONG>(item.GetAmountWithTax()) * nMonths);
        return true;
    }
    // The ordinary case is one full month without pro rata. The label needs a real move-in date to
    // know the month, but the amounts are printed without one.
    if (nPart == 3) {
        if (bMoveIn)
            strValue.Format("%d月分", nNextMonth);
    } else if (nPart == 4) {
        strValue = AmountColumn(doc, nFull);
    } else {
        strValue = FormatMoney(nFull);
    }
    return true;
}

// These are whole names, so an item whose name merely contains 手数料 is not taken as a fee.
bool IsFeeName(const CString& strName) {
    return strName == "仲介手数料" || strName == "媒介報酬金" || strName == "手数料" ||
           strName == "報酬金";
}

// Used on items whose payee is the agency: those with one of these names are kept out of 業者分 and
// counted in 業者以外分 instead.
bool IsOwnerMoneyName(const CString& strName) {
    return strName == "仲介手数料" || strName == "礼金" || strName == "敷金" || strName == "保証金";
}

// Part of the name is enough here, so 火災保険料 and 家賃保証料 both count as insurance.
bool IsInsuranceName(const CString& strName) {
    return NameContains(strName, "保険") || NameContains(strName, "保証");
}

// 賃借人の契約時の入居時N and その他N: the N-th move-in item, or the N-th of those that are
// neither the first, a key money nor a fee.
bool MoveInItemValue(const CCust& cust, const CString& strName, CString& strValue) {
    const CItemArray& items = cust.m_res.m_arrMoveInItems;
    // N counts from 1 and the array from 0. A number beyond the last item still belongs to this
    // handler and gives an empty value.
    for (int n = 1; n <= 9; ++n) {
        CString strItem = CString("賃借人の契約時の入居時") + kFullDigits[n - 1];
        if (strName == strItem + "の科目") {
            if (items.GetSize() >= n)
                strValue = items[n - 1]->m_strName;
            return true;
        }
        if (strName == strItem + "の金額") {
            if (items.GetSize() >= n)
                strValue = FormatMoney(TaxedAmount(*items[n - 1], items[n - 1]->m_nAmount));
            return true;
        }
    }
    // The numbers here count only the items that remain after the filter below, so その他１ need not
    // be 入居時２.
    for (int n = 1; n <= 5; ++n) {
        CString strItem = CString("賃借人の契約時のその他") + kFullDigits[n - 1];
        const bool bName = strName == strItem + "の科目";
        if (!bName && strName != strItem + "の金額")
            continue;
        int nFound = 0;
        // Starting at 1 passes over the first item. With 敷金, 礼金, 鍵交換代, 仲介手数料 and 火災保険, その他１ is
        // 鍵交換代 and その他２ is 火災保険.
        for (INT_PTR i = 1; i < items.GetSize(); ++i) {
            const CItem& item = *items[i];
            if (NameContains(item.m_strName, "礼金") || IsFeeName(item.m_strName))
                continue;
            if (++nFound == n) {
                strValue =
                    bName ? item.m_strName : CString(FormatYen(TaxedAmount(item, item.m_nAmount)));
                break;
            }
        }
        // Reached also when fewer than n items remained: the value is empty, but the name has been
        // recognised.
        return true;
    }
    return false;
}

// The contract-time totals: sums of the taxed move-in items picked by payee and name.
bool ContractTotalValue(const CCust& cust, const CString& strName, CString& strValue) {
    const CString strHead = "賃借人の契約時の";
    if (strName.Find(strHead) != 0)
        return false;
    // An unknown ending falls through to the last else and returns false, so other names with this
    // head can still be answered by a later handler.
    const CString strWhat = strName.Mid(strHead.GetLength());
    const LONGLONG nFirst = FirstMonthSum(cust);
    const LONGLONG nMoveIn = MoveInSum(cust);
    // The groups overlap on purpose: one item may count for its payee and again for its name. They
    // are not parts of a single total and must not be added together freely.
    LONGLONG nOwner = 0, nDeposit = 0, nAgency = 0, nFees = 0, nVendor = 0, nAgencyOwner = 0,
             nNotInsurance = 0, nInsurance = 0, nSubNotInsurance = 0;
    const CItemArray& items = cust.m_res.m_arrMoveInItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        const LONGLONG n = TaxedAmount(item, item.m_nAmount);
        // The payee sits in the low four bits of the nature; the higher bits are masked off so
        // that they cannot disturb the comparisons.
        const int nPayee = item.m_nNature & 0x0F;
        const bool bToOwner = nPayee == CItem::natureOwnerHeld || nPayee == CItem::natureToOwner;
        const bool bAgency =
            nPayee == CItem::natureAgencySales || nPayee == CItem::natureAgencyHeld;
        // 家主分 takes both kinds of owner money, while 家賃敷金 takes only what the owner holds, so
        // nDeposit is always a part of nOwner.
        if (bToOwner)
            nOwner += n;
        if (nPayee == CItem::natureOwnerHeld)
            nDeposit += n;
        // Agency money is split by name into two shares that add up to nAgency: 仲介手数料 of 110,000
        // goes to nAgencyOwner, a 火災保険 of 20,000 to nVendor.
        if (bAgency) {
            nAgency += n;
            if (IsOwnerMoneyName(item.m_strName))
                nAgencyOwner += n;
            else
                nVendor += n;
        }
        // Fees are the agency's items plus what goes to the owner outright. Money the owner holds
        // is left out.
        if (bAgency || nPayee == CItem::natureToOwner)
            nFees += n;
        // An item lands on exactly one side of this test, so nInsurance and nNotInsurance together
        // make up the sum of the move-in items.
        if (IsInsuranceName(item.m_strName)) {
            nInsurance += n;
        } else {
            nNotInsurance += n;
            // The 小合計 also drops what goes to the owner. With 敷金 200,000 and 礼金 100,000 for the
            // owner, 仲介手数料 110,000 and 火災保険 20,000 for the agency, nNotInsurance is 410,000 and
            // nSubNotInsurance 110,000.
            if (!bToOwner)
                nSubNotInsurance += n;
        }
    }
    LONGLONG nValue = 0;
    if (strWhat == "支払総額")
        nValue = nFirst + nMoveIn;
    else if (strWhat == "手付金")
        nValue = cust.m_nEarnest;
    else if (strWhat == "値引")
        nValue = cust.m_nDiscount;
    else if (strWhat == "残金")
        nValue = nFirst + nMoveIn - (static_cast<LONGLONG>(cust.m_nDiscount) + cust.m_nEarnest);
    else if (strWhat == "家主分")
        nValue = nFirst + nOwner;
    else if (strWhat == "家賃敷金")
        nValue = nFirst + nDeposit;
    else if (strWhat == "仲介業者分")
        nValue = nAgency;
    else if (strWhat == "手数料他")
        nValue = nFees;
    else if (strWhat == "入居一時金")
        nValue = nMoveIn;
    else if (strWhat == "業者分")
        nValue = nVendor;
    else if (strWhat == "業者以外分")
        nValue = nFirst + nOwner + nAgencyOwner;
    else if (strWhat == "合計保険以外")
        nValue = nFirst + nNotInsurance;
    else if (strWhat == "合計保険のみ")
        nValue = nInsurance;
    else if (strWhat == "小合計保険以外")
        nValue = nSubNotInsurance;
    else if (strWhat == "月額の合計")
        nValue = nFirst;
    else
        return false;
    strValue = FormatMoney(nValue);
    return true;
}

// The state is a set of flags, so only the paid bit is tested and other bits may be set beside it.
bool IsUnpaid(const CBillMonth& bill) {
    return !(bill.m_nState & CBillMonth::statePaid);
}

bool ArrearsValue(const CCust& cust, const CString& strName, CString& strValue) {
    const CBillMonthArray& bills = cust.m_arrBills;
    // Both values come from one pass, so the sum closing the 明細 agrees with the 滞納額 printed
    // elsewhere in the document.
    if (strName == "賃借人の滞納額" || strName == "賃借人の滞納明細") {
        LONGLONG nSum = 0;
        CString strLines;
        for (INT_PTR i = 0; i < bills.GetSize(); ++i) {
            if (!IsUnpaid(*bills[i]))
                continue;
            // Arrears carried on a bill are left out, because the unpaid months they stem from are
            // summed in this loop themselves and would count twice.
            const int n = bills[i]->GetTotal(CBillMonth::totalWithoutArrearsAndFees);
            nSum += n;
            strLines +=
                CString(FormatDateText(bills[i]->m_dateMonth, TRUE)) + "分金" + FormatYen(n) + "、";
        }
        if (strName == "賃借人の滞納額")
            strValue = FormatYen(nSum);
        else
            strValue = strLines + "合計金" + FormatYen(nSum);
        return true;
    }
    if (strName == "賃借人の滞納開始日") {
        // The first unpaid bill in the array's order decides, whatever its date. Arrears begin on
        // the day after its due date; when no bill is unpaid the value stays empty.
        for (INT_PTR i = 0; i < bills.GetSize(); ++i) {
            if (IsUnpaid(*bills[i])) {
                strValue = DateText(DayAfter(bills[i]->m_dateDue));
                break;
            }
        }
        return true;
    }
    return false;
}

// What a bill asked for, as a 但し reads: its title, unless that is only the paper's caption
// ("請求書", typed as a bill's title), which names nothing paid for: then the bill's month
// and the charges it carried ("令和7年4月分の家賃・共益費").
CString BillPurpose(const CBillMonth& bill) {
    // The title is trimmed only for the comparison. Where it is kept, it is returned just as it
    // was typed.
    CString strTitle = bill.m_strTitle;
    strTitle.Trim();
    bool bCaption = false;
    for (const char* pszCaption : {"請求書", "御請求書", "ご請求書", "請求", "御請求", "ご請求"})
        bCaption = bCaption || strTitle == pszCaption;
    if (!bCaption)
        return bill.m_strTitle;
    CString strNames;
    for (INT_PTR k = 0; k < bill.m_arrLines.GetSize(); ++k) {
        const CBill& line = *bill.m_arrLines[k];
        // Lines that reduce the bill, carry older debt or have no name say nothing about what this
        // bill was for.
        if (line.m_nAmount <= 0 || line.m_nKind == CBill::kindArrears || line.m_strName.IsEmpty())
            continue;
        // The separators on both sides make this a comparison of whole names: 家賃 is not taken as
        // listed just because 家賃保証料 already is.
        if (("・" + strNames + "・").Find("・" + line.m_strName + "・") >= 0)
            continue;
        if (!strNames.IsEmpty())
            strNames += "・";
        strNames += line.m_strName;
    }
    // No line could be named, so the caption is still better than an empty purpose.
    if (strNames.IsEmpty())
        return bill.m_strTitle;
    // A bill without a month gives the charges alone, without "分の" before them.
    if (bill.m_dateMonth.m_nYear == 0)
        return strNames;
    return CString(FormatDateText(CDate(bill.m_dateMonth.m_nYear, bill.m_dateMonth.m_nMonth, 1),
                                  TRUE)) +
           "分の" + strNames;
}

// What a receipt paid for, as its 但し reads: the purposes of the bills it settled, in the
// tenancy's bill order; a receipt that settled none (money kept on account) keeps its own
// description. The description alone often names only the way it was paid ("振込み").
CString ReceiptPurpose(const CCust& cust, const CObvention& receipt) {
    std::vector<CString> numbers;
    CString strRest = receipt.m_strBillNumbers;
    // Cuts the comma-separated slip numbers apart. The last piece has no comma after it and
    // empties the rest, which ends the loop; empty pieces, as from two commas in a row, are
    // dropped.
    while (!strRest.IsEmpty()) {
        const int nComma = strRest.Find(',');
        const CString strNumber = nComma < 0 ? strRest : strRest.Left(nComma);
        strRest = nComma < 0 ? CString() : strRest.Mid(nComma + 1);
        if (!strNumber.IsEmpty())
            numbers.push_back(strNumber);
    }
    CString strTitles;
    // Walking the bills and not the numbers is what gives the bill order, whatever order the
    // receipt lists them in. A number that matches no bill is passed over.
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
        const CBillMonth& bill = *cust.m_arrBills[i];
        if (bill.m_strTitle.IsEmpty() ||
            std::find(numbers.begin(), numbers.end(), bill.m_strNumber) == numbers.end())
            continue;
        // A bill split by a part payment lists its title once.
        const CString strPurpose = BillPurpose(bill);
        // As in BillPurpose, separators around the list and the purpose keep a short purpose from
        // being found inside a longer one.
        const CString strListed = "、" + strTitles + "、";
        if (strListed.Find("、" + strPurpose + "、") >= 0)
            continue;
        if (!strTitles.IsEmpty())
            strTitles += "、";
        strTitles += strPurpose;
    }
    return strTitles.IsEmpty() ? receipt.m_strContent : strTitles;
}

bool ReceiptValue(const CCust& cust, const CString& strName, CString& strValue) {
    const CString strHead = "賃借人の入金の";
    if (strName.Find(strHead) != 0)
        return false;
    const CString strWhat = strName.Mid(strHead.GetLength());
    // Unknown endings are turned away before the receipts are looked at, so the answer to whether
    // the name is known does not depend on the tenancy having receipts.
    if (strWhat != "日付" && strWhat != "金額" && strWhat != "伝票番号" && strWhat != "名称")
        return false;
    const INT_PTR nCount = cust.m_arrReceipts.GetSize();
    if (nCount == 0)
        return true;
    // These values describe the last receipt in the array; the dates are not compared.
    const CObvention& last = *cust.m_arrReceipts[nCount - 1];
    if (strWhat == "日付")
        strValue = DateText(last.m_dateReceived);
    else if (strWhat == "金額")
        strValue = FormatMoney(last.m_nAmount);
    else if (strWhat == "伝票番号")
        strValue = last.m_strBillNumbers;
    else
        strValue = ReceiptPurpose(cust, last);
    return true;
}

bool GuarantorValue(const CCust& cust, const CString& strName, CString& strValue) {
    // The company's name is kept with the tenancy itself, so it prints even when no matching
    // record is found for the address and numbers below.
    if (strName == "賃借人の保証会社の社名") {
        strValue = cust.m_strGuaranteeCompany;
        return true;
    }
    // The name first selects a field, and the record is looked up once afterwards, only for a name
    // that is known. Without a record the value stays empty.
    CString COutSource::*pField = nullptr;
    if (strName == "賃借人の保証会社の郵便番号")
        pField = &COutSource::m_strPostCode;
    else if (strName == "賃借人の保証会社の住所")
        pField = &COutSource::m_strAddress;
    else if (strName == "賃借人の保証会社の電話番号")
        pField = &COutSource::m_strTel;
    else if (strName == "賃借人の保証会社のファックス番号")
        pField = &COutSource::m_strFax;
    else
        return false;
    if (const COutSource* pVendor = FindRentGuarantor(cust))
        strValue = pVendor->*pField;
    return true;
}

// The tables.

enum { kLeft = 0, kRight = 1, kCentre = 3 };

// Prepares the document's one table item, which PutText then fills and FinishTable renders. It
// must run first, and a second table may begin only after the first is finished. pEdges needs
// nCols entries: right edges of the columns, in rising order, not widths.
void StartTable(CReplaceDoc& doc, int nCols, int nRows, short nGap, short nIndent,
                const UINT* pEdges) {
    CTableItem& t = doc.m_tableItem;
    t.SetNewBook();
    t.Reset(doc.m_nOutputKind);
    t.Create(nCols, nRows);
    t.SetCellGap(nGap);
    t.SetRowIndent(nIndent);
    for (int c = 0; c < nCols; ++c)
        t.SetColumnRight(c, pEdges[c]);
    t.SetFont(static_cast<short>(doc.m_nDefaultFont));
}

// Leaves the table's current row and column on this cell. ReceiptTable relies on that when it
// moves on by column alone.
void PutText(CTableItem& t, int nRow, int nCol, LPCSTR lpszText, BYTE nAlign, short nSize) {
    t.SetCurRow(static_cast<short>(nRow));
    t.SetCurCol(static_cast<short>(nCol));
    t.SetText(lpszText);
    t.SetAlign(nAlign);
    t.SetFontSize(nSize);
}

// Renders the filled table and hands the text over before the workbook is closed. The 0 returned
// sets a table apart from plain values, for which GetTenantValue returns 1.
int FinishTable(CReplaceDoc& doc, CString& strValue) {
    doc.m_strTableText.Empty();
    doc.m_tableItem.Render(doc.m_strTableText, doc.m_nOutputKind);
    strValue = doc.m_strTableText;
    doc.m_tableItem.CloseXlsxBook();
    return 0;
}

int RoommateTable1(CReplaceDoc& doc, const CCust& cust, CString& strValue) {
    // The rows are plain pointers and self is handed over to be used for one of them, so it must
    // live here as long as the rows do.
    CRoommate self;
    const std::vector<const CRoommate*> rows = RoommateRows(cust, self);
    static const UINT kEdges[] = {6379, 7513, 8647};
    // One heading row and at least four lines for people: two people still get 5 rows, six get 7.
    // Lines left over stay without text.
    const int nRows = std::max(static_cast<int>(rows.size()) + 1, 5);
    StartTable(doc, 3, nRows, 99, 426, kEdges);
    CTableItem& t = doc.m_tableItem;
    static const char* const kCaptions[] = {"氏　名", "年齢", "続柄"};
    for (int c = 0; c < 3; ++c)
        PutText(t, 0, c, kCaptions[c], kCentre, 20);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        PutText(t, r, 0, rows[i]->m_strName, kLeft, 20);
        PutText(t, r, 1, CString(GetAgeText(rows[i]->m_dateBirth)), kCentre, 20);
        PutText(t, r, 2, rows[i]->m_strRelation, kCentre, 20);
    }
    return FinishTable(doc, strValue);
}

int RoommateTable2(CReplaceDoc& doc, const CCust& cust, CString& strValue) {
    CRoommate self;
    const std::vector<const CRoommate*> rows = RoommateRows(cust, self);
    static const UINT kEdges[] = {1080, 3240, 4140, 7380, 9360};
    const int nCount = static_cast<int>(rows.size());
    // Heading and total take two rows, and at least five lines lie between them. Three people give
    // 7 rows with two blank lines; six people give 8.
    const int nRows = std::max(nCount + 2, 7);
    StartTable(doc, 5, nRows, 99, 0, kEdges);
    CTableItem& t = doc.m_tableItem;
    static const char* const kCaptions[] = {"続　柄", "氏　　　　名", "年齢", "勤務先又は学校名",
                                            "連絡先電話"};
    for (int c = 0; c < 5; ++c)
        PutText(t, 0, c, kCaptions[c], kCentre, 21);
    for (int i = 0; i < nCount; ++i) {
        const CRoommate& mate = *rows[static_cast<size_t>(i)];
        PutText(t, i + 1, 0, mate.m_strRelation, kCentre, 21);
        PutText(t, i + 1, 1, mate.m_strName, kLeft, 21);
        PutText(t, i + 1, 2, CString(GetAgeText(mate.m_dateBirth)), kCentre, 21);
        PutText(t, i + 1, 3, mate.m_corp.m_strName, kLeft, 21);
        PutText(t, i + 1, 4, mate.m_strMobile, kLeft, 21);
    }
    // The total stands in the last row, after any blank lines, and not directly under the last
    // person.
    const int nTotal = nRows - 1;
    PutText(t, nTotal, 0, "合　計", kCentre, 21);
    PutText(t, nTotal, 1, CString(FormatIntOrEmpty(nCount, FALSE)) + "名", kRight, 21);
    for (int c = 2; c < 5; ++c)
        PutText(t, nTotal, c, "", kLeft, 21);
    return FinishTable(doc, strValue);
}

// The known ways of payment have fixed words; for the others the receipt's memo is shown in their
// place.
CString MethodText(const CObvention& receipt) {
    switch (receipt.m_nMethod) {
    case CObvention::methodInPerson:
        return "現金";
    case CObvention::methodDebit:
        return "振替";
    case CObvention::methodOnBehalf:
        return "代弁";
    case CObvention::methodByOwner:
        return "家主";
    case CObvention::methodTransfer:
        return "振込";
    default:
        return receipt.m_strMemo;
    }
}

int ReceiptTable(CReplaceDoc& doc, const CCust& cust, CString& strValue) {
    // An eight-digit slip number on one line.
    static const UINT kEdges[] = {1300, 4253, 5387, 6853, 8594};
    const int nCount = static_cast<int>(cust.m_arrReceipts.GetSize());
    // There is no least number of rows: a tenancy without receipts gives the heading alone.
    StartTable(doc, 5, nCount + 1, 99, -108, kEdges);
    CTableItem& t = doc.m_tableItem;
    static const char* const kCaptions[] = {"伝票番号", "請求内容", "入金方法", "入金日",
                                            "入金額(円)"};
    for (int c = 0; c < 5; ++c)
        PutText(t, 0, c, kCaptions[c], kCentre, 20);
    for (int i = 0; i < nCount; ++i) {
        const CObvention& receipt = *cust.m_arrReceipts[i];
        const int r = i + 1;
        PutText(t, r, 0, receipt.m_strBillNumbers, kLeft, 20);
        PutText(t, r, 1, receipt.m_strContent, kLeft, 20);
        PutText(t, r, 2, MethodText(receipt), kCentre, 20);
        // The row is still the one set by the PutText calls above, so only the column moves. Date
        // and amount go in through SetDate and SetNumber and not as ready-made text, so alignment
        // and size are set by hand.
        t.SetCurCol(3);
        t.SetDate(receipt.m_dateReceived, 0, 0, 1);
        t.SetAlign(kCentre);
        t.SetFontSize(20);
        t.SetCurCol(4);
        t.SetNumber(receipt.m_nAmount);
        t.SetAlign(kRight);
        t.SetFontSize(20);
    }
    return FinishTable(doc, strValue);
}

// The tenant's own fields and the contract's dates: plain texts.
bool PersonOrDateValue(const CCust& cust, const CString& strName, CString& strValue) {
    const CRes& res = cust.m_res;
    // One test decides both address and building name, so that the two never come from different
    // places. The post code is decided by its own field.
    const bool bOwnAddress = !cust.m_strBillAddress.IsEmpty();
    if (strName == "賃借人" || strName == "賃借人の氏名")
        strValue = cust.m_strName.IsEmpty() ? CString(kNoName) : cust.m_strName;
    else if (strName == "賃借人の名前")
        // A company is written to as the address labels write to it: 御中, not 様.
        strValue = (cust.m_strName.IsEmpty() ? CString(kNoName) : cust.m_strName) +
                   (IsOrganizationName(cust.m_strName) ? "　御中" : "　様");
    else if (strName == "賃借人のよみ")
        strValue = cust.m_strReading;
    else if (strName == "賃借人の住所")
        strValue = bOwnAddress ? cust.m_strBillAddress : res.m_strAddress;
    else if (strName == "賃借人のビル名")
        strValue = bOwnAddress ? cust.m_strBillBuilding : res.m_strBuildingName + res.m_strRoomNo;
    else if (strName == "賃借人の郵便番号")
        strValue = cust.m_strBillPostCode.IsEmpty() ? res.m_strPostCode : cust.m_strBillPostCode;
    else if (strName == "賃借人の生年月日")
        strValue = DateText(cust.m_dateBirth);
    else if (strName == "賃借人の年齢")
        strValue = GetAgeText(cust.m_dateBirth);
    else if (strName == "賃借人の勤務先")
        strValue = cust.m_corp.m_strName;
    else if (strName == "賃借人の職場電話")
        strValue = cust.m_corp.m_strTel;
    else if (strName == "賃借人の携帯電話")
        strValue = cust.m_strMobile;
    else if (strName == "賃借人の本籍地")
        strValue = cust.m_strDomicile;
    else if (strName == "賃借人の電話番号")
        strValue = cust.m_strTel;
    else if (strName == "賃借人の引落口座情報") {
        const CAccount& a = cust.m_account;
        // Account details are given only for a tenancy paid by automatic debit; otherwise the
        // value stays empty even if an account is stored.
        if (res.m_bAutoDebit)
            strValue = a.m_strBankName + " " + a.m_strBranchName + " " + a.m_strAccountType + " " +
                       a.m_strAccountNo + " " + a.m_strHolder;
    } else if (strName == "賃借人の支払方法")
        strValue = res.m_bAutoDebit ? "口座引落" : "口座振込または持参";
    else if (strName == "賃借人の支払日")
        strValue = res.m_strDebitDay;
    else if (strName == "賃借人の鍵")
        strValue = cust.m_strKeys;
    else if (strName == "賃借人の車種")
        strValue = cust.m_strCarType;
    else if (strName == "賃借人の車両番号")
        strValue = cust.m_strCarNumber;
    else if (strName == "賃借人の駐車場")
        strValue = cust.m_strParkingNo;
    else if (strName == "賃借人の契約日")
        strValue = TypedDateText(cust.m_strContractDate);
    else if (strName == "賃借人の預り金")
        strValue = FormatYen(static_cast<LONGLONG>(cust.m_nDepositBalance) + cust.m_nAgentHeld +
                             cust.m_nOwnerHeld);
    else if (strName == "賃借人の保険会社")
        strValue = cust.m_strInsurer;
    else if (strName == "賃借人の保険終了日")
        strValue = cust.m_strInsuranceEndText;
    else if (strName == "賃借人の保険契約日")
        strValue = DateText(cust.m_dateInsuranceStart);
    else if (strName == "賃借人の保険満了日")
        strValue = DateText(cust.m_dateInsuranceEnd);
    else if (strName == "賃借人の契約開始日")
        strValue = DateText(cust.m_dateStart);
    else if (strName == "賃借人の契約終了日")
        strValue =
            DateText(IsCurrentTenant(cust) ? cust.m_dateEnd : cust.m_settlement.m_dateMoveOut);
    else if (strName == "賃借人の契約期間")
        strValue = ContractPeriodText(cust);
    else if (strName == "賃借人の契約年数")
        strValue = res.m_strContractPeriod;
    else if (strName == "賃借人の契約終了一週間前")
        strValue = WeekBeforeText(cust.m_dateEnd);
    else if (strName == "賃借人の通知期間")
        strValue = NoticePeriodText(cust.m_dateEnd);
    else if (strName == "賃借人の新通知期間")
        strValue =
            NoticePeriodText(IsRenewalRecorded(cust) ? cust.m_dateEnd : NextContractEnd(cust));
    else if (strName == "賃借人の新契約開始日")
        strValue = DateText(IsRenewalRecorded(cust) ? cust.m_dateStart : DayAfter(cust.m_dateEnd));
    else if (strName == "賃借人の新契約終了日")
        strValue = DateText(IsRenewalRecorded(cust) ? cust.m_dateEnd : NextContractEnd(cust));
    else if (strName == "賃借人の新契約期間") {
        // A renewal already recorded is printed from its stored dates. Reckoning on from them
        // would name the contract after next.
        if (IsRenewalRecorded(cust))
            strValue = DateText(cust.m_dateStart) + "から" + DateText(cust.m_dateEnd);
        else
            strValue =
                DateText(DayAfter(cust.m_dateEnd)) + "から" + DateText(NextContractEnd(cust));
        strValue += "まで（" + res.m_strContractPeriod + "）";
    } else if (strName == "賃借人の前契約開始日")
        strValue = DateText(PreviousContractStart(cust.m_dateStart, res.m_strContractPeriod));
    else if (strName == "賃借人の前契約終了日")
        strValue =
            IsRealDate(cust.m_dateStart) ? DateText(*cust.m_dateStart.SubtractDays(1)) : CString();
    else if (strName == "賃借人の期間賃料合計") {
        const CDate& moveOut = cust.m_settlement.m_dateMoveOut;
        // The total runs to the move-out, so a tenancy without a real move-out date gets 0 months.
        const int n = IsRealDate(moveOut) ? CountMonthSteps(cust.m_dateStart, moveOut) : 0;
        strValue = FormatYen(MonthlyTotal(cust) * n);
    } else if (strName == "賃借人の一括支払金") {
        // Monthly charges for the whole contract plus the move-in money: 80,000 over 24 steps and
        // 300,000 give 2,220,000.
        LONGLONG nSum = MonthlyTotal(cust) * CountMonthSteps(cust.m_dateStart, cust.m_dateEnd) +
                        MoveInSum(cust);
        // The part month is added on top of the full months; a pro-rata share of 40,000 would
        // raise that example to 2,260,000. Tax is reckoned item by item, as in MonthlyItemValue.
        if (cust.m_bProRata) {
            const CItemArray& items = res.m_arrMonthlyItems;
            for (INT_PTR i = 0; i < items.GetSize(); ++i)
                if (IsCountableMonthlyItem(*items[i]))
                    nSum += TaxedAmount(*items[i], ProRatedAmount(cust, items[i]->m_nAmount));
        }
        strValue = FormatYen(nSum);
    } else
        return false;
    return true;
}

} // namespace

// The tables are tried first, then the handlers in turn until one returns true. Handlers leave
// strValue untouched when they have nothing to print, so it should come in empty. A name that none
// of them knows also returns 1.
int CPlaceholderValues::GetTenantValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                       CCust* pCust) {
    int nResult = 1;
    // A building-level document has no tenant: its tenant values stay empty.
    if (pCust) {
        const CCust& cust = *pCust;
        if (strName == "賃借人の同居人のタイプ１")
            nResult = RoommateTable1(doc, cust, strValue);
        else if (strName == "賃借人の同居人のタイプ２")
            nResult = RoommateTable2(doc, cust, strValue);
        else if (strName == "賃借人の入金履歴")
            nResult = ReceiptTable(doc, cust, strValue);
        else if (!PersonOrDateValue(cust, strName, strValue) &&
                 !MonthlyItemValue(doc, cust, strName, strValue) &&
                 !MoveInItemValue(cust, strName, strValue) &&
                 !ContractTotalValue(cust, strName, strValue) &&
                 !ArrearsValue(cust, strName, strValue) && !ReceiptValue(cust, strName, strValue))
            GuarantorValue(cust, strName, strValue);
    }
    // This comes after the value has been made and outside the tenant test, so a document without
    // a tenant begins a new person's block in the same way.
    if (ForgetsPicks(strName))
        ForgetPicks(doc);
    return nResult;
}
