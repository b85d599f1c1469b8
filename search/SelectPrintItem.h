#pragma once
// The column chooser "出力項目の選択": the caller's item names in a list of multiple choice;
// OK keeps the chosen indices in list order. A printout or a file with no column would be
// empty, so OK without a choice leaves the dialog open.
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CSelectPrintItem : public CDialog {
    DECLARE_DYNAMIC(CSelectPrintItem)
public:
    enum { kMaxSelected = 20 };

    explicit CSelectPrintItem(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // NULL-terminated list of item names; set before DoModal.
    const char* const* m_ppszItems;
    int m_arrSelected[kMaxSelected];
    int m_nSelected;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    CListBox m_list;
};
