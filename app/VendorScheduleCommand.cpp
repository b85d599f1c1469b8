// The command "業者支払予定表...": the schedule over the application's payment book.
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "bank/PayOutSourceTable.h"

void CTavelinDoc::OnVendorPaySchedule() {
    CManagePayOutSource& book = static_cast<CTavelinApp*>(AfxGetApp())->m_payOutSource;
    CPayOutSourceTable dlg(&m_buildingStore, AfxGetMainWnd());
    book.ReloadPaymentsIfChanged();
    dlg.DoModal();
    // Marks and deletions of an Esc, or of a close whose archive could not be read, are
    // written under the list's lock; a schedule that changed nothing writes nothing.
    if (book.HasUnsavedChanges())
        book.SavePayments();
}
