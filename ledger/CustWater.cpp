// Water and sewer charges of a tenancy from its meter readings, through the charge formulas of
// "CALC.DAT": every month, every two months billed in halves, or every six months with a
// fixed monthly charge trued up at each reading. A reading that cannot be charged (a usage
// below zero, a usage outside a formula's quick table, a half-year period that cannot be
// counted) is told to the user and leaves every charge and reading field as it was.
#include "ledger/WaterFormula.h"
#include "model/Agency.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "toolkit/CalcData.h"
#include "toolkit/Parser.h"

namespace {

const char kWaterLineNames[] = "水道料|水道料金|水道代";
const char kUnknownFormula[] = "不明";
const char kChargeKept[] = "料金は変更していません。";

// Longest half-year period counted: two missed readings. A longer one means a wrong date.
const int kMaxHalfYearMonths = 12;

// Makes months subtractable across a year end: December 2023 is 24288 and January 2024 is 24289,
// one month apart. The day plays no part.
int MonthOrdinal(const CDate& d) {
    return d.m_nYear * 12 + d.m_nMonth;
}

// The test for a date that has been entered at all; the day is not looked at.
BOOL HasMonth(const CDate& d) {
    return d.m_nYear != 0 && d.m_nMonth >= 1 && d.m_nMonth <= 12;
}

// Two dates without a value also compare as equal.
BOOL SameDate(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth && a.m_nDay == b.m_nDay;
}

// A static inside the function is built on first use, so a picker can be set even while other
// global objects are still being constructed.
CalcRulePicker& Picker() {
    static CalcRulePicker s_picker;
    return s_picker;
}

// One formula run on one interpreter: the first run gets the usage and the pipe diameter,
// later runs the usage only, as the water dialogs have always run their pairs.
class CFormulaRun {
public:
    // Keeps the rule's pointer without owning it, so the rule has to outlive the run. Nothing is
    // compiled yet; that waits for the first Run that needs the source, and a rule with a quick
    // table never gets there.
    CFormulaRun(const CCalcRule* pRule, int nBore)
        : m_pRule(pRule), m_nBore(nBore), m_bPrepared(FALSE), m_bCompiled(FALSE),
          m_bRanOnce(FALSE) {}

    const CCalcRule* GetRule() const { return m_pRule; }

    // FALSE, with the user told, when the value cannot be charged.
    BOOL Run(int nValue, int& nCharge) {
        // The usage is the index into the table: with 101 entries, usages 0 to 100 can be charged.
        // The pipe diameter is not used on this way.
        if (m_pRule->m_dwQuickTable) {
            const INT_PTR nSize = m_pRule->m_arrQuickTable.GetSize();
            if (nValue < 0 || nValue >= nSize) {
                CString strMessage;
                strMessage.Format("使用量%dは計算式「%s」の早見表（0から%dまで）にありません。\n%s",
                                  nValue, static_cast<LPCSTR>(m_pRule->m_strFuncName),
                                  static_cast<int>(nSize) - 1, kChargeKept);
                AfxMessageBox(strMessage, MB_ICONEXCLAMATION);
                return FALSE;
            }
            nCharge = static_cast<int>(m_pRule->m_arrQuickTable[nValue]);
            return TRUE;
        }
        // Marked as prepared before compiling, so a source that fails is compiled, and its error
        // shown, once; later runs return FALSE quietly.
        if (!m_bPrepared) {
            m_bPrepared = TRUE;
            m_parser.SetSource(m_pRule->m_strSource);
            m_bCompiled = m_parser.Compile(); // a source that does not compile was shown
        }
        if (!m_bCompiled)
            return FALSE;
        m_parser.SetArg(1, 0, nValue);
        if (!m_bRanOnce)
            m_parser.SetArg(2, 0, m_nBore);
        m_bRanOnce = TRUE;
        // A run that complained has no charge to give, even when it went on to the end.
        const int nShown = m_parser.GetShownErrorCount();
        if (!m_parser.Execute(m_pRule->m_strFuncName) || m_parser.GetShownErrorCount() != nShown)
            return FALSE;
        nCharge = m_parser.m_nResult;
        return TRUE;
    }

private:
    const CCalcRule* m_pRule;
    int m_nBore;
    CParser m_parser;
    BOOL m_bPrepared;
    BOOL m_bCompiled;
    BOOL m_bRanOnce;
};

// Adds the sentence that the charges are unchanged, so it must be called before any charge or
// reading field has been written.
void TellRefused(const CString& strWhy) {
    AfxMessageBox(strWhy + "\n" + kChargeKept, MB_ICONEXCLAMATION);
}

} // namespace

// Null when there is no agency or no rule of that name; a null name is searched as an empty one.
// The rule belongs to the agency's calculation data, and the caller must not delete it.
CCalcRule* FindCalcRuleByName(LPCSTR lpszName) {
    CAgency* pAgency = GetAgency();
    if (!pAgency)
        return nullptr;
    CCalcData& data = pAgency->GetCalcData();
    data.ReloadIfChanged();
    const CString strName = lpszName ? lpszName : "";
    for (INT_PTR i = 0; i < data.m_arrRules.GetSize(); ++i) {
        if (data.m_arrRules[i]->m_strFuncName == strName)
            return data.m_arrRules[i];
    }
    return nullptr;
}

// Hands back the picker that was in place, so that a caller can restore it afterwards. With an
// empty picker PickCalcRule returns null.
CalcRulePicker SetCalcRulePicker(CalcRulePicker picker) {
    CalcRulePicker old = Picker();
    Picker() = std::move(picker);
    return old;
}

CCalcRule* PickCalcRule(LPCSTR lpszKind, LPCSTR lpszAddress, int nCycle) {
    return Picker() ? Picker()(lpszKind, lpszAddress, nCycle) : nullptr;
}

namespace {

// The name with its first "2" made "1": the one-month twin of a two-month formula.
CString OneMonthVariant(const CString& strName) {
    // Only the first "2" changes: "W2A2" becomes "W1A2". A name without a "2" comes back as it is.
    CString strResult = strName;
    const int i = strResult.Find('2');
    if (i >= 0)
        strResult.SetAt(i, '1');
    return strResult;
}

// Steps shared by the formula name with and without the move-out rule.
CString FormulaNameInEffect(const CString& strName, const CString& strContractDate,
                            const CDate& reading, BOOL bMoveOut) {
    // A name without a "2" has no one-month twin, so neither the contract date nor the reading
    // matters for it.
    if (strName.Find('2') < 0)
        return strName;
    CDate contract;
    ParseDateText(strContractDate, contract, FALSE);
    if (bMoveOut && HasMonth(reading)) {
        CDate today;
        today.SetToday();
        // A move-out soon after the last reading is charged by the one-month formula. For a
        // reading of 10 April, a month of 30 days, that holds up to 10 May; from 11 May on, the
        // contract date test below decides.
        if (today.GetDayNumber() - reading.GetDayNumber() <= reading.GetDaysInMonth())
            return OneMonthVariant(strName);
    }
    // Without a contract date or a reading there is no short first period to speak of.
    if (!HasMonth(contract) || !HasMonth(reading))
        return strName;
    // A first period no longer than the contract's month uses the one-month formula: with a
    // contract of 10 April, a reading on 10 May is 30 days later and qualifies, while one on 11
    // May keeps the two-month name.
    const int nElapsed = reading.GetDayNumber() - contract.GetDayNumber();
    if (contract.GetDaysInMonth() < nElapsed)
        return strName;
    return OneMonthVariant(strName);
}

CString FormulaTitle(const CString& strName) {
    if (strName.IsEmpty())
        return kUnknownFormula;
    const CCalcRule* pRule = FindCalcRuleByName(strName);
    return pRule ? pRule->m_strDescription : CString(kUnknownFormula);
}

} // namespace

// 0 is water, 1 sewer, 2 electricity and 3 gas. Sewer goes by the water reading date, because it
// is charged on the water meter's usage. Any other number gives an empty name.
CString CCust::GetFormulaName(int nUtility, BOOL bMoveOut) const {
    switch (nUtility) {
    case 0:
        return FormulaNameInEffect(m_res.m_strWaterFormula, m_strContractDate, m_dateWaterRead,
                                   bMoveOut);
    case 1:
        return FormulaNameInEffect(m_res.m_strSewerFormula, m_strContractDate, m_dateWaterRead,
                                   bMoveOut);
    case 2:
        return FormulaNameInEffect(m_res.m_strElecFormula, m_strContractDate, m_dateElecRead,
                                   bMoveOut);
    case 3:
        return FormulaNameInEffect(m_res.m_strGasFormula, m_strContractDate, m_dateGasRead,
                                   bMoveOut);
    default:
        return CString();
    }
}

CString CCust::GetWaterFormulaName() const {
    return FormulaNameInEffect(m_res.m_strWaterFormula, m_strContractDate, m_dateWaterRead, FALSE);
}

CString CCust::GetSewerFormulaName() const {
    return FormulaNameInEffect(m_res.m_strSewerFormula, m_strContractDate, m_dateWaterRead, FALSE);
}

CString CCust::GetWaterFormulaTitle() const {
    return FormulaTitle(GetWaterFormulaName());
}

CString CCust::GetSewerFormulaTitle() const {
    return FormulaTitle(GetSewerFormulaName());
}

// The half-year setting is tested first, then the bimonthly one, and what remains is charged
// monthly. In all three, the formulas run into local variables and the charge fields are written
// after the last run has succeeded, so a refused run leaves no half-changed record.
void CCust::CalcWaterCharge(BOOL bMoveOut) {
    CAgency* pAgency = GetAgency();
    if (pAgency)
        pAgency->GetCalcData().ReloadIfChanged();
    const CString strWaterName = GetFormulaName(0, bMoveOut);
    const CString strSewerName = GetFormulaName(1, bMoveOut);

    const double dUsage = CalcMeterUsage(m_dWaterNow, m_dWaterPrev);
    if (dUsage < 0) {
        CString strWhy;
        strWhy.Format("水道の今回の指針（%s）", FormatDecimal4(m_dWaterNow));
        strWhy += CString("が前回の指針（") + FormatDecimal4(m_dWaterPrev) +
                  "）より小さいため、使用量を計算できません。";
        TellRefused(strWhy);
        return;
    }
    // The fraction is cut off, not rounded: a usage of 12.9 is charged as 12.
    const int nUsage = static_cast<int>(dUsage);

    const CCalcRule* pWaterRule = FindCalcRuleByName(strWaterName);
    if (!pWaterRule) {
        pWaterRule = PickCalcRule("上水道", m_res.m_strAddress, 0);
        if (!pWaterRule)
            return;
    }
    // Sewer is optional. Without a rule for it the water is still charged, whereas a missing water
    // rule has already ended the calculation above.
    const CCalcRule* pSewerRule = FindCalcRuleByName(strSewerName);
    if (!pSewerRule)
        pSewerRule = PickCalcRule("下水道", m_res.m_strAddress, 0);

    const int nBore = m_res.m_nWaterBore;
    CFormulaRun water(pWaterRule, nBore);
    // Without a sewer rule the water rule merely gives the object something to point at; each
    // sewer.Run below is guarded by pSewerRule.
    CFormulaRun sewer(pSewerRule ? pSewerRule : pWaterRule, nBore);

    if (m_bWaterHalfYear) {
        // Worked on copies: a refusal part-way leaves the record as it was.
        int nTotal = m_nWaterHalfAmount;
        int nAdjust = m_nWaterCarry;
        CDate dateHalf = m_dateWaterHalf;
        int nWaterCharge = m_nWaterCharge;
        // The date of the last half-year calculation shows whether this reading has been charged
        // before. Without going back to the saved figures, pressing calculate twice would build
        // the second result on the carry of the first.
        if (SameDate(dateHalf, m_dateWaterRead)) {
            // The same reading calculated again: start from what stood before the first time.
            nTotal = m_nPrevHalfAmount;
            nAdjust = m_nPrevCarry;
            dateHalf = m_datePrevWaterHalf;
            nWaterCharge = m_nPrevWaterCharge;
            // The saved state is dated with this reading as well, so there is no period between
            // the two to count. The saved figures are put back and no formula runs.
            if (SameDate(dateHalf, m_dateWaterRead)) {
                m_nWaterHalfAmount = nTotal;
                m_nWaterCarry = nAdjust;
                m_dateWaterHalf = dateHalf;
                m_nWaterCharge = nWaterCharge;
                return;
            }
        }
        if (!HasMonth(m_dateWaterRead)) {
            TellRefused("水道の検針日がないため、半年分の料金を計算できません。");
            return;
        }
        // A first reading has no earlier one to count from: its period is the half year
        // the reading closes.
        CDate dateFrom = dateHalf;
        // A first reading in September counts from March, which gives six months below.
        if (!HasMonth(dateFrom)) {
            dateFrom = m_dateWaterRead;
            for (int i = 0; i < 6; ++i)
                dateFrom.PrevMonth();
        }
        int nMonths = MonthOrdinal(m_dateWaterRead) - MonthOrdinal(dateFrom);
        if (nMonths < 0) {
            CString strWhy = CString("水道の検針日（") + FormatDateText(m_dateWaterRead, FALSE);
            strWhy +=
                CString("）が前回の検針日（") + FormatDateText(dateFrom, FALSE) + "）より前です。";
            TellRefused(strWhy);
            return;
        }
        if (nMonths > kMaxHalfYearMonths) {
            CString strWhy = CString("前回の検針日（") + FormatDateText(dateFrom, FALSE);
            CString strMonths;
            strMonths.Format("）から%dか月が経っています。検針日を確かめてください。", nMonths);
            TellRefused(strWhy + strMonths);
            return;
        }
        // Two readings within one month count as one month; the divisions by nMonths below would
        // otherwise divide by zero.
        if (nMonths == 0)
            nMonths = 1;

        // The usage is spread evenly and the last month takes the rounding difference: 100 over 6
        // months gives 17 for five months and 100 - 85 = 15 for the last, 100 together again.
        const int nPer = static_cast<int>(static_cast<double>(nUsage) / nMonths + 0.5);
        const int nLast = nUsage - (nMonths - 1) * nPer;
        int nPerCharge = 0, nLastCharge = 0;
        if (!water.Run(nPer, nPerCharge) || !water.Run(nLast, nLastCharge))
            return;
        int nComputed = (nMonths - 1) * nPerCharge + nLastCharge;
        if (pSewerRule) {
            if (!sewer.Run(nPer, nPerCharge) || !sewer.Run(nLast, nLastCharge))
                return;
            // The sewer share goes into the same total, which is why m_nSewerCharge is set to 0 at
            // the end.
            nComputed += (nMonths - 1) * nPerCharge + nLastCharge;
        }

        // Saves the starting figures, not the results, so that calculating the same reading again
        // can begin from them.
        m_nPrevHalfAmount = nTotal;
        m_nPrevCarry = nAdjust;
        m_datePrevWaterHalf = dateHalf;
        m_nPrevWaterCharge = nWaterCharge;
        nTotal = nComputed;

        int nBilled = 0;
        int nFirstBilled = 0;
        BOOL bEven = TRUE;
        // The billed months run from the one after dateFrom through the month of the reading:
        // April to September for a count from March.
        CDate month = dateFrom;
        for (int i = 0; i < nMonths; ++i) {
            month.NextMonth();
            const int nOfMonth = GetWaterChargeOfMonth(month);
            if (i == 0)
                nFirstBilled = nOfMonth;
            else if (nOfMonth != nFirstBilled)
                bEven = FALSE;
            nBilled += nOfMonth;
        }
        // When the months were billed in differing amounts, the formula's result is set aside and
        // the billed sum takes its place. Bills of 3000 five times and 3600 once give 18600, so
        // the next monthly charge is RoundYen(3100.0), and at a move-out nothing is left to
        // settle.
        if (!bEven) {
            nTotal = nBilled;
            nAdjust = 0;
        }
        if (bMoveOut) {
            // A last settlement rather than a monthly charge: 21000 computed, 18000 billed and no
            // carry leave 3000. It is negative when more was billed than computed.
            m_nWaterCharge = nTotal - nAdjust - nBilled;
            nAdjust = 0;
        } else {
            // With 21000 computed, 18000 billed and no carry over six months, this is (42000 -
            // 18000) / 6 = 4000 a month: the same usage again plus the 3000 still owed. The new
            // carry is then 24000 - 21000 = 3000.
            const int nMonthly =
                RoundYen(static_cast<double>(2 * nTotal - nAdjust - nBilled) / nMonths);
            nAdjust = nAdjust + nMonthly * nMonths - nTotal;
            m_nWaterCharge = nMonthly;
        }
        m_nWaterHalfAmount = nTotal;
        m_nWaterCarry = nAdjust;
        m_nSewerCharge = 0;
        // This date is what the repeat test at the top of the branch compares with the reading.
        m_dateWaterHalf = m_dateWaterRead;
        m_dwFlags |= RECORD_MODIFIED;
        return;
    }

    if (m_res.m_bReadBimonthly) {
        // An odd usage puts the extra unit in the first half: 41 is charged as 21 and 20. The
        // halves are charged separately because a formula need not be proportional to the usage.
        const int nHalf = nUsage / 2;
        const int nFirst = nUsage - nHalf;
        int nWater1 = 0, nWater2 = 0, nSewer1 = 0, nSewer2 = 0;
        if (!water.Run(nFirst, nWater1) || !water.Run(nHalf, nWater2))
            return;
        if (pSewerRule && (!sewer.Run(nFirst, nSewer1) || !sewer.Run(nHalf, nSewer2)))
            return;
        m_nWaterChargeA = nWater1;
        m_nWaterChargeB = nWater2;
        m_nSewerCharge = 0;
        m_nWaterCharge = nWater1 + nWater2;
        if (pSewerRule) {
            m_nSewerChargeA = nSewer1;
            m_nSewerChargeB = nSewer2;
            m_nSewerCharge = nSewer1 + nSewer2;
            m_dwFlags |= RECORD_MODIFIED;
        }
        return;
    }

    int nWaterCharge = 0, nSewerCharge = 0;
    if (!water.Run(nUsage, nWaterCharge))
        return;
    if (pSewerRule && !sewer.Run(nUsage, nSewerCharge))
        return;
    m_nWaterCharge = nWaterCharge;
    m_nSewerCharge = nSewerCharge;
    m_dwFlags |= RECORD_MODIFIED;
}

BOOL CCust::IsWaterBilledInMonth(const CDate& month) const {
    if (m_res.m_bBrokerageOnly || !m_res.HasItemOfKind1())
        return FALSE;
    if (m_bWaterHalfYear) {
        // Goes by the month before the one asked about, with January stepping back to December.
        // May gives (4 - 1) % 6 = 3 and November gives (10 - 1) % 6 = 3, so one stored value from
        // 0 to 5 stands for two months half a year apart.
        int m = month.m_nMonth;
        if (month.m_nYear != 0 && month.m_nMonth != 0)
            m = m == 1 ? 12 : m - 1;
        return (m - 1) % 6 == m_nWaterHalfMonth;
    }
    // The low two bits choose the rhythm: 0 is every month, 1 the even months, 2 the odd ones, and
    // 3 is never billed. Bit 0x8 swaps even and odd.
    const int nCycle = m_res.m_nWaterCycle & 3;
    if (nCycle == 0)
        return TRUE;
    const BOOL bEvenMonth = month.m_nMonth % 2 == 0;
    if (m_res.m_nWaterCycle & 0x8)
        return nCycle == 1 ? !bEvenMonth : nCycle == 2 ? bEvenMonth : FALSE;
    return nCycle == 1 ? bEvenMonth : nCycle == 2 ? !bEvenMonth : FALSE;
}

// Adds up the water lines of all bills of the month, so a split bill counts in full; a month
// without a bill gives 0. Walking back from the end and stopping at the first earlier month relies
// on m_arrBills being in month order.
int CCust::GetWaterChargeOfMonth(CDate month) const {
    int nSum = 0;
    for (INT_PTR i = m_arrBills.GetSize() - 1; i >= 0; --i) {
        const CBillMonth& bill = *m_arrBills[i];
        const int nOrdinal = MonthOrdinal(bill.m_dateMonth);
        if (nOrdinal > MonthOrdinal(month))
            continue;
        if (nOrdinal < MonthOrdinal(month))
            break;
        int nValue = 0;
        bill.FindBillByNames(kWaterLineNames, nValue);
        nSum += nValue;
    }
    return nSum;
}

void CCust::ClearMeterReadings() {
    // Returning early when there is nothing to clear keeps an untouched record from being marked
    // as modified.
    if (m_nWaterCharge == 0 && m_nSewerCharge == 0 && m_nElecCharge == 0 && m_nGasCharge == 0 &&
        m_nWaterAdjust == 0 && m_dWaterPrev == m_dWaterNow && m_dElecPrev == m_dElecNow &&
        m_dGasPrev == m_dGasNow)
        return;
    m_dwFlags |= RECORD_MODIFIED;
    m_nWaterCharge = 0;
    m_nSewerCharge = 0;
    m_nElecCharge = 0;
    m_nGasCharge = 0;
    m_nWaterAdjust = 0;
    // The current reading becomes the previous one, so the usage starts again from zero without
    // losing the meter's position. The half-year figures are not touched.
    m_dWaterPrev = m_dWaterNow;
    m_dElecPrev = m_dElecNow;
    m_dGasPrev = m_dGasNow;
}
