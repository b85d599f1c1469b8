#pragma once
// "交換品の詳細": one exchange of a fitting or of equipment: when it was asked for and by
// whom (a room of the building or "家主"), the item (from the change items, to which a new
// name is added on OK), the exchange date, the next one shown only while its box is
// checked, the staff and the vendor.
#include "maintenance/MaintJobDetail.h"

class CChange;

class CChangeDetail : public CMaintJobDetail {
    DECLARE_DYNAMIC(CChangeDetail)
public:
    explicit CChangeDetail(CWnd* pParent = nullptr);

    // The building's name is the caller's.
    void FillFrom(const CChange& job);
    void CopyTo(CChange& job) const;

    CString m_strRoom;
    CString m_strItem;
    CString m_strReceiver;
    CString m_strName;
    CString m_strTel;
    int m_nRoom;
    CString m_strReceived;
    CString m_strStaff;
    int m_bNextDate;
    CString m_strNext;
    CString m_strNote;
    CString m_strChanged;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    UINT VendorComboId() const override;
    BOOL VoucherPlace(CString& strPlace, CString& strContent) override;
    LPCSTR NoVendorMessage() const override { return "業者が入力されていません"; }
    CString& VoucherNoteField() override { return m_strNote; }
    CString DemandAddressee() const override { return m_strItem; }
    int GetDateFields(DateField* pFields, int nMax) override;

    void EnableNextDate();

    afx_msg void OnReceivedButton();
    afx_msg void OnChangedButton();
    afx_msg void OnNextButton();
    afx_msg void OnNextDateCheck();
    afx_msg void OnRoomCloseUp();

    DECLARE_MESSAGE_MAP()
};
