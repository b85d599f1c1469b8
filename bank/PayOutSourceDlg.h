#pragma once
// "業者支払伝票": one vendor payment as texts the caller fills before DoModal and takes back
// after OK: request date, the building and its owner (shown only), place, content, vendor,
// owner charge, referral fee and the amount to pay the vendor, which is the owner charge
// less the fee whenever the fee or payment field is left. "計算" takes the fee from the
// vendor's registration in the vendor list.
//
// Asks the running agency (model/Agency.h) for the vendor list (m_maintMaster) and the
// settings folder it lives in.
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"
#include "toolkit/NumEdit.h"

class CPayOutSource;

class CPayOutSourceDlg : public CDialog {
    DECLARE_DYNAMIC(CPayOutSourceDlg)
public:
    explicit CPayOutSourceDlg(CWnd* pParent = nullptr);

    // The payment's own fields as the dialog shows them, and back after OK (the date
    // through ParseDateText, which tells the user about a text that is no date).
    void FillFrom(const CPayOutSource& payment);
    void CopyTo(CPayOutSource& payment) const;

    BOOL OnInitDialog() override;

    CString m_strDate;
    CString m_strBuilding;
    CString m_strOwner;
    CString m_strPlace;
    CString m_strContent;
    CString m_strVendor;
    CString m_strOwnerCharge;
    CString m_strFee;
    CString m_strPayment;
    CString m_strNote;

    CNumEdit m_editFee;
    CNumEdit m_editPayment;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Payment = owner charge - fee, written into the payment field.
    void ComputePayment();
    afx_msg void OnDateButton();
    afx_msg void OnKillFocusAmount();
    afx_msg void OnCalc();
    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_bmpCalendar;
};
