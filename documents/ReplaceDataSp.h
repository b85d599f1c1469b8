#pragma once
// "書類の指定（特殊）": a document for a button no screen shows, named by a free screen path
// and button name; otherwise as "書類の指定".
#include "platform/ui/Dialog.h"
#include "resources/tavelin/assign_ids.h"

class CReplaceDataSp : public CDialog {
    DECLARE_DYNAMIC(CReplaceDataSp)
public:
    enum { IDD = IDD_REPLACE_DATA_SP };

    explicit CReplaceDataSp(CWnd* pParent = nullptr);

    CString m_strTemplate;
    CString m_strScreen;
    CString m_strButton;
    CString m_strDocName;
    CString m_strFileName;
    CString m_strRemark;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnBrowse();
    afx_msg void OnEditDefinition();

    DECLARE_MESSAGE_MAP()
};
