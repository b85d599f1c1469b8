#include "editors/OwnerSheet.h"

#include "editors/AccountPage.h"
#include "editors/OwnerPage.h"
#include "model/Agency.h"
#include "model/OwnerList.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/PropertySheet.h"

BOOL EditOwnerSheet(COwner& owner) {
    CAgency* pAgency = GetAgency();
    if (!(pAgency->m_nRights & 0x1)) {
        AfxMessageBox("操作許可がありません", MB_OK);
        return FALSE;
    }
    COwnerPage ownerPage;
    CAccountPage accountPage;
    ownerPage.FromOwner(owner);
    accountPage.FromAccount(owner.m_account);
    CPropertySheet sheet("オーナー情報");
    sheet.AddPage(&ownerPage);
    sheet.AddPage(&accountPage);
    if (sheet.DoModal() != IDOK)
        return FALSE;
    ownerPage.ToOwner(owner);
    accountPage.ToAccount(owner.m_account);
    // Matched by number or exact management text, never by a number read out of the
    // text, so an owner without one cannot overwrite another.
    pAgency->GetOwnerList().StoreAndSave(owner);
    return TRUE;
}

BOOL EditPayeeAccount(CAccount& account) {
    CAccountPage page;
    page.FromAccount(account);
    CPropertySheet sheet("振込先口座情報");
    sheet.AddPage(&page);
    if (sheet.DoModal() != IDOK)
        return FALSE;
    page.ToAccount(account);
    return TRUE;
}
