// The command "クレーム管理": the complaint reception list over the document's buildings.
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "bank/ManagePayOutSource.h"
#include "maintenance/CremeList.h"

void CTavelinDoc::OnClemeList() {
    CManagePayOutSource& book = static_cast<CTavelinApp*>(AfxGetApp())->m_payOutSource;
    book.ReloadPaymentsIfChanged();
    CCremeList dlg(AfxGetMainWnd());
    dlg.m_pStore = &m_buildingStore;
    dlg.DoModal();
    // Charge vouchers of the job editors add vendor payments; a list that added none leaves
    // PAYMENT.LST to the PCs that did. A save reads the list afresh under its lock first.
    if (book.HasUnsavedChanges())
        book.SavePayments();
}
