/*
 * Turns a tenancy's stored water, electricity and gas readings and charges into the text its
 * documents print. GetWaterText and GetMeterText choose a value by the rest of its Japanese name,
 * and leave the caller's text as it was when no branch applies. Charges pass through WithMeterTax
 * on the way out, while amounts found on a bill by FindBilledUtility already hold the tax. The
 * half-year water figures rest on PreviousReading and GetWaterReadingMonths, which must agree on
 * where the reading period starts. Nothing here changes the tenancy.
 */
#include "documents/placeholders/UtilityFigures.h"

#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Item.h"
#include "model/Money.h"

namespace {

// Compares the three calendar fields alone, so two dates that hold the same unset values also
// count as the same day.
BOOL SameDay(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth && a.m_nDay == b.m_nDay;
}

BOOL SameMonth(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth;
}

// An unset month of 0 fails here, which lets GetWaterReadingMonths turn away dates that were never
// filled in.
BOOL IsRealMonth(const CDate& date) {
    return date.m_nMonth >= 1 && date.m_nMonth <= 12;
}

// The date the last reading counted from: the stored previous reading, unless it is the
// current one (the half-year calculation already ran for it), then the one before.
const CDate& PreviousReading(const CCust& cust) {
    return SameDay(cust.m_dateWaterHalf, cust.m_dateWaterRead) ? cust.m_datePrevWaterHalf
                                                               : cust.m_dateWaterHalf;
}

// Meter readings of water print as whole units; no reading prints nothing.
CString WholeReading(double dReading) {
    CString s;
    // The cast drops the fraction before the test for zero: 123.9 prints "123", and 0.9 prints
    // nothing.
    const int n = static_cast<int>(dReading);
    if (n != 0)
        s.Format("%d", n);
    return s;
}

LPCSTR Rating(int nDeviation) {
    // The limits must run from high to low because the first match wins: 57 misses 60 and stops at
    // 55. Anything under 40, a score of 0 included, gets the last text.
    if (nDeviation >= 60)
        return "節水王";
    if (nDeviation >= 55)
        return "節水上手";
    if (nDeviation >= 50)
        return "平均的（やや良い）";
    if (nDeviation >= 45)
        return "平均的（やや悪い）";
    if (nDeviation >= 40)
        return "もう一歩";
    return "いまいち";
}

// The water readings, usage and date; bShown FALSE leaves them empty.
BOOL GetWaterReadingText(const CCust& cust, const CString& strField, BOOL bShown,
                         CString& strValue) {
    // The result says whether the field name belongs to this group, not whether text was written:
    // a known name with bShown FALSE still returns TRUE, so the caller stops looking.
    if (strField == "の検針日") {
        if (bShown)
            strValue = FormatDateText(cust.m_dateWaterRead, FALSE);
    } else if (strField == "の今回指針") {
        if (bShown)
            strValue = WholeReading(cust.m_dWaterNow);
    } else if (strField == "の前回指針") {
        if (bShown)
            strValue = WholeReading(cust.m_dWaterPrev);
    } else if (strField == "の使用量") {
        if (bShown)
            strValue = FormatDecimal4(CalcMeterUsage(cust.m_dWaterNow, cust.m_dWaterPrev));
    } else {
        return FALSE;
    }
    return TRUE;
}

} // namespace

// The tax is worked out on the amount handed in, so a caller that wants one total adds its parts
// first and calls this once.
int WithMeterTax(const CCust& cust, int nKind, int nAmount) {
    const CItem* pItem = cust.FindMonthlyItemByKind(static_cast<BYTE>(nKind));
    if (pItem && pItem->m_bAddTax)
        return nAmount + CalcConsumptionTax(nAmount);
    return nAmount;
}

BOOL FindBilledUtility(const CCust& cust, LPCSTR lpszWord, int& nValue) {
    // Runs from the end of the array because the newest bills stand last. A month may have several
    // bills, so a bill of the right month without the word does not end the search.
    for (INT_PTR i = cust.m_arrBills.GetSize() - 1; i >= 0; --i) {
        const CBillMonth& bill = *cust.m_arrBills[i];
        if (!SameMonth(bill.m_dateMonth, cust.m_dateBillMonth))
            continue;
        for (INT_PTR j = 0; j < bill.m_arrLines.GetSize(); ++j) {
            const CBill& line = *bill.m_arrLines[j];
            // A match anywhere in the line's name is enough, and the first such line of the bill
            // wins.
            if (line.m_strName.Find(lpszWord) >= 0) {
                nValue = line.GetValue();
                return TRUE;
            }
        }
    }
    // A caller that ignores the result still gets a defined 0.
    nValue = 0;
    return FALSE;
}

int GetWaterReadingMonths(const CCust& cust, CDate* pFrom) {
    // The start date is handed out even when the count turns out to be 0, so a caller must check
    // the count before using *pFrom.
    const CDate& from = PreviousReading(cust);
    if (pFrom)
        *pFrom = from;
    // A stored month outside the calendar would never come round: such a reading is not set.
    if (!IsRealMonth(from) || !IsRealMonth(cust.m_dateWaterRead))
        return 0;
    int nMonths = 0;
    // Steps through the calendar with December wrapping to January, since 12 % 12 + 1 is 1. From
    // November to February it goes 11, 12, 1, 2 and counts 3. Only months are compared; the years
    // play no part.
    for (int m = from.m_nMonth; m != cust.m_dateWaterRead.m_nMonth && nMonths < 12; m = m % 12 + 1)
        ++nMonths;
    return nMonths == 0 ? 1 : nMonths;
}

// Names that start with "水道の最終" give the last reading whatever the month in view; the other names
// depend on whether that month bills water, on bimonthly splitting and on half-yearly reading.
void GetWaterText(const CCust& cust, const CString& strName, CString& strValue) {
    const CRes& res = cust.m_res;
    const BOOL bBilled = cust.IsWaterBilledInMonth(cust.m_dateBillMonth);
    // Half-yearly reading bills water every month: its values show in every month.
    const BOOL bShown = bBilled || cust.m_bWaterHalfYear;
    // The adjustment belongs to the total alone; the separate water and sewer values leave it out.
    const int nMetered = cust.m_nWaterCharge + cust.m_nSewerCharge + cust.m_nWaterAdjust;

    // Left and Mid count bytes, and each of these characters takes two: the five characters of the
    // prefix are 10 bytes. A changed prefix needs both numbers changed.
    if (strName.Left(10) == "水道の最終") {
        const CString strField = strName.Mid(10);
        if (GetWaterReadingText(cust, strField, TRUE, strValue))
            return;
        int nValue = 0;
        // For the total, the amount on the bill comes before the stored charges, and it gets no
        // further tax because the bill line already includes it.
        if (strField == "の水道料")
            strValue = FormatMoney(WithMeterTax(cust, CItem::kindWater, cust.m_nWaterCharge));
        else if (strField == "の下水料")
            strValue = FormatMoney(WithMeterTax(cust, CItem::kindWater, cust.m_nSewerCharge));
        else if (strField == "の料金")
            strValue = FormatMoney(FindBilledUtility(cust, "水道", nValue)
                                       ? nValue
                                       : WithMeterTax(cust, CItem::kindWater, nMetered));
        return;
    }

    // Skips the 4 bytes of "水道", so the field names below begin with "の".
    const CString strField = strName.Mid(4);
    if (GetWaterReadingText(cust, strField, bShown, strValue))
        return;
    if (strField == "の前回検針日") {
        strValue = FormatDateText(PreviousReading(cust), FALSE);
    } else if (strField == "の検針日付") {
        // The blank form of a date, after a printed era name: the era of the reading day.
        const CDate& read = cust.m_dateWaterRead;
        int nEraYear = 0;
        if (bBilled && GetEraInitial(read.m_nYear, read.m_nMonth, read.m_nDay, &nEraYear))
            strValue.Format("%2d  %2d  %2d", nEraYear, read.m_nMonth, read.m_nDay);
    } else if (strField == "の月平均使用量") {
        // A count of 0 means the dates are not set; the text is then left alone and the division
        // is never reached. A usage of 45 over 2 months is 22.5 and prints as 23.
        const int nMonths = GetWaterReadingMonths(cust, nullptr);
        if (nMonths > 0)
            strValue.Format("%d",
                            static_cast<int>(RoundHalfAway(
                                CalcMeterUsage(cust.m_dWaterNow, cust.m_dWaterPrev) / nMonths)));
    } else if (strField == "の水道料" || strField == "の下水料") {
        const BOOL bWater = strField == "の水道料";
        // With bimonthly reading the charge is split in two: a month that bills water shows the A
        // part, the month between shows the B part.
        if (res.m_bReadBimonthly) {
            const int nAmount = bBilled ? (bWater ? cust.m_nWaterChargeA : cust.m_nSewerChargeA)
                                        : (bWater ? cust.m_nWaterChargeB : cust.m_nSewerChargeB);
            strValue = FormatMoney(WithMeterTax(cust, CItem::kindWater, nAmount));
        } else if (bShown) {
            strValue = FormatMoney(WithMeterTax(
                cust, CItem::kindWater, bWater ? cust.m_nWaterCharge : cust.m_nSewerCharge));
        }
    } else if (strField == "の料金") {
        // The parts are summed before the tax is added, so the tax is taken once on the whole.
        int nAmount = nMetered;
        if (res.m_bReadBimonthly)
            nAmount = bBilled ? cust.m_nWaterChargeA + cust.m_nSewerChargeA
                              : cust.m_nWaterChargeB + cust.m_nSewerChargeB;
        strValue = FormatMoney(WithMeterTax(cust, CItem::kindWater, nAmount));
    } else if (strField == "の前回繰越金") {
        strValue = FormatMoney(cust.m_nWaterCarry);
    } else if (strField == "の半年計算額") {
        strValue = FormatMoney(cust.m_nWaterHalfAmount);
    } else if (strField == "の半年請求額" || strField == "の今回繰越額") {
        CDate month;
        const int nMonths = GetWaterReadingMonths(cust, &month);
        if (nMonths == 0)
            return;
        LONGLONG nBilled = 0;
        for (int i = 0; i < nMonths; ++i) {
            // The step comes before the sum, so the month of the previous reading is left out and
            // that of the current one is counted: March to September gives 6 months, April through
            // September.
            month.NextMonth();
            nBilled += cust.GetWaterChargeOfMonth(month);
        }
        if (strField == "の半年請求額") {
            strValue = FormatMoney(nBilled);
        } else {
            // The same date test as in PreviousReading picks the carry that goes with the chosen
            // period. With 12000 billed, 500 carried in and 11000 calculated, the new carry is
            // 1500.
            const int nCarry = SameDay(cust.m_dateWaterHalf, cust.m_dateWaterRead)
                                   ? cust.m_nWaterCarry
                                   : cust.m_nPrevCarry;
            strValue = FormatMoney(nBilled + nCarry - cust.m_nWaterHalfAmount);
        }
    } else if (strField == "の評価") {
        strValue = Rating(cust.m_nWaterScore);
    } else if (strField == "の偏差値") {
        strValue = FormatIntOrEmpty(cust.m_nWaterScore, FALSE);
    }
}

void GetMeterText(const CCust& cust, int nKind, const CString& strField, CString& strValue) {
    // Any kind other than electricity is treated as gas, so water must not be sent here.
    const BOOL bElec = nKind == CItem::kindElectricity;
    const double dNow = bElec ? cust.m_dElecNow : cust.m_dGasNow;
    const double dPrev = bElec ? cust.m_dElecPrev : cust.m_dGasPrev;
    if (strField == "の検針日") {
        strValue = FormatDateText(bElec ? cust.m_dateElecRead : cust.m_dateGasRead, FALSE);
    } else if (strField == "の今回指針") {
        // These readings are not cut to whole units as the water readings are.
        strValue = FormatDecimal4(dNow);
    } else if (strField == "の前回指針") {
        strValue = FormatDecimal4(dPrev);
    } else if (strField == "の使用量") {
        strValue = FormatDecimal4(CalcMeterUsage(dNow, dPrev));
    } else if (strField == "の料金") {
        int nValue = 0;
        // Tax is added only to the stored charge used as a fallback; the billed amount has it
        // already.
        if (!FindBilledUtility(cust, bElec ? "電気" : "ガス", nValue))
            nValue = WithMeterTax(cust, nKind, bElec ? cust.m_nElecCharge : cust.m_nGasCharge);
        strValue = FormatMoney(nValue);
    }
}
