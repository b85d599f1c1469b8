#pragma once
// "銀行情報詳細": one bank of the bank master, its name, reading and code in three edits and
// its branches in a grid, each edited in the branch editor. Branch changes are made on the
// bank at once; the three texts reach the bank only on 閉じる, and only when the code is
// one to four digits that no other bank of the master uses.
//
// Reaches up to the application object for the bank master, the modified bits and the grid
// row height.
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CBankItem;

class CBranchEntry : public CDialog {
    DECLARE_DYNAMIC(CBranchEntry)
public:
    explicit CBranchEntry(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // One row per branch of the bank after the header: name, reading, code.
    void RefreshList();

    // The empty text when the code may stand for this bank, else what is wrong with it.
    // The code is folded to half-width first.
    static CString CheckBankCode(CString& strCode, const CBankItem* pBank);

    CBankItem* m_pBank; // the bank edited; set by the caller
    CString m_strName;
    CString m_strKana;
    CString m_strCode;
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    int HighlightedBranch() const;
    afx_msg void OnEdit();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
