#pragma once
// "滞納時の事務手数料の設定": edits the arrears-fee rules of one set of terms in a grid. The
// rules stay in the order entered; the caller owns the terms and decides what to copy where.
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CRes;

class CSetPenalty : public CDialog {
    DECLARE_DYNAMIC(CSetPenalty)
public:
    explicit CSetPenalty(CWnd* pParent = nullptr);

    void FillRules();

    CRes* m_pRes; // not owned
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnEditRule();
    afx_msg void OnDblClkGrid(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnAddRule();
    afx_msg void OnDeleteRule();
    DECLARE_MESSAGE_MAP()
};
