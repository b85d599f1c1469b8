/*
 * Shows the caller's names in a list and hands the picked positions back through m_arrSelected and
 * m_nSelected, which OnOK writes only once the number picked is accepted.
 */
#include "search/SelectPrintItem.h"

#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/printout_ids.h"

IMPLEMENT_DYNAMIC(CSelectPrintItem, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSelectPrintItem, "tavelin")

CSelectPrintItem::CSelectPrintItem(CWnd* pParent)
    : CDialog(IDD_SELECT_PRINT_ITEM, pParent), m_ppszItems(nullptr), m_arrSelected{},
      m_nSelected(0) {}

void CSelectPrintItem::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SELITEM_LIST, m_list);
}

BOOL CSelectPrintItem::OnInitDialog() {
    CDialog::OnInitDialog();
    // The result is made of list positions, so they index m_ppszItems only as long as the list
    // keeps this order of adding.
    for (int i = 0; m_ppszItems && m_ppszItems[i]; ++i)
        m_list.AddString(m_ppszItems[i]);
    return TRUE;
}

void CSelectPrintItem::OnOK() {
    const int nCount = m_list.GetSelCount();
    if (nCount <= 0)
        return;
    std::vector<int> chosen(static_cast<size_t>(nCount));
    m_list.GetSelItems(nCount, chosen.data());
    // Checked before the copy below: m_arrSelected has kMaxSelected places, and a 21st pick would
    // be written past its end.
    if (nCount > kMaxSelected) {
        // More would not fit the caller's columns; say so rather than drop some unseen.
        CString strText;
        strText.Format("選択できる項目は%d個までです。", static_cast<int>(kMaxSelected));
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_nSelected = nCount;
    for (int i = 0; i < nCount; ++i)
        m_arrSelected[i] = chosen[static_cast<size_t>(i)];
    CDialog::OnOK();
}
