#pragma once
// The version-up's progress window: a growing log of what is fetched and a 中止 button that
// only raises the main frame's m_bCancelVersionUp, which the version-up tests before each
// file. Modeless; it deletes itself once its window is gone.
#include "platform/ui/Dialog.h"

class CDownloading : public CDialog {
    DECLARE_DYNAMIC(CDownloading)
public:
    explicit CDownloading(CWnd* pParent = nullptr);

    BOOL Create() { return CDialog::Create(m_nTemplateID, m_pParentWnd); }
    // Appends the text to the log and shows it at once.
    void AddLog(LPCSTR lpszText);
    // Waits, letting the window repaint and its button work meanwhile.
    void Wait(DWORD dwMilliseconds);

    UINT m_nTemplateID;
    CString m_strLog;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void OnOK() override {}
    void PostNcDestroy() override;
};
