// The tool bar's management reports: the documents assigned to "ツールバー" / "管理報告書".
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "documents/DocButtons.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "platform/ui/CmdUI.h"

void CTavelinDoc::OnManagementReport() {
    CTavelinApp& app = *static_cast<CTavelinApp*>(AfxGetApp());
    CReplaceDoc& gen = app.m_replaceDoc;
    app.m_dateDocument.SetToday();
    // One run for the reports: the period, the manager and the account are asked once, by
    // the first report that needs them, and forgotten at its end.
    CDocumentRun run(gen);
    // Nothing is read ahead of the reports: each value or table over every building reads
    // the tenancies through a walk that gives each building's back once past it, so that a
    // large agency's program never holds the whole register for them, not even for a while
    // (the record pools keep what they once held).
    gen.GenerateForButton("ツールバー", "管理報告書", "*.*", nullptr, nullptr, 0, 1);
}

void CTavelinDoc::OnUpdateManagementReport(CCmdUI* pCmdUI) {
    // Its documents also list the store's receipts, payments and billing totals.
    pCmdUI->Enable(DocValuesBuilt(docValuesCore | docValuesReports | docValuesStatements |
                                  docValuesAllBuildings));
}
