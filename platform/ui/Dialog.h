#pragma once
// A dialog built from a template of the resources. Modal dialogs run through the modal
// handler (headless: the script registered with the dialog driver); modeless ones are
// created as children (tab pages, hosts) or owned pop-ups.
#include "platform/core/MessageBox.h"
#include "platform/ui/Wnd.h"

struct CResDialog;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    virtual INT_PTR DoModal();
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const CResDialog& dialogTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The keyboard handling of dialogs: Enter, Esc and Tab. TRUE when it took the message.
    BOOL IsDialogMessage(LPMSG lpMsg);

    void SetDefID(UINT nID) { m_nDefID = nID; }
    DWORD GetDefID() const { return m_nDefID; }
    UINT GetTemplateID() const { return m_nIDTemplate; }
    void SetTemplateID(UINT nIDTemplate) { m_nIDTemplate = nIDTemplate; }
    BOOL IsModal() const { return m_bModal; }
    BOOL IsEnded() const { return m_bEnded; }
    INT_PTR GetEndCode() const { return m_nModalResult; }
    // Dispatches what was posted while a script ran the dialog.
    void PumpPosted();

    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Makes the window and its controls from the template, then sends WM_INITDIALOG.
    BOOL CreateFromTemplate(const CResDialog& tmpl, CWnd* pParentWnd, BOOL bModal);
    // Runs the dialog made from the template modally, its owner disabled meanwhile and the
    // old focus given back afterwards.
    INT_PTR DoModalIndirect(const CResDialog& tmpl);
    void PostNcDestroy() override {}

    UINT m_nIDTemplate = 0;
    BOOL m_bModal = FALSE;
    BOOL m_bEnded = FALSE;
    INT_PTR m_nModalResult = -1;
    UINT m_nDefID = 1;

    DECLARE_MESSAGE_MAP()
};
