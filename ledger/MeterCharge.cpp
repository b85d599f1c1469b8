/*
 * Works out utility charges from the meter readings stored in a tenancy, with a message box when
 * no rule or an unusable reading stands in the way. Water is handed to CCust::CalcWaterCharge,
 * with a wrapper placed around the installed rule picker for the length of that call. Electricity
 * and gas share one path: find the named rule, turn two readings into a whole-number usage, then
 * look it up in the rule's quick table or run the rule's source through CParser.
 */
#include "ledger/MeterCharge.h"

#include <cstring>

#include "ledger/WaterFormula.h"
#include "model/Cust.h"
#include "model/Money.h"
#include "platform/core/MessageBox.h"
#include "toolkit/CalcRule.h"
#include "toolkit/Parser.h"

namespace {

const char kChargeKept[] = "料金は変更していません。";

} // namespace

BOOL CalcWaterChargeOfReadings(CCust& cust) {
    // The water charge asks the installed picker when the room's formula is missing; a pick
    // that comes back empty leaves the charges silently, so the answer is watched here.
    BOOL bCancelled = FALSE;
    // The setter hands back the picker it replaces, so an empty one is installed first just to get
    // hold of the current one, which the wrapper below needs.
    const CalcRulePicker previous = SetCalcRulePicker(CalcRulePicker());
    SetCalcRulePicker([&](LPCSTR lpszKind, LPCSTR lpszAddress, int nCycle) -> CCalcRule* {
        CCalcRule* pRule = previous ? previous(lpszKind, lpszAddress, nCycle) : nullptr;
        if (!pRule && lpszKind && strcmp(lpszKind, "上水道") == 0)
            bCancelled = TRUE;
        return pRule;
    });
    cust.CalcWaterCharge(FALSE);
    // The wrapper refers to locals of this function, so it has to be out of place again before
    // they go.
    SetCalcRulePicker(previous);
    if (bCancelled) {
        AfxMessageBox(CString("水道料金の計算式が選ばれていないため、計算できません。\n") +
                          kChargeKept + "\n物件情報・設備の画面で計算式を設定してください",
                      MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

BOOL CalcMeterCharge(const CCust& cust, int nUtility, int& nCharge) {
    // Any value other than 2 is treated as gas here, in the message text as well as in the
    // readings.
    const BOOL bElec = nUtility == 2;
    const char* const pszWhat = bElec ? "電気" : "ガス";
    const CString strName = cust.GetFormulaName(nUtility, FALSE);
    const CCalcRule* pRule = strName.IsEmpty() ? nullptr : FindCalcRuleByName(strName);
    if (!pRule) {
        AfxMessageBox(CString(pszWhat) +
                          "料金の計算式が設定されていません。物件情報・設備の画面で設定してください",
                      MB_ICONEXCLAMATION);
        return FALSE;
    }
    const double dNow = bElec ? cust.m_dElecNow : cust.m_dGasNow;
    const double dPrev = bElec ? cust.m_dElecPrev : cust.m_dGasPrev;
    const double dUsage = CalcMeterUsage(dNow, dPrev);
    if (dUsage < 0) {
        CString strWhy = CString(pszWhat) + "の今回の指針（" + FormatDecimal4(dNow);
        strWhy += CString("）が前回の指針（") + FormatDecimal4(dPrev) +
                  "）より小さいため、使用量を計算できません。\n" + kChargeKept;
        AfxMessageBox(strWhy, MB_ICONEXCLAMATION);
        return FALSE;
    }
    // A usage too large for an int has no table entry and no formula argument either.
    if (dUsage >= 2147483647.0) {
        AfxMessageBox(CString(pszWhat) + "の使用量が大きすぎるため計算できません。\n" +
                          kChargeKept,
                      MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The fraction is dropped: a usage of 12.7 is charged as 12, by table and by formula alike.
    const int nIndex = static_cast<int>(dUsage);
    // The usage is the index itself, so a table of 3 entries covers usages 0 to 2 and a usage of 3
    // is refused.
    if (pRule->m_dwQuickTable) {
        const INT_PTR nSize = pRule->m_arrQuickTable.GetSize();
        if (nIndex >= nSize) {
            CString strMessage;
            strMessage.Format("使用量%dは計算式「%s」の早見表（0から%dまで）にありません。\n%s",
                              nIndex, static_cast<LPCSTR>(pRule->m_strFuncName),
                              static_cast<int>(nSize) - 1, kChargeKept);
            AfxMessageBox(strMessage, MB_ICONEXCLAMATION);
            return FALSE;
        }
        nCharge = static_cast<int>(pRule->m_arrQuickTable[nIndex]);
        return TRUE;
    }
    CParser parser;
    parser.SetSource(pRule->m_strSource);
    if (!parser.Compile())
        return FALSE; // the parser showed why
    parser.SetArg(1, 0, nIndex);
    // Counted after compiling and before running, so an error shown during the run refuses the
    // charge even if Execute reports success.
    const int nShown = parser.GetShownErrorCount();
    if (!parser.Execute(pRule->m_strFuncName) || parser.GetShownErrorCount() != nShown)
        return FALSE;
    nCharge = parser.m_nResult;
    return TRUE;
}
