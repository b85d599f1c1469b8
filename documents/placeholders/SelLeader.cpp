/*
 * Fills the list with the managers' names and carries the chosen row back through m_nSel.
 */
#include "documents/placeholders/SelLeader.h"

#include "model/Agency.h"
#include "model/Leader.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ListBox.h"
#include "resources/tavelin/leader_ids.h"

IMPLEMENT_DYNAMIC(CSelLeader, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSelLeader, "tavelin")

CSelLeader::CSelLeader(CWnd* pParent) : CDialog(IDD_SEL_LEADER, pParent), m_nSel(0) {}

void CSelLeader::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_LBIndex(pDX, IDC_SELLEADER_LIST, m_nSel);
}

BOOL CSelLeader::OnInitDialog() {
    // The base call runs DoDataExchange while the list is still empty, so the 0 from the
    // constructor selects no row; the names must be added after it.
    CDialog::OnInitDialog();
    CListBox* pList = static_cast<CListBox*>(GetDlgItem(IDC_SELLEADER_LIST));
    pList->ResetContent();
    // Two managers of one name are both listed: the row tells them apart.
    if (CAgency* pAgency = GetAgency()) {
        const CEnv& env = pAgency->m_env;
        for (INT_PTR i = 0; i < env.m_arrLeaders.GetSize(); ++i)
            pList->AddString(env.m_arrLeaders[i]->m_strName);
    }
    return TRUE;
}
