#pragma once
// Runs the formula being edited once, for a usage and a pipe diameter, and shows the amount.
// Errors of the formula are shown by the interpreter; the amount is whatever its run left.
#include "platform/ui/Dialog.h"

class CCalcTest : public CDialog {
    DECLARE_DYNAMIC(CCalcTest)
public:
    CCalcTest(CWnd* pParent = nullptr);

    CString m_strFuncName;
    CString m_strSource;
    int m_nUsage;
    int m_nDiameter;
    CString m_strResult;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnRun();

    DECLARE_MESSAGE_MAP()
};
