/*
 * Extends the period dialog with one radio group, exchanged after the base class's own fields.
 */
#include "maintenance/GetTermCreme.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/cremelist_ids.h"

IMPLEMENT_DYNAMIC(CGetTermCreme, CGetTerm)
IMPLEMENT_DIALOG_RESOURCES(CGetTermCreme, "tavelin")

BEGIN_MESSAGE_MAP(CGetTermCreme, CGetTerm)
END_MESSAGE_MAP()

CGetTermCreme::CGetTermCreme(CWnd* pParent) : CGetTerm(IDD_GET_TERM_CREME, pParent), m_nKind(0) {}

void CGetTermCreme::DoDataExchange(CDataExchange* pDX) {
    CGetTerm::DoDataExchange(pDX);
    // DDX_Radio exchanges the position within the group, counted from 0, so the constructor's 0
    // preselects the first button.
    DDX_Radio(pDX, IDC_CREME_TERM_CLEME, m_nKind);
}
