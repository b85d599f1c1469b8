/*
 * Edits one vendor payment through text members and works out what the vendor is paid. The caller
 * fills the texts with FillFrom, runs the dialog and takes them back with CopyTo; DoDataExchange
 * moves them to and from the controls. Amounts stay formatted text throughout, so each calculation
 * parses the members, writes the result back as text and needs UpdateData before and after it.
 */
#include "bank/PayOutSourceDlg.h"

#include "model/Agency.h"
#include "model/DateText.h"
#include "model/MaintMaster.h"
#include "model/Money.h"
#include "model/OutSource.h"
#include "model/PayOutSource.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/account_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CPayOutSourceDlg, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CPayOutSourceDlg, "tavelin")

BEGIN_MESSAGE_MAP(CPayOutSourceDlg, CDialog)
ON_BN_CLICKED(IDC_PAYOS_DATE_BUTTON, OnDateButton)
ON_BN_CLICKED(IDC_PAYOS_CALC, OnCalc)
ON_EN_KILLFOCUS(IDC_PAYOS_FEE, OnKillFocusAmount)
ON_EN_KILLFOCUS(IDC_PAYOS_PAYMENT, OnKillFocusAmount)
END_MESSAGE_MAP()

CPayOutSourceDlg::CPayOutSourceDlg(CWnd* pParent) : CDialog(IDD_PAY_OUTSOURCE, pParent) {}

void CPayOutSourceDlg::FillFrom(const CPayOutSource& payment) {
    m_strDate = FormatDateText(payment.m_dateBill, FALSE);
    m_strPlace = payment.m_strPlace;
    m_strContent = payment.m_strContent;
    m_strVendor = payment.m_strVendor;
    m_strOwnerCharge = FormatMoney(payment.m_nOwnerAmount);
    m_strFee = FormatMoney(payment.m_nReferralFee);
    m_strPayment = FormatMoney(payment.m_nVendorAmount);
    m_strNote = payment.m_strNote;
}

// Writes just the fields the dialog edits. The building id and the state bits are left alone, so
// the caller passes a payment that already holds them, such as a copy of the one being corrected.
void CPayOutSourceDlg::CopyTo(CPayOutSource& payment) const {
    ParseDateText(m_strDate, payment.m_dateBill, TRUE);
    payment.m_strPlace = m_strPlace;
    payment.m_strContent = m_strContent;
    payment.m_strVendor = m_strVendor;
    payment.m_nOwnerAmount = ParseAmountText(m_strOwnerCharge);
    payment.m_nReferralFee = ParseAmountText(m_strFee);
    payment.m_nVendorAmount = ParseAmountText(m_strPayment);
    payment.m_strNote = m_strNote;
}

void CPayOutSourceDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAYOS_FEE, m_editFee);
    DDX_Control(pDX, IDC_PAYOS_PAYMENT, m_editPayment);
    DDX_Text(pDX, IDC_PAYOS_DATE, m_strDate);
    DDX_Text(pDX, IDC_PAYOS_BUILDING, m_strBuilding);
    DDX_Text(pDX, IDC_PAYOS_OWNER, m_strOwner);
    DDX_Text(pDX, IDC_PAYOS_PLACE, m_strPlace);
    DDX_Text(pDX, IDC_PAYOS_CONTENT, m_strContent);
    DDX_Text(pDX, IDC_PAYOS_VENDOR, m_strVendor);
    DDX_Text(pDX, IDC_PAYOS_OWNER_CHARGE, m_strOwnerCharge);
    DDX_Text(pDX, IDC_PAYOS_FEE, m_strFee);
    DDX_Text(pDX, IDC_PAYOS_PAYMENT, m_strPayment);
    DDX_Text(pDX, IDC_PAYOS_NOTE, m_strNote);
}

BOOL CPayOutSourceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The button does not take ownership of the image, so the bitmap is a member and lives as long
    // as the dialog.
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar))
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(IDC_PAYOS_DATE_BUTTON)))
            pButton->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
    return TRUE;
}

void CPayOutSourceDlg::OnDateButton() {
    RunDateChoice(this, m_strDate);
}

void CPayOutSourceDlg::ComputePayment() {
    // The left side is widened first, so the subtraction is done in 64 bits. A fee above the
    // charge gives a negative payment.
    m_strPayment = FormatMoney(static_cast<LONGLONG>(ParseAmountText(m_strOwnerCharge)) -
                               ParseAmountText(m_strFee));
}

void CPayOutSourceDlg::OnKillFocusAmount() {
    // Only the fee and payment fields recompute: leaving the owner charge alone does not.
    UpdateData(TRUE);
    // A payment typed by hand is replaced as well: with a charge of 50000 and a fee of 3000,
    // leaving the payment field puts 47000 back.
    ComputePayment();
    UpdateData(FALSE);
}

void CPayOutSourceDlg::OnCalc() {
    UpdateData(TRUE);
    CAgency& agency = *GetAgency();
    agency.GetMaintMaster().LoadOutSources(agency.m_strOtherDir);
    const COutSource* pVendor = nullptr;
    // The last of equal names, as the vendor list is searched to its end.
    for (INT_PTR i = 0; i < agency.GetMaintMaster().m_arrOutSources.GetSize(); ++i)
        if (agency.GetMaintMaster().m_arrOutSources[i]->m_strName == m_strVendor)
            pVendor = agency.GetMaintMaster().m_arrOutSources[i];
    // Without a registered vendor there is no fee rule; returning here leaves the fields as they
    // were typed.
    if (!pVendor) {
        AfxMessageBox("作業委託登録画面で，業者を登録したものしか計算できません");
        return;
    }
    // The fee is either a fixed amount or a percentage of the owner charge: a charge of 80000 at a
    // ratio of 5 gives 80000 * 5 / 100 = 4000.
    int nFee;
    if (pVendor->m_nFeeMode == COutSource::feeFixed)
        nFee = pVendor->m_nFeeFixed;
    else
        nFee = RoundAmount(ParseAmountText(m_strOwnerCharge) * pVendor->m_dFeeRatio / 100.0);
    // The fee text must be set first, because ComputePayment parses it from m_strFee.
    m_strFee = FormatMoney(nFee);
    ComputePayment();
    UpdateData(FALSE);
}
