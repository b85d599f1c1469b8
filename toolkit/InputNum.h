#pragma once
// Asks for a number under the caller's prompt; the text comes back as typed.
#include "platform/ui/Dialog.h"

class CInputNum : public CDialog {
    DECLARE_DYNAMIC(CInputNum)
public:
    CInputNum(CWnd* pParent = nullptr);

    CString m_strPrompt;
    CString m_strValue;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
