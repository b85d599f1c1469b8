#pragma once
// One complaint template: its subject and its content.
#include "platform/ui/Dialog.h"

class CClemeItem : public CDialog {
    DECLARE_DYNAMIC(CClemeItem)
public:
    explicit CClemeItem(CWnd* pParent = nullptr);

    CString m_strSubject;
    CString m_strContent;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
