#include "documents/SelectHosho.h"

#include "documents/ReplaceDoc.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/TenancyWalk.h"
#include "model/WidthFold.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/genchoice_ids.h"

IMPLEMENT_DYNAMIC(CSelectHosho, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSelectHosho, "tavelin")

namespace {

void AddOnce(CStringArray& arr, const CString& strText) {
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        if (arr[i] == strText)
            return;
    }
    arr.Add(strText);
}

// What agents write in the field when a tenancy has no guarantee company.
BOOL IsNoCompany(const CString& strCompany) {
    return strCompany.IsEmpty() || strCompany == "なし" || strCompany == "　" || strCompany == " ";
}

} // namespace

CSelectHosho::CSelectHosho(CWnd* pParent) : CDialog(IDD_SELECT_HOSHO, pParent) {}

void CSelectHosho::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SELECT_COMBO, m_comboCompany);
    DDX_Control(pDX, IDC_HOSHO_DISTRICT, m_comboDistrict);
}

BOOL CSelectHosho::OnInitDialog() {
    CDialog::OnInitDialog();
    m_arrCompanies.RemoveAll();
    m_arrDistricts.RemoveAll();
    CAgency* pAgency = GetAgency();
    CBuildingStore* pStore = pAgency ? pAgency->GetBuildingStore() : nullptr;
    if (pStore) {
        // What had been given back is read for the lists and given back building by building.
        ForEachBuildingThroughWalk(
            pStore->m_arrBuildings, CTenancyWalk::readGivenBack, [&](CBuilding& building) {
                // The building's district code (地区コード); an empty one is listed too.
                AddOnce(m_arrDistricts, building.m_res.m_strExtra11);
                for (INT_PTR t = 0; t < building.m_arrTenants.GetSize(); ++t) {
                    CCust* pCust = building.m_arrTenants[t];
                    if (!pCust || IsNoCompany(pCust->m_strGuaranteeCompany))
                        continue;
                    CString strCompany = pCust->m_strGuaranteeCompany;
                    RemoveCompanyType(strCompany);
                    // A name that was nothing but its company type names no company.
                    if (!strCompany.IsEmpty())
                        AddOnce(m_arrCompanies, strCompany);
                }
            });
    }
    m_comboCompany.ResetContent();
    for (INT_PTR i = 0; i < m_arrCompanies.GetSize(); ++i)
        m_comboCompany.AddString(m_arrCompanies[i]);
    m_comboCompany.SetCurSel(0);
    m_comboDistrict.ResetContent();
    m_comboDistrict.AddString("全て");
    for (INT_PTR i = 0; i < m_arrDistricts.GetSize(); ++i)
        m_comboDistrict.AddString(m_arrDistricts[i]);
    m_comboDistrict.SetCurSel(0);
    // Without a company there is no claim to make: "印刷" waits for one.
    if (CWnd* pPrint = GetDlgItem(IDOK))
        pPrint->EnableWindow(m_arrCompanies.GetSize() > 0);
    return TRUE;
}

void CSelectHosho::OnOK() {
    int nCompany = m_comboCompany.GetCurSel();
    if (nCompany < 0 || nCompany >= m_arrCompanies.GetSize())
        return;
    int nDistrict = m_comboDistrict.GetCurSel();
    CString strDistrict;
    if (nDistrict > 0 && nDistrict <= m_arrDistricts.GetSize())
        strDistrict = m_arrDistricts[nDistrict - 1];
    CAgency* pAgency = GetAgency();
    if (pAgency) {
        CReplaceDoc& gen = pAgency->GetReplaceDoc();
        // The claim chosen is an answer of the run the documents are made in.
        CDocumentRun run(gen);
        gen.m_strClaimCompany = m_arrCompanies[nCompany];
        gen.m_strClaimDistrict = strDistrict;
        gen.GenerateForButton("代位弁済請求書", m_arrCompanies[nCompany], "代位弁済*.*", nullptr,
                              nullptr, 0, 1);
    }
    EndDialog(IDOK);
}
