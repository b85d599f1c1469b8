#pragma once
#include "model/Account.h"
#include "model/OutSource.h"
#include "platform/core/ObArray.h"
#include "platform/core/TypedPtrArray.h"
#include "platform/ui/Dialog.h"

// "作業委託業者詳細": one vendor's texts, bank account and referral fee, as texts the
// caller fills before DoModal and reads back after OK. The account is edited in the account
// dialog; the fee ratio must be a number to pass OK.
class COutSourceInfo : public CDialog {
    DECLARE_DYNAMIC(COutSourceInfo)
public:
    explicit COutSourceInfo(CWnd* pParent = nullptr);

    // The vendor's values as the dialog shows them, and back into a vendor after OK.
    void FillFrom(const COutSource& vendor);
    void CopyTo(COutSource& vendor) const;

    BOOL OnInitDialog() override;
    // Refuses a fee ratio that is no number, with a message, and stays open.
    void OnOK() override;

    // The ratio typed, read as the amount fields read amounts (full-width digits, a
    // trailing "%"); an empty text is 0. FALSE, leaving *pdRatio alone, for anything else.
    static BOOL ReadFeeRatio(CString strText, double* pdRatio);

    CString m_strName;
    CString m_strField;
    CString m_strPostCode;
    CString m_strAddress;
    CString m_strTel;
    CString m_strFax;
    CString m_strContact;
    CString m_strMobile;
    CString m_strFeatures;
    CString m_strAccount; // the account's one-line summary, shown only
    CAccount m_account;   // working copy
    int m_nFeeMode;       // 0 ratio, 1 fixed amount
    CString m_strFeeRatio;
    CString m_strFeeFixed;
    // The vendors whose categories the category list offers after the fixed ones.
    const CTypedPtrArray<CObArray, COutSource*>* m_pVendors;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void EnableFeeEdits();
    afx_msg void OnFeeMode();
    // "詳細": the account dialog over the working account's ten texts.
    afx_msg void OnAccountDetail();
    DECLARE_MESSAGE_MAP()
};
