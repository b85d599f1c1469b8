#pragma once
// Shows and edits a charge formula in quick-table form: one grid row per usage from 0 with
// its amount. A click on an amount opens an edit over the cell; Enter stores it and moves
// down, Esc drops it. The caller fills the members, runs the dialog modally and takes them
// back by its end code: IDOK through "閉じる" (name, description and table), or
// IDC_HAYAMI_TO_FORMULA when the user goes back to the formula form. Esc and the close box
// do not end it. Reads the agency's m_nGridPoint (the grid's font size).
#include "platform/core/DWordArray.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "toolkit/FlxGrid.h"

class CCalcHayami : public CDialog {
    DECLARE_DYNAMIC(CCalcHayami)
public:
    CCalcHayami(CWnd* pParent = nullptr);
    ~CCalcHayami() override;

    CDWordArray m_arrQuickTable; // entry i: the amount for usage i
    CEdit* m_pCellEdit;          // the open cell editor, or NULL
    int m_nEditRow;              // grid row of the open editor, -1 when none
    CString m_strFuncName;
    CString m_strDescription;
    CFlxGrid m_grid;

    // Fills the grid from the table; also after every change of it.
    void FillGrid();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnClickGrid(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnAdd();
    afx_msg void OnCloseButton();
    afx_msg void OnToFormula();

private:
    void OpenCellEditor(int nRow);
    void CommitCellEditor();
    void DiscardCellEditor();

    DECLARE_MESSAGE_MAP()
};
