// The tool bar's management reports: the documents assigned to "ツールバー" / "管理報告書".
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "documents/DocButtons.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "model/Building.h"
#include "model/TenancyWalk.h"
#include "platform/ui/CmdUI.h"

void CTavelinDoc::OnManagementReport() {
    CTavelinApp& app = *static_cast<CTavelinApp*>(AfxGetApp());
    CReplaceDoc& gen = app.m_replaceDoc;
    app.m_dateDocument.SetToday();
    gen.m_script.m_dateReport.SetToday();
    // The reports name the manager and the account afresh.
    CPlaceholderValues::ForgetPicks(gen);
    // A period whose year is 0 is asked for by the first report that needs one.
    gen.m_script.m_dateFrom.m_nYear = 0;
    // The reports sum every tenancy of the store: all are read once, through the read-ahead,
    // and what was read for them goes back when they are made, but for the buildings open in
    // the tree, so that a large agency's program is as small after the reports as before.
    CTenancyWalk walk(m_buildingStore.m_arrBuildings, CTenancyWalk::readEmpty);
    for (INT_PTR i = 0; i < m_buildingStore.m_arrBuildings.GetSize(); ++i)
        walk.Load(i);
    gen.GenerateForButton("ツールバー", "管理報告書", "*.*", nullptr, nullptr, 0, 1);
    walk.End([](const CBuilding& building) {
        return (building.m_dwFlags & CBuilding::flagSearchMark) != 0;
    });
}

void CTavelinDoc::OnUpdateManagementReport(CCmdUI* pCmdUI) {
    // Its documents also list the store's receipts, payments and billing totals.
    pCmdUI->Enable(DocValuesBuilt(docValuesCore | docValuesReports | docValuesStatements |
                                  docValuesAllBuildings));
}
