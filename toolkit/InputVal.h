#pragma once
// Asks for an amount in yen: opens showing m_nValue with thousands separators and on OK
// reads the amount typed back into m_nValue.
#include "platform/ui/Dialog.h"
#include "toolkit/NumEdit.h"

class CInputVal : public CDialog {
    DECLARE_DYNAMIC(CInputVal)
public:
    CInputVal(CWnd* pParent = nullptr);

    int m_nValue;
    CString m_strValue;
    CString m_strPrompt;
    CNumEdit m_edit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
