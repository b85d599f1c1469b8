/*
 * Takes a tenancy's meter readings, reading date and charges through text fields and has the
 * tenancy calculate the charges itself. The opener must set m_pCust before the dialog runs;
 * without it the fields are not filled and the actions that need a tenancy return at once. OnCalc
 * and OnDocuments first pull the texts with UpdateData and then write into the tenancy, while
 * OnNoUsage and OnChangeFormula alter only the dialog's own fields.
 */
#include "app/EndingWater.h"

#include <cstring>

#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "ledger/WaterFormula.h"
#include "model/Agency.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/moveout_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/CalcRule.h"
#include "toolkit/DateChoice.h"
#include "water/SelectCalc.h"

IMPLEMENT_DYNAMIC(CEndingWater, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CEndingWater, "tavelin")

BEGIN_MESSAGE_MAP(CEndingWater, CDialog)
ON_BN_CLICKED(IDC_ENDWATER_DATE_CHOICE, OnDateButton)
ON_BN_CLICKED(IDC_ENDWATER_CALC, OnCalc)
ON_BN_CLICKED(IDC_ENDWATER_NO_USAGE, OnNoUsage)
ON_BN_CLICKED(IDC_ENDWATER_CHANGE, OnChangeFormula)
ON_BN_CLICKED(IDC_ENDWATER_DOCUMENTS, OnDocuments)
END_MESSAGE_MAP()

CEndingWater::CEndingWater(CWnd*) : CDialog(IDD_ENDING_WATER, nullptr), m_pCust(nullptr) {}

void CEndingWater::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ENDWATER_DATE, m_strDate);
    DDX_Text(pDX, IDC_ENDWATER_FORMULA, m_strDescription);
    DDX_Text(pDX, IDC_ENDWATER_PREV, m_strPrev);
    DDX_Text(pDX, IDC_ENDWATER_NOW, m_strNow);
    DDX_Text(pDX, IDC_ENDWATER_USAGE, m_strUsage);
    DDX_Text(pDX, IDC_ENDWATER_WATER, m_strWater);
    DDX_Text(pDX, IDC_ENDWATER_SEWER, m_strSewer);
}

CString CEndingWater::FormulaNameShown(const CString& strName, BOOL bBimonthly,
                                       const CDate& reading, const CDate& today) {
    // Year 0 stands for no reading date, which leaves no interval to judge.
    if (!bBimonthly || reading.m_nYear == 0)
        return strName;
    // For a reading on 10 April the limit is April's 30 days: on 10 May the difference is 30 and
    // the name changes, on 11 May it is 31 and the name stays.
    if (today.GetDayNumber() - reading.GetDayNumber() > reading.GetDaysInMonth())
        return strName;
    CString strShown = strName;
    // Just the first 2 is replaced, so "A2-20" becomes "A1-20"; a name without one comes back as
    // it was.
    const int n = strShown.Find('2');
    if (n >= 0)
        strShown.SetAt(n, '1');
    return strShown;
}

BOOL CEndingWater::OnInitDialog() {
    CDialog::OnInitDialog();
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar))
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(IDC_ENDWATER_DATE_CHOICE)))
            pButton->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
    EnableDocButton(this, IDC_ENDWATER_DOCUMENTS, docValuesCore);
    if (!m_pCust)
        return TRUE;
    const CCust& cust = *m_pCust;
    // The base call above has already made its transfer, so these texts reach the controls through
    // the UpdateData(FALSE) at the end.
    m_strPrev = FormatDecimal4(cust.m_dWaterPrev);
    m_strNow = FormatDecimal4(cust.m_dWaterNow);
    m_strUsage = FormatDecimal4(CalcMeterUsage(cust.m_dWaterNow, cust.m_dWaterPrev));
    m_strWater = FormatMoney(cust.m_nWaterCharge);
    m_strSewer = FormatMoney(cust.m_nSewerCharge);
    m_strDate = FormatDateText(cust.m_dateWaterRead, FALSE);
    CDate today;
    today.SetToday();
    m_strWaterFormula = FormulaNameShown(cust.m_res.m_strWaterFormula, cust.m_res.m_bReadBimonthly,
                                         cust.m_dateWaterRead, today);
    m_strSewerFormula = FormulaNameShown(cust.m_res.m_strSewerFormula, cust.m_res.m_bReadBimonthly,
                                         cust.m_dateWaterRead, today);
    // The adjusted name is looked up, not the room's own; when no rule bears it, the description
    // is not filled.
    if (!m_strWaterFormula.IsEmpty())
        if (const CCalcRule* pRule = FindCalcRuleByName(m_strWaterFormula))
            m_strDescription = pRule->m_strDescription;
    UpdateData(FALSE);
    return TRUE;
}

BOOL CEndingWater::DestroyWindow() {
    m_bmpCalendar.DeleteObject();
    return CDialog::DestroyWindow();
}

void CEndingWater::OnDateButton() {
    RunDateChoice(this, m_strDate);
}

void CEndingWater::OnCalc() {
    if (!m_pCust)
        return;
    UpdateData(TRUE);
    CCust& cust = *m_pCust;
    cust.m_dWaterPrev = ParseNumberText(m_strPrev);
    cust.m_dWaterNow = ParseNumberText(m_strNow);
    m_strUsage = FormatDecimal4(CalcMeterUsage(cust.m_dWaterNow, cust.m_dWaterPrev));
    // An unreadable date keeps the reading date the tenancy has.
    if (!m_strDate.IsEmpty()) {
        CDate date;
        ParseDateText(m_strDate, date, FALSE);
        // Parsed into a local date so that a text without a usable year, month and day leaves the
        // tenancy's date alone.
        if (date.m_nYear > 0 && date.m_nMonth >= 1 && date.m_nMonth <= 12 && date.m_nDay >= 1)
            cust.m_dateWaterRead = date;
    }
    cust.m_dwFlags |= RECORD_MODIFIED;
    // A room without a formula has the picker asked; an empty pick leaves the charges, and
    // the user is told why nothing changed.
    BOOL bCancelled = FALSE;
    // The current picker is handed out when another one is set, so an empty one goes in first and
    // the old one is kept for the wrapper.
    const CalcRulePicker previous = SetCalcRulePicker(CalcRulePicker());
    SetCalcRulePicker([&](LPCSTR lpszKind, LPCSTR lpszAddress, int nCycle) -> CCalcRule* {
        // The wrapper passes the question on and notes a missing water rule; a missing sewer rule
        // raises no message.
        CCalcRule* pRule = previous ? previous(lpszKind, lpszAddress, nCycle) : nullptr;
        if (!pRule && lpszKind && strcmp(lpszKind, "上水道") == 0)
            bCancelled = TRUE;
        return pRule;
    });
    cust.CalcWaterCharge(TRUE);
    // The wrapper refers to locals of this method, so it must be out of place again before the
    // method returns.
    SetCalcRulePicker(previous);
    if (bCancelled)
        AfxMessageBox("水道料金の計算式が選ばれていないため、計算できません。", MB_ICONEXCLAMATION);
    m_strWater = FormatMoney(cust.m_nWaterCharge);
    m_strSewer = FormatMoney(cust.m_nSewerCharge);
    UpdateData(FALSE);
}

void CEndingWater::OnNoUsage() {
    UpdateData(TRUE);
    // A later OnCalc or OnDocuments reads these texts, so the tenancy gets equal readings too;
    // until then it is untouched.
    m_strPrev = m_strNow;
    m_strUsage = "0";
    m_strWater = "0";
    m_strSewer = "0";
    UpdateData(FALSE);
}

void CEndingWater::OnChangeFormula() {
    if (!m_pCust)
        return;
    const CCust& cust = *m_pCust;
    const int nCycle = cust.m_res.m_bReadBimonthly ? 1 : 0;
    const CCalcRule* pWater = SelectCalcRule("上水道", cust.m_res.m_strAddress, nCycle);
    if (!pWater)
        return;
    m_strWaterFormula = pWater->m_strFuncName;
    m_strDescription = pWater->m_strDescription;
    // Sent to the screen before the second question, so the new water description stands even when
    // no sewer rule is picked.
    UpdateData(FALSE);
    if (const CCalcRule* pSewer = SelectCalcRule("下水道", cust.m_res.m_strAddress, nCycle))
        m_strSewerFormula = pSewer->m_strFuncName;
}

// The receipt shows what the dialog shows: the texts go into the tenancy first.
void CEndingWater::OnDocuments() {
    CAgency* pAgency = GetAgency();
    if (!m_pCust || !pAgency)
        return;
    UpdateData(TRUE);
    CCust& cust = *m_pCust;
    cust.m_dWaterPrev = ParseNumberText(m_strPrev);
    cust.m_dWaterNow = ParseNumberText(m_strNow);
    // Charges are taken from the texts without a new calculation, so the zeros that OnNoUsage sets
    // reach the receipt as zeros.
    cust.m_nWaterCharge = ParseAmountText(m_strWater);
    cust.m_nSewerCharge = ParseAmountText(m_strSewer);
    ParseDateText(m_strDate, cust.m_dateWaterRead, TRUE);
    cust.m_dateBillMonth.SetToday();
    pAgency->GetReplaceDoc().GenerateForButton("処理/退去処理", "水道料金", "*領収*",
                                               pAgency->FindBuildingOfCust(m_pCust, FALSE), m_pCust,
                                               0, 0);
}
