#pragma once
// The page "連帯保証人" of the tenant tab host: the tenancy's two joint guarantors side by
// side in two groups of the same fields, which of them is called when there is trouble, and
// the rent-guarantee company. The two groups share one address picker: at most one is open,
// under the address of the guarantor it serves, and the four look-up buttons are off while
// it is.
//
// Asks the running agency (model/Agency.h) for the operator rights (`m_nRights`)
// and the postal dictionary.
#include "editors/MenuHost.h"
#include "platform/gdi/Bitmap.h"
#include "toolkit/KanjiEdit.h"

class CAddressChoice1Dlg;
class CAddressChoice2Dlg;
class CComaker;
class CCorp;
class CCust;

class CMenuCustComaker : public CMenuPage {
    DECLARE_DYNAMIC(CMenuCustComaker)
public:
    explicit CMenuCustComaker(CMenuHost* pHost = nullptr);
    ~CMenuCustComaker() override;

    // Without the right to change tenants (0x4) every edit of the page is dropped without a
    // word; otherwise only what differs is copied and the record marked modified.
    void SaveData() override;
    BOOL DestroyWindow() override;
    void OnOK() override {}
    void OnCancel() override {}
    void EnableAddressButtons(BOOL bEnable);

    // The rent-guarantee companies the combo offers, in order.
    static const char* const kCompanies[];
    static const int kCompanyCount;

    // The controls of one guarantor's group.
    struct GroupIds {
        UINT nName, nKana, nRelation, nPostCode, nFindCode, nAddress, nPicker, nAddress2, nTel,
            nMobile, nBirth, nBirthChoice, nAge, nWorkplace, nWorkplaceDetail, nRemarks;
    };
    static const GroupIds kGroups[2];

    // What one group shows.
    struct Group {
        CString strName;
        CString strKana;
        CString strRelation;
        CString strPostCode;
        CString strAddress;
        CString strAddress2;
        CString strTel;
        CString strMobile;
        CString strBirthDate;
        CString strAge;
        CString strWorkplace;
        CString strRemarks;
        CCorp* pCorp = nullptr;
    };

    CCust* m_pCust;
    Group m_groups[2];
    int m_nContact;
    CString m_strCompany;
    CKanjiEdit m_editName1;
    CKanjiEdit m_editName2;
    CBitmap m_bmpCalendar;
    // 0 none, 1 candidate list and 2 keypad for the first guarantor, 3 and 4 for the second.
    int m_nPickerState;
    CAddressChoice1Dlg* m_pList;
    CAddressChoice2Dlg* m_pKeypad;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPostCodeButton1() { OnPostCodeButton(0); }
    afx_msg void OnPostCodeButton2() { OnPostCodeButton(1); }
    afx_msg void OnAddressButton1() { OnAddressButton(0); }
    afx_msg void OnAddressButton2() { OnAddressButton(1); }
    afx_msg void OnKillFocusPostCode1() { OnKillFocusPostCode(0); }
    afx_msg void OnKillFocusPostCode2() { OnKillFocusPostCode(1); }
    afx_msg void OnBirthDateButton1() { OnBirthDateButton(0); }
    afx_msg void OnBirthDateButton2() { OnBirthDateButton(1); }
    afx_msg void OnKillFocusBirthDate1() { OnKillFocusBirthDate(0); }
    afx_msg void OnKillFocusBirthDate2() { OnKillFocusBirthDate(1); }
    afx_msg void OnWorkplace1() { OnWorkplace(0); }
    afx_msg void OnWorkplace2() { OnWorkplace(1); }
    afx_msg void OnPickerChosen();
    afx_msg void OnPickerClosed();
    afx_msg void OnDestroy();

    // The handlers of the first guarantor do on his group what those of the second do on
    // hers.
    void OnPostCodeButton(int nGroup);
    void OnAddressButton(int nGroup);
    void OnKillFocusPostCode(int nGroup);
    void OnBirthDateButton(int nGroup);
    void OnKillFocusBirthDate(int nGroup);
    void OnWorkplace(int nGroup);

    DECLARE_MESSAGE_MAP()

private:
    CComaker& Comaker(int nGroup) const;
    // The guarantor whose address the open picker serves.
    int PickerGroup() const { return m_nPickerState >= 3 ? 1 : 0; }
    void OpenKeypad(int nGroup, const CString& strAddress);
    void PlaceBelowAddress(CWnd* pPicker, int nGroup);
};
