/*
 * Handles the common work of a maintenance job's dialog: vendor and room lists, date checks, the
 * invoice and the owner's charge voucher. Vendors come from the agency's maintenance master, rooms
 * and tenants from m_pBuilding, which may be null. OnFieldCloseUp and OnChargeVoucher fetch the
 * typed text before they change anything and show the members again afterwards. OnChargeVoucher
 * leads from its checks through the payment dialog to CChargeVoucher::Store and then sets
 * m_bBilled, which bars a second voucher.
 */
#include "maintenance/MaintJobDetail.h"

#include "bank/PayOutSourceDlg.h"
#include "ledger/BillPreview.h"
#include "maintenance/ChargeVoucher.h"
#include "maintenance/DemandDlg.h"
#include "maintenance/OutSourceInfo.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/DateText.h"
#include "model/MaintMaster.h"
#include "model/Money.h"
#include "model/PayOutSource.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/maintenance_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CMaintJobDetail, CDialog)

BEGIN_MESSAGE_MAP(CMaintJobDetail, CDialog)
ON_CBN_CLOSEUP(IDC_MJOB_FIELD, OnFieldCloseUp)
ON_BN_CLICKED(IDC_MJOB_VENDOR_DETAIL, OnOutSourceDetail)
ON_BN_CLICKED(IDC_MJOB_VOUCHER, OnChargeVoucher)
ON_BN_CLICKED(IDC_MJOB_DEMAND, OnDemand)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const char kAllFields[] = "全て";
const char kOwnerEntry[] = "家主";
const char kUnknown[] = "不明";

CAgency& Agency() {
    return *GetAgency();
}

} // namespace

CMaintJobDetail::CMaintJobDetail(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_pBuilding(nullptr), m_bBilled(0), m_bVoucherMade(FALSE) {}

void CMaintJobDetail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, static_cast<int>(VendorComboId()), m_strVendor);
    DDX_CBString(pDX, IDC_MJOB_FIELD, m_strField);
}

// m_bBilled has to be set before the dialog opens, as the voucher button's state is taken from it
// here.
BOOL CMaintJobDetail::OnInitDialog() {
    CDialog::OnInitDialog();
    GetDlgItem(IDC_MJOB_VOUCHER)->EnableWindow(m_bBilled == 0);
    return TRUE;
}

void CMaintJobDetail::OnDestroy() {
    // The buttons show this bitmap without owning it, so it is freed here, when the window goes,
    // and not right after SetBitmap.
    m_bmpCalendar.DeleteObject();
    CDialog::OnDestroy();
}

void CMaintJobDetail::SetCalendarButtons(const UINT* pIDs, int nCount) {
    // Without the picture the buttons keep their mark, which works as well.
    if (!AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar))
        return;
    for (int i = 0; i < nCount; ++i)
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(static_cast<int>(pIDs[i]))))
            pButton->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
}

// Replaces the list and selects the entry equal to strSelect, the last one if it occurs twice.
// With no match, -1 clears the selection and an editable combo's text, so a name not in the list
// needs a later UpdateData(FALSE) to show.
void CMaintJobDetail::FillCombo(CComboBox* pCombo, const CStringArray& arr,
                                const CString& strSelect) {
    if (!pCombo)
        return;
    pCombo->ResetContent();
    int nSelect = -1;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        const int nIndex = pCombo->AddString(arr[i]);
        if (arr[i] == strSelect)
            nSelect = nIndex;
    }
    pCombo->SetCurSel(nSelect);
}

void CMaintJobDetail::FillStaffCombo(CComboBox* pCombo, const CString& strSelect) {
    FillCombo(pCombo, Agency().GetMaintMaster().m_arrEmployees, strSelect);
}

void CMaintJobDetail::FillVendorLists() {
    const auto& vendors = Agency().GetMaintMaster().m_arrOutSources;
    if (auto* pField = static_cast<CComboBox*>(GetDlgItem(IDC_MJOB_FIELD))) {
        pField->ResetContent();
        pField->AddString(kAllFields);
        // Fields are listed once, in the order they first occur: vendors with the fields A, B, A
        // give the all entry, A, B.
        CStringArray seen;
        for (INT_PTR i = 0; i < vendors.GetSize(); ++i) {
            const CString& strField = vendors[i]->m_strField;
            BOOL bSeen = FALSE;
            for (INT_PTR k = 0; k < seen.GetSize() && !bSeen; ++k)
                bSeen = seen[k] == strField;
            if (bSeen)
                continue;
            seen.Add(strField);
            pField->AddString(strField);
        }
        pField->SetCurSel(0);
    }
    // Kept in step with the selection above, or the next UpdateData(FALSE) would bring back an
    // earlier filter over the full vendor list.
    m_strField = kAllFields;
    CStringArray names;
    for (INT_PTR i = 0; i < vendors.GetSize(); ++i)
        names.Add(vendors[i]->m_strName);
    FillCombo(static_cast<CComboBox*>(GetDlgItem(static_cast<int>(VendorComboId()))), names,
              m_strVendor);
}

int CMaintJobDetail::RoomCount() const {
    return m_pBuilding ? static_cast<int>(m_pBuilding->m_arrRooms.GetSize()) : 0;
}

// Returns the index of the first room numbered strRoom, or -1, and leaves selecting to the caller.
// The owner entry is added last, at position RoomCount(), and ReadRoomPerson relies on that: with
// 3 rooms, 0 to 2 are rooms and 3 is the owner.
int CMaintJobDetail::FillRoomCombo(UINT nID, const CString& strRoom) {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(nID)));
    if (!pCombo)
        return -1;
    pCombo->ResetContent();
    int nRoom = -1;
    for (int i = 0; i < RoomCount(); ++i) {
        const CString& strNumber = m_pBuilding->m_arrRooms[i]->m_strRoomNo;
        pCombo->AddString(strNumber);
        if (nRoom < 0 && strNumber == strRoom)
            nRoom = i;
    }
    pCombo->AddString(kOwnerEntry);
    return nRoom;
}

// Turns a position in the room combo into a name and phone number. FALSE, with nothing written,
// means no building or a negative position. pMobile and pRoomNo may be null; for the owner pMobile
// is not written.
BOOL CMaintJobDetail::ReadRoomPerson(int nRoom, CString& strName, CString& strTel, CString* pMobile,
                                     CString* pRoomNo) {
    if (!m_pBuilding || nRoom < 0)
        return FALSE;
    if (nRoom >= RoomCount()) {
        strName = m_pBuilding->m_owner.m_strName;
        strTel = m_pBuilding->m_owner.m_strTel;
        if (pRoomNo)
            *pRoomNo = kOwnerEntry;
        return TRUE;
    }
    // Tenants share the rooms' index, but their array may be shorter, so the index is checked
    // first. A room for which no tenant can be had gives the unknown text and still returns TRUE.
    CCust* pCust =
        nRoom < m_pBuilding->m_arrTenants.GetSize() ? m_pBuilding->LockTenant(nRoom) : nullptr;
    if (!pCust) {
        strName = strTel = kUnknown;
        if (pMobile)
            *pMobile = kUnknown;
        if (pRoomNo)
            *pRoomNo = kUnknown;
        return TRUE;
    }
    // The texts are copied out before UnlockTenant, since pCust is held only up to that call.
    strName = pCust->m_strName;
    strTel = pCust->m_strTel;
    if (pMobile)
        *pMobile = pCust->m_strMobile;
    if (pRoomNo)
        *pRoomNo = pCust->m_res.m_strRoomNo;
    // Only read: the tenancy is not modified, so nothing is written.
    m_pBuilding->UnlockTenant(pCust);
    return TRUE;
}

void CMaintJobDetail::PickDate(CString& strDate) {
    RunDateChoice(this, strDate);
}

// Stops at the first bad date, names its field and puts the focus there. Empty dates pass. It
// checks the strings behind pText, not the controls, so those must already hold what was typed.
BOOL CMaintJobDetail::CheckDates() {
    DateField fields[4];
    const int nFields = GetDateFields(fields, 4);
    for (int i = 0; i < nFields; ++i) {
        CString strText = *fields[i].pText;
        strText.Trim();
        CDate date;
        if (strText.IsEmpty() || ReadWholeDate(strText, date))
            continue;
        CString strMessage;
        strMessage.Format(
            "%sの指定が不正です。「令和7年4月1日」や「2025/4/1」のように入力してください",
            fields[i].pszCaption);
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* pEdit = GetDlgItem(static_cast<int>(fields[i].nID)))
            GotoDlgCtrl(pEdit);
        return FALSE;
    }
    return TRUE;
}

void CMaintJobDetail::OnFieldCloseUp() {
    // Fetches the chosen field and the typed vendor before ResetContent clears the vendor box.
    UpdateData(TRUE);
    auto* pVendor = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(VendorComboId())));
    if (!pVendor)
        return;
    pVendor->ResetContent();
    const auto& vendors = Agency().GetMaintMaster().m_arrOutSources;
    const BOOL bAll = m_strField == kAllFields;
    for (INT_PTR i = 0; i < vendors.GetSize(); ++i)
        if (bAll || vendors[i]->m_strField == m_strField)
            pVendor->AddString(vendors[i]->m_strName);
    // The vendor keeps what was typed, listed or not.
    UpdateData(FALSE);
}

void CMaintJobDetail::OnOutSourceDetail() {
    UpdateData(TRUE);
    CAgency& agency = Agency();
    CMaintMaster& master = agency.GetMaintMaster();
    // Reloading comes before the search, because pVendor points into the master's list and a
    // reload may replace its entries.
    if (ReloadVendorsForDetail())
        master.ReloadOutSourcesIfChanged(agency.m_strOtherDir);
    COutSource* pVendor = nullptr;
    if (!m_strVendor.IsEmpty())
        for (INT_PTR i = 0; i < master.m_arrOutSources.GetSize() && !pVendor; ++i)
            if (master.m_arrOutSources[i]->m_strName == m_strVendor)
                pVendor = master.m_arrOutSources[i];
    COutSource fresh;
    fresh.m_strName = m_strVendor;
    COutSourceInfo dlg(this);
    dlg.m_pVendors = &master.m_arrOutSources;
    dlg.FillFrom(pVendor ? *pVendor : fresh);
    if (dlg.DoModal() != IDOK)
        return;
    if (pVendor) {
        dlg.CopyTo(*pVendor);
    } else {
        pVendor = new COutSource;
        dlg.CopyTo(*pVendor);
        master.m_arrOutSources.Add(pVendor);
    }
    master.SaveOutSources(agency.m_strOtherDir);
}

void CMaintJobDetail::OnDemand() {
    // The fields as they stood at the last exchange: the invoice takes no typing in between.
    CDemandDlg dlg(this);
    dlg.m_pBuilding = m_pBuilding;
    dlg.m_strNumber = m_strDemandNo;
    dlg.m_strAddressee = DemandAddressee();
    if (dlg.DoModal() != IDOK)
        return;
    m_strDemandNo = dlg.m_strNumber;
    if (m_pBuilding)
        m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
}

// Refusals that need no input come first, then the place and vendor checks, the payment dialog and
// the store. A return before the store leaves the job unbilled, so the voucher can be tried again.
void CMaintJobDetail::OnChargeVoucher() {
    if (!m_pBuilding || m_bBilled)
        return;
    if (m_pBuilding->m_res.m_bBrokerageOnly) {
        AfxMessageBox("この物件は、仲介のみです", MB_OK);
        return;
    }
    // The charge line would never be written: the vendor would be paid and nobody charged.
    if (m_pBuilding->m_bReadOnly) {
        AfxMessageBox("この建物は読取専用で開いているため、オーナー請求伝票は作成できません",
                      MB_OK);
        return;
    }
    if (!UpdateData(TRUE))
        return;
    CString strPlace, strContent;
    if (!VoucherPlace(strPlace, strContent))
        return;
    if (m_strVendor.IsEmpty()) {
        AfxMessageBox(NoVendorMessage(), MB_OK);
        return;
    }
    CDate today;
    today.SetToday();

    // The payment dialog opens again, as it was left, until its texts read as a date and
    // amounts or the user cancels: a typing slip must not lose what was typed.
    CPayOutSourceDlg texts(this);
    texts.m_strDate = FormatDateText(today, FALSE);
    texts.m_strBuilding = m_pBuilding->m_res.m_strBuildingName;
    texts.m_strOwner = m_pBuilding->m_owner.m_strName;
    texts.m_strPlace = strPlace;
    texts.m_strContent = strContent;
    texts.m_strVendor = m_strVendor;
    CPayOutSource payment;
    for (;;) {
        CPayOutSourceDlg dlg(this);
        dlg.m_strDate = texts.m_strDate;
        dlg.m_strBuilding = texts.m_strBuilding;
        dlg.m_strOwner = texts.m_strOwner;
        dlg.m_strPlace = texts.m_strPlace;
        dlg.m_strContent = texts.m_strContent;
        dlg.m_strVendor = texts.m_strVendor;
        dlg.m_strOwnerCharge = texts.m_strOwnerCharge;
        dlg.m_strFee = texts.m_strFee;
        dlg.m_strPayment = texts.m_strPayment;
        dlg.m_strNote = texts.m_strNote;
        if (dlg.DoModal() != IDOK)
            return;
        // Building and owner are not taken back, so a reopened dialog shows the building's own
        // names again.
        texts.m_strDate = dlg.m_strDate;
        texts.m_strPlace = dlg.m_strPlace;
        texts.m_strContent = dlg.m_strContent;
        texts.m_strVendor = dlg.m_strVendor;
        texts.m_strOwnerCharge = dlg.m_strOwnerCharge;
        texts.m_strFee = dlg.m_strFee;
        texts.m_strPayment = dlg.m_strPayment;
        texts.m_strNote = dlg.m_strNote;

        CString strDate = texts.m_strDate;
        strDate.Trim();
        int nOwner = 0, nFee = 0, nPay = 0;
        LPCSTR pszError = nullptr;
        // The first failing text decides the message. The owner's charge must be above 0 and the
        // fee may be 0; the sign of the payment is checked further down, once an empty box has
        // been worked out.
        if (!ReadWholeDate(strDate, payment.m_dateBill))
            pszError = "請求年月日の指定が不正です。「令和7年4月1日」や「2025/4/"
                       "1」のように入力してください";
        else if (!CBillPreview::ReadAmountText(texts.m_strOwnerCharge, nOwner) || nOwner <= 0)
            pszError = "家主請求額を金額で入力してください（例：12,000）";
        else if (!CBillPreview::ReadAmountText(texts.m_strFee, nFee) || nFee < 0)
            pszError = "紹介手数料を金額で入力してください（例：2,000）";
        else if (!CBillPreview::ReadAmountText(texts.m_strPayment, nPay))
            pszError = "業者支払額を金額で入力してください（例：10,000）";
        if (pszError) {
            AfxMessageBox(pszError, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        CString strPay = texts.m_strPayment;
        strPay.Trim();
        // An empty payment means the charge less the fee: 12,000 and 2,000 give 10,000. With
        // nOwner above 0 and nFee at least 0 the subtraction cannot overflow, but a fee of 15,000
        // gives -3,000, which the next check refuses. A typed 0 stays 0.
        if (strPay.IsEmpty())
            nPay = nOwner - nFee;
        if (nPay < 0) {
            AfxMessageBox("業者支払額がマイナスです。家主請求額と紹介手数料を確かめてください",
                          MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        payment.m_strPlace = texts.m_strPlace;
        payment.m_strContent = texts.m_strContent;
        payment.m_strVendor = texts.m_strVendor;
        payment.m_nOwnerAmount = nOwner;
        payment.m_nReferralFee = nFee;
        payment.m_nVendorAmount = nPay;
        payment.m_strNote = texts.m_strNote;
        break;
    }

    CAgency& agency = Agency();
    BOOL bWritten = FALSE;
    if (CChargeVoucher::Store(*m_pBuilding, agency.GetPayOutSource(), payment, today, &bWritten) !=
        CChargeVoucher::voucherStored) {
        AfxMessageBox("この建物の差引費用の伝票はすべて送金済みのため、請求の行を入れる伝票が"
                      "ありません。請求伝票は作成しませんでした",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Set only once the line is stored; together with the disabled button it keeps this job from
    // being charged to the owner twice.
    m_bBilled = 1;
    m_bVoucherMade = TRUE;
    GetDlgItem(IDC_MJOB_VOUCHER)->EnableWindow(FALSE);
    const CString strNote = CChargeVoucher::FormatNote(today, payment, bWritten);
    // The same note goes to two places: collected in m_strVoucherNote and appended to the text
    // that VoucherNoteField() gives.
    m_strVoucherNote += strNote;
    CChargeVoucher::AppendNote(VoucherNoteField(), strNote);
    // The building is held under the caller's edit lock and marked modified: it is written
    // when that lock ends.
    UpdateData(FALSE);
}
