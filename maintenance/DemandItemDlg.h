#pragma once
// "請求明細": one line of an invoice or estimate, with the goods price list "MASTER.DAT"
// to choose a product from and to register or correct products in. The caller fills the
// members before DoModal and reads them after IDOK; the amounts are read on OK, and text
// that is no number gets a message and keeps the dialog open.
//
// Asks the running agency (model/Agency.h) for the settings folder (m_strOtherDir).
#include "maintenance/GoodMaster.h"
#include "platform/ui/Dialog.h"

class CDemandItem;

class CDemandItemDlg : public CDialog {
    DECLARE_DYNAMIC(CDemandItemDlg)
public:
    explicit CDemandItemDlg(CWnd* pParent = nullptr);

    void FromItem(const CDemandItem& item);
    void ToItem(CDemandItem& item) const;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The goods list as it is now; a file that could not be read allows no registering or
    // correcting, so that its save cannot replace the list.
    void LoadGoods();
    BOOL SaveGoods();

    // Digits (full-width ones too) and separators; empty is 0. FALSE for anything else.
    static BOOL ReadQuantity(const CString& strText, int& nQuantity);

    CString m_strName;
    int m_nQuantity;
    CString m_strUnit;
    CString m_strUnitPrice;
    CString m_strAmount;
    CString m_strNote;
    // The amounts as read on OK.
    int m_nUnitPrice;
    int m_nAmount;

    CString m_strGoodsPath; // "MASTER.DAT" of the settings folder
    CGoodMaster m_goods;
    BOOL m_bGoodsReadable;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnGoodCloseUp();
    afx_msg void OnQuantityKillFocus();
    afx_msg void OnRegisterGood();
    afx_msg void OnCorrectGood();
    DECLARE_MESSAGE_MAP()

private:
    // The typed product, unit and price for the goods list; FALSE (told) when unusable.
    BOOL ReadGoodBoxes(CString& strName, CString& strUnit, int& nPrice);
    CString m_strQuantity;
};
