#pragma once
// The base of the options dialog's pages: a child dialog shown in the dialog's placeholder
// that fills itself from the dialog's copies (LoadPage) and gives its values back to them
// (StorePage).
#include "platform/ui/Dialog.h"

class COptionDlg;

class CMyOptionDialog : public CDialog {
    DECLARE_DYNAMIC(CMyOptionDialog)
public:
    explicit CMyOptionDialog(UINT nIDTemplate = 0) : CDialog(nIDTemplate) {}

    virtual void LoadPage() {}
    virtual void StorePage() {}

protected:
    // The dialog that holds the copies: always the page's parent.
    COptionDlg* GetOptionDlg() const;
    // Enter and Esc belong to the options dialog, not to the page.
    void OnOK() override {}
    void OnCancel() override {}
};
