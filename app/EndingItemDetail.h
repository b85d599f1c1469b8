#pragma once
// The common part of the two move-out statement item dialogs: name, amount (shown as a
// magnitude), the tax check, how the money is handled and the memo. The refund side
// (CBackItemDetail) and the cost side (CGetItemDetail) differ in their captions, their two
// handling choices and which choice means the owner's money. An amount that is not a number
// is refused with a message and the dialog stays open.
#include "platform/ui/Dialog.h"

class CItem;

class CEndingItemDetail : public CDialog {
    DECLARE_DYNAMIC(CEndingItemDetail)
public:
    // bCostSide: the amount is charged (stored negative) and choice 1 is the owner's money.
    CEndingItemDetail(UINT nIDTemplate, BOOL bCostSide, LPCSTR lpszChoice0, LPCSTR lpszChoice1,
                      CWnd* pParent);

    // The texts from a statement row.
    void FromItem(const CItem& item);
    // Name, amount, tax flag, memo and (bNature) the money nature into a row.
    void ToItem(CItem& item, BOOL bNature) const;

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strName;
    CString m_strAmount;
    BOOL m_bAddTax;
    int m_nChoice;
    CString m_strMemo;
    // The amount read on OK, as typed (not negated).
    int m_nAmount;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    BOOL m_bCostSide;
    LPCSTR m_lpszChoices[2];
};
