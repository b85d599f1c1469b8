#pragma once
// "業者支払予定表": every pending vendor payment in a grid, to be corrected in the voucher
// dialog, set paid or unpaid, deleted, and on 閉じる archived when paid. Every change goes
// through the payment book's own operations, so that a refill after another PC's save
// applies this PC's unsaved marks again instead of dropping them, and every write happens
// under the list's lock.
//
// The window can be resized; its place is kept per PC in the profile section "REPAY".
//
// Asks the running agency (model/Agency.h) for the payment book (m_payOutSource), the grid row
// height and the profile; the document gives the buildings.
#include <functional>

#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CBuilding;
class CPayOutSource;
class CBuildingStore;

class CPayOutSourceTable : public CDialog {
    DECLARE_DYNAMIC(CPayOutSourceTable)
public:
    explicit CPayOutSourceTable(CBuildingStore* pStore = nullptr, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // 閉じる: the payments set paid move to PAYED.LST; the command saves the rest.
    void OnOK() override;

    // Reads PAYMENT.LST again when another PC saved it, then one row per pending payment.
    void RefreshList();
    // The building of the store with that number, or NULL.
    CBuilding* FindBuilding(DWORD nBuildingId) const;
    // The payments of the selected rows, in row order.
    void SelectedPayments(CTypedPtrArray<CObArray, CPayOutSource*>& arr) const;

    CBuildingStore* m_pStore; // the document's buildings: names and owners of the rows
    // Makes the documents of "書類作成" for one vendor (bFirst at the first vendor of a
    // run); 0 when the user cancelled. Set by the command that opens the table, which
    // reaches the document generator.
    std::function<int(const CString& strVendor, CBuilding* pBuilding, BOOL bFirst)> m_makeDocuments;
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDocuments();
    afx_msg void OnPaid();
    afx_msg void OnUnpaid();
    afx_msg void OnDelete();
    afx_msg void OnRClickList();
    afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Sets or clears bit 0x04 of the selected payments; lpszNone when there is none.
    void MarkSelected(BYTE nSet, BYTE nClear, LPCSTR lpszNone);

    CRect m_rcWindow; // as opened: the window, the 閉じる button and the list
    CRect m_rcClose;
    CRect m_rcList;
    BOOL m_bLaidOut;
};
