/*
 * Lists the named owners of the agency's owner list and hands the caller a pointer to the chosen
 * one. FillList writes each line as name, tab and 1-based position; SelectedPosition reads that
 * position back, and the selection and delete handlers index the list with it minus one. m_pOwner
 * points into the list, so a refill clears it, while registering a new owner sets it and closes
 * the dialog.
 */
#include "editors/SelectOwner.h"

#include "editors/AccountPage.h"
#include "editors/OwnerPage.h"
#include "model/Agency.h"
#include "model/OwnerList.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Runtime.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PropertySheet.h"
#include "resources/tavelin/owner_ids.h"

IMPLEMENT_DYNAMIC(CSelectOwner, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSelectOwner, "tavelin")

BEGIN_MESSAGE_MAP(CSelectOwner, CDialog)
    ON_LBN_SELCHANGE(IDC_OWNER_LIST, OnSelChange)
    ON_BN_CLICKED(IDC_OWNER_NEW, OnNew)
    ON_BN_CLICKED(IDC_OWNER_DELETE, OnDelete)
END_MESSAGE_MAP()

CSelectOwner::CSelectOwner(CWnd* pParent) : CDialog(IDD_SELECT_OWNER, pParent), m_pOwner(nullptr) {}

COwnerList& CSelectOwner::Owners() {
    return GetAgency()->GetOwnerList();
}

void CSelectOwner::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OWNER_LIST, m_list);
}

BOOL CSelectOwner::OnInitDialog() {
    // The base call runs DoDataExchange, which binds m_list; FillList needs the bound control.
    CDialog::OnInitDialog();
    FillList();
    return TRUE;
}

void CSelectOwner::FillList() {
    m_list.ResetContent();
    // The position after the tab stays out of sight.
    m_list.SetTabStops(200);
    COwnerList& owners = Owners();
    owners.Load();
    for (INT_PTR i = 0; i < owners.GetSize(); ++i) {
        // Unnamed owners get no line but still count: the names A, empty and C give the positions
        // 1 and 3, so a position stays valid as an index.
        if (owners[i]->m_strName.IsEmpty())
            continue;
        CString strLine;
        strLine.Format("%s\t%d", (LPCSTR)owners[i]->m_strName, static_cast<int>(i + 1));
        if (m_list.FindString(-1, strLine) < 0)
            m_list.AddString(strLine);
    }
    m_pOwner = nullptr;
}

// Gives 0 for no selection, a line without a tab or a number outside the list, so callers test for
// 0 before they subtract one. A line ending in tab and 3 gives 3, which is Owners()[2].
int CSelectOwner::SelectedPosition() const {
    int n = m_list.GetCurSel();
    if (n < 0)
        return 0;
    CString strLine;
    m_list.GetText(n, strLine);
    int nTab = strLine.Find('\t');
    if (nTab < 0)
        return 0;
    int nPos = _ttoi(strLine.Mid(nTab + 1));
    return nPos > 0 && nPos <= Owners().GetSize() ? nPos : 0;
}

void CSelectOwner::OnSelChange() {
    m_pOwner = nullptr;
    int nPos = SelectedPosition();
    if (nPos != 0)
        m_pOwner = Owners()[nPos - 1];
}

void CSelectOwner::OnNew() {
    COwnerPage ownerPage;
    CAccountPage accountPage;
    CPropertySheet sheet("新規オーナー登録");
    sheet.AddPage(&ownerPage);
    sheet.AddPage(&accountPage);
    if (sheet.DoModal() != IDOK || ownerPage.m_strName.IsEmpty())
        return;
    COwner owner;
    ownerPage.ToOwner(owner);
    accountPage.ToAccount(owner.m_account);
    COwnerList& owners = Owners();
    // Numbered and saved under the list's lock, after any other PC's additions.
    COwner* pNew = owners.AddAndSave(owner);
    if (!pNew)
        pNew = owners[owners.GetSize() - 1];
    m_pOwner = pNew;
    EndDialog(IDOK);
}

void CSelectOwner::OnDelete() {
    int nPos = SelectedPosition();
    if (nPos == 0)
        return;
    COwner* pOwner = Owners()[nPos - 1];
    if (AfxMessageBox(pOwner->m_strName + "を削除しますか？", MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    Owners().DeleteAndSave(*pOwner);
    m_pOwner = nullptr;
    FillList();
}
