#pragma once
// "項目名を変更": the old and the new name of a charge item renamed in every building and
// tenancy. OK refuses an empty new name.
#include "platform/ui/Dialog.h"

class CReplaceItemName : public CDialog {
    DECLARE_DYNAMIC(CReplaceItemName)
public:
    explicit CReplaceItemName(CWnd* pParent = nullptr);

    CString m_strOld;
    CString m_strNew;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
