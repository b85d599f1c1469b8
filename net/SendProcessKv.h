#pragma once
// The progress window of the listing upload: a bar over the blocks, a log of every step
// (also written to "SendWebLog.txt" in the settings folder) and 中止, which only raises the
// cancel flag that the upload looks at between steps. Modeless; it deletes itself once its
// window is gone.
#include "platform/io/File.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ProgressCtrl.h"

class CSendProcessKv : public CDialog {
    DECLARE_DYNAMIC(CSendProcessKv)
public:
    explicit CSendProcessKv(CWnd* pParent = nullptr);
    ~CSendProcessKv() override;

    BOOL Create() { return CDialog::Create(m_nTemplate, m_pParent); }
    void AddLog(LPCSTR lpszText);
    void SetProgressRange(int nMax);
    void SetProgressPos(int nPos);
    // Lets the window repaint and its button work for that long.
    void Wait(DWORD dwMilliseconds);

    CWnd* m_pParent;
    UINT m_nTemplate;
    BYTE m_bCancel;
    CFile m_fileLog;
    CProgressCtrl m_progress;
    CEdit m_editLog;
    CString m_strLog;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    void PostNcDestroy() override;
};
