#include "documents/placeholders/ValuesUiDialogs.h"

#include "bank/SelAccount.h"
#include "documents/placeholders/SelLeader.h"

// The dialog lists the managers of the settings, the same list the names come from.
BOOL CValuesUiDialogs::ChooseManager(const CStringArray& /*arrNames*/, int& nIndex) {
    CSelLeader dlg;
    nIndex = -1;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    nIndex = dlg.m_nSel;
    return nIndex >= 0;
}

BOOL CValuesUiDialogs::ChooseAccount(int& nIndex) {
    CSelAccount dlg;
    nIndex = -1;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    nIndex = dlg.m_nSel;
    return nIndex >= 0;
}
