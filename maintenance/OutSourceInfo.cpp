/*
 * Edits a vendor as texts held in the dialog's members, so the vendor record itself changes only
 * when the caller runs CopyTo. FillFrom formats the record into the members, DoDataExchange moves
 * them to and from the controls, and OnOK closes only when ReadFeeRatio accepts the ratio. CopyTo
 * then parses the same text again. The bank account is a working copy changed through a second
 * dialog, and its summary line is rebuilt from that copy whenever it changes.
 */
#include "maintenance/OutSourceInfo.h"

#include "bank/AccountTexts.h"
#include "bank/UserAccount.h"
#include "model/Money.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Edit.h"
#include "resources/tavelin/options_ids.h"

IMPLEMENT_DYNAMIC(COutSourceInfo, CDialog)
IMPLEMENT_DIALOG_RESOURCES(COutSourceInfo, "tavelin")

BEGIN_MESSAGE_MAP(COutSourceInfo, CDialog)
ON_BN_CLICKED(IDC_OPT_RADIO1, OnFeeMode)
ON_BN_CLICKED(IDC_OPT_RADIO2, OnFeeMode)
ON_BN_CLICKED(IDC_OS_ACCOUNTDETAIL, OnAccountDetail)
END_MESSAGE_MAP()

COutSourceInfo::COutSourceInfo(CWnd* pParent)
    : CDialog(IDD_OUTSOURCEINFO, pParent), m_nFeeMode(COutSource::feeRatio), m_pVendors(nullptr) {}

void COutSourceInfo::FillFrom(const COutSource& vendor) {
    m_strName = vendor.m_strName;
    m_strField = vendor.m_strField;
    m_strPostCode = vendor.m_strPostCode;
    m_strAddress = vendor.m_strAddress;
    m_strTel = vendor.m_strTel;
    m_strFax = vendor.m_strFax;
    m_strContact = vendor.m_strContact;
    m_strMobile = vendor.m_strMobile;
    m_strFeatures = vendor.m_strFeatures;
    m_account = vendor.m_account;
    // Any stored mode other than feeFixed shows as the ratio, and CopyTo maps back by the same
    // rule.
    m_nFeeMode = vendor.m_nFeeMode == COutSource::feeFixed ? 1 : 0;
    m_strFeeRatio = FormatDecimal4(vendor.m_dFeeRatio);
    m_strFeeFixed = FormatMoney(vendor.m_nFeeFixed);
}

void COutSourceInfo::CopyTo(COutSource& vendor) const {
    vendor.m_strName = m_strName;
    vendor.m_strField = m_strField;
    vendor.m_strPostCode = m_strPostCode;
    vendor.m_strAddress = m_strAddress;
    vendor.m_strTel = m_strTel;
    vendor.m_strFax = m_strFax;
    vendor.m_strContact = m_strContact;
    vendor.m_strMobile = m_strMobile;
    vendor.m_strFeatures = m_strFeatures;
    vendor.m_account = m_account;
    vendor.m_nFeeMode =
        static_cast<BYTE>(m_nFeeMode == 1 ? COutSource::feeFixed : COutSource::feeRatio);
    // Both numbers are kept whichever kind is chosen, as the record holds both. OK let
    // the ratio through only as a number, so folding it again reads what the user typed.
    double dRatio = vendor.m_dFeeRatio;
    // A refused text leaves dRatio at the vendor's present value, so the assignment below then
    // changes nothing.
    ReadFeeRatio(m_strFeeRatio, &dRatio);
    vendor.m_dFeeRatio = dRatio;
    vendor.m_nFeeFixed = ParseAmountText(m_strFeeFixed);
}

void COutSourceInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OS_NAME, m_strName);
    DDX_CBString(pDX, IDC_OS_FIELD, m_strField);
    DDX_Text(pDX, IDC_OS_POSTCODE, m_strPostCode);
    DDX_Text(pDX, IDC_OS_ADDRESS, m_strAddress);
    DDX_Text(pDX, IDC_OS_TEL, m_strTel);
    DDX_Text(pDX, IDC_OS_FAX, m_strFax);
    DDX_Text(pDX, IDC_OS_CONTACT, m_strContact);
    DDX_Text(pDX, IDC_OS_MOBILE, m_strMobile);
    DDX_Text(pDX, IDC_OS_FEATURES, m_strFeatures);
    DDX_Text(pDX, IDC_OS_ACCOUNT, m_strAccount);
    DDX_Radio(pDX, IDC_OPT_RADIO1, m_nFeeMode);
    DDX_Text(pDX, IDC_OS_FEERATIO, m_strFeeRatio);
    DDX_Text(pDX, IDC_OS_FEEFIXED, m_strFeeFixed);
}

BOOL COutSourceInfo::OnInitDialog() {
    // Must come before the base call, which sends the members to the controls.
    m_strAccount = m_account.GetSummaryText();
    CDialog::OnInitDialog();
    static const char* const kFields[] = {
        "水道工事",   "電気工事",           "内装工事", "廃棄物処理", "ガラス工事",
        "リフォーム", "ハウスクリーニング", "運送業者", "家賃保証",   "その他"};
    CComboBox* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_OS_FIELD));
    for (const char* pszField : kFields)
        pCombo->AddString(pszField);
    // Categories typed for other vendors are offered to every later one.
    for (INT_PTR i = 0; m_pVendors && i < m_pVendors->GetSize(); ++i) {
        const CString& strField = (*m_pVendors)[i]->m_strField;
        // An exact search against the list so far keeps out both the fixed categories and repeats
        // between vendors.
        if (!strField.IsEmpty() && pCombo->FindStringExact(-1, strField) < 0)
            pCombo->AddString(strField);
    }
    // The data exchange ran while the list still lacked these entries, so the vendor's category is
    // looked up again now. The window text is set as well, because a category found in no entry
    // must still show.
    const int nSel = pCombo->FindStringExact(-1, m_strField);
    if (nSel >= 0)
        pCombo->SetCurSel(nSel);
    pCombo->SetWindowText(m_strField);
    EnableFeeEdits();
    return TRUE;
}

void COutSourceInfo::EnableFeeEdits() {
    GetDlgItem(IDC_OS_FEERATIO)->EnableWindow(m_nFeeMode == 0);
    GetDlgItem(IDC_OS_FEEFIXED)->EnableWindow(m_nFeeMode == 1);
}

void COutSourceInfo::OnFeeMode() {
    // Fetches the newly clicked button into m_nFeeMode first; otherwise the edits would be enabled
    // by the previous choice.
    UpdateData(TRUE);
    EnableFeeEdits();
}

void COutSourceInfo::OnAccountDetail() {
    // Takes in what was typed so far, since UpdateData(FALSE) below rewrites every exchanged
    // control from the members and would wipe unsaved typing.
    UpdateData(TRUE);
    CUserAccount dlg(this);
    dlg.m_nMode = CUserAccount::modeOther;
    CopyAccountTexts(m_account, dlg);
    if (dlg.DoModal() != IDOK)
        return;
    // The customer number and the last text are not the vendor account's to change here.
    CopyAccountTexts(dlg, m_account);
    m_strAccount = m_account.GetSummaryText();
    UpdateData(FALSE);
}

// Works on its own copy of the text and sets *pdRatio only on success. For example "3.5%" loses
// its sign, passes the character check as "3.5" and is stored as 3.5, not 0.035.
BOOL COutSourceInfo::ReadFeeRatio(CString strText, double* pdRatio) {
    // Typed as the amounts are: full-width digits, a full-width point and "％" are the
    // user's way of writing a number, not something to skip.
    ToHalfWidthAlnum(strText);
    strText.Trim();
    // The wide sign takes more than one char in a narrow string, so it is compared and cut by its
    // length, unlike the single '%'.
    const CString strWidePercent = "％";
    BOOL bPercent = TRUE;
    if (strText.Right(strWidePercent.GetLength()) == strWidePercent)
        strText = strText.Left(strText.GetLength() - strWidePercent.GetLength());
    else if (!strText.IsEmpty() && strText[strText.GetLength() - 1] == '%')
        strText = strText.Left(strText.GetLength() - 1);
    else
        bPercent = FALSE;
    strText.TrimRight();
    // Only a text with nothing in it means 0; a lone percent sign goes on and is refused for
    // having no digit.
    if (strText.IsEmpty() && !bPercent) {
        *pdRatio = 0;
        return TRUE;
    }
    // Accepts digits and at most one point: ".5" and "5." pass, while "-5", "1,000" and "1.2.3"
    // are refused.
    int nDigits = 0, nPoints = 0;
    for (int i = 0; i < strText.GetLength(); ++i) {
        const char ch = strText[i];
        if (ch >= '0' && ch <= '9')
            ++nDigits;
        else if (ch == '.' && nPoints == 0)
            ++nPoints;
        else
            return FALSE;
    }
    if (nDigits == 0)
        return FALSE;
    *pdRatio = ParseNumberText(strText);
    return TRUE;
}

void COutSourceInfo::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Serves the check only; what the caller gets is the text. The check runs under a fixed fee
    // too, because CopyTo stores both numbers.
    double dRatio = 0;
    if (!ReadFeeRatio(m_strFeeRatio, &dRatio)) {
        AfxMessageBox("紹介手数料の比率は数字で入力してください。", MB_OK | MB_ICONEXCLAMATION);
        // The ratio edit may be disabled under a fixed fee: the text is still the vendor's.
        CEdit* pEdit = static_cast<CEdit*>(GetDlgItem(IDC_OS_FEERATIO));
        if (pEdit && pEdit->IsWindowEnabled()) {
            pEdit->SetFocus();
            pEdit->SetSel(0, -1);
        }
        return;
    }
    EndDialog(IDOK);
}
