#pragma once
// The wizard of the script editor: the user picks a directive, fills the argument fields
// that directive takes and gets one finished directive line in m_strLine.
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CAddScript : public CDialog {
    DECLARE_DYNAMIC(CAddScript)
public:
    CAddScript(CWnd* pParent = nullptr);

    // One choice of the wizard: its label, the directive it writes, the captions of its
    // argument fields (NULL: the field is not used) and its help text.
    struct Directive {
        const char* label;
        const char* directive;
        const char* captions[4];
        const char* help;
    };
    static const Directive kDirectives[];
    static const int kDirectiveCount;

    CString m_strLine;
    CComboBox m_cboDirective;
    CString m_strArg1;
    CString m_strArg2;
    CString m_strArg3;
    CString m_strArg4;
    CString m_strHelp;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDirectiveCloseUp();

    DECLARE_MESSAGE_MAP()
};
