/*
 * Runs the search page for buildings, where a radio pair chooses between a name and an owner. The
 * owner list is loaded into the combo box before the first data exchange, and the chosen kind then
 * decides which of the two inputs is enabled.
 */
#include "search/SearchBld.h"

#include "model/Agency.h"
#include "model/OwnerList.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/search_ids.h"
#include "search/SearchCond.h"

IMPLEMENT_DYNAMIC(CSearchBld, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSearchBld, "tavelin")

BEGIN_MESSAGE_MAP(CSearchBld, CDialog)
ON_BN_CLICKED(IDC_SEARCH_KIND_NAME, OnKindName)
ON_BN_CLICKED(IDC_SEARCH_KIND_OWNER, OnKindOwner)
END_MESSAGE_MAP()

CSearchBld::CSearchBld(CWnd* pParent) : CDialog(IDD_SEARCH_BLD, pParent), m_nSubKind(0) {}

void CSearchBld::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The radio's position in its group becomes the value, so the buttons must follow the order of
    // buildingName and buildingOwner.
    DDX_Radio(pDX, IDC_SEARCH_KIND_NAME, m_nSubKind);
    DDX_Text(pDX, IDC_SEARCH_NAME, m_strName);
    DDX_CBString(pDX, IDC_SEARCH_OWNER, m_strOwnerName);
}

BOOL CSearchBld::OnInitDialog() {
    CAgency& agency = *GetAgency();
    agency.GetOwnerList().Load();
    if (auto* pOwners = static_cast<CComboBox*>(GetDlgItem(IDC_SEARCH_OWNER))) {
        pOwners->ResetContent();
        // A name that begins a name already listed adds nothing the search would not find.
        for (INT_PTR i = 0; i < agency.GetOwnerList().GetSize(); ++i) {
            const CString& strName = agency.GetOwnerList()[i]->m_strName;
            // FindString matches beginnings, so the order counts: "AB" is dropped after "ABC", but
            // both are listed when "AB" comes first.
            if (!strName.IsEmpty() && pOwners->FindString(-1, strName) < 0)
                pOwners->AddString(strName);
        }
    }
    // The base class runs the first exchange, which selects m_strOwnerName in the list and
    // therefore needs it filled.
    CDialog::OnInitDialog();
    EnableKindControls();
    return TRUE;
}

void CSearchBld::EnableKindControls() {
    GetDlgItem(IDC_SEARCH_NAME)->EnableWindow(m_nSubKind == CSearchCond::buildingName);
    GetDlgItem(IDC_SEARCH_OWNER)->EnableWindow(m_nSubKind == CSearchCond::buildingOwner);
}

// Sets the kind directly without an exchange, so text typed in the page stays in its controls.
void CSearchBld::OnKindName() {
    m_nSubKind = CSearchCond::buildingName;
    EnableKindControls();
}

void CSearchBld::OnKindOwner() {
    m_nSubKind = CSearchCond::buildingOwner;
    EnableKindControls();
}
