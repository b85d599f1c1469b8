#pragma once
// The room page "電気・水道・ガス": the building's companies and telephones for reading, and
// the room's own electricity, water and meter numbers for editing.
#include "editors/MenuHost.h"

class CMenuResLife : public CMenuPage {
    DECLARE_DYNAMIC(CMenuResLife)
public:
    explicit CMenuResLife(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    void SaveData() override;
    void OnOK() override {}
    void OnCancel() override {}

    CCust* m_pCust;
    CString m_strElecCompany;
    CString m_strElecPhone;
    CString m_strElecNo;
    CString m_strWaterOffice;
    CString m_strWaterPhone;
    CString m_strWaterNo;
    CString m_strWaterMeterNo;
    CString m_strGasCompany;
    CString m_strGasPhone;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
