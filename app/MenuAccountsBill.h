#pragma once
// The issued-bills page "発行済請求書" of the rent-account host: every bill of the tenancy,
// opening one, cancelling one, setting a paid one unpaid again (Shift with "詳細"), month
// order, the money the tenancy holds, and the arrears forced to nothing or to an amount.
//
// Works on the room window's tenancy in memory; the building's slips change only through the
// ledger's corrections, under the building's lock. Reaches up to the application object for
// the operator rights and the grid row height.
#include "editors/MenuHost.h"
#include "toolkit/FlxGrid.h"

class CBillMonth;
class CCust;

class CMenuAccountsBill : public CMenuPage {
    DECLARE_DYNAMIC(CMenuAccountsBill)
public:
    explicit CMenuAccountsBill(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    // With the billing right, the three amounts into the tenancy; a text that is not an
    // amount is told and that amount kept.
    void SaveData() override;
    void FillList();

    CCust* m_pCust;
    CString m_strOwnerDeposit;
    CString m_strAgentDeposit;
    CString m_strDeposit;
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDetail();
    afx_msg void OnDblClkGrid(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCancelBill();
    afx_msg void OnSort();
    afx_msg void OnNoArrears();
    afx_msg void OnChangeArrears();
    DECLARE_MESSAGE_MAP()

private:
    CBillMonth* ChosenBill() const;
    // Next month's unpaid bill (which the arrears commands cancel), or NULL.
    CBillMonth* NextMonthsUnpaidBill() const;
    int UnpaidTotal(const CBillMonth* pLeftOut) const;
};
