#pragma once
// "勤務先／学校の情報": one workplace or school. Works on its members only: the caller fills
// them from its CCorp (FromCorp) and takes them back after OK (ToCorp).
#include "model/Corp.h"
#include "platform/ui/Dialog.h"
#include "editors/AddressFields.h"
#include "toolkit/KanjiEdit.h"

class CCorpInfo : public CDialog {
    DECLARE_DYNAMIC(CCorpInfo)
public:
    CCorpInfo(CWnd* pParent = nullptr);

    void FromCorp(const CCorp& corp);
    void ToCorp(CCorp& corp) const;

    CString m_strName;
    CString m_strKana;
    CString m_strPostCode;
    CString m_strAddress;
    CString m_strAddress2;
    CString m_strSection;
    CString m_strTitle;
    CString m_strTel;
    CString m_strRemarks;
    CKanjiEdit m_editName;
    CAddressPickerHost m_picker;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPostCodeButton();
    afx_msg void OnKillFocusPostCode();
    afx_msg void OnAddressPicker();
    afx_msg void OnPickerChoice();
    afx_msg void OnPickerClosed();
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()
};
