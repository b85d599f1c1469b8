#pragma once
// A captionless panel with one centred text ("集計中です。しばらくお待ちください" and the
// like), shown over the window that runs a short job; destroying it deletes the object.
#include "platform/ui/Dialog.h"

class CShortMessage : public CDialog {
    DECLARE_DYNAMIC(CShortMessage)
public:
    explicit CShortMessage(CWnd* pParent = nullptr);

    BOOL Create() { return CDialog::Create(m_nTemplateID, m_pParentWnd); }

    UINT m_nTemplateID;
    CString m_strText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void PostNcDestroy() override;
};
