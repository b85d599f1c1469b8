/*
 * Takes an old and a new item name from two edit fields and leaves both in the public strings for
 * the caller; nothing is renamed here.
 */
#include "app/ReplaceItemName.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/allbld_ids.h"

IMPLEMENT_DYNAMIC(CReplaceItemName, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CReplaceItemName, "tavelin")

CReplaceItemName::CReplaceItemName(CWnd* pParent) : CDialog(IDD_REPLACE_ITEM_NAME, pParent) {}

void CReplaceItemName::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RENAME_OLD, m_strOld);
    DDX_Text(pDX, IDC_RENAME_NEW, m_strNew);
}

void CReplaceItemName::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // An item without a name cannot be told from the empty lines of the item lists.
    if (m_strNew.IsEmpty()) {
        AfxMessageBox("新しい項目名を入力してください", MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_RENAME_NEW)->SetFocus();
        return;
    }
    // The strings are already filled, so the dialog closes directly; CDialog::OnOK would run the
    // data exchange a second time.
    EndDialog(IDOK);
}
