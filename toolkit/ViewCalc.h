#pragma once
// The library of charge formulas (dialog 475 "計算式"): lists the formulas of the
// application's store and edits, adds, deletes and imports them, directly on the store in
// memory. Edits, additions and deletions are written with "閉じる"; an import writes the
// store at once. Reads CTavelinApp's m_calcData, m_strOtherDir and m_dwModified through
// AfxGetApp().
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CCalcData;

class CViewCalc : public CDialog {
    DECLARE_DYNAMIC(CViewCalc)
public:
    CViewCalc(CWnd* pParent = nullptr);

    CFlxGrid m_grid;
    BOOL m_bModified; // the store in memory differs from what this dialog found or saved

    // One row per formula, in store order; quick tables on their own colour.
    void FillGrid();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnEdit();
    afx_msg void OnDblClickGrid(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnImportFile();

private:
    CCalcData& Store() const;
    // The formula of the row last clicked: its index in the store, or -1.
    int ClickedRule() const;
    // Empty when the name may be used by the rule at nIndex (-1 for a new one), else why not.
    CString NameFault(const CString& strName, int nIndex) const;
    BOOL SaveStore();

    DECLARE_MESSAGE_MAP()
};
