#pragma once
// Edits the directive lines of one definition file as plain text; the wizard button adds a
// line built by CAddScript.
#include "platform/ui/Dialog.h"

class CEditScript : public CDialog {
    DECLARE_DYNAMIC(CEditScript)
public:
    CEditScript(CWnd* pParent = nullptr);

    CString m_strScript;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnWizard();

    DECLARE_MESSAGE_MAP()
};
