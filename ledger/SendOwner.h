#pragma once
// The remittance to owners: the small dialog that asks for the buildings and the date, and
// the runs that remit, close past months or bring the settlement up to date building by
// building. Every run changes a building only under its edit lock: the lock re-reads the
// file, the change is made, and the unlock writes it, so that what another PC saved in the
// meantime is never written over.
#include <vector>

#include "model/Date.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"

class CBuilding;
class CBuildingStore;

class CSendOwner : public CDialog {
    DECLARE_DYNAMIC(CSendOwner)
public:
    explicit CSendOwner(CWnd* pParent = nullptr);

    enum { targetAll = 0, targetSelected = 1 };

    // Opens the dialog with today's date and the selected buildings; on OK the date read
    // from the text and the choice. FALSE when cancelled.
    static BOOL Ask(CWnd* pParent, CDate& date, int& nTarget);

    int m_nTarget;     // 0 every building of the list, 1 those selected in it
    CString m_strDate; // the remittance date as typed

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // A date that cannot be read keeps the dialog open with what was typed.
    void OnOK() override;
    afx_msg void OnDateChoice();

private:
    CBitmap m_bmpCalendar;

    DECLARE_MESSAGE_MAP()
};

// Remits each building of the store named by its index: under the building's edit lock the
// open slips are closed with their receipts, and the unlock writes the building; only a
// building written queues the owner's transfer request (with the transfer option). A
// building whose lock is refused, opened read-only at the busy prompt, or whose write
// failed is left as its file has it, and all such are named in one message at the end.
// Returns how many were remitted.
// This month's deduction slip of a building under its lock when no open one is held, as the
// tab shows it: the remittance and the owner's statements take it off alike.
void KeepMonthDeductions(CBuilding& building);
int RemitBuildings(CBuildingStore& store, const std::vector<INT_PTR>& indexes, const CDate& date);
// Closes the slips of past months as remitted in each named building, under its edit lock.
int SetPastAsRemittedIn(CBuildingStore& store, const std::vector<INT_PTR>& indexes);
// Brings one building's settlement up to date from its tenancies under its edit lock;
// bLockTenants takes each tenancy's lock while slips leave it. FALSE when the building
// could not be locked or its write failed.
BOOL UpdateSettlementIn(CBuildingStore& store, INT_PTR nIndex, BOOL bLockTenants);
