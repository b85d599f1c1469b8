#pragma once
// "クレームの詳細": one complaint of a building. Besides the shared job fields it takes the
// room (rooms of the building and "家主"), whose person fills name and telephones, the
// complaint templates (a chosen subject brings its text; "例文に登録" adds one), and earlier
// site situations and processing texts of complaints with the same content in every
// building.
//
// Asks the running agency (model/Agency.h) for the document's building store, besides what
// every job editor reaches.
#include "maintenance/MaintJobDetail.h"

class CBuildingStore;
class CCleme;
class CStringArray;

class CClemeDetail : public CMaintJobDetail {
    DECLARE_DYNAMIC(CClemeDetail)
public:
    explicit CClemeDetail(CWnd* pParent = nullptr);

    // The job's fields into the editor (dates as text), and back after OK. The building's
    // name and the state are the caller's.
    void FillFrom(const CCleme& job);
    void CopyTo(CCleme& job) const;
    // The site situations (or, with bProcess, the processing texts) of every complaint whose
    // content is strContent, building by building in store order, empty ones and repeats
    // included.
    static void CollectPastTexts(const CBuildingStore& store, const CString& strContent,
                                 BOOL bProcess, CStringArray& arr);

    CString m_strRoom;
    CString m_strContent;
    CString m_strDetail;
    CString m_strReceived;
    CString m_strDone;
    CString m_strSiteState;
    CString m_strSiteChecker;
    CString m_strName;
    int m_nRoom;
    CString m_strProcess;
    CString m_strReceiver;
    CString m_strTel;
    CString m_strMobile;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    UINT VendorComboId() const override;
    BOOL VoucherPlace(CString& strPlace, CString& strContent) override;
    CString& VoucherNoteField() override { return m_strProcess; }
    CString DemandAddressee() const override { return m_strName; }
    int GetDateFields(DateField* pFields, int nMax) override;

    void FillTemplates();
    // Earlier texts of complaints with this content, picked in the candidate list and
    // appended to the field.
    void PickPast(BOOL bProcess);

    afx_msg void OnReceivedButton();
    afx_msg void OnDoneButton();
    afx_msg void OnRoomCloseUp();
    afx_msg void OnContentCloseUp();
    afx_msg void OnRegisterTemplate();
    afx_msg void OnPastSiteStates();
    afx_msg void OnPastProcesses();
    afx_msg void OnMakeDocument();

    DECLARE_MESSAGE_MAP()
};
