/*
 * Lets the user edit a template's subject and content as two plain texts, which the caller sets
 * before opening and reads after OK.
 */
#include "maintenance/ClemeItem.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/options_ids.h"

IMPLEMENT_DYNAMIC(CClemeItem, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CClemeItem, "tavelin")

CClemeItem::CClemeItem(CWnd* pParent) : CDialog(IDD_CLEMEITEM, pParent) {}

void CClemeItem::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CLEME_SUBJECT, m_strSubject);
    DDX_Text(pDX, IDC_CLEME_CONTENT, m_strContent);
}
