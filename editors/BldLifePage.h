#pragma once
// The building page "電気・水道・ガス": the utility companies with their telephones, the
// building's meter numbers and the refuse days. Its drop-down lists come from the shared
// master "LIFE.LST", which every company stored with its telephone teaches.
#include "editors/MenuHost.h"
#include "model/LifeCorp.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"

class CMenuBldLife : public CMenuPage {
    DECLARE_DYNAMIC(CMenuBldLife)
public:
    explicit CMenuBldLife(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    void SaveData() override;
    // Enter and Esc inside a page do nothing.
    void OnOK() override {}
    void OnCancel() override {}

    // The weekday names of the burnable-refuse list, in its order.
    static const char* const kWeekdays[7];
    // The names of the selected weekdays in list order, joined by "・".
    static CString JoinWeekdays(const BOOL* pbSelected);

    CLifeCorp m_lifeCorp;
    CBuilding* m_pBuilding;
    CString m_strElecCompany;
    CString m_strElecPhone;
    CString m_strElecNo;
    CString m_strWaterOffice;
    CString m_strWaterPhone;
    CString m_strWaterNo;
    CString m_strWaterMeterNo;
    CString m_strGasCompany;
    CString m_strGasPhone;
    CString m_strBurnable;
    CString m_strNonBurnable;
    CString m_strRecyclable;
    CString m_strBulky;
    CListBox m_lstBurnable;
    CComboBox m_cmbGasKind;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnElectricCompanyCloseup();
    afx_msg void OnElectricPhoneCloseup();
    afx_msg void OnWaterOfficeCloseup();
    afx_msg void OnWaterPhoneCloseup();
    afx_msg void OnGasCompanyCloseup();
    afx_msg void OnGasPhoneCloseup();

private:
    // A pick from the list nIDList takes the name and the telephone of the same entry of
    // arr into the pair of fields.
    void TakeEntry(UINT nIDList, const CLifeLineArray& arr, CString& strName, CString& strTel);

    DECLARE_MESSAGE_MAP()
};
