#pragma once
// "家賃保証会社選択": starts the subrogation claims. Lists the guarantee companies written in
// the loaded tenancies and the district codes of the buildings; "印刷" hands the chosen company
// and district to the generator (m_strClaimCompany, m_strClaimDistrict, which the claim tables
// read) and runs the documents assigned to the screen "代位弁済請求書" under a button named
// after the company. It reports nothing to its caller.
//
// Asks the running agency (model/Agency.h) for the building store and the generator.
#include "platform/core/StringArray.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CSelectHosho : public CDialog {
    DECLARE_DYNAMIC(CSelectHosho)
public:
    explicit CSelectHosho(CWnd* pParent = nullptr);

    CStringArray m_arrCompanies;
    CStringArray m_arrDistricts;
    CComboBox m_comboCompany;
    CComboBox m_comboDistrict;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
