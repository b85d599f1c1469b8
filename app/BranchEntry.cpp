/*
 * Edits one bank of the master together with its list of branches. OnInitDialog copies the bank's
 * texts into the dialog and fills the grid from m_arrBranches, so m_pBank must be set before the
 * dialog runs. The edit, add and delete handlers change that array at once, refill the grid
 * through RefreshList and set the modified bit; leaving the dialog without OK does not undo them.
 * The bank's own three texts are written in OnOK, after CheckBankCode has passed the code.
 */
#include "app/BranchEntry.h"

#include "app/BankEntry.h"
#include "app/BranchDetail.h"
#include "app/TavelinApp.h"
#include "bank/BankItem.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/account_ids.h"

IMPLEMENT_DYNAMIC(CBranchEntry, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CBranchEntry, "tavelin")

BEGIN_MESSAGE_MAP(CBranchEntry, CDialog)
ON_BN_CLICKED(IDC_BANKENTRY_EDIT, OnEdit)
ON_BN_CLICKED(IDC_BANKENTRY_ADD, OnAdd)
ON_BN_CLICKED(IDC_BANKENTRY_DELETE, OnDelete)
ON_NOTIFY(NM_DBLCLK, IDC_BANKENTRY_LIST, OnDblClkList)
END_MESSAGE_MAP()

namespace {

const DWORD kBankMasterModified = 0x20;

CTavelinApp& App() {
    return *static_cast<CTavelinApp*>(AfxGetApp());
}

} // namespace

CBranchEntry::CBranchEntry(CWnd* pParent) : CDialog(IDD_BRANCH_ENTRY, pParent), m_pBank(nullptr) {}

void CBranchEntry::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BANKENTRY_LIST, m_grid);
    DDX_Text(pDX, IDC_BANKITEM_NAME, m_strName);
    DDX_Text(pDX, IDC_BANKITEM_KANA, m_strKana);
    DDX_Text(pDX, IDC_BANKITEM_CODE, m_strCode);
}

BOOL CBranchEntry::OnInitDialog() {
    m_strName = m_pBank->m_strName;
    m_strKana = m_pBank->m_strKana;
    m_strCode = m_pBank->m_strCode;
    // The texts must be set before this call, whose data exchange shows them in the edits. The
    // same exchange binds m_grid, so the grid can be set up only afterwards.
    CDialog::OnInitDialog();
    static const CFlxColumn kColumns[] = {{1900, "支店名"}, {1500, "フリガナ"}, {1000, "支店番号"}};
    SetUpBankGrid(m_grid, kColumns, 3);
    RefreshList();
    return TRUE;
}

void CBranchEntry::RefreshList() {
    CWaitCursor wait;
    const int nBranches = static_cast<int>(m_pBank->m_arrBranches.GetSize());
    m_grid.SetRedraw(FALSE);
    // Row 0 is the header, so branch i stands on row i + 1: three branches make four rows.
    m_grid.SetRows(nBranches + 1);
    for (int i = 0; i < nBranches; ++i) {
        const CBranchItem* pBranch = m_pBank->m_arrBranches[i];
        FillBankGridRow(m_grid, i + 1, pBranch->m_strName, pBranch->m_strKana, pBranch->m_strCode);
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

CString CBranchEntry::CheckBankCode(CString& strCode, const CBankItem* pBank) {
    CString strMessage = CheckCodeDigits(strCode, 4, "銀行コード");
    if (!strMessage.IsEmpty())
        return strMessage;
    // Codes are compared as numbers, as the look-ups find them: 0005 and 5 are one bank,
    // and a second bank of a code would never be found.
    const long nCode = BankCodeValue(strCode);
    const CBankInfo& banks = App().m_bankInfo;
    for (INT_PTR i = 0; i < banks.m_arrBanks.GetSize(); ++i) {
        const CBankItem* pOther = banks.m_arrBanks[i];
        // The edited bank is skipped by its address, so keeping its own code is no clash.
        if (pOther != pBank && BankCodeValue(pOther->m_strCode) == nCode) {
            strMessage.Format("銀行コード%sは「%s」で既に使われています。",
                              static_cast<LPCSTR>(strCode), static_cast<LPCSTR>(pOther->m_strName));
            break;
        }
    }
    return strMessage;
}

void CBranchEntry::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // The check folds this copy: the bank gets the folded text while m_strCode keeps what was
    // typed. A refused code returns before anything is written, and the dialog stays open.
    CString strCode = m_strCode;
    const CString strMessage = CheckBankCode(strCode, m_pBank);
    if (!strMessage.IsEmpty()) {
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        if (CEdit* pEdit = static_cast<CEdit*>(GetDlgItem(IDC_BANKITEM_CODE))) {
            pEdit->SetFocus();
            pEdit->SetSel(0, -1);
        }
        return;
    }
    m_pBank->m_strName = m_strName;
    m_pBank->m_strKana = m_strKana;
    m_pBank->m_strCode = strCode;
    EndDialog(IDOK);
}

// Turns the grid's row into an index of m_arrBranches: row 1 gives 0, while the header and rows
// past the last branch give -1, on which OnEdit and OnDelete do nothing.
int CBranchEntry::HighlightedBranch() const {
    const int nItem = m_grid.m_nMouseRow - 1;
    if (nItem < 0 || nItem >= m_pBank->m_arrBranches.GetSize())
        return -1;
    return nItem;
}

void CBranchEntry::OnEdit() {
    const int nItem = HighlightedBranch();
    if (nItem < 0)
        return;
    CBranchItem* pBranch = m_pBank->m_arrBranches[nItem];
    // The editor works on copies, so any answer but OK leaves the branch as it was.
    CBranchDetail dlg(this);
    dlg.m_pBank = m_pBank;
    dlg.m_pBranch = pBranch;
    dlg.m_strName = pBranch->m_strName;
    dlg.m_strKana = pBranch->m_strKana;
    dlg.m_strCode = pBranch->m_strCode;
    if (dlg.DoModal() != IDOK)
        return;
    pBranch->m_strName = dlg.m_strName;
    pBranch->m_strKana = dlg.m_strKana;
    pBranch->m_strCode = dlg.m_strCode;
    RefreshList();
    App().m_dwModified |= kBankMasterModified;
}

void CBranchEntry::OnDblClkList(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    OnEdit();
}

void CBranchEntry::OnAdd() {
    CBranchDetail dlg(this);
    dlg.m_pBank = m_pBank;
    if (dlg.DoModal() != IDOK)
        return;
    // Created only after OK, so a cancelled dialog leaves nothing to free. The array holds the
    // bare pointer from here on, and OnDelete frees it.
    CBranchItem* pBranch = new CBranchItem;
    pBranch->m_strName = dlg.m_strName;
    pBranch->m_strKana = dlg.m_strKana;
    pBranch->m_strCode = dlg.m_strCode;
    m_pBank->m_arrBranches.Add(pBranch);
    App().m_dwModified |= kBankMasterModified;
    RefreshList();
}

void CBranchEntry::OnDelete() {
    const int nItem = HighlightedBranch();
    if (nItem < 0)
        return;
    CBranchItem* pBranch = m_pBank->m_arrBranches[nItem];
    if (AfxMessageBox(pBranch->m_strName + "を削除してもよろしいですか", MB_YESNO) != IDYES)
        return;
    // Taken out of the array before it is freed, so RefreshList cannot reach a deleted branch.
    m_pBank->m_arrBranches.RemoveAt(nItem);
    delete pBranch;
    RefreshList();
    App().m_dwModified |= kBankMasterModified;
}
