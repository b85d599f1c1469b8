#pragma once
// The progress box of re-reading every tenancy: a text, a bar between "0%" and "100%", no
// Cancel. The job moves the bar itself and pumps nothing; destroying the window deletes
// the object.
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"

class CShowProcess : public CDialog {
    DECLARE_DYNAMIC(CShowProcess)
public:
    explicit CShowProcess(CWnd* pParent = nullptr);

    BOOL Create() { return CDialog::Create(m_nTemplateID, m_pParentWnd); }

    UINT m_nTemplateID;
    int m_nMax;
    CProgressCtrl m_progress;
    CString m_strText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void PostNcDestroy() override;
};
