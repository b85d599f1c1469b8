#pragma once
// The charge-item editor "科目の詳細" and the choice of the list a new item goes into. Every
// caller fills the editor from an item with LoadItem before DoModal and copies it back with
// StoreItem after IDOK: nothing reaches a record otherwise.
#include "model/Res.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/SpinButtonCtrl.h"

class CItemDetail : public CDialog {
    DECLARE_DYNAMIC(CItemDetail)
public:
    CItemDetail();

    // The caller's side before DoModal. pItem NULL: a new item, only the base amount, the
    // owner flag and the monthly flag are set. bMonthlyList: the item is in (or goes to) the
    // monthly list, whose first item gives the amount of one month.
    void LoadItem(const CItem* pItem, const CItemArray& monthly, LPCSTR lpszOwnerName,
                  BOOL bMonthlyList);
    // The caller's side after IDOK. The kind byte stays as it was.
    void StoreItem(CItem& item) const;

    CString m_strName;
    int m_nMonths;
    CString m_strAmount;
    int m_bAddTax;
    CString m_strMemo;
    int m_bNoBillAtContract;
    int m_nNature;
    int m_nFeeMode;
    CString m_strFixedFee;
    CString m_strRatio;
    int m_bSeparateTransfer;
    CSpinButtonCtrl m_spinMonths;
    int m_nMonthlyBase;
    int m_bOwnerSet;
    int m_bAllowNoBill;
    int m_bInitDone;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnChangeMonths();
    afx_msg void OnNatureOrFeeMode();
    // Which fee controls take input: none for the agent's own sales, else the radios and the
    // edit of the chosen mode.
    void RefreshFeeControls();

    DECLARE_MESSAGE_MAP()
};

class CItemKind : public CDialog {
    DECLARE_DYNAMIC(CItemKind)
public:
    enum { kindMonthly, kindMoveIn, kindRenewal };

    CItemKind();

    int m_nKind;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
