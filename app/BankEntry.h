#pragma once
// "銀行一覧": the banks of the application's bank master in a grid, each edited with its
// branches in the bank editor, and the import of a public bank-code list that replaces the
// whole master once the user agrees. Works on m_bankInfo itself; every change sets the
// bank-master bit 0x20 of m_dwModified, and the command that opened the list saves the
// master when it is closed with 閉じる.
//
// Reaches up to the application object for the bank master, the modified bits and the grid
// row height.
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CBankEntry : public CDialog {
    DECLARE_DYNAMIC(CBankEntry)
public:
    explicit CBankEntry(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // One row per bank after the header: name, reading, code.
    void RefreshList();
    // Asks for a code-list file and imports it through the bank master.
    void OnImport();

    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The bank of the row last clicked; -1 for the header or below the last bank.
    int HighlightedBank() const;
    afx_msg void OnEdit();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// The grey, whole-row grid of the bank and branch lists with its header row.
void SetUpBankGrid(CFlxGrid& grid, const CFlxColumn* pColumns, int nColumns);
// Writes name, reading and code into one row of such a grid.
void FillBankGridRow(CFlxGrid& grid, int nRow, LPCSTR lpszName, LPCSTR lpszKana, LPCSTR lpszCode);
