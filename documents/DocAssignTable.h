#pragma once
// "書類の割当表": every catalogue row for all properties, edited one at a time through the
// document dialog into the agency's list "ASSIGN.LST". Each change is made under the list's
// lock after reading what another PC wrote, saved at once, and the catalogue rebuilt.
//
// Asks the running agency (model/Agency.h) for the catalogue and the agency's list.
#include "platform/ui/Dialog.h"
#include "resources/tavelin/assign_ids.h"
#include "toolkit/FlxGrid.h"

class CGenItem;

class CDocAssignTable : public CDialog {
    DECLARE_DYNAMIC(CDocAssignTable)
public:
    enum { IDD = IDD_DOC_ASSIGN_TABLE };

    explicit CDocAssignTable(CWnd* pParent = nullptr);

    CFlxGrid m_grid;

    afx_msg void OnModify();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnSpecialAdd();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDblClickGrid(NMHDR* pNMHDR, LRESULT* pResult);

    void FillGrid();
    // The catalogue entry of the last row clicked; NULL for the heading or no row.
    const CGenItem* ClickedEntry() const;
    // Reads another PC's rows, makes the change, saves and rebuilds the catalogue.
    template <class TChange> void ChangeList(TChange change);

    DECLARE_MESSAGE_MAP()
};
