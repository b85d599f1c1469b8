/*
 * Runs the dialog for a building's parent water meter on plain texts, with m_pBuilding and
 * m_dateMonth to be set before DoModal. OnOK only checks that the texts can be read and closes;
 * StoreInto then parses them again and writes the building. OnAdjustCalc goes another way: it
 * hands the bill as typed straight to CWaterEntry::ShareParentBill while the dialog is still open.
 */
#include "water/BuildWater.h"

#include "ledger/WaterEntry.h"
#include "model/Building.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/toolkit_ids.h"
#include "resources/tavelin/water_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CBuildWater, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CBuildWater, "tavelin")

BEGIN_MESSAGE_MAP(CBuildWater, CDialog)
ON_BN_CLICKED(IDC_BWATER_DATE_CHOICE, OnDateButton)
ON_BN_CLICKED(IDC_BWATER_ADJUST, OnAdjustCalc)
END_MESSAGE_MAP()

namespace {

// An empty reading stands for 0, as the fields start.
BOOL ReadingOrEmpty(const CString& strText, double& dValue) {
    CString strTrimmed = strText;
    strTrimmed.Trim();
    if (strTrimmed.IsEmpty()) {
        dValue = 0;
        return TRUE;
    }
    return ReadMeterText(strTrimmed, dValue);
}

} // namespace

CBuildWater::CBuildWater(CWnd* pParent) : CDialog(IDD_BUILD_WATER, pParent), m_pBuilding(nullptr) {}

void CBuildWater::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BWATER_PREV, m_strPrev);
    DDX_Text(pDX, IDC_BWATER_NOW, m_strNow);
    DDX_Text(pDX, IDC_BWATER_USAGE, m_strUsage);
    DDX_Text(pDX, IDC_BWATER_DATE, m_strDate);
    DDX_Text(pDX, IDC_BWATER_BILL, m_strBill);
}

BOOL CBuildWater::OnInitDialog() {
    CDialog::OnInitDialog();
    // Sharing out needs a building with a parent meter, so the button is disabled when m_pBuilding
    // is null or has none.
    GetDlgItem(IDC_BWATER_ADJUST)
        ->EnableWindow(m_pBuilding && CWaterEntry::HasParentMeter(*m_pBuilding));
    // The button borrows the bitmap's handle without owning it, so m_bmpCalendar holds it until
    // DestroyWindow.
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar))
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(IDC_BWATER_DATE_CHOICE)))
            pButton->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
    return TRUE;
}

BOOL CBuildWater::DestroyWindow() {
    m_bmpCalendar.DeleteObject();
    return CDialog::DestroyWindow();
}

void CBuildWater::OnDateButton() {
    RunDateChoice(this, m_strDate);
}

void CBuildWater::OnOK() {
    if (!UpdateData(TRUE))
        return;
    double dValue = 0;
    if (!ReadingOrEmpty(m_strPrev, dValue) || !ReadingOrEmpty(m_strNow, dValue)) {
        AfxMessageBox("検針値は数字で入力してください", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString strDate = m_strDate;
    strDate.Trim();
    if (!strDate.IsEmpty()) {
        // An empty date passes; a typed one is judged by its parsed fields, so month 13 or day 0
        // keeps the dialog open.
        CDate date;
        ParseDateText(strDate, date, TRUE);
        if (date.m_nYear <= 0 || date.m_nMonth < 1 || date.m_nMonth > 12 || date.m_nDay < 1)
            return;
    }
    EndDialog(IDOK);
}

BOOL CBuildWater::StoreInto(CBuilding& building) const {
    double dPrev = 0, dNow = 0;
    // Both readings are parsed before the first field is written, so FALSE leaves the building as
    // it was.
    if (!ReadingOrEmpty(m_strPrev, dPrev) || !ReadingOrEmpty(m_strNow, dNow))
        return FALSE;
    CDate date;
    CString strDate = m_strDate;
    strDate.Trim();
    if (!strDate.IsEmpty())
        ParseDateText(strDate, date, FALSE);
    // An empty date text stores a default-constructed CDate in place of the earlier reading date.
    building.m_dateWaterRead = date;
    building.m_dWaterPrev = dPrev;
    building.m_dWaterNow = dNow;
    building.m_nWaterTotal = ParseAmountText(m_strBill);
    return TRUE;
}

void CBuildWater::OnAdjustCalc() {
    if (!m_pBuilding || !UpdateData(TRUE))
        return;
    CWaterEntry::ShareParentBill(*m_pBuilding, m_dateMonth, ParseAmountText(m_strBill));
}
