#pragma once
// The notice shown while the maker's server is asked (dialog 355): modeless, over the
// owner, which creates it, downloads and destroys it; the object deletes itself then.
// "中止" posts command 1061 to the owner and marks the notice stopped, which the owner's
// transfer asks through IsStopped to cancel the request it is waiting on.
#include "platform/ui/Dialog.h"

class CConnectShorui : public CDialog {
    DECLARE_DYNAMIC(CConnectShorui)
public:
    explicit CConnectShorui(CWnd* pOwner = nullptr);

    BOOL Create(UINT nIDTemplate, CWnd* pOwner) { return CDialog::Create(nIDTemplate, pOwner); }
    BOOL IsStopped() const { return m_bStopped; }

    UINT m_nTemplateID;
    CWnd* m_pOwner;

protected:
    void OnOK() override {}
    // Esc is taken as "中止": the user wants the wait to end.
    void OnCancel() override { OnStop(); }
    void PostNcDestroy() override;
    afx_msg void OnStop();

private:
    BOOL m_bStopped;

    DECLARE_MESSAGE_MAP()
};
