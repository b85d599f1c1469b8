#pragma once
// "請求書または見積書作成": the invoice or estimate of a maintenance job. The job editor
// sets the building, the slip number kept in the job (empty when it has none) and the
// addressee of a new record; after IDOK m_strNumber is the slip number of the record that
// was edited or made. The lines are edited in a grid through its pop-up menu and a double
// click, on a copy of the record: Cancel leaves the building as it was (a record this
// opening made is dropped again; its number stays used).
//
// Asks the running agency (model/Agency.h) for the demand counter (NextDemandNumber), the
// employee list (m_maintMaster) and the grid's row height.
#include "maintenance/DemandEdit.h"
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CBuilding;

class CDemandDlg : public CDialog {
    DECLARE_DYNAMIC(CDemandDlg)
public:
    explicit CDemandDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The grid from the copy's lines, the total row and the total with tax in its box.
    void RefillGrid();

    CBuilding* m_pBuilding;
    CString m_strNumber;
    CString m_strAddressee;

    CDemandEdit m_edit;
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The boxes into the copy; FALSE (told, nothing changed) when the total is no amount.
    BOOL StoreBoxes();
    // The line of the grid row last clicked, -1 for the header, blank and total rows.
    int ClickedLine() const;
    // The line dialog over item; FALSE when cancelled.
    BOOL EditLine(CDemandItem& item);
    afx_msg void OnGridDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGridRClick();
    afx_msg void OnModifyItem();
    afx_msg void OnAddItem();
    afx_msg void OnDeleteItem();
    afx_msg void OnMoveItemUp();
    afx_msg void OnMoveItemDown();
    afx_msg void OnMakeDocument();
    DECLARE_MESSAGE_MAP()
};
