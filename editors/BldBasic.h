#pragma once
// The building page "基本情報" (dialog 319): the building's identity and location, its
// owner, access and schools, its structure and the typical terms of its rooms. Fields the
// rooms carry tell the building menu window so (change bit 0x1) when they are stored.
#include "editors/AddressFields.h"
#include "editors/MenuHost.h"
#include "platform/ui/ComboBox.h"

class CBuilding;

class CMenuBldBasic : public CMenuPage {
    DECLARE_DYNAMIC(CMenuBldBasic)
public:
    explicit CMenuBldBasic(CMenuHost* pHost = nullptr);

    // Closes an open picker, reads the controls and, with the right to change building
    // data, copies what differs into the building; without it says "操作許可がありません".
    void SaveData() override;
    BOOL DestroyWindow() override;

    CBuilding* m_pBuilding;

    CString m_strMgmtNo;
    CString m_strName;
    CString m_strOwner;
    CString m_strPostCode;
    CString m_strAddress;
    CString m_strDistrict;
    CString m_strLatitude;
    CString m_strLongitude;
    CString m_strElemSchool;
    CString m_strElemWalk;
    CString m_strJuniorSchool;
    CString m_strJuniorWalk;
    CString m_strAccess;
    CString m_strStation;
    CString m_strWalk;
    CString m_strStructure;
    CString m_strKind;
    CString m_strFloors;
    int m_nUnits;
    CString m_strBuilt;
    CString m_strLayoutType;
    CString m_strLayoutDetail;
    CString m_strArea;
    CString m_strPeriod;
    BOOL m_bFixedTerm;
    BOOL m_bParking;
    CString m_strParkingFee;
    CString m_strParkingForm;
    CString m_strStaff;
    CString m_strNote;

    CComboBox m_comboAccess;
    CComboBox m_comboLayoutDetail;
    CAddressPickerHost m_picker;

    // The detail presets of a layout type ("2LDK", "２ＬＤＫ" ...): NULL-ended, or NULL for a
    // type without presets.
    static const char* const* LayoutPresets(const CString& strLayoutType);

    // The window's commands.
    afx_msg void OnPostCodeButton();
    afx_msg void OnAddressButton();
    afx_msg void OnPickerChosen();
    afx_msg void OnPickerClosed();
    afx_msg void OnKillFocusPostCode();
    afx_msg void OnParking();
    afx_msg void OnOwnerDetail();
    afx_msg void OnOwnerChange();
    afx_msg void OnGetLatLng();
    afx_msg void OnLayoutTypeKillFocus();
    afx_msg void OnOwnerDocuments();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter and Esc inside the page do nothing.
    void OnOK() override {}
    void OnCancel() override {}

private:
    void FromRecord();
    // The owner choice of both owner buttons: -1 cancelled, 0 OK without a pick, 1 the
    // picked owner became the building's.
    int ChooseOwner();
    static BOOL HasRights();

    DECLARE_MESSAGE_MAP()
};
