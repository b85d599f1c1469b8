#pragma once
// The busy prompt of the edit locks: another PC holds the file of the building or tenancy
// named in m_strName. DoModal ends with IDOK ("再試行"), IDCANCEL ("中止") or
// IDC_OPEN_READONLY ("読取専用で開く").
#include "platform/ui/Dialog.h"

class CCheckRetry : public CDialog {
    DECLARE_DYNAMIC(CCheckRetry)
public:
    // No parent of its own: the prompt may come up before the main window exists.
    CCheckRetry(CWnd* pParent = nullptr);

    CString m_strName; // the property name, or property name and room number "%s:%s"

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnOpenReadOnly();

    DECLARE_MESSAGE_MAP()
};
