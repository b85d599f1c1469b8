#pragma once
// The base of the options dialog's pages: a child dialog shown in the dialog's placeholder
// that fills itself from the dialog's copies (LoadPage) and gives its values back to them
// (StorePage).
#include <initializer_list>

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
    // A master list whose file could not be read is neither edited nor written on OK: the
    // page would show something else than the list, and its save would replace the whole
    // list. The page's controls of the list stay disabled until a later read succeeds.
    void LockUnread(BOOL bLoaded, std::initializer_list<int> ids) {
        for (int nID : ids)
            if (CWnd* pWnd = GetDlgItem(nID))
                pWnd->EnableWindow(bLoaded);
    }
    // Enter and Esc belong to the options dialog, not to the page.
    void OnOK() override {}
    void OnCancel() override {}
};
