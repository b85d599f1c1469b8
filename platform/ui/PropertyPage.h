#pragma once
// A page of a property sheet, made from its dialog template when first shown.
#include "platform/ui/Dialog.h"

class CPropertySheet;

#define PSP_DEFAULT 0x0000u
#define PSP_USETITLE 0x0008u
#define PSP_HASHELP 0x0020u

struct PROPSHEETPAGE {
    DWORD dwSize;
    DWORD dwFlags;
    LPCSTR pszTitle;
};

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT nIDTemplate = 0, UINT nIDCaption = 0);

    // Called when the page becomes the current one (after it was created for the first time)
    // and when another page is to take its place; FALSE from OnKillActive keeps it.
    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel() { return TRUE; }
    void OnOK() override {}
    void OnCancel() override {}
    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bChanged; }
    CPropertySheet* GetSheet() const { return m_pSheet; }
    // The caption of its tab: the title set through m_psp, else the template's caption.
    CString GetTabCaption() const;
    BOOL PreTranslateMessage(MSG* pMsg) override { return FALSE; }

    PROPSHEETPAGE m_psp;

protected:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    BOOL m_bFirstSetActive = TRUE;
    BOOL m_bChanged = FALSE;
    CString m_strCaption;
};
