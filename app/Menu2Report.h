#pragma once
// "支払明細書": the open owner slips of a building room by room, what the owner is paid
// this settlement, with a row for each room that has none; a slip is corrected or started
// in "支払明細書の詳細", deleted, or moved up or down among its room's slips. The caller
// holds the building's edit lock; every change sets the building's modified bit, so the
// caller's unlock writes it (the order of the slips included, which the statement prints).
// A slip whose room was removed from the building is offered for deletion once, on opening.
#include "platform/core/UIntArray.h"
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CBillMonth;
class CBuilding;

class CMenu2Report : public CDialog {
    DECLARE_DYNAMIC(CMenu2Report)
public:
    explicit CMenu2Report(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // Refills the rows from the building; the total of the amounts shown is m_nTotal.
    void Fill();

    CBuilding* m_pBuilding; // not owned
    CFlxGrid m_grid;
    // Entry r-1 for grid row r: room index × 65536 + index into the building's owner slips
    // (kNoSlip for the row of a room without open slips).
    CUIntArray m_arrRows;
    int m_nTotal;
    enum { kNoSlip = 0xFFFF };

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDetail();
    afx_msg void OnPrint();
    afx_msg void OnDelete();
    afx_msg void OnUp();
    afx_msg void OnDown();
    afx_msg void OnGridDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGridRClick();
    DECLARE_MESSAGE_MAP()

private:
    int CurrentRow() const;
    // The slip of a grid row when it is one of that room's; NULL otherwise.
    CBillMonth* SlipOfRow(int nRow) const;
    // Offers to delete the open slips whose tenancy no room of the building names.
    void OfferOrphans();
    void Move(int nStep);
    void SelectSlip(const CBillMonth* pSlip);
};
