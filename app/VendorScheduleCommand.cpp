// The command "業者支払予定表...": the schedule over the application's payment book.
#include <memory>

#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "bank/PayOutSourceTable.h"
#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"

void CTavelinDoc::OnVendorPaySchedule() {
    CManagePayOutSource& book = static_cast<CTavelinApp*>(AfxGetApp())->m_payOutSource;
    CPayOutSourceTable dlg(&m_buildingStore, AfxGetMainWnd());
    CReplaceDoc& gen = static_cast<CTavelinApp*>(AfxGetApp())->GetReplaceDoc();
    // One choice of documents serves every vendor of a run: the run begins at its first
    // vendor and ends with the window.
    std::unique_ptr<CDocumentRun> pRun;
    if (DocValuesBuilt(docValuesCore | docValuesMaintenance))
        dlg.m_makeDocuments = [&gen, &pRun](const CString& strVendor, CBuilding* pBuilding,
                                            BOOL bFirst) {
            if (bFirst) {
                pRun.reset();
                pRun = std::make_unique<CDocumentRun>(gen, TRUE);
            }
            gen.m_strVendorName = strVendor;
            return gen.GenerateForButton("業者支払予定表", "書類作成", "業者*.*", pBuilding,
                                         nullptr, 0, 1);
        };
    book.ReloadPaymentsIfChanged();
    dlg.DoModal();
    pRun.reset();
    // Marks and deletions of an Esc, or of a close whose archive could not be read, are
    // written under the list's lock; a schedule that changed nothing writes nothing.
    if (book.HasUnsavedChanges())
        book.SavePayments();
}
