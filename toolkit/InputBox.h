#pragma once
// Asks for one line of text under the caller's prompt.
#include "platform/ui/Dialog.h"

class CInputBox : public CDialog {
    DECLARE_DYNAMIC(CInputBox)
public:
    CInputBox(CWnd* pParent = nullptr);

    CString m_strPrompt;
    CString m_strValue;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
