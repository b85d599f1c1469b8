/*
 * Turns rent, date and utility phrases of a document into text. Each method first empties
 * strValue, then matches strName and returns 1 in every case, so an unknown phrase or a missing
 * tenant or bill ends as empty text. Rent comes from the tenant's bill of the month in
 * m_dateBillMonth, dates from today, and utilities from the helpers of UtilityFigures.h.
 */
#include "documents/placeholders/PlaceholderValues.h"

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/UtilityFigures.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Item.h"
#include "model/Money.h"
#include "platform/core/Time.h"

namespace {

// A money text right-aligned in eleven characters, the width the rent breakdown's tab stops
// expect.
CString Money11(LONGLONG n) {
    CString s;
    // The 11 is a minimum width: shorter text is padded on the left, longer text is not cut and
    // would push the columns after it.
    s.Format("%11s", FormatMoney(n));
    return s;
}

} // namespace

// Every rent phrase names the bill of one tenant, so the next agency account named asks
// again.
int CPlaceholderValues::GetRentValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                     CCust* pCust) {
    strValue.Empty();
    const bool bTitle = strName == "賃料" || strName == "賃料の科目";
    const bool bDue = strName == "賃料の支払期限";
    const bool bTotal = strName == "賃料の合計";
    const bool bLines = strName == "賃料の明細";
    // A name that is none of the rent phrases leaves here, before ForgetPicks, so the picks held
    // for the document stay.
    if (!bTitle && !bDue && !bTotal && !bLines)
        return 1;
    const CBillMonth* pBill = pCust ? pCust->FindBillOfMonth(pCust->m_dateBillMonth) : nullptr;
    if (pBill) {
        if (bTitle) {
            strValue = pBill->m_strTitle;
        } else if (bDue) {
            strValue = FormatDateText(pBill->m_dateDue, FALSE);
        } else if (bTotal) {
            strValue = FormatMoney(pBill->GetTotal(CBillMonth::totalAll));
        } else {
            LONGLONG nAmounts = 0, nTaxes = 0;
            for (INT_PTR i = 0; i < pBill->m_arrLines.GetSize(); ++i) {
                const CBill& line = *pBill->m_arrLines[i];
                strValue += line.m_strName + "\t" + Money11(line.m_nAmount) + "\t" +
                            Money11(line.m_nTax) + "\t" + line.m_strMemo + "\r";
                nAmounts += line.m_nAmount;
                nTaxes += line.m_nTax;
            }
            // The totals row keeps the three tabs of the lines above, with the memo left empty, so
            // both sums stand under their own columns.
            strValue += CString("合計\t") + Money11(nAmounts) + "\t" + Money11(nTaxes) + "\t\r";
        }
    }
    ForgetPicks(doc);
    return 1;
}

// The short date and the clock time return at once and keep the picks. The other phrases move a
// copy of today and meet in one FormatDateText call, where bYearMonth asks for the form without a
// day.
int CPlaceholderValues::GetDateValue(CReplaceDoc& doc, const CString& strName, CString& strValue) {
    strValue.Empty();
    CDate today;
    today.SetToday();
    if (strName == "日付の短縮") {
        strValue.Format("%d/%d", today.m_nMonth, today.m_nDay);
        return 1;
    }
    if (strName == "日付の時刻") {
        const CTime now = CTime::GetCurrentTime();
        strValue.Format("%d/%02d/%02d %02d:%02d:%02d", now.GetYear(), now.GetMonth(), now.GetDay(),
                        now.GetHour(), now.GetMinute(), now.GetSecond());
        return 1;
    }
    CDate date = today;
    BOOL bYearMonth = FALSE;
    // Today needs this empty branch: without it the name would fall to the last else and give
    // empty text.
    if (strName == "日付の今日") {
    } else if (strName == "日付の明日") {
        date = *today.AddDays(1);
    } else if (strName == "日付の明後日") {
        date = *today.AddDays(2);
    } else if (strName == "日付の来週") {
        date = *today.AddDays(7);
    } else if (strName == "日付の来月") {
        date.NextMonth();
    } else if (strName == "日付の月末") {
        date.m_nDay = static_cast<short>(date.GetDaysInMonth());
    } else if (strName == "日付の吉日" || strName == "日付の当月") {
        bYearMonth = TRUE;
    } else if (strName == "日付の請求月") {
        // Bills made in the second half of a month are for the next one.
        if (date.m_nDay > 15)
            date.NextMonth();
        // The 15th still counts as the first half: 15 April gives April, 16 April gives May.
        bYearMonth = TRUE;
    } else {
        return 1;
    }
    strValue = FormatDateText(date, bYearMonth);
    if (strName == "日付の吉日")
        strValue += "吉日";
    ForgetPicks(doc);
    return 1;
}

int CPlaceholderValues::GetUtilityValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                        CCust* pCust) {
    strValue.Empty();
    if (pCust) {
        // Left and Mid count bytes, and each prefix is two characters of two bytes. Water gets the
        // whole phrase, the meters only what follows the prefix.
        if (strName.Left(4) == "水道")
            GetWaterText(*pCust, strName, strValue);
        else if (strName.Left(4) == "電気")
            GetMeterText(*pCust, CItem::kindElectricity, strName.Mid(4), strValue);
        else if (strName.Left(4) == "ガス")
            GetMeterText(*pCust, CItem::kindGas, strName.Mid(4), strValue);
    }
    ForgetPicks(doc);
    return 1;
}
