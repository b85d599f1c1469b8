#pragma once
// "差引費用": the lines of a building's open deduction slips, what is charged to the owner at
// settlement, added, corrected, removed and reordered. The caller holds the building's edit
// lock; the window changes the building in memory and sets its modified bit, and the
// caller's unlock writes it. "閉じる" marks the slips as entered; Esc leaves them unmarked.
#include <utility>
#include <vector>

#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CBill;
class CBillMonth;
class CBuilding;

class CMenu2Detail : public CDialog {
    DECLARE_DYNAMIC(CMenu2Detail)
public:
    explicit CMenu2Detail(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // Every slip neither closed nor entered gets the entered bit.
    void OnOK() override;

    // Refills the grid from the open slips; the row of the current line is kept.
    void Fill();

    CBuilding* m_pBuilding; // not owned
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    afx_msg void OnUp();
    afx_msg void OnDown();
    afx_msg void OnGridDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGridRClick();
    DECLARE_MESSAGE_MAP()

private:
    // The slip and line index of a grid row; {NULL, -1} for the header and the total row.
    std::pair<CBillMonth*, int> LineOfRow(int nRow) const;
    int CurrentRow() const;
    void Changed(CBillMonth* pSlip);
    void Move(int nStep);

    std::vector<std::pair<CBillMonth*, int>> m_rowLines; // row r+1
};
