#pragma once
// "電子メール送信の規則": one tenant-mail rule's conditions, name and body template. The
// caller copies a rule into the members, runs the dialog and copies them back after OK;
// the dialog checks nothing. A change of a condition composes the rule's name anew.
#include "net/TenantMail.h"
#include "platform/ui/Dialog.h"

class CMailUserSetting : public CDialog {
    DECLARE_DYNAMIC(CMailUserSetting)
public:
    explicit CMailUserSetting(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    // The name the conditions give; with target 0 the name only fills an empty one.
    static CString ComposeRuleName(int nTarget, int nBank, int nArrears, const CString& strName,
                                   const CMailBankChoices& banks);

    int m_nTarget;
    int m_nBank;
    int m_nArrears;
    CString m_strName;
    CString m_strBody;
    CMailBankChoices m_banks; // the banks offered; the defaults unless the caller sets them

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void EnableConditions();
    void ComposeName();
    afx_msg void OnTargetCloseUp();
    afx_msg void OnConditionCloseUp();
    DECLARE_MESSAGE_MAP()
};
