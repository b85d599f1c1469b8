/*
 * Searches the building store by a piece of typed text and hands back the indices of what was
 * picked. CJumpCond fills a list and two index arrays side by side, then turns the selected row
 * into m_nBuilding and m_nRoom; CSelectBuild keeps the store index in each row's item data
 * instead. The caller sets m_pStore before the dialog runs and reads the result members after it
 * closes. CJumpCondMini carries just a prompt and the text typed.
 */
#include "search/JumpCond.h"

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/TenancyWalk.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/picker_ids.h"

IMPLEMENT_DYNAMIC(CJumpCond, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CJumpCond, "tavelin")
IMPLEMENT_DYNAMIC(CJumpCondMini, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CJumpCondMini, "tavelin")
IMPLEMENT_DYNAMIC(CSelectBuild, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSelectBuild, "tavelin")

BEGIN_MESSAGE_MAP(CJumpCond, CDialog)
    ON_BN_CLICKED(IDC_JUMP_GO, OnJump)
    ON_LBN_DBLCLK(IDC_FIND_LIST, OnJump)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CSelectBuild, CDialog)
    ON_BN_CLICKED(IDC_BUILD_SEARCH, OnSearch)
    ON_LBN_DBLCLK(IDC_FIND_LIST, OnDblClkList)
END_MESSAGE_MAP()

namespace {

// strIn is taken by value, so folding changes a copy and not the stored name. strFolded must have
// been through ToHalfWidthAlnum already, as in OnOK.
BOOL Contains(CString strIn, const CString& strFolded) {
    ToHalfWidthAlnum(strIn);
    return strIn.Find(strFolded) >= 0;
}

} // namespace

CJumpCond::CJumpCond()
    : CDialog(IDD_JUMP_COND), m_pStore(nullptr), m_nBuilding(-1), m_nRoom(-1),
      m_bBuildingsOnly(0) {}

void CJumpCond::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIND_LIST, m_list);
    DDX_Text(pDX, IDC_FIND_TEXT, m_strText);
}

BOOL CJumpCond::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_JUMP_HINT,
                   m_bBuildingsOnly ? "1. 建物番号または建物名を入力してください。"
                                    : "1. 建物名・管理番号・入居者名の一部を入力して検索開始ボタンを押します。");
    return TRUE;
}

// Row n of the list belongs to entry n of m_arrBuildingIndex, so list and arrays are cleared and
// filled together. Building hits leave m_arrRoomIndex empty, which is how OnJump tells a building
// row from a room row. Without a store the list stays empty.
void CJumpCond::OnOK() {
    UpdateData(TRUE);
    if (m_strText.IsEmpty()) {
        AfxMessageBox("管理番号・建物名・入居者名の一部を入力してください", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_arrBuildingIndex.RemoveAll();
    m_arrRoomIndex.RemoveAll();
    m_list.ResetContent();
    ToHalfWidthAlnum(m_strText);
    if (!m_pStore)
        return;
    const CBuildingArray& buildings = m_pStore->m_arrBuildings;
    for (INT_PTR b = 0; b < buildings.GetSize(); ++b) {
        const CBuilding* pBuilding = buildings[b];
        const CString& strName = pBuilding->m_res.m_strBuildingName;
        if (Contains(strName, m_strText) || Contains(pBuilding->m_strMgmtNo, m_strText)) {
            m_arrBuildingIndex.Add(static_cast<UINT>(b));
            CString strLine;
            strLine.Format("%s(%s)", (LPCSTR)strName, (LPCSTR)pBuilding->m_strMgmtNo);
            m_list.AddString(strLine);
        }
    }
    // One building hit is enough to skip the tenants, whose records have to be loaded building by
    // building.
    if (m_arrBuildingIndex.GetSize() > 0 || m_bBuildingsOnly)
        return;
    // The list holds copies of the names: what the walk read goes back once it is past it,
    // deleted on the reaper's threads, which outlive the walk.
    CTenancyReaper reaper;
    CTenancyWalk walk(m_pStore->m_arrBuildings, CTenancyWalk::readEmpty);
    for (INT_PTR b = 0; b < buildings.GetSize(); ++b) {
        // The tenants are read only after Load, and pCust is not used past GiveBack; strLine keeps
        // its own copy.
        walk.Load(b);
        const CBuilding* pBuilding = buildings[b];
        for (INT_PTR r = 0; r < pBuilding->m_arrRooms.GetSize(); ++r) {
            // m_arrTenants may be shorter than m_arrRooms; a missing or null entry leaves no
            // tenant to compare.
            const CCust* pCust = r < pBuilding->m_arrTenants.GetSize() ? pBuilding->m_arrTenants[r] : nullptr;
            if (!pCust)
                continue;
            if (Contains(pCust->m_strName, m_strText) ||
                Contains(pCust->m_strReading, m_strText) ||
                Contains(pCust->m_strMgmtNo, m_strText) ||
                Contains(pCust->m_res.m_strBuildingName, m_strText)) {
                m_arrBuildingIndex.Add(static_cast<UINT>(b));
                m_arrRoomIndex.Add(static_cast<UINT>(r));
                CString strLine;
                strLine.Format("%s(%s)%s", (LPCSTR)pCust->m_res.m_strBuildingName,
                               (LPCSTR)pCust->m_res.m_strRoomNo, (LPCSTR)pCust->m_strName);
                m_list.AddString(strLine);
            }
        }
        walk.GiveBack(b, &reaper);
    }
}

void CJumpCond::OnJump() {
    int n = m_list.GetCurSel();
    if (n < 0)
        return;
    if (m_arrBuildingIndex.GetSize() > 0)
        m_nBuilding = static_cast<int>(m_arrBuildingIndex[n]);
    // With building rows m_nRoom keeps its earlier value, -1 from the constructor.
    if (m_arrRoomIndex.GetSize() > 0)
        m_nRoom = static_cast<int>(m_arrRoomIndex[n]);
    // The base OK reads the edit once more; the text stays folded only if unchanged.
    CDialog::OnOK();
}

CJumpCondMini::CJumpCondMini() : CDialog(IDD_JUMP_COND_MINI) {}

void CJumpCondMini::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_JUMP_MINI_PROMPT, m_strPrompt);
    DDX_Text(pDX, IDC_JUMP_MINI_TEXT, m_strText);
}

CSelectBuild::CSelectBuild() : CDialog(IDD_SELECT_BUILD), m_pStore(nullptr), m_nSelected(-1) {}

void CSelectBuild::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIND_LIST, m_list);
    DDX_Text(pDX, IDC_FIND_TEXT, m_strText);
    DDX_LBString(pDX, IDC_FIND_LIST, m_strSelected);
    // The store index comes from the item data, since row numbers differ from it: hits at
    // buildings 2 and 7 are rows 0 and 1.
    if (pDX->m_bSaveAndValidate) {
        const int nSel = m_list.GetCurSel();
        m_nSelected = nSel >= 0 ? static_cast<int>(m_list.GetItemData(nSel)) : -1;
    }
}

void CSelectBuild::OnSearch() {
    UpdateData(TRUE);
    m_list.ResetContent();
    m_strSelected.Empty();
    m_nSelected = -1;
    int nFound = 0;
    if (m_pStore) {
        const CBuildingArray& buildings = m_pStore->m_arrBuildings;
        for (INT_PTR b = 0; b < buildings.GetSize(); ++b) {
            const CString& strName = buildings[b]->m_res.m_strBuildingName;
            // Compares the text as typed, without the folding CJumpCond applies, so width and case
            // have to agree.
            if (strName.Find(m_strText) < 0 && buildings[b]->m_strMgmtNo.Find(m_strText) < 0)
                continue;
            const int nItem = m_list.AddString(strName);
            m_list.SetItemData(nItem, static_cast<DWORD_PTR>(b));
            // The first hit is noted here because the single-hit exit below calls EndDialog
            // without another UpdateData; with several hits the next exchange replaces it by the
            // row picked.
            if (nFound++ == 0) {
                m_strSelected = strName;
                m_nSelected = static_cast<int>(b);
            }
        }
    }
    if (nFound == 1) {
        EndDialog(IDOK);
        return;
    }
    if (nFound == 0)
        AfxMessageBox("指定された物件が見つかりません", MB_OK | MB_ICONEXCLAMATION);
}

void CSelectBuild::OnDblClkList() {
    // EndDialog exchanges no data itself, so the selected row has to be read first.
    UpdateData(TRUE);
    EndDialog(IDOK);
}
