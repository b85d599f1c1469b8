#pragma once
// Page 建物 of the search form: buildings by a part of their name, or by their owner chosen
// from the owner list.
#include "platform/ui/Dialog.h"

class CSearchBld : public CDialog {
    DECLARE_DYNAMIC(CSearchBld)
public:
    explicit CSearchBld(CWnd* pParent = nullptr);

    int m_nSubKind;
    CString m_strName;
    CString m_strOwnerName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnKindName();
    afx_msg void OnKindOwner();

    DECLARE_MESSAGE_MAP()

private:
    void EnableKindControls();
};
