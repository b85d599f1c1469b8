#pragma once
// The transfer-slips page "振替伝票" of the rent-account host: for every bill, where its owner
// slip and its fee slip stand (not made, with the tenancy awaiting payment, in the building
// awaiting or past the remittance to the owner). Shift with a double click corrects that by
// hand; every change to the building is made under its edit lock. Nothing to store.
//
// Reaches up to the application object for the operator rights and the grid row height.
#include "editors/MenuHost.h"
#include "toolkit/FlxGrid.h"

class CBillMonth;
class CCust;

class CMenuAccountsPay : public CMenuPage {
    DECLARE_DYNAMIC(CMenuAccountsPay)
public:
    // Where a slip is: nowhere, with the tenancy awaiting payment, or paid (in the tenancy
    // waiting to move, or in the building).
    enum { placeNone = 0, placeTenancy = 1, placePaid = 2 };

    explicit CMenuAccountsPay(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void SaveData() override {}
    void FillOwnerSlipList();
    void FillFeeSlipList();
    // The slip of that bill number and its place; NULL for none.
    CBillMonth* FindOwnerSlip(const CString& strNumber, int& nPlace) const;
    CBillMonth* FindFeeSlip(const CString& strNumber, int& nPlace) const;

    CCust* m_pCust;
    CFlxGrid m_ownerGrid;
    CFlxGrid m_feeGrid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDetail();
    afx_msg void OnDblClkGrid(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void FillSlipList(CFlxGrid& grid, BOOL bOwner);
    // Opens the bill-line window on the slip; one in the building only under its lock.
    void ShowSlip(const CString& strNumber);
};
