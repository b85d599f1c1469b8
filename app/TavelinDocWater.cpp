// "水道料金の集計" of 補助 > 全建物に対して: the water usage statistics over every building.
#include "app/TavelinDoc.h"
#include "app/WaterStat.h"
#include "platform/ui/WinApp.h"

void CTavelinDoc::OnWaterStatistics() {
    CWaterStat dlg(this, AfxGetMainWnd());
    dlg.DoModal();
}
