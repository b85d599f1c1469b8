#pragma once
// The modeless progress box of long jobs that may be stopped: a text, a bar and a Cancel
// button that only sets m_bCancel, which the job polls. SetPos dispatches the waiting
// messages (a few times a second) so that the box repaints and its button works while the job runs (there are no
// threads); a quit message stays queued for the main loop. The job creates the window after
// setting m_nMax and destroys it at the end; the object then deletes itself.
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"

class CProcessDlg : public CDialog {
    DECLARE_DYNAMIC(CProcessDlg)
public:
    explicit CProcessDlg(CWnd* pParent = nullptr);

    BOOL Create() { return CDialog::Create(m_nTemplateID, m_pParentWnd); }
    void SetPos(int nPos);

    BOOL m_bCancel;
    UINT m_nTemplateID;
    int m_nMax;
    CProgressCtrl m_progress;
    CString m_strText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    void PostNcDestroy() override;
};

// Sets the bar's range (32-bit: jobs may count more than 65535 steps) and colours, and
// centres the box over its parent; shared by the progress boxes.
void InitProgressBox(CDialog* pDialog, CProgressCtrl& progress, int nMax);
