/*
 * Shows which record is busy and passes the user's choice back as the result of DoModal; m_strName
 * has to be set before that call.
 */
#include "model/CheckRetry.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/store_ids.h"

IMPLEMENT_DYNAMIC(CCheckRetry, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CCheckRetry, "tavelin")

BEGIN_MESSAGE_MAP(CCheckRetry, CDialog)
ON_BN_CLICKED(IDC_OPEN_READONLY, OnOpenReadOnly)
END_MESSAGE_MAP()

CCheckRetry::CCheckRetry(CWnd* pParent) : CDialog(IDD_CHECK_RETRY, pParent) {}

void CCheckRetry::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CHECK_RETRY_NAME, m_strName);
}

void CCheckRetry::OnOpenReadOnly() {
    // The button's own id is the result, distinct from IDOK and IDCANCEL.
    EndDialog(IDC_OPEN_READONLY);
}
