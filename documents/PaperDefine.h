#pragma once
// "ラベル用紙定義": one label paper edited as texts. OK checks that the numbers read, that a
// label is big enough to be laid out and that a template paper names a file of the template
// folder, and keeps the dialog open with a message otherwise, so nothing typed is lost.
//
// Asks the running agency (model/Agency.h) for the template folder (`m_strTemplateDir`).
#include "platform/ui/Dialog.h"

class CLabel;

class CPaperDefine : public CDialog {
    DECLARE_DYNAMIC(CPaperDefine)
public:
    explicit CPaperDefine(CWnd* pParent = nullptr);

    // The texts from a paper (numbers in their short decimal form), and back.
    void FromLabel(const CLabel& label);
    void ToLabel(CLabel& label) const;

    void OnOK() override;

    CString m_strName;
    int m_nMethod;
    CString m_strWidth, m_strHeight, m_strGap, m_strTop, m_strSide;
    CString m_strTemplate;
    CString m_strWait;
    CString m_strBottomText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnBrowse();

    DECLARE_MESSAGE_MAP()
};
