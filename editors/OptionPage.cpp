/*
 * Edits a tenant's insurance and purifier data in members that are separate from the record.
 * OnInitDialog copies the record into them and shows them, and the buttons work on these texts
 * alone. SaveData reads the controls back, writes just the fields that differ and then marks the
 * record as modified. It depends on the field order in DoDataExchange, because it reads the fields
 * after the premium by itself when the exchange fails.
 */
#include "editors/OptionPage.h"

#include <cstdlib>

#include "model/Agency.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/InsureList.h"
#include "model/RecordFile.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/contract_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CMenuContractInsure, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuContractInsure, "tavelin")

BEGIN_MESSAGE_MAP(CMenuContractInsure, CMenuPage)
ON_BN_CLICKED(IDC_INSURE_RENEW, OnRenew)
ON_BN_CLICKED(IDC_INSURE_START_BUTTON, OnStartButton)
ON_BN_CLICKED(IDC_INSURE_END_BUTTON, OnEndButton)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const int kRightContract = 0x8;

// An empty text is an empty date (the reader alone would make it 1 January of the year 0).
BOOL StoreDate(CDate& field, const CString& strText) {
    CDate date;
    if (!strText.IsEmpty())
        ParseDateText(strText, date, TRUE);
    // An unchanged day returns FALSE and so does not mark the record as modified. m_bValid takes
    // no part in the comparison.
    if (field.m_nYear == date.m_nYear && field.m_nMonth == date.m_nMonth &&
        field.m_nDay == date.m_nDay)
        return FALSE;
    field.m_bValid = date.m_bValid;
    field.m_nYear = date.m_nYear;
    field.m_nMonth = date.m_nMonth;
    field.m_nDay = date.m_nDay;
    return TRUE;
}

} // namespace

CMenuContractInsure::CMenuContractInsure(CMenuHost* pHost)
    : CMenuPage(IDD_CONTRACT_INSURE, pHost), m_pCust(pHost ? pHost->m_pCust : nullptr),
      m_bFireInsurance(0), m_nPremium(0), m_bPurifier(0) {}

void CMenuContractInsure::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INSURE_COMPANY, m_cmbInsurer);
    DDX_Check(pDX, IDC_INSURE_FIRE, m_bFireInsurance);
    DDX_CBString(pDX, IDC_INSURE_COMPANY, m_strInsurer);
    DDX_Text(pDX, IDC_INSURE_KIND, m_strKind);
    DDX_Text(pDX, IDC_INSURE_START, m_strStart);
    DDX_Text(pDX, IDC_INSURE_PERIOD, m_strPeriod);
    DDX_Text(pDX, IDC_INSURE_END, m_strEnd);
    // The only number in this exchange, and so the one field whose text can be refused. A field
    // added below it also has to be added to the separate reading in SaveData, or its new text
    // would be lost whenever the premium is refused.
    DDX_Text(pDX, IDC_INSURE_PREMIUM, m_nPremium);
    DDX_Check(pDX, IDC_INSURE_PURIFIER, m_bPurifier);
    DDX_Text(pDX, IDC_INSURE_COURSE, m_strCourse);
    DDX_CBString(pDX, IDC_INSURE_CYCLE, m_strCycle);
    DDX_Text(pDX, IDC_INSURE_CARTRIDGE, m_strCartridge);
}

BOOL CMenuContractInsure::OnInitDialog() {
    CMenuPage::OnInitDialog();
    SetGuide("火災保険等の追加の契約の情報を入力します");
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar)) {
        const HBITMAP hBitmap = static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle());
        for (UINT nID : {IDC_INSURE_START_BUTTON, IDC_INSURE_END_BUTTON})
            if (auto* pButton = static_cast<CButton*>(GetDlgItem(nID)))
                pButton->SetBitmap(hBitmap);
    }
    // Both lists are filled before UpdateData(FALSE) puts the stored values into the combo boxes,
    // and they are filled even when there is no record.
    m_cmbInsurer.ResetContent();
    if (CAgency* pAgency = GetAgency()) {
        CInsureList& list = pAgency->GetInsureList();
        list.Refresh();
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            m_cmbInsurer.AddString(list[i]);
    }
    if (auto* pCycle = static_cast<CComboBox*>(GetDlgItem(IDC_INSURE_CYCLE))) {
        pCycle->ResetContent();
        for (const char* pszCycle : {"1", "2", "3", "4"})
            pCycle->AddString(pszCycle);
    }
    if (!m_pCust)
        return TRUE;
    const CCust& cust = *m_pCust;
    m_bFireInsurance = cust.m_bInsurance ? 1 : 0;
    m_strInsurer = cust.m_strInsurer;
    m_strKind = cust.m_strInsuranceKind;
    m_strStart = FormatDateText(cust.m_dateInsuranceStart, FALSE);
    m_strPeriod = cust.m_strInsurancePeriod;
    m_strEnd = FormatDateText(cust.m_dateInsuranceEnd, FALSE);
    m_nPremium = cust.m_nInsurancePremium;
    m_bPurifier = cust.m_bPurifier ? 1 : 0;
    m_strCourse = cust.m_strPurifierCourse;
    m_strCycle.Empty();
    // A cycle of 0 is shown as an empty text, which SaveData turns back into 0.
    if (cust.m_nCartridgeCycle != 0)
        m_strCycle.Format("%d", cust.m_nCartridgeCycle);
    m_strCartridge = FormatDateText(cust.m_dateCartridge, FALSE);
    UpdateData(FALSE);
    return TRUE;
}

void CMenuContractInsure::OnDestroy() {
    // Both calendar buttons borrow this one bitmap, so it is freed once, by the page.
    m_bmpCalendar.DeleteObject();
    CMenuPage::OnDestroy();
}

void CMenuContractInsure::OnStartButton() {
    RunDateChoice(this, m_strStart);
}

void CMenuContractInsure::OnEndButton() {
    RunDateChoice(this, m_strEnd);
}

// With an end of 31 March the new start is 1 April, and the new end is that start moved on by the
// period text. Once the new start lies in the future, pressing the button again changes nothing.
void CMenuContractInsure::OnRenew() {
    UpdateData(TRUE);
    CDate today;
    today.SetToday();
    CDate start, end;
    ParseDateText(m_strStart, start, TRUE);
    ParseDateText(m_strEnd, end, TRUE);
    // The year is tested because the reader turns an empty text into 1 January of the year 0, so
    // the day would not show that the date is missing.
    if (end.m_nYear == 0) {
        end = start;
        end.AddPeriod(m_strPeriod);
        m_strEnd = FormatDateText(end, FALSE);
        UpdateData(FALSE);
    }
    // An insurance that has not begun is not moved on, but an end filled in just above stays.
    if (start.IsAfter(today))
        return;
    start = *end.AddDays(1);
    end = start;
    end.AddPeriod(m_strPeriod);
    m_strStart = FormatDateText(start, FALSE);
    m_strEnd = FormatDateText(end, FALSE);
    UpdateData(FALSE);
}

void CMenuContractInsure::SaveData() {
    if (!m_pCust)
        return;
    // A premium that is not a whole number is refused by the exchange, which then stops
    // before the fields after it: the rest is read one by one so that it is still stored.
    const int nPremium = m_nPremium;
    if (!UpdateData(TRUE)) {
        // Puts back the premium from before the failed read, so that a refused text does not
        // change the stored amount.
        m_nPremium = nPremium;
        auto read = [this](UINT nID, CString& strValue) { GetDlgItemText(nID, strValue); };
        m_bPurifier = IsDlgButtonChecked(IDC_INSURE_PURIFIER) ? 1 : 0;
        read(IDC_INSURE_COURSE, m_strCourse);
        read(IDC_INSURE_CYCLE, m_strCycle);
        read(IDC_INSURE_CARTRIDGE, m_strCartridge);
    }
    // Checked after the reading, so the members follow the screen even without the right while the
    // record stays untouched.
    if (!(GetAppRights() & kRightContract))
        return;
    CCust& cust = *m_pCust;
    BOOL bChanged = FALSE;
    auto storeText = [&bChanged](CString& strField, const CString& strText) {
        if (strField != strText) {
            strField = strText;
            bChanged = TRUE;
        }
    };
    auto storeInt = [&bChanged](auto& nField, int nValue) {
        if (nField != nValue) {
            nField = nValue;
            bChanged = TRUE;
        }
    };
    storeInt(cust.m_bInsurance, m_bFireInsurance);
    // With |= the call is made even if an earlier field has changed; a short-circuiting || would
    // skip storing the date.
    bChanged |= StoreDate(cust.m_dateInsuranceStart, m_strStart);
    bChanged |= StoreDate(cust.m_dateInsuranceEnd, m_strEnd);
    storeText(cust.m_strInsurer, m_strInsurer);
    storeText(cust.m_strInsurancePeriod, m_strPeriod);
    storeInt(cust.m_nInsurancePremium, m_nPremium);
    storeText(cust.m_strInsuranceKind, m_strKind);
    storeInt(cust.m_bPurifier, m_bPurifier);
    storeText(cust.m_strPurifierCourse, m_strCourse);
    // atoi gives 0 for a text that does not begin with a number, the same as for an empty one.
    storeInt(cust.m_nCartridgeCycle, m_strCycle.IsEmpty() ? 0 : std::atoi(m_strCycle));
    bChanged |= StoreDate(cust.m_dateCartridge, m_strCartridge);
    if (bChanged)
        cust.m_dwFlags |= RECORD_MODIFIED;
}
